/*
 * Maps names to untyped callbacks under a reader-writer lock: registration takes it exclusively,
 * lookups share it. The callback is returned, not called, so it runs without the lock.
 */
#include "datacenter/data_center_manager.h"

#include <mutex>

namespace data_center {

DataCenterManager* DataCenterManager::GetInstance() {
  static DataCenterManager* const instance = new DataCenterManager();
  return instance;
}

bool DataCenterManager::AddCallback(const std::string& name, AnswerCallback fn) {
  if (name.empty() || fn == nullptr)
    return false;
  std::unique_lock<std::shared_mutex> lock(callbacks_lock_);
  callbacks_.emplace(name, fn);  // An existing entry keeps its callback.
  return true;
}

AnswerCallback DataCenterManager::FindCallback(std::string_view name) const {
  std::shared_lock<std::shared_mutex> lock(callbacks_lock_);
  // The map's transparent comparison accepts the string_view directly, without building a string
  // for each lookup.
  auto it = callbacks_.find(name);
  return it == callbacks_.end() ? nullptr : it->second;
}

bool RegisterCallback(const std::string& name, AnswerCallback fn) {
  return DataCenterManager::GetInstance()->AddCallback(name, fn);
}

}  // namespace data_center
