// The replay bar of the time-sharing chart: a small tool window
// ("draw_layout\LiveTime.xml") that feeds the attached chart growing
// prefixes of the chart's own minute data, one step per second while
// playing (timer 1015) or on demand through its step buttons.
//
// The main window owns one bar and creates its window once (Create); a
// chart attaches itself (AttachChart) from its context menu and shows the
// bar. While the bar shows, it holds the chart's minute data; closing the
// bar (its stop button, the chart's right click or deactivation) gives the
// data back with the day's high and low it saved.
//
// UI thread only; the position is an atomic integer.
#ifndef APP_CONTROLS_LIVE_TIME_BAR_H_
#define APP_CONTROLS_LIVE_TIME_BAR_H_

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/duikit/duilib.h"

// One minute of the time-sharing chart.
struct FsMinuteRecord {
  int time = 0;  // hhmm
  double price = 0;
  double average = 0;
  int64_t volume = 0;
  double amount = 0;
};
// Day (yyyymmdd) → the day's minutes in time order.
using FsMinuteData = std::map<int, std::vector<FsMinuteRecord>>;

// The replay side of the time-sharing chart, as the bar drives it.
class IFsReplayChart {
 public:
  virtual ~IFsReplayChart() = default;
  // The number of days the chart shows.
  virtual int GetDayCount() const = 0;
  // The chart's own minute data (the bar exchanges it with its own map).
  virtual FsMinuteData& MinuteData() = 0;
  // The day's high and low; -9.9 when none.
  virtual double GetDayHigh() const = 0;
  virtual double GetDayLow() const = 0;
  // Shows |data| (taken over by the chart) with the day's high and low
  // (-9.9: none) and puts the chart in replay mode.
  virtual void SetReplayData(double high, double low, FsMinuteData data) = 0;
  virtual void LeaveReplayMode() = 0;
};

class CLiveTimeBar : public DuiLib::WindowImplBase {
 public:
  static constexpr UINT_PTR kTimerPlay = 1015;
  static constexpr UINT kPlayPeriodMs = 1000;
  static constexpr double kNoPrice = -9.9;

  CLiveTimeBar();
  ~CLiveTimeBar() override;
  CLiveTimeBar(const CLiveTimeBar&) = delete;
  CLiveTimeBar& operator=(const CLiveTimeBar&) = delete;

  // Creates the hidden pop-up over |owner|, centred on it; false when the
  // window or one of its seven controls is missing.
  bool Create(HWND owner);

  // Attaches |chart| (not owned; null detaches): the chart attached before
  // (|chart| itself too) gets its minutes back and leaves replay mode, the
  // bar resets, and |chart| leaves replay mode.
  void AttachChart(IFsReplayChart* chart);
  IFsReplayChart* chart() const { return chart_; }
  // Lets go of |chart| when it is the attached one and is going away: the
  // bar stops, empties and hides without calling the chart.
  void ForgetChart(IFsReplayChart* chart);

  // The main window's bar, the one every time-sharing chart uses; null
  // until the main window registers it and once that bar is gone.
  static CLiveTimeBar* MainBar();
  static void SetMainBar(CLiveTimeBar* bar);

  // Stops playing, empties the bar and hides it.
  void ResetPlay();
  // Gives the data back to the chart (which leaves replay mode), stops the
  // timer and hides the bar.
  void Close();
  // Takes the chart's minute data when the bar holds none, counting the
  // replayed days' records and saving the day's high and low.
  void TakeChartData();
  // The first position + 1 minutes of the replayed days (the last
  // GetDayCount days): whole days, then the last day cut at the position.
  FsMinuteData BuildReplayData() const;
  // Speed edit enabled, "播放", not playing; the timer is left running.
  void SetStoppedState();

  bool playing() const { return playing_; }
  int total() const { return total_; }
  int position() const { return position_.load(); }
  int step() const { return step_; }
  const FsMinuteData& data() const { return data_; }
  DuiLib::CPaintManagerUI* pm() { return &m_pm; }

  // Minutes per tick for a speed text (seconds of chart time per second):
  // its value / 60, at least 1.
  static int StepForSpeed(const wchar_t* text);

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("draw_layout\\LiveTime.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("LiveTimeBar"); }
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowPrefix();
  void StopTimer();
  int ReplayedCount(const FsMinuteData& data) const;

  DuiLib::CButtonUI* play_btn_ = nullptr;  // The window's controls: owned by its tree.
  DuiLib::CButtonUI* stop_btn_ = nullptr;
  DuiLib::CButtonUI* foremost_btn_ = nullptr;
  DuiLib::CButtonUI* back_btn_ = nullptr;
  DuiLib::CButtonUI* on_btn_ = nullptr;
  DuiLib::CButtonUI* finally_btn_ = nullptr;
  DuiLib::CEditUI* speed_edit_ = nullptr;
  bool playing_ = false;
  IFsReplayChart* chart_ = nullptr;  // Not owned.
  FsMinuteData data_;
  int total_ = 0;
  std::atomic<int> position_{0};
  int step_ = 1;
  double saved_high_ = kNoPrice;
  double saved_low_ = kNoPrice;
};

#endif  // APP_CONTROLS_LIVE_TIME_BAR_H_
