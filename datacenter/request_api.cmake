# The request API: the market store interface, the request stores, the
# datacenter::net::HQ_ request functions, the facade's start-up, connection
# and block-to-stock bookkeeping, the server speed test and the security
# categories.
list(APPEND datacenter_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/market_store_iface.cc
  ${CMAKE_CURRENT_LIST_DIR}/quote_changes.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/request_stores.cc
  ${CMAKE_CURRENT_LIST_DIR}/hq_request_api.cc
  ${CMAKE_CURRENT_LIST_DIR}/data_center_facade.cc
  ${CMAKE_CURRENT_LIST_DIR}/speed_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/stock_category.cc)
list(APPEND datacenter_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/request_stores_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/request_api_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/request_facade_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/speed_test_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/stock_category_test.cc)
# A recording market store and the request-side simulator fixture.
list(APPEND datacenter_TEST_SUPPORT
  ${CMAKE_CURRENT_LIST_DIR}/tests/request_test_util.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/request_test_util.h)
list(APPEND datacenter_TEST_SUPPORT_DEPS base)
