# LZMA buffers, and the system, file and process helpers.
find_package(ZLIB REQUIRED)
# VSKA_FILE_VERSION, reported by miscutil::GetFileVersion, comes from the
# edition table (edition/version.cmake).
set(VSKA_PRODUCT_NAME "" CACHE STRING "Product name reported by miscutil::GetProductName")
# The LZMA SDK decoder of Debian's lzma-dev is compiled into the build.
find_file(VSKA_LZMADEC_C LzmaDec.c PATHS /usr/include/lzma NO_DEFAULT_PATH REQUIRED)
set_source_files_properties(${VSKA_LZMADEC_C} PROPERTIES COMPILE_OPTIONS "-w")
list(APPEND base_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/lzma_decoder.cc
  ${CMAKE_CURRENT_LIST_DIR}/miscutil_system.cc
  ${VSKA_LZMADEC_C})
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/miscutil_system.cc APPEND PROPERTY
  COMPILE_DEFINITIONS "VSKA_FILE_VERSION=\"${VSKA_FILE_VERSION}\""
                      "VSKA_PRODUCT_NAME=\"${VSKA_PRODUCT_NAME}\"")
list(APPEND base_DEPS sysapi)
list(APPEND base_PRIVATE_DEPS ZLIB::ZLIB)
# The tests write gzip files to read back.
list(APPEND base_TEST_DEPS ZLIB::ZLIB)

# The tests make LZMA streams with the SDK's encoder.
find_file(VSKA_LZMAENC_C LzmaEnc.c PATHS /usr/include/lzma NO_DEFAULT_PATH REQUIRED)
find_file(VSKA_LZFIND_C LzFind.c PATHS /usr/include/lzma NO_DEFAULT_PATH REQUIRED)
set_source_files_properties(${VSKA_LZMAENC_C} ${VSKA_LZFIND_C} PROPERTIES
  COMPILE_OPTIONS "-w" COMPILE_DEFINITIONS "_7ZIP_ST")
list(APPEND base_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/lzma_decoder_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/miscutil_system_test.cc
  ${VSKA_LZMAENC_C} ${VSKA_LZFIND_C})
