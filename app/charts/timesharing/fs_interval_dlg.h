// FSIntervalStatisticsDlg: the strip beside a time-sharing chart that shows
// the statistics of its marked interval (ends, point count, start and end
// price, high, low, average, change, change in percent, amplitude, volume,
// amount), with a back and a forward button at each end and a close button.
// One dialog serves the process; it belongs to one chart host window at a
// time, and asking for another host makes a new one. The buttons act on the
// chart last given with SetChart.
//
// FsIntervalDialogSink hands a chart's interval statistics to the dialog of
// the chart's host window and places it beside the interval.
//
// UI thread only. The dialog's window is a tool pop-up ("bjc") that never
// takes the activation; when it is destroyed the dialog is deleted with it.
#ifndef APP_CHARTS_TIMESHARING_FS_INTERVAL_DLG_H_
#define APP_CHARTS_TIMESHARING_FS_INTERVAL_DLG_H_

#include <cstdint>
#include <string>

#include "app/charts/host_popup.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/duilib_base/frame_base.h"

namespace fsline {

// What the dialog shows.
struct FsIntervalRecord {
  std::wstring name;
  std::wstring code;
  std::wstring begin_time;  // "MM-DD hh:mm"
  std::wstring end_time;
  int count = 0;
  double start_price = 0;
  double end_price = 0;
  double high = 0;
  double low = 0;
  double average = 0;
  double change = 0;
  double change_ratio = 0;  // 0 when the start price is 0
  double amplitude = 0;     // against the low; 0 when the low is 0
  bool has_change_ratio = false;
  bool has_amplitude = false;
  int64_t volume = 0;  // hands
  double amount = 0;
};

// The record of the chart's statistics |d|: |is_index| (an index or a
// block) averages the point prices, others take amount / hands / 100.
FsIntervalRecord MakeIntervalRecord(const IntervalStatData& d,
                                    const std::wstring& name,
                                    const std::wstring& code,
                                    bool is_index);

class FSIntervalStatisticsDlg : public duilib_base::FrameBase {
 public:
  static constexpr int kWidth = 573;
  static constexpr int kHeight = 30;

  // The dialog of |parent| (see FxtInfoFrame::GetInstance for the rules).
  static FSIntervalStatisticsDlg* GetInstance(HWND parent);
  static FSIntervalStatisticsDlg* Current();
  static void DestroyInstance();

  void SetChart(CFSLineChartPanelUI* chart) { chart_ = chart; }
  CFSLineChartPanelUI* chart() const { return chart_; }
  HWND parent() const { return parent_; }
  // Fills the controls; nothing unless all of them exist.
  void SetData(const FsIntervalRecord& record);
  bool IsShown() const;
  void Hide();

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("fxtinfo\\interval_statistics_fs.xml"); }
  void OnClick(DuiLib::TNotifyUI& msg) override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  friend class HostPopup<FSIntervalStatisticsDlg>;
  explicit FSIntervalStatisticsDlg(HWND parent) : parent_(parent) {}
  ~FSIntervalStatisticsDlg() override = default;
  bool HasWindow() const;

  HWND parent_ = nullptr;
  CFSLineChartPanelUI* chart_ = nullptr;  // not owned
};

class FsIntervalDialogSink : public IIntervalSink {
 public:
  explicit FsIntervalDialogSink(CFSLineChartPanelUI* chart) : chart_(chart) {}
  FsIntervalDialogSink& operator=(const FsIntervalDialogSink&) = default;
  // Hides the dialog and makes it forget the chart when it is this one's.
  ~FsIntervalDialogSink() override;
  void ShowInterval(const IntervalStatData& data, const RECT& near_rect, bool reposition) override;
  void HideInterval() override;

 private:
  CFSLineChartPanelUI* chart_;
};

}  // namespace fsline

#endif  // APP_CHARTS_TIMESHARING_FS_INTERVAL_DLG_H_
