# The stock picker dialog: the class tree over the market store and the
# securities of the chosen class.
list(APPEND app_controls_SRCS ${CMAKE_CURRENT_LIST_DIR}/share_name_dlg.cc)

# The store's small fixture, loaded as the store's own tests load it.
find_package(ZLIB REQUIRED)
list(APPEND app_controls_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/share_name_dlg_test.cc)
list(APPEND app_controls_TEST_DEPS app_store_test_support ZLIB::ZLIB)
