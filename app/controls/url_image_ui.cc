#include "app/controls/url_image_ui.h"

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cwctype>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include "base/log.h"
#include "base/md5.h"
#include "base/miscutil_system.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/sysapi/encoding.h"
#include "qnet/autil_net.h"

namespace DuiLib {

// What a control and its downloads share: whether the control lives and
// how many downloads run.
struct CUrlImageUI::Shared {
  std::atomic<bool> alive{true};
  std::atomic<int> running{0};
  // The ticket of the download the control waits for; 0 for none.
  std::atomic<uint64_t> wanted{0};
};

namespace {

constexpr int kDownloadTimeoutMs = 15000;

std::mutex& DownloaderLock() {
  static std::mutex lock;
  return lock;
}

CUrlImageUI::Downloader& CurrentDownloader() {
  static CUrlImageUI::Downloader downloader;
  return downloader;
}

bool Download(const std::wstring& url, const std::wstring& path, int timeout_ms) {
  CUrlImageUI::Downloader d;
  {
    std::lock_guard<std::mutex> hold(DownloaderLock());
    d = CurrentDownloader();
  }
  if (d)
    return d(url, path, timeout_ms);
  return AUtil::Net::DownloadFile(url, path, (timeout_ms + 999) / 1000);
}

std::atomic<uint64_t> g_next_ticket{1};

std::string Narrow(const std::wstring& path) {
  return sysapi::WideToUtf8(path);
}

bool IsFile(const std::wstring& path) {
  struct stat st;
  return !path.empty() && ::stat(Narrow(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsAsciiAlnum(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

struct DownloadJob {
  std::shared_ptr<CUrlImageUI::Shared> shared;
  HWND hwnd;
  uint64_t ticket;
  std::wstring url;
  std::wstring path;
};

// One download: into a temporary file of its own, then moved onto the cache
// path (and copied to the "@125" name); the result is posted with the
// ticket when the control still lives.
void RunDownload(const DownloadJob& job) {
  wchar_t suffix[40];
  std::swprintf(suffix, 40, L".tmp_%llx", static_cast<unsigned long long>(job.ticket));
  const std::wstring tmp = job.path + suffix;
  const std::string ntmp = Narrow(tmp), npath = Narrow(job.path);
  bool ok = Download(job.url, tmp, kDownloadTimeoutMs);
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(ntmp, npath, ec);
    if (ec) {
      if (IsFile(job.path)) {
        std::filesystem::remove(ntmp, ec);
      } else {
        ok = std::filesystem::copy_file(ntmp, npath,
                                        std::filesystem::copy_options::overwrite_existing, ec);
        std::filesystem::remove(ntmp, ec);
      }
    }
    if (ok)
      std::filesystem::copy_file(npath, Narrow(CUrlImageUI::ScaledCopyPath(job.path)),
                                 std::filesystem::copy_options::overwrite_existing, ec);
  } else {
    std::filesystem::remove(ntmp, ec);
  }
  if (job.shared->alive.load() && job.hwnd && ::IsWindow(job.hwnd))
    ::PostMessage(job.hwnd, kUrlImageDownloadedMsg, ok ? 1 : 0, static_cast<LPARAM>(job.ticket));
}

// A few download threads shared by every URL image, so that a list of
// images changing their addresses while it scrolls makes no thread per
// change. A queued download that its control no longer waits for (a later
// SetUrl, or the control died) is dropped without running. The threads live
// to the end of the process.
class DownloadPool {
 public:
  static constexpr int kThreads = 4;
  static DownloadPool& Get() {
    static DownloadPool* pool = new DownloadPool;  // Lives to process exit.
    return *pool;
  }
  void Post(DownloadJob job) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      queue_.push_back(std::move(job));
      if (started_ < kThreads) {
        ++started_;
        std::thread([this] { Work(); }).detach();
      }
    }
    ready_.notify_one();
  }

 private:
  void Work() {
    for (;;) {
      DownloadJob job;
      {
        std::unique_lock<std::mutex> hold(lock_);
        ready_.wait(hold, [this] { return !queue_.empty(); });
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      if (job.shared->alive.load() && job.shared->wanted.load() == job.ticket)
        RunDownload(job);
      job.shared->running.fetch_sub(1);
    }
  }

  std::mutex lock_;
  std::condition_variable ready_;
  std::deque<DownloadJob> queue_;
  int started_ = 0;
};

}  // namespace

void CUrlImageUI::SetDownloader(Downloader downloader) {
  std::lock_guard<std::mutex> hold(DownloaderLock());
  CurrentDownloader() = std::move(downloader);
}

std::wstring CUrlImageUI::CacheExtension(const std::wstring& url) {
  const std::wstring part = url.substr(0, url.find(L'?'));
  const size_t slash = part.rfind(L'/');
  const size_t dot = part.rfind(L'.');
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ||
      dot + 1 >= part.size())
    return L".png";
  std::wstring ext = part.substr(dot);
  if (ext.size() > 6)
    ext = ext.substr(0, 5);
  // Only letters and digits after the dot: a "\" or ".." must not reach
  // the file name.
  if (ext.size() < 2)
    return L".png";
  for (size_t i = 1; i < ext.size(); ++i)
    if (!IsAsciiAlnum(ext[i]))
      return L".png";
  return ext;
}

std::wstring CUrlImageUI::CachePath(const std::wstring& folder, const std::wstring& url) {
  const std::string hex = AUtil::Md5Hex(sysapi::WideToUtf8(url));
  return folder + sysapi::Utf8ToWide(hex) + CacheExtension(url);
}

std::wstring CUrlImageUI::ScaledCopyPath(const std::wstring& path) {
  const size_t sep = path.find_last_of(L"/\\");
  const size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos || (sep != std::wstring::npos && dot < sep))
    return path + L"@125";
  return path.substr(0, dot) + L"@125" + path.substr(dot);
}

CUrlImageUI::CUrlImageUI() : shared_(std::make_shared<Shared>()) {}

CUrlImageUI::~CUrlImageUI() {
  // Running downloads end on their own; they see the control is gone.
  shared_->alive.store(false);
  shared_->wanted.store(0);
  image_ready_ = nullptr;
  if (filter_added_ && m_pManager)
    m_pManager->RemoveMessageFilter(this);
}

LPCTSTR CUrlImageUI::GetClass() const {
  return _T("UrlImageUI");
}

LPVOID CUrlImageUI::GetInterface(LPCTSTR pstrName) {
  const std::wstring_view name(pstrName ? pstrName : L"");
  if (name == L"UrlImage" || EqualNoCase(pstrName, _T("Label")) ||
      EqualNoCase(pstrName, _T("Control")))
    return this;
  return nullptr;
}

void CUrlImageUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const std::wstring_view name(pstrName ? pstrName : L"");
  const std::wstring value = pstrValue ? pstrValue : L"";
  if (name == L"url")
    SetUrl(value);
  else if (name == L"defaultimage")
    default_image_ = value;
  else if (name == L"cachedir")
    cache_dir_ = value;
  else if (EqualNoCase(pstrName, _T("iscircle")))
    circle_ = EqualNoCase(pstrValue, _T("true"));
  else
    CLabelUI::SetAttribute(pstrName, pstrValue);
}

bool CUrlImageUI::IsDownloading() const {
  return shared_->running.load() > 0;
}

std::wstring CUrlImageUI::CacheFolder() const {
  std::wstring folder = cache_dir_;
  if (folder.empty())
    folder = miscutil::GetAppDataDir() + L"url_image_cache/";
  std::error_code ec;
  std::filesystem::create_directory(Narrow(folder), ec);
  return folder;
}

void CUrlImageUI::SetUrl(const std::wstring& url) {
  if (url == url_)
    return;
  url_ = url;
  // Whatever runs now is superseded; a queued download is dropped.
  ticket_ = 0;
  shared_->wanted.store(0);
  if (url.empty()) {
    cached_file_.clear();
    bitmap_.reset();
    SetBkImage(default_image_.c_str());
    return;
  }
  cached_file_ = CachePath(CacheFolder(), url);
  if (!IsFile(cached_file_)) {
    if (!default_image_.empty())
      SetBkImage(default_image_.c_str());
    StartDownload();
    return;
  }
  ShowCached();
}

void CUrlImageUI::ShowCached() {
  SetBkImage((L"file='" + cached_file_ + L"'").c_str());
  LoadBitmap();
  if (image_ready_)
    image_ready_(cached_file_);
}

void CUrlImageUI::LoadBitmap() {
  bitmap_.reset();
  if (!IsFile(cached_file_))
    return;
  std::unique_ptr<Gdiplus::Bitmap> bmp(Gdiplus::Bitmap::FromFile(cached_file_.c_str()));
  if (bmp && bmp->GetLastStatus() == Gdiplus::Ok && bmp->GetWidth() > 0 && bmp->GetHeight() > 0)
    bitmap_ = std::move(bmp);
}

void CUrlImageUI::StartDownload() {
  HWND hwnd = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
  if (m_pManager && !filter_added_)
    filter_added_ = m_pManager->AddMessageFilter(this);
  ticket_ = g_next_ticket.fetch_add(1);
  shared_->wanted.store(ticket_);
  shared_->running.fetch_add(1);
  DownloadPool::Get().Post(DownloadJob{shared_, hwnd, ticket_, url_, cached_file_});
}

LRESULT CUrlImageUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  if (uMsg != kUrlImageDownloadedMsg || ticket_ == 0 || static_cast<uint64_t>(lParam) != ticket_)
    return 0;
  bHandled = true;
  ticket_ = 0;
  if (wParam != 0 && IsFile(cached_file_))
    ShowCached();
  return 0;
}

bool CUrlImageUI::Activate() {
  if (!IsVisible() || !IsEnabled())
    return false;
  if (m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
  return true;
}

void CUrlImageUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent)
      m_pParent->DoEvent(event);
    else
      CLabelUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled())
        Invalidate();
      return;
    case UIEVENT_BUTTONUP:
      if (IsEnabled() && ::PtInRect(&m_rcItem, event.ptMouse)) {
        Invalidate();
        Activate();
      }
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      return;
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      return;
    default:
      CControlUI::DoEvent(event);
  }
}

void CUrlImageUI::PaintBkImage(HDC hDC) {
  if (!circle_ || !bitmap_ || m_sBkImage.IsEmpty() || !m_pManager) {
    CLabelUI::PaintBkImage(hDC);
    return;
  }
  const float w = static_cast<float>(m_rcItem.right - m_rcItem.left);
  const float h = static_cast<float>(m_rcItem.bottom - m_rcItem.top);
  if (w <= 0 || h <= 0)
    return;
  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
  Gdiplus::TextureBrush brush(bitmap_.get(), Gdiplus::WrapModeTileFlipXY);
  brush.TranslateTransform(static_cast<float>(m_rcItem.left), static_cast<float>(m_rcItem.top));
  brush.ScaleTransform(w / static_cast<float>(bitmap_->GetWidth()),
                       h / static_cast<float>(bitmap_->GetHeight()));
  g.FillEllipse(&brush, static_cast<float>(m_rcItem.left), static_cast<float>(m_rcItem.top), w, h);
}

}  // namespace DuiLib
