// SingleStockDetails: the single-stock page's details column: the info,
// chip and holder pages with their switch bar, and the chip distribution
// the chip page paints against the K-line chart's main price pane.
//
// The page owns one and is its owner: it finds the controls of the page's
// layout, lends its K-line chart, binds the quote header's labels of the
// shown page and asks the holder list of the shown stock.
//
// UI thread only.
#ifndef APP_PANELS_DETAIL_SINGLE_STOCK_DETAILS_H_
#define APP_PANELS_DETAIL_SINGLE_STOCK_DETAILS_H_

#include <string>

#include "app/charts/kline/kline_data_features.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/duilib.h"

namespace kline {
class CKLineChartPanelUI;
}

namespace single_detail {

// What the details column asks of the page that shows it.
class ISingleStockDetailsOwner {
 public:
  virtual ~ISingleStockDetailsOwner() = default;
  // A control of the page's layout by name (null when absent).
  virtual DuiLib::CControlUI* FindPageControl(const wchar_t* name) const = 0;
  // The page's K-line chart (null while the layout has none).
  virtual kline::CKLineChartPanelUI* PageKLine() const = 0;
  virtual int ShownMarket() const = 0;
  virtual const std::wstring& ShownCode() const = 0;
  // Binds the quote header's figure labels of details page |page| (0 info,
  // 2 holder).
  virtual void BindHeaderLabels(int page) = 0;
  // Shows |hq| in the page's quote header.
  virtual void PushHQInfo(const data_center::StockHqRecord& hq) = 0;
  // Asks the holder list of the shown stock.
  virtual void RequestHolderList() = 0;
  // The screen rectangle of a control as the stages' log lines write it.
  virtual std::wstring ControlRectText(const wchar_t* name) const = 0;
};

class SingleStockDetails {
 public:
  explicit SingleStockDetails(ISingleStockDetailsOwner* owner) : owner_(owner) {}
  SingleStockDetails(const SingleStockDetails&) = delete;
  SingleStockDetails& operator=(const SingleStockDetails&) = delete;

  // Once the page's layout is built: the info page is the shown one and
  // the chip view paints into the chip page.
  void Init();
  // Shows page |page| (0 info, 1 chip, 2 holder) and what it shows: the
  // quote of the shown stock, the chip distribution, the holder list.
  void SelectTab(int page);
  // The switch bar shows with the K-line views; without it only the info
  // page shows.
  void ShowSwitchBar(bool show);
  // Paints the chip distribution into the chip page while it shows.
  void Paint(HDC hdc);
  // The three tab names; false when |name| is none of them.
  bool OnClick(const std::wstring& name);

  int page() const { return page_; }
  kline::ChipDistView& chip_view() { return chip_view_; }

 private:
  ISingleStockDetailsOwner* owner_;
  int page_ = 0;
  kline::ChipDistView chip_view_;
  // The stock and price pane of the last chip query.
  std::wstring chip_range_asked_;
};

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_SINGLE_STOCK_DETAILS_H_
