# Framed TCP connections: the runtime factory and its worker thread, the
# connection manager, connections, the frame layer and proxy handshakes.
# Needs the runtime utilities (qnet_util.cc, another fragment's) for the
# address checks; without them this area stays out of the build.
set(_qnet_net_util_built FALSE)
file(GLOB _qnet_net_fragments ${CMAKE_CURRENT_LIST_DIR}/*.cmake)
foreach(_fragment IN LISTS _qnet_net_fragments)
  if(NOT _fragment MATCHES "/net\\.cmake$")
    file(READ ${_fragment} _text)
    if(_text MATCHES "qnet_util\\.cc")
      set(_qnet_net_util_built TRUE)
    endif()
  endif()
endforeach()

if(_qnet_net_util_built)
  find_package(Boost 1.74 REQUIRED COMPONENTS system)
  find_package(Threads REQUIRED)
  find_package(ZLIB REQUIRED)
  target_sources(qnet PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/connection.cc
    ${CMAKE_CURRENT_LIST_DIR}/connection_manager.cc
    ${CMAKE_CURRENT_LIST_DIR}/frame.cc
    ${CMAKE_CURRENT_LIST_DIR}/proxy_handshake.cc
    ${CMAKE_CURRENT_LIST_DIR}/qnet_factory.cc)
  target_link_libraries(qnet PUBLIC Boost::system Threads::Threads)

  # The configuration and HTTP managers join the factory once their
  # sources are part of the target (checked after every fragment ran).
  function(_qnet_net_detect_managers)
    get_target_property(_srcs qnet SOURCES)
    set(_defs)
    if(_srcs MATCHES "config_manager\\.cc")
      list(APPEND _defs QNET_HAVE_CONFIG_MANAGER=1)
    endif()
    if(_srcs MATCHES "http_manager\\.cc")
      list(APPEND _defs QNET_HAVE_HTTP_MANAGER=1)
    endif()
    if(_defs)
      set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/qnet_factory.cc
                   APPEND PROPERTY COMPILE_DEFINITIONS ${_defs})
    endif()
  endfunction()
  cmake_language(DEFER CALL _qnet_net_detect_managers)

  list(APPEND QNET_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/net_test_util.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/net_runtime_fixture.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/frame_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/connection_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/proxy_handshake_test.cc)
  list(APPEND QNET_TEST_LIBS ZLIB::ZLIB)
endif()
list(APPEND QNET_TEST_LABELS tsan)
