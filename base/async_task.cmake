# Task loops: message loops and pumps, named threads, posted methods, the
# program's published loops.
target_sources(base PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/app_loops.cc
  ${CMAKE_CURRENT_LIST_DIR}/logic_thread.cc
  ${CMAKE_CURRENT_LIST_DIR}/message_loop.cc
  ${CMAKE_CURRENT_LIST_DIR}/message_loop_proxy_impl.cc
  ${CMAKE_CURRENT_LIST_DIR}/message_pump_default.cc
  ${CMAKE_CURRENT_LIST_DIR}/message_pump_for_io.cc
  ${CMAKE_CURRENT_LIST_DIR}/message_pump_for_ui.cc
  ${CMAKE_CURRENT_LIST_DIR}/message_pump_win.cc
  ${CMAKE_CURRENT_LIST_DIR}/thread.cc
  ${CMAKE_CURRENT_LIST_DIR}/thread_switch.cc
  ${CMAKE_CURRENT_LIST_DIR}/tick_clock.cc
  ${CMAKE_CURRENT_LIST_DIR}/waitable_event.cc)
target_link_libraries(base PUBLIC winc)
list(APPEND BASE_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/message_loop_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/message_pump_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/thread_test.cc)
list(APPEND BASE_TEST_LIBS winc)
list(APPEND BASE_TEST_LABELS tsan)
