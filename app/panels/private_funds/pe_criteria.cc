/*
 * Narrows a stock pool list by walking its rows, looking up each row's record through its tag and
 * hiding the row when a predicate rejects that record. Both criteria hand their predicate to one
 * shared walk and differ only in the test and in whether they look the stock up. The row's
 * visibility is the only state passed between passes, so successive criteria combine as a logical
 * AND and their order does not change which rows remain. Loosening a filter therefore needs the
 * caller to show the rows again before applying the criteria.
 */
#include "app/panels/private_funds/pe_criteria.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwctype>

#include "app/store/cptdb_engine.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/list_ui.h"
#include "platform/sysapi/encoding.h"

namespace private_funds {
namespace {

using data_wapi_signal::CirHolderStockPeriodStatsItem;

// Walks the visible rows of |list| and hides those |fails| refuses; rows
// whose tag is outside |records| stay, with one error line.
template <typename Fails>
void HideFailing(DuiLib::CListUI* list, const PoolRecords& records, const char* who, Fails fails) {
  if (!list)
    return;
  bool bad_tag = false;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* row = list->GetItemAt(i);
    // Rows hidden by an earlier pass are skipped, so their records are not tested again.
    if (!row || !row->IsOwnVisible())
      continue;
    const UINT_PTR tag = row->GetTag();
    // The tag is unsigned, so a negative value stored in it reads as a huge number and is caught
    // here too.
    if (tag >= records.size()) {
      bad_tag = true;
      continue;
    }
    if (fails(records[tag]))
      row->SetVisible(false);
  }
  if (bad_tag)
    fw::log::LogError("%s::Apply | a row's tag is outside the %u records, the row is kept", who,
                      static_cast<unsigned>(records.size()));
}

// The decimal integer a text starts with (blanks and a sign allowed); 0
// when it does not start with a number or does not fit an int32.
int LeadingInt(const std::wstring& text) {
  // wcstol reports overflow only through errno and does not reset it on success, so a stale ERANGE
  // would turn a good number into 0.
  errno = 0;
  wchar_t* end = nullptr;
  const long v = std::wcstol(text.c_str(), &end, 10);
  // The INT_MAX and INT_MIN tests matter where long is wider than int; elsewhere ERANGE covers
  // them. "12.7" gives 12 and "abc" gives 0.
  if (end == text.c_str() || errno == ERANGE || v > INT_MAX || v < INT_MIN)
    return 0;
  return static_cast<int>(v);
}

bool HasDigit(const std::wstring& s) {
  for (wchar_t c : s) {
    if (c >= L'0' && c <= L'9')
      return true;
  }
  return false;
}

// True when the record passes the value term key=value.
bool PassesTerm(const CirHolderStockPeriodStatsItem& r,
                const std::wstring& key,
                const std::wstring& text) {
  const int v = LeadingInt(text);
  if (key == L"sm_name")
    return r.maxBullHolderName.find(text) != std::wstring::npos;
  if (key == L"sm_trapped_name")
    return r.trappedBullHolderName.find(text) != std::wstring::npos;
  // The threshold is in units of ten thousand: with "hold_num=5" a change of 50000 passes and
  // 49999 fails. A value that is not a number acts as a threshold of 0, which still hides negative
  // changes.
  if (key == L"hold_num")
    return r.holdingQuantityChange / 10000 >= v;
  if (key == L"zc_rate")
    return r.increaseRatioToCirculating >= v;
  if (key == L"zc_nsm_count")
    return r.holdChangeCount >= v;
  if (key == L"zc_amount")
    return r.increasedAmount / 10000 >= v;
  if (key == L"bt_rate")
    return r.trappedRatio >= v;
  if (key == L"hold_cost")
    return r.holdingCost >= v;
  if (key == L"hold_count")
    return r.holdVolume >= v;
  if (key == L"nsm_hole_amount")
    return r.bullHoldVolume / 10000 >= v;
  // An unknown key passes every record, so its term hides nothing.
  return true;
}

}  // namespace

CodeLookup StoreCodeLookup() {
  // The engine is fetched on each lookup, not when the criterion is built.
  return [](int16_t market, const std::string& code, data_center::KeySearchStockInfo* info) {
    return data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, info);
  };
}

PeCriteriabyStockType::PeCriteriabyStockType(int kind, CodeLookup lookup)
    : kind_(kind), lookup_(std::move(lookup)) {}

void PeCriteriabyStockType::Apply(DuiLib::CListUI* list, const PoolRecords& records) {
  HideFailing(list, records, "PeCriteriabyStockType", [this](const auto& r) {
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(r.stockId);
    data_center::KeySearchStockInfo info;
    // The predicate answers "hide this row", so false keeps a stock that cannot be looked up.
    if (!lookup_ || !lookup_(mc.market, mc.code, &info))
      return false;
    switch (kind_) {
      case 0:
        return info.category == 4;
      case 1:
        return info.category == 10;
      case 2:
        return info.name.find("ST") != std::string::npos;
      default:
        return false;
    }
  });
}

PeCriteriaByColumn::PeCriteriaByColumn(int kind, std::wstring pattern, CodeLookup lookup)
    : kind_(kind), pattern_(std::move(pattern)), lookup_(std::move(lookup)) {}

void PeCriteriaByColumn::Apply(DuiLib::CListUI* list, const PoolRecords& records) {
  if (kind_ == 0) {
    HideFailing(list, records, "PeCriteriaByColumn",
                [this](const auto& r) { return r.blockName != pattern_; });
  } else if (kind_ == 1) {
    // One ASCII digit anywhere sends the whole pattern to the code search, which needs no store
    // lookup.
    const bool by_code = HasDigit(pattern_);
    HideFailing(list, records, "PeCriteriaByColumn", [this, by_code](const auto& r) {
      const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(r.stockId);
      if (by_code)
        return sysapi::GbkToWide(mc.code).find(pattern_) == std::wstring::npos;
      data_center::KeySearchStockInfo info;
      if (!lookup_ || !lookup_(mc.market, mc.code, &info))
        return false;
      return sysapi::GbkToWide(info.name).find(pattern_) == std::wstring::npos;
    });
  } else if (kind_ == 2) {
    size_t start = 0;
    // For "zc_rate=3&bt_rate=10" the first term ends at 9 and start becomes 10; the second ends at
    // the size, 20, and start becomes 21, which stops the loop.
    while (start <= pattern_.size()) {
      size_t amp = pattern_.find(L'&', start);
      if (amp == std::wstring::npos)
        amp = pattern_.size();
      const std::wstring term = pattern_.substr(start, amp - start);
      // Must advance before the continue below, or a term without "=" would loop forever.
      start = amp + 1;
      const size_t eq = term.find(L'=');
      if (eq == std::wstring::npos)
        continue;
      const std::wstring key = term.substr(0, eq);
      const std::wstring value = term.substr(eq + 1);
      // Each term makes its own pass over the rows still visible, so a row must satisfy all terms
      // to stay.
      HideFailing(list, records, "PeCriteriaByColumn",
                  [&](const auto& r) { return !PassesTerm(r, key, value); });
    }
  }
}

}  // namespace private_funds
