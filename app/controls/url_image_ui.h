// CUrlImageUI: a label that shows a picture given by a web address. The
// picture is cached under the MD5 of the address; while it downloads on a
// thread of its own the default picture shows; it can be drawn cut to a
// circle.
//
// The UI thread never waits for a download. Downloads run on a few threads
// shared by all URL images. The control and its downloads share a small
// ref-counted state; every download carries a ticket (a process-wide
// increasing number) that is posted back with its result, and the control
// only shows the result whose ticket it last handed out. So a download
// superseded by a later SetUrl, one whose control died, or one that ends
// after a new control took the old one's address shows nothing; a
// superseded download that has not started is dropped, one that runs ends
// and only fills the cache.
//
// UI thread only, except the download threads, which touch their own copies,
// the cache files and the shared state's atomics.
#ifndef APP_CONTROLS_URL_IMAGE_UI_H_
#define APP_CONTROLS_URL_IMAGE_UI_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/duikit/label_ui.h"
#include "platform/gfx/gdiplus.h"

namespace DuiLib {

// The message a download posts to the control's window: wParam = nonzero
// on success, lParam = the download's ticket.
constexpr UINT kUrlImageDownloadedMsg = WM_USER + 28;

class CUrlImageUI : public CLabelUI, public IMessageFilterUI {
 public:
  using ImageReady = std::function<void(const std::wstring& path)>;
  // Downloads |url| into |path| with a time limit in milliseconds; true on
  // success. The default is the program's HTTP download.
  using Downloader =
      std::function<bool(const std::wstring& url, const std::wstring& path, int timeout_ms)>;
  static void SetDownloader(Downloader downloader);

  // The cache file's extension for |url|: the text from the last "." of the
  // last path segment (before any "?"), cut to its first 5 characters when
  // longer than 6, kept only when it is a dot followed by letters or
  // digits; ".png" otherwise.
  static std::wstring CacheExtension(const std::wstring& url);
  // The cache path of |url| in |folder| (ends in a separator).
  static std::wstring CachePath(const std::wstring& folder, const std::wstring& url);
  // The "@125" copy's name: "@125" before the last "." of the file name.
  static std::wstring ScaledCopyPath(const std::wstring& path);

  CUrlImageUI();
  ~CUrlImageUI() override;

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool Activate() override;
  void DoEvent(TEventUI& event) override;
  void PaintBkImage(HDC hDC) override;
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  void SetUrl(const std::wstring& url);
  const std::wstring& GetUrl() const { return url_; }
  const std::wstring& GetCachedFile() const { return cached_file_; }
  void SetDefaultImage(const std::wstring& image) { default_image_ = image; }
  void SetCacheDir(const std::wstring& dir) { cache_dir_ = dir; }
  void SetCircle(bool circle) { circle_ = circle; }
  void SetImageReady(ImageReady callback) { image_ready_ = std::move(callback); }
  bool IsDownloading() const;
  bool HasBitmap() const { return bitmap_ != nullptr; }

  struct Shared;

 private:
  std::wstring CacheFolder() const;
  void ShowCached();
  void LoadBitmap();
  void StartDownload();

  std::wstring url_;
  std::wstring default_image_;
  std::wstring cache_dir_;
  std::wstring cached_file_;
  bool circle_ = false;
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
  std::shared_ptr<Shared> shared_;
  uint64_t ticket_ = 0;  // The download whose result may show; 0: none.
  bool filter_added_ = false;
  ImageReady image_ready_;
};

}  // namespace DuiLib

#endif  // APP_CONTROLS_URL_IMAGE_UI_H_
