# Text, code pages, number and date formatting, the rise/fall colour text,
# the list sort text order, Base64/hex/URL encoding, MD5, Blowfish with the
# per-install key, order keys and byte order.
list(APPEND base_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/base64.cc
  ${CMAKE_CURRENT_LIST_DIR}/blowfish.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/base64_table.cc
  ${CMAKE_CURRENT_LIST_DIR}/internal/blowfish_core.cc
  ${CMAKE_CURRENT_LIST_DIR}/md5.cc
  ${CMAKE_CURRENT_LIST_DIR}/miscutil_text.cc
  ${CMAKE_CURRENT_LIST_DIR}/number_format.cc
  ${CMAKE_CURRENT_LIST_DIR}/order_key.cc
  ${CMAKE_CURRENT_LIST_DIR}/param_builder.cc
  ${CMAKE_CURRENT_LIST_DIR}/rise_fall_color.cc
  ${CMAKE_CURRENT_LIST_DIR}/secret_key.cc
  ${CMAKE_CURRENT_LIST_DIR}/text_collation.cc
  ${CMAKE_CURRENT_LIST_DIR}/time_format.cc
  ${CMAKE_CURRENT_LIST_DIR}/vk_base.cc)
list(APPEND base_DEPS sysapi)
list(APPEND base_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/base64_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/blowfish_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/byte_order_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/md5_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/miscutil_text_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/number_format_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/order_key_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/param_builder_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/rise_fall_color_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/short_copy_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/text_collation_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/time_format_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/vk_base_test.cc)
