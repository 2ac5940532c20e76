/*
 * Keeps a hidden pop-up ready and fills it with rows built from a row layout. A round starts with
 * ClearContent, which also forgets the column capacity; the first row added then fixes the
 * capacity for the rest of the round. Year rows should come before summary rows, because both can
 * land in column 2. ContentWidth belongs at the end, since a second column counts only once a row
 * has made it visible. Lengths are kept in 96-dpi units and pass through Scale.
 */
#include "app/panels/sector_tools/season_line_chart_frame.h"

#include <cfloat>

#include "app/panels/sector_tools/seasonal_data.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/sysapi/format.h"

namespace {
constexpr int kPad = 10;
constexpr int kSummaryWidth = 140;

DuiLib::CContainerUI* AsContainer(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
}
}  // namespace

SeasonLineChartFrame::SeasonLineChartFrame(HWND owner) {
  Create(owner, _T("SeasonLineChartMenus"), WS_POPUP, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, 0, 0,
         300, kHeight);
  if (m_hWnd)
    ::ShowWindow(m_hWnd, SW_HIDE);
}

SeasonLineChartFrame::~SeasonLineChartFrame() {
  // Windows destroys an owned pop-up together with its owner, so the handle may already be dead
  // here and is tested first.
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

void SeasonLineChartFrame::InitWindow() {
  date_label_ = m_pm.FindControl(L"lbl_date");
  const wchar_t* names[3] = {L"vlayout_season_column_1", L"vlayout_season_column_2",
                             L"vlayout_season_column_3"};
  // A name missing from the layout leaves a null entry, which is why the users of columns_ test
  // it.
  for (int i = 0; i < 3; ++i)
    columns_[i] = AsContainer(m_pm.FindControl(names[i]));
}

LRESULT SeasonLineChartFrame::HandleCustomMessage(UINT msg,
                                                  WPARAM wparam,
                                                  LPARAM lparam,
                                                  BOOL& handled) {
  // The point arrives in the tip's client coordinates and goes through the screen to those of the
  // chart's window. The signed GET_X/GET_Y macros keep negative coordinates intact.
  if (msg == WM_MOUSEMOVE && chart_ && chart_->GetManager()) {
    // The cross-hair follows the mouse over the tip as well.
    POINT pt{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    HWND target = chart_->GetManager()->GetPaintWindow();
    ::ClientToScreen(m_hWnd, &pt);
    ::ScreenToClient(target, &pt);
    ::PostMessage(target, WM_MOUSEMOVE, wparam, MAKELPARAM(pt.x, pt.y));
    handled = TRUE;
    return 0;
  }
  if (msg == WM_KILLFOCUS) {
    handled = TRUE;
    return 0;
  }
  handled = FALSE;
  return 0;
}

void SeasonLineChartFrame::SetDPI(int dpi) {
  // A zero or negative value would make Scale return nonsense, so the previous dpi stays in force.
  if (dpi <= 0)
    return;
  dpi_ = dpi;
  m_pm.SetDPI(dpi);
}

DuiLib::CContainerUI* SeasonLineChartFrame::Column(int index) const {
  return index >= 1 && index <= 3 ? columns_[index - 1] : nullptr;
}

void SeasonLineChartFrame::ClearContent() {
  if (date_label_)
    date_label_->SetText(L"");
  for (DuiLib::CContainerUI* c : columns_) {
    if (c)
      c->RemoveAll();
  }
  // Column 2 stays hidden until a row lands in it; otherwise ContentWidth would reserve room for
  // an empty column.
  if (columns_[1])
    columns_[1]->SetVisible(false);
  rows_per_column_ = 0;
  row_count_ = 0;
}

void SeasonLineChartFrame::SetDate(const std::wstring& text) {
  if (date_label_)
    date_label_->SetText(text.c_str());
}

DuiLib::CControlUI* SeasonLineChartFrame::MakeRow() {
  // The caller owns the returned row until a column accepts it, and must delete it if none does.
  DuiLib::CDialogBuilder builder;
  return builder.Create(kRowLayout, nullptr, nullptr, &m_pm);
}

void SeasonLineChartFrame::CountRows(DuiLib::CControlUI* row) {
  if (rows_per_column_ != 0)
    return;
  // At 96 dpi this is 272 - 16 - 22 = 234. A summary row of 14 plus 9 padding takes 23, so 234 /
  // 23 gives 10 rows. A row without height gives capacity 0, and no row is accepted.
  const int inner = Scale(kHeight) - 2 * Scale(8) - Scale(22);
  const RECT pad = row->GetPadding();
  const int height = Scale(row->GetFixedHeight() + pad.top + pad.bottom);
  rows_per_column_ = height > 0 ? inner / height : 0;
}

void SeasonLineChartFrame::AddYearItem(double value, int year, int colour_index) {
  DuiLib::CContainerUI* row = AsContainer(MakeRow());
  if (!row)
    return;
  // An index outside the palette falls back to the first colour instead of reading past the table.
  if (DuiLib::CControlUI* tag = row->FindSubControl(L"lbl_color_tag"))
    tag->SetBkColor(seasonal::kYearColours[colour_index >= 0 && colour_index < seasonal::kMaxYears
                                               ? colour_index
                                               : 0]);
  if (DuiLib::CControlUI* y = row->FindSubControl(L"lbl_year"))
    y->SetText(sysapi::FormatW(L"%d", year).c_str());
  if (DuiLib::CControlUI* v = row->FindSubControl(L"lbl_value"))
    v->SetText(value == -1.0 ? L"-" : sysapi::FormatW(L"%.2lf", value).c_str());
  CountRows(row);
  // Column 1 is filled before column 2. When both are full the row belongs to nobody and is
  // deleted below.
  for (int i = 1; i <= 2; ++i) {
    DuiLib::CContainerUI* column = Column(i);
    if (column && column->GetCount() < rows_per_column_) {
      column->SetVisible(true);
      column->Add(row);
      ++row_count_;
      return;
    }
  }
  delete row;
}

void SeasonLineChartFrame::AddSummaryItem(double value, const std::wstring& label) {
  DuiLib::CContainerUI* row = AsContainer(MakeRow());
  if (!row)
    return;
  if (DuiLib::CControlUI* tag = row->FindSubControl(L"lbl_color_tag"))
    tag->SetVisible(false);
  if (auto* y = dynamic_cast<DuiLib::CLabelUI*>(row->FindSubControl(L"lbl_year"))) {
    y->SetText(label.c_str());
    y->SetTextColor(0xFF63CAE7);
    y->SetFixedHeight(14);
    y->SetFixedWidth(80);
  }
  if (DuiLib::CControlUI* v = row->FindSubControl(L"lbl_value")) {
    const bool unset = value == DBL_MAX || value == DBL_MIN;
    v->SetText(unset ? L"-" : sysapi::FormatW(L"%.2lf", value).c_str());
  }
  // Height and padding must be set before CountRows, which reads both when this is the first row
  // of the round.
  row->SetFixedHeight(14);
  row->SetPadding(RECT{0, 9, 0, 0});
  row->SetFixedWidth(kSummaryWidth);
  CountRows(row);
  DuiLib::CContainerUI* column = Column(2);
  if (column && column->GetCount() < rows_per_column_) {
    column->SetVisible(true);
    column->SetFixedWidth(kSummaryWidth);
    column->Add(row);
    ++row_count_;
    return;
  }
  delete row;
}

int SeasonLineChartFrame::GetTipWidth() const {
  RECT rc{0, 0, 0, 0};
  if (m_hWnd)
    ::GetWindowRect(m_hWnd, &rc);
  return rc.right - rc.left;
}

int SeasonLineChartFrame::ContentWidth() const {
  // With two visible columns of 140 at 96 dpi: 2 * 10 + 140, then 140 + 10 more, so 310.
  int width = 2 * Scale(kPad) + (columns_[0] ? Scale(columns_[0]->GetFixedWidth()) : 0);
  for (int i = 1; i < 3; ++i) {
    if (columns_[i] && columns_[i]->IsVisible())
      width += Scale(columns_[i]->GetFixedWidth() + kPad);
  }
  return width;
}

void SeasonLineChartFrame::Hide() {
  if (Visible())
    ::ShowWindow(m_hWnd, SW_HIDE);
}

std::wstring SeasonLineChartFrame::DateText() const {
  return date_label_ ? date_label_->GetText().str() : std::wstring();
}

int SeasonLineChartFrame::RowCount(int column) const {
  DuiLib::CContainerUI* c = Column(column);
  return c ? c->GetCount() : 0;
}

std::wstring SeasonLineChartFrame::RowText(int column, int row, const wchar_t* label) const {
  DuiLib::CContainerUI* c = Column(column);
  if (!c || row < 0 || row >= c->GetCount())
    return std::wstring();
  DuiLib::CContainerUI* box = AsContainer(c->GetItemAt(row));
  DuiLib::CControlUI* l = box ? box->FindSubControl(label) : nullptr;
  return l ? l->GetText().str() : std::wstring();
}
