# Task loops: message loops and pumps, named threads, posted methods, and
# the program's loop globals (AppLoops).
list(APPEND base_SRCS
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
list(APPEND base_DEPS winc)
# Each named thread gets the crash handler's alternate signal stack.
list(APPEND base_PRIVATE_DEPS platform_crashrpt)
list(APPEND base_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/app_loops_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/message_loop_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/message_pump_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/thread_test.cc)
list(APPEND base_TEST_LABELS tsan)
