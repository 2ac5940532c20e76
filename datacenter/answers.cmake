# The quote answer decoders: K-lines, ticks, minutes and snapshots, chips and
# NMX, historic minutes, money flow, composite rankings, file transfer and
# the login, plus the unzip buffer of the whole-market frames. The decoders
# register themselves and are built into the handler OBJECT library.
find_package(ZLIB REQUIRED)
set(_answer_handler_sources
  ${CMAKE_CURRENT_LIST_DIR}/internal/answer_common.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/kline_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/his_minute_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/tick_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/minute_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/chip_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/mflow_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/zhrank_answer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/file_transfer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/login_answer.cc)
# The handler library is made by a fragment included after this one, so the
# sources join it once the folder has been read.
cmake_language(EVAL CODE
  "cmake_language(DEFER CALL target_sources datacenter_handlers PRIVATE ${_answer_handler_sources})")
unset(_answer_handler_sources)
target_sources(datacenter PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/internal/unzip_buffer.cc)
target_link_libraries(datacenter PRIVATE ZLIB::ZLIB)

list(APPEND DATACENTER_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/frame_builder.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/answer_kline_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/answer_tick_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/answer_minute_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/answer_misc_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/answer_file_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/answer_e2e_test.cc)
list(APPEND DATACENTER_TEST_LIBS ZLIB::ZLIB)
