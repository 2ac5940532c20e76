/*
 * Checks the block heat map over FakeServices, which supplies quotes, lists and members and
 * records what is asked of it. The tests cover the controller's list registrations, the floating
 * ranking of a block's stocks, the leading-block grid and the whole panel with its skin. Each
 * fills the fake, drives the object through its handlers or window messages, then reads controls,
 * rows or recorded requests. The fake is declared ahead of the object under test, so it is built
 * first and destroyed last.
 */
#include "app/panels/sector_tools/block_heatmap_panel.h"

#include <gtest/gtest.h>

#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/sector_tools/grid_model_leading_block.h"
#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace structs = data_center::structs;
using sector_test::FakeServices;

// Fires the process-wide signal. The tests look at the controller right after it, so they count on
// the slots having run before it returns.
void NetStatus(int32_t state) {
  structs::NetStatus s;
  s.state = state;
  data_center::DataCenterSignals::GetInstance()->netStatus(s);
}

std::string Gbk(const wchar_t* text) {
  return sysapi::WideToGbk(text);
}

// A stock or block of the fake market with a quote: price, change ratio,
// circulating market value and volume.
void Security(FakeServices* s,
              int16_t market,
              const std::string& code,
              const wchar_t* name,
              double price,
              double ratio,
              double circulating = 0,
              int64_t volume = 1000) {
  // Market 8 gets category 22, a block; other markets get 2, a single stock. The category decides
  // which detail page can open.
  s->AddCode(market, code, Gbk(name), market == 8 ? 22 : 2);
  // The ratio is in percent, so the change follows from it: 7.70 at 1.05 gives about 0.081. The
  // fields below are set through the reference because they belong in the fake's own record.
  data_center::StockHqRecord& r = s->Quote(market, code, price, price * ratio / 100, ratio);
  r.extPrices2[0] = circulating;
  r.volume = volume;
  r.name = Gbk(name);
}

TEST(BlockHeatMapControllerTest, SubscribesOnceAndAnewAfterADrop) {
  FakeServices services;
  MarketBlockHeatMapController controller;
  controller.Stop();
  EXPECT_TRUE(services.list_requests.empty());
  controller.Start();
  controller.Start();
  ASSERT_EQ(services.list_requests.size(), 3u);
  EXPECT_EQ(services.list_requests[2].blockType, 30);
  // The drop clears the flag and sends nothing: the total of 6 after the reconnect is the first 3
  // plus 3 new registrations.
  NetStatus(structs::NET_STATE_DISCONNECTED);
  EXPECT_FALSE(controller.subscribed());
  NetStatus(structs::NET_STATE_CONNECTED);
  EXPECT_EQ(services.list_requests.size(), 6u);
  // Stop cancels by sending the three lists once more with the cancel flag: 6 + 3 = 9.
  controller.Stop();
  EXPECT_EQ(services.list_requests.size(), 9u);
  EXPECT_EQ(services.list_requests.back().ePushFlag, structs::E_HQ_PUSH_CANCEL);
}

class FloatingFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a missing skin shows up here
    // and not as null controls later.
    ASSERT_TRUE(sector_test::LoadSkin());
    // A ratio of -0.004 rounds to zero at two decimals; the title has to read 0.00%, without a
    // minus sign.
    Security(&services_, 8, "880301", L"银行", 1500.0, -0.004);
    services_.quotes[{8, "880301"}].stat.riseCount = 12;
    services_.quotes[{8, "880301"}].stat.fallCount = 30;
    services_.members["880301"] = {{1, "600000", Gbk(L"浦发银行"), 0},
                                   {1, "601398", Gbk(L"工商银行"), 0},
                                   {0, "000001", Gbk(L"平安银行"), 0},
                                   {1, "601988", Gbk(L"中国银行"), 0}};
    // The market values are out of order with the member list: 1.4e12 for 601398, then 2.2e11 for
    // 600000 and 2.1e11 for 000001 is the ranking the frame must produce.
    Security(&services_, 1, "600000", L"浦发银行", 7.70, 1.05, 2.2e11);
    Security(&services_, 1, "601398", L"工商银行", 5.10, -0.39, 1.4e12);
    Security(&services_, 0, "000001", L"平安银行", 11.2, 0, 2.1e11);
    // 601988 has no quote: it is left out.
    frame_ = std::make_unique<MarketBlockFloatingStockRankingFrame>(owner_.GetHWND());
  }
  FakeServices services_;
  sector_test::OwnerWindow owner_;
  // Declared after the owner window and therefore destroyed before it.
  std::unique_ptr<MarketBlockFloatingStockRankingFrame> frame_;
};

TEST_F(FloatingFrameTest, PlacesByTheScaleAndListsByMarketValue) {
  RECT owner{};
  ::GetWindowRect(owner_.GetHWND(), &owner);
  // The code comes first and the market second here, the reverse of AddCode and Quote.
  const int32_t id = data_center::SecurityIdFromMarketCode("880301", 8);
  // At 100 percent the frame stands 10 to the right of the given rectangle: 200 + 10 = 210. At 150
  // percent the gap is 15 and the width 337 x 1.5 = 505.5, rounded to 506. Without room on the
  // right it goes to the left side: 700 - 506 - 15 = 179.
  const struct {
    int scale, left, right, x, w, h;
  } kCases[] = {
      {100, 100, 200, 210, 337, 464},
      {150, 100, 200, 215, 506, 696},
      {150, 700, 800, 700 - 506 - 15, 506, 696},  // 800 + 15 + 506 > 1200
  };
  for (const auto& c : kCases) {
    // The scale is set before Show, since Show is what places and sizes the frame.
    frame_->SetScalePercent(c.scale);
    frame_->Show(RECT{c.left, 50, c.right, 90}, id);
    RECT rc{};
    ::GetWindowRect(frame_->GetHWND(), &rc);
    // GetWindowRect works in screen coordinates, so the owner's left edge is added to the expected
    // offset.
    EXPECT_EQ(rc.left, owner.left + c.x) << c.scale << " " << c.left;
    EXPECT_EQ(rc.right - rc.left, c.w);
    EXPECT_EQ(rc.bottom - rc.top, c.h);
    // The distance from the owner's bottom edge scales as well: 84 x 1.5 = 126.
    EXPECT_EQ(owner.bottom - rc.bottom, c.scale == 100 ? 84 : 126);
  }
  EXPECT_TRUE(frame_->IsShown());
  DuiLib::CPaintManagerUI* pm = frame_->GetPaintManager();
  EXPECT_EQ(pm->FindControl(L"title_name")->GetText(), L"银行");
  EXPECT_EQ(pm->FindControl(L"title_zdf")->GetText(), L"0.00%");
  EXPECT_NE(pm->FindControl(L"title_up_down_num")->GetText().str().find(L"12"), std::wstring::npos);
  DuiLib::CListUI* list = frame_->list();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 3);
  auto text = [&](int row, const wchar_t* name) {
    return std::wstring(pm->FindSubControlByName(list->GetItemAt(row), name)->GetText().GetData());
  };
  EXPECT_EQ(text(0, L"name"), L"工商银行");
  EXPECT_EQ(text(0, L"chgRatio"), L"-0.39%");
  EXPECT_EQ(text(1, L"name"), L"浦发银行");
  EXPECT_EQ(text(1, L"chgRatio"), L"+1.05%");
  EXPECT_EQ(text(2, L"chgRatio"), L"0.00%");
  // A row carries its security's id as decimal text; market 1 with code 601398 gives 100601398.
  EXPECT_EQ(list->GetItemAt(0)->GetUserData(),
            std::to_wstring(data_center::SecurityIdFromMarketCode("601398", 1)));
  // Activating a row opens its stock.
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_ITEMACTIVATE;
  msg.pSender = list->GetItemAt(0);
  frame_->Notify(msg);
  // The fake page handler writes a stock down as kind, market and code.
  ASSERT_EQ(services_.pages.opened.size(), 1u);
  EXPECT_EQ(services_.pages.opened[0], L"stock:1:601398");
}

TEST_F(FloatingFrameTest, EscapeUpHidesAndCharactersGoToTheParent) {
  frame_->Show(RECT{100, 50, 200, 90}, data_center::SecurityIdFromMarketCode("880301", 8));
  ASSERT_TRUE(frame_->IsShown());
  ::SendMessageW(frame_->GetHWND(), WM_CHAR, L'3', 0);
  // Runs the message queue first, so that a character posted to the parent has arrived when it is
  // checked.
  dialog_test::Pump();
  EXPECT_EQ(owner_.chars, L"3");
  ::SendMessageW(frame_->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
  // The press alone must change nothing; it is sent separately from the release to show that.
  EXPECT_TRUE(frame_->IsShown());
  ::SendMessageW(frame_->GetHWND(), WM_KEYUP, VK_ESCAPE, 0);
  EXPECT_FALSE(frame_->IsShown());
}

// Needs neither skin nor window: the model is asked for its cells directly.
class LeadingGridTest : public ::testing::Test {
 protected:
  static data_wapi_signal::LeadingBlockItem Item(const std::string& code, int heat) {
    data_wapi_signal::LeadingBlockItem item;
    item.blockCode = code;
    item.blockHotValue = heat;
    return item;
  }
  // Returns the text and, if wanted, the colour; the other outputs of GetCellData are dropped.
  std::wstring Cell(int row, int column, COLORREF* colour = nullptr) {
    std::wstring text;
    COLORREF c = 0, tint = 0;
    UINT format = 0;
    bool markup = false;
    model_.GetCellData(row, column, false, &text, &c, &tint, &format, &markup);
    if (colour)
      *colour = c;
    return text;
  }
  FakeServices services_;
  GridModelLeadingBlock model_;
};

TEST_F(LeadingGridTest, RowsNameTheirLeaderAndSkipMembersWithoutAQuote) {
  model_.SetLeadingBlocks({});
  // The columns are there even when the list is empty.
  EXPECT_EQ(model_.GetColumnCount(), 7);
  EXPECT_EQ(model_.GetRowCount(), 0);

  Security(&services_, 8, "885301", L"人工智能", 2100.0, 1.234);
  Security(&services_, 8, "885302", L"光伏", 900.0, -0.5);
  services_.members["885301"] = {
      {1, "600001", Gbk(L"甲"), 0}, {1, "600002", Gbk(L"乙"), 0}, {1, "600003", Gbk(L"丙"), 0}};
  // The expected leader is behind 乙 in change, -0.004 against 2.0, but ahead in circulating value,
  // 5e9 against 1e9. Leading therefore does not follow the change.
  Security(&services_, 1, "600001", L"甲", 10.0, -0.004, 5e9);
  // Replaces the -0.0004 that Security worked out (10.0 x -0.004 / 100). Only the ratio is now
  // below zero, and the cell must still show 0.00% in grey.
  services_.quotes[{1, "600001"}].change = 0;
  Security(&services_, 1, "600002", L"乙", 20.0, 2.0, 1e9);
  // 600003 has no cached quote; it must not lead.
  model_.SetLeadingBlocks({Item("885301", 88), Item("885302", 40)});
  ASSERT_EQ(model_.GetRowCount(), 2);
  // Overwritten by each Cell call that gets its address, so a colour check has to follow its own
  // call directly.
  COLORREF colour = 0;
  EXPECT_EQ(Cell(0, 0), L"人工智能");
  EXPECT_EQ(Cell(0, 1), L"88");
  EXPECT_EQ(Cell(0, 2, &colour), L"+1.23%");
  EXPECT_EQ(colour, RGB(0xEA, 0x28, 0x27));
  EXPECT_EQ(Cell(0, 3, &colour), L"甲");
  EXPECT_EQ(colour, RGB(0xF4, 0xF6, 0x36));
  EXPECT_EQ(Cell(0, 4), L"600001");
  EXPECT_EQ(Cell(0, 5), L"10.00");
  EXPECT_EQ(Cell(0, 6, &colour), L"0.00%");
  EXPECT_EQ(colour, RGB(0x99, 0x99, 0x99));
  // A block without members has no leader.
  for (int column : {3, 4, 5, 6})
    EXPECT_EQ(Cell(1, column), L"---") << column;
  // Lacking a leader does not blank the block's own figures.
  EXPECT_EQ(Cell(1, 2), L"-0.50%");
}

class HeatMapPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sector_test::LoadSkin());
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.Init(owner_.GetHWND());
    pm_.AttachDialog(host_);
    services_.categories["SWYJHYBK"] = {
        {"801010", Gbk(L"农林牧渔")}, {"801080", Gbk(L"电子")}, {"801120", Gbk(L"食品饮料")}};
    services_.categories["CONCEPT"] = {{"885301", Gbk(L"人工智能")}, {"885302", Gbk(L"光伏")}};
    // Only 801080 has children, and of the two only 851081 gets a quote below.
    services_.children["801080"] = {{"851081", Gbk(L"半导体")}, {"851082", Gbk(L"元件")}};
    Security(&services_, 8, "801010", L"农林牧渔", 3000, -2.5);
    Security(&services_, 8, "801080", L"电子", 4000, 2.5);
    Security(&services_, 8, "801120", L"食品饮料", 5000, 0.8, 0, 0);  // no trade yet
    Security(&services_, 8, "851081", L"半导体", 1000, 3.5);
    Security(&services_, 8, "885301", L"人工智能", 2100, 1.2);
    Security(&services_, 8, "885302", L"光伏", 900, -0.4);
    panel_ = new MarketHuShenToolBlockHeatMapPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, &pump_));
  }
  // Detaches the tree while the fake, the owner window and the pump still exist; they go only with
  // the fixture.
  void TearDown() override { pm_.AttachDialog(nullptr); }
  DuiLib::CControlUI* Find(const wchar_t* name) { return pm_.FindSubControlByName(panel_, name); }
  FakeServices services_;
  sector_test::OwnerWindow owner_;
  DuiLib::CNotifyPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHuShenToolBlockHeatMapPanel* panel_ = nullptr;
};

TEST_F(HeatMapPanelTest, BlocksAreTilesByChangeWithTheirChildren) {
  CTreeMapUI* map = panel_->block_map();
  ASSERT_NE(map, nullptr);
  // The block without a trade gets no tile; the rising block goes first.
  ASSERT_EQ(map->items.size(), 2u);
  // Points into the map's item list, so it is not used any more once an indicator or category
  // selection has refilled that list.
  const TreeMapItem& rising = map->items[0];
  EXPECT_EQ(rising.name, L"电子");
  // A tile's value is the ratio in hundredths of a percent: 2.5 becomes 250 and -2.5 becomes -250.
  EXPECT_DOUBLE_EQ(rising.value, 250);
  EXPECT_EQ(rising.color, 0xFFEF3F47u);
  EXPECT_EQ(rising.label, L"+2.50%");
  EXPECT_DOUBLE_EQ(map->items[1].value, -250);
  ASSERT_EQ(rising.children.size(), 2u);
  EXPECT_EQ(rising.children[0].name, L"半导体");
  EXPECT_EQ(rising.children[1].name, L"元件");  // no quote: value 0
  EXPECT_DOUBLE_EQ(rising.children[1].value, 0);
  EXPECT_EQ(rising.children[1].extra_text, L"电子-元件");
  // One read for each of the three blocks, the one without a tile included.
  EXPECT_EQ(services_.sub_reads, 3);
  // The legend in band order.
  EXPECT_EQ(Find(L"limit1_label")->GetText(), L"-4%");
  EXPECT_EQ(Find(L"limit9_label")->GetText(), L"+4%");

  // Another indicator: equal white tiles.
  panel_->OnIndicatorSelect(0);
  for (const TreeMapItem& tile : map->items) {
    EXPECT_EQ(tile.color, 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(tile.value, 1);
  }
  // Other categories; the Shenwan children are read only once.
  panel_->OnBlockTypeSelect(2);
  // Two tiles again, but now those of the CONCEPT blocks 885301 and 885302.
  EXPECT_EQ(map->items.size(), 2u);
  panel_->OnBlockTypeSelect(0);
  panel_->OnBlockTypeSelect(9);  // no such category: the list stays
  // The list keeps all three blocks; leaving out the one without a trade concerns the tiles alone.
  EXPECT_EQ(panel_->block_list().size(), 3u);
  EXPECT_EQ(services_.sub_reads, 3);
}

TEST_F(HeatMapPanelTest, AClickShowsTheStocksAndAPushRebuildsThatView) {
  // The members arrive after the panel was created, so the click has to read them afresh.
  services_.members["801080"] = {{1, "600584", Gbk(L"长电科技"), 0},
                                 {0, "002049", Gbk(L"紫光国微"), 0}};
  Security(&services_, 1, "600584", L"长电科技", 30.0, 4.0);
  Security(&services_, 0, "002049", L"紫光国微", 0, 0);  // no price: no tile
  panel_->OnBlockTileClick(data_center::SecurityIdFromMarketCode("801080", 8));
  EXPECT_EQ(panel_->view(), 1);
  EXPECT_EQ(Find(L"label_block_name")->GetText(), L"电子");
  ASSERT_EQ(panel_->stock_map()->items.size(), 1u);
  EXPECT_EQ(panel_->stock_map()->items[0].name, L"长电科技");
  // The new quote only lies in the fake until OnMarketDataChanged makes the panel read it; 7.6
  // then becomes 760.
  services_.Quote(1, "600584", 31.0, 2.2, 7.6);
  panel_->OnMarketDataChanged();
  EXPECT_DOUBLE_EQ(panel_->stock_map()->items[0].value, 760);
  // Double clicks open the block's and the stock's page.
  panel_->OnStockTileDbClick(data_center::SecurityIdFromMarketCode("600584", 1));
  panel_->OnBlockTileDbClick(data_center::SecurityIdFromMarketCode("801080", 8));
  EXPECT_EQ(services_.pages.opened,
            (std::vector<std::wstring>{L"stock:1:600584", L"block:801080"}));
}

TEST_F(HeatMapPanelTest, HoverShowsTheMembersAndLeavingHidesThem) {
  const int32_t id = data_center::SecurityIdFromMarketCode("801080", 8);
  panel_->OnBlockTileHover(RECT{10, 10, 100, 60}, id);
  ASSERT_NE(panel_->popup(), nullptr);
  EXPECT_TRUE(panel_->popup()->IsShown());
  MarketBlockFloatingStockRankingFrame* popup = panel_->popup();
  panel_->OnBlockTileHover(RECT{10, 10, 100, 60}, id);
  EXPECT_EQ(panel_->popup(), popup);  // created once
  // An empty rectangle with id 0 reports that the pointer has left the tiles.
  panel_->OnBlockTileHover(RECT{}, 0);
  EXPECT_FALSE(popup->IsShown());
  // Shown again first, or the last check would hold even if the click hid nothing.
  panel_->OnBlockTileHover(RECT{10, 10, 100, 60}, id);
  panel_->OnBlockTileClick(id);  // the stock view hides it first
  EXPECT_FALSE(popup->IsShown());
}

TEST_F(HeatMapPanelTest, LeadingBlocksFillTheGridOnlyForTheirOwnRequest) {
  panel_->RequestLeadingBlocks();
  ASSERT_EQ(services_.leading, (std::vector<std::wstring>{L"概念板块"}));
  EXPECT_FALSE(Find(L"lead_block_btn")->IsEnabled());
  EXPECT_TRUE(Find(L"lead_block_layout")->IsVisible());
  data_wapi_signal::GetLeadingBlockRsp rsp;
  // An id one higher than the panel's own belongs to a request it never made.
  rsp.request.requestId = panel_->leading_request_id() + 1;
  data_wapi_signal::LeadingBlockItem item;
  item.blockCode = "885301";
  item.blockHotValue = 77;
  rsp.blocks = {item};
  panel_->OnLeadingBlockRsp(1, rsp);  // another panel's answer
  EXPECT_FALSE(Find(L"lead_block_btn")->IsEnabled());
  rsp.request.requestId = panel_->leading_request_id();
  // The first argument tells success, 1, from failure, 0. A failed answer with the right id still
  // ends the wait.
  panel_->OnLeadingBlockRsp(0, rsp);  // failed: the button again, no grid
  EXPECT_TRUE(Find(L"lead_block_btn")->IsEnabled());
  ASSERT_NE(panel_->leading_grid(), nullptr);
  EXPECT_EQ(panel_->leading_grid()->grid()->model(), nullptr);
  panel_->RequestLeadingBlocks();
  // The id is fetched again because the answer must match the second request, not the first.
  rsp.request.requestId = panel_->leading_request_id();
  panel_->OnLeadingBlockRsp(1, rsp);
  GridListDataModel* model = panel_->leading_grid()->grid()->model();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetRowCount(), 1);
}

}  // namespace
