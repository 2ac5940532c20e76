# The HTTP stack over libcurl: manager, client, requests, downloads and the
# URL redaction of log lines.
find_package(CURL REQUIRED)
find_package(jsoncpp REQUIRED)
find_package(OpenSSL REQUIRED)
list(APPEND qnet_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/autil_net.cc
  ${CMAKE_CURRENT_LIST_DIR}/autil_net_core.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/http_client.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/http_downloader.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/http_globals.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/http_manager.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/http_request.cc
  ${CMAKE_CURRENT_LIST_DIR}/url_redact.cc)
list(APPEND qnet_DEPS base constants sysapi)
list(APPEND qnet_PRIVATE_DEPS CURL::libcurl JsonCpp::JsonCpp)
list(APPEND qnet_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/http_autil_net_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/http_client_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/http_url_redact_test.cc)
list(APPEND qnet_TEST_DEPS JsonCpp::JsonCpp)
# The scripted HTTP server with its test CA.
list(APPEND qnet_TEST_SUPPORT
  ${CMAKE_CURRENT_LIST_DIR}/tests/http_test_util.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/http_test_util.h)
list(APPEND qnet_TEST_SUPPORT_DEPS base base_test_support sysapi OpenSSL::Crypto)
