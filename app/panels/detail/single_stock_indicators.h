// SingleStockIndicators: the indicator sets of the single-stock page's
// K-line chart: the two set buttons, the reset button, the names of the
// indicators the page put on the chart (recorded until the chart's panes
// take them) and the trend indicator's digit flags of the user's default
// K-line list.
//
// The page owns one and is its owner: it lends its K-line chart and shows
// the daily K-line view a set is made for.
//
// UI thread only.
#ifndef APP_PANELS_DETAIL_SINGLE_STOCK_INDICATORS_H_
#define APP_PANELS_DETAIL_SINGLE_STOCK_INDICATORS_H_

#include <array>
#include <string>
#include <vector>

namespace kline {
class CKLineChartPanelUI;
}

namespace single_detail {

// What the indicator sets ask of the page that shows them.
class ISingleStockIndicatorsOwner {
 public:
  virtual ~ISingleStockIndicatorsOwner() = default;
  // The page's K-line chart (null while the layout has none).
  virtual kline::CKLineChartPanelUI* PageKLine() const = 0;
  // Selects the daily K-line view when the layout has its option.
  virtual void SelectDayKLineView() = 0;
};

class SingleStockIndicators {
 public:
  explicit SingleStockIndicators(ISingleStockIndicatorsOwner* owner) : owner_(owner) {}
  SingleStockIndicators(const SingleStockIndicators&) = delete;
  SingleStockIndicators& operator=(const SingleStockIndicators&) = delete;

  // Records indicator |name| as put on the chart.
  void Add(const std::wstring& name) { names_.push_back(name); }
  const std::vector<std::wstring>& names() const { return names_; }
  void SetTrendLineFlags(bool one, bool two, bool three) { trend_flags_ = {one, two, three}; }

  // "zb_sbqlzf_btn": the daily view with 趋势长盈12 in pane 0 and three
  // panes of their own.
  void OnSbqlzfClick();
  // "zb_shzjzf_btn": the daily view; pane 0 keeps its indicator, VOL and
  // three more replace the others.
  void OnShzjzfClick();
  // "reset_zb_btn": MA and VOL only.
  void Reset();
  // The three buttons' names; false when |name| is none of them.
  bool OnClick(const std::wstring& name);

 private:
  int PaneCount() const;
  void DeletePanesFrom(int first);
  void AddPane(const std::wstring& name);

  ISingleStockIndicatorsOwner* owner_;
  std::vector<std::wstring> names_;
  std::array<bool, 3> trend_flags_{};
};

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_SINGLE_STOCK_INDICATORS_H_
