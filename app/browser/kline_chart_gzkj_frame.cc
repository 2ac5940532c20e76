/*
 * Fills a tip window with rows built from a layout and tells the chart how large to make it. Both
 * kinds of row pass through MakeRow, which builds the row, and AddRow, which hands it to the
 * column or deletes it. The first row after ClearContent sets how many rows a capped fill may
 * have. Sizes are scaled by the chart's paint manager, not by the tip's own.
 */
#include "app/browser/kline_chart_gzkj_frame.h"

#include "platform/duikit/dialog_builder.h"
#include "platform/sysapi/format.h"

namespace {
// The window height of the layout, from which the rows per column follow.
constexpr int kLayoutHeight = 150;
}  // namespace

KLineChartGZKJFrame::KLineChartGZKJFrame(HWND owner,
                                         DuiLib::CPaintManagerUI* chart_manager,
                                         DuiLib::CControlUI*)
    : chart_manager_(chart_manager) {
  Create(owner, _T("SeasonLineChartMenus"), WS_POPUP,
         WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_LAYERED, 0, 0, 220, kLayoutHeight);
  if (m_hWnd)
    ::ShowWindow(m_hWnd, SW_HIDE);
}

KLineChartGZKJFrame::~KLineChartGZKJFrame() {
  // An owned pop-up is destroyed together with its owner, so the stored handle may be stale by
  // now.
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

std::unique_ptr<app_controls::IValuationTipFrame>
KLineChartGZKJFrame::Make(HWND owner, DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* chart) {
  auto frame = std::make_unique<KLineChartGZKJFrame>(owner, manager, chart);
  // A frame without a window is dropped here, so a caller gets null and never a tip that cannot be
  // shown.
  if (!frame->GetHWND())
    return nullptr;
  return frame;
}

void KLineChartGZKJFrame::InitWindow() {
  date_label_ = m_pm.FindControl(L"lbl_date");
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"vlayout_column_1"))
    column_ = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"));
}

LRESULT KLineChartGZKJFrame::HandleCustomMessage(UINT msg, WPARAM, LPARAM, BOOL& handled) {
  if (msg == WM_NCHITTEST) {
    // The mouse goes through to the chart below.
    handled = TRUE;
    // Windows passes the hit on only to windows of the same thread, which holds while chart and
    // tip share the UI thread.
    return HTTRANSPARENT;
  }
  if (msg == WM_KILLFOCUS) {
    handled = TRUE;
    return 0;
  }
  handled = FALSE;
  return 0;
}

int KLineChartGZKJFrame::Scale(int v) const {
  // A missing manager or a scale of 0 counts as 100 percent; the division drops fractions, so 150
  // at 125 percent gives 187.
  const int scale =
      chart_manager_ && chart_manager_->GetScale() > 0 ? chart_manager_->GetScale() : 100;
  return v * scale / 100;
}

void KLineChartGZKJFrame::SetDPI(int dpi) {
  if (dpi > 0)
    m_pm.SetDPI(dpi);
}

void KLineChartGZKJFrame::ClearContent() {
  if (date_label_)
    date_label_->SetText(L"");
  if (column_)
    column_->RemoveAll();
  // Zero makes the next AddRow measure again, so a changed scale counts from the next fill on.
  rows_per_column_ = 0;
  row_count_ = 0;
}

void KLineChartGZKJFrame::SetDate(int, const std::wstring& text) {
  if (date_label_)
    date_label_->SetText(text.c_str());
}

DuiLib::CControlUI* KLineChartGZKJFrame::MakeRow(DWORD color,
                                                 const std::wstring& times,
                                                 double value) {
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* row = builder.Create(kRowLayout, nullptr, nullptr, &m_pm);
  if (!row)
    return nullptr;
  auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  if (box) {
    if (DuiLib::CControlUI* tag = box->FindSubControl(L"lbl_color_tag"))
      tag->SetBkColor(color);
    if (auto* t = dynamic_cast<DuiLib::CLabelUI*>(box->FindSubControl(L"lbl_times"))) {
      t->SetText(times.c_str());
      t->SetTextColor(color);
    }
    if (DuiLib::CControlUI* v = box->FindSubControl(L"lbl_value"))
      v->SetText(sysapi::FormatW(L"%.2lf", value).c_str());
  }
  return row;
}

void KLineChartGZKJFrame::CountRowsPerColumn(DuiLib::CControlUI* row) {
  if (rows_per_column_ != 0)
    return;
  // At 100 percent 150 - 20 - 12 leaves 118, so rows 20 high with no padding would give 5. A row
  // of no height gives 0, which lets no capped row in.
  const int inner = Scale(kLayoutHeight) - 2 * Scale(10) - Scale(12);
  const RECT pad = row->GetPadding();
  const int row_height = Scale(row->GetFixedHeight()) + Scale(pad.top + pad.bottom);
  rows_per_column_ = row_height > 0 ? inner / row_height : 0;
}

void KLineChartGZKJFrame::AddRow(DuiLib::CControlUI* row, bool capped) {
  if (!row || !column_) {
    delete row;
    return;
  }
  CountRowsPerColumn(row);
  // Add must come last: once it succeeds the column owns the row, and on a refusal the delete
  // below is still this method's duty.
  if ((!capped || column_->GetCount() < rows_per_column_) && column_->Add(row)) {
    ++row_count_;
    return;
  }
  delete row;
}

void KLineChartGZKJFrame::AddTextItem(double value, const std::wstring& text, DWORD color) {
  AddRow(MakeRow(color, text, value), true);
}

void KLineChartGZKJFrame::AddValueItem(double multiple, double value, DWORD color) {
  AddRow(MakeRow(color, sysapi::FormatW(L"%.2lfx", multiple), value), false);
}

int KLineChartGZKJFrame::GetTipHeight() {
  DuiLib::CControlUI* date_row = date_label_ ? date_label_->GetParent() : nullptr;
  const bool one = column_ && column_->GetCount() == 1;
  // The padding has to follow the row count, so ask for the height after the rows are in; an empty
  // column gets the tall form.
  if (date_row)
    date_row->SetPadding(one ? RECT{10, 16, 0, 16} : RECT{10, 10, 0, 10});
  return Scale(one ? 74 : 150);
}

int KLineChartGZKJFrame::GetColumnWidth() const {
  return column_ ? column_->GetFixedWidth() : 0;
}

std::wstring KLineChartGZKJFrame::DateText() const {
  return date_label_ ? date_label_->GetText().str() : std::wstring();
}

std::wstring KLineChartGZKJFrame::RowText(int index, const wchar_t* label) const {
  if (!column_ || index < 0 || index >= column_->GetCount())
    return std::wstring();
  auto* box =
      static_cast<DuiLib::CContainerUI*>(column_->GetItemAt(index)->GetInterface(L"Container"));
  DuiLib::CControlUI* c = box ? box->FindSubControl(label) : nullptr;
  return c ? c->GetText().str() : std::wstring();
}
