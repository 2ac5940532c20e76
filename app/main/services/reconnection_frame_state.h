// The reconnection window's behaviour, apart from its window: the
// countdown after a lost quote connection (timer 1003, 1,000 ms, from 14),
// the failure panel when it ran out (closed 9 s later by timer 1004), and
// the flags that keep a dismissed window hidden until the connection came
// back once. ReconnectionFrame drives its window through IReconnectionView.
//
// Threads: UI thread only.
#ifndef APP_MAIN_SERVICES_RECONNECTION_FRAME_STATE_H_
#define APP_MAIN_SERVICES_RECONNECTION_FRAME_STATE_H_

#include <string>

class IReconnectionView {
 public:
  virtual ~IReconnectionView() = default;
  virtual bool HasWindow() const = 0;
  virtual void StartTimer(int id, int interval_ms) = 0;
  virtual void KillTimer(int id) = 0;
  virtual void ShowWindow(bool show) = 0;  // Shown without activation.
  // The label's text resource key.
  virtual void SetLabelKey(const std::wstring& key) = 0;
  // true: the reconnecting panel; false: the failure panel.
  virtual void ShowReconnecting(bool reconnecting) = 0;
};

class ReconnectionFrameState {
 public:
  static constexpr int kCountdownTimer = 1003;
  static constexpr int kCloseTimer = 1004;
  static constexpr int kCountdownStart = 14;

  explicit ReconnectionFrameState(IReconnectionView* view) : view_(view) {}

  void HideAndReset();
  // The close button.
  void OnClose();
  void OnTimer(int id);
  // The status bar: the connection is back.
  void OnConnected();
  // The status bar: the connection is lost (the window is placed already).
  void OnDisconnected();

  int countdown() const { return countdown_; }
  bool ready() const { return ready_; }
  bool dismissed() const { return dismissed_; }
  bool connected() const { return connected_; }

 private:
  IReconnectionView* view_;  // not owned
  int countdown_ = kCountdownStart;
  bool ready_ = true;
  bool dismissed_ = false;
  bool connected_ = true;
};

#endif  // APP_MAIN_SERVICES_RECONNECTION_FRAME_STATE_H_
