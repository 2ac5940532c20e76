// GroupName: the modal dialog in which the user names a new watchlist
// group or renames one. It sends the name to the user centre and closes
// only once the service accepted it (code 1), handing back the name and,
// for a new group, the group's server id; cancel, close or the group-limit
// refusal close it with code 2. Refusals show in the tip line. An answer
// that does not come within the answer time-out (a setting, 30 s by
// default) enables the controls again with a retry tip.
//
// UI thread only; the HTTP exchange runs on the web API client's pool and
// the answer is posted to the dialog's own window.
#ifndef APP_PANELS_WATCHLIST_GROUP_NAME_DIALOG_H_
#define APP_PANELS_WATCHLIST_GROUP_NAME_DIALOG_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "app/duilib_base/frame_base.h"
#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"

class GroupName : public duilib_base::FrameBase,
                  public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr UINT kAnswerMessage = WM_USER + 600;
  static constexpr UINT_PTR kTimeoutTimer = 73111;

  struct Result {
    int code = 2;
    std::wstring name;
    std::string server_id;
    bool limit = false;
  };
  // Sends a built request (tests replace it); the program queues
  // DataWapi::EditZxgGroup.
  using Sender = std::function<void(const HttpRequestZxgGroupInfo&)>;

  GroupName(HWND owner, bool add_mode, int group_id);
  ~GroupName() override;

  // Centres the dialog on its owner and runs it modally.
  Result Show();
  // Creates the window without running it (tests drive it directly).
  bool CreateDialogWindow();

  void SetName(const std::wstring& name);
  void SetSender(Sender sender) { sender_ = std::move(sender); }
  // The answer time-out; the setting "zxg_group_answer_timeout_ms" gives
  // the program's.
  void SetAnswerTimeout(std::chrono::milliseconds t) { timeout_ = t; }

  // Builds the form body of a name request.
  static std::wstring BuildBody(const std::string& gbk_name, bool add_mode, int group_id);

  void Submit();
  void OnEditZxgGroupRsp(int success, data_wapi_signal::EditZxgGroupRsp& rsp);
  // The posted answer inside the dialog's loop.
  void HandleAnswer(bool success);
  void OnAnswerTimeout();

  std::wstring tip() const;
  bool controls_enabled() const;
  int64_t pending_id() const { return pending_id_; }
  const std::string& new_server_id() const { return new_server_id_; }
  bool limit() const { return limit_; }

 protected:
  LPCTSTR GetWindowClassName() const override { return _T("GroupNameFrame"); }
  DuiLib::CDuiString GetSkinFile() override;
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;
  virtual void OnTextChanged();

 private:
  void SetTip(const std::wstring& text);
  void EnableControls(bool on);

  HWND owner_;
  DuiLib::CEditUI* name_edit_ = nullptr;
  DuiLib::CControlUI* ok_button_ = nullptr;
  DuiLib::CLabelUI* tip_label_ = nullptr;
  bool add_mode_;
  int64_t pending_id_ = 0;
  std::string new_server_id_;
  int group_id_;
  bool limit_ = false;
  data_wapi_signal::EditZxgGroupRsp last_;
  Sender sender_;
  std::chrono::milliseconds timeout_;
  std::wstring initial_name_;
};

#endif  // APP_PANELS_WATCHLIST_GROUP_NAME_DIALOG_H_
