# The program's pop-up menu window, whose notifications go to one event
# (the page tabs' control menu and the charts' menus).
list(APPEND app_controls_SRCS ${CMAKE_CURRENT_LIST_DIR}/ccontrol_menu.cc)
list(APPEND app_controls_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/ccontrol_menu_test.cc)
