/*
 * Runs the steps before the login form as a small state machine. Start sends the trading-day
 * request, OnTradeDayList takes the answer, passes the dates to a process-wide sink and only then
 * starts the banners, and the banner callback moves the state to normal. days_id_ ties an answer
 * to its request, with 0 meaning that none is awaited.
 */
#include "app/login/login_start.h"

#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "constants/startup_date.h"

namespace login {
namespace {

LoginStartSequence::TradeDatesSink& Sink() {
  static LoginStartSequence::TradeDatesSink sink;
  return sink;
}

}  // namespace

void LoginStartSequence::SetTradeDatesSink(TradeDatesSink sink) {
  Sink() = std::move(sink);
}

LoginStartSequence::LoginStartSequence(UserDataMgr* store, FlowTimers* timers)
    : banners_(store, timers, kLoginBannerTimer, kExitBannerTimer) {
  banners_.on_change = [this] {
    // Once the state is normal, later banner changes skip this block and only reach Changed().
    if (state_ == State::kLoading && banners_.done()) {
      state_ = State::kNormal;
      fw::log::LogInfoForce("[LoginFrame] start sequence done: the login form");
    }
    Changed();
  };
  data_wapi_signal::GetCommonSignals().sigGetSearchServerDayList.connect(
      this, &LoginStartSequence::OnTradeDayList);
}

LoginStartSequence::~LoginStartSequence() {
  days_id_ = 0;
  banners_.Stop();
}

void LoginStartSequence::Changed() {
  if (on_change)
    on_change();
}

void LoginStartSequence::Start() {
  banners_.Stop();
  state_ = State::kLoading;
  DataWapi* wapi = DataWapi::GetInstance();
  const HttpRequestInfo request = wapi->DayListRequest(L"IDR_URL_GET_TRADE_DATE_LIST", kTradeDays);
  // Stored before the request goes out, so an answer delivered during the call would still match.
  days_id_ = request.requestId;
  wapi->GetSearchServerDayList(request);
  Changed();
}

bool LoginStartSequence::OnTimer(int id) {
  return banners_.OnTimer(id);
}

void LoginStartSequence::OnTradeDayList(int flag, const data_wapi_signal::GetDayListRsp& rsp) {
  // Clearing the id below makes a repeated answer stop here.
  if (days_id_ == 0 || rsp.request.requestId != days_id_)
    return;
  days_id_ = 0;
  if (flag != 1 || rsp.days.empty()) {
    state_ = State::kNetError;
    fw::log::LogError("[LoginFrame] the trading days failed: the network-error layout");
    Changed();
    return;
  }
  const std::vector<int32_t> keep = DataWapi::TradeDaysUpTo(rsp.days, StartupDate.load());
  if (Sink())
    Sink()(keep);
  else
    fw::log::LogInfo("[LoginFrame] no date cache is set: %zu trading days not kept", keep.size());
  banners_.Start();
  Changed();
}

}  // namespace login
