#ifndef DATACENTER_DATA_CENTER_MANAGER_H_
#define DATACENTER_DATA_CENTER_MANAGER_H_

// data_center::DataCenterManager: the data center's front object. This part
// holds the answer callback table: answers leave the data center through
// callbacks registered under the answer's name (the names of
// datacenter/answer_kinds.h plus "netStatus" and "serverInfo"). The
// data-center adapter registers one callback per name before the first
// connect; every producer looks its name up and calls the callback with the
// signature of that name:
//   "netStatus"   void(const structs::NetStatus*)
//   "serverInfo"  void(const structs::GetTestNetRes_ans*)
//   any other     void(const K_ans*, const K_req*, const structs::ResultMsg*)
// The table keeps them in one untyped form (AnswerCallback); the typed
// helpers below convert on both sides.
//
// Threads: callbacks are registered on the UI thread before the first
// connect; registration and lookup are guarded by a reader-writer lock, so a
// late registration is still safe. Lookups run on data_worker_thread and the
// network runtime's worker thread.
// Ownership: one instance, created on first use, lives to process exit.

#include <map>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "datacenter/structs.h"

namespace data_center {

// The untyped form of every answer callback.
using AnswerCallback = void (*)();

using NetStatusCallback = void (*)(const structs::NetStatus*);
using ServerInfoCallback = void (*)(const structs::GetTestNetRes_ans*);
template <class Ans, class Req>
using ResultCallback = void (*)(const Ans*, const Req*, const structs::ResultMsg*);

class DataCenterManager {
 public:
  static DataCenterManager* GetInstance();

  DataCenterManager(const DataCenterManager&) = delete;
  DataCenterManager& operator=(const DataCenterManager&) = delete;

  // False when |name| is empty or |fn| null. A name already registered keeps
  // its first callback (the new one is ignored; still true).
  bool AddCallback(const std::string& name, AnswerCallback fn);
  template <class Fn>
  bool AddTypedCallback(const std::string& name, Fn fn) {
    return AddCallback(name, reinterpret_cast<AnswerCallback>(fn));
  }

  // The callback of |name|, or null.
  AnswerCallback FindCallback(std::string_view name) const;
  // The callback of |name| in the signature of |Fn|, or null.
  template <class Fn>
  Fn FindTypedCallback(std::string_view name) const {
    return reinterpret_cast<Fn>(FindCallback(name));
  }

 private:
  DataCenterManager() = default;

  mutable std::shared_mutex callbacks_lock_;
  std::map<std::string, AnswerCallback, std::less<>> callbacks_;
};

// The same as DataCenterManager::GetInstance()->AddCallback(name, fn).
bool RegisterCallback(const std::string& name, AnswerCallback fn);

}  // namespace data_center

#endif  // DATACENTER_DATA_CENTER_MANAGER_H_
