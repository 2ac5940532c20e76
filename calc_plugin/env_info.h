// The per-kernel environment of the plug-in and the map that owns one per
// kernel, keyed by the kernel's name.
//
// Threads: the kernel never runs two notifications at once, nor a
// notification while a handler that uses the map runs; the map takes no lock.
#ifndef CALC_PLUGIN_ENV_INFO_H_
#define CALC_PLUGIN_ENV_INFO_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/quantcore/calc_abi.h"

namespace extcalc {

// The operations a kernel's notifications reach, in slot order.
class ICalcClassInterface {
 public:
  // Stores |kernel| (not owned; may be null). Returns 1.
  virtual int Bind(ICalcKernel* kernel) = 0;
  // Handles kernel event |code| of |phase|; |extra| is not used. Returns 0.
  virtual int Event(int code, int phase, int extra) = 0;
  // Frees the arrays and the object itself.
  virtual void Destroy() = 0;

 protected:
  ~ICalcClassInterface() = default;
};

// One kernel's environment: share-capital arrays and the two price cells of
// the chip-distribution functions, and the bar count of the latest event 84
// of phase 0 to 2. Everything is zero or null at creation.
class CBasicEnvInfo final : public ICalcClassInterface {
 public:
  explicit CBasicEnvInfo(ICalcKernel* kernel) : kernel(kernel) {}
  CBasicEnvInfo(const CBasicEnvInfo&) = delete;
  CBasicEnvInfo& operator=(const CBasicEnvInfo&) = delete;

  int Bind(ICalcKernel* k) override;
  // Event 84: phase 0-2 remember the bar count; phase 3 reallocates both
  // arrays to barCount + 200 entries when the count differs from the one
  // remembered. An environment without a kernel ignores events.
  int Event(int code, int phase, int extra) override;
  void Destroy() override;
  // Makes both arrays hold at least |bars| entries: (re)allocated with
  // |bars| + 200 entries when null or short, keeping what they held and
  // zero beyond it.
  void EnsureCapacity(int64_t bars);

  ICalcKernel* kernel;                   // not owned
  std::unique_ptr<float[]> totalShares;  // barCount + 200 entries, or null
  std::unique_ptr<float[]> floatShares;  // the same size
  int64_t arraySize = 0;                 // entries in each array
  float lowCell = 0.0f;                  // lowest price cell, price x 100
  float highCell = 0.0f;                 // highest price cell, price x 100
  int32_t seenBarCount = 0;

 private:
  ~CBasicEnvInfo() = default;
};

// Byte-wise ordered kernel names to the environments, which the map owns.
using EnvMap = std::map<std::string, CBasicEnvInfo*>;

// The process-wide map: empty when the library loads; whatever it still
// holds is destroyed when the library unloads.
EnvMap& envMap();

// The environment of the kernel named |name|, or null.
CBasicEnvInfo* FindEnvironment(const std::string& name);

// The notification steps of NotifyDelICalcKernel.
void Notify(ICalcKernel* kernel, int type, int a, int b);

}  // namespace extcalc

#endif  // CALC_PLUGIN_ENV_INFO_H_
