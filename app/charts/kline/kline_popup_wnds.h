// Two small windows of the K-line chart:
// - CKLineLabelSelectWnd, the drop-down panel of eight check buttons that
//   switch the chart's event-mark labels on and off, with a refresh button.
//   A check button keeps its state in the source rectangle of its images (a
//   strip of four 108 × 30 cells: unchecked normal, unchecked hover, checked
//   hover, checked normal). The chart sees the new switches when the panel
//   loses the focus; the refresh button reloads the marks at once. The
//   panel deletes itself after it closed.
// - KLine_overlay, the entry window in which the user types the code, name
//   or pinyin of a security to overlay, with the matches in the search
//   edit's result pop-up (358 x 150, hidden when the window moves). Enter
//   ends it with result 1; the text stays readable after the window closed.
//
// UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_POPUP_WNDS_H_
#define APP_CHARTS_KLINE_KLINE_POPUP_WNDS_H_

#include <array>
#include <cstdint>
#include <string>

#include "app/charts/kline/kline_controls.h"
#include "app/controls/search_edit_ui.h"
#include "app/duilib_base/frame_base.h"
#include "platform/duikit/button_ui.h"
#include "platform/duikit/window_impl_base.h"

namespace kline {

// The switch names in the order of the chart's mark switches.
inline constexpr std::array<const wchar_t*, 8> kLabelSwitchNames = {
    L"klls_lhxw", L"klls_lhxj", L"klls_smbd", L"klls_nsmbd",
    L"klls_gmbd", L"klls_ggbd", L"klls_dzjy", L"klls_dybg"};

// The image attribute |image| with its source rectangle replaced by |cell|
// (the text up to and including "source=", then |cell|); |image| as it is
// when it names no source.
std::wstring WithImageSource(const std::wstring& image, const wchar_t* cell);
// Sets a check button to checked or unchecked by its images.
void SetLabelCheck(DuiLib::CButtonUI* button, bool checked);
// True when the button's normal image does not show the first cell.
bool IsLabelChecked(DuiLib::CButtonUI* button);

class CKLineLabelSelectWnd : public DuiLib::WindowImplBase {
 public:
  static constexpr int kWidth = 108;
  static constexpr int kHeight = 270;

  // |chart| is the chart control (the refresh button's notify goes to it
  // through |chart_pm|); |close| hears the closing. None is owned.
  CKLineLabelSelectWnd(const std::array<uint8_t, 8>& switches,
                       IKLineLabelSelectWndClose* close,
                       DuiLib::CControlUI* chart,
                       DuiLib::CPaintManagerUI* chart_pm);

  const std::array<uint8_t, 8>& switches() const { return m_bSwitch; }
  // The chart goes away: nothing is reported any more.
  void ForgetOwner();
  // Reads the check states, reports them once, and closes.
  void CloseAndReport();
  // For a panel whose window never came.
  void DeleteWithoutWindow() { delete this; }

  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout\\kline\\KLineLabelSelectWnd.xml");
  }
  LPCTSTR GetWindowClassName() const override { return _T("KLineLabelSelect"); }
  LRESULT OnKillFocus(UINT msg, WPARAM wp, LPARAM lp, BOOL& handled) override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  ~CKLineLabelSelectWnd() override = default;

  std::array<uint8_t, 8> m_bSwitch{};
  DuiLib::CButtonUI* m_pFresh = nullptr;
  std::array<DuiLib::CButtonUI*, 8> m_pChecks{};
  IKLineLabelSelectWndClose* m_pClose;
  DuiLib::CControlUI* m_pChart;
  DuiLib::CPaintManagerUI* m_pChartPM;
  bool m_bClosing = false;
};

class KLine_overlay : public duilib_base::FrameBase {
 public:
  static constexpr int kWidth = 190;
  static constexpr int kHeight = 100;
  static constexpr int kSearchPopupWidth = 358;
  static constexpr int kSearchPopupHeight = 150;

  KLine_overlay() = default;
  ~KLine_overlay() override = default;

  void InitWindow() override;
  // The text of "search_key" (kept when Enter closed the window).
  std::wstring text() const;
  // The search edit "search_key" with its result pop-up; null without it.
  CSearchEditUI* search_edit() const;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("frame_layout\\kline\\kline_overlay.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("KLine_overlay"); }
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, BOOL& handled) override;

 private:
  DuiLib::CControlUI* m_pSearch = nullptr;
  std::wstring m_strText;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_POPUP_WNDS_H_
