// ZBRegionMgr: the panes of one chart. It turns the chart's bars into the
// calc kernel's bar records, runs the kernels of every pane's instances,
// keeps their outputs, lays the panes out and computes each pane's value
// range. The K-line chart and the time-sharing chart each own one.
//
// UI thread only. The manager owns its panes; a pane holds its instances by
// reference count (two panes showing one formula share one instance).
#ifndef APP_CHARTS_INDICATORS_ZB_REGION_MGR_H_
#define APP_CHARTS_INDICATORS_ZB_REGION_MGR_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/charts/indicators/zb_region.h"
#include "datacenter/answer_records.h"

// The kernel period code of a chart period (0 day → 4, 1 → 7, 2 → 0, 3 → 1,
// 4 → 2, 5 → 3, 7 → 5, 8 → 6, 9 → 10, 10 → 11, 100 (one day of time-sharing)
// → 21, 101 → 9; any other → -1).
int16_t ZBKernelPeriod(int chart_period);

class ZBRegionMgr {
 public:
  using KLineBars = std::map<int64_t, data_center::structs::KLineBar>;
  using MinuteDays = std::map<int32_t, std::vector<data_center::structs::MinutePoint>>;

  // No panes; layout variant 1; not maximised. |target| receives the pane
  // buttons' notifications, |owner| is the chart control (both not owned,
  // may be null).
  ZBRegionMgr(DuiLib::CControlUI* target, DuiLib::CControlUI* owner, int chart_kind);
  ~ZBRegionMgr();
  ZBRegionMgr(const ZBRegionMgr&) = delete;
  ZBRegionMgr& operator=(const ZBRegionMgr&) = delete;

  // Stores the variant, deletes every pane (pane 0 is only emptied) and, on
  // the K-line chart with variant 0 or 1, shows "MA" on pane 0 and "VOL" on
  // pane 1.
  void SetChartKind(int variant);
  // Appends a pane (the main pane when it is the only one) and renumbers.
  _tagTREGION* NewRegion();
  // Pane 0 is only emptied; another pane is removed. False out of range.
  bool DeleteRegion(int n);
  _tagTREGION* GetRegion(int n) const;
  int region_count() const { return static_cast<int>(panes_.size()); }
  // The first pane showing |name|, or -1.
  int FindRegionByZB(const std::wstring& name) const;
  // The instance for the formula |name| (GBK): an existing one of any pane
  // (one more reference) or a new one; null when the kernel has no such
  // formula or it does not bind.
  ZBModul* AddObject(const std::string& name);
  bool AddObjectToRegion(int n, const std::wstring& name);
  bool ReplaceZB(int n, const std::wstring& name);
  // The charts' menu toggle: -1 nothing done, 0 shown on pane 0, 2 removed
  // from pane 0, 3 shown on the maximised pane, 5 shown on a new pane, 6 a
  // pane removed. |*pane| receives the pane concerned.
  int SetZB(const std::wstring& name, int* pane);
  std::wstring GetRegionZBNames(int n) const;
  void GetAllZBNames(std::vector<std::wstring>* names) const;
  void CalcRegion(int n);

  // Builds the bar records and recalculates every pane. K-line chart: the
  // chart's bars (|count| is their number). Time-sharing chart: the last
  // |count| days of minute points (all when there are fewer).
  void SetBarData(int period,
                  int market,
                  const std::string& code,
                  const KLineBars* bars,
                  int count,
                  uint8_t adjustment);
  void SetBarData(int period,
                  int market,
                  const std::string& code,
                  const MinuteDays* days,
                  int count,
                  uint8_t adjustment);

  // Stacks the panes in |area|: the main pane three units, every sub-pane
  // one, a unit being the height over the pane count + 2. A sub-pane whose
  // plot (below its header strip) would be lower than kMinSubPanePlot is
  // hidden whole, as the panes behind a maximised one are (an empty
  // rectangle), the last ones first; the shown panes share the area.
  static constexpr int kMinSubPanePlot = 20;
  void Layout(int header_x,
              int header_y,
              const RECT& area,
              bool main_top_margin,
              bool sub_top_margin,
              bool wide_left);
  // The panes the last Layout gave a rectangle (all of them when maximised).
  int shown_region_count() const { return shown_regions_; }
  void UpdateAllMaxMin(int begin, int end, double upper, double lower);
  void UpdateRegionMaxMin(int n, int begin, int end, double upper, double lower);
  void SetCursorMode(bool on);
  // The time-sharing chart's minute points per day (241 by default), used
  // by every pane's mapping.
  void SetPointsPerDay(int points);

  int32_t bar_count() const { return bar_count_; }
  const std::vector<BarRecord>& bars() const { return bars_; }
  int16_t period_code() const { return period_; }

  bool maximised = false;
  int maximised_index = -1;

 private:
  void Renumber();
  void ReleaseInstance(ZBModul* m);
  void ReleasePaneInstances(_tagTREGION* pane);
  bool HasInstanceNamed(const _tagTREGION& pane, const std::string& gbk) const;
  bool IsKindZeroFormula(const std::wstring& name, const char* log_prefix) const;
  void CalculateAll();
  // Keeps the security, the kernel period and the adjustment of new bars.
  void TakeSource(int period, int market, const std::string& code, uint8_t adjustment);

  DuiLib::CControlUI* target_;  // Not owned.
  DuiLib::CControlUI* owner_;   // Not owned.
  int chart_kind_;
  int variant_ = 1;
  int shown_regions_ = 0;
  int points_per_day_ = 241;
  std::vector<std::unique_ptr<_tagTREGION>> panes_;
  int32_t bar_count_ = 0;
  std::vector<BarRecord> bars_;  // grows, never shrinks
  int16_t period_ = -1;
  uint8_t adjustment_ = 0;
  int market_ = 0;
  std::string code_;
};

#endif  // APP_CHARTS_INDICATORS_ZB_REGION_MGR_H_
