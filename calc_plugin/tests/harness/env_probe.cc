/*
 * Copies the fields of a named environment into a plain snapshot for tests, and writes its two
 * price cells.
 */
#include "calc_plugin/tests/harness/env_probe.h"

#include "calc_plugin/env_info.h"

namespace extcalc::harness {

EnvSnapshot ProbeEnvironment(const std::string& kernel_name) {
  EnvSnapshot s;
  const CBasicEnvInfo* env = FindEnvironment(kernel_name);
  // An unknown name gives the defaults, with exists false.
  if (env == nullptr)
    return s;
  s.exists = true;
  s.address = env;
  s.kernel = env->kernel;
  // Borrowed pointers: the environment still owns both arrays, so use them only while it lives.
  s.total_shares = env->totalShares.get();
  s.float_shares = env->floatShares.get();
  s.array_size = env->arraySize;
  s.low_cell = env->lowCell;
  s.high_cell = env->highCell;
  s.seen_bar_count = env->seenBarCount;
  return s;
}

size_t EnvironmentCount() {
  return envMap().size();
}

void SetEnvironmentCells(const std::string& kernel_name, float low, float high) {
  if (CBasicEnvInfo* env = FindEnvironment(kernel_name)) {
    env->lowCell = low;
    env->highCell = high;
  }
}

}  // namespace extcalc::harness
