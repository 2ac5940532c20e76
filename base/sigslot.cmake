# Signals and slots (header only).
target_sources(base PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sigslot.h)
list(APPEND BASE_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/sigslot_test.cc)
list(APPEND BASE_TEST_LABELS tsan)
