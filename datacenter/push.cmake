# Quote pushes, the quote record cache, whole-market blocks, statistic items,
# and the query-reply dispatch.
find_package(ZLIB REQUIRED)
list(APPEND datacenter_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/internal/index_security.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/quote_data_cache.cc
  ${CMAKE_CURRENT_LIST_DIR}/subscribed_ids.cc)
list(APPEND datacenter_PRIVATE_DEPS ZLIB::ZLIB)
# The handler units register themselves.
list(APPEND datacenter_HANDLER_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/internal/full_market_data.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/query_reply_dispatch.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/quote_push_handlers.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/statistic_item_push.cc)

list(APPEND datacenter_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/push_decoder_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/push_market_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/push_sim_test.cc)
list(APPEND datacenter_TEST_DEPS ZLIB::ZLIB)
# Push bodies, whole-market blocks and a recording market store.
list(APPEND datacenter_TEST_SUPPORT
  ${CMAKE_CURRENT_LIST_DIR}/tests/push_test_util.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/push_test_util.h)
