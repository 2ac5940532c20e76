// The chart's half of the stock compare window: the window's notifies, the
// compared stock shown as the one overlay, and the change of both stocks
// over the compared interval.
#include <algorithm>
#include <cmath>

#include "app/charts/kline/kline_compare.h"
#include "app/charts/kline/kline_controls.h"
#include "app/charts/kline/kline_data.h"
#include "app/charts/kline/kline_services.h"
#include "app/charts/kline/kline_stock_compare.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/winc.h"

namespace kline {
namespace {

// (close of the end bar − pre-close of the begin bar) / |pre-close|; 0 when
// the pre-close is about 0.
float IntervalChange(const KLineBar& begin, const KLineBar& end) {
  // The divisor is the absolute pre-close, so the sign follows the price move even when an
  // adjusted pre-close is negative. Pre-close 10 and end close 12 give 0.2; pre-close -2 and end
  // close -1 give 0.5.
  const double base = std::fabs(begin.preClose);
  return base > 1e-6 ? static_cast<float>((end.close - begin.preClose) / base) : 0.f;
}

// The bar map an overlay draws, writable.
BarMap* DrawnBars(KLStruct::OverlayStock* o) {
  // The address in shown is compared with the overlay's two buffers; any other value, null
  // included, yields bars.
  if (o->shown == &o->front)
    return &o->front;
  if (o->shown == &o->back)
    return &o->back;
  return &o->bars;
}

}  // namespace

KLineStockCompare::KLineStockCompare(KLineData& data, IKLineCompareHost& host)
    : data_(data), host_(host) {}

KLineStockCompare::~KLineStockCompare() {
  DeleteWindow();
}

void KLineStockCompare::DeleteWindow() {
  delete m_pCompareWnd;
  m_pCompareWnd = nullptr;
}

void KLineStockCompare::PrepareWindow(KLine_Stock_Compare* window) {
  // Both callbacks capture this, so the window must not outlive this object; the destructor
  // deletes it.
  window->SetNotify(
      [this](const std::wstring& type, int param) { host_.CompareNotify(type, param); });
  window->SetSearch([this](const std::wstring& text) {
    std::vector<KLine_Stock_Compare::Hit> hits;
    for (const OverlayHit& hit : host_.CompareControls().SearchMarket(text))
      hits.push_back({hit.market, hit.code, hit.name});
    return hits;
  });
}

// The caller sets the two interval indexes first. m_pCompareWnd is assigned before the run because
// Begin, FollowSelection and Restore reach the window through it while the run is still in
// progress. If either end has no bar, the window is deleted without being run.
void KLineStockCompare::Show(int kind) {
  const KLineSeries& series = data_.Series();
  DeleteWindow();
  m_pCompareWnd = new KLine_Stock_Compare(kind);
  KLine_Stock_Compare* window = m_pCompareWnd;
  PrepareWindow(window);
  window->SetKind(kind);
  window->SetStock1(static_cast<int16_t>(series.m_nMarket), series.m_strCode, series.m_strName);
  const KLineBar* begin =
      m_nCmpBeginIndex == kNoneIndex ? nullptr : series.GetShowItem(m_nCmpBeginIndex);
  const KLineBar* end = m_nCmpEndIndex == kNoneIndex ? nullptr : series.GetShowItem(m_nCmpEndIndex);
  if (begin != nullptr && end != nullptr) {
    window->SetDates(begin->date, end->date);
    host_.CompareControls().RunStockCompare(host_.CompareHostWnd(), window);
  }
  DeleteWindow();
}

void KLineStockCompare::Begin() {
  KLineSeries& series = data_.Series();
  host_.CompareClearOverlays();
  if (m_pCompareWnd == nullptr)
    return;
  int16_t market = 0;
  std::wstring code, name;
  m_pCompareWnd->GetStock2(&market, &code, &name);
  // The slot moves from the free list into the overlay. Without a free slot or a chosen code
  // nothing is added.
  if (!series.m_dequeOverlaySlot.empty() && !code.empty()) {
    KLStruct::OverlayStock o;
    o.market = static_cast<uint16_t>(market);
    o.code = code;
    o.codeA = sysapi::WideToGbk(code);
    o.name = name;
    o.slot = series.m_dequeOverlaySlot.front();
    series.m_dequeOverlaySlot.pop_front();
    o.qx = QXInfo(market, o.codeA);
    std::sort(o.qx.begin(), o.qx.end(),
              [](const KLStruct::QXItem& a, const KLStruct::QXItem& b) { return a.date < b.date; });
    // std::move is only a cast, so the key is still computed from an intact o.codeA before the
    // assignment empties o.
    series.m_mapOverlay[KLineSeries::OverlayKey(market, o.codeA)] = std::move(o);
    series.m_mapOverlaySaved = series.m_mapOverlay;
    series.SelectShowData();
  }
  if (series.m_mapOverlay.empty())
    return;
  const KLineBar* begin =
      m_nCmpBeginIndex == kNoneIndex ? nullptr : series.GetShowItem(m_nCmpBeginIndex);
  const KLineBar* end = m_nCmpEndIndex == kNoneIndex ? nullptr : series.GetShowItem(m_nCmpEndIndex);
  m_pCompareWnd->SetStock1Change(begin && end ? IntervalChange(*begin, *end) : 0.f);
  // Cleared before the requests go out, so that Waiting holds until UpdateChange has found both
  // ends.
  m_bCompareDone = false;
  // Taking begin() as the compared stock relies on the overlays having been cleared above.
  const KLStruct::OverlayStock& compared = series.m_mapOverlay.begin()->second;
  data_.OverlayHQReq(compared.market, compared.codeA);
  // As many bars as the shown stock holds, so both ends of the interval come.
  data_.KLineOverlaySyncReq(
      int64_t{series.TodayDate()} * 10000,
      series.m_pCurPeriodData ? static_cast<int32_t>(series.m_pCurPeriodData->size()) : 0, true);
}

bool KLineStockCompare::Waiting() const {
  return m_pCompareWnd != nullptr && m_pCompareWnd->GetHWND() != nullptr &&
         ::IsWindowVisible(m_pCompareWnd->GetHWND()) && !m_bCompareDone;
}

// True means nothing is left to wait for; false means the bars held so far lack an end of the
// interval.
bool KLineStockCompare::OnOverlayBars() {
  if (!Waiting())
    return true;
  UpdateChange();
  return m_bCompareDone;
}

void KLineStockCompare::UpdateChange() {
  KLineSeries& series = data_.Series();
  if (m_pCompareWnd == nullptr)
    return;
  int16_t market = 0;
  std::wstring code, name;
  m_pCompareWnd->GetStock2(&market, &code, &name);
  const int32_t key = KLineSeries::OverlayKey(market, sysapi::WideToGbk(code));
  auto found = series.m_mapOverlay.find(key);
  if (key == 0 || found == series.m_mapOverlay.end())
    return;
  const KLineBar* begin =
      m_nCmpBeginIndex == kNoneIndex ? nullptr : series.GetShowItem(m_nCmpBeginIndex);
  const KLineBar* end = m_nCmpEndIndex == kNoneIndex ? nullptr : series.GetShowItem(m_nCmpEndIndex);
  if (begin == nullptr || end == nullptr)
    return;
  const BarMap* drawn = DrawnBars(&found->second);
  // Bars are keyed by date times 10000, so 20240115 becomes 202401150000. That exceeds 32 bits,
  // hence the int64_t.
  auto b = drawn->find(int64_t{begin->date} * 10000);
  auto e = drawn->find(int64_t{end->date} * 10000);
  if (b == drawn->end() || e == drawn->end()) {
    m_bCompareDone = false;
    return;
  }
  m_bCompareDone = true;
  // Each drawn bar's pre-close is the close before it, as adjusted.
  for (auto& [k, o] : series.m_mapOverlay) {
    BarMap* bars = DrawnBars(&o);
    double previous = 0;
    bool first = true;
    for (auto& [bk, bar] : *bars) {
      // The first bar has no predecessor and takes its own open. Closes 10, 11, 12 with a first
      // open of 9.5 give pre-closes 9.5, 10, 11. Repeating the pass changes nothing, as it reads
      // only opens and closes.
      bar.preClose = first ? bar.open : previous;
      previous = bar.close;
      first = false;
    }
  }
  // This has to follow the loop, because the begin bar's pre-close was rewritten there. The
  // iterators stay valid, since no bar was inserted or erased.
  m_pCompareWnd->SetStock2Change(IntervalChange(b->second, e->second));
}

void KLineStockCompare::FollowSelection(int sel_begin, int sel_end) {
  if (m_pCompareWnd == nullptr || sel_begin == kNoneIndex || sel_end == kNoneIndex)
    return;
  // A selection dragged leftwards arrives reversed: 40 and 25 are stored as 25 and 40.
  m_nCmpBeginIndex = std::min(sel_begin, sel_end);
  m_nCmpEndIndex = std::max(sel_begin, sel_end);
  const KLineBar* begin = data_.Series().GetShowItem(m_nCmpBeginIndex);
  const KLineBar* end = data_.Series().GetShowItem(m_nCmpEndIndex);
  if (begin != nullptr && end != nullptr)
    m_pCompareWnd->SetDates(begin->date, end->date);
}

void KLineStockCompare::Restore() {
  if (m_pCompareWnd == nullptr)
    return;
  // The close is posted, not carried out here, because the request comes from the window itself
  // while its modal loop runs. Show deletes the object once that loop has ended.
  if (m_pCompareWnd->GetHWND() != nullptr)
    ::PostMessageW(m_pCompareWnd->GetHWND(), WM_CLOSE, 1, 0);
  host_.CompareClearOverlays();
}

}  // namespace kline
