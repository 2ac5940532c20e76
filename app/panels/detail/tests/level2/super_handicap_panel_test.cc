// The level-2 window and its panel in headless windows, built from the skin
// package: the window's keys (Esc hides on its release, typed characters go
// to the owner), a new security cancelling the old one's requests, the book
// and queue display, the two lists (rows and their heights, older pages,
// the tick-to-trade link and its page limit), and the window's picture.
#include "app/panels/detail/super_handicap_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/charts/timesharing/super_fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "app/controls/dialog_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/tests/test_util.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"

namespace {

namespace structs = data_center::structs;
using data_center::StockHqRecord;

// The owner window: records the characters it receives.
class Owner : public DuiLib::WindowImplBase {
 public:
  // The characters in the order of their arrival.
  std::wstring chars;

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"1280,900\"><VerticalLayout/></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return L"Level2TestOwner"; }
  // Notes the character and still passes the message on, so the window behaves as it would without
  // the recording.
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
    if (msg == WM_CHAR)
      chars.push_back(static_cast<wchar_t>(wparam));
    return WindowImplBase::HandleMessage(msg, wparam, lparam);
  }
};

// Builds a quote whose book has the given number of levels. The bid volumes of levels 1 and 7 can
// be chosen, so two snapshots can differ at exactly those: Snapshot(10, 800, 300) bids 800, 201,
// 202, 203, 204, 205, 300, 207 and so on. The other volumes stay the same from call to call, which
// is what lets a test expect an empty change column.
StockHqRecord Snapshot(int levels, int64_t bid1 = 500, int64_t bid7 = 500) {
  StockHqRecord hq;
  hq.kind = 2;
  hq.market = 1;
  hq.code = "600000";
  hq.lastPrice = 10.5;
  hq.preClosePrice = 10.0;
  hq.openPrice = 10.1;
  hq.highPrice = 10.8;
  hq.lowPrice = 9.9;
  hq.change = 0.5;
  hq.changePercent = 5.0;
  hq.volume = 123456;
  hq.amount = 1.5e8;
  hq.avgPrice = 10.4;
  hq.statusCode = 0;
  hq.bidAskRatio = 0;
  // Large enough to be shown in units of 万 (10,000), and with a remainder that tells cutting from
  // rounding: 234.5678 appears as 234.
  hq.bidAskDiff = 2345678;
  for (int i = 0; i < levels; ++i) {
    // Asks rise and bids fall by 0.01 a level from 10.51 and 10.50, so the ask of level 4 is
    // 10.54.
    hq.book.Edit().askPrices.push_back(10.51 + 0.01 * i);
    hq.book.Edit().askVolumes.push_back(100 + i);
    hq.book.Edit().bidPrices.push_back(10.50 - 0.01 * i);
    hq.book.Edit().bidVolumes.push_back(i == 0 ? bid1 : i == 6 ? bid7 : 200 + i);
  }
  return hq;
}

// Takes the time as HHMMSS and stores it with three more digits for milliseconds: 101400 becomes
// 101400000, and its minute of the day is 10 * 60 + 14 = 614. The price varies with the time, so
// that rows differ.
structs::TickRecord Tick(int hhmmss, int kind = 1) {
  structs::TickRecord t;
  t.market = 1;
  t.code = "600000";
  t.time = hhmmss * 1000;
  t.minutes = static_cast<int16_t>(hhmmss / 10000 * 60 + hhmmss / 100 % 100);
  t.price = 10.0 + (hhmmss % 7) * 0.01;
  t.volume = 12;
  t.kind = static_cast<int16_t>(kind);
  return t;
}

// Unlike a tick, a trade keeps its time as plain HHMMSS. An even serial number gives side 1, an
// odd one side 2. The volume is in shares: the default 1234 is 12.34 hands.
structs::TransRecord Trade(int hhmmss, int64_t serial, int64_t volume = 1234) {
  structs::TransRecord t;
  t.time = hhmmss;
  t.serialNo = serial;
  t.side = static_cast<uint8_t>(1 + serial % 2);
  t.price = 10.02;
  t.volume = volume;
  return t;
}

// Gives each test a real frame and panel over recorded services. Requests are read back from the
// services, while data is either pushed into the panel directly or sent through the data center's
// signals.
class SuperHandicapPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    // Registration comes before the frame is made, because its skin names these classes.
    for (const auto* table :
         {&app_controls::LayoutControlClasses(), &app_controls::DialogControlClasses()}) {
      for (const app_controls::ControlClass& c : *table)
        DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
    }
    charts_test::RegisterCharts();
    // Both codes are needed: the second one is what the switch of security changes to.
    services_.AddCode(1, "600000", "PF", 2);
    services_.AddCode(1, "600001", "NX", 2);
    services_.market_status = 5;
    ASSERT_NE(owner_.Create(nullptr, L"owner", WS_POPUP, 0, 0, 0, 1280, 900), nullptr);
    ShowWindow(owner_.GetHWND(), SW_SHOW);
    frame_ = std::make_unique<SuperHandicapStockFrame>(owner_.GetHWND());
    ASSERT_NE(nullptr, frame_->GetHWND());
    panel_ = frame_->panel();
    ASSERT_NE(nullptr, panel_);
  }
  void TearDown() override {
    // The frame goes before the owner whose handle it was made with.
    frame_.reset();
    owner_.Close();
    dialog_test::Pump();
  }
  // The security is set before the window is shown, so showing it already has something to
  // request. The layout is then brought up to date, as the list tests start from the positions it
  // gives.
  void Open() {
    panel_->SetStock(1, L"600000", L"PF");
    frame_->ShowFrame();
    frame_->GetPaintManager()->UpdateLayout();
  }
  // An absent control gives a text of its own, so a check for an empty text cannot pass because a
  // name is wrong.
  std::wstring Text(const wchar_t* name) {
    DuiLib::CControlUI* c = panel_->Find(name);
    return c ? std::wstring(c->GetText().GetData()) : L"<absent>";
  }
  // Gives 0 when there is no such label, which no colour expected below equals.
  DWORD Colour(const wchar_t* name) {
    DuiLib::CLabelUI* l = panel_->Label(name);
    return l ? l->GetTextColor() : 0;
  }
  // The tick list |height| pixels high.
  void SizeList(DuiLib::CListUI* list, int height) {
    // The height decides how many rows a list shows. The first is 20 pixels and the others 21, so
    // 210 holds ten: 20 + 9 * 21 = 209.
    const RECT& r = list->GetPos();
    list->SetPos(RECT{r.left, r.top, r.left + 200, r.top + height});
  }
  void Save(const std::string& name) {
    HBITMAP bmp = frame_->GetPaintManager()->RenderToBitmap();
    std::filesystem::path dir = std::filesystem::path(VSKA_BINARY_DIR) / "test_output" / "level2";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(gfx::WritePng(bmp, (dir / (name + ".png")).string()));
    DeleteObject(bmp);
  }

  // The charts' own services; made first, so that the window's services
  // below are the quote access the window and its chart ask.
  fsline::testing::RecordingServices charts_;
  single_detail_test::RecordingServices services_;
  Owner owner_;
  // Declared after the owner and the services, so it is destroyed before them even without
  // TearDown.
  std::unique_ptr<SuperHandicapStockFrame> frame_;
  // Taken from the frame, so it has to be fetched again whenever the frame is replaced.
  SuperHandicapStockPanel* panel_ = nullptr;
};

TEST_F(SuperHandicapPanelTest, EscHidesOnItsReleaseAndTypedCharactersGoToTheOwner) {
  Open();
  ASSERT_TRUE(frame_->IsShown());
  ASSERT_TRUE(panel_->controller()->hq_registered());
  SendMessageW(frame_->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(frame_->IsShown()) << "not on the press";
  SendMessageW(frame_->GetHWND(), WM_KEYUP, VK_ESCAPE, 0);
  EXPECT_FALSE(frame_->IsShown());
  // Hidden: every request is cancelled.
  EXPECT_FALSE(panel_->controller()->hq_registered());
  // One cancel of each kind: a second one would mean that hiding had cancelled what was no longer
  // running.
  EXPECT_EQ(1, services_.Cancels());
  EXPECT_EQ(1, services_.QueueRequests(structs::E_HQ_PUSH_CANCEL));
  EXPECT_EQ(1, services_.TransRequests(structs::E_HQ_PUSH_CANCEL));
  SendMessageW(frame_->GetHWND(), WM_CHAR, L'6', 0);
  SendMessageW(frame_->GetHWND(), WM_CHAR, L'0', 0);
  // The owner's characters are checked after the pump, once the pending messages have been
  // handled. The window is hidden by now, and its characters still go through.
  dialog_test::Pump();
  EXPECT_EQ(L"60", owner_.chars);
  // Closing hides as well; showing again asks again.
  frame_->ShowFrame();
  EXPECT_TRUE(panel_->controller()->hq_registered());
  SendMessageW(frame_->GetHWND(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(frame_->IsShown());
  // Closing must leave the window itself alive, since the same frame is shown again after being
  // hidden.
  EXPECT_TRUE(::IsWindow(frame_->GetHWND()));
}

// Another security used to leave the shown one's flags set: the new one was
// never asked for and the old one's subscriptions stayed.
TEST_F(SuperHandicapPanelTest, ANewSecurityCancelsTheOldOnesRequests) {
  Open();
  // The count before the switch is also the index of the first request the switch sends, which is
  // how the cancel is picked out below.
  const size_t subscribed = services_.hq_requests.size();
  panel_->SetStock(1, L"600001", L"NX");
  // At least a cancel and a new subscription. This has to be fatal, as the next line indexes into
  // the list.
  ASSERT_GE(services_.hq_requests.size(), subscribed + 2);
  const auto& cancel = services_.hq_requests[subscribed];
  EXPECT_EQ(structs::E_HQ_PUSH_CANCEL, cancel.ePushFlag);
  EXPECT_EQ("600000", cancel.stocks[0].code);
  EXPECT_EQ(structs::E_HQ_PUSH_REG, services_.hq_requests.back().ePushFlag);
  EXPECT_EQ("600001", services_.hq_requests.back().stocks[0].code);
  // Index 0 is the subscription made by Open, so index 1 is the first request of the switch: the
  // cancel, still under the old code.
  EXPECT_EQ("600000", services_.queue_requests[1].code);
  EXPECT_EQ(structs::E_HQ_PUSH_CANCEL, services_.queue_requests[1].ePushFlag);
  EXPECT_EQ("600001", services_.queue_requests.back().code);
  EXPECT_EQ("600001", services_.trans_requests.back().code);
  EXPECT_TRUE(panel_->controller()->trans_registered());
  EXPECT_EQ(L"NX 600001", Text(L"level2_stockName"));
}

// A window made once the level-2 login holds hears no login state again:
// it shows the change columns all the same.
TEST_F(SuperHandicapPanelTest, AWindowMadeAfterTheLevel2LoginShowsTheChanges) {
  // The fixture's services report no level-2 login, so the window it made starts without the line.
  EXPECT_FALSE(panel_->level2_line());
  // The old window goes first and the flag is set before the new one is made: the new one has to
  // learn the state while it is being built, since no OnLoginStatus follows in this test.
  frame_.reset();
  services_.level2 = true;
  frame_ = std::make_unique<SuperHandicapStockFrame>(owner_.GetHWND());
  panel_ = frame_->panel();
  ASSERT_NE(nullptr, panel_);
  EXPECT_TRUE(panel_->level2_line());
  Open();
  panel_->PushHQInfo(Snapshot(10));
  // Two snapshots are needed, as a change is a difference: level 1 goes from 500 to 800 and shows
  // 300.
  panel_->PushHQInfo(Snapshot(10, 800, 300));
  EXPECT_EQ(L"300", Text(L"level2_Buychange1"));
}

TEST_F(SuperHandicapPanelTest, HeaderAndBook) {
  services_.level2 = true;
  Open();
  panel_->OnLoginStatus(5);
  ASSERT_TRUE(panel_->level2_line());
  panel_->PushHQInfo(Snapshot(10));
  EXPECT_EQ(L"10.50", Text(L"level2_stockPrice"));
  EXPECT_EQ(L"10.51", Text(L"level2_Sellp1"));
  EXPECT_EQ(L"10.50", Text(L"level2_Buyp1"));
  EXPECT_EQ(L"0.00", Text(L"level2_dWeiBi")) << "a ratio of 0 has no %";
  EXPECT_EQ(L"234万", Text(L"level2_dWeiCha"));
  // 500 to 800 at levels 1 and 7: 300 in red at both; 6 to 10 are
  // compared with the previous snapshot too.
  panel_->PushHQInfo(Snapshot(10, 800, 800));
  EXPECT_EQ(L"300", Text(L"level2_Buychange1"));
  EXPECT_EQ(L"300", Text(L"level2_Buychange7"));
  EXPECT_EQ(0xFFEA2827u, Colour(L"level2_Buychange7"));
  EXPECT_EQ(L"", Text(L"level2_Buychange2"));
  // Unchanged: nothing lingers.
  panel_->PushHQInfo(Snapshot(10, 800, 800));
  EXPECT_EQ(L"", Text(L"level2_Buychange7"));
  // A level of price 0 and volume 0.
  StockHqRecord empty = Snapshot(10, 800, 800);
  // Index 3 is level 4, whose controls carry the number 4.
  empty.book.Edit().askPrices[3] = 0;
  empty.book.Edit().askVolumes[3] = 0;
  // A negative difference is written out in full, while the positive one above was shortened to 万.
  empty.bidAskDiff = -1500000;
  panel_->PushHQInfo(empty);
  EXPECT_EQ(L"---", Text(L"level2_Sellp4"));
  EXPECT_EQ(L"---", Text(L"level2_Sellv4"));
  EXPECT_EQ(0xFF2C7EFFu, Colour(L"level2_Sellp4"));
  EXPECT_EQ(0xFFFDBE41u, Colour(L"level2_Sellv4"));
  EXPECT_EQ(L"-1500000", Text(L"level2_dWeiCha"));
  EXPECT_EQ(0x0FBA0Fu, Colour(L"level2_dWeiCha") & 0xFFFFFFu);
  // Suspended: the mark shows, the price stays, the day's values go and
  // the book keeps its texts.
  StockHqRecord suspended = Snapshot(10, 900, 900);
  // Status 9 is what the panel takes as suspended here. The bids of 900 in this snapshot must not
  // reach the book, so level 1 still reads 800 afterwards.
  suspended.statusCode = 9;
  panel_->PushHQInfo(suspended);
  EXPECT_TRUE(panel_->Find(L"level2_tingpai")->IsVisible());
  EXPECT_TRUE(panel_->suspended());
  EXPECT_EQ(L"10.50", Text(L"level2_stockPrice"));
  EXPECT_EQ(L"---", Text(L"level2_updown"));
  EXPECT_EQ(L"---", Text(L"level2_startPrice"));
  EXPECT_EQ(L"---", Text(L"level2_dWeiBi"));
  EXPECT_EQ(L"800", Text(L"level2_Buyv1")) << "the book stays";
  EXPECT_EQ(L"停牌", Text(L"level2_tradeStae"));
  // Without the level-2 line the change columns are not written.
  panel_->PushHQInfo(Snapshot(10, 800, 800));
  panel_->PushHQInfo(Snapshot(10, 500, 500));
  EXPECT_EQ(L"-300", Text(L"level2_Buychange1"));
  // With the line off, going from 500 to 900 would be a change of 400; the old -300 remaining
  // shows that the column was not touched.
  panel_->m_bLevel2Line = false;
  panel_->PushHQInfo(Snapshot(10, 900, 900));
  EXPECT_EQ(L"-300", Text(L"level2_Buychange1")) << "left as it was";
}

TEST_F(SuperHandicapPanelTest, OrderQueuesAndTheirTiles) {
  Open();
  panel_->PushHQInfo(Snapshot(10));
  structs::RegOrderQueue_ans ans;
  structs::OrderQueueLevel bid;
  bid.side = 1;
  bid.price = 10.5;
  // The average is the volume over the number of orders, 1500 / 7 = 214.2857, shown with two
  // decimals as 214.29. It comes from these two fields, not from the six orders listed below.
  bid.volume = 1500;
  bid.orderCount = 7;
  // Each pair is an order's volume and its mark. The marks 1, 2, 4, 8 and 16 have one look each; 6
  // is the sum of two of them and tells a comparison of whole values from a test of bits.
  bid.orders = {{100, 1}, {200, 2}, {300, 4}, {400, 8}, {500, 16}, {600, 6}};
  structs::OrderQueueLevel ask;
  ask.side = 2;
  ask.price = 10.51;
  // The ask level has a price but no orders, and without orders the price is not shown either.
  ans.levels = {bid, ask};
  panel_->PushOrderQueue(ans);
  EXPECT_EQ(L"214.29手/笔", Text(L"buyAverage"));
  EXPECT_EQ(L"1500手", Text(L"buyCount"));
  EXPECT_EQ(L"10.50", Text(L"buyPrice"));
  EXPECT_EQ(L"---", Text(L"sellPrice")) << "no queued orders";
  auto* tiles = static_cast<DuiLib::CContainerUI*>(panel_->Find(L"buy_tilelayout"));
  // Fatal, because the lambda below takes tiles by index without checking for null.
  ASSERT_EQ(6, tiles->GetCount());
  auto child = [&](int i, const wchar_t* name) {
    auto* box = static_cast<DuiLib::CContainerUI*>(tiles->GetItemAt(i));
    return box->FindSubControl(name);
  };
  // Tile by tile in the order of the marks: 1 greys the text, 2 shows the delete bar, 4 fills the
  // background, 8 colours the text and 16 the border.
  EXPECT_EQ(L"100", std::wstring(child(0, L"price")->GetText().GetData()));
  EXPECT_EQ(0xFFA6A6A6u, static_cast<DuiLib::CLabelUI*>(child(0, L"price"))->GetTextColor());
  EXPECT_TRUE(child(1, L"delete")->IsVisible());
  EXPECT_EQ(0xFFAC1B1Bu, child(1, L"delete")->GetBkColor());
  EXPECT_EQ(0xFFAC1B1Bu, child(2, L"price")->GetBkColor());
  EXPECT_EQ(0xFF9B752Fu, static_cast<DuiLib::CLabelUI*>(child(3, L"price"))->GetTextColor());
  EXPECT_EQ(0xFFAC1B1Bu, child(4, L"price")->GetBorderColor());
  EXPECT_FALSE(child(5, L"delete")->IsVisible()) << "6 is no mark";
  EXPECT_EQ(0u, child(5, L"price")->GetBkColor());
}

TEST_F(SuperHandicapPanelTest, ListRowsOlderTicksAndTheTickToTradeLink) {
  Open();
  panel_->PushHQInfo(Snapshot(10));
  DuiLib::CListUI* ticks = panel_->tick_list();
  DuiLib::CListUI* trades = panel_->trans_list();
  ASSERT_NE(nullptr, ticks);
  ASSERT_NE(nullptr, trades);
  SizeList(ticks, 210);
  SizeList(trades, 210);
  // 50 ticks, 3 seconds apart from 10:14:00.
  std::vector<structs::TickRecord> series;
  for (int i = 0; i < 50; ++i) {
    // Counted in seconds and then turned into HHMMSS, so that minutes carry over properly: tick 20
    // is 60 seconds after 10:14:00 and becomes 101500, not 101460.
    const int s = 10 * 3600 + 14 * 60 + 3 * i;
    series.push_back(Tick((s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60, i % 3));
  }
  panel_->PushTickData(series, false);
  // Ten rows fit, and the list starts at its end: of 50 ticks the last ten are shown, so the first
  // row is tick 40.
  ASSERT_EQ(10, ticks->GetCount());
  EXPECT_EQ(20, ticks->GetItemAt(0)->GetFixedHeight());
  for (int i = 1; i < 10; ++i)
    EXPECT_EQ(21, ticks->GetItemAt(i)->GetFixedHeight()) << i;
  EXPECT_EQ(40, panel_->tick_first_row());
  // The directions: 1 B, 0 N, others S.
  auto identify = [&](int row) {
    auto* box = static_cast<DuiLib::CContainerUI*>(ticks->GetItemAt(row));
    return std::wstring(box->FindSubControl(L"tickIdentify")->GetText().GetData());
  };
  EXPECT_EQ(L"B", identify(0));  // tick 40: kind 1
  EXPECT_EQ(L"S", identify(1));  // kind 2
  EXPECT_EQ(L"N", identify(2));  // kind 0

  // Scrolling up to the first row asks once for older ticks.
  const size_t queries = services_.tick_requests.size();
  auto* controller = panel_->controller();
  // Opening the window sent a tick query that nothing answered here. Its mark would hold back the
  // next query, so it is cleared by hand.
  controller->m_bTickReqPending = false;
  // The series was pushed to the panel past the controller. The controller has to hold it as well,
  // since the query's start is the number of ticks held, 50.
  controller->m_vecTick = series;
  // One row a step: 40 steps take the first row from 40 to 0, and reaching 0 sends the query.
  for (int i = 0; i < 40; ++i)
    panel_->ScrollTickList(false);
  ASSERT_EQ(queries + 1, services_.tick_requests.size());
  EXPECT_EQ(50, services_.tick_requests.back().start);
  // That query is still unanswered, so further steps at the top send nothing.
  for (int i = 0; i < 3; ++i)
    panel_->ScrollTickList(false);
  EXPECT_EQ(queries + 1, services_.tick_requests.size()) << "only redrawn";
  // 30 older ticks come: the first row is the tick it showed.
  std::vector<structs::TickRecord> longer;
  // These run from 09:50:00 to 09:50:29, before the series, and go in front of it.
  for (int i = 0; i < 30; ++i)
    longer.push_back(Tick(95000 + i));
  longer.insert(longer.end(), series.begin(), series.end());
  panel_->PushTickData(longer, false);
  // The view was at row 0; with 30 ticks put in front, the same tick is now row 30, so the list
  // does not jump under the reader.
  EXPECT_EQ(30, panel_->tick_first_row());
  EXPECT_EQ(std::to_wstring(101400), std::wstring(ticks->GetItemAt(0)->GetUserData().GetData()));

  // The trades of 10:15:03 after the tick at 10:15:00: 101501 to 101503.
  single_detail::TransSeries held;
  int64_t serial = 0;
  // The times lie on both edges of the range: the trade at the earlier tick's own second stays
  // out, the one at the later tick's second is in. 101502 occurs twice, so that both trades of one
  // second are seen to be marked.
  for (int t : {101459, 101500, 101501, 101502, 101502, 101503, 101504})
    held.push_back(Trade(t, serial++));
  panel_->PushTransData(held, -1);
  // The arguments are the time of the tick before and that of the tick chosen, in this order.
  panel_->LinkTradesToTick(L"101500", L"101503");
  int marked = 0;
  for (int i = 0; i < trades->GetCount(); ++i) {
    const std::wstring t = trades->GetItemAt(i)->GetUserData().GetData();
    const bool in = t == L"101501" || t == L"101502" || t == L"101503";
    EXPECT_EQ(in ? 0xFF373A40u : 0u, trades->GetItemAt(i)->GetBkColor()) << t;
    marked += in;
  }
  // 101501, 101502 twice and 101503.
  EXPECT_EQ(4, marked);
  // A trade's hands: 12 and a small .34; the time once per second, then
  // the numbers.
  auto* row = static_cast<DuiLib::CContainerUI*>(trades->GetItemAt(0));
  EXPECT_EQ(L"<f 2>{c #fdbe41}12{/c}</f><f 7>{c #fdbe41}.34{/c}</f>",
            std::wstring(row->FindSubControl(L"tickAccount")->GetText().GetData()));
  EXPECT_EQ(L"10:14:59", std::wstring(row->FindSubControl(L"tickTime")->GetText().GetData()));
  // Index 4 is the second trade of 10:15:02, so it shows its number, counted from one, in place of
  // the time.
  auto* same_second = static_cast<DuiLib::CContainerUI*>(trades->GetItemAt(4));
  EXPECT_EQ(L"5", std::wstring(same_second->FindSubControl(L"tickTime")->GetText().GetData()));
}

TEST_F(SuperHandicapPanelTest, OlderTradesForOneTickStopAfterTenPages) {
  Open();
  DuiLib::CListUI* trades = panel_->trans_list();
  SizeList(trades, 210);
  auto* controller = panel_->controller();
  // The newest 100 trades, from index 20000 of the day, at 14:00:00 on.
  structs::RegTransData_ans page;
  // Ten trades a second, from 14:00:00 to 14:00:09, with the serial numbers 20000 to 20099.
  for (int i = 0; i < 100; ++i)
    page.records.push_back(Trade(140000 + i / 10, 20000 + i, 100));
  // The first index follows from the total less the trades received: 20100 - 100 = 20000.
  page.total = 20100;
  structs::ResultMsg msg;
  // The answer has to carry the id of the controller's own request to be taken as its page.
  msg.reqId = controller->m_nTransReqId;
  data_center::DataCenterSignals::GetInstance()->transData(page, {}, msg);
  ASSERT_EQ(20000, controller->trans_first_index());
  // A tick of 09:31 whose trades are older than every page that comes.
  const size_t before = services_.trans_requests.size();
  // Fifteen rounds go beyond the ten pages allowed, so the last five show that the limit holds.
  for (int round = 0; round < 15; ++round) {
    panel_->LinkTradesToTick(L"93000", L"93100");
    // True as long as this round sent a request: round 0 expects one more than before, round 1 two
    // more. From round 10 on the count stands still, and no page is answered that was not asked
    // for.
    if (services_.trans_requests.size() == before + static_cast<size_t>(round) + 1) {
      structs::RegTransData_ans older;
      // Each page is the 1000 trades before those held, 19000 to 19999 first, and moves the first
      // index down by 1000. After ten pages it is 10000, so the limit ends the search and not the
      // start of the day.
      const int32_t first = controller->trans_first_index();
      for (int i = 0; i < 1000; ++i)
        older.records.push_back(Trade(130000, first - 1000 + i, 100));
      older.total = first;
      msg.reqId = controller->m_nTransHisReqId;
      data_center::DataCenterSignals::GetInstance()->transData(older, {}, msg);
    }
  }
  EXPECT_EQ(before + 10, services_.trans_requests.size());
  EXPECT_EQ(10, panel_->trade_pages_asked());
  // Another tick may ask again.
  panel_->LinkTradesToTick(L"92900", L"92959");
  EXPECT_EQ(before + 11, services_.trans_requests.size());
}

TEST_F(SuperHandicapPanelTest, TheWindowsPicture) {
  services_.level2 = true;
  Open();
  panel_->OnLoginStatus(5);
  panel_->PushHQInfo(Snapshot(10));
  // The second snapshot fills the change columns, with a rise at level 1 and a fall at level 7, so
  // both are in the picture.
  panel_->PushHQInfo(Snapshot(10, 800, 300));
  structs::GetMinData_ans minutes;
  for (int i = 0; i < 150; ++i) {
    structs::MinutePoint p;
    // The minutes leap over the midday break: point 120 is 690 and point 121 is 781.
    p.minute = static_cast<int16_t>(i <= 120 ? 570 + i : 781 + i - 121);
    p.price = 10.0 + 0.3 * std::sin(i / 11.0);
    p.price2 = 10.0 + 0.1 * std::sin(i / 20.0);
    p.volume = 100 * (100 + (i * 53) % 700);
    minutes.vecMinute.push_back(p);
  }
  minutes.preClose = 10.0;
  structs::GetMinData_req req;
  req.market = 1;
  req.code = "600000";
  structs::ResultMsg msg;
  // Minute answers are told apart by the code as a number, not by a request counter.
  msg.reqId = 600000;
  data_center::DataCenterSignals::GetInstance()->rtMinData(minutes, req, msg);
  std::vector<structs::TickRecord> ticks;
  for (int i = 0; i < 30; ++i) {
    const int s = 10 * 3600 + 15 * 60 + 3 * i;
    ticks.push_back(Tick((s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60, i % 3));
  }
  panel_->PushTickData(ticks, false);
  single_detail::TransSeries trades;
  // Three trades share a second, so the picture has rows with a time and rows with a number. Every
  // fourth trade has 34 shares more than whole hands, which shows the small decimals.
  for (int i = 0; i < 40; ++i)
    trades.push_back(Trade(101500 + i / 3, i, 100 * (1 + i % 9) + (i % 4 == 0 ? 34 : 0)));
  panel_->PushTransData(trades, -1);
  structs::RegOrderQueue_ans queues;
  structs::OrderQueueLevel bid;
  bid.side = 1;
  bid.price = 10.5;
  bid.volume = 1500;
  bid.orderCount = 7;
  // The marks repeat after five orders, so twelve tiles show each look at least twice.
  for (int m = 0; m < 12; ++m)
    bid.orders.push_back({10 + m * 7, (1 << (m % 5))});
  // Copied after the orders are filled in, so the sell side has the same tiles and the same
  // average.
  structs::OrderQueueLevel ask = bid;
  ask.side = 2;
  ask.price = 10.51;
  queues.levels = {bid, ask};
  panel_->PushOrderQueue(queues);
  Save("level2_window");
  // The picture is for the eye; this checks by value that the sell side, too, is filled: 1500 / 7
  // again.
  EXPECT_EQ(L"214.29手/笔", Text(L"sellAverage"));
}

}  // namespace
