// The watchlist grid model over 1,000 made-up shares: a sort by 涨幅 with
// its refresh (the grid's header click; goal <= 5 ms, per row within 2x of
// app_controls_bench's BM_StableSortFloatColumn) and one warm cell of a
// painted row (goal <= 2 us); a warm repaint of the whole grid at
// 1920 x 1080 (goal <= 4 ms and at least twice as fast as gfx_bench's
// BM_GridRedraw1080pPangoPeer/100 of the same run); and the 自选 page's
// group bar fitted to a new width with 30 groups (goal <= 1 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/watchlist/market_mine_panel.h"
#include "app/panels/watchlist/zixuangu_data_model.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/zxg/zxg_mgr_center.h"
#include "platform/duikit/control_factory.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/skin_package.h"
#include "platform/duikit/vertical_layout_ui.h"
#include "platform/duikit/window_impl_base.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr int kGroup = 21;

class BenchModel : public ZiXuanGuDataModel {
 public:
  BenchModel() : ZiXuanGuDataModel([](uint32_t) {}, nullptr) {}
  std::map<std::string, ZxgRowData> data;

 protected:
  bool ReadStock(short, const std::string& code, ZxgRowData* out) override {
    auto it = data.find(code);
    if (it == data.end())
      return false;
    *out = it->second;
    return true;
  }
};

std::string Code(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "6%05d", i);
  return buf;
}

// |rows| shares in the store's code table, the shown group and the model.
void Fill(BenchModel* model, int rows) {
  static data_center::CPTDBMarketStore bridge;
  data_center::SetMarketStore(&bridge);
  SetZxgListedLookup([](short, const std::wstring&) { return true; });
  data_center::MarketCodesAnswer answer;
  answer.market = 1;
  answer.fullFlag = 1;
  std::vector<ZxgStockRecord> group;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> price(3, 80), change(-0.1, 0.1);
  for (int i = 0; i < rows; ++i) {
    data_center::KeySearchStockInfo info;
    info.code = Code(i);
    info.name = sysapi::WideToGbk(L"股份" + std::to_wstring(i));
    info.category = 2;
    answer.codes.push_back(info);
    group.emplace_back(1, sysapi::GbkToWide(info.code), L"", L"");
    data_center::StockHqRecord q;
    q.market = 1;
    q.code = info.code;
    q.preClosePrice = price(gen);
    q.lastPrice = q.preClosePrice * (1 + change(gen));
    q.openPrice = q.preClosePrice;
    q.highPrice = q.lastPrice;
    q.lowPrice = q.preClosePrice;
    q.change = q.lastPrice - q.preClosePrice;
    q.changePercent = q.change / q.preClosePrice * 100;
    q.volume = 100000 + i;
    q.amount = q.volume * q.lastPrice * 100;
    model->data[info.code] = {q, {}};
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, answer);
  ZxgGroupStore::GetGroup(kGroup).SetRows(std::move(group));
  model->SwitchGroup(kGroup);
}

void BM_ZxgSortByColumnAndRefresh(benchmark::State& state) {
  BenchModel model;
  Fill(&model, static_cast<int>(state.range(0)));
  bool ascending = false;
  int current = 0;
  std::vector<int> selection;
  for (auto _ : state) {
    ascending = !ascending;
    model.SortRows(2, ascending, &current, &selection);  // 涨幅
    benchmark::DoNotOptimize(model.sort_index().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZxgSortByColumnAndRefresh)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ZxgWarmGetData(benchmark::State& state) {
  BenchModel model;
  Fill(&model, 1000);
  std::wstring text;
  COLORREF color = 0, tint = 0;
  UINT format = 0;
  const int columns = model.GetColumnCount();
  // One painted row: every cell of it, the row's data read once.
  for (int c = 0; c < columns; ++c)
    model.GetCellData(5, c, false, &text, &color, &tint, &format, nullptr);
  int c = 0;
  for (auto _ : state) {
    model.GetCellData(5, c, false, &text, &color, &tint, &format, nullptr);
    benchmark::DoNotOptimize(text.data());
    c = c + 1 == columns ? 0 : c + 1;
  }
}
BENCHMARK(BM_ZxgWarmGetData)->Unit(benchmark::kNanosecond);

class GridWindow : public DuiLib::WindowImplBase {
 public:
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override {
    return std::wstring(pstrClass) == L"GridCtrl" ? CGridCtrlUI::Create() : nullptr;
  }
  DuiLib::CPaintManagerUI& pm() { return m_pm; }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<?xml version=\"1.0\" encoding=\"utf-8\"?><Window><VerticalLayout>"
           L"<GridCtrl name=\"grid\"/></VerticalLayout></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return L"ZxgGridBenchWindow"; }
};

// The 自选 grid of 1,000 shares filling a 1920 x 1080 screen, painted again
// with its rows' data read (the paint between two quote refreshes).
void BM_ZxgWarmGridPaint1080p(benchmark::State& state) {
  static const bool skin =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  if (!skin) {
    state.SkipWithError("no skin package");
    return;
  }
  constexpr int kWidth = 1920, kHeight = 1080;
  GridWindow window;
  window.Create(nullptr, L"zxg", WS_POPUP | WS_VISIBLE, 0, 0, 0, kWidth, kHeight);
  auto* grid = static_cast<CGridCtrlUI*>(window.pm().FindControl(L"grid"));
  if (!grid) {
    state.SkipWithError("no grid control");
    return;
  }
  auto* model = new BenchModel;  // Owned by the grid.
  Fill(model, 1000);
  model->SetGrid(grid);
  grid->SetDataModel(model, 1);
  grid->SetPos(RECT{0, 0, kWidth, kHeight});
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = gfx::CreateArgbBitmap(kWidth, kHeight);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, kWidth, kHeight};
  grid->DoPaint(dc, all, nullptr);  // Fonts, buffers and the rows' data made once.
  for (auto _ : state) {
    grid->DoPaint(dc, all, nullptr);
    benchmark::ClobberMemory();
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DestroyWindow(window.GetHWND());
}
BENCHMARK(BM_ZxgWarmGridPaint1080p)->Unit(benchmark::kMillisecond);

class Pump : public DuiLib::CNotifyPump {};

void BM_ZxgRelayoutGroupTabs(benchmark::State& state) {
  if (!DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip")) {
    state.SkipWithError("no skin package");
    return;
  }
  DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
  if (!factory->IsRegistered(L"CGridCtrlUI"))
    factory->RegistControl(L"CGridCtrlUI", &CGridCtrlUI::Create);
  for (const watchlist::GroupControlClass& c : watchlist::GroupControlClasses()) {
    if (!factory->IsRegistered(c.name))
      factory->RegistControl(c.name, c.create);
  }
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  center->plate_list.clear();
  for (int id = 0; id < 30; ++id) {
    ZxgPlateInfo p;
    p.id = id;
    p.name = id == 0 ? L"默认" : L"分组" + std::to_wstring(id);
    center->plate_list.push_back(p);
  }
  Pump pump;
  DuiLib::CPaintManagerUI pm;
  auto* host = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(host);
  auto* panel = new MarketMinePanel(&pm);
  if (!panel->Create(host, &pump) || !panel->bar()) {
    state.SkipWithError("the page was not built");
    return;
  }
  int width = 1200;
  for (auto _ : state) {
    width = width == 1200 ? 1500 : 1200;  // Each pass another width.
    panel->bar()->SetPos(RECT{0, 0, width, 40}, false);
    benchmark::DoNotOptimize(panel->RelayoutGroupTabs());
  }
  center->plate_list.clear();
}
BENCHMARK(BM_ZxgRelayoutGroupTabs)->Unit(benchmark::kMicrosecond);

}  // namespace
