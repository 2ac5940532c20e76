// Test fixture of the single-stock page's tabs and views: the page built
// from the skin package in a headless window whose notifications reach it,
// bound to 600000 of market 1 ("PF"), with the recording services.
#ifndef APP_PANELS_DETAIL_TESTS_SINGLE_STOCK_PAGE_TEST_H_
#define APP_PANELS_DETAIL_TESTS_SINGLE_STOCK_PAGE_TEST_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/controls/dialog_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/tests/test_util.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/format.h"

namespace single_detail_test {

class SingleStockPageTest : public ::testing::Test {
 protected:
  // The window |title|, |width| x |height| px, with the dialog controls (and
  // with |layout_controls| the layout controls) and the charts registered.
  void OpenPage(const wchar_t* title, int width, int height, bool layout_controls) {
    ASSERT_TRUE(LoadSkin());
    RegisterControls(app_controls::DialogControlClasses());
    if (layout_controls)
      RegisterControls(app_controls::LayoutControlClasses());
    charts_test::RegisterCharts();
    services_.AddCode(1, "600000", "PF", 2);
    window_ = std::make_unique<dialog_test::OwnerWindow>(sysapi::FormatW(
        L"<Window size=\"%d,%d\"><VerticalLayout name=\"host\"/></Window>", width, height));
    ASSERT_NE(window_->Create(nullptr, title, WS_POPUP, 0, 0, 0, width, height), nullptr);
    ShowWindow(window_->GetHWND(), SW_SHOW);
    host_ = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"host"));
    ASSERT_NE(host_, nullptr);
    panel_ = new SingleStockPanel(&window_->pm());
    ASSERT_TRUE(panel_->CreateContent(host_));
    // The window hands the page's notifications to it, as the main frame
    // does.
    window_->AddVirtualWnd(panel_->DuiLib::CControlUI::GetVirtualWnd(), panel_);
    ASSERT_TRUE(panel_->Bind(1, L"600000", 0));
  }
  void TearDown() override {
    window_->Close();
    dialog_test::Pump();
    window_.reset();
  }
  // A quote of the bound stock: last 10.2, previous close 10.0.
  void PushQuote() {
    data_center::StockHqRecord hq;
    hq.kind = 2;
    hq.market = 1;
    hq.code = "600000";
    hq.lastPrice = 10.2;
    hq.preClosePrice = 10.0;
    panel_->PushHQInfo(hq);
  }
  // The page's level-2 transactions part.
  single_detail::SingleStockTrades& trades() { return panel_->trades(); }
  std::wstring Text(const wchar_t* name) {
    DuiLib::CControlUI* c = panel_->Find(name);
    return c ? std::wstring(c->GetText().GetData()) : L"<absent>";
  }

  RecordingServices services_;
  std::unique_ptr<dialog_test::OwnerWindow> window_;
  DuiLib::CContainerUI* host_ = nullptr;
  SingleStockPanel* panel_ = nullptr;

 private:
  static void RegisterControls(const std::vector<app_controls::ControlClass>& table) {
    for (const app_controls::ControlClass& c : table)
      DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
  }
};

}  // namespace single_detail_test

#endif  // APP_PANELS_DETAIL_TESTS_SINGLE_STOCK_PAGE_TEST_H_
