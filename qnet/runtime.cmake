# Runtime utilities, the address manager and the runtime configuration.
if(NOT TARGET JsonCpp::JsonCpp)
  find_package(jsoncpp REQUIRED)
endif()
target_sources(qnet PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/address_manager.cc
  ${CMAKE_CURRENT_LIST_DIR}/config_manager.cc
  ${CMAKE_CURRENT_LIST_DIR}/qnet_config.cc
  ${CMAKE_CURRENT_LIST_DIR}/qnet_util.cc)
target_link_libraries(qnet PUBLIC base platform::sysapi PRIVATE JsonCpp::JsonCpp)
# The screen size of the identity text comes from the window layer when it
# is part of the build.
if(TARGET platform::winc)
  target_link_libraries(qnet PRIVATE platform::winc)
  target_compile_definitions(qnet PRIVATE QNET_HAVE_WINC)
endif()
list(APPEND QNET_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/qnet_util_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/address_manager_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/qnet_config_test.cc)
