/*
 * Runs the account windows: web pages in modal frames, plus a plain log-out question. WebFrameBase
 * does the shared work in a fixed order: a window must exist before FindWebView can find the
 * control, and the view must be found before Register and Load have any effect. The derived frames
 * differ in when this happens: UserInfoFrame and PointsFrame prepare in the constructor and wait
 * for LoadPage, the account manager and WeChat frames load from InitWindow, and OpenAccountFrame
 * does it in Prepare. Clicks and page commands end in a result code or a posted WM_CLOSE.
 */
#include "app/browser/account_frames.h"

#include <json/json.h>

#include <memory>

#include "app/browser/internal/web_frame_util.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "platform/webview/browser_client.h"

namespace {

// WS_VISIBLE shows these windows as part of their creation, and WS_CLIPCHILDREN keeps the frame's
// own painting off child windows such as the close button.
constexpr DWORD kDialogStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

// A notification without a sender gives the empty name, which matches no button, so the click
// handlers need no null check for it.
std::wstring NameOf(const DuiLib::TNotifyUI& msg) {
  return msg.pSender ? std::wstring(msg.pSender->GetName().str()) : std::wstring();
}

// The JSON object of a command's parameter text; false (nothing thrown)
// for anything else.
bool ParseObject(const std::string& json, Json::Value* root) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // Text such as 7 or [1] is valid JSON too, so the parse alone is not enough: jsoncpp throws when
  // such a value is indexed by name, as the callers do next.
  return reader->parse(json.data(), json.data() + json.size(), root, nullptr) && root->isObject();
}

}  // namespace

// ---- WebFrameBase ----

WebFrameBase::WebFrameBase(const wchar_t* layout, const wchar_t* web_name, HWND owner)
    : CJsDialogHandlerBase(owner), layout_(layout), web_name_(web_name) {}

WebFrameBase::~WebFrameBase() {
  if (web_view_) {
    // The removal names the frame and not a command, so it is called once however many commands
    // were registered. Together with the line after it, it drops the view's pointers to this
    // frame.
    if (registered_)
      web_view_->RemoveJsCallbackHandler(this);
    web_view_->SetFrameHandler(nullptr);
  }
}

CCefWebUI* WebFrameBase::FindWebView() {
  // A found view is cached; while none is found, a later call searches again. Without a window
  // there is no control tree to search.
  if (web_view_ || !m_hWnd)
    return web_view_;
  if (DuiLib::CControlUI* c = m_pm.FindControl(web_name_.c_str()))
    web_view_ = static_cast<CCefWebUI*>(c->GetInterface(L"CCefWebUI"));
  if (web_view_)
    web_view_->SetFrameHandler(this);
  return web_view_;
}

bool WebFrameBase::Register(const char* command, const wchar_t* failure) {
  if (!web_view_)
    return false;
  const bool ok = web_view_->AddJsCallbackHandler(command, this);
  // One success is enough to make the destructor unregister, even if another command failed.
  if (ok)
    registered_ = true;
  else
    fw::log::LogError(L"%s", failure);
  return ok;
}

void WebFrameBase::Load(const std::wstring& url) {
  // An empty address ends silently. A refused one leaves the view on its present page and is
  // logged in redacted form, since it may carry the token.
  if (!web_view_ || url.empty())
    return;
  if (!browser_frames::IsLoadableUrl(url)) {
    fw::log::LogWarning(L"[%s] refused address[%s].", GetWindowClassName(),
                        mainpanel::RedactForLog(url).c_str());
    return;
  }
  web_view_->LoadUrl(url);
}

// page_url_ itself stays without the date parameter, so a second call starts from the same address
// again.
void WebFrameBase::LoadPage() {
  Load(miscutil::AppendDateParam(page_url_));
}

// ---- UserInfoFrameCloseBtn ----

UserInfoFrameCloseBtn::UserInfoFrameCloseBtn(HWND parent) {
  // The right edge is 836 + 44 = 880. PlaceCloseButton repeats these numbers, so a change has to
  // be made in both.
  Create(parent, _T("CloseButton"), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
         836, 0, 44, 44);
}

// The close is posted, not sent: the click handler returns before the parent starts closing and
// takes this child window with it.
void UserInfoFrameCloseBtn::OnClick(DuiLib::TNotifyUI& msg) {
  if (NameOf(msg) == L"close_btn" && m_hWnd)
    ::PostMessageW(::GetParent(m_hWnd), WM_CLOSE, 0, 0);
}

// ---- UserInfoFrame and PointsFrame ----

UserInfoFrame::UserInfoFrame(HWND owner)
    : UserInfoFrame(
          owner,
          L"我的信息",
          L"frame_layout\\user_info_frame\\user_info_frame.xml",
          L"IDR_URL_USER_INFO",
          L"UserInfoFrame::UserInfoFrame | JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败") {}

UserInfoFrame::UserInfoFrame(HWND owner,
                             const wchar_t* title,
                             const wchar_t* layout,
                             const wchar_t* url_key,
                             const wchar_t* failure)
    : WebFrameBase(layout, L"chat_web", owner) {
  Build(owner, title, url_key, failure);
}

UserInfoFrame::~UserInfoFrame() {
  close_btn_.reset();
}

void UserInfoFrame::Build(HWND owner,
                          const wchar_t* title,
                          const wchar_t* url_key,
                          const wchar_t* failure) {
  // Without a window the frame stays empty: no button, no address, no registration. With one, the
  // address is filled even if the view is missing, and nothing is loaded until LoadPage is called.
  if (!Create(owner, title, kDialogStyle, 0))
    return;
  close_btn_ = std::make_unique<UserInfoFrameCloseBtn>(m_hWnd);
  page_url_ = browser_frames::TokenUrl(url_key);
  if (FindWebView())
    Register("tokenExpired", failure);
}

void UserInfoFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (NameOf(msg) == L"close_btn" && m_hWnd)
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

// HWND_TOP lifts the button above its sibling windows; one such as the page's could otherwise
// cover it.
void UserInfoFrame::PlaceCloseButton() {
  if (close_btn_ && close_btn_->GetHWND())
    ::SetWindowPos(close_btn_->GetHWND(), HWND_TOP, 836, 0, 44, 44, SWP_NOACTIVATE);
}

PointsFrame::PointsFrame(HWND owner)
    : UserInfoFrame(
          owner,
          L"我的积分",
          L"frame_layout\\user_info_frame\\points_frame.xml",
          L"IDR_URL_POINTS",
          L"PointsFrame::PointsFrame | JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败") {}

// ---- ManagerAccountFrame ----

ManagerAccountFrame::ManagerAccountFrame(HWND owner)
    : WebFrameBase(L"frame_layout\\user_info_frame\\manager_account_frame.xml", L"cefWeb", owner) {
  // Called from this class's constructor and not the base's, so that virtual calls made during
  // creation already reach this class's InitWindow and GetWindowClassName.
  Create(owner, L"账号管理", kDialogStyle, 0);
}

void ManagerAccountFrame::InitWindow() {
  if (!FindWebView())
    return;
  // Both receivers are in place before LoadPage, so a command that the page sends early is not
  // missed.
  Register("loginOut",
           L"ManagerAccountFrame::InitWindow | JSONCMD_TYPE_CLICKID OnjsCallback 注册失败");
  Register("tokenExpired",
           L"ManagerAccountFrame::InitWindow | JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败");
  page_url_ = browser_frames::TokenUrl(L"IDR_URL_ACCOUNT_MANAGER");
  LoadPage();
}

void ManagerAccountFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (NameOf(msg) == L"close_btn")
    CloseWithResult<1>(msg);
}

void ManagerAccountFrame::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) {
  if (info.name != "loginOut")
    return;
  Json::Value root;
  try {
    // A missing "type" reads as null and a quoted "2" is a string; both fail isInt and are
    // ignored.
    if (!ParseObject(info.json, &root) || !root["type"].isInt())
      return;
    const int type = root["type"].asInt();
    // Type 1 sets the mark and leaves the window open, type 2 sets it and closes, type 3 does
    // nothing. The mark is set before the close, so the opener finds it in logged_out(); result 1
    // alone does not tell, as the close button gives it too.
    if (type == 1 || type == 2) {
      loggedOut = true;
      fw::log::LogInfo("[ManagerAccountFrame] the page logged the user out (type %d)", type);
    }
    if (type == 2) {
      // No control was clicked, so an empty notification fills CloseWithResult's parameter.
      DuiLib::TNotifyUI none;
      CloseWithResult<1>(none);
    }
  } catch (const std::exception&) {
    fw::log::LogError(
        L"ManagerAccountFrame::OnjsCallback | JSONCMD_TYPE_CLICKID OnjsCallback json解析失败");
  }
}

// ---- WeChatBindFrame ----

WeChatBindFrame::WeChatBindFrame(HWND owner)
    : WebFrameBase(L"frame_layout\\login_frame\\wechat_bind_status.xml",
                   L"WeChatBindCefWeb",
                   owner) {
  Create(owner, L"微信绑定", kDialogStyle, 0);
}

void WeChatBindFrame::InitWindow() {
  if (!FindWebView())
    return;
  Register("click.id", L"WeChatBindFrame::InitWindow | JSONCMD_TYPE_CLICKID OnjsCallback 注册失败");
  Register("tokenExpired",
           L"WeChatBindFrame::InitWindow | JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败");
  // Loaded as filled, without the date parameter.
  page_url_ = browser_frames::TokenUrl(L"IDR_URL_WECHAT_BIND_STATUS");
  Load(page_url_);
}

void WeChatBindFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (NameOf(msg) == L"close_btn")
    CloseWithResult<2>(msg);
}

void WeChatBindFrame::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) {
  if (info.name != "click.id")
    return;
  Json::Value root;
  try {
    if (!ParseObject(info.json, &root))
      return;
    // Looking up a missing name adds a null member, which fails isString below. The first
    // reference survives the second lookup because jsoncpp keeps members in a std::map, whose
    // elements do not move.
    const Json::Value& type = root["type"];
    const Json::Value& status = root["status"];
    if (!type.isString() || type.asString() != "onlineservice" || !status.isString())
      return;
    DuiLib::TNotifyUI none;
    // Another status leaves the window open. The close button gives the same 2 as "cancel", so the
    // opener sees one outcome for both.
    if (status.asString() == "confirm")
      CloseWithResult<1>(none);
    else if (status.asString() == "cancel")
      CloseWithResult<2>(none);
  } catch (const std::exception&) {
    fw::log::LogError(
        L"WeChatBindFrame::OnjsCallback | JSONCMD_TYPE_CLICKID OnjsCallback json解析失败");
  }
}

// ---- OpenAccountFrame ----

OpenAccountFrame::OpenAccountFrame()
    : WebFrameBase(L"frame_layout/open_account_frame.xml", L"openAccountCefWeb", nullptr) {}

bool OpenAccountFrame::Prepare(HWND owner, int dpi) {
  if (!Create(owner, L"OpenAccountFrame", WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE))
    return false;
  m_pm.SetDPI(dpi);
  if (CCefWebUI* view = FindWebView()) {
    // Set before the load, so that it holds for the first navigation already.
    if (CBrowserClient* client = view->GetBrowserClient())
      client->SetAllowNavigationFocus(true);
    Load(miscutil::AppendDateParam(browser_frames::SkinText(L"IDR_URL_OPEN_ACCOUNT")));
  }
  CenterWindow();
  // True means that there is a window; a missing view or a refused address does not change it.
  return true;
}

UINT OpenAccountFrame::ShowOpenAccount(HWND owner, int dpi) {
  // This 0 equals the close button's result, so the return value does not tell a failed creation
  // from a closed window.
  if (!Prepare(owner, dpi))
    return 0;
  return ShowModal();
}

void OpenAccountFrame::OnClick(DuiLib::TNotifyUI& msg) {
  // This layout's button is named "closebtn", without the underscore that the other frames use.
  if (NameOf(msg) == L"closebtn")
    CloseWithResult<0>(msg);
}

// ---- LogOutFrame ----

LogOutFrame::LogOutFrame(HWND owner) {
  Create(owner, L"退出登录", kDialogStyle, 0);
}

void LogOutFrame::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = NameOf(msg);
  if (name == L"ok_btn")
    CloseWithResult<1>(msg);
  else if (name == L"close_btn")
    CloseWithResult<2>(msg);
}
