// 私募论剑's lists: the fund grid's cells of a 40-record page, a 100,000-
// fund list with two pages loaded, 500 trade rows filled, a quote answer
// over 200 rows that changes nothing, the header sort of 2,000 rows
// (SortList) beside the plain stable sort of the same values and the same
// run's peer (the app_controls benchmark's float-column sort of 5,000
// rows), the same sort by fund names, a
// pool's criteria over 3,000 rows, a quote answer over 500 pool rows, the
// followed funds' client filter of five terms over 2,000 funds and the
// detail frame's trade view of 200 records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/controls/item_variant_map.h"
#include "app/panels/private_funds/grid_model_pe_smlj.h"
#include "app/panels/private_funds/market_private_equity_myconcern_panel.h"
#include "app/panels/private_funds/pe_criteria.h"
#include "app/panels/private_funds/pe_detail_frame.h"
#include "app/panels/private_funds/pe_pool_rows.h"
#include "app/panels/private_funds/row_sort.h"
#include "app/panels/private_funds/trade_record_area.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/skin_package.h"
#include "platform/winc/winc.h"

namespace {

using Record = data_wapi_signal::CirHolderData;

std::vector<Record> Page(int first, int count) {
  std::vector<Record> out;
  for (int i = 0; i < count; ++i) {
    Record r;
    r.holderId = 10001 + first + i;
    r.holderName = L"远航成长私募证券投资基金" + std::to_wstring(i);
    r.attentionId = i % 5 ? -1 : 7;
    r.hasNew = i % 7 == 0;
    r.successRate = 40 + i % 50;
    r.returnAvg = (i % 21) - 10.5;
    r.holdMoneyCurrent = 1.5e8 * (1 + i % 9);
    r.industryStatistics = {{L"银行", 30}, {L"电子", 20}};
    out.push_back(r);
  }
  return out;
}

// The cells of one 40-record page as the grid asks for them after a refresh
// (the repaint of a page); goal <= 3 ms.
void BM_PeGridPageCells(benchmark::State& state) {
  GridModelPeSmlj m;
  m.SetData(Page(0, 40), true, 100000);
  for (auto _ : state) {
    m.ClearCache();
    for (int row = 0; row < 40; ++row) {
      for (int c = 0; c < m.GetColumnCount(); ++c) {
        std::wstring text;
        COLORREF colour = 0, tint = 0;
        UINT format = 0;
        bool markup = false;
        m.GetCellData(row, c, row == 0, &text, &colour, &tint, &format, &markup);
        benchmark::DoNotOptimize(text.data());
      }
    }
  }
}
BENCHMARK(BM_PeGridPageCells)->Unit(benchmark::kMicrosecond);

// A list of 100,000 funds with its first two pages loaded: the rows held
// (the rest stand for the total without a record); goal <= 8 MB.
void BM_PeTotalWithTwoPages(benchmark::State& state) {
  for (auto _ : state) {
    GridModelPeSmlj m;
    m.SetData(Page(0, 40), true, 100000);
    m.FillRows(Page(40, 40), 40);
    benchmark::DoNotOptimize(m.GetRowCount());
    // A map node per loaded row: the record, its texts and industries.
    const double per_row = sizeof(Record) + 64 + 2 * 96 + 40 * sizeof(wchar_t);
    state.counters["rows_held"] = static_cast<double>(m.loaded_rows());
    state.counters["approx_MB"] = m.loaded_rows() * per_row / (1024.0 * 1024.0);
  }
}
BENCHMARK(BM_PeTotalWithTwoPages)->Unit(benchmark::kMicrosecond);

DuiLib::CControlUI* TradeRow() {
  auto* row = new DuiLib::CListContainerElementUI;
  for (const wchar_t* n : {L"index",      L"code",
                           L"name",       L"new_price",
                           L"zdf",        L"holderorient",
                           L"change_num", L"hold_num",
                           L"hold_perid", L"start_date",
                           L"pay_back",   L"max_pay_back",
                           L"hold_cost",  L"cur_holder_position",
                           L"end_date",   L"reportime",
                           L"sm_name",    L"float_yk",
                           L"realrtn",    L"btn_listitem_add_attention"}) {
    auto* label = new DuiLib::CLabelUI;
    label->SetName(n);
    row->Add(label);
  }
  return row;
}

private_funds::QuoteCells Cells() {
  private_funds::QuoteCells cells;
  cells.code_info = [](int16_t, const std::string& code, data_center::KeySearchStockInfo* info) {
    info->name = "PF" + code;
    info->decimals = 2;
    return true;
  };
  cells.in_watchlist = [](int16_t, const std::string& code) { return code.back() == '0'; };
  cells.quote = [](int16_t, const std::string&, data_center::StockHqRecord* q) {
    q->lastPrice = 12.34;
    q->change = 0.1;
    q->changePercent = 0.82;
    q->tickChange = 0;
    return true;
  };
  return cells;
}

data_wapi_signal::CirHolderHoldRecordItem Position(int i) {
  data_wapi_signal::CirHolderHoldRecordItem r;
  r.stockId = 100600000 + i;
  r.holdingStatus = i % 5;
  r.holdingQuantity = 1000000 + i;
  r.changeVolume = i * 1000;
  r.floatingProfitLoss = (i % 30) - 10.0;
  r.endDateInt = 20260930;
  r.startEndDateInt = 20250331;
  r.attentionId = -1;
  r.productsName = L"远航1号";
  return r;
}

// 500 trade rows of 20 cells filled, with their sort values; goal <= 40 ms.
void BM_PeTradeRowsFill(benchmark::State& state) {
  const private_funds::QuoteCells cells = Cells();
  for (auto _ : state) {
    DuiLib::CListUI list;
    private_funds::RowValueStore values;
    for (int i = 0; i < 500; ++i) {
      DuiLib::CControlUI* row = TradeRow();
      list.Add(row);
      private_funds::FillTradeRow(row, i, Position(i), false, false, &values, cells);
    }
    benchmark::DoNotOptimize(values.size());
    values.ForgetRows(&list);
  }
}
BENCHMARK(BM_PeTradeRowsFill)->Unit(benchmark::kMillisecond);

// The detail frame (1200 x 750, from the skin) showing a fund's 200 trade
// records: its rows built from their item layout, filled with their quotes
// and sort values; goal <= 50 ms.
void BM_PeDetailFrame200Rows(benchmark::State& state) {
  static const bool skin =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  if (!skin) {
    state.SkipWithError("no skin package beside the build");
    return;
  }
  PEDetailFrame frame;
  if (!frame.Create(nullptr, L"交易记录", PEDetailFrame::kStyle, 0, 0, 0, 1200, 750)) {
    state.SkipWithError("the detail frame did not open");
    return;
  }
  frame.set_quote_cells(Cells());
  std::vector<data_wapi_signal::CirHolderHoldRecordItem> records;
  for (int i = 0; i < 200; ++i)
    records.push_back(Position(i));
  for (auto _ : state) {
    frame.ShowTrade(0, L"持仓明细", records);
    benchmark::DoNotOptimize(frame.current_trade_list());
  }
  state.counters["rows"] = frame.current_trade_list() ? frame.current_trade_list()->GetCount() : 0;
  ::DestroyWindow(frame.GetHWND());
}
BENCHMARK(BM_PeDetailFrame200Rows)->Unit(benchmark::kMillisecond);

// A quote answer over 200 rows whose prices did not move: nothing is
// written; goal <= 1 ms, no repaint.
void BM_PeQuoteAnswer200Rows(benchmark::State& state) {
  const private_funds::QuoteCells cells = Cells();
  DuiLib::CListUI list;
  private_funds::RowValueStore values;
  for (int i = 0; i < 200; ++i) {
    DuiLib::CControlUI* row = TradeRow();
    list.Add(row);
    private_funds::FillTradeRow(row, i, Position(i), false, false, &values, cells);
  }
  int changed = 0;
  for (auto _ : state) {
    for (int i = 0; i < list.GetCount(); ++i)
      changed += private_funds::UpdateRowQuote(list.GetItemAt(i), &values, cells) ? 1 : 0;
  }
  state.counters["rows_repainted"] = changed;
  values.ForgetRows(&list);
}
BENCHMARK(BM_PeQuoteAnswer200Rows)->Unit(benchmark::kMicrosecond);

// 2,000 list rows of eight cells sorted by a float column through SortList
// (the header click's sort, the rows put in place in the list; one row in
// 20 holds an integer there, as in the peer), and the plain stable
// sort of the same values; the goal is at most 1.5 times per row the same
// run's BM_PePeerStableSortFloatColumn/5000 (app_controls_bench's
// BM_StableSortFloatColumn loop).
struct SortFixture {
  DuiLib::CListUI list;
  private_funds::RowValueStore values;
  private_funds::RowSortContext ctx{&values};
  std::vector<const DuiLib::CControlUI*> plain;
  SortFixture() {
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> price(-10, 10);
    for (int i = 0; i < 2000; ++i) {
      auto* row = new DuiLib::CListContainerElementUI;
      list.Add(row);
      // Eight cells' values, as the peer's rows (and the lists' rows) hold.
      for (int cell = 0; cell < 8; ++cell)
        values.Set(row, cell, SortValue::Int(cell));
      if (i % 20 != 0)
        values.Set(row, 3, SortValue::Float(price(gen)));
      plain.push_back(row);
    }
    ctx.last_sorted = ctx.IndexOf(&list);
    ctx.LastState().column = 3;
  }
  ~SortFixture() { values.ForgetRows(&list); }
};

void BM_PeCompareRowsByColumn(benchmark::State& state) {
  SortFixture f;
  for (auto _ : state) {
    f.ctx.LastState().ascending = !f.ctx.LastState().ascending;
    private_funds::SortList(&f.list, &f.ctx);
    benchmark::DoNotOptimize(f.list.GetItemAt(0));
  }
}
BENCHMARK(BM_PeCompareRowsByColumn)->Unit(benchmark::kMicrosecond);

void BM_PeStableSortSameValues(benchmark::State& state) {
  SortFixture f;
  std::vector<const DuiLib::CControlUI*> order = f.plain;
  std::vector<std::pair<const DuiLib::CControlUI*, ItemVariantMap>> rows;
  for (const DuiLib::CControlUI* r : order) {
    ItemVariantMap m;
    if (const SortValue* v = f.values.Get(r, 3))
      m.Set(3, *v);
    rows.emplace_back(r, m);
  }
  std::vector<const std::pair<const DuiLib::CControlUI*, ItemVariantMap>*> ptrs;
  for (const auto& r : rows)
    ptrs.push_back(&r);
  bool ascending = false;
  for (auto _ : state) {
    ascending = !ascending;
    StableSortRows(&ptrs, 3, ascending,
                   [](const auto* r) -> const ItemVariantMap& { return r->second; });
    benchmark::DoNotOptimize(ptrs.data());
  }
}
BENCHMARK(BM_PeStableSortSameValues)->Unit(benchmark::kMicrosecond);

// The header sort's stable sort of a float column over 5,000 rows, the
// peer of the list sorts (the app_controls benchmark's loop).
void BM_PePeerStableSortFloatColumn(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> price(-10, 10);
  std::vector<ItemVariantMap> rows(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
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
BENCHMARK(BM_PePeerStableSortFloatColumn)->Arg(5000)->Unit(benchmark::kMicrosecond);

// 2,000 list rows sorted by their fund names (GBK order, the collation keys
// made once when the rows were filled); goal <= 15 ms.
void BM_PeSortNames2000Rows(benchmark::State& state) {
  static const wchar_t* kHeads[] = {L"远航", L"明德", L"睿泽", L"高毅", L"景林", L"重阳", L"淡水泉",
                                    L"星石", L"望正", L"和聚", L"宽远", L"石锋", L"盘京", L"仁桥"};
  static const wchar_t* kTails[] = {L"1号",  L"2号",  L"成长", L"价值", L"精选",
                                    L"优选", L"稳健", L"进取", L"臻选", L"回报"};
  DuiLib::CListUI list;
  private_funds::RowValueStore values;
  private_funds::RowSortContext ctx{&values};
  std::mt19937 gen(11);
  for (int i = 0; i < 2000; ++i) {
    auto* row = new DuiLib::CListContainerElementUI;
    list.Add(row);
    values.Set(row, 1,
               SortValue::Text(std::wstring(kHeads[gen() % 14]) + kTails[gen() % 10] +
                               L"私募证券投资基金" + std::to_wstring(gen() % 50)));
  }
  ctx.last_sorted = ctx.IndexOf(&list);
  ctx.LastState().column = 1;
  for (auto _ : state) {
    ctx.LastState().ascending = !ctx.LastState().ascending;
    private_funds::SortList(&list, &ctx);
    benchmark::DoNotOptimize(list.GetItemAt(0));
  }
  values.ForgetRows(&list);
}
BENCHMARK(BM_PeSortNames2000Rows)->Unit(benchmark::kMicrosecond);

// A pool's criteria (hide 科创板, a block, a code search and two value
// terms) over 3,000 rows, from every row shown; goal <= 5 ms.
void BM_PeApplyCriteria3000Rows(benchmark::State& state) {
  DuiLib::CListUI list;
  private_funds::PoolRecords records;
  const wchar_t* blocks[] = {L"银行", L"电子", L"汽车", L"医药生物", L"计算机"};
  for (int i = 0; i < 3000; ++i) {
    data_wapi_signal::CirHolderStockPeriodStatsItem r;
    r.stockId = (i % 3 ? 100600000 : 100688000) + i;
    r.blockName = blocks[i % 5];
    r.holdChangeCount = i % 9;
    r.increaseRatioToCirculating = (i % 50) / 10.0;
    records.push_back(r);
    auto* row = new DuiLib::CListContainerElementUI;
    row->SetTag(static_cast<UINT_PTR>(i));
    list.Add(row);
  }
  private_funds::CodeLookup lookup = [](int16_t, const std::string& code,
                                        data_center::KeySearchStockInfo* info) {
    info->category = code.compare(0, 3, "688") == 0 ? 4 : 1;
    info->name = "PF" + code;
    return true;
  };
  std::vector<std::unique_ptr<private_funds::PeCriteria>> criteria;
  criteria.push_back(std::make_unique<private_funds::PeCriteriabyStockType>(0, lookup));
  criteria.push_back(std::make_unique<private_funds::PeCriteriaByColumn>(0, L"银行", lookup));
  criteria.push_back(std::make_unique<private_funds::PeCriteriaByColumn>(1, L"60", lookup));
  criteria.push_back(
      std::make_unique<private_funds::PeCriteriaByColumn>(2, L"zc_nsm_count=2&zc_rate=1", lookup));
  int shown = 0;
  for (auto _ : state) {
    for (int i = 0; i < list.GetCount(); ++i)
      list.GetItemAt(i)->SetVisible(true);
    for (auto& c : criteria)
      c->Apply(&list, records);
    private_funds::RenumberRows(&list, true);
    shown = 0;
    for (int i = 0; i < list.GetCount(); ++i)
      shown += list.GetItemAt(i)->IsOwnVisible() ? 1 : 0;
  }
  state.counters["rows_shown"] = shown;
}
BENCHMARK(BM_PeApplyCriteria3000Rows)->Unit(benchmark::kMicrosecond);

// A quote answer over 500 pool rows whose prices moved; goal <= 2 ms.
void BM_PePoolQuoteAnswer500Rows(benchmark::State& state) {
  private_funds::QuoteCells cells = Cells();
  double price = 12.0;
  cells.quote = [&price](int16_t, const std::string&, data_center::StockHqRecord* q) {
    q->lastPrice = price;
    q->change = price - 12.0;
    q->changePercent = (price - 12.0) / 12.0 * 100;
    q->tickChange = 0.01;
    return true;
  };
  DuiLib::CListUI list;
  private_funds::RowValueStore values;
  for (int i = 0; i < 500; ++i) {
    auto* row = new DuiLib::CListContainerElementUI;
    for (const wchar_t* n : {L"index", L"code", L"name", L"new_price", L"zdf", L"nsmgs", L"nxmgs",
                             L"cglbd", L"zczltpb", L"zcje", L"float_yk", L"sshy", L"zxplsj",
                             L"btn_listitem_add_attention", L"btn_listitem_del_attention"}) {
      auto* label = new DuiLib::CLabelUI;
      label->SetName(n);
      row->Add(label);
    }
    data_wapi_signal::CirHolderStockPeriodStatsItem r;
    r.stockId = 100600000 + i;
    r.attentionId = -1;
    private_funds::FillPoolRow(private_funds::PoolKind::kBuilding, &list, row, i, r, nullptr,
                               &values, cells);
    list.Add(row);
  }
  int changed = 0;
  for (auto _ : state) {
    price += 0.01;
    for (int i = 0; i < list.GetCount(); ++i)
      changed += private_funds::UpdateRowQuote(list.GetItemAt(i), &values, cells) ? 1 : 0;
  }
  state.counters["rows_changed"] = benchmark::Counter(changed, benchmark::Counter::kAvgIterations);
  values.ForgetRows(&list);
}
BENCHMARK(BM_PePoolQuoteAnswer500Rows)->Unit(benchmark::kMicrosecond);

// The followed funds' client filter: five terms over 2,000 funds (each
// term's condition made once, then read on the rows still shown); goal
// <= 3 ms.
void BM_PeFollowedFilter2000x5(benchmark::State& state) {
  std::vector<data_wapi_signal::CirHolderData> funds = Page(0, 2000);
  for (size_t i = 0; i < funds.size(); ++i) {
    funds[i].maxReturnAvg = static_cast<double>(i % 90);
    funds[i].avgChangeThirtyDays = static_cast<double>(i % 30) - 10;
    funds[i].holdCostMax = 1e6 * static_cast<double>(i % 40);
  }
  const std::pair<const wchar_t*, const wchar_t*> terms[] = {{L"filterName", L"私募"},
                                                             {L"filterSuccessRate", L"45"},
                                                             {L"filterMaxReturnAvg", L"10.5"},
                                                             {L"filterAvgChgThirtyDays", L"-5"},
                                                             {L"filterHoldCostMax", L"500"}};
  std::vector<char> shown(funds.size());
  int kept = 0;
  for (auto _ : state) {
    std::fill(shown.begin(), shown.end(), 1);
    for (const auto& [key, value] : terms) {
      const auto keeps = MarketPrivateEquityMyConcernPanel::FundCondition(key, value);
      for (size_t i = 0; i < funds.size(); ++i) {
        if (shown[i] && !keeps(funds[i]))
          shown[i] = 0;
      }
    }
    kept = static_cast<int>(std::count(shown.begin(), shown.end(), 1));
  }
  state.counters["funds_kept"] = kept;
}
BENCHMARK(BM_PeFollowedFilter2000x5)->Unit(benchmark::kMicrosecond);

}  // namespace
