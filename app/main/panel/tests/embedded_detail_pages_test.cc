// The program's maker of embedded detail pages: each kind builds its real
// page into the panel's container with the panel's holder, and the handle
// reaches the page's K-line chart.
#include "app/main/panel/embedded_detail_pages.h"

#include <gtest/gtest.h>

#include <set>

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/main/frame/tests/test_util.h"
#include "app/panels/detail/block_stock_panel.h"
#include "app/panels/detail/index_stock_panel.h"
#include "app/panels/detail/single_stock_panel.h"

namespace mainpanel {
namespace {

class Holder : public single_detail_interface::ISingleDetailHolder {
 public:
  bool IsSwitching() override { return false; }
  bool GetStateFlag() override { return false; }
  void SetStateFlag(bool) override {}
  bool GetFullScreen() override { return false; }
  void SetFullScreen(bool) override {}
};

kline::CKLineChartPanelUI* ChartOf(DuiLib::CControlUI* page) {
  if (auto* p = dynamic_cast<SingleStockPanel*>(page))
    return p->kline();
  if (auto* p = dynamic_cast<IndexStockPanel*>(page))
    return p->kline();
  if (auto* p = dynamic_cast<BlockStockPanel*>(page))
    return p->kline();
  return nullptr;
}

TEST(EmbeddedDetailPagesTest, EachKindBuildsItsPageWithTheHolderAndReachesItsChart) {
  ASSERT_TRUE(frame_test::LoadPackage());
  kline::testing::UseTestKernel();
  DuiLib::CPaintManagerUI pm;
  auto* root = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(root);
  Holder holder;
  const duilib_base::EmbeddedDetailMaker make = EmbeddedDetailPages();
  using Kind = duilib_base::EmbeddedDetailKind;
  for (Kind kind : {Kind::kSingleStock, Kind::kIndex, Kind::kBlock}) {
    SCOPED_TRACE(static_cast<int>(kind));
    auto* box = new DuiLib::CVerticalLayoutUI;
    root->Add(box);
    std::unique_ptr<duilib_base::IEmbeddedDetailPanel> page = make(kind, box, nullptr, &holder);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(1, box->GetCount());
    EXPECT_EQ(page->control(), box->GetItemAt(0));
    auto* base = dynamic_cast<SingleDetailPanelBase*>(page->control());
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(&holder, base->holder());
    EXPECT_EQ(kind == Kind::kSingleStock, dynamic_cast<SingleStockPanel*>(base) != nullptr);
    EXPECT_EQ(kind == Kind::kIndex, dynamic_cast<IndexStockPanel*>(base) != nullptr);
    EXPECT_EQ(kind == Kind::kBlock, dynamic_cast<BlockStockPanel*>(base) != nullptr);
    kline::CKLineChartPanelUI* chart = ChartOf(page->control());
    ASSERT_NE(chart, nullptr);
    // The marked days replace the chart's set in the colour given.
    page->SetMarkedDays(0xFFFFCC00u, {20261215, 20261201});
    page->SetMarkedDays(0xFFFFCC00u, {20261201, 20261215});
    EXPECT_EQ((std::set<int32_t>{20261201, 20261215}), chart->m_setHighlightDates);
    EXPECT_EQ(0xFFFFCC00u, chart->m_clrHighlight);
    // An indicator asked again stays on the chart (the chart's own switch
    // would take it off).
    ASSERT_NE(chart->ZBPanes(), nullptr);
    page->ShowIndicator(L"VOL");
    ASSERT_GE(chart->ZBPanes()->FindRegionByZB(L"VOL"), 0);
    page->ShowIndicator(L"VOL");
    EXPECT_GE(chart->ZBPanes()->FindRegionByZB(L"VOL"), 0);
  }
  pm.AttachDialog(nullptr);
  delete root;
}

}  // namespace
}  // namespace mainpanel
