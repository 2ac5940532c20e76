# The market data records of the market caches and the speed test, over the
# TBC codec.
list(APPEND datacenter_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/market_records.cc)
list(APPEND datacenter_DEPS qnet)
list(APPEND datacenter_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/market_records_test.cc)
