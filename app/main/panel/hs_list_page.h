// The 沪深 page's lists until the market panels land: the securities of
// each list of the page's second-level navigation, read from the market
// store, shown in the common quote grid (CCommonGridUI) on a
// StockListModel with the standard quote columns; and the creators of the
// grid hosts for the control factory.
//
// UI thread only.
#ifndef APP_MAIN_PANEL_HS_LIST_PAGE_H_
#define APP_MAIN_PANEL_HS_LIST_PAGE_H_

#include <functional>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "base/sigslot.h"

namespace mainpanel {

// The lists, in the order of the navigation items IDR_TEXT_BIZ_HQ_0..6.
enum HsList {
  kHsAll = 0,       // 沪深A股
  kHsShanghai = 1,  // 上证A股
  kHsShenzhen = 2,  // 深证A股
  kHsStar = 3,      // 科创板
  kHsSme = 4,       // 中小板
  kHsGrowth = 5,    // 创业板
  kHsBeijing = 6,   // 北交所
  kHsListCount = 7,
};

// The list whose navigation text is |title|; -1 for none.
int HsListIndex(const std::wstring& title);
// The list's securities from the market store, Shanghai first, in code
// order; empty for an unknown list or an unloaded store.
std::vector<QuoteRow> HsListSecurities(int list);
// The standard column ids the lists show.
const std::vector<int>& HsListColumns();

// Calls |changed| on every code-table answer of the data center (the
// store's tables are renewed before it), so a list read from an empty
// store at start can be read again once the data files are in.
class HsListCodesWatcher : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit HsListCodesWatcher(std::function<void()> changed);
  ~HsListCodesWatcher() override;

 private:
  void OnCodes(const data_center::structs::RegCodes_ans& ans,
               const data_center::structs::RegCodes_req& req,
               const data_center::structs::ResultMsg& msg);

  std::function<void()> changed_;
};

// True when both lists hold the same securities in the same order.
bool SameSecurities(const std::vector<QuoteRow>& a, const std::vector<QuoteRow>& b);

// Supplies the control factory's creators of CGridCtrlUI and
// CMiniGridCtrlUI (app_main_frame::SetCustomControlCreator).
void SupplyGridControlCreators();

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_HS_LIST_PAGE_H_
