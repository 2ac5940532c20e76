#include "app/browser/home_advert_frame.h"

#include <filesystem>

#include "app/controls/picture_controls_ui.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/param_builder.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace {

data_wapi_signal::GetBannerRsp& Kept() {
  static data_wapi_signal::GetBannerRsp kept;
  return kept;
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(HomeAdvertFrame, DuiLib::WindowImplBase)
DUI_ON_CLICK_CTRNAME(_T("closebtn"), HomeAdvertFrame::CloseWithResult<1>)
DUI_ON_CLICK_CTRNAME(_T("homeAdvertBk"), HomeAdvertFrame::OnAdvertNotify)
DUI_END_MESSAGE_MAP()

HomeAdvertFrame::HomeAdvertFrame() {
  data_wapi_signal::GetBannerSignals().sigGetExitBanner.connect(
      this, &HomeAdvertFrame::OnExitBannerCallback);
  connected_ = true;
}

HomeAdvertFrame::~HomeAdvertFrame() {
  data_wapi_signal::GetBannerSignals().sigGetExitBanner.disconnect(this);
}

const data_wapi_signal::GetBannerRsp& HomeAdvertFrame::LastAnswer() {
  return Kept();
}

bool HomeAdvertFrame::CreateAdvert(HWND owner) {
  if (Create(owner, L"", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
             WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE) == nullptr) {
    fw::log::LogError("[HomeAdvertFrame] the advert window could not be made");
    return false;
  }
  CenterWindow();
  ::ShowWindow(m_hWnd, SW_HIDE);
  return true;
}

int64_t HomeAdvertFrame::RequestExitBanner() {
  miscutil::ParamBuilder params;
  params.SetParam(L"VERSIONCODE", edition::CodeWText().c_str());
  DataWapi* wapi = DataWapi::GetInstance();
  const HttpRequestInfo request = wapi->NewRequest(L"IDR_URL_GET_EXIT_BANNER", &params, false);
  request_id_ = request.requestId;
  if (!connected_) {
    data_wapi_signal::GetBannerSignals().sigGetExitBanner.connect(
        this, &HomeAdvertFrame::OnExitBannerCallback);
    connected_ = true;
  }
  wapi->GetExitBanner(request);
  return request_id_;
}

void HomeAdvertFrame::OnExitBannerCallback(int flag, data_wapi_signal::GetBannerRsp& rsp) {
  if (request_id_ == 0 || rsp.request.requestId != request_id_)
    return;
  // One answer per frame.
  data_wapi_signal::GetBannerSignals().sigGetExitBanner.disconnect(this);
  connected_ = false;
  (void)flag;
  if (!rsp.isStart || !rsp.anyImageDownloaded || rsp.timedOut) {
    fw::log::LogInfo("[HomeAdvertFrame] no advert: start %d, pictures %d, timed out %d",
                     rsp.isStart ? 1 : 0, rsp.anyImageDownloaded ? 1 : 0, rsp.timedOut ? 1 : 0);
    return;
  }
  Kept() = rsp;
  if (m_hWnd != nullptr)
    ::SendMessageW(m_hWnd, kShowMessage, 0, 0);
}

void HomeAdvertFrame::BuildPictures() {
  pictures_.clear();
  links_.clear();
  for (const data_wapi_signal::BannerItem& banner : Kept().banners) {
    std::error_code ec;
    if (banner.imageDownloaded != 1 ||
        !std::filesystem::is_regular_file(sysapi::NativePath(banner.localPath), ec))
      continue;
    pictures_.push_back(banner.localPath);
    links_.push_back(banner.isSkip != 0 ? sysapi::GbkToWide(banner.link) : std::wstring());
  }
  // The carousel is the layout's homeAdvertBk.
  DuiLib::CControlUI* homeAdvertBk = m_pm.FindControl(_T("homeAdvertBk"));
  auto* carousel = static_cast<DuiLib::CPictureRotationUI*>(
      homeAdvertBk != nullptr ? homeAdvertBk->GetInterface(_T("PictureRotation")) : nullptr);
  if (carousel == nullptr)
    return;
  std::vector<DuiLib::CDuiString> images;
  for (const std::wstring& path : pictures_)
    images.emplace_back((L"file='" + path + L"'").c_str());
  carousel->SetPictures(images);
}

void HomeAdvertFrame::OnAdvertClick(int index) {
  if (index < 0 || index >= static_cast<int>(links_.size()) || links_[index].empty())
    return;
  const bool opened = opener_ ? opener_(links_[index]) : mainpanel::OpenInBrowser(links_[index]);
  // A link that could not be opened keeps the advert.
  if (opened) {
    DuiLib::TNotifyUI msg;
    CloseWithResult<0>(msg);
  }
}

void HomeAdvertFrame::OnAdvertNotify(DuiLib::TNotifyUI& msg) {
  OnAdvertClick(static_cast<int>(msg.wParam));
}

void HomeAdvertFrame::Notify(DuiLib::TNotifyUI& msg) {
  NotifyPump(msg);
}

LRESULT HomeAdvertFrame::HandleCustomMessage(UINT msg,
                                             WPARAM wparam,
                                             LPARAM lparam,
                                             BOOL& handled) {
  if (msg == kShowMessage) {
    if (m_hWnd != nullptr) {
      BuildPictures();
      ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
      RECT rc{};
      ::GetWindowRect(m_hWnd, &rc);
      // Scripted runs find the advert (and its close button) where this
      // line puts it.
      fw::log::LogInfoForce(
          "[HomeAdvertFrame] advert shown with %d pictures, screen rect[%ld,%ld,%ld,%ld]",
          static_cast<int>(pictures_.size()), static_cast<long>(rc.left), static_cast<long>(rc.top),
          static_cast<long>(rc.right), static_cast<long>(rc.bottom));
    }
    return 0;  // Not handled for the kit.
  }
  return FrameBase::HandleCustomMessage(msg, wparam, lparam, handled);
}
