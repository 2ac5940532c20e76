# Frame receive throughput of the framed connections. Built empty until the
# framed-connection sources are part of the qnet target.
set(qnet_net_bench_LIBS qnet)
get_target_property(_qnet_net_bench_srcs qnet SOURCES)
if(NOT _qnet_net_bench_srcs MATCHES "/connection\\.cc")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/qnet_net_bench.cc
    PROPERTIES COMPILE_DEFINITIONS QNET_NET_BENCH_DISABLED=1)
endif()
