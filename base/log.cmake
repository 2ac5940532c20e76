# Logging facade over log4cplus: the "client" logger, its manager, the line
# layout and the named timings.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::LOG4CPLUS)
  pkg_check_modules(LOG4CPLUS REQUIRED IMPORTED_TARGET GLOBAL log4cplus)
endif()
list(APPEND base_SRCS
  ${CMAKE_CURRENT_LIST_DIR}/client_log_mgr.cc
  ${CMAKE_CURRENT_LIST_DIR}/log.cc
  ${CMAKE_CURRENT_LIST_DIR}/log_backend.cc
  ${CMAKE_CURRENT_LIST_DIR}/log_layout.cc
  ${CMAKE_CURRENT_LIST_DIR}/not_available.cc
  ${CMAKE_CURRENT_LIST_DIR}/perf_log.cc)
list(APPEND base_DEPS PkgConfig::LOG4CPLUS sysapi)
list(APPEND base_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/log_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/tests/not_available_test.cc)
