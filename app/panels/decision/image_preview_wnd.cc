/*
 * Turns a picture's address into a pop-up sized to that picture. Present makes sure a window
 * exists, and InitWindow hands the address to the image control with a callback; once a local copy
 * is ready the callback runs FitToImage, which probes the size and lets FitPreview scale it.
 * ShowUrl adds the modal loop. The object ends in OnFinalMessage, so code after the loop must not
 * touch members.
 */
#include "app/panels/decision/image_preview_wnd.h"

#include <algorithm>
#include <optional>

#include "app/controls/url_image_ui.h"
#include "base/log.h"
#include "platform/gfx/image_size.h"
#include "platform/sysapi/encoding.h"

namespace decision {

PreviewSize FitPreview(int w, int h, int work_w, int work_h) {
  // Both sides are divisors below, so an empty picture returns 0 × 0 here.
  if (w < 1 || h < 1)
    return {};
  const double limit_w = std::max(200, work_w - 60);
  const double limit_h = std::max(200, work_h - 100);
  // The tighter side decides and nothing is enlarged. On a 1920 × 1040 work area the limits are
  // 1860 × 940: a 3720 × 1000 picture gets 0.5 from its width, its height would ask for 0.94, so
  // it is shown at 1860 × 500.
  double s = w > limit_w ? limit_w / w : 1.0;
  if (h > limit_h && limit_h / h < s)
    s = limit_h / h;
  return {static_cast<int>(w * s), static_cast<int>(h * s)};
}

}  // namespace decision

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CLIPCHILDREN | WS_BORDER;

RECT WorkArea(HWND hwnd) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (HMONITOR m = ::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
      m && ::GetMonitorInfo(m, &info) && info.rcWork.right > info.rcWork.left)
    return info.rcWork;
  // Stands in when the monitor cannot be read, so that the fitting still has an area to work with.
  return RECT{0, 0, 1920, 1040};
}

}  // namespace

CImagePreviewWnd::CImagePreviewWnd(HWND owner) {
  CreateOwned(owner);
}

CImagePreviewWnd::~CImagePreviewWnd() = default;

void CImagePreviewWnd::CreateOwned(HWND owner) {
  Create(owner, L"CImagePreviewWnd", kStyle, WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
         CW_USEDEFAULT, CW_USEDEFAULT);
}

void CImagePreviewWnd::InitWindow() {
  if (!url_mode_)
    return;
  auto* url = dynamic_cast<DuiLib::CUrlImageUI*>(m_pm.FindControl(L"url_img_preview"));
  if (DuiLib::CControlUI* img = m_pm.FindControl(L"img_preview"))
    img->SetVisible(false);
  if (!url)
    return;
  url->SetVisible(true);
  HWND self = GetHWND();
  // Set before SetUrl, so a copy that is ready at once still finds its receiver. The window handle
  // is captured by value and checked before any member is used.
  url->SetImageReady([this, self](const std::wstring& path) {
    if (::IsWindow(self))
      FitToImage(path);
  });
  url->SetUrl(url_);
}

void CImagePreviewWnd::Present(HWND owner, const std::wstring& url) {
  // Mode and address come first because InitWindow reads both and does nothing outside URL mode.
  url_mode_ = true;
  url_ = url;
  if (!GetHWND() || !::IsWindow(GetHWND()))
    CreateOwned(owner);
  InitWindow();
  if (!GetHWND() || !::IsWindow(GetHWND()))
    CenterWindow();
  ShowWindow(true, true);
}

void CImagePreviewWnd::ShowUrl(HWND owner, const std::wstring& url) {
  Present(owner, url);
  HWND self = GetHWND();
  if (self && ::IsWindow(self)) {
    ShowModal();
  }
  // The object may be deleted by now, so from here on the code uses the parameter and no member.
  if (owner && ::IsWindow(owner)) {
    ::EnableWindow(owner, TRUE);
    ::SetFocus(owner);
  }
}

bool CImagePreviewWnd::FitToImage(const std::wstring& path) {
  if (path.empty())
    return false;
  const std::optional<gfx::ImageSize> size = gfx::ProbeImageFileSize(sysapi::WideToUtf8(path));
  if (!size || size->width > decision::kMaxPreviewSide ||
      size->height > decision::kMaxPreviewSide) {
    fw::log::LogError(L"[CImagePreviewWnd] the picture of %s is %s; nothing shown.", url_.c_str(),
                      size ? L"larger than a preview may be" : L"not a picture it can read");
    Close(0);
    return false;
  }
  const int scale = m_pm.GetScale() > 0 ? m_pm.GetScale() : 100;
  // Picture pixels are scaled by the window's percentage: 1000 at 150 becomes 1500 before fitting.
  const int w = size->width * scale / 100;
  const int h = size->height * scale / 100;
  const RECT work = WorkArea(GetHWND());
  const decision::PreviewSize fit =
      decision::FitPreview(w, h, work.right - work.left, work.bottom - work.top);
  DuiLib::CControlUI* picture = m_pm.FindControl(url_mode_ ? L"url_img_preview" : L"img_preview");
  if (!picture)
    return false;
  picture->SetText(L"");
  picture->SetFixedWidth(fit.width);
  picture->SetFixedHeight(fit.height);
  RECT pad{};
  if (DuiLib::CControlUI* parent = picture->GetParent())
    pad = parent->GetPadding();
  const int win_w = fit.width + pad.left + pad.right + 2;
  const int win_h = fit.height + pad.top + pad.bottom + 40;
  const int x = std::max<int>(work.left, work.left + (work.right - work.left - win_w) / 2);
  const int y = std::max<int>(work.top, work.top + (work.bottom - work.top - win_h) / 2);
  ::MoveWindow(GetHWND(), x, y, win_w, win_h, TRUE);
  CenterWindow();
  m_pm.NeedUpdate();
  RECT wr{};
  ::GetWindowRect(GetHWND(), &wr);
  fw::log::LogInfo(L"[CImagePreviewWnd] picture %dx%d shown %dx%d window rect[%d,%d,%d,%d].",
                   size->width, size->height, fit.width, fit.height, static_cast<int>(wr.left),
                   static_cast<int>(wr.top), static_cast<int>(wr.right),
                   static_cast<int>(wr.bottom));
  return true;
}

void CImagePreviewWnd::OnFinalMessage(HWND hwnd) {
  // The callback holds this object and is cleared first; the deletion comes last, after the base
  // class has finished.
  if (auto* url = dynamic_cast<DuiLib::CUrlImageUI*>(m_pm.FindControl(L"url_img_preview")))
    url->SetImageReady(nullptr);
  m_pm.RemoveMessageFilter(this);
  m_pm.RemoveNotifier(this);
  FrameBase::OnFinalMessage(hwnd);
  fw::log::LogInfo(L"[CImagePreviewWnd] closed.");
  delete this;
}
