#include "app/duilib_base/frame_base.h"

namespace duilib_base {

FrameBase::~FrameBase() {
  // The kit may already have destroyed the window (a closed dialog); when it
  // has not, the frame's window goes with the frame. The paint manager and
  // the pump are released by the kit's base after this.
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

LPVOID FrameBase::GetInterface(LPCTSTR name) {
  if (name && DuiLib::EqualNoCase(name, _T("interface_notify_pump")))
    return static_cast<DuiLib::CNotifyPump*>(this);
  return nullptr;
}

ClientInfoParams FrameBase::GetClientInfoParams() {
  return data_wapi::CurrentClientInfoParams();
}

void FrameBase::CloseWith(UINT result) {
  if (!m_hWnd || !::IsWindow(m_hWnd))
    return;
  close_result_ = static_cast<int>(result);
  ::PostMessageW(m_hWnd, WM_CLOSE, result, 0);
}

void FrameBase::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->GetName() == _T("closebtn")) {
    CloseWith(2);
    return;
  }
  DuiLib::WindowImplBase::OnClick(msg);
}

}  // namespace duilib_base
