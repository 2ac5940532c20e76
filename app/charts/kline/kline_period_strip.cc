/*
 * Cell rectangles are not stored but worked out from the strip's position, the margins and the
 * widths, so that hit testing and painting agree. Mouse messages change the hovered or selected
 * index and then send WM_PAINT back through HandleMessage, where the paint mode decides who is
 * told. The drawing happens later, when the owner calls Paint, which builds the strip in a memory
 * bitmap in its own coordinates and copies it to the target in one step.
 */
#include "app/charts/kline/kline_period_strip.h"

#include <cstdlib>

#include "app/charts/indicators/chart_draw.h"
#include "platform/duikit/render_engine.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/paint.h"
#include "platform/gfx/rect_util.h"

namespace kline {

namespace {

// The right and bottom edges do not belong to the rectangle, so touching rectangles never both
// contain a point.
bool Contains(const RECT& r, POINT pt) {
  return ::PtInRect(&r, pt) != FALSE;
}

// A window-kit colour: an alpha of 0 in a 0xRRGGBB value means opaque.
DWORD KitColor(uint32_t argb) {
  // For example 0x2D2D2D becomes 0xFF2D2D2D. A fully transparent colour therefore cannot be
  // expressed.
  return (argb & 0xff000000u) == 0 ? (argb | 0xff000000u) : argb;
}

}  // namespace

void PeriodTabStrip::RequestRepaint() {
  HandleMessage(WM_PAINT, 0, 0);
}

// An index outside the list gives an empty rectangle, which contains no point. With the strip at x
// = 0, margin 1, spacing 2 and cells 60 wide, cell 2 begins at 1 + 2 * 62 = 125 and ends at 185.
RECT PeriodTabStrip::ItemRect(int index) const {
  RECT r{0, 0, 0, 0};
  if (index < 0 || index >= static_cast<int>(m_vecItems.size()))
    return r;
  int x = m_rcStrip.left + m_nMarginLeft;
  for (int i = 0; i < index; ++i)
    x += m_vecItems[static_cast<size_t>(i)].width + m_nSpacing;
  const PeriodTabItem& item = m_vecItems[static_cast<size_t>(index)];
  r.left = x;
  r.top = m_rcStrip.top + m_nMarginTop;
  r.right = x + item.width;
  r.bottom = r.top + item.height;
  return r;
}

// Returns -1 for the gaps between cells and for the margins.
int PeriodTabStrip::ItemAt(POINT pt) const {
  for (int i = 0; i < static_cast<int>(m_vecItems.size()); ++i) {
    if (Contains(ItemRect(i), pt))
      return i;
  }
  return -1;
}

int PeriodTabStrip::HandleMessage(int message, WPARAM, LPARAM lParam) {
  const POINT pt{static_cast<int>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam))};
  switch (message) {
    case WM_PAINT:
      if (!m_bEnabled)
        break;
      if (m_nPaintMode == 0) {
        // The background is not erased because Paint covers the whole strip itself, and erasing
        // first could flicker.
        if (m_hHostWnd != nullptr && ::IsWindow(m_hHostWnd))
          ::InvalidateRect(m_hHostWnd, &m_rcStrip, FALSE);
      } else if (m_nPaintMode == 1 && m_pfnNotify != nullptr) {
        m_pfnNotify(WM_PAINT, -100, m_nNotifyData);
      }
      break;
    case WM_MOUSELEAVE:
      if (m_nHover != -1) {
        m_nHover = -1;
        RequestRepaint();
      }
      break;
    case WM_MOUSEMOVE: {
      if (!m_bEnabled || !Contains(m_rcStrip, pt))
        break;
      const int i = ItemAt(pt);
      // Moving into a gap or off the strip keeps the last hovered cell. Only WM_MOUSELEAVE clears
      // it, so the owner has to forward that message.
      if (i >= 0 && i != m_nHover) {
        m_nHover = i;
        RequestRepaint();
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      if (!m_bEnabled || !Contains(m_rcStrip, pt))
        break;
      const int i = ItemAt(pt);
      if (i < 0)
        break;
      // The selection is set before the callback runs, so the owner already sees the new cell. A
      // click on the selected cell is reported again.
      m_nSelected = i;
      RequestRepaint();
      if (m_pfnNotify != nullptr)
        m_pfnNotify(WM_LBUTTONDOWN, m_vecItems[static_cast<size_t>(i)].id, m_nNotifyData);
      break;
    }
    default:
      break;
  }
  return 0;
}

int PeriodTabStrip::SelectItemById(int id) {
  for (int i = 0; i < static_cast<int>(m_vecItems.size()); ++i) {
    if (m_vecItems[static_cast<size_t>(i)].id == id) {
      // Unlike a click this does not call the notification, so the owner can follow its own period
      // change without being asked for it again.
      m_nSelected = i;
      return i;
    }
  }
  return static_cast<int>(m_vecItems.size());
}

void PeriodTabStrip::RecomputeExtent() {
  m_rcLocal = {0, 0, m_rcStrip.right - m_rcStrip.left, m_rcStrip.bottom - m_rcStrip.top};
  // Each cell counts with one spacing behind it: twelve cells of 60 with the default margins give
  // 2 + 12 * 62 = 746. The first cell's height stands for the whole row.
  int width = 2 * m_nMarginLeft;
  for (const PeriodTabItem& item : m_vecItems)
    width += item.width + m_nSpacing;
  const int height = m_vecItems.empty() ? 0 : m_vecItems.front().height;
  m_rcItems = {m_rcStrip.left, m_rcStrip.top, m_rcStrip.left + (m_vecItems.empty() ? 0 : width),
               m_rcStrip.top + height};
}

void PeriodTabStrip::SetPosition(int x, int y, int width, int height) {
  m_rcStrip = {x, y, x + width, y + height};
  RecomputeExtent();
  RequestRepaint();
}

void PeriodTabStrip::AddItem(const PeriodTabItem& item) {
  for (const PeriodTabItem& i : m_vecItems) {
    if (i.id == item.id)
      return;
  }
  m_vecItems.push_back(item);
  RecomputeExtent();
}

void PeriodTabStrip::Paint(HDC dc) {
  if (dc == nullptr)
    return;
  // The position, margins and cells are public and RemoveAllItems leaves the extents alone, so
  // they are brought up to date before drawing.
  RecomputeExtent();
  const int w = std::abs(m_rcStrip.right - m_rcStrip.left);
  const int h = std::abs(m_rcStrip.bottom - m_rcStrip.top);
  if (w == 0 || h == 0)
    return;
  HDC mem = ::CreateCompatibleDC(dc);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, w, h);
  // The previous bitmap, font and pens are kept and selected back before the new ones are deleted,
  // since GDI objects must not be deleted while selected into a device context.
  HGDIOBJ old_bitmap = ::SelectObject(mem, bitmap);
  ::SetBkMode(mem, TRANSPARENT);
  HFONT font = ::CreateFontW(m_nFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, m_strFontFace.c_str());
  HGDIOBJ old_font = ::SelectObject(mem, font);
  DuiLib::CRenderEngine::DrawColor(mem, m_rcLocal, KitColor(m_clrBack));
  for (int i = 0; i < static_cast<int>(m_vecItems.size()); ++i) {
    // Selection wins over hover. The three entries are fill, text and border colour.
    const uint32_t* c = i == m_nSelected ? m_clrSelected : i == m_nHover ? m_clrHover : m_clrNormal;
    RECT r = ItemRect(i);
    ::OffsetRect(&r, -m_rcStrip.left, -m_rcStrip.top);
    DuiLib::CRenderEngine::DrawColor(mem, r, KitColor(c[0]));
    ::SetTextColor(mem, DuiLib::CRenderEngine::ToColorRef(c[1]));
    const std::wstring& text = m_vecItems[static_cast<size_t>(i)].text;
    RECT tr = r;
    ::DrawTextW(mem, text.c_str(), static_cast<int>(text.size()), &tr,
                DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    HPEN pen = ChartCreatePen(static_cast<int>(c[2] & 0xffffff), 1);
    HGDIOBJ old_pen = ::SelectObject(mem, pen);
    // The right and bottom edges are exclusive, so the border runs one pixel inside them and stays
    // within the cell's fill.
    ChartDrawLine(mem, r.left, r.top, r.right - 1, r.top);
    ChartDrawLine(mem, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    ChartDrawLine(mem, r.left, r.top, r.left, r.bottom - 1);
    ChartDrawLine(mem, r.right - 1, r.top, r.right - 1, r.bottom - 1);
    ::SelectObject(mem, old_pen);
    ::DeleteObject(pen);
  }
  if (m_bDrawLines) {
    RECT r = m_rcLocal;
    // The lines span either the cells or the full strip. m_rcItems is in owner coordinates and has
    // to be shifted for the bitmap, while m_rcLocal already starts at 0.
    if (m_bLinesOverItems) {
      r = m_rcItems;
      ::OffsetRect(&r, -m_rcStrip.left, -m_rcStrip.top);
    }
    HPEN pen = ChartCreatePen(static_cast<int>(m_clrLine & 0xffffff), 1);
    HGDIOBJ old_pen = ::SelectObject(mem, pen);
    ChartDrawLine(mem, r.left, r.top, r.right, r.top);
    ChartDrawLine(mem, r.left, r.bottom - 1, r.right, r.bottom - 1);
    ::SelectObject(mem, old_pen);
    ::DeleteObject(pen);
  }
  ::BitBlt(dc, m_rcStrip.left, m_rcStrip.top, w, h, mem, 0, 0, SRCCOPY);
  ::SelectObject(mem, old_font);
  ::DeleteObject(font);
  ::SelectObject(mem, old_bitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(mem);
}

}  // namespace kline
