// CImagePreviewWnd: a modal pop-up that shows one picture given by its web
// address at the largest size that fits the screen's work area (the chain
// page's graph and its articles' thumbnails). The picture is fetched and
// cached by the window's CUrlImageUI; the window fits itself to the
// picture once the local copy is ready.
//
// Outside input: the picture's size is read from its header without
// decoding; a file that is no picture, or claims a side above
// kMaxPreviewSide pixels, is refused with an error line and closes the
// window.
//
// UI thread only. The opener allocates the object with new and keeps no
// pointer: it deletes itself when its window is destroyed. A picture that
// arrives after the window was closed is dropped.
#ifndef APP_PANELS_DECISION_IMAGE_PREVIEW_WND_H_
#define APP_PANELS_DECISION_IMAGE_PREVIEW_WND_H_

#include <string>

#include "app/duilib_base/frame_base.h"

namespace decision {

inline constexpr int kMaxPreviewSide = 30000;

struct PreviewSize {
  int width = 0;
  int height = 0;
};

// The size a |w| × |h| picture (already DPI-scaled) is shown at on a work
// area of |work_w| × |work_h|: at most the work area less 60 × 100 (never
// below 200 each), proportions kept, cut to whole pixels.
PreviewSize FitPreview(int w, int h, int work_w, int work_h);

}  // namespace decision

class CImagePreviewWnd : public duilib_base::FrameBase {
 public:
  static constexpr const wchar_t* kSkin = L"panel_layout/industrial_chain_map/ImagePreviewWnd.xml";

  // Creates the hidden window owned by |owner| at once.
  explicit CImagePreviewWnd(HWND owner);
  ~CImagePreviewWnd() override;

  LPCTSTR GetWindowClassName() const override { return _T("ImagePreviewWndClass"); }

  // Shows |url| and runs the window modally; returns when it is closed
  // (the object is gone then).
  void ShowUrl(HWND owner, const std::wstring& url);
  // ShowUrl without the modal loop: URL mode, the picture asked for, the
  // window centred over |owner| and shown.
  void Present(HWND owner, const std::wstring& url);
  // Fits the window to the picture in local file |path|; false (and the
  // window closed) when the file holds no picture of a size it may show.
  bool FitToImage(const std::wstring& path);

  void InitWindow() override;
  void OnFinalMessage(HWND hwnd) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kSkin; }

 private:
  void CreateOwned(HWND owner);

  std::wstring url_;
  bool url_mode_ = false;
};

#endif  // APP_PANELS_DECISION_IMAGE_PREVIEW_WND_H_
