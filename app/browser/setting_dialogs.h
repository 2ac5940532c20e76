// The settings menu's dialogs: the About box AboutVKFrame (version and
// product name; five clicks on the version open the main panel's hidden
// test page), the disclaimer DiscalimerFrame, the customer-service page
// CustomerServiceFrame and the feedback page FeedbackFrame, which any page
// command closes.
//
// Results: About 1 (its close button and the test entry); disclaimer 0
// (both buttons); customer service 0; feedback 2 (its close button), 0 on a
// page command.
//
// Threads: UI thread only. Ownership: the opener owns each dialog for one
// modal run.
#ifndef APP_BROWSER_SETTING_DIALOGS_H_
#define APP_BROWSER_SETTING_DIALOGS_H_

#include <cstdint>
#include <string>

#include "app/browser/account_frames.h"
#include "app/duilib_base/frame_base.h"

class AboutVKFrame : public duilib_base::FrameBase {
 public:
  static constexpr int kTestPageClicks = 5;
  // The hidden test page's menu entry of the main panel.
  static constexpr const wchar_t* kTestEntry = L"menu_vantorjc_test";

  // |main_pm| and |panel_name|: the main panel's paint manager and its
  // virtual-window name, which the test entry is sent to (either may be
  // null or empty: the entry is then not sent).
  AboutVKFrame(DuiLib::CPaintManagerUI* main_pm, std::wstring panel_name);
  // The version text with dots for commas ("3,8,7,0" gives "3.8.7.0").
  static std::wstring VersionText(const std::wstring& constant);
  int click_count() const { return click_count_; }
  DuiLib::CPaintManagerUI* paint_manager() { return &m_pm; }
  LPCTSTR GetWindowClassName() const override { return _T("AboutVKFrame"); }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout/about_frame/about_vk_frame.xml");
  }
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  void CountClick(DuiLib::TNotifyUI& msg);

  int click_count_ = 0;
  DuiLib::CPaintManagerUI* main_pm_ = nullptr;  // not owned
  std::wstring panel_name_;
};

class DiscalimerFrame : public duilib_base::FrameBase {
 public:
  DiscalimerFrame() = default;
  DuiLib::CPaintManagerUI* paint_manager() { return &m_pm; }
  LPCTSTR GetWindowClassName() const override { return _T("DiscalimerFrame"); }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout/discalimer_frame/discalimer_frame.xml");
  }
  void OnClick(DuiLib::TNotifyUI& msg) override;
};

class CustomerServiceFrame : public WebFrameBase {
 public:
  CustomerServiceFrame();
  // The page address at |now_seconds| since 1970: the template with the
  // edition's code and the token, "&" and the time, then the date.
  static std::wstring BuildUrl(int64_t now_seconds);
  // Creates the window over |parent| at |dpi|, loads the page and centres
  // it; false without a window.
  bool Prepare(HWND parent, int dpi);
  // Prepare, then the modal run; its result.
  UINT ShowModal(HWND parent, int dpi);
  LPCTSTR GetWindowClassName() const override { return _T("CustomerServiceFrame"); }

 protected:
  void OnClick(DuiLib::TNotifyUI& msg) override;
};

class FeedbackFrame : public WebFrameBase {
 public:
  // Creates the window over |parent| and builds the page address.
  explicit FeedbackFrame(HWND parent);
  // Registers "click.id" (the opener's step); remembered for the
  // destructor.
  bool RegisterClickId();
  bool click_id_registered() const { return click_id_registered_; }
  // Any page command closes the dialog (0), then goes to the bridge.
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  LPCTSTR GetWindowClassName() const override { return _T("FeedbackFrame"); }

 protected:
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  bool click_id_registered_ = false;
};

#endif  // APP_BROWSER_SETTING_DIALOGS_H_
