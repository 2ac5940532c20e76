// Looks into the environment map of the plug-in core linked into the test
// (the map of a loaded libExtCalc.so is out of reach, as it should be).
#ifndef CALC_PLUGIN_TESTS_HARNESS_ENV_PROBE_H_
#define CALC_PLUGIN_TESTS_HARNESS_ENV_PROBE_H_

#include <cstdint>
#include <string>

#include "platform/quantcore/calc_abi.h"

namespace extcalc::harness {

struct EnvSnapshot {
  bool exists = false;
  const void* address = nullptr;  // the environment object
  ICalcKernel* kernel = nullptr;
  const float* total_shares = nullptr;
  const float* float_shares = nullptr;
  int64_t array_size = 0;
  float low_cell = 0.0f;
  float high_cell = 0.0f;
  int32_t seen_bar_count = 0;
};

EnvSnapshot ProbeEnvironment(const std::string& kernel_name);
size_t EnvironmentCount();
// Writes the two price cells, as the chip-distribution functions do.
void SetEnvironmentCells(const std::string& kernel_name, float low, float high);

}  // namespace extcalc::harness

#endif  // CALC_PLUGIN_TESTS_HARNESS_ENV_PROBE_H_
