// The state a detail page's host keeps across the pages it shows: whether a
// step through a list is running, and two flags the pages read and write
// (the second is the full-screen switch of the single-stock page), so that
// they survive a change of the security shown.
//
// UI thread only.
#ifndef APP_DUILIB_BASE_SINGLE_DETAIL_HOLDER_H_
#define APP_DUILIB_BASE_SINGLE_DETAIL_HOLDER_H_

namespace single_detail_interface {

class ISingleDetailHolder {
 public:
  virtual ~ISingleDetailHolder() = default;
  virtual bool IsSwitching() = 0;
  virtual bool GetStateFlag() = 0;
  virtual void SetStateFlag(bool on) = 0;
  virtual bool GetFullScreen() = 0;
  virtual void SetFullScreen(bool on) = 0;
};

}  // namespace single_detail_interface

#endif  // APP_DUILIB_BASE_SINGLE_DETAIL_HOLDER_H_
