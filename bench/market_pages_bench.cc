// The block and money-flow pages of the 沪深 market: the whole-list sort
// of 资金排名 (5,300 A shares by today's main-force net buy) beside the 沪深
// quote list's whole-list sort of the same market, the parse of a day's
// ranking file of 资金排行 with 15,000 lines, a refresh of the hot-block
// list of 500 blocks with 30 rows painted, and the side-by-side charts
// laid out in 16 cells, turned a page and painted; and the main-force
// tracking list's UpdateRows over 5,000 candidates of the store's imported
// money-flow history.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/controls/dialog_controls.h"
#include "app/controls/layout_controls.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/market/grid_model_ggzj.h"
#include "app/panels/market/grid_model_hshq.h"
#include "app/panels/market/grid_model_rmbk.h"
#include "app/panels/market/grid_model_zj.h"
#include "app/panels/market/market_hushen_panels.h"
#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/stock_quote_data.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "tools/grid_demo/demo_market.h"

namespace {

// The fastest repetition: on a shared machine the least disturbed one.
double Fastest(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

using data_center::MFlowStatBlock;
using data_center::StockHqRecord;

constexpr int kRows = 5300;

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
         {&app_controls::DialogControlClasses(), &app_controls::LayoutControlClasses()}) {
      for (const app_controls::ControlClass& c : *list)
        factory->RegistControl(c.name, c.create);
    }
    return !bytes.empty() && DuiLib::CPaintManagerUI::SetResourceZip(
                                 bytes.data(), static_cast<unsigned>(bytes.size()));
  }();
  (void)loaded;
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

grid_demo::DemoMarket& Market() {
  static auto* market = new grid_demo::DemoMarket(kRows);
  return *market;
}

// The list over the demo market's codes, each quote with today's and the
// period blocks' money flows (the demo market's pushes carry none).
class FlowZjpm : public GridModelZJPM {
 public:
  FlowZjpm() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> net(-5e8, 5e8);
    std::uniform_real_distribution<double> flow(1e6, 9e8);
    for (const QuoteRow& r : Market().securities()) {
      StockHqRecord& q = quotes_[r.code];
      q.lastPrice = q.preClosePrice = q.openPrice = 10;
      q.volume = 1000;
      q.amount = 1e7;
      for (size_t k = 0; k < 8; ++k)
        q.flowValues[k] = flow(rng);
      q.flowValues[MFlowStatBlock::kCombinedNet] = net(rng);
      for (size_t b = 1; b <= 3; ++b) {
        for (size_t k = 0; k < 8; ++k)
          q.periodBlocks[b].values[k] = flow(rng);
        q.periodBlocks[b].values[MFlowStatBlock::kCombinedNet] = net(rng);
      }
    }
  }

 protected:
  bool VisitQuote(const QuoteRow& row,
                  const std::function<void(const StockHqRecord&)>& read) override {
    auto it = quotes_.find(row.code);
    if (it == quotes_.end())
      return false;
    read(it->second);
    return true;
  }
  void ReadRecords(const QuoteRow& row,
                   StockHqRecord* quote,
                   data_center::CWRecord*,
                   data_center::KeySearchStockInfo* info) override {
    auto it = quotes_.find(row.code);
    if (quote && it != quotes_.end())
      *quote = it->second;
    if (info)
      info->decimals = 2;
  }

 private:
  std::unordered_map<std::string, StockHqRecord> quotes_;
};

// 资金排名's whole-list sort by today's net buy (its default sort position).
void BM_ZjpmSortAllRows(benchmark::State& state) {
  Market();
  FlowZjpm m;
  m.Configure(0, 0, std::string());
  bool descending = true;
  for (auto _ : state) {
    std::vector<int> selected;
    int current = 0;
    m.SortRows(4, descending, &current, &selected);
    descending = !descending;
  }
  state.counters["rows"] = m.GetRowCount();
}
BENCHMARK(BM_ZjpmSortAllRows)->Unit(benchmark::kMillisecond);

// The 沪深 list's whole-list sort of the same market (as BM_HsSortAllRows
// of market_hs_bench), in the same run for the comparison.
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
  state.counters["rows"] = m.GetRowCount();
}
BENCHMARK(BM_HsSortAllRows)->Unit(benchmark::kMillisecond);

// A day's ranking file of 15,000 lines: the header and 5,000 records of
// each of the three periods.
void BM_ZjphRankingParse15000Lines(benchmark::State& state) {
  std::string text = "date,rank,period,id,netbuy,share\n";
  char line[96];
  for (int period : {1, 3, 5}) {
    for (int rank = 1; rank <= 5000; ++rank) {
      const int id = (rank % 2 ? 100600000 : 200000001) + rank;
      std::snprintf(line, sizeof(line), "20250102,%d,%d,%d,%d,%d\n", rank, period, id,
                    1200000000 - rank * 1000, 1850 - rank % 1000);
      text += line;
    }
  }
  int records = 0;
  for (auto _ : state) {
    market::ZjphDayRanking day;
    records = market::ParseZjphRanking(text, &day);
    benchmark::DoNotOptimize(day);
  }
  state.counters["records"] = records;
}
BENCHMARK(BM_ZjphRankingParse15000Lines)->Unit(benchmark::kMillisecond);

// A hot-block list of 500 blocks of the five categories (all blocks, kind
// 0) in a shown grid of 30 visible rows.
void BM_RmbkRefresh500Blocks(benchmark::State& state) {
  LoadSkinOnce();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rmbk_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const char* kTypes[] = {"行业板块", "概念板块", "地区板块", "风格板块", "Corvel一级行业"};
  std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<SecurityBlocks>";
  for (int i = 0; i < 500; ++i)
    xml += "<SecurityBlock BlockID=\"" + std::to_string(800880000 + i) + "\" BlockName=\"板块" +
           std::to_string(i) + "\" BlockTypeName=\"" + kTypes[i % 5] +
           "\"><Security>100600000</Security></SecurityBlock>";
  xml += "</SecurityBlocks>";
  std::ofstream(dir / "sector_SecuritySample.xml", std::ios::binary) << sysapi::Utf8ToGbk(xml);
  data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
  blocks->SetCodeKnown([](int16_t, const std::string&) { return true; });
  const std::wstring folder = sysapi::Utf8ToWide(dir.string() + "/");
  blocks->SetDirs(folder, folder);
  if (!blocks->LoadData()) {
    state.SkipWithError("the block file did not load");
    return;
  }
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = L"RmbkBenchHost";
  RegisterClassExW(&wc);
  constexpr int kWidth = 1600;
  const int height = 28 + 30 * 28 + 20;
  HWND host = CreateWindowExW(0, L"RmbkBenchHost", L"rmbk", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                              height, nullptr, nullptr, nullptr, nullptr);
  auto grid = std::make_unique<GridCtrl>();
  grid->Create(0, 0, kWidth, height, host, 1);
  auto* model = new GridModelRMBK;
  model->Configure(0, {});
  grid->setDataModel(model, true, 1);
  grid->Layout();
  grid->SetVisible(1);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = gfx::CreateArgbBitmap(kWidth, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  grid->PaintToDC(dc);
  for (auto _ : state) {
    model->RefreshData();
    grid->PaintToDC(dc);
  }
  state.counters["rows"] = model->GetRowCount();
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  grid.reset();
  DestroyWindow(host);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RmbkRefresh500Blocks)->Unit(benchmark::kMillisecond);

// The side-by-side charts over the 沪深 list of the made-up market: from
// four cells to sixteen, a page turned, and the page painted.
void BM_DgtlSixteenChartsLayoutAndPageTurn(benchmark::State& state) {
  LoadSkinOnce();
  Market();
  DuiLib::CNotifyPump pump;
  DuiLib::CPaintManagerUI pm;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.Create(
      L"<Window size=\"1280,760\"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" "
      L"default=\"true\"/><VerticalLayout name=\"host\"/></Window>",
      nullptr, nullptr, &pm);
  pm.AttachDialog(root);
  auto* host = static_cast<DuiLib::CContainerUI*>(pm.FindControl(L"host"));
  auto* panel = new MarketHushenHangqingDuoGuTongLiePanel(&pm);
  if (!host || !panel->Create(host, &pump)) {
    state.SkipWithError("the side-by-side layout did not load");
    return;
  }
  DuiLib::TNotifyUI shown;
  shown.sType = DUI_MSGTYPE_VISIBLESETED;
  shown.pSender = panel;
  shown.wParam = 1;
  panel->OnNotify(&shown);
  pm.UpdateLayout();
  int direction = 1;
  for (auto _ : state) {
    state.PauseTiming();
    panel->SetLayout(0, 100);
    pm.UpdateLayout();
    state.ResumeTiming();
    panel->SetLayout(2, 100);
    panel->OnChartPageTurn(direction);
    direction = 1 - direction;
    HBITMAP bmp = pm.RenderToBitmap();
    benchmark::DoNotOptimize(bmp);
    DeleteObject(bmp);
  }
  state.counters["cells"] = panel->cell_count();
}
BENCHMARK(BM_DgtlSixteenChartsLayoutAndPageTurn)->Unit(benchmark::kMillisecond);

// 主力追踪's rows of 2-day tracking on the trading day: 5,000 A shares of a
// store of 6,000 (tools/store_fixtures) selected that day in the imported
// money-flow history ("120_days_inst_stat.dat.gz", written here), every
// other one with a positive main-force net buy today in the store's quotes.
// UpdateRows reads each candidate's quote and keeps the ones to list, as on
// every market-list answer. Runs last: it loads the store's engine anew.
void BM_GgzjUpdateRows5000Candidates(benchmark::State& state) {
  namespace fs = std::filesystem;
  static constexpr int32_t kDay = 20240105;
  constexpr int kPerMarket = 2500;
  const fs::path root = fs::temp_directory_path() / ("ggzj_bench_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const std::string make = "python3 " + std::string(VSKA_SOURCE_DIR) +
                           "/tools/store_fixtures/make_store_fixtures.py " +
                           (root / "fixture").string() + " --codes 6000 > /dev/null";
  if (std::system(make.c_str()) != 0) {
    state.SkipWithError("the store fixture was not made");
    return;
  }
  fs::create_directories(root / "home/data/DB");
  fs::create_directories(root / "cache/data/TEMP");
  std::vector<std::string> names = {"security_history_name.txt.gz"};
  for (const auto& e : fs::directory_iterator(root / "fixture/TEMP")) {
    fs::copy_file(e.path(), root / "cache/data/TEMP" / e.path().filename());
    if (e.path().filename() != names[0])
      names.push_back(e.path().filename().string());
  }
  // The history: security id, date, period (2 days), amount in hundredths.
  std::string history;
  auto add = [&history](int32_t id, int32_t period, int64_t amount) {
    char row[20];
    std::memcpy(row, &id, 4);
    std::memcpy(row + 4, &kDay, 4);
    std::memcpy(row + 8, &period, 4);
    std::memcpy(row + 12, &amount, 8);
    history.append(row, sizeof(row));
  };
  for (int i = 0; i < kPerMarket; ++i) {
    add(100600000 + i, 2, 50000000 + i);  // 600000 ..
    add(200000001 + i, 2, 30000000 + i);  // 000001 ..
  }
  const std::string gz = (root / "cache/data/TEMP/120_days_inst_stat.dat.gz").string();
  gzFile out = gzopen(gz.c_str(), "wb");
  const bool written = out && gzwrite(out, history.data(), static_cast<unsigned>(history.size())) ==
                                  static_cast<int>(history.size());
  if (out)
    gzclose(out);
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  if (!written || !engine->Init(sysapi::Utf8ToWide((root / "cache").string() + "/"),
                                sysapi::Utf8ToWide((root / "home").string() + "/"))) {
    state.SkipWithError("the store was not set up");
    fs::remove_all(root);
    return;
  }
  engine->ImportDownloadedFiles(names);
  engine->Reload(names);
  data_center::TradeMinute minute;
  minute.dwTradeDate = kDay;
  // Today's quotes of the whole market, with today's main-force net buy.
  std::vector<data_center::StockQuoteData> quotes;
  for (int16_t market : {int16_t{1}, int16_t{0}}) {
    engine->UpdateCPTMin(market, minute);
    for (int i = 0; i < kPerMarket; ++i) {
      data_center::StockQuoteData q;
      q.kind = 2;
      q.market = q.market2 = market;
      char code[8];
      std::snprintf(code, sizeof(code), "%06d", market == 1 ? 600000 + i : 1 + i);
      q.code = q.code2 = code;
      q.lastPrice = 10.5;
      q.preClosePrice = 10;
      q.volume = 123456;
      q.amount = 1.3e6;
      q.flowTime = 1704420000;
      q.flowValues[9] = (i % 2 ? -1 : 1) * 2.5e6;
      quotes.push_back(q);
    }
  }
  engine->UpdateCurrStockDataFields(quotes, {"type2StockSimple", 100, 15, 2});
  {
    GridModelGGZJ model;
    model.Configure(9, 1, 1, kDay, std::string());
    for (auto _ : state) {
      model.UpdateRows();
      benchmark::DoNotOptimize(model.rows.data());
    }
    state.counters["candidates"] = static_cast<double>(model.candidates().size());
    state.counters["rows"] = static_cast<double>(model.rows.size());
    if (model.candidates().size() < 5000u || model.rows.empty() ||
        model.rows.size() >= model.candidates().size())
      state.SkipWithError("not the 5,000 candidates with half listed");
  }
  fs::remove_all(root);
}
BENCHMARK(BM_GgzjUpdateRows5000Candidates)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace
