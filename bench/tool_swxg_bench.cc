// 四维追踪榜's local 3-day limit on the UI thread: a pool of 2,000 stocks,
// the limit typed and cleared in turn, each time filtered against the quote
// snapshots and brought into the grid's model in place (about 1,000 rows
// removed or appended), beside the same-run peer that filters and builds a
// new model of the kept stocks instead.
// Figures are counters of the run; nothing here asserts a time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/controls/chart_controls.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/panels/tools/grid_model_swxg.h"
#include "app/panels/tools/swxg_panel.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr int kStocks = 2000;

// The quote access: every code a stock named "股" + code.
class BenchTools : public quote_access::testing::FakeQuoteAccess {
 public:
  BenchTools() {
    unknown_code = [](int16_t, const std::string& code, data_center::KeySearchStockInfo* info) {
      info->code = code;
      info->name = sysapi::WideToGbk(L"股") + code;
      info->category = 2;
      return true;
    };
  }
};

class PumpNotifier : public DuiLib::INotifyUI {
 public:
  explicit PumpNotifier(DuiLib::CNotifyPump* pump) : pump_(pump) {}
  void Notify(DuiLib::TNotifyUI& msg) override { pump_->NotifyPump(msg); }

 private:
  DuiLib::CNotifyPump* pump_;
};

// The page with a 2,000-stock pool shown, its replies given directly.
struct Page {
  Page() {
    quote_access::InstallQuoteAccess(&tools);
    dialog_test::LoadSkin();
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
    wapi_test::Peers();
    host = new DuiLib::CVerticalLayoutUI;
    pm.AttachDialog(host);
    pm.AddNotifier(&notifier);
    panel = new MarketHuShenToolSWXGPanel(&pm);
    panel->Create(host, &pump);
    host->SetPos(RECT{0, 0, 1400, 800});
    for (int i = 0; i < kStocks; ++i) {
      const int code = 600000 + i;
      SwxgStockItem s;
      s.stockId = 100000000 + code;
      s.resonance_days = i % 9;
      s.sector = L"银行";
      s.sector_color = i % 2 ? L"1" : L"0";
      stocks.push_back(s);
      data_center::StockHqRecord q;
      q.lastPrice = 10 + i % 7;
      q.periodBlocks[1].values[data_center::MFlowStatBlock::kPeriodChange] = (i % 20) * 0.5;
      quotes[s.stockId] = q;
    }
    panel->set_quote_reader(
        [this](int16_t market, const std::string& code, data_center::StockHqRecord* out) {
          auto it = quotes.find(data_center::SecurityIdFromMarketCode(code, market));
          if (it == quotes.end())
            return false;
          *out = it->second;
          return true;
        });
    DuiLib::TNotifyUI set;
    panel->OnDateSet(set);
    data_wapi_signal::GetBlockListRsp blocks;
    blocks.request.requestId = panel->block_request_id();
    blocks.data = {{800885720, L"银行", L"0"}};
    panel->OnBlockListRsp(1, blocks);
    data_wapi_signal::GetFourDimensionsLightDaysRsp lit;
    lit.request.requestId = panel->light_days_request_id();
    lit.fourDimensionsLightDays = {{L"全部", 0}};
    panel->OnLightDaysRsp(1, lit);
    data_wapi_signal::GetFourDimensionsStockPickRsp pick;
    pick.request.requestId = panel->pick_request_id();
    pick.stocks = stocks;
    panel->OnStockPickRsp(1, pick);
    limit = pm.FindSubControlByName(panel, L"edit_day_num");
  }
  ~Page() {
    pm.AttachDialog(nullptr);
    quote_access::InstallQuoteAccess(nullptr);
  }
  void Type(const wchar_t* text) {
    limit->SetText(text);
    DuiLib::TNotifyUI msg;
    msg.sType = L"textchanged";
    msg.pSender = limit;
    panel->NotifyPump(msg);
  }

  BenchTools tools;
  DuiLib::CNotifyPump pump;
  PumpNotifier notifier{&pump};
  DuiLib::CPaintManagerUI pm;
  DuiLib::CVerticalLayoutUI* host = nullptr;
  MarketHuShenToolSWXGPanel* panel = nullptr;
  DuiLib::CControlUI* limit = nullptr;
  std::vector<SwxgStockItem> stocks;
  std::unordered_map<int32_t, data_center::StockHqRecord> quotes;
};

Page& ThePage() {
  static Page* page = new Page();
  return *page;
}

// The page's own path: FilterStocks and UpdateRows in place, the limit
// typed ("4": half the pool stays) and cleared in turn.
void BM_SwxgFilterAndUpdateRows(benchmark::State& state) {
  Page& page = ThePage();
  bool limited = false;
  for (auto _ : state) {
    limited = !limited;
    page.Type(limited ? L"4" : L"");
  }
  state.counters["rows"] = page.panel->model() ? page.panel->model()->GetRowCount() : -1;
  state.counters["pool"] = kStocks;
}
BENCHMARK(BM_SwxgFilterAndUpdateRows)->Unit(benchmark::kMillisecond);

// The same-run peer: the same filter, then a new model of the kept stocks.
void BM_SwxgFilterAndRebuildModel(benchmark::State& state) {
  Page& page = ThePage();
  bool limited = false;
  std::vector<SwxgStockItem> kept;
  for (auto _ : state) {
    limited = !limited;
    page.limit->SetText(limited ? L"4" : L"");
    page.panel->FilterStocks(&kept);
    auto model = std::make_unique<GridModelSwxg>();
    model->InitColumns(1, kept);
    // A new model is formatted as it is painted: one screen of rows.
    for (int row = 0; row < std::min(20, model->GetRowCount()); ++row)
      model->FillRowCache(row);
    benchmark::DoNotOptimize(model->GetRowCount());
  }
  state.counters["rows"] = static_cast<double>(kept.size());
}
BENCHMARK(BM_SwxgFilterAndRebuildModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
