// The connect page (沪深港通, page 40 of the panel factory): the money that
// flows through the Shanghai/Shenzhen–Hong Kong stock connect.
//
// Page 0 of "tab_hsgt" has two views ("tab_tj"): northbound (沪股通 "hk2sh"
// and 深股通 "hk2sz": the day's remaining quota, a reference stock with its
// live price and a rise/flat/fall bar, the daily net buying chart and the
// top traded stocks) and southbound (港股通(沪) "sh2hk" and 港股通(深)
// "sz2hk": net inflow, quota, change and bar, the intraday chart of quota or
// inflow and the channel's stock list). Page 1 lists the top traded stocks
// of a chosen trading day, page 2 shows a web page of a channel's stocks.
//
// All figures come from five web-API operations; each answer is taken only
// when it carries the id of the last request of its kind. The reference
// stocks' prices come from quote subscriptions that follow the page's
// visibility and the quote connection: a new reference code moves the
// subscription, a lost connection forgets it and the next connection while
// shown registers again, and the page cancels what it holds when it goes.
//
// UI thread only: the web API's and the data center's answers arrive there.
#ifndef APP_PANELS_MARKET_MARKET_HSGT_PANEL_H_
#define APP_PANELS_MARKET_MARKET_HSGT_PANEL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/browser/js_dialog_handler_base.h"
#include "app/duilib_base/panel_base.h"
#include "app/panels/market/hsgt_charts.h"
#include "app/webapi/fund_records.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"
#include "platform/webview/cef_web_ui.h"

namespace data_wapi_signal {
struct GetNowTimeFromServerRsp;
}
class CCommonGridUI;
class CLineChartUI;
namespace DuiLib {
class CDateTimeExUI;
}

// What the page asks the outside world for; the program's form sends to
// the web API and the data center, tests record.
class IHsgtServices {
 public:
  virtual ~IHsgtServices() = default;
  // Each returns the request id (0 when nothing was sent).
  virtual int64_t RequestNetValMinute() = 0;
  virtual int64_t RequestNorthFund() = 0;
  virtual int64_t RequestSouthFund() = 0;
  virtual int64_t RequestTopStocks(int tradeDate) = 0;
  virtual int64_t RequestServerTime() = 0;
  // A quote subscription of one security (kind 11); |operation| 1 register,
  // 2 cancel. False when it could not be sent.
  virtual bool RegQuote(int16_t market, const std::string& code, int operation) = 0;
  virtual bool QuoteConnected() = 0;
  // The address of a web page (text resource |id|; |type| the channel key
  // of the list page, null for none), with the date parameter.
  virtual std::wstring PageAddress(const wchar_t* id, const char* type) = 0;
  // The last of the program's trading days (yyyymmdd), 0 when none.
  virtual int32_t LastTradeDay() = 0;
};
// The program's services (the web API, the data center).
IHsgtServices& DefaultHsgtServices();

class MarketHushenHangqingHSGTPanel : public duilib_base::PanelBase,
                                      public CJsDialogHandlerBase,
                                      public sigslot::has_slots<sigslot::multi_threaded_local>,
                                      public cefrel::IOnBeforePopup {
 public:
  explicit MarketHushenHangqingHSGTPanel(DuiLib::CPaintManagerUI* pm,
                                         IHsgtServices* services = nullptr);
  ~MarketHushenHangqingHSGTPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void Refresh();
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  // Paints, then logs where the view and date buttons lie when that changed.
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  bool OnBeforePopup(const std::wstring&, CCefWebUI*) override { return false; }

  // The answers (also reached through the hubs).
  void OnNetValMinute(int ok, const data_wapi_signal::GetNetValMinuteRsp& rsp);
  void OnNorthFund(int ok, const data_wapi_signal::GetSnFundDataRsp& rsp);
  void OnSouthFund(int ok, const data_wapi_signal::GetSnFundSouthDataRsp& rsp);
  void OnTopStocks(int ok, const data_wapi_signal::GetSDCJGRsp& rsp);
  void OnServerTime(int ok, const data_wapi_signal::GetNowTimeFromServerRsp& rsp);
  void OnNetStatus(const data_center::structs::NetStatus& status);
  void OnStockHq(const data_center::structs::RegStockHq_ans& ans,
                 const data_center::structs::RegStockHq_req& req,
                 const data_center::structs::ResultMsg& msg);

  void RegQuote(int16_t market, const std::string& code);
  void UnRegQuote(int16_t market, const std::string& code);
  void SetUpDownBar(const wchar_t* name, int rise, int flat, int fall);
  // Redraws the southbound chart from the kept list (|inflow|: net inflows).
  void OnSouthChartOption(bool inflow);
  // A page's "open.stock" (setcode, code and type): the stock's detail page
  // with the employee-holding indicator. False when it could not be opened.
  bool OpenStockFromPage(const std::string& json);

  int view() const { return view_; }
  int chosen_date() const { return chosen_date_; }
  const std::string& reference_code(int16_t market) const {
    return market == 1 ? code_hgt_ : code_sgt_;
  }
  bool reference_subscribed(int16_t market) const { return market == 1 ? sub_hgt_ : sub_sgt_; }
  const std::vector<data_wapi_signal::SnFundSouthTrendItem>& south_trend() const { return trend_; }
  CLineChartUI* north_chart() const { return linechart_; }
  CLineChartUI* south_chart() const { return linechart_ggt_; }
  DuiLib::CTabLayoutUI* page_tab() const { return tab_hsgt_; }

 private:
  DUI_DECLARE_MESSAGE_MAP()
  // The message map's entry: clicks and the date picker's choice.
  void OnMapNotify(DuiLib::TNotifyUI& msg);
  void InitControls();
  void InitWebPages();
  bool OnSelf(void* param);
  void OnClick(const std::wstring& name);
  void ShowNorthTop(bool shanghai);
  void ShowSouthList(bool shanghai);
  void OpenListPage(const char* type);
  void DrawNorthChart();
  void ChooseDate(bool request);
  CCommonGridUI* BindGrid(const wchar_t* name);
  DuiLib::CControlUI* Find(const wchar_t* name);

  IHsgtServices* services_;
  int64_t id_top_ = 0;
  int64_t id_minute_ = 0;
  int64_t id_north_ = 0;
  int64_t id_south_ = 0;
  int64_t id_time_ = 0;

  DuiLib::CTabLayoutUI* tab_hsgt_ = nullptr;
  DuiLib::CTabLayoutUI* tab_tj_ = nullptr;
  DuiLib::CTabLayoutUI* tab_sdcjg_sh_ = nullptr;
  DuiLib::CTabLayoutUI* tab_sdcjg_sz_ = nullptr;
  CCommonGridUI* grid_sdcj_stock_ = nullptr;
  CCommonGridUI* grid_hs_stock_ = nullptr;
  CLineChartUI* linechart_ = nullptr;
  CLineChartUI* linechart_ggt_ = nullptr;
  DuiLib::CDateTimeExUI* select_datetime_ = nullptr;
  CCefWebUI* hsgtweb_ = nullptr;
  CCefWebUI* stockweb_ = nullptr;

  std::vector<SnNorthFundHistoryItem> north_days_;
  std::vector<data_wapi_signal::SnFundTopStockItem> top_sh_;
  std::vector<data_wapi_signal::SnFundTopStockItem> top_sz_;
  std::vector<data_wapi_signal::SnFundSouthTrendItem> trend_;
  std::vector<data_wapi_signal::SnFundSouthStockItem> south_sh_;
  std::vector<data_wapi_signal::SnFundSouthStockItem> south_sz_;
  int view_ = 0;
  int chosen_date_ = 0;
  bool shown_ = false;
  std::string code_hgt_;
  std::string code_sgt_;
  bool sub_hgt_ = false;
  bool sub_sgt_ = false;
  std::wstring logged_places_;
};

#endif  // APP_PANELS_MARKET_MARKET_HSGT_PANEL_H_
