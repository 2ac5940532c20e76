// 海选策略's way from a chosen trading day to the chosen strategy's stocks
// over the local web-API server (tools/wapi_sim on 127.0.0.1): the page's
// date change posts the count request through DataWapi, the count reply
// labels the strategy options and selects the largest one, whose stock
// request's reply fills the page's quote grid. One iteration is one date
// change until the grid shows the new list; the two days alternate.
// Figures are counters of the run; nothing here asserts a time.
#include <benchmark/benchmark.h>

#include <json/value.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/chart_controls.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/panels/tools/mass_selection_strategy_panel.h"
#include "app/panels/tools/pioneer_platform_panel.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/sysapi/encoding.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStocks = 200;

// The store of the run: every Shanghai A share 600000..609999 is known; no
// quote server (registrations are taken and go nowhere).
// The quote access (Shanghai codes 60xxxx are stocks named "股" + code) and
// the tool services with a silent message box.
class BenchTools : public quote_access::testing::FakeQuoteAccess, public tool_base::IToolServices {
 public:
  BenchTools() {
    connected = false;
    unknown_code = [](int16_t market, const std::string& code,
                      data_center::KeySearchStockInfo* info) {
      if (market != 1 || code.size() != 6 || code.compare(0, 2, "60") != 0)
        return false;
      info->code = code;
      info->name = sysapi::WideToGbk(L"股") + code;
      info->category = 2;
      return true;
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
  OwnerWindow() { Create(nullptr, _T("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 0, 1400, 800); }
  ~OwnerWindow() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("pick_bench_owner"); }
};

// Stops the client and the server when the program ends.
struct PeersGuard {
  ~PeersGuard() { wapi_test::StopPeers(); }
};

wapi_test::WapiSim* Sim() {
  wapi_test::SharedPeers& peers = wapi_test::Peers();
  static PeersGuard guard;
  return peers.sim.get();
}

Json::Value CountsAnswer() {
  Json::Value counts(Json::arrayValue);
  for (auto [name, count] :
       {std::pair{"低吸", 37}, std::pair{"突破", kStocks}, std::pair{"反转", 64}}) {
    Json::Value e;
    e["name"] = name;
    e["count"] = count;
    e["type"] = name;
    counts.append(e);
  }
  return wapi_test::Envelope(1, counts);
}

Json::Value StocksAnswer() {
  std::string ids;
  for (int i = 0; i < kStocks; ++i) {
    if (i)
      ids += ',';
    ids += std::to_string(100600000 + i * 7);
  }
  Json::Value data(Json::objectValue);
  data["stockIds"] = ids;
  return wapi_test::Envelope(1, data);
}

double Percentile(std::vector<double> v, double at) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>((v.size() - 1) * at)];
}

void BM_DateToCountsToStocksLoopback(benchmark::State& state) {
  wapi_test::WapiSim* sim = Sim();
  if (!sim || !sim->ok() || !dialog_test::LoadSkin()) {
    state.SkipWithError("no web-API server or skin package");
    return;
  }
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
  BenchTools tools;
  tool_base::SetToolServices(&tools);
  wapi_test::AppLoopsEnv loops;
  DateListCache::GetInstance()->list(1).clear();
  Json::Value dates(Json::objectValue);
  dates["dateList"].append(20241230);
  dates["dateList"].append(20241231);
  const std::pair<const char*, Json::Value> routes[] = {
      {"/IDR_URL_GET_SEARCHSERVER_DATE_LIST", wapi_test::Envelope(1, dates)},
      {"/IDR_URL_GET_MASS_COUNT", CountsAnswer()},
      {"/IDR_URL_GET_MASS_STOCK", StocksAnswer()}};
  for (const auto& [route, answer] : routes) {
    Json::Value order;
    order["route"] = route;
    order["inline"] = answer;
    sim->Control(order);
  }

  OwnerWindow owner;
  DuiLib::CNotifyPump pump;
  PumpNotifier notifier(&pump);
  DuiLib::CPaintManagerUI pm;
  auto* host = new DuiLib::CVerticalLayoutUI;
  pm.Init(owner.GetHWND());
  pm.AttachDialog(host);
  pm.AddNotifier(&notifier);
  auto* platform = new MarketHushenToolPioneerPlatformPanel(&pm);
  if (!platform->Create(host, &pump)) {
    state.SkipWithError("the strategy platform was not made");
    pm.AttachDialog(nullptr);
    tool_base::SetToolServices(nullptr);
    return;
  }
  host->SetPos(RECT{0, 0, 1400, 800});
  auto* mass = static_cast<MarketHuShenToolMassSelectionStrategyPanel*>(platform->FindPanel(1));
  // The first load: the page's own date list, counts and stocks.
  const bool loaded = mass && loops.RunUntil([&] {
    pm.ProcessAsyncNotify();
    return mass->shown_stocks().size() == static_cast<size_t>(kStocks);
  });
  DuiLib::CControlUI* date = loaded ? pm.FindSubControlByName(mass, L"select_datetime") : nullptr;
  if (!date) {
    state.SkipWithError("the first load did not show the stocks");
  } else {
    std::vector<double> ms;
    std::vector<double> counts_ms;
    int day = 0;
    int64_t failed = 0;
    for (auto _ : state) {
      day = day == 30 ? 31 : 30;
      date->SetText(day == 30 ? L"2024-12-30" : L"2024-12-31");
      const int64_t before = mass->stock_request_id();
      const auto start = Clock::now();
      DuiLib::TNotifyUI msg;
      msg.pSender = date;
      mass->OnDateChanged(msg);
      bool counted = false;
      const bool shown = loops.RunUntil([&] {
        pm.ProcessAsyncNotify();
        if (!counted && mass->stock_request_id() != before) {
          counted = true;
          counts_ms.push_back(
              std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        return mass->stock_request_id() != before &&
               mass->TabPage(L"tab_sub") == tool_base::kPageContent;
      });
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (!shown || mass->trade_date() != 20241200 + day)
        ++failed;
    }
    state.counters["p50_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    state.counters["counts_p50_ms"] = Percentile(counts_ms, 0.5);
    state.counters["stocks"] = static_cast<double>(mass->shown_stocks().size());
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["stock_requests"] =
        static_cast<double>(sim->Log("/IDR_URL_GET_MASS_STOCK").size());
  }
  pm.AttachDialog(nullptr);
  tool_base::SetToolServices(nullptr);
  wapi_test::ResetPeers();
}
BENCHMARK(BM_DateToCountsToStocksLoopback)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
