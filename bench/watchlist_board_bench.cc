// The comprehensive board and the watchlist's chart view: a ranking answer
// into the three filled lists (goal <= 3 ms), the rise/fall distribution
// built and handed to the bar chart (<= 3 ms), the turnover from 2 x 60 day
// bars (<= 2 ms), the 16-chart layout with a page turn there and back
// (<= 20 ms), and the price-alert window from Show to its first paint
// (<= 100 ms, and within 2x of app_controls_bench's
// BM_MsgBoxCreateToFirstPaint of the same run; needs a display).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/dialog_controls.h"
#include "app/controls/layout_controls.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/watchlist/market_mine_warning_frame.h"
#include "app/panels/watchlist/market_optional_stock_panel.h"
#include "app/panels/watchlist/market_zonghekanpan_panel.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "platform/duikit/control_factory.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/skin_package.h"
#include "platform/duikit/vertical_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/gtk/gtk_backend.h"

namespace {

namespace structs = data_center::structs;

// The work runs once per process in the initialiser of a function-local static, and its result is
// kept. A package that failed to open is not tried again, so every later caller gets false and
// skips too.
bool OpenSkin() {
  static bool opened = [] {
    if (!DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip"))
      return false;
    DuiLib::CControlFactory* f = DuiLib::CControlFactory::GetInstance();
    // Registration goes by class name, and a name already present is left with the creator it has.
    // The same check guards the two lists below.
    if (!f->IsRegistered(L"CGridCtrlUI"))
      f->RegistControl(L"CGridCtrlUI", &CGridCtrlUI::Create);
    for (const auto& list :
         {app_controls::LayoutControlClasses(), app_controls::DialogControlClasses()}) {
      for (const app_controls::ControlClass& c : list) {
        if (!f->IsRegistered(c.name))
          f->RegistControl(c.name, c.create);
      }
    }
    return true;
  }();
  return opened;
}

// The index is padded to three digits, so 7 gives "600007". Six characters and the terminator fit
// the 8-byte buffer, and snprintf would cut a longer result rather than overrun it.
std::string Code(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "600%03d", i);
  return buf;
}

// Puts n listed stocks, 600000 upwards, into market 1 of the engine singleton. The bridge is
// static because the store setter receives its address, which has to stay valid after this call
// returns.
void FillStore(int n) {
  static data_center::CPTDBMarketStore bridge{data_center::CPTDBEngine::GetInstance()};
  data_center::SetMarketStore(&bridge);
  data_center::MarketCodesAnswer a;
  a.market = 1;
  a.fullFlag = 1;
  for (int i = 0; i < n; ++i) {
    data_center::KeySearchStockInfo info;
    info.code = Code(i);
    // The name is built as wide text and converted to GBK before it goes into the record.
    info.name = sysapi::WideToGbk(L"股票" + std::to_wstring(i));
    info.category = 2;
    a.codes.push_back(info);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, a);
}

struct Board {
  DuiLib::CPaintManagerUI pm;
  DuiLib::CNotifyPump pump;
  MarketZongHeKanPanPanel* panel = nullptr;
  Board() {
    auto* host = new DuiLib::CVerticalLayoutUI;
    pm.AttachDialog(host);
    MarketZonghekanpanController::Requests r;
    // The stubs report no connection and refuse each request, and the clock stands at 0. The panel
    // therefore gets data only from the answers a benchmark hands it.
    r.connected = [] { return false; };
    r.reg_stock_hq = [](const structs::RegStockHq_req&) { return false; };
    r.get_zh_rank = [](const structs::GetZhRank_req&) { return false; };
    r.now_seconds = [] { return int64_t{0}; };
    panel = new MarketZongHeKanPanPanel(&pm, std::make_unique<MarketZonghekanpanController>(r));
    panel->Create(host, &pump);
  }
};

// Builds a ranking already in falling order, 0.1 apart: base 9 with 8 items gives 9.0, 8.9 and so
// on down to 8.3. The codes start at 600000 in every list.
std::vector<structs::ZhRankItem> Ranks(size_t n, double base) {
  std::vector<structs::ZhRankItem> items(n);
  for (size_t i = 0; i < n; ++i) {
    items[i].market = 1;
    items[i].code = Code(static_cast<int>(i));
    items[i].value = base - 0.1 * static_cast<double>(i);
  }
  return items;
}

void BM_BoardRankingAnswerToFilledLists(benchmark::State& state) {
  if (!OpenSkin()) {
    state.SkipWithError("no skin package");
    return;
  }
  FillStore(40);
  Board board;
  const auto blocks = Ranks(16, 3), sh = Ranks(8, 9), sz = Ranks(8, 8);
  board.panel->OnBlockRank(blocks);
  int round = 0;
  for (auto _ : state) {
    // Odd rounds add 0.01 and even rounds take it away, so a block leader of 3 alternates between
    // 3.01 and 2.99. Each answer thus differs from the one before, while the order within a list
    // stays the same. The shift is applied to fresh copies, so it never accumulates; copying is
    // part of the measured time.
    const double shift = (++round % 2) ? 0.01 : -0.01;
    auto b = blocks, s = sh, z = sz;
    for (auto* list : {&b, &s, &z}) {
      for (auto& e : *list)
        e.value += shift;
    }
    board.panel->OnBlockRank(b);
    board.panel->OnShanghaiRank(s);
    board.panel->OnShenzhenRank(z);
  }
}
BENCHMARK(BM_BoardRankingAnswerToFilledLists)->Unit(benchmark::kMicrosecond);

void BM_BoardDistributionBuilt(benchmark::State& state) {
  if (!OpenSkin()) {
    state.SkipWithError("no skin package");
    return;
  }
  Board board;
  data_center::StockHqRecord counts, pairs;
  counts.market = pairs.market = 9;
  counts.code = "888002";
  pairs.code = "888201";
  counts.stat.riseCount = 2400;
  counts.stat.fallCount = 2300;
  counts.stat.flatCount = 150;
  // Gives 23 pairs, one for each k from -11 to 11, with first values rising by 7: 100 at -11, 177
  // at 0 and 254 at 11.
  for (int k = -11; k <= 11; ++k)
    pairs.stat.extra.Edit().kind2Pairs.push_back({100 + 7 * (k + 11), k});
  // The counts are delivered once, ahead of the timed loop, so an iteration covers the
  // distribution answer alone.
  board.panel->OnRiseFallCountQuote(counts);
  for (auto _ : state) {
    board.panel->OnRiseFallDistributionQuote(pairs);
    benchmark::DoNotOptimize(board.panel->bar_chart()->data.items.size());
  }
}
BENCHMARK(BM_BoardDistributionBuilt)->Unit(benchmark::kMicrosecond);

void BM_BoardTurnoverFromTwoTimesSixtyBars(benchmark::State& state) {
  kline::BarMap sh, sz;
  const std::time_t today = std::time(nullptr);
  for (int back = 0; back < 60; ++back) {
    const std::time_t t = today - static_cast<std::time_t>(back) * 86400;
    std::tm d{};
    localtime_r(&t, &d);
    // The key is the local date as yyyymmdd followed by four zeros: tm_year 124, tm_mon 2 and
    // tm_mday 5 give 20240305, then 202403050000. The cast comes before the last multiplication
    // because that product no longer fits in 32 bits.
    const int64_t key =
        static_cast<int64_t>((d.tm_year + 1900) * 10000 + (d.tm_mon + 1) * 100 + d.tm_mday) * 10000;
    structs::KLineBar bar;
    // Amounts differ from day to day, from 4e11 today to 4.59e11 at 59 days back, and from 5e11 to
    // 6.18e11 in the second map. Both maps use the same key for a day.
    bar.amount = 4e11 + 1e9 * back;
    sh[key] = bar;
    bar.amount = 5e11 + 2e9 * back;
    sz[key] = bar;
  }
  // Lives outside the loop, so each call is handed whatever the previous one left in it.
  double stored = 0;
  for (auto _ : state) {
    MarketZongHeKanPanPanel::TurnoverLabels labels;
    BarChartData data = MarketZongHeKanPanPanel::BuildTurnover(sh, sz, today, 0, &stored, &labels);
    benchmark::DoNotOptimize(data.items.size());
  }
}
BENCHMARK(BM_BoardTurnoverFromTwoTimesSixtyBars)->Unit(benchmark::kMicrosecond);

void BM_SixteenChartLayoutAndPageTurn(benchmark::State& state) {
  if (!OpenSkin()) {
    state.SkipWithError("no skin package");
    return;
  }
  FillStore(40);
  DuiLib::CPaintManagerUI pm;
  DuiLib::CNotifyPump pump;
  auto* host = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(host);
  auto* view = new MarketOptionalDuoGuTongLiePanel(&pm);
  view->Create(host, &pump);
  std::vector<std::pair<int16_t, std::string>> stocks;
  // At 16 charts a page, 40 stocks make pages of 16, 16 and 8, so the page turn below has
  // somewhere to go.
  for (int i = 0; i < 40; ++i)
    stocks.push_back({1, Code(i)});
  view->SetStocks(stocks);
  for (auto _ : state) {
    view->SetLayout(2, 100);
    view->PageDown();
    view->PageUp();
    // Going back to layout 0 makes the next iteration's switch to layout 2 a real change again.
    view->SetLayout(0, 100);
  }
}
BENCHMARK(BM_SixteenChartLayoutAndPageTurn)->Unit(benchmark::kMillisecond);

// The alert window from Show to the end of its first paint, on a display.
class TimedAlert : public MarketMineWarningFrame {
 public:
  TimedAlert() : MarketMineWarningFrame(nullptr) {}
  bool painted = false;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
    const LRESULT r = MarketMineWarningFrame::HandleMessage(msg, wparam, lparam);
    // The flag is set only after the base class has handled WM_PAINT, so it marks the end of the
    // paint and not its start.
    if (msg == WM_PAINT)
      painted = true;
    return r;
  }
};

void BM_AlertWindowShownToFirstPaint(benchmark::State& state) {
  // Without DISPLAY the backend install is not attempted. The static keeps the outcome for
  // repeated runs of this function.
  static bool gtk = std::getenv("DISPLAY") &&
                    winc::gtk::InstallGtkBackend() == winc::gtk::GtkInstallStatus::kInstalled;
  if (!OpenSkin()) {
    state.SkipWithError("no skin package");
    return;
  }
  if (!gtk) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  rm->LoadResource(_T("index.xml"));
  rm->LoadLanguage(rm->GetXmlPath(_T("IDR_I18N_STRING_XML")));
  // Four stocks cover 600000 to 600003, which includes the 600001 shown below.
  FillStore(4);
  for (auto _ : state) {
    auto* alert = new TimedAlert;
    // Requests from the window end in this empty sender.
    alert->SetSender([](const HttpRequestInfo&, bool) {});
    // The clock starts after construction and the sender set-up, so the figure begins at Show.
    const auto start = std::chrono::steady_clock::now();
    alert->Show(1, "600001");
    MSG msg;
    const auto limit = start + std::chrono::seconds(2);
    // PeekMessageW returns at once when the queue is empty, so the loop polls without sleeping and
    // the two-second limit is still checked when no message comes.
    while (!alert->painted && std::chrono::steady_clock::now() < limit) {
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
    const auto end = std::chrono::steady_clock::now();
    if (!alert->painted) {
      state.SkipWithError("the alert window was not painted");
      break;
    }
    // Manual time is given in seconds. Destroying the window and deleting the object fall outside
    // the reported figure.
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    ::DestroyWindow(alert->GetHWND());
    delete alert;
  }
}
BENCHMARK(BM_AlertWindowShownToFirstPaint)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace
