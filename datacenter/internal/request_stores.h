#ifndef DATACENTER_INTERNAL_REQUEST_STORES_H_
#define DATACENTER_INTERNAL_REQUEST_STORES_H_

// The request stores of the kinds that several requesters may ask for at
// once: K-lines (RegKLineRequst), tick data (HQ_RegTransData) and order
// queues (HQ_RegOrderQueue). A store remembers every request under its id,
// counts the registrations of each request key (the text naming what is
// asked for) and tells the request function whether a message must go to
// the quote server: the first registration of a key is sent as a
// registration, every later one as a one-time query, and a cancellation only
// when the last registrant leaves. When an answer arrives the store gives
// back the request it belongs to and forgets a one-time query once answered.
//
// Threads: ManagerReq runs on the thread that calls the request functions
// (the UI thread, and data_worker_thread for follow-up K-line requests),
// GetReqInfo on data_worker_thread, Clear on the adapter's thread. Each store
// has one mutex of its own that guards its three maps; it is held only inside
// the store's own operations and never while anything outside the store
// runs.
// Ownership: one process-wide instance per kind (GetInstance), created on
// first use and kept to process exit.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "datacenter/structs.h"

namespace datacenter::requst {

// The text of a request key: |fmt| formatted into a zeroed 260-byte buffer.
std::string FormatReqKey(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

template <class Traits>
class RequestStore {
 public:
  using Req = typename Traits::Req;

  static RequestStore* GetInstance() {
    static RequestStore* const instance = new RequestStore();
    return instance;
  }

  RequestStore(const RequestStore&) = delete;
  RequestStore& operator=(const RequestStore&) = delete;

  // Books |request| under |reqId| (for a cancellation: the id of the
  // registration to cancel). |*toSend| receives the request as it must be
  // sent (a repeated registration goes out as a one-time query); |*noMessage|
  // (false on entry) becomes true when nothing must be sent. False only for
  // an invalid push flag.
  //
  // |canSendCancel| says whether the caller has a message for a
  // cancellation. When it has none, a cancellation that would need one (the
  // last registrant leaving) changes nothing: the booking stays, since the
  // server keeps the registration, and the caller's send then fails.
  bool ManagerReq(int32_t reqId,
                  const Req& request,
                  Req* toSend,
                  bool* noMessage,
                  bool canSendCancel = true);

  // Finds the saved request of an answer carrying |reqId| and copies it into
  // |*savedRequest|; |answerType| 100 marks a pushed update. True when the
  // answer belongs to a known request; an unknown id leaves |*savedRequest|
  // unchanged.
  bool GetReqInfo(int32_t reqId, int32_t answerType, Req* savedRequest);

  // Empties the three maps.
  void Clear();

  // The ids of the registrations (ePushFlag 1) whose saved request
  // |match| holds for, in key and id order: the receivers of a push.
  template <class Pred>
  std::vector<int32_t> RegisteredIds(Pred match) const {
    std::vector<int32_t> out;
    std::lock_guard<std::mutex> lock(lock_);
    for (const auto& [key, ids] : m_mapRegCount) {
      for (int32_t id : ids) {
        auto it = m_mapReqInfo.find(id);
        if (it != m_mapReqInfo.end() && match(it->second))
          out.push_back(id);
      }
    }
    return out;
  }

  // The request key of |request|.
  static std::string KeyOf(const Req& request) { return Traits::Key(request); }

  // Inspection (tests and logs).
  bool HasSaved(int32_t reqId) const;
  size_t SavedCount() const;
  // The registration count of |key| (0 when it has no entry).
  size_t RegCount(const std::string& key) const;
  // The first registrant of |key|, or -1.
  int32_t FirstReqId(const std::string& key) const;
  size_t KeyCount() const;

 private:
  RequestStore() = default;

  mutable std::mutex lock_;
  std::map<int32_t, Req> m_mapReqInfo;                     // Guarded by lock_.
  std::map<std::string, std::set<int32_t>> m_mapRegCount;  // Guarded by lock_.
  std::map<std::string, int32_t> m_mapFirstReqId;          // Guarded by lock_.
};

struct KLineTraits {
  using Req = data_center::structs::RegKLine_req;
  static constexpr const char* kName = "[datacenter::requst::RegKLineRequst]";
  static std::string Key(const Req& r) {
    return FormatReqKey("%2d_%s_%d", r.market, r.code.c_str(), r.eLineType);
  }
};

struct TransDataTraits {
  using Req = data_center::structs::RegTransData_req;
  static constexpr const char* kName = "[datacenter::requst::HQ_RegTransData]";
  // Market, code and the first, second and fifth integer after the code.
  static std::string Key(const Req& r) {
    return FormatReqKey("%2d_%s_%d_%d_%d", r.market, r.code.c_str(), r.startIndex, r.wantNum,
                        r.date);
  }
};

struct OrderQueueTraits {
  using Req = data_center::structs::RegOrderQueue_req;
  static constexpr const char* kName = "[datacenter::requst::HQ_RegOrderQueue]";
  static std::string Key(const Req& r) { return FormatReqKey("%2d_%s", r.market, r.code.c_str()); }
};

using RegKLineRequst = RequestStore<KLineTraits>;
using HQ_RegTransData = RequestStore<TransDataTraits>;
using HQ_RegOrderQueue = RequestStore<OrderQueueTraits>;

// Empties every store (DataCenterManager::ClearAllReqInfo).
void ClearAllStores();

extern template class RequestStore<KLineTraits>;
extern template class RequestStore<TransDataTraits>;
extern template class RequestStore<OrderQueueTraits>;

}  // namespace datacenter::requst

#endif  // DATACENTER_INTERNAL_REQUEST_STORES_H_
