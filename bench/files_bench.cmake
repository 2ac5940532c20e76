find_package(ZLIB REQUIRED)
set(files_bench_LIBS base datacenter ZLIB::ZLIB)
