/*
 * Narrows and orders the rows of the latest list with a chain of filter objects.
 * LhbZxsbCriteriaSet makes an object when its id is first switched on, copies the page's current
 * choice into it and remembers the order of switching on. Apply hands each active filter the rows
 * that the one before it kept, so the place of the compound sort in that order decides whether it
 * cuts before or after another filter. Quotes, blocks and names are looked up while a filter runs,
 * so the same rows can give another result later.
 */
#include "app/panels/longhubang/lhb_zxsb_criteria.h"

#include <algorithm>

#include "app/grid/hq_quote_fields.h"
#include "app/panels/longhubang/lhb_stock_facts.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr double kNoValue = data_wapi_signal::kLhbNoValue;
// "普通席位" in GBK.
const std::string& OrdinarySeat() {
  static const std::string kText = sysapi::WideToGbk(L"普通席位");
  return kText;
}

// Copies the passing rows in input order and leaves |rows| as it was. The compound sort does not
// use it, because it edits its input.
template <typename Pass>
LhbRows Keep(const LhbRows& rows, Pass pass) {
  LhbRows out;
  for (const LhbOnListStockItem& row : rows) {
    if (pass(row))
      out.push_back(row);
  }
  return out;
}

class LhbZxsbCriteriaBuySeat : public LhbZxsbCriteria {
 public:
  LhbRows Filter(LhbRows& rows) override {
    return Keep(rows, [](const LhbOnListStockItem& r) {
      // any_of is false for an empty list, so a row without seat kinds is dropped. One kind other
      // than the ordinary seat is enough: ordinary plus one other passes, ordinary alone does not.
      return std::any_of(r.seatTypeList.begin(), r.seatTypeList.end(),
                         [](std::string_view kind) { return kind != OrdinarySeat(); });
    });
  }
};

// The answer's followed-seat names decide; the handler is not asked.
class LhbZxsbCriteriaBuyAttentionSeat : public LhbZxsbCriteria {
 public:
  LhbRows Filter(LhbRows& rows) override {
    return Keep(rows, [](const LhbOnListStockItem& r) { return !r.seatNameList.empty(); });
  }
};

class LhbZxsbCriteriaStarType : public LhbZxsbCriteria {
 public:
  int level = 4;
  LhbRows Filter(LhbRows& rows) override {
    return Keep(rows, [this](const LhbOnListStockItem& r) {
      // Level 3 means three or more: starType 5 passes at level 3, while level 2 takes starType 2
      // alone.
      return r.starType == level || (level == 3 && r.starType > 3);
    });
  }
};

class LhbZxsbCriteriaZxg : public LhbZxsbCriteria {
 public:
  LhbRows Filter(LhbRows& rows) override {
    return Keep(rows, [](const LhbOnListStockItem& r) {
      return lhb::StockFacts().IsInWatchlist(static_cast<int16_t>(r.market), r.stockCode);
    });
  }
};

class LhbZxsbCriteriaCompoundFilter : public LhbZxsbCriteria {
 public:
  std::vector<LhbZxsbSortCondition> conditions;
  LhbRows Filter(LhbRows& rows) override { return LhbCompoundSort(rows, conditions); }
};

class LhbZxsbCriteriaBlock : public LhbZxsbCriteria {
 public:
  // A row passes when one of its blocks is in this list, so more codes widen the result and an
  // empty list lets no row through.
  std::vector<std::string> codes;
  LhbRows Filter(LhbRows& rows) override {
    return Keep(rows, [this](const LhbOnListStockItem& r) {
      const std::vector<std::string> blocks =
          lhb::StockFacts().BlocksOf(static_cast<int16_t>(r.market), r.stockCode);
      return std::any_of(blocks.begin(), blocks.end(), [this](const std::string& b) {
        return std::find(codes.begin(), codes.end(), b) != codes.end();
      });
    });
  }
};

class LhbZxsbCriteriaZj : public LhbZxsbCriteria {
 public:
  LhbRows Filter(LhbRows& rows) override {
    return Keep(rows, [](const LhbOnListStockItem& r) {
      return r.mainNetTurnover > 0 && r.allNetDealAmt > 0;
    });
  }
};

class LhbZxsbCriteriaNextDayMainZj : public LhbZxsbCriteria {
 public:
  explicit LhbZxsbCriteriaNextDayMainZj(IZxsbCriteriaHandler* handler) : handler_(handler) {}
  LhbRows Filter(LhbRows& rows) override {
    if (!handler_)
      return {};
    // When the list date is the trading day before the last, its next day is the last trading day,
    // so the live quote supplies the figure; for other dates the value from the answer is used.
    const bool live = handler_->IsListDateBeforeLatest();
    return Keep(rows, [&](const LhbOnListStockItem& r) {
      const double x =
          live ? handler_->GetLiveOneDayMainNetBuy(static_cast<int16_t>(r.market), r.stockCode)
               : r.nextDayMainNetTurnover;
      // The no-value mark is itself a positive number, so the sign test alone would let rows
      // without a figure through.
      return x > 0 && x != kNoValue;
    });
  }

 private:
  IZxsbCriteriaHandler* handler_;
};

// Drops the stocks of one security type (4 STAR market, 10 ChiNext) and
// the stocks the code list does not know.
class RemoveSecurityType : public LhbZxsbCriteria {
 public:
  explicit RemoveSecurityType(int16_t type) : type_(type) {}
  LhbRows Filter(LhbRows& rows) override {
    return Keep(rows, [this](const LhbOnListStockItem& r) {
      data_center::KeySearchStockInfo info;
      return lhb::StockFacts().GetCodeInfo(static_cast<int16_t>(r.market), r.stockCode, &info) &&
             info.category != type_;
    });
  }

 private:
  int16_t type_;
};

class LhbZxsbCriteriaRemoveKCB : public RemoveSecurityType {
 public:
  LhbZxsbCriteriaRemoveKCB() : RemoveSecurityType(4) {}
};

class LhbZxsbCriteriaRemoveCYB : public RemoveSecurityType {
 public:
  LhbZxsbCriteriaRemoveCYB() : RemoveSecurityType(10) {}
};

class LhbZxsbCriteriaRemoveST : public LhbZxsbCriteria {
 public:
  LhbRows Filter(LhbRows& rows) override {
    return Keep(rows, [](const LhbOnListStockItem& r) {
      data_center::KeySearchStockInfo info;
      // The substring may stand anywhere in the name, so *ST names go too. A stock the code list
      // does not know fails the first test and is dropped.
      return lhb::StockFacts().GetCodeInfo(static_cast<int16_t>(r.market), r.stockCode, &info) &&
             info.name.find("ST") == std::string::npos;
    });
  }
};

class LhbZxsbCriteriaLimitUpType : public LhbZxsbCriteria {
 public:
  int kind = 4;
  LhbRows Filter(LhbRows& rows) override {
    return Keep(rows, [this](const LhbOnListStockItem& r) {
      switch (kind) {
        case 1:
        case 2:
          return r.continueLimitDays == kind;
        case 3:
          return r.continueLimitDays >= 3;
        case 4:
          return true;
      }
      return false;
    });
  }
};

class LhbZxsbCriteriaHighLowType : public LhbZxsbCriteria {
 public:
  // The choice and the row's flag are numbered differently: kind 1 takes flag 2, kind 2 takes flag
  // 1 and kind 3 takes flag 0. An unknown kind passes nothing.
  int kind = 4;
  LhbRows Filter(LhbRows& rows) override {
    return Keep(rows, [this](const LhbOnListStockItem& r) {
      switch (kind) {
        case 1:
          return r.highAndLow == 2;
        case 2:
          return r.highAndLow == 1;
        case 3:
          return r.highAndLow == 0;
        case 4:
          return true;
      }
      return false;
    });
  }
};

}  // namespace

double LhbSortKeyValue(const LhbOnListStockItem& row, uint32_t key) {
  switch (key) {
    case 0:
    case 1:
    case 3: {
      data_center::StockHqRecord q;
      if (!lhb::StockFacts().GetQuote(static_cast<int16_t>(row.market), row.stockCode, &q))
        return kNoValue;
      return key == 0   ? q.changePercent
             : key == 1 ? hq_fields::TurnoverRate(q)
                        : hq_fields::MainNetBuy(q);
    }
    case 2:
      // Without selling there is no ratio: the row counts as having no value instead of dividing
      // by zero.
      return row.sellAllMoney > 0 ? row.buyAllMoney / row.sellAllMoney : kNoValue;
    case 4:
      return row.buyAllMoney - row.sellAllMoney;
  }
  return kNoValue;
}

// Each step sorts what the step before left and then cuts it. With 200 rows, a first step of mode
// 2 and value 50 leaves 100, and a second of mode 0 and value 10 leaves the best 10 of those.
LhbRows LhbCompoundSort(LhbRows& rows, const std::vector<LhbZxsbSortCondition>& conditions) {
  if (conditions.empty()) {
    rows.clear();
    return {};
  }
  bool first = true;
  for (const LhbZxsbSortCondition& c : conditions) {
    // A step without a positive value ends the chain. As the first step it empties the result;
    // later it leaves the rows already kept.
    if (c.value <= 0) {
      if (first)
        rows.clear();
      break;
    }
    first = false;
    if (!rows.empty()) {
      struct Key {
        size_t index;
        double value;
      };
      std::vector<Key> valued;
      std::vector<size_t> missing;
      valued.reserve(rows.size());
      for (size_t i = 0; i < rows.size(); ++i) {
        const double v = LhbSortKeyValue(rows[i], c.key);
        // Rows without a value stay out of the sort, since their mark is a large number that would
        // head a descending order.
        if (v == kNoValue)
          missing.push_back(i);
        else
          valued.push_back({i, v});
      }
      const bool descending = c.mode == 0 || c.mode == 2;
      // A strict weak order either way; equal values keep their order.
      std::stable_sort(valued.begin(), valued.end(), [descending](const Key& a, const Key& b) {
        return descending ? b.value < a.value : a.value < b.value;
      });
      LhbRows sorted;
      sorted.reserve(rows.size());
      // Each index is in exactly one of the two lists, so no row is moved from twice.
      for (const Key& k : valued)
        sorted.push_back(std::move(rows[k.index]));
      for (size_t i : missing)
        sorted.push_back(std::move(rows[i]));
      rows = std::move(sorted);
    }
    // The percentage rounds down: 50 percent of 7 rows is 350 / 100 = 3, and 10 percent of 9 rows
    // is 0, which empties the result. The product is taken in 64 bits.
    const uint64_t n = (c.mode == 0 || c.mode == 1) ? static_cast<uint64_t>(c.value)
                                                    : static_cast<uint64_t>(rows.size()) *
                                                          static_cast<uint32_t>(c.value) / 100;
    if (n < rows.size())
      rows.resize(static_cast<size_t>(n));
  }
  return rows;
}

bool LhbZxsbCriteriaSet::CreateCriterion(int id) {
  namespace c = lhb_criteria;
  std::unique_ptr<LhbZxsbCriteria> made;
  switch (id) {
    case c::kBuySeat:
      made = std::make_unique<LhbZxsbCriteriaBuySeat>();
      break;
    case c::kAttentionSeat:
      made = std::make_unique<LhbZxsbCriteriaBuyAttentionSeat>();
      break;
    case c::kStarType:
      made = std::make_unique<LhbZxsbCriteriaStarType>();
      break;
    case c::kZxg:
      made = std::make_unique<LhbZxsbCriteriaZxg>();
      break;
    case c::kCompound:
      made = std::make_unique<LhbZxsbCriteriaCompoundFilter>();
      break;
    case c::kIndustry:
    case c::kConcept:
      made = std::make_unique<LhbZxsbCriteriaBlock>();
      break;
    case c::kFlows:
      made = std::make_unique<LhbZxsbCriteriaZj>();
      break;
    case c::kNextDayFlow:
      made = std::make_unique<LhbZxsbCriteriaNextDayMainZj>(handler_);
      break;
    case c::kRemoveKcb:
      made = std::make_unique<LhbZxsbCriteriaRemoveKCB>();
      break;
    case c::kRemoveCyb:
      made = std::make_unique<LhbZxsbCriteriaRemoveCYB>();
      break;
    case c::kRemoveSt:
      made = std::make_unique<LhbZxsbCriteriaRemoveST>();
      break;
    case c::kLimitUp:
      made = std::make_unique<LhbZxsbCriteriaLimitUpType>();
      break;
    case c::kHighLow:
      made = std::make_unique<LhbZxsbCriteriaHighLowType>();
      break;
    default:
      return false;
  }
  // Replaces an object already made for this id, so a pointer taken from Get before this call must
  // not be used after it.
  table_[id] = std::move(made);
  return true;
}

LhbZxsbCriteria* LhbZxsbCriteriaSet::Get(int id) const {
  auto it = table_.find(id);
  return it == table_.end() ? nullptr : it->second.get();
}

bool LhbZxsbCriteriaSet::IsEnabled(int id) const {
  return std::find(active_.begin(), active_.end(), id) != active_.end();
}

void LhbZxsbCriteriaSet::SetCriterionEnabled(bool enabled, int id) {
  if (!enabled) {
    active_.erase(std::remove(active_.begin(), active_.end(), id), active_.end());
    return;
  }
  if (!Get(id) && !CreateCriterion(id))
    return;
  // Erasing first keeps an id from standing twice. With 95 and then 223 active, switching 95 on
  // again gives 223, 95: the compound sort now cuts before the seat filter runs.
  active_.erase(std::remove(active_.begin(), active_.end(), id), active_.end());
  active_.push_back(id);
  CopyChoice(id);
}

// The casts rely on the class CreateCriterion makes for each id, so both switches must change
// together. The choice is copied: a later change of the public fields has no effect until the
// criterion is switched on again.
void LhbZxsbCriteriaSet::CopyChoice(int id) {
  namespace c = lhb_criteria;
  LhbZxsbCriteria* criterion = Get(id);
  switch (id) {
    case c::kStarType:
      static_cast<LhbZxsbCriteriaStarType*>(criterion)->level = star_level;
      break;
    case c::kCompound:
      static_cast<LhbZxsbCriteriaCompoundFilter*>(criterion)->conditions = conditions;
      break;
    case c::kIndustry:
      static_cast<LhbZxsbCriteriaBlock*>(criterion)->codes = industry_codes;
      break;
    case c::kConcept:
      static_cast<LhbZxsbCriteriaBlock*>(criterion)->codes = concept_codes;
      break;
    case c::kLimitUp:
      static_cast<LhbZxsbCriteriaLimitUpType*>(criterion)->kind = limit_up_kind;
      break;
    case c::kHighLow:
      static_cast<LhbZxsbCriteriaHighLowType*>(criterion)->kind = high_low_kind;
      break;
  }
}

LhbRows LhbZxsbCriteriaSet::Apply(const LhbRows& all) const {
  if (active_.empty())
    return all;
  // Filter takes its rows by non-const reference and the compound sort reorders and cuts them, so
  // the chain works on a copy.
  LhbRows rows = all;
  LhbRows result;
  for (int id : active_) {
    LhbZxsbCriteria* criterion = Get(id);
    if (!criterion)
      continue;
    result = criterion->Filter(rows);
    if (result.empty())
      return {};
    rows = result;
  }
  return result;
}
