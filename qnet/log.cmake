# The runtime's own logger "qnet" and its manager (qnet.log).
target_sources(qnet PRIVATE ${CMAKE_CURRENT_LIST_DIR}/qnet_log.cc)
target_link_libraries(qnet PUBLIC base)
list(APPEND QNET_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/qnet_log_test.cc)
