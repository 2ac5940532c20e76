// duilib_base::PanelBase: the base of every feature panel. A panel is a
// container that adds itself to a parent container, fills itself from a
// skin layout and registers its own notify pump with the window's pump (or
// the outer panel's) under its panel name, so notifications of its controls
// reach its own message map.
//
// The panel name is the base name, "_" and a number from a process-wide
// counter (never reused, so a later panel can never take over the name of
// a destroyed one); ownership checks compare names exactly. The destructor
// destroys the children while its own pump part is still alive and removes
// its entry from the pump it registered with, so queued notifications never
// reach a destroyed panel.
//
// TimerPanelBase adds the report of how long the panel stays visible: it
// watches its own "visibleseted" notifications and the main window's state
// signal (7 stops, 6 restarts the timing) and hands each finished span to
// OnShowSpan. Its clock is injectable.
//
// UI thread only. The parent container owns the panel; the paint manager
// and the pump are not owned and outlive it.
#ifndef APP_DUILIB_BASE_PANEL_BASE_H_
#define APP_DUILIB_BASE_PANEL_BASE_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "base/sigslot.h"
#include "platform/duikit/duilib.h"

// The host of a web view: a page's getToken receives the host's
// client-information JSON (client_info.h). Pop-up frames and feature panels
// implement it. UI thread.
class ICefFrameHandler {
 public:
  virtual ~ICefFrameHandler() = default;
  // Replaces |json| with the client-information JSON of the signed-in user.
  virtual void GetClientInfoJson(std::string& json);
};

namespace duilib_base {

class PanelBase : public DuiLib::CContainerUI,
                  public DuiLib::IDialogBuilderCallback,
                  public DuiLib::CNotifyPump,
                  public ICefFrameHandler {
 public:
  PanelBase(DuiLib::CPaintManagerUI* pm, LPCTSTR base_name);
  ~PanelBase() override;

  LPVOID GetInterface(LPCTSTR pstrName) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override { return nullptr; }

  // Builds the panel into |parent| from |layout|; |pump| may be null (the
  // parent's "interface_notify_pump" is used then). False when already
  // created, without a parent, refused by it, or the layout fails.
  virtual bool CreateFromXml(DuiLib::CContainerUI* parent,
                             LPCTSTR layout,
                             DuiLib::CNotifyPump* pump);

  const DuiLib::CDuiString& panel_name() const { return panel_name_; }
  uint64_t panel_id() const { return panel_id_; }
  bool created() const { return created_; }
  DuiLib::CControlUI* root_control() const { return root_control_; }
  DuiLib::CNotifyPump* notify_pump() const { return notify_pump_; }
  DuiLib::CPaintManagerUI* paint_manager() const { return paint_manager_; }
  // True when |virtual_wnd| is exactly this panel's name.
  bool OwnsVirtualWnd(const DuiLib::CDuiString& virtual_wnd) const;

  // The next number the counter gives (for tests).
  static uint64_t PeekNextPanelId();

 protected:
  void set_register_as_virtual_wnd(bool on) { register_as_virtual_wnd_ = on; }

  DUI_DECLARE_MESSAGE_MAP()

 private:
  bool created_ = false;
  bool register_as_virtual_wnd_ = true;
  DuiLib::CControlUI* root_control_ = nullptr;  // Owned by the container.
  uint64_t panel_id_;
  DuiLib::CDuiString panel_name_;
  DuiLib::CPaintManagerUI* paint_manager_;      // Not owned.
  DuiLib::CNotifyPump* notify_pump_ = nullptr;  // Not owned.
};

class TimerPanelBase : public PanelBase, public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  TimerPanelBase(DuiLib::CPaintManagerUI* pm, LPCTSTR base_name, Clock clock = nullptr);
  ~TimerPanelBase() override;

  bool CreateFromXml(DuiLib::CContainerUI* parent,
                     LPCTSTR layout,
                     DuiLib::CNotifyPump* pump) override;
  bool timing() const { return timing_; }

 protected:
  // One finished span of visibility, in milliseconds.
  virtual void OnShowSpan(int64_t ms) {}

 private:
  bool OnSelfNotify(void* param);
  void OnMainFrameState(int state, HWND hwnd);
  void Start();
  void Stop();

  Clock clock_;
  bool shown_ = false;
  bool timing_ = false;
  std::chrono::steady_clock::time_point since_;
};

}  // namespace duilib_base

#endif  // APP_DUILIB_BASE_PANEL_BASE_H_
