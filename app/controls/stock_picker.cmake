# The stock picker dialog: the class tree over the market store and the
# securities of the chosen class.
target_sources(app_controls PRIVATE ${CMAKE_CURRENT_LIST_DIR}/share_name_dlg.cc)

# The store's small fixture, loaded as the store's own tests load it.
find_package(ZLIB REQUIRED)
list(APPEND APP_CONTROLS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/share_name_dlg_test.cc
  ${PROJECT_SOURCE_DIR}/app/data_center_adapter/tests/store_test_util.cc)
list(APPEND APP_CONTROLS_TEST_LIBS ZLIB::ZLIB)
