# The security id, the quote snapshot record and the per-security quote
# record that the market store merges.
target_sources(datacenter PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/stock_hq_record.cc)
list(APPEND DATACENTER_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/stock_hq_record_test.cc)
