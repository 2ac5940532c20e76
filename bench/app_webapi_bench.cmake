# The web API client against the local web-API server (tools/wapi_sim).
find_package(OpenSSL REQUIRED)
find_package(GTest REQUIRED)
find_package(jsoncpp REQUIRED)
set(app_webapi_bench_LIBS app_webapi edition_control OpenSSL::Crypto JsonCpp::JsonCpp GTest::gtest)
