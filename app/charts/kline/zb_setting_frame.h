// ZBSettingFrame: the money-flow indicator settings dialog ("指标设置") of
// one of the four money-flow indicators: the days the flow is summed over
// (1, 3, 5, 10, 13, 15 or a number of 1 to 250 typed in) and the graph
// style (1 area, 2 same-direction bars, 3 opposite bars).
//
// It opens with the options of an MFSettingChoice selected: the graph
// default of the indicator (3 for "主力资金", "龙虎资金" and "散户资金", 1
// for "净资金流") under the saved choice. The day and graph options set
// periodDays and graphStyle as they are selected; clicking into the edit
// selects the custom option. Confirming with the custom option reads the
// edit: a count outside 1..250, an empty box or text that is no whole
// number shows the error line and keeps the dialog open; otherwise the
// dialog closes with 1, the chosen days and graph left in its fields. The
// default button selects 1 day and the indicator's graph default; cancel
// and the close button close with 0.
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
  static constexpr int kMinDays = 1;
  static constexpr int kMaxDays = 250;
  static constexpr const wchar_t* kLayout = L"frame_layout/zb_setting_frame/zb_setting.xml";

  explicit ZBSettingFrame(const MFSettingChoice& start);
  ~ZBSettingFrame() override = default;

  // The chosen number of days and graph style; the indicator's name.
  int periodDays = 1;
  int graphStyle = 1;
  std::wstring indicatorName;

  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

  // The default button: 1 day and the indicator's graph default (a name
  // outside the four keeps the graph).
  void OnDefault();
  // The confirm button: closes with 1 unless the custom count is invalid,
  // which shows the error line instead.
  void OnOk();
  // The typed count of the custom option: true with |days| set when the
  // text is a whole number of 1 to 250 (leading zeros and blanks are
  // fine, "05" is 5; anything after the digits is not).
  static bool ParseCustomDays(const std::wstring& text, int* days);
  // True while the error line shows.
  bool ErrorShown() const;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("ZBSettingFrame"); }
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  // The edit's own events: gaining the focus selects the custom option.
  bool OnPeriodEditEvent(void* param);
  void Select(const wchar_t* name);
  bool IsSelected(const wchar_t* name);
  void ShowError(bool show);

  MFSettingChoice start_;
  DuiLib::CEditUI* edit_period_ = nullptr;     // Owned by the layout.
  DuiLib::CControlUI* error_label_ = nullptr;  // Owned by the layout.
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_ZB_SETTING_FRAME_H_
