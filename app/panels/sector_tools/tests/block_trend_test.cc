/*
 * Tests a market trend page from its network registrations up to its popup, with a fake service
 * layer that records outgoing requests, copied texts and opened pages. No real answers arrive: a
 * test reads the request ids the page holds, builds an answer and passes it to the callback
 * itself, then checks controls found by name. The fake is constructed before the objects under
 * test, so it is there for the requests they send on creation and is destroyed after them. Strings
 * in answers and in the code store are GBK, while controls hold wide text, hence the conversions.
 */
#include "app/panels/sector_tools/block_trend_panel.h"

#include <gtest/gtest.h>

#include "app/controls/polygon_label_ui.h"
#include "app/panels/sector_tools/block_trend_controller.h"
#include "app/panels/sector_tools/block_trend_styles.h"
#include "app/panels/sector_tools/constituent_ranking_frame.h"
#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace structs = data_center::structs;
using sector_test::FakeServices;

// Flattens quotes to "market:code" strings in arrival order, so one comparison checks which
// records got through, with which market, and in what order.
class RecordingTrendHandler : public IHqBlockTrendHanlder {
 public:
  void OnMarketDataChanged() override { ++changes; }
  void OnIndexQuotes(const std::vector<data_center::StockHqRecord>& r) override {
    for (const auto& x : r)
      codes.push_back(std::to_string(x.market) + ":" + x.code);
  }
  int changes = 0;
  std::vector<std::string> codes;
};

// Emits through the process-wide signal object rather than calling the controller, so a test using
// it also proves that the controller listens to that signal.
void NetStatus(int32_t state) {
  structs::NetStatus s;
  s.state = state;
  data_center::DataCenterSignals::GetInstance()->netStatus(s);
}

TEST(BlockTrendControllerTest, StartsOnceStopsWhatItStartedAndRegistersAgainAfterADrop) {
  FakeServices services;
  MarketBlockTrendController controller;
  controller.Stop();  // nothing started: nothing sent
  EXPECT_TRUE(services.list_requests.empty());
  EXPECT_TRUE(services.hq_requests.empty());

  controller.Start();
  // The second Start must add nothing: the counts checked next are those of a single start, three
  // list requests and one index registration.
  controller.Start();
  // These sizes are asserted rather than expected because the lines after them index into the
  // containers.
  ASSERT_EQ(services.list_requests.size(), 3u);
  EXPECT_EQ(services.list_requests[0].blockType, 0);
  EXPECT_EQ(services.list_requests[1].blockType, 2);
  EXPECT_EQ(services.list_requests[2].blockType, 30);
  EXPECT_EQ(services.list_requests[0].reserved[0], 15);
  EXPECT_EQ(services.list_requests[0].ePushFlag, structs::E_HQ_PUSH_REG);
  ASSERT_EQ(services.hq_requests.size(), 1u);
  const structs::RegStockHq_req& req = services.hq_requests[0];
  EXPECT_EQ(req.kind, 11);
  EXPECT_EQ(req.level, 1);
  ASSERT_EQ(req.stocks.size(), 5u);
  EXPECT_EQ(req.stocks[0].code, "000016");
  EXPECT_EQ(req.stocks[4].code, "399678");

  // A connected status while registered sends nothing more.
  NetStatus(structs::NET_STATE_CONNECTED);
  EXPECT_EQ(services.list_requests.size(), 3u);
  // A drop forgets the registrations; the reconnection makes them anew.
  NetStatus(structs::NET_STATE_DISCONNECTED);
  EXPECT_FALSE(controller.lists_subscribed());
  NetStatus(structs::NET_STATE_CONNECTED);
  // The reconnection repeats the full set without another Start call: 3 + 3 list requests and 1 +
  // 1 index registrations.
  EXPECT_EQ(services.list_requests.size(), 6u);
  EXPECT_EQ(services.hq_requests.size(), 2u);

  controller.Stop();
  // Stop sends one cancellation for each of the three lists, so 6 becomes 9. Cancellations are
  // recorded in the same containers as registrations and differ in the push flag.
  ASSERT_EQ(services.list_requests.size(), 9u);
  EXPECT_EQ(services.list_requests.back().ePushFlag, structs::E_HQ_PUSH_CANCEL);
  EXPECT_EQ(services.hq_requests.back().ePushFlag, structs::E_HQ_PUSH_CANCEL);
  controller.Stop();
  // Once stopped, the controller holds no registrations, so a repeated Stop must leave the count
  // at 9.
  EXPECT_EQ(services.list_requests.size(), 9u);
}

TEST(BlockTrendControllerTest, NothingGoesOutWhileDisconnectedAndARefusalIsRetried) {
  FakeServices services;
  services.connected = false;
  MarketBlockTrendController controller;
  controller.Start();
  EXPECT_TRUE(services.list_requests.empty());
  // Setting the flag sends no status signal, so here it is the explicit Start that makes the
  // controller try again.
  services.connected = true;
  services.accept = false;
  controller.Start();
  EXPECT_FALSE(controller.index_registered());
  services.accept = true;
  controller.Start();
  EXPECT_TRUE(controller.index_registered());
  EXPECT_EQ(services.list_requests.size(), 3u);
  // The index registration went out twice, once refused and once accepted, while the three lists
  // were recorded just once in total. A refusal must therefore leave the index part unregistered,
  // or the next Start would skip it.
  EXPECT_EQ(services.hq_requests.size(), 2u);
  controller.Stop();
}

TEST(BlockTrendControllerTest, OnlyTheFiveIndicesWithTheirMarketsReachThePage) {
  FakeServices services;
  MarketBlockTrendController controller;
  RecordingTrendHandler handler;
  controller.set_handler(&handler);
  structs::RegStockHq_ans ans;
  // Records pile up in ans and are not cleared between callbacks, so the second call carries all
  // five and still has to drop the first three.
  auto add = [&](int16_t market, const std::string& code) {
    data_center::StockHqRecord r;
    r.market = market;
    r.code = code;
    ans.stocks.push_back(r);
  };
  add(0, "000016");   // wrong market
  add(1, "0000160");  // longer code
  add(1, "600000");
  structs::ResultMsg ok;
  controller.OnStockHqCallback(ans, {}, ok);
  EXPECT_TRUE(handler.codes.empty());
  add(1, "000905");
  add(0, "399678");
  controller.OnStockHqCallback(ans, {}, ok);
  // Market and full code must both match: 000016 was dropped under market 0, and 0000160 was not
  // accepted as a prefix match. The two that pass keep their order.
  EXPECT_EQ(handler.codes, (std::vector<std::string>{"1:000905", "0:399678"}));
  structs::ResultMsg bad;
  bad.code = 1;
  // The answer still holds two valid indices, so an unchanged count shows that a nonzero result
  // code discards the whole answer before any record is looked at.
  controller.OnStockHqCallback(ans, {}, bad);
  EXPECT_EQ(handler.codes.size(), 2u);
  // List answers carry no quotes to the page; a successful one is reported as a plain change
  // notice, even when empty, and a failed one is not reported.
  controller.OnType2StockSimpleHQInfoCallback({}, {}, bad);
  EXPECT_EQ(handler.changes, 0);
  controller.OnType2StockSimpleHQInfoCallback({}, {}, ok);
  EXPECT_EQ(handler.changes, 1);
}

// Adds no handlers of its own; it exists because the page's Create takes a notify pump.
class WindowPump : public DuiLib::CNotifyPump {};

// Creating the page already sends its first requests, so tests that count requests start from one
// comment request, not zero.
class BlockTrendPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sector_test::LoadSkin());
    host_ = new DuiLib::CVerticalLayoutUI;
    // From here the paint manager owns host_ as its root and deletes it, so the fixture must not.
    pm_.AttachDialog(host_);
    // The store is filled before the page is created, so names are available from the first
    // drawing on. Tests that need an unknown block use a code not listed here.
    services_.AddCode(8, "885301", sysapi::WideToGbk(L"人工智能"), 24);
    services_.AddCode(8, "880301", sysapi::WideToGbk(L"银行"), 22);
    services_.AddCode(1, "600000", sysapi::WideToGbk(L"浦发银行"), 2);
    services_.AddCode(1, "000016", sysapi::WideToGbk(L"上证50"), 1);
    panel_ = new MarketHushenToolBlockTrendPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, &pump_));
  }
  // Rows built from one template repeat the same control names, so pass the row as the second
  // argument; without it the whole page is searched.
  DuiLib::CControlUI* Find(const wchar_t* name, DuiLib::CControlUI* in = nullptr) {
    return pm_.FindSubControlByName(in ? in : panel_, name);
  }
  std::wstring TextOf(const wchar_t* name, DuiLib::CControlUI* in = nullptr) {
    DuiLib::CControlUI* c = Find(name, in);
    return c ? std::wstring(c->GetText().GetData()) : L"<none>";
  }
  // The id decides where the answer goes: pass the page's industry or concept request id, or
  // another number to test that the answer is ignored.
  data_wapi_signal::GetLeadingBlockRsp Leading(int64_t id,
                                               std::vector<std::pair<std::string, int>> blocks) {
    data_wapi_signal::GetLeadingBlockRsp rsp;
    rsp.request.requestId = id;
    for (auto& [code, heat] : blocks) {
      data_wapi_signal::LeadingBlockItem item;
      item.blockCode = code;
      item.blockHotValue = heat;
      rsp.blocks.push_back(item);
    }
    return rsp;
  }
  void Comment(int ok, const std::wstring& text) {
    data_wapi_signal::GetBlockTrendCommentRsp rsp;
    rsp.comment = sysapi::WideToGbk(text);
    panel_->OnBlockTrendCommentRsp(ok, rsp);
  }
  // Members are destroyed in reverse order, so the paint manager and its controls go before the
  // pump and the services they may still use. Keep this order.
  FakeServices services_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHushenToolBlockTrendPanel* panel_ = nullptr;
};

TEST_F(BlockTrendPanelTest, CreationAsksForBothBlockKindsStylesAndTheComment) {
  EXPECT_EQ(services_.leading, (std::vector<std::wstring>{L"行业板块", L"概念板块"}));
  EXPECT_EQ(services_.bull_requests, 1);
  EXPECT_EQ(services_.comment_requests, 1);
  // The two ids must differ because the answers have the same type and are told apart by id alone.
  EXPECT_NE(panel_->industry_request_id(), panel_->concept_request_id());
  // The five index rows in code order, each with its style.
  for (const char* code : {"000016", "000300", "000905", "399006", "399678"})
    ASSERT_NE(panel_->IndexRow(code), nullptr) << code;
  EXPECT_EQ(TextOf(L"style_name", panel_->IndexRow("000300")), L"蓝筹股");
  // The tag holds the row's market, which is 0 for this index; with the code in the user data it
  // is enough to open the index page.
  EXPECT_EQ(panel_->IndexRow("399006")->GetTag(), 0u);
}

TEST_F(BlockTrendPanelTest, IndexRowsShowPricesRatiosAndTheMemberBar) {
  data_center::StockHqRecord missing;
  missing.market = 1;
  missing.code = "000016";
  // A last price of zero means no price yet, so both price and ratio show dashes in the neutral
  // colour instead of 0.00.
  missing.lastPrice = 0;
  data_center::StockHqRecord flat;
  flat.market = 1;
  flat.code = "000300";
  flat.lastPrice = 3561.42;
  flat.preClosePrice = 3561.50;
  // Rounded to two decimals this would read -0.00%; the row must drop the sign and show 0.00%. The
  // price colour still reports the fall, as 3561.42 is below 3561.50.
  flat.changePercent = -0.004;
  flat.stat.riseCount = 120;
  flat.stat.flatCount = 30;
  flat.stat.fallCount = 150;
  panel_->OnIndexQuotes({missing, flat});
  DuiLib::CControlUI* row = panel_->IndexRow("000016");
  EXPECT_EQ(TextOf(L"new_price", row), L"---");
  EXPECT_EQ(TextOf(L"chg_ratio", row), L"---");
  auto* price = static_cast<DuiLib::CLabelUI*>(Find(L"new_price", row));
  EXPECT_EQ(price->GetTextColor(), 0xFFBCBFC4u);
  row = panel_->IndexRow("000300");
  EXPECT_EQ(TextOf(L"new_price", row), L"3561.42");
  EXPECT_EQ(TextOf(L"chg_ratio", row), L"0.00%");
  EXPECT_EQ(static_cast<DuiLib::CLabelUI*>(Find(L"new_price", row))->GetTextColor(),
            0xFF0FBA0Fu);  // below the previous close
  auto* bar = static_cast<CPolygonMultiLabelUI*>(
      Find(L"up_down_comparison", row)->GetInterface(L"PolygonMultiLabel"));
  // GetInterface returns null for a control of another class, so this checks that the layout
  // really built the polygon bar under that name.
  ASSERT_NE(bar, nullptr);
}

TEST_F(BlockTrendPanelTest, TheFirstCommentDrawsTheTilesAndLaterLeadingAnswersDrawAtOnce) {
  panel_->OnLeadingBlockRsp(1, Leading(panel_->industry_request_id(), {{"880301", 10}}));
  panel_->OnLeadingBlockRsp(1, Leading(panel_->concept_request_id(), {{"885301", 55}}));
  DuiLib::CControlUI* industry = Find(L"industry_block_info_1");
  ASSERT_NE(industry, nullptr);
  // A tile keeps the code of its block in its user data, so an empty string means the tile has not
  // been drawn. Both leading answers are held in the page at this point.
  EXPECT_EQ(industry->GetUserData(), L"");  // not drawn before the first comment
  // The first comment ends the initial load and draws the tiles from the stored answers, so all
  // parts appear together.
  Comment(1, L"市场今日震荡上行。");
  EXPECT_FALSE(panel_->first_load_pending());
  EXPECT_EQ(industry->GetUserData(), L"880301");
  EXPECT_EQ(TextOf(L"name", industry), L"银行");
  EXPECT_EQ(TextOf(L"value", industry), L"10");
  EXPECT_EQ(industry->GetBkColor(), 0xFF3B3D46u);
  EXPECT_EQ(TextOf(L"comment_rich_edit"), L"市场今日震荡上行。");
  EXPECT_EQ(TextOf(L"limit1_label"), L"0");
  EXPECT_EQ(TextOf(L"limit11_label"), L"100");

  // A later answer is drawn at once; one for a foreign id changes nothing.
  panel_->OnLeadingBlockRsp(1, Leading(panel_->concept_request_id(), {{"885301", 101}}));
  DuiLib::CControlUI* concept_tile = Find(L"concept_block_info_1");
  // The value is shown as received, not cut to the 100 at the end of the scale, and a heat above
  // that end still gets a colour.
  EXPECT_EQ(TextOf(L"value", concept_tile), L"101");
  EXPECT_EQ(concept_tile->GetBkColor(), 0xFFD2080Bu);
  panel_->OnLeadingBlockRsp(1, Leading(9999, {{"880301", 70}}));
  EXPECT_EQ(TextOf(L"value", industry), L"10");
  // A failed answer, or one whose every item is broken, keeps what is shown.
  panel_->OnLeadingBlockRsp(0, Leading(panel_->industry_request_id(), {}));
  EXPECT_EQ(panel_->industry_blocks().size(), 1u);
  // The success flag alone is not enough to replace the list: neither code is usable, so nothing
  // would remain and the earlier block stays.
  panel_->OnLeadingBlockRsp(1, Leading(panel_->industry_request_id(), {{"--", 70}, {"x1", 60}}));
  EXPECT_EQ(panel_->industry_blocks().size(), 1u);
  EXPECT_EQ(TextOf(L"value", industry), L"10");

  // Another indicator: white tiles, concept_tile tiles without a number.
  panel_->OnIndicatorSelect(1);
  EXPECT_EQ(industry->GetBkColor(), 0xFFFFFFFFu);
  EXPECT_EQ(TextOf(L"value", industry), L"10");
  EXPECT_EQ(TextOf(L"value", concept_tile), L"");
}

TEST_F(BlockTrendPanelTest, TilesDrawnBeforeTheStoreKnewTheirBlocksGetTheirNamesLater) {
  panel_->OnLeadingBlockRsp(1, Leading(panel_->industry_request_id(), {{"880302", 30}}));
  Comment(1, L"x");
  DuiLib::CControlUI* tile = Find(L"industry_block_info_1");
  // An unknown code still gets a tile, just with an empty name. The change notice below looks the
  // name up again, without a new leading answer.
  EXPECT_EQ(TextOf(L"name", tile), L"");
  services_.AddCode(8, "880302", sysapi::WideToGbk(L"券商"), 22);
  panel_->OnMarketDataChanged();
  EXPECT_EQ(TextOf(L"name", tile), L"券商");
}

TEST_F(BlockTrendPanelTest, AFailedFirstCommentDrawsNothingButEndsTheFirstLoad) {
  panel_->OnLeadingBlockRsp(1, Leading(panel_->industry_request_id(), {{"880301", 10}}));
  Comment(0, L"");
  // The flag must clear on failure too; otherwise the page would keep waiting for its first load
  // and later leading answers would not be drawn.
  EXPECT_FALSE(panel_->first_load_pending());
  EXPECT_EQ(Find(L"industry_block_info_1")->GetUserData(), L"");
  Comment(1, L"午后走强");
  EXPECT_EQ(TextOf(L"comment_rich_edit"), L"午后走强");
}

TEST_F(BlockTrendPanelTest, BullStylesScaleTheirBarsToTheLargestValue) {
  // The stock is known but its quote is all zeros, which is why the price column shows dashes
  // below.
  services_.Quote(1, "600000", 0, 0, 0);
  data_wapi_signal::GetBullStockStyleRsp rsp;
  for (double v : {0.5, 0.25, 0.0}) {
    data_wapi_signal::BlockTrendItem item;
    item.market = 1;
    item.stockCode = "600000";
    item.stockName = sysapi::WideToGbk(L"浦发银行");
    item.description = sysapi::WideToGbk(L"低估值");
    item.styleValue = v;
    rsp.styles.push_back(item);
  }
  sector_tools::BlockTrendStyles& styles = panel_->styles();
  styles.OnBullStockStyleRsp(1, rsp);
  styles.RenderBullStockStyles();
  auto* list = static_cast<DuiLib::CListUI*>(Find(L"single_stock_trend_list"));
  ASSERT_EQ(list->GetCount(), 3);
  // The largest value takes 0.9 of the width and the others scale against it: 0.25 / 0.5 * 0.9 =
  // 0.45. The text is the value times 100 and does not depend on the largest.
  const double kEnds[] = {0.9, 0.45, 0};
  const wchar_t* kTexts[] = {L"50", L"25", L"0"};
  for (int i = 0; i < 3; ++i) {
    DuiLib::CControlUI* row = list->GetItemAt(i);
    EXPECT_EQ(TextOf(L"style_val", row), kTexts[i]);
    EXPECT_DOUBLE_EQ(Find(L"style_val", row)->GetFloatPercent().right, kEnds[i]);
    EXPECT_EQ(TextOf(L"now_price", row), L"---");  // no price yet
    EXPECT_EQ(row->GetUserData(), L"600000");
  }
  // A failed answer keeps the styles shown.
  styles.OnBullStockStyleRsp(0, {});
  EXPECT_EQ(styles.styles().size(), 3u);
  // Fifteen entries reaching the page: ten rows, drawn again with the
  // store's next change.
  rsp.styles.resize(15, rsp.styles[0]);
  panel_->OnBullStockStyleRsp(1, rsp);
  panel_->OnMarketDataChanged();
  // The list is cut to ten rows when drawn. The count changes after the market data notice because
  // that is what redraws the styles here.
  EXPECT_EQ(list->GetCount(), 10);
}

TEST_F(BlockTrendPanelTest, SixtyTicksAskForOneCommentAndCopyTakesTheShownText) {
  Comment(1, L"两市成交放量");
  sector_tools::BlockTrendStyles& styles = panel_->styles();
  for (int i = 0; i < 59; ++i)
    styles.CommentTick();
  // The single request is the one from creation. After 59 ticks the countdown has gone from 60 to
  // 1, and the next tick sends the request and starts again at 60.
  EXPECT_EQ(services_.comment_requests, 1);
  EXPECT_EQ(TextOf(L"time_num"), L"1");
  styles.CommentTick();
  EXPECT_EQ(services_.comment_requests, 2);
  EXPECT_EQ(TextOf(L"time_num"), L"60");
  styles.OnCopyComment();
  ASSERT_EQ(services_.copied.size(), 1u);
  // Text goes to the clipboard service in GBK, so it is converted back before comparing.
  EXPECT_EQ(sysapi::GbkToWide(services_.copied[0]), L"两市成交放量");
}

TEST_F(BlockTrendPanelTest, TilesOpenTheirBlockAndListsOpenTheirRows) {
  panel_->OnLeadingBlockRsp(1, Leading(panel_->industry_request_id(), {{"880301", 10}}));
  Comment(1, L"x");
  DuiLib::CControlUI* tile = Find(L"industry_block_info_1");
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_DBCLICK;
  msg.pSender = tile;
  // Calling the control's own event source runs the handlers attached to it, so no window or mouse
  // message is needed.
  tile->OnNotify(&msg);
  ASSERT_EQ(services_.pages.opened.size(), 1u);
  EXPECT_EQ(services_.pages.opened[0], L"block:880301");
  EXPECT_EQ(services_.pages.sources[0], 18);
  // An index row activates its index page.
  DuiLib::CControlUI* row = panel_->IndexRow("000016");
  // The test passes the row's tag and user data to the opener itself, which checks that the row
  // carries the right market and code.
  EXPECT_TRUE(
      OpenSecurityDetail(static_cast<int16_t>(row->GetTag()), row->GetUserData().GetData()));
  EXPECT_EQ(services_.pages.opened.back(), L"index:1:000016");
  // An unknown security opens nothing.
  EXPECT_FALSE(OpenSecurityDetail(1, L"999999"));
  EXPECT_EQ(services_.pages.opened.size(), 2u);
}

// The styles and comment over the page's layout alone, with an owner that
// counts what it is asked for.
class BlockTrendStylesTest : public ::testing::Test, public sector_tools::IBlockTrendStylesOwner {
 protected:
  // Only the layout is built, not the page class, so no request is sent on creation and the
  // request counters start at zero.
  void SetUp() override {
    ASSERT_TRUE(sector_test::LoadSkin());
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    DuiLib::CDialogBuilder builder;
    page_ = builder.Create(MarketHushenToolBlockTrendPanel::kLayout, nullptr, nullptr, &pm_, host_);
    ASSERT_NE(page_, nullptr);
  }
  // The interface method is const but hands out a pointer through which the paint manager can be
  // changed, hence the cast.
  DuiLib::CPaintManagerUI* StylesPaintManager() const override {
    return const_cast<DuiLib::CPaintManagerUI*>(&pm_);
  }
  DuiLib::CControlUI* StylesPage() const override { return page_; }
  void RequestComment() override { ++asked_; }
  std::wstring TextOf(const wchar_t* name) {
    DuiLib::CControlUI* c = pm_.FindSubControlByName(page_, name);
    return c ? std::wstring(c->GetText().GetData()) : L"<none>";
  }
  FakeServices services_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  DuiLib::CControlUI* page_ = nullptr;
  int asked_ = 0;
};

TEST_F(BlockTrendStylesTest, TheCountdownAsksItsOwnerAndUnhookedItTouchesNoControl) {
  sector_tools::BlockTrendStyles styles(this);
  // Before its controls are found: nothing drawn, the countdown still runs.
  styles.SetComment(sysapi::WideToGbk(L"早盘"));
  styles.ShowComment();
  styles.OnCopyComment();
  EXPECT_TRUE(services_.copied.empty());
  EXPECT_EQ(TextOf(L"comment_rich_edit"), L"");

  styles.Hook();
  styles.ShowComment();
  EXPECT_EQ(TextOf(L"comment_rich_edit"), L"早盘");
  styles.StartCommentTimer();
  EXPECT_EQ(TextOf(L"time_num"), L"60");
  // The timer's own notification ticks it; another timer's does not.
  DuiLib::CControlUI* layout = pm_.FindSubControlByName(page_, L"comment_vlayout");
  ASSERT_NE(layout, nullptr);
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_TIMER;
  msg.pSender = layout;
  // Notifications are filtered by timer id in wParam; an id that is one off must leave the
  // countdown at 60.
  msg.wParam = sector_tools::BlockTrendStyles::kCommentTimerId + 1;
  layout->OnNotify(&msg);
  EXPECT_EQ(styles.countdown(), 60);
  msg.wParam = sector_tools::BlockTrendStyles::kCommentTimerId;
  layout->OnNotify(&msg);
  EXPECT_EQ(styles.countdown(), 59);
  EXPECT_EQ(TextOf(L"time_num"), L"59");
  // One tick came from the notification, so 59 more complete the sixty: the owner is asked once
  // and the countdown restarts.
  for (int i = 0; i < 59; ++i)
    styles.CommentTick();
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(services_.comment_requests, 0);  // the owner asks, not the part
  EXPECT_EQ(TextOf(L"time_num"), L"60");
  // Moves the countdown off 60 first, so that the check after stopping proves a reset and not just
  // an untouched value.
  styles.CommentTick();
  styles.StopCommentTimer();
  EXPECT_EQ(styles.countdown(), 60);
  EXPECT_EQ(TextOf(L"time_num"), L"60");

  // Unhooked, the timer's notifications reach it no more.
  styles.Unhook();
  // The message still carries the right timer id and would have counted down before, so only the
  // removed handler explains the unchanged 60.
  layout->OnNotify(&msg);
  EXPECT_EQ(styles.countdown(), 60);
  styles.CommentTick();
  // A direct tick after Unhook must not write to the label, which keeps its last text.
  EXPECT_EQ(TextOf(L"time_num"), L"60");
}

// The frame is made in SetUp, not as a plain member, so that the skin and store are ready first.
// It is declared after its owner window and is therefore destroyed before it.
class ConstituentFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sector_test::LoadSkin());
    services_.AddCode(8, "885301", sysapi::WideToGbk(L"人工智能"), 24);
    services_.AddCode(1, "600000", sysapi::WideToGbk(L"浦发银行"), 2);
    services_.Quote(1, "600000", 7.70, 0.08, 1.05);
    frame_ = std::make_unique<MarketBlockConstituentStockRankingFrame>(owner_.GetHWND());
  }
  // The rectangle is relative to the owner window, as the expected positions add the owner's left
  // edge. Only the horizontal edges vary, since the popup's top does not follow the tile.
  BlockHoverInfo Info(int left, int right, const std::wstring& code) {
    BlockHoverInfo info;
    info.rect = RECT{left, 100, right, 146};
    info.code = code;
    info.heat = L"55";
    return info;
  }
  data_wapi_signal::GetBlockConstituentStockHotRsp Answer(int64_t id, int n) {
    data_wapi_signal::GetBlockConstituentStockHotRsp rsp;
    rsp.request.requestId = id;
    for (int i = 0; i < n; ++i) {
      data_wapi_signal::BlockConstituentStockHotItem item;
      item.market = 1;
      // The field named blockCode carries a stock code in this answer. Only the first stock is in
      // the store; the others test rows without a name or quote.
      item.blockCode = i == 0 ? "600000" : "600001";
      item.blockHotValue = 90 - i;
      rsp.blocks.push_back(item);
    }
    return rsp;
  }
  FakeServices services_;
  sector_test::OwnerWindow owner_;
  std::unique_ptr<MarketBlockConstituentStockRankingFrame> frame_;
};

TEST_F(ConstituentFrameTest, PlacesItselfBesideTheTileOrLeftOfItNearTheEdge) {
  RECT owner{};
  ::GetWindowRect(owner_.GetHWND(), &owner);
  const struct {
    // x is the expected left edge within the owner. The popup is 337 wide with a gap of 10: to the
    // right it starts at 200 + 10 = 210, to the left at 800 - 347 = 453.
    int left, right, x;
  } kCases[] = {{100, 200, 210}, {800, 900, 453}};  // 900 + 347 > 1200: left - 347
  for (const auto& c : kCases) {
    frame_->Show(Info(c.left, c.right, L"885301"));
    RECT rc{};
    ::GetWindowRect(frame_->GetHWND(), &rc);
    EXPECT_EQ(rc.left, owner.left + c.x) << c.left;
    // The top is measured from the owner's bottom edge, so a popup 503 high ends 84 pixels above
    // that edge whichever tile is hovered.
    EXPECT_EQ(rc.top, owner.bottom - 587);
    EXPECT_EQ(rc.right - rc.left, 337);
    EXPECT_EQ(rc.bottom - rc.top, 503);
  }
  EXPECT_TRUE(frame_->IsShown());
  EXPECT_EQ(frame_->TabPage(), 1);
  // "--" names no block: the header only, nothing asked for.
  const size_t asked = services_.constituents.size();
  frame_->Show(Info(100, 200, L"--"));
  EXPECT_EQ(services_.constituents.size(), asked);
}

TEST_F(ConstituentFrameTest, OnlyTheLastRequestsAnswerFillsTheList) {
  frame_->Show(Info(100, 200, L"885301"));
  const int64_t first = frame_->request_id();
  frame_->Show(Info(300, 400, L"885302"));
  ASSERT_NE(frame_->request_id(), first);
  // This answer is successful and has items, but its id was replaced by the second Show. It must
  // be dropped, or the popup would list stocks of the block hovered before.
  frame_->OnConstituentStockHotRsp(1, Answer(first, 3));
  EXPECT_TRUE(frame_->items().empty());
  EXPECT_EQ(frame_->TabPage(), 1);
  frame_->OnConstituentStockHotRsp(1, Answer(frame_->request_id(), 20));
  EXPECT_EQ(frame_->TabPage(), 0);
  ASSERT_NE(frame_->list(), nullptr);
  // A list 413 px high holds 413 / 59 + 1 rows.
  EXPECT_EQ(frame_->list()->GetCount(), frame_->list_height() / 59 + 1);
  DuiLib::CControlUI* row = frame_->list()->GetItemAt(0);
  auto* price = static_cast<DuiLib::CLabelUI*>(
      frame_->GetPaintManager()->FindSubControlByName(row, L"nowPricce"));
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->GetText(), L"7.70");
  // The quote has a change of 0.08, so the price is drawn in the rising colour.
  EXPECT_EQ(price->GetTextColor(), 0xFFEA2827u);
  row = frame_->list()->GetItemAt(1);
  // 600001 is not in the store, so its row stays in the list with placeholders for price and name.
  EXPECT_EQ(frame_->GetPaintManager()->FindSubControlByName(row, L"nowPricce")->GetText(), L"---");
  EXPECT_EQ(frame_->GetPaintManager()->FindSubControlByName(row, L"name")->GetText(), L"--");
  // A failure shows the failure page and keeps the items.
  frame_->OnConstituentStockHotRsp(0, Answer(frame_->request_id(), 0));
  // The tab pages follow the request: 1 while waiting, 0 with the list, 2 after a failure.
  EXPECT_EQ(frame_->TabPage(), 2);
  EXPECT_EQ(frame_->items().size(), 20u);
}

TEST_F(ConstituentFrameTest, CharactersGoToTheParentAndEscapeUpHides) {
  frame_->Show(Info(100, 200, L"885301"));
  ASSERT_TRUE(frame_->IsShown());
  ::SendMessageW(frame_->GetHWND(), WM_CHAR, L'6', 0);
  // Pending messages are handled here before the owner's record of received characters is read.
  dialog_test::Pump();
  EXPECT_EQ(owner_.chars, L"6");
  ::SendMessageW(frame_->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
  // Pressing Escape leaves the popup shown; it is the release that hides it.
  EXPECT_TRUE(frame_->IsShown());
  ::SendMessageW(frame_->GetHWND(), WM_KEYUP, VK_ESCAPE, 0);
  EXPECT_FALSE(frame_->IsShown());
}

}  // namespace
