# The runtime's own logger "qnet" and its manager (qnet.log).
list(APPEND qnet_SRCS ${CMAKE_CURRENT_LIST_DIR}/qnet_log.cc)
list(APPEND qnet_DEPS base)
list(APPEND qnet_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/qnet_log_test.cc)
