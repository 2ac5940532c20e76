# The quote answer decoders: decoded tick records per second of pushed tick
# frames and of a paged tick history.
set(datacenter_answers_bench_LIBS datacenter)
