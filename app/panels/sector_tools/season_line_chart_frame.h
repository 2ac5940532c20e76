// SeasonLineChartFrame: the cross-hair tip of the seasonality chart: a
// frameless pop-up that lists, for the hovered day, each shown year's close
// in its curve colour (column 1, then column 2) and three summary rows
// (average, highest, lowest) in column 2. It never takes activation; mouse
// moves that land on it go on to the chart. The page clears, fills, places
// and shows it.
//
// UI thread only. The seasonality page owns it.
#ifndef APP_PANELS_SECTOR_TOOLS_SEASON_LINE_CHART_FRAME_H_
#define APP_PANELS_SECTOR_TOOLS_SEASON_LINE_CHART_FRAME_H_

#include <string>

#include "app/duilib_base/frame_base.h"

class SeasonLineChartFrame : public duilib_base::FrameBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"frame_layout\\season_line_chart_frame\\season_line_chart_frame.xml";
  static constexpr const wchar_t* kRowLayout =
      L"frame_layout\\season_line_chart_frame\\season_line_chart_frame_item.xml";
  // The height the rows of a column are counted against.
  static constexpr int kHeight = 272;

  explicit SeasonLineChartFrame(HWND owner);
  ~SeasonLineChartFrame() override;

  HWND GetHWND() const { return m_hWnd; }
  void SetDPI(int dpi);
  int dpi() const { return dpi_; }
  // Mouse moves over the tip go on to |chart| (in its window's points).
  void SetForwardTarget(DuiLib::CControlUI* chart) { chart_ = chart; }

  // Empties the date and the columns and resets the row counts.
  void ClearContent();
  void SetDate(const std::wstring& text);
  // A year's row: colour tag of |colour_index|, the year, "%.2lf" of the
  // close or "-" for -1.
  void AddYearItem(double value, int year, int colour_index);
  // A summary row in column 2: "-" for a value still at its start (the
  // largest double or the smallest positive double).
  void AddSummaryItem(double value, const std::wstring& label);
  int GetTipWidth() const;
  // The width the rows need: both pads and the shown columns.
  int ContentWidth() const;
  bool Visible() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }
  void Hide();

  // For tests: the texts of the rows of column |column| (1..3).
  std::wstring DateText() const;
  int RowCount(int column) const;
  std::wstring RowText(int column, int row, const wchar_t* label) const;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("SeasonLineChartMenus"); }
  void InitWindow() override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

 private:
  int Scale(int v) const { return v * dpi_ / 96; }
  DuiLib::CContainerUI* Column(int index) const;
  DuiLib::CControlUI* MakeRow();
  void CountRows(DuiLib::CControlUI* row);

  int dpi_ = 96;
  int rows_per_column_ = 0;
  int row_count_ = 0;
  DuiLib::CControlUI* chart_ = nullptr;  // Not owned.
  DuiLib::CControlUI* date_label_ = nullptr;
  DuiLib::CContainerUI* columns_[3] = {nullptr, nullptr, nullptr};
};

#endif  // APP_PANELS_SECTOR_TOOLS_SEASON_LINE_CHART_FRAME_H_
