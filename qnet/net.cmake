# Framed TCP connections: the runtime factory and its worker thread, the
# connection manager, connections, the frame layer and proxy handshakes.
find_package(Boost 1.74 REQUIRED COMPONENTS system)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
list(APPEND qnet_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/frame.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/connection.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/connection_manager.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/proxy_handshake.cc
  ${CMAKE_CURRENT_LIST_DIR}/qnet_factory.cc)
list(APPEND qnet_DEPS Boost::system Threads::Threads)
list(APPEND qnet_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/frame_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/connection_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/proxy_handshake_test.cc)
list(APPEND qnet_TEST_DEPS ZLIB::ZLIB)
list(APPEND qnet_TEST_LABELS tsan)
# The quote-server simulator, the proxy daemons, the log capture and the
# runtime fixture.
list(APPEND qnet_TEST_SUPPORT
  ${CMAKE_CURRENT_LIST_DIR}/tests/net_runtime_fixture.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/net_runtime_fixture.h
  ${CMAKE_CURRENT_LIST_DIR}/tests/net_test_util.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/net_test_util.h)
list(APPEND qnet_TEST_SUPPORT_DEPS ZLIB::ZLIB)
