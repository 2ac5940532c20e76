// The main-force tracking list over the market store's money-flow history
// (the downloaded file imported as the program imports it): the columns by
// day kind, the rows of a past and of the current trading day, and the
// tracked amount of a stock selected today; the tracking page that shows it.
#include "app/panels/market/grid_model_ggzj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/sysapi/encoding.h"

#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/market/market_zlzz_panel.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market.h"
#include "app/store/market_store_bridge.h"
#include "app/store/tests/store_test_util.h"

namespace {

using data_center::MFlowStatBlock;
using data_center::StockHqRecord;

constexpr int32_t kPast = 20260105;
constexpr int32_t kToday = 20260106;

// The model with quotes of its own (the money-flow history is the store's).
class Fed : public GridModelGGZJ {
 public:
  std::map<std::string, StockHqRecord> quotes;

 protected:
  bool VisitQuote(const QuoteRow& row,
                  const std::function<void(const StockHqRecord&)>& read) override {
    StockHqRecord q;
    ReadRecords(row, &q, nullptr, nullptr);
    read(q);
    return true;
  }
  void ReadRecords(const QuoteRow& row,
                   StockHqRecord* quote,
                   data_center::CWRecord*,
                   data_center::KeySearchStockInfo* info) override {
    auto it = quotes.find(row.code);
    if (quote && it != quotes.end())
      *quote = it->second;
    if (info)
      info->decimals = 2;
  }
};

StockHqRecord Quote(double price, double todayNet) {
  StockHqRecord q;
  q.lastPrice = price;
  q.preClosePrice = price;
  q.openPrice = price;
  q.volume = 1000;
  q.amount = 1e6;
  q.flowValues[MFlowStatBlock::kCombinedNet] = todayNet;
  return q;
}

// One row of the 120-day history download: security id, date, period
// (2, 3, 5 days), amount in hundredths of a yuan.
std::string InstRow(int32_t id, int32_t date, int32_t period, int64_t amount) {
  std::string row(20, '\0');
  std::memcpy(row.data(), &id, 4);
  std::memcpy(row.data() + 4, &date, 4);
  std::memcpy(row.data() + 8, &period, 4);
  std::memcpy(row.data() + 12, &amount, 8);
  return row;
}

class GridModelGgzjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = data_center::CPTDBEngine::GetInstance();
    ASSERT_TRUE(engine_->Init(dirs_.cache(), dirs_.home()));
    const std::vector<std::string> names = dirs_.download_names();
    engine_->ImportDownloadedFiles(names);
    ASSERT_TRUE(engine_->Reload(names));
    std::vector<data_center::StockDateItem> items;
    engine_->GetMarketRecords({1}, {2}, &items);
    ASSERT_GE(items.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
      codes_.push_back(items[i].code);
    // a: on the list on both days; b: today only; c: the past day only.
    auto id = [&](int i) { return 100000000 + std::stoi(codes_[static_cast<size_t>(i)]); };
    const std::string history = InstRow(id(0), kPast, 2, 50000000) +
                                InstRow(id(0), kToday, 2, -100000000) +
                                InstRow(id(0), kToday, 5, 70000000) +
                                InstRow(id(2), kPast, 2, 30000000) + InstRow(id(2), kPast, 3, 0);
    // Today's file numbers its periods 1, 2, 4 for 2, 3, 5 days.
    const std::string today = InstRow(id(1), kToday, 1, 20000000);
    const std::vector<std::string> files = {"120_days_inst_stat.dat.gz",
                                            "inst_stat_summary.dat.gz"};
    for (size_t i = 0; i < files.size(); ++i) {
      const std::vector<char> gz = data_center::GzipBytes(i == 0 ? history : today);
      data_center::WriteBytes(dirs_.cache_path() / "data/TEMP" / files[i],
                              std::string(gz.begin(), gz.end()));
    }
    engine_->ImportDownloadedFiles(files);
    ASSERT_TRUE(engine_->Reload(files));
    SetTradingDate(kToday);
  }
  void SetTradingDate(int32_t date) {
    data_center::TradeMinute minute;
    minute.dwTradeDate = date;
    engine_->UpdateCPTMin(1, minute);
  }
  static std::vector<std::string> Codes(const std::vector<QuoteRow>& rows) {
    std::vector<std::string> out;
    for (const QuoteRow& r : rows)
      out.push_back(r.code + "@" + std::to_string(r.user));
    return out;
  }
  std::wstring Cell(GridModelGGZJ& m, int row, int id, COLORREF* color = nullptr) {
    for (size_t c = 0; c < m.columns.size(); ++c) {
      if (m.columns[c].id != id)
        continue;
      std::wstring text;
      COLORREF col = 0, tint = 0;
      UINT format = 0;
      bool markup = false;
      m.GetCellData(row, static_cast<int>(c), false, &text, &col, &tint, &format, &markup);
      if (color)
        *color = col;
      return text;
    }
    return L"(no column)";
  }
  std::string Code(int i) const { return codes_[static_cast<size_t>(i)]; }

  data_center::StoreDirs dirs_;
  data_center::CPTDBEngine* engine_ = nullptr;
  std::vector<std::string> codes_;
};

TEST_F(GridModelGgzjTest, TheTrackingColumnFollowsTheDayKind) {
  const struct {
    int kind;
    int id;
    const wchar_t* key;
    const wchar_t* title;
  } kCases[] = {{1, 88, L"HS03-ZJJLR2D", L"2日主力追踪"},
                {2, 89, L"HS03-ZJJLR3D", L"3日主力追踪"},
                {3, 90, L"HS03-ZJJLR5D", L"5日主力追踪"}};
  GridModelGGZJ m;
  for (const auto& c : kCases) {
    m.Configure(9, c.kind, 1, kToday, "");
    ASSERT_EQ(m.columns.size(), 19u) << c.kind;
    EXPECT_EQ(m.columns[4].id, c.id);
    EXPECT_EQ(m.columns[4].key, c.key);
    EXPECT_EQ(m.columns[4].title, c.title);
    EXPECT_EQ(m.columns[5].title, L"入选时间");
    EXPECT_EQ(m.columns[18].id, 26);
  }
  // Another day kind: no tracking column and nothing listed.
  m.Configure(9, 4, 1, kToday, "");
  EXPECT_EQ(m.columns.size(), 18u);
  EXPECT_TRUE(m.candidates().empty());
}

// A past date lists every stock selected then; the trading day hides a
// stock selected today while its net buy today is not above 0, and shows
// it when a later answer brings a positive one.
TEST_F(GridModelGgzjTest, RowsOfAPastDayAndOfTheTradingDay) {
  Fed past;
  past.quotes[Code(0)] = Quote(10, -5);
  past.quotes[Code(2)] = Quote(10, -5);
  past.Configure(9, 1, 1, kPast, "");
  past.UpdateRows();
  EXPECT_EQ(Codes(past.rows),
            (std::vector<std::string>{Code(0) + "@20260105", Code(2) + "@20260105"}));

  Fed today;
  today.quotes[Code(0)] = Quote(10, 300000);
  today.quotes[Code(1)] = Quote(10, 0);
  today.Configure(9, 1, 1, kToday, "");
  today.UpdateRows();
  EXPECT_EQ(Codes(today.rows), std::vector<std::string>{Code(0) + "@20260106"});
  today.quotes[Code(1)] = Quote(10, 1);
  today.UpdateRows();
  EXPECT_EQ(Codes(today.rows).size(), 2u);

  // By code: every date of the stock, whatever today's net buy once it is
  // a past date; 3-day selections only where the 3-day value is not 0.
  Fed by_code;
  by_code.quotes[Code(0)] = Quote(10, -1);
  by_code.Configure(9, 1, 0, 0, Code(0));
  by_code.UpdateRows();
  EXPECT_EQ(Codes(by_code.rows), std::vector<std::string>{Code(0) + "@20260105"});
  by_code.Configure(9, 2, 0, 0, Code(2));
  by_code.UpdateRows();
  EXPECT_TRUE(by_code.rows.empty());
  by_code.Configure(9, 1, 0, 0, "999999");
  EXPECT_TRUE(by_code.candidates().empty());
}

// Selected today with -1,000,000 and a net buy of 300,000 today: -70万 in
// the fall colour; a past record shows its own amount; no price: dashes.
TEST_F(GridModelGgzjTest, TrackedAmountAndSelectionDate) {
  Fed m;
  m.quotes[Code(0)] = Quote(10, 300000);
  m.Configure(9, 1, 1, kToday, "");
  m.UpdateRows();
  ASSERT_EQ(m.rows.size(), 1u);
  COLORREF color = 0;
  EXPECT_EQ(Cell(m, 0, 88, &color), L"-70万");
  EXPECT_EQ(color, kGridFallColor);
  EXPECT_EQ(Cell(m, 0, 91), L"2026-01-06");
  EXPECT_DOUBLE_EQ(m.GetSortValue(0, 88).doubleValue, -700000);
  EXPECT_EQ(m.GetSortValue(0, 91).intValue, kToday);

  Fed past;
  past.quotes[Code(0)] = Quote(10, 300000);
  past.Configure(9, 1, 1, kPast, "");
  past.UpdateRows();
  ASSERT_EQ(past.rows.size(), 2u);
  ASSERT_EQ(past.rows[0].code, Code(0));
  EXPECT_EQ(Cell(past, 0, 88, &color), L"50万");
  EXPECT_EQ(color, kGridRiseColor);

  m.quotes[Code(0)] = Quote(0, 300000);
  m.row_cache.clear();
  EXPECT_EQ(Cell(m, 0, 88), L"---");
  EXPECT_EQ(Cell(m, 0, 91), L"---");
}

// The tracking page: the last trading day's 2-day list ten rows a page on
// showing; the 5-day entry keeps the day; a search lists the stock's days
// and a chosen day goes back to the day's list with the search box
// emptied; the search box's look follows its focus.
class ZlzzPanelTest : public GridModelGgzjTest {
 protected:
  void SetUp() override {
    GridModelGgzjTest::SetUp();
    ASSERT_TRUE(dialog_test::LoadSkin());
    data_center::SetMarketStore(&bridge_);
    DuiLib::CDateTimeExUI::SetTradeDaySource([] { return std::vector<int32_t>{kPast, kToday}; });
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
  }
  void TearDown() override {
    DuiLib::CDateTimeExUI::SetTradeDaySource(nullptr);
    data_center::SetMarketStore(nullptr);
  }
  void Notify(DuiLib::CControlUI* sender, const wchar_t* type, WPARAM w = 0) {
    ASSERT_NE(sender, nullptr) << type;
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    msg.wParam = w;
    sender->OnNotify(&msg);
  }
  GridModelGGZJ* Model(MarketHushenHangqingZLZZPanel* panel) {
    return dynamic_cast<GridModelGGZJ*>(panel->grid()->grid()->model());
  }
  data_center::CPTDBMarketStore bridge_{data_center::CPTDBEngine::GetInstance()};
  DuiLib::CNotifyPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

TEST_F(ZlzzPanelTest, DayKindDateAndSearchBuildTheList) {
  auto* panel = new MarketHushenHangqingZLZZPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  ASSERT_NE(panel->grid(), nullptr);
  ASSERT_NE(panel->kchart(), nullptr);
  EXPECT_EQ(panel->date(), kToday);
  EXPECT_EQ(panel->day_kind(), 1);
  EXPECT_EQ(panel->mode(), 1);
  GridCtrl* g = panel->grid()->grid();
  EXPECT_EQ(g->rows_per_page, 10);
  EXPECT_EQ(g->pager_label, panel->FindSubControl(L"page_info_label"));
  EXPECT_EQ(g->sort_column, 4);
  auto* combo = static_cast<DuiLib::CComboUI*>(
      panel->FindSubControl(L"zjzz_day_num_combo")->GetInterface(L"Combo"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCurSel(), 0);

  Notify(panel, DUI_MSGTYPE_VISIBLESETED, 1);
  ASSERT_NE(Model(panel), nullptr);
  EXPECT_EQ(Codes(Model(panel)->candidates()),
            (std::vector<std::string>{Code(0) + "@20260106", Code(1) + "@20260106"}));
  EXPECT_EQ(Model(panel)->columns[4].id, 88);

  Notify(panel->FindSubControl(L"zjzz_day_num_combo"), DUI_MSGTYPE_ITEMSELECT, 2);
  EXPECT_EQ(panel->day_kind(), 3);
  EXPECT_EQ(panel->date(), kToday);
  EXPECT_EQ(Model(panel)->columns[4].id, 90);
  EXPECT_EQ(Codes(Model(panel)->candidates()), std::vector<std::string>{Code(0) + "@20260106"});

  Notify(panel->FindSubControl(L"zjzz_day_num_combo"), DUI_MSGTYPE_ITEMSELECT, 0);
  DuiLib::CControlUI* edit = panel->FindSubControl(L"search_edit");
  ASSERT_NE(edit, nullptr);
  edit->SetText(sysapi::GbkToWide(Code(0)).c_str());
  Notify(panel->FindSubControl(L"search_btn"), DUI_MSGTYPE_CLICK);
  EXPECT_EQ(panel->mode(), 0);
  EXPECT_EQ(panel->search_code(), Code(0));
  EXPECT_EQ(Codes(Model(panel)->candidates()),
            (std::vector<std::string>{Code(0) + "@20260105", Code(0) + "@20260106"}));

  Notify(panel->FindSubControl(L"select_datetime"), DuiLib::kDateTimeExNotifySetTime);
  EXPECT_EQ(panel->mode(), 1);
  EXPECT_EQ(std::wstring(edit->GetText().GetData()), L"");
  EXPECT_EQ(Codes(Model(panel)->candidates()).size(), 2u);

  DuiLib::CControlUI* bar = panel->FindSubControl(L"search_hlayout");
  ASSERT_NE(bar, nullptr);
  Notify(edit, DUI_MSGTYPE_SETFOCUS);
  EXPECT_NE(std::wstring(bar->GetBkImage()).find(L"edit_select_bk.png"), std::wstring::npos);
  Notify(edit, DUI_MSGTYPE_KILLFOCUS);
  EXPECT_NE(std::wstring(bar->GetBkImage()).find(L"edit_bk.png"), std::wstring::npos);
}

}  // namespace
