// MarketHuShenToolSWXGPanel: 四维追踪榜 of the 沪深 tool pages (page 76).
// For one trade date the server's four-dimension model puts stocks into
// three pools (短线池, 中线池, 全亮池). The user narrows the pool by scope (a
// board or a watchlist group), sector, resonance condition and concept
// block, may exclude the STAR market and ChiNext, and hides locally the
// stocks whose three-day change lies above a typed limit. The page shows the
// lamps of four indices, each pool's size, the pool's quote grid
// (GridModelSwxg) and the selected stock's day K-line with the
// four-dimension indicators; from the grid it opens a stock's themes, its
// sector's page or its own page.
//
// Requests: the trade dates (500 while the shared panel date list is empty,
// else the newest 5; the reply is merged into that list and the picker
// offers the merged list), the sectors of the chosen day, the resonance
// conditions and the stock pick; only the reply to the last request of each
// kind is used. Sector names reach the sector combo as kit markup, escaped.
// A theme the theme pop-up opens arrives as a task that owns its block list.
//
// UI thread only. The factory creates the panel; the grid owns its model.
#ifndef APP_PANELS_TOOLS_SWXG_PANEL_H_
#define APP_PANELS_TOOLS_SWXG_PANEL_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/browser/tcxk_frames.h"
#include "app/duilib_base/panel_base.h"
#include "app/panels/tools/grid_model_swxg.h"
#include "app/webapi/pick_records.h"
#include "app/webapi/web_rules.h"
#include "base/sigslot.h"

class CCommonGridUI;
class CSearchEditUI;
namespace DuiLib {
class CComboUI;
class CDateTimeExUI;
class COptionUI;
}  // namespace DuiLib
namespace data_wapi_signal {
struct GetDayListRsp;
}
namespace kline {
class CKLineChartPanelUI;
}

class MarketHuShenToolSWXGPanel : public duilib_base::PanelBase,
                                  public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_swxg_panel.xml";
  // The quote snapshot of a stock (tests replace the market store's).
  using QuoteReader = std::function<bool(int16_t, const std::string&, data_center::StockHqRecord*)>;

  explicit MarketHuShenToolSWXGPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolSWXGPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitControls();
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // Sends the stock pick for the current choices (nothing while a choice
  // is missing).
  void Query();
  // The stocks of the last pick whose three-day change is within the
  // limit (all with an empty limit), in order; the selected pool's caption
  // gets their number.
  void FilterStocks(std::vector<SwxgStockItem>* out);
  void UpdatePoolLabel(int pool_type, int count);
  void ShowIndexLamps(const std::vector<IndexStatus>& indices);
  void ShowThemePopup(int16_t market, const std::string& code, const std::string& name);
  void OpenSecurityFromTheme(int16_t market,
                             const std::string& code,
                             const std::string& name,
                             const std::vector<TcxkThemeBlock>& blocks);

  void OnDateListRsp(int ok, const data_wapi_signal::GetDayListRsp& rsp);
  void OnBlockListRsp(int ok, const data_wapi_signal::GetBlockListRsp& rsp);
  void OnLightDaysRsp(int ok, const data_wapi_signal::GetFourDimensionsLightDaysRsp& rsp);
  void OnStockPickRsp(int ok, const data_wapi_signal::GetFourDimensionsStockPickRsp& rsp);
  // The model's listener: the filter again after each quote-list answer.
  void OnModelQuotes(GridModelSwxg* model);

  void OnQuery(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnDateSet(DuiLib::TNotifyUI& msg);
  void OnDayLimitChanged(DuiLib::TNotifyUI& msg);
  void OnResetFilter(DuiLib::TNotifyUI& msg);
  void OnOpenTriggerPage(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(void* param);
  bool OnSearchEditNotify(void* param);

  // The pool type of the selected option (1 to 3), -1 without one.
  int PoolType() const;
  void set_quote_reader(QuoteReader reader) { quote_reader_ = std::move(reader); }
  void set_spawn(mainpanel::SpawnFn spawn) { spawn_ = std::move(spawn); }
  int64_t date_request_id() const { return pending_[0]; }
  int64_t block_request_id() const { return pending_[1]; }
  int64_t light_days_request_id() const { return pending_[2]; }
  int64_t pick_request_id() const { return pending_[3]; }
  const std::vector<SwxgStockItem>& all_stocks() const { return all_stocks_; }
  const std::vector<std::pair<std::string, std::string>>& concept_blocks() const {
    return concept_blocks_;
  }
  const std::vector<std::wstring>& chart_indicators() const { return chart_indicators_; }
  CCommonGridUI* grid() const { return grid_; }
  GridModelSwxg* model() const;
  MarketTcxkSstcFrame* theme_popup() const { return theme_popup_.get(); }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  // The theme pop-up's double-click, posted to the UI loop: the task owns
  // the block list and reaches the panel only while the panel lives.
  class ThemeOpener : public ITcxkThemeOpener {
   public:
    explicit ThemeOpener(MarketHuShenToolSWXGPanel* panel) : panel_(panel) {}
    void OnShowSingleStock(const std::wstring& theme_code,
                           std::vector<TcxkThemeBlock> blocks) override;

   private:
    MarketHuShenToolSWXGPanel* panel_;
  };

  static int ComboTag(DuiLib::CComboUI* combo);
  void AddComboEntry(DuiLib::CComboUI* combo, const std::wstring& text, int tag, int at = -1);
  // The concept blocks (kind 3) of a stock from the market's block data.
  static std::vector<TcxkThemeBlock> ConceptBlocksOf(int16_t market, const std::string& code);
  void ApplyFilterToModel();

  DuiLib::CDateTimeExUI* date_ = nullptr;  // Controls: owned by the control tree.
  DuiLib::CComboUI* combo_stock_ = nullptr;
  DuiLib::CComboUI* combo_block_ = nullptr;
  DuiLib::CComboUI* combo_day_type_ = nullptr;
  CSearchEditUI* search_ = nullptr;
  DuiLib::COptionUI* pools_[3] = {};
  DuiLib::COptionUI* remove_kcb_ = nullptr;
  DuiLib::COptionUI* remove_cyb_ = nullptr;
  DuiLib::CControlUI* day_limit_ = nullptr;
  CCommonGridUI* grid_ = nullptr;
  kline::CKLineChartPanelUI* kchart_ = nullptr;

  std::map<int32_t, std::wstring> stock_scopes_;
  std::vector<std::wstring> chart_indicators_;
  std::vector<SwxgStockItem> all_stocks_;
  // GBK (code, name) of the concept blocks met so far.
  std::vector<std::pair<std::string, std::string>> concept_blocks_;
  std::unique_ptr<MarketTcxkSstcFrame> theme_popup_;
  std::shared_ptr<ThemeOpener> theme_opener_;
  int query_pool_type_ = -1;  // The pool type of the last query sent.
  int64_t pending_[4] = {};   // Date list, block list, resonance conditions, stock pick.
  QuoteReader quote_reader_;
  mainpanel::SpawnFn spawn_;
  RECT logged_rect_ = {};
  std::wstring last_logged_limit_;  // The limit of the last filter line logged.
};

#endif  // APP_PANELS_TOOLS_SWXG_PANEL_H_
