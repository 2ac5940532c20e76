find_package(OpenSSL REQUIRED)
set(qnet_http_bench_LIBS qnet OpenSSL::Crypto)
