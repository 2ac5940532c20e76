# Runtime utilities, the address manager and the runtime configuration.
if(NOT TARGET JsonCpp::JsonCpp)
  find_package(jsoncpp REQUIRED)
endif()
target_sources(qnet PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/internal/address_manager.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/config_manager.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/qnet_config.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/qnet_util.cc)
# The screen size of the identity text comes from the window layer.
target_link_libraries(qnet PUBLIC base platform::sysapi PRIVATE JsonCpp::JsonCpp platform::winc)
list(APPEND QNET_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/qnet_util_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/address_manager_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/qnet_config_test.cc)
