#include "datacenter/internal/level2_answer.h"

#include <string>

#include "base/byte_order.h"
#include "base/log.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/hq_connection.h"
#include "datacenter/internal/answer_common.h"
#include "datacenter/internal/request_stores.h"

namespace data_center::answers {

using byte_order::ReadLe;

namespace {

constexpr int16_t kPushAnswer = 100;

void ReadTrade(const char* rec, structs::TransRecord* t) {
  t->time = ReadLe<int32_t>(rec);
  const int32_t side = ReadLe<int32_t>(rec + 4);
  t->side = side == 1 || side == 2 ? static_cast<uint8_t>(side) : 0;
  t->price = PriceOf(ReadLe<uint32_t>(rec + 8));
  t->serialNo = ReadLe<int64_t>(rec + 16);
  t->volume = ReadLe<int64_t>(rec + 24);
  t->buyOrderNo = ReadLe<int64_t>(rec + 32);
  t->sellOrderNo = ReadLe<int64_t>(rec + 40);
}

template <class Req>
bool IsOf(const Req& r, const MarketCode& mc) {
  return r.ePushFlag == structs::E_HQ_PUSH_REG && r.market == mc.market && r.code == mc.code;
}

}  // namespace

bool ReadTransList(const char* body,
                   int32_t len,
                   const char* what,
                   int32_t* security_id,
                   structs::RegTransData_ans* out) {
  if (body == nullptr || !Fits(len, 0, 12)) {
    fw::log::LogWarning("[datacenter::processor::TransData] %s too short (%d bytes), dropped", what,
                        len);
    return false;
  }
  *security_id = ReadLe<int32_t>(body);
  out->total = ReadLe<int32_t>(body + 4);
  const int32_t n = ReadLe<int32_t>(body + 8);
  if (n < 0 || !Fits(len, 12, int64_t{n} * kTransRecordSize)) {
    fw::log::LogWarning(
        "[datacenter::processor::TransData] %s of %d claims %d records in %d bytes, dropped", what,
        *security_id, n, len);
    return false;
  }
  out->records.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    ReadTrade(body + 12 + static_cast<ptrdiff_t>(i) * kTransRecordSize, &out->records[i]);
  return true;
}

bool ReadOrderQueue(const char* body,
                    int32_t len,
                    int32_t* security_id,
                    structs::RegOrderQueue_ans* out) {
  auto bad = [&](const char* why) {
    fw::log::LogWarning("[datacenter::processor::OrderQueue] push of %d bytes %s, dropped", len,
                        why);
    return false;
  };
  if (body == nullptr || !Fits(len, 0, 8))
    return bad("too short");
  *security_id = ReadLe<int32_t>(body);
  const int32_t levels = ReadLe<int32_t>(body + 4);
  if (levels < 0)
    return bad("with a negative level count");
  int64_t at = 8;
  out->levels.clear();
  for (int32_t l = 0; l < levels; ++l) {
    if (!Fits(len, at, kOrderQueueLevelHeadSize))
      return bad("with more levels than it holds");
    const char* p = body + at;
    structs::OrderQueueLevel level;
    level.price = PriceOf(ReadLe<uint32_t>(p));
    const int32_t side = ReadLe<int32_t>(p + 4);
    level.side = side == 1 || side == 2 ? static_cast<uint8_t>(side) : 0;
    level.volume = ReadLe<int64_t>(p + 8);
    level.orderCount = ReadLe<int64_t>(p + 16);
    const int32_t n = ReadLe<int32_t>(p + 24);
    at += kOrderQueueLevelHeadSize;
    if (n < 0 || !Fits(len, at, int64_t{n} * kQueuedOrderSize))
      return bad("with more queued orders than it holds");
    level.orders.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const char* o = body + at + static_cast<ptrdiff_t>(i) * kQueuedOrderSize;
      level.orders[i].volume = ReadLe<int64_t>(o);
      level.orders[i].mark = ReadLe<int32_t>(o + 8);
    }
    at += int64_t{n} * kQueuedOrderSize;
    out->levels.push_back(std::move(level));
  }
  return true;
}

void OnTransPage(const char* body, int32_t len) {
  QueryReplyHead head;
  if (!ReadQueryReplyHead(body, len, &head))
    return;
  int32_t sid = 0;
  structs::RegTransData_ans ans;
  if (!ReadTransList(body + kQueryReplyHeadLen, len - kQueryReplyHeadLen, "page", &sid, &ans))
    return;
  structs::RegTransData_req req;
  if (!datacenter::requst::HQ_RegTransData::GetInstance()->GetReqInfo(head.reqId, 0, &req))
    return;  // Not (or no longer) asked for.
  Deliver(AnswerKind::transData, ans, req, MakeResult(0, head.reqId, 0));
}

void DecodeTransPush(const char* body, int32_t len) {
  int32_t sid = 0;
  structs::RegTransData_ans ans;
  if (!ReadTransList(body, len, "push", &sid, &ans))
    return;
  const MarketCode mc = MarketCodeFromSecurityId(sid);
  auto* store = datacenter::requst::HQ_RegTransData::GetInstance();
  for (int32_t id :
       store->RegisteredIds([&](const structs::RegTransData_req& r) { return IsOf(r, mc); })) {
    structs::RegTransData_req req;
    if (store->GetReqInfo(id, kPushAnswer, &req))
      Deliver(AnswerKind::transData, ans, req, MakeResult(0, id, kPushAnswer));
  }
}

void DecodeOrderQueuePush(const char* body, int32_t len) {
  int32_t sid = 0;
  structs::RegOrderQueue_ans ans;
  if (!ReadOrderQueue(body, len, &sid, &ans))
    return;
  const MarketCode mc = MarketCodeFromSecurityId(sid);
  auto* store = datacenter::requst::HQ_RegOrderQueue::GetInstance();
  for (int32_t id :
       store->RegisteredIds([&](const structs::RegOrderQueue_req& r) { return IsOf(r, mc); })) {
    structs::RegOrderQueue_req req;
    if (store->GetReqInfo(id, kPushAnswer, &req))
      Deliver(AnswerKind::orderQueue, ans, req, MakeResult(0, id, kPushAnswer));
  }
}

namespace {

void OnTransPush(int32_t, int32_t, const char* body, int32_t len) {
  DecodeTransPush(body, len);
}
void OnOrderQueuePush166(int32_t, int32_t, const char* body, int32_t len) {
  DecodeOrderQueuePush(body, len);
}

}  // namespace

}  // namespace data_center::answers

DC_REGISTER_FRAME_HANDLER(data_center::answers::kTransFrameType, &data_center::answers::OnTransPush)
DC_REGISTER_FRAME_HANDLER(data_center::answers::kOrderQueueFrameType,
                          &data_center::answers::OnOrderQueuePush166)
DC_REGISTER_QUERY_REPLY_HANDLER(data_center::net::kTransQuerySubCode,
                                &data_center::answers::OnTransPage)
