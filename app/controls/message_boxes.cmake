# The window base of the small modal windows, the message boxes (plain,
# boss key, large) and the wrapping text they measure with.
list(APPEND app_controls_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/dialog_controls.cc
  ${CMAKE_CURRENT_LIST_DIR}/msg_box_wnd.cc
  ${CMAKE_CURRENT_LIST_DIR}/text_ex_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/wnd_base.cc)
list(APPEND app_controls_DEPS sysapi)

list(APPEND app_controls_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/msg_box_wnd_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/text_ex_ui_test.cc)
list(APPEND app_controls_TEST_DEPS base_test_support sysapi)
