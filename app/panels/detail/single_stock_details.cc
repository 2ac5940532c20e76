// The single-stock page's details column: the info, chip and holder pages
// and the chip distribution painted into the chip page.
#include "app/panels/detail/single_stock_details.h"

#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/panels/detail/detail_page_paint.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace single_detail {

namespace {

// The index is the page number: 0 info, 1 chip, 2 holder. kTabs keeps the same order, and the code
// below tests these numbers directly, so both arrays and the tests change together.
constexpr const wchar_t* kPageLayouts[] = {L"ss_details_info_layout", L"ss_details_chip_layout",
                                           L"ss_details_holder_layout"};
constexpr const wchar_t* kTabs[] = {L"details_tab_info", L"details_tab_chip",
                                    L"details_tab_holder"};

}  // namespace

// Needs the page's layout to be built already, since the chip view takes its owner control from
// it.
void SingleStockDetails::Init() {
  page_ = 0;
  chip_view_.m_pOwner = owner_->FindPageControl(kPageLayouts[1]);
}

// Info and holder pages bind the header labels first and then push the current record, so that the
// newly bound labels get values without waiting for the next quote. The chip page instead takes
// its range and price area from the K-line chart.
void SingleStockDetails::SelectTab(int page) {
  DuiLib::CControlUI* chip = owner_->FindPageControl(kPageLayouts[1]);
  for (int i = 0; i < 3; ++i) {
    if (DuiLib::CControlUI* c = owner_->FindPageControl(kPageLayouts[i]))
      c->SetVisible(page == i);
  }
  chip_view_.m_bShown = page == 1;
  page_ = page;
  const int market = owner_->ShownMarket();
  const std::wstring& code = owner_->ShownCode();
  if (page == 0 || page == 2) {
    owner_->BindHeaderLabels(page);
    data_center::StockHqRecord hq;
    if (quote_access::QuoteAccess().GetCurrStockData(static_cast<int16_t>(market),
                                                     sysapi::WideToGbk(code), &hq))
      owner_->PushHQInfo(hq);
    if (page == 2)
      owner_->RequestHolderList();
  } else if (page == 1) {
    if (kline::CKLineChartPanelUI* kline = owner_->PageKLine()) {
      kline->Chips().UpdateChipView(kline->Window().nShowEnd, 0, true);
      const RECT main = kline->GetMainPaneRect();
      chip_view_.SetPriceArea(main.top, main.bottom);
      // The chip query goes out once for each new range: another stock or
      // another price pane; opening the page again asks nothing.
      const std::wstring range =
          sysapi::FormatW(L"%d/%s/%d/%d", market, code.c_str(), static_cast<int>(main.top),
                          static_cast<int>(main.bottom));
      // The key joins market, code and the pane's top and bottom, as in 1/123456/40/300. A resized
      // pane gives a new key and so a new query.
      if (range != chip_range_asked_) {
        chip_range_asked_ = range;
        kline->SendMFlowCmd();
      }
    }
    if (chip)
      chip->Invalidate();
  }
  fw::log::LogInfo(
      L"[SingleStockPanel] details page[%d] code[%s] chip tab rect%s holder tab "
      L"rect%s",
      page, code.c_str(), owner_->ControlRectText(L"details_tab_chip").c_str(),
      owner_->ControlRectText(L"details_tab_holder").c_str());
}

void SingleStockDetails::Paint(HDC hdc) {
  single_detail::PaintChipPage(hdc, owner_->FindPageControl(kPageLayouts[1]), owner_->PageKLine(),
                               &chip_view_);
}

// Hiding the bar shows page 0 but leaves page_ alone. If the holder page was open, page_ stays 2
// and showing the bar again returns to it.
void SingleStockDetails::ShowSwitchBar(bool show) {
  // A layout without the switch bar has only the level-2 page.
  DuiLib::CControlUI* bar = owner_->FindPageControl(L"switch_bar");
  if (!bar)
    return;
  bar->SetVisible(show);
  if (show) {
    SelectTab(page_);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (DuiLib::CControlUI* c = owner_->FindPageControl(kPageLayouts[i]))
      c->SetVisible(i == 0);
  }
  chip_view_.m_bShown = false;
  owner_->BindHeaderLabels(0);
}

// True means that the name was a tab and the click is used up. Clicking the tab already open runs
// SelectTab again and so refreshes its page.
bool SingleStockDetails::OnClick(const std::wstring& name) {
  for (int i = 0; i < 3; ++i) {
    if (DuiLib::EqualNoCase(name.c_str(), kTabs[i])) {
      SelectTab(i);
      return true;
    }
  }
  return false;
}

}  // namespace single_detail
