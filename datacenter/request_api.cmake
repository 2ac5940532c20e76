# The request API: the market store interface, the request stores, the
# datacenter::net::HQ_ request functions, the facade's start-up, connection
# and block-to-stock bookkeeping, the server speed test and the security
# categories.
target_sources(datacenter PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/market_store_iface.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/request_stores.cc
  ${CMAKE_CURRENT_LIST_DIR}/hq_request_api.cc
  ${CMAKE_CURRENT_LIST_DIR}/data_center_facade.cc
  ${CMAKE_CURRENT_LIST_DIR}/speed_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/stock_category.cc)
list(APPEND DATACENTER_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/request_test_util.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/request_stores_test.cc)
list(APPEND DATACENTER_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/request_api_test.cc)
list(APPEND DATACENTER_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/request_facade_test.cc)
list(APPEND DATACENTER_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/speed_test_test.cc)
list(APPEND DATACENTER_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/stock_category_test.cc)
