#include "app/login/banner_sequence.h"

#include <filesystem>

#include "app/login/user_data_mgr.h"
#include "app/webapi/data_wapi.h"
#include "base/miscutil_system.h"
#include "base/param_builder.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace login {
namespace {

// A banner request of |key| (the edition's version code).
HttpRequestInfo BannerRequest(const wchar_t* key) {
  miscutil::ParamBuilder params;
  params.SetParam(L"VERSIONCODE", edition::CodeWText().c_str());
  return DataWapi::GetInstance()->NewRequest(key, &params, false);
}

}  // namespace

BannerSequence::BannerSequence(UserDataMgr* store,
                               FlowTimers* timers,
                               int login_timer,
                               int exit_timer)
    : store_(store), timers_(timers), login_timer_(login_timer), exit_timer_(exit_timer) {
  data_wapi_signal::BannerSignals& banners = data_wapi_signal::GetBannerSignals();
  banners.sigGetLoginBanner.connect(this, &BannerSequence::OnLoginBanner);
  banners.sigGetExitBanner.connect(this, &BannerSequence::OnExitBanner);
}

BannerSequence::~BannerSequence() {
  Stop();
}

void BannerSequence::Stop() {
  stopped_ = true;
  login_banner_id_ = 0;
  exit_banner_id_ = 0;
  timers_->KillTimer(login_timer_);
  timers_->KillTimer(exit_timer_);
}

void BannerSequence::Changed() {
  if (on_change)
    on_change();
}

void BannerSequence::Start() {
  stopped_ = false;
  done_ = false;
  exit_banner_id_ = 0;
  const HttpRequestInfo request = BannerRequest(L"IDR_URL_GET_LOGIN_BANNER");
  login_banner_id_ = request.requestId;
  timers_->SetTimer(login_timer_, kTimeoutMs);
  DataWapi::GetInstance()->GetLoginBanner(request);
}

bool BannerSequence::OnTimer(int id) {
  if (id != login_timer_ && id != exit_timer_)
    return false;
  timers_->KillTimer(id);
  if (stopped_)
    return true;
  if (id == login_timer_ && login_banner_id_ != 0) {
    LoginBannerDone(nullptr);
  } else if (id == exit_timer_ && exit_banner_id_ != 0) {
    data_wapi_signal::GetBannerRsp timed_out;
    timed_out.timedOut = true;
    ExitBannerDone(timed_out);
  }
  return true;
}

void BannerSequence::OnLoginBanner(int flag, data_wapi_signal::GetLoginBannerRsp& rsp) {
  if (stopped_ || login_banner_id_ == 0 || rsp.request.requestId != login_banner_id_)
    return;
  LoginBannerDone(flag == 1 && rsp.timedOut == 0 ? &rsp : nullptr);
}

void BannerSequence::LoginBannerDone(const data_wapi_signal::GetLoginBannerRsp* rsp) {
  // One answer per request: the answer or its time-out, whichever first.
  login_banner_id_ = 0;
  timers_->KillTimer(login_timer_);
  if (rsp != nullptr) {
    const std::wstring picture =
        miscutil::GetAppDataDir() + L"work/" + edition::kLoginBackgroundImage;
    std::error_code ec;
    if (rsp->imageDownloaded == 1 &&
        std::filesystem::is_regular_file(sysapi::NativePath(picture), ec))
      picture_ = picture;
    if (!rsp->banner.link.empty())
      link_ = sysapi::GbkToWide(rsp->banner.link);
    clickable_ = rsp->banner.isSkip == 1;
  }
  // The exit window shows cached copies of the exit pictures, made here
  // whatever the login banner's answer was.
  miscutil::CopyMatchingFiles(miscutil::GetAppDataDir() + L"work/Exit/", L"cache_exit_bk");
  const HttpRequestInfo request = BannerRequest(L"IDR_URL_GET_EXIT_BANNER");
  exit_banner_id_ = request.requestId;
  timers_->SetTimer(exit_timer_, kTimeoutMs);
  DataWapi::GetInstance()->GetExitBanner(request);
  Changed();
}

void BannerSequence::OnExitBanner(int flag, data_wapi_signal::GetBannerRsp& rsp) {
  if (stopped_ || exit_banner_id_ == 0 || rsp.request.requestId != exit_banner_id_)
    return;
  (void)flag;  // Stored as received, failure included.
  ExitBannerDone(rsp);
}

void BannerSequence::ExitBannerDone(const data_wapi_signal::GetBannerRsp& rsp) {
  exit_banner_id_ = 0;
  timers_->KillTimer(exit_timer_);
  store_->exitBannerRecord = rsp;
  done_ = true;
  Changed();
}

}  // namespace login
