#include "platform/duikit/progress_ui.h"

#include <algorithm>
#include <cwchar>

#include "platform/duikit/render_engine.h"

namespace DuiLib {

CProgressUI::CProgressUI() {
  m_uTextStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
}

LPCTSTR CProgressUI::GetClass() const {
  return _T("ProgressUI");
}

LPVOID CProgressUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("Progress")))
    return static_cast<CProgressUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

void CProgressUI::SetHorizontal(bool bHorizontal) {
  m_bHorizontal = bHorizontal;
  Invalidate();
}

void CProgressUI::SetMinValue(int nMin) {
  m_nMin = nMin;
  if (m_nMax < m_nMin)
    m_nMax = m_nMin;
  SetValue(m_nValue);
}

void CProgressUI::SetMaxValue(int nMax) {
  m_nMax = nMax;
  if (m_nMin > m_nMax)
    m_nMin = m_nMax;
  SetValue(m_nValue);
}

void CProgressUI::SetValue(int nValue) {
  m_nValue = std::clamp(nValue, m_nMin, m_nMax);
  Invalidate();
}

void CProgressUI::SetForeColor(DWORD dwColor) {
  m_dwForeColor = dwColor;
  Invalidate();
}

RECT CProgressUI::GetForeRect() const {
  RECT rc = m_rcItem;
  long long span = static_cast<long long>(m_nMax) - m_nMin;
  long long done = static_cast<long long>(m_nValue) - m_nMin;
  if (span <= 0)
    done = span = 1;
  if (m_bHorizontal)
    rc.right = rc.left + static_cast<int>((rc.right - rc.left) * done / span);
  else
    rc.top = rc.bottom - static_cast<int>((rc.bottom - rc.top) * done / span);
  return rc;
}

void CProgressUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  auto num = [pstrValue]() { return static_cast<int>(std::wcstol(pstrValue, nullptr, 10)); };
  if (is(_T("hor")) || is(_T("horizontal")))
    SetHorizontal(ParseBool(pstrValue));
  else if (is(_T("min")))
    SetMinValue(num());
  else if (is(_T("max")))
    SetMaxValue(num());
  else if (is(_T("value")))
    SetValue(num());
  else if (is(_T("forecolor")))
    SetForeColor(ParseColor(pstrValue));
  else
    CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CProgressUI::PaintStatusImage(HDC hDC) {
  RECT fore = GetForeRect();
  RECT paint;
  if (!::IntersectRect(&paint, &fore, &m_rcPaint))
    return;
  if (m_dwForeColor != 0)
    CRenderEngine::DrawColor(hDC, paint, m_dwForeColor);
  if (!m_sForeImage.IsEmpty()) {
    int saved = SaveDC(hDC);
    IntersectClipRect(hDC, paint.left, paint.top, paint.right, paint.bottom);
    DrawImage(hDC, m_sForeImage);
    RestoreDC(hDC, saved);
  }
}

}  // namespace DuiLib
