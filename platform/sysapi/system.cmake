# Registry store, ini profiles, named mutexes, processes, shell folders, disk
# space, GUIDs, network adapters and the zip reader.
target_sources(sysapi PRIVATE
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
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
target_link_libraries(sysapi PUBLIC Threads::Threads PRIVATE ZLIB::ZLIB)

list(APPEND SYSAPI_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/files_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/ini_profile_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/process_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/registry_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/system_misc_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/zip_reader_test.cc)

if(BUILD_TESTING)
  # A real child program for the process and named-mutex tests.
  add_executable(sysapi_process_helper ${CMAKE_CURRENT_LIST_DIR}/tests/process_helper_main.cc)
  target_link_libraries(sysapi_process_helper PRIVATE sysapi project_warnings)
  # sysapi_tests is made after the fragments are read.
  cmake_language(DEFER CALL target_compile_definitions sysapi_tests PRIVATE
    "SYSAPI_PROCESS_HELPER=\"$<TARGET_FILE:sysapi_process_helper>\"")
  cmake_language(DEFER CALL add_dependencies sysapi_tests sysapi_process_helper)
endif()
