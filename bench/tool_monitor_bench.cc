// 盘口杀 and 题材星空 on the UI thread, each beside a same-run peer:
//  - BM_MonitorPush100: a quote push through the controller to the panel
//    with 100 monitored stocks in the 2 x 3 wall, the rows filled again in
//    place (goal: at most 8 ms); BM_MonitorRebuild100, its peer, builds the
//    100 rows anew from their layout as a change of the list does.
//  - BM_MonitorStoreAdd: one stock added to a monitored-stock store of 100
//    (in its own transaction on a real file, deleted again untimed) beside
//    BM_InsertOne, the page SQL bridge's one-row insert (goal: at most
//    1.5 x BM_InsertOne).
//  - BM_LoadChartFile400: a star file of 400 lines read into its records
//    (goal: at most 1 ms).
//  - BM_StarRelayoutPaint1600: the star chart of the page's 200 themes laid
//    out again and painted at 1600 x 600 in the page's default modes, many
//    themes sharing a limit-up count (goal: at most 8 ms and 1.5 x
//    BM_StarChart200); BM_StarChart200 is the chart controls' figure: 200
//    themes, one paint at 1000 x 600.
//  - BM_StarHoverToFrame: the pointer moved onto another star of the page,
//    the chart repainted and the theme's floating frame filled and painted
//    (goal: at most 16 ms).
// Figures are counters of the run; nothing here asserts a time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/browser/market_tcxk_floating_frame.h"
#include "app/controls/chart_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/subject_star_panel_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/main/services/sqlite_operator.h"
#include "app/panels/tools/handicap_kill_panel.h"
#include "app/panels/tools/monitor_stock_store.h"
#include "app/panels/tools/tcxk_panel.h"
#include "app/panels/tools/theme_star_file.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "app/zxg/zxg_object.h"
#include "bench/bench_canvas.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/list_ui.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "qnet/signed_in_user.h"
#include "tools/grid_demo/demo_market.h"

namespace {

// A data folder of the run's own, removed at the end.
class DataDir {
 public:
  DataDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vska-monitorbench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    setenv("VSKA_USER_DATA_DIR", path_.c_str(), 1);
  }
  ~DataDir() {
    unsetenv("VSKA_USER_DATA_DIR");
    std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

DataDir& Dir() {
  static DataDir* dir = new DataDir();
  return *dir;
}

void RegisterControls() {
  dialog_test::LoadSkin();
  DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
  for (const auto* table :
       {&app_controls::LayoutControlClasses(), &app_controls::ChartControlClasses()}) {
    for (const app_controls::ControlClass& c : *table) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
  }
}

// ---- 盘口杀 ----

constexpr int kMonitored = 100;

// The made-up market's 2,000 A shares (Shanghai from 600000) in the market
// store, 100 of them monitored by the signed-in user, the panel built from
// the skin and shown in its 2 x 3 wall.
struct Monitor {
  Monitor() : market(2000) {
    Dir();
    RegisterControls();
    SignedInUser::Account account;
    account.currentUserId = L"bench_user";
    account.loginStatus = 5;
    SignedInUser::GetInstance()->SetAccount(account);
    ZxgGroupStore::GetGroup(0).Clear();
    CMonitorStockDBObject* store = CMonitorStockDBObject::GetInstance();
    store->InitUserDir(L"bench_user");
    store->InitMonitorStockDB();
    for (int i = 0; i < kMonitored; ++i)
      store->AddMonitorStock(1, std::to_wstring(600000 + i));
    host = new DuiLib::CVerticalLayoutUI;
    pm.AttachDialog(host);
    panel = new MarketHuShenToolHandicapKillPanel(&pm);
    panel->Create(host, nullptr);
    host->SetPos(RECT{0, 0, 1600, 900});
    DuiLib::TNotifyUI shown;
    shown.sType = L"visibleseted";
    shown.pSender = panel;
    shown.wParam = 1;
    panel->NotifyPump(shown);
  }
  ~Monitor() { pm.AttachDialog(nullptr); }

  grid_demo::DemoMarket market;
  DuiLib::CPaintManagerUI pm;
  DuiLib::CVerticalLayoutUI* host = nullptr;
  MarketHuShenToolHandicapKillPanel* panel = nullptr;
};

Monitor& TheMonitor() {
  static Monitor* monitor = new Monitor();
  return *monitor;
}

// The program's path of a push: the data center's answer of the Shanghai
// list to the controller, which hands the panel its list again.
void BM_MonitorPush100(benchmark::State& state) {
  Monitor& m = TheMonitor();
  data_center::structs::RegType2StockSimple_ans ans;
  data_center::structs::RegType2StockSimple_req req;
  data_center::structs::ResultMsg ok;
  auto* list = dynamic_cast<DuiLib::CListUI*>(m.panel->FindSubControl(L"monitor_stock_list"));
  for (auto _ : state) {
    state.PauseTiming();
    m.market.PushSome(kMonitored);
    state.ResumeTiming();
    m.panel->controller()->OnType2StockSimpleHQInfoCallback(ans, req, ok);
  }
  state.counters["rows"] = list ? list->GetCount() : -1;
  state.counters["checked"] = static_cast<double>(m.panel->checked_stocks().size());
}
BENCHMARK(BM_MonitorPush100)->Unit(benchmark::kMillisecond);

// The peer: the rows built anew from their layout.
void BM_MonitorRebuild100(benchmark::State& state) {
  Monitor& m = TheMonitor();
  for (auto _ : state)
    m.panel->RebuildList();
}
BENCHMARK(BM_MonitorRebuild100)->Unit(benchmark::kMillisecond);

// One new stock in a store of 100 (a user's hand-picked list): the code
// checked, looked up, inserted and committed on the user's file; it is
// deleted again outside the timing.
void BM_MonitorStoreAdd(benchmark::State& state) {
  Dir();
  CMonitorStockDBObject* store = CMonitorStockDBObject::GetInstance();
  store->SetCodeCheckForTesting([](int16_t, const std::string& code) { return code.size() == 6; });
  store->InitUserDir(L"store_bench_user");
  store->InitMonitorStockDB();
  store->LoadMonitorStocks();
  for (int i = static_cast<int>(store->stocks().size()); i < kMonitored; ++i)
    store->AddMonitorStock(1, std::to_wstring(600000 + i));
  const std::wstring code = L"000001";
  for (auto _ : state) {
    const int result = store->AddMonitorStock(0, code);
    state.PauseTiming();
    const int deleted = store->DeleteMonitorStock(0, code);
    state.ResumeTiming();
    if (result != CMonitorStockDBObject::kDone || deleted != CMonitorStockDBObject::kDone) {
      state.SkipWithError(("the add gave " + std::to_string(result)).c_str());
      break;
    }
  }
  store->SetCodeCheckForTesting(nullptr);
  state.counters["rows"] = static_cast<double>(store->stocks().size());
}
BENCHMARK(BM_MonitorStoreAdd)->Unit(benchmark::kMillisecond);

// The peer, as app_main_services_bench runs it: one page insert in its own
// transaction through the page SQL bridge.
void BM_InsertOne(benchmark::State& state) {
  Dir();
  SqliteOperator::ExcuteSqlStatement("bench", "create table t(id integer primary key, a)");
  for (auto _ : state) {
    if (!SqliteOperator::ExcuteSqlStatement("bench", "insert into t(a) values('x')").ok)
      state.SkipWithError("the insert failed");
  }
}
BENCHMARK(BM_InsertOne)->Unit(benchmark::kMillisecond);

// ---- 题材星空 ----

constexpr int kThemes = 200;

// Market 8's themes 885000 ... 885399, named "题材" + their number.
// The quote access of 400 themes of market 8, installed around each run.
class ThemeCodes : public quote_access::testing::FakeQuoteAccess {
 public:
  ThemeCodes() {
    connected = false;
    for (int i = 0; i < 400; ++i)
      AddCode(8, std::to_string(885000 + i), sysapi::WideToGbk(L"题材" + std::to_wstring(i)), 22);
    quote_access::InstallQuoteAccess(nullptr);
  }
};

ThemeCodes& Codes() {
  static ThemeCodes* codes = new ThemeCodes();
  return *codes;
}

// A star file of |n| themes as the server writes it: times over the day,
// heat ranks 1 ... n, limit-up counts of a day (most themes with few, a
// handful with many), changes of both signs and net buys of 2 to 45e9.
std::string StarFile(int n) {
  std::string text = "time\tid\tname\theat\tlimit\tchg\tmain\n";
  for (int i = 0; i < n; ++i) {
    // Minutes of the day from 09:30 to 11:29 and from 13:00 to 14:59.
    const int minute = (i * 37) % 240;
    const int of_day = minute < 120 ? 9 * 60 + 30 + minute : 13 * 60 + minute - 120;
    const int hhmm = of_day / 60 * 100 + of_day % 60;
    const int limit_up = i < 10 ? 12 - i : (i * 7) % 5;
    const int change = static_cast<int>(std::sin(i) * 400);
    text += std::to_string(hhmm) + "\t" + std::to_string(800885000 + i) + "\tx\t" +
            std::to_string(i + 1) + "\t" + std::to_string(limit_up) + "\t" +
            std::to_string(change) + "\t" + std::to_string((2 + i % 44) * 1'000'000'000LL) + "\n";
  }
  return text;
}

bool LookUp(const std::string& code, std::string* name) {
  data_center::KeySearchStockInfo info;
  if (!quote_access::QuoteAccess().GetMarketCodeInfo(8, code, &info))
    return false;
  *name = info.name;
  return true;
}

void BM_LoadChartFile400(benchmark::State& state) {
  quote_access::InstallQuoteAccess(&Codes());
  const std::filesystem::path path = std::filesystem::path(Dir().path()) / "star400.txt";
  std::ofstream(path, std::ios::binary) << StarFile(400);
  std::vector<ThemeStarRecord> records;
  for (auto _ : state)
    tcxk::LoadChartFile(path.wstring(), &LookUp, &records);
  state.counters["records"] = static_cast<double>(records.size());
  quote_access::InstallQuoteAccess(nullptr);
}
BENCHMARK(BM_LoadChartFile400)->Unit(benchmark::kMillisecond);

// The main window the page's pop-ups belong to.
class Owner : public DuiLib::CWindowWnd {
 public:
  Owner() { Create(nullptr, _T("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 0, 1600, 900); }
  ~Owner() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("tcxk_bench_owner"); }
};

// The page built from the skin in a 1600-pixel wide window, its latest
// file of 200 themes read as a download's reply is.
struct StarPage {
  StarPage() {
    Dir();
    RegisterControls();
    quote_access::InstallQuoteAccess(&Codes());
    wapi_test::Peers();
    pm.Init(owner.GetHWND());
    host = new DuiLib::CVerticalLayoutUI;
    pm.AttachDialog(host);
    panel = new MarketHuShenToolTCXKPanel(&pm);
    panel->Create(host, nullptr);
    host->SetPos(RECT{0, 0, 1600, 900});
    const std::filesystem::path folder = std::filesystem::path(Dir().path()) / "work" / "tcxk2";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "sector_star_chart.txt", std::ios::binary) << StarFile(kThemes);
    data_wapi_signal::HttpRequestFileCDNFirstRsp rsp;
    rsp.request.requestId = panel->latest_request_id();
    rsp.request.fileName = tcxk::kLatestFileName;
    panel->OnChartFileRsp(1, rsp);
  }
  ~StarPage() {
    pm.AttachDialog(nullptr);
    quote_access::InstallQuoteAccess(nullptr);
  }

  Owner owner;
  DuiLib::CPaintManagerUI pm;
  DuiLib::CVerticalLayoutUI* host = nullptr;
  MarketHuShenToolTCXKPanel* panel = nullptr;
};

StarPage& ThePage() {
  static StarPage* page = new StarPage();
  return *page;
}

// The chart alone at 1600 x 600 with the page's themes and modes, as the
// page hands them over after each file: laid out again and painted.
void BM_StarRelayoutPaint1600(benchmark::State& state) {
  StarPage& page = ThePage();
  CSubjectStarPanelUI* chart = page.panel->chart();
  if (!chart) {
    state.SkipWithError("no chart");
    return;
  }
  chart->SetPos(RECT{0, 0, 1600, 600});
  const std::vector<StarItem> items = chart->items;
  bench::Canvas canvas(1600, 600);
  const RECT all{0, 0, 1600, 600};
  chart->Paint(canvas.dc(), all);
  for (auto _ : state) {
    chart->SetItems(items);
    chart->Paint(canvas.dc(), all);
  }
  state.counters["stars"] = static_cast<double>(chart->items.size());
}
BENCHMARK(BM_StarRelayoutPaint1600)->Unit(benchmark::kMillisecond);

// The chart controls' figure: 200 themes spread over the day, one paint at
// 1000 x 600 (the items and window of app_controls_bench).
void BM_StarChart200(benchmark::State& state) {
  RegisterControls();
  const std::wstring xml =
      L"<Window size=\"1000,600\"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" "
      L"default=\"true\"/><VerticalLayout bkcolor=\"#FF101216\"><SubjectStarPanel "
      L"name=\"c\"/></VerticalLayout></Window>";
  DuiLib::CPaintManagerUI pm;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.Create(xml.c_str(), nullptr, nullptr, &pm);
  pm.AttachDialog(root);
  pm.UpdateLayout();
  auto* chart = static_cast<CSubjectStarPanelUI*>(pm.FindControl(L"c"));
  std::vector<StarItem> items;
  for (int i = 0; i < 200; ++i) {
    StarItem item;
    item.id = std::to_wstring(i);
    item.name = L"题材" + std::to_wstring(i);
    item.time = 15 + (i * 37) % 240;
    item.count = 1 + (i * 13) % 12;
    item.change = static_cast<int>(std::sin(i) * 500);
    item.amount = 5'000'000'000LL + (i % 40) * 1'000'000'000LL;
    items.push_back(item);
  }
  chart->SetItems(items);
  bench::Canvas canvas(1000, 600);
  const RECT all{0, 0, 1000, 600};
  chart->Paint(canvas.dc(), all);
  for (auto _ : state)
    chart->Paint(canvas.dc(), all);
  pm.AttachDialog(nullptr);
}
BENCHMARK(BM_StarChart200)->Unit(benchmark::kMillisecond);

// The pointer onto the next star: the chart's hover, the page's floating
// frame filled and shown, the chart and the frame painted.
void BM_StarHoverToFrame(benchmark::State& state) {
  StarPage& page = ThePage();
  CSubjectStarPanelUI* chart = page.panel->chart();
  if (!chart || chart->items.empty()) {
    state.SkipWithError("no stars");
    return;
  }
  const RECT box = chart->GetPos();
  const int w = box.right - box.left;
  const int h = box.bottom - box.top;
  bench::Canvas chart_canvas(box.right, box.bottom);
  bench::Canvas frame_canvas(MarketTcxkFloatingFrame::kWidth, MarketTcxkFloatingFrame::kHeight);
  size_t next = 0;
  for (auto _ : state) {
    const StarItem& target = chart->items[next++ % chart->items.size()];
    DuiLib::TEventUI e;
    e.Type = DuiLib::UIEVENT_MOUSEMOVE;
    e.ptMouse = POINT{target.x, target.y};
    chart->Event(e);
    chart->Paint(chart_canvas.dc(), box);
    if (MarketTcxkFloatingFrame* frame = page.panel->floating_frame())
      frame->Paint(frame_canvas.dc());
  }
  state.counters["frame"] = page.panel->floating_frame() ? 1 : 0;
  state.counters["chart_w"] = w;
  state.counters["chart_h"] = h;
}
BENCHMARK(BM_StarHoverToFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wapi_test::StopPeers();
  std::filesystem::remove_all(Dir().path());
  return 0;
}
