/*
 * Decodes a push of fixed-size counting items in one of two ways, chosen by the security id of the
 * first item. For an aggregate code all items are folded into one fresh record that goes straight
 * to the stockHq callback, past the store. Otherwise the items of kinds 1 and 3 are copied into an
 * array and handed to the store as one batch, and WriteStatItem is called back to fill the
 * records.
 */
#include "datacenter/internal/statistic_item_push.h"

#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/log.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/internal/push_wire.h"
#include "datacenter/internal/quote_data_cache.h"

namespace data_center::net {

using byte_order::ReadLe;

namespace {

struct StatItem {
  int32_t id;
  int32_t a;
  int32_t b;
  int32_t c;
  int32_t selector;
  int32_t kind;
};

StatItem ReadItem(const char* body, int32_t index) {
  // |index| is not checked; callers stay below len / kStatItemLen.
  const char* p = body + static_cast<size_t>(index) * kStatItemLen;
  // Initialised by position, so the offsets must follow the order of the struct's fields. Bytes 4
  // to 7 are not read, and the last field ends at 28, the item length.
  return {ReadLe<int32_t>(p, 0),  ReadLe<int32_t>(p, 8),  ReadLe<int32_t>(p, 12),
          ReadLe<int32_t>(p, 16), ReadLe<int32_t>(p, 20), ReadLe<int32_t>(p, 24)};
}

// a + b + c with 32-bit wrap-around (counts never come near it; a corrupt
// item must not be undefined behaviour).
int32_t Sum3(const StatItem& it) {
  return static_cast<int32_t>(static_cast<uint32_t>(it.a) + static_cast<uint32_t>(it.b) +
                              static_cast<uint32_t>(it.c));
}

enum class Aggregate { kNone, k888002, k888003, kPairs };

Aggregate AggregateOf(const MarketCode& mc) {
  // The codes count as aggregates in market 9 alone; the same digits elsewhere are an ordinary
  // security.
  if (mc.market != 9)
    return Aggregate::kNone;
  if (mc.code == "888002")
    return Aggregate::k888002;
  if (mc.code == "888003")
    return Aggregate::k888003;
  if (mc.code == "888201" || mc.code == "888202" || mc.code == "888203")
    return Aggregate::kPairs;
  return Aggregate::kNone;
}

// Called once per item on the same record, so kinds add up: a push with kinds 1 and 3 fills both
// groups of fields. A second item of the same kind overwrites the first, except for kind 2, which
// appends.
void ApplyAggregateItem(Aggregate agg, const StatItem& it, StockHqRecord* rec) {
  StockStatBlock& s = rec->stat;
  StockStatExtra& x = s.extra.Edit();
  switch (agg) {
    case Aggregate::k888002:
      switch (it.kind) {
        case 1:
          // Values 1200, 800 and 100 give a total of 2100 with 1200 rising, 800 falling and 100
          // flat.
          s.totalCount = Sum3(it);
          s.riseCount = it.a;
          s.fallCount = it.b;
          s.flatCount = it.c;
          break;
        case 3:
          s.kind3Value = it.a;
          x.kind3Second = it.b;
          break;
        case 4:
          x.kind4First = it.a;
          x.kind4Second = it.b;
          break;
        case 5:
          x.kind5First = it.a;
          x.kind5Second = it.b;
          break;
        case 6:
          x.kind6First = it.a;
          x.kind6Second = it.b;
          break;
        default:
          break;
      }
      break;
    case Aggregate::k888003:
      if (it.kind == 7) {
        s.totalCount = Sum3(it);
        x.kind7First = it.a;
        x.kind7Second = it.b;
      } else if (it.kind == 8) {
        x.kind8First = it.a;
        x.kind8Second = it.b;
      }
      break;
    case Aggregate::kPairs:
      if (it.kind == 2) {
        // The sign of the selector picks the value and the selector is stored with it: 3 stores
        // {a, 3}, -2 stores {b, -2} and 0 stores {c, 0}. Pairs keep the order of the items.
        if (it.selector > 0)
          x.kind2Pairs.push_back({it.a, it.selector});
        else if (it.selector < 0)
          x.kind2Pairs.push_back({it.b, it.selector});
        else
          x.kind2Pairs.push_back({it.c, 0});
      }
      break;
    case Aggregate::kNone:
      break;
  }
}

}  // namespace

namespace {

// Kind 1: the member counts; kind 3: the kind-3 value.
void WriteStatItem(StockQuoteData& rec, const void* context) {
  // |context| is a StatItem here, not the raw body, and must match what OnStatItemsPush puts into
  // the batch. The else branch relies on that function letting only kinds 1 and 3 through.
  const StatItem& it = *static_cast<const StatItem*>(context);
  if (it.kind == 1) {
    rec.totalCount = Sum3(it);
    rec.riseCount = it.a;
    rec.fallCount = it.b;
    rec.flatCount = it.c;
  } else {
    rec.kind3Value = it.a;
  }
}

}  // namespace

void OnStatItemsPush(int32_t req_id, int32_t code, const char* body, int32_t len) {
  if (body == nullptr)
    return;
  if (len < kStatItemLen) {
    // No whole item (only the check word, or cut).
    fw::log::LogWarning("[QUOTE_PUSH]body too short, dropped. type=%d,len=%d", kQuoteTypeUdeInfo,
                        len);
    return;
  }
  // Rounds down: 60 bytes hold two items and the last 4 bytes are ignored.
  const int32_t n = len / kStatItemLen;
  MarketCode first = MarketCodeFromSecurityId(ReadItem(body, 0).id);
  const structs::ResultMsg result = PushResult(code, req_id);

  // The first item decides for the whole push; in the aggregate branch the ids of later items are
  // not looked at.
  const Aggregate agg = AggregateOf(first);
  if (agg != Aggregate::kNone) {
    structs::RegStockHq_ans answer;
    answer.stocks.resize(1);
    StockHqRecord& rec = answer.stocks[0];
    rec.kind = 2;
    rec.market = first.market;
    rec.code = first.code;
    for (int32_t i = 0; i < n; ++i)
      ApplyAggregateItem(agg, ReadItem(body, i), &rec);
    using Callback = ResultCallback<structs::RegStockHq_ans, structs::RegStockHq_req>;
    auto fn = DataCenterManager::GetInstance()->FindTypedCallback<Callback>(AnswerKind::stockHq);
    if (fn == nullptr)
      return;
    // A push answers no request, so the callback gets a default one. Answer, request and result
    // are locals, and the pointers end with the call.
    const structs::RegStockHq_req request;
    fn(&answer, &request, &result);
    return;
  }

  // Kept per thread so that their capacity is reused from push to push; both must be cleared
  // first.
  thread_local std::vector<StatItem> stats;
  thread_local std::vector<QuotePushItem> items;
  stats.clear();
  items.clear();
  stats.reserve(static_cast<size_t>(n));  // The items point into it.
  for (int32_t i = 0; i < n; ++i) {
    const StatItem it = ReadItem(body, i);
    // Items of other kinds are skipped here because WriteStatItem would take them for kind 3.
    if (it.kind != 1 && it.kind != 3)
      continue;
    stats.push_back(it);
  }
  // Addresses are taken once |stats| has stopped growing. The reserve of n covers the largest
  // possible number of copies, so none of them moves.
  for (const StatItem& it : stats)
    items.push_back(QuotePushItem{it.id, &WriteStatItem, &it});
  if (items.empty())
    return;
  DeliverQuotePushes(items.data(), items.size(), false, result);
}

}  // namespace data_center::net

DC_REGISTER_FRAME_HANDLER(data_center::net::kQuoteTypeUdeInfo, data_center::net::OnStatItemsPush)
