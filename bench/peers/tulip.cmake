# Tulip Indicators as a benchmark peer: its amalgamation is fetched from the
# npm package tulind when the benchmarks are built (VSKA_BENCH_PEERS), then
# compiled as the static library tulip_peer. Targets that link it see
# VSKA_HAVE_TULIP and the header "indicators.h".
if(NOT VSKA_BENCH_PEERS OR TARGET tulip_peer)
  return()
endif()
set(_tulip_dir ${PROJECT_BINARY_DIR}/bench/peers/tulip)
add_custom_command(
  OUTPUT ${_tulip_dir}/tiamalgamation.c ${_tulip_dir}/indicators.h
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/fetch_tulip.sh ${_tulip_dir}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fetch_tulip.sh
  COMMENT "Fetching Tulip Indicators (npm package tulind) for the benchmark peer"
  VERBATIM)
add_library(tulip_peer STATIC ${_tulip_dir}/tiamalgamation.c)
set_source_files_properties(${_tulip_dir}/tiamalgamation.c PROPERTIES
  GENERATED TRUE COMPILE_OPTIONS "-w")
target_include_directories(tulip_peer SYSTEM PUBLIC ${_tulip_dir})
target_compile_definitions(tulip_peer PUBLIC VSKA_HAVE_TULIP=1)
target_link_libraries(tulip_peer PUBLIC m)
