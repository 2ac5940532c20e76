// The holder pools' dated files: an executive data file of 5,000 records of
// 26 fields each (as tools/fixtures/make_holder_files.py writes them) read
// with a code-table lookup per record and keyed by security id; the foreign
// institutions' hero file of 2,000 records read and filtered, and a grid of
// 5,000 institutions sorted by a statistic; a foreign quarterly pool file of
// 5,000 stocks with ten holders each read. 三星高照 over a made-up market of
// 5,000 A shares in the market store (tools/grid_demo): the day filter, the
// rows brought in line and the views told after a push of every quote, and
// the sort of its 5,000 rows beside the same run's peer BM_SortRows (the
// plain quote model's sort of the same rows by the same column), and a
// detail answer of 50 items a section shown beside the grid. A refilter of
// the increase pool's 5,000 records (查询 with a stock text, three minimums and the hook
// filter) into a new grid model; and a quote answer to the increase pool's
// grid of 5,000 rows over the made-up market's store (tools/grid_demo) at
// 1920 x 1080, which re-sorts by 涨幅 and repaints (peer: app_grid_bench's
// BM_AnswerResortRepaint, the same answer to its quote grid of 5,000 rows).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/controls/layout_controls.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/holders/cir_holder_hero.h"
#include "app/panels/holders/exec_pool_panel.h"
#include "app/panels/holders/flowers_panel.h"
#include "app/panels/holders/grid_model_exec_stock.h"
#include "app/panels/holders/holder_files.h"
#include "app/panels/holders/quarter_pool_panel.h"
#include "app/panels/holders/three_start.h"
#include "app/store/cptdb_engine.h"
#include "datacenter/structs.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/files.h"
#include "platform/winc/winc.h"
#include "tools/grid_demo/demo_market.h"

namespace {

std::string ExecFile(int count) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<list>\n";
  for (int i = 0; i < count; ++i) {
    const bool sh = i % 2 == 0;
    char code[8];
    std::snprintf(code, sizeof code, "%06d", sh ? 600000 + i / 2 : 1 + i / 2);
    xml += "<TopManagerTradeStockStat><id>" + std::to_string(i + 1) + "</id><marketType>" +
           (sh ? "2" : "1") + "</marketType><stockCode>" + code +
           "</stockCode><chngDate>2026-12-18</chngDate><rateReturnMonth6>12.3456</rateReturnMonth6>"
           "<incrStrength>3.2100</incrStrength><limitUpProfitDay>42</limitUpProfitDay>"
           "<incrSuccessRatioMonth6>61.5000</incrSuccessRatioMonth6>"
           "<profitReturnRangeMonth6>4,7,2,1</profitReturnRangeMonth6><incrCostYear>18.40</"
           "incrCostYear>";
    for (const char* p : {"Month1", "Month2", "Month3", "Month6", "Year1"}) {
      xml += std::string("<chngPct") + p + ">12.5000</chngPct" + p + "><chngVol" + p +
             ">1234567</chngVol" + p + "><chngMoney" + p + ">22345678.90</chngMoney" + p + ">";
    }
    xml += "<holdRetailNum>7</holdRetailNum></TopManagerTradeStockStat>\n";
  }
  return xml + "</list>\n";
}

void BM_ExecFileParseWithLookups(benchmark::State& state) {
  const std::string xml = ExecFile(static_cast<int>(state.range(0)));
  // The code table: every security but one in fifty.
  std::set<std::string> table;
  for (int i = 0; i < 5000; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "%06d", i % 2 == 0 ? 600000 + i / 2 : 1 + i / 2);
    if (i % 50 != 49)
      table.insert(code);
  }
  const holders::CodeLookup known = [&](int, const std::string& code) {
    return table.count(code) > 0;
  };
  for (auto _ : state) {
    holders::ExecFileResult result = holders::ParseExecStatText(xml, known);
    auto map = holders::ExecRecordMap(result.records);
    benchmark::DoNotOptimize(map);
  }
  state.counters["records"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ExecFileParseWithLookups)->Arg(5000)->Unit(benchmark::kMillisecond);

std::string HeroFile(int count) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>\n";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    xml += "<cirHolderHeroDTO><holderName>\xE7\x91\x9E\xE5\xA3\xAB\xE9\x93\xB6\xE8\xA1\x8C" + n +
           "</holderName><orgCode>" + std::to_string(80001000 + i) +
           "</orgCode><orgType>1</orgType><stockNum>" + std::to_string(3 + i % 90) +
           "</stockNum><avgProfitRatio>" + std::to_string((i * 37) % 300 / 10.0) +
           "</avgProfitRatio><maxProfitRatio>88.12</maxProfitRatio><maxInvestment>3.5e8</"
           "maxInvestment><yearPeriodProfitRatio>7.5</yearPeriodProfitRatio><hasNew>false</hasNew>"
           "<allStat><declareAvgThirtyPriceChg>1.2</declareAvgThirtyPriceChg>"
           "<declareAvgThirtyRatio>55</declareAvgThirtyRatio><declareAvgSixtyPriceChg>2.1</"
           "declareAvgSixtyPriceChg><declareAvgSixtyRatio>51</declareAvgSixtyRatio>"
           "<declareAvgNinetyPriceChg>-0.5</declareAvgNinetyPriceChg><declareAvgNinetyRatio>" +
           std::to_string(i % 100) + "</declareAvgNinetyRatio></allStat></cirHolderHeroDTO>\n";
  }
  return xml + "</list>\n";
}

void BM_HeroFileParseAndFilter(benchmark::State& state) {
  const std::string xml = HeroFile(static_cast<int>(state.range(0)));
  const holders::HeroFilter filter = holders::ReadHeroFilter(L"", L"10", L"", L"30", L"", L"");
  const std::map<std::string, data_wapi_signal::LikeListItem> follows;
  for (auto _ : state) {
    holders::HeroFileResult result = holders::ParseHeroText(xml);
    std::vector<holders::CirHolderHeroDTO> kept;
    for (const holders::CirHolderHeroDTO& r : result.records) {
      if (holders::HeroPasses(r, filter, false, follows))
        kept.push_back(r);
    }
    benchmark::DoNotOptimize(kept);
  }
  state.counters["records"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_HeroFileParseAndFilter)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_HeroGridSort(benchmark::State& state) {
  const holders::HeroFileResult file =
      holders::ParseHeroText(HeroFile(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    holders::GridModelCirHolderHero model;
    model.SetRecords(file.records);
    int current = 0;
    std::vector<int> selected;
    state.ResumeTiming();
    model.SortRows(1, false, &current, &selected);
    benchmark::DoNotOptimize(current);
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_HeroGridSort)->Arg(5000)->Unit(benchmark::kMillisecond);

std::string ForeignQuarterFile(int count, int holders) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>\n";
  for (int i = 0; i < count; ++i) {
    const int id = i % 2 == 0 ? 100600000 + i / 2 : 200000001 + i / 2;
    xml += "<cirStockStatVO><stockId>" + std::to_string(id) +
           "</stockId><declareDate>2026-10-28 00:00:00</declareDate><endDate>2026-09-30 "
           "00:00:00</endDate><declareClosePrice>12.34</declareClosePrice><declareTradeDate>"
           "2026-09-30 00:00:00</declareTradeDate><foreignAddHolderNum>3</foreignAddHolderNum>"
           "<foreignNewHolderNum>2</foreignNewHolderNum><holderForeignNum>" +
           std::to_string(holders) +
           "</holderForeignNum><foreignHoldPct>4.5678</foreignHoldPct>"
           "<totalForeignInputCapital>123456789.12</totalForeignInputCapital><cirHolderTotal>";
    for (int k = 0; k < holders; ++k) {
      xml += "<item><name>\xE7\x91\x9E\xE5\xA3\xAB\xE9\x93\xB6\xE8\xA1\x8C" + std::to_string(k) +
             "</name><holdNum>" + std::to_string(800000 + k * 1000 + i) + "</holdNum>" +
             (k % 3 == 0   ? "<addNum>120000</addNum>"
              : k % 3 == 1 ? "<newNum>90000</newNum>"
                           : "") +
             "</item>";
    }
    xml += "</cirHolderTotal></cirStockStatVO>\n";
  }
  return xml + "</list>\n";
}

void BM_ForeignQuarterFileParse(benchmark::State& state) {
  const std::string xml = ForeignQuarterFile(static_cast<int>(state.range(0)), 10);
  for (auto _ : state) {
    std::map<int32_t, holders::ForeignCirStockStat> records;
    if (!holders::ParseForeignPoolText(xml, &records))
      state.SkipWithError("the quarterly file did not parse");
    benchmark::DoNotOptimize(records);
  }
  state.counters["stocks"] = static_cast<double>(state.range(0));
  state.counters["MB"] = static_cast<double>(xml.size()) / 1e6;
}
BENCHMARK(BM_ForeignQuarterFileParse)->Arg(5000)->Unit(benchmark::kMillisecond);

// The made-up market and the screen's 5,000 stocks over it, for the whole
// program run.
struct ScreenMarket {
  ScreenMarket() : market(kScreenRows) {
    for (const QuoteRow& r : market.securities())
      stocks.push_back({r.market, r.code});
    auto* store = data_center::CPTDBEngine::GetInstance();
    sources.quote = [store](int16_t m, const std::string& c, data_center::StockHqRecord* q) {
      return store->GetCurrStockData(m, c, q);
    };
    sources.info = [store](int16_t m, const std::string& c, data_center::KeySearchStockInfo* i) {
      return store->GetMarketCodeInfo(m, c, i);
    };
    sources.listing_date = [store](int16_t m, const std::string& c) {
      data_center::CWRecord cw;
      return store->GetCWData(m, c, &cw) ? cw.listDate : 0;
    };
    sources.today = 20261230;
  }
  // A push of every quote, then of today's money flow with each stock's net
  // main-force buying: one stock in fifty turns from buying to selling or
  // back each push.
  void Push() {
    market.PushRound();
    if (nets.empty()) {
      for (size_t i = 0; i < stocks.size(); ++i)
        nets.push_back((i % 3 == 0 ? -1.0 : 1.0) * (1e6 + static_cast<double>(i % 97) * 1e5));
    }
    std::vector<data_center::StockQuoteData> flows;
    for (size_t i = 0; i < stocks.size(); ++i) {
      if ((i + round) % 50 == 0)
        nets[i] = -nets[i];
      data_center::StockQuoteData q;
      q.market = q.market2 = stocks[i].market;
      q.code = q.code2 = stocks[i].code;
      q.flowTime = 1798617600 + round;
      for (int k = 0; k < 8; ++k)
        q.flowValues[k] = 2e6 + k * 1e5;
      q.flowValues[9] = nets[i];
      flows.push_back(std::move(q));
    }
    data_center::StockDataUpdateInfo info;
    info.answerName = "stockHq";
    info.groupSelector = 32;
    data_center::CPTDBEngine::GetInstance()->UpdateCurrStockDataFields(flows, info, nullptr);
    ++round;
  }
  static constexpr int kScreenRows = 5000;
  grid_demo::DemoMarket market;
  std::vector<double> nets;
  int round = 0;
  std::vector<holders::ThreeFlowersStockItem> stocks;
  holders::ScreenFilterSources sources;
};

ScreenMarket& Screen() {
  static ScreenMarket* shared = new ScreenMarket;
  return *shared;
}

// A push of every quote (not timed), then what the panel does with it while
// 1日多空为正 is ticked: the filter over the 5,000 stocks, the model's rows
// brought in line with the kept ones and its views told.
void BM_ScreenFilterSyncNotifyPerPush(benchmark::State& state) {
  ScreenMarket& m = Screen();
  holders::ScreenFilters filters;
  filters.day1 = true;
  holders::GridModelStockThreeStart model;
  model.InitColumns(m.stocks);
  size_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.Push();
    state.ResumeTiming();
    const std::vector<holders::ThreeFlowersStockItem> shown =
        holders::FilterStockList(m.stocks, filters, m.sources);
    model.SyncStocks(shown);
    model.NotifyViews(0, 0);
    kept = shown.size();
  }
  state.counters["rows"] = ScreenMarket::kScreenRows;
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_ScreenFilterSyncNotifyPerPush)->Unit(benchmark::kMillisecond);

// The sort of the screen's 5,000 rows after a push (not timed), reading
// each row's quote from the store: by 涨跌幅 (argument 2) and 1日多空 (5).
void BM_ScreenSortRows(benchmark::State& state) {
  ScreenMarket& m = Screen();
  holders::GridModelStockThreeStart model;
  model.InitColumns(m.stocks);
  int current = 7;
  std::vector<int> selection = {3, 5, 11};
  for (auto _ : state) {
    state.PauseTiming();
    m.Push();
    state.ResumeTiming();
    model.SortRows(static_cast<int>(state.range(0)), false, &current, &selection);
  }
  state.counters["rows"] = static_cast<double>(model.GetRowCount());
}
BENCHMARK(BM_ScreenSortRows)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

// The peer: the plain quote model's sort of the same rows by 涨幅 after a
// push, as the grid benchmark's BM_SortRows sorts its market.
void BM_SortRows(benchmark::State& state) {
  ScreenMarket& m = Screen();
  std::unique_ptr<GridModelHQBase> model(grid_demo::MakeDemoModel(m.market.securities(), 0));
  int current = 7;
  std::vector<int> selection = {3, 5, 11};
  for (auto _ : state) {
    state.PauseTiming();
    m.Push();
    state.ResumeTiming();
    model->SortRows(2, false, &current, &selection);
  }
  state.counters["rows"] = static_cast<double>(model->GetRowCount());
}
BENCHMARK(BM_SortRows)->Unit(benchmark::kMillisecond);

bool SkinOpened() {
  static const bool opened = [] {
    if (!DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip"))
      return false;
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    return true;
  }();
  return opened;
}

class Pump : public DuiLib::CNotifyPump {};

// The detail answer of the selected stock with 50 items in each of its
// five sections: every section's rows and tiles made from their layouts
// and filled, the tile heights fitted.
void BM_ScreenDetailAnswer50(benchmark::State& state) {
  if (!SkinOpened()) {
    state.SkipWithError("no skin package");
    return;
  }
  DuiLib::CPaintManagerUI pm;
  auto* host = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(host);
  Pump pump;
  auto* panel = new holders::MarketHushenToolFlowersPanel(&pm);
  if (!panel->Create(host, &pump)) {
    state.SkipWithError("no panel");
    return;
  }
  host->SetPos(RECT{0, 0, 1600, 900});
  panel->SetOption(L"op_GMCG", true);
  panel->BuildConditionSet(true);
  panel->OnStockSelected(1, "600000");
  data_wapi_signal::GetThreeStarDetailRsp rsp;
  rsp.request.requestId = panel->detail_id();
  for (int i = 0; i < 50; ++i) {
    rsp.herostock.push_back({20261201 + i % 28,
                             "\xC8\xD5\xD5\xC7\xB7\xF9\xC6\xAB\xC0\xEB"
                             "\xD6\xB5\xB4\xEF"
                             "7%",
                             9.5, 1.2e8 + i});
    rsp.cirholdernew.push_back(
        {i % 3 == 0 ? "1" : "0",
         "\xC9\xCF\xBA\xA3\xB8\xDF\xD2\xE3\xD7\xCA\xB2\xFA" + std::to_string(i), 1200000 + i,
         180000000LL + i});
    rsp.manage.push_back({20261201 + i % 28, "\xCD\xF5\xC1\xA2\xD0\xC2", "\xB6\xAD\xCA\xC2\xB3\xA4",
                          520000.0 + i, 9.36e6, 0.012, "\xB1\xBE\xC8\xCB",
                          "\xB6\xFE\xBC\xB6\xCA\xD0\xB3\xA1", 1.88e7});
    rsp.blocktrade.push_back({L"2026-12-18", 12.34, 1500000 + i, 1.85e7, 0.035, L"机构专用",
                              L"中信证券股份有限公司上海溧阳路证券营业部"});
  }
  rsp.endDate = "2026-09-30";
  rsp.secAmt = 105212400;
  rsp.mktSec = 141334.52;
  rsp.stkPct = 14.39;
  for (auto _ : state) {
    panel->OnThreeStarDetail(1, rsp);
    // The rows of the answer before go as the window's next message
    // deletes them.
    pm.ProcessAsyncNotify();
    benchmark::DoNotOptimize(panel->detail_page());
  }
  state.counters["items"] = 50 * 4 + 1;
  state.counters["tiles"] = panel->section_items(L"lay_ggzc") + panel->section_items(L"lay_dzjy") +
                            panel->section_items(L"lay_gmcg");
}
BENCHMARK(BM_ScreenDetailAnswer50)->Unit(benchmark::kMillisecond);

// 查询 in the increase pool over a file of 5,000 records: the period,
// "6" in the code or name, strength >= 1, amount >= 50万, price below the
// executives' cost, each passing record keyed by security id into a new
// grid model (the name of each stock looked up in a code table of 5,000).
void BM_ExecPoolRefilter(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const holders::ExecFileResult file =
      holders::ParseExecStatText(ExecFile(count), [](int, const std::string&) { return true; });
  const std::map<int32_t, holders::TopManagerTradeStockStat> records =
      holders::ExecRecordMap(file.records);
  std::map<std::string, std::string> names;
  for (const holders::TopManagerTradeStockStat& r : file.records)
    names[r.stockCode] = "\xCC\xEC\xBD\xF2\xC5\xA9\xD2\xB5" + r.stockCode.substr(4);
  const holders::PoolConditions conditions =
      holders::ReadConditions(L"6", L"", L"1", L"", L"", L"50");
  size_t passed_rows = 0;
  for (auto _ : state) {
    std::map<int32_t, holders::TopManagerTradeStockStat> passed;
    for (const auto& [id, r] : records) {
      if (!holders::MatchDayType(r, 7))
        continue;
      auto name = names.find(r.stockCode);
      if (!holders::MatchConditions(r, conditions, 7, name != names.end(),
                                    name != names.end() ? name->second : std::string()))
        continue;
      if (holders::BelowExecCost(15.0, r.incrCostYear))
        passed.emplace(id, r);
    }
    holders::GridModelExecAddStock model;
    model.InitColumns(passed, 7);
    passed_rows = passed.size();
    benchmark::DoNotOptimize(model);
  }
  state.counters["records"] = count;
  state.counters["passed"] = static_cast<double>(passed_rows);
}
BENCHMARK(BM_ExecPoolRefilter)->Arg(5000)->Unit(benchmark::kMillisecond);

// The skin package beside the benchmark's build: <build>/bin/VSKARes.zip.
void LoadSkinOnce() {
  static const bool loaded =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  (void)loaded;
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// A shown 1920 x 1080 window with the increase pool's grid: one record per
// share of the made-up market (5,000), sorted by 涨幅, falling first.
class PoolGridFixture {
 public:
  static constexpr int kWidth = 1920;
  static constexpr int kHeight = 1080;
  static constexpr int kChangeColumn = 9;  // 涨幅, the last of the pool's columns

  PoolGridFixture() : market_(5000) {
    LoadSkinOnce();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"HolderPoolBenchHost";
    RegisterClassExW(&wc);
    host_ = CreateWindowExW(0, L"HolderPoolBenchHost", L"grid", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                            kHeight, nullptr, nullptr, nullptr, nullptr);
    grid_ = std::make_unique<GridCtrl>();
    grid_->Create(0, 0, kWidth, kHeight, host_, 1);
    std::map<int32_t, holders::TopManagerTradeStockStat> records;
    int id = 0;
    for (const QuoteRow& q : market_.securities()) {
      holders::TopManagerTradeStockStat r;
      r.id = ++id;
      r.market = q.market;
      r.stockCode = q.code;
      r.chngPctMonth6 = 0.01 * (id % 700);
      r.chngVolMonth6 = 10000.0 * (id % 97);
      r.chngMoneyMonth6 = 2.5e5 * (id % 131);
      r.incrStrength = 0.1 * (id % 40);
      r.incrCostYear = 8.0 + id % 30;
      records.emplace(holders::SecurityIdOf(q.market, q.code), r);
    }
    model_ = new holders::GridModelExecAddStock;
    model_->InitColumns(records, 7);
    grid_->setDataModel(model_, true, 1);
    grid_->Layout();
    grid_->OnSortChanged(kChangeColumn, 0);
    grid_->ApplySort(kChangeColumn, false, true);
  }
  ~PoolGridFixture() {
    grid_.reset();
    DestroyWindow(host_);
  }
  holders::GridModelExecAddStock* model() { return model_; }
  grid_demo::DemoMarket& market() { return market_; }

 private:
  grid_demo::DemoMarket market_;
  HWND host_ = nullptr;
  std::unique_ptr<GridCtrl> grid_;
  holders::GridModelExecAddStock* model_ = nullptr;  // Owned by the grid.
};

// A quote answer after a round of the whole market (the round is not
// timed): the pool's model drops its cache and tells the grid, which
// re-sorts the 5,000 rows by 涨幅 and repaints the page into its window.
void BM_ExecPoolAnswerResortRepaint(benchmark::State& state) {
  static PoolGridFixture* f = new PoolGridFixture;
  data_center::structs::RegStockHq_ans ans;
  ans.stocks.resize(1);
  data_center::structs::RegStockHq_req req;
  data_center::structs::ResultMsg msg;
  msg.code = 0;
  // The first answers make the brushes of the colours shown (kept).
  for (int i = 0; i < 3; ++i) {
    f->market().PushRound();
    f->model()->RegStockHqHandleData(ans, req, msg);
  }
  for (auto _ : state) {
    state.PauseTiming();
    f->market().PushRound();
    state.ResumeTiming();
    f->model()->RegStockHqHandleData(ans, req, msg);
  }
  state.counters["rows"] = static_cast<double>(f->model()->rows.size());
}
BENCHMARK(BM_ExecPoolAnswerResortRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
