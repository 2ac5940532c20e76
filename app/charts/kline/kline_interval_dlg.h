// CIntervalStatisticsDlg: the pop-up beside a K-line chart that shows the
// statistics of its marked interval (ends, bar count, start and end price,
// high, low, average, change, change ratio, amplitude, volume, amount,
// rising, falling and flat bars), the money-flow breakdown of a day chart
// and the changes of the overlaid stocks, with a back and a forward button
// at each end and a close button. One dialog serves the process and
// belongs to one chart host window at a time; asking for another host
// makes a new one. Its buttons act on the chart last given with SetChart.
//
// KLineIntervalDialogSink hands a chart's statistics to the dialog of the
// chart's host window, sizes it and places it beside the selection.
//
// UI thread only. The window is a tool pop-up ("bjc") that never takes the
// activation; when it is destroyed the dialog is deleted with it.
#ifndef APP_CHARTS_KLINE_KLINE_INTERVAL_DLG_H_
#define APP_CHARTS_KLINE_KLINE_INTERVAL_DLG_H_

#include "app/charts/host_popup.h"
#include "app/charts/kline/kline_interaction.h"
#include "app/duilib_base/frame_base.h"

namespace kline {

class CKLineChartPanelUI;

class CIntervalStatisticsDlg : public duilib_base::FrameBase {
 public:
  static constexpr int kWidth = 573;
  static constexpr int kInitialHeight = 30;
  static constexpr int kBarHeight = 69;

  static CIntervalStatisticsDlg* GetInstance(HWND parent);
  static CIntervalStatisticsDlg* Current();
  static void DestroyInstance();

  void SetChart(CKLineChartPanelUI* chart) { chart_ = chart; }
  CKLineChartPanelUI* chart() const { return chart_; }
  HWND parent() const { return parent_; }
  // Fills the controls and sets the window height (see height()).
  void SetData(const KLineIntervalRecord& record);
  // 540 / 291 by "kline_setting_qjtj" with overlay rows, 502 / 253 without.
  int height() const { return height_; }
  int count() const { return count_; }
  bool IsShown() const;
  void Hide();

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("fxtinfo\\interval_statistics.xml"); }
  void OnClick(DuiLib::TNotifyUI& msg) override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  friend class HostPopup<CIntervalStatisticsDlg>;
  explicit CIntervalStatisticsDlg(HWND parent) : parent_(parent) {}
  ~CIntervalStatisticsDlg() override = default;
  bool HasWindow() const;

  HWND parent_ = nullptr;
  CKLineChartPanelUI* chart_ = nullptr;  // not owned
  int height_ = 540;
  int count_ = 0;
};

class KLineIntervalDialogSink : public IKLineIntervalDialog {
 public:
  explicit KLineIntervalDialogSink(CKLineChartPanelUI* chart) : chart_(chart) {}
  ~KLineIntervalDialogSink() override;
  void ShowRecord(const KLineIntervalRecord& record,
                  const RECT& chart,
                  int start_x,
                  int end_x,
                  bool position) override;
  void Hide() override;

 private:
  CKLineChartPanelUI* chart_;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_INTERVAL_DLG_H_
