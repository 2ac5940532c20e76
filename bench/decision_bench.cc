// The decision pages' speed: the limit-up grid of 300 live rows over the
// made-up market's store (tools/grid_demo) at 1920 x 1080, its first paint
// with an empty cell cache (peer: app_grid_bench's BM_GridColdPaint) and its
// sort by 行业分类 (peer: app_controls_bench's BM_StableSortFloatColumn, per
// row); the read of a 1,000-line list file; a strategy page's "get_data"
// of 500 securities from the store; the chain page's lists, a JPEG's size,
// the valuation-space page's channel, period switch and 1,000-row list, a
// stock's diagnosis, and the stock-watching page over 20,000 records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/chart_controls.h"
#include "app/controls/layout_controls.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/decision/grid_model_monitor_ceiling.h"
#include "app/panels/decision/market_celue_panel.h"
#include "app/panels/decision/market_cyjy_detail_panel.h"
#include "app/panels/decision/market_diagnosis_stock_panel.h"
#include "app/panels/decision/market_gzkj_panel.h"
#include "app/panels/decision/market_stock_watching_panel.h"
#include "app/panels/decision/monitor_ceiling_files.h"
#include "app/store/market_store_bridge.h"
#include "app/zxg/zxg_mgr_center.h"
#include "app/zxg/zxg_object.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"
#include "platform/gfx/image_size.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/winc/winc.h"
#include "tools/grid_demo/demo_market.h"

namespace {

// The fastest repetition: on a shared machine the least disturbed one.
double Fastest(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLimitRows = 300;
constexpr int kIndustryColumn = 97;

// The skin package beside the benchmark's build: <build>/bin/VSKARes.zip.
void LoadSkinOnce() {
  static const bool loaded =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  (void)loaded;
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// The limit-up board of the live day: 300 of the market's shares.
std::vector<decision::MonitorCeilingRow> LimitRows(const std::vector<QuoteRow>& securities) {
  std::vector<decision::MonitorCeilingRow> rows;
  for (int i = 0; i < kLimitRows && i < static_cast<int>(securities.size()); ++i) {
    decision::MonitorCeilingRow r;
    r.market = securities[i].market;
    r.code = securities[i].code;
    r.name = "N" + r.code;
    r.boardCount = 1 + i % 4;
    r.sealVolume = 123456 + i * 977;
    r.sealAmount = 1.25e9 - i * 3e6;
    r.price = 10.0 + i % 50;
    r.changeRate = 10.0;
    r.change = 1.0;
    r.volume = 1000000 + i;
    r.amount = 5e7 + i;
    r.turnoverRate = 3.2;
    r.firstLimitTime = 93000000 + i * 10000;
    r.lastLimitTime = 101500000 + i * 10000;
    rows.push_back(r);
  }
  return rows;
}

class Fixture {
 public:
  Fixture() : market_(5000) {
    LoadSkinOnce();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"DecisionBenchHost";
    RegisterClassExW(&wc);
    host_ = CreateWindowExW(0, L"DecisionBenchHost", L"grid", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                            kHeight, nullptr, nullptr, nullptr, nullptr);
    grid_ = std::make_unique<GridCtrl>();
    grid_->Create(0, 0, kWidth, kHeight, host_, 1);
    model_ = new GridModelMonitorCeiling();
    model_->SetMonitorData(0, true, LimitRows(market_.securities()));
    grid_->setDataModel(model_, true, 1);
    grid_->Layout();
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = gfx::CreateArgbBitmap(kWidth, kHeight);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Fixture() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    grid_.reset();
    DestroyWindow(host_);
  }
  GridCtrl* grid() { return grid_.get(); }
  GridModelMonitorCeiling* model() { return model_; }
  grid_demo::DemoMarket& market() { return market_; }
  HDC dc() const { return dc_; }

 private:
  grid_demo::DemoMarket market_;
  HWND host_ = nullptr;
  std::unique_ptr<GridCtrl> grid_;
  GridModelMonitorCeiling* model_ = nullptr;  // Owned by the grid.
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

Fixture& Shared() {
  static Fixture* fixture = new Fixture;
  return *fixture;
}

// A page of the 300-row board painted with every cell read and formatted.
void BM_MonitorCeilingColdPaint300(benchmark::State& state) {
  Fixture& f = Shared();
  f.grid()->PaintToDC(f.dc());
  for (auto _ : state) {
    f.model()->ClearCache();
    f.grid()->PaintToDC(f.dc());
  }
}
BENCHMARK(BM_MonitorCeilingColdPaint300)->Unit(benchmark::kMillisecond);

// The 300 rows sorted by the industry text, alternately up and down.
void BM_MonitorCeilingSortIndustry300(benchmark::State& state) {
  Fixture& f = Shared();
  int column = 0;
  for (size_t i = 0; i < f.model()->columns.size(); ++i) {
    if (f.model()->columns[i].id == kIndustryColumn)
      column = static_cast<int>(i);
  }
  bool order = false;
  for (auto _ : state) {
    int current = 0;
    std::vector<int> selection;
    benchmark::DoNotOptimize(f.model()->SortRows(column, order, &current, &selection));
    order = !order;
  }
  state.counters["per_row_ns"] = benchmark::Counter(
      static_cast<double>(kLimitRows),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MonitorCeilingSortIndustry300)->Unit(benchmark::kMicrosecond);

// A live limit-up board file of 1,000 rows (GBK, tab-separated).
void BM_MonitorCeilingListFile1000(benchmark::State& state) {
  std::string text = "\xb4\xfa\xc2\xeb\t\xc3\xfb\xb3\xc6\r\n";  // 代码 名称
  for (int i = 0; i < 1000; ++i) {
    text += std::to_string(100600000 + i) + "\t\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0\t1000\t101000\t" +
            std::to_string(1 + i % 3) + "\t123456\t1250000000\t1234560\t1300000000\t93000000\t" +
            "101500000\t9180\t215\r\n";
  }
  for (auto _ : state) {
    decision::MonitorParseResult r = decision::ParseMonitorListText(text, 0, 0);
    benchmark::DoNotOptimize(r.rows.data());
    if (r.rows.size() != 1000)
      state.SkipWithError("the file was not read whole");
  }
}
BENCHMARK(BM_MonitorCeilingListFile1000)->Unit(benchmark::kMicrosecond);

// A strategy page's request for 500 of the store's securities.
void BM_CelueGetData500(benchmark::State& state) {
  Fixture& f = Shared();
  std::vector<std::string> stocks;
  for (const QuoteRow& r : f.market().securities()) {
    if (stocks.size() == 500)
      break;
    stocks.push_back((r.market == 1 ? "sh." : "sz.") + r.code);
  }
  decision::MarketCeluePanel panel(nullptr);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string reply = panel.GetDataReply("7", stocks);
    bytes = reply.size();
    benchmark::DoNotOptimize(reply.data());
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CelueGetData500)->Unit(benchmark::kMicrosecond);

// The chain page in a window of its own (its texts measured with the
// window's fonts).
class ChainFixture {
 public:
  ChainFixture() {
    Shared();  // the skin and the host window class
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    host_ = CreateWindowExW(0, L"DecisionBenchHost", L"chain", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                            kHeight, nullptr, nullptr, nullptr, nullptr);
    pm_.Init(host_);
    root_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(root_);
    panel_ = new MarketCYJYDetailPanel(&pm_);
    panel_->Create(root_, nullptr);
    root_->SetPos(RECT{0, 0, kWidth, kHeight});
  }
  MarketCYJYDetailPanel* panel() { return panel_; }
  DuiLib::CPaintManagerUI& pm() { return pm_; }

 private:
  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* root_ = nullptr;  // Owned by the paint manager.
  MarketCYJYDetailPanel* panel_ = nullptr;     // Owned by the root.
};

ChainFixture& Chain() {
  static ChainFixture* fixture = new ChainFixture;
  return *fixture;
}

// A chain answer whose first block has 500 of the market's shares after a
// chain of as many: the constituent list filled from the quote store in the
// rows it keeps, and what the window's next message cleans up.
void BM_ChainConstituents500(benchmark::State& state) {
  Fixture& f = Shared();
  ChainFixture& c = Chain();
  data_wapi_signal::GetChainDetailRsp rsp;
  rsp.chain.firstBlockId = L"800886101";
  for (const QuoteRow& r : f.market().securities()) {
    if (rsp.firstBlockStockList.size() == 500)
      break;
    rsp.firstBlockStockList.push_back((r.market == 1 ? 100000000 : 200000000) + std::stoi(r.code));
  }
  int chain = 0;
  for (auto _ : state) {
    c.panel()->ShowChain(++chain, true);
    rsp.request.requestId = c.panel()->detail_request();
    c.panel()->OnChainDetail(1, rsp);
    c.pm().ProcessAsyncNotify();
    if (c.panel()->StockRows() != 500)
      state.SkipWithError("the list was not built whole");
  }
}
BENCHMARK(BM_ChainConstituents500)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

// The same list built whole: an empty chain before it (untimed) leaves no
// row to keep, so every row is built and filled.
void BM_ChainConstituents500BuildOnly(benchmark::State& state) {
  Fixture& f = Shared();
  ChainFixture& c = Chain();
  data_wapi_signal::GetChainDetailRsp rsp;
  rsp.chain.firstBlockId = L"800886101";
  for (const QuoteRow& r : f.market().securities()) {
    if (rsp.firstBlockStockList.size() == 500)
      break;
    rsp.firstBlockStockList.push_back((r.market == 1 ? 100000000 : 200000000) + std::stoi(r.code));
  }
  data_wapi_signal::GetChainDetailRsp empty;
  empty.chain.firstBlockId = rsp.chain.firstBlockId;
  int chain = 50000;
  for (auto _ : state) {
    state.PauseTiming();
    c.panel()->ShowChain(++chain, true);
    empty.request.requestId = c.panel()->detail_request();
    c.panel()->OnChainDetail(1, empty);
    c.pm().ProcessAsyncNotify();
    state.ResumeTiming();
    c.panel()->ShowChain(++chain, true);
    rsp.request.requestId = c.panel()->detail_request();
    c.panel()->OnChainDetail(1, rsp);
    state.PauseTiming();
    if (c.panel()->StockRows() != 500)
      state.SkipWithError("the list was not built whole");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ChainConstituents500BuildOnly)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

// A page of 50 research reports: rows built and their titles and
// summaries measured for their heights.
void BM_ChainReportRows50(benchmark::State& state) {
  ChainFixture& c = Chain();
  data_wapi_signal::GetChainDetailReportListRsp rsp;
  rsp.firstPage = true;
  for (int i = 0; i < 50; ++i) {
    data_wapi_signal::ChainDetailReportItem item;
    item.reportId = 3000 + i;
    item.articleType = 2;
    item.title = L"半导体：调研纪要：龙头企业产能利用率回升，订单排产至下季度";
    item.summary =
        L"半导体调研纪要：龙头企业产能利用率回升。本文梳理了相关环节的最新变化、主要公司的经营情况"
        L"以及后续值得跟踪的指标。";
    item.displayDate = 1797638400000 - i * 86400000LL;
    rsp.reportList.push_back(item);
  }
  int chain = 100000;
  for (auto _ : state) {
    c.panel()->ShowChain(++chain, true);  // empties the tabs
    rsp.request.requestId = c.panel()->ArticleRequest(2);
    c.panel()->OnChainDetailReportList(1, rsp);
    if (c.panel()->ArticleRows(2) != 50)
      state.SkipWithError("the page was not built whole");
  }
}
BENCHMARK(BM_ChainReportRows50)->Unit(benchmark::kMillisecond);

// The size of a 4000 × 3000 JPEG file with a 60 KB EXIF block before its
// frame header, read from the header alone.
void BM_JpegSizeProbe4000x3000(benchmark::State& state) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/decision_bench_jpeg_XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  std::string jpeg = "\xFF\xD8";
  jpeg += std::string("\xFF\xE1\xEA\x62", 4) + std::string(60000, 'x');  // APP1, 60,000 bytes
  jpeg += std::string("\xFF\xDB\x00\x43", 4) + std::string(65, '\x01');  // DQT
  jpeg += std::string("\xFF\xC0\x00\x11\x08\x0B\xB8\x0F\xA0", 9);        // SOF0
  jpeg += std::string(3 * 1024 * 1024, '\x55');                          // the scan
  if (write(fd, jpeg.data(), jpeg.size()) != static_cast<ssize_t>(jpeg.size()))
    state.SkipWithError("the file was not written");
  close(fd);
  for (auto _ : state) {
    const auto size = gfx::ProbeImageFileSize(name.data());
    if (!size || size->width != 4000 || size->height != 3000)
      state.SkipWithError("the size was not read");
    benchmark::DoNotOptimize(size);
  }
  std::remove(name.data());
}
BENCHMARK(BM_JpegSizeProbe4000x3000)->Unit(benchmark::kMicrosecond);

// The valuation-space page in a window of its own, on a fixed day.
class ValuationFixture {
 public:
  ValuationFixture() {
    Chain();  // the skin, the host window class and the layout controls
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::ChartControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    MarketGZKJPanel::SetTodayForTesting(20261229);
    host_ = CreateWindowExW(0, L"DecisionBenchHost", L"gzkj", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                            kHeight, nullptr, nullptr, nullptr, nullptr);
    pm_.Init(host_);
    root_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(root_);
    panel_ = new MarketGZKJPanel(&pm_);
    panel_->Create(root_, nullptr);
    root_->SetPos(RECT{0, 0, kWidth, kHeight});
    // Ten years of weekdays up to the fixed day.
    int y = 2017, m = 1, d = 2;
    static const int kMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int i = 0, weekday = 1; y * 10000 + m * 100 + d <= 20261229;
         ++i, weekday = (weekday + 1) % 7) {
      const int ymd = y * 10000 + m * 100 + d;
      if (weekday != 0 && weekday != 6) {
        ZbGztdItem item;
        item.date = ymd;
        item.unused = 120000 + i * 10;
        for (int p = 0; p < 3; ++p) {
          for (int k = 0; k < 5; ++k) {
            item.lines[p][k] = 200000 - k * 20000 + i;
            item.seconds[p][k] = 300000 - k * 40000 - p * 1000 + i;
          }
        }
        days_.items[ymd] = item;
      }
      const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
      if (++d > kMonth[m - 1] + (m == 2 && leap)) {
        d = 1;
        if (++m > 12) {
          m = 1;
          ++y;
        }
      }
    }
  }
  MarketGZKJPanel* panel() { return panel_; }
  data_wapi_signal::GetZbDataGztdRsp& days() { return days_; }

 private:
  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* root_ = nullptr;  // Owned by the paint manager.
  MarketGZKJPanel* panel_ = nullptr;           // Owned by the root.
  data_wapi_signal::GetZbDataGztdRsp days_;
};

ValuationFixture& Valuation() {
  static ValuationFixture* fixture = new ValuationFixture;
  return *fixture;
}

// Ten years of the valuation channel handed to the page: the table read,
// cut to the period and drawn into the chart.
void BM_ValuationChannelHandOver10y(benchmark::State& state) {
  ValuationFixture& v = Valuation();
  v.panel()->SetPeriod(true, 10);
  for (auto _ : state) {
    v.days().request.requestId = v.panel()->gztd_request();
    v.panel()->OnGztdRsp(1, v.days());
    if (v.panel()->gztd_part().size() < 2500)
      state.SkipWithError("the ten years were not shown");
  }
  state.counters["days"] = static_cast<double>(v.days().items.size());
}
BENCHMARK(BM_ValuationChannelHandOver10y)->Unit(benchmark::kMillisecond);

// The channel's period switched between three and ten years on the table
// it holds.
void BM_ValuationPeriodSwitch(benchmark::State& state) {
  ValuationFixture& v = Valuation();
  v.panel()->SetPeriod(true, 10);
  v.days().request.requestId = v.panel()->gztd_request();
  v.panel()->OnGztdRsp(1, v.days());
  bool ten = false;
  for (auto _ : state) {
    v.panel()->SetPeriod(true, ten ? 10 : 3);
    ten = !ten;
  }
}
BENCHMARK(BM_ValuationPeriodSwitch)->Unit(benchmark::kMillisecond);

// The valuation-space list of a watchlist group of 1,000 of the market's
// shares (the combo's first group, item 2): the list emptied, 1,000 rows
// built from the row layout and filled from the code list, the quote store
// and the watchlist, the first row selected; the previous rows deleted as
// the window's next message deletes them.
void BM_ValuationList1000Rows(benchmark::State& state) {
  Fixture& f = Shared();
  Valuation();  // the skin, the host window class and the controls
  constexpr int kGroup = 7;
  std::vector<ZxgStockRecord> group;
  for (const QuoteRow& r : f.market().securities()) {
    if (group.size() == 1000)
      break;
    group.emplace_back(r.market, sysapi::GbkToWide(r.code), L"", L"");
  }
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  const std::vector<ZxgPlateInfo> plates = center->plate_list;
  ZxgPlateInfo plate;
  plate.id = kGroup;
  plate.name = L"千股";
  center->plate_list = {plate};
  ZxgGroupStore::GetGroup(kGroup).SetRows(std::move(group));
  HWND host = CreateWindowExW(0, L"DecisionBenchHost", L"gzkj list", WS_POPUP | WS_VISIBLE, 0, 0,
                              kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  {
    DuiLib::CPaintManagerUI pm;
    pm.Init(host);
    auto* root = new DuiLib::CVerticalLayoutUI;
    pm.AttachDialog(root);
    auto* panel = new MarketGZKJPanel(&pm);
    panel->Create(root, nullptr);
    root->SetPos(RECT{0, 0, kWidth, kHeight});
    for (auto _ : state) {
      panel->SelectSource(2);
      pm.ProcessAsyncNotify();
      if (panel->RowCount() != 1000)
        state.SkipWithError("the list was not built whole");
    }
  }
  DestroyWindow(host);
  ZxgGroupStore::GetGroup(kGroup).SetRows({});
  center->plate_list = plates;
}
BENCHMARK(BM_ValuationList1000Rows)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

// The stock-watching page (盯盘) at 1920 x 1080 with 20,000 abnormal moves
// of 2,000 of the market's A shares, every fourth of them in the watchlist:
// the newest page rebuilt over all records, for the whole market (mode 0)
// and through the watchlist filter (mode 1), with the program's services
// and the market store; the page before deleted as the window's next
// message deletes it.
void RunStockWatching(benchmark::State& state, int mode) {
  Fixture& f = Shared();
  Chain();  // the skin, the host window class and the layout controls
  static data_center::CPTDBMarketStore store;
  data_center::IMarketStore* previous = data_center::MarketStore();
  data_center::SetMarketStore(&store);
  std::vector<const QuoteRow*> shares;
  for (const QuoteRow& r : f.market().securities()) {
    if (shares.size() < 2000 && stockcategory::Is_A_stock(r.market, sysapi::GbkToWide(r.code)))
      shares.push_back(&r);
  }
  std::vector<ZxgStockRecord> watched;
  for (size_t i = 0; i < shares.size(); i += 4)
    watched.emplace_back(shares[i]->market, sysapi::GbkToWide(shares[i]->code), L"", L"");
  ZxgGroupStore::GetGroup(-1).SetRows(watched);
  ZxgGroupStore::GetGroup(0).SetRows(std::move(watched));
  HWND host = CreateWindowExW(0, L"DecisionBenchHost", L"watching", WS_POPUP | WS_VISIBLE, 0, 0,
                              kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  {
    DuiLib::CPaintManagerUI pm;
    pm.Init(host);
    auto* root = new DuiLib::CVerticalLayoutUI;
    pm.AttachDialog(root);
    auto* panel = new MarketStockWatchingPanel(&pm);
    if (shares.empty() || !panel->Create(root, nullptr)) {
      state.SkipWithError("no A shares or no page");
      return;
    }
    root->SetPos(RECT{0, 0, kWidth, kHeight});
    data_center::structs::GetTickData_ans ans;
    for (int i = 0; i < 20000; ++i) {
      const QuoteRow& share = *shares[static_cast<size_t>(i) % shares.size()];
      data_center::structs::TickRecord t;
      t.market = share.market;
      t.code = share.code;
      t.serialNo = i + 1;
      t.minutes = 9 * 60 + 30 + i / 100;
      t.price = 3.25;
      t.volume = 1200;
      t.kind = 10400;
      t.colour = 0xFFEA2827;
      t.eventName = "\xbf\xec\xcb\xd9\xc0\xad\xc9\xfd";  // 快速拉升 (GBK)
      t.valueFormat = "%.2f%%";
      ans.ticks.push_back(t);
    }
    data_center::structs::GetTickData_req req;
    req.market = MarketStockWatchingFrame::kFeedMarket;
    req.code = MarketStockWatchingFrame::kFeedCode;
    panel->OnTickData(ans, req, data_center::structs::ResultMsg{});
    pm.ProcessAsyncNotify();
    for (auto _ : state) {
      panel->SetMode(mode);
      pm.ProcessAsyncNotify();
    }
    int rows = 0;
    for (int c = 0; c < panel->columns(); ++c)
      rows += static_cast<int>(panel->ColumnRows(c).size());
    if (rows == 0 || panel->records().size() != 20000)
      state.SkipWithError("no page of the 20,000 records");
    state.counters["records"] = static_cast<double>(panel->records().size());
    state.counters["rows_shown"] = rows;
  }
  DestroyWindow(host);
  ZxgGroupStore::GetGroup(-1).SetRows({});
  ZxgGroupStore::GetGroup(0).SetRows({});
  data_center::SetMarketStore(previous);
}

void BM_StockWatchingMarket20000(benchmark::State& state) {
  RunStockWatching(state, 0);
}
BENCHMARK(BM_StockWatchingMarket20000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

void BM_StockWatchingWatchlist20000(benchmark::State& state) {
  RunStockWatching(state, 1);
}
BENCHMARK(BM_StockWatchingWatchlist20000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

int ListedLongAgo(int16_t, const std::string&) {
  return 20100104;
}

// One stock diagnosed from its four answers: the detail (ring, sections,
// valuation rows), 250 days of the trend against the industry, the
// support and resistance gauge and 60 days of main-force flow.
void BM_DiagnosisFourAnswers(benchmark::State& state) {
  Valuation();  // the skin, the host window class and the controls
  MarketDiagnosisStockPanel::SetListingDateForTesting(&ListedLongAgo, 20261229);
  HWND host = CreateWindowExW(0, L"DecisionBenchHost", L"diagnosis", WS_POPUP | WS_VISIBLE, 0, 0,
                              kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  DuiLib::CPaintManagerUI pm;
  pm.Init(host);
  auto* root = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(root);
  auto* panel = new MarketDiagnosisStockPanel(&pm);
  panel->Create(root, nullptr);
  root->SetPos(RECT{0, 0, kWidth, kHeight});
  data_wapi_signal::GetDiagnoseStockDetailRsp detail;
  detail.stockName = L"贵州茅台";
  detail.stockCode = L"600519";
  detail.industryName = L"白酒";
  detail.totalScore = 86;
  detail.peerBetterRatio = 0.92;
  data_wapi_signal::GetDiagnoseTechnicalAnalysisRsp trend;
  data_wapi_signal::GetDiagnoseCapitalFlowAnalysisRsp flow;
  for (int i = 0; i < 250; ++i) {
    const int ymd = 20260101 + (i / 28) * 100 + i % 28;
    trend.stockHistoryList.push_back({ymd, 1600.0 + i});
    trend.industryHistoryList.push_back({ymd, 3000.0 - i});
    if (i < 60)
      flow.days.push_back({ymd, (i % 2 ? -1 : 1) * 1.5e8, 4.0e9});
  }
  data_wapi_signal::GetDiagnoseTechnicalAnalysisSupportResistanceRsp gauge;
  gauge.price = 16905000;
  gauge.upperRangeFrom = 17200000;
  gauge.upperRangeTo = 17450000;
  gauge.lowerRangeFrom = 16500000;
  gauge.lowerRangeTo = 16780000;
  bool other = false;
  for (auto _ : state) {
    panel->LoadStock(other ? 100600519 : 200000858);
    other = !other;
    detail.request.requestId = panel->detail_request();
    trend.request.requestId = panel->technical_request();
    gauge.request.requestId = panel->support_request();
    flow.request.requestId = panel->capital_request();
    panel->OnStockDetailRsp(1, detail);
    panel->OnTechnicalAnalysisRsp(1, trend);
    panel->OnSupportResistanceRsp(1, gauge);
    panel->OnCapitalFlowRsp(1, flow);
  }
  MarketDiagnosisStockPanel::SetListingDateForTesting(nullptr, 0);
}
BENCHMARK(BM_DiagnosisFourAnswers)->Unit(benchmark::kMillisecond);

}  // namespace
