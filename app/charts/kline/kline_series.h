// KLineSeries: the K-line chart's bars without any window or paint: the
// shown security and period, the per-period bar maps merged from the
// answer pages, today's bar kept live from the quote snapshot and the
// minute points, the ex-rights adjusted copies, the day bars that week to
// year bars are built from and the overlays' bars. The display window over
// the shown series belongs to the view, which an observer tells when
// today's bar changed the bar count. The chart's data part (KLineData)
// owns one; tests drive it on its own.
//
// UI thread only, as the chart that owns it.
#ifndef APP_CHARTS_KLINE_KLINE_SERIES_H_
#define APP_CHARTS_KLINE_KLINE_SERIES_H_

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/charts/kline/kline_calc.h"
#include "app/charts/kline/kline_types.h"
#include "datacenter/structs.h"

namespace kline {

namespace KLStruct {
// An overlay security.
struct OverlayStock {
  uint16_t market = 0;
  std::wstring code;
  std::string codeA;
  std::wstring name;
  int32_t slot = 0;
  QXList qx;
  BarMap bars, front, back;
  const BarMap* shown = nullptr;
  StockHqRecord hq;
  float scale = 0;
};
}  // namespace KLStruct

// Told after today's bar was updated: the current period held |old_count|
// bars and holds |new_count| now (the view follows the newest bar).
class IKLineSeriesObserver {
 public:
  virtual ~IKLineSeriesObserver() = default;
  virtual void OnTodayItemUpdated(int old_count, int new_count) = 0;
};

class KLineSeries {
 public:
  KLineSeries() = default;
  KLineSeries(const KLineSeries&) = delete;
  KLineSeries& operator=(const KLineSeries&) = delete;

  // The overlay key of a security: market × 1,000,000 + the code's number.
  static int32_t OverlayKey(int market, const std::string& code);
  // The shown code's leading digits as a number.
  int32_t CodeNumber() const;
  bool IsShownStock(int market, const std::string& code) const;
  // The market's trade date; the program's date until the market has one.
  int32_t TodayDate() const;
  // The market's sessions (the A-share sessions when it has none).
  std::vector<Session> Sessions() const;
  // The bars a fresh window shows: 150, 60 in the compact chart.
  int VisibleCount() const { return m_nChartMode == 1 ? kCompactVisibleBars : kFullVisibleBars; }

  // Empties today's bar and the live state, creates the period maps once
  // and points the current period at its bars.
  void ResetCycleData();
  KLStruct::CycleData* GetCycleData(int period);
  // Points the shown series at the current period's bars or their adjusted
  // copy (and each overlay likewise) by the ex-rights mode.
  void SelectShowData();
  const KLineBar* GetShowItem(int index) const;
  int64_t GetShowItemKey(int index) const;

  // Merges an answer page of |period| into its bars; for the shown period
  // also today's bar and the adjusted copies. True when |period| is the
  // shown one (the window is then to be placed).
  bool MergePage(int period, const BarMap& bars);
  // Today's bar from the snapshot (day-based periods) or the minute points
  // (minute periods), then tells the observer the bar counts.
  bool UpdateTodayItem();
  // Not owned; null for none.
  void SetObserver(IKLineSeriesObserver* observer) { observer_ = observer; }
  bool UpdateOverlayTodayItem(KLStruct::OverlayStock* overlay, const StockHqRecord& hq);
  bool MergeIntoCycleItem(BarMap* map, const KLineBar& bar, int form);

  // Ex-rights copies.
  bool AddQXData(const BarMap& bars);
  bool AddQXDataLast();
  bool AddQXDataOverLay(KLStruct::OverlayStock* overlay);
  void ResetQXData();
  // The current period's bars and their adjusted copies from the day bars
  // of m_mapDayForCycle (logged with both counts).
  void BuildCycleBars();

  // Identity.
  uint16_t m_nMarket = 0xFFFF;
  std::wstring m_strCode;
  std::string m_strCodeA;
  std::wstring m_strName;
  uint8_t m_nPriceDecimal = 2, m_nPriceDecimal2 = 2;
  int32_t m_nChartMode = 1;  // 0 full, 1 compact
  int32_t m_nPeriod = kPeriodTLine;
  int32_t m_nQXType = kQXFront;

  // Bars.
  QXList m_vecQXData;
  std::unordered_map<int32_t, KLStruct::CycleData> m_mapCycleData;
  BarMap* m_pCurPeriodData = nullptr;
  BarMap m_mapFrontQX, m_mapBackQX;
  const BarMap* m_pShowData = nullptr;
  BarMap m_mapDayForCycle;
  BarMap m_mapTodayMin;
  BarMap m_mapTLineBars;
  std::map<int32_t, KLineBar> m_mapLastBar;
  StockHqRecord m_stHq;
  MFlowMap m_mapMFlowByDay, m_mapMFlowByDayEx;
  KLStruct::EHisDataType m_eHisDataType = KLStruct::eHisDataNone;
  bool m_bNoMoreHis = false;
  std::map<int32_t, KLStruct::OverlayStock> m_mapOverlay, m_mapOverlaySaved;
  std::deque<int32_t> m_dequeOverlaySlot{0, 1, 2};

 private:
  IKLineSeriesObserver* observer_ = nullptr;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_SERIES_H_
