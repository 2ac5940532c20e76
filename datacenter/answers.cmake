# The quote answer decoders: K-lines, ticks, level-2 trades and order queues,
# minutes and snapshots, chips and
# NMX, historic minutes, money flow, composite rankings, file transfer and
# the login, plus the unzip buffer of the whole-market frames. The decoders
# register themselves, so they are handler units.
find_package(ZLIB REQUIRED)
list(APPEND datacenter_HANDLER_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/internal/answer_common.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/kline_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/his_minute_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/tick_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/level2_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/minute_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/chip_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/mflow_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/zhrank_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/file_transfer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/login_answer.cc)
list(APPEND datacenter_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/internal/unzip_buffer.cc)
list(APPEND datacenter_PRIVATE_DEPS ZLIB::ZLIB)

list(APPEND datacenter_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/answer_kline_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/answer_tick_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/answer_level2_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/answer_minute_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/answer_misc_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/answer_file_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/answer_e2e_test.cc)
list(APPEND datacenter_TEST_DEPS ZLIB::ZLIB)
# Reply frames of every answer kind.
list(APPEND datacenter_TEST_SUPPORT
  ${CMAKE_CURRENT_LIST_DIR}/tests/frame_builder.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/frame_builder.h)
list(APPEND datacenter_TEST_SUPPORT_DEPS ZLIB::ZLIB)
