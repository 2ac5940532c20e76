// The block money-flow page (资金流向): one live refresh of 31 level-1
// industries, 130 level-2 industries and a block of 600 A shares (rows,
// sort, bars, the visible list items), the level-1 bar chart painted, and
// one wheel step of the stock list; beside them, as the same-run peer of
// the bars, the chart controls' bar chart of 60 categories with value
// labels and a legend. The page runs headless over the sector tools'
// recording services (a made-up market in memory). Each benchmark says
// which figure it measures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app/controls/bar_chart_ex_ui.h"
#include "app/controls/bar_chart_ui.h"
#include "app/panels/sector_tools/block_money_flow_panel.h"
#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "bench/bench_canvas.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"

namespace {

using data_center::MFlowStatBlock;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class ScreenWindow : public DuiLib::CWindowWnd {
 public:
  ScreenWindow() { Create(nullptr, _T("screen"), WS_POPUP, 0, 0, 0, kWidth, kHeight); }
  ~ScreenWindow() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("mflow_bench_screen"); }
};

// The made-up market: 31 + 130 industries and 600 members of the first.
class MoneyFlowPage {
 public:
  MoneyFlowPage() {
    sector_test::LoadSkin();
    pm_.Init(window_.GetHWND());
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    auto& level1 = services.categories["SWYJHYBK"];
    auto& level2 = services.categories["SWEJHYBK"];
    for (int i = 0; i < 161; ++i) {
      const std::string code = std::to_string(801010 + i);
      const std::string name = sysapi::WideToGbk(L"行业" + std::to_wstring(i));
      (i < 31 ? level1 : level2).push_back({code, name});
      services.AddCode(8, code, name, 22);
      Flow(services.Quote(8, code, 1000, 3, 0.3), std::sin(i * 0.7) * 4e8);
    }
    for (int i = 0; i < 600; ++i) {
      const std::string code = std::to_string(600000 + i);
      const std::string name = sysapi::WideToGbk(L"成分" + std::to_wstring(i));
      services.AddCode(1, code, name, 2);
      services.members[level1[0].code].push_back({1, code, name, 0});
      data_center::StockHqRecord& q = services.Quote(1, code, 10 + i % 50, 0.1, 1.0);
      q.extPrices2[0] = 2e9 + i * 1e7;
      Flow(q, std::cos(i * 0.3) * 3e7);
    }
    panel = new MarketHuShenToolBlockMoneyFlowPanel(&pm_);
    panel->Create(host_, &pump_);
    host_->SetPos(RECT{0, 0, kWidth, kHeight});
  }
  ~MoneyFlowPage() { pm_.AttachDialog(nullptr); }
  static void Flow(data_center::StockHqRecord& q, double net) {
    MFlowStatBlock today;
    today.values[MFlowStatBlock::kCombinedNet] = net;
    q.SetTodayBlock(today);
  }

  sector_test::FakeServices services;
  ScreenWindow window_;
  DuiLib::CNotifyPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHuShenToolBlockMoneyFlowPanel* panel = nullptr;
};

// Figure: one live refresh of 31 + 130 + 600 rows: the figures read, the
// rows built and sorted, the bars handed over and the visible items filled
// (goal <= 2 ms).
void BM_MoneyFlowRefresh(benchmark::State& state) {
  MoneyFlowPage page;
  sector_tools::MarketBlockMoneyFlowController* c = page.panel->controller();
  for (auto _ : state) {
    c->RefreshLevel1Blocks();
    c->RefreshLevel2Blocks();
    c->RefreshBlockStocks();
  }
  state.counters["stocks"] = static_cast<double>(page.panel->stock_display().size());
  state.counters["level2"] = static_cast<double>(page.panel->level2_display().size());
  state.counters["bars"] = page.panel->BarCount();
}
BENCHMARK(BM_MoneyFlowRefresh)->Unit(benchmark::kMillisecond);

// Figure: the 31 level-1 bars painted (goal <= 1.2 x BM_BarChart60WithLegendPeer).
void BM_MoneyFlowBars31(benchmark::State& state) {
  MoneyFlowPage page;
  page.panel->controller()->RefreshLevel1Blocks();
  CBarChartExUI* chart = page.panel->bar_chart();
  bench::Canvas canvas(kWidth, kHeight);
  for (auto _ : state)
    chart->Paint(canvas.dc(), chart->GetPos());
  const RECT pos = chart->GetPos();
  state.counters["w"] = pos.right - pos.left;
  state.counters["h"] = pos.bottom - pos.top;
}
BENCHMARK(BM_MoneyFlowBars31)->Unit(benchmark::kMillisecond);

// Figure: one wheel step of the 600-stock list (goal <= 2 ms).
void BM_MoneyFlowWheelStep(benchmark::State& state) {
  MoneyFlowPage page;
  page.panel->controller()->RefreshBlockStocks();
  bool down = true;
  for (auto _ : state) {
    page.panel->WheelList(MarketHuShenToolBlockMoneyFlowPanel::kStocks, down);
    down = !down;
  }
  state.counters["items"] =
      page.panel->list(MarketHuShenToolBlockMoneyFlowPanel::kStocks)->GetCount();
}
BENCHMARK(BM_MoneyFlowWheelStep)->Unit(benchmark::kMillisecond);

// The peer of the bars in the same run: the chart controls' bar chart, 60
// categories with value labels and a 3-entry legend, at 1000 x 400.
void BM_BarChart60WithLegendPeer(benchmark::State& state) {
  sector_test::LoadSkin();
  ScreenWindow window;
  DuiLib::CPaintManagerUI pm;
  pm.Init(window.GetHWND());
  auto* chart = new CBarChartUI;
  chart->SetAttribute(L"innerpadding", L"50,20,20,50");
  chart->SetAttribute(L"textcolor", L"#FF8A9099");
  chart->SetAttribute(L"xruletextalign", L"center");
  pm.AttachDialog(chart);
  chart->SetPos(RECT{0, 0, 1000, 400});
  BarChartData data;
  data.minimum = -1000;
  data.maximum = 1000;
  for (int i = 0; i < 60; ++i) {
    BarChartItem item;
    const int v = static_cast<int>(std::sin(i * 0.3) * 900);
    item.segments[v] = {v >= 0 ? 0xFFEA2827 : 0xFF26DE5B, 0};
    item.x_label = L"05-" + std::to_wstring(i % 30 + 1);
    item.value_text = std::to_wstring(v);
    item.tip = L"tip";
    data.items.push_back(item);
  }
  for (const wchar_t* name : {L"上涨", L"平盘", L"下跌"}) {
    BarChartLegendEntry e;
    e.marker_size = 8;
    e.name = name;
    e.value = L"1234";
    e.color = 0xFFEA2827;
    e.name_color = L"#8A9099";
    e.value_color = L"#EA2827";
    data.legend.push_back(e);
  }
  chart->data = data;
  bench::Canvas canvas(1000, 400);
  for (auto _ : state)
    chart->Paint(canvas.dc(), chart->GetPos());
  pm.AttachDialog(nullptr);
}
BENCHMARK(BM_BarChart60WithLegendPeer)->Unit(benchmark::kMillisecond);

}  // namespace
