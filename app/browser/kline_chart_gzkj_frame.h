// KLineChartGZKJFrame: the tip of the valuation line chart
// (CLineChartValSExUI): a frameless pop-up beside the chart that lists, for
// the hovered date, one row per line (its colour, the band's multiple or the
// caption, and the value). It never takes the focus and lets the mouse
// through to the chart below. The chart clears, fills, sizes and places it;
// the program installs it as the chart's tip (SetValuationTipFrameFactory).
//
// UI thread only. The chart owns it.
#ifndef APP_BROWSER_KLINE_CHART_GZKJ_FRAME_H_
#define APP_BROWSER_KLINE_CHART_GZKJ_FRAME_H_

#include <memory>
#include <string>

#include "app/controls/chart_tip_frames.h"
#include "app/duilib_base/frame_base.h"

class KLineChartGZKJFrame : public duilib_base::FrameBase, public app_controls::IValuationTipFrame {
 public:
  static constexpr const wchar_t* kLayout = L"frame_layout\\kline\\kline_chart_gzkj_frame.xml";
  static constexpr const wchar_t* kRowLayout =
      L"frame_layout\\kline\\kline_chart_gzkj_frame_item.xml";

  // A hidden window over |owner|; |chart_manager| gives the DPI scale.
  KLineChartGZKJFrame(HWND owner,
                      DuiLib::CPaintManagerUI* chart_manager,
                      DuiLib::CControlUI* chart);
  ~KLineChartGZKJFrame() override;

  // The program's factory of the valuation charts' tips.
  static std::unique_ptr<app_controls::IValuationTipFrame> Make(HWND owner,
                                                                DuiLib::CPaintManagerUI* manager,
                                                                DuiLib::CControlUI* chart);

  // app_controls::IValuationTipFrame
  HWND GetHWND() const override { return m_hWnd; }
  void SetDPI(int dpi) override;
  void ClearContent() override;
  void SetDate(int yyyymmdd, const std::wstring& text) override;
  void AddTextItem(double value, const std::wstring& text, DWORD color) override;
  void AddValueItem(double multiple, double value, DWORD color) override;
  int GetTipHeight() override;
  int GetRowCount() const override { return row_count_; }
  int GetColumnWidth() const override;

  int rows_per_column() const { return rows_per_column_; }
  std::wstring DateText() const;
  // The texts of row |index|: multiple or caption, and value.
  std::wstring RowText(int index, const wchar_t* label) const;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("SeasonLineChartMenus"); }
  void InitWindow() override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

 private:
  int Scale(int v) const;
  DuiLib::CControlUI* MakeRow(DWORD color, const std::wstring& times, double value);
  void CountRowsPerColumn(DuiLib::CControlUI* row);
  // Adds |row| (owned) to the column, or deletes it; |capped| keeps the
  // column within its rows.
  void AddRow(DuiLib::CControlUI* row, bool capped);

  DuiLib::CPaintManagerUI* chart_manager_ = nullptr;  // Not owned.
  int row_count_ = 0;
  int rows_per_column_ = 0;
  DuiLib::CControlUI* date_label_ = nullptr;
  DuiLib::CContainerUI* column_ = nullptr;
};

#endif  // APP_BROWSER_KLINE_CHART_GZKJ_FRAME_H_
