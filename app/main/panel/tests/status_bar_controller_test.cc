#include "app/main/panel/status_bar_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "datacenter/data_center_signals.h"

namespace {

namespace structs = data_center::structs;

class Recorder : public MainPanelStatusModel::IDataChangedHandler {
 public:
  void OnDataChanged(const std::vector<data_center::StockHqRecord>&, bool) override {}
  void OnNetConnectChanged(int status) override { net.push_back(status); }
  void OnTradingStateChanged(int state) override { states.push_back(state); }
  std::vector<int> net;
  std::vector<int> states;
};

structs::RegMarketStatus_ans Answer(std::vector<structs::MarketTypeStatus> entries) {
  structs::RegMarketStatus_ans ans;
  ans.vTypeStatus = std::move(entries);
  return ans;
}

TEST(MainPanelStatusModelTest, TradingStateOfTheIndexSegmentReachesTheHandler) {
  MainPanelStatusModel model;
  Recorder handler;
  model.SetHandler(&handler);
  auto& signal = data_center::DataCenterSignals::GetInstance()->regStatus;
  structs::RegMarketStatus_req req;
  structs::ResultMsg ok;
  structs::ResultMsg failed;
  failed.code = 5;
  signal(Answer({{1, 9}, {2, 3}}), req, ok);
  signal(Answer({{2, 4}}), req, failed);  // A failed answer changes nothing.
  signal(Answer({{1, 2}}), req, ok);      // No entry of the index segment.
  EXPECT_EQ(handler.states, std::vector<int>{3});
  EXPECT_EQ(model.trading_state(), 3);
  model.SetHandler(nullptr);
}

TEST(MainPanelStatusControllerTest, StateTwoToThreeZeroesTheTickerDashes) {
  MainPanelStatusModel model;
  MainPanelStatusController controller(&model);
  const std::wstring before = controller.ticker_text(0);
  ASSERT_NE(before.find(L"--  --  --"), std::wstring::npos);
  controller.OnTradingStateChanged(2);
  EXPECT_EQ(controller.ticker_text(0), before);
  controller.OnTradingStateChanged(3);
  for (int type = 0; type < statusbar::kZhishuTypeCount; ++type) {
    EXPECT_NE(controller.ticker_text(type).find(L"0.00  0.00%  --"), std::wstring::npos) << type;
  }
  // A quote with price 0 shows dashes again.
  data_center::StockHqRecord zero;
  zero.market = 1;
  zero.code = "000001";
  zero.lastPrice = 0;
  controller.OnDataChanged({zero}, false);
  EXPECT_EQ(controller.ticker_text(0), before);
  data_center::StockHqRecord live = zero;
  live.lastPrice = 3000;
  live.change = 1;
  live.changePercent = 0.03;
  live.amount = 2e8;
  controller.OnDataChanged({live}, false);
  EXPECT_NE(controller.ticker_text(0).find(L"3000.00  1.00  0.03%"), std::wstring::npos);
  EXPECT_NE(controller.ticker_text(0).find(L"2.00亿"), std::wstring::npos);
}

}  // namespace
