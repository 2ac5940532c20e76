# Shared flags and helpers for every module.

# Warnings and sanitizer flags live in one interface target that every
# project target links privately.
add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# Sanitizer flags must reach every object of a binary, so they are set for
# the whole build rather than per target.
if(VSKA_TSAN)
  set(_vska_san "-fsanitize=thread -fno-omit-frame-pointer")
elseif(VSKA_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(_vska_san "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
endif()
if(_vska_san)
  string(APPEND CMAKE_C_FLAGS " ${_vska_san}")
  string(APPEND CMAKE_CXX_FLAGS " ${_vska_san}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${_vska_san}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${_vska_san}")
  string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${_vska_san}")
endif()

# vska_module_tests(<module> SOURCES a_test.cc ... [LIBS ...] [LABELS ...])
# Builds <module>_tests from the given sources, links GoogleTest/GoogleMock and
# registers every test case with CTest, labelled with the module name.
function(vska_module_tests module)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  set(target ${module}_tests)
  add_executable(${target} ${ARG_SOURCES}
    ${PROJECT_SOURCE_DIR}/cmake/test_support/sanitizer_defaults.cc)
  target_link_libraries(${target} PRIVATE ${module} ${ARG_LIBS}
    GTest::gmock GTest::gtest GTest::gmock_main project_warnings)
  target_compile_definitions(${target} PRIVATE
    VSKA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VSKA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Labels go on the folder: a list passed through the discovered tests'
  # properties would be split into separate property words.
  set_property(DIRECTORY APPEND PROPERTY LABELS ${module} ${ARG_LABELS})
  if("tsan" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY VSKA_TSAN_TARGETS ${target})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()

# Includes every *.cmake fragment of the current folder in name order. Large
# modules keep one fragment per area so their parts can grow independently.
macro(vska_include_fragments)
  file(GLOB _vska_fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _vska_fragments)
  foreach(_fragment IN LISTS _vska_fragments)
    include(${_fragment})
  endforeach()
endmacro()
