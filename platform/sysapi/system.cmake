# Registry store, ini profiles, named mutexes, processes, shell folders, disk
# space, GUIDs, network adapters and the zip reader.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
list(APPEND sysapi_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/diagnostics.cc
  ${CMAKE_CURRENT_LIST_DIR}/disk.cc
  ${CMAKE_CURRENT_LIST_DIR}/files.cc
  ${CMAKE_CURRENT_LIST_DIR}/guid.cc
  ${CMAKE_CURRENT_LIST_DIR}/ini_profile.cc
  ${CMAKE_CURRENT_LIST_DIR}/named_mutex.cc
  ${CMAKE_CURRENT_LIST_DIR}/network_adapters.cc
  ${CMAKE_CURRENT_LIST_DIR}/process.cc
  ${CMAKE_CURRENT_LIST_DIR}/registry.cc
  ${CMAKE_CURRENT_LIST_DIR}/shell_folders.cc
  ${CMAKE_CURRENT_LIST_DIR}/zip_reader.cc)
list(APPEND sysapi_DEPS Threads::Threads)
list(APPEND sysapi_PRIVATE_DEPS ZLIB::ZLIB)
list(APPEND sysapi_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/files_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/ini_profile_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/process_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/registry_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/system_misc_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/zip_reader_test.cc)
