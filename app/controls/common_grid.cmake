# The common quote grid with its watchlist keys and quote context menu, on
# the grid framework's kit host.
list(APPEND app_controls_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/common_grid_services.cc
  ${CMAKE_CURRENT_LIST_DIR}/common_grid_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/menu_hq.cc)
list(APPEND app_controls_DEPS app_grid app_zxg datacenter)

list(APPEND app_controls_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/common_grid_test.cc)
list(APPEND app_controls_TEST_DEPS app_zxg_test_support)
