/*
 * Runs a modal window in which the user edits one text. set_text must come before EditText,
 * because InitWindow copies text_ into the edit while the window is being created. OnClick stores
 * the outcome in result_ and closes the window by a posted message, which ends ShowModal.
 */
#include "app/charts/drawing/set_text_wnd.h"

#include "app/charts/drawing/draw_text.h"
#include "platform/duikit/edit_ui.h"

namespace {
constexpr DWORD kDialogStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
SetTextWnd* g_running = nullptr;
}  // namespace

SetTextWnd* SetTextWnd::Running() {
  return g_running;
}

SetTextWnd::SetTextWnd() = default;

SetTextWnd::~SetTextWnd() {
  if (::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

int SetTextWnd::EditText(HWND parent) {
  // Reset so that a window closed without OK returns 0, even after an earlier run returned 1.
  result_ = 0;
  if (!Create(parent, L"文字工具", kDialogStyle, 0, 0, 0, kWidth, kHeight))
    return 0;
  ::MoveWindow(m_hWnd, 0, 0, kWidth, kHeight, FALSE);
  CenterWindow();
  // Saved and restored so that after a nested run Running gives the outer window again.
  SetTextWnd* outer = g_running;
  g_running = this;
  ShowModal();
  g_running = outer;
  return result_;
}

void SetTextWnd::InitWindow() {
  if (auto* edit = static_cast<DuiLib::CEditUI*>(m_pm.FindControl(_T("text_edit")))) {
    edit->SetMaxChar(static_cast<UINT>(CDrawText::kMaxTextChars));
    edit->SetText(text_.substr(0, CDrawText::kMaxTextChars).c_str());
    edit->SetFocus();
  }
}

void SetTextWnd::OnClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CDuiString name = msg.pSender ? msg.pSender->GetName() : DuiLib::CDuiString();
  if (name == _T("ok_btn")) {
    result_ = 1;
    // The text is taken now, while the edit still exists; on cancel text_ stays as it was.
    if (DuiLib::CControlUI* edit = m_pm.FindControl(_T("text_edit")))
      text_ = std::wstring(edit->GetText().GetData()).substr(0, CDrawText::kMaxTextChars);
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
  } else if (name == _T("close_btn") || name == _T("cancel_btn")) {
    result_ = 0;
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
  }
}
