/*
 * Places child controls that may not fit their width. The paging layout appends a spacer and a
 * pager region to its owner's children when it is initialized; its SetPos hides what does not fit
 * before the base class positions the rest, and a pager click moves the first visible index and
 * runs SetPos again. The tile layout keeps key and text pairs and derives its controls from them
 * at each SetPos, so a change is made to the pairs and followed by a new layout. In single-row
 * mode the tiles go into one paging layout.
 */
#include "app/controls/tile_layouts_ui.h"

#include <algorithm>
#include <cwchar>

#include "app/controls/internal/chart_draw.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"

namespace DuiLib {

namespace {

int Decimal(LPCTSTR v) {
  return v ? static_cast<int>(std::wcstol(v, nullptr, 10)) : 0;
}

// A child's extent in the pager's sums: paddings plus its fixed width, or
// its maximum width without one.
int Extent(CControlUI* c) {
  const RECT p = c->GetPadding();
  const int w = c->GetFixedWidth() > 0 ? c->GetFixedWidth() : c->GetMaxWidth();
  return p.left + p.right + w;
}

}  // namespace

// ---- CHScrollLayoutUI ----

LPCTSTR CHScrollLayoutUI::GetClass() const {
  return _T("HScrollLayoutUI");
}

// Passes over the direct base class on its way to CContainerUI, so "HorizontalLayout" has to be
// answered here.
LPVOID CHScrollLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("HScrollLayout")) || EqualNoCase(pstrName, _T("HorizontalLayout")))
    return this;
  return CContainerUI::GetInterface(pstrName);
}

// Once region_ is set, the spacer and the region are the last two entries: 7 entries mean 5 owner
// children. The owner's children must therefore be added before DoInit, or the count hides the
// wrong ones.
int CHScrollLayoutUI::OwnerCount() const {
  const int n = static_cast<int>(m_items.size());
  return region_ ? std::max(0, n - 2) : n;
}

void CHScrollLayoutUI::DoInit() {
  CHorizontalLayoutUI::DoInit();
  if (region_)
    return;
  CDialogBuilder spacer_builder;
  // A control without a fixed width takes the width left over, so the spacer has to go in before
  // the region to push it to the right edge.
  if (CControlUI* spacer =
          spacer_builder.Create(_T("<Window><Control/></Window>"), nullptr, nullptr, m_pManager))
    Add(spacer);
  CDialogBuilder builder;
  region_ = builder.Create(_T("control_layout\\scroll_layout_adjust_region.xml"), nullptr, nullptr,
                           m_pManager);
  if (!region_) {
    // Without the pager skin the layout pages nothing.
    return;
  }
  Add(region_);
  if (top_offset_ > 0)
    region_->SetPadding(RECT{0, top_offset_, 0, 0});
  region_width_ = region_->GetFixedWidth() > 0 ? region_->GetFixedWidth() : region_->GetMaxWidth();
  auto* box = static_cast<CContainerUI*>(region_->GetInterface(_T("Container")));
  CControlUI* prev = box ? box->FindSubControl(_T("btn_pre")) : nullptr;
  CControlUI* next = box ? box->FindSubControl(_T("btn_next")) : nullptr;
  if (prev && next) {
    prev->OnNotify += MakeDelegate(this, &CHScrollLayoutUI::OnPagerNotify);
    next->OnNotify += MakeDelegate(this, &CHScrollLayoutUI::OnPagerNotify);
    prev_ = prev;
    next_ = next;
  }
}

// Picks the range of visible children, then shows it. With 5 children of 100, a width of 300 and a
// region of 60, paging is on (300 <= 500) and the room is 240, so two children show from index 0.
// Children that exactly fill the width already page, and one that exactly fills the room is left
// out.
void CHScrollLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  const int n = OwnerCount();
  int total = 0;
  for (int i = 0; i < n; ++i)
    total += Extent(m_items[i]);
  const int available = rc.right - rc.left;
  const bool paging = region_ && available <= total;
  int last_visible = n - 1;
  if (!paging) {
    first_visible_ = 0;
  } else {
    const int room = available - region_width_;
    first_visible_ = std::clamp(first_visible_, 0, std::max(0, n - 1));
    int sum = 0;
    last_visible = first_visible_ - 1;
    for (int i = first_visible_; i < n; ++i) {
      sum += Extent(m_items[i]);
      if (sum >= room)
        break;
      last_visible = i;
    }
    if (last_visible < first_visible_)
      last_visible = first_visible_ - 1;  // Nothing fits.
    int used = 0;
    for (int i = first_visible_; i <= last_visible; ++i)
      used += Extent(m_items[i]);
    // Pulls earlier children in when the end of the list leaves room. With a room of 240, children
    // of 100 and the index at 4 of 5, child 3 joins (100 < 140) and child 2 does not (100 >= 40),
    // so the index ends at 3.
    while (room - used > 0 && first_visible_ >= 1 && last_visible >= first_visible_) {
      const int e = Extent(m_items[first_visible_ - 1]);
      if (e >= room - used)
        break;
      --first_visible_;
      used += e;
    }
  }
  if (region_)
    region_->SetVisible(paging);
  for (int i = 0; i < n; ++i)
    m_items[i]->SetVisible(i >= first_visible_ && i <= last_visible);
  // Comes after the loop above because the last child's visibility tells whether more can be paged
  // to. At index 0 no test is needed: a total of at least the available width cannot fit beside
  // the region.
  if (paging && prev_ && next_) {
    if (first_visible_ > 0) {
      prev_->SetEnabled(true);
      next_->SetEnabled(n == 0 || !m_items[n - 1]->IsVisible());
    } else {
      prev_->SetEnabled(false);
      next_->SetEnabled(true);
    }
  }
  CHorizontalLayoutUI::SetPos(rc, bNeedInvalidate);
}

bool CHScrollLayoutUI::OnPagerNotify(void* param) {
  auto* msg = static_cast<TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_CLICK)
    return true;
  if (msg->pSender == prev_)
    first_visible_ = std::max(0, first_visible_ - 1);
  else if (msg->pSender == next_)
    first_visible_ = std::min(std::max(0, OwnerCount() - 1), first_visible_ + 1);
  else
    return true;
  SetPos(m_rcItem, true);
  return true;
}

// ---- CSelfadaptTileLayoutUI ----

LPCTSTR CSelfadaptTileLayoutUI::GetClass() const {
  return _T("HSelfadaptTileLayoutUI");
}

LPVOID CSelfadaptTileLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("SelfadaptTileLayout")))
    return this;
  return CVerticalLayoutUI::GetInterface(pstrName);
}

void CSelfadaptTileLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  // Only the plain control's attributes come from the skin.
  CControlUI::SetAttribute(pstrName, pstrValue);
  const std::wstring_view name(pstrName ? pstrName : L"");
  if (name == L"rowtoppadding")
    row_top_padding_ = Decimal(pstrValue);
  else if (name == L"itemheight")
    item_height_ = Decimal(pstrValue);
  else if (name == L"itemcontenttextpadding")
    text_padding_ = Decimal(pstrValue);
  else if (name == L"itemrightpadding")
    item_right_padding_ = Decimal(pstrValue);
  else if (name == L"itemfont")
    item_font_ = Decimal(pstrValue);
  else if (name == L"itemiconwidth")
    icon_width_ = Decimal(pstrValue);
  else if (name == L"itemiconheight")
    icon_height_ = Decimal(pstrValue);
  else if (name == L"bordertopadding")
    border_to_padding_ = Decimal(pstrValue);
  else if (name == L"itemtextcolor")
    item_text_color_ = app_controls::internal::ParseArgb(pstrValue);
  else if (name == L"itembkcolor")
    item_bk_color_ = app_controls::internal::ParseArgb(pstrValue);
  else if (name == L"iconnormalimage")
    icon_normal_ = pstrValue ? pstrValue : L"";
  else if (name == L"iconpushedimage")
    icon_pushed_ = pstrValue ? pstrValue : L"";
  else if (name == L"itemcontentborderround")
    item_round_ = ParseSize(pstrValue);
}

void CSelfadaptTileLayoutUI::SetItems(std::vector<Item> items) {
  items_ = std::move(items);
  SetPos(m_rcItem, true);
}

// Adding a known key keeps its old text, and removing an unknown one changes nothing; the tiles
// are rebuilt in either case.
void CSelfadaptTileLayoutUI::AddOrRemoveItem(const std::wstring& key,
                                             const std::wstring& text,
                                             bool add) {
  auto it =
      std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.first == key; });
  if (add) {
    if (it == items_.end())
      items_.emplace_back(key, text);
  } else if (it != items_.end()) {
    items_.erase(it);
  }
  SetPos(m_rcItem, true);
}

void CSelfadaptTileLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  if (!m_pVerticalScrollBar)
    EnableScrollBar(true, GetHorizontalScrollBar() != nullptr);
  // The rows must be in place before the base class runs, since that call positions what m_items
  // holds.
  Rebuild(rc.right - rc.left);
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
}

CHorizontalLayoutUI* CSelfadaptTileLayoutUI::NewRow() {
  auto* row = new CHorizontalLayoutUI;
  row->SetFixedHeight(item_height_);
  row->SetPadding(RECT{0, row_top_padding_, 0, 0});
  return row;
}

int CSelfadaptTileLayoutUI::TextWidth(const std::wstring& text) {
  if (!m_pManager)
    return static_cast<int>(text.size()) * 12;
  const int font = item_font_ >= 0 && m_pManager->GetFontInfo(item_font_) ? item_font_ : -1;
  const SIZE sz = CRenderEngine::GetTextSize(m_pManager->GetPaintDC(), m_pManager, text.c_str(),
                                             font, DT_SINGLELINE | DT_CALCRECT);
  return sz.cx;
}

void CSelfadaptTileLayoutUI::Rebuild(int width) {
  // The tiles are rebuilt inside the layout pass: the old ones go and the
  // new rows are put together off the tree and attached without asking for
  // another layout (which would rebuild them again, forever).
  std::vector<CControlUI*> old;
  old.swap(m_items);
  for (CControlUI* c : old) {
    // Hidden first: a container that goes asks for no layout as it dies.
    c->SetInternVisible(false);
    // Delayed cleanup keeps an old control alive for a handler that may still be running on it.
    if (m_bDelayedDestroy && m_pManager)
      m_pManager->AddDelayedCleanup(c);
    else
      delete c;
  }
  std::vector<CHorizontalLayoutUI*> rows;
  CHorizontalLayoutUI* row = NewRow();
  rows.push_back(row);
  CHScrollLayoutUI* strip = nullptr;
  int used = 0;
  for (const Item& item : items_) {
    const int w = TextWidth(item.second);
    // A text 40 wide with text padding 8, an icon 16 wide and right padding 10 give a label of 56,
    // a tile of 64 and an advance of 74.
    const int label_width = 2 * text_padding_ + w;
    const int tile_width = label_width + icon_width_ / 2;
    const int advance = tile_width + item_right_padding_;

    auto* tile = new CHorizontalLayoutUI;
    tile->SetFixedHeight(item_height_);
    tile->SetFixedWidth(tile_width);
    tile->SetPadding(RECT{0, 0, item_right_padding_, 0});
    auto* label = new CLabelUI;
    label->SetPadding(RECT{0, icon_height_ / 2, 0, 0});
    label->SetTextPadding(RECT{text_padding_, 0, text_padding_, 0});
    label->SetText(item.second.c_str());
    label->SetBkColor(item_bk_color_);
    label->SetTextColor(item_text_color_);
    label->SetFont(item_font_);
    label->SetFixedWidth(label_width);
    label->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    label->SetBorderRound(item_round_);
    auto* icon = new CButtonUI;
    icon->SetName(_T("icon_btn"));
    // The negative padding pulls the badge back over the label's right edge: 56 - 8 + 16 = 64, the
    // tile's width. The label's top padding of half an icon height does the same for the top edge.
    icon->SetPadding(RECT{-(icon_width_ / 2), 0, 0, 0});
    icon->SetFixedWidth(icon_width_);
    icon->SetFixedHeight(icon_height_);
    icon->SetNormalImage(icon_normal_);
    icon->SetPushedImage(icon_pushed_);
    icon->SetUserData(item.first.c_str());
    icon->OnNotify += MakeDelegate(this, &CSelfadaptTileLayoutUI::OnIconNotify);
    tile->Add(label);
    tile->Add(icon);

    // The strip pages instead of wrapping, so the row arithmetic below is skipped. It is new at
    // each rebuild and starts at its first tile; a pager click runs the strip's own SetPos and so
    // keeps the position.
    if (single_row) {
      if (!strip) {
        strip = new CHScrollLayoutUI;
        strip->SetTopOffset(border_to_padding_);
      }
      strip->Add(tile);
      continue;
    }
    // The advance is scaled before it is compared with the width, and an exact fit stays in the
    // row. At width 300 and a scaled advance of 100, three tiles share a row and the fourth opens
    // the next with used at 100.
    const int a = Scale(advance);
    if (width < used + a) {
      row = NewRow();
      rows.push_back(row);
      row->Add(tile);
      used = a;
    } else {
      row->Add(tile);
      used += a;
    }
  }
  if (strip)
    row->Add(strip);
  // Initialization waits until the rows are filled, because the strip's DoInit has to append its
  // spacer and region behind the tiles.
  for (CHorizontalLayoutUI* r : rows) {
    m_items.push_back(r);
    if (m_pManager)
      m_pManager->InitControls(r, this);
    else
      r->SetManager(nullptr, this, false);
  }
}

bool CSelfadaptTileLayoutUI::OnIconNotify(void* param) {
  auto* msg = static_cast<TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_CLICK || !msg->pSender || !m_pManager)
    return true;
  // The button dies at the next rebuild; the posted key is ours.
  const std::wstring& key = *posted_keys_.insert(msg->pSender->GetUserData().GetData()).first;
  // The last argument posts the notification, so the key is read after this handler has returned.
  // A set does not move its elements, and a repeated key reuses its entry, so earlier pointers
  // stay valid.
  m_pManager->SendNotify(this, kIconBtnClick, reinterpret_cast<WPARAM>(key.c_str()), 0, true);
  return true;
}

}  // namespace DuiLib
