/*
 * Decides which requests go to the quote server and which saved request an answer belongs to.
 * ManagerReq books a request in three maps: id to request, key to the set of registered ids, and
 * key to the id whose registration was sent. GetReqInfo looks an answer's id up in the same maps.
 * A key has a first id exactly while it has a set of registrants, so those two entries must be
 * added and removed together. The first registrant's saved request outlives its own cancellation
 * while others remain, since pushed updates may still carry its id.
 */
#include "datacenter/internal/request_stores.h"

#include <cstdarg>
#include <cstdio>

#include "base/log.h"

namespace datacenter::requst {

namespace {
constexpr int32_t kAnswerTypePush = 100;
}  // namespace

std::string FormatReqKey(const char* fmt, ...) {
  char buffer[260] = {};
  va_list args;
  va_start(args, fmt);
  // Text beyond 259 characters is cut; vsnprintf still ends the buffer with a NUL.
  std::vsnprintf(buffer, sizeof(buffer), fmt, args);
  va_end(args);
  return buffer;
}

template <class Traits>
bool RequestStore<Traits>::ManagerReq(int32_t reqId,
                                      const Req& request,
                                      Req* toSend,
                                      bool* noMessage,
                                      bool canSendCancel) {
  using data_center::structs::E_HQ_PUSH_CANCEL;
  using data_center::structs::E_HQ_PUSH_GET;
  using data_center::structs::E_HQ_PUSH_REG;
  // Formatted before the lock is taken, which keeps the locked part short. For K-lines, market 1,
  // code 600000 and line type 5 give " 1_600000_5", the market padded to two places.
  const std::string key = Traits::Key(request);
  const char* name = Traits::kName;
  *toSend = request;
  // Held over the lookup and the changes together. Otherwise two requesters could both find the
  // key absent and both be sent as its first registration.
  std::lock_guard<std::mutex> lock(lock_);
  switch (request.ePushFlag) {
    case E_HQ_PUSH_GET:
      // A one-time query is not counted under its key; the saved request is dropped when
      // GetReqInfo hands it out.
      m_mapReqInfo[reqId] = request;
      fw::log::LogInfo("%sManagerReq->GET,reqid:%d,reqStr:%s,", name, reqId, key.c_str());
      return true;
    case E_HQ_PUSH_REG: {
      // Saved with its registration flag even if it goes out as a one-time query below, because
      // GetReqInfo keeps or forgets a request by the saved flag.
      m_mapReqInfo[reqId] = request;
      auto it = m_mapRegCount.find(key);
      if (it == m_mapRegCount.end()) {
        m_mapRegCount[key] = {reqId};
        m_mapFirstReqId[key] = reqId;
        fw::log::LogInfo("%sManagerReq->Reg,reqid:%d,reqStr:%s,count:1,--Reg", name, reqId,
                         key.c_str());
        return true;
      }
      // If 7 and then 8 register the same key, 7 goes out as the registration and 8 as a query for
      // the current data. The set counts a repeated id once.
      it->second.insert(reqId);
      toSend->ePushFlag = E_HQ_PUSH_GET;
      fw::log::LogInfo("%sManagerReq->Reg,reqid:%d,reqStr:%s,count:%d,--Reg", name, reqId,
                       key.c_str(), static_cast<int>(it->second.size()));
      return true;
    }
    case E_HQ_PUSH_CANCEL: {
      auto it = m_mapRegCount.find(key);
      if (it == m_mapRegCount.end()) {
        fw::log::LogWarning("%sManagerReq->Reg,reqid:%d,reqStr:%s, --cancel fail, no reqinfo", name,
                            reqId, key.c_str());
        // |*noMessage| is left as it was, so the caller still has a cancellation to send.
        return true;
      }
      std::set<int32_t>& ids = it->second;
      // An id that is not among the registrants does not count as the last one; the erase below
      // then removes nothing and no message is due.
      const bool last = ids.empty() || (ids.size() == 1 && ids.count(reqId) == 1);
      if (last && !canSendCancel) {
        // The server keeps the registration, so the booking stays too.
        fw::log::LogInfo("%sManagerReq->Reg,reqid:%d,reqStr:%s,count:%d,--UnReg kept,no message",
                         name, reqId, key.c_str(), static_cast<int>(ids.size()));
        return true;
      }
      ids.erase(reqId);
      if (!ids.empty()) {
        // With registrants 7 and 8, cancelling 7 leaves its saved request in place because 7 is
        // the first id. Cancelling 8 later empties the set, removes both saved requests and lets
        // the message go out.
        auto first = m_mapFirstReqId.find(key);
        if (first == m_mapFirstReqId.end() || first->second != reqId)
          m_mapReqInfo.erase(reqId);
        *noMessage = true;
        fw::log::LogInfo("%sManagerReq->Reg,reqid:%d,reqStr:%s,count:%d,--UnReg", name, reqId,
                         key.c_str(), static_cast<int>(ids.size()));
        return true;
      }
      // |ids| refers into this entry and must not be used after the erase.
      m_mapRegCount.erase(it);
      auto first = m_mapFirstReqId.find(key);
      if (first != m_mapFirstReqId.end()) {
        // The first registrant may have left earlier with its request kept; this is where that
        // request goes.
        m_mapReqInfo.erase(first->second);
        m_mapFirstReqId.erase(first);
      }
      m_mapReqInfo.erase(reqId);
      fw::log::LogInfo("%sManagerReq->Reg,reqid:%d,reqStr:%s,count:0,--UnReg", name, reqId,
                       key.c_str());
      return true;
    }
    default:
      fw::log::LogWarning("%s ePushFlag error,reqid:%d,reqStr:%s,push_flag:%d", name, reqId,
                          key.c_str(), static_cast<int>(request.ePushFlag));
      return false;
  }
}

template <class Traits>
bool RequestStore<Traits>::GetReqInfo(int32_t reqId, int32_t answerType, Req* savedRequest) {
  using data_center::structs::E_HQ_PUSH_GET;
  using data_center::structs::E_HQ_PUSH_REG;
  const char* name = Traits::kName;
  std::lock_guard<std::mutex> lock(lock_);
  auto it = m_mapReqInfo.find(reqId);
  if (it == m_mapReqInfo.end()) {
    fw::log::LogWarning("%sGetReqInfo->PUSH, NO SAVE,reqid:%d", name, reqId);
    return false;
  }
  *savedRequest = it->second;
  // The copy above has to come first, as the erase ends |it|.
  if (it->second.ePushFlag == E_HQ_PUSH_GET) {
    m_mapReqInfo.erase(it);  // A one-time query is answered once.
    return true;
  }
  if (it->second.ePushFlag != E_HQ_PUSH_REG)
    return true;
  const std::string key = Traits::Key(it->second);
  auto reg = m_mapRegCount.find(key);
  if (reg == m_mapRegCount.end()) {
    fw::log::LogWarning("%sGetReqInfo->PUSH,REG,NO COUNT2,reqid:%d,reqStr:%s,", name, reqId,
                        key.c_str());
    return false;
  }
  // A push is accepted while the key has registrants, even if the id it carries has itself left
  // the set.
  if (answerType == kAnswerTypePush)
    return true;
  // A direct answer needs its own id still registered. |*savedRequest| has already been filled
  // when this returns false.
  if (reg->second.count(reqId) == 0) {
    fw::log::LogWarning("%sGetReqInfo->PUSH,REG,NO COUNT1,reqid:%d,reqStr:%s,", name, reqId,
                        key.c_str());
    return false;
  }
  return true;
}

template <class Traits>
void RequestStore<Traits>::Clear() {
  std::lock_guard<std::mutex> lock(lock_);
  m_mapReqInfo.clear();
  m_mapRegCount.clear();
  m_mapFirstReqId.clear();
}

template <class Traits>
bool RequestStore<Traits>::HasSaved(int32_t reqId) const {
  std::lock_guard<std::mutex> lock(lock_);
  return m_mapReqInfo.count(reqId) != 0;
}

template <class Traits>
size_t RequestStore<Traits>::SavedCount() const {
  std::lock_guard<std::mutex> lock(lock_);
  return m_mapReqInfo.size();
}

template <class Traits>
size_t RequestStore<Traits>::RegCount(const std::string& key) const {
  std::lock_guard<std::mutex> lock(lock_);
  auto it = m_mapRegCount.find(key);
  return it == m_mapRegCount.end() ? 0 : it->second.size();
}

template <class Traits>
int32_t RequestStore<Traits>::FirstReqId(const std::string& key) const {
  std::lock_guard<std::mutex> lock(lock_);
  auto it = m_mapFirstReqId.find(key);
  return it == m_mapFirstReqId.end() ? -1 : it->second;
}

template <class Traits>
size_t RequestStore<Traits>::KeyCount() const {
  std::lock_guard<std::mutex> lock(lock_);
  return m_mapRegCount.size();
}

// The member bodies live in this source file, so a new traits type needs a line here as well as
// its extern declaration in the header.
template class RequestStore<KLineTraits>;
template class RequestStore<TransDataTraits>;
template class RequestStore<OrderQueueTraits>;

void ClearAllStores() {
  // The stores are locked one after another, so a request booked meanwhile can land in a store
  // already emptied.
  RegKLineRequst::GetInstance()->Clear();
  HQ_RegTransData::GetInstance()->Clear();
  HQ_RegOrderQueue::GetInstance()->Clear();
}

}  // namespace datacenter::requst
