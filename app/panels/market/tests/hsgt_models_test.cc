// The connect page's records: the chart value helpers, the two stock-list
// models over web-API items and the two flow charts built from the answers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/controls/line_chart_ui.h"
#include "app/controls/tests/test_util.h"
#include "app/panels/market/chart_values.h"
#include "app/panels/market/grid_model_hsgt.h"
#include "app/panels/market/hsgt_charts.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"

namespace {

using data_wapi_signal::NorthFundHistoryItem;
using data_wapi_signal::SnFundSouthStockItem;
using data_wapi_signal::SnFundSouthTrendItem;
using data_wapi_signal::SnFundTopStockItem;

// ---- Value helpers ----

TEST(ChartValuesTest, AmountWithUnitBySizeInSinglePrecision) {
  struct Case {
    float value;
    const wchar_t* text;
  };
  // The expected texts carry two decimals for a small figure in its unit and none for a
  // three-digit one: -25000 / 10^4 gives -2.50万, while 1234567 / 10^4 = 123.4 gives 123万. The step
  // to 万 comes exactly at 10000 and the step to 亿 exactly at 1e8. NaN gives an empty text, not a
  // zero.
  const Case kCases[] = {
      {-25000.0f, L"-2.50万"},
      {123456789.0f, L"1.23亿"},
      {25000000000.0f, L"250亿"},
      {1234567.0f, L"123万"},
      {-3000000.0f, L"-300万"},
      {9999.0f, L"9999.00"},
      {0.0f, L"0.00"},
      {10000.0f, L"1.00万"},
      {1e8f, L"1.00亿"},
      {std::numeric_limits<float>::quiet_NaN(), L""},
  };
  for (const Case& c : kCases) {
    // The trace names the value under test, since a mismatch would otherwise show the two texts
    // without the input.
    SCOPED_TRACE(c.value);
    EXPECT_EQ(market::FormatAmountWithUnitF(c.value), c.text);
  }
}

TEST(ChartValuesTest, RiseFallColourAgainstTheReference) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value, reference;
    DWORD colour;
  };
  // The columns are value, reference and colour. NaN is neither above nor below a number, so a NaN
  // on either side is expected in the same grey as two equal values.
  const Case kCases[] = {
      {2, 1, 0xFFEA2827},   {1, 2, 0xFF0FBA0F},   {1, 1, 0xFFBCBFC4},
      {nan, 1, 0xFFBCBFC4}, {1, nan, 0xFFBCBFC4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value << " against " << c.reference);
    // The helper takes pointers, so a missing figure can be passed as null as well as NaN. The
    // null case after the loop must end in the same grey.
    EXPECT_EQ(market::RiseFallColorARGB(&c.value, &c.reference), c.colour);
  }
  const double one = 1;
  EXPECT_EQ(market::RiseFallColorARGB(nullptr, &one), 0xFFBCBFC4u);
}

// Two scenes with one layout and one Shanghai line are compared, the second with an extra line of
// 7654321 in each point. Were that number drawn as a figure, the scale's maximum would jump from
// about 8 to millions and flatten the real line.
TEST(ChartValuesTest, ALineOfMissingValuesDrawsNothingAndKeepsTheScale) {
  // Wraps plain numbers as chart points. Just the value is set; every other field of a point keeps
  // its default.
  auto points = [](const std::vector<double>& values) {
    std::vector<LineChartPoint> out;
    for (double v : values) {
      LineChartPoint p;
      p.value = v;
      out.push_back(p);
    }
    return out;
  };
  const std::wstring layout =
      L"<LineChart name=\"c\" width=\"400\" height=\"210\" yscalewidth=\"50\" "
      L"bordercolor=\"#FF2A2E35\" linewidth=\"3\"/>";
  LineChartHeader header;
  header.x_labels = {L"1", L"2", L"3"};

  charts_test::Scene alone(400, 220, layout);
  auto* a = alone.Get<CLineChartUI>(L"c");
  a->SetData(header, {{market::kLineShanghai, points({5, 6, 8})}}, {});
  alone.Render();

  charts_test::Scene with_missing(400, 220, layout);
  auto* b = with_missing.Get<CLineChartUI>(L"c");
  b->SetData(header,
             {{market::kLineShanghai, points({5, 6, 8})},
              {market::kLineNorthSum, points({7654321, 7654321, 7654321})}},
             {});
  with_missing.Render();

  // Both scenes are rendered before their ranges are read, so the comparison is made at the same
  // stage of each chart.
  EXPECT_DOUBLE_EQ(a->range_maximum(), b->range_maximum());
  EXPECT_DOUBLE_EQ(a->range_minimum(), b->range_minimum());
  // Nothing of the missing line's colour on the picture.
  const uint32_t red = charts_test::Rgb(market::kLineNorthSum);
  // The count is compared with that of the scene without the line and not with zero, so pixels
  // that match the colour for another reason cancel out.
  EXPECT_EQ(with_missing.Count(0, 0, 400, 220, red, 40), alone.Count(0, 0, 400, 220, red, 40));
}

// ---- Stock lists ----

SnFundSouthStockItem South(const char* code, const wchar_t* name, double price, double rate) {
  SnFundSouthStockItem it;
  it.stockCode = code;
  // The record holds narrow text, so the wide literal is converted to the ANSI code page first, as
  // a web answer would carry it.
  it.stockName = miscutil::WideToAnsi(name);
  it.latest_price = price;
  it.px_change_rate = rate;
  // The change amount is derived from the other two arguments: a price of 350.2 at 1.5 % gives
  // 5.253.
  it.px_change_balance = price * rate / 100;
  // One amount for all rows; column 5 is then expected to read 1.23亿 in each of them.
  it.business_amount = 123456789;
  return it;
}

// Reads one cell through GetCellData and keeps the text. The other outputs need real variables,
// because the call fills them all through pointers.
std::wstring CellText(GridModelHQBase& m, int row, int column) {
  std::wstring text;
  COLORREF colour = 0, tint = 0;
  UINT format = 0;
  bool markup = false;
  m.GetCellData(row, column, false, &text, &colour, &tint, &format, &markup);
  return text;
}

// The counterpart of CellText for the text colour. The false argument is the one that changes the
// background tint in the top-traded test below.
COLORREF CellColour(GridModelHQBase& m, int row, int column) {
  std::wstring text;
  COLORREF colour = 0, tint = 0;
  UINT format = 0;
  bool markup = false;
  m.GetCellData(row, column, false, &text, &colour, &tint, &format, &markup);
  return colour;
}

TEST(HsgtGridTest, SouthboundRowsByChangeRateEachWithItsOwnItem) {
  GridModelGGT m;
  // Two different stocks of one name: each row shows its own figures.
  m.SetData({South("00700", L"腾讯控股", 350.2, 1.5), South("00001", L"长和", 40.1, -2.25),
             South("80700", L"腾讯控股", 351.0, 3.0)});
  ASSERT_EQ(m.GetColumnCount(), 6);
  ASSERT_EQ(m.GetRowCount(), 3);
  struct Row {
    const wchar_t* code;
    const wchar_t* price;
    const wchar_t* rate;
    COLORREF colour;
  };
  // Rows are expected by falling change rate, 3.0, 1.5, -2.25, though SetData received them as
  // 1.5, -2.25, 3.0. A lookup by name would give both 腾讯控股 rows the same price; 351.00 and 350.20
  // show that each row keeps its own record.
  const Row kRows[] = {{L"80700", L"351.00", L"3.00%", kGridRiseColor},
                       {L"00700", L"350.20", L"1.50%", kGridRiseColor},
                       {L"00001", L"40.10", L"-2.25%", kGridFallColor}};
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(CellText(m, r, 0), kRows[r].code);
    EXPECT_EQ(CellText(m, r, 2), kRows[r].price);
    EXPECT_EQ(CellText(m, r, 4), kRows[r].rate);
    EXPECT_EQ(CellColour(m, r, 4), kRows[r].colour);
    EXPECT_EQ(CellText(m, r, 5), L"1.23亿");
  }
  // The sort values follow the row's own item too.
  EXPECT_DOUBLE_EQ(m.GetSortValue(0, 3).doubleValue, 351.0);
  // GetSortValue does not count columns as GetCellData does: the price is text column 2 but sort
  // number 3.
  EXPECT_DOUBLE_EQ(m.GetSortValue(1, 3).doubleValue, 350.2);
  // An unknown sort number and a row past the three present both come back without a value.
  EXPECT_FALSE(m.GetSortValue(0, 18).hasValue);
  EXPECT_FALSE(m.GetSortValue(7, 3).hasValue);
}

TEST(HsgtGridTest, NegativeZeroRatesLoseTheirSignAndKeepTheFallColour) {
  GridModelGGT m;
  // At two decimals -0.001 would print as -0.00. The text loses the minus, but the colour still
  // comes from the unrounded rate, which is below zero.
  m.SetData({South("00005", L"汇丰控股", 60.0, -0.001)});
  EXPECT_EQ(CellText(m, 0, 4), L"0.00%");
  EXPECT_EQ(CellColour(m, 0, 4), kGridFallColor);

  GridModelGGT empty;
  // An empty list still defines its six columns, so the header can be shown without rows.
  empty.SetData({});
  EXPECT_EQ(empty.GetColumnCount(), 6);
  EXPECT_EQ(empty.GetRowCount(), 0);
}

// Builds a top-traded record. The net amount is passed as text because the record stores it so,
// which lets a case supply something that is no number.
SnFundTopStockItem Top(const char* code, double deal, const char* net, double rate) {
  SnFundTopStockItem it;
  it.market = 1;
  it.securityCode = code;
  it.securityName = "N" + std::string(code);
  it.closePrice = 10;
  it.changeRate = rate;
  it.netBuyAmt = net;
  it.buyAmt = "200000000";
  it.sellAmt = "100000000";
  it.dealAmt = deal;
  return it;
}

TEST(HsgtGridTest, TopTradedKeepTheDealAmountOrderWhateverIsClicked) {
  GridModelHSGT m;
  // The deal amounts 3e8, 9e8 and 5e8 are deliberately out of order; the expected rows are 601318,
  // 600036, 600519. The last argument, 1, goes with the compact widths checked below.
  m.SetData({Top("600519", 3e8, "100000000", 1.2), Top("601318", 9e8, "-50000000", -0.001),
             Top("600036", 5e8, "abc", 0)},
            1);
  ASSERT_EQ(m.GetRowCount(), 3);
  ASSERT_EQ(m.GetColumnCount(), 8);
  const int kCompact[] = {90, 90, 93, 113, 113, 120, 132, 137};
  for (int c = 0; c < 8; ++c)
    EXPECT_EQ(m.columns[static_cast<size_t>(c)].width, kCompact[c]) << c;
  int current = 0;
  std::vector<int> selection;
  // Asks for a sort by column 3, the change rate. Followed, it would put 600036 with its rate of 0
  // at one side of 600519 and 601318 at the other end; the rows must stay by deal amount, 9e8,
  // 5e8, 3e8.
  m.SortRows(3, true, &current, &selection);
  EXPECT_EQ(CellText(m, 0, 0), L"601318");
  EXPECT_EQ(CellText(m, 1, 0), L"600036");
  EXPECT_EQ(CellText(m, 2, 0), L"600519");
  // −0.001 % shows as 0.00 % in green; a net amount that is no number is a grey 0.
  EXPECT_EQ(CellText(m, 0, 3), L"0.00%");
  EXPECT_EQ(CellColour(m, 0, 3), kGridFallColor);
  EXPECT_EQ(CellColour(m, 1, 4), 0x999999u);
  EXPECT_EQ(CellText(m, 1, 4), miscutil::FormatAmountText(0));
  EXPECT_EQ(CellColour(m, 2, 4), kGridRiseColor);
  EXPECT_EQ(CellColour(m, 0, 4), kGridFallColor);

  std::wstring title;
  COLORREF text = 0, back = 0;
  UINT format = 0;
  // Index -1 addresses the rank column, which stands outside the eight that GetColumnCount
  // reports.
  m.GetColumnHeader(-1, &title, &text, &back, &format);
  EXPECT_EQ(title, L"排名");
  // A COLORREF holds blue in the high byte, so 0x2A2625 is the colour written #25262A in a layout.
  EXPECT_EQ(back, 0x2A2625u);
  std::wstring cell;
  COLORREF tint = 0;
  bool markup = false;
  // With three rows the last valid index is 2, so row 3 is refused with -1.
  EXPECT_EQ(m.GetCellData(3, 0, false, &cell, &text, &tint, &format, &markup), -1);
  // The same cell is read twice with the third argument changed, which must change the tint and
  // nothing has to be set again in between.
  m.GetCellData(0, 0, true, &cell, &text, &tint, &format, &markup);
  EXPECT_EQ(tint, 0x373332u);
  m.GetCellData(0, 0, false, &cell, &text, &tint, &format, &markup);
  EXPECT_EQ(tint, 0x211D1Cu);

  std::vector<StockKey> stocks;
  // The stock list follows the rows as displayed, not as they were passed in, so the first entry
  // is the largest deal.
  m.GetStockList(&stocks, 0);
  ASSERT_EQ(stocks.size(), 3u);
  EXPECT_EQ(stocks[0].code, L"601318");

  // With 0 in place of 1 the model takes its wide layout: column 4 is 321 and not 113. The columns
  // exist even without a record.
  GridModelHSGT detail;
  detail.SetData({}, 0);
  EXPECT_EQ(detail.GetRowCount(), 0);
  ASSERT_EQ(detail.GetColumnCount(), 8);
  EXPECT_EQ(detail.columns[4].width, 321);
}

// ---- Flow charts ----

std::vector<NorthFundHistoryItem> NorthDays(int n) {
  std::vector<NorthFundHistoryItem> days;
  // Newest first, as an answer may come.
  for (int i = n - 1; i >= 0; --i) {
    NorthFundHistoryItem d;
    // Plain integer addition gives real calendar days while n is at most 31; the cases here stop
    // at 14.
    d.tradeDate = 20240301 + i;
    // Day i has i + 1 亿 for Shanghai against a fixed -2.5 亿 for Shenzhen, so the oldest day sums
    // to -1.5 亿.
    d.netValSh = 1e8f * static_cast<float>(i + 1);
    d.netValSz = -2.5e8f;
    d.netValSum = d.netValSh + d.netValSz;
    days.push_back(d);
  }
  return days;
}

TEST(HsgtChartTest, NorthboundLabelsEverySixthDayAndTheNewest) {
  struct Case {
    int days;
    std::vector<int> keys;
  };
  // Labels fall on each sixth day and on the newest, and a regular label too near the newest gives
  // way: 14 days have 0 and 6, then 13 in place of 12, and 8 days have 7 in place of 6.
  const Case kCases[] = {{13, {0, 6, 12}}, {14, {0, 6, 13}}, {1, {0}}, {7, {0, 6}}, {8, {0, 7}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.days);
    std::vector<NorthFundHistoryItem> days = NorthDays(c.days);
    LineChartKeyedHeader header;
    LineChartLineMap lines;
    std::vector<std::wstring> tips;
    // The days go in by pointer because the builder sorts them in place, which the check on
    // days.front() below relies on.
    ASSERT_TRUE(market::BuildNorthChart(&days, &header, &lines, &tips));
    std::vector<int> keys;
    for (const auto& [k, label] : header.x_labels)
      keys.push_back(k);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(header.title, L"时间");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[market::kLineShanghai].size(), static_cast<size_t>(c.days));
    ASSERT_EQ(tips.size(), static_cast<size_t>(c.days));
    // Oldest first after sorting, values in 亿.
    EXPECT_EQ(days.front().tradeDate, 20240301);
    // Amounts are stored in single precision, so the divided values are compared with a tolerance.
    EXPECT_NEAR(lines[market::kLineShanghai][0].value, 1.0, 1e-6);
    EXPECT_NEAR(lines[market::kLineShenzhen][0].value, -2.5, 1e-6);
    EXPECT_EQ(tips[0], L" 2024-03-01\r\n 沪股通：1.00亿\r\n 深股通：-2.50亿\r\n 北向资金：-1.50亿");
  }
  EXPECT_EQ(NorthDays(13).size(), 13u);
  std::vector<NorthFundHistoryItem> none;
  LineChartKeyedHeader header;
  LineChartLineMap lines;
  std::vector<std::wstring> tips;
  EXPECT_FALSE(market::BuildNorthChart(&none, &header, &lines, &tips));
}

TEST(HsgtChartTest, SouthboundHoldsAt360PositionsOnOneScaleOnEveryPath) {
  std::vector<SnFundSouthTrendItem> trend;
  for (int i = 0; i < 400; ++i) {
    SnFundSouthTrendItem t;
    // 400 records run past the 360 positions on purpose. The minute is not padded, so record 5
    // reads 9:5 and record 10 reads 9:10.
    t.tradeDate = "2024-03-15 " + std::to_string(9 + i / 60) + ":" + std::to_string(i % 60);
    t.hBalance = 4.2e9 - i * 1e6;
    t.zBalance = 4.1e9;
    t.hNetFlowIn = i * 1e6;
    t.zNetFlowIn = -25000;
    trend.push_back(t);
  }
  LineChartHeader quota_header;
  LineChartLineMap quota;
  std::vector<std::wstring> quota_tips;
  // The second argument picks the view: false draws the balances, true the net inflows.
  ASSERT_TRUE(market::BuildSouthChart(trend, false, &quota_header, &quota, &quota_tips));
  ASSERT_EQ(quota_header.x_labels.size(), 7u);
  EXPECT_EQ(quota_header.x_labels[0], L"2024-03-15");
  EXPECT_EQ(quota_header.x_labels[6], L"16:00");
  ASSERT_EQ(quota.size(), 2u);
  EXPECT_EQ(quota[market::kLineShanghai].size(), 360u);
  EXPECT_EQ(quota_tips.size(), 360u);
  // In 万: the values after an answer and after a click on the quota view are one.
  EXPECT_DOUBLE_EQ(quota[market::kLineShanghai][0].value, 420000);
  EXPECT_DOUBLE_EQ(quota[market::kLineShenzhen][359].value, 410000);

  LineChartHeader inflow_header;
  LineChartLineMap inflow;
  std::vector<std::wstring> inflow_tips;
  ASSERT_TRUE(market::BuildSouthChart(trend, true, &inflow_header, &inflow, &inflow_tips));
  // Record 10 has an inflow of 10 * 1e6 = 1e7, which is 1000 in 万, and -25000 becomes -2.5. The
  // tip is built from the undivided amounts.
  EXPECT_DOUBLE_EQ(inflow[market::kLineShanghai][10].value, 1000);
  EXPECT_DOUBLE_EQ(inflow[market::kLineShenzhen][10].value, -2.5);
  EXPECT_EQ(inflow_tips[10], L" 9:10\r\n 港股通(沪)：" + miscutil::FormatAmountWithUnit(1e7) +
                                 L"\r\n 港股通(深)：" + miscutil::FormatAmountWithUnit(-25000));

  // A record without a time keeps an empty time in its tip.
  std::vector<SnFundSouthTrendItem> bare(1);
  // There is no space to split at, so the whole text serves as the date label and the time part
  // stays empty.
  bare[0].tradeDate = "20240315";
  LineChartHeader h;
  LineChartLineMap l;
  std::vector<std::wstring> t;
  ASSERT_TRUE(market::BuildSouthChart(bare, false, &h, &l, &t));
  EXPECT_EQ(h.x_labels[0], L"20240315");
  // rfind with position 0 can match at the start alone, so this tests that the tip begins with the
  // empty time.
  EXPECT_EQ(t[0].rfind(L" \r\n", 0), 0u);
  EXPECT_FALSE(market::BuildSouthChart({}, false, &h, &l, &t));
}

}  // namespace
