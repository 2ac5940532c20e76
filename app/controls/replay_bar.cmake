# The time-sharing chart's replay bar.
list(APPEND app_controls_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/live_time_bar.cc
  ${CMAKE_CURRENT_LIST_DIR}/fs_replay_chart_standin.cc)

list(APPEND app_controls_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/live_time_bar_test.cc)
