/*
 * Runs the sign-in window: turns control notifications and window timers into calls on the start
 * sequence and on the sign-in object, and puts what those report back into the skin's controls.
 * Both objects report through on_change, which leads to ShowStartState and Refresh; these read the
 * current state afresh instead of receiving it. A login is started by checking the input, locking
 * the tab's controls and setting a running flag, and Refresh later notices its end and unlocks
 * them. The account web pages replace the form and come back through OnjsCallback. Once closing_
 * is set, notifications, page commands and state reports are ignored, so it is set before anything
 * is torn down.
 */
#include "app/login/login_frame.h"

#include <json/reader.h>
#include <json/value.h>

#include <filesystem>
#include <iterator>
#include <regex>

#include "app/login/user_data_mgr.h"
#include "app/webapi/data_wapi.h"
#include "base/base64.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/paths.h"
#include "platform/webview/page_on_control.h"

namespace login {
namespace {

// The login button's pictures come from the edition table.
const wchar_t* const kLoginBtnNormal = edition::kLoginButtonImageNormal;
const wchar_t* const kLoginBtnActive = edition::kLoginButtonImageSecond;

// The input frames' pictures: the normal frame and the focused one.
const wchar_t* const kEditFrameNormal =
    L"file='res\\login\\edit_bk.png' source='0,0,279,40' corner='1,1,1,1'";
// The picture holds both frames side by side, 558 by 40 pixels in all: x 0 to 279 is the normal
// frame, 279 to 558 the focused one. A new picture must keep this split or both source rectangles
// must change.
const wchar_t* const kEditFrameFocused =
    L"file='res\\login\\edit_bk.png' source='279,0,558,40' corner='1,1,1,1'";

// The two input frames of a tab page, each with the edit inside it.
struct InputFrames {
  const wchar_t* first_frame;
  const wchar_t* first_edit;
  const wchar_t* second_frame;
  const wchar_t* second_edit;
};
// Indexed by the selected page of "loginTablayout", so the order must stay that of the tab pages.
// The names must equal those in the skin letter for letter, "qickLoginVerificationCodeEdit"
// included.
constexpr InputFrames kTabFrames[] = {
    {L"usernameLayout", L"useredit", L"passwordLayout", L"pwdedit"},
    {L"quickLoginUsernameLayout", L"quickLoginUseredit", L"verificationCodeLayout",
     L"qickLoginVerificationCodeEdit"},
};

// The whole text must match, not a part of it. The pattern is compiled anew on every call, which
// is affordable at the pace of typing.
bool Matches(const std::wstring& text, const wchar_t* pattern) {
  return std::regex_match(text, std::wregex(pattern));
}

// One opener for the whole process, shared by all windows of this class. Being a function-local
// static it exists from its first use, so it can be set before a window is made. It starts empty,
// and calling an empty std::function throws, hence the test before the call in OnjsCallback.
LoginFrame::PopWebOpener& PopWeb() {
  static LoginFrame::PopWebOpener opener;
  return opener;
}

// Shared and created like the opener above; AskChangePassword tests it for empty before calling.
LoginFrame::MsgBoxAsker& MsgBox() {
  static LoginFrame::MsgBoxAsker asker;
  return asker;
}

// The payload of a page command as a JSON object; false when it is not one.
bool ParsePayload(const std::wstring& json, Json::Value* root) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  const std::string text = sysapi::WideToUtf8(json);
  std::string errors;
  // A valid JSON text may also be an array or a plain value, for instance "[1]". Those are refused
  // here because the callers go on to use isMember and member access, which JsonCpp allows on
  // objects but not on arrays or numbers.
  return reader->parse(text.data(), text.data() + text.size(), root, &errors) && root->isObject();
}

}  // namespace

// Reached through NotifyPump at the end of Notify. The two tabs have their own guest, register and
// forgotten-password buttons, which share one handler per action. A button renamed in the skin has
// to be renamed here too, or its click finds no handler.
DUI_BEGIN_MESSAGE_MAP(LoginFrame, DuiLib::WindowImplBase)
DUI_ON_CLICK_CTRNAME(_T("login"), LoginFrame::OnLogin)
DUI_ON_CLICK_CTRNAME(_T("guest_btn"), LoginFrame::OnGuest)
DUI_ON_CLICK_CTRNAME(_T("quick_login_guest_btn"), LoginFrame::OnGuest)
DUI_ON_CLICK_CTRNAME(_T("closebtn"), LoginFrame::OnClose)
DUI_ON_CLICK_CTRNAME(_T("netErrorClosebtn"), LoginFrame::OnClose)
DUI_ON_CLICK_CTRNAME(_T("getVerificationCodeBtn"), LoginFrame::OnGetVerificationCode)
DUI_ON_CLICK_CTRNAME(_T("authCodeOkBtn"), LoginFrame::OnAuthCodeOk)
DUI_ON_CLICK_CTRNAME(_T("authCodeCancelBtn"), LoginFrame::OnAuthCodeCancel)
DUI_ON_CLICK_CTRNAME(_T("refreshAuthCode"), LoginFrame::OnRefreshAuthCode)
DUI_ON_CLICK_CTRNAME(_T("quick_login_btn"), LoginFrame::OnPhoneLogin)
DUI_ON_CLICK_CTRNAME(_T("goto_register_btn"), LoginFrame::OnRegister)
DUI_ON_CLICK_CTRNAME(_T("quick_login_register_btn"), LoginFrame::OnRegister)
DUI_ON_CLICK_CTRNAME(_T("forgetPwd"), LoginFrame::OnForgetPwd)
DUI_ON_CLICK_CTRNAME(_T("quick_login_forget_pwd_btn"), LoginFrame::OnForgetPwd)
DUI_ON_CLICK_CTRNAME(_T("retry_load"), LoginFrame::OnRetryLoad)
DUI_ON_CLICK_CTRNAME(_T("login_banner_btn"), LoginFrame::OnBannerClick)
DUI_ON_CLICK_CTRNAME(_T("GoToOfficialWebBtn"), LoginFrame::OnOfficialWeb)
DUI_END_MESSAGE_MAP()

LoginFrame::LoginFrame(UserDataMgr* store) : store_(store) {}

// closing_ goes first: the on_change callbacks hold a plain pointer to this window, and with the
// flag set a report made while the two objects are being destroyed returns at once. After
// OnDestroy both pointers are already null and the resets do nothing.
LoginFrame::~LoginFrame() {
  closing_ = true;
  start_.reset();
  sign_in_.reset();
}

bool LoginFrame::CreateLoginWindow(HWND owner, const std::wstring& caption) {
  return CreateCentred(
      owner, caption, WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME,
      WS_EX_LEFT, kWidth, kHeight);
}

// A window that cannot be created gives 2, the same result as the close buttons, so the caller
// sees one value for "not signed in" in both cases.
int LoginFrame::Run(UserDataMgr* store, HWND owner, const std::wstring& caption) {
  LoginFrame frame(store);
  if (!frame.CreateLoginWindow(owner, caption))
    return 2;
  return RunModalForResult(frame);
}

// An asterisk counts as an account character, so a masked number such as "138****1234" (3 + 4 + 4
// = 11 characters) passes. A password with a sign in it, such as "abc_123", keeps the button
// disabled although its length is within 6 to 20.
bool LoginFrame::AccountButtonAllowed(const std::wstring& account, const std::wstring& password) {
  return Matches(account, L"^[0-9*]{1,11}$") && Matches(password, L"^[0-9A-Za-z]{6,20}$");
}

// The sign-in object is made first, since the handlers and Refresh use it. The start sequence
// comes last, when the form, the buttons and the web pages are in place, because its reports
// change which layout is visible.
void LoginFrame::InitWindow() {
  sign_in_ = std::make_unique<SecondLogin>(store_, this);
  sign_in_->on_change = [this] { Refresh(); };
  if (DuiLib::CControlUI* c = Find(_T("loginBk")))
    c->SetBkImage(sysapi::FormatW(L"file='bk\\%s'", edition::kLoginBackgroundImage).c_str());
  if (DuiLib::CControlUI* c = Find(_T("login_closeversion")))
    c->SetText(sysapi::FormatW(L"CorvelVeska—%s", edition::kEditionLabel).c_str());
  if (auto* edit = static_cast<DuiLib::CEditUI*>(Find(_T("pwdedit"))))
    edit->SetPasswordMode(true);
  SelectTab(0);
  UpdateButtons();
  SetUpAccountPages();
  fw::log::LogInfoForce("[LoginFrame] login window shown");
  // The loading layout until the trading days and the banners answered.
  start_ = std::make_unique<LoginStartSequence>(store_, this);
  // Hooked up before Start, so that a state reported during that call already reaches the window.
  start_->on_change = [this] { ShowStartState(); };
  start_->Start();
}

// Shows one of the three layouts for the start's state and hides the two others. If one of the
// five controls is missing from the skin, none is touched, which avoids a half-switched window;
// the banner is still tried.
void LoginFrame::ShowStartState() {
  if (closing_ || !start_)
    return;
  const LoginStartSequence::State state = start_->state();
  DuiLib::CControlUI* normal = Find(_T("login_normal"));
  DuiLib::CControlUI* loading = Find(_T("login_loading"));
  DuiLib::CControlUI* net_error = Find(_T("layout_net_error"));
  DuiLib::CControlUI* disabled = Find(_T("login_disabled"));
  DuiLib::CControlUI* server_error = Find(_T("layout_server_error"));
  if (normal && loading && net_error && disabled && server_error) {
    normal->SetVisible(state == LoginStartSequence::State::kNormal);
    loading->SetVisible(state == LoginStartSequence::State::kLoading);
    net_error->SetVisible(state == LoginStartSequence::State::kNetError);
    disabled->SetVisible(false);
    server_error->SetVisible(false);
  }
  OnLoginBannerReady();
}

// Relies on ShowStartState having checked start_. It runs on each report of the start sequence, so
// banner_shown_ keeps the same picture from being set again.
void LoginFrame::OnLoginBannerReady() {
  // The login banner's picture, while its file still exists.
  const std::wstring& picture = start_->banners().picture();
  std::error_code ec;
  // The error_code overload makes a failing file lookup count as "no file" instead of throwing. A
  // picture whose file is absent is not recorded in banner_shown_, so a later report tries it
  // again.
  if (!picture.empty() && picture != banner_shown_ &&
      std::filesystem::is_regular_file(sysapi::NativePath(picture), ec)) {
    banner_shown_ = picture;
    if (DuiLib::CControlUI* c = Find(_T("loginBk")))
      c->SetBkImage((L"file='" + picture + L"'").c_str());
  }
}

// Starts the existing sequence once more; its on_change is still connected, so the layouts follow
// by themselves.
void LoginFrame::OnRetryLoad(DuiLib::TNotifyUI&) {
  start_->Start();
}

void LoginFrame::OnBannerClick(DuiLib::TNotifyUI&) {
  const BannerSequence& banners = start_->banners();
  if (!banners.link().empty() && banners.clickable())
    OpenLink(banners.link());
}

void LoginFrame::OnOfficialWeb(DuiLib::TNotifyUI&) {
  OpenLink(SkinText(_T("IDR_URL_OFFICIAL_WEBSITE")));
}

// Applies the window's own rules first and then hands the message to NotifyPump, which calls the
// click handlers of the message map. Option clicks handled here are passed on as well; an Enter
// that started a login is not.
void LoginFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (closing_)
    return;
  const std::wstring type = msg.sType.str();
  const std::wstring name = msg.pSender ? msg.pSender->GetName().str() : std::wstring();
  if (type == DUI_MSGTYPE_SELECTCHANGED) {
    if (name == L"login_op")
      SelectTab(0);
    else if (name == L"quick_login_op")
      SelectTab(1);
    else if (name == L"pwdVisibleOpt") {
      // Unlike a click, this notification comes after the option has changed, so its state is read
      // as the new one: selected means the password is shown in clear.
      if (auto* edit = static_cast<DuiLib::CEditUI*>(Find(_T("pwdedit"))))
        edit->SetPasswordMode(!Checked(_T("pwdVisibleOpt")));
    }
  } else if (type == DUI_MSGTYPE_CLICK) {
    // The click arrives before the option changes its state.
    if (name == L"OptAutoLogin" && !Checked(_T("OptAutoLogin"))) {
      if (auto* o = static_cast<DuiLib::COptionUI*>(Find(_T("OptRemPwd"))))
        o->Selected(true);
    } else if (name == L"OptRemPwd" && Checked(_T("OptRemPwd"))) {
      if (auto* o = static_cast<DuiLib::COptionUI*>(Find(_T("OptAutoLogin"))))
        o->Selected(false);
    }
  } else if (type == DUI_MSGTYPE_SETFOCUS) {
    OnSetFocus(msg);
  } else if (type == DUI_MSGTYPE_TEXTCHANGED) {
    OnTextChanged(msg);
  } else if (type == DUI_MSGTYPE_RETURN && OnReturn(msg)) {
    return;
  }
  NotifyPump(msg);
}

// Redraws both frames of the current tab on each focus change. When the focus is in neither, for
// example on a button that reports it, both show the normal frame.
void LoginFrame::OnSetFocus(DuiLib::TNotifyUI& msg) {
  auto* pages = static_cast<DuiLib::CTabLayoutUI*>(Find(_T("loginTablayout")));
  const int tab = pages ? pages->GetCurSel() : 0;
  if (tab < 0 || tab >= static_cast<int>(std::size(kTabFrames)))
    return;
  const InputFrames& names = kTabFrames[tab];
  DuiLib::CControlUI* first = Find(names.first_frame);
  DuiLib::CControlUI* second = Find(names.second_frame);
  if (first == nullptr || second == nullptr)
    return;
  const std::wstring name = msg.pSender ? msg.pSender->GetName().str() : std::wstring();
  // The frame around the focused input shows focused; a focused frame
  // hands the focus to its edit.
  const bool in_first = name == names.first_frame || name == names.first_edit;
  const bool in_second = name == names.second_frame || name == names.second_edit;
  first->SetBkImage(in_first ? kEditFrameFocused : kEditFrameNormal);
  second->SetBkImage(in_second ? kEditFrameFocused : kEditFrameNormal);
  // Set only when the frame itself got the focus. A focus message from an edit leaves it null, so
  // handing the focus on cannot start a loop.
  const wchar_t* edit = name == names.first_frame    ? names.first_edit
                        : name == names.second_frame ? names.second_edit
                                                     : nullptr;
  if (edit != nullptr) {
    if (DuiLib::CControlUI* c = Find(edit))
      c->SetFocus();
  }
}

// Typing hides the last error by choosing the empty page of the error area. error_shown_ is left
// as it is, so a following Refresh does not bring the same message back.
void LoginFrame::OnTextChanged(DuiLib::TNotifyUI&) {
  if (auto* area = static_cast<DuiLib::CTabLayoutUI*>(Find(_T("tab_error_layout"))))
    area->SelectItem(0);
  UpdateButtons();
}

// The enabled check is what stops a second Enter during a login: StartPwdLogin and StartPhoneLogin
// do not look at the running flags themselves, but they disable the edits of their tab. Enter does
// not depend on the login button, so it can start an account login that the button's pattern does
// not allow, as long as ValidateInput accepts it.
bool LoginFrame::OnReturn(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == nullptr || !msg.pSender->IsEnabled())
    return false;
  const std::wstring name = msg.pSender->GetName().str();
  if (name == L"useredit" || name == L"pwdedit") {
    StartPwdLogin();
    return true;
  }
  if (name == L"quickLoginUseredit" || name == L"qickLoginVerificationCodeEdit") {
    StartPhoneLogin();
    return true;
  }
  return false;
}

LRESULT LoginFrame::HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) {
  // The start sequence is asked first and says whether the timer id is one of its own. The four
  // ids of the sign-in are compared by name, and other timers go on to the base class. A new
  // sign-in timer must be added to this list, or it will not arrive.
  if (msg == WM_TIMER && start_ && start_->OnTimer(static_cast<int>(wparam))) {
    handled = TRUE;
    return 0;
  }
  if (msg == WM_TIMER && sign_in_ &&
      (wparam == SecondLogin::kCountdownTimer || wparam == SecondLogin::kPwdTimeoutTimer ||
       wparam == SecondLogin::kCodeTimeoutTimer ||
       wparam == SecondLogin::kPhoneLoginTimeoutTimer)) {
    handled = TRUE;
    sign_in_->OnTimer(static_cast<int>(wparam));
    return 0;
  }
  return FrameBase::HandleCustomMessage(msg, wparam, lparam, handled);
}

// Stops both objects while the window still exists, then takes the registered commands off the
// three account pages. The picture page has none registered. The base class comes last.
LRESULT LoginFrame::OnDestroy(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) {
  closing_ = true;
  start_.reset();
  sign_in_.reset();
  for (PageSlot& slot : pages_) {
    if (slot.page)
      slot.page->RemoveJsCallbackHandler();
  }
  return FrameBase::OnDestroy(msg, wparam, lparam, handled);
}

// A missing control reads as empty text, so a skin without it behaves like an empty input field.
std::wstring LoginFrame::Text(LPCTSTR name) {
  DuiLib::CControlUI* c = Find(name);
  return c ? c->GetText().str() : std::wstring();
}

bool LoginFrame::Checked(LPCTSTR name) {
  auto* o = static_cast<DuiLib::COptionUI*>(Find(name));
  return o != nullptr && o->IsSelected();
}

// Switches the page and the pictures of the two tab options together. It does not select the
// options themselves, as it is called in answer to their selection.
void LoginFrame::SelectTab(int tab) {
  if (auto* pages = static_cast<DuiLib::CTabLayoutUI*>(Find(_T("loginTablayout"))))
    pages->SelectItem(tab);
  auto picture = [this](LPCTSTR name, const std::wstring& image) {
    if (auto* b = static_cast<DuiLib::CButtonUI*>(Find(name)))
      b->SetNormalImage(image.c_str());
  };
  picture(_T("login_op"), tab == 0 ? L"file='res\\login\\login_tab_selected_control.png'"
                                   : L"file='res\\login\\login_tab_normal.png'");
  picture(_T("quick_login_op"), tab == 1
                                    ? L"file='res\\login\\quick_login_tab_selected_control.png'"
                                    : L"file='res\\login\\quick_login_tab_normal.png'");
}

// Sets state and picture of both login buttons from the present input. The running flags are part
// of the condition, so a text change during a login cannot enable the button again. ValidateInput
// returns an error text, and empty means valid; the phone tab's button thus follows the same check
// as Enter.
void LoginFrame::UpdateButtons() {
  if (auto* b = static_cast<DuiLib::CButtonUI*>(Find(_T("login")))) {
    const bool ok =
        !pwd_running_ && AccountButtonAllowed(Text(_T("useredit")), Text(_T("pwdedit")));
    b->SetEnabled(ok);
    b->SetNormalImage(ok ? kLoginBtnActive : kLoginBtnNormal);
  }
  if (auto* b = static_cast<DuiLib::CButtonUI*>(Find(_T("quick_login_btn")))) {
    const bool ok =
        !phone_running_ && SecondLogin::ValidateInput(1, Text(_T("quickLoginUseredit")),
                                                      Text(_T("qickLoginVerificationCodeEdit")))
                               .empty();
    b->SetEnabled(ok);
    b->SetNormalImage(ok ? kLoginBtnActive : kLoginBtnNormal);
  }
}

// An empty text selects page 0 of the error area, any other text page 1, and the label gets the
// text in both cases.
void LoginFrame::ShowLoginError(const std::wstring& text) {
  if (auto* area = static_cast<DuiLib::CTabLayoutUI*>(Find(_T("tab_error_layout"))))
    area->SelectItem(text.empty() ? 0 : 1);
  if (DuiLib::CControlUI* label = Find(_T("error_msg_label")))
    label->SetText(text.c_str());
}

// Both tab options are in the list, so the user cannot change tabs while an account login is open.
// The login button is left out because UpdateButtons decides on it from the input and the running
// flag.
void LoginFrame::EnableAccountControls(bool enable) {
  for (LPCTSTR name : {_T("login_op"), _T("quick_login_op"), _T("useredit"), _T("pwdedit"),
                       _T("goto_register_btn"), _T("forgetPwd"), _T("guest_btn"), _T("OptRemPwd"),
                       _T("OptAutoLogin")}) {
    if (DuiLib::CControlUI* c = Find(name))
      c->SetEnabled(enable);
  }
}

void LoginFrame::EnableQuickLoginControls(bool enable) {
  for (LPCTSTR name : {_T("login_op"), _T("quick_login_op"), _T("quickLoginUseredit"),
                       _T("qickLoginVerificationCodeEdit"), _T("quick_login_register_btn"),
                       _T("quick_login_forget_pwd_btn")}) {
    if (DuiLib::CControlUI* c = Find(name))
      c->SetEnabled(enable);
  }
  if (DuiLib::CControlUI* c = Find(_T("getVerificationCodeBtn")))
    c->SetEnabled(enable && sign_in_->code_button_enabled());
}

void LoginFrame::StartPwdLogin() {
  const std::wstring account = Text(_T("useredit"));
  const std::wstring password = Text(_T("pwdedit"));
  // Mode 0 checks account and password, mode 1 phone number and code. A refused input is shown and
  // leaves controls and flags untouched.
  const std::wstring check = SecondLogin::ValidateInput(0, account, password);
  if (!check.empty()) {
    ShowLoginError(check);
    return;
  }
  ShowLoginError(L"");
  EnableAccountControls(false);
  // Set before the sign-in starts, because that call may report back at once; Refresh recognises
  // the end of a login by this flag being set while the sign-in says it is no longer open.
  pwd_running_ = true;
  UpdateButtons();
  // The text the sign-in holds from before counts as already shown, so Refresh puts up only an
  // error that differs from it.
  error_shown_ = sign_in_->error_text();
  sign_in_->StartPwdLogin(account, password, Checked(_T("OptRemPwd")), Checked(_T("OptAutoLogin")));
  // Brings the window up to date even if the call above ended without a report.
  Refresh();
}

// Same course as the account login, with its own flag and its own set of controls.
void LoginFrame::StartPhoneLogin() {
  const std::wstring phone = Text(_T("quickLoginUseredit"));
  const std::wstring code = Text(_T("qickLoginVerificationCodeEdit"));
  const std::wstring check = SecondLogin::ValidateInput(1, phone, code);
  if (!check.empty()) {
    ShowLoginError(check);
    return;
  }
  ShowLoginError(L"");
  phone_running_ = true;
  EnableQuickLoginControls(false);
  UpdateButtons();
  error_shown_ = sign_in_->error_text();
  sign_in_->StartPhoneCodeLogin(phone, code);
  Refresh();
}

void LoginFrame::OnLogin(DuiLib::TNotifyUI&) {
  StartPwdLogin();
}

void LoginFrame::OnPhoneLogin(DuiLib::TNotifyUI&) {
  StartPhoneLogin();
}

void LoginFrame::OnGuest(DuiLib::TNotifyUI&) {
  // If this makes the sign-in's result 1, the Refresh below closes the window as after any other
  // login.
  sign_in_->OnGuestLogin();
  Refresh();
}

void LoginFrame::OnClose(DuiLib::TNotifyUI& msg) {
  // Set before closing, so that a sign-in report arriving meanwhile cannot close the window a
  // second time with result 1.
  closing_ = true;
  CloseWithResult<2>(msg);
}

void LoginFrame::OnGetVerificationCode(DuiLib::TNotifyUI&) {
  // The picture code first, for an eleven-digit phone number only.
  const std::wstring phone = Text(_T("quickLoginUseredit"));
  if (!Matches(phone, L"^[0-9]{11}$")) {
    ShowLoginError(L"无效的手机号");
    return;
  }
  ShowLoginError(L"");
  if (picture_page_ && picture_first_load_) {
    // The picture keeps the number of its first load; later uses reload.
    DataWapi* wapi = DataWapi::GetInstance();
    const std::string cipher = wapi->DesEncryptWithBuiltinKey(sysapi::WideToGbk(phone));
    // With no cipher text nothing is loaded and the first-load flag stays set, so the next click
    // tries the load again instead of reloading an empty page.
    if (!cipher.empty()) {
      picture_first_load_ = false;
      picture_page_->LoadUrl(
          miscutil::AppendDateParam(SkinText(_T("IDR_URL_GET_IMAGE_AUTH_CODE")) + L"?phoneNumber=" +
                                    sysapi::Utf8ToWide(miscutil::UrlEncodeA(cipher))));
    }
  } else if (picture_page_) {
    picture_page_->Reload();
  }
  // Removes what was typed for an earlier picture before the picture-code page of "root" is shown.
  if (DuiLib::CControlUI* edit = Find(_T("quickLoginImageAuthCodeEdit")))
    edit->SetText(L"");
  if (DuiLib::CControlUI* c = Find(_T("authCodeCefWeb"))) {
    if (!webview::HasPageEngine())
      c->SetText(L"网页暂不可用");
  }
  if (auto* root = static_cast<DuiLib::CTabLayoutUI*>(Find(_T("root"))))
    root->SelectItem(1);
}

void LoginFrame::OnRefreshAuthCode(DuiLib::TNotifyUI&) {
  // Before the first load there is no address to reload, so the click does nothing.
  if (picture_page_ && !picture_first_load_)
    picture_page_->Reload();
}

void LoginFrame::OnAuthCodeCancel(DuiLib::TNotifyUI&) {
  if (auto* root = static_cast<DuiLib::CTabLayoutUI*>(Find(_T("root"))))
    root->SelectItem(0);
}

void LoginFrame::OnAuthCodeOk(DuiLib::TNotifyUI&) {
  if (auto* root = static_cast<DuiLib::CTabLayoutUI*>(Find(_T("root"))))
    root->SelectItem(0);
  // Emptied, unlike in the two login starts, so that an error is shown after this call even when
  // its text equals the previous one.
  error_shown_.clear();
  sign_in_->OnAuthCodeOk(Text(_T("quickLoginUseredit")), Text(_T("quickLoginImageAuthCodeEdit")));
  Refresh();
}

void LoginFrame::OnRegister(DuiLib::TNotifyUI&) {
  OpenAccountPage(kRegisterPage);
}

void LoginFrame::OnForgetPwd(DuiLib::TNotifyUI&) {
  OpenAccountPage(kForgetPwdPage);
}

void LoginFrame::ShowChangePwdPage() {
  OpenAccountPage(kChangePwdPage);
}

void LoginFrame::SetPopWebOpener(PopWebOpener opener) {
  PopWeb() = std::move(opener);
}

void LoginFrame::SetMsgBoxAsker(MsgBoxAsker asker) {
  MsgBox() = std::move(asker);
}

void LoginFrame::AskChangePassword() {
  if (!MsgBox()) {
    fw::log::LogInfo("[LoginFrame] no message box for 100006 is set");
    return;
  }
  // Only the answer 0 leads to the change page; with any other value the user stays on the login
  // form.
  if (MsgBox()(m_hWnd, SkinText(_T("IDR_MSGBOX_CATION_STR")),
               SkinText(_T("IDR_PASSWORD_FORMAT_WRONG_STR"))) == 0) {
    ShowChangePwdPage();
  }
}

// Creates all four pages before connecting them. The agreement command "open.web" is registered
// for the register page alone, while all three account pages can send the user back to the form. A
// failed registration is logged and the window carries on.
void LoginFrame::SetUpAccountPages() {
  for (PageSlot& slot : pages_)
    slot.page = webview::MakeWebPage();
  picture_page_ = webview::MakeWebPage();
  // A page engine's page lies over its control and sends its commands here.
  for (PageSlot& slot : pages_)
    RoutePage(slot.page.get(), slot.control, &slot.placement);
  RoutePage(picture_page_.get(), L"authCodeCefWeb", &picture_placement_);
  if (!pages_[kRegisterPage].page->AddJsCallbackHandler(L"web_user_login"))
    fw::log::LogError(L"[LoginFrame] registerCefWeb web_user_login 注册失败");
  if (!pages_[kRegisterPage].page->AddJsCallbackHandler(L"open.web"))
    fw::log::LogError(L"[LoginFrame] registerCefWeb open.web 注册失败");
  for (AccountPage page : {kForgetPwdPage, kChangePwdPage}) {
    if (!pages_[page].page->AddJsCallbackHandler(L"web_user_login"))
      fw::log::LogError(L"[LoginFrame] %s web_user_login 注册失败", pages_[page].control);
  }
}

void LoginFrame::RoutePage(webview::IWebPage* page,
                           const wchar_t* control,
                           std::unique_ptr<webview::PageOnControl>* placement) {
  // The callback holds a plain pointer to this window, which owns the page. Command name and
  // payload arrive as UTF-8 and are widened for OnjsCallback.
  page->SetCommandCallback([this](const webview::JsCommand& c) {
    OnjsCallback(sysapi::Utf8ToWide(c.name), sysapi::Utf8ToWide(c.json));
  });
  // Without a page engine the placement stays null and the skin's control remains visible, which
  // is where the callers write their "not available" text.
  if (webview::HasPageEngine())
    *placement = std::make_unique<webview::PageOnControl>(page, Find(control));
}

std::wstring LoginFrame::AccountPageUrl(AccountPage page) const {
  // Indexed by AccountPage, so the order must be that of the enum: register, forgotten password,
  // change password.
  static constexpr const wchar_t* kKeys[] = {L"IDR_URL_REGISTER", L"IDR_URL_FORGET_PWD",
                                             L"IDR_URL_CHANGE_PWD"};
  const std::wstring templ = SkinText(kKeys[page]);
  miscutil::ParamBuilder params;
  // The change-password address also carries the product version and a device id; VERSIONCODE goes
  // to all three.
  if (page == kChangePwdPage) {
    params.SetParam(L"CLIENTVERSION", miscutil::GetProductVersion().c_str());
    params.SetParam(L"CLIENTDEVICEID",
                    sysapi::Utf8ToWide(miscutil::system::GetNetWorkAddress()).c_str());
  }
  params.SetParam(L"VERSIONCODE", edition::CodeWText().c_str());
  return params.Build(templ.c_str());
}

void LoginFrame::OpenAccountPage(AccountPage page) {
  DuiLib::CControlUI* root = Find(_T("root"));
  DuiLib::CControlUI* picture = Find(_T("imageAuthCodelayout"));
  DuiLib::CControlUI* layouts[3] = {};
  for (int i = 0; i < 3; ++i)
    layouts[i] = Find(pages_[i].layout);
  // Everything needed is looked up before anything is hidden. If a layout or the page is missing,
  // the call ends with the login form still in place.
  if (root == nullptr || picture == nullptr || layouts[0] == nullptr || layouts[1] == nullptr ||
      layouts[2] == nullptr || !pages_[page].page) {
    return;
  }
  root->SetVisible(false);
  for (int i = 0; i < 3; ++i)
    layouts[i]->SetVisible(i == page);
  PageSlot& slot = pages_[page];
  const std::wstring url = AccountPageUrl(page);
  // The address takes effect on the first opening. Later ones reload whatever the page shows by
  // then, and the address is used just for the text shown without an engine.
  if (slot.first_load) {
    slot.first_load = false;
    slot.page->LoadUrl(miscutil::AppendDateParam(url));
  } else {
    slot.page->Reload();
  }
  if (DuiLib::CControlUI* control = Find(slot.control)) {
    // Without a page engine the page shows nothing: its place says what
    // would be there.
    if (!webview::HasPageEngine())
      control->SetText((L"网页暂不可用：" + url).c_str());
    control->SetFocus();
  }
  fw::log::LogInfo(L"[LoginFrame] account page %s shown", slot.control);
}

// The change-password layout is hidden before the checks, the two others after them. Choosing page
// 0 of "root" before showing it makes the login form appear even if the picture code was the last
// page open.
void LoginFrame::ShowLoginForm() {
  if (DuiLib::CControlUI* c = Find(pages_[kChangePwdPage].layout))
    c->SetVisible(false);
  DuiLib::CControlUI* root = Find(_T("root"));
  DuiLib::CControlUI* picture = Find(_T("imageAuthCodelayout"));
  DuiLib::CControlUI* reg = Find(pages_[kRegisterPage].layout);
  DuiLib::CControlUI* forget = Find(pages_[kForgetPwdPage].layout);
  if (root == nullptr || picture == nullptr || reg == nullptr || forget == nullptr ||
      Find(pages_[kChangePwdPage].layout) == nullptr) {
    return;
  }
  reg->SetVisible(false);
  forget->SetVisible(false);
  // The picture code is the second page of "root".
  static_cast<DuiLib::CTabLayoutUI*>(root)->SelectItem(0);
  root->SetVisible(true);
}

// Commands are told apart by name, not by the page that sent them. Types are tested before values
// are read, since JsonCpp throws when, say, an object is read as a string.
void LoginFrame::OnjsCallback(const std::wstring& command, const std::wstring& json) {
  if (closing_)
    return;
  Json::Value root;
  if (command == L"web_user_login") {
    if (!ParsePayload(json, &root) || !root.isMember("type") || !root.isMember("data"))
      return;
    if (!root["type"].isString() || root["type"].asString() != "client_login")
      return;
    ShowLoginForm();
    fw::log::LogInfo("[LoginFrame] web_user_login client_login: the login form again");
  } else if (command == L"open.web") {
    if (!ParsePayload(json, &root)) {
      fw::log::LogError(L"[LoginFrame][OnjsCallback]unparsable json! %s", json.c_str());
      return;
    }
    if (!root.isMember("type"))
      return;
    // A missing "data" gives a null value here, which fails the isObject test below, so the
    // command has no effect.
    const Json::Value& data = root["data"];
    if (root["type"].isString() && root["type"].asString() == "register.protocol" &&
        data.isObject()) {
      const std::string url = data["url"].isString() ? data["url"].asString() : "";
      const std::string title = data["title"].isString() ? data["title"].asString() : "";
      // A member of the wrong type counts as missing: popuptype "1" as a string becomes 0 and
      // opens nothing, while the number 1 does.
      const int popup = data["popuptype"].isInt() ? data["popuptype"].asInt() : 0;
      if (!url.empty() && !title.empty() && popup == 1) {
        if (PopWeb())
          PopWeb()(sysapi::Utf8ToWide(title), sysapi::Utf8ToWide(url));
        else
          fw::log::LogInfo("[LoginFrame] open.web | no pop-up web window is set");
      }
    }
  }
  fw::log::LogDebug(L"[LoginFrame] page command %s handled", command.c_str());
}

// Compares the sign-in's state with what the window last showed and applies the difference, so
// extra calls do no harm. A successful login ends it early, as the window is closing and its
// controls no longer matter.
void LoginFrame::Refresh() {
  if (closing_ || !sign_in_)
    return;
  if (sign_in_->result() == 1) {
    // Set before closing, so reports that arrive during the close do not come back in here.
    closing_ = true;
    fw::log::LogInfoForce("[LoginFrame] signed in");
    // An empty message is enough: CloseWithResult has the form of a click handler, and there is no
    // click behind this close.
    DuiLib::TNotifyUI msg;
    CloseWithResult<1>(msg);
    return;
  }
  bool ask_change_password = false;
  // Running here but no longer open there means the login has just ended. Clearing the flag makes
  // this branch run once per login, and it must be cleared before UpdateButtons, which reads it.
  if (pwd_running_ && !sign_in_->pwd_open()) {
    pwd_running_ = false;
    EnableAccountControls(true);
    UpdateButtons();
    ask_change_password = sign_in_->pwd_refusal_code() == "100006";
  }
  if (phone_running_ && !sign_in_->phone_login_open()) {
    phone_running_ = false;
    EnableQuickLoginControls(true);
    UpdateButtons();
  }
  if (DuiLib::CControlUI* b = Find(_T("getVerificationCodeBtn"))) {
    b->SetText(sign_in_->code_button_text().c_str());
    if (auto* button = static_cast<DuiLib::CButtonUI*>(b))
      button->SetTextColor(sign_in_->code_button_color());
    // Read again on each report, so the button follows the sign-in's text, colour and state, but
    // stays disabled while a phone login is running.
    b->SetEnabled(!phone_running_ && sign_in_->code_button_enabled());
  }
  if (sign_in_->error_text() != error_shown_) {
    error_shown_ = sign_in_->error_text();
    ShowLoginError(error_shown_);
  }
  // The box is left to the end, when flags, buttons and error text are settled. pwd_running_ is
  // false by then, so a Refresh that runs while the box is open does not ask again.
  if (ask_change_password)
    AskChangePassword();
}

}  // namespace login
