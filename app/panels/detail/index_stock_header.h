// IndexStockHeader: the index page's quote header: the index's name and
// code, its price, change and day range, volume, amount and turnover, the
// counts of rising, falling and unchanged constituents, the market's
// trading state, the clock and the date. It keeps the price the header's
// prices are coloured against (the last previous close), and warns once
// per index and day when a count of rising or falling constituents is 0.
//
// The page owns one and is its owner: it finds the controls of the page's
// layout and keeps the shown index.
//
// UI thread only.
#ifndef APP_PANELS_DETAIL_INDEX_STOCK_HEADER_H_
#define APP_PANELS_DETAIL_INDEX_STOCK_HEADER_H_

#include <map>
#include <string>
#include <utility>

#include "datacenter/answer_records.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/duilib.h"

namespace index_detail {

// What the header asks of the page that shows it.
class IIndexStockHeaderOwner {
 public:
  virtual ~IIndexStockHeaderOwner() = default;
  // A control of the page's layout by name (null when absent).
  virtual DuiLib::CControlUI* FindPageControl(const wchar_t* name) const = 0;
  virtual DuiLib::CPaintManagerUI* PagePaintManager() const = 0;
  virtual int ShownMarket() const = 0;
  virtual const std::wstring& ShownCode() const = 0;
};

class IndexStockHeader {
 public:
  explicit IndexStockHeader(IIndexStockHeaderOwner* owner);
  IndexStockHeader(const IndexStockHeader&) = delete;
  IndexStockHeader& operator=(const IndexStockHeader&) = delete;

  // "stockName" and "stockID"; another index's warnings are its own.
  void ShowName(const std::wstring& name);
  // A snapshot; a statistics-only record (no prices) writes the counts
  // alone. Logs the header's line for the program's stages when it changes.
  void PushHQInfo(const data_center::StockHqRecord& hq);
  // All of the day's figures "---".
  void ClearHeaderQuotes();
  // The state text; 2 clears the day's figures, 3 (call auction) those of
  // the trades.
  void SetTradeStatus(int status);
  void SetTradeTime(const data_center::structs::RegCPTMin_ans& time);

  double reference_price() const { return ref_price_; }

 private:
  DuiLib::CControlUI* Find(const wchar_t* name) const { return owner_->FindPageControl(name); }
  void SetLabel(const wchar_t* name, const std::wstring& text, const wchar_t* colour);
  void SetEmpty(const wchar_t* name);
  void SetColoured(const wchar_t* name, const std::wstring& text, double value, double base);
  void LogHeaderRect();
  // |name|'s rectangle on the screen as "[l,t,r,b]" (zeros while hidden).
  std::wstring ScreenRectText(const wchar_t* name) const;

  IIndexStockHeaderOwner* owner_;
  double ref_price_ = 0;
  std::map<std::pair<int, int>, bool> zero_count_warned_;  // (kind, day) logged
  std::wstring logged_header_;
};

}  // namespace index_detail

#endif  // APP_PANELS_DETAIL_INDEX_STOCK_HEADER_H_
