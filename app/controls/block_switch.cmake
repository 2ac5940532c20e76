# The block switch of the sector panels: the option with its pop-up of the
# category's blocks by pinyin initial, the pop-up's list and buttons, and
# the model over the market store's block data.
target_sources(app_controls PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/block_switch_menu.cc
  ${CMAKE_CURRENT_LIST_DIR}/block_switch_model.cc
  ${CMAKE_CURRENT_LIST_DIR}/block_switch_ui.cc)
target_link_libraries(app_controls PUBLIC app_data_center_adapter)

list(APPEND APP_CONTROLS_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/block_switch_test.cc)
