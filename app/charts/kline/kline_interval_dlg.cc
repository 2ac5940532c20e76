/*
 * Shows the statistics of a chart's marked interval in a shared pop-up and turns clicks in it back
 * into changes of the selection. A chart reaches the pop-up through its sink: ShowRecord obtains
 * the dialog for the host window, binds the chart, fills the controls, then sizes the window from
 * the height that filling chose, and places it if asked. An edge button goes the other way, moving
 * the selection on the bound chart and having it fill the statistics again. The chart pointer is
 * borrowed, so the sink's destructor has to unbind it before the chart goes away.
 */
#include "app/charts/kline/kline_interval_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/charts/indicators/chart_draw.h"
#include "app/charts/kline/kline_chart.h"
#include "base/rise_fall_color.h"
#include "platform/sysapi/format.h"

namespace kline {

namespace {

// Shared by all charts of the process, so code reaching it through Current must check whom it
// serves at the moment.
HostPopup<CIntervalStatisticsDlg> g_dialog;

// Uses the same 1e-6 as BuildIntervalRecord, so both agree on what counts as no value.
bool Zero(double v) {
  return std::fabs(v) <= 1e-6;
}

}  // namespace

// The initial height is just a start value; ShowRecord resizes the window once SetData has chosen
// the real one.
CIntervalStatisticsDlg* CIntervalStatisticsDlg::GetInstance(HWND parent) {
  return g_dialog.ForHost(
      parent, [parent] { return new CIntervalStatisticsDlg(parent); }, _T("bjc"), kWidth,
      kInitialHeight);
}

CIntervalStatisticsDlg* CIntervalStatisticsDlg::Current() {
  return g_dialog.current();
}

void CIntervalStatisticsDlg::DestroyInstance() {
  g_dialog.Destroy();
}

// Release comes last because the dialog does not outlive its window: no member may be touched
// after it.
void CIntervalStatisticsDlg::OnFinalMessage(HWND hwnd) {
  FrameBase::OnFinalMessage(hwnd);
  g_dialog.Release(this);
}

// The second test catches a handle that is still stored although its window is gone.
bool CIntervalStatisticsDlg::HasWindow() const {
  return m_hWnd != nullptr && ::IsWindow(m_hWnd);
}

bool CIntervalStatisticsDlg::IsShown() const {
  return HasWindow() && ::IsWindowVisible(m_hWnd);
}

void CIntervalStatisticsDlg::Hide() {
  if (HasWindow())
    ::ShowWindow(m_hWnd, SW_HIDE);
}

// Fills three blocks: basic figures, money flow and overlays. The first two run only if each of
// their controls is found, so a skin that lacks one leaves that block as it was. Call this before
// height(), which it sets from the overlays and the setting.
void CIntervalStatisticsDlg::SetData(const KLineIntervalRecord& r) {
  count_ = r.count;
  auto find = [this](const std::wstring& name) { return m_pm.FindControl(name.c_str()); };
  // The position of a name here is the index used for c below, so both must change together. Names
  // are looked up exactly as written, "beign_time" included.
  static const wchar_t* const kNames[] = {
      L"name", L"code", L"beign_time", L"end_time", L"cycle_num", L"qsj", L"zzj", L"zg",   L"zd",
      L"jj",   L"zdz",  L"zdf",        L"zf",       L"zs",        L"je",  L"px",  L"yang", L"yin"};
  DuiLib::CControlUI* c[18] = {};
  bool basic = true;
  for (int i = 0; i < 18; ++i) {
    c[i] = find(kNames[i]);
    basic = basic && c[i] != nullptr;
  }
  auto color = [](DuiLib::CControlUI* control, double v) {
    control->SetAttribute(L"textcolor", GetRiseFallColor(v, 0).c_str());
  };
  if (basic) {
    c[0]->SetText(r.name.c_str());
    c[1]->SetText(r.code.c_str());
    c[2]->SetText(r.begin_time.c_str());
    c[3]->SetText(r.end_time.c_str());
    c[4]->SetText(std::to_wstring(r.count).c_str());
    c[5]->SetText(sysapi::FormatW(L"%0.2f", r.start_price).c_str());
    c[6]->SetText(sysapi::FormatW(L"%0.2f", r.end_price).c_str());
    c[7]->SetText(sysapi::FormatW(L"%0.2f", r.high).c_str());
    c[8]->SetText(sysapi::FormatW(L"%0.2f", r.low).c_str());
    c[9]->SetText(sysapi::FormatW(L"%0.2f", r.average).c_str());
    color(c[10], r.change);
    c[10]->SetText(sysapi::FormatW(L"%0.2f", r.change).c_str());
    // A start price within 1e-6 of 0 (or a price below 0) leaves no ratio.
    if (!r.has_ratios || r.start_price < 0 || r.end_price < 0) {
      c[11]->SetText(L"---");
    } else {
      color(c[11], r.change_ratio);
      color(c[9], r.change_ratio);
      c[11]->SetText(sysapi::FormatW(L"%0.2f%%", r.change_ratio * 100).c_str());
    }
    // Amplitude does not use the end price, so a negative end price blanks the ratio above but not
    // this value.
    if (!r.has_ratios || r.start_price < 0) {
      c[12]->SetText(L"---");
    } else {
      color(c[12], r.amplitude);
      c[12]->SetText(sysapi::FormatW(L"%0.2f%%", r.amplitude * 100).c_str());
    }
    c[13]->SetText(FormatNumberWanYi(static_cast<double>(r.volume)).c_str());
    c[14]->SetText(FormatNumberWanYi(r.amount).c_str());
    c[15]->SetText(std::to_wstring(r.flat).c_str());
    c[16]->SetText(std::to_wstring(r.rising).c_str());
    c[17]->SetText(std::to_wstring(r.falling).c_str());
  }
  // Indexes again tie names to code: 6 and 7 are the flow bars, 9 to 12 the four main and retail
  // bars, 13 to 18 their labels. Entry 0 only has to exist here; ShowRecord switches its
  // visibility.
  static const wchar_t* const kFlow[] = {L"mflow_layout",
                                         L"in_amount_ratio_label",
                                         L"out_amount_ratio_label",
                                         L"duo_amount_label",
                                         L"kong_amount_label",
                                         L"mf_hlayout",
                                         L"in_amount_bar",
                                         L"out_amount_bar",
                                         L"mf_main_retail_hlayout",
                                         L"main_in_bar",
                                         L"main_out_bar",
                                         L"retail_in_bar",
                                         L"retail_out_bar",
                                         L"main_buy_amount_label",
                                         L"main_sell_amount_label",
                                         L"net_main_amount_label",
                                         L"retail_buy_amount_label",
                                         L"retail_sell_amount_label",
                                         L"net_retail_amount_label"};
  DuiLib::CControlUI* f[19] = {};
  bool flow = true;
  for (int i = 0; i < 19; ++i) {
    f[i] = find(kFlow[i]);
    flow = flow && f[i] != nullptr;
  }
  if (flow) {
    if (Zero(r.inflow + r.outflow)) {
      f[5]->SetVisible(false);
      f[3]->SetText(L"---");
      f[4]->SetText(L"---");
    } else {
      f[5]->SetVisible(true);
      const double big = std::max(r.inflow, r.outflow);
      const double small = std::min(r.inflow, r.outflow);
      // The larger side gets the full 69 and the smaller is scaled to it: 200 against 50 gives 69
      // * 50 / 200, cut to 17. The minimum of 1 keeps a tiny flow visible.
      const int small_h = std::max(1, static_cast<int>(kBarHeight * small / big));
      // A side without flow is hidden, as the minimum height would otherwise still draw a line for
      // it.
      f[6]->SetVisible(!Zero(r.inflow));
      f[7]->SetVisible(!Zero(r.outflow));
      f[6]->SetFixedHeight(r.inflow >= r.outflow ? kBarHeight : small_h);
      f[7]->SetFixedHeight(r.outflow > r.inflow ? kBarHeight : small_h);
      f[1]->SetText(sysapi::FormatW(L"%0.2f%%", r.inflow_ratio * 100).c_str());
      f[2]->SetText(sysapi::FormatW(L"%0.2f%%", r.outflow_ratio * 100).c_str());
      f[3]->SetText(FormatNumberWanYi(r.inflow).c_str());
      f[4]->SetText(FormatNumberWanYi(r.outflow).c_str());
    }
    if (Zero(r.main_buy + r.main_sell + r.retail_buy + r.retail_sell)) {
      f[8]->SetVisible(false);
      for (int i = 13; i < 19; ++i)
        f[i]->SetText(L"---");
    } else {
      f[8]->SetVisible(true);
      f[15]->SetText(FormatNumberWanYi(r.main_net).c_str());
      f[18]->SetText(FormatNumberWanYi(r.retail_net).c_str());
      f[13]->SetText(FormatNumberWanYi(r.main_buy).c_str());
      f[16]->SetText(FormatNumberWanYi(r.retail_buy).c_str());
      f[14]->SetText(FormatNumberWanYi(r.main_sell).c_str());
      f[17]->SetText(FormatNumberWanYi(r.retail_sell).c_str());
      // Same order as controls 9 to 12, which the loop addresses as 9 + i. All four bars share one
      // scale, so they can be compared with each other.
      const double values[] = {r.main_buy, r.main_sell, r.retail_buy, r.retail_sell};
      const double largest = *std::max_element(std::begin(values), std::end(values));
      for (int i = 0; i < 4; ++i) {
        // The bar grows from the bottom, so its top edge is the missing share: 30 against a
        // largest of 40 gives 0.25 and the position "0,250,1000,1000", the lower three quarters.
        const double top = Zero(largest) ? 1.0 : 1.0 - values[i] / largest;
        wchar_t pos[96];
        std::swprintf(pos, 96, L"%d,%d,%d,%d", 0, static_cast<int>(top * 1000), 1000, 1000);
        f[9 + i]->SetAttribute(L"relativepos1000", pos);
        f[9 + i]->SetUserData(pos);
      }
    }
    // The dialog is reused, so rows of an earlier record are hidden before the overlay loop shows
    // those now needed.
    for (int k = 1; k <= 3; ++k) {
      if (auto* d = find(L"dj" + std::to_wstring(k)))
        d->SetVisible(false);
      if (auto* d = find(L"dj_zdf" + std::to_wstring(k)))
        d->SetVisible(false);
    }
  }
  // Overlay rows add 38 to the height and the setting adds 249: 253 + 38 + 249 = 540. The top
  // frame gets the height without the 249, so it has the same size with the setting on or off.
  const bool qjtj = g_nKLineSettingQjtj != 0;
  DuiLib::CControlUI* top = find(L"topFrame");
  if (!r.overlay_changes.empty()) {
    height_ = qjtj ? 540 : 291;
    if (top != nullptr)
      top->SetFixedHeight(291);
    int k = 1;
    for (const auto& [name, change] : r.overlay_changes) {
      // There are three rows. The map is sorted by name, so with more overlays the first three
      // names in that order are shown, not the first three added.
      if (k > 3)
        break;
      DuiLib::CControlUI* d = find(L"dj" + std::to_wstring(k));
      DuiLib::CControlUI* z = find(L"dj_zdf" + std::to_wstring(k));
      if (d != nullptr && z != nullptr) {
        d->SetVisible(true);
        z->SetVisible(true);
        d->SetText((name + L":").c_str());
        // An exact 0 covers both an unchanged overlay and one whose pre-close was near 0, so no
        // percentage is claimed.
        z->SetText(change == 0 ? L"--" : sysapi::FormatW(L"%0.2f%%", change * 100.0).c_str());
        z->SetAttribute(L"textcolor", GetRiseFallColor(change, 0).c_str());
      }
      ++k;
    }
  } else {
    height_ = qjtj ? 502 : 253;
    if (top != nullptr)
      top->SetFixedHeight(253);
  }
}

void CIntervalStatisticsDlg::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == nullptr)
    return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == _T("closebtn")) {
    // Closing gives up the selection on the chart, not just the window. With no chart bound there
    // is only the window to hide.
    if (chart_ != nullptr)
      chart_->ResetSelection();
    else
      Hide();
    return;
  }
  // The order encodes the argument of MoveSelectionEdge: 1 and 2 move the beginning back and
  // forward, 3 and 4 the end.
  static const wchar_t* const kEdges[] = {L"beign_time_pre_btn", L"beign_time_next_btn",
                                          L"end_time_pre_btn", L"end_time_next_btn"};
  for (int i = 0; i < 4; ++i) {
    if (name == kEdges[i] && chart_ != nullptr) {
      // The edge must move first, since the statistics are to describe the new selection.
      chart_->MoveSelectionEdge(i + 1);
      chart_->FillIntervalStatistics(false);
    }
  }
}

// By now the shared dialog may serve another chart, so it is touched only while still bound to
// this one. Unbinding keeps a later click from reaching a destroyed chart.
KLineIntervalDialogSink::~KLineIntervalDialogSink() {
  CIntervalStatisticsDlg* dialog = CIntervalStatisticsDlg::Current();
  if (dialog != nullptr && chart_ != nullptr && dialog->chart() == chart_) {
    dialog->SetChart(nullptr);
    dialog->Hide();
  }
}

void KLineIntervalDialogSink::ShowRecord(const KLineIntervalRecord& record,
                                         const RECT& chart,
                                         int start_x,
                                         int end_x,
                                         bool position) {
  // A null chart leaves the host null and ends the call just below, which is why chart_ is used
  // without a test after that.
  const HWND host = chart_ != nullptr ? chart_->GetHostWnd() : nullptr;
  CIntervalStatisticsDlg* dialog = host ? CIntervalStatisticsDlg::GetInstance(host) : nullptr;
  if (dialog == nullptr)
    return;
  dialog->SetChart(chart_);
  dialog->SetData(record);
  // A percentage: at 150 the width of 573 becomes 859. Without a paint manager the size stays
  // unscaled.
  const int scale = chart_->GetManager() != nullptr ? chart_->GetManager()->GetScale() : 100;
  auto* pm = dialog->GetPaintManager();
  if (pm != nullptr) {
    if (auto* c = pm->FindControl(L"mflow_layout"))
      c->SetVisible(record.day_period);
    if (auto* c = pm->FindControl(L"bottom_line"))
      c->SetVisible(!record.day_period);
  }
  // Computed on each call because the height varies with the overlays and the setting; it has to
  // follow SetData.
  const int w = CIntervalStatisticsDlg::kWidth * scale / 100;
  const int h = dialog->height() * scale / 100;
  ::SetWindowPos(dialog->GetHWND(), nullptr, 0, 0, w, h,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(dialog->GetHWND(), SW_SHOWNOACTIVATE);
  // Without this flag the window is refreshed where it stands, so a place the user dragged it to
  // is kept.
  if (!position)
    return;
  const int chart_w = chart.right - chart.left;
  const int chart_h = chart.bottom - chart.top;
  const int rel_start = start_x - chart.left, rel_end = end_x - chart.left;
  int x = 0;
  // Tries the left side, then the right, then the middle. With a width of 573 in a chart of 1400,
  // a start at 600 gives x = 17; a selection from 300 to 700 gives 710; one from 300 to 900 fits
  // on neither side and gives 413, over the selection.
  if (rel_start >= w + 10)
    x = rel_start - (w + 10);
  else if (rel_end + 10 + w <= chart_w)
    x = rel_end + 10;
  else
    x = (chart_w - w) / 2;
  // Centred vertically in the chart, then converted, because a pop-up is positioned in screen
  // coordinates.
  POINT pt{chart.left + x, chart.top + (chart_h - h) / 2};
  ::ClientToScreen(host, &pt);
  ::SetWindowPos(dialog->GetHWND(), nullptr, pt.x, pt.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Compares host windows, not charts as the destructor does, so any chart in the same host can hide
// the dialog.
void KLineIntervalDialogSink::Hide() {
  CIntervalStatisticsDlg* dialog = CIntervalStatisticsDlg::Current();
  if (dialog != nullptr && chart_ != nullptr && dialog->parent() == chart_->GetHostWnd())
    dialog->Hide();
}

}  // namespace kline
