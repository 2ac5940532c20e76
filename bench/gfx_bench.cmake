set(gfx_bench_LIBS platform::gfx)
