// Decoder of the K-line replies (sub-codes 90 to 94 and 300 to 304) and the
// day-line page cache. A day-line history pages backwards on its own: while
// a reply is full (1000 bars) it asks for 1000 more bars up to the first
// bar's date and gathers a per-date summary of high, low and volume, which
// the last page hands out with flag B 1. Every reply is delivered under
// "regKLine". Sub-code 300 replies with variant 2 or 3 are historic minute
// answers (his_minute_answer.h).
//
// A history's cache entry remembers the request id of the continuation it
// asked for; a day-line reply that does not answer it starts a new history
// (an abandoned one is dropped, never merged). Every page of a history is
// delivered under the request id of its first page, with that page's saved
// request: the continuations' ids are the decoder's own, and a requester
// knows only the id it issued. A history ends when the continuation date
// stops moving earlier, after kKLineMaxPages pages or when the continuation
// cannot be sent.
//
// A reply whose bar count reaches past its body is logged (request id,
// count, length) and delivered as failed (result code kKLineReplyMalformed,
// no bars) under its request id.
//
// Threads: data_worker_thread only; the page cache has no lock.
// Ownership: the cache lives for the process.
#ifndef DATACENTER_INTERNAL_KLINE_ANSWER_H_
#define DATACENTER_INTERNAL_KLINE_ANSWER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "datacenter/structs.h"

namespace data_center::answers {

inline constexpr int32_t kKLineFullPage = 1000;
inline constexpr int32_t kKLineBarSize = 44;
inline constexpr int32_t kKLineMaxPages = 64;
// The result code of a reply whose bars do not fit its body.
inline constexpr int32_t kKLineReplyMalformed = -11;

// The bars of a K-line reply (the head already checked).
struct KLineReplyView {
  int32_t reqId = 0;
  int32_t variant = 0;
  int32_t securityId = 0;
  int32_t count = 0;  // 0 for a non-positive count
  const char* bars = nullptr;
  const char* Bar(int32_t i) const { return bars + static_cast<ptrdiff_t>(i) * kKLineBarSize; }
};
// False for a null body, a body too short for the head, or bars that would
// reach past the body.
bool ReadKLineReply(const char* body, int32_t len, KLineReplyView* view);

// Decodes one K-line reply of line type |line_type|; |date_time| tells
// whether the bar time is a date (sub-codes 90 to 94) or Unix seconds.
void DecodeKLineReply(const char* body, int32_t len, int32_t line_type, bool date_time);

// The saved-request lookup of the K-line bookkeeping: fills |req| for
// |req_id| (marker as given) and returns true when something was found.
using KLineSavedRequestLookup = bool (*)(int32_t req_id,
                                         int16_t marker,
                                         structs::RegKLine_req* req,
                                         std::vector<int32_t>* req_ids);
// Sends a continuation request; |*req_id| is -1 on entry and receives the
// new request id. False when nothing was sent.
using KLineContinuationSender = bool (*)(structs::RegKLine_req* req, int32_t* req_id);

// Null restores the default: the K-line request bookkeeping
// (datacenter::requst::RegKLineRequst) / the installed sender.
void SetKLineSavedRequestLookup(KLineSavedRequestLookup fn);
void SetKLineContinuationSender(KLineContinuationSender fn);
// The request API installs its K-line request function here at start-up
// (the decoder sits below the request functions and calls none itself);
// without one a history ends with the page at hand.
void InstallKLineContinuationSender(KLineContinuationSender fn);

// For tests: the number of cached histories, and a reset.
size_t KLinePageCacheSize();
void ResetKLinePageCache();

}  // namespace data_center::answers

#endif  // DATACENTER_INTERNAL_KLINE_ANSWER_H_
