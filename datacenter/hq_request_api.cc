/*
 * Turns a caller's request record into a message on the one quote connection, or refuses it. The
 * connection is tested first, then the security or market where the kind has such a check; after
 * that the id is settled, shared registrations pass through their store, and the send comes last.
 * The store's ManagerReq fills the record that is really sent and can report that no message is
 * needed. A true result means the request was accepted; the data comes later under the id. The two
 * handler forms at the end build on the pointer forms and hand the id to AnswerRouter.
 */
#include "datacenter/hq_request_api.h"

#include <algorithm>

#include "base/log.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/hq_connection.h"
#include "datacenter/internal/kline_answer.h"
#include "datacenter/internal/request_stores.h"
#include "datacenter/internal/tick_answer.h"
#include "datacenter/market_store_iface.h"

namespace datacenter::net {

namespace {

using data_center::net::HqConnection;
using data_center::net::NextRequestId;
using structs::E_HQ_PUSH_CANCEL;

// Where the id goes when the caller passed none.
class IdSlot {
 public:
  // With a null |caller|, id_ points at local_ inside this same object, so a slot must stay where
  // it was built: a copy would still point into the first one. The caller's value is not reset, so
  // an id passed in stands until TakeNew replaces it.
  explicit IdSlot(int32_t* caller) : id_(caller != nullptr ? caller : &local_) {}
  int32_t& operator*() { return *id_; }
  // Writes straight through to the caller, so a request that fails later still leaves the new id
  // in the caller's variable.
  void TakeNew() { *id_ = NextRequestId(); }

 private:
  int32_t local_ = 0;
  int32_t* id_;
};

bool Connected() {
  return HqConnection::GetInstance()->connected();
}

// The disconnected outcome: a warning; a cancellation counts as done.
bool Disconnected(const char* name, bool cancel) {
  fw::log::LogWarning("[datacenter::net::%s] Net disconnect!", name);
  return cancel;
}

// Unlike Disconnected, this fails cancellations too.
bool InvalidRequest(const char* name) {
  fw::log::LogError("[datacenter::net::%s] CheckReqVailde fail!!!", name);
  return false;
}

bool SecurityKnown(int16_t market, const std::string& code) {
  // While there is no market store no security counts as known, so the kinds that check it refuse
  // their requests.
  data_center::IMarketStore* store = data_center::MarketStore();
  return store != nullptr && store->IsCodeExist(market, code);
}

bool MarketKnown(int32_t market) {
  data_center::IMarketStore* store = data_center::MarketStore();
  // The range test has to come before the narrowing cast: 65537 would otherwise become 1 and be
  // looked up as market 1.
  return store != nullptr && market >= INT16_MIN && market <= INT16_MAX &&
         store->IsMarketLoaded(static_cast<int16_t>(market));
}

void LogKLine(bool ok, int32_t id, const structs::RegKLine_req& r) {
  const char* fmt = ok ? "[datacenter::net::HQ_RegKLine],HQ_RegKLine succ,reqid:%d,market:%d,"
                         "code:%s,eLineType:%d,iWantNum:%d,lDate:%I64d,ePushFlag:%d"
                       : "[datacenter::net::HQ_RegKLine],HQ_RegKLine fail,reqid:%d,market:%d,"
                         "code:%s,eLineType:%d,iWantNum:%d,lDate:%I64d,ePushFlag:%d";
  const auto log = ok ? static_cast<void (*)(const char*, ...)>(&fw::log::LogInfo)
                      : static_cast<void (*)(const char*, ...)>(&fw::log::LogError);
  log(fmt, id, static_cast<int>(r.market), r.code.c_str(), r.eLineType, r.iWantNum,
      static_cast<long long>(r.lDate), r.ePushFlag);
}

// HQ_RegKLine and HQ_RegKLineOverlay: |new_id| says whether a registration
// takes a new id.
bool RegKLine(const structs::RegKLine_req& req, int32_t* pReqId, bool new_id) {
  const bool cancel = req.ePushFlag == E_HQ_PUSH_CANCEL;
  if (!Connected())
    return Disconnected("HQ_RegKLine", cancel);
  if (!SecurityKnown(req.market, req.code))
    return InvalidRequest("HQ_RegKLine");
  IdSlot id(pReqId);
  // A cancellation goes to the store under the id it was called with, so the caller passes the one
  // its registration received. An overlay request keeps the caller's id for registrations as well.
  if (new_id && !cancel)
    id.TakeNew();
  // A line type without a query would book a registration the server never
  // hears of: refused before anything is booked.
  if (!KLineLineTypeSendable(req.eLineType)) {
    // |to_send| is still empty here, so the refusal logs the caller's record.
    LogKLine(false, *id, req);
    return false;
  }
  structs::RegKLine_req to_send;
  bool no_message = false;
  // The builder has no cancellation message, so a cancellation that would
  // need one keeps its booking (the server keeps the registration) and fails.
  if (!datacenter::requst::RegKLineRequst::GetInstance()->ManagerReq(*id, req, &to_send,
                                                                     &no_message,
                                                                     /*canSendCancel=*/false)) {
    fw::log::LogWarning("[datacenter::net::HQ_RegKLine]ManagerReq fail!");
    return false;
  }
  // The store can settle a request by itself. That counts as success, with nothing sent and no
  // success line in the log.
  if (no_message)
    return true;
  const bool ok = HqConnection::GetInstance()->SendKLineQuery(to_send, *id);
  // Logs the record the store filled in, which is what went out and need not equal |req|.
  LogKLine(ok, *id, to_send);
  return ok;
}

// One-time queries whose builder takes (request, id).
template <class Req, class Send>
bool Query(const char* name,
           const Req& req,
           int32_t* pReqId,
           bool new_id,
           bool debug_succ,
           Send send) {
  // |send| runs at most once, after the connection check and with the id settled. With |new_id|
  // false it gets the caller's own value, or 0 when |pReqId| is null.
  if (!Connected())
    return Disconnected(name, false);
  IdSlot id(pReqId);
  if (new_id)
    id.TakeNew();
  if (!send(req, *id)) {
    fw::log::LogError("[datacenter::net::%s] %s fail,nReqId:%d", name, name, *id);
    return false;
  }
  // The flag changes the level of the success line only; a failure is logged as an error either
  // way.
  if (debug_succ)
    fw::log::LogDebug("[datacenter::net::%s] %s succ,nReqId:%d", name, name, *id);
  else
    fw::log::LogInfo("[datacenter::net::%s] %s succ,nReqId:%d", name, name, *id);
  return true;
}

// Kinds with no query: a new id, nothing sent, false.
bool NoQuery(const char* name, int32_t* pReqId, bool log) {
  if (!Connected())
    return Disconnected(name, false);
  IdSlot id(pReqId);
  // The id is taken although the result is false in every case, so the caller's variable changes.
  // While disconnected the function has already returned and the variable keeps its value.
  id.TakeNew();
  if (log)
    fw::log::LogError("[datacenter::net::%s] %s fail,nReqId:%d", name, name, *id);
  return false;
}

}  // namespace

// Stands outside the unnamed namespace because the header offers it to other callers; RegKLine
// uses it as the gate before booking. It accepts 0 to 5 and 7 to 10, so 5 and 7 pass while 6, -1
// and 11 are refused. A line type added to the K-line builder has to be added here too, or
// RegKLine goes on refusing it.
bool KLineLineTypeSendable(int32_t lineType) {
  switch (lineType) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
      return true;
    default:
      return false;
  }
}

namespace {

// The K-line decoder's continuation pages go out through the K-line request
// function, which books them like any request.
bool SendKLineContinuation(structs::RegKLine_req* req, int32_t* req_id) {
  // The pointer argument selects the bool form of HQ_RegKLine. Unless the record is a
  // cancellation, a page that passes the connection and security checks gets a new id, handed back
  // through |req_id|.
  return HQ_RegKLine(*req, req_id);
}

// The constant exists for the side effect of its initialiser: removing it as unused would leave
// the decoder without this sender. It runs during static initialisation, where the order between
// source files is not fixed, so the installer must not rely on another file's dynamically
// initialised objects.
const bool kKLineContinuationsInstalled = [] {
  data_center::answers::InstallKLineContinuationSender(&SendKLineContinuation);
  return true;
}();

}  // namespace

bool HQ_RegStockHq(const structs::RegStockHq_req& req, int32_t* pReqId) {
  if (!Connected())
    return Disconnected("HQ_RegStockHq", req.ePushFlag == E_HQ_PUSH_CANCEL);
  // No new id is taken here and the security is not looked up in the market store. The connection
  // gets the id as the caller left it, or 0 for a null pointer.
  IdSlot id(pReqId);
  if (!HqConnection::GetInstance()->SendStockHqSubscribe(req, *id)) {
    fw::log::LogError("[datacenter::net::HQ_RegStockHq] HQ_RegStockHq fail");
    return false;
  }
  return true;
}

uint64_t HQ_LoginGeneration() {
  return HqConnection::GetInstance()->login_generation();
}

bool HQ_RegType2StockSimple(const structs::RegType2StockSimple_req& req, int32_t* pReqId) {
  const bool cancel = req.ePushFlag == E_HQ_PUSH_CANCEL;
  if (!Connected())
    return Disconnected("HQ_RegType2StockSimple", cancel);
  if (!MarketKnown(req.market))
    return InvalidRequest("HQ_RegType2StockSimple");
  IdSlot id(pReqId);
  if (!cancel)
    id.TakeNew();
  // The message is built from the record alone; the id serves the caller and the log lines.
  if (!HqConnection::GetInstance()->SendType2StockSimple(req)) {
    fw::log::LogError(
        "[datacenter::net::HQ_RegType2StockSimple] HQ_RegType2StockSimple fail,nReqId:%d", *id);
    return false;
  }
  fw::log::LogInfo(
      "[datacenter::net::HQ_RegType2StockSimple] HQ_RegType2StockSimple succ,nReqId:%d", *id);
  return true;
}

bool HQ_RegBlock2Stock(const structs::RegBlock2Stock_req& req, int32_t* pReqId) {
  const bool cancel = req.ePushFlag == E_HQ_PUSH_CANCEL;
  if (!Connected())
    return Disconnected("HQ_RegBlock2Stock", cancel);
  // While connected, every path from here returns false, cancellations included. While
  // disconnected, a cancellation has already been reported as done above.
  if (!MarketKnown(req.market))
    return InvalidRequest("HQ_RegBlock2Stock");
  IdSlot id(pReqId);
  if (!cancel)
    id.TakeNew();
  // No message goes to the server for this kind: refused before the
  // block-to-stock bookkeeping is touched.
  fw::log::LogError("[datacenter::net::HQ_RegBlock2Stock] HQ_RegBlock2Stock fail,nReqId:%d", *id);
  return false;
}

bool HQ_RegKLine(const structs::RegKLine_req& req, int32_t* pReqId) {
  return RegKLine(req, pReqId, /*new_id=*/true);
}

bool HQ_RegKLineOverlay(const structs::RegKLine_req& req, int32_t* pReqId) {
  return RegKLine(req, pReqId, /*new_id=*/false);
}

bool HQ_RegTransData(const structs::RegTransData_req& req, int32_t* pReqId) {
  const char* name = "HQ_RegTransData";
  const bool cancel = req.ePushFlag == E_HQ_PUSH_CANCEL;
  if (!Connected())
    return Disconnected(name, cancel);
  if (!SecurityKnown(req.market, req.code))
    return InvalidRequest(name);
  IdSlot id(pReqId);
  if (!cancel)
    id.TakeNew();
  structs::RegTransData_req to_send;
  bool no_message = false;
  // The store works on the caller's flag and hands back its own in |to_send|. The switch below
  // must read that one: a further registrant of a security asks with E_HQ_PUSH_REG but needs only
  // its page.
  if (!datacenter::requst::HQ_RegTransData::GetInstance()->ManagerReq(*id, req, &to_send,
                                                                      &no_message)) {
    fw::log::LogWarning("[datacenter::net::HQ_RegTransData]ManagerReq fail!");
    return false;
  }
  if (no_message)
    return true;
  HqConnection* conn = HqConnection::GetInstance();
  bool ok = true;
  switch (to_send.ePushFlag) {
    case structs::E_HQ_PUSH_REG:
      // The pushes, and the page the registration asks for under its id.
      ok = conn->SendTransSubscription(to_send.market, to_send.code, true, *id) &&
           conn->SendTransQuery(to_send, *id);
      break;
    case structs::E_HQ_PUSH_GET:
      // Reached by one-time queries and by registrations that the store reduced to a page query;
      // no subscription is sent.
      ok = conn->SendTransQuery(to_send, *id);
      break;
    default:
      // Any flag other than the two above withdraws the pushes, which is what the false argument
      // says.
      ok = conn->SendTransSubscription(to_send.market, to_send.code, false, *id);
      break;
  }
  if (!ok) {
    fw::log::LogError(
        "[datacenter::net::HQ_RegTransData] HQ_RegTransData fail,nReqId:[%d],market:[%d]", *id,
        static_cast<int>(to_send.market));
    return false;
  }
  fw::log::LogInfo(
      "[datacenter::net::HQ_RegTransData] HQ_RegTransData succ,nReqId:[%d],market:[%d],code:[%s],"
      "position:[%d],count:[%d],start:[%d],ePushFlag:[%d]",
      *id, static_cast<int>(to_send.market), to_send.code.c_str(), to_send.startIndex,
      to_send.wantNum, to_send.date, to_send.ePushFlag);
  return true;
}

bool HQ_RegOrderQueue(const structs::RegOrderQueue_req& req, int32_t* pReqId) {
  const char* name = "HQ_RegOrderQueue";
  const bool cancel = req.ePushFlag == E_HQ_PUSH_CANCEL;
  if (!Connected())
    return Disconnected(name, cancel);
  if (!SecurityKnown(req.market, req.code))
    return InvalidRequest(name);
  // The queues come only as pushes: there is no one-time query of them.
  if (req.ePushFlag == structs::E_HQ_PUSH_GET) {
    fw::log::LogError("[datacenter::net::HQ_RegOrderQueue] no query of order queues, market:[%d]",
                      static_cast<int>(req.market));
    return false;
  }
  // A refused one-time query has returned by now, so its caller's id is left unchanged.
  IdSlot id(pReqId);
  if (!cancel)
    id.TakeNew();
  structs::RegOrderQueue_req to_send;
  bool no_message = false;
  if (!datacenter::requst::HQ_RegOrderQueue::GetInstance()->ManagerReq(*id, req, &to_send,
                                                                       &no_message)) {
    fw::log::LogWarning("[datacenter::net::HQ_RegOrderQueue]ManagerReq fail!");
    return false;
  }
  // A further registrant of a security shares its pushes.
  if (no_message || to_send.ePushFlag == structs::E_HQ_PUSH_GET)
    return true;
  // E_HQ_PUSH_GET has been dealt with, so the flag comparison separates subscribing (true) from
  // withdrawing (false).
  if (!HqConnection::GetInstance()->SendOrderQueueSubscription(
          to_send.market, to_send.code, to_send.ePushFlag == structs::E_HQ_PUSH_REG, *id)) {
    fw::log::LogError(
        "[datacenter::net::HQ_RegOrderQueue] HQ_RegOrderQueue fail,nReqId:[%d],market:[%d]", *id,
        static_cast<int>(to_send.market));
    return false;
  }
  fw::log::LogInfo(
      "[datacenter::net::HQ_RegOrderQueue] HQ_RegOrderQueue succ,nReqId:[%d],market:[%d],"
      "code:[%s],ePushFlag:[%d]",
      *id, static_cast<int>(to_send.market), to_send.code.c_str(), to_send.ePushFlag);
  return true;
}

bool HQ_GetTickData(const structs::GetTickData_req& req, int32_t* pReqId) {
  return Query("HQ_GetTickData", req, pReqId, /*new_id=*/true, /*debug_succ=*/false,
               [](const structs::GetTickData_req& r, int32_t id) {
                 // The day is paged from its first tick; a part of it is cut
                 // from the whole when the last page came.
                 if (r.count > 0) {
                   // Noted before the query goes out, because the answer is handled on another
                   // thread and the slice must be known by then. A negative start is raised to 0:
                   // start -5 with count 20 notes 20 ticks from 0. A count of 0 or less notes
                   // nothing, which leaves the whole day.
                   data_center::answers::NoteTickSlice(
                       id, {r.market, r.code, std::max<int32_t>(0, r.start), r.count});
                 }
                 // The same first page is asked for whatever part the caller wants; start and
                 // count do not reach the server.
                 return HqConnection::GetInstance()->SendTickQuery(r.market, r.code, 0, 499, id);
               });
}

bool HQ_GetMinData(const structs::GetMinData_req& req, int32_t* pReqId) {
  // The request goes out under the caller's own id, so a caller that tells answers apart by id
  // must set it beforehand.
  return Query("HQ_GetMinData", req, pReqId, /*new_id=*/false, /*debug_succ=*/false,
               [](const structs::GetMinData_req& r, int32_t id) {
                 return HqConnection::GetInstance()->SendMinDataRequest(r, id);
               });
}

bool HQ_GetHisMinBatchData(const structs::GetHisMinBatchData_req& req, int32_t* pReqId) {
  return Query("HQ_GetHisMinBatchData", req, pReqId, /*new_id=*/false, /*debug_succ=*/false,
               [](const structs::GetHisMinBatchData_req& r, int32_t id) {
                 return HqConnection::GetInstance()->SendHisMinBatchQuery(r, id);
               });
}

bool HQ_GetStockMFlowByDay(const structs::GetStockMFlowByDay_req& req, int32_t* pReqId) {
  return Query("HQ_GetStockMFlowByDay", req, pReqId, /*new_id=*/true, /*debug_succ=*/true,
               [](const structs::GetStockMFlowByDay_req& r, int32_t id) {
                 return HqConnection::GetInstance()->SendMFlowByDayQuery(r, id);
               });
}

bool HQ_GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req, int32_t* pReqId) {
  return Query("HQ_GetStockMFlowByDayEx", req, pReqId, /*new_id=*/true, /*debug_succ=*/true,
               [](const structs::GetStockMFlowByDay_req& r, int32_t id) {
                 return HqConnection::GetInstance()->SendMFlowByDayExQuery(r, id);
               });
}

bool HQ_GetZhRank(const structs::GetZhRank_req& req, int32_t* pReqId) {
  const char* name = "HQ_GetZhRank";
  // Query tests the connection again, but testing it here first makes a lost connection show up as
  // such and not as an invalid market.
  if (!Connected())
    return Disconnected(name, false);
  if (!MarketKnown(req.market))
    return InvalidRequest(name);
  // A cancellation keeps the caller's id and still goes out through SendZhRankQuery. Unlike the
  // registration functions, this one returns false for a cancellation while disconnected.
  return Query(name, req, pReqId, /*new_id=*/req.ePushFlag != E_HQ_PUSH_CANCEL,
               /*debug_succ=*/true, [](const structs::GetZhRank_req& r, int32_t id) {
                 return HqConnection::GetInstance()->SendZhRankQuery(r, id);
               });
}

bool HQ_GetFile(const std::string& sFileName, int32_t iPos, int32_t iLen, int32_t* pReqId) {
  const char* name = "HQ_GetFile";
  if (!Connected())
    return Disconnected(name, false);
  // The length matters only for a piece query: position 0 with length 0 passes and asks for the
  // file information, while position 4096 with length 0 is refused. The refusal comes before an id
  // is taken.
  if (sFileName.empty() || (iPos > 0 && iLen <= 0))
    return InvalidRequest(name);
  IdSlot id(pReqId);
  id.TakeNew();
  HqConnection* conn = HqConnection::GetInstance();
  const bool ok = iPos > 0 ? conn->SendFileRangeQuery(sFileName, iPos, iLen, *id)
                           : conn->SendFileInfoQuery(sFileName, *id);
  if (!ok) {
    fw::log::LogError("[datacenter::net::HQ_GetFile] HQ_GetFile fail,nReqId:%d,file:%s", *id,
                      sFileName.c_str());
    return false;
  }
  fw::log::LogInfo("[datacenter::net::HQ_GetFile] HQ_GetFile succ,nReqId:%d,file:%s", *id,
                   sFileName.c_str());
  return true;
}

bool HQ_GetQXData(const structs::GetQXData_req&, int32_t* pReqId) {
  // The request record is not read; the outcome depends on the connection alone.
  return NoQuery("HQ_GetQXData", pReqId, /*log=*/true);
}

bool HQ_GetCWData(const structs::GetCWData_req&, int32_t* pReqId) {
  return NoQuery("HQ_GetCWData", pReqId, /*log=*/true);
}

bool HQ_GetLTGData(int32_t* pReqId) {
  return NoQuery("HQ_GetLTGData", pReqId, /*log=*/true);
}

bool HQ_GetUserLogin(const structs::GetUserLogin_req&, int32_t* pReqId) {
  return NoQuery("HQ_GetUserLogin", pReqId, /*log=*/false);
}

data_center::QuoteSubscription HQ_RegStockHq(
    const structs::RegStockHq_req& req,
    std::function<void(const structs::RegStockHq_ans&,
                       const structs::RegStockHq_req&,
                       const structs::ResultMsg&)> handler) {
  // Works on a copy because the push flag is overridden, and the same copy is kept for the later
  // cancellation.
  structs::RegStockHq_req reg = req;
  reg.ePushFlag = structs::E_HQ_PUSH_REG;
  int32_t id = 0;
  // The pointer argument selects the bool form, not this function again. On failure nothing is
  // routed and |handler| is dropped.
  if (!HQ_RegStockHq(reg, &id))
    return {};
  return data_center::AnswerRouter::GetInstance()
      ->Route<data_center::AnswerKind::stockHq, structs::RegStockHq_ans, structs::RegStockHq_req>(
          id, std::move(handler), false, [reg, id]() mutable {
            // Runs when the subscription ends, long after this call has returned, so the record
            // and the id are captured by value. The lambda is mutable because it changes the flag
            // in its own copy.
            reg.ePushFlag = structs::E_HQ_PUSH_CANCEL;
            int32_t cancel_id = id;
            HQ_RegStockHq(reg, &cancel_id);
          });
}

data_center::QuoteSubscription HQ_RegKLine(const structs::RegKLine_req& req,
                                           std::function<void(const structs::RegKLine_ans&,
                                                              const structs::RegKLine_req&,
                                                              const structs::ResultMsg&)> handler) {
  int32_t id = 0;
  if (!HQ_RegKLine(req, &id))
    return {};
  // Decides both how the answers are routed and whether there is anything to cancel. With push
  // flag 1, Route gets false and a cancel action; with 0 it gets true and an empty one, since a
  // one-time request leaves no registration behind.
  const bool registration = req.ePushFlag == structs::E_HQ_PUSH_REG;
  std::function<void()> cancel;
  if (registration) {
    structs::RegKLine_req off = req;
    off.ePushFlag = structs::E_HQ_PUSH_CANCEL;
    cancel = [off, id] {
      // The captured id is const inside this lambda and HQ_RegKLine wants a writable pointer, so a
      // local copy is passed. A cancellation does not take a new id, so the store sees the one the
      // registration was booked under.
      int32_t cancel_id = id;
      HQ_RegKLine(off, &cancel_id);
    };
  }
  return data_center::AnswerRouter::GetInstance()
      ->Route<data_center::AnswerKind::regKLine, structs::RegKLine_ans, structs::RegKLine_req>(
          id, std::move(handler), !registration, std::move(cancel));
}

}  // namespace datacenter::net
