// The plug-in's two exports, the only symbols the library makes visible.

#include <cstring>

#include "calc_plugin/descriptor_table.h"
#include "calc_plugin/env_info.h"
#include "calc_plugin/host_link.h"

#define EXTCALC_EXPORT __attribute__((visibility("default")))

extern "C" {

EXTCALC_EXPORT int RegisterExternCalc(ExternRegisterProc reg, HostDataRequest host) {
  char message[kCalcMessageBufferSize];
  std::memset(message, 0, sizeof message);
  extcalc::SetHostRequest(host);
  if (reg == nullptr)
    return 0;
  // One buffer for every call, not cleared between calls; the walk stops at
  // the first record whose category is empty.
  for (const ExternFuncDesc* d = extcalc::DescriptorTable(); d->category[0] != '\0'; ++d)
    reg(d, message);
  return 0;
}

EXTCALC_EXPORT int NotifyDelICalcKernel(ICalcKernel* kernel, int type, int a, int b) {
  extcalc::Notify(kernel, type, a, b);
  return 0;
}

}  // extern "C"
