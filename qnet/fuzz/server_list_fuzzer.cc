// libFuzzer target for the server list the network runtime keeps between runs: the JSON
// array of {"ip_type", "ip_list", "servant_list"} entries read back from the registry cache.
//
// Each input is read as that text; when it is accepted, the list is written out again and the
// written text must read back to the same list. Findings: crashes, stack overflows on deep
// nesting, sanitizer reports, leaks, a written list that does not read back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qnet/internal/qnet_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qnet::common::Configuration& config = qnet::common::Configuration::GetInstance();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!config.ReadIpListFromStr(text))
    return 0;
  std::string written;
  if (!config.WriteIpListToStr(&written))
    return 0;
  if (!config.ReadIpListFromStr(written))
    std::abort();  // a list the runtime wrote itself must read back
  std::string again;
  if (!config.WriteIpListToStr(&again) || again != written)
    std::abort();
  return 0;
}
