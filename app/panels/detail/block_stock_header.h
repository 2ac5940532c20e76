// BlockStockHeader: the block page's quote header: the block's name, code
// and kind, its price, change and day range, volume and amount, market
// values, the counts of rising, falling, unchanged and limit-up
// constituents, turnover, the market's trading state and the clock. The
// header keeps the block's price decimals and previous close, which the
// page's tick lists colour and write their prices by.
//
// The page owns one and is its owner: it finds the controls of the page's
// layout and keeps the shown block.
//
// UI thread only.
#ifndef APP_PANELS_DETAIL_BLOCK_STOCK_HEADER_H_
#define APP_PANELS_DETAIL_BLOCK_STOCK_HEADER_H_

#include <cstdint>
#include <string>

#include "datacenter/answer_records.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/duilib.h"

namespace block_detail {

// What the header asks of the page that shows it.
class IBlockStockHeaderOwner {
 public:
  virtual ~IBlockStockHeaderOwner() = default;
  // A control of the page's layout by name (null when absent).
  virtual DuiLib::CControlUI* FindPageControl(const wchar_t* name) const = 0;
  virtual DuiLib::CPaintManagerUI* PagePaintManager() const = 0;
  virtual int ShownMarket() const = 0;
  virtual const std::wstring& ShownCode() const = 0;
};

class BlockStockHeader {
 public:
  explicit BlockStockHeader(IBlockStockHeaderOwner* owner);
  BlockStockHeader(const BlockStockHeader&) = delete;
  BlockStockHeader& operator=(const BlockStockHeader&) = delete;

  // "stockName", "stockID" and the kind text of the block file's type.
  void ShowName(const std::wstring& name);
  // Blocks trade in A-share hours: market 1's clock from the market store
  // until its next answer (a store without a minute yet keeps the clock
  // the header shows).
  void ShowMarketClock();
  // A snapshot: its decimals and previous close are kept; the counts and
  // turnover show only once the block has opened. Logs the header's screen
  // rectangle and the places of the controls the program's stages use
  // when the line changes.
  void OnStockHq(const data_center::StockHqRecord& hq);
  // The state text; 2 (before the open) clears the day's values, 3 (call
  // auction) the values of the trades, 4 the open and the range.
  void OnTradeStatus(int status);
  void OnMarketTime(const data_center::structs::RegCPTMin_ans& time);

  int16_t decimals() const { return decimals_; }
  double pre_close() const { return pre_close_; }

 private:
  DuiLib::CControlUI* Find(const wchar_t* name) const { return owner_->FindPageControl(name); }
  DuiLib::CLabelUI* Label(const wchar_t* name) const;
  std::wstring Price(double v) const;
  void SetText(const wchar_t* name, const std::wstring& text, const wchar_t* colour);
  void SetMissing(const wchar_t* name, bool keep_colour = false);
  void LogHeaderRect();
  // |name|'s rectangle on the screen as "[l,t,r,b]" (zeros while hidden).
  std::wstring ScreenRectText(const wchar_t* name) const;

  IBlockStockHeaderOwner* owner_;
  int16_t decimals_ = 2;
  double pre_close_ = 0;
  std::wstring logged_header_;
};

}  // namespace block_detail

#endif  // APP_PANELS_DETAIL_BLOCK_STOCK_HEADER_H_
