// Decoders of the tick answers: pages of a tick query (sub-code 61) and the
// pushed ticks of frame types 130 and 136, all delivered under "tickData".
// A tick history pages on its own: while a page is full (500 ticks) it asks
// for the next 500 and caches the records by serial number; a short or an
// empty page ends the history and delivers the whole day at once (an empty
// day as an answer with result code -10). A page with start index 0 starts
// a new history under its query's id, so several requesters may page one
// security at once and an abandoned history is never merged into another
// (two histories of a security page at a time; a third drops the oldest).
// A query that asked for a part of the day (NoteTickSlice) gets that part
// under its own id.
//
// Ticks of the pseudo-security 888001 (market 9) are market alerts, decoded
// with the fixed alert table; a record of an unknown alert type is skipped
// (logged once per type).
//
// Threads: data_worker_thread only; the page cache has no lock (the slice
// book has its own).
// Ownership: the cache lives for the process.
#ifndef DATACENTER_INTERNAL_TICK_ANSWER_H_
#define DATACENTER_INTERNAL_TICK_ANSWER_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "datacenter/structs.h"

namespace data_center::answers {

inline constexpr int32_t kTickPageSize = 500;
inline constexpr int32_t kTickRecordSize = 48;
inline constexpr int32_t kTickExRecordSize = 52;
inline constexpr int32_t kNoTickData = -10;

// One entry of the alert table.
struct TickAlert {
  int32_t type;
  std::string name;  // GBK
  uint32_t colour;   // ARGB
  std::string valueFormat;
  double priceDivisor;
  double volumeDivisor;
};
// The entry of |type|, or null.
const TickAlert* FindTickAlert(int32_t type);
size_t TickAlertCount();

// Converts one 48-byte wire tick of security |s0| (alert or trade case);
// false for an alert of an unknown type.
bool ConvertTick(const char* rec, int32_t s0, structs::TickRecord* out);

void DecodeTickPush(const char* body, int32_t len);    // frame type 130
void DecodeTickExPush(const char* body, int32_t len);  // frame type 136
void OnTickDataReply(const char* body, int32_t len);   // sub-code 61

// A part of the day's ticks: the |count| ticks before the newest |start|.
struct TickSlice {
  int16_t market = 0;
  std::string code;
  int32_t start = 0;
  int32_t count = 0;
};
// Notes that the history started by query |req_id| delivers only |slice|:
// under that id, with the day's total as the answer's count and the slice in
// the request (an empty day with result code -10). Any thread.
void NoteTickSlice(int32_t req_id, const TickSlice& slice);

// Sends the query of ticks |first| to |last| of |security_id| with request
// id |req_id|; false when nothing was sent.
using TickPageSender = bool (*)(int32_t security_id, int32_t first, int32_t last, int32_t req_id);
// Null restores the default (the quote connection).
void SetTickPageSender(TickPageSender fn);

size_t TickPageCacheSize();
void ResetTickPageCache();

}  // namespace data_center::answers

#endif  // DATACENTER_INTERNAL_TICK_ANSWER_H_
