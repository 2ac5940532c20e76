/*
 * Turns pushed JSON messages and chat-room messages into two small borderless notices.
 * ShowNotifyWindow parses a message into the frame's fields, picks a page of the tab control,
 * fills its labels or picture, and lets Place size and show the window. Clicks later read what was
 * stored then: the banner link and its permission, the kind behind a "more" button and the tag set
 * on it. ChatRoomMessageFrame keeps just a room id between ShowMessage and the click that opens
 * that room's page. Both windows are made once in their constructors and afterwards shown and
 * hidden, not recreated.
 */
#include "app/browser/notice_frames.h"

#include <json/json.h>

#include <memory>

#include "app/duilib_base/page_tag_handler.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "platform/sysapi/encoding.h"

namespace {

// WS_VISIBLE makes the windows visible on creation, which is why both constructors hide them
// straight afterwards.
constexpr DWORD kNoticeStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

std::wstring NameOf(const DuiLib::TNotifyUI& msg) {
  return msg.pSender ? std::wstring(msg.pSender->GetName().str()) : std::wstring();
}

// Ties one alert kind to the layout: the tab index to select and the control names of its title,
// text and button. The names must match the skin file letter for letter, odd spellings included,
// because FindControl looks them up as written.
struct AlertPage {
  int page;
  const wchar_t* title;
  const wchar_t* content;
  const wchar_t* more;
};

// By alert kind 0 to 6.
const AlertPage kAlertPages[] = {
    {1, L"optional_monitor_title", L"optional_monitor_content", L"optional_monitor_more_btn"},
    {1, L"optional_monitor_title", L"optional_monitor_content", L"optional_monitor_more_btn"},
    {2, L"shareholder_monitor_title", L"shareholder_monitor_content",
     L"shareholder_monitor_more_btn"},
    {3, L"private_placement_monitor_title", L"private_placement_monitor_content",
     L"private_placemetn_monitor_more_btn"},
    {4, L"foreign_capital_monitor_title", L"foreign_capital_monitor_content",
     L"foreign_capital_monitor_more_btn"},
    {5, L"senior_executive_monitor_title", L"senior_executive_monitor_content",
     L"senior_executive_monitor_more_btn"},
    {6, L"unread_message_monitor_title", L"unread_message_monitor_content",
     L"unread_message_monitor_more_btn"},
};

// The integer of |v|: a number, or a text holding one.
bool IntOf(const Json::Value& v, int* out) {
  // Accepts both 3 and "3", so a sender may quote its numbers. Text must be a whole number: "3a"
  // stops after one character of two and is refused, and "" or a number too large for long makes
  // stol throw, which also ends as false. On false, *out keeps the caller's value.
  if (v.isInt()) {
    *out = v.asInt();
    return true;
  }
  if (v.isString()) {
    try {
      size_t used = 0;
      const std::string s = v.asString();
      const long n = std::stol(s, &used);
      if (used != s.size() || n < INT32_MIN || n > INT32_MAX)
        return false;
      *out = static_cast<int>(n);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

// A missing or non-text field becomes an empty string instead of an exception or a conversion.
std::string StringOf(const Json::Value& v) {
  return v.isString() ? v.asString() : std::string();
}

}  // namespace

// ---- BottomRightFrame ----

BottomRightFrame::BottomRightFrame(HWND owner) : owner_(owner) {
  // Created without a parent; owner_ serves for choosing the monitor and receiving messages. A
  // constructor can't report failure, so the other methods test m_hWnd.
  if (Create(nullptr, _T("BottomRightFrame"), kNoticeStyle, 0))
    ::ShowWindow(m_hWnd, SW_HIDE);
}

void BottomRightFrame::InitWindow() {
  // No taskbar button, above the other windows.
  LONG ex = ::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
  // WS_EX_APPWINDOW has to go as well, since it forces a taskbar button for a visible top-level
  // window.
  ex = (ex | static_cast<LONG>(WS_EX_TOOLWINDOW | WS_EX_TOPMOST)) &
       ~static_cast<LONG>(WS_EX_APPWINDOW);
  ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, ex);
}

// FindControl is not const, hence the const_cast; nothing is changed. The static_cast is
// unchecked, so "pop_win_tab" must stay a tab layout in the skin.
int BottomRightFrame::CurrentPage() const {
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(
      const_cast<DuiLib::CPaintManagerUI&>(m_pm).FindControl(L"pop_win_tab"));
  return tab ? tab->GetCurSel() : -1;
}

bool BottomRightFrame::IsShown() const {
  return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void BottomRightFrame::Hide() {
  if (m_hWnd)
    ::ShowWindow(m_hWnd, SW_HIDE);
}

// Checks the message from the outside in and stores its parts, then touches the page. A refused
// message returns before Place, so a notice already on screen stays where it is.
bool BottomRightFrame::ShowNotifyWindow(const std::string& text) {
  fw::log::LogInfo("BottomRightFrame::ShowNotifyWindow|show notify window: message:%s",
                   text.c_str());
  if (!m_hWnd)
    return false;
  bool alert = false;
  int kind = 0;
  try {
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr) ||
        !root.isObject()) {
      fw::log::LogInfo(
          "BottomRightFrame::ShowNotifyWindow|show notify window->reader parse failed,message:%s",
          text.c_str());
      return false;
    }
    // isMember comes first because root is not const: indexing a missing name with [] would add it
    // as null.
    if (!root.isMember("body") || !root["body"].isObject() || !root.isMember("messageId") ||
        !root.isMember("sendType")) {
      fw::log::LogInfo(
          "BottomRightFrame::ShowNotifyWindow|show notify window error:message: no body or no "
          "messageId or no sendType");
      return false;
    }
    // Read through a const reference, so a missing member yields a null value and is not inserted.
    // IntOf and StringOf then turn that null into false or an empty string.
    const Json::Value& body = root["body"];
    // A null alertType counts as absent and falls through to msgType. Kinds 0 to 5 come from
    // alertType; kind 6 can't be requested that way and arises from msgType 2 alone. With neither,
    // the message is a banner.
    if (body.isMember("alertType") && !body["alertType"].isNull()) {
      if (!IntOf(body["alertType"], &kind) || kind < 0 || kind > 5)
        return false;
      alert = true;
    } else {
      int msg_type = 0;
      if (IntOf(body["msgType"], &msg_type) && msg_type == 2) {
        alert = true;
        kind = 6;
      }
    }
    title_ = StringOf(body["msgTitle"]);
    if (alert) {
      content_ = StringOf(body["alertContent"]);
      alert_kind_ = kind;
    } else {
      link_ = StringOf(body["msgContentUrl"]);
      int skip = 0;
      // The banner is clickable only if isSkip reads as a number above zero: 1 or "1" allows it,
      // while 0, a missing field or other text doesn't.
      jump_allowed_ = IntOf(body["isSkip"], &skip) && skip > 0;
    }
    int org_type = 0;
    // The organisation type travels on the button itself: the tag set here is what OnMore passes
    // to the private-placement panel when the button is clicked.
    if (alert && kind == 3 && body.isMember("orgType") && IntOf(body["orgType"], &org_type)) {
      if (DuiLib::CControlUI* more = m_pm.FindControl(kAlertPages[3].more))
        more->SetTag(static_cast<UINT_PTR>(org_type));
    }
  } catch (const std::exception& e) {
    fw::log::LogInfo("BottomRightFrame::ShowNotifyWindow|show notify window exception:%s",
                     e.what());
    return false;
  }
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(m_pm.FindControl(L"pop_win_tab"));
  if (!tab)
    return false;
  if (alert) {
    // Kind 6 shows a fixed sentence; the text taken from alertContent is overwritten. It is stored
    // as UTF-8 because content_ is converted back to wide text below.
    if (kind == 6)
      content_ = sysapi::WideToUtf8(kServiceText);
    const AlertPage& page = kAlertPages[kind];
    tab->SelectItem(page.page);
    if (DuiLib::CControlUI* t = m_pm.FindControl(page.title))
      t->SetText(sysapi::Utf8ToWide(title_).c_str());
    if (DuiLib::CControlUI* c = m_pm.FindControl(page.content))
      c->SetText(sysapi::Utf8ToWide(content_).c_str());
  } else {
    // Page 0 is the banner. Its picture comes from a file in the application data folder, not from
    // the message, so that file must be in place before this runs.
    tab->SelectItem(0);
    if (DuiLib::CControlUI* bk = m_pm.FindControl(L"bk")) {
      fw::log::LogInfo("BottomRightFrame::ShowNotifyWindow|pBk is exist");
      const std::wstring image = L"file='" + miscutil::GetAppDataDir() + L"data/push/push.jpg'";
      bk->SetBkImage(image.c_str());
    }
  }
  Place();
  return true;
}

// Sizes, positions and shows the window without activating it, so a notice doesn't take the
// keyboard from what the user is typing in.
void BottomRightFrame::Place() {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  HMONITOR monitor = ::MonitorFromWindow(owner_ ? owner_ : m_hWnd, MONITOR_DEFAULTTONEAREST);
  // Without the owner's monitor: the primary one.
  if (!monitor || !::GetMonitorInfoW(monitor, &info)) {
    monitor = ::MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY);
    ::GetMonitorInfoW(monitor, &info);
  }
  const int scale = m_pm.GetScale() > 0 ? m_pm.GetScale() : 100;
  // Scale is a percentage, and the bottom gap scales along with the size. At 150 the window is 678
  // x 423 with a gap of 51; on a work area ending at 1920, 1040 its corner lands at 1242, 566.
  auto s = [scale](int n) { return n * scale / 100; };
  const RECT& work = info.rcWork;
  const int x = work.right - s(kWidth);
  const int y = work.bottom - s(kHeight) - s(kBottomGap);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, s(kWidth), s(kHeight), SWP_NOREDRAW | SWP_NOACTIVATE);
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  fw::log::LogInfoForce(L"[BottomRightFrame] shown page %d, screen rect[%d,%d,%d,%d]",
                        CurrentPage(), x, y, x + s(kWidth), y + s(kHeight));
}

// A click without a link or permission does nothing, and a refused address leaves the notice open.
// The check stands before opener_, so a custom opener also receives only addresses that passed it.
// Its result is ignored: the notice closes either way.
void BottomRightFrame::OnBannerClick() {
  if (link_.empty() || !jump_allowed_)
    return;
  const std::wstring url = sysapi::Utf8ToWide(link_);
  if (!mainpanel::IsBrowserUrl(url)) {
    fw::log::LogWarning(L"[BottomRightFrame] refused link[%s].",
                        mainpanel::RedactForLog(url).c_str());
    return;
  }
  if (opener_)
    opener_(url);
  else
    mainpanel::OpenInBrowser(url);
  Hide();
}

void BottomRightFrame::OnMore(int kind, DuiLib::CControlUI* sender) {
  // Customer service is handled by the main window, not the page handler. Posting lets this click
  // finish before the owner reacts.
  if (kind == 6) {
    if (owner_)
      ::PostMessageW(owner_, kOpenOnlineServiceMessage, 0, 0);
    Hide();
    return;
  }
  // Without a page handler the click still closes the notice; it just opens nothing.
  if (global::IPageTagHandler* panel = global::MainPanelPageHandler()) {
    switch (kind) {
      case 0:
        panel->ShowOptionalStockPanel();
        break;
      case 2:
        panel->ShowShareholdersMonitoringPanel();
        break;
      case 3:
        panel->ShowPrivatePlacementMonitorPanel(sender ? static_cast<int>(sender->GetTag()) : 0);
        break;
      case 4:
        panel->ShowForeignCapitalMonitorPanel();
        break;
      case 5:
        panel->ShowExecutivesMonitorPanel();
        break;
      default:
        break;
    }
  }
  Hide();
}

void BottomRightFrame::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = NameOf(msg);
  if (name == L"closebtn") {
    Hide();
  } else if (name == L"banner_btn") {
    OnBannerClick();
  } else {
    // Kind 1 is left out because it shares kind 0's button name. A click on that button is
    // reported as 0, so OnMore needs no case for 1.
    for (int kind : {0, 2, 3, 4, 5, 6}) {
      if (name == kAlertPages[kind].more) {
        OnMore(kind, msg.pSender);
        return;
      }
    }
  }
}

// ---- ChatRoomMessageFrame ----

ChatRoomMessageFrame::ChatRoomMessageFrame(HWND owner) : owner_(owner) {
  // An early return leaves both label pointers null, and ShowMessage tests them before use.
  if (!Create(owner, _T("ChatRoomMessageFrame"), kNoticeStyle, WS_EX_TOOLWINDOW))
    return;
  teacher_name_lb_ = m_pm.FindControl(L"teacher_name_lb");
  chat_text_lb_ = m_pm.FindControl(L"chat_text_lb");
  ::ShowWindow(m_hWnd, SW_HIDE);
}

std::wstring ChatRoomMessageFrame::TextOf(const Message& message) {
  switch (message.kind) {
    case 1:
      return L"【图片】";
    case 5:
      return L"【链接】";
    case 0:
    case 2:
    case 3:
    case 4:
      return message.text;
    // An unknown kind gives empty text, which clears the previous message from the label.
    default:
      return std::wstring();
  }
}

bool ChatRoomMessageFrame::ShowMessage(const Message& message) {
  if (!m_hWnd || !teacher_name_lb_ || !chat_text_lb_ || !owner_ || !::IsWindowVisible(owner_) ||
      ::IsIconic(owner_))
    return false;
  // An empty sender leaves the name already on the label.
  if (!message.sender.empty())
    teacher_name_lb_->SetText(message.sender.c_str());
  chat_text_lb_->SetText(TextOf(message).c_str());
  // Kept for the button: OnClick opens the room of the latest message shown.
  room_id_ = message.room_id;
  RECT own{};
  RECT mine{};
  ::GetWindowRect(owner_, &own);
  ::GetWindowRect(m_hWnd, &mine);
  // The skin decides the size; only the position is set. With the owner's corner at 1600, 900 and
  // a notice of 300 x 200, it goes to 1300, 700. Both rectangles are in screen coordinates, as a
  // popup's position is, so no conversion is needed.
  const int w = mine.right - mine.left;
  const int h = mine.bottom - mine.top;
  ::SetWindowPos(m_hWnd, nullptr, own.right - w, own.bottom - h, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
  fw::log::LogInfoForce(L"[ChatRoomMessageFrame] shown, screen rect[%d,%d,%d,%d]", own.right - w,
                        own.bottom - h, own.right, own.bottom);
  return true;
}

void ChatRoomMessageFrame::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = NameOf(msg);
  if (name == L"closebtn") {
    ::ShowWindow(m_hWnd, SW_HIDE);
  } else if (name == L"open_shequ_tab_bt") {
    if (global::IPageTagHandler* panel = global::MainPanelPageHandler())
      panel->ShowSheQuPanel(room_id_);
    ::ShowWindow(m_hWnd, SW_HIDE);
  }
}
