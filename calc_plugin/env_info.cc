/*
 * Keeps one heap-allocated environment per kernel name and routes kernel notifications to it.
 * Notify looks the name up, creates the entry on a create notification, and passes other types on
 * as events or destruction. Calc functions reach the same entries through FindEnvironment, so a
 * pointer from it is valid only until that kernel's delete notification.
 */
#include "calc_plugin/env_info.h"

#include <algorithm>
#include <cstring>

namespace extcalc {
namespace {

// Owns the map's environments; destroys what is left when the library
// unloads.
struct EnvMapHolder {
  EnvMap map;
  ~EnvMapHolder() {
    for (auto& [name, env] : map)
      env->Destroy();
  }
};

EnvMapHolder& Holder() {
  static EnvMapHolder holder;
  return holder;
}

std::string NameOf(const ICalcKernel* kernel) {
  const char* name = kernel->kernelName;
  // The length is bounded by the array, so a name that fills it without a NUL is still read
  // correctly.
  return std::string(name, strnlen(name, sizeof kernel->kernelName));
}

}  // namespace

int CBasicEnvInfo::Bind(ICalcKernel* k) {
  kernel = k;
  return 1;
}

int CBasicEnvInfo::Event(int code, int phase, int) {
  if (kernel == nullptr || code != kEventBarsChanged)
    return 0;
  const int32_t bars = kernel->barCount;
  // The unsigned cast turns a negative phase into a large number, so one comparison covers 0 to 2.
  if (static_cast<unsigned>(phase) <= 2) {
    seenBarCount = bars;
  } else if (phase == 3 && seenBarCount != bars) {
    // Unlike EnsureCapacity, this drops the old contents: the new arrays start at zero.
    totalShares.reset();
    floatShares.reset();
    lowCell = 0.0f;
    highCell = 0.0f;
    arraySize = static_cast<int64_t>(bars > 0 ? bars : 0) + 200;
    totalShares = std::make_unique<float[]>(static_cast<size_t>(arraySize));
    floatShares = std::make_unique<float[]>(static_cast<size_t>(arraySize));
  }
  return 0;
}

void CBasicEnvInfo::EnsureCapacity(int64_t bars) {
  if (totalShares != nullptr && floatShares != nullptr && arraySize >= bars)
    return;
  // The 200 spare entries save reallocations: 1000 bars give 1200 entries, which suffice until
  // 1201 bars are asked for.
  const int64_t size = (bars > 0 ? bars : 0) + 200;
  auto total = std::make_unique<float[]>(static_cast<size_t>(size));
  auto floating = std::make_unique<float[]>(static_cast<size_t>(size));
  const int64_t keep = std::min(arraySize, size);
  if (totalShares != nullptr && floatShares != nullptr && keep > 0) {
    std::memcpy(total.get(), totalShares.get(), static_cast<size_t>(keep) * sizeof(float));
    std::memcpy(floating.get(), floatShares.get(), static_cast<size_t>(keep) * sizeof(float));
  }
  totalShares = std::move(total);
  floatShares = std::move(floating);
  arraySize = size;
}

void CBasicEnvInfo::Destroy() {
  delete this;
}

EnvMap& envMap() {
  return Holder().map;
}

CBasicEnvInfo* FindEnvironment(const std::string& name) {
  auto it = envMap().find(name);
  return it == envMap().end() ? nullptr : it->second;
}

void Notify(ICalcKernel* kernel, int type, int a, int b) {
  EnvMap& map = envMap();
  if (kernel != nullptr) {
    const std::string name = NameOf(kernel);
    auto it = map.find(name);
    if (it == map.end() && type == kNotifyCreate)
      it = map.emplace(name, new CBasicEnvInfo(kernel)).first;
    if (it == map.end())
      return;
    if (type == kNotifyCreate) {
      // An existing entry of the same name is rebound to the new kernel and keeps its arrays.
      it->second->Bind(kernel);
    } else if (type == kNotifyDelete) {
      it->second->Destroy();
      map.erase(it);
    } else {
      it->second->Event(type, a, b);
    }
    return;
  }
  // A null kernel addresses every environment.
  for (auto& [name, env] : map) {
    if (type == kNotifyCreate)
      env->Bind(nullptr);
    else if (type == kNotifyDelete)
      env->Destroy();
    else
      env->Event(type, a, b);
  }
  if (type == kNotifyDelete)
    map.clear();
}

}  // namespace extcalc
