// The notices at the bottom right: BottomRightFrame shows one pushed
// message (a picture banner with its link, or an alert of kinds 0 to 6
// with its title, text and a "more" button that opens the matching page of
// the main panel, page 6 being the customer-service alert whose button asks
// the main window for the online customer service, message 1554), placed
// at the bottom right of the work area of the main window's monitor;
// ChatRoomMessageFrame shows the latest chat-room message at the bottom
// right of the main window, with a button that opens the community page.
//
// A new message replaces the shown one; nothing is queued. A pushed text
// that is no JSON or lacks "body", "messageId" or "sendType" shows nothing
// (one log line); an alert type outside 0 to 5 shows nothing.
//
// Threads: UI thread only. Ownership: the main window owns both for its
// life.
#ifndef APP_BROWSER_NOTICE_FRAMES_H_
#define APP_BROWSER_NOTICE_FRAMES_H_

#include <functional>
#include <string>

#include "app/duilib_base/frame_base.h"
#include "base/sigslot.h"

class BottomRightFrame : public duilib_base::FrameBase,
                         public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr UINT kOpenOnlineServiceMessage = 1554;
  static constexpr int kWidth = 452;
  static constexpr int kHeight = 282;
  static constexpr int kBottomGap = 34;
  static constexpr const wchar_t* kServiceText = L"您的专属客服发来新的消息";

  // Creates the hidden window; |owner| places it and receives 1554.
  explicit BottomRightFrame(HWND owner);

  // One pushed message (UTF-8 JSON). False when it shows nothing.
  bool ShowNotifyWindow(const std::string& text);
  // The page "pop_win_tab" shows (-1 without it).
  int CurrentPage() const;
  bool IsShown() const;
  void Hide();

  // Opens a banner link; the default is the browser (http and https only).
  void set_link_opener(std::function<bool(const std::wstring&)> opener) {
    opener_ = std::move(opener);
  }
  const std::string& link() const { return link_; }
  const std::string& title() const { return title_; }
  const std::string& content() const { return content_; }
  int alert_kind() const { return alert_kind_; }
  bool jump_allowed() const { return jump_allowed_; }
  HWND owner() const { return owner_; }
  DuiLib::CPaintManagerUI* paint_manager() { return &m_pm; }
  LPCTSTR GetWindowClassName() const override { return _T("BottomRightFrame"); }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout/bottom_right_frame/bottom_right_frame.xml");
  }
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  void Place();
  void OnBannerClick();
  void OnMore(int kind, DuiLib::CControlUI* sender);

  HWND owner_ = nullptr;
  std::string link_;
  std::string title_;
  std::string content_;
  int alert_kind_ = 0;
  bool jump_allowed_ = false;
  std::function<bool(const std::wstring&)> opener_;
};

class ChatRoomMessageFrame : public duilib_base::FrameBase {
 public:
  struct Message {
    int kind = 0;
    std::wstring sender;
    std::wstring text;
    int room_id = 0;
  };

  // Creates the hidden window over |owner|.
  explicit ChatRoomMessageFrame(HWND owner);
  // False when nothing is shown (no labels, or the owner hidden or
  // minimised).
  bool ShowMessage(const Message& message);
  // The text shown for |message|: 【图片】 for kind 1, 【链接】 for 5, the text
  // for 0 and 2 to 4, nothing for other kinds.
  static std::wstring TextOf(const Message& message);
  int room_id() const { return room_id_; }
  DuiLib::CPaintManagerUI* paint_manager() { return &m_pm; }
  LPCTSTR GetWindowClassName() const override { return _T("ChatRoomMessageFrame"); }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout/chatroom_message_frame/chatroom_message_frame.xml");
  }
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  HWND owner_ = nullptr;
  DuiLib::CControlUI* teacher_name_lb_ = nullptr;
  DuiLib::CControlUI* chat_text_lb_ = nullptr;
  int room_id_ = 0;
};

#endif  // APP_BROWSER_NOTICE_FRAMES_H_
