# The common quote grid with its watchlist keys and quote context menu, on
# the grid framework's kit host.
target_sources(app_controls PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/common_grid_services.cc
  ${CMAKE_CURRENT_LIST_DIR}/common_grid_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/menu_hq.cc)
target_link_libraries(app_controls PUBLIC app_grid datacenter)

list(APPEND APP_CONTROLS_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/common_grid_test.cc)
