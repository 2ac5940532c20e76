// SingleStockValuation: the single-stock page's valuation tab (page 6 of
// the analysis area): the shared valuation page under the page's own
// option and title names, its requests for the shown stock and the web
// API's answers to them: the valuation channel or the P/E position of the
// last 3, 5 or 10 years.
//
// The page owns one and is its owner: it finds the controls of the page's
// layout and tells the shown stock.
//
// UI thread only.
#ifndef APP_PANELS_DETAIL_SINGLE_STOCK_VALUATION_H_
#define APP_PANELS_DETAIL_SINGLE_STOCK_VALUATION_H_

#include <array>
#include <string>

#include "app/panels/detail/valuation_view.h"
#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"
#include "platform/duikit/duilib.h"

class CLineChartValSExUI;

namespace single_detail {

// The layout names of the single-stock page's valuation controls.
const detail_views::ValuationNames& SingleStockValuationNames();

// What the valuation tab asks of the page that shows it.
class ISingleStockValuationOwner {
 public:
  virtual ~ISingleStockValuationOwner() = default;
  // A control of the page's layout by name (null when absent).
  virtual DuiLib::CControlUI* FindPageControl(const wchar_t* name) const = 0;
  // The page itself: its option groups are named after it.
  virtual DuiLib::CControlUI* PageControl() = 0;
  // The window of the page (null while it has none).
  virtual HWND PageWindow() const = 0;
  virtual int ShownMarket() const = 0;
  virtual const std::wstring& ShownCode() const = 0;
  // The screen rectangle of a control as the stages' log lines write it.
  virtual std::wstring ControlRectText(const wchar_t* name) const = 0;
};

class SingleStockValuation : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The price line and the five channel lines, then the P/E line and its
  // high, middle and low bands.
  static constexpr const std::array<DWORD, 10>& kColours = detail_views::kValuationColours;

  // Connects to the web API's two valuation answers.
  explicit SingleStockValuation(ISingleStockValuationOwner* owner);
  ~SingleStockValuation() override;
  SingleStockValuation(const SingleStockValuation&) = delete;
  SingleStockValuation& operator=(const SingleStockValuation&) = delete;

  // Once the page's layout is built.
  void Init();
  // The mode and period options; false when |name| is none of them.
  bool OnOption(const std::wstring& name);
  // The two requests for the shown stock.
  void RequestChannel();
  void RequestPeBand();
  void OnGetZbDataGztdRsp(int ok, const data_wapi_signal::GetZbDataGztdRsp& rsp);
  void OnGetDataGzfwRsp(int ok, const data_wapi_signal::GetDataGzfwRsp& rsp);
  void DrawChart();
  void UpdateLabels();
  bool OnChartNotify(void* param);
  CLineChartValSExUI* Chart() const { return view_.Chart(); }
  // The drawing, the mode, the requests and the data of the view.
  const detail_views::ValuationView& view() const { return view_; }

 private:
  ISingleStockValuationOwner* owner_;
  detail_views::ValuationView view_;
};

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_SINGLE_STOCK_VALUATION_H_
