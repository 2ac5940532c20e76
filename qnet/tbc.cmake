# The TBC tagged binary codec and the request envelope.
list(APPEND qnet_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/tbc_exception.cc
  ${CMAKE_CURRENT_LIST_DIR}/tbc_input_stream.cc
  ${CMAKE_CURRENT_LIST_DIR}/tbc_output_stream.cc
  ${CMAKE_CURRENT_LIST_DIR}/tbc_request_packet.cc)
list(APPEND qnet_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/tbc_codec_test.cc)
