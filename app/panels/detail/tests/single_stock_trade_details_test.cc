// The single-stock page's level-2 transactions part on the page built from
// the skin in a headless window: the trade-details view's tick column, the
// transaction columns' windows and scroll bar, the order part of their rows
// and its switch; the list beside the ticks and the order grouping.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/controls/chart_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/list_controls_ui.h"
#include "app/controls/template_layouts.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/tests/test_util.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/panels/detail/tests/single_stock_page_test.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"

namespace {

namespace structs = data_center::structs;

// The columns' container 1868 px wide beside the tick column (the details
// column hides with the view): three columns of 480 to 560 px.
constexpr int kWidth = 2069;
constexpr int kHeight = 900;

structs::TransRecord Trade(int64_t time,
                           int64_t serial,
                           double price,
                           int64_t volume,
                           int64_t sell,
                           int64_t buy,
                           uint8_t side = 2) {
  structs::TransRecord t;
  t.time = time;
  t.serialNo = serial;
  t.price = price;
  t.volume = volume;
  t.sellOrderNo = sell;
  t.buyOrderNo = buy;
  t.side = side;
  return t;
}

// |n| transactions, each its own buy and sell order, two a second from
// 09:30:00.
std::vector<structs::TransRecord> Trades(int n) {
  std::vector<structs::TransRecord> v;
  for (int i = 0; i < n; ++i)
    v.push_back(Trade(93000 + i / 2, i, 10.0, 100, 1000 + i, 5000 + i));
  return v;
}

class TradeDetailsTest : public single_detail_test::SingleStockPageTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenPage(L"trade details", kWidth, kHeight, true));
    PushQuote();
    // The columns 250 px high: 8 rows of 30 px, 10 px over.
    box_ = trades().TradeListContainer();
    ASSERT_NE(box_, nullptr);
    box_->SetFixedHeight(250);
    Layout();
    panel_->OnOptionSelected(L"tradedetails");
    Layout();
  }
  void Layout() {
    host_->SetPos(RECT{0, 0, kWidth, kHeight});
    window_->pm().UpdateLayout();
  }
  void Feed(const std::vector<structs::TransRecord>& trans) {
    structs::RegTransData_ans ans;
    ans.records = trans;
    trades().OnTransData(ans);
  }
  void FeedTicks(int n) {
    single_detail::TickMap ticks;
    for (int i = 0; i < n; ++i) {
      structs::TickRecord t;
      t.market = 1;
      t.code = "600000";
      t.minutes = static_cast<int16_t>(570 + i / 60);
      t.price = 10.0 + 0.01 * (i % 7);
      t.volume = 100 * (i + 1);
      t.kind = static_cast<int16_t>(i % 3);
      // One tick a second from 09:30:00, HHMMSSmmm.
      const int s = 93000 + (i / 60) * 100 + i % 60;
      t.time = s * 1000;
      ticks[single_detail::TickTimeKey(t)] = t;
    }
    panel_->OnOwnTicks(ticks);
  }
  DuiLib::CContainerUI* Row(int column, int row) {
    DuiLib::CListUI* list = trades().TradeColumn(column);
    return list ? static_cast<DuiLib::CContainerUI*>(list->GetItemAt(row)) : nullptr;
  }
  std::wstring Cell(int column, int row, const wchar_t* name) {
    DuiLib::CContainerUI* r = Row(column, row);
    DuiLib::CControlUI* c = r ? r->FindSubControl(name) : nullptr;
    return c ? std::wstring(c->GetText().GetData()) : L"<absent>";
  }
  int Count(int column) {
    DuiLib::CListUI* list = trades().TradeColumn(column);
    return list ? list->GetCount() : -1;
  }
  DuiLib::CControlUI* Bar() { return panel_->Find(L"level2_scrollbar_for_files_list"); }

  DuiLib::CHorizontalLayoutExUI* box_ = nullptr;
};

TEST_F(TradeDetailsTest, ColumnsAreBuiltForTheWidthWithOneHeaderCellEach) {
  EXPECT_EQ(trades().trade_column_count(), 3);
  EXPECT_EQ(box_->GetCount(), 4);  // three columns and the closing item
  auto* header = static_cast<DuiLib::CContainerUI*>(panel_->Find(L"level2_headerContainer"));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetCount(), 3);
  EXPECT_TRUE(trades().order_numbers_shown());
}

// What the columns hold by the number of transactions: everything fits,
// or the newest window of 24 with every row a pixel taller.
TEST_F(TradeDetailsTest, ColumnWindowsByTransactionCount) {
  Feed(Trades(20));
  EXPECT_EQ(Count(0), 8);
  EXPECT_EQ(Count(1), 8);
  EXPECT_EQ(Count(2), 4);
  EXPECT_EQ(Cell(1, 0, L"tickPrice").empty(), false);
  EXPECT_EQ(Row(2, 3)->GetUserData(), DuiLib::CDuiString(L"93009"));  // transaction 19
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < Count(c); ++r)
      EXPECT_EQ(Row(c, r)->GetFixedHeight(), 30) << c << "," << r;
  EXPECT_FALSE(Bar()->IsVisible());

  Feed(Trades(30));
  EXPECT_EQ(trades().trade_rows_per_column(), 8);
  EXPECT_EQ(trades().trade_first_index(), 6);  // 30 - 24
  int tall = 0;
  for (int c = 0; c < 3; ++c) {
    ASSERT_EQ(Count(c), 8);
    for (int r = 0; r < 8; ++r)
      tall += Row(c, r)->GetFixedHeight() == 31;
  }
  EXPECT_EQ(tall, 24);
  EXPECT_FALSE(Bar()->IsVisible());
  // The first row of a later column shows its number unless it is the
  // day's first; the first of the first column its time.
  EXPECT_EQ(Cell(0, 0, L"tickTime"), L"09:30:03");
  EXPECT_EQ(Row(1, 0)->GetTag(), 0u);
  EXPECT_EQ(Cell(1, 0, L"tickTime"), L"15");  // serial 14 + 1
}

// Three transactions of one sell order, one lone one, and orders whose
// totals do or do not make them large.
TEST_F(TradeDetailsTest, OrderFramesTotalsAndTints) {
  const std::vector<structs::TransRecord> trans = {
      Trade(93000, 1, 10.0, 50000, 7, 1),  Trade(93000, 2, 10.0, 40000, 7, 2),
      Trade(93000, 3, 10.0, 30000, 7, 3),  Trade(93001, 4, 10.0, 20000, 8, 4),
      Trade(93002, 5, 50.0, 2500, 9, 5),   Trade(93002, 6, 50.0, 2500, 9, 6),
      Trade(93003, 7, 50.0, 1500, 10, 11), Trade(93003, 8, 50.0, 1500, 10, 12),
  };
  Feed(trans);
  ASSERT_EQ(Count(0), 8);
  auto sell = [&](int r) { return Row(0, r)->FindSubControl(L"sell_container"); };
  auto sell_text = [&](int r) { return Cell(0, r, L"sellNum"); };
  // The 1200-hand order: framed from its first to its third row, the total
  // on the middle one, the marker for the row below on the last.
  EXPECT_EQ(sell(0)->GetBorderColor(), 0xFF0FBA0Fu);
  const RECT top = {1, 1, 1, 0}, middle = {1, 0, 1, 0}, bottom = {1, 0, 1, 1};
  for (const auto& [r, want] : {std::pair{0, top}, {1, middle}, {2, bottom}}) {
    SCOPED_TRACE(r);
    RECT got = sell(r)->GetBorderRect();
    EXPECT_TRUE(EqualRect(&got, &want)) << got.left << got.top << got.right << got.bottom;
    EXPECT_EQ(sell(r)->GetBkColor(), 0x460FC351u);  // over 1000 hands
  }
  EXPECT_EQ(sell_text(0), L"");
  EXPECT_EQ(sell_text(1), L"<f 2>{c #0fc351}1200{/c}</f>");
  EXPECT_EQ(sell_text(2), L"");
  EXPECT_NE(Row(0, 2)->GetCustomAttribute(L"showselltopborder"), nullptr);
  EXPECT_EQ(Row(0, 1)->GetCustomAttribute(L"showselltopborder"), nullptr);
  // A lone 200-hand transaction: no frame, no tint, its own hands.
  RECT none = sell(3)->GetBorderRect();
  EXPECT_EQ(none.left + none.top + none.right + none.bottom, 0);
  EXPECT_EQ(sell(3)->GetBkColor(), 0u);
  EXPECT_EQ(sell_text(3), L"<f 2>{c #0fc351}200{/c}</f>");
  // 50 hands at 50.00 (250000) is large, 30 hands at 50.00 is not; the
  // row below a closed frame starts its own without a top border.
  EXPECT_EQ(sell(4)->GetBkColor(), 0x460FC351u);
  EXPECT_EQ(sell(6)->GetBkColor(), 0u);
  EXPECT_EQ(sell(6)->GetBorderRect().top, 0);
  EXPECT_EQ(sell(6)->GetBorderRect().bottom, 0);
  EXPECT_EQ(sell(7)->GetBorderRect().bottom, 1);
  // The buy side: every buy order here is a single transaction.
  EXPECT_EQ(Cell(0, 1, L"buyNum"), L"<f 2>{c #ff3d3d}400{/c}</f>");
  EXPECT_EQ(Cell(0, 7, L"buyNum"), L"<f 2>{c #ff3d3d}15{/c}</f>");
}

TEST_F(TradeDetailsTest, TheOrderSwitchWidensTheNormalPartAndChangesTheColumnCount) {
  Feed(Trades(20));
  DuiLib::CControlUI* orders = Row(0, 0)->FindSubControl(L"restore_trans_container");
  DuiLib::CControlUI* normal = Row(0, 0)->FindSubControl(L"normal_container");
  ASSERT_TRUE(orders->HasFloatPercent());
  EXPECT_DOUBLE_EQ(normal->GetFloatPercent().right, 0.56);
  EXPECT_DOUBLE_EQ(orders->GetFloatPercent().left, 0.56);

  trades().ShowOrderNumbers(false);
  Layout();
  // 240 to 300 px columns over 1868 px: seven.
  EXPECT_EQ(trades().trade_column_count(), 7);
  EXPECT_EQ(box_->GetCount(), 8);
  auto* header = static_cast<DuiLib::CContainerUI*>(panel_->Find(L"level2_headerContainer"));
  ASSERT_EQ(header->GetCount(), 7);
  for (int k = 0; k < 7; ++k) {
    auto* cell = static_cast<DuiLib::CContainerUI*>(header->GetItemAt(k));
    EXPECT_DOUBLE_EQ(cell->FindSubControl(L"normal_container")->GetFloatPercent().right, 1.0);
    EXPECT_DOUBLE_EQ(cell->FindSubControl(L"restore_header_container")->GetFloatPercent().right,
                     0.0);
  }
  normal = Row(0, 0)->FindSubControl(L"normal_container");
  EXPECT_DOUBLE_EQ(normal->GetFloatPercent().right, 1.0);
  EXPECT_EQ(Cell(0, 0, L"sellNum"), L"");
  const RECT& r = Row(0, 0)->GetPos();
  const RECT& n = normal->GetPos();
  EXPECT_EQ(n.right - n.left, r.right - r.left);

  trades().ShowOrderNumbers(true);
  Layout();
  EXPECT_EQ(trades().trade_column_count(), 3);
  EXPECT_EQ(box_->GetCount(), 4);
  EXPECT_EQ(header->GetCount(), 3);
}

// The tick column shows the newest page, keeps the newest selected and
// marks its transactions; it scrolls a tick and pages.
TEST_F(TradeDetailsTest, TheTickColumnPagesScrollsAndMarksTransactions) {
  Feed(Trades(40));  // 09:30:00 .. 09:30:19, two a second
  FeedTicks(20);     // 09:30:00 .. 09:30:19
  // A shorter tick column than the day's ticks.
  panel_->Find(L"trade_tick")->SetFixedHeight(250);
  Layout();
  trades().FillTradeTickColumn(-1);
  DuiLib::CListUI* ticks = trades().TradeTickColumn();
  ASSERT_NE(ticks, nullptr);
  const int rows = (ticks->GetPos().bottom - ticks->GetPos().top) / 30;
  ASSERT_GT(rows, 4);
  ASSERT_LT(rows, 20);
  EXPECT_EQ(ticks->GetCount(), rows);
  EXPECT_EQ(trades().trade_tick_first_index(), 20 - rows);
  EXPECT_EQ(ticks->GetCurSel(), rows - 1);
  // The newest tick (09:30:19) marks its two transactions, the last two
  // of the window.
  auto marked = [&] {
    std::vector<std::wstring> times;
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < Count(c); ++r)
        if (Row(c, r)->GetBkColor() == 0xB4373A40)
          times.push_back(Row(c, r)->GetUserData().GetData());
    return times;
  };
  EXPECT_EQ(marked(), (std::vector<std::wstring>{L"93019", L"93019"}));
  EXPECT_EQ(trades().trade_first_index(), 16);

  // Selecting the row of 09:30:05 marks its transactions and moves the
  // window there.
  const int row_of_5 = 5 - (20 - rows);
  if (row_of_5 >= 1) {
    ticks->SelectItem(row_of_5, false, true);
    EXPECT_EQ(marked(), (std::vector<std::wstring>{L"93005", L"93005"}));
    EXPECT_EQ(trades().trade_first_index(), 10);
  }

  // Scrolling up one tick at a time reaches 0 and stays there.
  for (int k = 0; k < 25; ++k)
    trades().ScrollTradeTickColumn(false);
  EXPECT_EQ(trades().trade_tick_first_index(), 0);
  EXPECT_EQ(ticks->GetItemAt(0)->GetUserData(), DuiLib::CDuiString(L"93000"));
  trades().ScrollTradeTickColumn(true);
  EXPECT_EQ(trades().trade_tick_first_index(), 1);
  trades().ScrollTradeTickColumn(false);
  EXPECT_EQ(trades().trade_tick_first_index(), 0);
  EXPECT_EQ(ticks->GetItemAt(0)->GetUserData(), DuiLib::CDuiString(L"93000"));
  // Paging down clamps to the newest page.
  trades().PageTradeTickColumn(true);
  EXPECT_EQ(trades().trade_tick_first_index(), std::min(rows, 20 - rows));
  trades().PageTradeTickColumn(true);
  trades().PageTradeTickColumn(true);
  EXPECT_EQ(trades().trade_tick_first_index(), 20 - rows);
  // A page up with less than a page above shows the day's first ticks.
  trades().ScrollTradeTickColumn(false);
  trades().PageTradeTickColumn(false);
  trades().PageTradeTickColumn(false);
  EXPECT_EQ(trades().trade_tick_first_index(), 0);
  EXPECT_EQ(ticks->GetItemAt(0)->GetUserData(), DuiLib::CDuiString(L"93000"));
  // Selecting the day's first tick at the top marks nothing new.
  for (int k = 0; k < 25; ++k)
    trades().ScrollTradeTickColumn(false);
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_ITEMSELECT;
  msg.pSender = ticks;
  ticks->SelectItem(0, false, false);
  EXPECT_FALSE(trades().OnTradeTickEvent(msg));
}

// A tick with more transactions than the window shows the scroll bar over
// them; the bar's positions move the window from the tick's first one.
TEST_F(TradeDetailsTest, ALongTickScrollsItsTransactionsWithTheBar) {
  std::vector<structs::TransRecord> trans;
  for (int i = 0; i < 10; ++i)
    trans.push_back(Trade(93000, i, 10.0, 100, 1000 + i, 5000 + i));
  for (int i = 10; i < 60; ++i)  // 50 in one second
    trans.push_back(Trade(93001, i, 10.0, 100, 1000 + i, 5000 + i));
  Feed(trans);
  trades().HighlightColumnTransactions(L"93000", L"93001");
  EXPECT_TRUE(Bar()->IsVisible());
  EXPECT_EQ(trades().trade_first_index(), 10);
  auto* bar = static_cast<DuiLib::CScrollBarUI*>(Bar());
  EXPECT_EQ(bar->GetScrollRange(), 8 * 50);
  EXPECT_EQ(bar->GetTag(), 50u);
  EXPECT_FLOAT_EQ(trades().trade_scroll_ratio(), (50.0f - 24.0f) / (8.0f * 50.0f));
  RECT pad = panel_->Find(L"level2_headerContainer")->GetPadding();
  EXPECT_EQ(pad.right, 8);
  // A position of 16 or less counts as 0; 200 moves by 200 x ratio.
  bar->SetScrollPos(200);
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_SCROLL;
  msg.pSender = bar;
  trades().OnTradeScrollBar(msg);
  EXPECT_EQ(trades().trade_first_index(), 10 + static_cast<int>(200 * (26.0f / 400.0f)));
  bar->SetScrollPos(10);
  trades().OnTradeScrollBar(msg);
  EXPECT_EQ(trades().trade_first_index(), 10);
}

// The view as people see it, for a look: the tick column, three columns of
// transactions with their order frames, totals and tints.
TEST_F(TradeDetailsTest, ThePictureOfTheView) {
  std::vector<structs::TransRecord> trans;
  int serial = 0;
  for (int s = 0; s < 12; ++s) {
    const int64_t sell = 700 + s / 2;
    for (int k = 0; k < 3; ++k, ++serial)
      trans.push_back(Trade(93000 + s, serial, 10.0 + 0.01 * (s % 4), 100 * (5 + k * 40 + s), sell,
                            9000 + (serial + 1) / 2, static_cast<uint8_t>(1 + s % 2)));
  }
  Feed(trans);
  FeedTicks(12);
  Layout();
  HBITMAP bmp = window_->pm().RenderToBitmap();
  ASSERT_NE(bmp, nullptr);
  const std::filesystem::path dir =
      std::filesystem::path(VSKA_BINARY_DIR) / "test_output" / "single_stock";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(gfx::WritePng(bmp, (dir / "trade_details.png").string()));
  DeleteObject(bmp);
}

// The columns leave their background to the view beneath, which paints the
// same colour: the view looks as it did with each column filling its own.
TEST_F(TradeDetailsTest, TheColumnsLeaveTheirBackgroundToTheView) {
  Feed(Trades(40));
  FeedTicks(12);
  Layout();
  const DWORD view_colour = panel_->Find(L"tradeDetailsContainer")->GetBkColor();
  ASSERT_NE(view_colour >> 24, 0u);
  auto pixels = [&] {
    HBITMAP bmp = window_->pm().RenderToBitmap();
    BITMAP bm{};
    GetObjectW(bmp, sizeof(bm), &bm);
    const auto* p = static_cast<const uint32_t*>(bm.bmBits);
    std::vector<uint32_t> v(p, p + bm.bmWidthBytes / 4 * bm.bmHeight);
    DeleteObject(bmp);
    return v;
  };
  const std::vector<uint32_t> shared = pixels();
  ASSERT_FALSE(shared.empty());
  for (int c = 0; c < trades().trade_column_count(); ++c) {
    EXPECT_EQ(trades().TradeColumn(c)->GetBkColor(), 0u) << c;
    trades().TradeColumn(c)->SetBkColor(view_colour);
  }
  EXPECT_TRUE(pixels() == shared);
}

}  // namespace

namespace {

structs::TransRecord Trade(int64_t time,
                           int64_t serial,
                           double price,
                           int64_t volume,
                           uint8_t side) {
  structs::TransRecord t;
  t.time = time;
  t.serialNo = serial;
  t.price = price;
  t.volume = volume;
  t.side = side;
  return t;
}

// The list beside the ticks on the page of the money page's size.
class TransListTest : public single_detail_test::SingleStockPageTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenPage(L"single stock", 1200, 900, false));
    host_->SetPos(RECT{0, 0, 1200, 900});
    PushQuote();
    list_ = trades().TransList();
    ASSERT_NE(list_, nullptr);
    list_->SetFixedHeight(250);
    host_->SetPos(RECT{0, 0, 1200, 900});
  }
  std::wstring Cell(int row, const wchar_t* name) {
    auto* r = static_cast<DuiLib::CContainerUI*>(list_->GetItemAt(row));
    DuiLib::CControlUI* c = r ? r->FindSubControl(name) : nullptr;
    return c ? std::wstring(c->GetText().GetData()) : L"<absent>";
  }
  DuiLib::CListUI* list_ = nullptr;
};

TEST_F(TransListTest, APageOfTwelveRowsWithTheLastNineOnePixelTaller) {
  structs::RegTransData_ans ans;
  for (int i = 0; i < 30; ++i)
    ans.records.push_back(Trade(93000 + i, i, 10.0, 100, 2));
  trades().OnTransData(ans);
  EXPECT_EQ(trades().trans_rows_per_page(), 12);
  ASSERT_EQ(list_->GetCount(), 12);
  EXPECT_EQ(trades().trans_first_index(), 18);  // the newest page
  int tall = 0;
  for (int r = 0; r < 12; ++r)
    tall += list_->GetItemAt(r)->GetFixedHeight() == 21;
  EXPECT_EQ(tall, 9);
  EXPECT_EQ(list_->GetItemAt(2)->GetFixedHeight(), 20);
  EXPECT_EQ(list_->GetItemAt(3)->GetFixedHeight(), 21);
}

TEST_F(TransListTest, RowFormat) {
  structs::RegTransData_ans ans;
  ans.records = {Trade(93005, 10, 10.0, 150, 1), Trade(93005, 11, 10.5, 200, 2),
                 Trade(93005, 12, 9.5, 100, 0), Trade(93006, 13, 10.0, 100, 2),
                 Trade(93006, 14, 10.0, 100, 2)};
  trades().OnTransData(ans);
  ASSERT_EQ(list_->GetCount(), 5);  // fewer than a page: all, from 0
  EXPECT_EQ(trades().trans_first_index(), 0);
  const struct {
    int row;
    const wchar_t* time;
    const wchar_t* hands;
    const wchar_t* side;
  } rows[] = {
      {0, L"09:30:05", L"<f 2>{c #fdbe41}1{/c}</f><f 7>{c #fdbe41}.50{/c}</f>", L"S"},
      {1, L"12", L"<f 2>{c #fdbe41}2{/c}</f>", L"B"},
      {2, L"13", L"<f 2>{c #fdbe41}1{/c}</f>", L"N"},
      {3, L"09:30:06", L"<f 2>{c #fdbe41}1{/c}</f>", L"B"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Cell(r.row, L"tickTime"), r.time) << r.row;
    EXPECT_EQ(Cell(r.row, L"tickAccount"), r.hands) << r.row;
    EXPECT_EQ(Cell(r.row, L"tickIdentify"), r.side) << r.row;
  }
  auto colour = [&](int row) {
    auto* c = static_cast<DuiLib::CLabelUI*>(
        static_cast<DuiLib::CContainerUI*>(list_->GetItemAt(row))->FindSubControl(L"tickPrice"));
    return c->GetTextColor();
  };
  EXPECT_EQ(colour(0), 0xFF2C7EFFu);  // equal to the pre-close: blue
  EXPECT_EQ(colour(1), 0xFFEA2827u);
  EXPECT_EQ(colour(2), 0xFF0FBA0Fu);
}

TEST_F(TransListTest, MarkingATicksTransactionsOnAndOffThePage) {
  structs::RegTransData_ans ans;
  for (int i = 0; i < 40; ++i)
    ans.records.push_back(Trade(93000 + i / 2, i, 10.0, 100, 2));  // two a second
  trades().OnTransData(ans);
  ASSERT_EQ(trades().trans_first_index(), 28);
  auto marked = [&] {
    int n = 0;
    for (int r = 0; r < list_->GetCount(); ++r)
      n += list_->GetItemAt(r)->GetBkColor() == 0xFF373A40;
    return n;
  };
  // On the page (93018 is rows 8 and 9): only the backgrounds change.
  trades().HighlightTickTransactions(L"93017", L"93018");
  EXPECT_EQ(trades().trans_first_index(), 28);
  EXPECT_EQ(marked(), 2);
  // Off the page: the page starts at the tick's first transaction.
  trades().HighlightTickTransactions(L"93002", L"93004");
  EXPECT_EQ(trades().trans_first_index(), 6);
  // Near the end: the last page.
  trades().HighlightTickTransactions(L"93000", L"93001");
  EXPECT_EQ(trades().trans_first_index(), 2);
  trades().HighlightTickTransactions(L"93018", L"93019");
  EXPECT_EQ(trades().trans_first_index(), 28);
}

}  // namespace
namespace {

structs::TransRecord Tx(int64_t volume, int64_t sell, int64_t buy) {
  structs::TransRecord t;
  t.time = 93000;
  t.volume = volume;
  t.sellOrderNo = sell;
  t.buyOrderNo = buy;
  return t;
}

// Three transactions of one sell order (to three buyers), then a lone one:
// the group frames, the label row in the middle, the totals.
TEST_F(TransListTest, OrderGroupsOfTheTradeDetailsColumns) {
  const std::vector<structs::TransRecord> trans = {Tx(50000, 7, 1), Tx(40000, 7, 2),
                                                   Tx(30050, 7, 3), Tx(120000, 8, 4)};
  trades().BuildOrderTotals(trans);
  EXPECT_FLOAT_EQ(trades().SellOrderTotal(7), 1200.5f);  // 500 + 400 + 300.50 hands
  EXPECT_FLOAT_EQ(trades().BuyOrderTotal(3), 300.5f);
  EXPECT_FLOAT_EQ(trades().SellOrderTotal(99), 0.0f);
  const struct {
    bool sell_start, sell_end, show_sell, buy_start, buy_end, show_buy;
  } kRows[] = {
      {true, false, false, true, true, true},
      {false, false, true, true, true, true},  // 0 + 2 / 2: the label row
      {false, true, false, true, true, true},
      {true, true, true, true, true, true},  // a lone order shows its own total
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const single_detail::SingleStockTrades::OrderGroupFlags f =
        trades().GetOrderGroupFlags(trans, i, 0, 8);
    EXPECT_EQ(f.sell_start, kRows[i].sell_start);
    EXPECT_EQ(f.sell_end, kRows[i].sell_end);
    EXPECT_EQ(f.show_sell_total, kRows[i].show_sell);
    EXPECT_EQ(f.buy_start, kRows[i].buy_start);
    EXPECT_EQ(f.buy_end, kRows[i].buy_end);
    EXPECT_EQ(f.show_buy_total, kRows[i].show_buy);
    EXPECT_TRUE(f.sell_top_border);
    EXPECT_TRUE(f.buy_top_border);
  }
  // A column boundary ends and starts groups: row 1 first in its column.
  const single_detail::SingleStockTrades::OrderGroupFlags top =
      trades().GetOrderGroupFlags(trans, 1, 1, 2);
  EXPECT_TRUE(top.sell_start);
  EXPECT_TRUE(top.sell_end);
}

}  // namespace
