// ZBSettingFrame: the money-flow indicator settings dialog ("指标设置"): the
// days the flow is summed over (1, 3, 5, 10, 13, 15 or a number typed in)
// and the graph style (1 area, 2 same-direction bars, 3 opposite bars). It
// opens with the options of an MFSettingChoice selected and ends with 1 when
// confirmed, the chosen days and graph left in its fields; a typed day count
// outside 1..999 keeps the dialog open.
//
// UI thread only. Run modal by its creator, which deletes it.
#ifndef APP_CHARTS_KLINE_ZB_SETTING_FRAME_H_
#define APP_CHARTS_KLINE_ZB_SETTING_FRAME_H_

#include <string>

#include "app/charts/kline/kline_controls.h"
#include "app/duilib_base/frame_base.h"

namespace kline {

class ZBSettingFrame : public duilib_base::FrameBase {
 public:
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 318;

  explicit ZBSettingFrame(const MFSettingChoice& start) : start_(start) {
    days = start.days;
    graph = start.graph;
  }
  ~ZBSettingFrame() override = default;

  int days = 1;
  int graph = 1;

  void InitWindow() override;
  // Reads the options back; false when the typed day count is not valid.
  bool ReadControls();

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout\\kline\\zb_setting_frame.xml");
  }
  LPCTSTR GetWindowClassName() const override { return _T("ZBSettingFrame"); }
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  MFSettingChoice start_;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_ZB_SETTING_FRAME_H_
