# Signals and slots (header only).
list(APPEND base_SRCS ${CMAKE_CURRENT_LIST_DIR}/sigslot.h)
list(APPEND base_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/sigslot_test.cc)
list(APPEND base_TEST_LABELS tsan)
