# The market data records of the market caches and the speed test, over the
# TBC codec.
target_sources(datacenter PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/market_records.cc)
target_link_libraries(datacenter PUBLIC qnet)
list(APPEND DATACENTER_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/market_records_test.cc)
