// The 全球 and 沪深港通 pages: a Hong Kong list refresh of 2,500 rows with
// 40 visible rows formatted and painted, its sort by 涨幅 beside the 沪深
// list's whole-list sort of 5,000 rows (the per-row cost of both is
// reported), the northbound chart of 250 days built and painted, and a
// northbound answer taken by the connect page up to its painted picture.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/chart_controls.h"
#include "app/controls/dialog_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/line_chart_ui.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/market/grid_model_global.h"
#include "app/panels/market/grid_model_hshq.h"
#include "app/panels/market/hsgt_charts.h"
#include "app/panels/market/market_hsgt_panel.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"
#include "platform/webview/cef_web_ui.h"
#include "tools/grid_demo/demo_market.h"

namespace {

constexpr int kHkRows = 2500;
constexpr int kHsRows = 5000;
constexpr int kWidth = 1600;
constexpr int kVisibleRows = 40;

void LoadSkinOnce() {
  static const bool loaded = [] {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
      return false;
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    path = path.substr(0, path.rfind('/')) + "/bin/VSKARes.zip";
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const auto* list :
         {&app_controls::DialogControlClasses(), &app_controls::ChartControlClasses(),
          &app_controls::LayoutControlClasses()}) {
      for (const app_controls::ControlClass& c : *list)
        factory->RegistControl(c.name, c.create);
    }
    factory->RegistControl(L"CCefWebUI", &CCefWebUI::CreateControl);
    return !bytes.empty() && DuiLib::CPaintManagerUI::SetResourceZip(
                                 bytes.data(), static_cast<unsigned>(bytes.size()));
  }();
  (void)loaded;
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

grid_demo::DemoMarket& Market() {
  static auto* market = new grid_demo::DemoMarket(kHsRows);
  return *market;
}

HWND HostWindow(int width, int height) {
  static bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"GlobalBenchHost";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowExW(0, L"GlobalBenchHost", L"global", WS_POPUP | WS_VISIBLE, 0, 0, width,
                         height, nullptr, nullptr, nullptr, nullptr);
}

// A shown grid of 40 visible rows over a Hong Kong main-board model whose
// rows are 2,500 securities of the made-up market.
class HkFixture {
 public:
  HkFixture() {
    LoadSkinOnce();
    Market();
    const int height = 28 + kVisibleRows * 28 + 20;
    host_ = HostWindow(kWidth, height);
    grid_ = std::make_unique<GridCtrl>();
    grid_->Create(0, 0, kWidth, height, host_, 1);
    model_ = new GridModelGanggu;
    model_->SetBlockType(0);
    const std::vector<QuoteRow>& all = Market().securities();
    model_->rows.assign(all.begin(), all.begin() + kHkRows);
    grid_->setDataModel(model_, true, 1);
    grid_->Layout();
    grid_->SetVisible(1);
    grid_->OnSortChanged(2, 0);
    grid_->ApplySort(2, false, true);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = gfx::CreateArgbBitmap(kWidth, height);
    SelectObject(dc_, bitmap_);
  }
  GridCtrl* grid() { return grid_.get(); }
  GridModelGanggu* model() { return model_; }
  HDC dc() const { return dc_; }

 private:
  HWND host_ = nullptr;
  std::unique_ptr<GridCtrl> grid_;
  GridModelGanggu* model_ = nullptr;  // Owned by the grid.
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
};

HkFixture& Hk() {
  static HkFixture* fixture = new HkFixture;
  return *fixture;
}

// A Hong Kong list answer: the cache dropped, the 40 visible rows
// formatted and painted again.
void BM_GlobalHkListRefresh(benchmark::State& state) {
  HkFixture& f = Hk();
  f.grid()->PaintToDC(f.dc());
  for (auto _ : state) {
    f.model()->RefreshData();
    f.grid()->PaintToDC(f.dc());
  }
  state.counters["rows"] = f.model()->GetRowCount();
}
BENCHMARK(BM_GlobalHkListRefresh)->Unit(benchmark::kMillisecond);

// The Hong Kong list's sort by 涨幅 (2,500 rows); "us_per_row" (shown with
// the unit "s", the value is microseconds per row) beside the 沪深 list's
// sort below.
void BM_GlobalHkSortByChange(benchmark::State& state) {
  HkFixture& f = Hk();
  bool descending = false;
  for (auto _ : state) {
    std::vector<int> selected;
    int current = 0;
    f.model()->SortRows(2, descending, &current, &selected);
    descending = !descending;
  }
  state.counters["us_per_row"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kHkRows * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GlobalHkSortByChange)->Unit(benchmark::kMillisecond);

// The 沪深 list's whole-list sort of 5,000 rows (as BM_HsSortAllRows of
// market_hs_bench), the peer of the Hong Kong sort in the same run.
void BM_HsSortAllRows(benchmark::State& state) {
  Market();
  GridModelHSHQ m;
  m.Configure(0, "", true);
  bool descending = false;
  for (auto _ : state) {
    std::vector<int> selected;
    int current = 0;
    m.SortRows(2, descending, &current, &selected);
    descending = !descending;
  }
  state.counters["us_per_row"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * m.GetRowCount() * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HsSortAllRows)->Unit(benchmark::kMillisecond);

// A window-less picture of one layout.
class Scene {
 public:
  explicit Scene(const std::wstring& xml) {
    LoadSkinOnce();
    DuiLib::CDialogBuilder builder;
    root_ = builder.Create(xml.c_str(), nullptr, nullptr, &pm_);
    pm_.AttachDialog(root_);
    pm_.UpdateLayout();
  }
  DuiLib::CPaintManagerUI& pm() { return pm_; }
  DuiLib::CControlUI* root() { return root_; }
  void Render() {
    HBITMAP bmp = pm_.RenderToBitmap();
    benchmark::DoNotOptimize(bmp);
    DeleteObject(bmp);
  }

 private:
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CControlUI* root_ = nullptr;
};

std::vector<data_wapi_signal::NorthFundHistoryItem> NorthDays(int n) {
  std::vector<data_wapi_signal::NorthFundHistoryItem> days;
  for (int i = n - 1; i >= 0; --i) {
    data_wapi_signal::NorthFundHistoryItem d;
    d.tradeDate = 20250101 + (i / 28) * 100 + i % 28;
    d.netValSh = 1e8f * static_cast<float>((i * 37) % 61 - 30);
    d.netValSz = 1e8f * static_cast<float>((i * 23) % 47 - 23);
    d.netValSum = d.netValSh + d.netValSz;
    days.push_back(d);
  }
  return days;
}

// The northbound chart of 250 days: sorted, built into its records, handed
// to the chart and painted.
void BM_HsgtNorthChart250Days(benchmark::State& state) {
  Scene scene(
      L"<Window size=\"800,400\"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>"
      L"<VerticalLayout><LineChart name=\"c\" yscalewidth=\"60\" xscaleheight=\"20\"/>"
      L"</VerticalLayout></Window>");
  auto* chart = static_cast<CLineChartUI*>(scene.pm().FindControl(L"c"));
  const std::vector<data_wapi_signal::NorthFundHistoryItem> answer = NorthDays(250);
  for (auto _ : state) {
    std::vector<data_wapi_signal::NorthFundHistoryItem> days = answer;
    LineChartKeyedHeader header;
    LineChartLineMap lines;
    std::vector<std::wstring> tips;
    market::BuildNorthChart(&days, &header, &lines, &tips);
    chart->SetDataEx(header, lines, tips);
    scene.Render();
  }
}
BENCHMARK(BM_HsgtNorthChart250Days)->Unit(benchmark::kMillisecond);

// Services that send nothing: the page's requests get fixed ids.
class Quiet : public IHsgtServices {
 public:
  int64_t RequestNetValMinute() override { return 1; }
  int64_t RequestNorthFund() override { return 2; }
  int64_t RequestSouthFund() override { return 3; }
  int64_t RequestTopStocks(int) override { return 4; }
  int64_t RequestServerTime() override { return 5; }
  bool RegQuote(int16_t, const std::string&, int) override { return true; }
  bool QuoteConnected() override { return false; }
  std::wstring PageAddress(const wchar_t*, const char*) override { return std::wstring(); }
  int32_t LastTradeDay() override { return 0; }
};

// A northbound answer (60 days, ten top stocks a market) taken by the
// connect page: the chart and the list rebuilt, then the page painted.
void BM_HsgtAnswerToPaintedPage(benchmark::State& state) {
  // The pump and the services outlive the page, which leaves the pump when
  // the scene goes.
  DuiLib::CNotifyPump pump;
  Quiet services;
  Scene scene(
      L"<Window size=\"1280,700\"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>"
      L"<VerticalLayout name=\"host\"/></Window>");
  auto* host = static_cast<DuiLib::CContainerUI*>(scene.pm().FindControl(L"host"));
  auto* panel = new MarketHushenHangqingHSGTPanel(&scene.pm(), &services);
  if (!panel->Create(host, &pump)) {
    state.SkipWithError("the connect page's layout did not load");
    return;
  }
  scene.pm().UpdateLayout();
  data_wapi_signal::GetSnFundDataRsp rsp;
  rsp.request.requestId = 2;
  rsp.snNorthFundHistory = NorthDays(60);
  for (int k = 0; k < 10; ++k) {
    data_wapi_signal::SnFundTopStockItem it;
    it.market = 1;
    it.securityCode = std::to_string(600000 + k);
    it.securityName = "N" + it.securityCode;
    it.closePrice = 10 + k;
    it.changeRate = 1.5 - k * 0.3;
    it.netBuyAmt = "120000000";
    it.buyAmt = "300000000";
    it.sellAmt = "180000000";
    it.dealAmt = 4.8e8 - k * 1e7;
    it.tradeDate = "2025-03-31";
    rsp.topSh.push_back(it);
    it.market = 0;
    rsp.topSz.push_back(it);
  }
  scene.Render();
  for (auto _ : state) {
    panel->OnNorthFund(1, rsp);
    scene.Render();
  }
}
BENCHMARK(BM_HsgtAnswerToPaintedPage)->Unit(benchmark::kMillisecond);

}  // namespace
