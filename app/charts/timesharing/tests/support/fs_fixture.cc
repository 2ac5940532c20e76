/*
 * Builds a repeatable market for the chart to run against. Constructing RecordingServices installs
 * it as the chart's services; its overrides log requests in one shared list and answer from fields
 * that a test sets beforehand. Data travels the other way through the Emit functions, which pair
 * an answer with the request it belongs to and raise the matching signal on the data center's hub.
 * FillChart joins both directions: it connects a chart, generates days whose prices follow on from
 * each other, and emits them.
 */
#include "app/charts/timesharing/tests/support/fs_fixture.h"

#include <cmath>

#include "datacenter/data_center_signals.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"

namespace fsline::testing {

RecordingServices::RecordingServices() {
  AddCode(1, "600000", sysapi::WideToGbk(L"浦发银行"));
  AddCode(0, "000001", sysapi::WideToGbk(L"平安银行"));
  AddCode(1, "000001", sysapi::WideToGbk(L"上证指数"), 1);
  AddCode(0, "399001", sysapi::WideToGbk(L"深证成指"), 1);
  AddCode(1, "601318", sysapi::WideToGbk(L"中国平安"));
  // The key needs the market as well as the code: "000001" is a stock on market 0 but an index on
  // market 1.
  for (const Key& index : {Key{1, "000001"}, Key{0, "399001"}})
    kinds[index].index = true;
  current_minute = {20261218, 20261218, 1000};
  // Periods are in minutes since midnight: 570 is 9 * 60 + 30, so the two sessions are 09:30-11:30
  // and 13:00-15:00.
  SetDayPeriods({{0, 570, 690}, {0, 780, 900}});
  SetFsLineServices(this);
}

// Clears whatever services are installed, even those of an instance created later, so two
// instances should not overlap in time.
RecordingServices::~RecordingServices() {
  SetFsLineServices(nullptr);
}

void RecordingServices::SetDayPeriods(const std::vector<structs::TradePeriod>& day) {
  periods = {{0, day}, {1, day}, {9, day}};
}

// The returned id is a fixed 77 for each call, so requests can be told apart by their text but not
// by their id.
int64_t RecordingServices::RequestFileCDNFirst(const std::wstring& server_path,
                                               const std::wstring& local_path,
                                               int) {
  Request r;
  r.kind = "file";
  r.text = server_path + L"|" + local_path;
  requests.push_back(r);
  return 77;
}

// The group is ignored: a security counts as watched whichever group it was added to.
int RecordingServices::IsInZxg(int16_t market, const std::wstring& code, int) {
  return watched.count({market, code}) ? 1 : 0;
}

int RecordingServices::AddToZxg(int16_t market, const std::wstring& code, int group) {
  Request r;
  r.kind = "zxg+";
  r.market = market;
  r.code = sysapi::WideToGbk(code);
  r.id = group;
  requests.push_back(r);
  watched.insert({market, code});
  return 0;
}

int RecordingServices::DelFromZxg(int16_t market, const std::wstring& code) {
  Request r;
  r.kind = "zxg-";
  r.market = market;
  r.code = sysapi::WideToGbk(code);
  requests.push_back(r);
  // Erasing a security that is not in the set does nothing, yet the request above is still logged.
  watched.erase({market, code});
  return 0;
}

bool RecordingServices::PickShare(CShare_Name_Dlg* picker,
                                  HWND,
                                  int16_t* market,
                                  std::string* code) {
  Request r;
  r.kind = "pick";
  // The id tells whether the caller passed a picker: 1 if so, 0 for null.
  r.id = picker != nullptr ? 1 : 0;
  requests.push_back(r);
  // On a cancelled pick the outputs stay untouched, while the request has already been logged.
  if (!pick)
    return false;
  *market = pick->first;
  *code = pick->second;
  return true;
}

void RecordingServices::ShowWarning(HWND, const std::wstring&, const std::wstring& body) {
  Request r;
  r.kind = "warn";
  requests.push_back(r);
  warnings.push_back(body);
}

std::vector<int> DayMinutes() {
  std::vector<int> out{0};
  for (int m = 570; m < 690; ++m)
    out.push_back(m);
  // The morning loop stops before 690 but this one includes 900, which gives 1 + 120 + 121 = 242
  // entries.
  for (int m = 780; m <= 900; ++m)
    out.push_back(m);
  return out;
}

// The same arguments give the same day, as the prices come from two sine waves and not from a
// random source. A |count| above 242 is capped, and zero or less gives an empty day.
std::vector<structs::MinutePoint> MakeDay(double base, int seed, int count) {
  std::vector<structs::MinutePoint> out;
  const std::vector<int> minutes = DayMinutes();
  for (int i = 0; i < count && i < static_cast<int>(minutes.size()); ++i) {
    structs::MinutePoint p;
    p.minute = static_cast<int16_t>(minutes[i]);
    // The seed shifts the phase by 37 points, so days with different seeds take different shapes.
    const double t = i + seed * 37;
    // The waves add up to at most 1.8 percent either way, so a base of 10 stays within 9.82 and
    // 10.18. Prices are rounded to two decimals.
    p.price =
        std::round((base * (1 + 0.012 * std::sin(t / 23.0) + 0.006 * std::sin(t / 5.3))) * 100) /
        100;
    p.price2 = p.price;
    // The opening point carries no volume. The next 29 points get an extra that shrinks by 60 a
    // minute, from 1940 at i = 1 to 260 at i = 29, which imitates a busy opening.
    p.volume = i == 0 ? 0
                      : static_cast<int64_t>(100 * (800 + 600 * std::fabs(std::sin(t / 7.0)) +
                                                    (i < 30 ? 2000 - 60 * i : 0)));
    p.amount = p.price * static_cast<double>(p.volume);
    out.push_back(p);
  }
  return out;
}

void EmitMinutes(int16_t market,
                 const std::string& code,
                 const std::vector<structs::MinutePoint>& points,
                 double pre_close) {
  structs::GetMinData_ans ans;
  ans.vecMinute = points;
  ans.preClose = pre_close;
  structs::GetMinData_req req;
  req.market = market;
  req.code = code;
  structs::ResultMsg msg;
  data_center::DataCenterSignals::GetInstance()->rtMinData(ans, req, msg);
}

void EmitBatch(int16_t market,
               const std::string& code,
               const std::map<int32_t, std::vector<structs::MinutePoint>>& days,
               const std::map<int32_t, double>& refs) {
  structs::GetHisMinBatchData_ans ans;
  ans.points = days;
  ans.refPrices = refs;
  structs::GetHisMinBatchData_req req;
  req.market = market;
  req.code = code;
  structs::ResultMsg msg;
  data_center::DataCenterSignals::GetInstance()->hisMinBatch(ans, req, msg);
}

// The high and low are set 1 percent around |now|. |pre_close| is a divisor and must not be zero:
// 10.1 against 10 gives a change of 1 percent.
void EmitQuote(int16_t market, const std::string& code, double now, double pre_close, double open) {
  structs::RegStockHq_ans ans;
  data_center::StockHqRecord r;
  r.market = market;
  r.code = code;
  r.lastPrice = now;
  r.preClosePrice = pre_close;
  r.openPrice = open;
  r.highPrice = now * 1.01;
  r.lowPrice = now * 0.99;
  r.changePercent = (now - pre_close) / pre_close * 100;
  ans.stocks.push_back(r);
  data_center::DataCenterSignals::GetInstance()->stockHq(ans, {}, {});
}

void EmitCPTMin(int16_t market, int32_t sequence, int32_t date, int32_t time) {
  structs::RegCPTMin_ans ans{sequence, date, time};
  structs::RegCPTMin_req req;
  req.market = market;
  data_center::DataCenterSignals::GetInstance()->regCPTMin(ans, req, {});
}

// Steps back one calendar day at a time and keeps Monday to Friday; public holidays are not
// skipped. The result is oldest first and excludes |day| itself: five days before Friday 20261218
// are 20261211 and 20261214 to 20261217.
std::vector<int32_t> PastDays(int32_t day, int count) {
  std::vector<int32_t> out;
  int y = day / 10000, m = day / 100 % 100, d = day % 100;
  auto weekday = [](int yy, int mm, int dd) {
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count towards the previous year, so that a leap day affects only the
    // dates after it. The result is 0 for Sunday and 6 for Saturday.
    if (mm < 3)
      yy -= 1;
    return (yy + yy / 4 - yy / 100 + yy / 400 + t[mm - 1] + dd) % 7;
  };
  static const int dim[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  while (static_cast<int>(out.size()) < count) {
    if (--d == 0) {
      if (--m == 0) {
        m = 12;
        --y;
      }
      // The plain division by four is enough for the years 1901 to 2099.
      d = dim[m - 1] + (m == 2 && y % 4 == 0 ? 1 : 0);
    }
    const int w = weekday(y, m, d);
    if (w != 0 && w != 6)
      out.insert(out.begin(), y * 10000 + m * 100 + d);
  }
  return out;
}

void FillChart(CFSLineChartPanelUI* chart, int width, int height, int days, bool auction) {
  chart->SetCompactMode(0);
  chart->SetStock(1, L"600000", INT_MAX, false);
  chart->SetPos({0, 0, width, height});
  chart->bShowAuction = auction;
  chart->OnConnect();
  // Taken from the chart after it has connected, so the generated past days end just before the
  // day the chart itself regards as current.
  const int32_t today = chart->cptMin.dwTradeSequence;
  if (days > 1) {
    chart->nDayNum = days;
    chart->SwitchPeriod(101);
    std::map<int32_t, std::vector<structs::MinutePoint>> batch;
    std::map<int32_t, double> refs;
    int k = 0;
    double base = 10.0;
    for (int32_t d : PastDays(today, days - 1)) {
      batch[d] = MakeDay(base, ++k);
      refs[d] = base;
      // Each day starts from the previous day's last price, which is also its reference price, so
      // the days join without a jump.
      base = batch[d].back().price;
    }
    EmitBatch(1, "600000", batch, refs);
    EmitMinutes(1, "600000", MakeDay(base, 99), base);
    // Calling MakeDay again with seed 99 reproduces the day just emitted, so the quote agrees with
    // the last minute.
    EmitQuote(1, "600000", MakeDay(base, 99).back().price, base, base);
  } else {
    EmitMinutes(1, "600000", MakeDay(10.0, 99), 10.0);
    EmitQuote(1, "600000", MakeDay(10.0, 99).back().price, 10.0, 10.0);
  }
  if (auction) {
    structs::GetStockHqSnap_ans snap;
    for (int i = 0; i < 10; ++i) {
      structs::StockHqSnapPoint p;
      p.tick.time = 91500 + i * 100;
      // The factor runs through -2, 0, 2, -1, 1 and repeats, so prices move between 9.96 and
      // 10.04.
      p.tick.price = 10.0 + 0.02 * ((i * 7) % 5 - 2);
      p.tick.volume = 100 * (3000 + 400 * i);
      snap.points.push_back(p);
    }
    structs::GetStockHqSnap_req req;
    req.market = 1;
    req.code = "600000";
    // The snapshot is handed straight to this chart instead of going through the hub.
    chart->OnStockHqSnap(snap, req, {});
  }
  chart->SetPos({0, 0, width, height});
}

bool LoadSkinPackage() {
  // The static is initialised on the first call only, so a failed opening is remembered and not
  // tried again.
  static const bool loaded =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  return loaded;
}

// Returns the first item whose text matches exactly. A closed menu gives null.
DuiLib::CMenuElementUI* MenuItem(CFSLineChartPanelUI* chart, const wchar_t* text) {
  DuiLib::CMenuUI* list = chart->RightMenuList();
  for (int i = 0; list && i < list->GetCount(); ++i) {
    DuiLib::CControlUI* c = list->GetItemAt(i);
    if (c->GetText() == text)
      return static_cast<DuiLib::CMenuElementUI*>(c->GetInterface(_T("MenuElement")));
  }
  return nullptr;
}

void CloseAllMenus() {
  // The close-all broadcast goes out before the manager is cleared. The observer is global, so a
  // manager left in it would carry over to the next menu.
  DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
      DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});
  DuiLib::CMenuWnd::GetGlobalContextMenuObserver().SetManger(nullptr);
}

}  // namespace fsline::testing
