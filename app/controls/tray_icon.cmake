# The record of the program's notification-area icon.
list(APPEND app_controls_SRCS ${CMAKE_CURRENT_LIST_DIR}/tray_icon_ex.cc)
list(APPEND app_controls_DEPS desktop)

list(APPEND app_controls_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/tray_icon_ex_test.cc)
