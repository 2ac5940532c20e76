// MarketHuShenToolHandicapKillPanel (盘口杀, page 55): the user's monitored
// stocks (and, when asked, the default watchlist group's) in a list with a
// check box, number, name, code, price and change each, beside a wall of
// 2, 3, 4 or 6 day-K-line charts of the checked stocks, paged with the
// mouse wheel. Every chart carries the same three indicators. Stocks are
// added by code and removed from a row's menu; the list, the store and the
// quote lists belong to MarketHuShenToolHandicapKillController.
//
// UI thread only.
#ifndef APP_PANELS_TOOLS_HANDICAP_KILL_PANEL_H_
#define APP_PANELS_TOOLS_HANDICAP_KILL_PANEL_H_

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/tools/handicap_kill_controller.h"
#include "base/sigslot.h"

namespace DuiLib {
class CListUI;
class COptionUI;
}  // namespace DuiLib
namespace kline {
class CKLineChartPanelUI;
}

class MarketHuShenToolHandicapKillPanel : public duilib_base::PanelBase,
                                          public sigslot::has_slots<sigslot::multi_threaded_local>,
                                          public IHqToolHandicapKillHanlder {
 public:
  static constexpr int kMaxCharts = 6;

  explicit MarketHuShenToolHandicapKillPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolHandicapKillPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  void OnMonitorStocksChanged(const std::vector<MonitorStockItem>& stocks, int flag) override;
  // Layouts 0 to 3: 1×2, 1×3, 2×2, 2×3.
  void SetLayout(int index);
  void ShowCharts();
  void RebuildList();
  void RebuildCheckedList();
  // The wheel's paging.
  void PageUp();
  void PageDown();
  // Adds the code of the entry in both markets that know it.
  void AddTypedCode();
  // The watchlist switch and the all-check box.
  void IncludeWatchlist(bool on);
  void CheckAll(bool on);
  // The row menu's delete.
  void DeleteStock(int16_t market, const std::wstring& code);
  // Opens a row's stock (indices and blocks: a warning, nothing opens).
  bool OpenRow(int16_t market, const std::wstring& code);

  MarketHuShenToolHandicapKillController* controller() const { return controller_.get(); }
  const std::vector<MonitorStockItem>& all_stocks() const { return all_; }
  const std::vector<MonitorStockItem>& checked_stocks() const { return checked_; }
  int first_index() const { return first_; }
  int chart_count() const { return chart_count_; }
  kline::CKLineChartPanelUI* chart(int i) const { return charts_[i]; }

 private:
  void InitControls();
  void FillRow(DuiLib::CControlUI* row, const MonitorStockItem& stock, int number);
  // Fills the rows again when they show all stocks in order; false (and
  // nothing changed) when they do not.
  bool RefillRows();
  bool Marked(const MonitorStockItem& stock);
  bool Shows(const MonitorStockItem& stock) const;
  bool OnPanelNotify(void* param);

  void OnAddClick(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  void OnLayoutSelect(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnItemRClick(DuiLib::TNotifyUI& msg);
  void OnItemActivate(DuiLib::TNotifyUI& msg);

  std::unique_ptr<MarketHuShenToolHandicapKillController> controller_;
  DuiLib::COptionUI* jkzx_check_ = nullptr;
  DuiLib::COptionUI* all_check_ = nullptr;
  DuiLib::CControlUI* code_edit_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  DuiLib::CControlUI* tip_layout_ = nullptr;
  DuiLib::CControlUI* kline_layout_ = nullptr;
  std::vector<MonitorStockItem> all_;
  std::vector<MonitorStockItem> checked_;
  std::map<std::wstring, bool> marks_;
  std::vector<std::wstring> indicators_ = {L"趋势长盈2", L"冰火量能", L"多空决策"};
  kline::CKLineChartPanelUI* charts_[kMaxCharts] = {};
  int first_ = 0;
  int layout_ = 3;
  int chart_count_ = 0;
  bool shown_ = false;
  RECT logged_rects_[3] = {};
  std::array<int, 4> logged_state_{-1, -1, -1, -1};

  DUI_DECLARE_MESSAGE_MAP()
};

#endif  // APP_PANELS_TOOLS_HANDICAP_KILL_PANEL_H_
