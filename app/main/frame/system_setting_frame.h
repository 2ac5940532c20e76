// SystemSettingFrame: the modal system settings window with three pages:
// general (start with the session, automatic login, what the close button
// does), cache clearing (browser and data cache, applied by a restart) and
// the quote line (the lines the web API lists, with a switch). Modal
// results: 1 restart with cache clearing (the opener reads the two cache
// flags), 2 closed or confirmed otherwise.
//
// The line list asked for when the window opens arrives on the logic loop
// (sigGetHqServerList); the window takes it to the UI loop and hands it to
// OnHqServerListCallBack while the window lives. Each paint that moves the
// page options, the line options, the browser-cache box or the confirm
// buttons of the quote-line and cache pages logs their screen rectangles
// ("[SystemSettingFrame] ... screen rect[l,t,r,b]").
//
// Threads: UI thread only (the answer's hop: the logic loop). Ownership:
// created, shown modally and destroyed by the opener; the services are not
// owned and outlive the window.
#ifndef APP_MAIN_FRAME_SYSTEM_SETTING_FRAME_H_
#define APP_MAIN_FRAME_SYSTEM_SETTING_FRAME_H_

#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/frame_base.h"
#include "app/duilib_base/frame_services.h"
#include "base/sigslot.h"

// The quote-line list answer.
struct HqServerListRsp {
  bool isSuccess = false;
  int64_t serial = 0;
  std::vector<HqLine> lines;
};

class SystemSettingFrame : public duilib_base::FrameBase,
                           public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit SystemSettingFrame(FrameServices* services);
  ~SystemSettingFrame() override;

  // The program path written to the autostart entry.
  void set_program_path(const std::string& path) { program_path_ = path; }

  // The line-list answer (UI thread).
  void OnHqServerListCallBack(int result, const HqServerListRsp& rsp);

  int close_choice() const { return close_choice_; }
  bool auto_start() const { return auto_start_; }
  bool auto_login() const { return auto_login_; }
  bool clear_browser_cache() const { return clear_browser_cache_; }
  bool clear_data_cache() const { return clear_data_cache_; }
  const std::wstring& hq_line_key() const { return hq_line_key_; }
  int64_t hq_request_serial() const { return hq_request_serial_; }
  // The modal result given to Close (0 while open).
  UINT result() const { return result_; }

  static constexpr const wchar_t* kAutoLineKey = L"Auto";
  static constexpr const wchar_t* kAutoLineText = L"自动选择";

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout/sys_setting_frame/system_setting.xml");
  }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

  DUI_DECLARE_MESSAGE_MAP()

 private:
  class ListAnswerHop;

  // Shows the page of the page option |name|; false for another name.
  bool SelectPage(const DuiLib::CDuiString& name);
  void LogLayout();
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnCloseClick(DuiLib::TNotifyUI& msg);
  void OnAutoStartClick(DuiLib::TNotifyUI& msg);
  void OnAutoLoginClick(DuiLib::TNotifyUI& msg);
  void OnConfirmGeneral(DuiLib::TNotifyUI& msg);
  void OnConfirmCache(DuiLib::TNotifyUI& msg);
  void OnConfirmHqLine(DuiLib::TNotifyUI& msg);
  void OnItemClick(DuiLib::TNotifyUI& msg);
  bool OnLineListNotify(void* param);
  void AddLineOption(const HqLine& line);
  void CloseWith(UINT result);
  DuiLib::COptionUI* Option(LPCTSTR name);

  FrameServices* services_;  // Not owned; outlives this.
  std::string program_path_;
  int close_choice_ = 1;
  bool auto_start_ = false;
  bool auto_login_ = false;
  bool clear_browser_cache_ = false;
  bool clear_data_cache_ = false;
  std::wstring hq_line_key_;
  int64_t hq_request_serial_ = 0;
  std::vector<HqLine> lines_;
  DuiLib::CContainerUI* line_list_ = nullptr;  // Owned by the control tree.
  UINT result_ = 0;
  std::wstring logged_layout_;
  // Alive while the window is; the hop's posted answers check it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::unique_ptr<ListAnswerHop> answer_hop_;
};

#endif  // APP_MAIN_FRAME_SYSTEM_SETTING_FRAME_H_
