# Sort values of list rows and the one header-sort order.
list(APPEND app_controls_SRCS ${CMAKE_CURRENT_LIST_DIR}/item_variant_map.cc)
list(APPEND app_controls_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/item_variant_map_test.cc)

# The randomized sort again with the standard library's debug mode, which
# checks the comparator's order on every call. Debug mode changes the
# layout of the standard containers, so this check is its own program that
# compiles the sort code itself and shares no container with other objects.
if(BUILD_TESTING)
  vska_program(NAME app_controls_sort_debug_check
    SRCS ${CMAKE_CURRENT_LIST_DIR}/item_variant_map.cc
         ${CMAKE_CURRENT_LIST_DIR}/tests/sort_debug_check.cc
    DEPS base)
  target_compile_definitions(app_controls_sort_debug_check PRIVATE _GLIBCXX_DEBUG)
  add_test(NAME app_controls_sort_debug_check COMMAND app_controls_sort_debug_check)
  set_tests_properties(app_controls_sort_debug_check PROPERTIES LABELS app_controls TIMEOUT 120)
endif()
