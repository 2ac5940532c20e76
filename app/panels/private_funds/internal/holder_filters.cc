/*
 * Turns one filter key and its text into a predicate on a fund record and applies it to list rows.
 * HolderConditionOf picks the field and the number reader from the caller's tables, and
 * HideFailingFundRows hides rows by the result. It only ever hides, so conditions applied one
 * after another add up, and rows must be made visible again elsewhere before a wider filter can
 * show them.
 */
#include "app/panels/private_funds/internal/holder_filters.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <limits>

#include "app/panels/private_funds/internal/control_casts.h"
#include "base/number_format.h"
#include "platform/duikit/list_ui.h"
#include "platform/sysapi/encoding.h"

namespace private_funds {

double FilterIntegerOf(const std::wstring& text) {
  errno = 0;
  wchar_t* end = nullptr;
  const long v = std::wcstol(text.c_str(), &end, 10);
  // "12.9" reads as 12 and "abc" as 0. The int limits are tested besides ERANGE because a long may
  // be wider than an int.
  if (end == text.c_str() || errno == ERANGE || v > INT_MAX || v < INT_MIN)
    return 0;
  return static_cast<double>(v);
}

double FilterDoubleOf(const std::wstring& text) {
  double v = 0;
  if (!miscutil::StringToDouble(sysapi::WideToGbk(text), &v))
    return std::numeric_limits<double>::max();
  return v;
}

HolderCondition HolderConditionOf(const std::wstring& key,
                                  const std::wstring& value,
                                  std::span<const HolderFilterKey> ints,
                                  std::span<const HolderFilterKey> doubles) {
  using data_wapi_signal::CirHolderData;
  if (key == L"filterName")
    return
        [value](const CirHolderData& r) { return r.holderName.find(value) != std::wstring::npos; };
  // The integer table is searched first, so a key in both tables reads as an integer. The lambdas
  // hold copies of the floor and the field pointer, so the condition may outlive |value| and the
  // tables.
  for (const HolderFilterKey& k : ints) {
    if (key == k.key) {
      const double floor = FilterIntegerOf(value);
      const auto field = k.field;
      return [field, floor](const CirHolderData& r) { return field(r) >= floor; };
    }
  }
  for (const HolderFilterKey& k : doubles) {
    if (key == k.key) {
      const double floor = FilterDoubleOf(value);
      const auto field = k.field;
      return [field, floor](const CirHolderData& r) { return field(r) >= floor; };
    }
  }
  return nullptr;
}

void HideFailingFundRows(DuiLib::CListUI* list,
                         const std::vector<data_wapi_signal::CirHolderData>& funds,
                         const HolderCondition& keeps) {
  if (!list || !keeps)
    return;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* row = list->GetItemAt(i);
    const size_t at = static_cast<size_t>(TagInt(row));
    // A negative tag becomes a huge index and fails the size check, just like a tag past the end.
    if (row->IsOwnVisible() && at < funds.size() && !keeps(funds[at]))
      row->SetVisible(false);
  }
}

void SetPeriodFilterKeys(DuiLib::CControlUI* avg_edit,
                         DuiLib::CControlUI* rise_edit,
                         const std::wstring& days) {
  const wchar_t* avg = days == L"30"   ? L"filterAvgChgThirtyDays"
                       : days == L"60" ? L"filterAvgChgSixtyDays"
                       : days == L"90" ? L"filterAvgChgNinetyDays"
                                       : nullptr;
  const wchar_t* rise = days == L"30"   ? L"filterRiseTwentyPercentRatioThirtyDays"
                        : days == L"60" ? L"filterRiseTwentyPercentRatioSixtyDays"
                        : days == L"90" ? L"filterRiseTwentyPercentRatioNinetyDays"
                                        : nullptr;
  // Both keys change together or not at all, so a call cannot leave the two edits on different
  // periods.
  if (avg && avg_edit && rise_edit) {
    avg_edit->SetUserData(avg);
    rise_edit->SetUserData(rise);
  }
}

data_wapi_signal::CirHolderData FundRecordOf(
    const std::vector<data_wapi_signal::CirHolderData>& funds,
    int holder_id) {
  data_wapi_signal::CirHolderData found;
  for (const auto& f : funds) {
    if (f.holderId == holder_id && holder_id > 0)
      found = f;
  }
  return found;
}

}  // namespace private_funds
