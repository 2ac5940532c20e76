# File, folder, text and inflate helpers, and narrow text trimming.
find_package(ZLIB REQUIRED)
list(APPEND datacenter_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/dc_file_util.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/text_trim.cc)
list(APPEND datacenter_DEPS sysapi)
list(APPEND datacenter_PRIVATE_DEPS ZLIB::ZLIB)
list(APPEND datacenter_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/dc_file_util_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/text_trim_test.cc)
list(APPEND datacenter_TEST_DEPS base ZLIB::ZLIB)
