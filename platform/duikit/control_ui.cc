#include "platform/duikit/control_ui.h"

#include <cwchar>
#include <utility>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"
#include "platform/duikit/resource_manager.h"

namespace DuiLib {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  if (OnDestroy)
    OnDestroy(this);
  if (m_pManager)
    m_pManager->ReapObjects(this);
}

const CDuiString& CControlUI::GetName() const {
  return m_sName;
}

void CControlUI::SetName(LPCTSTR pstrName) {
  if (m_sName == (pstrName ? pstrName : L""))
    return;
  CDuiString name = pstrName;
  std::swap(name, m_sName);  // |name| is the old one now.
  if (m_pManager)
    m_pManager->RenameControl(this, name, m_sName);
}

LPCTSTR CControlUI::GetClass() const {
  return _T("ControlUI");
}

LPVOID CControlUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("Control")))
    return this;
  return nullptr;
}

UINT CControlUI::GetControlFlags() const {
  return 0;
}

bool CControlUI::Activate() {
  return IsVisible() && IsEnabled();
}

CPaintManagerUI* CControlUI::GetManager() const {
  return m_pManager;
}

void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  m_pManager = pManager;
  m_pParent = pParent;
  if (bInit && m_pManager)
    Init();
}

CControlUI* CControlUI::GetParent() const {
  return m_pParent;
}

CDuiString CControlUI::GetText() const {
  if (m_sText.GetLength() > 4 && m_sText.Left(4) == _T("IDR_"))
    return CResourceManager::GetInstance()->GetText(m_sText);
  return m_sText;
}

void CControlUI::SetText(LPCTSTR pstrText) {
  if (m_sText == pstrText)
    return;
  m_sText = pstrText;
  Invalidate();
}

void CControlUI::SetBkColor(DWORD dwBackColor) {
  if (m_dwBackColor == dwBackColor)
    return;
  m_dwBackColor = dwBackColor;
  Invalidate();
}

void CControlUI::SetBkColor2(DWORD dwBackColor) {
  m_dwBackColor2 = dwBackColor;
  Invalidate();
}

void CControlUI::SetBkColor3(DWORD dwBackColor) {
  m_dwBackColor3 = dwBackColor;
  Invalidate();
}

void CControlUI::SetBkImage(LPCTSTR pStrImage) {
  if (m_sBkImage == pStrImage)
    return;
  m_sBkImage = pStrImage;
  Invalidate();
}

void CControlUI::SetForeImage(LPCTSTR pStrImage) {
  m_sForeImage = pStrImage;
  Invalidate();
}

void CControlUI::SetBorderColor(DWORD dwBorderColor) {
  m_dwBorderColor = dwBorderColor;
  Invalidate();
}

void CControlUI::SetFocusBorderColor(DWORD dwBorderColor) {
  m_dwFocusBorderColor = dwBorderColor;
  Invalidate();
}

int CControlUI::GetBorderSize() const {
  return Scale(m_nBorderSize);
}

void CControlUI::SetBorderSize(int nSize) {
  m_nBorderSize = nSize;
  Invalidate();
}

void CControlUI::SetBorderSize(RECT rc) {
  m_rcBorderSize = rc;
  Invalidate();
}

SIZE CControlUI::GetBorderRound() const {
  return ScaleSize(m_cxyBorderRound);
}

void CControlUI::SetBorderRound(SIZE cxyRound) {
  m_cxyBorderRound = cxyRound;
  Invalidate();
}

bool CControlUI::DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify) {
  return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage,
                                        pStrModify);
}

const RECT& CControlUI::GetPos() const {
  return m_rcItem;
}

RECT CControlUI::GetRelativePos() const {
  if (!m_pParent)
    return m_rcItem;
  RECT p = m_pParent->GetPos();
  RECT rc = m_rcItem;
  OffsetRect(&rc, -p.left, -p.top);
  return rc;
}

void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
  if (rc.right < rc.left)
    rc.right = rc.left;
  if (rc.bottom < rc.top)
    rc.bottom = rc.top;
  bool size_changed = (rc.right - rc.left) != (m_rcItem.right - m_rcItem.left) ||
                      (rc.bottom - rc.top) != (m_rcItem.bottom - m_rcItem.top);
  m_rcItem = rc;
  m_bUpdateNeeded = false;
  if (bNeedInvalidate)
    Invalidate();
  if (size_changed && OnSize)
    OnSize(this);
}

void CControlUI::Move(SIZE szOffset, bool bNeedInvalidate) {
  RECT rc = m_rcItem;
  OffsetRect(&rc, szOffset.cx, szOffset.cy);
  SetPos(rc, bNeedInvalidate);
}

int CControlUI::GetWidth() const {
  return m_rcItem.right - m_rcItem.left;
}
int CControlUI::GetHeight() const {
  return m_rcItem.bottom - m_rcItem.top;
}
int CControlUI::GetX() const {
  return m_rcItem.left;
}
int CControlUI::GetY() const {
  return m_rcItem.top;
}

RECT CControlUI::GetPadding() const {
  return ScaleRect(m_rcPadding);
}

void CControlUI::SetPadding(RECT rcPadding) {
  m_rcPadding = rcPadding;
  NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const {
  return ScaleSize(m_cXY);
}

void CControlUI::SetFixedXY(SIZE szXY) {
  m_cXY = szXY;
  NeedParentUpdate();
}

int CControlUI::GetFixedWidth() const {
  return Scale(m_cxyFixed.cx);
}

void CControlUI::SetFixedWidth(int cx) {
  if (cx < 0)
    return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}

int CControlUI::GetFixedHeight() const {
  return Scale(m_cxyFixed.cy);
}

void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0)
    return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}

int CControlUI::GetMinWidth() const {
  return Scale(m_cxyMin.cx);
}
void CControlUI::SetMinWidth(int cx) {
  if (cx < 0)
    return;
  m_cxyMin.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetMaxWidth() const {
  return Scale(m_cxyMax.cx);
}
void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0)
    return;
  m_cxyMax.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetMinHeight() const {
  return Scale(m_cxyMin.cy);
}
void CControlUI::SetMinHeight(int cy) {
  if (cy < 0)
    return;
  m_cxyMin.cy = cy;
  NeedParentUpdate();
}
int CControlUI::GetMaxHeight() const {
  return Scale(m_cxyMax.cy);
}
void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0)
    return;
  m_cxyMax.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetFloatPos(RECT rc) {
  m_rcFloat = rc;
  m_cXY = SIZE{rc.left, rc.top};
  m_cxyFixed = SIZE{rc.right - rc.left, rc.bottom - rc.top};
  NeedParentUpdate();
}

void CControlUI::SetFloatPercent(TPercentInfo info) {
  m_piFloatPercent = info;
  m_bFloatPercent = true;
  m_bFloat = true;
  NeedParentUpdate();
}

void CControlUI::ClearFloatPercent() {
  if (!m_bFloatPercent)
    return;
  m_bFloatPercent = false;
  NeedParentUpdate();
}

CDuiString CControlUI::GetToolTip() const {
  if (m_sToolTip.GetLength() > 4 && m_sToolTip.Left(4) == _T("IDR_"))
    return CResourceManager::GetInstance()->GetText(m_sToolTip);
  return m_sToolTip;
}

void CControlUI::SetToolTip(LPCTSTR pstrText) {
  m_sToolTip = pstrText;
}

bool CControlUI::IsVisible() const {
  return m_bVisible && m_bInternVisible;
}

void CControlUI::NotifyVisibilityChange(bool before) {
  bool now = IsVisible();
  if (now == before)
    return;
  if (!now && m_pManager && m_pManager->GetFocus() == this)
    m_pManager->SetFocus(nullptr, false);
  if (m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_VISIBLESETED, now ? 1 : 0, 0, false);
}

void CControlUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible)
    return;
  bool before = IsVisible();
  m_bVisible = bVisible;
  NeedParentUpdate();
  NotifyVisibilityChange(before);
}

void CControlUI::SetInternVisible(bool bVisible) {
  if (m_bInternVisible == bVisible)
    return;
  bool before = IsVisible();
  m_bInternVisible = bVisible;
  NotifyVisibilityChange(before);
}

bool CControlUI::IsEnabled() const {
  return m_bEnabled;
}

void CControlUI::SetEnabled(bool bEnable) {
  if (m_bEnabled == bEnable)
    return;
  m_bEnabled = bEnable;
  Invalidate();
}

bool CControlUI::IsMouseEnabled() const {
  return m_bMouseEnabled;
}
void CControlUI::SetMouseEnabled(bool bEnable) {
  m_bMouseEnabled = bEnable;
}
bool CControlUI::IsKeyboardEnabled() const {
  return m_bKeyboardEnabled;
}
void CControlUI::SetKeyboardEnabled(bool bEnable) {
  m_bKeyboardEnabled = bEnable;
}
bool CControlUI::IsFocused() const {
  return m_bFocused;
}

void CControlUI::SetFocus() {
  if (m_pManager)
    m_pManager->SetFocus(this);
}

bool CControlUI::IsFloat() const {
  return m_bFloat;
}

void CControlUI::SetFloat(bool bFloat) {
  if (m_bFloat == bFloat)
    return;
  m_bFloat = bFloat;
  NeedParentUpdate();
}

CDuiString CControlUI::GetVirtualWnd() const {
  if (!m_sVirtualWnd.IsEmpty())
    return m_sVirtualWnd;
  if (m_pParent)
    return m_pParent->GetVirtualWnd();
  return CDuiString();
}

void CControlUI::SetVirtualWnd(LPCTSTR pstrValue) {
  m_sVirtualWnd = pstrValue;
}

CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible())
    return nullptr;
  if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled())
    return nullptr;
  if ((uFlags & UIFIND_HITTEST) != 0 &&
      (!m_bMouseEnabled || !::PtInRect(&m_rcItem, *static_cast<POINT*>(pData))))
    return nullptr;
  return Proc(this, pData);
}

void CControlUI::Invalidate() {
  if (m_pManager)
    m_pManager->Invalidate(m_rcItem);
}

void CControlUI::NeedUpdate() {
  if (!IsVisible())
    return;
  m_bUpdateNeeded = true;
  Invalidate();
  if (m_pManager)
    m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  if (m_pParent) {
    m_pParent->NeedUpdate();
    m_pParent->Invalidate();
  } else {
    NeedUpdate();
  }
  if (m_pManager)
    m_pManager->NeedUpdate();
}

void CControlUI::Init() {
  DoInit();
  if (OnInit)
    OnInit(this);
}

void CControlUI::DoInit() {}

void CControlUI::Event(TEventUI& event) {
  if (OnEvent(&event))
    DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      Invalidate();
      return;
    case UIEVENT_TIMER:
      if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
      return;
    case UIEVENT_CONTEXTMENU:
      if (IsContextMenuUsed()) {
        if (m_pManager)
          m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        return;
      }
      break;
    default:
      break;
  }
  if (m_pParent)
    m_pParent->DoEvent(event);
}

void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  if (is(_T("pos"))) {
    SetFloatPos(ParseRect(pstrValue));
  } else if (is(_T("padding"))) {
    SetPadding(ParseRect(pstrValue));
  } else if (is(_T("bkcolor")) || is(_T("bkcolor1"))) {
    SetBkColor(ParseColor(pstrValue));
  } else if (is(_T("bkcolor2"))) {
    SetBkColor2(ParseColor(pstrValue));
  } else if (is(_T("bkcolor3"))) {
    SetBkColor3(ParseColor(pstrValue));
  } else if (is(_T("bordercolor"))) {
    SetBorderColor(ParseColor(pstrValue));
  } else if (is(_T("focusbordercolor"))) {
    SetFocusBorderColor(ParseColor(pstrValue));
  } else if (is(_T("bordersize"))) {
    CDuiString v = pstrValue;
    if (v.Find(L',') < 0) {
      SetBorderSize(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
      m_rcBorderSize = RECT{0, 0, 0, 0};
    } else {
      SetBorderSize(ParseRect(pstrValue));
    }
  } else if (is(_T("borderround"))) {
    SetBorderRound(ParseSize(pstrValue));
  } else if (is(_T("bkimage"))) {
    SetBkImage(pstrValue);
  } else if (is(_T("foreimage"))) {
    SetForeImage(pstrValue);
  } else if (is(_T("width"))) {
    SetFixedWidth(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  } else if (is(_T("height"))) {
    SetFixedHeight(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  } else if (is(_T("minwidth"))) {
    SetMinWidth(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  } else if (is(_T("minheight"))) {
    SetMinHeight(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  } else if (is(_T("maxwidth"))) {
    SetMaxWidth(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  } else if (is(_T("maxheight"))) {
    SetMaxHeight(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  } else if (is(_T("name"))) {
    SetName(pstrValue);
  } else if (is(_T("text"))) {
    SetText(pstrValue);
  } else if (is(_T("tooltip"))) {
    SetToolTip(pstrValue);
  } else if (is(_T("userdata"))) {
    SetUserData(pstrValue);
  } else if (is(_T("tag"))) {
    SetTag(static_cast<UINT_PTR>(std::wcstoull(pstrValue, nullptr, 10)));
  } else if (is(_T("enabled"))) {
    SetEnabled(ParseBool(pstrValue));
  } else if (is(_T("mouse"))) {
    SetMouseEnabled(ParseBool(pstrValue));
  } else if (is(_T("keyboard"))) {
    SetKeyboardEnabled(ParseBool(pstrValue));
  } else if (is(_T("visible"))) {
    SetVisible(ParseBool(pstrValue));
  } else if (is(_T("float"))) {
    SetFloat(ParseBool(pstrValue));
  } else if (is(_T("floatpercent"))) {
    // Four fractions; a malformed value leaves the control as it was.
    double v[4] = {};
    const wchar_t* p = pstrValue;
    int n = 0;
    for (; n < 4 && p && *p; ++n) {
      wchar_t* end = nullptr;
      v[n] = std::wcstod(p, &end);
      if (end == p)
        break;
      p = *end == L',' ? end + 1 : end;
    }
    if (n == 4)
      SetFloatPercent(TPercentInfo{v[0], v[1], v[2], v[3]});
  } else if (is(_T("virtualwnd"))) {
    SetVirtualWnd(pstrValue);
  } else if (is(_T("cursor"))) {
    SetCursor(pstrValue);
  } else if (is(_T("menu"))) {
    SetContextMenuUsed(ParseBool(pstrValue));
  } else if (is(_T("tooltipwidth"))) {
    SetToolTipWidth(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  }
}

CControlUI* CControlUI::ApplyAttributeList(LPCTSTR pstrList) {
  std::wstring s = pstrList ? pstrList : L"";
  size_t pos = 0;
  while (pos < s.size()) {
    while (pos < s.size() &&
           (s[pos] == L' ' || s[pos] == L'\t' || s[pos] == L'\n' || s[pos] == L'\r'))
      ++pos;
    size_t eq = s.find(L'=', pos);
    if (eq == std::wstring::npos)
      break;
    std::wstring name = s.substr(pos, eq - pos);
    while (!name.empty() && name.back() == L' ')
      name.pop_back();
    pos = eq + 1;
    while (pos < s.size() && s[pos] == L' ')
      ++pos;
    if (pos >= s.size() || (s[pos] != L'"' && s[pos] != L'\''))
      break;
    wchar_t q = s[pos];
    size_t end = s.find(q, pos + 1);
    if (end == std::wstring::npos)
      break;
    std::wstring value = s.substr(pos + 1, end - pos - 1);
    SetAttribute(name.c_str(), value.c_str());
    pos = end + 1;
  }
  return this;
}

SIZE CControlUI::EstimateSize(SIZE szAvailable) {
  return SIZE{GetFixedWidth(), GetFixedHeight()};
}

bool CControlUI::Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem))
    return true;
  if (OnPaint && !OnPaint(this))
    return true;
  return DoPaint(hDC, m_rcPaint, pStopControl);
}

bool CControlUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  SIZE round = GetBorderRound();
  int saved = 0;
  if (round.cx > 0 || round.cy > 0) {
    saved = SaveDC(hDC);
    HRGN rgn = CreateRoundRectRgn(m_rcItem.left, m_rcItem.top, m_rcItem.right + 1,
                                  m_rcItem.bottom + 1, round.cx, round.cy);
    ExtSelectClipRgn(hDC, rgn, RGN_AND);
    DeleteObject(rgn);
  }
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintText(hDC);
  if (saved)
    RestoreDC(hDC, saved);
  PaintBorder(hDC);
  return true;
}

void CControlUI::PaintBkColor(HDC hDC) {
  if (m_dwBackColor == 0)
    return;
  if (m_dwBackColor2 != 0) {
    if (m_dwBackColor3 != 0) {
      RECT top = m_rcItem;
      top.bottom = (m_rcItem.top + m_rcItem.bottom) / 2;
      RECT bottom = m_rcItem;
      bottom.top = top.bottom;
      CRenderEngine::DrawGradient(hDC, top, m_dwBackColor, m_dwBackColor2, true, 8);
      CRenderEngine::DrawGradient(hDC, bottom, m_dwBackColor2, m_dwBackColor3, true, 8);
    } else {
      CRenderEngine::DrawGradient(hDC, m_rcItem, m_dwBackColor, m_dwBackColor2, true, 16);
    }
  } else {
    CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwBackColor);
  }
}

void CControlUI::PaintBkImage(HDC hDC) {
  if (m_sBkImage.IsEmpty())
    return;
  DrawImage(hDC, m_sBkImage);
}

void CControlUI::PaintStatusImage(HDC hDC) {}

void CControlUI::PaintText(HDC hDC) {}

void CControlUI::PaintBorder(HDC hDC) {
  DWORD color = m_dwBorderColor;
  if (m_dwFocusBorderColor != 0 && IsFocused())
    color = m_dwFocusBorderColor;
  if (color == 0)
    return;
  RECT sides = ScaleRect(m_rcBorderSize);
  if (sides.left > 0 || sides.top > 0 || sides.right > 0 || sides.bottom > 0) {
    DWORD c = color | ((color >> 24) == 0 ? 0xFF000000 : 0);
    const RECT& r = m_rcItem;
    if (sides.left > 0)
      CRenderEngine::DrawColor(hDC, RECT{r.left, r.top, r.left + sides.left, r.bottom}, c);
    if (sides.top > 0)
      CRenderEngine::DrawColor(hDC, RECT{r.left, r.top, r.right, r.top + sides.top}, c);
    if (sides.right > 0)
      CRenderEngine::DrawColor(hDC, RECT{r.right - sides.right, r.top, r.right, r.bottom}, c);
    if (sides.bottom > 0)
      CRenderEngine::DrawColor(hDC, RECT{r.left, r.bottom - sides.bottom, r.right, r.bottom}, c);
    return;
  }
  int size = GetBorderSize();
  if (size <= 0)
    return;
  SIZE round = GetBorderRound();
  if (round.cx > 0 || round.cy > 0)
    CRenderEngine::DrawRoundRect(hDC, m_rcItem, round.cx, round.cy, size, color);
  else
    CRenderEngine::DrawRect(hDC, m_rcItem, size, color);
}

void CControlUI::DoPostPaint(HDC hDC, const RECT& rcPaint) {}

int CControlUI::Scale(int value) const {
  return m_pManager ? m_pManager->GetDPIObj()->Scale(value) : value;
}

RECT CControlUI::ScaleRect(RECT rc) const {
  if (m_pManager)
    m_pManager->GetDPIObj()->Scale(&rc);
  return rc;
}

SIZE CControlUI::ScaleSize(SIZE sz) const {
  if (m_pManager)
    m_pManager->GetDPIObj()->Scale(&sz);
  return sz;
}

void CControlUI::AddCustomAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (!pstrName || !*pstrName)
    return;
  m_customAttributes[pstrName] = pstrValue ? pstrValue : L"";
}

LPCTSTR CControlUI::GetCustomAttribute(LPCTSTR pstrName) const {
  if (!pstrName)
    return nullptr;
  auto it = m_customAttributes.find(pstrName);
  return it == m_customAttributes.end() ? nullptr : it->second.c_str();
}

}  // namespace DuiLib
