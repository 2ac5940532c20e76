// The single-stock page's details column (the info, chip and holder pages),
// the K-line indicator sets, the watchlist follow-up, the two period menus,
// the click names the page answers itself and the entry flags.
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/ccontrol_menu.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

using single_detail::SingleStockServices;

// |c|'s rectangle on the screen; empty while it has no size.
RECT ScreenRectOf(DuiLib::CControlUI* c, HWND window) {
  if (!c || !window || c->GetPos().right <= c->GetPos().left)
    return RECT{0, 0, 0, 0};
  POINT tl{c->GetPos().left, c->GetPos().top};
  POINT br{c->GetPos().right, c->GetPos().bottom};
  ClientToScreen(window, &tl);
  ClientToScreen(window, &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

bool IsSelectedOption(DuiLib::CControlUI* c) {
  auto* o = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
  return o && o->IsSelected();
}

constexpr const wchar_t* kMorePeriodEntries[] = {L"周线", L"月线", L"季线", L"年线"};
constexpr const wchar_t* kMultiPeriodEntries[] = {L"4图", L"6图", L"9图", L"12图"};

}  // namespace

std::wstring SingleStockPanel::ScreenRectText(const wchar_t* name) const {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  const RECT r = ScreenRectOf(Find(name), pm ? pm->GetPaintWindow() : nullptr);
  return sysapi::FormatW(L"[%d,%d,%d,%d]", static_cast<int>(r.left), static_cast<int>(r.top),
                         static_cast<int>(r.right), static_cast<int>(r.bottom));
}

// ---- Details column ----

void SingleStockPanel::SelectDetailsTab(int page) {
  DuiLib::CControlUI* info = Find(L"ss_details_info_layout");
  DuiLib::CControlUI* chip = Find(L"ss_details_chip_layout");
  DuiLib::CControlUI* holder = Find(L"ss_details_holder_layout");
  if (info)
    info->SetVisible(page == 0);
  if (chip)
    chip->SetVisible(page == 1);
  if (holder)
    holder->SetVisible(page == 2);
  chip_view_.m_bShown = page == 1;
  details_page_ = page;
  if (page == 0 || page == 2) {
    quotes_->BindHeaderLabels(page);
    data_center::StockHqRecord hq;
    if (quote_access::QuoteAccess().GetCurrStockData(static_cast<int16_t>(m_nSetCode),
                                                     sysapi::WideToGbk(m_strCode), &hq))
      PushHQInfo(hq);
    if (page == 2)
      lists_->RequestStockHolderList();
  } else if (page == 1) {
    if (kline_) {
      kline_->Chips().UpdateChipView(kline_->Window().nShowEnd, 0, true);
      const RECT main = kline_->GetMainPaneRect();
      chip_view_.SetPriceArea(main.top, main.bottom);
      // The chip query goes out once for each new range: another stock or
      // another price pane; opening the page again asks nothing.
      const std::wstring range =
          sysapi::FormatW(L"%d/%s/%d/%d", m_nSetCode, m_strCode.c_str(), static_cast<int>(main.top),
                          static_cast<int>(main.bottom));
      if (range != chip_range_asked_) {
        chip_range_asked_ = range;
        kline_->SendMFlowCmd();
      }
    }
    if (chip)
      chip->Invalidate();
  }
  fw::log::LogInfo(
      L"[SingleStockPanel] details page[%d] code[%s] chip tab rect%s holder tab "
      L"rect%s",
      page, m_strCode.c_str(), ScreenRectText(L"details_tab_chip").c_str(),
      ScreenRectText(L"details_tab_holder").c_str());
}

bool SingleStockPanel::DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) {
  const bool result = SingleDetailPanelBase::DoPaint(hdc, paint, stop);
  DuiLib::CControlUI* chip = Find(L"ss_details_chip_layout");
  if (!chip || !chip->IsVisible())
    return result;
  const RECT rc = chip->GetPos();
  if (kline_ && kline_->ZBPanes() && kline_->ZBPanes()->region_count() > 0) {
    if (const _tagTREGION* pane = kline_->ZBPanes()->GetRegion(0)) {
      if (!ZBIsUnset(pane->max) && !ZBIsUnset(pane->min) && pane->max > pane->min) {
        chip_view_.m_dHighPrice = pane->max;
        chip_view_.m_dLowPrice = pane->min;
        // The view maps prices to rows below its own top: the chart's
        // price pane in the chip page's coordinates.
        chip_view_.m_nPriceTop = pane->inner.top - rc.top;
        chip_view_.m_nPriceBottom = pane->inner.bottom - rc.top;
      }
    }
  }
  // The bars and lines of prices beyond the page stay off the controls
  // around it.
  const int saved = SaveDC(hdc);
  IntersectClipRect(hdc, rc.left, rc.top, rc.right, rc.bottom);
  chip_view_.Draw(hdc, rc);
  RestoreDC(hdc, saved);
  return result;
}

void SingleStockPanel::ShowDetailsSwitchBar(bool show) {
  // A layout without the switch bar has only the level-2 page.
  DuiLib::CControlUI* bar = Find(L"switch_bar");
  if (!bar)
    return;
  bar->SetVisible(show);
  if (show) {
    SelectDetailsTab(details_page_);
    return;
  }
  if (DuiLib::CControlUI* info = Find(L"ss_details_info_layout"))
    info->SetVisible(true);
  for (const wchar_t* name : {L"ss_details_chip_layout", L"ss_details_holder_layout"}) {
    if (DuiLib::CControlUI* c = Find(name))
      c->SetVisible(false);
  }
  chip_view_.m_bShown = false;
  quotes_->BindHeaderLabels(0);
}

// ---- Indicator sets ----

int SingleStockPanel::IndicatorPaneCount() const {
  return kline_ && kline_->ZBPanes() ? kline_->ZBPanes()->region_count() : 0;
}

void SingleStockPanel::DeleteIndicatorPanesFrom(int first) {
  for (int i = IndicatorPaneCount() - 1; i >= first; --i)
    kline_->DeleteZBPane(i);
  if (indicators_.size() > static_cast<size_t>(first))
    indicators_.resize(static_cast<size_t>(first));
}

void SingleStockPanel::AddIndicatorPane(const std::wstring& name) {
  // An indicator that is not shown yet gets a pane of its own.
  if (kline_ && kline_->FindShownZB(name) < 0)
    kline_->ToggleZB(name);
  AddZBByName(name);
}

void SingleStockPanel::OnZbSbqlzfClick() {
  if (Find(L"klineday"))
    SelectOption(L"klineday");
  DeleteIndicatorPanesFrom(0);
  if (kline_)
    kline_->SetZBByName(0, L"趋势长盈12");
  AddZBByName(L"趋势长盈12");
  for (const wchar_t* name : {L"冰火量能", L"多空决策", L"四维共振"})
    AddIndicatorPane(name);
}

void SingleStockPanel::OnZbShzjzfClick() {
  if (Find(L"klineday"))
    SelectOption(L"klineday");
  const std::wstring names[] = {SingleStockServices().Text(L"IDR_TEXT_KLINE_ZBCOMM_7"),
                                SingleStockServices().Text(L"IDR_TEXT_KLINE_ZBCOMM_8"),
                                SingleStockServices().Text(L"IDR_TEXT_KLINE_ZBCOMM_36")};
  // Pane 0 keeps its indicator; the others are replaced.
  DeleteIndicatorPanesFrom(1);
  AddIndicatorPane(L"VOL");
  for (const std::wstring& n : names)
    AddIndicatorPane(n);
}

void SingleStockPanel::ResetIndicators() {
  if (!kline_)
    return;
  kline_->RemoveAllZB();
  indicators_.clear();
  kline_->SetZBByName(0, L"MA");
  AddZBByName(L"MA");
  AddIndicatorPane(L"VOL");
}

// ---- Watchlist follow-up ----

void SingleStockPanel::OnZxgStockAdded(int& first, int&, int&) {
  if (first != 0 || !IsPanelVisible())
    return;
  OnZxgChanged();
}

// ---- Period menus ----

void SingleStockPanel::ShowMorePeriodMenu() {
  ShowPeriodMenu(L"klineweek", true);
}

void SingleStockPanel::ShowMultiPeriodMenu() {
  ShowPeriodMenu(L"duozhouqi", false);
}

void SingleStockPanel::ShowPeriodMenu(const wchar_t* option, bool more) {
  DuiLib::CControlUI* o = Find(option);
  if (!o || !owner_window_ || !paint_manager())
    return;
  POINT pt{o->GetPos().left, o->GetPos().bottom};
  ::ClientToScreen(owner_window_, &pt);
  auto* menu = new CCControlMenu;
  menu->SetOwner(this);
  menu->OnMenuNotify +=
      DuiLib::MakeDelegate(this, more ? &SingleStockPanel::OnMorePeriodMenuClick
                                      : &SingleStockPanel::OnMultiPeriodMenuClick);
  menu->Init(nullptr, L"menu_layout/menu_kline.xml", pt, paint_manager(), nullptr,
             CCControlMenu::kChartAlignment);
  menu->ClearItems();
  const wchar_t* const* entries = more ? kMorePeriodEntries : kMultiPeriodEntries;
  for (int i = 0; i < 4; ++i)
    menu->AddItem(entries[i], static_cast<UINT_PTR>(i), 56, 26);
  menu->Relayout();
  if (IsSelectedOption(o) && menu->GetMenuUI())
    menu->GetMenuUI()->SelectItem(more ? more_index_ : multi_index_);
}

bool SingleStockPanel::OnMorePeriodMenuClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_ITEMCLICK)
    return true;
  const int index = static_cast<int>(msg->pSender->GetTag());
  if (index < 0 || index > 3)
    return true;
  more_index_ = index;
  ApplyMorePeriod(index);
  if (DuiLib::CControlUI* o = Find(L"klineweek"))
    o->SetText(kMorePeriodEntries[index]);
  return true;
}

bool SingleStockPanel::OnMultiPeriodMenuClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_ITEMCLICK)
    return true;
  const int index = static_cast<int>(msg->pSender->GetTag());
  if (index < 0 || index > 3)
    return true;
  multi_index_ = index;
  ApplyMultiPeriod(index);
  if (DuiLib::CControlUI* o = Find(L"duozhouqi"))
    o->SetText(kMultiPeriodEntries[index]);
  return true;
}

// ---- Clicks ----

bool SingleStockPanel::OnAnalysisClick(const std::wstring& name) {
  if (analysis_->OnClick(name))
    return true;
  auto is = [&name](const wchar_t* n) { return DuiLib::EqualNoCase(name.c_str(), n); };
  const wchar_t* details[] = {L"details_tab_info", L"details_tab_chip", L"details_tab_holder"};
  for (int i = 0; i < 3; ++i) {
    if (is(details[i])) {
      SelectDetailsTab(i);
      return true;
    }
  }
  if (is(L"level2_allDetailsBtn")) {
    SelectTradeDetailsOption();
  } else if (is(L"reset_zb_btn")) {
    ResetIndicators();
  } else if (is(L"zb_sbqlzf_btn")) {
    OnZbSbqlzfClick();
  } else if (is(L"zb_shzjzf_btn")) {
    OnZbShzjzfClick();
  } else if (is(L"ss_more_period_arrow")) {
    ShowMorePeriodMenu();
  } else if (is(L"ss_multi_period_arrow")) {
    ShowMultiPeriodMenu();
  } else {
    return false;
  }
  return true;
}

// ---- Entry flags ----

bool single_detail::RunSingleStockEntryFlags(DuiLib::CControlUI* layout,
                                             int entry_id,
                                             ISingleStockHanlder* page) {
  auto* tab =
      layout
          ? static_cast<CSingleDetailTabLayoutUI*>(layout->GetInterface(L"SingleDetailTabLayout"))
          : nullptr;
  uint8_t flags[3] = {0, 0, 0};
  if (!tab || !page || !tab->GetDetailEnterFlags(entry_id, flags))
    return false;
  if (flags[0]) {
    tab->ClearDetailEnterFlag(entry_id);
    page->SelectCompanyPageOption();
  } else if (flags[1]) {
    tab->GetSingleDetailEnterCommandByID(entry_id);
    page->SelectTradeDetailsOption();
  } else if (flags[2]) {
    page->SelectTimeSharingView();
  }
  return true;
}
