// The global market page: its container, the block-list models and panels
// and the index page with its model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/panels/market/column_order_file.h"
#include "app/panels/market/grid_model_global.h"
#include "app/panels/market/grid_model_hshq.h"
#include "app/panels/market/market_global_panels.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/option_ui.h"

namespace {

using data_center::StockHqRecord;
namespace structs = data_center::structs;

// Adds nothing to the base pump. The fixture passes its address to each panel's Create, and the
// container test checks that the same pointer comes back from GetInterface.
class WindowPump : public DuiLib::CNotifyPump {};

// Sends a code table as one complete answer (fullFlag 1) for the market; an empty list leaves the
// market without codes, which is how the fixtures undo their own data.
void FillMarket(int16_t market, const std::vector<std::pair<std::string, int16_t>>& codes) {
  data_center::MarketCodesAnswer answer;
  answer.market = market;
  answer.fullFlag = 1;
  for (const auto& [code, kind] : codes) {
    data_center::KeySearchStockInfo info;
    info.code = code;
    info.name = "N" + code;
    info.category = kind;
    answer.codes.push_back(info);
  }
  // The engine is a singleton, so this table outlives the test that filled it. A fixture that
  // calls FillMarket in SetUp has to clear the market again in TearDown, or later tests would see
  // its codes.
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(market, answer);
}

// Records what a model sends instead of sending it.
template <class Model>
class Watched : public Model {
 public:
  // The stop has to happen here: once this destructor has finished, virtual calls no longer reach
  // the Post overrides below and the two vectors are gone. After an explicit StopGetData it sends
  // no second cancellation.
  ~Watched() override { this->StopGetData(); }
  std::vector<structs::RegType2StockSimple_req> lists;
  std::vector<structs::RegBlock2Stock_req> blocks;

 protected:
  // Keeps the request for the checks. Although it reports failure, CheckBlock still expects
  // getting_data() to be true and a second start to send nothing, so the running state must not
  // depend on this result.
  bool Post(const structs::RegType2StockSimple_req& req, int32_t*) override {
    lists.push_back(req);
    return false;  // The data center does not serve these list types.
  }
  bool Post(const structs::RegBlock2Stock_req& req, int32_t*) override {
    blocks.push_back(req);
    return false;
  }
};

// A model over quotes of its own.
template <class Model>
class Quoted : public Model {
 public:
  // Keyed by code alone, without the market, so two rows with the same code would share one quote.
  std::map<std::string, StockHqRecord> quotes;
  int decimals = 2;

 protected:
  // Stands in for the data center when a cell is formatted. The quote and info pointers may be
  // null and are checked one by one; the second record is left as the caller passed it.
  void ReadRecords(const QuoteRow& row,
                   StockHqRecord* quote,
                   data_center::CWRecord*,
                   data_center::KeySearchStockInfo* info) override {
    auto it = quotes.find(row.code);
    // A code without an entry leaves the caller's quote untouched instead of resetting it.
    if (quote && it != quotes.end())
      *quote = it->second;
    if (info)
      info->decimals = decimals;
  }
};

// Builds a consistent quote from the last price and the change. Traded(10.5, 0.5) gives a previous
// close of 10.0, a change of 5 percent, an open of 10.5, a high of 11.0 and a low of 10.0. The
// last price must differ from the change, since their difference is the divisor.
StockHqRecord Traded(double last, double change) {
  StockHqRecord q;
  q.lastPrice = last;
  q.change = change;
  q.changePercent = change / (last - change) * 100;
  q.openPrice = last;
  q.highPrice = last + 0.5;
  q.lowPrice = last - 0.5;
  q.preClosePrice = last - change;
  q.volume = 123456789;
  q.amount = 1e9;
  return q;
}

// Turns a column id into its current position. The tests name columns by id because the position
// depends on the list, the block and the user's column order; -1 means the model has no such
// column.
int ColumnOf(const GridModelHQBase& m, int id) {
  for (size_t i = 0; i < m.columns.size(); ++i) {
    if (m.columns[i].id == id)
      return static_cast<int>(i);
  }
  return -1;
}

// ---- Block-list models ----

struct BlockCase {
  int list;  // 0 Hong Kong, 1 gold, 2 funds, 3 US, 5 forex
  int block;
  // Decides which request is expected: true reads listType and the lists vector, false reads id,
  // hqData and dataEnv and the blocks vector. The fields of the other kind stay 0 or null in the
  // table.
  bool typeList;
  int market;
  int listType;    // type lists
  const char* id;  // block subscriptions
  int hqData;
  int dataEnv;
  // Expected in the last parameter of both request kinds, reserved[5] or param6. It is 1 for the
  // Hong Kong blocks and 0 for the other lists.
  int flag;
};

// The 21 blocks of the five lists that subscribe, as each one asks.
const BlockCase kBlocks[] = {
    {0, 0, true, 2, 37, nullptr, 0, 0, 1},        {0, 1, true, 2, 38, nullptr, 0, 0, 1},
    {0, 2, false, 2, 0, "5004210004", 48, 2, 1},  {0, 3, false, 2, 0, "5004210001", 48, 2, 1},
    {0, 4, false, 2, 0, "5004210002", 48, 2, 1},  {0, 5, false, 2, 0, "5004210003", 48, 2, 1},
    {1, 0, true, 49, 24, nullptr, 0, 0, 0},       {1, 1, true, 9, 25, nullptr, 0, 0, 0},
    {2, 0, true, 0, 9, nullptr, 0, 0, 0},         {2, 1, true, 0, 9100, nullptr, 0, 0, 0},
    {2, 2, true, 0, 9101, nullptr, 0, 0, 0},      {2, 3, false, 0, 0, "5004620004", 48, 2, 0},
    {2, 4, false, 0, 0, "5004620005", 48, 2, 0},  {2, 5, false, 0, 0, "5004620026", 48, 2, 0},
    {2, 6, false, 0, 0, "5004620002", 48, 2, 0},  {2, 7, false, 0, 0, "5004610003", 48, 2, 0},
    {3, 0, true, 15, 50, nullptr, 0, 0, 0},       {3, 1, false, 15, 0, "5004310001", 48, 2, 0},
    {5, 0, false, 39, 0, "5004910004", 15, 0, 0}, {5, 1, false, 39, 0, "5004910005", 15, 0, 0},
};

// Runs one table row through a full start and stop. An ASSERT that fails here leaves this function
// alone, so the caller's loop goes on with the next block, and the trace names the list and block
// at fault.
template <class Model>
void CheckBlock(const BlockCase& c) {
  SCOPED_TRACE(testing::Message() << "list " << c.list << " block " << c.block);
  Watched<Model> m;
  m.SetBlockType(c.block);
  m.StartGetData();
  m.StartGetData();  // Started once: one subscription.
  if (c.typeList) {
    // The size is asserted before the element is read, because indexing an empty vector would be
    // undefined. For the first row of the table this request must carry market 2, blockType 37 and
    // reserved[5] equal to 1.
    ASSERT_EQ(m.lists.size(), 1u);
    EXPECT_TRUE(m.blocks.empty());
    const structs::RegType2StockSimple_req& r = m.lists[0];
    EXPECT_EQ(r.market, c.market);
    EXPECT_EQ(r.blockType, c.listType);
    EXPECT_EQ(r.reserved[0], 1);
    EXPECT_EQ(r.reserved[1], 0);
    EXPECT_EQ(r.reserved[2], 48);
    EXPECT_EQ(r.reserved[3], 2);
    EXPECT_EQ(r.reserved[4], -1);
    EXPECT_EQ(r.reserved[5], c.flag);
    EXPECT_EQ(r.ePushFlag, structs::E_HQ_PUSH_REG);
  } else {
    // A block subscription names its block by a single string code. Most blocks ask for 48 and 2
    // as data and environment; the two forex blocks ask for 15 and 0.
    ASSERT_EQ(m.blocks.size(), 1u);
    EXPECT_TRUE(m.lists.empty());
    const structs::RegBlock2Stock_req& r = m.blocks[0];
    EXPECT_EQ(r.market, c.market);
    ASSERT_EQ(r.vBlockCode.size(), 1u);
    EXPECT_EQ(r.vBlockCode[0], c.id);
    EXPECT_EQ(r.param0, 1);
    EXPECT_EQ(r.param1, 0);
    EXPECT_EQ(r.eStockHqData, c.hqData);
    EXPECT_EQ(r.eStockDataEnv, c.dataEnv);
    EXPECT_EQ(r.param5, -1);
    EXPECT_EQ(r.param6, c.flag);
    EXPECT_EQ(r.ePushFlag, structs::E_HQ_PUSH_REG);
  }
  EXPECT_TRUE(m.getting_data());
  m.StopGetData();
  m.StopGetData();  // Stopped once: one cancellation.
  EXPECT_FALSE(m.getting_data());
  // Counts both vectors together: one subscription plus one cancellation gives 2, whatever the
  // kind. A repeated start or stop that got through would raise the sum.
  const size_t sent = m.lists.size() + m.blocks.size();
  ASSERT_EQ(sent, 2u);
  // Looks in the vector of the expected kind. If the cancellation had gone out as the other kind
  // of request, the last entry here would still be the registration and the check would fail.
  EXPECT_EQ(c.typeList ? m.lists.back().ePushFlag : m.blocks.back().ePushFlag,
            structs::E_HQ_PUSH_CANCEL);
}

TEST(GlobalListModelTest, EveryBlockSubscribesItsListOrBlockOnceAndCancelsOnce) {
  for (const BlockCase& c : kBlocks) {
    switch (c.list) {
      case 0:
        CheckBlock<GridModelGanggu>(c);
        break;
      case 1:
        CheckBlock<GridModelHuangjin>(c);
        break;
      case 2:
        CheckBlock<GridModelJijin>(c);
        break;
      case 3:
        CheckBlock<GridModelMeigu>(c);
        break;
      default:
        CheckBlock<GridModelWaihui>(c);
        break;
    }
  }
  // A stop without a start sends nothing; a destroyed model cancels.
  {
    Watched<GridModelGanggu> m;
    m.SetBlockType(2);
    m.StopGetData();
    EXPECT_TRUE(m.blocks.empty());
    // The model is still running when the block ends, so it is the destructor that stops it.
    m.StartGetData();
  }
  // The futures list has nothing to subscribe.
  GridModelQihuo futures;
  // Set as a plain field here, unlike the other lists, which go through SetBlockType. The model
  // must count as running after the start even though it has no columns, no rows and no request.
  futures.block_type = 3;
  futures.StartGetData();
  EXPECT_TRUE(futures.getting_data());
  EXPECT_EQ(futures.GetColumnCount(), 0);
  EXPECT_EQ(futures.GetRowCount(), 0);
}

TEST(GlobalListModelTest, ColumnsOfEachListWithTheirWidths) {
  GridModelGanggu hk;
  // The columns are checked after the block is chosen, because they depend on it: further down,
  // the two gold blocks of one class have 18 and 11 columns. No subscription or quote is needed
  // for this.
  hk.SetBlockType(0);
  ASSERT_EQ(hk.columns.size(), 13u);
  EXPECT_EQ(hk.columns[1].width, 160);
  EXPECT_EQ(hk.columns[2].id, 2);
  GridModelMeigu us;
  us.SetBlockType(1);
  ASSERT_EQ(us.columns.size(), 12u);
  EXPECT_EQ(us.columns[1].width, 230);
  // These columns are looked up by id, so the check of their width does not depend on where the
  // list places them.
  for (int id : {29, 30, 31, 28})
    EXPECT_EQ(us.columns[static_cast<size_t>(ColumnOf(us, id))].width, 110);
  GridModelHuangjin sh, world;
  sh.SetBlockType(0);
  world.SetBlockType(1);
  EXPECT_EQ(sh.columns.size(), 18u);
  EXPECT_EQ(world.columns.size(), 11u);
  GridModelJijin funds;
  funds.SetBlockType(5);
  EXPECT_EQ(funds.columns.size(), 11u);
  GridModelWaihui fx;
  fx.SetBlockType(1);
  EXPECT_EQ(fx.columns.size(), 12u);
  EXPECT_EQ(fx.columns[1].width, 150);
  for (GridModelHQBase* m :
       std::initializer_list<GridModelHQBase*>{&hk, &us, &sh, &world, &funds, &fx})
    EXPECT_EQ(m->columns[2].id, 2);  // 涨幅 third: the panels sort on it.
}

TEST(GlobalListModelTest, LargeVolumesSuspendedRowsAndGoldUnits) {
  // The unit steps at ten thousand, a hundred million and a trillion, with at most two decimals
  // and no trailing zeros: 123456789 / 100000000 is 1.2345..., shown as 1.23亿, while 20000 becomes
  // 2万 and 9999 stays as it is.
  EXPECT_EQ(market::FormatLargeVolume(123456789), L"1.23亿");
  EXPECT_EQ(market::FormatLargeVolume(20000), L"2万");
  EXPECT_EQ(market::FormatLargeVolume(9999), L"9999");
  EXPECT_EQ(market::FormatLargeVolume(2500000000000LL), L"2.5万亿");

  Quoted<GridModelHuangjin> gold;
  gold.SetBlockType(1);
  gold.rows = {{9, "5125", "HK", 0}, {9, "XAU", "Gold", 0}};
  StockHqRecord q = Traded(10.5, 0.5);
  // The last and open prices are both 10.5, above this 10.2, which gives the rise colour in column
  // 29. The same 10.2 is shown later as 10.20 in column 36.
  q.extPrices[3] = 10.2;  // 昨结
  q.extPrices[2] = 1234;  // 持仓量
  gold.quotes["5125"] = q;
  StockHqRecord suspended = q;
  // The prices stay in the record, so the dashes expected for this row come from the status and
  // not from missing data.
  suspended.statusCode = 9;
  gold.quotes["XAU"] = suspended;
  auto cell = [&](int row, int id) { return gold.GetDataFromCache(row, ColumnOf(gold, id)); };
  EXPECT_EQ(cell(0, 3).text.str(), L"10.50");
  EXPECT_EQ(cell(0, 3).textColor, kGridRiseColor);
  EXPECT_EQ(cell(0, 29).textColor, kGridRiseColor);  // Above the settlement price.
  EXPECT_EQ(cell(0, 34).text.str(), L"港两");
  EXPECT_EQ(cell(0, 35).text.str(), L"港元");
  EXPECT_EQ(cell(1, 34).text.str(), L"盎司");
  EXPECT_EQ(cell(1, 35).text.str(), L"美元");
  // Suspended: dashes in grey in every price column, units kept.
  for (int id : {3, 29, 30, 31}) {
    EXPECT_EQ(cell(1, id).text.str(), L"---") << id;
    EXPECT_EQ(cell(1, id).textColor, kGridEqualColor) << id;
  }
  EXPECT_EQ(cell(1, 34).textColor, 0xD4D4D4u);

  Quoted<GridModelHuangjin> sge;
  sge.SetBlockType(0);
  sge.rows = {{49, "Au99.99", "A", 0}, {49, "Ag(T+D)", "B", 0}};
  // Both rows get the same quote, so any difference between them comes from the row itself:
  // Au99.99 must show dashes in columns 32, 33 and 36, where Ag(T+D) shows 1234 and 10.20.
  sge.quotes["Au99.99"] = q;
  sge.quotes["Ag(T+D)"] = q;
  auto sge_cell = [&](int row, int id) { return sge.GetDataFromCache(row, ColumnOf(sge, id)); };
  for (int id : {32, 33, 36})
    EXPECT_EQ(sge_cell(0, id).text.str(), L"---") << id;
  EXPECT_EQ(sge_cell(0, 3).text.str(), L"10.50");
  EXPECT_EQ(sge_cell(1, 32).text.str(), L"1234");
  EXPECT_EQ(sge_cell(1, 36).text.str(), L"10.20");
  EXPECT_EQ(sge_cell(1, 34).text.str(), L"千克");
  EXPECT_EQ(sge_cell(0, 34).text.str(), L"克");
  EXPECT_EQ(sge_cell(1, 35).text.str(), L"人民币");
  EXPECT_EQ(sge_cell(1, 5).text.str(), L"1.23亿股");
  EXPECT_EQ(sge_cell(1, 5).textColor, 0x57C6BFu);

  Quoted<GridModelGanggu> hk;
  hk.SetBlockType(0);
  hk.rows = {{2, "00700", "T", 0}};
  StockHqRecord hs = suspended;
  hk.quotes["00700"] = hs;
  EXPECT_EQ(hk.GetDataFromCache(0, ColumnOf(hk, 5)).text.str(), L"---");
  // A row that is not suspended but whose volume holds the no-value marker. It must show dashes
  // too, not the marker as a number.
  StockHqRecord no_volume = q;
  no_volume.volume = data_center::kNoValueInt64;
  hk.quotes["00700"] = no_volume;
  // The previous read left this row in the cache. Without the clearing, the next check would read
  // the old dashes of the suspended quote and pass without formatting the new one.
  hk.ClearCache();
  EXPECT_EQ(hk.GetDataFromCache(0, ColumnOf(hk, 5)).text.str(), L"---");
}

// ---- Index model ----

TEST(GlobalIndexModelTest, AFullCodeTableFormatsTheCellsAgain) {
  structs::RegCodes_ans codes;
  codes.market = 1;
  structs::ResultMsg ok;
  // The index list keeps its rows and formats its cells again (the
  // decimals of the indices come with the table); a part of a table waits.
  struct Counted : GridModelZhishu {
    int notified = 0;
    void NotifyViews(int, int) override { ++notified; }
  } indices;
  indices.InitIndexList();
  // Reading one cell fills the row cache, so the later check for an empty cache shows that the
  // full table cleared it.
  indices.GetDataFromCache(0, 0);
  ASSERT_FALSE(indices.row_cache.empty());
  codes.fullFlag = 0;
  indices.RegCodesHandleData(codes, structs::RegCodes_req(), ok);
  EXPECT_FALSE(indices.row_cache.empty());
  codes.fullFlag = 1;
  indices.RegCodesHandleData(codes, structs::RegCodes_req(), ok);
  EXPECT_TRUE(indices.row_cache.empty());
  // One notification in the whole test: the partial table must neither clear the cache nor repaint
  // the views.
  EXPECT_EQ(indices.notified, 1);
  EXPECT_EQ(indices.GetRowCount(), 22);
}

TEST(GlobalIndexModelTest, TwentyTwoIndicesSubscribedByQuoteOnce) {
  struct Model : GridModelZhishu {
    // Stops while this class's Post is still in force; in the base destructor the call would no
    // longer reach it.
    ~Model() override { StopGetData(); }
    std::vector<structs::RegStockHq_req> sent;
    bool Post(const structs::RegStockHq_req& req, int32_t*) override {
      sent.push_back(req);
      return true;
    }
  } m;
  m.InitIndexList();
  ASSERT_EQ(m.rows.size(), 22u);
  EXPECT_EQ(m.rows[6].code, "000300");
  EXPECT_EQ(m.rows[12].market, 0);
  EXPECT_EQ(m.columns.size(), 22u);
  m.StartGetData();
  m.StartGetData();
  // All 22 indices travel in one request, and the second start adds none.
  ASSERT_EQ(m.sent.size(), 1u);
  EXPECT_EQ(m.sent[0].stocks.size(), 22u);
  EXPECT_EQ(m.sent[0].level, 0);
  EXPECT_EQ(m.sent[0].kind, 2);
  // An answer about a row repaints; one about another security does not.
  int refreshes = 0;
  // A view that counts its calls. It compares equal to itself alone, so the model cannot take it
  // for another registered view.
  struct Counter : IHandler {
    int* n;
    explicit Counter(int* c) : n(c) {}
    void Invoke(WPARAM, LPARAM) override { ++*n; }
    void* GetObject() const override { return n; }
    bool SameTarget(const IHandler& o) const override { return &o == this; }
  } counter(&refreshes);
  m.views.push_back(&counter);
  structs::RegStockHq_ans ans;
  StockHqRecord other;
  other.market = 1;
  other.code = "600000";
  ans.stocks.push_back(other);
  structs::ResultMsg ok;
  // The answer is raised on the shared signal object, not handed to the model, so this also tests
  // that a started model listens. 600000 is not among the rows and must be ignored.
  data_center::DataCenterSignals::GetInstance()->stockHq(ans, {}, ok);
  EXPECT_EQ(refreshes, 0);
  ans.stocks[0].code = "000300";
  data_center::DataCenterSignals::GetInstance()->stockHq(ans, {}, ok);
  EXPECT_EQ(refreshes, 1);
  structs::ResultMsg failed;
  // A result code other than 0 marks a failed answer. It names a row of the model but must not
  // cause a repaint.
  failed.code = 1;
  data_center::DataCenterSignals::GetInstance()->stockHq(ans, {}, failed);
  EXPECT_EQ(refreshes, 1);
  m.StopGetData();
  ASSERT_EQ(m.sent.size(), 2u);
  EXPECT_EQ(m.sent[1].ePushFlag, structs::E_HQ_PUSH_CANCEL);
  // A good answer about a known row, sent after the stop: the count stays at 1 because a stopped
  // model no longer reacts.
  data_center::DataCenterSignals::GetInstance()->stockHq(ans, {}, ok);
  EXPECT_EQ(refreshes, 1);
}

class GlobalIndexCellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillMarket(1, {{"000001", 1}, {"000300", 1}});
    FillMarket(0, {{"399001", 1}});
  }
  void TearDown() override {
    // The trading status lives in the shared engine like the code tables, so it is set back here
    // for the tests that follow.
    data_center::CPTDBEngine::GetInstance()->UpdateMarketStatus(1, {{2, 1}});
    FillMarket(1, {});
    FillMarket(0, {});
  }
};

TEST_F(GlobalIndexCellsTest, BeforeTheOpenAndNDayChanges) {
  Quoted<GridModelZhishu> m;
  m.InitIndexList();
  // Replaces the 22 rows but keeps the columns from InitIndexList. The three rows stand for three
  // rules: 000001 keeps its change before the open, 000300 does not, and HSI, which is not in the
  // filled code tables, is not blanked at all.
  m.rows = {{1, "000001", "A", 0}, {1, "000300", "B", 0}, {1, "HSI", "C", 0}};
  StockHqRecord q = Traded(10.5, 0.5);
  q.nDays.Edit().values[0] = (10.5 - 10.0) / 10.0 * 100;  // Close 100000 five days back.
  // Rounds to zero at two decimals. The text must be 0.00% without a minus sign, while the colour
  // follows the unrounded value and is the fall colour.
  q.nDays.Edit().values[1] = -0.001;
  m.quotes["000001"] = q;
  m.quotes["000300"] = q;
  m.quotes["HSI"] = q;
  // Index kind 1 of market 1 is status type 2; 2 = not yet open.
  data_center::CPTDBEngine::GetInstance()->UpdateMarketStatus(1, {{2, 2}});
  auto cell = [&](int row, int id) { return m.GetDataFromCache(row, ColumnOf(m, id)); };
  EXPECT_NE(cell(0, 2).text.str(), L"---");  // 上证指数 keeps its 涨幅.
  EXPECT_EQ(cell(1, 2).text.str(), L"---");
  EXPECT_EQ(cell(1, 4).text.str(), L"---");
  for (int id : {18, 29, 30, 31}) {
    EXPECT_EQ(cell(0, id).text.str(), L"---") << id;
    EXPECT_EQ(cell(1, id).text.str(), L"---") << id;
  }
  EXPECT_NE(cell(2, 29).text.str(), L"---");  // A foreign index keeps its cells.
  // The N-day changes are shown even before the open: (10.5 - 10.0) / 10.0 * 100 is 5.00%.
  EXPECT_EQ(cell(1, 57).text.str(), L"5.00%");
  EXPECT_EQ(cell(1, 57).textColor, kGridRiseColor);
  EXPECT_EQ(cell(1, 58).text.str(), L"0.00%");
  EXPECT_EQ(cell(1, 58).textColor, kGridFallColor);
  // Trading: every column back.
  data_center::CPTDBEngine::GetInstance()->UpdateMarketStatus(1, {{2, 5}});
  // The cells were cached under the earlier status, so they have to be dropped before the new one
  // can show.
  m.ClearCache();
  EXPECT_NE(cell(1, 2).text.str(), L"---");
  EXPECT_NE(cell(1, 29).text.str(), L"---");
  // Not traded today (volume 0, open 0): no N-day change.
  StockHqRecord idle = q;
  idle.volume = 0;
  idle.openPrice = 0;
  m.quotes["000300"] = idle;
  m.ClearCache();
  for (int id = 57; id <= 63; ++id)
    EXPECT_EQ(cell(1, id).text.str(), L"---") << id;
  // The sort value is missing along with the text, so an idle index is not ordered by a number its
  // cell does not show.
  EXPECT_FALSE(m.GetSortValue(1, 57).hasValue);
  EXPECT_FALSE(m.GetSortValue(7, 57).hasValue);  // Outside the rows.
}

class GlobalColumnOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name make the directory unique, so parallel runs do not write to
    // each other's order file.
    dir_ = std::filesystem::temp_directory_path() /
           ("global_order_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    file_ = (dir_ / "gridcolumnorder_zhishu.xml").wstring();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  std::wstring file_;
};

TEST_F(GlobalColumnOrderTest, SavedOrdersMatchingOneToOneAreAppliedOthersIgnored) {
  GridModelZhishu m;
  m.InitIndexList();
  m.SetColumnOrderFile(file_, L"zhishu_main_colorder");
  // The default order, read before anything is applied. It is the base for the duplicate list and
  // for the drag below.
  std::vector<int> ids;
  for (const GridColumnDef& c : m.columns)
    ids.push_back(c.id);
  // Three ids for 22 columns: ignored.
  ASSERT_TRUE(market::WriteColumnOrder(file_, L"zhishu_main_colorder", "0,1,2,"));
  m.ApplySavedColumnOrder();
  EXPECT_EQ(m.columns[2].id, 2);
  // A duplicate id in place of a missing one: ignored whole.
  std::vector<int> dup = ids;
  // The list still has 22 ids, but 2 appears twice and 3 is missing, so comparing the counts alone
  // would accept it. Column 3 staying in place shows that the saved list was rejected as a whole.
  dup[3] = dup[2];
  ASSERT_TRUE(
      market::WriteColumnOrder(file_, L"zhishu_main_colorder", market::FormatColumnOrder(dup)));
  m.ApplySavedColumnOrder();
  EXPECT_EQ(m.columns[3].id, 3);
  // A drag: position 5 behind 2 puts the id of position 5 at 3, and the
  // next model applies it; the constituents' key in the same file stays.
  ASSERT_TRUE(market::WriteColumnOrder(file_, L"zhishu_sub_colorder", "0,1,2,"));
  GridModelZhishu fresh;
  fresh.InitIndexList();
  fresh.SetColumnOrderFile(file_, L"zhishu_main_colorder");
  // Puts a valid default order back under the main key, where the list with the duplicate was
  // still stored.
  ASSERT_TRUE(
      market::WriteColumnOrder(file_, L"zhishu_main_colorder", market::FormatColumnOrder(ids)));
  fresh.MoveColumn(5, 2);
  GridModelZhishu again;
  again.InitIndexList();
  again.SetColumnOrderFile(file_, L"zhishu_main_colorder");
  // This model shares nothing with the dragged one except the file, so finding ids[5] at position
  // 3 proves that MoveColumn saved the order.
  again.ApplySavedColumnOrder();
  EXPECT_EQ(again.columns[3].id, ids[5]);
  EXPECT_EQ(market::ReadColumnOrder(file_, L"zhishu_sub_colorder"), "0,1,2,");
}

// ---- Panels ----

class GlobalPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skin has to load before any panel is created. If it fails, this fatal assertion also
    // keeps the test body from running.
    ASSERT_TRUE(dialog_test::LoadSkin());
    data_center::SetMarketStore(&bridge_);
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    FillMarket(1, {{"000300", 1}, {"600000", 2}, {"600001", 2}});
  }
  void TearDown() override {
    FillMarket(1, {});
    // The bridge is a member of the fixture and dies with it, so the global store pointer must be
    // reset first.
    data_center::SetMarketStore(nullptr);
  }
  // Chooses an option in code, without a mouse event; the panels are expected to follow the change
  // of selection. A null option fails the test but returns from this helper alone.
  static void Select(DuiLib::CControlUI* option) {
    ASSERT_NE(option, nullptr);
    static_cast<DuiLib::COptionUI*>(option)->Selected(true);
  }
  // Members are destroyed in reverse order, so the paint manager goes before the pump and the
  // bridge, and both are still alive while it is torn down.
  data_center::CPTDBMarketStore bridge_{data_center::CPTDBEngine::GetInstance()};
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

TEST_F(GlobalPanelsTest, ContainerShowsIndicesFirstAndKeepsEachMarketsPage) {
  auto* panel = new MarketGlobalPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  ASSERT_NE(panel->tab(), nullptr);
  DuiLib::CControlUI* indices = panel->FindPanel(kGlobalIndices);
  ASSERT_NE(indices, nullptr);
  // The tab is compared by the page's item index, because pages are added as they are chosen and
  // their position is not the market number.
  EXPECT_EQ(panel->tab()->GetCurSel(), panel->tab()->GetItemIndex(indices));
  Select(panel->FindSubControl(L"global_ganggu"));
  DuiLib::CControlUI* hk = panel->FindPanel(kGlobalHongKong);
  ASSERT_NE(hk, nullptr);
  auto* hk_page =
      static_cast<MarketGlobalBlockListPanel*>(hk->GetInterface(L"MarketGlobalBlockListPanel"));
  ASSERT_NE(hk_page, nullptr);
  Select(hk_page->FindSubControl(L"bk_ahb"));
  EXPECT_EQ(hk_page->block_type(), 2);
  Select(panel->FindSubControl(L"global_zhishu"));
  Select(panel->FindSubControl(L"global_ganggu"));
  EXPECT_EQ(panel->FindPanel(kGlobalHongKong), hk);  // The same instance, its block kept.
  EXPECT_EQ(hk_page->block_type(), 2);
  // Two pages after three choices: the index page and the Hong Kong page. A page is built when its
  // market is first chosen and found again after that.
  EXPECT_EQ(panel->tab()->GetCount(), 2);
  panel->SwitchToMarket(9);  // Unknown: nothing changes.
  EXPECT_EQ(panel->tab()->GetCount(), 2);
  // The cast matters: with several base classes the interface part can have a different address
  // from the panel itself, and the string lookup must return the interface address.
  EXPECT_EQ(panel->GetInterface(L"imarketglobalpanelhandler"),
            static_cast<IMarketGlobalPanelHandler*>(panel));
  EXPECT_EQ(panel->GetInterface(L"interface_notify_pump"), &pump_);
}

// A container whose US page fails once after its layout was half built.
class FailingOnce : public MarketGlobalPanel {
 public:
  using MarketGlobalPanel::MarketGlobalPanel;
  int failures = 0;

 protected:
  // Lets the base build the page first and then reports failure for the first US attempt, so the
  // container has to remove a page that already has content. Other markets and later attempts
  // return the real result.
  bool CreatePage(MarketGlobalPageBase* page, int type) override {
    const bool built = MarketGlobalPanel::CreatePage(page, type);
    if (type == kGlobalUs && failures == 0) {
      ++failures;
      return false;
    }
    return built;
  }
};

TEST_F(GlobalPanelsTest, AFailedPageIsDroppedAndBuiltAnewOnTheNextChoice) {
  auto* panel = new FailingOnce(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  const int pages = panel->tab()->GetCount();
  const int shown = panel->tab()->GetCurSel();
  Select(panel->FindSubControl(L"global_meigu"));
  EXPECT_EQ(panel->failures, 1);
  EXPECT_EQ(panel->FindPanel(kGlobalUs), nullptr);
  EXPECT_EQ(panel->tab()->GetCount(), pages);
  EXPECT_EQ(panel->tab()->GetCurSel(), shown);
  // Another market is chosen in between because a DuiLib option that is already selected ignores a
  // second Selected(true), and no new attempt would start.
  Select(panel->FindSubControl(L"global_zhishu"));
  Select(panel->FindSubControl(L"global_meigu"));
  DuiLib::CControlUI* us = panel->FindPanel(kGlobalUs);
  ASSERT_NE(us, nullptr);
  // One page more than before, not two: the failed attempt left nothing behind in the tab.
  EXPECT_EQ(panel->tab()->GetCount(), pages + 1);
  EXPECT_EQ(panel->tab()->GetCurSel(), panel->tab()->GetItemIndex(us));
}

TEST_F(GlobalPanelsTest, ShowJijinListOpensTheFundsPageOnItsBlockSortedByChange) {
  auto* panel = new MarketGlobalPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  ASSERT_EQ(panel->FindPanel(kGlobalFunds), nullptr);
  panel->ShowJijinList(1);
  DuiLib::CControlUI* funds = panel->FindPanel(kGlobalFunds);
  ASSERT_NE(funds, nullptr);
  EXPECT_EQ(panel->tab()->GetCurSel(), panel->tab()->GetItemIndex(funds));
  auto* page =
      static_cast<MarketGlobalBlockListPanel*>(funds->GetInterface(L"MarketGlobalBlockListPanel"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->block_type(), 1);
  auto* shjj = static_cast<DuiLib::COptionUI*>(page->FindSubControl(L"bk_shjj"));
  ASSERT_NE(shjj, nullptr);
  // The option must match the block even though the page was opened by a call and not by a click.
  EXPECT_TRUE(shjj->IsSelected());
  ASSERT_NE(page->grid(), nullptr);
  EXPECT_EQ(page->grid()->grid()->sort_column, 2);
  // 0 means descending, so the largest change comes first.
  EXPECT_EQ(page->grid()->grid()->sort_ascending, 0);
  auto* model = dynamic_cast<GridModelJijin*>(page->grid()->grid()->model());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->block_type(), 1);
  // Block 5: the funds page, no option chosen, the current list kept.
  panel->ShowJijinList(5);
  EXPECT_EQ(page->block_type(), 1);
  // The same model pointer shows that the list was kept and not rebuilt with the same block.
  EXPECT_EQ(page->grid()->grid()->model(), model);
}

TEST_F(GlobalPanelsTest, EachBlockBuildsANewModelTheGridHoldsOnlyTheLast) {
  auto* page = new MarketGangguPanel(&pm_);
  ASSERT_TRUE(page->Create(host_, &pump_));
  CCommonGridUI* grid = page->grid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->grid()->sort_column, 2);
  EXPECT_EQ(grid->grid()->default_sort_column, 2);
  EXPECT_EQ(grid->grid()->tips_text, L"港股行情延时15分钟");
  auto* first = dynamic_cast<GridModelGanggu*>(grid->grid()->model());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->block_type(), 0);
  // Two choices, ending on the block the page opened with. Returning to block 0 must still give a
  // new model and not bring back the first one.
  Select(page->FindSubControl(L"bk_cyb"));
  Select(page->FindSubControl(L"bk_ggzb"));
  auto* third = dynamic_cast<GridModelGanggu*>(grid->grid()->model());
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, first);
  EXPECT_EQ(third->block_type(), 0);
  // Two pages of one kind in one window keep their own option groups.
  auto* other = new MarketGangguPanel(&pm_);
  ASSERT_TRUE(other->Create(host_, &pump_));
  Select(other->FindSubControl(L"bk_lcg"));
  EXPECT_TRUE(static_cast<DuiLib::COptionUI*>(page->FindSubControl(L"bk_ggzb"))->IsSelected());
  EXPECT_EQ(other->block_type(), 4);
  EXPECT_EQ(page->block_type(), 0);
  // Futures: an empty grid for every exchange.
  auto* futures = new MarketQihuoPanel(&pm_);
  ASSERT_TRUE(futures->Create(host_, &pump_));
  Select(futures->FindSubControl(L"bk_dss"));
  ASSERT_NE(futures->grid(), nullptr);
  EXPECT_EQ(futures->grid()->grid()->model()->GetColumnCount(), 0);
  // -1 means no sort column, as the futures list has no column to sort by.
  EXPECT_EQ(futures->grid()->grid()->sort_column, -1);
}

TEST_F(GlobalPanelsTest, IndexSelectionDrivesTheChartAndConstituents) {
  auto* page = new MarketZhishuPanel(&pm_);
  ASSERT_TRUE(page->Create(host_, &pump_));
  ASSERT_NE(page->main_grid(), nullptr);
  ASSERT_NE(page->sub_grid(), nullptr);
  ASSERT_NE(page->index_chart(), nullptr);
  ASSERT_NE(page->stock_chart(), nullptr);
  auto* model = dynamic_cast<GridModelZhishu*>(page->main_grid()->grid()->model());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetRowCount(), 22);
  EXPECT_TRUE(page->main_grid()->grid()->interaction_flags & GridCtrl::kColumnSwap);

  DuiLib::TNotifyUI msg;
  msg.pSender = page;
  msg.sType = L"stockitemselected";
  // The notification carries the security as a numeric id built from market and code; the page has
  // to turn it back into the code that the chart reports.
  msg.wParam = static_cast<WPARAM>(data_center::SecurityIdFromCodeString(1, "600000"));
  page->OnNotify(&msg);
  uint16_t market = 0;
  EXPECT_EQ(page->stock_chart()->GetStock(&market), L"600000");
  EXPECT_EQ(page->stock_chart()->Period(), kline::kPeriodTLine);
  // An index without constituents chosen in the index grid: the index
  // chart shows it, the constituents grid is empty and the stock chart is
  // cleared.
  GridCtrl* main = page->main_grid()->grid();
  // Selects the 000300 row in the index grid itself, so that the grid's selection and the
  // notification below name the same index. Rows without a key are skipped.
  for (int r = 0; r < model->GetRowCount(); ++r) {
    if (std::shared_ptr<HQRowIndex> key = page->main_grid()->GetRowUserData(r);
        key && key->code == "000300")
      main->SelectRow(r, -1, false);
  }
  // The page is the sender of all these messages, so its user data tells which grid reported. This
  // name stands for the index grid; the one set later stands for the constituents grid and changes
  // how the same message type is handled.
  page->SetUserData(L"grid_hangqing");
  msg.sType = L"indexitemselected";
  msg.wParam = static_cast<WPARAM>(data_center::SecurityIdFromCodeString(1, "000300"));
  page->OnNotify(&msg);
  EXPECT_EQ(page->index_chart()->GetStock(&market), L"000300");
  auto* sub = dynamic_cast<GridModelHSHQ*>(page->sub_grid()->grid()->model());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->list_type(), 10);
  // The constituents list identifies its index by the security id written as a decimal string, not
  // by the code 000300.
  EXPECT_EQ(sub->block_code(), std::to_string(data_center::SecurityIdFromCodeString(1, "000300")));
  EXPECT_EQ(sub->GetRowCount(), 0);
  // The chart showed 600000 from the first message, so an empty code proves that it was cleared
  // when the new list had no rows.
  EXPECT_EQ(page->stock_chart()->GetStock(&market), L"");
  // An index among the constituents is one of them: the stock chart shows
  // it and the constituents stay (no endless rebuild of the list).
  page->SetUserData(L"grid_zhishu_sub");
  msg.wParam = static_cast<WPARAM>(data_center::SecurityIdFromCodeString(1, "000001"));
  page->OnNotify(&msg);
  EXPECT_EQ(page->sub_grid()->grid()->model(), sub);
  EXPECT_EQ(page->index_chart()->GetStock(&market), L"000300");
  EXPECT_EQ(page->stock_chart()->GetStock(&market), L"000001");
  // Also the index the index grid has selected, when the constituents
  // grid reports it.
  msg.wParam = static_cast<WPARAM>(data_center::SecurityIdFromCodeString(1, "000300"));
  page->OnNotify(&msg);
  EXPECT_EQ(page->sub_grid()->grid()->model(), sub);
  EXPECT_EQ(page->stock_chart()->GetStock(&market), L"000300");
  // Blocks change nothing.
  msg.sType = L"blockitemselected";
  page->OnNotify(&msg);
  EXPECT_EQ(page->sub_grid()->grid()->model(), sub);
}

}  // namespace
