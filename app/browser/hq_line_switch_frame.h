// HQLineSwitchFrame: the small pop-up over the main window's connection
// status that lets the user choose the quote line (a group of quote
// servers) or the automatic choice. Each showing rebuilds the list from the
// automatic line and asks for a fresh line list; answers to older requests
// are ignored. Choosing a line other than the applied one hands it to the
// program's server manager (which reconnects and keeps it) and hides the
// pop-up; a click elsewhere hides it without applying anything.
//
// Threads: UI thread only (the line-list answer arrives there). Ownership:
// the main panel owns the frame for its life; the window is made once, in
// Create, and goes with the frame. |services| is not owned and outlives it.
#ifndef APP_BROWSER_HQ_LINE_SWITCH_FRAME_H_
#define APP_BROWSER_HQ_LINE_SWITCH_FRAME_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/internal/owner_press_watch.h"
#include "app/duilib_base/frame_base.h"
#include "app/duilib_base/frame_services.h"
#include "base/sigslot.h"

// What the pop-up asks of the program: the line in use, the line-list
// request (its serial) and the switch to a line.
class IHqLineServices {
 public:
  virtual ~IHqLineServices() = default;
  virtual HqLine CurrentHqLine() = 0;
  virtual void SetCurrentHqLine(const HqLine& line) = 0;
  virtual void SwitchHqServer(const std::wstring& key) = 0;
  virtual int64_t RequestHqServerList() = 0;
};

class HQLineSwitchFrame : public duilib_base::FrameBase,
                          public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kAutoKey = L"Auto";
  static constexpr const wchar_t* kAutoName = L"自动选择";
  static constexpr const wchar_t* kLayout = L"panel_layout/hq_line_switch_frame.xml";
  static constexpr const wchar_t* kItemLayout = L"panel_layout/hq_line_item.xml";
  static constexpr const wchar_t* kListUpdate = L"HqLineListUpdate";
  static constexpr int kWidth = 292;
  static constexpr int kHeight = 295;

  explicit HQLineSwitchFrame(IHqLineServices* services);
  ~HQLineSwitchFrame() override;

  // Makes the hidden pop-up owned by |owner|; false when no window came up.
  // With |owner_pm| (the owner window's paint manager) a button pressed in
  // the owner window outside the pop-up hides it: the pop-up shows without
  // taking the focus, so that the click that opened it cannot take the
  // focus back and hide it at once.
  bool CreatePopup(HWND owner, DuiLib::CPaintManagerUI* owner_pm = nullptr);
  // The list from the automatic line, a new line-list request, then shown.
  void Show();
  void Hide();
  // The line-list answer of request |serial|.
  void OnHqServerListCallBack(bool success, int64_t serial, const std::vector<HqLine>& lines);

  const std::wstring& current_line() const { return current_line_; }
  const std::wstring& applied_line() const { return applied_line_; }
  int64_t request_id() const { return request_id_; }
  // The keys of the list's items, in order.
  std::vector<std::wstring> ItemKeys() const;
  // A left-button press on the item of |key| (what the item's event does).
  bool PressItem(const std::wstring& key);

  // A button press in the pop-up itself marks it, so that the owner's
  // filter, which sees it next, keeps the pop-up.
  LRESULT MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("hq_line_switch"); }
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;
  LRESULT OnKillFocus(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

 private:
  void AddLineItem(const std::wstring& key, const std::wstring& name);
  bool OnListNotify(void* param);
  bool OnLineItemEvent(void* param);
  // The line to apply for |key|: the kept line, or the automatic one.
  HqLine LineOf(const std::wstring& key) const;
  void Apply(const HqLine& line);

  // Hides the pop-up on a button press in the owner window.
  browser_internal::OwnerPressWatch owner_watch_{[this] { Hide(); }};

  IHqLineServices* services_;             // not owned
  DuiLib::CContainerUI* list_ = nullptr;  // owned by the control tree
  std::vector<HqLine> lines_;
  std::wstring current_line_ = kAutoKey;
  std::wstring applied_line_;
  int64_t request_id_ = 0;

  // The web API's answer arrives on the logic loop; it is handed to the UI
  // loop, where the frame takes it while it still exists.
  // |alive_| comes first: the hop keeps a weak copy of it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  class ListAnswerHop;
  std::unique_ptr<ListAnswerHop> answer_hop_;
};

#endif  // APP_BROWSER_HQ_LINE_SWITCH_FRAME_H_
