// The chart's half of the stock compare window: the window's notifies, the
// compared stock shown as the one overlay, and the change of both stocks
// over the compared interval.
#include <algorithm>
#include <cmath>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_compare.h"
#include "app/charts/kline/kline_controls.h"
#include "app/charts/kline/kline_services.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/winc.h"

namespace kline {
namespace {

// (close of the end bar − pre-close of the begin bar) / |pre-close|; 0 when
// the pre-close is about 0.
float IntervalChange(const KLineBar& begin, const KLineBar& end) {
  const double base = std::fabs(begin.preClose);
  return base > 1e-6 ? static_cast<float>((end.close - begin.preClose) / base) : 0.f;
}

// The bar map an overlay draws, writable.
BarMap* DrawnBars(KLStruct::OverlayStock* o) {
  if (o->shown == &o->front)
    return &o->front;
  if (o->shown == &o->back)
    return &o->back;
  return &o->bars;
}

}  // namespace

void CKLineChartPanelUI::PrepareCompareWindow(KLine_Stock_Compare* window) {
  window->SetNotify([this](const std::wstring& type, int param) {
    if (DuiLib::CPaintManagerUI* pm = GetManager())
      pm->SendNotify(this, type.c_str(), static_cast<WPARAM>(param), 0, false);
  });
  window->SetSearch([this](const std::wstring& text) {
    std::vector<KLine_Stock_Compare::Hit> hits;
    for (const OverlayHit& hit : ControlHost().SearchMarket(text))
      hits.push_back({hit.market, hit.code, hit.name});
    return hits;
  });
}

void CKLineChartPanelUI::BeginCompareStock() {
  RemoveAllOverlays();
  ResetCurShowData(false);
  if (m_pCompareWnd == nullptr)
    return;
  int16_t market = 0;
  std::wstring code, name;
  m_pCompareWnd->GetStock2(&market, &code, &name);
  if (!m_dequeOverlaySlot.empty() && !code.empty()) {
    KLStruct::OverlayStock o;
    o.market = static_cast<uint16_t>(market);
    o.code = code;
    o.codeA = sysapi::WideToGbk(code);
    o.name = name;
    o.slot = m_dequeOverlaySlot.front();
    m_dequeOverlaySlot.pop_front();
    o.qx = QXInfo(market, o.codeA);
    std::sort(o.qx.begin(), o.qx.end(),
              [](const KLStruct::QXItem& a, const KLStruct::QXItem& b) { return a.date < b.date; });
    m_mapOverlay[OverlayKey(market, o.codeA)] = std::move(o);
    m_mapOverlaySaved = m_mapOverlay;
    SelectShowData();
  }
  if (m_mapOverlay.empty())
    return;
  const KLineBar* begin = m_nCmpBeginIndex == kNoneIndex ? nullptr : GetShowItem(m_nCmpBeginIndex);
  const KLineBar* end = m_nCmpEndIndex == kNoneIndex ? nullptr : GetShowItem(m_nCmpEndIndex);
  m_pCompareWnd->SetStock1Change(begin && end ? IntervalChange(*begin, *end) : 0.f);
  m_bCompareDone = false;
  const KLStruct::OverlayStock& compared = m_mapOverlay.begin()->second;
  m_data.OverlayHQReq(compared.market, compared.codeA);
  // As many bars as the shown stock holds, so both ends of the interval come.
  KLineOverlaySyncReq(int64_t{TodayDate()} * 10000,
                      m_pCurPeriodData ? static_cast<int32_t>(m_pCurPeriodData->size()) : 0, true);
}

bool CKLineChartPanelUI::CompareWindowWaiting() const {
  return m_pCompareWnd != nullptr && m_pCompareWnd->GetHWND() != nullptr &&
         ::IsWindowVisible(m_pCompareWnd->GetHWND()) && !m_bCompareDone;
}

void CKLineChartPanelUI::UpdateCompareChange() {
  if (m_pCompareWnd == nullptr)
    return;
  int16_t market = 0;
  std::wstring code, name;
  m_pCompareWnd->GetStock2(&market, &code, &name);
  const int32_t key = OverlayKey(market, sysapi::WideToGbk(code));
  auto found = m_mapOverlay.find(key);
  if (key == 0 || found == m_mapOverlay.end())
    return;
  const KLineBar* begin = m_nCmpBeginIndex == kNoneIndex ? nullptr : GetShowItem(m_nCmpBeginIndex);
  const KLineBar* end = m_nCmpEndIndex == kNoneIndex ? nullptr : GetShowItem(m_nCmpEndIndex);
  if (begin == nullptr || end == nullptr)
    return;
  const BarMap* drawn = DrawnBars(&found->second);
  auto b = drawn->find(int64_t{begin->date} * 10000);
  auto e = drawn->find(int64_t{end->date} * 10000);
  if (b == drawn->end() || e == drawn->end()) {
    m_bCompareDone = false;
    return;
  }
  m_bCompareDone = true;
  // Each drawn bar's pre-close is the close before it, as adjusted.
  for (auto& [k, o] : m_mapOverlay) {
    BarMap* bars = DrawnBars(&o);
    double previous = 0;
    bool first = true;
    for (auto& [bk, bar] : *bars) {
      bar.preClose = first ? bar.open : previous;
      previous = bar.close;
      first = false;
    }
  }
  m_pCompareWnd->SetStock2Change(IntervalChange(b->second, e->second));
}

void CKLineChartPanelUI::FollowCompareSelection() {
  if (m_pCompareWnd == nullptr || m_nSelBegin == kNoneIndex || m_nSelEnd == kNoneIndex)
    return;
  m_nCmpBeginIndex = std::min(m_nSelBegin, m_nSelEnd);
  m_nCmpEndIndex = std::max(m_nSelBegin, m_nSelEnd);
  const KLineBar* begin = GetShowItem(m_nCmpBeginIndex);
  const KLineBar* end = GetShowItem(m_nCmpEndIndex);
  if (begin != nullptr && end != nullptr)
    m_pCompareWnd->SetDates(begin->date, end->date);
}

}  // namespace kline
