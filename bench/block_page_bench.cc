// The block page's speed:
//   BM_TradeDetailRedraw: the trade-detail view of 8 columns of 30 rows
//     drawn again from the newest page (goal <= 5 ms);
//   BM_TickMerge40: an answer of 40 ticks merged into the controller's 240
//     by key and handed to the page's handle (goal <= 50 us);
//   BM_RedrawCapitalFlow: twenty daily records and today's in the 20-day
//     window into the capital-flow view (goal <= 1 ms);
//   BM_OnStockHq: one quote snapshot into the header (goal <= 0.3 ms);
//   BM_ConstituentRefresh: the constituent grid of 500 rows, 40 shown,
//     refreshed and painted (goal <= 2 ms);
//   BM_PageDownStep: one Page Down in the container from a constituent's
//     page opened from the block's list of 100 (goal <= 30 ms; compare
//     single_stock_bench's BM_PageDownStep of the same run).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/dialog_controls.h"
#include "app/controls/layout_controls.h"
#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/detail/block_stock_controller.h"
#include "app/panels/detail/block_stock_panel.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"

namespace {

namespace structs = data_center::structs;
using block_detail::CBlockStockController;

// Builds a made-up tick whose fields all follow from the key. The serial number stays distinct for
// each key, while the minute wraps after 240 keys: key 10 and key 250 both get minute 580, but
// serials 10000 and 250000.
structs::TickRecord Tick(int key) {
  structs::TickRecord t;
  t.market = 8;
  t.code = "880301";
  t.serialNo = key * 1000;
  t.minutes = static_cast<int16_t>(570 + key % 240);
  t.price = 1900 + key % 17;
  t.volume = 1000 + key;
  t.kind = static_cast<int16_t>(key % 3);
  return t;
}

// Every net figure equals the first amount of its pair less the second, so the record agrees with
// itself: for k = 3 that is 4e7 - 3.2e7 = 8e6, and extra[0] is likewise 3e7 - 2.7e7 = 3e6.
structs::MoneyFlowRecord Flow(int date) {
  structs::MoneyFlowRecord r;
  r.date = date;
  r.market = 8;
  std::strncpy(r.code, "880301", sizeof r.code);
  for (int k = 0; k < 4; ++k) {
    r.amounts[2 * k] = 1e7 * (k + 1);
    r.amounts[2 * k + 1] = 8e6 * (k + 1);
    r.net[k] = 2e6 * (k + 1);
  }
  r.extra[0] = 3e6;
  r.extra[1] = 3e7;
  r.extra[2] = 2.7e7;
  return r;
}

// A block page in a window-less manager over the skin package.
class Stage {
 public:
  // The order matters: the skin and the control classes are in place before the page creates its
  // content, the codes and the constituent source before BindDetail names the block. The page is
  // bound last, when it already has a holder, a selected tab and a size.
  Stage() {
    single_detail_test::LoadSkin();
    for (const auto* table :
         {&app_controls::DialogControlClasses(), &app_controls::LayoutControlClasses()})
      for (const app_controls::ControlClass& c : *table)
        DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
    services_.AddCode(8, "880301", "B", 22);
    for (int i = 0; i < 500; ++i)
      services_.AddCode(1, std::to_string(600000 + i), "S", 2);
    // The source is set on the class, not on one controller, so it outlasts this object unless the
    // destructor clears it. Its codes, 600000 to 600499, are the same 500 registered with the
    // services above.
    CBlockStockController::SetConstituentSource([](const std::string&) {
      std::vector<CBlockStockController::Constituent> rows;
      for (int i = 0; i < 500; ++i)
        rows.emplace_back(int16_t{1}, std::to_string(600000 + i), "S");
      return rows;
    });
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    layout_ = new CSingleDetailTabLayoutUI;
    host_->Add(layout_);
    page_ = new BlockStockPanel(&pm_);
    page_->set_holder(layout_);
    page_->CreateContent(layout_);
    layout_->SelectItem(0);
    host_->SetPos(RECT{0, 0, 1280, 700});
    page_->BindDetail(8, L"880301", 0);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = gfx::CreateArgbBitmap(1280, 700);
    old_ = SelectObject(dc_, bitmap_);
  }
  // The old bitmap goes back into the DC first, because GDI does not delete a bitmap that is still
  // selected into one.
  ~Stage() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    CBlockStockController::SetConstituentSource(nullptr);
  }
  BlockStockPanel* page() { return page_; }
  CSingleDetailTabLayoutUI* layout() { return layout_; }
  DuiLib::CPaintManagerUI& pm() { return pm_; }
  void Paint(DuiLib::CControlUI* c) { c->Paint(dc_, c->GetPos()); }

 private:
  // Declared first, so it is built before the paint manager and destroyed after it.
  single_detail_test::RecordingServices services_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  CSingleDetailTabLayoutUI* layout_ = nullptr;
  BlockStockPanel* page_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// The 8 columns of 30 rows give 240 places. The 400 ticks are more than that, so the view is full
// on each redraw and 160 ticks are left over. Building the ticks and sizing the view happen
// outside the timed loop.
void BM_TradeDetailRedraw(benchmark::State& state) {
  Stage s;
  s.page()->SelectPeriodIndex(block_detail::kTradeDetailsPeriod);
  s.page()->SetColumnCount(s.page()->columns(), 8);
  s.page()->set_list_height(30 * BlockStockPanel::kDetailsRowHeight);
  std::vector<structs::TickRecord> ticks;
  for (int i = 0; i < 400; ++i)
    ticks.push_back(Tick(i));
  for (auto _ : state)
    s.page()->RedrawTradeDetails(ticks, -1);
}
BENCHMARK(BM_TradeDetailRedraw)->Unit(benchmark::kMillisecond);

class CountingHandle : public block_detail::IBlockStockHandle {
 public:
  void LoadStock(int, const std::wstring&, const std::wstring&) override {}
  void OnStockHq(const data_center::StockHqRecord&) override {}
  void OnTickData(const std::vector<structs::TickRecord>& t) override { size = t.size(); }
  void OnMoneyFlow(const structs::MoneyFlowRecord&) override {}
  void OnMoneyFlowByDay(const std::vector<structs::MoneyFlowRecord>&) override {}
  void SetActive(bool) override {}
  void SelectCurrentPeriod() override {}
  void OnMarketTime(const structs::RegCPTMin_ans&) override {}
  bool IsPanelVisible() override { return true; }
  void SetStockName(const std::wstring&) override {}
  void OnTradeStatus(int) override {}
  void OnNetStatusChangedCallback(int) override {}
  void ResetPeriod() override {}
  void SelectPeriodIndex(int) override {}
  int GetPeriodIndex() override { return 0; }
  size_t size = 0;
};

// The 40 ticks of the page carry keys 200 to 239, which the day's 240 already hold. Merging by key
// therefore adds none, and the list does not grow from one iteration to the next.
void BM_TickMerge40(benchmark::State& state) {
  single_detail_test::RecordingServices services;
  CountingHandle handle;
  CBlockStockController controller;
  controller.SetHandle(&handle);
  controller.SetStock(8, L"880301", L"B");
  structs::GetTickData_req req;
  req.market = 8;
  req.code = "880301";
  structs::GetTickData_ans day, page;
  for (int i = 0; i < 240; ++i)
    day.ticks.push_back(Tick(i));
  for (int i = 200; i < 240; ++i)
    page.ticks.push_back(Tick(i));
  // Fills the controller once, untimed, with the request's default start; the timed answers below
  // go in with start set to 1.
  controller.OnGetTickData(day, req, {});
  req.start = 1;
  for (auto _ : state)
    controller.OnGetTickData(page, req, {});
  benchmark::DoNotOptimize(handle.size);
}
BENCHMARK(BM_TickMerge40)->Unit(benchmark::kMicrosecond);

// The daily records run from 20261201 to 20261220 and today's is dated 20261229, so it shares a
// date with none of them. All data is handed over before the loop, which times the redraw alone.
void BM_RedrawCapitalFlow(benchmark::State& state) {
  Stage s;
  std::vector<structs::MoneyFlowRecord> days;
  for (int i = 0; i < 20; ++i)
    days.push_back(Flow(20261201 + i));
  s.page()->OnMoneyFlowByDay(days);
  s.page()->OnMoneyFlow(Flow(20261229));
  s.page()->SetFlowDays(20);
  for (auto _ : state)
    s.page()->RedrawCapitalFlow();
}
BENCHMARK(BM_RedrawCapitalFlow)->Unit(benchmark::kMicrosecond);

void BM_OnStockHq(benchmark::State& state) {
  Stage s;
  data_center::StockHqRecord a, b;
  // The two quotes share these fields and differ only in last price and what is derived from it.
  for (auto* hq : {&a, &b}) {
    hq->kind = 2;
    hq->market = 8;
    hq->code = "880301";
    hq->preClosePrice = 1890;
    hq->openPrice = 1895;
    hq->highPrice = 1904;
    hq->lowPrice = 1893;
    hq->volume = 123456789;
    hq->amount = 3.1e10;
    hq->stat.riseCount = 90;
    hq->stat.fallCount = 70;
    hq->stat.flatCount = 5;
    hq->stat.kind3Value = 2;
  }
  a.lastPrice = 1900.1;
  b.lastPrice = 1899.9;
  a.change = a.lastPrice - 1890;
  b.change = b.lastPrice - 1890;
  // 18.9 is one hundredth of the previous close of 1890, so the result is in percent: 10.1 / 18.9
  // is about 0.53 for the first quote, and 9.9 / 18.9 about 0.52 for the second.
  a.changePercent = a.change / 18.9;
  b.changePercent = b.change / 18.9;
  int n = 0;
  // The quotes alternate, starting with the first, so each call brings a price other than the one
  // shown before.
  for (auto _ : state)
    s.page()->OnStockHq(++n % 2 ? a : b);
}
BENCHMARK(BM_OnStockHq)->Unit(benchmark::kMicrosecond);

void BM_ConstituentRefresh(benchmark::State& state) {
  Stage s;
  s.page()->ToggleAnalysisArea();
  // The cast gives null when the control is absent or of another type, and the run then ends with
  // an error instead of using the pointer.
  auto* grid = dynamic_cast<CGridCtrlUI*>(s.page()->Find(L"component_stocks_list"));
  if (!grid) {
    state.SkipWithError("no constituent grid");
    return;
  }
  // 40 rows of 28 pixels and 30 more make a height of 1150.
  grid->SetPos(RECT{0, 0, 960, 40 * 28 + 30});
  for (auto _ : state) {
    grid->Invalidate();
    s.Paint(grid);
  }
}
BENCHMARK(BM_ConstituentRefresh)->Unit(benchmark::kMillisecond);

// Uses its own manager and a single-stock page instead of the Stage, since the step starts from a
// constituent and not from the block.
void BM_PageDownStep(benchmark::State& state) {
  // The constituent's single-stock page, entered with the block's list.
  single_detail_test::LoadSkin();
  for (const app_controls::ControlClass& c : app_controls::DialogControlClasses())
    DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
  single_detail_test::RecordingServices services;
  for (int i = 0; i < 100; ++i)
    services.AddCode(1, std::to_string(600000 + i), "S", 2);
  DuiLib::CPaintManagerUI pm;
  auto* host = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(host);
  auto* layout = new CSingleDetailTabLayoutUI;
  host->Add(layout);
  auto* page = new SingleStockPanel(&pm);
  page->set_holder(layout);
  page->CreateContent(layout);
  layout->SelectItem(0);
  host->SetPos(RECT{0, 0, 1280, 700});
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  for (int i = 0; i < 100; ++i)
    entry->list.list.push_back(StockKey{1, std::to_wstring(600000 + i)});
  // The id ties the page to the list entered here; BindDetail passes it on with 600000, the first
  // of the 100 codes.
  const int id = layout->AddEnter(entry);
  single_detail_test::PageHandler pages(page);
  page->BindDetail(1, L"600000", id);
  shortcut_rel::ShortCutKey key;
  for (auto _ : state) {
    // One timed step is both calls, with the flag false and then true. Nothing is reset between
    // iterations, so each step starts where the last one left the layout.
    layout->OnShortCut(single_detail::kShortcutPageDown, false, key);
    layout->OnShortCut(single_detail::kShortcutPageDown, true, key);
  }
}
BENCHMARK(BM_PageDownStep)->Unit(benchmark::kMillisecond);

}  // namespace
