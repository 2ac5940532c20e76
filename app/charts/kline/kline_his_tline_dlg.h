// CKHis_TLineDlg: the history time-sharing dialog of a K-line chart, a
// child window of the chart's host that holds a second K-line chart
// ("his_tline") switched to the time-sharing period and shows one past day
// of the stock. The chart creates it on first use (ShowHisTLineDlg), keeps
// it and deletes it with itself. The window stays inside its parent: its
// size is limited to the parent's client area and a move keeps it one
// pixel inside the parent's window rectangle.
//
// UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_HIS_TLINE_DLG_H_
#define APP_CHARTS_KLINE_KLINE_HIS_TLINE_DLG_H_

#include <cstdint>
#include <string>

#include "app/duilib_base/frame_base.h"

namespace kline {

class CKLineChartPanelUI;

// " name code yyyy年mm月dd日 weekday" as the dialog's title.
std::wstring HisTLineTitle(const std::wstring& name,
                           const std::wstring& code,
                           int32_t date,
                           const std::wstring& weekday);
// |proposed| with its width and height limited to |limit| (no move).
RECT LimitSize(const RECT& proposed, SIZE limit);
// |proposed| moved (size kept) inside |parent| shrunk by one pixel on each
// side.
RECT KeepInside(const RECT& proposed, const RECT& parent);

class CKHis_TLineDlg : public duilib_base::FrameBase {
 public:
  CKHis_TLineDlg() = default;

  // Shows |date| of the stock; false without a window or hosted chart.
  bool SetStock(int16_t market,
                const std::wstring& code,
                const std::wstring& name,
                int32_t date,
                int32_t flag);
  void SetTitle(const std::wstring& text);

  CKLineChartPanelUI* hosted_chart() const { return m_pChart; }
  void SetHostedChartForTesting(CKLineChartPanelUI* chart) { m_pChart = chart; }
  bool maximised() const { return m_bMax; }
  const std::wstring& title() const { return m_strTitle; }

 protected:
  LPCTSTR GetWindowClassName() const override { return _T("CKHis_TLineDlg"); }
  DuiLib::CDuiString GetSkinFile() override { return _T("fxtinfo\\khis_tline.xml"); }
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, BOOL& handled) override;

 private:
  CKLineChartPanelUI* m_pChart = nullptr;
  DuiLib::CControlUI* m_pTitle = nullptr;
  int16_t m_nMarket = -1;
  std::wstring m_strCode;
  int32_t m_nDate = 0;
  int32_t m_nFlag = 0;
  bool m_bMax = false;
  std::wstring m_strTitle;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_HIS_TLINE_DLG_H_
