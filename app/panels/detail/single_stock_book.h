// SingleStockBook: the single-stock page's order book area: the ten levels
// of each side with their volume changes against the last snapshot, the
// order imbalance (委比, 委差), the best levels' order queues (summaries and
// tiles, shown while the level-2 login holds), the folding of the quote
// rows above the book, and the whole-row fit of the details area that
// scrolls over them: a box shorter than the whole book (an embedded page)
// keeps the cut part of its bottom row out of sight below the area's inset.
//
// The page owns one and is its owner: it finds the controls of the page's
// layout, keeps the stock's decimals, reference price and trading state.
//
// UI thread only.
#ifndef APP_PANELS_DETAIL_SINGLE_STOCK_BOOK_H_
#define APP_PANELS_DETAIL_SINGLE_STOCK_BOOK_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/panels/detail/single_stock_controller.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/duilib.h"

namespace single_detail {

// What the book asks of the page that shows it.
class ISingleStockBookOwner {
 public:
  virtual ~ISingleStockBookOwner() = default;
  // A control of the page's layout by name (null when absent).
  virtual DuiLib::CControlUI* FindPageControl(const wchar_t* name) const = 0;
  virtual DuiLib::CPaintManagerUI* PagePaintManager() const = 0;
  // The page's tick list beside the book (null without one).
  virtual DuiLib::CListUI* TickList() const = 0;
  // |v| with the stock's decimals, right-aligned in |width| characters.
  virtual std::wstring FormatPrice(double v, int width) const = 0;
  // The price the book's prices are coloured against.
  virtual double ReferencePrice() const = 0;
  // The stock is suspended: no order imbalance, no queues.
  virtual bool Suspended() const = 0;
  virtual const std::wstring& ShownCode() const = 0;
  // The screen rectangle of a control as the stages' log lines write it.
  virtual std::wstring ControlRectText(const wchar_t* name) const = 0;
};

class SingleStockBook {
 public:
  static constexpr int kLevels = 10;

  explicit SingleStockBook(ISingleStockBookOwner* owner);
  SingleStockBook(const SingleStockBook&) = delete;
  SingleStockBook& operator=(const SingleStockBook&) = delete;

  // Once the page's layout is built: the queue tiles' size, the queues'
  // visibility, the details area's size and scroll hooks.
  void Hook();
  // The best levels' order queues show while the level-2 login holds;
  // checked when the page shows.
  void ShowOrderQueues();

  // The levels of a snapshot (with the segment's trading |status|): the
  // order imbalance too, unless the book is shorter than ten levels.
  void Write(const data_center::StockHqRecord& hq, int status);
  // 委比 and 委差: empty while suspended or without a price.
  void WriteOrderImbalance(const data_center::StockHqRecord& hq);
  void FillBookRow(DuiLib::CLabelUI* price_label,
                   DuiLib::CLabelUI* volume_label,
                   DuiLib::CLabelUI* change_label,
                   double price,
                   int64_t volume,
                   bool ask,
                   int status,
                   bool best);
  // All levels show no value.
  void ResetOrderBook();
  // A new stock: the queues' summaries and tiles empty, the last snapshot's
  // volumes forgotten.
  void ResetQueues();

  void OnOrderQueue(const structs::RegOrderQueue_ans& queues);
  void FillOrderQueueTiles(const std::vector<structs::QueuedOrder>& orders, bool ask);

  // Shows (true) or folds the block of quote rows above the book; logs and
  // does nothing when one of its controls is missing.
  void FoldSingleInfo(bool spread);

 private:
  DuiLib::CControlUI* Find(const wchar_t* name) const { return owner_->FindPageControl(name); }
  DuiLib::CPaintManagerUI* paint_manager() const { return owner_->PagePaintManager(); }
  DuiLib::CLabelUI* Label(const wchar_t* name) const;
  // The fit, redone when the area's size changes, when the rows above the
  // book fold or spread, and when the area scrolls (its bar, the wheel, a
  // set position): the edge then falls elsewhere in the book.
  bool OnDetailsInfoSized(void* param);
  bool OnDetailsInfoNotify(void* param);
  void FitBookRows();

  ISingleStockBookOwner* owner_;
  std::map<double, int64_t> ask_prev_, bid_prev_;
  RECT info_base_inset_{0, 0, 0, 0};  // the details area's own inset
  std::wstring logged_queues_;
};

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_SINGLE_STOCK_BOOK_H_
