/*
 * Closes a pop-up from its close button; other clicks go to the kit.
 */
#include "app/main/frame/frame_base.h"

namespace duilib_base {

void FrameBase::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->GetName() == _T("closebtn")) {
    Close(2);
    return;
  }
  DuiLib::WindowImplBase::OnClick(msg);
}

}  // namespace duilib_base
