/*
 * Turns the statistics of a chart's marked interval into display values and shows them in one
 * pop-up strip shared through g_dialog. ShowInterval fetches the dialog of the chart's host, gives
 * it the chart, fills it from MakeIntervalRecord and then shows and places it. Button clicks go
 * back to that chart, which moves an end of the interval or clears it. The sink's destructor
 * detaches the chart so that a later click cannot reach a dead one.
 */
#include "app/charts/timesharing/fs_interval_dlg.h"

#include <cmath>
#include <cstdio>

#include "app/charts/indicators/chart_draw.h"
#include "base/rise_fall_color.h"
#include "platform/sysapi/format.h"

namespace fsline {

namespace {

HostPopup<FSIntervalStatisticsDlg> g_dialog;

std::wstring TimeText(int32_t day, int minutes) {
  wchar_t buf[32];
  // The day is a yyyymmdd number and the time is in minutes since midnight: 20240315 and 570 give
  // "03-15 09:30".
  std::swprintf(buf, 32, L"%.2d-%.2d %.2d:%.2d", day / 100 % 100, day % 100, minutes / 60,
                minutes % 60);
  return buf;
}

}  // namespace

FsIntervalRecord MakeIntervalRecord(const IntervalStatData& d,
                                    const std::wstring& name,
                                    const std::wstring& code,
                                    bool is_index) {
  FsIntervalRecord r;
  r.name = name;
  r.code = code;
  r.begin_time = TimeText(d.nBeginDay, d.nBeginTime);
  r.end_time = TimeText(d.nEndDay, d.nEndTime);
  // Both ends belong to the interval, so indexes 5 to 9 count as 5 points.
  r.count = d.nEndIndex - d.nBeginIndex + 1;
  r.start_price = d.dOpen;
  r.end_price = d.dClose;
  r.high = d.dHigh;
  r.low = d.dLow;
  r.volume = d.llVolume;
  r.amount = d.dAmount;
  // Points without data are skipped, so the mean is over the points seen.
  if (is_index)
    r.average = d.nPoints > 0 ? d.dPriceSum / d.nPoints : 0;
  else
    r.average = d.llVolume > 0 ? d.dAmount / static_cast<double>(d.llVolume) / 100 : 0;
  r.change = d.dClose - d.dOpen;
  // A start price of practically zero would make the division meaningless; the flag lets SetData
  // print dashes instead of a false 0%. From 10 to 10.5 the change is 0.5 and the ratio 0.05.
  r.has_change_ratio = std::fabs(d.dOpen) > 1e-6;
  r.change_ratio = r.has_change_ratio ? r.change / d.dOpen : 0;
  r.has_amplitude = std::fabs(d.dLow) > 1e-6;
  r.amplitude = r.has_amplitude ? (d.dHigh - d.dLow) / d.dLow : 0;
  return r;
}

FSIntervalStatisticsDlg* FSIntervalStatisticsDlg::GetInstance(HWND parent) {
  return g_dialog.ForHost(
      parent, [parent] { return new FSIntervalStatisticsDlg(parent); }, _T("bjc"), kWidth, kHeight);
}

FSIntervalStatisticsDlg* FSIntervalStatisticsDlg::Current() {
  return g_dialog.current();
}

void FSIntervalStatisticsDlg::DestroyInstance() {
  g_dialog.Destroy();
}

void FSIntervalStatisticsDlg::OnFinalMessage(HWND hwnd) {
  FrameBase::OnFinalMessage(hwnd);
  // Stays last: the dialog is deleted along with its window, so no member may be touched after
  // this.
  g_dialog.Release(this);
}

bool FSIntervalStatisticsDlg::HasWindow() const {
  // The handle is also checked with the system, as a stored value can outlive its window.
  return m_hWnd != nullptr && ::IsWindow(m_hWnd);
}

bool FSIntervalStatisticsDlg::IsShown() const {
  return HasWindow() && ::IsWindowVisible(m_hWnd);
}

void FSIntervalStatisticsDlg::Hide() {
  if (HasWindow())
    ::ShowWindow(m_hWnd, SW_HIDE);
}

void FSIntervalStatisticsDlg::SetData(const FsIntervalRecord& r) {
  static const wchar_t* const kNames[] = {
      L"name", L"code", L"beign_time", L"end_time", L"cycle_num", L"qsj", L"zzj", L"zg",
      L"zd",   L"jj",   L"zdz",        L"zdf",      L"zf",        L"zs",  L"je"};
  DuiLib::CControlUI* c[15] = {};
  // Every control is looked up before the first text is set, so a skin lacking one leaves the
  // strip as it was instead of half filled. The order of kNames fixes the indexes used below.
  for (int i = 0; i < 15; ++i) {
    c[i] = m_pm.FindControl(kNames[i]);
    if (c[i] == nullptr)
      return;
  }
  auto text = [&](int i, const std::wstring& t) { c[i]->SetText(t.c_str()); };
  auto color = [&](int i, double v) {
    c[i]->SetAttribute(L"textcolor", GetRiseFallColor(v, 0).c_str());
  };
  text(0, r.name);
  text(1, r.code);
  text(2, r.begin_time);
  text(3, r.end_time);
  text(4, std::to_wstring(r.count));
  text(5, sysapi::FormatW(L"%0.2f", r.start_price));
  text(6, sysapi::FormatW(L"%0.2f", r.end_price));
  text(7, sysapi::FormatW(L"%0.2f", r.high));
  text(8, sysapi::FormatW(L"%0.2f", r.low));
  text(9, sysapi::FormatW(L"%0.2f", r.average));
  color(10, r.change);
  text(10, sysapi::FormatW(L"%0.2f", r.change));
  color(11, r.change_ratio);
  // The average takes the colour of the interval's change, not one from its own value.
  color(9, r.change_ratio);
  // A start price or a low of 0 leaves no ratio to show.
  text(11, r.has_change_ratio ? sysapi::FormatW(L"%0.2f%%", r.change_ratio * 100) : L"---");
  color(12, r.amplitude);
  text(12, r.has_amplitude ? sysapi::FormatW(L"%0.2f%%", r.amplitude * 100) : L"---");
  text(13, FormatNumberWanYi(static_cast<double>(r.volume)));
  text(14, FormatNumberWanYi(r.amount));
}

void FSIntervalStatisticsDlg::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == nullptr)
    return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == _T("closebtn")) {
    // Clearing goes through the chart so that the marked interval goes too; without a chart there
    // is just the window to hide.
    if (chart_ != nullptr)
      chart_->ClearIntervalSelection();
    else
      Hide();
    return;
  }
  static const wchar_t* const kEdges[] = {L"beign_time_pre_btn", L"beign_time_next_btn",
                                          L"end_time_pre_btn", L"end_time_next_btn"};
  // The chart numbers the moves from 1: start back, start forward, end back, end forward. kEdges
  // must keep this order.
  for (int i = 0; i < 4; ++i)
    if (name == kEdges[i] && chart_ != nullptr)
      chart_->MoveIntervalEdge(i + 1);
}

void FsIntervalDialogSink::ShowInterval(const IntervalStatData& data,
                                        const RECT& near_rect,
                                        bool reposition) {
  const HWND host = chart_ != nullptr ? chart_->GetHostWnd() : nullptr;
  FSIntervalStatisticsDlg* dialog = host ? FSIntervalStatisticsDlg::GetInstance(host) : nullptr;
  if (dialog == nullptr)
    return;
  // Set on each call, because charts in the same host window share the dialog and its buttons must
  // act on the one shown last.
  dialog->SetChart(chart_);
  dialog->SetData(MakeIntervalRecord(data, chart_->strName, chart_->strCode,
                                     chart_->bIsIndex || chart_->bIsBlock));
  const int scale = chart_->GetManager() != nullptr ? chart_->GetManager()->GetScale() : 100;
  ::ShowWindow(dialog->GetHWND(), SW_SHOWNOACTIVATE);
  // The texts are refreshed either way; without reposition the strip stays where it is.
  if (!reposition)
    return;
  // Beside the interval: left of it when there is room, else right of it,
  // else centred over the chart; vertically centred on the chart.
  const int w = FSIntervalStatisticsDlg::kWidth * scale / 100;
  const int h = FSIntervalStatisticsDlg::kHeight * scale / 100;
  const int chart_w = near_rect.right - near_rect.left;
  const int chart_h = near_rect.bottom - near_rect.top;
  int x = 0;
  // At 100 percent w is 573. With nX1 at 600, x is 17; with nX1 at 300, nX2 at 400 and a chart
  // 1000 wide, 983 still fits and x is 410; with nX2 at 500 neither side fits and x is 213.
  if (chart_->nX1 >= w + 10)
    x = chart_->nX1 - w - 10;
  else if (chart_->nX2 + 10 + w <= chart_w)
    x = chart_->nX2 + 10;
  else
    x = (chart_w - w) / 2;
  POINT pt{near_rect.left + x, near_rect.top + (chart_h - h) / 2};
  ::ClientToScreen(host, &pt);
  ::SetWindowPos(dialog->GetHWND(), nullptr, pt.x, pt.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

FsIntervalDialogSink::~FsIntervalDialogSink() {
  FSIntervalStatisticsDlg* dialog = FSIntervalStatisticsDlg::Current();
  // Another chart may have taken the dialog over since, and then it is left showing that chart's
  // interval.
  if (dialog != nullptr && chart_ != nullptr && dialog->chart() == chart_) {
    dialog->SetChart(nullptr);
    dialog->Hide();
  }
}

void FsIntervalDialogSink::HideInterval() {
  FSIntervalStatisticsDlg* dialog = FSIntervalStatisticsDlg::Current();
  // Current is used rather than GetInstance, so hiding does not create a dialog.
  if (dialog != nullptr && chart_ != nullptr && dialog->parent() == chart_->GetHostWnd())
    dialog->Hide();
}

}  // namespace fsline
