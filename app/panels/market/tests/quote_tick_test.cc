// Quote ticks into a shown 沪深 list over the real market store: the rows of
// the tick's securities get new cells and sort keys, the list re-sorts over
// the keys it keeps, only the bands of the changed rows are repainted, and
// a hidden list does nothing at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/grid/grid_ctrl.h"
#include "app/grid/tests/grid_test_util.h"
#include "app/panels/market/grid_model_hshq.h"
#include "app/store/cptdb_engine.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/stock_hq_record.h"
#include "platform/gfx/surface.h"

namespace {

using data_center::CPTDBEngine;
using data_center::QuoteDirtySet;

constexpr int kCodes = 120;
constexpr int kWidth = 900;
constexpr int kHeight = 400;

std::string CodeOf(int i) {
  return std::to_string(600000 + i);
}

void FillMarket(int16_t market, int count) {
  data_center::MarketCodesAnswer answer;
  answer.market = market;
  answer.fullFlag = 1;
  for (int i = 0; i < count; ++i) {
    data_center::KeySearchStockInfo info;
    info.code = CodeOf(i);
    info.name = "N" + info.code;
    info.category = 2;
    answer.codes.push_back(info);
  }
  CPTDBEngine::GetInstance()->UpdateMarketCodes(market, answer);
}

// Merges a quote of security |i| whose change is |percent| (previous close
// 10), as the data center's decoders merge pushed quotes.
void MergeQuote(int i, double percent, int64_t volume = 1000) {
  data_center::StockQuoteData q;
  q.market = 1;
  q.code = CodeOf(i);
  q.preClosePrice = 10;
  q.lastPrice = 10 * (1 + percent / 100);
  q.openPrice = 10;
  q.highPrice = std::max(10.0, q.lastPrice);
  q.lowPrice = std::min(10.0, q.lastPrice);
  q.volume = volume;
  q.amount = static_cast<double>(volume) * q.lastPrice;
  data_center::StockDataUpdateInfo info;
  info.answerName = "stockHq";
  info.groupSelector = 15;
  std::vector<data_center::StockHqRecord> out;
  ASSERT_EQ(1, CPTDBEngine::GetInstance()->UpdateCurrStockData({q}, info, &out));
}

QuoteDirtySet SetOf(const std::vector<int>& securities) {
  QuoteDirtySet set;
  for (int i : securities)
    set.ids.push_back(data_center::SecurityIdFromMarketCode(CodeOf(i), 1));
  std::sort(set.ids.begin(), set.ids.end());
  set.merges = static_cast<int64_t>(set.ids.size());
  return set;
}

class QuoteTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(grid_test::LoadSkin());
    FillMarket(1, kCodes);
    FillMarket(0, 0);
    // Changes from -2.0 % up to +9.9 %, each once: 600000 lowest.
    for (int i = 0; i < kCodes; ++i)
      MergeQuote(i, -2.0 + 0.1 * i);
    grid_.Create(0, 0, kWidth, kHeight, host_.hwnd(), 1);
    model_ = new GridModelHSHQ;
    model_->Configure(1, "", false);
    grid_.setDataModel(model_, true, 1);
    grid_.Layout();
    grid_.SetVisible(1);
    // Sorted by 涨幅, highest first, as the list shows it.
    grid_.OnSortChanged(2, 0);
    grid_.ApplySort(2, false, true);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = gfx::CreateArgbBitmap(kWidth, kHeight);
    old_ = SelectObject(dc_, bitmap_);
    grid_.PaintToDC(dc_);
    grid_.ClearDamage();
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    FillMarket(1, 0);
  }
  int RowOf(int i) const {
    for (size_t r = 0; r < model_->rows.size(); ++r) {
      if (model_->rows[r].code == CodeOf(i))
        return static_cast<int>(r);
    }
    return -1;
  }

  grid_test::HostWindow host_{kWidth, kHeight};
  GridCtrl grid_;
  GridModelHSHQ* model_ = nullptr;  // Owned by the grid.
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(QuoteTickTest, ATickUpdatesItsRowsResortsOverKeptKeysAndRepaintsTheirBands) {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  CPTDBEngine* store = CPTDBEngine::GetInstance();
  ASSERT_EQ(0, RowOf(kCodes - 1));
  ASSERT_EQ(kCodes - 1, RowOf(0));
  // A first tick: the new bottom row.
  MergeQuote(7, -2.05);
  hub->quotesChanged(SetOf({7}));
  ASSERT_EQ(kCodes - 1, RowOf(7));
  grid_.PaintDamage(dc_);

  // 600003 jumps to the top: one key read, one sort over the kept keys,
  // and no other record visited or copied until the paint.
  const auto before = model_->quote_work();
  const int64_t visits = store->quote_visits();
  const int64_t copies = store->quote_copies();
  MergeQuote(3, 10.0);
  hub->quotesChanged(SetOf({3}));
  EXPECT_EQ(0, RowOf(3));
  EXPECT_EQ(1, RowOf(kCodes - 1));
  EXPECT_EQ(before.ticks + 1, model_->quote_work().ticks);
  EXPECT_EQ(before.rows_updated + 1, model_->quote_work().rows_updated);
  EXPECT_EQ(before.key_reads + 1, model_->quote_work().key_reads);
  EXPECT_EQ(before.resorts + 1, model_->quote_work().resorts);
  EXPECT_EQ(visits + 1, store->quote_visits());
  EXPECT_EQ(copies, store->quote_copies());
  // Every shown row moved: the damage is the shown rows' bands, from the first.
  ASSERT_TRUE(grid_.has_damage());
  EXPECT_EQ(grid_.RowBandRect(0).top, grid_.damage().top);
  // The paint formats only the changed row again: one record copied.
  grid_.PaintDamage(dc_);
  EXPECT_FALSE(grid_.has_damage());
  EXPECT_EQ(copies + 1, store->quote_copies());

  // A new volume that leaves 涨幅 as it was: the row's cells only, no sort,
  // and only its band is repainted.
  const int row = RowOf(60);
  ASSERT_GT(row, 0);
  MergeQuote(60, -2.0 + 0.1 * 60, 2000);
  const int64_t resorts = model_->quote_work().resorts;
  hub->quotesChanged(SetOf({60}));
  EXPECT_EQ(row, RowOf(60));
  EXPECT_EQ(resorts, model_->quote_work().resorts);
  const std::vector<int>* changed = model_->ChangedRows();
  ASSERT_NE(nullptr, changed);
  EXPECT_EQ(std::vector<int>{row}, *changed);
  if (row <= grid_.last_visible_row) {
    ASSERT_TRUE(grid_.has_damage());
    EXPECT_EQ(grid_.RowBandRect(row).top, grid_.damage().top);
    EXPECT_EQ(grid_.RowBandRect(row).bottom, grid_.damage().bottom);
  } else {
    EXPECT_FALSE(grid_.has_damage());
  }
  grid_.PaintDamage(dc_);

  // Securities the list does not hold change nothing and notify nothing.
  QuoteDirtySet others;
  others.ids = {data_center::SecurityIdFromMarketCode("000001", 0)};
  const auto quiet = model_->quote_work();
  hub->quotesChanged(others);
  EXPECT_EQ(quiet.rows_updated, model_->quote_work().rows_updated);
  EXPECT_FALSE(grid_.has_damage());
}

TEST_F(QuoteTickTest, AHiddenModelDoesNoWork) {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  CPTDBEngine* store = CPTDBEngine::GetInstance();
  grid_.SetVisible(0);
  const auto before = model_->quote_work();
  const int64_t visits = store->quote_visits();
  const int64_t copies = store->quote_copies();
  const std::vector<QuoteRow> rows = model_->rows;
  for (int i = 0; i < 20; ++i) {
    MergeQuote(i, 10.0 + 0.01 * i);
    hub->quotesChanged(SetOf({i}));
  }
  // Even a tick handed to it directly: the model does not get data.
  model_->OnQuotesChanged(SetOf({1, 2, 3}));
  EXPECT_EQ(before.ticks, model_->quote_work().ticks);
  EXPECT_EQ(before.rows_updated, model_->quote_work().rows_updated);
  EXPECT_EQ(before.key_reads, model_->quote_work().key_reads);
  EXPECT_EQ(visits, store->quote_visits());
  EXPECT_EQ(copies, store->quote_copies());
  EXPECT_FALSE(grid_.has_damage());
  ASSERT_EQ(rows.size(), model_->rows.size());
  for (size_t r = 0; r < rows.size(); ++r)
    EXPECT_EQ(rows[r].code, model_->rows[r].code);
  // Shown again, the next tick is taken, and the keys missed while hidden
  // are read afresh: 600018 (+10.18 %) follows 600019.
  grid_.SetVisible(1);
  hub->quotesChanged(SetOf({19}));
  EXPECT_EQ(before.ticks + 1, model_->quote_work().ticks);
  EXPECT_EQ(0, RowOf(19));
  EXPECT_EQ(1, RowOf(18));
}

}  // namespace
