# The market data records of the market caches and the speed test, over the
# TBC codec.
list(APPEND datacenter_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/market_records.cc)
list(APPEND datacenter_DEPS qnet)
list(APPEND datacenter_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/market_records_test.cc)
# The record readers are hot loops of a few hundred instructions; starting
# each on a cache line keeps their speed from moving with the size of the
# code in front of them.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/market_records.cc PROPERTIES
  COMPILE_OPTIONS "-falign-functions=64")
