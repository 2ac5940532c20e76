#include "datacenter/internal/his_minute_answer.h"

#include "base/byte_order.h"
#include "base/log.h"
#include "datacenter/internal/answer_common.h"
#include "datacenter/internal/kline_answer.h"

namespace data_center::answers {

using byte_order::ReadLe;

namespace {

// One bar as a regular minute point: the volume travels unscaled here.
structs::MinutePoint PointOf(const char* bar) {
  structs::MinutePoint p;
  p.minute = static_cast<int16_t>(UtcDayMinuteOf(ReadLe<int32_t>(bar + 4)).minutes);
  p.price = PriceOf(ReadLe<uint32_t>(bar + 24));
  p.price2 = p.price;
  p.volume = ReadLe<int64_t>(bar + 28);
  p.amount = AmountOf(ReadLe<int64_t>(bar + 36));
  return p;
}

}  // namespace

void OnHisMinuteReply(const char* body, int32_t len) {
  KLineReplyView view;
  if (!ReadKLineReply(body, len, &view))
    return;
  structs::GetHisMinData_ans ans;
  structs::GetHisMinData_req req;
  MarketCodeFromSecurityIdInto(req, view.securityId);
  ans.points.reserve(static_cast<size_t>(view.count));
  for (int32_t i = 0; i < view.count; ++i)
    ans.points.push_back(PointOf(view.Bar(i)));
  if (view.count > 0)
    ans.refPrice = PriceOf(ReadLe<uint32_t>(view.Bar(0) + 8));
  const structs::ResultMsg msg = MakeResult(0, CodeValue(req.code), 100);
  Deliver(AnswerKind::hisRtMinute, ans, req, msg);
  fw::log::LogInfo("[datacenter::processor::HisMinData] succ,server ans nReqId:%d", msg.reqId);
}

void OnHisMinuteBatchReply(const char* body, int32_t len) {
  KLineReplyView view;
  if (!ReadKLineReply(body, len, &view))
    return;
  structs::GetHisMinBatchData_ans ans;
  structs::GetHisMinBatchData_req req;
  MarketCodeFromSecurityIdInto(req, view.securityId);
  for (int32_t i = 0; i < view.count; ++i) {
    const char* bar = view.Bar(i);
    const int32_t date = UtcDayMinuteOf(ReadLe<int32_t>(bar + 4)).date;
    auto [day, fresh] = ans.points.try_emplace(date);
    if (fresh) {
      structs::MinutePoint open;
      open.price = PriceOf(ReadLe<uint32_t>(bar + 12));
      open.price2 = open.price;
      day->second.push_back(open);
    }
    ans.refPrices.try_emplace(date, PriceOf(ReadLe<uint32_t>(bar + 8)));
    day->second.push_back(PointOf(bar));
  }
  Deliver(AnswerKind::hisMinBatch, ans, req, MakeResult(0, CodeValue(req.code), 0));
}

}  // namespace data_center::answers
