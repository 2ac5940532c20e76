// The start of the second login window, before its form shows: the
// trading days (1000 from the search server, handed to the program's date
// cache), then the login and exit banners; the window shows its loading
// layout meanwhile, the form once the exit banners answered or timed out,
// and the network-error layout when the trading days failed (its retry
// starts again from the trading days).
//
// The date cache sits above this module: the program sets the sink the
// dates go to (SetTradeDatesSink); without one the dates are logged as not
// kept and the start goes on.
//
// UI thread.
#ifndef APP_LOGIN_LOGIN_START_H_
#define APP_LOGIN_LOGIN_START_H_

#include <cstdint>
#include <functional>
#include <vector>

#include "app/login/banner_sequence.h"
#include "app/login/flow_timers.h"
#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"

class UserDataMgr;

namespace login {

class LoginStartSequence : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  enum class State { kLoading, kNormal, kNetError };
  static constexpr int kLoginBannerTimer = 2110;
  static constexpr int kExitBannerTimer = 2111;
  static constexpr int kTradeDays = 1000;

  // Where the trading days go (ascending yyyymmdd).
  using TradeDatesSink = std::function<void(const std::vector<int32_t>& dates)>;
  static void SetTradeDatesSink(TradeDatesSink sink);

  LoginStartSequence(UserDataMgr* store, FlowTimers* timers);
  ~LoginStartSequence() override;

  // Shows loading and asks for the trading days (again after an error).
  void Start();
  // A tick of a banner time-out; false for any other timer.
  bool OnTimer(int id);

  State state() const { return state_; }
  const BannerSequence& banners() const { return banners_; }
  std::function<void()> on_change;  // After every step.

 private:
  void OnTradeDayList(int flag, const data_wapi_signal::GetDayListRsp& rsp);
  void Changed();

  BannerSequence banners_;
  State state_ = State::kLoading;
  int64_t days_id_ = 0;
};

}  // namespace login

#endif  // APP_LOGIN_LOGIN_START_H_
