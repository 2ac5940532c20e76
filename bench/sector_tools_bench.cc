// Sector tools: the block heat map's ~400 concept tiles built from the
// store's quotes, laid out and painted at 1920 x 1080, beside a bare tree
// map of 30 blocks x 20 stocks painted in the same run (the per-tile
// peer); the member pop-up of a 1,000-stock block; the leading-block grid
// from an answer of 20 blocks; the block trend page's style-index rows per
// quote answer and a mouse move over one of its tiles; the theme star
// chart's tooltip filled and painted. The pages run headless over the
// sector tools' recording services (a made-up market in memory).
// Each benchmark says which figure it measures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/browser/market_tcxk_floating_frame.h"
#include "app/controls/tree_map_ui.h"
#include "app/panels/sector_tools/block_heatmap_panel.h"
#include "app/panels/sector_tools/block_trend_panel.h"
#include "app/panels/sector_tools/floating_ranking_frame.h"
#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "bench/bench_canvas.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A top-level window of the screen's size standing for the page's window.
class ScreenWindow : public DuiLib::CWindowWnd {
 public:
  ScreenWindow() { Create(nullptr, _T("screen"), WS_POPUP, 0, 0, 0, kWidth, kHeight); }
  ~ScreenWindow() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("sector_bench_screen"); }
};

// The made-up market and a page host of the screen's size.
class PageHost {
 public:
  PageHost() {
    sector_test::LoadSkin();
    pm_.Init(window_.GetHWND());
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
  }
  ~PageHost() { pm_.AttachDialog(nullptr); }
  void Layout() { host_->SetPos(RECT{0, 0, kWidth, kHeight}); }
  DuiLib::CControlUI* Find(DuiLib::CControlUI* in, const wchar_t* name) {
    return pm_.FindSubControlByName(in, name);
  }

  // A security with a quote: price, change ratio, circulating value.
  void Security(int16_t market,
                const std::string& code,
                const std::wstring& name,
                double price,
                double ratio,
                double circulating = 1e9) {
    const std::string gbk = sysapi::WideToGbk(name);
    services.AddCode(market, code, gbk, market == 8 ? 24 : 2);
    data_center::StockHqRecord& r = services.Quote(market, code, price, price * ratio / 100, ratio);
    r.extPrices2[0] = circulating;
    r.volume = 100000;
    r.name = gbk;
    r.stat.riseCount = 12;
    r.stat.fallCount = 7;
  }

  sector_test::FakeServices services;
  ScreenWindow window_;
  DuiLib::CNotifyPump pump;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

std::string StockCode(int i) {
  return std::to_string(600000 + i);
}

// Figure: ~400 concept tiles built from the store's quotes, laid out and
// painted at 1920 x 1080 (goal <= 12 ms; per tile <= 1.2 x the peer's).
// Argument 0: the whole push; 1: the tiles built alone; 2: the layout and
// paint alone. w and h are the map's size.
void BM_HeatMapConcept400(benchmark::State& state) {
  PageHost page;
  std::vector<data_center::BlockItem>& concepts = page.services.categories["CONCEPT"];
  for (int i = 0; i < 400; ++i) {
    const std::string code = std::to_string(885000 + i);
    concepts.push_back({code, sysapi::WideToGbk(L"概念" + std::to_wstring(i))});
    page.Security(8, code, L"概念" + std::to_wstring(i), 1000 + i, std::sin(i * 0.7) * 4);
  }
  auto* panel = new MarketHuShenToolBlockHeatMapPanel(&page.pm_);
  panel->Create(page.host_, &page.pump);
  panel->OnBlockTypeSelect(2);
  page.Layout();
  CTreeMapUI* map = panel->block_map();
  bench::Canvas canvas(kWidth, kHeight);
  const int mode = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (mode != 2)
      panel->OnMarketDataChanged();
    if (mode != 1)
      map->Paint(canvas.dc(), map->GetPos());
  }
  RECT pos = map->GetPos();
  state.counters["w"] = pos.right - pos.left;
  state.counters["h"] = pos.bottom - pos.top;
  state.counters["tiles"] = static_cast<double>(map->items.size());
  state.counters["per_tile_us"] = benchmark::Counter(
      static_cast<double>(map->items.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}
BENCHMARK(BM_HeatMapConcept400)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The peer of the same run: a bare tree map of 30 blocks x 20 stocks with
// titles and texts painted at 1200 x 700 (630 tiles).
void BM_TreeMapPaint30x20(benchmark::State& state) {
  PageHost page;
  std::vector<TreeMapItem> items;
  for (int b = 0; b < 30; ++b) {
    TreeMapItem parent;
    parent.name = L"板块" + std::to_wstring(b);
    for (int k = 0; k < 20; ++k) {
      TreeMapItem leaf;
      const double change = std::sin(b * 7 + k * 1.3) * 5;
      leaf.value = change * 100;
      leaf.name = L"个股";
      leaf.label = L"+1.23%";
      leaf.color = change >= 0 ? 0xFFA5383D : 0xFF33914E;
      leaf.id = b * 100 + k;
      parent.value += std::fabs(leaf.value);
      parent.children.push_back(leaf);
    }
    items.push_back(parent);
  }
  auto* map = new CTreeMapUI;
  map->SetAttribute(L"titlefont", L"0");
  map->SetAttribute(L"contentfont", L"0");
  page.host_->Add(map);
  map->SetItems(items);
  map->SetPos(RECT{0, 0, 1200, 700});
  bench::Canvas canvas(1200, 700);
  map->Paint(canvas.dc(), map->GetPos());
  for (auto _ : state)
    map->Paint(canvas.dc(), map->GetPos());
  state.counters["per_tile_us"] = benchmark::Counter(
      630, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}
BENCHMARK(BM_TreeMapPaint30x20)->Unit(benchmark::kMillisecond);

// Figure: the hovered block's member pop-up over a 1,000-stock block:
// quotes read, sorted by circulating value and the rows built (goal <= 8 ms).
void BM_FloatingRanking1000(benchmark::State& state) {
  PageHost page;
  page.Security(8, "880001", L"大型板块", 1500, 0.8);
  std::vector<data_center::StockDateItem>& members = page.services.members["880001"];
  for (int i = 0; i < 1000; ++i) {
    page.Security(1, StockCode(i), L"个股" + std::to_wstring(i), 10 + i % 50, std::sin(i) * 5,
                  1e8 * (1 + (i * 37) % 1000));
    data_center::StockDateItem m;
    m.market = 1;
    m.code = StockCode(i);
    members.push_back(m);
  }
  MarketBlockFloatingStockRankingFrame frame(page.window_.GetHWND());
  const int32_t id = data_center::SecurityIdFromMarketCode("880001", 8);
  for (auto _ : state)
    frame.Show(RECT{100, 100, 300, 300}, id);
  state.counters["rows"] = frame.list() ? frame.list()->GetCount() : 0;
}
BENCHMARK(BM_FloatingRanking1000)->Unit(benchmark::kMillisecond);

// Figure: the leading-block grid from an answer of 20 blocks of 50 members
// each: the leaders found and the new model set into the grid (goal <= 10 ms).
void BM_LeadingBlocks20(benchmark::State& state) {
  PageHost page;
  data_wapi_signal::GetLeadingBlockRsp rsp;
  for (int b = 0; b < 20; ++b) {
    const std::string code = std::to_string(885100 + b);
    page.Security(8, code, L"领涨" + std::to_wstring(b), 1200, 3 - b * 0.1);
    std::vector<data_center::StockDateItem>& members = page.services.members[code];
    for (int k = 0; k < 50; ++k) {
      const int i = b * 50 + k;
      page.Security(1, StockCode(i), L"个股" + std::to_wstring(i), 20, std::sin(i) * 5,
                    1e8 * (1 + (i * 37) % 1000));
      data_center::StockDateItem m;
      m.market = 1;
      m.code = StockCode(i);
      members.push_back(m);
    }
    data_wapi_signal::LeadingBlockItem item;
    item.blockCode = code;
    item.blockHotValue = 100 - b * 4;
    rsp.blocks.push_back(item);
  }
  auto* panel = new MarketHuShenToolBlockHeatMapPanel(&page.pm_);
  panel->Create(page.host_, &page.pump);
  page.Layout();
  for (auto _ : state) {
    panel->RequestLeadingBlocks();
    rsp.request.requestId = page.services.web_ids;
    panel->OnLeadingBlockRsp(1, rsp);
  }
}
BENCHMARK(BM_LeadingBlocks20)->Unit(benchmark::kMillisecond);

// The block trend page laid out at 1920 x 1080 with its twenty industry and
// twenty concept tiles drawn.
struct TrendPage {
  TrendPage() {
    for (const auto& [code, market] : std::vector<std::pair<std::string, int16_t>>{
             {"000016", 1}, {"000300", 1}, {"000905", 1}, {"399006", 0}, {"399678", 0}})
      page.Security(market, code, L"指数", 3000, 0.3);
    panel = new MarketHushenToolBlockTrendPanel(&page.pm_);
    panel->Create(page.host_, &page.pump);
    data_wapi_signal::GetLeadingBlockRsp industry, concepts;
    for (int i = 0; i < 20; ++i) {
      data_wapi_signal::LeadingBlockItem item;
      item.blockCode = std::to_string(880301 + i);
      item.blockHotValue = 95 - i * 4;
      industry.blocks.push_back(item);
      item.blockCode = std::to_string(885301 + i);
      concepts.blocks.push_back(item);
    }
    industry.request.requestId = panel->industry_request_id();
    concepts.request.requestId = panel->concept_request_id();
    panel->OnLeadingBlockRsp(1, industry);
    panel->OnLeadingBlockRsp(1, concepts);
    panel->RefreshAllLists();
    page.Layout();
  }
  PageHost page;
  MarketHushenToolBlockTrendPanel* panel = nullptr;
};

// Figure: the five style-index rows refreshed from one quote answer
// (goal <= 1.5 ms per push).
void BM_IndexRowsPerPush(benchmark::State& state) {
  TrendPage trend;
  std::vector<data_center::StockHqRecord> records;
  for (const char* code : {"000016", "000300", "000905", "399006", "399678"}) {
    data_center::StockHqRecord r;
    trend.page.services.GetCurrStockData(code[0] == '3' ? 0 : 1, code, &r);
    r.stat.riseCount = 30;
    r.stat.flatCount = 5;
    r.stat.fallCount = 15;
    records.push_back(r);
  }
  int n = 0;
  for (auto _ : state) {
    for (data_center::StockHqRecord& r : records)
      r.changePercent = std::sin(++n) * 2;
    trend.panel->OnIndexQuotes(records);
  }
}
BENCHMARK(BM_IndexRowsPerPush)->Unit(benchmark::kMicrosecond);

// Figure: a mouse move within the last concept tile of the block trend page
// (all forty tiles tested; no new request) (goal <= 50 us).
void BM_HoverSameTile(benchmark::State& state) {
  TrendPage trend;
  DuiLib::CControlUI* tile = trend.page.Find(trend.panel, L"concept_block_info_20");
  const RECT r = tile ? tile->GetPos() : RECT{0, 0, 0, 0};
  const POINT a{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  const POINT b{a.x + 1, a.y + 1};
  trend.panel->TrackHoveredBlock(a);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    trend.panel->TrackHoveredBlock(flip ? b : a);
  }
  state.counters["requests"] = static_cast<double>(trend.page.services.constituents.size());
}
BENCHMARK(BM_HoverSameTile)->Unit(benchmark::kMicrosecond);

// Figure: the theme tooltip filled with 15 days of history and painted
// (goal <= 3 ms).
void BM_ThemeFrame(benchmark::State& state) {
  MarketTcxkFloatingFrame frame;
  ThemeStarRecord star;
  star.code = L"885301";
  star.name = L"人工智能";
  star.heat = 4;
  star.limitUpCount = 13;
  star.changeRatio = 287;
  std::vector<int32_t> days;
  std::vector<ThemeHeatDay> history;
  for (int i = 0; i < 15; ++i) {
    days.push_back(20261208 + i);
    history.push_back({20261208 + i, 2 + (i * 7) % 30, (i * 5) % 15});
  }
  bench::Canvas canvas(MarketTcxkFloatingFrame::kWidth, MarketTcxkFloatingFrame::kHeight);
  for (auto _ : state) {
    frame.Fill(days.back(), days, star, history);
    frame.Paint(canvas.dc());
  }
}
BENCHMARK(BM_ThemeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
