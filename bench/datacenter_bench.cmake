# The quote connection: building and sending a subscription, and the time
# from the socket to a frame handler on data_worker_thread.
set(datacenter_bench_LIBS datacenter)
