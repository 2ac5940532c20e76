# The layout and widget controls of the feature-panel skins: template,
# waterfall, scale and rounded layouts, the page-tag strip and its tags,
# option variants, the date edit with its calendar, the page record, the
# search edit (its result pop-up comes from the program's factory), with
# the registration table the program reads.
list(APPEND app_controls_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/button_variants_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/date_time_ex_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/layout_controls.cc
  ${CMAKE_CURRENT_LIST_DIR}/layouts_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/list_controls_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/list_fix_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/option_controls.cc
  ${CMAKE_CURRENT_LIST_DIR}/paging_info.cc
  ${CMAKE_CURRENT_LIST_DIR}/picture_controls_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/search_edit_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/tag_tab_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/template_layouts.cc
  ${CMAKE_CURRENT_LIST_DIR}/tile_layouts_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/url_image_ui.cc)
list(APPEND app_controls_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/button_variants_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/layouts_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/list_controls_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/list_fix_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/pictures_tiles_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/search_edit_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/tag_tab_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/url_image_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/widgets_test.cc)
list(APPEND app_controls_DEPS app_duilib_base sysapi qnet)
list(APPEND app_controls_TEST_DEPS qnet_test_support edition_control)
