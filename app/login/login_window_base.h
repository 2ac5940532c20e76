// The base of the two login windows: a frame whose sign-in timers are
// window timers, created centred on its owner.
//
// UI thread only.
#ifndef APP_LOGIN_LOGIN_WINDOW_BASE_H_
#define APP_LOGIN_LOGIN_WINDOW_BASE_H_

#include <functional>
#include <string>

#include "app/duilib_base/frame_base.h"
#include "app/login/startup_sign_in.h"

namespace login {

class LoginWindowBase : public duilib_base::FrameBase, public FlowTimers {
 protected:
  // FlowTimers: timers of this window (nothing before it exists).
  void SetTimer(int id, int ms) override;
  void KillTimer(int id) override;
  // Creates the window |caption| of |width| x |height|, centred.
  bool CreateCentred(HWND owner,
                     const std::wstring& caption,
                     DWORD style,
                     DWORD ex_style,
                     int width,
                     int height);
};

// The skin's text of |id|.
std::wstring SkinText(LPCTSTR id);

// Opens |url| in the user's browser, maximised: http and https addresses
// only (mainpanel::OpenInBrowser); false when refused or not started.
// Tests set their own opener (null: the browser again).
using LinkOpener = std::function<bool(const std::wstring& url)>;
void SetLinkOpener(LinkOpener opener);
bool OpenLink(const std::wstring& url);

// Runs the created |frame| modally and destroys its window: 1 when it
// closed with 1 (its close result or the modal loop's), otherwise 2.
int RunModalForResult(duilib_base::FrameBase& frame);

}  // namespace login

#endif  // APP_LOGIN_LOGIN_WINDOW_BASE_H_
