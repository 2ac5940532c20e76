/*
 * Shows dragon-tiger records in two modal windows built from row layouts. Each Open keeps its
 * frame on the stack, creates the window, copies the records in and calls LoadContent, which does
 * nothing unless InitWindow has found the list containers; ShowModal then blocks until the window
 * closes. Both frames build seat rows with BuildRow and FillSeatItem. LongHuBangFrame also hooks
 * its seat rows, so a right-click runs PickCopyText, whose stored text CopyText later puts on the
 * clipboard.
 */
#include "app/browser/longhubang_frames.h"

#include <cwchar>

#include "app/controls/ccontrol_menu.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "base/rise_fall_color.h"
#include "base/time_format.h"
#include "platform/desktop/clipboard.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/label_ui.h"
#include "platform/sysapi/encoding.h"

using data_wapi_signal::LhbBranchItem;
using data_wapi_signal::LhbOnListStockItem;

namespace {

// WS_VISIBLE puts the window on screen as soon as it is created, before LoadContent has filled it.
constexpr DWORD kPopupStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
constexpr wchar_t kSeatRowLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\lhb_office_item.xml";

// Searches below |parent| only, since rows of one layout repeat the same names. Null for a null
// parent, one that is no container or a missing name, so lookups can be chained without checks.
DuiLib::CControlUI* Child(DuiLib::CControlUI* parent, const wchar_t* name) {
  auto* c =
      parent ? static_cast<DuiLib::CContainerUI*>(parent->GetInterface(L"Container")) : nullptr;
  return c ? c->FindSubControl(name) : nullptr;
}

void SetText(DuiLib::CControlUI* parent, const wchar_t* name, const std::wstring& text) {
  if (DuiLib::CControlUI* c = Child(parent, name))
    c->SetText(text.c_str());
}

void SetTextColor(DuiLib::CControlUI* parent, const wchar_t* name, DWORD color) {
  DuiLib::CControlUI* c = Child(parent, name);
  if (auto* label = c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr)
    label->SetTextColor(color);
}

// The whole text has to match; an unknown or longer kind gets the last colour.
DWORD SeatKindColor(const std::wstring& kind) {
  const struct {
    const wchar_t* name;
    DWORD color;
  } kKinds[] = {{L"龙头席位", 0xFFF24E36},
                {L"机构", 0xFF4883F1},
                {L"特殊席位", 0xFFAF329D},
                {L"新股专家", 0xFFF9983D},
                {L"敢死队", 0xFF32CAE1}};
  for (const auto& k : kKinds) {
    if (kind == k.name)
      return k.color;
  }
  return 0xFF485562;
}

DuiLib::CControlUI* BuildRow(const wchar_t* layout, DuiLib::CPaintManagerUI* pm) {
  DuiLib::CDialogBuilder builder;
  return builder.Create(layout, nullptr, nullptr, pm);
}

}  // namespace

void FillSeatItem(DuiLib::CControlUI* row, const std::vector<LhbBranchItem>& seats, int index) {
  if (!row || index < 0 || index >= static_cast<int>(seats.size()))
    return;
  const LhbBranchItem& seat = seats[index];
  SetText(row, L"index", std::to_wstring(index + 1));
  if (DuiLib::CControlUI* kind = Child(row, L"xwType")) {
    const std::wstring type = sysapi::GbkToWide(seat.seatType);
    kind->SetText(type.c_str());
    const DWORD color = SeatKindColor(type);
    if (kind->GetBkColor() != color)
      kind->SetBkColor(color);
  }
  SetText(row, L"office", sysapi::GbkToWide(seat.branchName));
  wchar_t rate[64];
  // The rate is a fraction: 0.4567 shows as 45.67%.
  std::swprintf(rate, 64, L"%.2f%%", seat.successRateNext * 100);
  SetText(row, L"rate", rate);
  // A negative amount shows as dashes, while 0 is formatted as an amount.
  SetText(row, L"buyamount",
          seat.buyMoney < 0 ? L"---" : miscutil::FormatAmountText(seat.buyMoney));
  SetText(row, L"sellamount",
          seat.sellMoney < 0 ? L"---" : miscutil::FormatAmountText(seat.sellMoney));
  SetText(row, L"netvalue", miscutil::FormatAmountText(seat.buyMoney - seat.sellMoney));
  const std::vector<std::string> tags = miscutil::SplitString(seat.tagType, ",", true);
  // Tag k goes to the cell numbered k + 1, so "a,b" fills tag1 and tag2. Tags beyond the layout's
  // cells are dropped, and cells without a tag stay as they were.
  for (size_t k = 0; k < tags.size(); ++k) {
    const std::wstring name = L"tag" + std::to_wstring(k + 1);
    if (DuiLib::CControlUI* tag = Child(row, name.c_str())) {
      tag->SetText(sysapi::GbkToWide(tags[k]).c_str());
      tag->SetVisible(true);
    }
  }
}

// ---- LongHuBangFrame ----

UINT LongHuBangFrame::Open(HWND parent, const std::vector<LhbOnListStockItem>& items) {
  LongHuBangFrame frame;
  if (!frame.Create(parent, L"LongHuBangFrame", kPopupStyle, WS_EX_LEFT, 0, 0, kWidth, kHeight))
    return 0;
  // LoadContent reads the frame's own copy, so the records must be in place before it runs.
  frame.m_vecItems = items;
  frame.LoadContent();
  frame.CenterWindow();
  fw::log::LogInfo(L"[LongHuBangFrame] shown with [%d] entries.", static_cast<int>(items.size()));
  return frame.ShowModal();
}

void LongHuBangFrame::InitWindow() {
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"lhxw_list_layout"))
    m_pList = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"));
}

void LongHuBangFrame::LoadContent() {
  if (!m_pList)
    return;
  // Emptied first, so a second call replaces the entries instead of adding them again.
  m_pList->RemoveAll();
  for (const LhbOnListStockItem& item : m_vecItems) {
    DuiLib::CControlUI* entry = BuildRow(kEntryLayout, &m_pm);
    if (!entry)
      continue;
    SetText(entry, L"lhbDate", miscutil::FormatDateYmd(item.tradeDate));
    SetTextColor(entry, L"lhbDate", 0xFFFF6C00);
    SetText(entry, L"lhbType", sysapi::GbkToWide(item.waveName));
    SetTextColor(entry, L"lhbType", 0xFFFF6C00);
    if (DuiLib::CControlUI* net = Child(entry, L"lhbMainNetTurnover")) {
      net->SetText(miscutil::FormatAmountText(item.allNetDealAmt).c_str());
      // The colour comes as attribute text, picked by comparing the net amount with 0, hence
      // SetAttribute and not SetTextColor.
      net->SetAttribute(L"textcolor", GetRiseFallColor(item.allNetDealAmt, 0).c_str());
    }
    SetText(entry, L"lhbBuyAllMoney", miscutil::FormatAmountWithUnit(item.buyAllMoney));
    SetText(entry, L"lhbSellAllMoney", miscutil::FormatAmountWithUnit(item.sellAllMoney));
    SetText(entry, L"lhbTradeMoney", miscutil::FormatAmountWithUnit(item.tradeMoney));
    const struct {
      const wchar_t* name;
      const std::vector<LhbBranchItem>* seats;
    } kLists[] = {{L"list_buy_office", &item.buyBranch}, {L"list_sell_office", &item.sellBranch}};
    for (const auto& l : kLists) {
      DuiLib::CControlUI* c = Child(entry, l.name);
      auto* list = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
      if (!list)
        continue;
      for (int i = 0; i < static_cast<int>(l.seats->size()); ++i) {
        DuiLib::CControlUI* row = BuildRow(kSeatRowLayout, &m_pm);
        // A row that cannot be built is skipped, but |i| still counts it, so the ranks of the
        // others stay true to their places.
        if (!row)
          continue;
        FillSeatItem(row, *l.seats, i);
        list->Add(row);
        // The delegate holds a plain pointer to this frame, so the rows must not outlive it.
        row->OnNotify += DuiLib::MakeDelegate(this, &LongHuBangFrame::OnSeatRowNotify);
      }
    }
    m_pList->Add(entry);
  }
}

std::wstring LongHuBangFrame::PickCopyText(DuiLib::CControlUI* row, POINT pt, bool open) {
  // Cleared first, so a click that hits no cell cannot leave the text of an earlier one to be
  // copied.
  m_strCopyText.clear();
  auto* c = row ? static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
  const int n = c ? c->GetCount() : 0;
  if (n <= 3)
    return m_strCopyText;
  // The first two children and the last are passed over: with 8 children cells 2 to 6 are tried,
  // with 4 only cell 2, and with 3 there is none, hence the test above.
  for (int k = 2; k <= n - 2; ++k) {
    DuiLib::CControlUI* cell = c->GetItemAt(k);
    const RECT rc = cell->GetPos();
    // Right and bottom edges are exclusive, so a point on the border of two cells belongs to one
    // of them only.
    if (pt.x < rc.left || pt.x >= rc.right || pt.y < rc.top || pt.y >= rc.bottom)
      continue;
    // Kept in the member because the menu answers later, through OnCopyMenuNotify.
    m_strCopyText = cell->GetText().GetData();
    if (open && row->GetManager()) {
      // The click is in client coordinates of the paint window, while the menu is placed on the
      // screen.
      POINT screen = pt;
      ::ClientToScreen(row->GetManager()->GetPaintWindow(), &screen);
      auto* menu = new CCControlMenu;
      menu->SetOwner(this);
      menu->OnMenuNotify += DuiLib::MakeDelegate(this, &LongHuBangFrame::OnCopyMenuNotify);
      menu->Init(nullptr, L"menu_layout/menu_common_copy.xml", screen, row->GetManager(), nullptr,
                 CCControlMenu::kChartAlignment);
    }
    break;
  }
  return m_strCopyText;
}

void LongHuBangFrame::CopyText() {
  desktop::SetClipboardText(sysapi::WideToUtf8(m_strCopyText));
}

bool LongHuBangFrame::OnSeatRowNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != L"itemrclick")
    return true;
  PickCopyText(msg->pSender, msg->ptMouse, true);
  return true;
}

bool LongHuBangFrame::OnCopyMenuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->pSender && msg->sType == DUI_MSGTYPE_ITEMCLICK)
    CopyText();
  return true;
}

// ---- LongHuBangPopFrame ----

bool LongHuBangPopFrame::CreateOver(HWND parent) {
  if (!Create(parent, L"LongHuBangFrame", kPopupStyle, WS_EX_LEFT, 0, 0, 0, 0))
    return false;
  // For callers that use CreateOver alone; Open centres once more after filling.
  CenterWindow();
  return true;
}

UINT LongHuBangPopFrame::Open(HWND parent,
                              const std::vector<LhbBranchItem>& buy,
                              const std::vector<LhbBranchItem>& sell) {
  LongHuBangPopFrame frame;
  if (!frame.CreateOver(parent))
    return 0;
  frame.m_vecBuySeats = buy;
  frame.m_vecSellSeats = sell;
  frame.LoadContent();
  frame.CenterWindow();
  fw::log::LogInfo(L"[LongHuBangPopFrame] shown with [%d] buying and [%d] selling seats.",
                   static_cast<int>(buy.size()), static_cast<int>(sell.size()));
  return frame.ShowModal();
}

bool LongHuBangPopFrame::OnClosePainted(void* param) {
  // Where the close button is, once, for the program's stages.
  auto* close = static_cast<DuiLib::CControlUI*>(param);
  // Paints come again and again, but the rectangle is logged once. A hidden button or one not yet
  // laid out leaves close_logged_ false, so a later paint tries again.
  if (close_logged_ || !close || !close->IsVisible())
    return true;
  RECT r = close->GetPos();
  if (r.right <= r.left)
    return true;
  close_logged_ = true;
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ::ClientToScreen(GetHWND(), &tl);
  ::ClientToScreen(GetHWND(), &br);
  fw::log::LogInfo(L"[LongHuBangPopFrame] close button screen rect[%d,%d,%d,%d]",
                   static_cast<int>(tl.x), static_cast<int>(tl.y), static_cast<int>(br.x),
                   static_cast<int>(br.y));
  return true;
}

void LongHuBangPopFrame::InitWindow() {
  if (DuiLib::CControlUI* close = m_pm.FindControl(L"close_btn"))
    close->OnPaint += DuiLib::MakeDelegate(this, &LongHuBangPopFrame::OnClosePainted);
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"list_buy_office"))
    m_pBuyList = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"));
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"list_sell_office"))
    m_pSellList = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"));
}

void LongHuBangPopFrame::LoadContent() {
  // Both lists are needed: with either missing, neither is filled.
  if (!m_pBuyList || !m_pSellList)
    return;
  m_pBuyList->RemoveAll();
  m_pSellList->RemoveAll();
  for (int i = 0; i < static_cast<int>(m_vecBuySeats.size()); ++i) {
    // Built without a paint manager, which the row receives when the list takes it in. No delegate
    // is hooked, so these rows offer no copying.
    if (DuiLib::CControlUI* row = BuildRow(kSeatRowLayout, nullptr)) {
      FillSeatItem(row, m_vecBuySeats, i);
      m_pBuyList->Add(row);
    }
  }
  for (int i = 0; i < static_cast<int>(m_vecSellSeats.size()); ++i) {
    if (DuiLib::CControlUI* row = BuildRow(kSeatRowLayout, nullptr)) {
      FillSeatItem(row, m_vecSellSeats, i);
      m_pSellList->Add(row);
    }
  }
}

void LongHuBangPopFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->GetName() == L"close_btn") {
    // Returning here keeps the base from handling a click whose window has already been told to
    // close.
    CloseWithResult<2>(msg);
    return;
  }
  FrameBase::OnClick(msg);
}
