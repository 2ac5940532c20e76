# Code-page conversions, the MSVC-dialect formatter and paths.
target_sources(sysapi PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/encoding.cc
  ${CMAKE_CURRENT_LIST_DIR}/format.cc
  ${CMAKE_CURRENT_LIST_DIR}/paths.cc)
list(APPEND SYSAPI_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/encoding_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/format_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/paths_test.cc)
