/*
 * Checks how a grid's notices are read into a kind and a row number, and what the grid helpers
 * return when they are handed a null pointer.
 */
#include "app/panels/private_funds/internal/fund_grid_host.h"

#include <gtest/gtest.h>

#include "app/grid/grid_ctrl_ui.h"
#include "platform/duikit/control_ui.h"

namespace private_funds {
namespace {

TEST(FundGridHostTest, NoticesOfTheHostReadAsScrollOrSelectAndOthersAsNothing) {
  CGridCtrlUI host;
  DuiLib::CControlUI other;
  DuiLib::TNotifyUI msg;
  msg.pSender = &host;
  msg.wParam = 7;
  int row = -1;
  msg.sType = L"notify_grid_select";
  EXPECT_EQ(GridNotice::kSelect, ReadGridNotice(&msg, &host, &row));
  EXPECT_EQ(7, row);
  msg.sType = L"notify_grid_scroll";
  EXPECT_EQ(GridNotice::kScroll, ReadGridNotice(&msg, &host, &row));
  msg.sType = L"click";
  EXPECT_EQ(GridNotice::kOther, ReadGridNotice(&msg, &host, &row));
  msg.sType = L"notify_grid_select";
  // The type still says select, so the sender alone decides here: a notice counts when pSender is
  // the host passed in.
  msg.pSender = &other;
  EXPECT_EQ(GridNotice::kOther, ReadGridNotice(&msg, &host, &row));
  EXPECT_EQ(GridNotice::kOther, ReadGridNotice(nullptr, &host, &row));
}

TEST(FundGridHostTest, WithoutAGridTheReadersGiveNothing) {
  EXPECT_EQ(-1, FitGridToHost(nullptr));
  EXPECT_EQ(-1, GridTopRow(nullptr));
  EXPECT_EQ(nullptr, FundGridModel(nullptr));
}

}  // namespace
}  // namespace private_funds
