/*
 * Exercises row sorting, filtering and filling on bare list controls, with no window or server. A
 * cell's sortable value lives in a RowValueStore under its row's pointer and column, apart from
 * the label text, and RowSortContext links that store with the column and direction last chosen
 * for a list. SortList reads both, so values and state must be set before it runs. Filters instead
 * reach a row's record through the row's tag and change only its visibility.
 */
#include "app/panels/private_funds/row_sort.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/panels/private_funds/pe_criteria.h"
#include "app/panels/private_funds/trade_record_area.h"
#include "base/text_collation.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"

namespace private_funds {
namespace {

// A list whose rows are a horizontal layout with one label (the number).
class RowSortTest : public ::testing::Test {
 protected:
  // The list owns the row. Its tag is its index at the time of adding, which ties it to the record
  // of the same index even after a sort has moved it.
  DuiLib::CControlUI* AddRow(const std::wstring& name) {
    auto* row = new DuiLib::CListContainerElementUI;
    auto* first = new DuiLib::CLabelUI;
    row->Add(first);
    row->SetName(name.c_str());
    row->SetTag(static_cast<UINT_PTR>(list_.GetCount()));
    list_.Add(row);
    return row;
  }
  // Reads the control names, which sorting and renumbering leave alone.
  std::vector<std::wstring> Order() {
    std::vector<std::wstring> out;
    for (int i = 0; i < list_.GetCount(); ++i)
      out.push_back(list_.GetItemAt(i)->GetName().GetData());
    return out;
  }
  DuiLib::CListUI list_;
  RowValueStore values_;
  // Keeps a pointer to values_, so the store is declared first and outlives it.
  RowSortContext ctx_{&values_};
};

TEST_F(RowSortTest, HeaderClicksSortDescendingThenFlipAndKeepTheDirectionOnAnotherColumn) {
  for (const wchar_t* t : {L"b", L"a", L"c"}) {
    DuiLib::CControlUI* row = AddRow(t);
    values_.Set(row, 1, SortValue::Text(t));
    values_.Set(row, 2, SortValue::Int(t[0] == L'a' ? 3 : 1));
  }
  // last_sorted chooses which list's state LastState returns, so it is set before the first click.
  ctx_.last_sorted = ctx_.IndexOf(&list_);
  ApplyHeaderClick(&ctx_.LastState(), 1);
  SortList(&list_, &ctx_);
  EXPECT_EQ((std::vector<std::wstring>{L"c", L"b", L"a"}), Order());
  ApplyHeaderClick(&ctx_.LastState(), 1);
  SortList(&list_, &ctx_);
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c"}), Order());
  // Only the state is checked here: the new column takes over the ascending direction left by the
  // second click. The rows are not sorted again.
  ApplyHeaderClick(&ctx_.LastState(), 2);
  EXPECT_TRUE(ctx_.LastState().ascending);
  // Numbers count from one, so the row at index 2 shows 3.
  RenumberRows(&list_, false);
  EXPECT_EQ(
      std::wstring(L"3"),
      static_cast<DuiLib::CContainerUI*>(list_.GetItemAt(2))->GetItemAt(0)->GetText().GetData());
}

// Mixed kinds and missing values compared equal, which is no order at all.
TEST_F(RowSortTest, MixedKindsSortByKindAndMissingValuesGoLastBothWays) {
  DuiLib::CControlUI* none = AddRow(L"none");
  values_.Set(AddRow(L"int"), 0, SortValue::Int(5));
  values_.Set(AddRow(L"text"), 0, SortValue::Text(L"x"));
  // The two floats differ by less than 0.0000004. Both sorts below leave f1 ahead of f2, the order
  // they were added in, so they count as equal and hold their places.
  values_.Set(AddRow(L"f1"), 0, SortValue::Float(1.0000001f));
  values_.Set(AddRow(L"f2"), 0, SortValue::Float(1.0000005f));
  (void)none;
  ctx_.last_sorted = ctx_.IndexOf(&list_);
  ctx_.LastState() = {0, true};
  SortList(&list_, &ctx_);
  EXPECT_EQ((std::vector<std::wstring>{L"text", L"f1", L"f2", L"int", L"none"}), Order());
  // Turning the direction reverses the kinds (text, float, int becomes int, float, text), but the
  // row without a value stays at the end.
  ctx_.LastState().ascending = false;
  SortList(&list_, &ctx_);
  EXPECT_EQ((std::vector<std::wstring>{L"int", L"f1", L"f2", L"text", L"none"}), Order());
  EXPECT_EQ(0, CompareRowsByColumn(nullptr, nullptr, nullptr));
}

// Names sort in GBK order (not code-point order) by the collation keys made
// when the rows are filled; a name set again sorts by its new key; equal
// names keep their order; the two-row comparison agrees with the sort.
TEST_F(RowSortTest, NamesSortInGbkOrderByTheKeysMadeAtTheFill) {
  // Each pair is a row name and its cell text. They differ where two rows share a text (安1 and 安2)
  // and where the text is about to be replaced (x).
  const std::pair<const wchar_t*, const wchar_t*> kRows[] = {
      {L"中国", L"中国"}, {L"😀", L"😀"}, {L"北", L"北"}, {L"安1", L"安"},
      {L"A", L"A"},       {L"x", L"Z"}, {L"中", L"中"}, {L"安2", L"安"}};
  std::map<std::wstring, DuiLib::CControlUI*> by_name;
  for (const auto& [name, text] : kRows) {
    by_name[name] = AddRow(name);
    values_.Set(by_name[name], 1, SortValue::Text(text));
  }
  // With its first text, Z, row x would sort just after A. Its place between 北 and 中 shows that
  // the key was made anew.
  values_.Set(by_name[L"x"], 1, SortValue::Text(L"东"));
  ctx_.last_sorted = ctx_.IndexOf(&list_);
  ctx_.LastState() = {1, true};
  SortList(&list_, &ctx_);
  // By code point 东 and 中 would come before 北, and 安 after all three. GBK order gives 安, 北, 东, 中.
  // A text that begins another comes first, so 中 precedes 中国, and the emoji, which GBK lacks, goes
  // last.
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"安1", L"安2", L"北", L"x", L"中", L"中国", L"😀"}),
            Order());
  // Rows and context travel as integers, the form a list sort callback takes. The answer follows
  // the direction in the context, so these calls are made while it is ascending.
  auto compare = [this, &by_name](const wchar_t* a, const wchar_t* b) {
    return CompareRowsByColumn(reinterpret_cast<UINT_PTR>(by_name[a]),
                               reinterpret_cast<UINT_PTR>(by_name[b]),
                               reinterpret_cast<UINT_PTR>(&ctx_));
  };
  EXPECT_EQ(-1, compare(L"北", L"中"));
  EXPECT_EQ(0, compare(L"安1", L"安2"));
  EXPECT_EQ(1, compare(L"😀", L"中国"));
  // Descending turns the comparison round, not the finished list, so 安1 still stands before 安2.
  ctx_.LastState().ascending = false;
  SortList(&list_, &ctx_);
  EXPECT_EQ((std::vector<std::wstring>{L"😀", L"中国", L"中", L"x", L"北", L"安1", L"安2", L"A"}),
            Order());
}

// Among many rows coming and going, each row keeps finding its own values
// and key, and a forgotten row has none.
TEST(RowValueStoreTest, RowsComeAndGoAmongMany) {
  // All the rows live to the end of the test, even the forgotten ones, so no address is used twice
  // and a lookup by an old pointer is still a fair question.
  std::vector<std::unique_ptr<DuiLib::CControlUI>> rows;
  std::vector<std::unique_ptr<char[]>> spacers;  // Uneven gaps between the rows.
  RowValueStore store;
  for (int i = 0; i < 1000; ++i) {
    // Gap sizes run from 1 to 200 bytes (row 1 gets 38), so the addresses used as keys are not
    // evenly spaced.
    spacers.push_back(std::make_unique<char[]>(static_cast<size_t>(1 + i * 37 % 200)));
    rows.push_back(std::make_unique<DuiLib::CControlUI>());
    store.Set(rows.back().get(), 0, SortValue::Int(i));
    store.Set(rows.back().get(), 1, SortValue::Text(L"基金" + std::to_wstring(i)));
  }
  // Rows 0, 3, up to 999 make 334, and 1000 - 334 leaves 666. Forgetting null must not change that
  // count.
  for (int i = 0; i < 1000; i += 3)
    store.Forget(rows[static_cast<size_t>(i)].get());
  store.Forget(nullptr);
  EXPECT_EQ(666u, store.size());
  for (int i = 0; i < 1000; ++i) {
    const DuiLib::CControlUI* row = rows[static_cast<size_t>(i)].get();
    const CellSortKey name = store.SortKeyOf(row, 1);
    if (i % 3 == 0) {
      EXPECT_EQ(nullptr, store.Get(row, 0)) << i;
      EXPECT_EQ(kSortKeyMissing, name.rank) << i;
      continue;
    }
    ASSERT_NE(nullptr, store.Get(row, 0)) << i;
    EXPECT_EQ(i, store.Get(row, 0)->int_value());
    EXPECT_EQ(i, store.SortKeyOf(row, 0).number);
    ASSERT_NE(nullptr, name.collation) << i;
    // The key has one entry for each character of the text: 基金12 has four of both.
    EXPECT_EQ(store.Get(row, 1)->text().size(), name.collation->size());
    EXPECT_EQ(miscutil::GbkCollationKey(L'基'), (*name.collation)[0]);
    EXPECT_EQ(nullptr, store.SortKeyOf(row, 0).collation);  // Numbers have no text key.
    EXPECT_EQ(kSortKeyMissing, store.SortKeyOf(row, 2).rank);
  }
}

// The last six digits of a stock id are the stock's code, so 200000060 is code 000060.
data_wapi_signal::CirHolderStockPeriodStatsItem PoolRecord(int stock_id, int change) {
  data_wapi_signal::CirHolderStockPeriodStatsItem r;
  r.stockId = stock_id;
  r.holdingQuantityChange = change;
  return r;
}

int VisibleCount(DuiLib::CListUI* list) {
  int n = 0;
  for (int i = 0; i < list->GetCount(); ++i)
    n += list->GetItemAt(i)->IsVisible() ? 1 : 0;
  return n;
}

TEST_F(RowSortTest, CriteriaHideFailingRowsAndKeepRowsOutsideTheRecords) {
  PoolRecords records = {PoolRecord(100600001, 500000), PoolRecord(200000060, 499999),
                         PoolRecord(200300001, 600000)};
  for (int i = 0; i < 4; ++i)
    AddRow(L"r");  // Row 3's tag names no record: it stays.
  // The limit is in units of ten thousand shares: 50 means 500000, which the first record just
  // meets and 499999 misses. The part after the ampersand has no value and is ignored.
  PeCriteriaByColumn(2, L"hold_num=50&junk").Apply(&list_, records);
  EXPECT_EQ(3, VisibleCount(&list_));
  EXPECT_FALSE(list_.GetItemAt(1)->IsVisible());
  // Rows are shown again by hand, so what the previous filter hid cannot affect the next result.
  for (int i = 0; i < 4; ++i)
    list_.GetItemAt(i)->SetVisible(true);
  auto names = [](int16_t, const std::string& code, data_center::KeySearchStockInfo* info) {
    info->name = code == "300001" ? "ST创业" : "平安";
    info->category = code == "300001" ? 10 : 1;
    return true;
  };
  PeCriteriaByColumn(1, L"60", names).Apply(&list_, records);
  EXPECT_TRUE(list_.GetItemAt(0)->IsVisible());   // 600001 begins with 60
  EXPECT_TRUE(list_.GetItemAt(1)->IsVisible());   // 000060 ends with 60
  EXPECT_FALSE(list_.GetItemAt(2)->IsVisible());  // 300001
  // No code or name matches a60, so the rows of all three records go.
  PeCriteriaByColumn(1, L"a60", names).Apply(&list_, records);
  EXPECT_EQ(1, VisibleCount(&list_));  // Only the row outside the records.
  for (int i = 0; i < 4; ++i)
    list_.GetItemAt(i)->SetVisible(true);
  // Row 2 is the one whose stub name begins with ST and whose category is 10. The two stocks of
  // category 1 stay.
  PeCriteriabyStockType(1, names).Apply(&list_, records);
  EXPECT_FALSE(list_.GetItemAt(2)->IsVisible());
  EXPECT_EQ(3, VisibleCount(&list_));
}

// A trade row filled before the market store held its stock showed no name
// for good; the next quote answer gives it its name.
TEST_F(RowSortTest, ATradeRowGetsItsNameOnceTheStoreHoldsTheStock) {
  auto* row = new DuiLib::CListContainerElementUI;
  // Cells are found by label name. The row has just these six, so the fill also has to cope with
  // cells that are not there.
  for (const wchar_t* n : {L"index", L"code", L"name", L"new_price", L"zdf", L"hold_cost"}) {
    auto* label = new DuiLib::CLabelUI;
    label->SetName(n);
    row->Add(label);
  }
  list_.Add(row);
  data_wapi_signal::CirHolderHoldRecordItem r;
  r.stockId = 100600519;
  // Status 4 is a holding the fund has left, which is why the cost shows dashes.
  r.holdingStatus = 4;
  r.attentionId = -1;
  bool known = false;
  QuoteCells cells;
  cells.code_info = [&known](int16_t, const std::string&, data_center::KeySearchStockInfo* info) {
    info->name = "\xB9\xF3\xD6\xDD\xC3\xA9\xCC\xA8";  // 贵州茅台 (GBK)
    info->decimals = 2;
    return known;
  };
  cells.quote = [](int16_t, const std::string&, data_center::StockHqRecord* q) {
    q->lastPrice = 1688.5;
    q->change = 12;
    q->changePercent = 0.72;
    return true;
  };
  FillTradeRow(row, 0, r, false, false, &values_, cells);
  // The code comes from the stock id alone, so it is there before the store knows the stock.
  EXPECT_EQ(std::wstring(L"600519"), Cell(row, L"code")->GetText().GetData());
  EXPECT_EQ(std::wstring(L""), Cell(row, L"name")->GetText().GetData());
  EXPECT_EQ(std::wstring(L"---"), Cell(row, L"hold_cost")->GetText().GetData());
  known = true;
  UpdateRowQuote(row, &values_, cells);
  EXPECT_EQ(std::wstring(L"贵州茅台"), Cell(row, L"name")->GetText().GetData());
  // The stub's two decimals turn 1688.5 into 1688.50. The change is already a percentage and only
  // gains its sign.
  EXPECT_EQ(std::wstring(L"1688.50"), Cell(row, L"new_price")->GetText().GetData());
  EXPECT_EQ(std::wstring(L"0.72%"), Cell(row, L"zdf")->GetText().GetData());
  EXPECT_FALSE(UpdateRowQuote(row, &values_, cells));  // Nothing new: nothing repainted.
}

}  // namespace
}  // namespace private_funds
