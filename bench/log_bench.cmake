set(log_bench_LIBS base qnet)
