// HomeAdvertFrame: the home advertisement window, a carousel of the exit
// banners' pictures. It lives as long as the main window and waits for the
// answer of one exit-banner request (its request id): the first answer of
// that request, when it is to be shown (isStart), had a picture downloaded
// and did not time out, is kept process-wide and shows the window (custom
// message 4024) with one picture per banner whose picture file exists. A
// click on a picture whose banner may be opened (isSkip) opens its link in
// the browser (http and https only) and closes the window with 0;
// "closebtn" closes it with 1.
//
// Threads: UI thread only (the exit-banner answer arrives there).
// Ownership: the main window owns the frame; its window, once made, goes
// with it.
#ifndef APP_BROWSER_HOME_ADVERT_FRAME_H_
#define APP_BROWSER_HOME_ADVERT_FRAME_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/duilib_base/frame_base.h"
#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"

class HomeAdvertFrame : public duilib_base::FrameBase,
                        public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr UINT kShowMessage = 4024;

  HomeAdvertFrame();
  ~HomeAdvertFrame() override;

  LPCTSTR GetWindowClassName() const override { return _T("HomeAdvertFrame"); }

  // Makes the hidden window owned by |owner|; false when none came up.
  bool CreateAdvert(HWND owner);
  // The exit-banner request whose answer the frame waits for.
  void set_request_id(int64_t id) { request_id_ = id; }
  int64_t request_id() const { return request_id_; }
  // Asks for the exit banners (version code 5) and waits for that answer.
  int64_t RequestExitBanner();

  // The slot of the exit-banner answer.
  void OnExitBannerCallback(int flag, data_wapi_signal::GetBannerRsp& rsp);
  // The carousel's pictures and the links of the kept answer.
  void BuildPictures();
  // A click on picture |index|.
  void OnAdvertClick(int index);

  const std::vector<std::wstring>& links() const { return links_; }
  const std::vector<std::wstring>& pictures() const { return pictures_; }
  // The last accepted answer (process-wide).
  static const data_wapi_signal::GetBannerRsp& LastAnswer();
  // Opens a link; the default is the browser (mainpanel::OpenInBrowser).
  void set_link_opener(std::function<bool(const std::wstring&)> opener) {
    opener_ = std::move(opener);
  }
  HBITMAP RenderToBitmap() { return m_pm.RenderToBitmap(); }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout/home_advert_frame/home_advert_frame.xml");
  }
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

  DUI_DECLARE_MESSAGE_MAP()

 private:
  void OnAdvertNotify(DuiLib::TNotifyUI& msg);

  int64_t request_id_ = 0;
  bool connected_ = false;
  std::vector<std::wstring> pictures_;
  std::vector<std::wstring> links_;
  std::function<bool(const std::wstring&)> opener_;
};

#endif  // APP_BROWSER_HOME_ADVERT_FRAME_H_
