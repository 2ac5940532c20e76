// The sector-positioning stock grid: the attribute column's text and sort
// key, one registration of the market lists however often it starts, and a
// second stock set replacing the first.
#include "app/panels/sector_tools/grid_model_kawei_stock.h"

#include <gtest/gtest.h>

#include "app/panels/sector_tools/tests/sector_test_util.h"

namespace {

TEST(GridModelKaWeiStockTest, AttributesAreBracketedAndSortByTheirCount) {
  sector_test::FakeServices services;
  services.AddCode(1, "600519", "\xB9\xF3\xD6\xDD\xC3\xA9\xCC\xA8", 1);  // 贵州茅台
  GridModelKaWeiStock model;
  // "核心" and "QFII" (GBK), in byte order.
  model.SetStocks({{1, "600519", {"\xBA\xCB\xD0\xC4", "QFII"}}, {0, "000001", {}}});
  ASSERT_EQ(2u, model.rows.size());
  ASSERT_EQ(7u, model.columns.size());
  EXPECT_EQ("\xB9\xF3\xD6\xDD\xC3\xA9\xCC\xA8", model.rows[0].name);
  EXPECT_EQ("", model.rows[1].name);
  data_center::StockHqRecord q;
  data_center::CWRecord f;
  data_center::KeySearchStockInfo info;
  EXPECT_EQ(std::wstring(L"[QFII] [核心] "),
            model.FormatCell(model.rows[0], q, f, info, 181).text.str());
  EXPECT_EQ(std::wstring(), model.FormatCell(model.rows[1], q, f, info, 181).text.str());
  EXPECT_EQ(2, model.GetSortValue(0, 181).intValue);
  EXPECT_EQ(0, model.GetSortValue(1, 181).intValue);
  EXPECT_EQ(2u, model.GetStockItem(1, "600519").attributes.size());
  EXPECT_TRUE(model.GetStockItem(0, "600519").attributes.empty());  // the market counts
  // A second set leaves only its own rows and items.
  model.SetStocks({{0, "000002", {"x"}}});
  ASSERT_EQ(1u, model.rows.size());
  EXPECT_TRUE(model.GetStockItem(1, "600519").attributes.empty());
}

TEST(GridModelKaWeiStockTest, StartsRegisterTheListsOnce) {
  sector_test::FakeServices services;
  {
    GridModelKaWeiStock model;
    model.StopGetData();
    EXPECT_TRUE(services.list_requests.empty());
    model.StartGetData();
    model.StartGetData();
    ASSERT_EQ(2u, services.list_requests.size());
    EXPECT_EQ(0, services.list_requests[0].blockType);
    EXPECT_EQ(2, services.list_requests[1].blockType);
    model.StopGetData();
    EXPECT_EQ(4u, services.list_requests.size());
    model.StartGetData();
  }
  // Destruction cancels a running registration.
  ASSERT_EQ(8u, services.list_requests.size());
  EXPECT_EQ(data_center::structs::E_HQ_PUSH_CANCEL, services.list_requests.back().ePushFlag);
}

}  // namespace
