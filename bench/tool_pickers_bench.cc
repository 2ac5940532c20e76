// The stock pickers on the program's path: a 5,000-stock tactic reply into
// 战法选股's grid on the UI thread and its parse beside a bare parse of the
// same bytes; a 35-row 股票雷达 page with its risk icons painted warm; the
// remoteCallback script of 5,000 stocks for 可视化选股; and the request
// chains over the local web-API server (tools/wapi_sim on 127.0.0.1): a
// tactic category change until its 5,000 stocks fill the grid, a radar run,
// buy/sell in 多信号共振 to the first stock's strip, a signal-pool choice, a
// new 形态选股 page to its first form's stocks and 动态选股's conditions to
// its first page.
// Figures are counters of the run; nothing here asserts a time.
#include <benchmark/benchmark.h>

#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/chart_controls.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/tools/dynamic_select_stock_panel.h"
#include "app/panels/tools/stock_pick_form_panel.h"
#include "app/panels/tools/stock_pick_indicator_panel.h"
#include "app/panels/tools/stock_pick_multi_signal_panel.h"
#include "app/panels/tools/stock_pick_visual_panel.h"
#include "app/panels/tools/stock_pick_zhanfa_panel.h"
#include "app/panels/tools/stock_radar_panel.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/holder_readers.h"
#include "app/webapi/json_reply.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/webview/cef_web_ui.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTacticStocks = 5000;
constexpr int kRadarRows = 35;

// Every A share the run asks about is known; no quote server.
// The quote access (every code of markets 0 and 1 a stock named "股" +
// code) and the tool services with a silent message box.
class BenchTools : public quote_access::testing::FakeQuoteAccess, public tool_base::IToolServices {
 public:
  BenchTools() {
    unknown_code = [](int16_t market, const std::string& code,
                      data_center::KeySearchStockInfo* info) {
      info->code = code;
      info->name = sysapi::WideToGbk(L"股") + code;
      info->category = 2;
      return market == 0 || market == 1;
    };
  }
  void ShowMessageBox(HWND, const std::wstring&, const std::wstring&, int) override {}
};

class PumpNotifier : public DuiLib::INotifyUI {
 public:
  explicit PumpNotifier(DuiLib::CNotifyPump* pump) : pump_(pump) {}
  void Notify(DuiLib::TNotifyUI& msg) override { pump_->NotifyPump(msg); }

 private:
  DuiLib::CNotifyPump* pump_;
};

class OwnerWindow : public DuiLib::CWindowWnd {
 public:
  OwnerWindow() { Create(nullptr, _T("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 0, 1920, 1080); }
  ~OwnerWindow() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("pickers_bench_owner"); }
};

struct PeersGuard {
  ~PeersGuard() { wapi_test::StopPeers(); }
};

wapi_test::WapiSim* Sim() {
  wapi_test::SharedPeers& peers = wapi_test::Peers();
  static PeersGuard guard;
  return peers.sim.get();
}

double Percentile(std::vector<double> v, double at) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>((v.size() - 1) * at)];
}

bool RegisterControls() {
  if (!dialog_test::LoadSkin())
    return false;
  DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
  for (const auto* table :
       {&app_controls::LayoutControlClasses(), &app_controls::ChartControlClasses()}) {
    for (const app_controls::ControlClass& c : *table) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
  }
  if (!factory->IsRegistered(L"CCommonGridUI"))
    factory->RegistControl(L"CCommonGridUI", &CCommonGridUI::Create);
  if (!factory->IsRegistered(L"CCefWebUI"))
    factory->RegistControl(L"CCefWebUI", &CCefWebUI::CreateControl);
  return true;
}

// A shown page of |Panel| in a 1920 x 1080 window.
template <typename Panel>
class Page {
 public:
  Page() {
    ok_ = RegisterControls();
    tool_base::SetToolServices(&tools_);
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.Init(owner_.GetHWND());
    pm_.AttachDialog(host_);
    pm_.AddNotifier(&notifier_);
    panel_ = new Panel(&pm_);
    ok_ = ok_ && panel_->Create(host_, &pump_);
    host_->SetPos(RECT{0, 0, 1920, 1080});
  }
  ~Page() {
    pm_.AttachDialog(nullptr);
    tool_base::SetToolServices(nullptr);
  }
  bool ok() const { return ok_; }
  // A new page in place of the shown one, as a first visit makes it.
  bool Recreate() {
    host_->Remove(panel_);
    panel_ = new Panel(&pm_);
    ok_ = panel_->Create(host_, &pump_);
    host_->SetPos(RECT{0, 0, 1920, 1080});
    return ok_;
  }
  void Notify(const wchar_t* type, const wchar_t* name) {
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = Find(name);
    if (msg.pSender)
      panel_->NotifyPump(msg);
  }
  Panel* panel() { return panel_; }
  DuiLib::CPaintManagerUI& pm() { return pm_; }
  DuiLib::CControlUI* Find(const wchar_t* name) { return pm_.FindSubControlByName(panel_, name); }
  int Rows() {
    GridCtrl* g = panel_->grid() ? panel_->grid()->grid() : nullptr;
    return g && g->model() ? g->model()->GetRowCount() : -1;
  }

 private:
  BenchTools tools_;
  OwnerWindow owner_;
  DuiLib::CNotifyPump pump_;
  PumpNotifier notifier_{&pump_};
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  Panel* panel_ = nullptr;
  bool ok_ = false;
};

// Shanghai and Shenzhen A shares as the server numbers them.
int32_t SecurityId(int i) {
  return i % 2 ? 100600000 + i : 1 + i;  // 6000xx in 沪, 0000xx in 深
}

const char* const kSignals[] = {"冰火量能", "资金动量", "主力资金", "多头排列"};

// The list of a tactic reply of |n| stocks.
Json::Value TacticList(int n) {
  Json::Value data(Json::arrayValue);
  for (int i = 0; i < n; ++i) {
    Json::Value e;
    e["stockId"] = SecurityId(i);
    e["tradeDate"] = 20241231 - i % 3;
    std::string desc;
    for (int k = 0; k <= i % 3; ++k)
      desc += std::string(k ? "," : "") + kSignals[(i + k) % 4];
    e["desc"] = desc;
    data.append(e);
  }
  return data;
}

// The body of the server's tactic reply of |n| stocks.
std::string TacticReplyText(int n) {
  Json::Value body;
  body["status"] = 1;
  body["message"] = "ok";
  body["data"] = TacticList(n);
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return Json::writeString(writer, body);
}

// The frame's parse and the tactic reader, as a reply reaches the page.
void BM_TacticReplyParse(benchmark::State& state) {
  const std::string reply = TacticReplyText(kTacticStocks);
  size_t stocks = 0;
  for (auto _ : state) {
    data_wapi::JsonDocument doc;
    data_wapi_signal::GetIndexTacticsRsp rsp;
    if (!data_wapi::ParseWapiReply(reply, &doc) || !data_wapi::ReadGetIndexTactics(doc, &rsp)) {
      state.SkipWithError("the reply did not parse");
      return;
    }
    stocks = rsp.data.size();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
  state.counters["stocks"] = static_cast<double>(stocks);
  state.counters["bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BM_TacticReplyParse)->Unit(benchmark::kMillisecond);

// The peer of the same run: the bare parse of the same bytes.
void BM_TacticReplyParseOnly(benchmark::State& state) {
  const std::string reply = TacticReplyText(kTacticStocks);
  for (auto _ : state) {
    data_wapi::JsonDocument doc;
    if (!data_wapi::ParseWapiReply(reply, &doc) || !doc.IsObject()) {
      state.SkipWithError("the reply did not parse");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_TacticReplyParseOnly)->Unit(benchmark::kMillisecond);

// The page's part on the UI thread: a 5,000-stock reply of the current
// request into the sorted grid.
void BM_TacticReplyOnUiThread(benchmark::State& state) {
  Page<MarketHuShenToolStockPickZhanfaPanel> page;
  if (!page.ok()) {
    state.SkipWithError("no skin package or page");
    return;
  }
  data_wapi::JsonDocument doc;
  data_wapi_signal::GetIndexTacticsRsp rsp;
  if (!data_wapi::ParseWapiReply(TacticReplyText(kTacticStocks), &doc) ||
      !data_wapi::ReadGetIndexTactics(doc, &rsp)) {
    state.SkipWithError("the reply did not parse");
    return;
  }
  static_cast<DuiLib::COptionUI*>(page.Find(L"option_syzj"))->Selected(true);
  for (auto _ : state) {
    rsp.request.requestId = page.panel()->request_id();
    page.panel()->OnIndexTacticsRsp(1, rsp);
  }
  state.counters["rows"] = page.Rows();
  state.counters["import"] = static_cast<double>(page.panel()->import_list().size());
}
BENCHMARK(BM_TacticReplyOnUiThread)->Unit(benchmark::kMillisecond);

data_wapi_signal::GetStockRadarRsp RadarReply(int64_t request_id) {
  static const char* const kLists[] = {
      "netProfitTtm,macd120Signal",
      "roea,netCashFlow,isLossYears2",
      "macd10Signal",
      "flowSharePercent,macd30Signal,macd80Signal,netProfitTtm,roea",
  };
  data_wapi_signal::GetStockRadarRsp rsp;
  rsp.request.requestId = request_id;
  rsp.totalCount = kRadarRows;
  for (int i = 0; i < kRadarRows; ++i) {
    data_wapi_signal::StockRadarItem item;
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(SecurityId(i));
    item.market = mc.market;
    item.stockCode = mc.code;
    item.riskItemList = kLists[i % 4];
    item.riskItemCount =
        1 + static_cast<int>(std::count(item.riskItemList.begin(), item.riskItemList.end(), ','));
    rsp.pageList.push_back(std::move(item));
  }
  return rsp;
}

// A warm repaint of the radar grid showing 35 rows with their icons.
void BM_RadarPaint35Rows(benchmark::State& state) {
  Page<MarketHuShenToolStockRadarPanel> page;
  if (!page.ok()) {
    state.SkipWithError("no skin package or page");
    return;
  }
  // The page's first request id (0) is current.
  page.panel()->OnStockRadarRsp(1, RadarReply(page.panel()->radar_request_id()));
  GridCtrl* grid = page.panel()->grid()->grid();
  if (page.Rows() != kRadarRows) {
    state.SkipWithError("the reply did not fill the grid");
    return;
  }
  // Tall enough for every row.
  const int height = grid->header_height + (kRadarRows + 1) * grid->row_height;
  grid->Move(0, 0, 1400, height);
  grid->Layout();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = gfx::CreateArgbBitmap(1400, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  grid->PaintToDC(dc);
  for (auto _ : state)
    grid->PaintToDC(dc);
  state.counters["rows"] = std::min(grid->rows_per_page, kRadarRows);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
BENCHMARK(BM_RadarPaint35Rows)->Unit(benchmark::kMillisecond);

// 可视化选股's script of 5,000 imported stocks.
void BM_RemoteCallback5000(benchmark::State& state) {
  std::vector<int32_t> ids;
  for (int i = 0; i < kTacticStocks; ++i)
    ids.push_back(SecurityId(i));
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string script = MarketHuShenStockPickVisualPanel::PageScript(ids);
    bytes = script.size();
    benchmark::DoNotOptimize(script.data());
  }
  state.counters["script_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RemoteCallback5000)->Unit(benchmark::kMillisecond);

void Route(wapi_test::WapiSim* sim, const char* route, const Json::Value& answer) {
  Json::Value order;
  order["route"] = route;
  order["inline"] = answer;
  sim->Control(order);
}

// A tactic category change to its 5,000 stocks in the grid; the two
// categories alternate.
void BM_TacticChainLoopback(benchmark::State& state) {
  wapi_test::WapiSim* sim = Sim();
  if (!sim || !sim->ok()) {
    state.SkipWithError("no web-API server");
    return;
  }
  Route(sim, "/IDR_URL_GET_INDEX_TACTICS", wapi_test::Envelope(1, TacticList(kTacticStocks)));
  wapi_test::AppLoopsEnv loops;
  {
    Page<MarketHuShenToolStockPickZhanfaPanel> page;
    if (!page.ok()) {
      state.SkipWithError("no skin package or page");
      return;
    }
    // The page's first loads (its trade days and first list).
    loops.RunUntil([] { return false; }, std::chrono::milliseconds(800));
    std::vector<double> ms;
    int64_t failed = 0;
    bool mid = false;
    for (auto _ : state) {
      mid = !mid;
      const int64_t before = page.panel()->request_id();
      const auto start = Clock::now();
      static_cast<DuiLib::COptionUI*>(page.Find(mid ? L"op_mid_line" : L"op_short_line"))
          ->Selected(true);
      const bool shown = loops.RunUntil([&] {
        page.pm().ProcessAsyncNotify();
        return page.panel()->request_id() != before && page.Rows() == kTacticStocks &&
               page.panel()->TabPage(L"stock_tab") == 0;
      });
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (!shown)
        ++failed;
    }
    state.counters["p50_ms"] = Percentile(ms, 0.5);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    state.counters["rows"] = page.Rows();
    state.counters["failed"] = static_cast<double>(failed);
  }
  wapi_test::ResetPeers();
}
BENCHMARK(BM_TacticChainLoopback)->Unit(benchmark::kMillisecond)->Iterations(20);

// A radar run to the server's first page in the grid (the simulator's own
// 401-stock answer, 200 a page).
void BM_RadarChainLoopback(benchmark::State& state) {
  wapi_test::WapiSim* sim = Sim();
  if (!sim || !sim->ok()) {
    state.SkipWithError("no web-API server");
    return;
  }
  wapi_test::AppLoopsEnv loops;
  {
    Page<MarketHuShenToolStockRadarPanel> page;
    if (!page.ok()) {
      state.SkipWithError("no skin package or page");
      return;
    }
    loops.RunUntil([] { return false; }, std::chrono::milliseconds(300));
    page.panel()->box(0)->Selected(true, false);
    page.panel()->box(3)->Selected(true, false);
    DuiLib::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = page.Find(L"excute_radar_btn");
    if (!msg.pSender) {
      state.SkipWithError("no run button");
      return;
    }
    std::vector<double> ms;
    int64_t failed = 0;
    for (auto _ : state) {
      const int64_t before = page.panel()->radar_request_id();
      const auto start = Clock::now();
      page.panel()->NotifyPump(msg);
      // Loading until the reply fills the grid.
      const bool shown = loops.RunUntil([&] {
        page.pm().ProcessAsyncNotify();
        return page.panel()->radar_request_id() != before && page.panel()->StatusPage() == 2;
      });
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (!shown)
        ++failed;
    }
    state.counters["p50_ms"] = Percentile(ms, 0.5);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    state.counters["rows"] = page.Rows();
    state.counters["total"] = page.panel()->paging().total_count;
    state.counters["failed"] = static_cast<double>(failed);
  }
  wapi_test::ResetPeers();
}
BENCHMARK(BM_RadarChainLoopback)->Unit(benchmark::kMillisecond)->Iterations(20);

// One chain per iteration over the simulator's own picker answers: |act|
// starts it (iteration |i|), |done| says the page shows its result. The
// page's first loads come before the timing.
template <typename Panel, typename Act, typename Done>
void RunChain(benchmark::State& state, Act act, Done done) {
  wapi_test::WapiSim* sim = Sim();
  if (!sim || !sim->ok()) {
    state.SkipWithError("no web-API server");
    return;
  }
  wapi_test::AppLoopsEnv loops;
  {
    Page<Panel> page;
    if (!page.ok()) {
      state.SkipWithError("no skin package or page");
      return;
    }
    loops.RunUntil([] { return false; }, std::chrono::milliseconds(800));
    std::vector<double> ms;
    int64_t failed = 0;
    int i = 0;
    for (auto _ : state) {
      const auto start = Clock::now();
      auto check = act(page, i++);
      const bool shown = loops.RunUntil([&] {
        page.pm().ProcessAsyncNotify();
        return done(page, check);
      });
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (!shown)
        ++failed;
    }
    state.counters["p50_ms"] = Percentile(ms, 0.5);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    state.counters["rows"] = page.Rows();
    state.counters["failed"] = static_cast<double>(failed);
  }
  wapi_test::ResetPeers();
}

// 多信号共振: buy and sell alternate; each reply's first stock then asks for
// its signal strip, which ends the chain.
void BM_MultiSignalChainLoopback(benchmark::State& state) {
  using Panel = MarketHuShenToolStockPickFormMultiSignalPanel;
  RunChain<Panel>(
      state,
      [](Page<Panel>& page, int i) {
        const auto ids =
            std::pair{page.panel()->list_request_id(), page.panel()->shape_request_id()};
        static_cast<DuiLib::COptionUI*>(page.Find(i % 2 ? L"op_buy" : L"op_sell"))->Selected(true);
        return ids;
      },
      [](Page<Panel>& page, const std::pair<int64_t, int64_t>& before) {
        Panel* p = page.panel();
        return p->list_request_id() != before.first && p->shape_request_id() != before.second &&
               p->TabPage(L"stock_tab") == tool_base::kPageContent &&
               p->TabPage(L"shape_tab") == tool_base::kPageContent;
      });
}
BENCHMARK(BM_MultiSignalChainLoopback)->Unit(benchmark::kMillisecond)->Iterations(20);

// 指标选股: the first two signals of the pool list alternate.
void BM_SignalPoolChainLoopback(benchmark::State& state) {
  using Panel = MarketHuShenToolStockPickIndicatorPanel;
  RunChain<Panel>(
      state,
      [](Page<Panel>& page, int i) {
        const int64_t before = page.panel()->request_id();
        static_cast<DuiLib::CListUI*>(page.Find(L"signal_pool_list"))->SelectItem(i % 2);
        return before;
      },
      [](Page<Panel>& page, int64_t before) {
        return page.panel()->request_id() != before &&
               page.panel()->TabPage(L"stock_tab") == tool_base::kPageContent;
      });
}
BENCHMARK(BM_SignalPoolChainLoopback)->Unit(benchmark::kMillisecond)->Iterations(20);

// 形态选股 from a new page: its trade days, the forms' statistics and the
// first form's stocks in the grid.
void BM_FormChainLoopback(benchmark::State& state) {
  using Panel = MarketHuShenToolStockPickFormPanel;
  // The URL texts of the program's bundle, which the test skin leaves out.
  if (!RegisterControls()) {
    state.SkipWithError("no skin package");
    return;
  }
  DuiLib::CResourceManager::GetInstance()->LoadLanguage(
      L"<Language><Text id=\"IDR_URL_GET_SHAPE_GROUP_STAT\" "
      L"value=\"https://#DOMAINNAME#/IDR_URL_GET_SHAPE_GROUP_STAT?TRADEDATE=$TRADEDATE$\"/>"
      L"<Text id=\"IDR_URL_GET_SHAPE_STOCK_LIST\" "
      L"value=\"https://#DOMAINNAME#/IDR_URL_GET_SHAPE_STOCK_LIST?TRADEDATE=$TRADEDATE$&amp;"
      L"FORMTYPE=$FORMTYPE$\"/></Language>");
  // The trade days the simulator leaves to its orders.
  if (wapi_test::WapiSim* sim = Sim()) {
    Json::Value dates(Json::objectValue);
    dates["dateList"].append(20241230);
    dates["dateList"].append(20241231);
    Route(sim, "/IDR_URL_GET_SEARCHSERVER_DATE_LIST", wapi_test::Envelope(1, dates));
  }
  RunChain<Panel>(
      state,
      [](Page<Panel>& page, int) {
        page.Recreate();
        return std::make_shared<bool>(false);
      },
      [](Page<Panel>& page, const std::shared_ptr<bool>& date_told) {
        // The window's part: the date picker tells its new day.
        DuiLib::CControlUI* date = page.Find(L"select_datetime");
        if (!*date_told && date && date->IsEnabled()) {
          page.Notify(L"data_time_ex_notify_set_time", L"select_datetime");
          *date_told = true;
        }
        return page.Rows() > 0 && page.panel()->TabPage(L"stock_tab") == tool_base::kPageContent;
      });
}
BENCHMARK(BM_FormChainLoopback)->Unit(benchmark::kMillisecond)->Iterations(20);

// 动态选股: the page's conditions (its command through the page handler)
// to the server's first page of 200 stocks in the grid.
void BM_DynamicChainLoopback(benchmark::State& state) {
  using Panel = MarketHuShenToolDynamicSelectStockPanel;
  RunChain<Panel>(
      state,
      [](Page<Panel>& page, int i) {
        const int64_t before = page.panel()->request_id();
        const std::string command =
            std::string(R"({"type":"dynamicStock","data":{"showField":"zdf","page":1,)") +
            R"("pageSize":200,"pe":")" + (i % 2 ? "0-20" : "0-30") + R"("}})";
        page.panel()->OnjsCallback({"user.info", "0", command}, nullptr);
        return before;
      },
      [](Page<Panel>& page, int64_t before) {
        return page.panel()->request_id() != before && page.Rows() > 0 &&
               page.panel()->TabPage(L"tab_main") == 0;
      });
}
BENCHMARK(BM_DynamicChainLoopback)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
