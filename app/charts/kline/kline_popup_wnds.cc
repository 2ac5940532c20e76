/*
 * Runs the label panel and the overlay entry window of the chart. The panel turns its eight
 * switches into button images, lets a click flip only the images, and reads them back in
 * CloseAndReport, which tells the owner and posts the close. CloseAndReport and OnFinalMessage
 * share m_bClosing so that the owner hears of it once. The entry window copies its text into
 * m_strText before its controls go, so text() still answers after the close.
 */
#include "app/charts/kline/kline_popup_wnds.h"

#include "base/log.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace kline {

namespace {

constexpr const wchar_t* kUncheckedNormal = L"'0,0,108,30'";
constexpr const wchar_t* kUncheckedHover = L"'108,0,216,30'";
constexpr const wchar_t* kCheckedHover = L"'216,0,324,30'";
constexpr const wchar_t* kCheckedNormal = L"'324,0,432,30'";

}  // namespace

std::wstring WithImageSource(const std::wstring& image, const wchar_t* cell) {
  const size_t at = image.find(L"source=");
  if (at == std::wstring::npos)
    return image;
  // The 7 is the length of "source=". For "file='a.png' source='0,0,108,30'" and the checked
  // normal cell the result is "file='a.png' source='324,0,432,30'". Text behind the old rectangle
  // is dropped, so the source has to be the last attribute.
  return image.substr(0, at + 7) + cell;
}

void SetLabelCheck(DuiLib::CButtonUI* button, bool checked) {
  if (button == nullptr)
    return;
  button->SetNormalImage(WithImageSource(button->GetNormalImage().GetData(),
                                         checked ? kCheckedNormal : kUncheckedNormal)
                             .c_str());
  button->SetHotImage(
      WithImageSource(button->GetHotImage().GetData(), checked ? kCheckedHover : kUncheckedHover)
          .c_str());
}

bool IsLabelChecked(DuiLib::CButtonUI* button) {
  if (button == nullptr)
    return false;
  const std::wstring normal = button->GetNormalImage().GetData();
  // Only the unchecked normal cell starts at x = 0; "source='324," does not match because of the
  // quote before the number. An image without a source counts as checked.
  return normal.find(L"source='0,") == std::wstring::npos;
}

// ---------------------------------------------------------------------------
// CKLineLabelSelectWnd.

CKLineLabelSelectWnd::CKLineLabelSelectWnd(const std::array<uint8_t, 8>& switches,
                                           IKLineLabelSelectWndClose* close,
                                           DuiLib::CControlUI* chart,
                                           DuiLib::CPaintManagerUI* chart_pm)
    : m_bSwitch(switches), m_pClose(close), m_pChart(chart), m_pChartPM(chart_pm) {}

// With the pointers cleared, the refresh button does nothing and closing reports to nobody, but
// the panel still closes and deletes itself.
void CKLineLabelSelectWnd::ForgetOwner() {
  m_pClose = nullptr;
  m_pChart = nullptr;
  m_pChartPM = nullptr;
}

void CKLineLabelSelectWnd::InitWindow() {
  m_pFresh = static_cast<DuiLib::CButtonUI*>(m_pm.FindControl(L"klls_fresh"));
  for (size_t i = 0; i < m_pChecks.size(); ++i) {
    m_pChecks[i] = static_cast<DuiLib::CButtonUI*>(m_pm.FindControl(kLabelSwitchNames[i]));
    // A control missing from the skin leaves a null slot; CloseAndReport then keeps the switch
    // value the panel was built with.
    SetLabelCheck(m_pChecks[i], m_bSwitch[i] != 0);
  }
}

void CKLineLabelSelectWnd::Notify(DuiLib::TNotifyUI& msg) {
  WindowImplBase::Notify(msg);
  if (msg.sType != DUI_MSGTYPE_CLICK || msg.pSender == nullptr)
    return;
  if (msg.pSender == m_pFresh) {
    if (m_pClose != nullptr && m_pChartPM != nullptr && m_pChart != nullptr) {
      // The chart's notify handler reloads the marks for a click from a
      // control of this name; the chart keeps its own name afterwards.
      const DuiLib::CDuiString name = m_pChart->GetName();
      m_pChart->SetName(L"klls_fresh");
      // The last argument makes the call synchronous: the handlers run while the borrowed name is
      // still set, and the next line can put the old one back.
      m_pChartPM->SendNotify(m_pChart, DUI_MSGTYPE_CLICK, 0, 0, false);
      m_pChart->SetName(name.GetData());
    }
    return;
  }
  for (DuiLib::CButtonUI* b : m_pChecks) {
    if (b != nullptr && msg.pSender == b) {
      SetLabelCheck(b, !IsLabelChecked(b));
      return;
    }
  }
}

void CKLineLabelSelectWnd::CloseAndReport() {
  // Closing the window can take the focus away and lead here again through OnKillFocus; the flag
  // stops a second report.
  if (m_bClosing)
    return;
  m_bClosing = true;
  for (size_t i = 0; i < m_pChecks.size(); ++i) {
    if (m_pChecks[i] != nullptr)
      m_bSwitch[i] = IsLabelChecked(m_pChecks[i]) ? 1 : 0;
  }
  if (m_pClose != nullptr)
    m_pClose->OnLabelSelectWndClose(this);
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

LRESULT CKLineLabelSelectWnd::OnKillFocus(UINT msg, WPARAM wp, LPARAM lp, BOOL& handled) {
  CloseAndReport();
  return WindowImplBase::OnKillFocus(msg, wp, lp, handled);
}

void CKLineLabelSelectWnd::OnFinalMessage(HWND hwnd) {
  WindowImplBase::OnFinalMessage(hwnd);
  // A window destroyed without losing the focus reports as well.
  if (!m_bClosing && m_pClose != nullptr) {
    m_bClosing = true;
    m_pClose->OnLabelSelectWndClose(this);
  }
  // Must stay the last statement, since no member may be touched after it.
  delete this;
}

// ---------------------------------------------------------------------------
// KLine_overlay.

void KLine_overlay::InitWindow() {
  m_pSearch = m_pm.FindControl(L"search_key");
  if (m_pSearch != nullptr) {
    m_pSearch->SetFocus();
    // The matches drop down under the box; a pick writes its name into it.
    auto* edit = static_cast<CSearchEditUI*>(m_pSearch->GetInterface(_T("SearchEdit")));
    if (edit != nullptr && edit->OpenSearchFrame(&m_pm, nullptr))
      edit->popup()->SetSize(kSearchPopupWidth, kSearchPopupHeight);
  }
}

CSearchEditUI* KLine_overlay::search_edit() const {
  return m_pSearch ? static_cast<CSearchEditUI*>(m_pSearch->GetInterface(_T("SearchEdit")))
                   : nullptr;
}

std::wstring KLine_overlay::text() const {
  // The control is read only while the window lives; afterwards the copy in m_strText answers.
  if (m_pSearch != nullptr && m_hWnd != nullptr && ::IsWindow(m_hWnd))
    return m_pSearch->GetText().GetData();
  return m_strText;
}

LRESULT KLine_overlay::HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, BOOL& handled) {
  if (msg == WM_KEYUP && wp == VK_RETURN) {
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
      if (m_pSearch != nullptr)
        m_strText = m_pSearch->GetText().GetData();
      ::PostMessageW(m_hWnd, WM_CLOSE, 1, 0);
    }
    handled = TRUE;
    return 0;
  }
  if (msg == WM_MOVE) {
    if (CSearchEditUI* edit = search_edit())
      edit->FrameHide();
  }
  // Keeps the text for a close that did not come from Enter as well.
  if (msg == WM_CLOSE && m_pSearch != nullptr)
    m_strText = m_pSearch->GetText().GetData();
  if (msg == WM_DESTROY)
    m_pSearch = nullptr;
  return FrameBase::HandleCustomMessage(msg, wp, lp, handled);
}

}  // namespace kline
