/*
 * Plays a chart's minute data back to it in growing prefixes. The records change hands by
 * swapping: TakeChartData pulls the chart's map into the bar, ShowPrefix gives the chart a copy of
 * the first part, and Close or the finally button moves the whole map back. Clicks and timer ticks
 * change position_, from which BuildReplayData works out how much to show. TakeChartData has to
 * run before a prefix is built. The bar keeps a bare pointer to the chart, so the chart must be
 * let go through AttachChart or ForgetChart before it is destroyed.
 */
#include "app/controls/live_time_bar.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iterator>
#include <utility>

#include "base/log.h"

namespace {

constexpr LPCTSTR kPlayText = _T("播放");
constexpr LPCTSTR kPauseText = _T("暂停");

CLiveTimeBar* g_main_bar = nullptr;  // Not owned.

}  // namespace

CLiveTimeBar::CLiveTimeBar() = default;

// The window goes with the object: a close posted for later would reach a
// freed bar.
CLiveTimeBar::~CLiveTimeBar() {
  if (g_main_bar == this)
    g_main_bar = nullptr;
  if (::IsWindow(m_hWnd)) {
    StopTimer();
    ::DestroyWindow(m_hWnd);
  }
}

int CLiveTimeBar::StepForSpeed(const wchar_t* text) {
  const long speed = text ? std::wcstol(text, nullptr, 10) : 0;
  // "300" gives 5 minutes a tick and "90" gives 1. An empty, non-numeric or negative text ends up
  // at 1 as well, so playing always moves forward.
  const long step = speed / 60;
  return step >= 1 ? static_cast<int>(step) : 1;
}

bool CLiveTimeBar::Create(HWND owner) {
  // With a window already there, a second call creates nothing; it looks the controls up again and
  // resets the counters.
  if (!::IsWindow(m_hWnd) &&
      !DuiLib::WindowImplBase::Create(owner, _T(""),
                                      WS_POPUP | WS_BORDER | WS_SYSMENU | WS_DLGFRAME | WS_VISIBLE |
                                          WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                      WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, 0, 0, 0, 0)) {
    fw::log::LogError("CLiveTimeBar::Create | the window was not created");
    return false;
  }
  auto find = [this](LPCTSTR name) { return m_pm.FindControl(name); };
  auto button = [&](LPCTSTR name) {
    DuiLib::CControlUI* c = find(name);
    return c ? static_cast<DuiLib::CButtonUI*>(c->GetInterface(_T("Button"))) : nullptr;
  };
  play_btn_ = button(_T("start_btn"));
  stop_btn_ = button(_T("stop_btn"));
  foremost_btn_ = button(_T("foremost_btn"));
  back_btn_ = button(_T("forward_btn"));
  on_btn_ = button(_T("backward_btn"));
  finally_btn_ = button(_T("finally_btn"));
  DuiLib::CControlUI* edit = find(_T("speed_edt"));
  speed_edit_ = edit ? static_cast<DuiLib::CEditUI*>(edit->GetInterface(_T("Edit"))) : nullptr;
  step_ = StepForSpeed(speed_edit_ ? speed_edit_->GetText().GetData() : nullptr);
  total_ = 0;
  position_ = 0;
  SetStoppedState();
  if (chart_)
    chart_->LeaveReplayMode();
  ShowWindow(false, false);
  CenterWindow();
  const bool complete = play_btn_ && stop_btn_ && foremost_btn_ && back_btn_ && on_btn_ &&
                        finally_btn_ && speed_edit_;
  if (!complete)
    fw::log::LogError("CLiveTimeBar::Create | the layout lacks one of the bar's controls");
  return complete;
}

CLiveTimeBar* CLiveTimeBar::MainBar() {
  return g_main_bar;
}

void CLiveTimeBar::SetMainBar(CLiveTimeBar* bar) {
  g_main_bar = bar;
}

// The chart attached before gets the minutes the bar holds back (emptying
// the bar would lose them) and leaves replay mode; so does |chart| when it
// attaches itself again while the bar holds its minutes.
void CLiveTimeBar::AttachChart(IFsReplayChart* chart) {
  if (chart_)
    Close();
  // Brings total_ back to 0, which makes the next TakeChartData count the new chart's records.
  ResetPlay();
  chart_ = chart;
  if (chart_)
    chart_->LeaveReplayMode();
}

void CLiveTimeBar::ForgetChart(IFsReplayChart* chart) {
  if (!chart || chart_ != chart)
    return;
  // Cleared before ResetPlay hides the window, so nothing that the hiding sets off can reach the
  // departing chart.
  chart_ = nullptr;
  ResetPlay();
  // ResetPlay kills the timer only while playing_ is set, but the finally button clears playing_
  // and leaves the timer running.
  StopTimer();
}

void CLiveTimeBar::StopTimer() {
  if (::IsWindow(m_hWnd))
    ::KillTimer(m_hWnd, kTimerPlay);
}

void CLiveTimeBar::SetStoppedState() {
  if (speed_edit_)
    speed_edit_->SetEnabled(true);
  if (play_btn_)
    play_btn_->SetText(kPlayText);
  playing_ = false;
}

void CLiveTimeBar::ResetPlay() {
  if (playing_)
    StopTimer();
  position_ = 0;
  SetStoppedState();
  total_ = 0;
  data_.clear();
  if (::IsWindow(m_hWnd))
    ShowWindow(false, false);
}

void CLiveTimeBar::Close() {
  if (total_ != 0)
    position_ = total_;
  if (chart_) {
    if (!data_.empty()) {
      // Swapped out first, which leaves data_ empty: a second Close has no records to hand over
      // and cannot replace the chart's map with an empty one.
      FsMinuteData all;
      all.swap(data_);
      chart_->SetReplayData(saved_high_, saved_low_, std::move(all));
    }
    chart_->LeaveReplayMode();
  }
  StopTimer();
  if (::IsWindow(m_hWnd))
    ShowWindow(false, false);
}

int CLiveTimeBar::ReplayedCount(const FsMinuteData& data) const {
  const int days = chart_ ? chart_->GetDayCount() : 0;
  int count = 0;
  int taken = 0;
  // Counts from the newest day back. With days of 240, 240 and 100 records and a chart showing 2
  // days, the result is 100 + 240 = 340.
  for (auto it = data.rbegin(); it != data.rend() && taken < days; ++it, ++taken)
    count += static_cast<int>(it->second.size());
  return count;
}

void CLiveTimeBar::TakeChartData() {
  if (!chart_)
    return;
  // Counted before the swap below, while the chart's map still holds the records. When the bar
  // already holds them, its own map is counted instead.
  if (total_ == 0)
    total_ = ReplayedCount(data_.empty() ? chart_->MinuteData() : data_);
  if (data_.empty()) {
    data_.swap(chart_->MinuteData());
    const double high = chart_->GetDayHigh();
    const double low = chart_->GetDayLow();
    // A chart reporting no high or low leaves the value saved earlier in place. ShowPrefix itself
    // passes kNoPrice to the chart, so a later take may well meet it.
    if (std::fabs(high - kNoPrice) > 0.000001)
      saved_high_ = high;
    if (std::fabs(low - kNoPrice) > 0.000001)
      saved_low_ = low;
  }
}

FsMinuteData CLiveTimeBar::BuildReplayData() const {
  FsMinuteData out;
  if (!chart_)
    return out;
  const int days = chart_->GetDayCount();
  // Steps back from the end to the first replayed day, stopping early when the map has fewer days
  // than the chart shows.
  auto first = data_.end();
  for (int i = 0; i < days && first != data_.begin(); ++i)
    --first;
  // Position 0 already shows one minute. With days of 240 and 100 records and position 250, left
  // is 251: the first day gives 240 and the second the remaining 11. A position past the end just
  // yields everything.
  int left = position_.load() + 1;
  for (auto it = first; it != data_.end() && left > 0; ++it) {
    const std::vector<FsMinuteRecord>& day = it->second;
    const int take = std::min<int>(left, static_cast<int>(day.size()));
    out.emplace(it->first, std::vector<FsMinuteRecord>(day.begin(), day.begin() + take));
    left -= take;
  }
  return out;
}

void CLiveTimeBar::ShowPrefix() {
  if (chart_)
    chart_->SetReplayData(kNoPrice, kNoPrice, BuildReplayData());
}

void CLiveTimeBar::Notify(DuiLib::TNotifyUI& msg) {
  WindowImplBase::Notify(msg);
  if (msg.sType == DUI_MSGTYPE_TEXTCHANGED && speed_edit_ && msg.pSender == speed_edit_) {
    step_ = StepForSpeed(speed_edit_->GetText().GetData());
    return;
  }
  if (msg.sType != DUI_MSGTYPE_CLICK || !chart_ || !msg.pSender)
    return;
  // Runs ahead of every button, because the finally button gives the records away and a later step
  // needs them back.
  TakeChartData();
  DuiLib::CControlUI* sender = msg.pSender;
  const DuiLib::CDuiString& name = sender->GetName();
  if (name == _T("close_btn")) {
    ShowWindow(false, false);
  } else if (sender == play_btn_) {
    if (playing_) {
      StopTimer();
      SetStoppedState();
    } else {
      ::SetTimer(m_hWnd, kTimerPlay, kPlayPeriodMs, nullptr);
      if (speed_edit_)
        speed_edit_->SetEnabled(false);
      play_btn_->SetText(kPauseText);
      playing_ = true;
      // Play pressed at the end starts over from the first minute.
      if (position_.load() >= total_)
        position_ = 0;
    }
  } else if (sender == foremost_btn_) {
    position_ = 0;
    if (!playing_)
      ShowPrefix();
  } else if (sender == finally_btn_) {
    position_ = total_;
    // While playing, the timer is left on: its next tick sees the end reached, shows the full data
    // and stops itself.
    if (playing_) {
      SetStoppedState();
    } else {
      FsMinuteData all;
      all.swap(data_);
      chart_->SetReplayData(kNoPrice, kNoPrice, std::move(all));
    }
  } else if (sender == back_btn_) {
    // Three ticks' worth, held within 0 and total_: at step 5, position 12 would become -3 and
    // goes to 0.
    const int to = position_.load() - 3 * step_;
    position_ = to > 0 ? to : 0;
    ShowPrefix();
  } else if (sender == on_btn_) {
    const int to = position_.load() + 3 * step_;
    position_ = to < total_ ? to : total_;
    ShowPrefix();
  } else if (sender == stop_btn_ || name == _T("stopclose_btn")) {
    Close();
  }
}

LRESULT CLiveTimeBar::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_SHOWWINDOW) {
    CenterWindow();
    if (wParam == 1 && chart_) {
      TakeChartData();
      position_ = 0;
      SetStoppedState();
      ShowPrefix();
    }
  } else if (uMsg == WM_TIMER && wParam == kTimerPlay) {
    // The tick that finds the end reached still draws. With 10 minutes and step 4, ticks show 1, 5
    // and 9 minutes; the next finds position 12, stops the timer and shows all 10.
    if (position_.load() >= total_) {
      StopTimer();
      SetStoppedState();
    }
    if (chart_) {
      ShowPrefix();
      position_ += step_;
    }
  }
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}
