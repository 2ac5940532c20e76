/*
 * Turns the bodies of pushed quote frames into merges into the store. A handler rejects a null or
 * short body, reads the security id at offset 0 and passes DeliverOne a writer function with the
 * raw body. The writer is called back with the record to fill, so the fields are decoded during
 * DeliverQuotePushes and not in the handler. The writers check no lengths themselves and depend on
 * the handler having done so.
 */
#include "datacenter/internal/quote_push_handlers.h"

#include <vector>

#include "base/byte_order.h"
#include "base/log.h"
#include "constants/startup_date.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/internal/index_security.h"
#include "datacenter/internal/push_wire.h"
#include "datacenter/internal/quote_data_cache.h"
#include "datacenter/market_store_iface.h"

namespace data_center::net {

using byte_order::ReadLe;

namespace {

// The market of a security id as MarketCodeFromSecurityId decodes it.
int MarketOfId(int32_t id) {
  return MarketOfSecurityId(id);
}

// The members of the pushed record each push type writes; |context| is the
// push body (its length checked by the handler).
void WriteSnapshot(StockQuoteData& rec, const void* context) {
  // The last read is 8 bytes at offset 44 and ends at 52, which is kSnapshotBodyLen. A field added
  // further on needs that constant raised too.
  const char* body = static_cast<const char*>(context);
  const int32_t id = ReadLe<int32_t>(body, 0);
  const int32_t time = ReadLe<int32_t>(body, 4);
  // The time packs hours, minutes, seconds and milliseconds in decimal digits: 93015250 gives a
  // tradeTime of 93015, and a minuteOfDay of 9 * 60 + 930 % 100 = 570.
  rec.tradeTime = time / 1000;
  rec.minuteOfDay = (time / 10000000) * 60 + (time / 100000) % 100;
  rec.preClosePrice = wire::Price(body, 8);
  rec.openPrice = wire::Price(body, 12);
  rec.highPrice = wire::Price(body, 16);
  rec.lowPrice = wire::Price(body, 20);
  rec.lastPrice = wire::Price(body, 24);
  // The security's own trading state: 9 suspended, 10 suspended for a
  // while; anything else trades.
  const int32_t state = ReadLe<int32_t>(body, 28);
  rec.statusByte = state == 9 || state == 10 ? static_cast<int8_t>(state) : int8_t{0};
  // The unscaled count is kept beside the scaled volume because the average price below divides by
  // it.
  const int64_t raw_volume = ReadLe<int64_t>(body, 36);
  rec.volume = wire::Hundredths(raw_volume);
  rec.amount = ReadLe<int64_t>(body, 44) * 0.01;
  // The date comes from StartupDate, not from the body.
  rec.tradeDate = StartupDate.load();
  // Needs lastPrice, amount and raw_volume set above. A wire amount of 1050000 is 10500.00, and
  // with a raw volume of 1000 the average is 10.5. A volume of zero or less gives 0 instead of a
  // division by it.
  if (IsIndexSecurity(id, SecurityIdPrefix(MarketOfId(id))))
    rec.avgPrice = rec.lastPrice;
  else if (raw_volume > 0)
    rec.avgPrice = rec.amount / static_cast<double>(raw_volume);
  else
    rec.avgPrice = 0;
}

void WriteExtQuote(StockQuoteData& rec, const void* context) {
  const char* body = static_cast<const char*>(context);
  // The furthest read below is 8 bytes at offset 100, ending at 108, which is kExtQuoteBodyLen.
  rec.extRatio1 = ReadLe<int32_t>(body, 20) * 0.01;
  // Scaled to a ratio and then to percent: 250 on the wire is 0.025, stored as 2.5.
  rec.extPercent = ReadLe<int32_t>(body, 28) * 0.0001 * 100;
  rec.extVolume1 = wire::Hundredths(ReadLe<int64_t>(body, 36));
  rec.extVolume2 = wire::Hundredths(ReadLe<int64_t>(body, 44));
  rec.extRatio2 = ReadLe<int32_t>(body, 60) * 0.01;
  rec.extPrice1 = ReadLe<int32_t>(body, 64) * 0.0001;
  rec.extPrice2 = ReadLe<int32_t>(body, 68) * 0.0001;
  rec.extValue1 = ReadLe<int64_t>(body, 92) * 0.01;
  rec.extValue2 = ReadLe<int64_t>(body, 100) * 0.01;
}

void WriteOrderBook(StockQuoteData& rec, const void* context) {
  const char* body = static_cast<const char*>(context);
  // The vectors must hold ten entries before the loop assigns by index.
  rec.bidPrices.resize(kOrderBookLevels);
  rec.bidVolumes.resize(kOrderBookLevels);
  rec.askPrices.resize(kOrderBookLevels);
  rec.askVolumes.resize(kOrderBookLevels);
  for (int i = 0; i < kOrderBookLevels; ++i) {
    // A level takes 12 bytes, a 4-byte price and an 8-byte volume. The last ask level starts at
    // 140 + 108 = 248 and ends at 260, which is kOrderBookBodyLen.
    const size_t bid = 8 + 12 * static_cast<size_t>(i);
    const size_t ask = 140 + 12 * static_cast<size_t>(i);
    rec.bidPrices[i] = wire::Price(body, bid);
    rec.bidVolumes[i] = wire::Hundredths(ReadLe<int64_t>(body, bid + 4));
    rec.askPrices[i] = wire::Price(body, ask);
    rec.askVolumes[i] = wire::Hundredths(ReadLe<int64_t>(body, ask + 4));
  }
}

// One push of one security: written, merged and delivered in one store visit.
// Types 100 and 102 keep the store's rising, falling and kind-3 counts.
void DeliverOne(int32_t id,
                void (*write)(StockQuoteData&, const void*),
                const char* body,
                bool counts,
                int32_t code,
                int32_t req_id) {
  // The item is a local that borrows |body|, so both are good only for the length of this call.
  const QuotePushItem item{id, write, body};
  DeliverQuotePushes(&item, 1, counts, PushResult(code, req_id));
}

}  // namespace

bool PushBodyHolds(int32_t frame_type, int32_t len, int32_t need) {
  // A minimum, not an exact match: a longer body passes and its extra bytes are ignored.
  if (len >= need)
    return true;
  fw::log::LogWarning("[QUOTE_PUSH]body too short, dropped. type=%d,len=%d", frame_type, len);
  return false;
}

void OnSnapshotPush(int32_t req_id, int32_t code, const char* body, int32_t len) {
  if (body == nullptr || !PushBodyHolds(kQuoteTypeSnapshot, len, kSnapshotBodyLen))
    return;
  const int32_t id = ReadLe<int32_t>(body, 0);
  const int market = MarketOfId(id);
  // The market test runs before DeliverOne, so a refused snapshot does not reach the store at all.
  const int32_t prefix = SecurityIdPrefix(market);
  // Only markets 0, 1, 3, 8, the foreign markets and market 9's listed
  // contracts carry snapshots; its pseudo-securities do not.
  if (prefix == 0 || (market == 9 && id < kForeignIdBase))
    return;
  DeliverOne(id, &WriteSnapshot, body, true, code, req_id);
}

// Registered although empty, so that type 101 frames have a handler and change nothing.
void OnSnapshotAuxPush(int32_t, int32_t, const char*, int32_t) {}

void OnExtQuotePush(int32_t req_id, int32_t code, const char* body, int32_t len) {
  if (body == nullptr || !PushBodyHolds(kQuoteTypeSnapshotCalc, len, kExtQuoteBodyLen))
    return;
  DeliverOne(ReadLe<int32_t>(body, 0), &WriteExtQuote, body, true, code, req_id);
}

void OnOrderBookPush(int32_t req_id, int32_t code, const char* body, int32_t len) {
  if (body == nullptr || !PushBodyHolds(kQuoteTypeQuoteInfo, len, kOrderBookBodyLen))
    return;
  // Passes false for |counts|: a book push carries no prices that the store's rising and falling
  // counts are kept for.
  DeliverOne(ReadLe<int32_t>(body, 0), &WriteOrderBook, body, false, code, req_id);
}

}  // namespace data_center::net

DC_REGISTER_FRAME_HANDLER(data_center::net::kQuoteTypeSnapshot, data_center::net::OnSnapshotPush)
DC_REGISTER_FRAME_HANDLER(data_center::net::kQuoteTypeSnapshotAux,
                          data_center::net::OnSnapshotAuxPush)
DC_REGISTER_FRAME_HANDLER(data_center::net::kQuoteTypeSnapshotCalc,
                          data_center::net::OnExtQuotePush)
DC_REGISTER_FRAME_HANDLER(data_center::net::kQuoteTypeQuoteInfo, data_center::net::OnOrderBookPush)
