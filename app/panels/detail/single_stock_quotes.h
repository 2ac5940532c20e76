// SingleStockQuotes: the single-stock page's quote header and the tick list
// beside the book: the last price and its change, the day's figures, the
// trading state and the suspension mark, the limit prices, the market time,
// the share capital, the margin mark, the market type, the industry buttons,
// and the stored ticks with the page of them the list shows. A snapshot's
// levels go on to the order book; a new stock's ticks empty the
// transactions too.
//
// The page owns one and is its owner: it finds the controls of the page's
// layout, tells the shown stock and holds the book and the transactions.
//
// UI thread only.
#ifndef APP_PANELS_DETAIL_SINGLE_STOCK_QUOTES_H_
#define APP_PANELS_DETAIL_SINGLE_STOCK_QUOTES_H_

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/panels/detail/single_stock_controller.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/duilib.h"

namespace single_detail {

class SingleStockBook;
class SingleStockTrades;

// What the quote header asks of the page that shows it.
class ISingleStockQuotesOwner {
 public:
  virtual ~ISingleStockQuotesOwner() = default;
  // A control of the page's layout by name (null when absent).
  virtual DuiLib::CControlUI* FindPageControl(const wchar_t* name) const = 0;
  virtual DuiLib::CPaintManagerUI* PagePaintManager() const = 0;
  virtual int ShownMarket() const = 0;
  virtual const std::wstring& ShownCode() const = 0;
  // The page's order book, which writes a snapshot's levels, and its
  // transactions, emptied with the ticks.
  virtual SingleStockBook& QuotedBook() = 0;
  virtual SingleStockTrades& QuotedTrades() = 0;
};

class SingleStockQuotes {
 public:
  explicit SingleStockQuotes(ISingleStockQuotesOwner* owner);
  SingleStockQuotes(const SingleStockQuotes&) = delete;
  SingleStockQuotes& operator=(const SingleStockQuotes&) = delete;

  // Once the page's layout is built: the tick list, its wheel and its
  // container's size.
  void Hook();

  // A snapshot of the shown stock: the decimals, the reference price, the
  // trading state, the header's figures, then the book.
  void PushHQInfo(const data_center::StockHqRecord& hq);
  void SetLimitPrices(double up, double down);
  void OnMarketTime(const structs::RegCPTMin_ans& time);
  // The cached snapshot again; the closed market (2) empties the header,
  // the auction (3) its day's figures.
  void OnTradeStatusChanged(int status);
  // The shown stock's share capital, margin mark, market type (by the
  // page's stock type) and industry buttons.
  void WriteStockFacts(int stock_type);
  // Every figure, the book and the trade lists show no value.
  void ResetQuoteHeader();
  // The ticks, the transactions, the queues and the tick list emptied.
  void ResetTradeLists();
  // The header labels of the details page |page| (0 or 2).
  void BindHeaderLabels(int page);
  // The figure |name| shows no value.
  void ResetFigure(const wchar_t* name);
  // |v| with the stock's decimals, right-aligned in |width| characters.
  std::wstring Price(double v, int width = 0) const;

  // The stock's ticks replaced; the list shows the newest.
  void OnOwnTicks(const TickMap& ticks);
  // The tick list: a page from |first| (negative or past the end: the
  // newest), one row on, the wheel (0 down, 1 up).
  void FillTickList(int first);
  void ScrollTickList(bool forward);
  void OnTickListWheel(int param);
  // One tick row's texts (time, price against the pre-close, volume by
  // direction).
  void FillTickRow(DuiLib::CControlUI* row, const structs::TickRecord& t);
  // The next fill shows the newest ticks.
  void ForgetTickPage() { first_tick_ = -1; }

  DuiLib::CListUI* tick_list() const { return tick_list_; }
  int first_tick_index() const { return first_tick_; }
  size_t tick_count() const { return ticks_.size(); }
  const std::vector<structs::TickRecord>& ticks() const { return ticks_; }
  bool suspended() const { return suspended_; }
  double reference_price() const { return ref_price_; }

 private:
  DuiLib::CControlUI* Find(const wchar_t* name) const { return owner_->FindPageControl(name); }
  DuiLib::CLabelUI* Label(const wchar_t* name) const;
  void ResetLabel(DuiLib::CLabelUI* label, bool colour);
  void SetLabel(DuiLib::CLabelUI* label, const std::wstring& text, const wchar_t* colour);
  void ResetHeaderForAuction();
  void WriteHeaderFigures(const data_center::StockHqRecord& hq);
  void LogHeaderRect();
  bool OnTickListContainerEvent(void* param);
  bool OnTickListNotify(void* param);
  // The industry buttons: the stock's first second-level industry block
  // (hidden without one); a click opens that block's page.
  void BindIndustryButton(const wchar_t* name);
  bool OnIndustryButtonClick(void* param);

  ISingleStockQuotesOwner* owner_;
  int16_t decimals_ = 2;
  double ref_price_ = data_center::kNoValueDouble;
  bool suspended_ = false;
  int first_tick_ = -1;
  std::vector<structs::TickRecord> ticks_;
  std::set<std::wstring> industry_clicks_;  // buttons with the click delegate
  std::wstring logged_header_;
  DuiLib::CListUI* tick_list_ = nullptr;  // owned by the layout
  DuiLib::CLabelUI* head_[9] = {};        // header labels of the details page
};

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_SINGLE_STOCK_QUOTES_H_
