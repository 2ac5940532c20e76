// FundRecordsArea: the selected fund's area of a fund-list view (牛散大家,
// 我的关注): its four trade-record pages (all, new or added, unchanged,
// reduced or left) with live prices, its joint operations, and the follows
// of its stocks from the record rows. The owning view says which fund and
// hears of every answered stock follow.
//
// Every answer counts only when its request id is the area's last of its
// kind (a stock follow: any of its own pending ids).
//
// UI thread only. The area lives as long as its view; the controls belong
// to the view's layout.
#ifndef APP_PANELS_PRIVATE_FUNDS_FUND_RECORDS_AREA_H_
#define APP_PANELS_PRIVATE_FUNDS_FUND_RECORDS_AREA_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/panels/private_funds/row_sort.h"
#include "app/panels/private_funds/trade_record_area.h"
#include "app/webapi/holder_records.h"
#include "base/sigslot.h"

class PEDetailFrame;
namespace DuiLib {
class CWindowWnd;
class CContainerUI;
class CListUI;
class CTabLayoutUI;
}  // namespace DuiLib

namespace private_funds {

class FundRecordsArea : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // (ok, attention id or -1, holder id, stock id) of an answered stock follow.
  using FollowDone = std::function<void(bool, int, int, int)>;

  // |option_prefix|: the trade pages' options are <prefix>0..3.
  FundRecordsArea(RowValueStore* values,
                  RowSortContext* sort,
                  const QuoteCells* cells,
                  std::wstring option_prefix);
  ~FundRecordsArea() override;

  // Finds tab_sm_trade, its pages' lists, the joint operations' tab
  // (|union_tab|) and list_sm_union_fight under |root|.
  void Init(DuiLib::CContainerUI* root,
            DuiLib::CPaintManagerUI* pm,
            const wchar_t* union_tab = L"tab_sm_union");
  void set_follow_done(FollowDone done) { follow_done_ = std::move(done); }
  void set_row_notify(std::function<bool(void*)> notify) { row_notify_ = std::move(notify); }
  // Called after the hold records of a fund were shown.
  void set_records_shown(std::function<void()> shown) { records_shown_ = std::move(shown); }

  // Loads the records of |holder_id|; |personal| hides the product column;
  // a |product| above 0 narrows the records to that product.
  void Select(int holder_id, bool personal, int product = 0);
  // Shows no fund: every page empty, the counts "---", the joint
  // operations 0; answers still out are ignored.
  void ShowNone();
  // A record row's follow button was clicked (add or remove).
  void FollowStock(DuiLib::CControlUI* button, bool follow);
  // Applies a stock follow made elsewhere to the record rows.
  void ApplyStockFollowChange(int stock_id, int attention_id);
  // Refreshes the prices of the shown page's rows.
  void RefreshQuotes();
  void SelectPage(int page);
  // The stocks of joint operation |index| in their pop-up (modal).
  void ShowInvestDetail(int index);
  // The zoom window of the shown trade page (kept while it is open, its
  // follows go through the area) and that of the joint operations
  // (|cx| x |cy|); both modal.
  void ShowTradeZoom();
  void ShowUnionZoom(int cx, int cy);
  // Runs a pop-up modally; tests replace it. Returns the close code.
  using ModalRunner = std::function<UINT(DuiLib::CWindowWnd* frame)>;
  void set_modal_runner(ModalRunner runner) { modal_ = std::move(runner); }
  PEDetailFrame* detail_frame() const { return detail_frame_; }

  DuiLib::CListUI* trade_list(int kind) const;
  int holder_id() const { return holder_; }
  const std::vector<data_wapi_signal::CirHolderHoldRecordItem>& records(int kind);

  void OnHoldRecords(int ok, const data_wapi_signal::GetCirHolderHoldRecordListRsp& rsp);
  void OnQuitRecords(int ok, const data_wapi_signal::GetCirHolderHoldRecordListRsp& rsp);
  void OnJointOperations(int ok, const data_wapi_signal::GetCirHolderJointOperationListRsp& rsp);
  void OnAddAttention(int ok, const data_wapi_signal::CirHolderAddAttentionRsp& rsp);
  void OnDelAttention(int ok, const data_wapi_signal::CirHolderDelAttentionRsp& rsp);

 private:
  void FillTradeTab(int kind, bool ok);
  void FollowStockId(int stock_id, int attention_id, bool follow);
  void RefreshZoom();
  UINT RunModal(DuiLib::CWindowWnd* frame);

  RowValueStore* values_;    // Not owned.
  RowSortContext* sort_;     // Not owned.
  const QuoteCells* cells_;  // Not owned.
  std::wstring option_prefix_;
  DuiLib::CContainerUI* root_ = nullptr;
  DuiLib::CPaintManagerUI* pm_ = nullptr;
  DuiLib::CTabLayoutUI* trade_tab_ = nullptr;
  std::map<int, DuiLib::CListUI*> trade_lists_;
  DuiLib::CTabLayoutUI* union_tab_ = nullptr;
  DuiLib::CListUI* union_list_ = nullptr;
  FollowDone follow_done_;
  std::function<bool(void*)> row_notify_;
  std::function<void()> records_shown_;
  int holder_ = 0;
  bool personal_ = false;
  std::map<int, std::vector<data_wapi_signal::CirHolderHoldRecordItem>> records_;
  std::vector<data_wapi_signal::CirHolderJointOperationItem> union_records_;
  struct StockAsk {
    int stock = 0;
    int holder = 0;
  };
  std::map<int64_t, StockAsk> pending_;
  ModalRunner modal_;
  PEDetailFrame* detail_frame_ = nullptr;  // Owned; goes with its window.
  int detail_kind_ = -1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int64_t hold_id_ = 0;
  int64_t quit_id_ = 0;
  int64_t union_id_ = 0;
};

}  // namespace private_funds

#endif  // APP_PANELS_PRIVATE_FUNDS_FUND_RECORDS_AREA_H_
