# Shared flags and the module helpers of every folder.
#
# A module is one folder's library, declared with one vska_module() call:
#
#   vska_module(NAME <name> LAYER <layer>
#               [SRCS <sources>...] [HDRS <headers>...]
#               [DEPS <public deps>...] [PRIVATE_DEPS <private deps>...]
#               [TESTS <test sources>...] [TEST_DEPS <deps>...] [TEST_LABELS <labels>...]
#               [TEST_SUPPORT <sources>...] [TEST_SUPPORT_DEPS <deps>...]
#               [HANDLERS] [INTERFACE] [STATIC]
#               [INTERNAL_REACHES_UP "<internal file>: <header>"...])
#
# It makes the library <name> (STATIC, or SHARED in the AddressSanitizer
# tree, see VSKA_SHARED_MODULES; INTERFACE for a header-only module; with
# HANDLERS the OBJECT form, see below; with STATIC always static, for a
# module with hidden symbols whose objects make a plug-in) with the alias vska::<name>, the
# repository root as its public include folder and the project warnings;
# DEPS are linked PUBLIC (what the module's headers expose), PRIVATE_DEPS
# PRIVATE. Modules of the platform layers also get the alias
# platform::<name without "platform_">.
#
# TESTS builds the module's test program <name>_tests (GoogleTest and
# GoogleMock, every case registered with CTest and labelled <name> and
# TEST_LABELS; the label tsan also lists the program in tsan_targets.txt,
# which scripts/test runs again under ThreadSanitizer). TEST_SUPPORT builds
# the test-only library <name>_test_support (fixtures, frame builders,
# simulator start-up shared by the module's tests, the tests of modules
# above it, its benchmarks and fuzzers), linked PUBLIC to the module and
# TEST_SUPPORT_DEPS and to the module's test program.
#
# HANDLERS is the form of self-registering handler tables: the sources are
# an OBJECT library <name>_objects and <name> hands those objects to every
# target that links it, so the linker keeps registrations nothing refers to.
#
# The programs link with mold when it is installed: a Debug test program
# with its compressed debug information links in about a second instead of
# about fourteen with the GNU linker, and a tree has some hundred of them.
# VSKA_LINKER=default keeps the compiler's own linker.
set(VSKA_LINKER "auto" CACHE STRING "Linker: auto (mold when installed) or default")
if(VSKA_LINKER STREQUAL "auto" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
  find_program(VSKA_MOLD mold)
  if(VSKA_MOLD)
    foreach(_vska_kind EXE SHARED MODULE)
      string(APPEND CMAKE_${_vska_kind}_LINKER_FLAGS " -fuse-ld=mold")
    endforeach()
  endif()
endif()

# VSKA_DEBUG_INFO=lines builds the Debug tree with line tables only (-g1):
# every frame of a sanitizer report, a crash report or a debugger's
# backtrace still has its function, file and line, but no variables, and a
# cold Debug tree compiles about a tenth faster. scripts/test builds its
# trees so; a developer's own tree keeps the full information.
set(VSKA_DEBUG_INFO "full" CACHE STRING "Debug information: full (-g) or lines (-g1)")
set_property(CACHE VSKA_DEBUG_INFO PROPERTY STRINGS full lines)
if(VSKA_DEBUG_INFO STREQUAL "lines")
  foreach(_vska_lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${_vska_lang}_FLAGS_DEBUG
                         "${CMAKE_${_vska_lang}_FLAGS_DEBUG}")
  endforeach()
elseif(NOT VSKA_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "VSKA_DEBUG_INFO is full or lines, not '${VSKA_DEBUG_INFO}'")
endif()

# Debug information is most of a test program's size: compressed at link
# time, a whole Debug tree takes about a quarter of the disk. Debuggers and
# the sanitizers' symbolizers read compressed sections.
if(CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
  foreach(_vska_kind EXE SHARED MODULE)
    string(APPEND CMAKE_${_vska_kind}_LINKER_FLAGS " -Wl,--compress-debug-sections=zlib")
  endforeach()
endif()

# The layers, lowest first, are in VSKA_LAYERS. A module may depend on
# modules of its own layer or of lower layers only, and never in a circle
# (and no panel of app_panels links another panel);
# vska_check_module_graph() (called at the end of the top-level
# CMakeLists.txt) fails the configure naming every edge that breaks this.
# Each module's layer, folder, files and dependencies are recorded in global
# properties (VSKA_MODULE_<name>_LAYER, _DIR, _DEPS, _PRIVATE_DEPS,
# _TEST_DEPS, _FILES, _TEST_FILES, _KIND) and written to
# <build>/module_deps.txt for the include check of scripts/test.d.
#
# Inside a module's folder, an internal/ folder sits below the folder it is
# in: a header of the module outside that internal/ whose own file or
# source (the .cc of the same name) includes one of its files, directly or
# through other such headers, is built on the internals, and an internal/
# file that includes it reaches up (the two folders then use each other). The
# configure fails naming each such include, except those the module still
# lists under INTERNAL_REACHES_UP as "<internal file>: <header>" (paths in
# the module's folder), which are to go; a listed include that is gone is
# a warning, so the list only shrinks. Test folders and the folders of
# other modules inside the module's folder are not the module's.
#
# Programs (executables: the program, tools, benchmarks, test helpers; and
# with MODULE the plug-ins loaded with dlopen) are declared with
# vska_program(NAME <name> [MODULE | SHARED] [SRCS ...] [DEPS ...] [HOST_DEPS ...]
#              [OUTPUT_DIR <dir>]);
# they sit on the top layer, programs. A module's further test programs
# (one per edition, say) are vska_test_program(NAME ... SRCS ... DEPS ...
# [PREFIX ...] [LABELS ...] [DEFINES ...]).

# Warnings and sanitizer flags live in one interface target that every
# project target links privately.
if(NOT TARGET project_warnings)
  add_library(project_warnings INTERFACE)
  target_compile_options(project_warnings INTERFACE
    -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
endif()

# Static libraries are thin archives: they name their objects instead of
# holding copies, so a build tree keeps each object once (an AddressSanitizer
# tree is gigabytes smaller) and an archive step copies nothing. The objects
# stay in the build tree, where the links read them.
foreach(_vska_lang C CXX)
  set(CMAKE_${_vska_lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${_vska_lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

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
  # AddressSanitizer's and UBSan's metadata is mostly pointers: in a
  # position-independent program each needs a relocation, a third of a test
  # program's size. These are test builds, so their programs are linked at a
  # fixed address (ThreadSanitizer keeps its position-independent layout).
  if(NOT VSKA_TSAN)
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -no-pie")
  endif()
endif()

# In the AddressSanitizer tree every module is a shared library. Its
# metadata makes an object's data several times its code (each UBSan check
# site's descriptor gets ASan redzones), and a statically linked tree copied
# it into each of some hundred test programs: over 20 GB. Shared, each
# module's objects are on the disk once more, in its library, and a test
# program holds only its tests. The modules are compiled as they are for the
# static form (position-independent, no export define), so the two forms
# share the compiler cache; the Release and ThreadSanitizer trees stay
# static.
if(_vska_san AND NOT VSKA_TSAN)
  set(_vska_shared_default ON)
else()
  set(_vska_shared_default OFF)
endif()
option(VSKA_SHARED_MODULES "Build the modules as shared libraries (ASan Debug default)"
  ${_vska_shared_default})
if(VSKA_SHARED_MODULES)
  set(_vska_module_kind SHARED)
  # The test programs and the program find the modules where they were
  # built; a linked module is loaded even when nothing refers to it, so
  # self-registering handler tables register.
  set(CMAKE_BUILD_RPATH_USE_ORIGIN OFF)
  foreach(_vska_kind EXE SHARED MODULE)
    string(APPEND CMAKE_${_vska_kind}_LINKER_FLAGS " -Wl,--no-as-needed")
  endforeach()
else()
  set(_vska_module_kind STATIC)
endif()

# The layers, lowest first (see the README's "Where things are").
set(VSKA_LAYERS
  platform      # platform/{sysapi,winc,gfx,crashrpt,xmlkit,quantcore}
  platform_ui   # platform/{duikit,desktop,webview,winc/gtk}
  base          # base, constants
  net           # qnet
  data          # datacenter
  app_services  # app/store, app/webapi, app/data_center_adapter, app/data_files, app/zxg
  app_parts     # app/duilib_base, app/controls, app/grid, app/charts, ...
  app_panels    # app/panels/* (detail, market, web)
  shell         # app/main with frame/ and panel/
  programs      # VSKAControl, tools, benchmarks
)

# Test programs and test support libraries are built for the tests and for
# the benchmarks, which reuse the fixtures.
if(BUILD_TESTING OR VSKA_BENCH)
  set(VSKA_BUILD_TEST_SUPPORT ON)
else()
  set(VSKA_BUILD_TEST_SUPPORT OFF)
endif()

# Appends the repository-relative forms of |ARGN| (relative to the current
# source folder unless absolute) that lie inside the tree to |out|.
function(_vska_relative_files out)
  set(result ${${out}})
  foreach(f IN LISTS ARGN)
    if(f MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(abs "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${abs}")
    if(NOT rel MATCHES "^\\.\\./")
      list(APPEND result "${rel}")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Records module |name| for the graph check and the include check.
function(_vska_record name kind layer)
  cmake_parse_arguments(R "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS;FILES;TEST_FILES" ${ARGN})
  list(FIND VSKA_LAYERS "${layer}" index)
  if(index LESS 0)
    list(JOIN VSKA_LAYERS ", " known)
    message(FATAL_ERROR "module ${name}: unknown layer '${layer}' (layers: ${known})")
  endif()
  get_property(known_modules GLOBAL PROPERTY VSKA_MODULE_NAMES)
  if(name IN_LIST known_modules)
    message(FATAL_ERROR "module ${name} is declared twice")
  endif()
  file(RELATIVE_PATH dir "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(dir STREQUAL "")
    set(dir ".")
  endif()
  set_property(GLOBAL APPEND PROPERTY VSKA_MODULE_NAMES ${name})
  set_property(GLOBAL PROPERTY VSKA_MODULE_${name}_KIND ${kind})
  set_property(GLOBAL PROPERTY VSKA_MODULE_${name}_LAYER ${layer})
  set_property(GLOBAL PROPERTY VSKA_MODULE_${name}_DIR ${dir})
  set_property(GLOBAL PROPERTY VSKA_MODULE_${name}_DEPS ${R_DEPS})
  set_property(GLOBAL PROPERTY VSKA_MODULE_${name}_PRIVATE_DEPS ${R_PRIVATE_DEPS})
  set_property(GLOBAL PROPERTY VSKA_MODULE_${name}_TEST_DEPS ${R_TEST_DEPS})
  set_property(GLOBAL PROPERTY VSKA_MODULE_${name}_FILES ${R_FILES})
  set_property(GLOBAL PROPERTY VSKA_MODULE_${name}_TEST_FILES ${R_TEST_FILES})
endfunction()

# Adds the aliases of module target |name|.
function(_vska_aliases name layer)
  add_library(vska::${name} ALIAS ${name})
  if(layer STREQUAL "platform" OR layer STREQUAL "platform_ui")
    string(REGEX REPLACE "^platform_" "" short "${name}")
    if(NOT TARGET platform::${short})
      add_library(platform::${short} ALIAS ${name})
    endif()
  endif()
endfunction()

function(vska_module)
  cmake_parse_arguments(ARG "HANDLERS;INTERFACE;STATIC" "NAME;LAYER"
    "SRCS;HDRS;DEPS;PRIVATE_DEPS;TESTS;TEST_DEPS;TEST_LABELS;TEST_SUPPORT;TEST_SUPPORT_DEPS;INTERNAL_REACHES_UP"
    ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vska_module(${ARG_NAME}): unknown arguments: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_NAME OR NOT ARG_LAYER)
    message(FATAL_ERROR "vska_module needs NAME and LAYER")
  endif()
  set(name ${ARG_NAME})
  if(ARG_HANDLERS AND ARG_INTERFACE)
    message(FATAL_ERROR "vska_module(${name}): HANDLERS and INTERFACE exclude each other")
  endif()

  if(ARG_INTERFACE)
    set(kind interface)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  elseif(ARG_HANDLERS AND NOT VSKA_SHARED_MODULES)
    # The objects reach every target that links the module, directly, so
    # the registrations are linked even though nothing refers to them.
    set(kind handlers)
    add_library(${name}_objects OBJECT ${ARG_SRCS} ${ARG_HDRS})
    target_include_directories(${name}_objects PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}_objects
      PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} project_warnings)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_sources(${name} INTERFACE $<TARGET_OBJECTS:${name}_objects>)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  else()
    # A shared handler module is a library like the others: linked, it is
    # loaded, and its registrations run.
    if(ARG_HANDLERS)
      set(kind handlers)
    else()
      set(kind library)
    endif()
    set(lib_kind ${_vska_module_kind})
    if(ARG_STATIC)
      set(lib_kind STATIC)
    endif()
    add_library(${name} ${lib_kind} ${ARG_SRCS} ${ARG_HDRS})
    set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}
      PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} project_warnings)
  endif()
  _vska_aliases(${name} ${ARG_LAYER})

  set(files)
  _vska_relative_files(files ${ARG_SRCS} ${ARG_HDRS})
  set(test_files)
  _vska_relative_files(test_files ${ARG_TESTS})
  _vska_record(${name} ${kind} ${ARG_LAYER}
    DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS}
    TEST_DEPS ${ARG_TEST_DEPS}
    FILES ${files} TEST_FILES ${test_files})
  set_property(GLOBAL PROPERTY VSKA_MODULE_${name}_INTERNAL_REACHES_UP ${ARG_INTERNAL_REACHES_UP})

  if(ARG_TEST_SUPPORT AND VSKA_BUILD_TEST_SUPPORT)
    set(support ${name}_test_support)
    set(support_sources ${ARG_TEST_SUPPORT})
    list(FILTER support_sources INCLUDE REGEX "\\.(cc|c|cpp)$")
    if(support_sources)
      add_library(${support} STATIC ${ARG_TEST_SUPPORT})
      target_include_directories(${support} PUBLIC ${PROJECT_SOURCE_DIR})
      target_link_libraries(${support}
        PUBLIC ${name} ${ARG_TEST_SUPPORT_DEPS} GTest::gmock GTest::gtest
        PRIVATE project_warnings)
      target_compile_definitions(${support} PUBLIC
        VSKA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        VSKA_BINARY_DIR="${PROJECT_BINARY_DIR}")
    else()
      add_library(${support} INTERFACE)
      target_include_directories(${support} INTERFACE ${PROJECT_SOURCE_DIR})
      target_link_libraries(${support} INTERFACE ${name} ${ARG_TEST_SUPPORT_DEPS})
      target_compile_definitions(${support} INTERFACE
        VSKA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        VSKA_BINARY_DIR="${PROJECT_BINARY_DIR}")
    endif()
    add_library(vska::${support} ALIAS ${support})
    set(support_files)
    _vska_relative_files(support_files ${ARG_TEST_SUPPORT})
    _vska_record(${support} test_support ${ARG_LAYER}
      DEPS ${name} ${ARG_TEST_SUPPORT_DEPS} FILES ${support_files})
  endif()

  if(ARG_TESTS AND BUILD_TESTING)
    set(own_support)
    if(TARGET ${name}_test_support)
      set(own_support ${name}_test_support)
    endif()
    _vska_test_executable(${name}_tests
      SRCS ${ARG_TESTS}
      DEPS ${name} ${own_support} ${ARG_TEST_DEPS}
      LABELS ${name} ${ARG_TEST_LABELS})
  endif()
endfunction()

# A GoogleTest program: the sources with the sanitizer defaults, GoogleTest
# and GoogleMock, VSKA_SOURCE_DIR/VSKA_BINARY_DIR, every case registered
# with CTest (names prefixed with PREFIX) and labelled with LABELS; the label
# tsan lists the program in tsan_targets.txt.
function(_vska_test_executable target)
  cmake_parse_arguments(T "" "PREFIX" "SRCS;DEPS;LABELS;DEFINES" ${ARGN})
  add_executable(${target} ${T_SRCS}
    ${PROJECT_SOURCE_DIR}/cmake/test_support/sanitizer_defaults.cc)
  target_link_libraries(${target} PRIVATE ${T_DEPS}
    GTest::gmock GTest::gtest GTest::gmock_main project_warnings)
  target_compile_definitions(${target} PRIVATE
    VSKA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VSKA_BINARY_DIR="${PROJECT_BINARY_DIR}"
    ${T_DEFINES})
  # Labels go on the folder: a list passed through the discovered tests'
  # properties would be split into separate property words.
  set_property(DIRECTORY APPEND PROPERTY LABELS ${T_LABELS})
  if("tsan" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY VSKA_TSAN_TARGETS ${target})
  endif()
  set(prefix)
  if(T_PREFIX)
    set(prefix TEST_PREFIX ${T_PREFIX})
  endif()
  # The cases are listed right after the link, beside the rest of the
  # build, instead of one program after another when ctest starts (the
  # listing of every test program cost a fresh tree's test run 25 s).
  gtest_discover_tests(${target} ${prefix}
    DISCOVERY_MODE POST_BUILD
    DISCOVERY_TIMEOUT 60)
endfunction()

# vska_test_program(NAME <name> SRCS ... DEPS ... [PREFIX <test name prefix>]
#                   [LABELS ...] [DEFINES ...])
# A further test program of a module beside its <module>_tests, for tests
# that need their own link (one per edition, say): built as the module's
# test program is, recorded as a program for the include check.
function(vska_test_program)
  cmake_parse_arguments(ARG "" "NAME;PREFIX" "SRCS;DEPS;LABELS;DEFINES" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_NAME)
    message(FATAL_ERROR "vska_test_program(${ARG_NAME}): needs NAME; unknown: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT BUILD_TESTING)
    return()
  endif()
  _vska_test_executable(${ARG_NAME} SRCS ${ARG_SRCS} DEPS ${ARG_DEPS} PREFIX ${ARG_PREFIX}
    LABELS ${ARG_LABELS} DEFINES ${ARG_DEFINES})
  set(files)
  _vska_relative_files(files ${ARG_SRCS})
  _vska_record(${ARG_NAME} program programs PRIVATE_DEPS ${ARG_DEPS} TEST_FILES ${files})
endfunction()

# vska_program(NAME <name> [MODULE | SHARED] [SRCS ...] [DEPS ...] [HOST_DEPS ...]
#              [OUTPUT_DIR <dir>])
# An executable (with MODULE a plug-in library, with SHARED a shared library
# that programs link against) on the top layer, linked
# privately to DEPS.
function(vska_program)
  cmake_parse_arguments(ARG "MODULE;SHARED" "NAME;OUTPUT_DIR" "SRCS;DEPS;HOST_DEPS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_NAME)
    message(FATAL_ERROR "vska_program(${ARG_NAME}): needs NAME; unknown: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(ARG_MODULE)
    add_library(${ARG_NAME} MODULE ${ARG_SRCS})
    set(output_property LIBRARY_OUTPUT_DIRECTORY)
  elseif(ARG_SHARED)
    # A shared library that other programs link against.
    add_library(${ARG_NAME} SHARED ${ARG_SRCS})
    set(output_property LIBRARY_OUTPUT_DIRECTORY)
  else()
    add_executable(${ARG_NAME} ${ARG_SRCS})
    set(output_property RUNTIME_OUTPUT_DIRECTORY)
  endif()
  if(ARG_SHARED)
    # The DEPS are linked into the library without what they link: the
    # program that loads the library gives those (HOST_DEPS, used for their
    # headers only), so that one copy of them runs in the process.
    foreach(dep IN LISTS ARG_DEPS ARG_HOST_DEPS)
      target_include_directories(${ARG_NAME} PRIVATE
        $<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>)
      target_compile_definitions(${ARG_NAME} PRIVATE
        $<TARGET_PROPERTY:${dep},INTERFACE_COMPILE_DEFINITIONS>)
    endforeach()
    foreach(dep IN LISTS ARG_DEPS)
      add_dependencies(${ARG_NAME} ${dep})
      target_link_libraries(${ARG_NAME} PRIVATE $<TARGET_FILE:${dep}>)
    endforeach()
    target_link_libraries(${ARG_NAME} PRIVATE project_warnings)
  else()
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} project_warnings)
  endif()
  if(ARG_OUTPUT_DIR)
    set_target_properties(${ARG_NAME} PROPERTIES ${output_property} ${ARG_OUTPUT_DIR})
  endif()
  set(files)
  _vska_relative_files(files ${ARG_SRCS})
  _vska_record(${ARG_NAME} program programs PRIVATE_DEPS ${ARG_DEPS} ${ARG_HOST_DEPS}
    FILES ${files})
endfunction()

# The module a dependency names (through vska:: or platform:: aliases), or
# empty for a target that is no module (a system library).
function(_vska_dep_module out dep)
  set(result "")
  set(target "${dep}")
  if(TARGET "${target}")
    get_target_property(aliased "${target}" ALIASED_TARGET)
    if(aliased)
      set(target "${aliased}")
    endif()
  else()
    string(REGEX REPLACE "^(vska|platform)::" "" target "${target}")
  endif()
  get_property(modules GLOBAL PROPERTY VSKA_MODULE_NAMES)
  if(target IN_LIST modules)
    set(result "${target}")
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The include paths ("a/b.h") of |file|'s quoted includes.
function(_vska_quoted_includes out file)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  set(result "")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]+\"([^\"]+)\"")
      list(APPEND result "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The rule of internal/ (see the top of this file) for every module folder
# with an internal/ folder in it; appends an "internal reaches up" line per
# bad include to |errors_var|.
function(_vska_check_internal_folders errors_var)
  set(errors ${${errors_var}})
  get_property(modules GLOBAL PROPERTY VSKA_MODULE_NAMES)
  # The folders and, per folder, its modules and their listed includes.
  set(all_dirs "")
  foreach(m IN LISTS modules)
    get_property(kind GLOBAL PROPERTY VSKA_MODULE_${m}_KIND)
    get_property(dir GLOBAL PROPERTY VSKA_MODULE_${m}_DIR)
    if(kind STREQUAL "test_support" OR dir STREQUAL ".")
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${dir}" dkey)
    if(NOT dir IN_LIST all_dirs)
      list(APPEND all_dirs "${dir}")
      set(names_${dkey} "")
      set(allowed_${dkey} "")
    endif()
    list(APPEND names_${dkey} ${m})
    get_property(listed GLOBAL PROPERTY VSKA_MODULE_${m}_INTERNAL_REACHES_UP)
    list(APPEND allowed_${dkey} ${listed})
  endforeach()
  foreach(dir IN LISTS all_dirs)
    string(MAKE_C_IDENTIFIER "${dir}" dkey)
    list(JOIN names_${dkey} ", " names)
    set(allowed ${allowed_${dkey}})
    # The folder's own files: less tests/ and the folders of other modules.
    file(GLOB_RECURSE found RELATIVE "${PROJECT_SOURCE_DIR}"
      "${PROJECT_SOURCE_DIR}/${dir}/*.h" "${PROJECT_SOURCE_DIR}/${dir}/*.cc")
    set(own "")
    set(has_internal FALSE)
    foreach(f IN LISTS found)
      if(f MATCHES "(^|/)tests/")
        continue()
      endif()
      set(foreign FALSE)
      foreach(other IN LISTS all_dirs)
        if(NOT other STREQUAL dir AND other MATCHES "^${dir}/" AND f MATCHES "^${other}/")
          set(foreign TRUE)
        endif()
      endforeach()
      if(NOT foreign)
        list(APPEND own "${f}")
        if(f MATCHES "/internal/")
          set(has_internal TRUE)
        endif()
      endif()
    endforeach()
    if(NOT has_internal)
      continue()
    endif()
    # Each own file's includes of the folder's own files.
    set(parents "")
    foreach(f IN LISTS own)
      _vska_quoted_includes(incs "${PROJECT_SOURCE_DIR}/${f}")
      set(kept "")
      foreach(i IN LISTS incs)
        if(i IN_LIST own)
          list(APPEND kept "${i}")
        endif()
      endforeach()
      string(MAKE_C_IDENTIFIER "${f}" key)
      set(incs_${key} ${kept})
      if(f MATCHES "^(.*)/internal/")
        list(APPEND parents "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES parents)
    set(seen "")
    # For each folder P with an internal/: the headers outside P/internal/
    # built on P's internals, to a fixed point, then the includes of them
    # from P/internal/.
    foreach(parent IN LISTS parents)
      set(above "")
      set(changed TRUE)
      while(changed)
        set(changed FALSE)
        foreach(h IN LISTS own)
          if(NOT h MATCHES "\\.h$" OR h MATCHES "^${parent}/internal/" OR h IN_LIST above)
            continue()
          endif()
          string(REGEX REPLACE "\\.h$" ".cc" source "${h}")
          set(unit_incs "")
          foreach(u IN ITEMS "${h}" "${source}")
            string(MAKE_C_IDENTIFIER "${u}" key)
            list(APPEND unit_incs ${incs_${key}})
          endforeach()
          foreach(i IN LISTS unit_incs)
            if(i MATCHES "^${parent}/internal/" OR i IN_LIST above)
              list(APPEND above "${h}")
              set(changed TRUE)
              break()
            endif()
          endforeach()
        endforeach()
      endwhile()
      foreach(f IN LISTS own)
        if(NOT f MATCHES "^${parent}/internal/")
          continue()
        endif()
        string(MAKE_C_IDENTIFIER "${f}" key)
        foreach(i IN LISTS incs_${key})
          if(NOT i IN_LIST above)
            continue()
          endif()
          file(RELATIVE_PATH rel_f "${PROJECT_SOURCE_DIR}/${dir}" "${PROJECT_SOURCE_DIR}/${f}")
          file(RELATIVE_PATH rel_i "${PROJECT_SOURCE_DIR}/${dir}" "${PROJECT_SOURCE_DIR}/${i}")
          if("${rel_f}: ${rel_i}" IN_LIST allowed)
            list(APPEND seen "${rel_f}: ${rel_i}")
          else()
            list(APPEND errors "internal reaches up: ${f} -> ${i} (module ${names})")
          endif()
        endforeach()
      endforeach()
    endforeach()
    foreach(entry IN LISTS allowed)
      if(NOT entry IN_LIST seen)
        message(WARNING "module ${names}: INTERNAL_REACHES_UP \"${entry}\" no longer reaches "
          "up; drop it from the list")
      endif()
    endforeach()
  endforeach()
  set(${errors_var} ${errors} PARENT_SCOPE)
endfunction()

# Checks the recorded modules: every dependency points to the module's own
# layer or below, and the library dependencies form no cycle. Writes
# <build>/module_deps.txt first. Fails the configure naming each bad edge.
function(vska_check_module_graph)
  get_property(modules GLOBAL PROPERTY VSKA_MODULE_NAMES)
  set(errors "")
  set(lines "# Written by the configure: the modules, their layers, folders,")
  list(APPEND lines "# dependencies and files, for scripts/check_module_includes.py.")
  foreach(m IN LISTS modules)
    get_property(layer GLOBAL PROPERTY VSKA_MODULE_${m}_LAYER)
    get_property(kind GLOBAL PROPERTY VSKA_MODULE_${m}_KIND)
    get_property(dir GLOBAL PROPERTY VSKA_MODULE_${m}_DIR)
    list(FIND VSKA_LAYERS ${layer} m_index)
    list(APPEND lines "module\t${m}\t${kind}\t${layer}\t${dir}")
    foreach(what DEPS PRIVATE_DEPS TEST_DEPS)
      get_property(deps GLOBAL PROPERTY VSKA_MODULE_${m}_${what})
      set(resolved "")
      foreach(d IN LISTS deps)
        _vska_dep_module(dm "${d}")
        if(NOT dm)
          continue()
        endif()
        list(APPEND resolved ${dm})
        get_property(d_layer GLOBAL PROPERTY VSKA_MODULE_${dm}_LAYER)
        list(FIND VSKA_LAYERS ${d_layer} d_index)
        if(d_index GREATER m_index)
          list(APPEND errors
            "upward dependency: ${m} (${layer}) -> ${dm} (${d_layer})")
        elseif(layer STREQUAL "app_panels" AND d_layer STREQUAL "app_panels"
               AND NOT dm STREQUAL "${m}" AND NOT dm STREQUAL "${m}_test_support"
               AND NOT m STREQUAL "${dm}_test_support")
          list(APPEND errors "panel links another panel: ${m} -> ${dm}")
        endif()
      endforeach()
      list(REMOVE_DUPLICATES resolved)
      set(VSKA_GRAPH_${m}_${what} ${resolved})
      string(TOLOWER ${what} tag)
      list(JOIN resolved "\t" joined)
      list(APPEND lines "${tag}\t${m}\t${joined}")
    endforeach()
    get_property(files GLOBAL PROPERTY VSKA_MODULE_${m}_FILES)
    foreach(f IN LISTS files)
      list(APPEND lines "file\t${m}\t${f}")
    endforeach()
    get_property(files GLOBAL PROPERTY VSKA_MODULE_${m}_TEST_FILES)
    foreach(f IN LISTS files)
      list(APPEND lines "test_file\t${m}\t${f}")
    endforeach()
  endforeach()
  list(JOIN lines "\n" text)
  file(WRITE ${PROJECT_BINARY_DIR}/module_deps.txt "${text}\n")

  # Cycles over the library dependencies: a depth-first walk that keeps the
  # path; an edge back into the path closes a cycle.
  set(state_done "")
  foreach(start IN LISTS modules)
    if(start IN_LIST state_done)
      continue()
    endif()
    set(stack "${start}")
    set(path "${start}")
    set(next_index_${start} 0)
    while(stack)
      list(GET stack -1 top)
      set(edges ${VSKA_GRAPH_${top}_DEPS} ${VSKA_GRAPH_${top}_PRIVATE_DEPS})
      list(REMOVE_DUPLICATES edges)
      list(LENGTH edges n)
      set(i ${next_index_${top}})
      if(i LESS n)
        math(EXPR next "${i} + 1")
        set(next_index_${top} ${next})
        list(GET edges ${i} to)
        if(to IN_LIST path)
          list(FIND path ${to} at)
          list(SUBLIST path ${at} -1 cycle)
          list(APPEND cycle ${to})
          list(JOIN cycle " -> " cycle_text)
          list(APPEND errors "cycle: ${cycle_text} (edge ${top} -> ${to})")
        elseif(NOT to IN_LIST state_done)
          list(APPEND stack ${to})
          list(APPEND path ${to})
          set(next_index_${to} 0)
        endif()
      else()
        list(POP_BACK stack)
        list(POP_BACK path)
        list(APPEND state_done ${top})
      endif()
    endwhile()
  endforeach()

  _vska_check_internal_folders(errors)

  if(errors)
    list(REMOVE_DUPLICATES errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR
      "The module graph breaks the layer rules (a module depends on its own "
      "layer or lower ones only, and never in a circle; inside a module, "
      "internal/ does not reach up):\n  ${text}")
  endif()
endfunction()

# The helper that module CMakeLists.txt files used before vska_module().
function(vska_module_tests)
  message(FATAL_ERROR "vska_module_tests() is gone: declare the module with "
    "vska_module(NAME <name> LAYER <layer> ... TESTS <sources> TEST_DEPS ... TEST_LABELS ...) "
    "(cmake/ProjectHelpers.cmake)")
endfunction()

# Includes every *.cmake fragment of the current folder in name order. Large
# modules keep one fragment per area, which adds its sources, tests and
# dependencies to the module's lists before the folder's vska_module() call.
macro(vska_include_fragments)
  file(GLOB _vska_fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _vska_fragments)
  foreach(_fragment IN LISTS _vska_fragments)
    include(${_fragment})
  endforeach()
endmacro()
