# The HTTP stack over libcurl: manager, client, requests, downloads and the
# URL redaction of log lines.
find_package(CURL REQUIRED)
find_package(jsoncpp REQUIRED)
target_sources(qnet PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/autil_net.cc
  ${CMAKE_CURRENT_LIST_DIR}/autil_net_core.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/http_client.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/http_downloader.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/http_globals.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/http_manager.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/http_request.cc
  ${CMAKE_CURRENT_LIST_DIR}/url_redact.cc)
target_link_libraries(qnet PUBLIC base constants platform::sysapi
                      PRIVATE CURL::libcurl JsonCpp::JsonCpp)
find_package(OpenSSL REQUIRED)
list(APPEND QNET_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/http_autil_net_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/http_client_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/http_test_util.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/http_url_redact_test.cc)
list(APPEND QNET_TEST_LIBS OpenSSL::Crypto JsonCpp::JsonCpp)
