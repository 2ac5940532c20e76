// The level-2 window's speed, in a headless window built from the skin
// package:
//   BM_Level2SnapshotToHeaderAndBook: one quote snapshot written into the
//     window's header and its ten-level book with the volume changes
//     (goal <= 2 ms);
//   BM_Level2TickList30Rows: the tick list drawn with 30 rows (goal <= 3 ms);
//   BM_Level2LinkIn150000Trades: a selected tick's trades marked and found
//     among 150,000 held (goal <= 0.05 ms);
//   BM_Level2TradeBatch100: a pushed batch of 100 trades taken into the
//     controller's series (goal <= 0.1 ms);
//   BM_Level2ChartLayer: the window chart's layer (grid, scales, price and
//     average lines, volume bars of a whole day) drawn at 600 x 300
//     (goal <= 4 ms);
//   BM_Level2TradesHeld: the heap the controller's series of 150,000
//     trades takes; counter bytes (goal <= 10 MB);
//   BM_Level2TradeDetailsColumnsPaint: the single-stock page's trade-details
//     view with six transaction columns of 30 rows repainted over the
//     columns' rectangle, background included, into an off-screen bitmap
//     (goal <= 8 ms).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/charts/timesharing/super_fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "app/controls/dialog_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/template_layouts.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/tests/test_util.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/panels/detail/super_handicap_controller.h"
#include "app/panels/detail/super_handicap_panel.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/format.h"

namespace {

namespace structs = data_center::structs;
using data_center::StockHqRecord;

// Only lends its window handle as the owner of the stock frame in Stage. Its layout is the inline
// XML with nothing in it.
class Owner : public DuiLib::WindowImplBase {
 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"1280,900\"><VerticalLayout/></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return L"Level2BenchOwner"; }
};

// Builds a full quote from |round| alone, so equal rounds give equal records. Round 1 gives a last
// price of 10.01, a change of 0.01 and 0.1 percent; the price climbs a cent per round and is back
// at 10.00 at round 50, while volume and amount keep growing.
StockHqRecord Snapshot(int round) {
  StockHqRecord hq;
  hq.kind = 2;
  hq.market = 1;
  hq.code = "600000";
  hq.preClosePrice = 10.0;
  hq.lastPrice = 10.0 + (round % 50) * 0.01;
  hq.openPrice = 10.1;
  hq.highPrice = 10.8;
  hq.lowPrice = 9.9;
  hq.change = hq.lastPrice - 10.0;
  // Times 10 is short for / 10.0 * 100 and holds only while the previous close is 10.0, as does
  // the change above it.
  hq.changePercent = hq.change * 10;
  hq.volume = 100000 + round;
  hq.amount = 1.5e8 + round;
  hq.avgPrice = 10.4;
  hq.statusCode = 0;
  hq.bidAskRatio = 12.5;
  hq.bidAskDiff = 1234567 + round;
  data_center::QuoteBookLevels& book = hq.book.Edit();
  // Asks start one cent above the last price and bids at the price itself: round 1 gives asks
  // 10.02 to 10.11 and bids 10.01 down to 9.92. Between rounds 1 and 2 each ask volume moves by 1
  // and each bid volume by 3, so no level keeps its volume.
  for (int i = 0; i < 10; ++i) {
    book.askPrices.push_back(hq.lastPrice + 0.01 * (i + 1));
    book.askVolumes.push_back(100 + (round + i) % 37);
    book.bidPrices.push_back(hq.lastPrice - 0.01 * i);
    book.bidVolumes.push_back(200 + (round * 3 + i) % 41);
  }
  return hq;
}

// |n| ticks 3 seconds apart from 09:30:00.
std::vector<structs::TickRecord> Ticks(int n) {
  std::vector<structs::TickRecord> out;
  for (int i = 0; i < n; ++i) {
    const int s = 9 * 3600 + 30 * 60 + 3 * i;
    // Packs the seconds of the day as HHMMSS. Tick 25 is at 34275 s, which gives 93115; its time
    // field becomes 93115000 and its minutes field 571.
    const int hms = (s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60;
    structs::TickRecord t;
    t.market = 1;
    t.code = "600000";
    t.time = hms * 1000;
    t.minutes = static_cast<int16_t>(s / 60);
    t.price = 10.0 + (i % 7) * 0.01;
    t.volume = 12 + i % 30;
    t.kind = static_cast<int16_t>(i % 3);
    out.push_back(t);
  }
  return out;
}

// Trades |first|.. in time order, four a second from 09:30:00.
std::vector<structs::TransRecord> Trades(int first, int n) {
  std::vector<structs::TransRecord> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = first; i < first + n; ++i) {
    // The integer division puts four trades in one second. The clock runs on without a midday gap,
    // so trade 149,999 lies 37,499 s after the start, at 19:54:59.
    const int s = 9 * 3600 + 30 * 60 + i / 4;
    structs::TransRecord t;
    // Plain HHMMSS here, without the factor of 1000 that tick times carry.
    t.time = (s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60;
    // The serial is the index in the whole series, not in this call, so batches made with a
    // growing |first| continue one another.
    t.serialNo = i;
    t.side = static_cast<uint8_t>(1 + i % 2);
    t.price = 10.0 + 0.01 * (i % 5);
    t.volume = 100 * (1 + i % 7);
    out.push_back(t);
  }
  return out;
}

// The window with its panel, shown for 600000.
class Stage {
 public:
  // The order matters: the factory creates controls by class name, so the classes are registered
  // before the frame is built, and the services hold the code and the level-2 flag before the
  // panel is given its stock.
  Stage() {
    dialog_test::LoadSkin();
    for (const auto* table :
         {&app_controls::LayoutControlClasses(), &app_controls::DialogControlClasses()}) {
      for (const app_controls::ControlClass& c : *table)
        DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
    }
    charts_test::RegisterCharts();
    services_.AddCode(1, "600000", "PF", 2);
    services_.market_status = 5;
    services_.level2 = true;
    owner_.Create(nullptr, L"owner", WS_POPUP, 0, 0, 0, 1280, 900);
    ShowWindow(owner_.GetHWND(), SW_SHOW);
    frame_ = std::make_unique<SuperHandicapStockFrame>(owner_.GetHWND());
    panel_ = frame_->panel();
    panel_->SetStock(1, L"600000", L"PF");
    frame_->ShowFrame();
    frame_->GetPaintManager()->UpdateLayout();
    panel_->OnLoginStatus(5);
  }
  // The frame was made with the owner's handle, so it goes while that window still exists; panel_
  // must not be used after this. Pumping last handles the remaining messages while the services
  // members are still alive, since members are destroyed only after this body.
  ~Stage() {
    frame_.reset();
    owner_.Close();
    dialog_test::Pump();
  }
  SuperHandicapStockPanel* panel() { return panel_; }
  // The list |rows| rows of 21 px high.
  static void SizeList(DuiLib::CListUI* list, int rows) {
    const RECT& r = list->GetPos();
    // Keeps the top left corner and sets a width of 220; 30 rows make the list 630 px high.
    list->SetPos(RECT{r.left, r.top, r.left + 220, r.top + 21 * rows});
  }
  // The controller's series: |n| trades, as pages of 1,000 answer them.
  void HoldTrades(int n) {
    auto* controller = panel_->controller();
    structs::RegTransData_ans ans;
    ans.records = Trades(0, n);
    ans.total = n;
    structs::ResultMsg msg;
    // The answer carries the id of the controller's own trade request, so the stock must have been
    // set before this is called. The constructor sees to that.
    msg.reqId = controller->m_nTransReqId;
    msg.ansType = 0;
    // Sent through the shared signal, the way an answer of the data center arrives, and not by
    // calling the controller directly.
    data_center::DataCenterSignals::GetInstance()->transData(ans, {}, msg);
  }

 private:
  // The chart's own services first: the window's services below are the
  // quote access both ask.
  fsline::testing::RecordingServices charts_;
  single_detail_test::RecordingServices services_;
  Owner owner_;
  // Declared after the services and the owner, so it is constructed after them and would be
  // destroyed before them even without the reset in the destructor.
  std::unique_ptr<SuperHandicapStockFrame> frame_;
  // Not owned; it points at the panel of frame_.
  SuperHandicapStockPanel* panel_ = nullptr;
};

void BM_Level2SnapshotToHeaderAndBook(benchmark::State& state) {
  Stage s;
  // Both records are built before the loop so that only the push is timed. They alternate, so each
  // push brings another price and other volumes than the one before; repeating one record would
  // leave nothing changed.
  const StockHqRecord a = Snapshot(1), b = Snapshot(2);
  int n = 0;
  for (auto _ : state)
    s.panel()->PushHQInfo(++n % 2 ? a : b);
}
BENCHMARK(BM_Level2SnapshotToHeaderAndBook)->Unit(benchmark::kMicrosecond);

void BM_Level2TickList30Rows(benchmark::State& state) {
  Stage s;
  s.panel()->PushHQInfo(Snapshot(1));
  Stage::SizeList(s.panel()->tick_list(), 30);
  const std::vector<structs::TickRecord> ticks = Ticks(200);
  s.panel()->PushTickData(ticks, false);
  int start = 0;
  for (auto _ : state) {
    s.panel()->DrawTickList(ticks, start);
    // Moves the start by 7 and keeps it within 0 to 169, so 30 rows from it end at index 198 at
    // the latest, inside the 200 ticks.
    start = (start + 7) % 170;
  }
  state.counters["rows"] = s.panel()->tick_list()->GetCount();
}
BENCHMARK(BM_Level2TickList30Rows)->Unit(benchmark::kMicrosecond);

void BM_Level2LinkIn150000Trades(benchmark::State& state) {
  Stage s;
  s.panel()->PushHQInfo(Snapshot(1));
  Stage::SizeList(s.panel()->trans_list(), 30);
  s.HoldTrades(150000);
  // A shorter series would make the search look faster than it is, so the run is reported as an
  // error and ends before the timed loop.
  if (s.panel()->trans_count() != 150000u) {
    state.SkipWithError("the controller does not hold the 150,000 trades");
    return;
  }
  // Ticks of the last minutes of the series: their trades are in the list.
  const int last = 9 * 3600 + 30 * 60 + 149999 / 4;
  int k = 0;
  for (auto _ : state) {
    const int s_hi = last - (k++ % 5);
    const int hi = (s_hi / 3600) * 10000 + (s_hi / 60 % 60) * 100 + s_hi % 60;
    // The step back is made in seconds and packed afterwards, because taking 1 from a packed time
    // fails at a full minute: 195400 - 1 would be 195399. The first pass asks for 195458 to
    // 195459.
    const int s_lo = s_hi - 1;
    const int lo = (s_lo / 3600) * 10000 + (s_lo / 60 % 60) * 100 + s_lo % 60;
    s.panel()->LinkTradesToTick(std::to_wstring(lo), std::to_wstring(hi));
  }
}
BENCHMARK(BM_Level2LinkIn150000Trades)->Unit(benchmark::kMicrosecond);

// Takes the controller's pushes and nothing else: the batch into the series.
class QuietHandler : public single_detail::ISuperHandicapStockHanlder {
 public:
  void PushHQInfo(const StockHqRecord&) override {}
  void PushTickData(const std::vector<structs::TickRecord>&, bool) override {}
  void SetHQRequest(bool) override {}
  void PushMarketTime(const single_detail::MarketTimeRecord&) override {}
  void OnNetReconnected(bool) override {}
  bool IsHandlerVisible() override { return true; }
  void PushStockName(const std::wstring&) override {}
  void PushMarketStatus(int*) override {}
  void PushOrderQueue(const structs::RegOrderQueue_ans&) override {}
  void PushTransData(const single_detail::TransSeries& trades, int) override {
    held = trades.size();
  }
  // Size of the whole series at the latest push; it is overwritten, not summed over the batches.
  size_t held = 0;
};

void BM_Level2TradeBatch100(benchmark::State& state) {
  single_detail_test::RecordingServices services;
  services.AddCode(1, "600000", "PF", 2);
  QuietHandler handler;
  single_detail::CSuperHandicapStockController controller;
  controller.SetHandler(&handler);
  controller.SetStock(1, L"600000", L"PF");
  structs::ResultMsg msg;
  // Read after SetStock, so the pushes carry the id of the request for this stock.
  msg.reqId = controller.m_nTransReqId;
  msg.ansType = 100;  // a push
  int next = 0;
  // A stock of 100 batches, 10,000 trades in all, is made ahead so that building records stays out
  // of the timed part.
  std::vector<structs::RegTransData_ans> batches(100);
  // |next| is never set back, so serials and times go on rising from one refill to the next, even
  // after the series was emptied. Each batch's total counts the trades made so far: 100, 200 and
  // so on.
  auto refill = [&] {
    for (auto& b : batches) {
      b.records = Trades(next, 100);
      next += 100;
      b.total = next;
    }
  };
  refill();
  size_t i = 0;
  for (auto _ : state) {
    // Pausing the timer has a cost of its own, so it happens once per 100 batches and not in each
    // pass.
    if (i == batches.size()) {
      state.PauseTiming();
      // The size is checked only at a refill. With every trade kept, 150,000 still passes the test
      // and the series is emptied at 160,000, which bounds the memory of a long run.
      if (controller.m_vecTrans.size() > 150000)
        controller.m_vecTrans.clear();
      refill();
      i = 0;
      state.ResumeTiming();
    }
    controller.RegTransDataHandleData(batches[i++], {}, msg);
  }
  state.counters["held"] = static_cast<double>(handler.held);
}
BENCHMARK(BM_Level2TradeBatch100)->Unit(benchmark::kMicrosecond);

std::vector<structs::MinutePoint> Minutes(int n) {
  std::vector<structs::MinutePoint> out;
  for (int i = 0; i < n; ++i) {
    structs::MinutePoint p;
    // Minutes of the day with the midday break left out: points 0 to 120 are 570 to 690 (09:30 to
    // 11:30), point 121 is 781 (13:01) and point 240 is 900 (15:00). A whole day is therefore 241
    // points.
    p.minute = static_cast<int16_t>(i <= 120 ? 570 + i : 781 + (i - 121));
    p.price = 10.0 + 0.2 * std::sin(i / 9.0) + 0.001 * i;
    p.price2 = 10.0 + 0.1 * std::sin(i / 15.0);
    // Spreads the bars between 5,000 and 44,900 in a fixed pattern, so runs draw the same picture.
    p.volume = 100 * (50 + (i * 37) % 400);
    p.amount = p.volume * p.price;
    out.push_back(p);
  }
  return out;
}

void BM_Level2ChartLayer(benchmark::State& state) {
  fsline::testing::LoadSkinPackage();
  fsline::testing::RecordingServices services;
  services.AddCode(1, "600000", "PF");
  charts_test::Scene scene(600, 300, L"<VerticalLayout name=\"box\"/>");
  auto* box = scene.Get<DuiLib::CContainerUI>(L"box");
  auto* chart = new fsline::CSuperFSLineChartUI;
  chart->m_bCompact = 0;
  box->Add(chart);
  scene.pm.UpdateLayout();
  chart->SetStock(1, L"600000", 0);
  chart->OnVisible(true);
  structs::GetMinData_ans ans;
  ans.vecMinute = Minutes(241);
  ans.preClose = 10.0;
  structs::GetMinData_req req;
  req.market = 1;
  req.code = "600000";
  structs::ResultMsg msg;
  msg.reqId = 600000;  // the data center marks minute answers with the code
  // The chart gets its day through the signal, after it was given its stock and made visible; the
  // loop then draws that same data each time.
  data_center::DataCenterSignals::GetInstance()->rtMinData(ans, req, msg);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = gfx::CreateArgbBitmap(600, 300);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (auto _ : state)
    chart->DrawLayer(dc);
  state.counters["points"] = static_cast<double>(ans.vecMinute.size());
  // A bitmap cannot be deleted while it is selected into a device context, so the old one is put
  // back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  box->Remove(chart);
}
BENCHMARK(BM_Level2ChartLayer)->Unit(benchmark::kMillisecond);

void BM_Level2TradesHeld(benchmark::State& state) {
  single_detail_test::RecordingServices services;
  services.AddCode(1, "600000", "PF", 2);
  QuietHandler handler;
  for (auto _ : state) {
    state.PauseTiming();
    structs::RegTransData_ans ans;
    ans.records = Trades(0, 150000);
    ans.total = 150000;
    state.ResumeTiming();
    // Read once the answer's records exist, so the difference below starts at the controller and
    // leaves out building its input.
    const size_t before = mallinfo2().uordblks;
    {
      single_detail::CSuperHandicapStockController controller;
      controller.SetHandler(&handler);
      controller.SetStock(1, L"600000", L"PF");
      structs::ResultMsg msg;
      msg.reqId = controller.m_nTransReqId;
      controller.RegTransDataHandleData(ans, {}, msg);
      // Must be read while the controller still holds the trades. Each pass overwrites the
      // counter, so the last one is reported.
      state.counters["bytes"] = static_cast<double>(mallinfo2().uordblks - before);
      state.counters["held"] = static_cast<double>(controller.m_vecTrans.size());
    }
  }
}
// Three passes are enough, since the figure wanted is the counter and not an averaged time.
BENCHMARK(BM_Level2TradesHeld)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Level2TradeDetailsColumnsPaint(benchmark::State& state) {
  dialog_test::LoadSkin();
  for (const auto* table :
       {&app_controls::LayoutControlClasses(), &app_controls::DialogControlClasses()}) {
    for (const app_controls::ControlClass& c : *table)
      DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
  }
  charts_test::RegisterCharts();
  single_detail_test::RecordingServices services;
  services.AddCode(1, "600000", "PF", 2);
  // The width comes from the benchmark's argument, 3200 px, and decides how much room the columns
  // have.
  const int width = static_cast<int>(state.range(0)), height = 1200;
  dialog_test::OwnerWindow window(sysapi::FormatW(
      L"<Window size=\"%d,%d\"><VerticalLayout name=\"host\"/></Window>", width, height));
  window.Create(nullptr, L"trade details", WS_POPUP, 0, 0, 0, width, height);
  ShowWindow(window.GetHWND(), SW_SHOW);
  auto* host = static_cast<DuiLib::CContainerUI*>(window.pm().FindControl(L"host"));
  auto* page = new SingleStockPanel(&window.pm());
  page->CreateContent(host);
  // Registers the page with the window under its virtual window name, so that notifications from
  // its controls reach it. The qualified call picks CControlUI's version and bypasses virtual
  // dispatch.
  window.AddVirtualWnd(page->DuiLib::CControlUI::GetVirtualWnd(), page);
  page->Bind(1, L"600000", 0);
  StockHqRecord hq = Snapshot(1);
  page->PushHQInfo(hq);
  // Run again after each step that changes the page (the fixed height, the selected view, the
  // arrived trades), so the rectangle read later is the final one.
  auto layout = [&] {
    host->SetPos(RECT{0, 0, width, height});
    window.pm().UpdateLayout();
  };
  DuiLib::CHorizontalLayoutExUI* box = page->trades().TradeListContainer();
  // Columns of 30 rows of 30 px.
  box->SetFixedHeight(30 * 30);
  layout();
  page->OnOptionSelected(L"tradedetails");
  layout();
  structs::RegTransData_ans ans;
  // Six columns of 30 rows need 180 trades, so 1,000 leave none of them short.
  ans.records = Trades(0, 1000);
  page->OnTransData(ans);
  layout();
  int columns = 0;
  // TradeColumn gives null past the last column, which ends the count.
  while (page->trades().TradeColumn(columns))
    ++columns;
  const RECT r = box->GetPos();
  HDC dc = CreateCompatibleDC(nullptr);
  // As large as the window, so the columns can be painted at their window coordinates without an
  // offset.
  HBITMAP bitmap = gfx::CreateArgbBitmap(width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // As the program repaints the columns: from the view's container, whose
  // background lies beneath them, clipped to the columns' rectangle.
  DuiLib::CControlUI* view = window.pm().FindControl(L"tradeDetailsContainer");
  for (auto _ : state)
    view->Paint(dc, r);
  state.counters["columns"] = columns;
  // Without any column there is no list to ask, so the count falls back to 0.
  state.counters["rows"] = columns ? page->trades().TradeColumn(0)->GetCount() : 0;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  window.Close();
  dialog_test::Pump();
}
BENCHMARK(BM_Level2TradeDetailsColumnsPaint)->Arg(3200)->Unit(benchmark::kMillisecond);

}  // namespace
