set(text_bench_LIBS base)
