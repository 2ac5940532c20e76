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
// TimerPanelBase reports how long the panel stays on screen as "stay"
// usage events: a period starts when the panel is shown (or the
// application is activated again while it is shown), is reported when it
// starts, every 60 s while it lasts (the time since its start) and once
// more when it ends (hidden, application deactivated, page codes changed,
// panel destroyed: derived panels call StopStayTimer first in their
// destructors). The interim and final reports carry the record id the
// server gave the opening report; without that reply the period sends
// nothing more. Elapsed times come from a steady clock (a step of the
// wall clock changes no timeCost), the stamps from the wall clock. The
// base connects the main window's state signal itself.
//
// UI thread only. The parent container owns the panel; the paint manager
// and the pump are not owned and outlive it.
#ifndef APP_DUILIB_BASE_PANEL_BASE_H_
#define APP_DUILIB_BASE_PANEL_BASE_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"
#include "platform/duikit/duilib.h"
#include "platform/webview/cef_web_ui.h"

namespace duilib_base {

// The host of a web view as frames and panels are: a page's getToken
// receives the client-information JSON of the signed-in user
// (client_info.h).
class ClientInfoFrameHandler : public ICefFrameHandler {
 public:
  void GetClientInfoJson(std::string& json) override;
};

class PanelBase : public DuiLib::CContainerUI,
                  public DuiLib::IDialogBuilderCallback,
                  public DuiLib::CNotifyPump,
                  public ClientInfoFrameHandler {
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

// The pump that hands the window's notifications to the pages below |c|:
// the one the nearest panel at or above |c| is registered with (or that
// panel itself, when it is a pump of its own). Layouts between them are no
// pumps. Null when nothing above |c| is one.
DuiLib::CNotifyPump* NotifyPumpAbove(DuiLib::CControlUI* c);

// The sender of the "stay" reports; it returns the request's id. By
// default (and after SetStayReportSender(nullptr)) the web API client's
// DataWapi::DurationStatistic; tests set their own.
using StayReportSender = std::function<uint64_t(const data_wapi::DurationStatisticInfo&)>;
void SetStayReportSender(StayReportSender sender);

class TimerPanelBase : public PanelBase, public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // Elapsed time comes from |clock| (steady; injectable for tests), the
  // report stamps from |wall| (seconds since 1970).
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using WallClock = std::function<int64_t()>;
  static constexpr int kStayPeriodMs = 60000;

  TimerPanelBase(DuiLib::CPaintManagerUI* pm,
                 LPCTSTR base_name,
                 Clock clock = nullptr,
                 WallClock wall = nullptr);
  ~TimerPanelBase() override;

  bool CreateFromXml(DuiLib::CContainerUI* parent,
                     LPCTSTR layout,
                     DuiLib::CNotifyPump* pump) override;

  void SetStayPageInfo(const std::string& moduleCode, const std::string& eventType);
  void StartStayTimer();
  void StopStayTimer();
  bool OnTimerNotify(void* param);
  void OnMainFrameMiniMaxChanged(int state, HWND window);
  void OnDurationStatisticRsp(int ok, const data_wapi_signal::DurationStatisticRsp& rsp);

  bool timing() const { return running_; }
  const std::string& event_id() const { return eventId_; }
  const std::string& record_id() const { return recordId_; }
  int period_ms() const { return period_; }
  // The timer id of the interim reports: the panel's own address.
  UINT stay_timer_id() const { return static_cast<UINT>(reinterpret_cast<uintptr_t>(this)); }

 protected:
  // One finished period of visibility, in milliseconds (steady clock).
  virtual void OnShowSpan(int64_t ms) {}

 private:
  void SendReport(int64_t endTime, int64_t elapsedSeconds, uint64_t* requestId);
  int64_t ElapsedSeconds() const;

  Clock clock_;
  WallClock wall_;
  bool running_ = false;
  int period_ = 0;
  bool visible_ = false;
  std::string moduleCode_;
  std::string eventType_;
  int64_t startTime_ = 0;
  std::chrono::steady_clock::time_point since_;
  std::string eventId_;
  std::string recordId_;
  uint64_t openingRequestId_ = 0;
};

}  // namespace duilib_base

#endif  // APP_DUILIB_BASE_PANEL_BASE_H_
