set(qnet_tbc_bench_LIBS datacenter qnet)
