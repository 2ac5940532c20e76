// The fund-list filters of the private-fund views: a "key=value" filter
// becomes a condition on a fund record, found in the view's own tables of
// integer and double keys (each view keeps its tables: which keys read as
// integers is the view's choice), and the condition hides the visible rows
// of the view's fund list that fail it. Also the period options' keys and
// the lookup of a listed fund's record.

#ifndef APP_PANELS_PRIVATE_FUNDS_INTERNAL_HOLDER_FILTERS_H_
#define APP_PANELS_PRIVATE_FUNDS_INTERNAL_HOLDER_FILTERS_H_

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/webapi/holder_records.h"

namespace DuiLib {
class CControlUI;
class CListUI;
}  // namespace DuiLib

namespace private_funds {

using HolderCondition = std::function<bool(const data_wapi_signal::CirHolderData&)>;

// One filter key and the record field it compares.
struct HolderFilterKey {
  const wchar_t* key;
  double (*field)(const data_wapi_signal::CirHolderData&);
};

// A value read as an integer: its leading decimal integer, 0 without one
// or beyond the int32 range.
double FilterIntegerOf(const std::wstring& text);
// A value read as a double; the largest double when it reads as none, so
// the condition hides every row.
double FilterDoubleOf(const std::wstring& text);

// "filterName": the fund's name contains |value|. A key of |ints| or
// |doubles|: the field is at least |value| read as an integer or a double.
// Null for any other key.
HolderCondition HolderConditionOf(const std::wstring& key,
                                  const std::wstring& value,
                                  std::span<const HolderFilterKey> ints,
                                  std::span<const HolderFilterKey> doubles);

// Hides the visible rows of |list| whose record (the row's tag is its index
// in |funds|) fails |keeps|; rows with no record stay as they are.
void HideFailingFundRows(DuiLib::CListUI* list,
                         const std::vector<data_wapi_signal::CirHolderData>& funds,
                         const HolderCondition& keeps);

// Points the period filters' two edits at the keys of |days| ("30", "60" or
// "90"): the average change and the share of 20% rises over those days.
// Other days, or a missing edit, leave both edits as they are.
void SetPeriodFilterKeys(DuiLib::CControlUI* avg_edit,
                         DuiLib::CControlUI* rise_edit,
                         const std::wstring& days);

// The record of |holder_id| in |funds| (the last one when repeated); a
// record of zeros when |holder_id| is not positive or not there.
data_wapi_signal::CirHolderData FundRecordOf(
    const std::vector<data_wapi_signal::CirHolderData>& funds,
    int holder_id);

}  // namespace private_funds

#endif  // APP_PANELS_PRIVATE_FUNDS_INTERNAL_HOLDER_FILTERS_H_
