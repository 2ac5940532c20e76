# The block switch of the sector panels: the option with its pop-up of the
# category's blocks by pinyin initial, the pop-up's list and buttons, and
# the model over the market store's block data.
list(APPEND app_controls_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/block_switch_menu.cc
  ${CMAKE_CURRENT_LIST_DIR}/block_switch_model.cc
  ${CMAKE_CURRENT_LIST_DIR}/block_switch_ui.cc)
list(APPEND app_controls_DEPS app_data_center_adapter app_store)

list(APPEND app_controls_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/block_switch_test.cc)
