# The chart controls: pie, bar and money-flow bars, dashboard gauge, line,
# seasonality and valuation lines, tree map, ring progress, polygon labels
# and the theme star chart, with the registration table the program reads.
list(APPEND app_controls_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/bar_chart_ex_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/bar_chart_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/chart_controls.cc
  ${CMAKE_CURRENT_LIST_DIR}/chart_pie_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/chart_tip_frames.cc
  ${CMAKE_CURRENT_LIST_DIR}/dashboard_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/chart_draw.cc
  ${CMAKE_CURRENT_LIST_DIR}/line_chart_ex_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/line_chart_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/line_chart_val_s_ex_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/polygon_label_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/ring_progress_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/subject_star_panel_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/tree_map_ui.cc)
list(APPEND app_controls_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/bar_chart_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/chart_controls_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/gauge_ring_pie_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/line_chart_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/polygon_label_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/star_chart_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/tree_map_test.cc)
