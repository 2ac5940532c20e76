# File, folder, text and inflate helpers, and narrow text trimming.
find_package(ZLIB REQUIRED)
target_sources(datacenter PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dc_file_util.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/text_trim.cc)
target_link_libraries(datacenter PUBLIC platform::sysapi PRIVATE ZLIB::ZLIB)
list(APPEND DATACENTER_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/dc_file_util_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/text_trim_test.cc)
list(APPEND DATACENTER_TEST_LIBS base ZLIB::ZLIB)
