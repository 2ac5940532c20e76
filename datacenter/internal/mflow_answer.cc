/*
 * Turns money-flow records from the wire into MoneyFlowRecord values and delivers them, either one
 * pushed record or a whole history reply. Both paths check the length first and then go through
 * FillMoneyFlowRecord, which checks no bounds itself. The extended flag picks the record size, the
 * source of the extra values and the answer kind. The small handlers at the end fix that flag for
 * the frame type or sub-code they are registered under.
 */
#include "datacenter/internal/mflow_answer.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "constants/startup_date.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/internal/answer_common.h"

namespace data_center::answers {

using byte_order::ReadLe;

namespace {

// 64-bit sums that wrap instead of overflowing.
int64_t Sub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
int64_t Add(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

}  // namespace

// Reads up to offset 136 of a plain record and 160 of an extended one, so the caller must have
// checked the length.
void FillMoneyFlowRecord(const char* rec,
                         bool extended,
                         int32_t security_id,
                         int32_t date,
                         structs::MoneyFlowRecord* out) {
  const MarketCode mc = MarketCodeFromSecurityId(security_id);
  out->date = date;
  out->market = mc.market;
  std::memset(out->code, 0, sizeof out->code);
  // At most 6 characters are copied; the zero fill above clears what a shorter code leaves.
  std::memcpy(out->code, mc.code.data(), std::min<size_t>(mc.code.size(), 6));
  int64_t in[4], outflow[4];
  for (int k = 0; k < 4; ++k) {
    // Four inflows start at offset 72 and four outflows at 104; amounts holds them interleaved as
    // in, out, in, out.
    in[k] = ReadLe<int64_t>(rec + 72 + 8 * k);
    outflow[k] = ReadLe<int64_t>(rec + 104 + 8 * k);
    out->amounts[2 * k] = AmountOf(in[k]);
    out->amounts[2 * k + 1] = AmountOf(outflow[k]);
    out->net[k] = AmountOf(Sub(in[k], outflow[k]));
  }
  out->field5 = kNoValueDouble;
  for (double& v : out->tail)
    v = kNoValueDouble;
  if (extended) {
    for (int k = 0; k < 3; ++k)
      out->extra[k] = AmountOf(ReadLe<int64_t>(rec + 136 + 8 * k));
  } else {
    // A plain record yields one extra value, the net of the first two pairs, summed raw before
    // scaling: inflows 500 and 300 with outflows 200 and 100 give 500.
    out->extra[0] = AmountOf(Sub(Sub(Add(in[0], in[1]), outflow[0]), outflow[1]));
    out->extra[1] = kNoValueDouble;
    out->extra[2] = kNoValueDouble;
  }
}

void DecodeMFlowPush(const char* body, int32_t len, bool extended) {
  const int32_t size = extended ? kMFlowExRecordSize : kMFlowRecordSize;
  if (body == nullptr || !Fits(len, 0, size))
    return;
  structs::GetStockMFlow_ans ans;
  // The day is taken from StartupDate here, while history records bring their own at offset 4.
  FillMoneyFlowRecord(body, extended, ReadLe<int32_t>(body), StartupDate.load(), &ans);
  Deliver(extended ? AnswerKind::stockMFlowEx : AnswerKind::stockMFlow, ans,
          structs::GetStockMFlow_req(), MakeResult(0, -1, 0));
}

void DecodeMFlowByDayReply(const char* body, int32_t len, bool extended) {
  QueryReplyHead head;
  if (!ReadQueryReplyHead(body, len, &head) || !Fits(len, 16, 8))
    return;
  const int32_t sid = ReadLe<int32_t>(body + 16);
  const int32_t n = ReadLe<int32_t>(body + 20);
  if (n <= 0)
    return;
  const int32_t stride = extended ? kMFlowExRecordSize : kMFlowRecordSize;
  // Checked before the resize, so a count the body cannot hold allocates nothing. The product is
  // 64-bit because 20,000,000 plain records make 2,880,000,000 bytes, past the int32 range.
  if (!Fits(len, 24, int64_t{n} * stride))
    return;
  structs::GetStockMFlowByDay_ans ans;
  ans.records.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const char* rec = body + 24 + static_cast<ptrdiff_t>(i) * stride;
    FillMoneyFlowRecord(rec, extended, sid, ReadLe<int32_t>(rec + 4),
                        &ans.records[static_cast<size_t>(i)]);
  }
  Deliver(extended ? AnswerKind::stockMFlowByDayEx : AnswerKind::stockMFlowByDay, ans,
          structs::GetStockMFlowByDay_req(), MakeResult(0, head.reqId, 0));
}

namespace {

void OnStockMFlowPush(int32_t, int32_t, const char* body, int32_t len) {
  DecodeMFlowPush(body, len, false);
}
void OnStockMFlowExPush(int32_t, int32_t, const char* body, int32_t len) {
  DecodeMFlowPush(body, len, true);
}
void OnStockMFlowByDayReply(const char* body, int32_t len) {
  DecodeMFlowByDayReply(body, len, false);
}
void OnStockMFlowByDayExReply(const char* body, int32_t len) {
  DecodeMFlowByDayReply(body, len, true);
}

}  // namespace

}  // namespace data_center::answers

DC_REGISTER_FRAME_HANDLER(132, &data_center::answers::OnStockMFlowPush)
DC_REGISTER_FRAME_HANDLER(134, &data_center::answers::OnStockMFlowExPush)
DC_REGISTER_QUERY_REPLY_HANDLER(99, &data_center::answers::OnStockMFlowByDayReply)
DC_REGISTER_QUERY_REPLY_HANDLER(380, &data_center::answers::OnStockMFlowByDayExReply)
