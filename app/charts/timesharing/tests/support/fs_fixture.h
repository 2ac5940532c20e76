// Scripted data for the time-sharing chart's tests, benchmarks and
// fs_render: the quote access's fake over a small market with the chart's
// recording services, and generated minute days.
#ifndef APP_CHARTS_TIMESHARING_TESTS_SUPPORT_FS_FIXTURE_H_
#define APP_CHARTS_TIMESHARING_TESTS_SUPPORT_FS_FIXTURE_H_

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/fs_line_services.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "platform/duikit/duilib.h"

namespace fsline::testing {

// The quote access's fake with the chart's own services: the file CDN, the
// watchlist, the picker and the warning box. Known codes: 1/"600000"
// 浦发银行, 0/"000001" 平安银行, 1/"000001" 上证指数 and 0/"399001" 深证成指
// (the two indices), 1/"601318" 中国平安, and anything added; the trading
// periods 09:30-11:30 and 13:00-15:00 on markets 0, 1 and 9; the market
// minute of 2026-12-18 10:00.
class RecordingServices : public quote_access::testing::FakeQuoteAccess, public IFsLineServices {
 public:
  RecordingServices();
  ~RecordingServices() override;  // restores the default services

  // Recorded as "file" with "<server path>|<local path>" as its text.
  int64_t RequestFileCDNFirst(const std::wstring& server_path,
                              const std::wstring& local_path,
                              int flag) override;

  // The watchlist: |watched| holds the securities in it; adds and removals
  // are recorded as requests "zxg+" (id the group) and "zxg-".
  int IsInZxg(int16_t market, const std::wstring& code, int group) override;
  std::vector<WatchGroup> ZxgGroups() override { return groups; }
  int AddToZxg(int16_t market, const std::wstring& code, int group) override;
  int DelFromZxg(int16_t market, const std::wstring& code) override;
  // The picker answers |pick| (none: cancelled) and records a request
  // "pick"; a warning is recorded as "warn" with its body in |warnings|.
  bool PickShare(CShare_Name_Dlg* picker, HWND owner, int16_t* market, std::string* code) override;
  void ShowWarning(HWND owner, const std::wstring& title, const std::wstring& body) override;

  // The same periods of a day on markets 0, 1 and 9.
  void SetDayPeriods(const std::vector<structs::TradePeriod>& day);

  std::set<std::pair<int16_t, std::wstring>> watched;
  std::vector<WatchGroup> groups;
  std::optional<std::pair<int16_t, std::string>> pick;
  std::vector<std::wstring> warnings;
};

// A full trading day as the data center delivers it: the opening point
// (minute 0), then 09:30-11:29 and 13:00-15:00 (242 points), prices walking
// around |base| by |seed|; |count| cuts it short.
std::vector<structs::MinutePoint> MakeDay(double base, int seed, int count = 242);
// The minutes of a full day in the data center's order, as MakeDay has
// them.
std::vector<int> DayMinutes();

// Emits on the data center's hub as the data center would.
void EmitMinutes(int16_t market,
                 const std::string& code,
                 const std::vector<structs::MinutePoint>& points,
                 double pre_close);
void EmitBatch(int16_t market,
               const std::string& code,
               const std::map<int32_t, std::vector<structs::MinutePoint>>& days,
               const std::map<int32_t, double>& refs);
void EmitQuote(int16_t market, const std::string& code, double now, double pre_close, double open);
void EmitCPTMin(int16_t market, int32_t sequence, int32_t date, int32_t time);

// Trading days before |day| (weekdays).
std::vector<int32_t> PastDays(int32_t day, int count);

// A full chart of 1/"600000" at |width| × |height| with |days| days (today
// the newest); |auction| shows the call-auction strip.
void FillChart(CFSLineChartPanelUI* chart, int width, int height, int days, bool auction);

// Opens the built skin package (windows, menus, texts) once; false when it
// is missing.
bool LoadSkinPackage();

// A 900 × 560 kit window whose layout is one vertical container "root", to
// host charts in a real window.
class ChartHost : public DuiLib::WindowImplBase {
 public:
  DuiLib::CPaintManagerUI& pm() { return m_pm; }
  DuiLib::CContainerUI* root() {
    return static_cast<DuiLib::CContainerUI*>(m_pm.FindControl(_T("root")));
  }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("<Window size=\"900,560\"><VerticalLayout name=\"root\"/></Window>");
  }
  LPCTSTR GetWindowClassName() const override { return _T("FsChartKitTestHost"); }
};

// The element of |text| in the chart's open right-click menu; null when
// there is none.
DuiLib::CMenuElementUI* MenuItem(CFSLineChartPanelUI* chart, const wchar_t* text);
// Closes every open menu and forgets the menus' manager.
void CloseAllMenus();

}  // namespace fsline::testing

#endif  // APP_CHARTS_TIMESHARING_TESTS_SUPPORT_FS_FIXTURE_H_
