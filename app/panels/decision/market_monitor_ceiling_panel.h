// MarketMonitorCeilingPanel: the limit-up monitor (涨停监控) of the
// Shanghai/Shenzhen market area. Three grids, one per list kind (涨停板,
// 连续涨停, 涨停打开), show the lists of the trading day picked in the date
// control, with three filters (ST, STAR market, new shares listed within a
// year), the selected stock's day K-line and time-sharing charts and a
// context-menu entry listing the stock's themes.
//
// On the newest trading day (when it is not before the program's start-up
// day) the panel is live: its grids format price and volume cells from the
// live quotes, and every 30 s between 09:00 and 15:30 local time the
// current kind's live file is fetched again and its grid updated in place
// (the user's order and selection stay). A past day is read from its dated
// file: from the day's rows already read, else the local copy, else a
// download (the CDN first).
//
// Downloads go to a temporary name beside the list file and are renamed
// over it only when complete, so a half-written file is never taken for a
// whole one. A file that does not read as a list (cut, binary, short lines)
// logs one error line naming it, shows that kind's failure page and keeps
// the rows it had; a dated copy that failed is removed, so the next visit
// fetches it again. A failed download marks only its own kind.
//
// UI thread only. The parent container owns the panel; the services are
// not owned and outlive it.
#ifndef APP_PANELS_DECISION_MARKET_MONITOR_CEILING_PANEL_H_
#define APP_PANELS_DECISION_MARKET_MONITOR_CEILING_PANEL_H_

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/decision/monitor_ceiling_files.h"
#include "app/webapi/file_records.h"
#include "base/sigslot.h"

class CCommonGridUI;
class GridModelMonitorCeiling;
namespace DuiLib {
class CDateTimeExUI;
}
namespace kline {
class CKLineChartPanelUI;
}

namespace decision {

// What the limit-up monitor asks of the program; tests give their own.
class IMonitorCeilingServices {
 public:
  virtual ~IMonitorCeilingServices() = default;
  // Sends the download (the request id is set here); returns that id.
  virtual int64_t Download(HttpRequestFileCDNFirstInfo request);
  // The local time now.
  virtual std::tm LocalNow();
  // The folder of the list files, ending with "/".
  virtual std::wstring WorkFolder();
  // The trading days (yyyymmdd, ascending) and the program's start-up day.
  virtual std::vector<int32_t> TradeDays();
  virtual int32_t StartupDay();
  // From the code store: a stock's security type (4: the STAR market) and
  // its listing date (yyyymmdd); false when the store does not hold it.
  virtual bool SecurityType(int16_t market, const std::string& code, int* type);
  virtual bool ListingDate(int16_t market, const std::string& code, int32_t* date);
  // The modal pop-up of a stock's themes (GBK code and name).
  virtual void ShowStockThemes(HWND parent,
                               int16_t market,
                               const std::string& code,
                               const std::string& name);
  // The program's services.
  static IMonitorCeilingServices* Default();
};

}  // namespace decision

class MarketMonitorCeilingPanel : public duilib_base::PanelBase,
                                  public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr UINT ListFileTimerId = 75218;
  static constexpr UINT kListFilePeriodMs = 30000;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_juece_panel\\"
      L"market_monitor_ceiling_panel.xml";
  static constexpr const wchar_t* kMenuSkin = L"menu_layout/menu_star.xml";
  // The first trading day the date control offers is the one after it.
  static constexpr int32_t kFirstDayAfter = 20230309;

  // |services| is not owned; null takes the program's.
  explicit MarketMonitorCeilingPanel(DuiLib::CPaintManagerUI* pm,
                                     decision::IMonitorCeilingServices* services = nullptr);
  ~MarketMonitorCeilingPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

  // The download answer of the common hub (every file download of the
  // program: only the list files are taken).
  void OnListFileDownloaded(int ok, const data_wapi_signal::HttpRequestFileCDNFirstRsp& rsp);
  void OnTimer(UINT id);
  void SwitchTab(int kind);
  void ShowList(int kind);
  void LoadAllLists();
  void LoadList(int kind);
  // Reads the date control's date and loads the three lists for it.
  void OnDateSet();

  int current_kind() const { return current_kind_; }
  bool live() const { return live_; }
  int selected_date() const { return selected_date_; }
  int count(int kind) const { return counts_[kind]; }
  bool failed(int kind) const { return failed_[kind]; }
  int64_t last_request_id() const { return last_request_id_; }
  int tab_page() const;
  std::wstring TabText(int kind) const;
  GridModelMonitorCeiling* model(int kind) const;
  CCommonGridUI* grid(int kind) const { return grids_[kind]; }
  const decision::MonitorListStore& lists() const { return lists_; }
  // How many list files were parsed (tests: the cache spares the reads).
  int parses() const { return parses_; }

  // The message map's handlers: the date control's new date, the clicks
  // (retry, tabs) and the filters' selection changes.
  void OnDateNotify(DuiLib::TNotifyUI& msg);
  void OnClickNotify(DuiLib::TNotifyUI& msg);
  void OnFilterChanged(DuiLib::TNotifyUI& msg);

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void InitControls();
  // Fills the date control with the trading days after kFirstDayAfter and
  // selects the last; false when there are none yet.
  bool InitDates();
  void OnTradeDaysAnswer(int ok, const data_wapi_signal::GetDayListRsp& rsp);
  int GetSelectedDate() const;
  void UpdateLiveFlag();
  void DownloadListFile(int kind);
  // Parses |path| (a list file of a kind) into the rows of |date|; false
  // when the file was no list.
  bool ParseListFile(const std::wstring& path, int date);
  void MarkFailed(int kind);
  void ShowPage(int page);
  void SetTabText(int kind);
  void SetChartsStock(int16_t market, const std::string& code);
  std::vector<decision::MonitorCeilingRow> Filtered(
      std::vector<decision::MonitorCeilingRow> rows) const;
  bool OnPanelNotify(void* param);
  void OnGridPainted(WPARAM, LPARAM);

  decision::IMonitorCeilingServices* services_;  // Not owned.
  std::wstring folder_;
  int current_kind_ = 0;
  bool live_ = true;
  int selected_date_ = 0;
  int counts_[decision::kMonitorListKinds] = {0, 0, 0};
  bool failed_[decision::kMonitorListKinds] = {false, false, false};
  decision::MonitorListStore lists_;
  int64_t last_request_id_ = 0;
  int parses_ = 0;
  bool timer_on_ = false;

  // Controls; owned by the control tree.
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CDateTimeExUI* date_ = nullptr;
  CCommonGridUI* grids_[decision::kMonitorListKinds] = {nullptr, nullptr, nullptr};
  DuiLib::COptionUI* tabs_[decision::kMonitorListKinds] = {nullptr, nullptr, nullptr};
  DuiLib::COptionUI* filters_[3] = {nullptr, nullptr, nullptr};
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  kline::CKLineChartPanelUI* fchart_ = nullptr;
  std::wstring logged_rect_;

  // Tasks posted for later hold it weakly.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

#endif  // APP_PANELS_DECISION_MARKET_MONITOR_CEILING_PANEL_H_
