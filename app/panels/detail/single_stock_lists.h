// SingleStockLists: the single-stock page's lists of the shown stock: the
// holder page of the details column (one web-API request per opening; the
// answer's report dates fill the combo, and the chosen date the ratio, its
// change and the holder rows), the block-trade page of the analysis area
// (the grid of the stock's block trades from the page's own request, with a
// copy menu on its cells) and the owner-block page (the stock's blocks; a
// chosen block lists its constituents; a double click opens a block's or a
// constituent's page).
//
// The page owns one and is its owner: it finds the controls of the page's
// layout and tells the shown stock. The lists take the web API's answers
// themselves and keep only those of their own requests.
//
// UI thread only.
#ifndef APP_PANELS_DETAIL_SINGLE_STOCK_LISTS_H_
#define APP_PANELS_DETAIL_SINGLE_STOCK_LISTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"
#include "platform/duikit/duilib.h"

class GridModelDZJY;
class GridModelGGBK;

namespace single_detail {

// What the lists ask of the page that shows them.
class ISingleStockListsOwner {
 public:
  virtual ~ISingleStockListsOwner() = default;
  // A control of the page's layout by name (null when absent).
  virtual DuiLib::CControlUI* FindPageControl(const wchar_t* name) const = 0;
  virtual DuiLib::CPaintManagerUI* PagePaintManager() const = 0;
  // The page itself: the sender of its "block_changed" notification and
  // the owner of the copy menu.
  virtual DuiLib::CControlUI* PageControl() = 0;
  // The window of the page (null while it has none).
  virtual HWND PageWindow() const = 0;
  virtual int ShownMarket() const = 0;
  virtual const std::wstring& ShownCode() const = 0;
  virtual const std::wstring& ShownName() const = 0;
  // Shows the page's "no value" in the figure label |name|.
  virtual void ResetFigure(const wchar_t* name) = 0;
};

class SingleStockLists : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // Connects to the web API's holder and block-trade answers.
  explicit SingleStockLists(ISingleStockListsOwner* owner);
  ~SingleStockLists() override;
  SingleStockLists(const SingleStockLists&) = delete;
  SingleStockLists& operator=(const SingleStockLists&) = delete;

  // Holder page.
  void RequestStockHolderList();
  void OnGetStockHolderListRsp(int ok, const data_wapi_signal::GetStockHolderListRsp& rsp);
  void OnHolderDateSelected(DuiLib::TNotifyUI& msg);
  void FillHolderItem(DuiLib::CControlUI* row,
                      const data_wapi_signal::StockHolderItem& item,
                      int index);
  int64_t holder_request_id() const { return holder_request_id_; }
  const std::vector<data_wapi_signal::StockHolderGroup>& holder_reports() const {
    return holder_reports_;
  }

  // Block-trade page.
  void SetBlockTradeModelStock(int16_t market, const std::wstring& code);
  void RequestBlockTradeList(const std::wstring& code);
  void OnGetBlockTradeListRsp(int ok, const data_wapi_signal::GetBlockTradeListRsp& rsp);
  void ShowCopyMenu(int row, int column, const std::wstring& text, POINT point);
  bool OnCopyMenuNotify(void* param);
  GridModelDZJY* block_trade_model() const { return block_trade_model_; }
  int64_t block_trade_request_id() const { return block_trade_request_id_; }
  const std::wstring& copied_cell_text() const { return copy_text_; }

  // Owner-block page.
  void BindOwnerBlockGrid();
  bool OnBlockGridNotify(void* param);
  bool OnConstituentGridNotify(void* param);
  // "block_changed": the constituent grid takes the chosen block's list.
  void OnBlockChanged();
  GridModelGGBK* block_model() const { return block_model_; }
  const std::string& chosen_block_code() const { return block_code_; }

 private:
  DuiLib::CControlUI* Find(const wchar_t* name) const { return owner_->FindPageControl(name); }
  DuiLib::CPaintManagerUI* paint_manager() const { return owner_->PagePaintManager(); }
  DuiLib::CLabelUI* Label(const wchar_t* name) const;

  ISingleStockListsOwner* owner_;
  GridModelGGBK* block_model_ = nullptr;  // owned by the grid once set
  int16_t block_market_ = 0;
  std::string block_code_;
  bool block_grids_hooked_ = false;
  int64_t holder_request_id_ = 0;
  std::vector<data_wapi_signal::StockHolderGroup> holder_reports_;
  GridModelDZJY* block_trade_model_ = nullptr;  // owned by the grid once set
  int64_t block_trade_request_id_ = 0;
  std::wstring copy_text_;
};

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_SINGLE_STOCK_LISTS_H_
