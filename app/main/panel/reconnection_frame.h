// ReconnectionFrame: the small tool window above the status bar's
// connection icon while the quote connection is lost. It shows the
// reconnecting tip and counts down; when the count ran out with the
// connection still down it shows the failure panel and hides itself nine
// seconds later. The behaviour is ReconnectionFrameState's; this class is
// its window ("panel_layout/reconnection_frame.xml", 186 x 122, popup,
// tool window, no parent).
//
// Threads: UI thread only. Ownership: the status bar controller owns it.
#ifndef APP_MAIN_PANEL_RECONNECTION_FRAME_H_
#define APP_MAIN_PANEL_RECONNECTION_FRAME_H_

#include <string>

#include "app/duilib_base/frame_base.h"
#include "app/main/services/reconnection_frame_state.h"

class ReconnectionFrame : public duilib_base::FrameBase, public IReconnectionView {
 public:
  static constexpr int kWidth = 186;
  static constexpr int kHeight = 122;

  ReconnectionFrame() = default;
  ~ReconnectionFrame() override;

  // Creates the (hidden) window.
  bool CreateFrame();
  ReconnectionFrameState& state() { return state_; }
  // Places the window's bottom-right corner at |corner| (screen).
  void PlaceAt(POINT corner);

  // IReconnectionView
  bool HasWindow() const override { return GetHWND() != nullptr; }
  void StartTimer(int id, int interval_ms) override;
  void KillTimer(int id) override;
  void ShowWindow(bool show) override;
  void SetLabelKey(const std::wstring& key) override;
  void ShowReconnecting(bool reconnecting) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("panel_layout/reconnection_frame.xml"); }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

 private:
  ReconnectionFrameState state_{this};
  DuiLib::CControlUI* label_ = nullptr;            // owned by the control tree
  DuiLib::CControlUI* reconnect_panel_ = nullptr;  // owned by the control tree
  DuiLib::CControlUI* fail_panel_ = nullptr;       // owned by the control tree
};

#endif  // APP_MAIN_PANEL_RECONNECTION_FRAME_H_
