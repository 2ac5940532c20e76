# The program's pop-up menu window, whose notifications go to one event
# (the page tabs' control menu and the charts' menus).
list(APPEND app_controls_SRCS ${CMAKE_CURRENT_LIST_DIR}/ccontrol_menu.cc)
list(APPEND app_controls_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/ccontrol_menu_test.cc)
# The menu window of the pages' own menu layouts (items left out or
# renamed), whose clicks reach a page by its virtual-window name.
list(APPEND app_controls_SRCS ${CMAKE_CURRENT_LIST_DIR}/custom_menu_wnd.cc)
list(APPEND app_controls_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/custom_menu_wnd_test.cc)
