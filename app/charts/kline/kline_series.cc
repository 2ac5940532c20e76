// KLineSeries: identity, period maps, live bars and ex-rights copies of
// the K-line chart, without any window or paint.
#include "app/charts/kline/kline_series.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <iterator>

#include "app/charts/kline/kline_services.h"
#include "base/log.h"
#include "constants/startup_date.h"

namespace kline {
namespace {

// These are the keys ResetCycleData creates entries for. GetCycleData refuses anything outside 0
// to 10, so a further period has to be added in both places.
constexpr int kPeriods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// The casts to unsigned char are needed because tolower is undefined for negative char values,
// which bytes above 127 can be.
bool SameCodeNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Zero and negative prices fall under the 0.01 bound, so a field that was never filled counts as
// missing just like the two marker values.
bool PriceMissing(double p) {
  return p < 0.01 || p == data_center::kNoValueDouble || p == DBL_MAX;
}

// Today's day bar from a quote snapshot; false without a previous close.
bool BarFromSnapshot(const StockHqRecord& hq, int32_t date, KLineBar* bar) {
  // The previous close is the last fallback for the prices below, so without it no bar can be made
  // and |bar| is left untouched.
  if (PriceMissing(hq.preClosePrice))
    return false;
  *bar = KLineBar{};
  bar->date = date;
  bar->preClose = hq.preClosePrice;
  // Before the first trade the bar is flat: with a previous close of 10.00 and neither open nor
  // last price, all four prices are 10.00; with a last price of 10.20 they are all 10.20.
  if (PriceMissing(hq.openPrice)) {
    const double p = PriceMissing(hq.lastPrice) ? hq.preClosePrice : hq.lastPrice;
    bar->open = bar->high = bar->low = bar->close = p;
  } else {
    bar->open = hq.openPrice;
    bar->high = PriceMissing(hq.highPrice) ? hq.openPrice : hq.highPrice;
    bar->low = PriceMissing(hq.lowPrice) ? hq.openPrice : hq.lowPrice;
    bar->close = PriceMissing(hq.lastPrice) ? hq.openPrice : hq.lastPrice;
  }
  // The no-value markers become 0 here, so they can't enter sums or volume tests as real
  // quantities.
  bar->amount = hq.amount == data_center::kNoValueDouble ? 0 : hq.amount;
  bar->volume = hq.volume == data_center::kNoValueInt64 ? 0 : hq.volume;
  return true;
}

// The weekday before |date| (the Friday before a Monday).
int64_t PreviousWeekday(int64_t date) {
  int64_t days = 0;
  // A date that can't be converted yields 0.
  if (!DaysFromDate(date, &days))
    return 0;
  const int wd = WeekdayOf(date);
  // A Monday steps back three days and other days one. Holidays play no part.
  return DateFromDays(days - (wd == 1 ? 3 : 1));
}

// A constant-time check on size and end keys; keys in the middle are not compared. Two empty maps
// count as different, which sends MergePage to the full adjustment.
bool SameKeysAtEnds(const BarMap& a, const BarMap& b) {
  return a.size() == b.size() && !a.empty() && a.begin()->first == b.begin()->first &&
         a.rbegin()->first == b.rbegin()->first;
}

}  // namespace

// A bar already held under a page key is overwritten. For the shown period ResetCycleData must
// have run first, since the full adjustment at the end dereferences m_pCurPeriodData.
bool KLineSeries::MergePage(int period, const BarMap& bars) {
  KLStruct::CycleData* cycle = GetCycleData(period);
  if (!cycle) {
    fw::log::LogError(L"CKLineChartPanelUI::InitData,pCurPeriodData = NULL");
    return false;
  }
  // The page's keys rise and mostly sit side by side: each goes in by the
  // place of the one before.
  BarMap& held = cycle->bars;
  // Adjusted copies in step with the shown series (same keys at both ends
  // and as many) need only the page and today's bar adjusted; otherwise
  // the whole series is.
  const bool in_step = period == m_nPeriod && &held == m_pCurPeriodData && !bars.empty() &&
                       !held.empty() && !IsCyclePeriod(period) && !IsMinutePeriod(period) &&
                       !m_vecQXData.empty() && SameKeysAtEnds(held, m_mapFrontQX) &&
                       SameKeysAtEnds(held, m_mapBackQX);
  // The in-step test has to come before this insertion, because new keys make the held bars differ
  // from the copies. The lower bound is the right place for the first key whether or not it is
  // already held.
  auto hint = bars.empty() ? held.end() : held.lower_bound(bars.begin()->first);
  for (const auto& [key, bar] : bars)
    hint = std::next(held.insert_or_assign(hint, key, bar));
  // Pages of other periods are only stored; today's bar and the adjusted copies belong to the
  // shown period.
  if (period != m_nPeriod)
    return false;
  // Noted before today's bar is updated, so the second range below runs from the old last bar
  // onward and takes in today's bar whether it replaced that one or was appended after it.
  const int64_t newest = held.empty() ? 0 : held.rbegin()->first;
  UpdateTodayItem();
  if (in_step) {
    AdjustSeriesRangePairInto(held, bars.begin()->first, bars.rbegin()->first, m_vecQXData,
                              &m_mapFrontQX, &m_mapBackQX);
    AdjustSeriesRangePairInto(held, newest, INT64_MAX, m_vecQXData, &m_mapFrontQX, &m_mapBackQX);
  }
  // Today's bar landing anywhere but at the end leaves the copies short.
  if (!in_step || !SameKeysAtEnds(held, m_mapFrontQX) || !SameKeysAtEnds(held, m_mapBackQX))
    AddQXData(*m_pCurPeriodData);
  return true;
}

// Market 1 with code "600000" gives 1600000. Reading ends at the first character that is not a
// digit.
int32_t KLineSeries::OverlayKey(int market, const std::string& code) {
  int64_t v = 0;
  for (char c : code) {
    if (c < '0' || c > '9')
      break;
    v = v * 10 + (c - '0');
    if (v >= 1000000)
      break;
  }
  return static_cast<int32_t>(int64_t{market} * 1000000 + v);
}

// Leading zeros vanish, so "000001" gives 1, and a code that doesn't start with a digit gives 0.
// Reading stops once the value passes 214748364: "12345678901" gives 1234567890.
int32_t KLineSeries::CodeNumber() const {
  int64_t v = 0;
  for (char c : m_strCodeA) {
    if (c < '0' || c > '9')
      break;
    v = v * 10 + (c - '0');
    if (v > INT32_MAX / 10)
      break;
  }
  return static_cast<int32_t>(v);
}

// The cast brings |market| to the width of m_nMarket, so -1 equals the initial 0xFFFF.
bool KLineSeries::IsShownStock(int market, const std::string& code) const {
  return static_cast<uint16_t>(market) == m_nMarket && SameCodeNoCase(code, m_strCodeA);
}

int32_t KLineSeries::TodayDate() const {
  // The market's trade date; the program's date until the market has one.
  const int32_t d = TradeDate(static_cast<int16_t>(m_nMarket));
  return d > 0 ? d : StartupDate.load();
}

std::vector<Session> KLineSeries::Sessions() const {
  std::vector<Session> s = TradeSessions(static_cast<int16_t>(m_nMarket));
  return s.empty() ? AShareSessions() : s;
}

// Call this after m_nPeriod is set. Bars already in the period maps survive, so going back to a
// period finds its earlier pages.
void KLineSeries::ResetCycleData() {
  m_stHq = StockHqRecord();
  for (int form = 0; form < 3; ++form)
    m_mapLastBar[form] = KLineBar{};
  m_eHisDataType = KLStruct::eHisDataNone;
  if (m_mapCycleData.empty()) {
    for (int p : kPeriods)
      m_mapCycleData[p] = KLStruct::CycleData{};
  }
  // A map found by GetCycleData takes precedence over this choice. The pointer stays valid as
  // entries are added, because unordered_map doesn't move its elements.
  m_pCurPeriodData = IsTimeSharing(m_nPeriod) ? &m_mapTLineBars : nullptr;
  if (auto* cycle = GetCycleData(m_nPeriod))
    m_pCurPeriodData = &cycle->bars;
  // Must come last, as it copies the pointer chosen above.
  SelectShowData();
}

// Null for a period out of range, and also until ResetCycleData has created the entries.
KLStruct::CycleData* KLineSeries::GetCycleData(int period) {
  if (period < 0 || period > 10)
    return nullptr;
  auto it = m_mapCycleData.find(period);
  return it == m_mapCycleData.end() ? nullptr : &it->second;
}

// Only pointers are set, so later edits to the maps show through at once. Run it again when the
// mode or period changes, or when ex-rights data arrives or goes away.
void KLineSeries::SelectShowData() {
  if (m_vecQXData.empty() || m_nQXType == kQXNone || !m_pCurPeriodData || IsTimeSharing(m_nPeriod))
    m_pShowData = m_pCurPeriodData;
  else
    m_pShowData = m_nQXType == kQXFront ? &m_mapFrontQX : &m_mapBackQX;
  for (auto& [key, o] : m_mapOverlay) {
    // Each overlay is judged by its own ex-rights list, so one may show raw bars beside another
    // that is adjusted.
    if (o.qx.empty() || m_nQXType == kQXNone)
      o.shown = &o.bars;
    else
      o.shown = m_nQXType == kQXFront ? &o.front : &o.back;
  }
}

// False only when there is no current series. Otherwise the observer is told even if nothing
// changed, with equal counts.
bool KLineSeries::UpdateTodayItem() {
  if (!m_pCurPeriodData)
    return false;
  BarMap& cur = *m_pCurPeriodData;
  const size_t old_count = cur.size();
  if (IsDayBased(m_nPeriod)) {
    // An empty code marks a snapshot not yet received, the state ResetCycleData leaves.
    if (!m_stHq.code.empty()) {
      const int32_t date = m_stHq.tradeDate != data_center::kNoValueInt && m_stHq.tradeDate > 0
                               ? m_stHq.tradeDate
                               : TodayDate();
      // Date 20240610 becomes key 202406100000.
      const int64_t key = int64_t{date} * 10000;
      const int64_t volume = m_stHq.volume == data_center::kNoValueInt64 ? 0 : m_stHq.volume;
      // A snapshot without volume must not overwrite a last bar under the same key that already
      // has some, such as one delivered by a page.
      const bool need = cur.empty() || cur.rbegin()->first != key ||
                        cur.rbegin()->second.volume <= 0 || volume != 0;
      KLineBar bar{};
      if (need && BarFromSnapshot(m_stHq, date, &bar)) {
        if (m_nPeriod == kPeriodDay) {
          // Only the raw day bar changes here; MergePage or AddQXDataLast brings the adjusted
          // copies up to date. The longer periods hand over all three maps at once.
          cur[key] = bar;
        } else {
          // The newest week to year bar is rebuilt from the day bars, so a
          // day seen again replaces its share instead of adding it twice.
          m_mapDayForCycle[key] = bar;
          RebuildNewestBucket(m_mapDayForCycle, m_nPeriod, m_vecQXData, &cur, &m_mapFrontQX,
                              &m_mapBackQX);
        }
        // Slot 0 is the raw bar, 1 the front-adjusted and 2 the back-adjusted one.
        m_mapLastBar[0] = bar;
        m_mapLastBar[1] = AdjustedBar(bar, kQXFront, m_vecQXData);
        m_mapLastBar[2] = AdjustedBar(bar, kQXBack, m_vecQXData);
      }
    } else if (m_nPeriod == kPeriodDay && !cur.empty()) {
      const int32_t today = TodayDate();
      const KLineBar newest = cur.rbegin()->second;
      const int64_t key = int64_t{today} * 10000;
      // Without a snapshot, a flat bar stands in for today only if the series ends exactly one
      // weekday earlier. If Friday closed at 10.50, Monday gets 10.50 for all four prices and no
      // volume; an older series gets nothing.
      if (today > 0 && newest.date == PreviousWeekday(today) && !cur.count(key)) {
        KLineBar bar = newest;
        bar.date = today;
        bar.open = bar.high = bar.low = bar.close = newest.close;
        bar.amount = 0;
        bar.volume = 0;
        cur[key] = bar;
        m_mapLastBar[0] = bar;
        m_mapLastBar[1] = AdjustedBar(bar, kQXFront, m_vecQXData);
        m_mapLastBar[2] = AdjustedBar(bar, kQXBack, m_vecQXData);
      }
    }
  } else if (IsMinutePeriod(m_nPeriod) && !m_mapTodayMin.empty()) {
    BuildMinuteItems(&cur, m_mapTodayMin, m_nPeriod, Sessions());
  }
  if (observer_)
    observer_->OnTodayItemUpdated(static_cast<int>(old_count), static_cast<int>(cur.size()));
  return true;
}

// |form| tells which series |map| is: 0 raw, 1 front, 2 back. The rebuild writes all three, so the
// other two are scratch copies dropped on return.
bool KLineSeries::MergeIntoCycleItem(BarMap* map, const KLineBar& bar, int form) {
  if (bar.volume == 0 || !IsCyclePeriod(m_nPeriod))
    return false;
  // The day store feeds the raw series, so for the same date the raw bar in slot 0 is preferred
  // over |bar|, which may be an adjusted form.
  m_mapDayForCycle[int64_t{bar.date} * 10000] =
      m_mapLastBar[0].date == bar.date ? m_mapLastBar[0] : bar;
  BarMap scratch_a, scratch_b;
  BarMap* front = form == 1 ? map : &scratch_a;
  BarMap* back = form == 2 ? map : &scratch_b;
  BarMap scratch_raw;
  BarMap* raw = form == 0 ? map : &scratch_raw;
  if (form != 0)
    *raw = *m_pCurPeriodData;
  if (form != 1)
    *front = m_mapFrontQX;
  if (form != 2)
    *back = m_mapBackQX;
  const bool ok = RebuildNewestBucket(m_mapDayForCycle, m_nPeriod, m_vecQXData, raw, front, back);
  m_mapLastBar[form] = bar;
  return ok;
}

// Only the raw bars change; AddQXDataOverLay refreshes the adjusted copies. Every path returns
// true, so the result doesn't tell whether a bar was written.
bool KLineSeries::UpdateOverlayTodayItem(KLStruct::OverlayStock* o, const StockHqRecord& hq) {
  o->hq = hq;
  if (!hq.code.empty()) {
    const int32_t date =
        hq.tradeDate != data_center::kNoValueInt && hq.tradeDate > 0 ? hq.tradeDate : TodayDate();
    const int64_t key = int64_t{date} * 10000;
    const int64_t volume = hq.volume == data_center::kNoValueInt64 ? 0 : hq.volume;
    // Same guard as in UpdateTodayItem: a bar with volume is not replaced by a snapshot without
    // any.
    if (!o->bars.empty() && o->bars.rbegin()->first == key && o->bars.rbegin()->second.volume > 0 &&
        volume == 0)
      return true;
    KLineBar bar{};
    if (!BarFromSnapshot(hq, date, &bar))
      return true;
    o->bars[key] = bar;
  }
  return true;
}

bool KLineSeries::AddQXData(const BarMap& bars) {
  if (m_vecQXData.empty()) {
    fw::log::LogDebug(L"CKLineChartPanelUI::AddQXData,权息数据 m_vecQXData is empty!");
    return false;
  }
  // Nothing to compute: BuildCycleBars and the newest-bucket rebuild write the adjusted forms
  // together with the raw ones.
  if (IsCyclePeriod(m_nPeriod))
    return !m_mapDayForCycle.empty();
  // Compares addresses, not contents; an equal copy of the series takes the partial path below.
  if (&bars == m_pCurPeriodData) {
    // The whole series: its copies replace the adjusted maps (same keys).
    AdjustSeriesPairInto(bars, m_vecQXData, &m_mapFrontQX, &m_mapBackQX);
    return true;
  }
  // A partial set is adjusted in copies and then merged by key, leaving adjusted bars under other
  // keys as they are.
  BarMap front = bars, back = bars;
  TQSeries(&front, kQXFront, m_vecQXData, true);
  TQSeries(&back, kQXBack, m_vecQXData, true);
  for (const auto& [k, b] : front)
    m_mapFrontQX[k] = b;
  for (const auto& [k, b] : back)
    m_mapBackQX[k] = b;
  return true;
}

bool KLineSeries::AddQXDataLast() {
  if (m_vecQXData.empty() || !m_pCurPeriodData || m_pCurPeriodData->empty())
    return false;
  if (IsCyclePeriod(m_nPeriod))
    return true;  // the newest bucket was rebuilt with its adjusted forms
  if (!m_mapFrontQX.empty()) {
    const auto& [key, newest] = *m_pCurPeriodData->rbegin();
    for (int mode : {kQXFront, kQXBack}) {
      BarMap& map = mode == kQXFront ? m_mapFrontQX : m_mapBackQX;
      KLineBar copy = AdjustedBar(newest, mode, m_vecQXData);
      // lower_bound gives the first key not below |key|, so the element before it is the strictly
      // earlier bar even when |key| is already present. Its adjusted close becomes the previous
      // close, keeping the adjusted series continuous; the first bar keeps its own value.
      auto below = map.lower_bound(key);
      if (below != map.begin())
        copy.preClose = std::prev(below)->second.close;
      map[key] = copy;
    }
    return true;
  }
  // No copies exist yet, so the whole series is adjusted.
  return AddQXData(*m_pCurPeriodData);
}

bool KLineSeries::AddQXDataOverLay(KLStruct::OverlayStock* o) {
  if (o->qx.empty()) {
    fw::log::LogDebug(L"CKLineChartPanelUI::AddQXDataOverLay,权息数据 m_vecQXData is empty!");
    return false;
  }
  // Starting again from the raw bars keeps repeated calls from adjusting twice.
  o->front = o->bars;
  o->back = o->bars;
  TQSeries(&o->front, kQXFront, o->qx, false);
  TQSeries(&o->back, kQXBack, o->qx, false);
  return true;
}

void KLineSeries::BuildCycleBars() {
  BuildCycleItems(m_mapDayForCycle, m_nPeriod, m_vecQXData, m_pCurPeriodData, &m_mapFrontQX,
                  &m_mapBackQX);
  fw::log::LogInfo(
      "CKLineChartPanelUI::BuildCycleBars, market:%d shareCode:%s period:%d bars[%d] from day "
      "bars[%d]",
      m_nMarket, m_strCodeA.c_str(), m_nPeriod,
      m_pCurPeriodData ? static_cast<int>(m_pCurPeriodData->size()) : 0,
      static_cast<int>(m_mapDayForCycle.size()));
}

void KLineSeries::ResetQXData() {
  // The copies are emptied where no direct adjustment follows; in the remaining case the call at
  // the end replaces them.
  if (m_vecQXData.empty() || !m_pCurPeriodData || IsCyclePeriod(m_nPeriod)) {
    m_mapFrontQX.clear();
    m_mapBackQX.clear();
  }
  if (m_vecQXData.empty()) {
    fw::log::LogDebug(L"CKLineChartPanelUI::ResetQXData,权息数据 m_vecQXData is empty!");
    return;
  }
  if (!m_pCurPeriodData)
    return;
  if (IsCyclePeriod(m_nPeriod)) {
    // Without day bars the adjusted maps stay empty.
    if (!m_mapDayForCycle.empty())
      BuildCycleBars();
    return;
  }
  AdjustSeriesPairInto(*m_pCurPeriodData, m_vecQXData, &m_mapFrontQX, &m_mapBackQX);
}

// Index 0 is the oldest bar. The pointer leads into the shown map, so don't hold it across a clear
// or rebuild.
const KLineBar* KLineSeries::GetShowItem(int index) const {
  return BarAt(m_pShowData, index);
}

int64_t KLineSeries::GetShowItemKey(int index) const {
  return KeyAt(m_pShowData, index);
}

// Map iterators move one step at a time, so the walk starts from the nearer end: with 100 bars,
// index 80 is 20 steps back from the end. The index isn't checked here; BarAt and KeyAt do that
// first.
BarMap::const_iterator Nth(const BarMap& bars, int index) {
  const int n = static_cast<int>(bars.size());
  if (index > n / 2)
    return std::prev(bars.end(), n - index);
  return std::next(bars.begin(), index);
}

const KLineBar* BarAt(const BarMap* bars, int index) {
  if (!bars || index < 0 || index >= static_cast<int>(bars->size()))
    return nullptr;
  return &Nth(*bars, index)->second;
}

// 0 stands for no bar.
int64_t KeyAt(const BarMap* bars, int index) {
  if (!bars || index < 0 || index >= static_cast<int>(bars->size()))
    return 0;
  return Nth(*bars, index)->first;
}

int IndexOfKey(const BarMap* bars, int64_t key) {
  if (!bars)
    return -1;
  auto it = bars->find(key);
  if (it == bars->end())
    return -1;
  // The lookup is logarithmic but counting the position is linear, which matters in loops over
  // long series.
  return static_cast<int>(std::distance(bars->begin(), it));
}

}  // namespace kline
