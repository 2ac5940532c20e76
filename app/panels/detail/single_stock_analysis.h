// SingleStockAnalysis: the single-stock page's analysis area below the
// chart and its web pages: the area's switch and tabs (money flow, news,
// notices, reports, owner blocks, block trades, valuation), the money-flow
// view with its day count and daily history, the one web view the news,
// notice and report tabs share, the company page's web view, the addresses
// of both, and the commands their pages send.
//
// The page owns one and is its owner: it finds the controls of the page's
// layout, tells the shown stock, asks the controller for the money-flow
// history and has the lists and the valuation tab request their data.
//
// UI thread only.
#ifndef APP_PANELS_DETAIL_SINGLE_STOCK_ANALYSIS_H_
#define APP_PANELS_DETAIL_SINGLE_STOCK_ANALYSIS_H_

#include <functional>
#include <memory>
#include <string>

#include "app/panels/detail/money_flow_view.h"
#include "app/panels/detail/single_stock_controller.h"
#include "platform/duikit/duilib.h"

class CCefWebUI;
class ICefFrameHandler;
namespace cefrel {
class JsCallbackFunction;
}  // namespace cefrel
namespace duilib_base {
class ControlHolder;
}  // namespace duilib_base
namespace webview {
class IWebPage;
}  // namespace webview

namespace single_detail {

// What the analysis area asks of the page that shows it.
class ISingleStockAnalysisOwner {
 public:
  virtual ~ISingleStockAnalysisOwner() = default;
  // A control of the page's layout by name (null when absent).
  virtual DuiLib::CControlUI* FindPageControl(const wchar_t* name) const = 0;
  // The page itself: its option groups are named after it.
  virtual DuiLib::CControlUI* PageControl() = 0;
  virtual int ShownMarket() const = 0;
  virtual const std::wstring& ShownCode() const = 0;
  virtual const std::wstring& ShownName() const = 0;
  // The frame handler of the page's web views.
  virtual ICefFrameHandler* WebFrameHandler() = 0;
  // The controller's request of the daily money-flow history.
  virtual void RequestMoneyFlowHistory() = 0;
  // The block-trade list of the shown stock asked for.
  virtual void RequestBlockTrades() = 0;
  // The valuation tab's two requests for the shown stock.
  virtual void RequestValuation() = 0;
  // The screen rectangle of a control as the stages' log lines write it.
  virtual std::wstring ControlRectText(const wchar_t* name) const = 0;
};

class SingleStockAnalysis {
 public:
  // Commands of the page's web pages: "open.zx-info-list" (a news, notice or
  // report item in the web pop-up) and "open.web" (a page in the pop-up);
  // every command then goes on to the common handler, whose answer is
  // returned. |sender| is the name of the web control that sent it.
  using CommonCommandHandler = std::function<
      bool(const std::string& name, const std::string& json, const std::wstring& sender)>;
  static void SetCommonCommandHandler(CommonCommandHandler handler);

  explicit SingleStockAnalysis(ISingleStockAnalysisOwner* owner);
  // The web views outlive the part: they forget it.
  ~SingleStockAnalysis();
  SingleStockAnalysis(const SingleStockAnalysis&) = delete;
  SingleStockAnalysis& operator=(const SingleStockAnalysis&) = delete;

  // Once the page's layout is built: the tabs' group, the shared web view,
  // the area closed; false when the layout lacks the area.
  bool Init();

  // Money-flow view of the day count 1, 3, 5, 10 or 20.
  void SetMoneyFlowDayCount(int days);
  void OnStockMFlow(const structs::GetStockMFlow_ans& flow);
  void OnStockMFlowByDay(const structs::GetStockMFlowByDay_ans& flows);
  // Today's record and the history forgotten, the view drawn empty.
  void ResetMoneyFlow();
  // The pie, the class labels, the main-force labels and the two bar charts
  // from today's record, the daily history and the day count.
  void UpdateMoneyFlowView();
  int money_flow_day_count() const { return mflow_.day_count; }
  size_t money_flow_history_size() const { return mflow_.days.size(); }

  // The area's switch and tabs.
  void ToggleAnalysisPanel();
  void OnCostFundTabClick();
  void OnNewsTabClick();
  void OnNoticeTabClick();
  void OnReportTabClick();
  void OnOwnerBlockTabClick();
  void OnBlockTradeTabClick();
  void OnIndexValuationSpaceClick();
  // The block-trade page, opened from a block-trade mark.
  void ShowBlockTradeTab();
  void OnSimpleAnalysisLayoutVisibleChanged(bool visible);
  // The "click" names of the day options, the switch and the tabs; false
  // when |name| is none of them.
  bool OnClick(const std::wstring& name);
  // A selected tab option |name|: the news page's date range shows only
  // with the news tab. False when |name| is no tab of the area.
  bool OnTabSelected(const std::wstring& name);
  // A new stock: the shown web page loaded again, the open block-trade tab
  // asked again.
  void ReloadShownWebPage();
  void RefreshBlockTradeTab();
  // "data_time_ex_notify_set_time" of the news page's date range: the shown
  // analysis page is loaded again.
  void OnNewsDateChanged(DuiLib::TNotifyUI& msg);

  // The web pages: the shared view moved into |container| with its page;
  // the addresses by container name; the company page.
  bool CreateWebPanelByName(DuiLib::CContainerUI* container);
  void GetWebUrlByName(const std::wstring& name, std::wstring* url);
  void BuildF10Url(std::wstring* url);
  void LoadCompanyPage();
  bool OnjsCallback(const std::string& name, const std::string& json, const std::wstring& sender);
  // Load reports of the web pages (logged; a TOKEN value masked).
  void OnWebLoading(const std::wstring& url);
  void OnWebLoaded(const std::wstring& url);
  void OnWebLoadFailed(const std::wstring& url);

  const std::wstring& analysis_group() const { return analysis_group_; }
  // The shared page of the web tabs and the company page (null until first
  // shown).
  webview::IWebPage* analysis_page() const;
  webview::IWebPage* company_page() const;
  CCefWebUI* analysis_web() const { return analysis_web_; }

 private:
  DuiLib::CControlUI* Find(const wchar_t* name) const { return owner_->FindPageControl(name); }
  void OpenAnalysisPane();
  // A web tab's click: its page, its web page in |container|, the open area.
  void OpenWebTab(int page, const wchar_t* container);
  void BuildAnalysisUrl(const wchar_t* template_id, std::wstring* url);
  // The analysis pages' web view (the control holder's one control, moved
  // into the container of the page shown): a CCefWebUI that sends
  // "open.zx-info-list" to the part, logs its loads and has the small
  // failed and off-line layers.
  CCefWebUI* CreateHeldControl();
  // The three load callbacks of the part's web views.
  void SetWebLoadCallbacks(CCefWebUI* web);
  void LogMoneyFlow(const std::wstring& inflow);

  ISingleStockAnalysisOwner* owner_;
  detail_views::MoneyFlowData mflow_;
  std::wstring analysis_group_;
  std::wstring web_current_name_;  // the container the shared web view shows in
  std::wstring logged_mflow_;
  // The analysis pages' web view and its holder; the company page's web
  // view "stockInfoWeb" (both owned by the controls).
  CCefWebUI* analysis_web_ = nullptr;
  std::unique_ptr<duilib_base::ControlHolder> analysis_holder_;
  CCefWebUI* company_web_ = nullptr;
  // The web views' command receivers: the analysis view's commands come
  // from the container shown, the company page's from "stockInfoWeb".
  std::unique_ptr<cefrel::JsCallbackFunction> analysis_receiver_;
  std::unique_ptr<cefrel::JsCallbackFunction> company_receiver_;
};

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_SINGLE_STOCK_ANALYSIS_H_
