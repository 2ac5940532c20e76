# Quote pushes, statistic items and whole-market blocks: decode, merge and
# delivery rates on one core.
find_package(ZLIB REQUIRED)
set(datacenter_push_bench_LIBS datacenter ZLIB::ZLIB)
