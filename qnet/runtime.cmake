# Runtime utilities, the address manager and the runtime configuration.
if(NOT TARGET JsonCpp::JsonCpp)
  find_package(jsoncpp REQUIRED)
endif()
list(APPEND qnet_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/internal/address_manager.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/config_manager.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/qnet_config.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/qnet_util.cc)
# The screen size of the identity text comes from the window layer.
list(APPEND qnet_DEPS base sysapi)
list(APPEND qnet_PRIVATE_DEPS JsonCpp::JsonCpp winc)
list(APPEND qnet_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/qnet_util_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/address_manager_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/qnet_config_test.cc)
