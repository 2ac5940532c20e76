// PEDetailFrame: the enlarged view of a fund's detail lists, run modally
// from the fund lists: the trade records of one kind with live prices, or
// the fund's joint operations. Follow clicks in it go back to the opening
// panel (AddAttentionEvent with the stock id, DelAttentionEvent with the
// follow id); the panel shows the answers through ShowTrade again, which
// keeps the user's selected row.
//
// A trade view kept by its panel goes with its window, however the window
// is closed (its close button, the window manager, Alt+F4): its final
// message calls on_gone, and the panel deletes it there, so no later
// answer reaches its controls. A joint-operation view is its caller's.
//
// UI thread only.
#ifndef APP_PANELS_PRIVATE_FUNDS_PE_DETAIL_FRAME_H_
#define APP_PANELS_PRIVATE_FUNDS_PE_DETAIL_FRAME_H_

#include <functional>
#include <string>
#include <vector>

#include "app/duilib_base/frame_base.h"
#include "app/panels/private_funds/row_sort.h"
#include "app/panels/private_funds/trade_record_area.h"
#include "app/webapi/holder_records.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

class PEDetailFrame : public duilib_base::FrameBase,
                      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr DWORD kStyle = 0x96C80000;  // WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE |
                                               // WS_CLIPSIBLINGS | WS_CLIPCHILDREN

  PEDetailFrame();
  ~PEDetailFrame() override;

  void SetDpi(int dpi) { m_pm.SetDPI(dpi); }
  void ShowTrade(int kind,
                 const std::wstring& title,
                 const std::vector<data_wapi_signal::CirHolderHoldRecordItem>& records);
  void ShowUnion(const std::wstring& title,
                 const std::vector<data_wapi_signal::CirHolderJointOperationItem>& records);
  void set_on_gone(std::function<void()> gone) { on_gone_ = std::move(gone); }
  void set_quote_cells(private_funds::QuoteCells cells) { cells_ = std::move(cells); }
  std::function<void(int)> AddAttentionEvent;
  std::function<void(int)> DelAttentionEvent;

  void RegisterQuotes();
  void OnType2StockSimpleAns(const data_center::structs::RegType2StockSimple_ans& ans,
                             const data_center::structs::RegType2StockSimple_req& req,
                             const data_center::structs::ResultMsg& msg);

  DuiLib::CListUI* current_trade_list() const { return trade_list_; }
  DuiLib::CListUI* union_list() const;
  int selected_trade_row() const { return selected_row_; }
  bool quotes_registered() const { return quotes_registered_; }
  private_funds::RowValueStore& row_values() { return values_; }

  void OnClick(DuiLib::TNotifyUI& msg) override;
  void OnInvestDetailClick(DuiLib::TNotifyUI& msg);
  void OnAddAttentionClick(DuiLib::TNotifyUI& msg);
  void OnDelAttentionClick(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnHeaderClick(DuiLib::TNotifyUI& msg);

 protected:
  DUI_DECLARE_MESSAGE_MAP()
  DuiLib::CDuiString GetSkinFile() override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void InitWindow() override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  bool OnTradeListNotify(void* param);
  void ShowInvestDetail(int index);

  private_funds::QuoteCells cells_;
  private_funds::RowValueStore values_;
  private_funds::RowSortContext sort_;
  DuiLib::CControlUI* title_ = nullptr;
  DuiLib::CTabLayoutUI* detail_tab_ = nullptr;
  DuiLib::CListUI* trade_list_ = nullptr;
  std::vector<DuiLib::CListUI*> hooked_;
  int selected_row_ = 0;
  std::vector<data_wapi_signal::CirHolderJointOperationItem> union_records_;
  bool quotes_registered_ = false;
  std::function<void()> on_gone_;
};

#endif  // APP_PANELS_PRIVATE_FUNDS_PE_DETAIL_FRAME_H_
