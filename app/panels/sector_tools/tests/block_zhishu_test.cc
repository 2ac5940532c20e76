/*
 * Exercises a block-index page and its list-registration controller against fake services that
 * record each request instead of sending it. The controller is driven by start and stop calls and
 * by network signals. The page is built on the real skin layout and then fed answers through its
 * own handlers, using the request ids it holds itself. Checks read the result back from the
 * controls by name, so the skin has to be loaded before the page is created. Connection state
 * travels through a process-wide signal object that the tests and the controller share.
 */
#include "app/panels/sector_tools/block_zhishu_panel.h"

#include <gtest/gtest.h>

#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace structs = data_center::structs;
using sector_test::FakeServices;

// Raises the state on the shared signal object, which is how the controller learns of it. The
// fake's own connected flag is separate, so a test that starts while offline has to set that flag
// as well.
void NetStatus(int32_t state) {
  structs::NetStatus s;
  s.state = state;
  data_center::DataCenterSignals::GetInstance()->netStatus(s);
}

// Counts over the whole recorded history, which is not cleared between steps, so the expected
// numbers are running totals: 3 after the first start, 6 after a reconnection, 9 after the next
// one.
int Registrations(const FakeServices& s, int32_t flag) {
  int n = 0;
  for (const auto& req : s.list_requests)
    n += req.ePushFlag == flag ? 1 : 0;
  return n;
}

TEST(BlockZhishuControllerTest, RegistersOnceAndAgainAfterADropOnlyWhileShown) {
  FakeServices services;
  MarketBlockZhishuController controller;
  controller.StopRequest();  // nothing started: nothing sent
  EXPECT_TRUE(services.list_requests.empty());
  controller.StartRequest();
  controller.StartRequest();
  // Three requests for two starts: the second call finds the lists already registered and sends
  // nothing. The order of the block types is checked too.
  ASSERT_EQ(services.list_requests.size(), 3u);
  EXPECT_EQ(services.list_requests[0].blockType, 0);
  EXPECT_EQ(services.list_requests[1].blockType, 2);
  EXPECT_EQ(services.list_requests[2].blockType, 30);

  // A drop clears "started"; the reconnection registers again while shown.
  NetStatus(structs::NET_STATE_DISCONNECTED);
  EXPECT_FALSE(controller.started());
  NetStatus(structs::NET_STATE_CONNECTED);
  EXPECT_TRUE(controller.started());
  // Three from the start and three from the reconnection.
  EXPECT_EQ(Registrations(services, structs::E_HQ_PUSH_REG), 6);

  // Hidden: cancelled; a drop and a reconnection register nothing.
  controller.StopRequest();
  EXPECT_EQ(Registrations(services, structs::E_HQ_PUSH_CANCEL), 3);
  NetStatus(structs::NET_STATE_DISCONNECTED);
  NetStatus(structs::NET_STATE_CONNECTED);
  // Six registrations plus three cancels make nine. The total also shows that a drop by itself
  // sends no cancel, because the per-flag counts already account for all nine.
  EXPECT_EQ(services.list_requests.size(), 9u);

  // Shown while disconnected: nothing, then the connection registers.
  services.connected = false;
  // The start is remembered although nothing can be sent yet, which is why the later connection
  // signal registers without a further call.
  controller.StartRequest();
  EXPECT_EQ(services.list_requests.size(), 9u);
  services.connected = true;
  NetStatus(structs::NET_STATE_CONNECTED);
  EXPECT_EQ(Registrations(services, structs::E_HQ_PUSH_REG), 9);
  controller.StopRequest();
}

// Builds a page inside a bare host layout. Services and signals are faked, while the layout and
// the controls come from the skin, so the control names used below have to match the skin.
class BlockZhishuPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sector_test::LoadSkin());
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.Init(owner_.GetHWND());
    pm_.AttachDialog(host_);
    // Codes run from 880310 to 880334 and the names count from one, so i = 0 gives 880310 with the
    // name ending in 1. Twenty-five is more than the twenty tiles of a board, which the overflow
    // check relies on.
    for (int i = 0; i < 25; ++i) {
      const std::string code = "8803" + std::to_string(10 + i);
      services_.AddCode(8, code, sysapi::WideToGbk(L"板块") + std::to_string(i + 1), 22);
    }
    services_.AddCode(8, "885301", sysapi::WideToGbk(L"人工智能"), 24);
    // By the time creation returns, the page has already sent its opening requests; the first test
    // finds them recorded without triggering anything itself.
    panel_ = new MarketHuShenToolBlockZhishuPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, &pump_));
  }
  void TearDown() override { pm_.AttachDialog(nullptr); }
  // Sub-controls of tiles and rows share names such as "name", "value" and "chg_ratio". Passing a
  // tile or row limits the search to it; without one the search covers the whole page.
  DuiLib::CControlUI* Find(const wchar_t* name, DuiLib::CControlUI* in = nullptr) {
    return pm_.FindSubControlByName(in ? in : panel_, name);
  }
  // The marker text keeps a missing control apart from one whose text is empty, which some checks
  // expect.
  std::wstring TextOf(const wchar_t* name, DuiLib::CControlUI* in = nullptr) {
    DuiLib::CControlUI* c = Find(name, in);
    return c ? std::wstring(c->GetText().GetData()) : L"<none>";
  }
  // The name must exist in the layout, since the found control is used without a null check.
  DuiLib::CListUI* List(const wchar_t* name) {
    return static_cast<DuiLib::CListUI*>(Find(name)->GetInterface(_T("List")));
  }
  // Builds a successful-looking answer for the given request. For example, n = 7 with first_heat =
  // 10 yields 880310 with heat 10 up to 880316 with heat 16.
  data_wapi_signal::GetLeadingBlockRsp Leading(int64_t id, int n, int first_heat = 5) {
    data_wapi_signal::GetLeadingBlockRsp rsp;
    rsp.request.requestId = id;
    for (int i = 0; i < n; ++i) {
      data_wapi_signal::LeadingBlockItem item;
      item.blockCode = "8803" + std::to_string(10 + i);
      item.blockHotValue = first_heat + i;
      rsp.blocks.push_back(item);
    }
    return rsp;
  }
  // Declared first, so the fake services are constructed before the window, the pump and the paint
  // manager and are destroyed after them.
  FakeServices services_;
  sector_test::OwnerWindow owner_;
  DuiLib::CNotifyPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHuShenToolBlockZhishuPanel* panel_ = nullptr;
};

TEST_F(BlockZhishuPanelTest, AnswersFillTheTilesAtOnceAndListTheFirstFive) {
  EXPECT_EQ(services_.leading, (std::vector<std::wstring>{L"行业板块", L"概念板块"}));
  EXPECT_EQ(services_.bull_requests, 1);
  EXPECT_EQ(services_.comment_requests, 0);
  // Seven blocks: tiles 1-7, five rows.
  panel_->OnGetLeadingBlockRsp(1, Leading(panel_->industry_request_id(), 7, 10));
  DuiLib::CControlUI* first = Find(L"industry_block_info_1");
  EXPECT_EQ(first->GetUserData(), L"880310");
  EXPECT_EQ(first->GetTag(), 8u);
  EXPECT_EQ(TextOf(L"name", first), L"板块1");
  // Heat 10 still belongs to the first band and 11 to the next, because a band includes its upper
  // bound.
  EXPECT_EQ(first->GetBkColor(), 0xFF3B3D46u);                           // 10
  EXPECT_EQ(Find(L"industry_block_info_2")->GetBkColor(), 0xFF685455u);  // 11
  EXPECT_EQ(Find(L"industry_block_info_7")->GetUserData(), L"880316");
  // The answer had seven blocks, so the eighth tile carries no code.
  EXPECT_EQ(Find(L"industry_block_info_8")->GetUserData(), L"");
  EXPECT_EQ(List(L"industry_block_list")->GetCount(), 5);
  // More than twenty: twenty tiles in answer order.
  panel_->OnGetLeadingBlockRsp(1, Leading(panel_->concept_request_id(), 25));
  // The twentieth item is 8803 followed by 10 + 19, hence 880329. The five blocks after it get no
  // tile.
  EXPECT_EQ(Find(L"concept_block_info_20")->GetUserData(), L"880329");
  EXPECT_EQ(List(L"concept_block_list")->GetCount(), 5);
  // A foreign id and a failure change nothing.
  panel_->OnGetLeadingBlockRsp(1, Leading(9999, 1, 99));
  panel_->OnGetLeadingBlockRsp(0, Leading(panel_->industry_request_id(), 1, 99));
  EXPECT_EQ(TextOf(L"value", first), L"10");

  // Another indicator: white tiles; concept tiles without a number.
  panel_->OnIndicatorSelect(1);
  EXPECT_EQ(first->GetBkColor(), 0xFFFFFFFFu);
  EXPECT_EQ(TextOf(L"value", first), L"10");
  EXPECT_EQ(TextOf(L"value", Find(L"concept_block_info_1")), L"");
  panel_->OnIndicatorSelect(0);
  // The first and the eleventh legend label, which pins the numeric order from 0 up to 100.
  EXPECT_EQ(TextOf(L"limit1_label"), L"0");
  EXPECT_EQ(TextOf(L"limit11_label"), L"100");
}

TEST_F(BlockZhishuPanelTest, ItemsWithoutABlockCodeAreSkipped) {
  data_wapi_signal::GetLeadingBlockRsp rsp = Leading(panel_->industry_request_id(), 2);
  data_wapi_signal::LeadingBlockItem foreign;
  foreign.blockCode = "--";  // what the decoder makes of a foreign id
  rsp.blocks.insert(rsp.blocks.begin(), foreign);
  foreign.blockCode = "BK0475";
  // The items are now "--", 880310, "BK0475", 880311. Broken ones sit before and between the good
  // ones, so a skipped item that still used up a tile would shift the codes checked next.
  rsp.blocks.insert(rsp.blocks.begin() + 2, foreign);
  panel_->OnGetLeadingBlockRsp(1, rsp);
  EXPECT_EQ(Find(L"industry_block_info_1")->GetUserData(), L"880310");
  EXPECT_EQ(Find(L"industry_block_info_2")->GetUserData(), L"880311");
  EXPECT_EQ(Find(L"industry_block_info_3")->GetUserData(), L"");
  EXPECT_EQ(List(L"industry_block_list")->GetCount(), 2);

  // An answer whose every item is broken keeps the board and the list.
  data_wapi_signal::GetLeadingBlockRsp broken;
  broken.request.requestId = panel_->industry_request_id();
  // The variable still holds "BK0475" from above, so neither item has a usable code.
  broken.blocks = {foreign, foreign};
  panel_->OnGetLeadingBlockRsp(1, broken);
  EXPECT_EQ(Find(L"industry_block_info_2")->GetUserData(), L"880311");
  EXPECT_EQ(List(L"industry_block_list")->GetCount(), 2);
  // One without items empties the list; the tiles keep what they show.
  broken.blocks.clear();
  panel_->OnGetLeadingBlockRsp(1, broken);
  EXPECT_EQ(List(L"industry_block_list")->GetCount(), 0);
  EXPECT_EQ(Find(L"industry_block_info_2")->GetUserData(), L"880311");
}

TEST_F(BlockZhishuPanelTest, BlockRowsShowTheLiveChangeRatio) {
  // The quotes are in place before the answer arrives, so the rows can show them as soon as they
  // are built. 880314 is deliberately left without one.
  services_.Quote(8, "880310", 1234.5, 15.0, 1.234);
  services_.Quote(8, "880311", 1000.0, 0.0, -0.001);
  services_.Quote(8, "880312", 0, 0, 0);
  services_.Quote(8, "880313", 900.0, -9.0, -0.99);
  panel_->OnGetLeadingBlockRsp(1, Leading(panel_->industry_request_id(), 5));
  const struct {
    int row;
    const wchar_t* text;
    uint32_t colour;
  } kCases[] = {{0, L"+1.23%", 0xFFEA2827},
                {1, L"0.00%", 0xFF999999},
                {2, L"---", 0xFF999999},
                {3, L"-0.99%", 0xFF31ED24},
                {4, L"---", 0xFF999999}};  // no snapshot at all
  DuiLib::CListUI* list = List(L"industry_block_list");
  for (const auto& c : kCases) {
    // Rows keep the order of the answer, so row 0 is 880310 and row 4 is 880314.
    DuiLib::CControlUI* row = list->GetItemAt(c.row);
    EXPECT_EQ(TextOf(L"chg_ratio", row), c.text) << c.row;
    EXPECT_EQ(static_cast<DuiLib::CLabelUI*>(Find(L"chg_ratio", row))->GetTextColor(), c.colour)
        << c.row;
  }
  EXPECT_EQ(TextOf(L"hot", list->GetItemAt(0)), L"5");
  // A quote push redraws with the new snapshot.
  services_.Quote(8, "880312", 500.0, 5.0, 1.0);
  // This stands for the push itself: the fake's snapshot has changed, and the same row goes from
  // "---" to a rise.
  panel_->OnHqDataUpdate();
  EXPECT_EQ(TextOf(L"chg_ratio", list->GetItemAt(2)), L"+1.00%");
}

TEST_F(BlockZhishuPanelTest, StyleBarsAreShareOfTheLargestValue) {
  data_wapi_signal::GetBullStockStyleRsp rsp;
  // The text is the value as a rounded percentage, 0.456 giving 46. The bar is the value over the
  // largest one: 0.456 / 0.456 = 1.0 and 0.228 / 0.456 = 0.5.
  for (double v : {0.456, 0.228}) {
    data_wapi_signal::BlockTrendItem item;
    item.market = 1;
    item.stockCode = "600000";
    item.styleName = sysapi::WideToGbk(L"价值");
    item.stockName = sysapi::WideToGbk(L"浦发银行");
    item.styleValue = v;
    rsp.styles.push_back(item);
  }
  panel_->OnGetBullStockStyleRsp(1, rsp);
  DuiLib::CListUI* list = List(L"bull_stock_style_list");
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(TextOf(L"style_val", list->GetItemAt(0)), L"46");
  EXPECT_EQ(TextOf(L"style_name", list->GetItemAt(0)), L"价值");
  EXPECT_DOUBLE_EQ(Find(L"style_val", list->GetItemAt(0))->GetFloatPercent().right, 1.0);
  EXPECT_DOUBLE_EQ(Find(L"style_val", list->GetItemAt(1))->GetFloatPercent().right, 0.5);
  // With every value at zero the largest is zero too, so there is no share to compute and the bar
  // must come out empty.
  for (auto& s : rsp.styles)
    s.styleValue = 0;
  panel_->OnGetBullStockStyleRsp(1, rsp);
  EXPECT_DOUBLE_EQ(Find(L"style_val", list->GetItemAt(0))->GetFloatPercent().right, 0.0);
}

TEST_F(BlockZhishuPanelTest, HoverAsksOncePerTileAndActivationOpensTheRow) {
  panel_->OnGetLeadingBlockRsp(1, Leading(panel_->industry_request_id(), 2));
  // Fixed rectangles make the hit tests independent of the layout. The tiles end at x = 100 and
  // begin again at x = 110, so x = 105 lies in the gap.
  Find(L"industry_block_info_1")->SetPos(RECT{10, 10, 100, 56});
  Find(L"industry_block_info_2")->SetPos(RECT{110, 10, 200, 56});
  panel_->OnMouseMoveOverTiles(POINT{20, 20});
  panel_->OnMouseMoveOverTiles(POINT{30, 30});  // same tile
  ASSERT_NE(panel_->popup(), nullptr);
  // Two moves within one tile ask for its constituents once.
  EXPECT_EQ(services_.constituents, (std::vector<std::string>{"880310"}));
  EXPECT_TRUE(panel_->popup()->IsShown());
  panel_->OnMouseMoveOverTiles(POINT{105, 30});  // the gap hides
  EXPECT_FALSE(panel_->popup()->IsShown());
  EXPECT_EQ(panel_->hovered_block(), L"");
  panel_->OnMouseMoveOverTiles(POINT{20, 20});
  // Leaving the tile cleared the hovered block, so coming back counts as a new hover and asks
  // again.
  EXPECT_EQ(services_.constituents.size(), 2u);
  // Hiding the page must take the popup with it, although the mouse has not moved.
  panel_->OnVisibleSet(false);
  EXPECT_FALSE(panel_->popup()->IsShown());

  // Rows of the three lists open their security; other lists nothing.
  DuiLib::CControlUI* row = List(L"industry_block_list")->GetItemAt(0);
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_ITEMACTIVATE;
  msg.pSender = row;
  panel_->NotifyPump(msg);
  ASSERT_EQ(services_.pages.opened.size(), 1u);
  EXPECT_EQ(services_.pages.opened[0], L"block:880310");
  // The same activation message, now sent by a tile instead of a list row, must not open a page.
  msg.pSender = Find(L"industry_block_info_1");
  panel_->NotifyPump(msg);
  EXPECT_EQ(services_.pages.opened.size(), 1u);
}

TEST_F(BlockZhishuPanelTest, OnlyThePagesOwnVisibilityRegistersTheLists) {
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_VISIBLESETED;
  msg.wParam = 1;
  // Notifications of child controls arrive at the same handler, so the page has to compare the
  // sender with itself. Otherwise a list becoming visible would register the market lists.
  msg.pSender = List(L"industry_block_list");
  panel_->NotifyPump(msg);
  EXPECT_TRUE(services_.list_requests.empty());
  msg.pSender = panel_;
  panel_->NotifyPump(msg);
  EXPECT_EQ(Registrations(services_, structs::E_HQ_PUSH_REG), 3);
  // wParam carries the new visibility: 1 for shown, 0 for hidden.
  msg.wParam = 0;
  panel_->NotifyPump(msg);
  EXPECT_EQ(Registrations(services_, structs::E_HQ_PUSH_CANCEL), 3);

  // The indicator combo: another indicator whitens the tiles.
  panel_->OnGetLeadingBlockRsp(1, Leading(panel_->industry_request_id(), 1));
  msg.sType = DUI_MSGTYPE_ITEMSELECT;
  msg.pSender = Find(L"zhishu_browse_indicators_combo");
  ASSERT_NE(msg.pSender, nullptr);
  msg.wParam = 1;
  panel_->NotifyPump(msg);
  EXPECT_EQ(Find(L"industry_block_info_1")->GetBkColor(), 0xFFFFFFFFu);
}

}  // namespace
