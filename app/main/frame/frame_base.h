// duilib_base::FrameBase: the base of the program's pop-up windows: a kit
// window of class "frame_base" whose close button ("closebtn") closes it
// with result 2. UI thread only; owned by its creator unless a derived
// class deletes itself in OnFinalMessage.
#ifndef APP_MAIN_FRAME_FRAME_BASE_H_
#define APP_MAIN_FRAME_FRAME_BASE_H_

#include "app/main/frame/panel_base.h"
#include "platform/duikit/duilib.h"

namespace duilib_base {

class FrameBase : public DuiLib::WindowImplBase, public ICefFrameHandler {
 public:
  FrameBase() = default;
  ~FrameBase() override = default;

  LPCTSTR GetWindowClassName() const override { return _T("frame_base"); }

 protected:
  // Closes with result 2.
  void OnClick(DuiLib::TNotifyUI& msg) override;
};

}  // namespace duilib_base

#endif  // APP_MAIN_FRAME_FRAME_BASE_H_
