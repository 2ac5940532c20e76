set(app_grid_bench_LIBS grid_demo_market app_grid duikit platform_gfx winc winc_gtk)
