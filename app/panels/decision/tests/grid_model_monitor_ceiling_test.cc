#include "app/panels/decision/grid_model_monitor_ceiling.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using decision::MonitorCeilingRow;

namespace {

// A model over live quotes of its own.
class QuoteModel : public GridModelMonitorCeiling {
 public:
  std::map<std::string, data_center::StockHqRecord> quotes;
  std::map<std::string, std::wstring> industries;  // by code; else the store's
  int decimals = 2;  // 0: the code table does not hold the security yet

 protected:
  std::wstring IndustryText(int16_t market, const std::string& code) override {
    auto it = industries.find(code);
    return it != industries.end() ? it->second
                                  : GridModelMonitorCeiling::IndustryText(market, code);
  }
  bool VisitQuote(const QuoteRow& row,
                  const std::function<void(const data_center::StockHqRecord&)>& read) override {
    data_center::StockHqRecord q;
    ReadRecords(row, &q, nullptr, nullptr);
    read(q);
    return true;
  }
  void ReadRecords(const QuoteRow& row,
                   data_center::StockHqRecord* quote,
                   data_center::CWRecord*,
                   data_center::KeySearchStockInfo* info) override {
    auto it = quotes.find(row.code);
    if (quote && it != quotes.end())
      *quote = it->second;
    if (info)
      info->decimals = static_cast<int8_t>(decimals);
  }
};

MonitorCeilingRow Row(const std::string& code, int boards, int64_t seal, double price) {
  MonitorCeilingRow r;
  r.market = code[0] == '6' ? 1 : 0;
  r.code = code;
  r.name = "N" + code;
  r.boardCount = boards;
  r.sealVolume = seal;
  r.sealAmount = 12345678.0;
  r.price = price;
  r.changeRate = 10.01;
  r.change = 1.0;
  r.volume = 1000;
  r.amount = 5e7;
  r.turnoverRate = 3.2;
  r.firstLimitTime = 93005120;
  r.lastLimitTime = 145959000;
  return r;
}

int Column(const GridModelMonitorCeiling& m, int id) {
  for (size_t i = 0; i < m.columns.size(); ++i) {
    if (m.columns[i].id == id)
      return static_cast<int>(i);
  }
  return -1;
}

std::wstring Text(GridModelMonitorCeiling& m, int row, int id) {
  return m.GetDataFromCache(row, Column(m, id)).text.str();
}

std::vector<std::string> Codes(const GridModelMonitorCeiling& m) {
  std::vector<std::string> out;
  for (const QuoteRow& r : m.rows)
    out.push_back(r.code);
  return out;
}

TEST(GridModelMonitorCeilingTest, EachKindHasItsColumns) {
  const size_t kCounts[] = {15, 14, 12};
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    QuoteModel m;
    m.SetMonitorData(kind, false, {});
    ASSERT_EQ(kCounts[kind], m.columns.size());
    EXPECT_EQ(L"代码", m.columns[0].title);
    EXPECT_EQ(L"换手率", m.columns.back().title);
    EXPECT_EQ(kind == 2, Column(m, 214) >= 0) << "最后涨停打开时间 only for opened limit-ups";
    EXPECT_EQ(kind != 2, Column(m, 70) >= 0) << "连板数 not for opened limit-ups";
  }
}

TEST(GridModelMonitorCeilingTest, OwnColumnsFormatTheFileRow) {
  struct Case {
    int boards;
    int64_t seal;
    const wchar_t* board_text;
    const wchar_t* seal_text;
  };
  const Case kCases[] = {
      {1, 123456, L"首板", L"1234手"},
      {2, 1500000, L"2连板", L"1.5万手"},
      {5, 99, L"5连板", L"0手"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.boards);
    QuoteModel m;
    m.SetMonitorData(0, false, {Row("600000", c.boards, c.seal, 11.0)});
    EXPECT_EQ(c.board_text, Text(m, 0, 70));
    EXPECT_EQ(c.seal_text, Text(m, 0, 212));
    EXPECT_EQ(L"09:30:05", Text(m, 0, 68));
    EXPECT_EQ(L"14:59:59", Text(m, 0, 65));
    EXPECT_EQ(L"1234.57万", Text(m, 0, 213));
    EXPECT_EQ(GridModelMonitorCeiling::kSealVolumeColor,
              m.GetDataFromCache(0, Column(m, 212)).textColor);
  }
}

TEST(GridModelMonitorCeilingTest, PastDaysShowTheFileAndTheLiveDayShowsTheQuote) {
  data_center::StockHqRecord q;
  q.lastPrice = 12.34;
  q.preClosePrice = 11.22;
  q.change = 1.12;
  q.changePercent = 9.98;
  q.openPrice = 11.3;
  q.volume = 5000;
  q.tickChange = 0.5;  // A rise since the last tick tints the price cell.
  // Before the code table holds the stock its decimals are unknown (0): the
  // prices keep their cents all the same.
  for (int decimals : {2, 0})
    for (bool live : {false, true}) {
      SCOPED_TRACE(std::to_string(decimals) + (live ? " live" : " past"));
      QuoteModel m;
      m.decimals = decimals;
      m.quotes["600000"] = q;
      m.SetMonitorData(0, live, {Row("600000", 1, 100, 11.0)});
      const GridCellData price = m.GetDataFromCache(0, Column(m, 3));
      EXPECT_EQ(live ? L"12.34" : L"11.00", price.text.str());
      EXPECT_EQ(live, price.backColor != 0) << "past days are never tinted";
      EXPECT_EQ(live ? L"9.98%" : L"10.01%", Text(m, 0, 2));
      EXPECT_EQ(live ? L"1.12" : L"1.00", Text(m, 0, 4));
      // The model's own columns come from the file either way.
      EXPECT_EQ(L"首板", Text(m, 0, 70));
    }
}

// The list of the next 30-second fetch keeps the order the user sees.
TEST(GridModelMonitorCeilingTest, AnUpdateKeepsTheShownOrderAndAppendsNewStocks) {
  QuoteModel m;
  m.SetMonitorData(0, false,
                   {Row("600001", 1, 1, 1), Row("600002", 1, 2, 2), Row("600003", 1, 3, 3)});
  m.UpdateMonitorData(0, false,
                      {Row("600003", 2, 30, 3), Row("600004", 1, 4, 4), Row("600001", 3, 10, 1)});
  EXPECT_EQ((std::vector<std::string>{"600001", "600003", "600004"}), Codes(m));
  EXPECT_EQ(L"3连板", Text(m, 0, 70)) << "the row shows its new record";
  EXPECT_EQ(1, m.FindRow("600003", 1));
  EXPECT_EQ(2, m.FindRow("600009", 1)) << "a stock gone gives the last row";
  QuoteModel empty;
  EXPECT_EQ(-1, empty.FindRow("600001", 1));
}

// The re-sort after each fetch used to be unstable: rows with equal keys
// changed places every 30 s and the current row could jump to another
// stock. Now equal keys keep their order, rows without a value stay last in
// their order, and the current row follows its stock through the re-sort.
TEST(GridModelMonitorCeilingTest, TheRememberedSortIsStableAndTheCurrentRowFollowsItsStock) {
  QuoteModel m;
  std::vector<MonitorCeilingRow> rows = {Row("600001", 1, 500, 1), Row("600002", 1, 100, 2),
                                         Row("600003", 1, 100, 3), Row("600004", 1, 900, 4)};
  rows[1].sealVolume = decision::kNoValueInt64;
  rows[3].sealVolume = decision::kNoValueInt64;
  m.SetMonitorData(0, false, rows);
  int current = 2;  // 600003
  std::vector<int> multi;
  ASSERT_EQ(0, m.SortRows(Column(m, 212), false, &current, &multi));
  EXPECT_EQ((std::vector<std::string>{"600001", "600003", "600002", "600004"}), Codes(m));
  EXPECT_EQ(1, current);
  EXPECT_TRUE(m.sorted());
  // Equal keys: the new fetch keeps them as shown.
  rows[0].sealVolume = 100;
  m.UpdateMonitorData(0, false, rows);
  EXPECT_EQ((std::vector<std::string>{"600001", "600003", "600002", "600004"}), Codes(m));
  // Sorting by the industry text: every row has one ("---" is a text).
  EXPECT_EQ(0, m.SortRows(Column(m, 97), true, &current, &multi));
  EXPECT_EQ(4, m.GetRowCount());
  EXPECT_EQ(-1, m.SortRows(99, true, &current, &multi));
}

// 行业分类 sorts by the texts' GBK order (半 B0EB < 电 B5E7 < 化 BBAF < 银
// D2F8), equal industries keep their order, a row without one goes last,
// and a new list with a new industry places it among the others.
TEST(GridModelMonitorCeilingTest, TheIndustrySortFollowsTheTextOrderOfEachList) {
  QuoteModel m;
  m.industries = {{"600001", L"银行"}, {"600002", L"半导体"}, {"600003", L"银行"},
                  {"600004", L"电子"}, {"600005", L""},       {"600006", L"化工"}};
  std::vector<MonitorCeilingRow> rows;
  for (const char* code : {"600001", "600002", "600003", "600004", "600005"})
    rows.push_back(Row(code, 1, 1, 1));
  m.SetMonitorData(0, false, rows);
  int current = 0;  // 600001
  std::vector<int> multi;
  ASSERT_EQ(0, m.SortRows(Column(m, 97), true, &current, &multi));
  EXPECT_EQ((std::vector<std::string>{"600002", "600004", "600001", "600003", "600005"}), Codes(m));
  EXPECT_EQ(2, current);
  EXPECT_EQ(L"电子", Text(m, 1, 97));
  ASSERT_EQ(0, m.SortRows(Column(m, 97), false, &current, &multi));
  EXPECT_EQ((std::vector<std::string>{"600001", "600003", "600004", "600002", "600005"}), Codes(m));
  rows.push_back(Row("600006", 1, 1, 1));
  m.UpdateMonitorData(0, false, rows);
  EXPECT_EQ((std::vector<std::string>{"600001", "600003", "600006", "600004", "600002", "600005"}),
            Codes(m));
}

}  // namespace
