// duilib_base::FrameBase: the base of the program's pop-up windows: a kit
// window of class "frame_base" whose close button ("closebtn") closes it
// with result 2, and the frame handler of any web view placed in it (a
// page's getToken receives the client-information JSON).
//
// Frames close with a result through the three event-table handlers
// CloseWithResult<0> (cancel), <1> (confirm) and <2> (close); a modal run
// returns that result. A handler does nothing once the window is gone.
//
// UI thread only, except GetClientInfoParams (any thread). Owned by its
// creator unless a derived class deletes itself in OnFinalMessage; the
// destructor destroys a window that still exists.
#ifndef APP_DUILIB_BASE_FRAME_BASE_H_
#define APP_DUILIB_BASE_FRAME_BASE_H_

#include <string>

#include "app/duilib_base/panel_base.h"
#include "app/webapi/client_info.h"
#include "platform/duikit/duilib.h"

namespace duilib_base {

using ClientInfoParams = data_wapi::ClientInfoParams;

class FrameBase : public DuiLib::WindowImplBase, public ClientInfoFrameHandler {
 public:
  FrameBase() = default;
  ~FrameBase() override;

  LPCTSTR GetWindowClassName() const override { return _T("frame_base"); }

  // "interface_notify_pump" (any letter case) gives the frame's notify
  // pump; any other name null.
  virtual LPVOID GetInterface(LPCTSTR name);

  // The client-information set of web-API requests, built anew on each
  // call (client_info.h). Any thread.
  static ClientInfoParams GetClientInfoParams();

  // Event-table handler: records |kResult| and posts WM_CLOSE with it; does
  // nothing when the window no longer exists.
  template <UINT kResult>
  void CloseWithResult(DuiLib::TNotifyUI& msg) {
    CloseWith(kResult);
  }

  // The result of the last close asked for; -1 before any.
  int close_result() const { return close_result_; }

 protected:
  // Closes with result 2.
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  void CloseWith(UINT result);

  int close_result_ = -1;
};

}  // namespace duilib_base

#endif  // APP_DUILIB_BASE_FRAME_BASE_H_
