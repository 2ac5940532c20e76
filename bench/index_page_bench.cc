// The index page's speed:
//   BM_FirstBuild: a page built from the skin and bound to an index, its
//     eight main-list rows included; the constituent list comes when its
//     page is first shown (goal <= 150 ms);
//   BM_Rebind: the page bound to another index and back (goal <= 20 ms);
//   BM_Activation: the page shown again while registered: no request and
//     no row rebuilt (goal <= 1 ms);
//   BM_PushHQInfo: one index snapshot written into the header (goal <= 0.3
//     ms, and within 1.5 times single_stock_bench's BM_PushHQInfo of the
//     same run);
//   BM_MainListUpdate: the eight main indices' snapshots into their rows,
//     then the list sorted (goal <= 0.5 ms);
//   BM_ConstituentRefresh: a quote answer for 300 constituents taken by the
//     grid's model and the grid's 40 shown rows painted, over a market store
//     without their quotes (goal <= 2 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/controls/common_grid_ui.h"
#include "app/controls/dialog_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/tests/test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/grid/stock_list_model.h"
#include "app/panels/detail/index_stock_panel.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/format.h"

namespace {

namespace structs = data_center::structs;
using data_center::StockHqRecord;

StockHqRecord Snapshot(int16_t market, const char* code, int round) {
  StockHqRecord hq;
  hq.kind = 2;
  hq.market = market;
  hq.code = code;
  hq.preClosePrice = 3000;
  hq.lastPrice = 3000 + (round % 50) * 0.7 - 15;
  hq.openPrice = 2995;
  hq.highPrice = 3030;
  hq.lowPrice = 2980;
  hq.change = hq.lastPrice - 3000;
  hq.changePercent = hq.change / 30;
  hq.volume = 300000000 + round;
  hq.amount = 4.2e11 + round;
  hq.stat.riseCount = 1000 + round % 7;
  hq.stat.fallCount = 1100 - round % 5;
  hq.stat.flatCount = 50;
  return hq;
}

// Pages in a window-less manager over the skin package.
class Stage {
 public:
  Stage() {
    dialog_test::LoadSkin();
    for (const auto& table :
         {app_controls::DialogControlClasses(), app_controls::LayoutControlClasses()}) {
      for (const app_controls::ControlClass& c : table)
        DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
    }
    charts_test::RegisterCharts();
    std::vector<data_center::StockDateItem> stocks;
    for (int i = 0; i < 300; ++i)
      stocks.push_back({0, sysapi::FormatA("%06d", i + 1), "S", 0});
    services_.index_stocks["200399001"] = stocks;
    services_.index_stocks["100000001"] = stocks;
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    host_->SetPos(RECT{0, 0, 1280, 860});
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = gfx::CreateArgbBitmap(1280, 860);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Stage() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  IndexStockPanel* NewPage() {
    auto* page = new IndexStockPanel(&pm_);
    page->CreateContent(host_);
    page->Bind(1, L"000001", 0);
    host_->SetPos(RECT{0, 0, 1280, 860});
    return page;
  }
  void Remove(IndexStockPanel* page) { host_->Remove(page); }
  HDC dc() const { return dc_; }
  single_detail_test::RecordingServices& services() { return services_; }

 private:
  single_detail_test::RecordingServices services_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

void BM_FirstBuild(benchmark::State& state) {
  Stage s;
  for (auto _ : state) {
    IndexStockPanel* page = s.NewPage();
    state.PauseTiming();
    s.Remove(page);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstBuild)->Unit(benchmark::kMillisecond);

void BM_Rebind(benchmark::State& state) {
  Stage s;
  IndexStockPanel* page = s.NewPage();
  for (auto _ : state) {
    page->BindDetail(0, L"399001", 0);
    page->BindDetail(1, L"000001", 0);
  }
}
BENCHMARK(BM_Rebind)->Unit(benchmark::kMillisecond);

void BM_Activation(benchmark::State& state) {
  Stage s;
  IndexStockPanel* page = s.NewPage();
  for (auto _ : state)
    page->SwitchHQ(true);
  state.counters["requests"] = static_cast<double>(s.services().hq_requests.size());
}
BENCHMARK(BM_Activation)->Unit(benchmark::kMicrosecond);

void BM_PushHQInfo(benchmark::State& state) {
  Stage s;
  IndexStockPanel* page = s.NewPage();
  const StockHqRecord a = Snapshot(1, "000001", 1), b = Snapshot(1, "000001", 2);
  int n = 0;
  for (auto _ : state)
    page->PushHQInfo(++n % 2 ? a : b);
}
BENCHMARK(BM_PushHQInfo)->Unit(benchmark::kMicrosecond);

void BM_MainListUpdate(benchmark::State& state) {
  Stage s;
  IndexStockPanel* page = s.NewPage();
  std::vector<StockHqRecord> rounds[2];
  for (int r = 0; r < 2; ++r) {
    int k = 0;
    for (const index_detail::MainIndex& m : index_detail::kMainIndices)
      rounds[r].push_back(Snapshot(m.market, m.code, r * 13 + 7 * k++));
  }
  int n = 0;
  for (auto _ : state)
    page->UpdateMainIndexList(rounds[++n % 2], 0);
}
BENCHMARK(BM_MainListUpdate)->Unit(benchmark::kMicrosecond);

void BM_ConstituentRefresh(benchmark::State& state) {
  Stage s;
  IndexStockPanel* page = s.NewPage();
  // The constituent page open, its list made, the grid 40 rows high.
  page->SelectAnalysisPage(2);
  page->ShowAnalysisPanel();
  page->controller()->RefreshGrid();
  CCommonGridUI* grid = page->constituent_grid();
  auto* model = grid ? dynamic_cast<StockListModel*>(grid->grid()->model()) : nullptr;
  if (!model) {
    state.SkipWithError("no constituent model");
    return;
  }
  grid->SetFixedHeight(40 * 30 + 30);
  grid->SetPos(RECT{0, 0, 960, 40 * 30 + 30});
  structs::RegStockHq_ans answers[2];
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < 300; ++i) {
      StockHqRecord hq = Snapshot(0, "000000", r * 3 + i);
      hq.code = sysapi::FormatA("%06d", i + 1);
      hq.preClosePrice = 10;
      hq.lastPrice = 10 + ((i + r) % 20 - 10) * 0.05;
      answers[r].stocks.push_back(hq);
    }
  }
  structs::ResultMsg msg;
  int n = 0;
  grid->DoPaint(s.dc(), grid->GetPos(), nullptr);
  for (auto _ : state) {
    model->RegStockHqHandleData(answers[++n % 2], {}, msg);
    grid->DoPaint(s.dc(), grid->GetPos(), nullptr);
  }
  state.counters["rows"] = 300;
  state.counters["answers"] = model->answers();
}
BENCHMARK(BM_ConstituentRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
