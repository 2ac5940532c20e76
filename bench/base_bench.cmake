set(base_bench_LIBS base winc)
