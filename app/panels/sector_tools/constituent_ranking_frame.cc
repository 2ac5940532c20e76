#include "app/panels/sector_tools/constituent_ranking_frame.h"

#include "app/panels/sector_tools/block_tiles.h"
#include "app/panels/sector_tools/heat_color_schemes.h"
#include "app/panels/sector_tools/internal/popup_messages.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/number_format.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr int16_t kBlockMarket = 8;

}  // namespace

MarketBlockConstituentStockRankingFrame::MarketBlockConstituentStockRankingFrame(HWND parent)
    : parent_(parent) {
  Create(parent, _T("MarketBlockTrendConstituentStockFrame"), WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE,
         0, 0, 0, 0);
  if (m_hWnd)
    ::ShowWindow(m_hWnd, SW_HIDE);
}

MarketBlockConstituentStockRankingFrame::~MarketBlockConstituentStockRankingFrame() {
  data_wapi_signal::GetCommonSignals().sigGetBlockConstituentStockHot.disconnect(this);
  items_.clear();
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

void MarketBlockConstituentStockRankingFrame::InitWindow() {
  auto label = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = m_pm.FindControl(name);
    return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(_T("Label"))) : nullptr;
  };
  name_label_ = label(L"label_block_name");
  heat_label_ = label(L"label_block_heat");
  DuiLib::CControlUI* c = m_pm.FindControl(L"block_trend_constiuent_stock_list");
  list_ = c ? static_cast<DuiLib::CListUI*>(c->GetInterface(_T("List"))) : nullptr;
  c = m_pm.FindControl(L"block_trend_constiuent_stocks_tab");
  tab_ = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(_T("TabLayout"))) : nullptr;
  list_height_ = list_ ? list_->GetFixedHeight() : 0;
}

bool MarketBlockConstituentStockRankingFrame::IsShown() const {
  return m_hWnd && ::IsWindowVisible(m_hWnd);
}

int MarketBlockConstituentStockRankingFrame::TabPage() const {
  return tab_ ? tab_->GetCurSel() : -1;
}

void MarketBlockConstituentStockRankingFrame::SelectPage(int page) {
  if (tab_)
    tab_->SelectItem(page);
}

void MarketBlockConstituentStockRankingFrame::Show(const BlockHoverInfo& info) {
  if (!m_hWnd)
    return;
  POINT lt{info.rect.left, info.rect.top};
  POINT rb{info.rect.right, info.rect.bottom};
  ::ClientToScreen(parent_, &lt);
  ::ClientToScreen(parent_, &rb);
  RECT owner{};
  ::GetWindowRect(parent_, &owner);
  int x = rb.x + kGap;
  if (rb.x + kWidth + kGap > owner.right)
    x = lt.x - kWidth - kGap;
  const int y = owner.bottom - kBottomOffset;
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, kWidth, kHeight, SWP_NOREDRAW);

  const std::string code = sysapi::WideToGbk(info.code);
  data_center::KeySearchStockInfo block;
  if (quote_access::QuoteAccess().GetMarketCodeInfo(kBlockMarket, code, &block)) {
    if (name_label_)
      name_label_->SetText(sysapi::GbkToWide(block.name).c_str());
    if (heat_label_)
      heat_label_->SetText(info.heat.c_str());
  }
  block_code_ = code;
  if (code.empty() || code == "--")
    return;
  SelectPage(1);
  if (!listening_) {
    data_wapi_signal::GetCommonSignals().sigGetBlockConstituentStockHot.connect(
        this, &MarketBlockConstituentStockRankingFrame::OnConstituentStockHotRsp);
    listening_ = true;
  }
  RequestConstituents();
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  if (::GetForegroundWindow() != m_hWnd)
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  fw::log::LogInfo(
      L"[MarketBlockConstituentStockRankingFrame] shown block[%s] screen rect[%d,%d,%d,%d]",
      info.code.c_str(), x, y, x + kWidth, y + kHeight);
}

void MarketBlockConstituentStockRankingFrame::Hide() {
  if (m_hWnd)
    ::ShowWindow(m_hWnd, SW_HIDE);
  data_wapi_signal::GetCommonSignals().sigGetBlockConstituentStockHot.disconnect(this);
  listening_ = false;
}

void MarketBlockConstituentStockRankingFrame::RequestConstituents() {
  request_id_ = sector_tools::SectorToolServices().RequestConstituentHot(block_code_);
}

void MarketBlockConstituentStockRankingFrame::OnConstituentStockHotRsp(
    int ok,
    const data_wapi_signal::GetBlockConstituentStockHotRsp& rsp) {
  if (rsp.request.requestId != request_id_)
    return;
  if (ok != 1) {
    SelectPage(2);
    return;
  }
  SelectPage(0);
  items_ = sector_tools::UsableItems(rsp.blocks, "MarketBlockConstituentStockRankingFrame");
  RefreshList();
}

void MarketBlockConstituentStockRankingFrame::RefreshList() {
  if (!list_)
    return;
  list_->RemoveAll();
  const int n = list_height_ / kRowHeight;
  int rows = 0;
  for (const ConstituentHotItem& item : items_) {
    if (rows > n)
      break;
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kItemLayout, nullptr, nullptr, &m_pm);
    if (!row)
      continue;
    FillConstituentItem(row, item);
    list_->Add(row);
    ++rows;
  }
  fw::log::LogInfo("[MarketBlockConstituentStockRankingFrame] block[%s] rows[%d]",
                   block_code_.c_str(), rows);
}

void MarketBlockConstituentStockRankingFrame::FillConstituentItem(DuiLib::CControlUI* row,
                                                                  const ConstituentHotItem& item) {
  auto label = [&](const wchar_t* name) {
    DuiLib::CControlUI* c = m_pm.FindSubControlByName(row, name);
    return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(_T("Label"))) : nullptr;
  };
  DuiLib::CLabelUI* name = label(L"name");
  DuiLib::CLabelUI* price = label(L"nowPricce");
  DuiLib::CLabelUI* heat = label(L"hotVal");
  if (!name || !price || !heat)
    return;
  const int16_t market = static_cast<int16_t>(item.market);
  data_center::KeySearchStockInfo info;
  if (quote_access::QuoteAccess().GetMarketCodeInfo(market, item.blockCode, &info))
    name->SetText(sysapi::GbkToWide(info.name).c_str());
  else
    name->SetText(L"--");
  data_center::StockHqRecord hq;
  quote_access::QuoteAccess().GetCurrStockData(market, item.blockCode, &hq);
  if (sector_tools::PriceMissing(hq.lastPrice)) {
    price->SetText(L"---");
    price->SetTextColor(sector_tools::kGreyText);
  } else {
    std::wstring text;
    miscutil::FormatNumber(&text, 2, hq.lastPrice);
    price->SetText(text.c_str());
    price->SetTextColor(sector_tools::PriceColour(hq.change));
  }
  price->Invalidate();
  heat->SetText(sysapi::FormatW(L"%d", item.blockHotValue).c_str());
}

void MarketBlockConstituentStockRankingFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == L"closebtn") {
    Hide();
    return;
  }
  FrameBase::Notify(msg);
}

bool MarketBlockConstituentStockRankingFrame::OnWindowMessage(UINT msg,
                                                              WPARAM wparam,
                                                              LPARAM lparam) {
  bool hide = false;
  if (!sector_tools::PopupTakesMessage(m_hWnd, parent_, msg, wparam, lparam, &hide))
    return false;
  if (hide)
    Hide();
  return true;
}

LRESULT MarketBlockConstituentStockRankingFrame::HandleMessage(UINT msg,
                                                               WPARAM wparam,
                                                               LPARAM lparam) {
  if (OnWindowMessage(msg, wparam, lparam))
    return 0;
  return FrameBase::HandleMessage(msg, wparam, lparam);
}
