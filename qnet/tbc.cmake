# The TBC tagged binary codec and the request envelope.
target_sources(qnet PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tbc_exception.cc
  ${CMAKE_CURRENT_LIST_DIR}/tbc_input_stream.cc
  ${CMAKE_CURRENT_LIST_DIR}/tbc_output_stream.cc
  ${CMAKE_CURRENT_LIST_DIR}/tbc_request_packet.cc)
list(APPEND QNET_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/tbc_codec_test.cc)
