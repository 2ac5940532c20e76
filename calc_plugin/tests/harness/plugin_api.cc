/*
 * Supplies the same pair of function pointers either from the core linked into the program or by
 * name from a shared library. Pointers from a LoadedPlugin are valid only while that object lives,
 * because its destructor closes the library.
 */
#include "calc_plugin/tests/harness/plugin_api.h"

#include <dlfcn.h>

namespace extcalc::harness {

PluginApi LinkedPlugin() {
  PluginApi api;
  api.register_extern_calc = &RegisterExternCalc;
  api.notify = &NotifyDelICalcKernel;
  return api;
}

LoadedPlugin::LoadedPlugin(const std::string& path) {
  // RTLD_NOW makes unresolved functions fail here instead of at their first call.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    error_ = why != nullptr ? why : "dlopen failed";
    return;
  }
  api_.register_extern_calc =
      reinterpret_cast<RegisterExternCalcFn>(dlsym(handle_, "RegisterExternCalc"));
  api_.notify = reinterpret_cast<NotifyDelICalcKernelFn>(dlsym(handle_, "NotifyDelICalcKernel"));
  // The handle stays open in this case, so Symbol still works.
  if (!api_.ok())
    error_ = "the library lacks an export";
}

LoadedPlugin::~LoadedPlugin() {
  if (handle_ != nullptr)
    dlclose(handle_);
}

void* LoadedPlugin::Symbol(const char* name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

std::string PluginPathIn(const std::string& build_dir) {
  return build_dir + "/bin/plugins/libExtCalc.so";
}

}  // namespace extcalc::harness
