// The common frame of the quote answer decoders (their little-endian fields
// are read with byte_order::ReadLe): the 16-byte head of a query reply
// (frame type 10020), the wire encodings of prices, amounts and dates,
// bounds checks in 64 bits and the hand-over of an answer triple to the
// callback registered under the kind's name.
//
// Every decoder runs on data_worker_thread, one frame at a time; the helpers
// here keep no state and are safe on any thread.
#ifndef DATACENTER_INTERNAL_ANSWER_COMMON_H_
#define DATACENTER_INTERNAL_ANSWER_COMMON_H_

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_order.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/structs.h"

namespace data_center::answers {

// Prices travel as unsigned counts of 1/10,000.
inline double PriceOf(uint32_t wire) {
  return wire * 0.0001;
}
// Amounts and volumes travel as signed counts of 1/100.
inline double AmountOf(int64_t wire) {
  return static_cast<double>(wire) * 0.01;
}
// A volume of 1/100 units in whole units, truncated toward zero.
inline int64_t TruncatedVolume(int64_t wire) {
  return static_cast<int64_t>(static_cast<double>(wire) * 0.01);
}
// |value| rounded to the nearest integer, halves away from zero, saturated
// to the int64 range (a NaN gives 0).
inline int64_t RoundToInt64(double value) {
  if (!(value == value))
    return 0;
  const double r = std::round(value);
  if (r >= 9.2233720368547748e18)
    return INT64_MAX;
  if (r <= -9.2233720368547758e18)
    return INT64_MIN;
  return static_cast<int64_t>(r);
}

// True when |n| bytes at |offset| lie inside a body of |len| bytes; all in
// 64 bits so that no count taken from the wire can overflow the check.
inline bool Fits(int64_t len, int64_t offset, int64_t n) {
  return offset >= 0 && n >= 0 && len >= 0 && offset <= len && n <= len - offset;
}

// The head of every query reply.
struct QueryReplyHead {
  int32_t reqId = 0;
  int32_t variant = 0;
  int32_t field3 = 0;
  int32_t subCode = 0;
};
inline constexpr int32_t kQueryReplyHeadLen = 16;

// False for a null body or one shorter than the head.
inline bool ReadQueryReplyHead(const char* body, int32_t len, QueryReplyHead* head) {
  if (body == nullptr || !Fits(len, 0, kQueryReplyHeadLen))
    return false;
  head->reqId = byte_order::ReadLe<int32_t>(body);
  head->variant = byte_order::ReadLe<int32_t>(body + 4);
  head->field3 = byte_order::ReadLe<int32_t>(body + 8);
  head->subCode = byte_order::ReadLe<int32_t>(body + 12);
  return true;
}

// Date YYYYMMDD and minutes since midnight of |seconds| since 1970-01-01
// 00:00 UTC, by the UTC calendar (no zone shift).
struct UtcDayMinute {
  int32_t date = 0;
  int32_t minutes = 0;
};
UtcDayMinute UtcDayMinuteOf(int64_t seconds);

// True for a calendar date YYYYMMDD between 1990-01-01 and 2099-12-31.
bool IsValidYmd(int32_t ymd);

// The decimal value of a code text's digits (leading zeros dropped); 0 when
// it starts with none.
int32_t CodeValue(const std::string& code);

// Calls the callback registered for |kind| with (ans, req, msg); false
// when none is registered (the answer is dropped).
template <class Ans, class Req>
bool Deliver(AnswerKind kind, const Ans& ans, const Req& req, const structs::ResultMsg& msg) {
  auto fn = DataCenterManager::GetInstance()->FindTypedCallback<ResultCallback<Ans, Req>>(kind);
  if (fn == nullptr)
    return false;
  fn(&ans, &req, &msg);
  return true;
}

// A ResultMsg with the given code, request id and marker, empty text and
// both flags 0.
inline structs::ResultMsg MakeResult(int32_t code, int32_t req_id, int16_t marker) {
  structs::ResultMsg msg;
  msg.code = code;
  msg.reqId = req_id;
  msg.ansType = marker;
  msg.flag = false;
  msg.flagB = 0;
  return msg;
}

}  // namespace data_center::answers

#endif  // DATACENTER_INTERNAL_ANSWER_COMMON_H_
