// The plug-in as the harness kernel reaches it: its two exports, taken from
// the static core linked into the test or from libExtCalc.so.
#ifndef CALC_PLUGIN_TESTS_HARNESS_PLUGIN_API_H_
#define CALC_PLUGIN_TESTS_HARNESS_PLUGIN_API_H_

#include <string>

#include "platform/quantcore/calc_abi.h"

namespace extcalc::harness {

struct PluginApi {
  RegisterExternCalcFn register_extern_calc = nullptr;
  NotifyDelICalcKernelFn notify = nullptr;
  bool ok() const { return register_extern_calc != nullptr && notify != nullptr; }
};

// The exports of the core linked into this program.
PluginApi LinkedPlugin();

// libExtCalc.so opened with dlopen; closed on destruction.
class LoadedPlugin {
 public:
  // Opens |path|. On failure api() is not ok() and error() says why.
  explicit LoadedPlugin(const std::string& path);
  ~LoadedPlugin();
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  const PluginApi& api() const { return api_; }
  const std::string& error() const { return error_; }
  // Looks up any symbol of the library (null when it is not exported).
  void* Symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
  PluginApi api_;
  std::string error_;
};

// The default place of the built plug-in: bin/plugins/libExtCalc.so below
// |build_dir|.
std::string PluginPathIn(const std::string& build_dir);

}  // namespace extcalc::harness

#endif  // CALC_PLUGIN_TESTS_HARNESS_PLUGIN_API_H_
