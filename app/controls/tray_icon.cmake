# The record of the program's notification-area icon.
target_sources(app_controls PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tray_icon_ex.cc)
target_link_libraries(app_controls PUBLIC desktop)

list(APPEND APP_CONTROLS_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/tray_icon_ex_test.cc)
