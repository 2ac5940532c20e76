# The push session and our socket.io client over WebSocket++ (TLS by
# OpenSSL): the packet codec, the reconnection back-off, the push URL rules,
# the transport and the client, the session and its map, the byte buffer.
find_package(OpenSSL REQUIRED)
if(NOT TARGET JsonCpp::JsonCpp)
  find_package(jsoncpp REQUIRED)
endif()
list(APPEND qnet_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/byte_buffer.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/sio_backoff.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/sio_client.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/sio_packet.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/sio_transport.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/sio_url.cc
  ${CMAKE_CURRENT_LIST_DIR}/sio_message.cc
  ${CMAKE_CURRENT_LIST_DIR}/sio_options.cc
  ${CMAKE_CURRENT_LIST_DIR}/sio_session.cc)
# WebSocket++ 0.8 does not build as C++20; its one file is C++17.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/sio_transport.cc
  PROPERTIES COMPILE_OPTIONS "-std=c++17")
list(APPEND qnet_DEPS Boost::system Threads::Threads)
list(APPEND qnet_PRIVATE_DEPS OpenSSL::SSL OpenSSL::Crypto JsonCpp::JsonCpp)
list(APPEND qnet_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/byte_buffer_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/sio_packet_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/sio_session_test.cc)
# The npm socket.io peer (tools/sio_peer) started for the push tests.
list(APPEND qnet_TEST_SUPPORT
  ${CMAKE_CURRENT_LIST_DIR}/tests/sio_peer.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/sio_peer.h)
list(APPEND qnet_TEST_SUPPORT_DEPS JsonCpp::JsonCpp)
