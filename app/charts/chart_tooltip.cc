#include "app/charts/chart_tooltip.h"

#include "platform/duikit/render_engine.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/paint.h"
#include "platform/winc/winc.h"

namespace {

CKToolTip* g_tip = nullptr;
CColorToolTip* g_color_tip = nullptr;
CCustomMarketTrendToolTip* g_trend_tip = nullptr;

constexpr int kTextWidth = 210;

COLORREF Gdi(uint32_t argb) {
  return DuiLib::CRenderEngine::ToColorRef(argb);
}

template <typename T>
void Destroy(T*& instance) {
  T* p = instance;
  instance = nullptr;
  if (p == nullptr)
    return;
  if (p->GetHWND() != nullptr && ::IsWindow(p->GetHWND()))
    ::DestroyWindow(p->GetHWND());
  delete p;
}

}  // namespace

bool CKToolTip::HasWindow() const {
  return m_hWnd != nullptr && ::IsWindow(m_hWnd);
}

template <typename T>
T* CKToolTip::InstanceIn(T*& slot, HWND owner) {
  if (slot == nullptr) {
    slot = new T;
    CKToolTip* tip = slot;
    tip->Create(owner, tip->GetWindowClassName(), WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, kTextWidth,
                1000);
  }
  return slot;
}

CKToolTip* CKToolTip::GetInstance(HWND owner) {
  return InstanceIn(g_tip, owner);
}

void CKToolTip::DestroyInstance() {
  Destroy(g_tip);
}

HFONT CKToolTip::MakeFont() const {
  return ::CreateFontW(m_nFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       m_strFontFace.c_str());
}

template <typename Measure>
void CKToolTip::WithFont(Measure measure) {
  HDC dc = ::GetDC(m_hWnd);
  HFONT font = MakeFont();
  HGDIOBJ old = ::SelectObject(dc, font);
  measure(dc);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  ::ReleaseDC(m_hWnd, dc);
}

LRESULT CKToolTip::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ERASEBKGND)
    return 1;
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (dc != nullptr && m_nWidth > 0 && m_nHeight > 0) {
      HDC mem = ::CreateCompatibleDC(dc);
      HBITMAP bitmap = ::CreateCompatibleBitmap(dc, m_nWidth, m_nHeight);
      HGDIOBJ old_bitmap = ::SelectObject(mem, bitmap);
      ::SetBkMode(mem, TRANSPARENT);
      HFONT font = MakeFont();
      HGDIOBJ old_font = ::SelectObject(mem, font);
      DrawContent(mem);
      ::BitBlt(dc, 0, 0, m_nWidth, m_nHeight, mem, 0, 0, SRCCOPY);
      ::SelectObject(mem, old_font);
      ::DeleteObject(font);
      ::SelectObject(mem, old_bitmap);
      ::DeleteObject(bitmap);
      ::DeleteDC(mem);
      ++m_nPaints;
    }
    ::EndPaint(m_hWnd, &ps);
    return 0;
  }
  return WindowImplBase::HandleMessage(msg, wp, lp);
}

void CKToolTip::DrawContent(HDC dc) {
  DuiLib::CRenderEngine::DrawColor(dc, m_rcClient, m_clrBack);
  HPEN pen = ::CreatePen(PS_SOLID, 1, Gdi(m_clrBorder));
  HGDIOBJ old = ::SelectObject(dc, pen);
  const RECT& r = m_rcClient;
  ::MoveToEx(dc, r.left, r.top, nullptr);
  ::LineTo(dc, r.right - 1, r.top);
  ::LineTo(dc, r.right - 1, r.bottom - 1);
  ::LineTo(dc, r.left, r.bottom - 1);
  ::LineTo(dc, r.left, r.top);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  RECT text{r.left + 5, r.top + 4, r.right - 5, r.bottom - 4};
  ::SetTextColor(dc, Gdi(m_clrText));
  ::DrawTextW(dc, m_strText.c_str(), static_cast<int>(m_strText.size()), &text,
              DT_WORDBREAK | DT_EDITCONTROL | DT_VCENTER | DT_LEFT);
}

void CKToolTip::PaintNow() {
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  ::SendMessage(m_hWnd, WM_PAINT, 0, 0);
}

void CKToolTip::SetText(const DuiLib::CDuiString& text) {
  if (!HasWindow() || m_strText == text.GetData())
    return;
  m_strText = text.GetData();
  RECT r{0, 0, kTextWidth, 1000};
  WithFont([&](HDC dc) {
    ::DrawTextW(dc, m_strText.c_str(), static_cast<int>(m_strText.size()), &r,
                DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_VCENTER);
  });
  m_nWidth = kTextWidth + 10;
  m_nHeight = (r.bottom - r.top) + 8;
  Resize();
  PaintNow();
}

void CKToolTip::Resize() {
  m_rcClient = {0, 0, m_nWidth, m_nHeight};
  if (!HasWindow())
    return;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_nWidth, m_nHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CKToolTip::Show() {
  if (HasWindow())
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

CColorToolTip* CColorToolTip::GetInstance(HWND owner) {
  return InstanceIn(g_color_tip, owner);
}

void CColorToolTip::DestroyInstance() {
  Destroy(g_color_tip);
}

void CColorToolTip::DrawContent(HDC dc) {
  const std::wstring text = m_strText;
  m_strText.clear();
  CKToolTip::DrawContent(dc);  // background and outline
  m_strText = text;
  int x = m_rcClient.left + 5;
  const int y = m_rcClient.top + 4;
  for (const ColorTipItem& item : m_vecItems) {
    ::SetTextColor(dc, Gdi(static_cast<uint32_t>(item.color)));
    ::TextOutW(dc, x, y, item.text.c_str(), static_cast<int>(item.text.size()));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, item.text.c_str(), static_cast<int>(item.text.size()), &size);
    x += size.cx + 5;
  }
}

void CColorToolTip::SetItems(const std::vector<ColorTipItem>& items) {
  if (!HasWindow() || items == m_vecItems)
    return;
  m_vecItems = items;
  std::wstring joined;
  for (const ColorTipItem& item : items)
    joined += item.text;
  SIZE size{};
  WithFont([&](HDC dc) {
    ::GetTextExtentPoint32W(dc, joined.c_str(), static_cast<int>(joined.size()), &size);
  });
  m_nWidth = size.cx + 5 * static_cast<int>(items.size()) + 5;
  m_nHeight = size.cy + 8;
  Resize();
  PaintNow();
}

CCustomMarketTrendToolTip* CCustomMarketTrendToolTip::GetInstance(HWND owner) {
  if (g_trend_tip == nullptr) {
    g_trend_tip = new CCustomMarketTrendToolTip;
    g_trend_tip->Create(owner, _T("CustomMarketTrendToolTip"), WS_POPUP, WS_EX_TOOLWINDOW, 0, 0,
                        kTextWidth, 1000);
  }
  return g_trend_tip;
}

void CCustomMarketTrendToolTip::DestroyInstance() {
  Destroy(g_trend_tip);
}
