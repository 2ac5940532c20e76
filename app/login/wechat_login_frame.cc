#include "app/login/wechat_login_frame.h"

#include <json/json.h>

#include <cstring>
#include <regex>

#include "app/duilib_base/page_tag_handler.h"
#include "app/login/user_data_mgr.h"
#include "app/webapi/client_info.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/param_builder.h"
#include "edition/edition.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/paths.h"
#include "qnet/autil_net.h"

namespace login {
namespace {

constexpr const wchar_t* kLoginBtnEnabled =
    L"file='res\\login\\login_btn.png' source='358,0,716,40' dest='0,0,358,40'";
constexpr const wchar_t* kLoginBtnDisabled =
    L"file='res\\login\\login_btn.png' source='0,0,358,40' dest='0,0,358,40'";
constexpr const wchar_t* kCodeExpired = L"file='res\\login\\login_code_expired.png'";
constexpr int kLoginPage = 0;
constexpr int kLoadingPage = 1;

// The page commands the captcha page may send.
constexpr const wchar_t* kPageCommands[][2] = {
    {L"user.info", L"JSONCMD_TYPE_USERINFO"},
    {L"open.stock", L"JSONCMD_TYPE_OPENSTOCK"},
    {L"open.loginframe", L"JSONCMD_TYPE_OPEN_LOGINFRAME"},
    {L"open_browser", L"JSONCMD_TYPE_OPEN_BROWSER"},
    {L"open.web", L"JSONCMD_TYPE_OPEN_WEB"},
    {L"getCaptchaVerifyParam", L"JSONCMD_TYPE_GET_CAPTCHA_VERIFY_PARAM"},
};

// A copy of |source| the window's image table may own and free.
HBITMAP CopyBitmap(HBITMAP source, int* width, int* height) {
  cairo_surface_t* s = gfx::GetBitmapSurface(source);
  if (s == nullptr || cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32)
    return nullptr;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s);
  const int h = cairo_image_surface_get_height(s);
  if (w <= 0 || h <= 0)
    return nullptr;
  void* bits = nullptr;
  HBITMAP copy = gfx::CreateArgbBitmap(w, h, &bits);
  if (copy == nullptr || bits == nullptr)
    return copy;
  const unsigned char* from = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<unsigned char*>(bits) + static_cast<size_t>(y) * w * 4,
                from + static_cast<size_t>(y) * stride, static_cast<size_t>(w) * 4);
  cairo_surface_mark_dirty(gfx::GetBitmapSurface(copy));
  *width = w;
  *height = h;
  return copy;
}

// The program's clock check: TimeToolFrame asks, the clock tool of the
// installation starts through the elevated launcher.
std::unique_ptr<ClockCheck> ProgramClockCheck(HWND* owner) {
  return std::make_unique<ClockCheck>(
      [owner] {
        TimeToolFrame frame;
        return frame.Ask(*owner);
      },
      ProgramLauncher(), ClockToolPath(sysapi::NativePath(miscutil::GetModuleDir())),
      [] { return static_cast<int64_t>(time(nullptr)); });
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(WeChatLoginFrame, DuiLib::WindowImplBase)
DUI_ON_CLICK_CTRNAME(_T("GoToOfficialWebBtn"), WeChatLoginFrame::OnOfficialWeb)
DUI_ON_CLICK_CTRNAME(_T("login_banner_btn"), WeChatLoginFrame::OnBannerClick)
DUI_ON_CLICK_CTRNAME(_T("closebtn"), WeChatLoginFrame::OnClose)
DUI_ON_CLICK_CTRNAME(_T("login_refresh_code_btn"), WeChatLoginFrame::OnRefreshCode)
DUI_ON_CLICK_CTRNAME(_T("captcha_refresh_btn"), WeChatLoginFrame::OnCaptchaRefresh)
DUI_ON_CLICK_CTRNAME(_T("wx_login_op"), WeChatLoginFrame::OnQrTab)
DUI_ON_CLICK_CTRNAME(_T("account_login_op"), WeChatLoginFrame::OnAccountTab)
DUI_ON_CLICK_CTRNAME(_T("login"), WeChatLoginFrame::OnLoginClick)
DUI_ON_SELECTCHANGED_CTRNAME(_T("pwd_visible_opt"), WeChatLoginFrame::OnPwdVisible)
DUI_END_MESSAGE_MAP()

WeChatLoginFrame::WeChatLoginFrame(UserDataMgr* store, std::unique_ptr<ClockCheck> clock)
    : store_(store), clock_(std::move(clock)) {}

WeChatLoginFrame::~WeChatLoginFrame() {
  closing_ = true;
  sign_in_.reset();
  // The view lives on with the control tree until the window's paint
  // manager goes: nothing of it reaches the window after this.
  if (captcha_) {
    captcha_->RemoveJsCallbackHandler(&captcha_receiver_);
    captcha_->SetPopupHandler(nullptr);
    captcha_->SetFrameHandler(nullptr);
  }
}

bool WeChatLoginFrame::CaptchaPopups::OnBeforePopup(const std::wstring& url, CCefWebUI*) {
  OpenLink(url);
  return false;
}

bool WeChatLoginFrame::CreateLoginWindow(HWND owner) {
  const std::wstring title = SkinText(_T("IDR_TEXT_LOGIN_FRAME_NAME"));
  return CreateCentred(owner, title, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU, 0,
                       kWidth, kHeight);
}

std::wstring WeChatLoginFrame::CheckInput(const std::wstring& account,
                                          const std::wstring& password) {
  static const std::wregex kAccount(L"^[0-9A-Za-z]{6,50}$");
  static const std::wregex kPassword(L"^[0-9A-Za-z]{6,20}$");
  if (!std::regex_match(account, kAccount))
    return L"无效的账号";
  if (!std::regex_match(password, kPassword))
    return L"密码格式错误，请设置6~20位字母数字密码";
  return std::wstring();
}

void WeChatLoginFrame::InitWindow() {
  DataWapi* wapi = DataWapi::GetInstance();
  // The domain the test chooses fills the captcha page's address
  // (CaptchaAddress); the other web views read it at each load through the
  // browser settings' domain pair (set at the browser's start).
  wapi->TestDomainName();
  captcha_url_ = SkinText(_T("IDR_URL_LOGIN_CAPTCHA"));
  official_url_ = SkinText(_T("IDR_URL_OFFICIAL_WEBSITE"));
  if (!clock_)
    clock_ = ProgramClockCheck(&m_hWnd);
  sign_in_ = std::make_unique<StartupSignIn>(store_, this, std::move(clock_));
  sign_in_->on_change = [this] { Refresh(); };

  if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(_T("login_frame_tab"))))
    tab->SelectItem(kLoadingPage);
  if (DuiLib::CControlUI* c = Find(_T("login_loading")))
    c->SetBkImage(edition::kLoginLoadingImage);
  if (DuiLib::CControlUI* c = Find(_T("login_closeversion")))
    c->SetText(sysapi::FormatW(L"CorvelVeska—%s", edition::kEditionLabel).c_str());
  if (DuiLib::CControlUI* c = Find(_T("loginBk")))
    c->SetBkImage(sysapi::FormatW(L"file='bk\\%s'", edition::kLoginBackgroundImage).c_str());
  if (auto* edit = static_cast<DuiLib::CEditUI*>(Find(_T("pwdedit"))))
    edit->SetPasswordMode(true);
  SelectTab(0);
  UpdateLoginButton();
  // The captcha page shows in the web view "h5web"; the window answers its
  // getToken and its pop-ups.
  if (DuiLib::CControlUI* view = Find(_T("h5web")))
    captcha_ = static_cast<CCefWebUI*>(view->GetInterface(L"CCefWebUI"));
  if (captcha_) {
    captcha_->SetFrameHandler(this);
    captcha_->SetPopupHandler(&captcha_popups_);
  } else {
    fw::log::LogError("[WeChatLoginFrame] the layout has no captcha web view h5web");
  }
  if (store_ == nullptr || store_->GetLoginUserItem() == nullptr)
    SetUpCaptcha();
  fw::log::LogInfoForce("[WeChatLoginFrame] login window shown");
  sign_in_->Start();
}

void WeChatLoginFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (closing_)
    return;
  const std::wstring type = msg.sType.str();
  const std::wstring name = msg.pSender ? msg.pSender->GetName().str() : std::wstring();
  if (type == DUI_MSGTYPE_TEXTCHANGED && (name == L"useredit" || name == L"pwdedit")) {
    if (DuiLib::CControlUI* area = Find(_T("tab_error_layout")))
      area->SetVisible(false);
    UpdateLoginButton();
    return;
  }
  if (type == DUI_MSGTYPE_RETURN) {
    // Only the two edits sign in with the return key.
    if (name != L"useredit" && name != L"pwdedit")
      return;
    const std::wstring blocker = LoginBlocker();
    if (blocker.empty())
      StartLogin();
    else
      ShowAccountError(blocker);
    return;
  }
  NotifyPump(msg);
}

LRESULT WeChatLoginFrame::HandleCustomMessage(UINT msg,
                                              WPARAM wparam,
                                              LPARAM lparam,
                                              BOOL& handled) {
  if (msg == WM_TIMER && sign_in_ &&
      (wparam == StartupSignIn::kExchangeTimer || wparam == StartupSignIn::kExpiryTimer ||
       wparam == StartupSignIn::kServerTimeTimer || wparam == StartupSignIn::kLoginBannerTimer ||
       wparam == StartupSignIn::kExitBannerTimer)) {
    handled = TRUE;
    sign_in_->OnTimer(static_cast<int>(wparam));
    return 0;
  }
  return FrameBase::HandleCustomMessage(msg, wparam, lparam, handled);
}

LRESULT WeChatLoginFrame::OnDestroy(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) {
  // No answer or tick reaches the window once it goes.
  closing_ = true;
  sign_in_.reset();
  return FrameBase::OnDestroy(msg, wparam, lparam, handled);
}

void WeChatLoginFrame::OnOfficialWeb(DuiLib::TNotifyUI&) {
  OpenLink(official_url_);
}

void WeChatLoginFrame::OnBannerClick(DuiLib::TNotifyUI&) {
  if (!sign_in_->banner_link().empty() && sign_in_->banner_clickable())
    OpenLink(sign_in_->banner_link());
}

void WeChatLoginFrame::OnClose(DuiLib::TNotifyUI& msg) {
  closing_ = true;
  CloseWithResult<2>(msg);
}

void WeChatLoginFrame::OnRefreshCode(DuiLib::TNotifyUI&) {
  if (DuiLib::CControlUI* c = Find(_T("webchart_scan_msg_label")))
    c->SetVisible(true);
  if (DuiLib::CControlUI* c = Find(_T("webchart_error_msg_label")))
    c->SetVisible(false);
  error_shown_.clear();
  sign_in_->RequestQrCode();
}

void WeChatLoginFrame::OnCaptchaRefresh(DuiLib::TNotifyUI&) {
  ResetCaptcha();
}

void WeChatLoginFrame::OnQrTab(DuiLib::TNotifyUI&) {
  SelectTab(0);
}

void WeChatLoginFrame::OnAccountTab(DuiLib::TNotifyUI&) {
  SelectTab(1);
  SetUpCaptcha();
}

void WeChatLoginFrame::OnLoginClick(DuiLib::TNotifyUI&) {
  if (LoginBlocker().empty())
    StartLogin();
}

void WeChatLoginFrame::OnPwdVisible(DuiLib::TNotifyUI& msg) {
  auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender);
  if (auto* edit = static_cast<DuiLib::CEditUI*>(Find(_T("pwdedit"))))
    edit->SetPasswordMode(!option->IsSelected());
}

void WeChatLoginFrame::SelectTab(int tab) {
  sign_in_->SelectTab(tab);
  tab_shown_ = tab;
  if (auto* root = static_cast<DuiLib::CTabLayoutUI*>(Find(_T("root"))))
    root->SelectItem(tab);
  auto picture = [this](LPCTSTR name, const wchar_t* base, bool selected) {
    if (auto* b = static_cast<DuiLib::CButtonUI*>(Find(name)))
      b->SetNormalImage(
          sysapi::FormatW(L"file='res\\login\\%s_%s.png'", base, selected ? L"selected" : L"normal")
              .c_str());
  };
  picture(_T("wx_login_op"), L"wx_login_tab", tab == 0);
  picture(_T("account_login_op"), L"account_login_tab", tab == 1);
}

std::wstring WeChatLoginFrame::LoginBlocker() const {
  auto* self = const_cast<WeChatLoginFrame*>(this);
  DuiLib::CControlUI* user = self->Find(_T("useredit"));
  DuiLib::CControlUI* pwd = self->Find(_T("pwdedit"));
  std::wstring text = CheckInput(user ? user->GetText().str() : std::wstring(),
                                 pwd ? pwd->GetText().str() : std::wstring());
  if (text.empty() && (captcha_verify_param_.empty() || scene_id_.empty()))
    text = L"请按住滑块，拖动到最右边";
  return text;
}

bool WeChatLoginFrame::login_enabled() const {
  auto* self = const_cast<WeChatLoginFrame*>(this);
  DuiLib::CControlUI* c = self->Find(_T("login"));
  return c != nullptr && c->IsEnabled();
}

void WeChatLoginFrame::UpdateLoginButton() {
  auto* button = static_cast<DuiLib::CButtonUI*>(Find(_T("login")));
  if (button == nullptr)
    return;
  const bool ok = !login_running_ && LoginBlocker().empty();
  button->SetEnabled(ok);
  button->SetNormalImage(ok ? kLoginBtnEnabled : kLoginBtnDisabled);
}

void WeChatLoginFrame::ShowAccountError(const std::wstring& text) {
  if (auto* area = static_cast<DuiLib::CTabLayoutUI*>(Find(_T("tab_error_layout")))) {
    area->SetVisible(true);
    area->SelectItem(0);
  }
  if (DuiLib::CControlUI* label = Find(_T("error_msg_label")))
    label->SetText(text.c_str());
  UpdateLoginButton();
}

void WeChatLoginFrame::SetInputsEnabled(bool enabled) {
  for (LPCTSTR name : {_T("useredit"), _T("pwdedit"), _T("remember_pwd_opt")}) {
    if (DuiLib::CControlUI* c = Find(name))
      c->SetEnabled(enabled);
  }
}

void WeChatLoginFrame::StartLogin() {
  if (DuiLib::CControlUI* area = Find(_T("tab_error_layout")))
    area->SetVisible(false);
  SetInputsEnabled(false);
  login_running_ = true;
  UpdateLoginButton();
  if (auto* remember = static_cast<DuiLib::COptionUI*>(Find(_T("remember_pwd_opt"))))
    sign_in_->SetRemember(remember->IsSelected());
  error_shown_ = sign_in_->error_text();
  sign_in_->StartAccountLogin(Find(_T("useredit"))->GetText().str(),
                              Find(_T("pwdedit"))->GetText().str(), captcha_verify_param_,
                              scene_id_);
}

std::wstring WeChatLoginFrame::CaptchaAddress(const std::wstring& templ) {
  // The client-information parameters fill the template's placeholders
  // (never the token: nobody is signed in at the captcha), the web API's
  // current domain its "#DOMAINNAME#".
  miscutil::ParamBuilder params;
  for (const auto& [name, value] : data_wapi::CurrentClientInfoParams()) {
    if (name != "centralToken")
      params.SetParam(sysapi::Utf8ToWide(name).c_str(), sysapi::GbkToWide(value).c_str());
  }
  return AUtil::Net::FillCurrentDomain(params.Build(templ.c_str()));
}

void WeChatLoginFrame::SetUpCaptcha() {
  if (captcha_set_up_)
    return;
  captcha_set_up_ = true;
  if (!captcha_)
    return;
  for (const auto& command : kPageCommands) {
    if (!captcha_->AddJsCallbackHandler(sysapi::WideToUtf8(command[0]), &captcha_receiver_))
      fw::log::LogError(L"[WeChatLoginFrame] %s OnjsCallback 注册失败", command[1]);
  }
  captcha_address_ = CaptchaAddress(captcha_url_);
  fw::log::LogInfo(L"[WeChatLoginFrame] captcha page %s",
                   mainpanel::RedactForLog(captcha_address_).c_str());
  captcha_->LoadUrl(captcha_address_);
}

void WeChatLoginFrame::ResetCaptcha() {
  if (tab_shown_ != 1)
    return;
  captcha_verify_param_.clear();
  scene_id_.clear();
  if (captcha_)
    captcha_->Reload();
  UpdateLoginButton();
}

void WeChatLoginFrame::OnJsCommand(const std::wstring& command, const std::wstring& json) {
  if (closing_)
    return;
  if (command == L"getCaptchaVerifyParam")
    TakeCaptchaResult(json);
  // Every command, this one too, then goes to the common handling, which
  // serves the others (open_browser, open.web, ...).
  global::HandleSharedPageCommand(sysapi::WideToUtf8(command), sysapi::WideToUtf8(json),
                                  captcha_page(), captcha_address_);
}

void WeChatLoginFrame::TakeCaptchaResult(const std::wstring& json) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  const std::string text = sysapi::WideToUtf8(json);
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject()) {
    fw::log::LogError(L"[WeChatLoginFrame][UiOnjsCallback]unparsable json! %s", json.c_str());
    return;
  }
  if (root["captchaVerifyParam"].isString() && root["sceneId"].isString()) {
    captcha_verify_param_ = root["captchaVerifyParam"].asString();
    scene_id_ = root["sceneId"].asString();
    fw::log::LogInfoForce("[WeChatLoginFrame] captcha done");
    UpdateLoginButton();
  }
}

void WeChatLoginFrame::ShowQrImage() {
  DuiLib::CControlUI* code = Find(_T("login_scan_qr_code"));
  if (code == nullptr)
    return;
  if (sign_in_->qr_expired() || !sign_in_->qr_image()) {
    code->SetBkImage(kCodeExpired);
    qr_shown_ = nullptr;
    return;
  }
  if (sign_in_->qr_image().get() == qr_shown_)
    return;
  std::wstring name = code->GetName().str();
  qr_image_name_ = L"netimg_" + (name.empty() ? std::wstring(L"default") : name);
  int w = 0, h = 0;
  HBITMAP copy = CopyBitmap(sign_in_->qr_image().get(), &w, &h);
  m_pm.RemoveImage(qr_image_name_.c_str());
  if (copy != nullptr && w > 0 && h > 0 &&
      m_pm.AddImage(qr_image_name_.c_str(), copy, w, h, true) != nullptr) {
    code->SetBkImage(qr_image_name_.c_str());
    qr_shown_ = sign_in_->qr_image().get();
    fw::log::LogInfoForce("[WeChatLoginFrame] QR code shown (%dx%d)", w, h);
  } else {
    if (copy != nullptr)
      ::DeleteObject(copy);
    code->SetBkImage(kCodeExpired);
  }
  code->Invalidate();
}

void WeChatLoginFrame::Refresh() {
  if (closing_ || !sign_in_)
    return;
  if (sign_in_->result() == 1) {
    closing_ = true;
    fw::log::LogInfoForce("[WeChatLoginFrame] signed in%s",
                          sign_in_->remembered_attempt() ? " (remembered token)" : "");
    DuiLib::TNotifyUI msg;
    CloseWithResult<1>(msg);
    return;
  }
  // The login page shows once the exit banner answered or timed out.
  if (sign_in_->banners_done()) {
    auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(_T("login_frame_tab")));
    if (tab != nullptr && tab->GetCurSel() != kLoginPage) {
      tab->SelectItem(kLoginPage);
      fw::log::LogInfoForce("[WeChatLoginFrame] login page shown");
    }
  }
  if (!sign_in_->banner_picture().empty() && banner_shown_ != sign_in_->banner_picture()) {
    banner_shown_ = sign_in_->banner_picture();
    if (DuiLib::CControlUI* c = Find(_T("loginBk")))
      c->SetBkImage((L"file='" + banner_shown_ + L"'").c_str());
  }
  if (sign_in_->user_info_failures() != user_info_failures_seen_) {
    // A failed lookup: the captcha page is set up (a remembered start had
    // none) and the spent captcha reset.
    user_info_failures_seen_ = sign_in_->user_info_failures();
    SetUpCaptcha();
    ResetCaptcha();
  }
  if (sign_in_->tab_index() != tab_shown_)
    SelectTab(sign_in_->tab_index());
  ShowQrImage();
  if (sign_in_->error_text() != error_shown_) {
    error_shown_ = sign_in_->error_text();
    if (tab_shown_ == 0) {
      if (DuiLib::CControlUI* c = Find(_T("webchart_scan_msg_label")))
        c->SetVisible(error_shown_.empty());
      if (DuiLib::CControlUI* c = Find(_T("webchart_error_msg_label"))) {
        c->SetVisible(!error_shown_.empty());
        c->SetText(error_shown_.c_str());
      }
    } else if (!error_shown_.empty()) {
      ShowAccountError(error_shown_);
    }
  }
  if (login_running_ && !sign_in_->account_open()) {
    login_running_ = false;
    SetInputsEnabled(true);
    if (sign_in_->account_refused()) {
      // A refused login: the captcha is spent.
      ShowAccountError(sign_in_->error_text());
      ResetCaptcha();
    }
    UpdateLoginButton();
  }
}

// ---------------------------------------------------------------------------

DUI_BEGIN_MESSAGE_MAP(TimeToolFrame, DuiLib::WindowImplBase)
DUI_ON_CLICK_CTRNAME(_T("ok_btn"), TimeToolFrame::CloseWithResult<1>)
DUI_ON_CLICK_CTRNAME(_T("close_btn"), TimeToolFrame::CloseWithResult<2>)
DUI_END_MESSAGE_MAP()

void TimeToolFrame::Notify(DuiLib::TNotifyUI& msg) {
  NotifyPump(msg);
}

int TimeToolFrame::Ask(HWND owner) {
  if (Create(owner, L"更新时间", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0) == nullptr)
    return 2;
  CenterWindow();
  return RunModalForResult(*this);
}

}  // namespace login
