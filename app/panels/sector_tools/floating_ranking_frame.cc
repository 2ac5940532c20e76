#include "app/panels/sector_tools/floating_ranking_frame.h"

#include <algorithm>

#include "app/grid/hq_quote_fields.h"
#include "app/panels/sector_tools/block_trend_panel.h"
#include "app/panels/sector_tools/heat_color_schemes.h"
#include "app/panels/sector_tools/internal/popup_messages.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "base/number_format.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/winc/mul_div.h"

namespace sector_tools {

RatioCell ChangeRatioCell(const data_center::StockHqRecord& r) {
  if (PriceMissing(r.lastPrice) || r.changePercent == data_center::kNoValueDouble)
    return {L"---", kGreyText};
  return {RatioText(r.changePercent, r.change, true), RatioColour(r.change)};
}

}  // namespace sector_tools

namespace {

constexpr int16_t kBlockMarket = 8;

}  // namespace

MarketBlockFloatingStockRankingFrame::MarketBlockFloatingStockRankingFrame(HWND parent)
    : parent_(parent) {
  Create(parent, _T("MarketBlockConstituentStockFrame"), WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, 0,
         0, 0, 0);
  if (m_hWnd)
    ::ShowWindow(m_hWnd, SW_HIDE);
}

MarketBlockFloatingStockRankingFrame::~MarketBlockFloatingStockRankingFrame() {
  constituents_.clear();
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

void MarketBlockFloatingStockRankingFrame::InitWindow() {
  auto label = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = m_pm.FindControl(name);
    return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(_T("Label"))) : nullptr;
  };
  title_name_ = label(L"title_name");
  title_change_ = label(L"title_zdf");
  title_counts_ = m_pm.FindControl(L"title_up_down_num");
  DuiLib::CControlUI* c = m_pm.FindControl(L"block_constiuent_stock_list");
  list_ = c ? static_cast<DuiLib::CListUI*>(c->GetInterface(_T("List"))) : nullptr;
  list_height_ = list_ ? list_->GetFixedHeight() : 0;
}

bool MarketBlockFloatingStockRankingFrame::IsShown() const {
  return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void MarketBlockFloatingStockRankingFrame::SetScalePercent(int percent) {
  scale_ = percent > 0 ? percent : 100;
}

int MarketBlockFloatingStockRankingFrame::Scaled(int n) const {
  return scale_ == 100 ? n : MulDiv(n, scale_, 100);
}

void MarketBlockFloatingStockRankingFrame::Show(const RECT& tile, int32_t security_id) {
  if (!m_hWnd)
    return;
  PlaceBesideTile(tile);
  block_code_ = data_center::MarketCodeFromSecurityId(security_id).code;
  data_center::KeySearchStockInfo info;
  if (quote_access::QuoteAccess().GetMarketCodeInfo(kBlockMarket, block_code_, &info))
    FillHeader(sysapi::GbkToWide(info.name));
  if (list_) {
    constituents_.clear();
    quote_access::QuoteAccess().GetBlockStockInfos(block_code_, &constituents_);
    RefreshList();
  }
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  if (::GetForegroundWindow() != m_hWnd)
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MarketBlockFloatingStockRankingFrame::Hide() {
  if (m_hWnd)
    ::ShowWindow(m_hWnd, SW_HIDE);
}

void MarketBlockFloatingStockRankingFrame::PlaceBesideTile(const RECT& tile) {
  POINT lt{tile.left, tile.top};
  POINT rb{tile.right, tile.bottom};
  ::ClientToScreen(parent_, &lt);
  ::ClientToScreen(parent_, &rb);
  RECT owner{};
  ::GetWindowRect(parent_, &owner);
  int x = rb.x + Scaled(kGap);
  if (x + Scaled(kWidth) > owner.right)
    x = lt.x - Scaled(kWidth) - Scaled(kGap);
  const int y = owner.bottom - Scaled(kHeight) - Scaled(kBottomMargin);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, Scaled(kWidth), Scaled(kHeight), SWP_NOREDRAW);
}

void MarketBlockFloatingStockRankingFrame::FillHeader(const std::wstring& name) {
  if (title_name_) {
    title_name_->SetText(name.c_str());
    title_name_->SetToolTip(name.c_str());
  }
  if (!title_change_ || !title_counts_)
    return;
  data_center::StockHqRecord hq;
  quote_access::QuoteAccess().GetCurrStockData(kBlockMarket, block_code_, &hq);
  const sector_tools::RatioCell cell = sector_tools::ChangeRatioCell(hq);
  title_change_->SetText(cell.text.c_str());
  title_change_->SetTextColor(cell.colour);
  title_change_->Invalidate();
  auto count = [](int32_t v) { return v == data_center::kNoValueInt ? 0 : v; };
  title_counts_->SetText(
      sysapi::FormatW(L"{f 1800}{c #EA2827}{b}%d{/b}{/c}{/f} {i res/tool/arrow_up.png} "
                      L"{f 1800}{c #31ED24}{b} %d{/b}{/c}{/f} {i res/tool/arrow_down.png}",
                      count(hq.stat.riseCount), count(hq.stat.fallCount))
          .c_str());
}

void MarketBlockFloatingStockRankingFrame::RefreshList() {
  if (!list_)
    return;
  list_->RemoveAll();
  std::vector<data_center::StockHqRecord> kept;
  kept.reserve(constituents_.size());
  for (const data_center::StockDateItem& member : constituents_) {
    data_center::StockHqRecord hq;
    if (!quote_access::QuoteAccess().GetCurrStockData(member.market, member.code, &hq))
      continue;
    hq.market = member.market;
    hq.code = member.code;
    hq.name = member.name;
    kept.push_back(std::move(hq));
  }
  // Largest circulating market value first; a missing value (the sentinel
  // or not a number) goes last.
  auto key = [](const data_center::StockHqRecord& r) {
    const double v = hq_fields::CirculatingMarketValue(r);
    return (v == data_center::kNoValueDouble || v != v) ? -1.0 : v;
  };
  std::sort(kept.begin(), kept.end(),
            [&](const auto& a, const auto& b) { return key(a) > key(b); });
  const size_t rows = std::min(kept.size(), static_cast<size_t>(list_height_ / kRowHeight));
  for (size_t i = 0; i < rows; ++i) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kItemLayout, nullptr, nullptr, &m_pm);
    if (!row)
      continue;
    FillFloatingRankingItem(row, kept[i]);
    row->SetUserData(
        sysapi::FormatW(L"%d", data_center::SecurityIdFromMarketCode(kept[i].code, kept[i].market))
            .c_str());
    list_->Add(row);
  }
  fw::log::LogInfo("[MarketBlockFloatingStockRankingFrame] block[%s] rows[%d]", block_code_.c_str(),
                   static_cast<int>(rows));
}

void MarketBlockFloatingStockRankingFrame::FillFloatingRankingItem(
    DuiLib::CControlUI* row,
    const data_center::StockHqRecord& r) {
  auto label = [&](const wchar_t* name) {
    DuiLib::CControlUI* c = m_pm.FindSubControlByName(row, name);
    return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(_T("Label"))) : nullptr;
  };
  DuiLib::CLabelUI* name = label(L"name");
  DuiLib::CLabelUI* price = label(L"nowPricce");
  DuiLib::CLabelUI* ratio = label(L"chgRatio");
  if (!name || !price || !ratio)
    return;
  name->SetText(sysapi::GbkToWide(r.name).c_str());
  if (sector_tools::PriceMissing(r.lastPrice)) {
    price->SetText(L"---");
    price->SetTextColor(sector_tools::kGreyText);
  } else {
    std::wstring text;
    miscutil::FormatNumber(&text, 2, r.lastPrice);
    price->SetText(text.c_str());
    price->SetTextColor(sector_tools::PriceColour(r.change));
  }
  const sector_tools::RatioCell cell = sector_tools::ChangeRatioCell(r);
  ratio->SetText(cell.text.c_str());
  ratio->SetTextColor(cell.colour);
  name->Invalidate();
  price->Invalidate();
  ratio->Invalidate();
}

void MarketBlockFloatingStockRankingFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == L"closebtn") {
    Hide();
    return;
  }
  if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE && msg.pSender &&
      !msg.pSender->GetUserData().IsEmpty()) {
    const int32_t id =
        static_cast<int32_t>(std::wcstol(msg.pSender->GetUserData().GetData(), nullptr, 10));
    const data_center::MarketCode key = data_center::MarketCodeFromSecurityId(id);
    OpenSecurityDetail(static_cast<int16_t>(key.market), sysapi::GbkToWide(key.code));
    return;
  }
  FrameBase::Notify(msg);
}

bool MarketBlockFloatingStockRankingFrame::OnWindowMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  bool hide = false;
  if (!sector_tools::PopupTakesMessage(m_hWnd, parent_, msg, wparam, lparam, &hide))
    return false;
  if (hide)
    Hide();
  return true;
}

LRESULT MarketBlockFloatingStockRankingFrame::HandleMessage(UINT msg,
                                                            WPARAM wparam,
                                                            LPARAM lparam) {
  if (OnWindowMessage(msg, wparam, lparam))
    return 0;
  return FrameBase::HandleMessage(msg, wparam, lparam);
}
