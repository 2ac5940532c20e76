# The time-sharing chart's replay bar.
list(APPEND app_controls_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/live_time_bar.cc)

list(APPEND app_controls_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/live_time_bar_test.cc)
