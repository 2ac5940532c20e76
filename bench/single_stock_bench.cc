// The single-stock page's speed:
//   BM_PushHQInfo: one quote snapshot written into the header and the
//     ten-level book (goal <= 0.3 ms);
//   BM_HeaderAndBookRepaint: the details column (header, book, queues,
//     ticks) painted into an off-screen bitmap (goal <= 3 ms);
//   BM_PageDownStep: one Page Down in the container, key down and up: the
//     step, the bind of the next stock with its content reset and its
//     requests (recorded) (goal <= 30 ms);
//   BM_UpdateMoneyFlowView: today's money flow over twenty stored days
//     into the money-flow view of twenty days (goal <= 1 ms);
//   BM_HolderRows: an answer of ten holders into the holder page's rows
//     (goal <= 2 ms);
//   BM_ChipPageDraw: the chip page's picture of 300 price levels into an
//     off-screen bitmap (goal <= 2 ms);
//   BM_MultiPeriodLayout4Rebuild: the side-by-side grid of layout 4 (ten
//     charts, two empty cells) emptied and built again, no data
//     (goal <= 60 ms);
//   BM_SnapshotPushToHeaderRepaint: the real connection: the network
//     runtime and the data center against the quote simulator's live
//     market pushing every 20 ms; per push, from the hub's delivery of the
//     quote answer on the UI loop to the header's repaint done, 1,000
//     pushes; counters p50_us / p99_us (goal p99 <= 16 ms). The decode,
//     merge and hand-over before the delivery are measured by
//     datacenter_push_bench (BM_SnapshotPushDecodeMergeDeliver).
#include "app/data_center_adapter/tests/backbone_test_env.h"  // Roots first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/charts/kline/chip_dist_data.h"
#include "app/charts/kline/kline_data_features.h"
#include "app/controls/dialog_controls.h"
#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/backbone_fixture.h"
#include "app/panels/detail/multi_period_panel.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "app/store/cptdb_engine.h"
#include "base/logic_thread.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace {

namespace structs = data_center::structs;
using data_center::StockHqRecord;
using Clock = std::chrono::steady_clock;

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
  hq.changePercent = hq.change * 10;
  hq.volume = 100000 + round;
  hq.amount = 1.5e8 + round;
  hq.avgPrice = 10.4;
  hq.statusCode = 0;
  hq.bidAskRatio = 12.5;
  hq.bidAskDiff = 1234567 + round;
  data_center::QuoteBookLevels& book = hq.book.Edit();
  for (int i = 0; i < 10; ++i) {
    book.askPrices.push_back(hq.lastPrice + 0.01 * (i + 1));
    book.askVolumes.push_back(100 + (round + i) % 37);
    book.bidPrices.push_back(hq.lastPrice - 0.01 * i);
    book.bidVolumes.push_back(200 + (round * 3 + i) % 41);
  }
  return hq;
}

// A page in a window-less manager over the skin package, and an
// off-screen bitmap to paint into.
class Stage {
 public:
  Stage() {
    single_detail_test::LoadSkin();
    for (const app_controls::ControlClass& c : app_controls::DialogControlClasses())
      DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
    for (int i = 0; i < 100; ++i)
      services_.AddCode(1, std::to_string(600000 + i), "S", 2);
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    layout_ = new CSingleDetailTabLayoutUI;
    host_->Add(layout_);
    page_ = new SingleStockPanel(&pm_);
    page_->set_holder(layout_);
    page_->CreateContent(layout_);
    layout_->SelectItem(0);
    host_->SetPos(RECT{0, 0, 1280, 700});
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = gfx::CreateArgbBitmap(1280, 700);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Stage() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  SingleStockPanel* page() { return page_; }
  CSingleDetailTabLayoutUI* layout() { return layout_; }
  void PaintDetails() {
    DuiLib::CControlUI* column = page_->FindSubControl(L"ss_level2_page");
    column->Paint(dc_, column->GetPos());
  }

 private:
  single_detail_test::RecordingServices services_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  CSingleDetailTabLayoutUI* layout_ = nullptr;
  SingleStockPanel* page_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

void BM_PushHQInfo(benchmark::State& state) {
  Stage s;
  s.page()->Bind(1, L"600000", 0);
  const StockHqRecord a = Snapshot(1), b = Snapshot(2);
  int n = 0;
  for (auto _ : state)
    s.page()->PushHQInfo(++n % 2 ? a : b);
}
BENCHMARK(BM_PushHQInfo)->Unit(benchmark::kMicrosecond);

void BM_HeaderAndBookRepaint(benchmark::State& state) {
  Stage s;
  s.page()->Bind(1, L"600000", 0);
  s.page()->PushHQInfo(Snapshot(1));
  s.PaintDetails();
  for (auto _ : state)
    s.PaintDetails();
}
BENCHMARK(BM_HeaderAndBookRepaint)->Unit(benchmark::kMillisecond);

void BM_PageDownStep(benchmark::State& state) {
  Stage s;
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  for (int i = 0; i < 100; ++i)
    entry->list.list.push_back(StockKey{1, std::to_wstring(600000 + i)});
  const int id = s.layout()->AddEnter(entry);
  // The page handler rebinds the page, as the main panel does.
  single_detail_test::PageHandler pages(s.page());
  s.page()->BindDetail(1, L"600000", id);
  shortcut_rel::ShortCutKey key;
  for (auto _ : state) {
    s.layout()->OnShortCut(single_detail::kShortcutPageDown, false, key);
    s.layout()->OnShortCut(single_detail::kShortcutPageDown, true, key);
  }
}
BENCHMARK(BM_PageDownStep)->Unit(benchmark::kMillisecond);

void BM_UpdateMoneyFlowView(benchmark::State& state) {
  Stage s;
  s.page()->Bind(1, L"600000", 0);
  s.page()->analysis().SetMoneyFlowDayCount(20);
  structs::GetStockMFlowByDay_ans days;
  for (int i = 0; i < 20; ++i) {
    structs::MoneyFlowRecord r;
    r.date = 20261201 + i;
    r.market = 1;
    std::strcpy(r.code, "600000");
    for (int k = 0; k < 8; ++k)
      r.amounts[k] = 1.0e6 * (k + 1) + i;
    for (int k = 0; k < 4; ++k)
      r.net[k] = r.amounts[2 * k] - r.amounts[2 * k + 1];
    r.extra[0] = 5.0e5 - i * 1.0e4;
    days.records.push_back(r);
  }
  s.page()->OnStockMFlowByDay(days);
  structs::GetStockMFlow_ans today;
  static_cast<structs::MoneyFlowRecord&>(today) = days.records.back();
  today.date = 20261228;
  for (auto _ : state)
    s.page()->OnStockMFlow(today);
}
BENCHMARK(BM_UpdateMoneyFlowView)->Unit(benchmark::kMicrosecond);

void BM_HolderRows(benchmark::State& state) {
  Stage s;
  s.page()->Bind(1, L"600000", 0);
  s.page()->details().SelectTab(2);
  data_wapi_signal::GetStockHolderListRsp rsp;
  rsp.request.requestId = s.page()->lists().holder_request_id();
  data_wapi_signal::StockHolderGroup g{61.37, 1.25, L"2026-09-30", {}};
  const wchar_t* changes[] = {L"不变", L"增持", L"新进", L"减持"};
  const wchar_t* types[] = {L"007", L"026", L"705", L"003", L"714"};
  for (int i = 0; i < 10; ++i) {
    data_wapi_signal::StockHolderItem h;
    h.name = L"华信实业集团有限公司" + std::to_wstring(i);
    h.holdNum = 12345678901LL / (i + 1);
    h.inrDecNum = changes[i % 4];
    h.orgType = types[i % 5];
    g.holders.push_back(h);
  }
  rsp.groups = {g};
  for (auto _ : state)
    s.page()->lists().OnGetStockHolderListRsp(1, rsp);
}
BENCHMARK(BM_HolderRows)->Unit(benchmark::kMicrosecond);

void BM_ChipPageDraw(benchmark::State& state) {
  kline::ChipRecord rec;
  for (int i = 0; i < 300; ++i)
    rec.AppendLevel(9.0 + i * 0.01, 1000.0 + (i * 37) % 5000);
  rec.dClose = 10.5;
  rec.dPressure = 11.2;
  rec.dSupport = 9.6;
  rec.dAvgCost = 10.1;
  rec.dProfitRatio = 0.57;
  rec.nDate = 20261218;
  kline::ChipDistView view;
  view.m_pRecord = &rec;
  view.m_dHighPrice = 12.0;
  view.m_dLowPrice = 9.0;
  view.m_nPriceTop = 0;
  view.m_nPriceBottom = 420;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = gfx::CreateArgbBitmap(300, 640);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (auto _ : state)
    view.Draw(dc, RECT{0, 0, 300, 640});
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
BENCHMARK(BM_ChipPageDraw)->Unit(benchmark::kMicrosecond);

void BM_MultiPeriodLayout4Rebuild(benchmark::State& state) {
  Stage s;
  s.page()->Bind(1, L"600000", 0);
  s.page()->ApplyMultiPeriod(3);
  MarketHushenHangqingDuoZhouqiTongLiePanel* grid = s.page()->multi_period_panel();
  if (!grid) {
    state.SkipWithError("no side-by-side grid");
    return;
  }
  for (auto _ : state)
    grid->SetStock(1, "600000", 4);
}
BENCHMARK(BM_MultiPeriodLayout4Rebuild)->Unit(benchmark::kMillisecond);

// ---- The real connection ----

constexpr char kLiveScript[] = R"({"lifetime_s": 120,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "connections": [
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "live", "interval_ms": 20, "rounds": 0}]}]})";

// Times, on the UI loop, each delivery of the bound stock's quote answer
// to the end of the header's repaint that follows it.
class PushTimer : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void OnQuote(const structs::RegStockHq_ans& ans,
               const structs::RegStockHq_req&,
               const structs::ResultMsg&) {
    for (const StockHqRecord& r : ans.stocks) {
      if (r.market == 1 && r.code == "600000")
        started = Clock::now();
    }
  }
  Clock::time_point started{};
};

void BM_SnapshotPushToHeaderRepaint(benchmark::State& state) {
  const std::vector<std::string> names = backbone_test::PrepareStoreFiles();
  qnet::WindowsQnetFactory* factory = backbone_test::InitNetFactory(false);
  backbone_test::InstallMarketStore();
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  if (!factory || !logic.Start()) {
    state.SkipWithError("the network runtime or the logic thread did not start");
    backbone_test::ShutDownBackbone(factory);
    return;
  }
  data_center::AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
  data_center::DataCenterAdapter* adapter = data_center::DataCenterAdapter::GetInstance();
  adapter->SetStarterForTesting(nullptr);
  adapter->Init();
  data_center::CPTDBEngine::GetInstance()->ImportDownloadedFiles(names);
  data_center::CPTDBEngine::GetInstance()->Reload(names);
  qnet::test::QuoteSim sim;
  auto shut_down = [&] {
    data_center::net::HqConnection::GetInstance()->Stop();
    sim.Stop();
    data_center::AppLoops::Clear();
    logic.Stop();
    backbone_test::ShutDownBackbone(factory);
  };
  if (!sim.Start(kLiveScript, qnet::kFrameCheckMask) ||
      !data_center::net::HqConnection::GetInstance()->Start(sim.addr(), "S", {}) ||
      !sim.WaitFor("LOGIN", nullptr, {"0"}) ||
      !backbone_test::RunUntil(
          &ui_loop, [] { return data_center::net::HqConnection::GetInstance()->connected(); },
          std::chrono::seconds(10))) {
    state.SkipWithError("no connection to the quote simulator");
    shut_down();
    return;
  }
  single_detail::SetSingleStockServices(nullptr);
  {
    single_detail_test::LoadSkin();
    for (const app_controls::ControlClass& c : app_controls::DialogControlClasses())
      DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
    // Connected before the page's controller: the span starts when the
    // hub delivers the answer, before the page writes the header.
    PushTimer timer;
    data_center::DataCenterSignals::GetInstance()->stockHq.connect(&timer, &PushTimer::OnQuote);
    DuiLib::CPaintManagerUI pm;
    auto* host = new DuiLib::CVerticalLayoutUI;
    pm.AttachDialog(host);
    auto* page = new SingleStockPanel(&pm);
    page->CreateContent(host);
    host->SetPos(RECT{0, 0, 1280, 700});
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = gfx::CreateArgbBitmap(1280, 700);
    HGDIOBJ old = SelectObject(dc, bitmap);
    page->Bind(1, L"600000", 0);
    DuiLib::CControlUI* header = page->FindSubControl(L"level2_headerArea");
    std::vector<double> us;
    for (auto _ : state) {
      us.clear();
      const auto end = Clock::now() + std::chrono::seconds(40);
      while (us.size() < 1000 && Clock::now() < end) {
        timer.started = {};
        backbone_test::RunFor(&ui_loop, 1);
        if (timer.started == Clock::time_point{})
          continue;
        header->Paint(dc, header->GetPos());
        us.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - timer.started).count());
      }
    }
    std::sort(us.begin(), us.end());
    if (us.empty()) {
      state.SkipWithError("no quote push reached the page");
    } else {
      state.counters["pushes"] = static_cast<double>(us.size());
      state.counters["p50_us"] = us[us.size() / 2];
      state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    }
    data_center::DataCenterSignals::GetInstance()->stockHq.disconnect(&timer);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    host->Remove(page);
  }
  shut_down();
}
BENCHMARK(BM_SnapshotPushToHeaderRepaint)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
