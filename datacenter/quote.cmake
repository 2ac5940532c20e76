# The quote connection: the data center's threads, the answer records, the
# signal hub, the answer callback table, the frame handler registry, the
# quote connection and its request messages.
target_sources(datacenter PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/data_center_manager.cc
  ${CMAKE_CURRENT_LIST_DIR}/data_center_signals.cc
  ${CMAKE_CURRENT_LIST_DIR}/data_center_threads.cc
  ${CMAKE_CURRENT_LIST_DIR}/hq_connection.cc
  ${CMAKE_CURRENT_LIST_DIR}/hq_protocal.cc
  ${CMAKE_CURRENT_LIST_DIR}/hq_request_messages.cc)
target_link_libraries(datacenter PUBLIC base constants sysapi qnet)

# Frame and query-reply handlers register themselves through static objects
# of their own units. Those units (and the registry) are an OBJECT library
# whose objects every program linking the data center receives directly, so
# that the linker keeps registrations nothing refers to. Handler units join
# with target_sources(datacenter_handlers PRIVATE ...).
add_library(datacenter_handlers OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/frame_handler_registry.cc)
target_include_directories(datacenter_handlers PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(datacenter_handlers PRIVATE base constants sysapi qnet project_warnings)
target_sources(datacenter INTERFACE $<TARGET_OBJECTS:datacenter_handlers>)

list(APPEND DATACENTER_TEST_SOURCES
  ${PROJECT_SOURCE_DIR}/qnet/tests/net_test_util.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/quote_test_util.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/hq_request_messages_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/hq_connection_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/quote_registry_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/hq_connection_state_test.cc)
list(APPEND DATACENTER_TEST_LABELS tsan)
