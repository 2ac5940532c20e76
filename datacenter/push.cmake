# Quote pushes, the quote record cache, whole-market blocks, statistic items,
# and the query-reply dispatch.
find_package(ZLIB REQUIRED)
target_sources(datacenter PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/internal/index_security.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/quote_data_cache.cc)
target_link_libraries(datacenter PRIVATE ZLIB::ZLIB)

# The handler units register themselves, so they join the OBJECT library
# `datacenter_handlers` (made by quote.cmake, which is included after this
# fragment): the call is deferred to the end of the folder.
set(_push_handler_sources
  ${CMAKE_CURRENT_LIST_DIR}/internal/full_market_data.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/query_reply_dispatch.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/quote_push_handlers.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/statistic_item_push.cc)
cmake_language(EVAL CODE
  "cmake_language(DEFER CALL target_sources datacenter_handlers PRIVATE ${_push_handler_sources})")
unset(_push_handler_sources)

list(APPEND DATACENTER_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/push_test_util.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/push_decoder_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/push_market_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/push_sim_test.cc)
list(APPEND DATACENTER_TEST_LIBS ZLIB::ZLIB)
