// The dragon-tiger page's figures over 300 listed stocks of a made-up
// market: a rebuild of the rows (controls from the skin, every cell) after
// five criteria, the same rebuild over rows made before, the quote refresh
// of every row, all criteria, the compound sort beside the header-sort
// order of the same run (BM_LhbPeerStableSortFloatColumn, the app_controls
// benchmark's loop over 300 rows), and a 1,000-line star chart file.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/controls/item_variant_map.h"
#include "app/panels/longhubang/lhb_stock_facts.h"
#include "app/panels/longhubang/lhb_zxsb_criteria.h"
#include "app/panels/longhubang/lhb_zxsb_rows.h"
#include "app/panels/longhubang/star_chart_file.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/skin_package.h"
#include "platform/duikit/vertical_layout_ui.h"

namespace {

constexpr wchar_t kRowLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\lhb_zxsb_item.xml";
constexpr int kRows = 300;

std::string CodeOf(int i) {
  return std::to_string(600000 + i);
}

// Quotes, names, blocks and a watchlist for the 300 stocks.
class Facts : public lhb::ILhbStockFacts {
 public:
  Facts() {
    std::mt19937 gen(77);
    std::uniform_real_distribution<double> d(-9, 9);
    for (int i = 0; i < kRows; ++i) {
      data_center::KeySearchStockInfo info;
      info.code = CodeOf(i);
      info.name = "N" + info.code;
      info.decimals = 2;
      info.category = i % 7 == 0 ? 4 : 2;
      codes_[info.code] = info;
      data_center::StockHqRecord q;
      q.lastPrice = 10 + i % 50;
      q.change = d(gen);
      q.changePercent = d(gen);
      q.extPrices2[2] = 1 + i % 9;
      quotes_[info.code] = q;
    }
    lhb::SetStockFacts(this);
  }
  ~Facts() override { lhb::SetStockFacts(nullptr); }
  void Tick() {
    for (auto& [code, q] : quotes_)
      q.changePercent += 0.01;
  }
  bool GetCodeInfo(int16_t,
                   const std::string& code,
                   data_center::KeySearchStockInfo* info) override {
    auto it = codes_.find(code);
    if (it == codes_.end())
      return false;
    *info = it->second;
    return true;
  }
  bool GetQuote(int16_t, const std::string& code, data_center::StockHqRecord* q) override {
    auto it = quotes_.find(code);
    if (it == quotes_.end())
      return false;
    *q = it->second;
    return true;
  }
  bool IsInWatchlist(int16_t, const std::string& code) override { return code.back() == '3'; }
  std::vector<std::string> BlocksOf(int16_t, const std::string&) override {
    return {"880301", "880302"};
  }
  int32_t BlockType(const std::string& block) override { return block == "880301" ? 5 : 3; }
  std::vector<data_center::BlockItem> BlocksOfCategory(const std::string&) override { return {}; }

 private:
  std::map<std::string, data_center::KeySearchStockInfo> codes_;
  std::map<std::string, data_center::StockHqRecord> quotes_;
};

LhbRows MakeRows() {
  LhbRows rows;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> money(1e6, 9e8);
  for (int i = 0; i < kRows; ++i) {
    LhbOnListStockItem r;
    r.rowIndex = i;
    r.market = 1;
    r.stockCode = CodeOf(i);
    r.stockName = "N" + r.stockCode;
    r.buyAllMoney = money(gen);
    r.sellAllMoney = i % 11 == 0 ? 0 : money(gen);
    r.tradeMoney = money(gen) * 3;
    r.starType = i % 5;
    r.mainNetTurnover = money(gen) - 4e8;
    r.allNetDealAmt = r.buyAllMoney - r.sellAllMoney;
    r.continueLimitDays = i % 4;
    r.highAndLow = i % 3;
    r.seatTypeList = {"A", i % 2 ? "B" : "C"};
    r.seatNameList = {"a", "b", "c"};
    r.fiveHighChg = money(gen) / 1e8;
    rows.push_back(r);
  }
  return rows;
}

bool SkinOpened() {
  static const bool opened =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  return opened;
}

LhbZxsbCriteriaSet FiveCriteria() {
  LhbZxsbCriteriaSet set(nullptr);
  set.star_level = 3;
  for (int id : {lhb_criteria::kRemoveKcb, lhb_criteria::kRemoveSt, lhb_criteria::kBuySeat,
                 lhb_criteria::kHighLow, lhb_criteria::kLimitUp})
    set.SetCriterionEnabled(true, id);
  return set;
}

struct Context {
  std::map<std::string, int> priority, icon;
  lhb::FillContext fill;
  Context() {
    lhb::DefaultSeatKinds(&priority, &icon);
    fill.seat_priority = &priority;
    fill.seat_icon = &icon;
  }
};

// The rebuild after a new list answer: five criteria, then every row made
// from the layout and filled (goal <= 30 ms).
void BM_LhbRebuildCold(benchmark::State& state) {
  if (!SkinOpened()) {
    state.SkipWithError("no skin package");
    return;
  }
  Facts facts;
  const LhbRows all = MakeRows();
  const LhbZxsbCriteriaSet set = FiveCriteria();
  Context c;
  for (auto _ : state) {
    DuiLib::CVerticalLayoutUI list;
    std::vector<lhb::RowSortValues> values(all.size());
    const LhbRows rows = set.Apply(all);
    for (size_t i = 0; i < rows.size(); ++i) {
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* row = builder.Create(kRowLayout);
      lhb::FillRow(row, 1, rows[i], static_cast<int>(i), false, rows[i].stockCode, c.fill,
                   &values[i]);
      list.Add(row);
    }
    benchmark::DoNotOptimize(list.GetCount());
  }
}
BENCHMARK(BM_LhbRebuildCold)->Unit(benchmark::kMillisecond);

// The rebuild over rows made before (a filter change; goal <= 10 ms).
void BM_LhbRebuildReused(benchmark::State& state) {
  if (!SkinOpened()) {
    state.SkipWithError("no skin package");
    return;
  }
  Facts facts;
  const LhbRows all = MakeRows();
  const LhbZxsbCriteriaSet set = FiveCriteria();
  Context c;
  DuiLib::CVerticalLayoutUI list;
  std::vector<lhb::RowSortValues> values(all.size());
  for (int i = 0; i < kRows; ++i) {
    DuiLib::CDialogBuilder builder;
    list.Add(builder.Create(kRowLayout));
  }
  for (auto _ : state) {
    const LhbRows rows = set.Apply(all);
    for (size_t i = 0; i < rows.size(); ++i)
      lhb::FillRow(list.GetItemAt(static_cast<int>(i)), 1, rows[i], static_cast<int>(i), false,
                   rows[i].stockCode, c.fill, &values[i]);
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_LhbRebuildReused)->Unit(benchmark::kMillisecond);

// A quote answer: the four quote cells of every row (goal <= 3 ms).
void BM_LhbQuoteRefresh(benchmark::State& state) {
  if (!SkinOpened()) {
    state.SkipWithError("no skin package");
    return;
  }
  Facts facts;
  const LhbRows all = MakeRows();
  Context c;
  DuiLib::CVerticalLayoutUI list;
  std::vector<lhb::RowSortValues> values(all.size());
  for (int i = 0; i < kRows; ++i) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kRowLayout);
    lhb::FillRow(row, 1, all[i], i, false, all[i].stockCode, c.fill, &values[i]);
    list.Add(row);
  }
  static const LhbOnListStockItem kNone;
  for (auto _ : state) {
    facts.Tick();
    for (int i = 0; i < kRows; ++i)
      lhb::FillRow(list.GetItemAt(i), 1, kNone, 0, true, all[i].stockCode, c.fill, &values[i]);
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_LhbQuoteRefresh)->Unit(benchmark::kMillisecond);

// Every criterion over the 300 rows, the compound sort last (goal <= 2 ms).
void BM_LhbAllCriteria(benchmark::State& state) {
  Facts facts;
  const LhbRows all = MakeRows();
  LhbZxsbCriteriaSet set(nullptr);
  set.star_level = 3;
  set.industry_codes = {"880301"};
  set.concept_codes = {"880302"};
  set.conditions = {{1, 0, 200}, {4, 0, 150}, {0, 2, 50}};
  for (int id : {95, 219, 221, 222, 224, 225, 226, 228, 229, 230, 231, 235, 223})
    set.SetCriterionEnabled(true, id);
  for (auto _ : state)
    benchmark::DoNotOptimize(set.Apply(all).size());
}
BENCHMARK(BM_LhbAllCriteria)->Unit(benchmark::kMicrosecond);

// The compound sort of one step over 300 rows by a quote value.
void BM_LhbCompoundSort(benchmark::State& state) {
  Facts facts;
  const LhbRows all = MakeRows();
  for (auto _ : state) {
    LhbRows rows = all;
    benchmark::DoNotOptimize(LhbCompoundSort(rows, {{0, 0, 300}}).size());
  }
}
BENCHMARK(BM_LhbCompoundSort)->Unit(benchmark::kMicrosecond);

// The header-sort order's stable sort of a float column over 300 rows, the
// peer of the compound sort (the app_controls benchmark's loop).
void BM_LhbPeerStableSortFloatColumn(benchmark::State& state) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> price(-10, 10);
  std::vector<ItemVariantMap> rows(kRows);
  for (int i = 0; i < kRows; ++i) {
    for (int key = 0; key < 8; ++key)
      rows[static_cast<size_t>(i)].Set(key, SortValue::Int(key));
    if (i % 20 != 0)
      rows[static_cast<size_t>(i)].Set(3, SortValue::Float(price(gen)));
  }
  std::vector<const ItemVariantMap*> order;
  for (const ItemVariantMap& r : rows)
    order.push_back(&r);
  bool ascending = false;
  for (auto _ : state) {
    ascending = !ascending;
    StableSortRows(&order, 3, ascending,
                   [](const ItemVariantMap* r) -> const ItemVariantMap& { return *r; });
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_LhbPeerStableSortFloatColumn)->Unit(benchmark::kMicrosecond);

// A 1,000-line star chart file (goal <= 5 ms).
void BM_LhbStarChartFile(benchmark::State& state) {
  std::string text = "date\tid\tname\thot\tlimit\tchg\tmain\n";
  for (int i = 0; i < 1000; ++i)
    text += "20261218\t" + std::to_string(800880000 + i) + "\tx\t" + std::to_string(i % 97) + "\t" +
            std::to_string(i % 13) + "\t5\t" + std::to_string(i * 1000003LL) + "\n";
  const lhb::BlockNameLookup lookup = [](const std::string& code, std::string* name) {
    *name = "B" + code;
    return true;
  };
  for (auto _ : state)
    benchmark::DoNotOptimize(lhb::ParseStarChartText(text, lookup, nullptr).size());
}
BENCHMARK(BM_LhbStarChartFile)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- The statistics pages: a year of statistics rows (about 2,000) read
// from their gzip file and parsed, beside gzip -dc of the same file in the
// same run; the cold row cache of 2,000 statistics rows; a 300-row slice
// of the seat grid.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/panels/longhubang/grid_model_branch_seat.h"
#include "app/panels/longhubang/grid_model_stock_seat.h"
#include "app/panels/longhubang/lhb_stat_files.h"
#include "app/webapi/data_files.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr int kYearRows = 2000;

// The year's XML text (UTF-8) and its gzip file, made once.
struct YearFile {
  std::string xml;
  std::string gz;
};
const YearFile& Year() {
  static const YearFile* const year = [] {
    auto* y = new YearFile;
    std::mt19937 gen(102);
    std::uniform_real_distribution<double> rate(0.2, 0.8), change(-0.08, 0.1);
    std::string& x = y->xml;
    x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list>";
    const char* kSpans[] = {"Next", "Day3", "Day5", "Day10", "Day20"};
    for (int i = 0; i < kYearRows; ++i) {
      char row[256];
      std::snprintf(row, sizeof row,
                    "<HeroStockStat><id>%d</id><stockId>%d</stockId><marketType>%d</marketType>"
                    "<stockCode>%06d</stockCode><stockName>华信科技</stockName>",
                    1000 + i, i, i % 2 ? 1 : 2, i % 2 ? 1 + i / 2 : 600000 + i / 2);
      x += row;
      for (const char* s : kSpans) {
        std::snprintf(row, sizeof row,
                      "<successRate%s>%.4f</successRate%s><pricechgAvg%s>%.5f</pricechgAvg%s>", s,
                      rate(gen), s, s, change(gen), s);
        x += row;
      }
      std::snprintf(row, sizeof row,
                    "<bsRatio>1.25</bsRatio><tradingLimitUp2>0.35</tradingLimitUp2>"
                    "<onlistCountWeek>2</onlistCountWeek><onlistCountYear>%d</onlistCountYear>"
                    "</HeroStockStat>",
                    1 + i % 60);
      x += row;
    }
    x += "</list>\n";
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("lhb_bench_" + std::to_string(::getpid())))
            .string();
    std::filesystem::create_directories(dir);
    static const std::string* const made = new std::string(dir);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*made, ignored);
    });
    const std::string plain = dir + "/HeroStockStat_One_Year.xml";
    std::ofstream(plain, std::ios::binary) << x;
    if (std::system(("gzip -kf '" + plain + "'").c_str()) == 0)
      y->gz = plain + ".gz";
    return y;
  }();
  return *year;
}

void BM_HeroStockStatYearParse(benchmark::State& state) {
  const std::string& xml = Year().xml;
  std::vector<lhb::HeroStockStat> rows;
  for (auto _ : state) {
    if (!lhb::ParseDataXml(xml, &rows) || rows.size() != kYearRows) {
      state.SkipWithError("the year did not parse");
      return;
    }
  }
}
BENCHMARK(BM_HeroStockStatYearParse)->Unit(benchmark::kMillisecond);

void BM_HeroStockStatYearGunzip(benchmark::State& state) {
  if (Year().gz.empty()) {
    state.SkipWithError("gzip failed");
    return;
  }
  const std::wstring path = sysapi::Utf8ToWide(Year().gz);
  std::vector<char> bytes;
  for (auto _ : state) {
    bytes.clear();
    if (!data_wapi::ReadWholeGzFile(path, size_t{64} << 20, &bytes)) {
      state.SkipWithError("gunzip failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Year().xml.size()));
}
BENCHMARK(BM_HeroStockStatYearGunzip)->Unit(benchmark::kMillisecond);

// The peer: gzip -dc of the same file to /dev/null (wall time).
void BM_HeroStockStatPeerGzipTool(benchmark::State& state) {
  if (Year().gz.empty()) {
    state.SkipWithError("gzip failed");
    return;
  }
  const std::string command = "gzip -dc '" + Year().gz + "' > /dev/null";
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("gzip -dc failed");
      return;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Year().xml.size()));
}
BENCHMARK(BM_HeroStockStatPeerGzipTool)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StockSeatColdFillRowCache2000(benchmark::State& state) {
  std::vector<lhb::HeroStockStat> rows;
  lhb::ParseDataXml(Year().xml, &rows);
  GridModelStockSeat model;
  for (auto _ : state) {
    // A new period's rows: nothing formatted yet (the old cells go untimed).
    state.PauseTiming();
    model.SetData(rows, 4);
    state.ResumeTiming();
    for (int r = 0; r < model.GetRowCount(); ++r)
      model.FillRowCache(r);
  }
}
BENCHMARK(BM_StockSeatColdFillRowCache2000)->Unit(benchmark::kMillisecond);

void BM_BranchSeatSlice300(benchmark::State& state) {
  std::vector<GridModelBranchSeat::Item> first(50), slice(300);
  for (size_t i = 0; i < slice.size(); ++i) {
    slice[i].id = static_cast<int>(51 + i);
    slice[i].branchCode = std::to_string(80036050 + i);
    slice[i].branchName = sysapi::WideToGbk(L"中信证券上海溧阳路证券营业部");
    slice[i].successRateNext = 0.5;
    slice[i].pricechgAvgNext = -0.01;
  }
  GridModelBranchSeat model;
  model.SetData(first, 1, 400);
  for (auto _ : state) {
    model.FillRows(50, slice);
    for (int r = 50; r < 350; ++r)
      model.FillRowCache(r);
  }
}
BENCHMARK(BM_BranchSeatSlice300)->Unit(benchmark::kMillisecond);

}  // namespace
