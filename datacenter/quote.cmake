# The quote connection: the data center's threads, the answer records, the
# signal hub, the answer callback table, the frame handler registry, the
# quote connection and its request messages.
list(APPEND datacenter_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/data_center_manager.cc
  ${CMAKE_CURRENT_LIST_DIR}/data_center_signals.cc
  ${CMAKE_CURRENT_LIST_DIR}/answer_router.cc
  ${CMAKE_CURRENT_LIST_DIR}/data_center_threads.cc
  ${CMAKE_CURRENT_LIST_DIR}/hq_connection.cc
  ${CMAKE_CURRENT_LIST_DIR}/hq_protocal.cc
  ${CMAKE_CURRENT_LIST_DIR}/hq_request_messages.cc
  ${CMAKE_CURRENT_LIST_DIR}/queue_budget.cc)
list(APPEND datacenter_DEPS base constants sysapi qnet)
# The registry is a handler unit, so every registration finds it.
list(APPEND datacenter_HANDLER_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/frame_handler_registry.cc)

list(APPEND datacenter_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/hq_request_messages_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/hq_connection_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/quote_registry_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/hq_connection_state_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/queue_budget_test.cc)
list(APPEND datacenter_TEST_LABELS tsan)
# Quote frames as the simulator sends them, over qnet's simulator start-up.
list(APPEND datacenter_TEST_SUPPORT
  ${CMAKE_CURRENT_LIST_DIR}/tests/quote_test_util.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/quote_test_util.h)
list(APPEND datacenter_TEST_SUPPORT_DEPS qnet_test_support)
