// The single-stock page's level-2 data: its controller subscribes the
// stock's trades and order queues with its quote, cancels them with it
// (hidden, minimised) and subscribes again after a reconnect; a batch of
// trades reaches the transaction list beside the book and the columns of
// the trade-details view, the order queues the tiles.
#include <gtest/gtest.h>

#include "app/duilib_base/main_frame_state.h"
#include "app/panels/detail/tests/single_stock_page_test.h"
#include "datacenter/data_center_signals.h"

namespace single_detail_test {
namespace {

namespace structs = data_center::structs;

class SingleStockLevel2Test : public SingleStockPageTest {
 protected:
  void SetUp() override { OpenPage(L"level2 page", 1400, 900, true); }
  single_detail::CSingleStockMarketController* controller() { return panel_->controller(); }
  void EmitTrades(int first, int n, int32_t total, int16_t kind) {
    structs::RegTransData_ans ans;
    for (int i = first; i < first + n; ++i) {
      structs::TransRecord t;
      t.time = 93000 + i / 3;
      t.serialNo = i;
      t.side = static_cast<uint8_t>(1 + i % 2);
      t.price = 10.0 + 0.01 * (i % 5);
      t.volume = 100 * (1 + i % 7) + (i % 4 == 0 ? 50 : 0);
      t.sellOrderNo = 500 + i / 3;
      t.buyOrderNo = 900 + i / 2;
      ans.records.push_back(t);
    }
    ans.total = total;
    structs::ResultMsg msg;
    msg.reqId = controller()->trans_subscription_id();
    msg.ansType = kind;
    data_center::DataCenterSignals::GetInstance()->transData(ans, {}, msg);
  }
};

TEST_F(SingleStockLevel2Test, TradesAndQueuesGoWithTheQuote) {
  ASSERT_EQ(1, services_.Subscribes());
  ASSERT_EQ(1, services_.TransRequests(structs::E_HQ_PUSH_REG));
  ASSERT_EQ(1, services_.QueueRequests(structs::E_HQ_PUSH_REG));
  const structs::RegTransData_req& sub = services_.trans_requests.back();
  EXPECT_EQ(-1, sub.startIndex);
  EXPECT_EQ(100, sub.wantNum);
  EXPECT_EQ(0, sub.date);
  EXPECT_EQ("600000", sub.code);
  EXPECT_EQ("600000", services_.queue_requests.back().code);

  // Hidden: all three are cancelled; shown: asked again.
  panel_->SetVisible(false);
  dialog_test::Pump();
  EXPECT_EQ(1, services_.Cancels());
  EXPECT_EQ(1, services_.TransRequests(structs::E_HQ_PUSH_CANCEL));
  EXPECT_EQ(1, services_.QueueRequests(structs::E_HQ_PUSH_CANCEL));
  panel_->SetVisible(true);
  dialog_test::Pump();
  EXPECT_EQ(2, services_.TransRequests(structs::E_HQ_PUSH_REG));
  EXPECT_EQ(2, services_.QueueRequests(structs::E_HQ_PUSH_REG));

  // Minimised: cancelled; restored: asked again.
  MainFrameStateSignal().emit(kStateMinimized, window_->GetHWND());
  EXPECT_EQ(2, services_.TransRequests(structs::E_HQ_PUSH_CANCEL));
  EXPECT_EQ(2, services_.QueueRequests(structs::E_HQ_PUSH_CANCEL));
  MainFrameStateSignal().emit(kStateRestored, window_->GetHWND());
  EXPECT_EQ(3, services_.TransRequests(structs::E_HQ_PUSH_REG));
  EXPECT_TRUE(controller()->trans_subscribed());

  // A lost connection forgets them; the connection back asks again.
  structs::NetStatus down;
  down.state = structs::NET_STATE_DISCONNECTED;
  data_center::DataCenterSignals::GetInstance()->netStatus(down);
  EXPECT_FALSE(controller()->trans_subscribed());
  EXPECT_FALSE(controller()->queue_subscribed());
  structs::NetStatus up;
  up.state = structs::NET_STATE_CONNECTED;
  data_center::DataCenterSignals::GetInstance()->netStatus(up);
  EXPECT_EQ(4, services_.TransRequests(structs::E_HQ_PUSH_REG));
  EXPECT_EQ(4, services_.QueueRequests(structs::E_HQ_PUSH_REG));

  // The queues of the subscription reach the tiles; another id's do not.
  structs::RegOrderQueue_ans queues;
  structs::OrderQueueLevel bid;
  bid.side = 1;
  bid.price = 10.0;
  bid.volume = 600;
  bid.orderCount = 3;
  bid.orders = {{100, 0}, {200, 2}, {300, 4}};
  queues.levels = {bid};
  structs::ResultMsg msg;
  msg.reqId = controller()->queue_subscription_id() + 1;
  data_center::DataCenterSignals::GetInstance()->orderQueue(queues, {}, msg);
  auto* tiles = static_cast<DuiLib::CContainerUI*>(panel_->Find(L"buy_tilelayout"));
  ASSERT_NE(nullptr, tiles);
  EXPECT_EQ(0, tiles->GetCount());
  msg.reqId = controller()->queue_subscription_id();
  data_center::DataCenterSignals::GetInstance()->orderQueue(queues, {}, msg);
  EXPECT_EQ(3, tiles->GetCount());
  EXPECT_EQ(L"200.00手/笔", Text(L"buyAverage"));

  // They show while the level-2 login holds, from the next time the page
  // shows.
  DuiLib::CControlUI* rows = panel_->Find(L"level2_orderQueues");
  ASSERT_NE(nullptr, rows);
  EXPECT_FALSE(rows->IsVisible());
  services_.level2 = true;
  panel_->SetVisible(false);
  panel_->SetVisible(true);
  dialog_test::Pump();
  EXPECT_TRUE(rows->IsVisible());
  services_.level2 = false;
  panel_->SetVisible(false);
  panel_->SetVisible(true);
  dialog_test::Pump();
  EXPECT_FALSE(rows->IsVisible());
}

TEST_F(SingleStockLevel2Test, ABatchReachesTheListAndTheTradeDetailsColumns) {
  PushQuote();
  window_->pm().UpdateLayout();
  EmitTrades(1400, 100, 1500, 0);
  EXPECT_EQ(1400, controller()->trans_start());
  EXPECT_EQ(100u, panel_->trades().trans_count());
  DuiLib::CListUI* list = panel_->trades().TransList();
  ASSERT_NE(nullptr, list);
  ASSERT_GT(list->GetCount(), 0);
  // The newest trade shows at the bottom.
  const std::wstring newest = list->GetItemAt(list->GetCount() - 1)->GetUserData().GetData();
  EXPECT_EQ(std::to_wstring(93000 + 1499 / 3), newest);
  // A pushed batch is appended; the start index stays.
  EmitTrades(1500, 100, 1600, 100);
  EXPECT_EQ(200u, panel_->trades().trans_count());
  EXPECT_EQ(1400, controller()->trans_start());
  // The older page: the 1,000 before the start index.
  ASSERT_TRUE(controller()->RegisterTransData());
  EXPECT_EQ(1400, services_.trans_requests.back().date);
  EXPECT_EQ(0, services_.trans_requests.back().startIndex);
  // The trade-details view fills its columns with them.
  panel_->SelectTradeDetailsOption();
  dialog_test::Pump();
  window_->pm().UpdateLayout();
  dialog_test::Pump();
  DuiLib::CListUI* column = panel_->trades().TradeColumn(0);
  ASSERT_NE(nullptr, column);
  EXPECT_GT(column->GetCount(), 0);
}

}  // namespace
}  // namespace single_detail_test
