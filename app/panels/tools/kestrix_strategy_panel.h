// MarketHuShenToolKestrixStrategyPanel (Kestrix策略, page 52): the strategy's
// article page (a web page that reports the shown article with
// "user.info") beside the article's stock pools: one label per tag, the
// selected tag's stocks with their entry date, floating profit, exit date
// and realised return (GridModelKestrixStrategy) and a day K-line chart of
// the selected stock. The page's address carries no token (the page asks
// for it with getToken).
//
// UI thread only.
#ifndef APP_PANELS_TOOLS_KESTRIX_STRATEGY_PANEL_H_
#define APP_PANELS_TOOLS_KESTRIX_STRATEGY_PANEL_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/tools/grid_model_kestrix_strategy.h"
#include "app/webapi/juece_records.h"
#include "base/sigslot.h"
#include "platform/webview/cef_web_ui.h"

class CCommonGridUI;
namespace kline {
class CKLineChartPanelUI;
}

class MarketHuShenToolKestrixStrategyPanel
    : public duilib_base::PanelBase,
      public cefrel::IOnjsDialogHandler,
      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit MarketHuShenToolKestrixStrategyPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolKestrixStrategyPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  // A "user.info" text: the article's request; true when one was sent.
  bool TakePageCommand(const std::string& utf8_json);
  void RequestArticleTagStocks(int article_id);
  void OnArticleTagStockRsp(int ok, const data_wapi_signal::GetKestrixclArticleTagStockRsp& rsp);
  void BuildTagLabels();
  void SelectTag(int tag);
  void OnModelDataReady(GridModelKestrixStrategy* model);

  // The page's address: IDR_URL_KESTRIXCL with an empty token and the day.
  static std::wstring PageUrl();
  int64_t request_id() const { return request_id_; }
  const std::string& entry_time() const { return entry_time_; }
  int TabPage() const;
  const std::map<int, std::wstring>& tag_names() const { return tag_names_; }

 private:
  void SelectTab(int page);
  bool OnPanelNotify(void* param);
  void OnTagSelected(DuiLib::TNotifyUI& msg);

  CCefWebUI* web_ = nullptr;
  CCommonGridUI* grid_ = nullptr;
  kline::CKLineChartPanelUI* chart_ = nullptr;
  DuiLib::CContainerUI* labels_ = nullptr;
  GridModelKestrixStrategy* model_ = nullptr;  // Owned by the grid.
  int64_t request_id_ = 0;
  std::string entry_time_ = "---";
  std::map<int, std::wstring> tag_names_;
  std::map<int, std::vector<GridModelKestrixStrategy::Item>> tag_stocks_;
  int current_tag_ = 0;
  bool data_ready_ = false;
  bool registered_ = false;

  DUI_DECLARE_MESSAGE_MAP()
};

#endif  // APP_PANELS_TOOLS_KESTRIX_STRATEGY_PANEL_H_
