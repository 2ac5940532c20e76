/*
 * Turns pushed minute and snapshot records into answers and delivers one answer per push. Both
 * decoders take the record count from the body length, read the security id in front, and map the
 * minute index of a record to minutes since midnight. Records with an index outside the day are
 * counted and reported in one warning, while the rest still go out. One particular security id
 * switches DecodeMinutePush to a second record layout that holds pairs of securities.
 */
#include "datacenter/internal/minute_answer.h"

#include "base/byte_order.h"
#include "base/log.h"
#include "constants/startup_date.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/internal/answer_common.h"

namespace data_center::answers {

using byte_order::ReadLe;

namespace {

// Selects the pair layout in DecodeMinutePush; other ids are read as price records.
constexpr int32_t kPairSecurityId = 900000000 + 888004;

// Records lie between the 4-byte security id and the 4-byte check word; the
// count divides with truncation, so neither is read as a record.
int32_t RecordCount(int32_t len) {
  // A length of 96 gives 2 records, and so does 100; 8 or less, negative included, gives 0.
  return len > 8 ? (len - 8) / kMinuteRecordSize : 0;
}

const char* Record(const char* body, int32_t i) {
  return body + 4 + static_cast<ptrdiff_t>(i) * kMinuteRecordSize;
}

// The trading day on the wire: minute indices of frame type 120 run from 09:30 (index 0) to
// 15:00 (index 240), those of frame type 123 from 09:15 (index 0) to 15:00 (index 345). A record
// whose index lies outside is dropped before any arithmetic is done with it.
constexpr int32_t kLastMinuteIndex = 240;
constexpr int32_t kLastSnapshotIndex = 900 - 555;

bool InMinuteDay(int32_t index) {
  return index >= 0 && index <= kLastMinuteIndex;
}

// Skips the midday break: index 119 is 689 (11:29) and index 120 is 780 (13:00), up to 900 (15:00)
// for index 240. The index must have passed InMinuteDay.
int32_t MinuteOfDay(int32_t index) {
  return index < 120 ? 570 + index : 660 + index;
}

}  // namespace

void DecodeMinutePush(const char* body, int32_t len) {
  if (body == nullptr)
    return;
  const int32_t count = RecordCount(len);
  if (count == 0)
    return;
  const int32_t sid = ReadLe<int32_t>(body);
  structs::GetMinData_ans ans;
  structs::GetMinData_req req;
  MarketCodeFromSecurityIdInto(req, sid);
  fw::log::LogInfo("[QUOTE_TYPE_KLINE_MIN]SecurityID:%d,Count:%d", sid, count);
  int32_t dropped = 0;
  if (sid == kPairSecurityId) {
    for (int32_t i = 0; i < count; ++i) {
      const char* rec = Record(body, i);
      // A zero id ends the list. It is tested before the index so that empty slots at the end do
      // not count as dropped.
      if (ReadLe<uint32_t>(rec + 4) == 0)
        break;
      const int32_t index = ReadLe<int32_t>(rec);
      if (!InMinuteDay(index)) {
        ++dropped;
        continue;
      }
      structs::MinutePair pair;
      pair.minute = static_cast<int16_t>(MinuteOfDay(index));
      const MarketCode a = MarketCodeFromSecurityId(ReadLe<int32_t>(rec + 8));
      pair.market = a.market;
      pair.code = a.code;
      // Read signed, unlike the prices below, so a pair value may be negative: -12345 becomes
      // -1.2345.
      pair.valueA = ReadLe<int32_t>(rec + 12) * 0.0001;
      pair.codeB = MarketCodeFromSecurityId(ReadLe<int32_t>(rec + 16)).code;
      pair.valueB = ReadLe<int32_t>(rec + 20) * 0.0001;
      ans.vecPair.push_back(std::move(pair));
    }
  } else {
    const int32_t date = StartupDate.load();
    for (int32_t i = 0; i < count; ++i) {
      const char* rec = Record(body, i);
      const uint32_t close = ReadLe<uint32_t>(rec + 20);
      // A zero close ends the list here, whereas DecodeSnapshotPush only skips such a record.
      if (close == 0)
        break;
      const int32_t index = ReadLe<int32_t>(rec);
      if (!InMinuteDay(index)) {
        ++dropped;
        continue;
      }
      const int64_t volume = ReadLe<int64_t>(rec + 24);
      const int64_t amount = ReadLe<int64_t>(rec + 32);
      // The first minute yields two points: one at the opening price, its minute left at the
      // initial value, then the regular one at 570 with the close. The answer's preClose is set
      // only here, so a push without index 0 leaves it at its initial value; the bars carry their
      // own.
      if (index == 0) {
        ans.preClose = PriceOf(ReadLe<uint32_t>(rec + 4));
        structs::MinutePoint open;
        open.price = PriceOf(ReadLe<uint32_t>(rec + 8));
        open.price2 = open.price;
        ans.vecMinute.push_back(open);
      }
      const int32_t minutes = MinuteOfDay(index);
      structs::MinutePoint p;
      p.minute = static_cast<int16_t>(minutes);
      p.price = PriceOf(close);
      p.price2 = p.price;
      p.volume = volume;
      p.amount = AmountOf(amount);
      ans.vecMinute.push_back(p);
      structs::KLineBar bar;
      bar.date = date;
      bar.minutes = static_cast<int16_t>(minutes);
      bar.preClose = PriceOf(ReadLe<uint32_t>(rec + 4));
      bar.open = PriceOf(ReadLe<uint32_t>(rec + 8));
      bar.high = PriceOf(ReadLe<uint32_t>(rec + 12));
      bar.low = PriceOf(ReadLe<uint32_t>(rec + 16));
      bar.close = PriceOf(close);
      bar.amount = AmountOf(amount);
      bar.volume = TruncatedVolume(volume);
      // try_emplace keeps the first bar of a minute: if an index repeats within a push, vecMinute
      // gets both points but mapKLine only the earlier bar.
      ans.mapKLine.try_emplace(structs::KLineBarKey(date, minutes), bar);
    }
  }
  if (dropped > 0)
    fw::log::LogWarning(
        "[QUOTE_TYPE_KLINE_MIN]SecurityID:%d,dropped %d records outside the trading day", sid,
        dropped);
  // Reached even when no record was kept, so the callback can get an answer with empty lists.
  Deliver(AnswerKind::rtMinData, ans, req, MakeResult(0, CodeValue(req.code), 0));
}

void DecodeSnapshotPush(const char* body, int32_t len) {
  if (body == nullptr)
    return;
  const int32_t count = RecordCount(len);
  if (count == 0)
    return;
  structs::GetStockHqSnap_ans ans;
  structs::GetStockHqSnap_req req;
  const int32_t sid = ReadLe<int32_t>(body);
  MarketCodeFromSecurityIdInto(req, sid);
  int32_t dropped = 0;
  for (int32_t i = 0; i < count; ++i) {
    const char* rec = Record(body, i);
    const uint32_t close = ReadLe<uint32_t>(rec + 20);
    // A minute without a price leaves a gap, and later records are still read.
    if (close == 0)
      continue;
    const int32_t index = ReadLe<int32_t>(rec);
    if (index < 0 || index > kLastSnapshotIndex) {
      ++dropped;
      continue;
    }
    // Counts straight from 09:15 with no midday jump, unlike MinuteOfDay: index 20 is 575, which
    // the time field below writes as 93500.
    const int32_t minutes = 555 + index;
    structs::StockHqSnapPoint& point = ans.points.emplace_back();
    point.tick.minutes = static_cast<int16_t>(minutes);
    point.tick.price = PriceOf(close);
    point.tick.volume = TruncatedVolume(ReadLe<int64_t>(rec + 24));
    point.tick.time = minutes / 60 * 10000 + minutes % 60 * 100;
  }
  if (dropped > 0)
    fw::log::LogWarning(
        "[QUOTE_TYPE_SNAPSHOT]SecurityID:%d,dropped %d records outside the trading day", sid,
        dropped);
  Deliver(AnswerKind::stockHqSnap, ans, req, MakeResult(0, CodeValue(req.code), 0));
}

namespace {

void OnMinDataPush(int32_t, int32_t, const char* body, int32_t len) {
  DecodeMinutePush(body, len);
}
void OnStockHqSnapPush(int32_t, int32_t, const char* body, int32_t len) {
  DecodeSnapshotPush(body, len);
}

}  // namespace

}  // namespace data_center::answers

// The handlers have internal linkage, so their registration must stay in this file.
DC_REGISTER_FRAME_HANDLER(120, &data_center::answers::OnMinDataPush)
DC_REGISTER_FRAME_HANDLER(123, &data_center::answers::OnStockHqSnapPush)
