/*
 * Shows one fund's return distribution in a pop-up and runs the window from opening to
 * self-deletion. ShowRewardBelow places it by a button, hands over the fund with SetHolderData and
 * then calls ShowAt, which reads those ids, clears the old figures, sends the request and fills
 * the summary and pie at once. The bars stay hidden until OnReturnInvestList receives the answer
 * that carries request_id_. Loss of activation posts WM_CLOSE; OnFinalMessage then disconnects the
 * signal, runs the closed callback and deletes the object.
 */
#include "app/panels/private_funds/pe_reward_frame.h"

#include <algorithm>
#include <cmath>

#include "app/controls/bar_chart_ui.h"
#include "app/controls/chart_pie_ui.h"
#include "app/panels/private_funds/trade_record_area.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/number_format.h"
#include "platform/duikit/label_ui.h"
#include "platform/sysapi/format.h"

namespace {

// Red stands for a gain or zero and green for a loss, as is usual on Chinese markets.
constexpr DWORD kRed = 0xFFEA2827;
constexpr DWORD kGreen = 0xFF31ED24;
// Worst loss first, in the order of the counts array in OnReturnInvestList: entries 0 to 2 are
// losses, 3 to 5 profits. SetBars takes both label and colour from this index, so the two arrays
// must change together.
const wchar_t* const kBucketLabels[6] = {L"<-50%", L"20-50%", L"0-20%",
                                         L"0-20%", L"20-50%", L">50%"};

}  // namespace

PERewardFrame* PERewardFrame::Make(HWND parent) {
  auto* frame = new PERewardFrame;
  if (!frame->Create(parent, L"PERewardFrame", WS_POPUP | WS_CLIPCHILDREN | WS_BORDER,
                     WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT)) {
    delete frame;
    return nullptr;
  }
  // Connected once the window exists and disconnected in OnFinalMessage, so that no answer reaches
  // a deleted frame.
  data_wapi_signal::GetCommonSignals().sigGetCirHolderReturnInvestList.connect(
      frame, &PERewardFrame::OnReturnInvestList);
  return frame;
}

DuiLib::CDuiString PERewardFrame::GetSkinFile() {
  return (std::wstring(private_funds::kPeLayoutFolder) + L"private_equity_reward_frame.xml")
      .c_str();
}

DuiLib::CControlUI* PERewardFrame::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"CBarChartUI"))
    return new CBarChartUI;
  if (DuiLib::EqualNoCase(pstrClass, L"CChartPieUI"))
    return new CChartPieUI;
  return nullptr;
}

// The casts leave bars_ or pie_ null when the layout holds no such control or one of another
// class, so their users test them first.
void PERewardFrame::InitWindow() {
  bar_area_ = m_pm.FindControl(L"vlayout_rewardframe");
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"barchart_sm_reward"))
    bars_ = dynamic_cast<CBarChartUI*>(c);
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"pie_invest_preference"))
    pie_ = dynamic_cast<CChartPieUI*>(c);
  ResetCharts();
  ResetLabels();
}

std::wstring PERewardFrame::Text(const wchar_t* name) {
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  return c ? c->GetText().GetData() : std::wstring();
}

void PERewardFrame::SetHolderData(const data_wapi_signal::CirHolderData& data) {
  holderId = data.holderId;
  companyId = data.companyId;
  productsId = data.productsId;
  holderLinksType = data.holderLinksType;
  summary = data;
}

void PERewardFrame::ShowAt(int x, int y, int cx, int cy) {
  // SetWindowPos only places the window; SW_SHOWNORMAL activates it, and that activation is what
  // HandleMessage later sees lost.
  if (HWND w = GetHWND()) {
    ::SetWindowPos(w, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(w, SW_SHOWNORMAL);
  }
  ResetLabels();
  ResetCharts();
  // A holder id of 0 or less names no fund: nothing is asked.
  if (holderId > 0 && companyId != -1 && productsId != -1 && holderLinksType != -1)
    request_id_ = DataWapi::GetInstance()->GetCirHolderReturnInvestList(
        holderId, companyId, productsId, holderLinksType);
  ShowSummary();
}

void PERewardFrame::ResetLabels() {
  for (const wchar_t* n : {L"label_stock_count_operate", L"label_stock_count_current_hold",
                           L"label_hold_money_current", L"label_hold_period_avg"}) {
    if (DuiLib::CControlUI* c = m_pm.FindControl(n))
      c->SetText(L"");
  }
  // These three also get their colour back: ShowSummary sets none for a NaN, and the green of the
  // previous fund would remain.
  for (const wchar_t* n : {L"label_success_rate", L"label_return_avg", L"label_max_return_avg"}) {
    if (auto* c = static_cast<DuiLib::CLabelUI*>(
            m_pm.FindControl(n) ? m_pm.FindControl(n)->GetInterface(L"Label") : nullptr)) {
      c->SetText(L"");
      c->SetTextColor(kRed);
    }
  }
  if (pie_)
    pie_->RemoveAllItems();
}

void PERewardFrame::SetBars(const int counts[6], double maximum) {
  if (!bars_)
    return;
  BarChartData data;
  for (int i = 0; i < 6; ++i) {
    BarChartItem item;
    item.x_label = kBucketLabels[i];
    item.value_text = sysapi::FormatW(L"%d", counts[i]);
    // The segment is keyed by the count itself, with a pair of colours: greens for the loss
    // buckets, reds for the profit buckets.
    item.segments[counts[i]] = i < 3 ? std::make_pair(DWORD{0xFF59EC59}, DWORD{0xFF007A00})
                                     : std::make_pair(DWORD{0xFFFF5E71}, DWORD{0xFF920011});
    data.items.push_back(item);
  }
  data.minimum = 0;
  data.maximum = maximum;
  bars_->data = data;
  bars_->Invalidate();
}

void PERewardFrame::ResetCharts() {
  if (bar_area_)
    bar_area_->SetVisible(false);
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"lbl_loss"))
    c->SetText(L"0");
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"lbl_profit"))
    c->SetText(L"0");
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"lbl_date"))
    c->SetText(L"0000-00-00");
  const int zeros[6] = {0, 0, 0, 0, 0, 0};
  SetBars(zeros, 11);
  if (pie_)
    pie_->RemoveAllItems();
}

void PERewardFrame::ShowSummary() {
  auto set = [this](const wchar_t* n, const std::wstring& t) {
    if (DuiLib::CControlUI* c = m_pm.FindControl(n))
      c->SetText(t.c_str());
  };
  // Writes a rate with two decimals and colours it by sign. A control that is missing or is no
  // label is skipped.
  auto signed_set = [this](const wchar_t* n, double v) {
    DuiLib::CControlUI* c = m_pm.FindControl(n);
    auto* l = c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
    if (!l)
      return;
    l->SetText(sysapi::FormatW(L"%.2f%%", v).c_str());
    // NaN fails every comparison and would come out green, so it keeps the red from ResetLabels.
    if (!std::isnan(v))
      l->SetTextColor(v >= 0 ? kRed : kGreen);
  };
  set(L"label_stock_count_operate", sysapi::FormatW(L"%d", summary.stockCountOperate));
  set(L"label_stock_count_current_hold", sysapi::FormatW(L"%d", summary.stockCountCurrentHold));
  signed_set(L"label_success_rate", summary.successRate);
  signed_set(L"label_return_avg", summary.returnAvg);
  signed_set(L"label_max_return_avg", summary.maxReturnAvg);
  set(L"label_hold_money_current", miscutil::FormatAmountText(summary.holdMoneyCurrent));
  set(L"label_hold_period_avg", sysapi::FormatW(L"%.2f", summary.holdPeriodAvg));
  if (!pie_)
    return;
  pie_->RemoveAllItems();
  slices_.clear();
  for (const auto& [block, ratio] : summary.industryStatistics) {
    // Five is the size of kPalette and the number of legend rows; a sixth slice would read past
    // the palette.
    if (slices_.size() == 5)
      break;
    // The colour is taken before the sort, so it follows the industry's place in the statistics
    // and not its size. With ratios 10, 40 and 20 the 40 is listed first but keeps the second
    // palette colour.
    slices_.push_back(
        {sysapi::FormatW(L"%s %g%%", block.c_str(), ratio), ratio, kPalette[slices_.size()]});
  }
  std::stable_sort(slices_.begin(), slices_.end(),
                   [](const PieSlice& a, const PieSlice& b) { return a.value > b.value; });
  for (int p = 1; p <= 5; ++p) {
    DuiLib::CControlUI* label =
        m_pm.FindControl(sysapi::FormatW(L"label_pie_industry_%d", p).c_str());
    DuiLib::CControlUI* patch = m_pm.FindControl(sysapi::FormatW(L"label_color_%d", p).c_str());
    // Legend rows beyond the last slice are hidden through the colour patch's parent: with three
    // industries, rows 4 and 5 disappear.
    const bool shown = p <= static_cast<int>(slices_.size());
    if (shown) {
      const PieSlice& s = slices_[static_cast<size_t>(p - 1)];
      if (label) {
        label->SetText(s.text.c_str());
        label->SetToolTip(s.text.c_str());
      }
      if (patch)
        patch->SetBkColor(s.colour);
      pie_->AddItem(L"--", s.value, s.colour);
    }
    if (label && patch && patch->GetParent())
      patch->GetParent()->SetVisible(shown);
  }
  pie_->Invalidate();
  if (pie_->GetParent())
    pie_->GetParent()->Invalidate();
}

void PERewardFrame::OnReturnInvestList(
    int,
    const data_wapi_signal::GetCirHolderReturnInvestListRsp& rsp) {
  // The signal is shared, so answers to other requests arrive here too. An id of 0 means that this
  // frame has not asked yet.
  if (request_id_ == 0 || rsp.request.requestId != request_id_)
    return;
  // Only an answer with exactly one record can be shown; with none or several the bar area is
  // hidden.
  if (rsp.items.size() != 1) {
    if (bar_area_)
      bar_area_->SetVisible(false);
    return;
  }
  const auto& it = rsp.items[0];
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"lbl_loss"))
    c->SetText(sysapi::FormatW(L"%d", it.loss20 + it.loss50 + it.lossBeyond50).c_str());
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"lbl_profit"))
    c->SetText(sysapi::FormatW(L"%d", it.profit20 + it.profit50 + it.profitBeyond50).c_str());
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"lbl_date"))
    c->SetText(it.updateTime.c_str());
  const int counts[6] = {it.lossBeyond50, it.loss50,   it.loss20,
                         it.profit20,     it.profit50, it.profitBeyond50};
  const int largest = *std::max_element(counts, counts + 6);
  // Leaves room above the tallest bar and keeps small counts from filling the chart: a largest
  // count of 4 gives a maximum of 10, one of 20 gives 30.
  SetBars(counts, std::max(10.0, 1.5 * largest));
  if (bar_area_)
    bar_area_->SetVisible(true);
  fw::log::LogInfo(L"[PERewardFrame] buckets of [%d]: %d %d %d %d %d %d", holderId, counts[0],
                   counts[1], counts[2], counts[3], counts[4], counts[5]);
}

LRESULT PERewardFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_ACTIVATE) {
    // Posted, not sent, so that the window is not destroyed, and this object not deleted, while
    // the activation message is still being handled.
    if (LOWORD(wParam) == WA_INACTIVE && ::IsWindow(GetHWND()))
      ::PostMessage(GetHWND(), WM_CLOSE, 1, 0);
    return 0;
  }
  return FrameBase::HandleMessage(uMsg, wParam, lParam);
}

void PERewardFrame::OnFinalMessage(HWND hWnd) {
  fw::log::LogInfo(L"[PERewardFrame] closed");
  data_wapi_signal::GetCommonSignals().sigGetCirHolderReturnInvestList.disconnect(this);
  // The opener hears of the closing while the object still exists and can drop its pointer. The
  // delete comes last because nothing may touch a member after it.
  if (on_closed_)
    on_closed_();
  FrameBase::OnFinalMessage(hWnd);
  delete this;
}

namespace private_funds {

void ShowRewardBelow(DuiLib::CControlUI* button,
                     PERewardFrame** frame,
                     const std::weak_ptr<bool>& alive,
                     const data_wapi_signal::CirHolderData& data) {
  DuiLib::CPaintManagerUI* pm = button ? button->GetManager() : nullptr;
  if (!pm || !frame)
    return;
  // A frame that is still open is reused and only gets new data and a new place.
  if (!*frame) {
    *frame = PERewardFrame::Make(pm->GetPaintWindow());
    if (!*frame)
      return;
    (*frame)->set_on_closed([frame, alive] {
      // The callback may run after the view that holds the frame pointer is gone; writing through
      // it is allowed only while the flag lives and is true.
      if (!alive.expired() && *alive.lock())
        *frame = nullptr;
    });
  }
  // Scale is a percentage, with 100 in place of a value that is not positive. At 125 the size is
  // 607 by 592 (fractions dropped) and the DPI passed on is 120.
  const int scale = pm->GetScale() > 0 ? pm->GetScale() : 100;
  const int cx = 486 * scale / 100;
  const int cy = 474 * scale / 100;
  const RECT b = button->GetPos();
  // Right edges aligned, 10 pixels below the button, in client coordinates until ClientToScreen
  // converts them.
  POINT tl{b.right - cx, b.bottom + 10};
  ::ClientToScreen(pm->GetPaintWindow(), &tl);
  const int screen_cy = ::GetSystemMetrics(SM_CYSCREEN);
  // Example at scale 100 on a screen 1080 high: a top at 710 would end at 1184, so with the
  // button's top at 676 the frame moves to 676 - 10 - 474 = 192. It never goes above 0.
  if (screen_cy > 0 && tl.y + cy > screen_cy) {
    POINT top{b.left, b.top};
    ::ClientToScreen(pm->GetPaintWindow(), &top);
    tl.y = std::max<LONG>(0, top.y - 10 - cy);
  }
  data_wapi_signal::CirHolderData d;
  d.holderId = data.holderId;
  d.companyId = data.companyId;
  d.productsId = data.productsId;
  d.holderLinksType = data.holderLinksType;
  d.stockCountOperate = data.stockCountOperate;
  d.stockCountCurrentHold = data.stockCountCurrentHold;
  d.successRate = data.successRate;
  d.returnAvg = data.returnAvg;
  d.maxReturnAvg = data.maxReturnAvg;
  d.holdMoneyCurrent = data.holdMoneyCurrent;
  d.holdPeriodAvg = data.holdPeriodAvg;
  d.industryStatistics = data.industryStatistics;
  (*frame)->SetHolderData(d);
  (*frame)->SetDpi(96 * scale / 100);
  (*frame)->ShowAt(static_cast<int>(tl.x), static_cast<int>(tl.y), cx, cy);
}

}  // namespace private_funds
