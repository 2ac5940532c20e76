# The security id, the quote snapshot record and the per-security quote
# record that the market store merges.
list(APPEND datacenter_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/stock_hq_record.cc)
list(APPEND datacenter_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/stock_hq_record_test.cc)
