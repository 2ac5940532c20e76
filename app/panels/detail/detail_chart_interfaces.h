// The interfaces between the K-line chart and the detail pages that show
// it: what the chart tells the page, and the block trades it asks the page
// to open.
#ifndef APP_PANELS_DETAIL_DETAIL_CHART_INTERFACES_H_
#define APP_PANELS_DETAIL_DETAIL_CHART_INTERFACES_H_

#include <string>

namespace single_detail {

// What the K-line chart tells the page that shows it.
class IChartInfoChangedInterface {
 public:
  virtual ~IChartInfoChangedInterface() = default;
  virtual void OnZxgChanged() {}
  virtual void OnChartPeriodChanged(int period) {}
  virtual void OnChartPageTurn(int direction) {}
};

// What the K-line chart asks of the page that shows it when the user opens
// the block trades (from a block-trade mark); the arguments are not read.
class IBlockTrade {
 public:
  virtual ~IBlockTrade() = default;
  virtual void ShowBlockTradeTab(int market, const std::wstring& code, int date) = 0;
};

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_DETAIL_CHART_INTERFACES_H_
