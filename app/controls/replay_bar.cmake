# The time-sharing chart's replay bar.
target_sources(app_controls PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/live_time_bar.cc
  ${CMAKE_CURRENT_LIST_DIR}/fs_replay_chart_standin.cc)

list(APPEND APP_CONTROLS_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/live_time_bar_test.cc)
