/*
 * Fills, sizes and runs the modal message boxes and returns the button chosen. The box classes
 * differ in little but their window and log name: each passes its own result_ and three click
 * handlers to RunMessageBox, which creates the window, looks up the layout's controls, sets texts
 * and sizes from the inside out, and blocks in ShowModal. The handlers write result_ through
 * OnBoxButton and close the box, after which RunMessageBox reads the answer. A box that cannot be
 * built returns kMsgBoxNotShown, so callers can tell it from an answer. The boss-key box also
 * stores its "do not remind" choice in an ini file.
 */
#include "app/controls/msg_box_wnd.h"

#include "app/controls/text_ex_ui.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "platform/sysapi/ini_profile.h"

namespace {

constexpr DWORD kBoxStyle =
    WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

// Null and empty texts count alike: the control keeps what the layout gave it.
bool HasText(LPCTSTR text) {
  return text && *text;
}

// The controls of the layout contract, in the order they are looked up.
struct BoxParts {
  DuiLib::CButtonUI* close = nullptr;
  DuiLib::CButtonUI* ok = nullptr;
  DuiLib::CButtonUI* cancel = nullptr;
  DuiLib::CContainerUI* root = nullptr;
  DuiLib::CLabelUI* main_title = nullptr;
  DuiLib::CTextExUI* sub_title = nullptr;
  DuiLib::CTextExUI* body = nullptr;
  DuiLib::CContainerUI* icon_container = nullptr;
  // RunMessageBox picks icons[icon_type - 1], so the order here and in FindParts must follow the
  // icon constants.
  DuiLib::CControlUI* icons[4] = {};
  DuiLib::CContainerUI* l_main = nullptr;
  DuiLib::CContainerUI* l_body = nullptr;
  DuiLib::CContainerUI* l_title = nullptr;
  DuiLib::CContainerUI* l_btn = nullptr;
};

// GetInterface returns an untyped pointer, so |iface| must be the interface name that belongs to
// T; the compiler cannot catch a mismatch. A missing control or one of another kind gives null.
template <class T>
T* Find(DuiLib::CPaintManagerUI* pm, LPCTSTR name, LPCTSTR iface) {
  DuiLib::CControlUI* c = pm->FindControl(name);
  return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
}

DuiLib::CTextExUI* FindTextEx(DuiLib::CPaintManagerUI* pm, LPCTSTR name) {
  // Checks the C++ type itself rather than an interface name; a null from the lookup stays null.
  return dynamic_cast<DuiLib::CTextExUI*>(pm->FindControl(name));
}

// Fills |parts| in contract order; the log name of the first missing one,
// or null when all are there. A control of another kind counts as missing.
const char* FindParts(DuiLib::CPaintManagerUI* pm, BoxParts* p) {
  // The search ends at the first miss and leaves the later members null, so |p| may be used only
  // after a null return.
  if (!(p->close = Find<DuiLib::CButtonUI>(pm, _T("btn_close"), _T("Button"))))
    return "pBtnClose";
  if (!(p->ok = Find<DuiLib::CButtonUI>(pm, _T("btn_ok"), _T("Button"))))
    return "pBtnOK";
  if (!(p->cancel = Find<DuiLib::CButtonUI>(pm, _T("btn_cancel"), _T("Button"))))
    return "pBtnCancel";
  DuiLib::CControlUI* root = pm->GetRoot();
  if (!root || !(p->root = static_cast<DuiLib::CContainerUI*>(root->GetInterface(_T("Container")))))
    return "pRoot";
  if (!(p->main_title = Find<DuiLib::CLabelUI>(pm, _T("title_main"), _T("Label"))))
    return "pMainTitle";
  if (!(p->sub_title = FindTextEx(pm, _T("title_sub"))))
    return "pSubTitle";
  if (!(p->body = FindTextEx(pm, _T("body"))))
    return "pTextBody";
  if (!(p->icon_container = Find<DuiLib::CContainerUI>(pm, _T("icon_container"), _T("Container"))))
    return "pIconContainer";
  const struct {
    LPCTSTR name;
    const char* log;
  } kIcons[4] = {{_T("icon_ok"), "pIconOK"},
                 {_T("icon_info"), "pIconInfo"},
                 {_T("icon_warning"), "pIconWarning"},
                 {_T("icon_error"), "pIconError"}};
  for (int i = 0; i < 4; ++i) {
    // Icons are merely shown or hidden, so a control of any kind will do.
    if (!(p->icons[i] = pm->FindControl(kIcons[i].name)))
      return kIcons[i].log;
  }
  if (!(p->l_main = Find<DuiLib::CContainerUI>(pm, _T("l_main"), _T("Container"))))
    return "pLayoutMain";
  if (!(p->l_body = Find<DuiLib::CContainerUI>(pm, _T("l_body"), _T("Container"))))
    return "pLayoutBody";
  if (!(p->l_title = Find<DuiLib::CContainerUI>(pm, _T("l_title"), _T("Container"))))
    return "pLayoutTitle";
  if (!(p->l_btn = Find<DuiLib::CContainerUI>(pm, _T("l_btn"), _T("Container"))))
    return "pLayoutBtn";
  return nullptr;
}

// Appends "name[l,t,r,b]" (screen) of every visible named button or option
// under |control|.
void AppendButtonPlaces(HWND hwnd, DuiLib::CControlUI* control, std::wstring* out) {
  // A hidden container ends the walk here, so buttons inside it are left out even if they are
  // marked visible themselves.
  if (!control || !control->IsVisible())
    return;
  if (control->GetInterface(_T("Button")) && !control->GetName().IsEmpty()) {
    RECT rc = control->GetPos();
    POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
    ::ClientToScreen(hwnd, &tl);
    ::ClientToScreen(hwnd, &br);
    *out += L" " + control->GetName().str() + L"[" + std::to_wstring(tl.x) + L"," +
            std::to_wstring(tl.y) + L"," + std::to_wstring(br.x) + L"," + std::to_wstring(br.y) +
            L"]";
  }
  // The untyped pointer must be cast to the very interface asked for; casting it to a container
  // class could give a wrong address under multiple inheritance.
  if (auto* container =
          static_cast<DuiLib::IContainerUI*>(control->GetInterface(_T("IContainer")))) {
    for (int i = 0; i < container->GetCount(); ++i)
      AppendButtonPlaces(hwnd, container->GetItemAt(i), out);
  }
}

// One line with where the box and its buttons are on the screen as it goes
// modal.
void LogPlaces(CWndBase* box, const char* log_class) {
  DuiLib::CPaintManagerUI* pm = box->GetPaintManager();
  // Positions are read right after this, so the sizes set just before have to be laid out first.
  pm->UpdateLayout();
  RECT rc{};
  ::GetWindowRect(box->GetHWND(), &rc);
  std::wstring places;
  AppendButtonPlaces(box->GetHWND(), pm->GetRoot(), &places);
  wchar_t cls[64] = {};
  ::GetClassNameW(box->GetHWND(), cls, 64);
  fw::log::LogInfo(L"[%S][ShowMessageBox]%s modal at [%ld,%ld,%ld,%ld]:%s", log_class, cls,
                   static_cast<long>(rc.left), static_cast<long>(rc.top),
                   static_cast<long>(rc.right), static_cast<long>(rc.bottom), places.c_str());
}

// The click handlers a box binds to its three buttons.
struct BoxHandlers {
  DuiLib::CDelegateBase close;
  DuiLib::CDelegateBase ok;
  DuiLib::CDelegateBase cancel;
};

// The steps of ShowMessageBox shared by the boxes: |box| with |*result|,
// logging as |log_class|. The object is freed afterwards (its window gone);
// the answer is read before.
int RunMessageBox(CWndBase* box,
                  int* result,
                  const char* log_class,
                  HWND owner,
                  LPCTSTR main_title,
                  LPCTSTR sub_title,
                  LPCTSTR body,
                  int button_mode,
                  int icon_type,
                  const BoxHandlers& handlers) {
  // Declared before everything else in the function, so it is released last on each of the returns
  // below.
  CWndBase::ModalScope hold(box);
  if (!box->CreateWnd(owner, 0, 0)) {
    fw::log::LogError("[%s][ShowMessageBox]the window was not created", log_class);
    return kMsgBoxNotShown;
  }
  // The answer for a box closed without OK or Cancel: 0 (as OK) when OK is the only button, 1 (as
  // Cancel) when there are two. Another mode leaves *result as the box initialised it.
  if (button_mode == kMsgBoxOk)
    *result = 0;
  else if (button_mode == kMsgBoxOkCancel)
    *result = 1;

  DuiLib::CPaintManagerUI* pm = box->GetPaintManager();
  BoxParts p;
  if (const char* missing = FindParts(pm, &p)) {
    // A half-built box must neither confirm nor cancel for its caller, and
    // must not stay on the screen.
    fw::log::LogError("[%s][ShowMessageBox]%s is NULL", log_class, missing);
    ::DestroyWindow(box->GetHWND());
    return kMsgBoxNotShown;
  }

  if (HasText(main_title))
    p.main_title->SetText(main_title);
  // Sizes are read scaled (pixels) and written unscaled.
  const int scale = pm->GetScale() > 0 ? pm->GetScale() : 100;
  // Rounds to the nearest unit. At 125 percent, 101 pixels become (10100 + 62) / 125 = 81. Writing
  // pixels back directly would apply the scale twice.
  auto unscale = [scale](int px) { return (px * 100 + scale / 2) / scale; };
  if (HasText(sub_title)) {
    p.sub_title->SetVisible(true);
    p.sub_title->SetText(sub_title);
    // Measured after SetText, so that the height belongs to the new text.
    p.sub_title->SetFixedHeight(unscale(p.sub_title->CalcTextSize().cy));
  }
  // A type outside the range shows no icon, and also keeps the index below within the four
  // entries.
  const bool icon = icon_type >= kMsgBoxIconOk && icon_type <= kMsgBoxIconError;
  if (icon) {
    p.icon_container->SetVisible(true);
    p.icons[icon_type - 1]->SetVisible(true);
  }
  // The width comes before the text is measured, since the height of wrapped text depends on it.
  p.body->SetFixedWidth(unscale(p.l_body->GetFixedWidth()));
  if (HasText(body)) {
    p.body->SetVisible(true);
    p.body->SetText(body);
    p.body->SetFixedHeight(unscale(p.body->CalcTextSize().cy));
  }
  // Heights build up from the inside: body into l_body, l_body into l_main, l_main into the
  // window. At 100 percent, a body of 60 with 10 above it and an icon container of 48 makes l_body
  // 118; a subtitle of 20 with 5 above and below makes l_main 148.
  int body_height = p.body->GetFixedHeight() + p.body->GetPadding().top;
  if (icon)
    body_height += p.icon_container->GetFixedHeight();
  p.l_body->SetFixedHeight(unscale(body_height));
  // Read back after the write above, so this is the new height in pixels.
  int main_height = p.l_body->GetFixedHeight();
  if (p.sub_title->IsVisible()) {
    const RECT pad = p.sub_title->GetPadding();
    main_height += p.sub_title->GetFixedHeight() + pad.top + pad.bottom;
  }
  p.l_main->SetFixedHeight(unscale(main_height));

  // The width comes from the layout; only the height follows the content.
  const SIZE init = pm->GetInitSize();
  const int w = init.cx;
  const int border = p.root->GetBorderSize();
  if (button_mode == kMsgBoxOk) {
    p.cancel->SetVisible(false);
    // Left padding that centres the lone OK button: in a window 400 wide with a border of 1 and a
    // button of 80, (400 - 2 - 80) / 2 = 159.
    p.ok->SetPadding(RECT{unscale((w - 2 * border - p.ok->GetFixedWidth()) / 2), 0, 0, 0});
  }
  // The delegates point at the box, which has to stay alive as long as its buttons can notify.
  p.close->OnNotify += handlers.close;
  p.ok->OnNotify += handlers.ok;
  p.cancel->OnNotify += handlers.cancel;

  const RECT main_pad = p.l_main->GetPadding();
  // Everything stacked from top to bottom, with the border counted at both edges; a row added to
  // the layout has to be added here too.
  const int h = p.l_title->GetFixedHeight() + p.l_main->GetFixedHeight() + main_pad.top +
                main_pad.bottom + p.l_btn->GetFixedHeight() + p.l_btn->GetPadding().bottom +
                2 * border;
  const HWND hwnd = box->GetHWND();
  // A minimised owner has no useful place on the screen to centre over, so the box goes to the
  // middle of the primary screen.
  if (owner && ::IsIconic(owner)) {
    ::MoveWindow(hwnd, (::GetSystemMetrics(SM_CXFULLSCREEN) - w) / 2,
                 (::GetSystemMetrics(SM_CYFULLSCREEN) - h) / 2, w, h, TRUE);
  } else {
    ::SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Centring depends on the window's size, hence after the resize.
    box->CenterWindow();
  }

  // Logged before ShowModal, which does not return until the box is closed.
  LogPlaces(box, log_class);
  box->ShowModal();
  // *result is a member of the box. Nothing below this line touches the box again.
  const int answer = *result;

  // Releases what the owner had pressed to open the box: the button-up at
  // the cursor, in the owner's client coordinates.
  if (owner && ::IsWindow(owner)) {
    POINT pt{0, 0};
    ::GetCursorPos(&pt);
    ::ScreenToClient(owner, &pt);
    ::PostMessageW(owner, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
  }
  return answer;
}

// A button of a box on "click": |*result| becomes |value| (unless it is
// kKeepResult) and the box closes. Other notifications are left alone.
constexpr int kKeepResult = -2;
bool OnBoxButton(void* param, CWndBase* box, int* result, int value) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_CLICK)
    return true;
  // Stored before Close, so the answer is in place by the time the modal loop ends.
  if (value != kKeepResult)
    *result = value;
  box->Close(1);
  return true;
}

}  // namespace

// ---- CMsgBoxWnd ----

int CMsgBoxWnd::ShowMsgBox(HWND owner,
                           LPCTSTR main_title,
                           LPCTSTR sub_title,
                           LPCTSTR body,
                           int button_mode,
                           int icon_type) {
  // Not deleted here: the run itself ends with the object freed, so |box| must not be used after
  // the call, and a box must be made with new.
  auto* box = new CMsgBoxWnd;
  return box->ShowMessageBox(owner, main_title, sub_title, body, button_mode, icon_type);
}

CMsgBoxWnd::CMsgBoxWnd() = default;

DWORD CMsgBoxWnd::GetStyle() const {
  return kBoxStyle;
}

int CMsgBoxWnd::ShowMessageBox(HWND owner,
                               LPCTSTR main_title,
                               LPCTSTR sub_title,
                               LPCTSTR body,
                               int button_mode,
                               int icon_type) {
  return RunMessageBox(this, &result_, "CMsgBoxWnd", owner, main_title, sub_title, body,
                       button_mode, icon_type,
                       BoxHandlers{DuiLib::MakeDelegate(this, &CMsgBoxWnd::OnCloseClick),
                                   DuiLib::MakeDelegate(this, &CMsgBoxWnd::OnOkClick),
                                   DuiLib::MakeDelegate(this, &CMsgBoxWnd::OnCancelClick)});
}

// Keeps the answer RunMessageBox preset, so closing a two-button box counts as Cancel and closing
// an OK-only box as OK.
bool CMsgBoxWnd::OnCloseClick(void* param) {
  return OnBoxButton(param, this, &result_, kKeepResult);
}

bool CMsgBoxWnd::OnOkClick(void* param) {
  return OnBoxButton(param, this, &result_, 0);
}

bool CMsgBoxWnd::OnCancelClick(void* param) {
  return OnBoxButton(param, this, &result_, 1);
}

// ---- CMsgBoxWndBossKey ----

std::wstring CMsgBoxWndBossKey::CustomIniPath() {
  // The file name is appended directly, which relies on the folder ending in a separator.
  return miscutil::GetAppDataDir() + L"data/custom.ini";
}

bool CMsgBoxWndBossKey::GetNoRemind() {
  // A missing file or key reads as 0, which means the reminder is still wanted.
  return sysapi::GetPrivateProfileIntW(L"bosskey", L"noremindbosskey", 0,
                                       CustomIniPath().c_str()) != 0;
}

void CMsgBoxWndBossKey::InitWindow() {
  // The check box is optional: a layout without it gives a box that works but stores no choice.
  if (DuiLib::CControlUI* check = m_pm.FindControl(_T("check_remind")))
    check->OnNotify += DuiLib::MakeDelegate(this, &CMsgBoxWndBossKey::OnRemindNotify);
}

bool CMsgBoxWndBossKey::OnRemindNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_SELECTCHANGED || !msg->pSender)
    return true;
  auto* option = static_cast<DuiLib::COptionUI*>(msg->pSender->GetInterface(_T("Option")));
  // A sender that is not an option counts as unselected and is stored as "0".
  const bool selected = option && option->IsSelected();
  // The folder may not exist yet in a fresh data folder; the choice is kept
  // either way when it can be written.
  miscutil::CreateDirectories((miscutil::GetAppDataDir() + L"data").c_str());
  // Written at each change of the check box, not on OK, so the choice stands even if the box is
  // then cancelled.
  sysapi::WritePrivateProfileStringW(L"bosskey", L"noremindbosskey", selected ? L"1" : L"0",
                                     CustomIniPath().c_str());
  return true;
}

// ---- CMsgBoxLargeWnd ----

int CMsgBoxLargeWnd::ShowMsgBox(HWND owner, LPCTSTR main_title, LPCTSTR body, int button_mode) {
  auto* box = new CMsgBoxLargeWnd;
  // This box takes no subtitle and shows the warning icon whatever the message.
  return box->ShowMessageBox(owner, main_title, nullptr, body, button_mode, kMsgBoxIconWarning);
}

CMsgBoxLargeWnd::CMsgBoxLargeWnd() = default;

DWORD CMsgBoxLargeWnd::GetStyle() const {
  return kBoxStyle;
}

int CMsgBoxLargeWnd::ShowMessageBox(HWND owner,
                                    LPCTSTR main_title,
                                    LPCTSTR sub_title,
                                    LPCTSTR body,
                                    int button_mode,
                                    int icon_type) {
  // The same steps as the smaller box; the class name passed here only labels the log lines.
  return RunMessageBox(this, &result_, "CMsgBoxLargeWnd", owner, main_title, sub_title, body,
                       button_mode, icon_type,
                       BoxHandlers{DuiLib::MakeDelegate(this, &CMsgBoxLargeWnd::OnCloseClick),
                                   DuiLib::MakeDelegate(this, &CMsgBoxLargeWnd::OnOkClick),
                                   DuiLib::MakeDelegate(this, &CMsgBoxLargeWnd::OnCancelClick)});
}

// Like the smaller box, the close button leaves the preset answer: 0 with OK alone, 1 with OK and
// Cancel.
bool CMsgBoxLargeWnd::OnCloseClick(void* param) {
  return OnBoxButton(param, this, &result_, kKeepResult);
}

bool CMsgBoxLargeWnd::OnOkClick(void* param) {
  return OnBoxButton(param, this, &result_, 0);
}

bool CMsgBoxLargeWnd::OnCancelClick(void* param) {
  return OnBoxButton(param, this, &result_, 1);
}
