// CIndexStockController: the quote source of the index page. It keeps the
// bound index, registers its quote (with the counts of rising, falling and
// unchanged constituents) and the quotes of the seven other main indices,
// asks for the index's money-flow history, gives the constituent grid the
// index's stocks, listens to the data center's hub, lets through what
// belongs to the bound index or the main indices and hands it to the page
// through IIndexStockHandle. It also serves the news page's command that
// opens a news list in the web pop-up.
//
// Each registration is sent once until it is cancelled or the connection
// is lost; a lost connection forgets them, and when the connection is back
// while the page is shown, DoHQRequest runs again.
//
// UI thread only (the data-center adapter emits the hub's signals there).
// The handle is not owned; the page sets it before binding.
#ifndef APP_PANELS_DETAIL_INDEX_STOCK_CONTROLLER_H_
#define APP_PANELS_DETAIL_INDEX_STOCK_CONTROLLER_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/sigslot.h"
#include "datacenter/answer_records.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"
#include "platform/webview/cef_web_ui.h"

class CGridCtrlUI;

namespace index_detail {

namespace structs = data_center::structs;

// What the controller and the page itself call on the index page.
class IIndexStockHandle {
 public:
  virtual ~IIndexStockHandle() = default;
  virtual void SwitchHQ(bool on) = 0;
  virtual void SelectCurrentViewOption() = 0;
  virtual void PushHQInfo(const data_center::StockHqRecord& hq) = 0;
  virtual void UpdateMainIndexList(const std::vector<data_center::StockHqRecord>& list,
                                   int16_t unused) = 0;
  virtual void SelectStockInfoView() = 0;
  virtual void OnStockMFlow(const structs::GetStockMFlow_ans& flow) = 0;
  virtual void OnStockMFlowByDay(const structs::GetStockMFlowByDay_ans& flows) = 0;
  virtual void SetTradeTime(const structs::RegCPTMin_ans& time) = 0;
  virtual void NetStatusChanged(bool connected) = 0;
  virtual void SelectTimeline() = 0;
  virtual void SelectViewOption(int16_t index) = 0;
  virtual bool IsPanelVisible() = 0;
  virtual void SetStockName(const std::wstring& name) = 0;
  virtual void SetTradeStatus(int status) = 0;
  virtual int16_t GetViewKind() = 0;
  // The code tables of the index's market (or of every market) were
  // renewed: the charts take the index if they refused it before.
  virtual void OnCodesRenewed() = 0;
};

// The eight main indices in their order (market 1 Shanghai, 0 Shenzhen).
struct MainIndex {
  int16_t market;
  const char* code;
};
inline constexpr MainIndex kMainIndices[] = {{1, "000001"}, {0, "399001"}, {0, "399006"},
                                             {0, "399005"}, {1, "000300"}, {1, "000016"},
                                             {1, "000905"}, {1, "000688"}};

class CIndexStockController : public sigslot::has_slots<sigslot::multi_threaded_local>,
                              public cefrel::IOnjsDialogHandler {
 public:
  // The days of money-flow history asked for and taken.
  static constexpr int kMFlowDays = 20;

  CIndexStockController();
  ~CIndexStockController() override;
  CIndexStockController(const CIndexStockController&) = delete;
  CIndexStockController& operator=(const CIndexStockController&) = delete;

  void SetHandle(IIndexStockHandle* handle) { handle_ = handle; }
  void SetStock(int16_t market, const std::wstring& code, const std::wstring& name);
  // The grid the constituents go to (not owned; null: none).
  void SetGrid(CGridCtrlUI* grid) { grid_ = grid; }

  // Reads the trading status, gives the grid the index's constituents (only
  // for another index than the grid shows), then registers both quote lists
  // and asks for the money-flow history. Nothing while disconnected.
  virtual void DoHQRequest();
  // Cancels both registrations.
  virtual void StopHQRequest();
  void RequestMFlowByDay();
  // Gives the shown grid the bound index's constituents: a new list for
  // another index or while the list is empty, else nothing (rows,
  // selection and scroll stay). Nothing while the grid is hidden.
  void RefreshGrid();

  // "open.zx-info-list" of the news page: the page's "url" (UTF-8) in the
  // web pop-up, web addresses only.
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;

  // The main indices the list registration carries: all but the bound one.
  std::vector<std::pair<int16_t, std::string>> ListToRegister() const;
  // The eight main indices in their order, as the constructor filled them.
  const std::vector<std::pair<int16_t, std::string>>& main_indices() const { return main_indices_; }
  // The status of the first entry of |ans| whose status type is the bound
  // index's; false when none is.
  bool FindMarketStatus(const structs::RegMarketStatus_ans& ans, int32_t* status) const;

  // For tests.
  bool own_registered() const { return own_registered_; }
  bool list_registered() const { return list_registered_; }
  int16_t market() const { return market_; }
  const std::string& code() const { return code_; }
  // The security id whose constituents the grid shows (0: none yet).
  int grid_index_id() const { return grid_index_id_; }

  void OnRegStockHq(const structs::RegStockHq_ans& ans,
                    const structs::RegStockHq_req& req,
                    const structs::ResultMsg& msg);
  void OnGetStockMFlow(const structs::GetStockMFlow_ans& ans,
                       const structs::GetStockMFlow_req& req,
                       const structs::ResultMsg& msg);
  void OnGetStockMFlowByDay(const structs::GetStockMFlowByDay_ans& ans,
                            const structs::GetStockMFlowByDay_req& req,
                            const structs::ResultMsg& msg);
  void OnNetStatusChangedCallback(const structs::NetStatus& status);
  void OnRegCPTMin(const structs::RegCPTMin_ans& ans,
                   const structs::RegCPTMin_req& req,
                   const structs::ResultMsg& msg);
  void OnRegMarketStatus(const structs::RegMarketStatus_ans& ans,
                         const structs::RegMarketStatus_req& req,
                         const structs::ResultMsg& msg);
  void OnRegCodesCallBack(const structs::RegCodes_ans& ans,
                          const structs::RegCodes_req& req,
                          const structs::ResultMsg& msg);

 private:
  // Fills the main indices from kMainIndices.
  void InitMainIndexCodes();
  bool IsMainIndex(const data_center::StockHqRecord& hq) const;
  void RegisterQuote();
  void RegisterMainIndexQuotes();
  void UnregisterQuote();
  void UnregisterMainIndexQuotes();
  structs::RegStockHq_req OwnRequest(int32_t operation) const;
  structs::RegStockHq_req ListRequest(int32_t operation) const;
  bool IsOwnFlow(const structs::MoneyFlowRecord& r) const;

  int16_t market_ = 0;
  std::string code_;  // GBK
  std::wstring name_;
  int32_t status_type_ = 0;
  IIndexStockHandle* handle_ = nullptr;  // not owned
  int32_t req_id_ = 0;
  bool own_registered_ = false;
  bool list_registered_ = false;
  std::vector<std::pair<int16_t, std::string>> list_to_register_;
  std::vector<std::pair<int16_t, std::string>> main_indices_;
  int32_t market_status_ = 0;
  CGridCtrlUI* grid_ = nullptr;  // not owned
  int grid_index_id_ = 0;
  int32_t mflow_req_id_ = 0;
};

}  // namespace index_detail

#endif  // APP_PANELS_DETAIL_INDEX_STOCK_CONTROLLER_H_
