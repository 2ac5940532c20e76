# Logging facade over log4cplus: the "client" logger, its manager, the line
# layout and the named timings.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::LOG4CPLUS)
  pkg_check_modules(LOG4CPLUS REQUIRED IMPORTED_TARGET GLOBAL log4cplus)
endif()
target_sources(base PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/client_log_mgr.cc
  ${CMAKE_CURRENT_LIST_DIR}/log.cc
  ${CMAKE_CURRENT_LIST_DIR}/log_backend.cc
  ${CMAKE_CURRENT_LIST_DIR}/log_layout.cc
  ${CMAKE_CURRENT_LIST_DIR}/perf_log.cc)
target_link_libraries(base PUBLIC PkgConfig::LOG4CPLUS platform::sysapi)
list(APPEND BASE_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/log_test.cc)
