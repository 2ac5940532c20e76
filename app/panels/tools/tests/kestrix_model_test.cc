// The Kestrix strategy's grid model: its cells, its floating profit on an
// entry price of 0, and a subscription that ends with the model and takes
// only its own answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/panels/tools/grid_model_kestrix_strategy.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/tool_base/tool_services.h"
#include "datacenter/data_center_signals.h"

namespace {

namespace structs = data_center::structs;
using Item = GridModelKestrixStrategy::Item;

// The quote access's fake: registrations take ids from 41; their push
// flags in order.
class Quotes : public quote_access::testing::FakeQuoteAccess {
 public:
  Quotes() {
    new_quote_ids = true;
    next_id = 40;
  }
  // Copies the flags in the order the requests came in, so one comparison catches a missing, an
  // extra and a misplaced cancel alike.
  std::vector<int> Flags() const {
    std::vector<int> out;
    for (const auto& req : hq_requests)
      out.push_back(req.ePushFlag);
    return out;
  }
};

// A row on market 1. out_date is a yyyymmdd number, with -1 for a stock still held, and yield is
// already a percentage: -3.5 is shown as "-3.50%", not scaled by 100.
Item Stock(int id, const wchar_t* code, double price, int status, int out_date, double yield) {
  Item item;
  item.id = id;
  item.market = 1;
  item.stockCode = code;
  item.price = price;
  item.status = status;
  item.outDate = out_date;
  item.yieldRate = yield;
  return item;
}

TEST(KestrixModelTest, CellsOfHeldAndMovedOutStocks) {
  // Declared before the model so that it is destroyed after it: a model that is still subscribed
  // sends its cancel from its own destruction.
  Quotes quotes;
  GridModelKestrixStrategy model;
  const std::vector<Item> items = {Stock(1, L"600000", 10, 1, -1, 0),
                                   Stock(2, L"600001", 0, 1, -1, 0),
                                   Stock(3, L"600002", 8, 2, 20261215, -3.5)};
  // The date handed over here comes back unchanged as the text of column 91.
  model.InitColumns({{7, items}}, "2026-12-01");
  // The cases index model.rows in the order of items: row 0 is held at 10, row 1 is held without
  // an entry price, row 2 is moved out.
  model.SetTagStocks(items);
  // Column 187 takes the last price, or the previous close when there is none. Against the entry
  // price 10, 11 gives (11 - 10) / 10 = 10.00%, and 9 gives (9 - 10) / 10 = -10.00%.
  data_center::StockHqRecord traded, untraded;
  traded.lastPrice = 11;
  untraded.preClosePrice = 9;
  // Held and moved-out rows fill opposite columns: a held one has the floating profit (187) and
  // dashes for the out date (92) and final yield (140), a moved-out one the reverse. A dash keeps
  // the plain grey, while a figure takes the colour of its sign.
  const struct {
    int row;
    int column;
    const data_center::StockHqRecord* quote;
    const wchar_t* text;
    COLORREF colour;
  } cases[] = {
      {0, 37, &traded, L"持有", RGB(0xe5, 0xe5, 0xe5)},
      {0, 91, &traded, L"2026-12-01", RGB(0xe5, 0xe5, 0xe5)},
      {0, 187, &traded, L"10.00%", GridModelHQBase::kUp},
      {0, 187, &untraded, L"-10.00%", GridModelHQBase::kDown},
      {0, 92, &traded, L"---", RGB(0xe5, 0xe5, 0xe5)},
      {0, 140, &traded, L"---", RGB(0xe5, 0xe5, 0xe5)},
      {1, 187, &traded, L"---", RGB(0xe5, 0xe5, 0xe5)},  // No entry price.
      {2, 37, &traded, L"调出", RGB(0xe5, 0xe5, 0xe5)},
      {2, 187, &traded, L"---", RGB(0xe5, 0xe5, 0xe5)},
      {2, 92, &traded, L"2026-12-15", RGB(0xe5, 0xe5, 0xe5)},
      {2, 140, &traded, L"-3.50%", GridModelHQBase::kDown},
  };
  data_center::CWRecord finance;
  data_center::KeySearchStockInfo info;
  for (const auto& c : cases) {
    const GridCellData cell =
        model.FormatCell(model.rows[c.row], *c.quote, finance, info, c.column);
    EXPECT_EQ(std::wstring(c.text), cell.text.str()) << c.row << "/" << c.column;
    EXPECT_EQ(c.colour, cell.textColor) << c.row << "/" << c.column;
  }
  // An entry price of 0 gives no sort value either.
  EXPECT_FALSE(model.GetSortValue(1, 187).hasValue);
  // Row 2 is moved out, so its final yield can be sorted by even though its floating profit is
  // blank.
  EXPECT_TRUE(model.GetSortValue(2, 140).hasValue);
}

TEST(KestrixModelTest, SubscriptionEndsWithTheModelAndTakesOnlyItsOwnAnswers) {
  Quotes quotes;
  // Both callbacks below count into this one variable, so its final value is the sum over two
  // models.
  int ready = 0;
  {
    // Held by pointer in an inner scope so that the model dies before the flags are compared,
    // while the fake is still there to record the cancel.
    auto model = std::make_unique<GridModelKestrixStrategy>();
    model->set_data_ready([&](GridModelKestrixStrategy*) { ++ready; });
    model->InitColumns({{7, {Stock(1, L"600000", 10, 1, -1, 0)}}}, "---");
    ASSERT_TRUE(model->getting_data());
    // InitColumns registers by itself, before it returns; no further call starts the subscription.
    EXPECT_EQ((std::vector<int>{structs::E_HQ_PUSH_REG}), quotes.Flags());

    // The signals are raised by hand here. The count is checked right after each call, so the
    // model has to handle an answer before stockHq returns.
    data_center::DataCenterSignals* hub = data_center::DataCenterSignals::GetInstance();
    structs::RegStockHq_ans other;
    other.stocks.resize(1);
    other.stocks[0].market = 0;
    other.stocks[0].code = "000002";
    structs::ResultMsg foreign;
    // The fake counts ids up from 41, so neither 7 nor -1 can be the model's: both answers have to
    // be dropped by their id.
    foreign.reqId = 7;
    hub->stockHq(other, structs::RegStockHq_req{}, foreign);
    foreign.reqId = -1;
    hub->stockHq(other, structs::RegStockHq_req{}, foreign);
    EXPECT_EQ(0, ready);
    // Starts as a copy of the foreign answer; market and code are then changed to the stock the
    // model registered.
    structs::RegStockHq_ans own = other;
    own.stocks[0].market = 1;
    own.stocks[0].code = "600000";
    structs::ResultMsg mine;
    // The id is what makes this answer the model's own, and it has to be read after InitColumns
    // has registered.
    mine.reqId = model->request_id();
    hub->stockHq(own, structs::RegStockHq_req{}, mine);
    EXPECT_EQ(1, ready);
    // Destroyed while still subscribed (no profit was painted): cancelled.
  }
  EXPECT_EQ((std::vector<int>{structs::E_HQ_PUSH_REG, structs::E_HQ_PUSH_CANCEL}), quotes.Flags());

  // Replaced: StopGetData cancels whatever was painted.
  quotes.hq_requests.clear();
  GridModelKestrixStrategy model;
  model.InitColumns({{7, {Stock(1, L"600000", 10, 1, -1, 0)}}}, "---");
  model.StopGetData();
  // The second stop must add nothing: the comparison below allows one registration and one cancel,
  // and it runs before the model's destructor.
  model.StopGetData();
  EXPECT_EQ((std::vector<int>{structs::E_HQ_PUSH_REG, structs::E_HQ_PUSH_CANCEL}), quotes.Flags());
  // Pools without a stock are ready at once, with nothing subscribed.
  GridModelKestrixStrategy empty;
  // Set before InitColumns, because with empty pools the callback already runs inside that call.
  empty.set_data_ready([&](GridModelKestrixStrategy*) { ++ready; });
  empty.InitColumns({{7, {}}, {8, {}}}, "---");
  // One call from the first model's own answer and one from this model; two empty pools still give
  // a single call.
  EXPECT_EQ(2, ready);
  EXPECT_FALSE(empty.getting_data());
}

}  // namespace
