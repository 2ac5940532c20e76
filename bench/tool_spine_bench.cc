// The strategy pages' quote spine over the grid demo's market of 5,000
// shares: a whole-market push through a shown page's controller and stock
// model (the hidden page's model beside it, which must take no tick), a
// 5,000-stock reply made into a model and handed to a grid sorted by 涨幅,
// the grid's header sort of those rows (hidden, and shown with its repaint)
// and, as its peer, the model's own whole-list sort of the same rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/grid/grid_ctrl.h"
#include "app/tool_base/grid_model_pioneer.h"
#include "app/tool_base/pioneer_strategy_controller.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/stock_hq_record.h"
#include "platform/winc/winc.h"
#include "tools/grid_demo/demo_market.h"

namespace {

constexpr int kRows = 5000;

grid_demo::DemoMarket& Market() {
  static auto* market = new grid_demo::DemoMarket(kRows);
  return *market;
}

std::vector<data_wapi_signal::DynamicStockItem> Reply() {
  std::vector<data_wapi_signal::DynamicStockItem> list;
  for (const QuoteRow& r : Market().securities())
    list.push_back({r.market, r.code});
  return list;
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

HWND Host() {
  static HWND host = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"ToolSpineBenchHost";
    RegisterClassExW(&wc);
    return CreateWindowExW(0, L"ToolSpineBenchHost", L"spine", WS_POPUP | WS_VISIBLE, 0, 0, 1280,
                           900, nullptr, nullptr, nullptr, nullptr);
  }();
  return host;
}

class HeatHandler : public IHsToolPoineerStrategyHandle {
 public:
  void OnIndexQuote(const std::vector<data_center::StockHqRecord>& answers, int16_t) override {
    for (const data_center::StockHqRecord& r : answers) {
      double h = 0;
      if (MarketHeatOf(r, &h))
        heat = h;
    }
    ++calls;
  }
  void OnMarketState(int) override {}
  bool IsPanelVisible() override { return true; }
  double heat = 0;
  int64_t calls = 0;
};

// One whole-market push (every security changed) through the shown page:
// the stock model's tick (cells dropped, sort keys read, re-sorted) and the
// controller's snapshot answer with 888002 among 5,000 records. The hidden
// page's model is connected to the same hub and must count no tick.
void BM_WholeMarketPushShownPanel(benchmark::State& state) {
  Market();
  auto* hub = data_center::DataCenterSignals::GetInstance();
  GridModelPioneerStock shown;
  shown.SetStockList(Reply());
  shown.SetVisible(true);
  shown.OnActive(true);
  shown.OnConnectionChanged(true);
  GridModelPioneerStock hidden;
  hidden.SetStockList(Reply());
  hidden.ConnectQuoteChanges();
  std::vector<int> selected;
  int current = 0;
  shown.SortRows(2, false, &current, &selected);
  CMarketHsToolPoineerStrategyController controller;
  HeatHandler handler;
  controller.set_handler(&handler);
  data_center::structs::RegStockHq_ans answer;
  answer.stocks.resize(kRows);
  answer.stocks.back().market = 9;
  answer.stocks.back().code = "888002";
  answer.stocks.back().stat.totalCount = 5000;
  answer.stocks.back().stat.riseCount = 2890;
  data_center::structs::ResultMsg ok;
  for (auto _ : state) {
    state.PauseTiming();
    data_center::QuoteDirtySet set;
    set.ids = Market().PushSome(kRows);
    set.merges = static_cast<int64_t>(set.ids.size());
    state.ResumeTiming();
    hub->quotesChanged(set);
    handler.OnIndexQuote(answer.stocks, 0);
  }
  state.counters["shown_ticks"] = static_cast<double>(shown.quote_work().ticks);
  state.counters["hidden_ticks"] = static_cast<double>(hidden.quote_work().ticks);
  state.counters["heat"] = handler.heat;
  hidden.DisconnectQuoteChanges();
}
BENCHMARK(BM_WholeMarketPushShownPanel)->Unit(benchmark::kMillisecond);

// A reply of 5,000 stocks: the model made from it and handed to a grid that
// sorts it by 涨幅 (column 2) and selects its first row.
void BM_StockReplyIntoSortedGrid(benchmark::State& state) {
  const std::vector<data_wapi_signal::DynamicStockItem> reply = Reply();
  GridCtrl grid;
  grid.Create(0, 0, 1280, 900, Host(), 1);
  grid.sort_column = 2;
  grid.default_sort_column = 2;
  for (auto _ : state) {
    auto* model = new GridModelPioneerStock;
    model->SetStockList(reply);
    grid.setDataModel(model, true, 1);
    benchmark::DoNotOptimize(grid.model());
  }
  state.counters["rows"] = grid.model() ? grid.model()->GetRowCount() : 0;
}
BENCHMARK(BM_StockReplyIntoSortedGrid)->Unit(benchmark::kMillisecond);

// The grid's header sort of the reply's 5,000 rows by 涨幅 in a hidden
// window (argument 0: the model's sort through the grid, whose peer is
// BM_SortRows) and in a shown one (1: with the repaint that follows).
void BM_GridSortOfReply(benchmark::State& state) {
  static HWND hidden = [] {
    Host();  // The window class.
    return CreateWindowExW(0, L"ToolSpineBenchHost", L"hidden", WS_POPUP, 0, 0, 1280, 900, nullptr,
                           nullptr, nullptr, nullptr);
  }();
  GridCtrl grid;
  grid.Create(0, 0, 1280, 900, state.range(0) ? Host() : hidden, 1);
  auto* model = new GridModelPioneerStock;
  model->SetStockList(Reply());
  grid.setDataModel(model, true, 1);
  bool ascending = true;
  for (auto _ : state) {
    grid.ApplySort(2, ascending, true);
    ascending = !ascending;
  }
  state.counters["rows"] = grid.model() ? grid.model()->GetRowCount() : 0;
}
BENCHMARK(BM_GridSortOfReply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer of the grid's sort: the model's whole-list sort of the same rows
// by 涨幅.
void BM_SortRows(benchmark::State& state) {
  GridModelPioneerStock model;
  model.SetStockList(Reply());
  bool descending = false;
  for (auto _ : state) {
    std::vector<int> selected;
    int current = 0;
    model.SortRows(2, descending, &current, &selected);
    descending = !descending;
  }
}
BENCHMARK(BM_SortRows)->Unit(benchmark::kMillisecond);

}  // namespace
