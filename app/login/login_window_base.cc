/*
 * Gives the login windows their shared plumbing: sign-in timers mapped to window timers, centred
 * creation, skin texts, a replaceable link opener and a modal run whose outcome is reduced to 1 or
 * 2. Create must come before the timers, because without a window handle those calls do nothing.
 */
#include "app/login/login_window_base.h"

#include "app/webapi/web_rules.h"

namespace login {
namespace {

LinkOpener& Opener() {
  static LinkOpener opener;
  return opener;
}

}  // namespace

void SetLinkOpener(LinkOpener opener) {
  Opener() = std::move(opener);
}

bool OpenLink(const std::wstring& url) {
  if (Opener())
    return Opener()(url);
  return mainpanel::OpenInBrowser(url);
}

void LoginWindowBase::SetTimer(int id, int ms) {
  if (m_hWnd != nullptr)
    ::SetTimer(m_hWnd, static_cast<UINT_PTR>(id), static_cast<UINT>(ms), nullptr);
}

void LoginWindowBase::KillTimer(int id) {
  if (m_hWnd != nullptr)
    ::KillTimer(m_hWnd, static_cast<UINT_PTR>(id));
}

bool LoginWindowBase::CreateCentred(HWND owner,
                                    const std::wstring& caption,
                                    DWORD style,
                                    DWORD ex_style,
                                    int width,
                                    int height) {
  if (Create(owner, caption.c_str(), style, ex_style, 0, 0, width, height) == nullptr)
    return false;
  CenterWindow();
  return true;
}

std::wstring SkinText(LPCTSTR id) {
  return DuiLib::CResourceManager::GetInstance()->GetText(id).str();
}

int RunModalForResult(duilib_base::FrameBase& frame) {
  const int result = static_cast<int>(frame.ShowModal());
  // The modal loop can end with the window already gone, so it is destroyed only if it still
  // exists.
  if (::IsWindow(frame.GetHWND()))
    ::DestroyWindow(frame.GetHWND());
  // A 1 from either source wins: close result 0 with loop result 1 gives 1.
  return frame.close_result() == 1 || result == 1 ? 1 : 2;
}

}  // namespace login
