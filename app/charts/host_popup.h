// HostPopup<T>: the one pop-up frame of a kind that serves the process (the
// charts' info box, their interval statistics dialogs and the indicator
// explanation window). It keeps the current frame and the host window the
// frame was made for; making a new frame destroys the current one first.
// Each frame is a tool pop-up ("WS_POPUP", "WS_EX_TOOLWINDOW") at 0, 0; one
// that gets no window is deleted at once. When a frame's window is
// destroyed, its OnFinalMessage calls Release and the frame is deleted.
//
// T's destructor may stay private: T befriends HostPopup<T>. The frames
// themselves are made by the caller's |make| (which may use a private
// constructor). UI thread only.
#ifndef APP_CHARTS_HOST_POPUP_H_
#define APP_CHARTS_HOST_POPUP_H_

#include "platform/duikit/ui_defs.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

template <typename T>
class HostPopup {
 public:
  // The frame when there is one, else null; never makes one.
  T* current() const { return frame_; }

  // The frame of |host|: the current one when it was made for |host| (or
  // |host| is null), else, for a non-null |host|, a new one (see Replace).
  // Null for a null |host| when there is no frame.
  template <typename Make>
  T* ForHost(HWND host, Make make, LPCTSTR title, int cx, int cy) {
    if (frame_ != nullptr && (host == nullptr || host_ == host))
      return frame_;
    if (host == nullptr)
      return nullptr;
    return Replace(host, make, title, cx, cy);
  }

  // Destroys the current frame, then makes a new one with |make| and gives
  // it a |cx| x |cy| window owned by |host|. Null when no window came.
  template <typename Make>
  T* Replace(HWND host, Make make, LPCTSTR title, int cx, int cy) {
    Destroy();
    T* frame = make();
    frame_ = frame;
    host_ = host;
    frame->Create(host, title, WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, cx, cy);
    if (frame_ != frame)  // its window came and went: Release deleted it
      return nullptr;
    if (!HasWindow(frame)) {
      Forget();
      delete frame;
      return nullptr;
    }
    return frame;
  }

  // Destroys the current frame and its window.
  void Destroy() {
    T* frame = frame_;
    if (frame == nullptr)
      return;
    if (HasWindow(frame))
      ::DestroyWindow(frame->GetHWND());  // OnFinalMessage releases it
    if (frame_ == frame) {
      Forget();
      delete frame;
    }
  }

  // From |frame|'s OnFinalMessage: deletes it when it is the current frame.
  void Release(T* frame) {
    if (frame_ != frame)
      return;
    Forget();
    delete frame;
  }

 private:
  static bool HasWindow(const T* frame) {
    return frame->GetHWND() != nullptr && ::IsWindow(frame->GetHWND());
  }
  void Forget() {
    frame_ = nullptr;
    host_ = nullptr;
  }

  T* frame_ = nullptr;
  HWND host_ = nullptr;
};

#endif  // APP_CHARTS_HOST_POPUP_H_
