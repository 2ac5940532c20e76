# Code-page conversions, the MSVC-dialect formatter and paths.
list(APPEND sysapi_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/encoding.cc
  ${CMAKE_CURRENT_LIST_DIR}/format.cc
  ${CMAKE_CURRENT_LIST_DIR}/paths.cc)
list(APPEND sysapi_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/encoding_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/format_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/paths_test.cc)
