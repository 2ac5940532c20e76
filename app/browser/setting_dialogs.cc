/*
 * Runs four small modal dialogs, two with fixed content and two around a web page. In each,
 * OnClick compares the sender's name with the layout's button names and closes with a result code
 * for the opener. The web dialogs build their address from a resource template. The
 * customer-service page is loaded in Prepare, while the feedback constructor only builds the
 * address and registers a command.
 */
#include "app/browser/setting_dialogs.h"

#include <ctime>
#include <utility>

#include "app/browser/internal/web_frame_util.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/miscutil_text.h"
#include "edition/edition.h"
#include "platform/webview/browser_client.h"
#include "qnet/signed_in_user.h"

namespace {

std::wstring NameOf(const DuiLib::TNotifyUI& msg) {
  // An empty name matches no button, so messages without a sender are ignored.
  return msg.pSender ? std::wstring(msg.pSender->GetName().str()) : std::wstring();
}

}  // namespace

// ---- AboutVKFrame ----

AboutVKFrame::AboutVKFrame(DuiLib::CPaintManagerUI* main_pm, std::wstring panel_name)
    : main_pm_(main_pm), panel_name_(std::move(panel_name)) {}

std::wstring AboutVKFrame::VersionText(const std::wstring& constant) {
  std::wstring text = constant;
  for (wchar_t& c : text) {
    if (c == L',')
      c = L'.';
  }
  return text;
}

void AboutVKFrame::InitWindow() {
  if (DuiLib::CControlUI* content = m_pm.FindControl(L"aboutcontent")) {
    const std::wstring version = VersionText(miscutil::GetFileVersion());
    content->SetText((L"版本号：" + version).c_str());
  }
  if (DuiLib::CControlUI* name = m_pm.FindControl(L"aboutversion"))
    name->SetText((std::wstring(L"CorvelVeska") + edition::kEditionLabel).c_str());
}

void AboutVKFrame::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = NameOf(msg);
  if (name == L"aboutclosebtn")
    CloseWithResult<1>(msg);
  else if (name == L"aboutcontent")
    CountClick(msg);
}

void AboutVKFrame::CountClick(DuiLib::TNotifyUI& msg) {
  // Clicks one to four only count. The fifth goes on and sets the count back to 0.
  if (++click_count_ < kTestPageClicks)
    return;
  click_count_ = 0;
  if (main_pm_ && !panel_name_.empty()) {
    // The main panel's menu handler takes the entry as a menu click.
    DuiLib::CControlUI entry;
    // The entry is a local control that was never part of a layout; the name and item-click type
    // are what make it look like a menu click. It is gone after this block, so a receiver must not
    // keep the pointer.
    entry.SetName(kTestEntry);
    DuiLib::TNotifyUI out;
    out.sType = DUI_MSGTYPE_ITEMCLICK;
    out.pSender = &entry;
    out.sVirtualWnd = panel_name_.c_str();
    // Sent before the dialog closes, while the entry still exists.
    main_pm_->SendNotify(out);
  }
  CloseWithResult<1>(msg);
}

// ---- DiscalimerFrame ----

void DiscalimerFrame::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = NameOf(msg);
  if (name == L"discalimerclosebtn" || name == L"discalimerokbtn")
    CloseWithResult<0>(msg);
}

// ---- CustomerServiceFrame ----

CustomerServiceFrame::CustomerServiceFrame()
    : WebFrameBase(L"frame_layout/customer_service_frame/customer_service_frame.xml",
                   L"customerServiceCefWeb",
                   nullptr) {}

std::wstring CustomerServiceFrame::BuildUrl(int64_t now_seconds) {
  // The edition's own code (each edition has its page).
  std::wstring url = browser_frames::TokenUrl(L"IDR_URL_CUSTOMER_SERVICE",
                                              {{L"VERSIONCODE", edition::CodeWText()}});
  // The seconds go in as a bare value without a name: at 1700000000 this adds "&1700000000".
  url += L"&" + std::to_wstring(now_seconds);
  return miscutil::AppendDateParam(url);
}

bool CustomerServiceFrame::Prepare(HWND parent, int dpi) {
  if (!Create(parent, L"CustomerService", WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE))
    return false;
  m_pm.SetDPI(dpi);
  // A layout without the web view still gives a centred window and true; only the page is left
  // out.
  if (CCefWebUI* view = FindWebView()) {
    if (CBrowserClient* client = view->GetBrowserClient())
      client->SetAllowNavigationFocus(true);
    Load(BuildUrl(static_cast<int64_t>(std::time(nullptr))));
  }
  CenterWindow();
  return true;
}

UINT CustomerServiceFrame::ShowModal(HWND parent, int dpi) {
  if (!Prepare(parent, dpi))
    return 0;
  // Named in full because this class's own ShowModal hides the base one, which takes no arguments.
  return WebFrameBase::ShowModal();
}

void CustomerServiceFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (NameOf(msg) == L"closebtn")
    CloseWithResult<0>(msg);
}

// ---- FeedbackFrame ----

FeedbackFrame::FeedbackFrame(HWND parent)
    : WebFrameBase(L"frame_layout\\feedback_frame\\feedback_frame.xml", L"chat_web", parent) {
  // After a failed creation page_url_ stays empty and no command is registered.
  if (!Create(parent, L"意见反馈",
              WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0))
    return;
  const auto user = SignedInUser::GetInstance()->GetAccount();
  page_url_ = browser_frames::TokenUrl(L"IDR_URL_FEEDBACK",
                                       {{L"PRODUCTID", std::to_wstring(user.productId)},
                                        {L"CLIENTVERSION", miscutil::GetProductVersion()}});
  if (FindWebView())
    Register("tokenExpired", L"[FeedbackFrame] JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败");
}

bool FeedbackFrame::RegisterClickId() {
  // The web view is tested first, so without one Register is not called and the result is false.
  click_id_registered_ =
      web_view() &&
      Register("click.id", L"[FeedbackFrame] JSONCMD_TYPE_CLICKID OnjsCallback 注册失败");
  return click_id_registered_;
}

void FeedbackFrame::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  if (m_hWnd) {
    // CloseWithResult takes a notification, but a page command has none, so an empty one is
    // passed.
    DuiLib::TNotifyUI none;
    CloseWithResult<0>(none);
  }
  // Runs after the close request, so the command is still handled although the dialog is closing.
  CJsDialogHandlerBase::OnjsCallback(info, owner);
}

void FeedbackFrame::OnClick(DuiLib::TNotifyUI& msg) {
  // The result 2 lets the opener tell this button from a page command, which gives 0.
  if (NameOf(msg) == L"close_btn")
    CloseWithResult<2>(msg);
}
