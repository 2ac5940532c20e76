// The banners both login windows fetch before they show their form: the
// login banner (its picture, link and whether a click opens the link),
// then the exit banners, which go into the user store's exitBannerRecord.
// Each request has a five-second time-out: a banner not answered in time
// counts as answered without a picture, and of an answer and its time-out
// only the first counts. done() turns true once the exit banners answered
// or timed out.
//
// The time-outs run on FlowTimers, so a test clock drives them. UI thread.
#ifndef APP_LOGIN_BANNER_SEQUENCE_H_
#define APP_LOGIN_BANNER_SEQUENCE_H_

#include <cstdint>
#include <functional>
#include <string>

#include "app/login/flow_timers.h"
#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"

class UserDataMgr;

namespace login {

class BannerSequence : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int kTimeoutMs = 5000;

  // |login_timer| and |exit_timer| are the ids of the two time-outs on
  // |timers|.
  BannerSequence(UserDataMgr* store, FlowTimers* timers, int login_timer, int exit_timer);
  ~BannerSequence() override;

  // Asks for the login banner (the exit banners follow its answer); a
  // second start begins again with a clean state.
  void Start();
  // Ends the sequence: no answer or time-out counts after it.
  void Stop();
  // A tick of one of the two time-outs; false for any other timer.
  bool OnTimer(int id);

  bool done() const { return done_; }
  // The login banner's picture (its path in the work folder, empty when
  // none came), its link and whether a click opens it.
  const std::wstring& picture() const { return picture_; }
  const std::wstring& link() const { return link_; }
  bool clickable() const { return clickable_; }
  std::function<void()> on_change;  // After each answer and time-out.

 private:
  void OnLoginBanner(int flag, data_wapi_signal::GetLoginBannerRsp& rsp);
  void OnExitBanner(int flag, data_wapi_signal::GetBannerRsp& rsp);
  void LoginBannerDone(const data_wapi_signal::GetLoginBannerRsp* rsp);
  void ExitBannerDone(const data_wapi_signal::GetBannerRsp& rsp);
  void Changed();

  UserDataMgr* store_;
  FlowTimers* timers_;
  const int login_timer_;
  const int exit_timer_;
  bool stopped_ = false;
  int64_t login_banner_id_ = 0;
  int64_t exit_banner_id_ = 0;
  bool done_ = false;
  std::wstring picture_;
  std::wstring link_;
  bool clickable_ = false;
};

}  // namespace login

#endif  // APP_LOGIN_BANNER_SEQUENCE_H_
