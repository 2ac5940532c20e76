set(app_controls_bench_LIBS app_controls sysapi winc_gtk)
