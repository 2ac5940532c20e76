// CBlockStockController: the data side of the block page. It keeps the
// bound block, owns its quote subscription (kind 12: the block's snapshot
// with the counts of rising, falling and limit-up constituents) and its
// requests for ticks and the daily money flow, listens to the data center's
// hub and hands every answer of its block to the page through
// IBlockStockHandle. It also gives the page's constituent grid its list.
//
// Today's money flow is not asked for: it comes with the quote subscription
// as the extended push, and any plain push of the block is taken as well.
//
// The block's ticks are kept in the order of their sequence keys: a tick
// answer to a request from the newest tick with result -10 (no ticks) empties
// them, any other answer merges by key.
//
// Only market 1's trading time reaches the page: blocks trade in A-share
// hours, and the hub carries every market's clock.
//
// UI thread only (the data-center adapter emits the hub's signals there).
// The handle and the grid are not owned; the page sets them before use and
// deletes the controller before it goes.
#ifndef APP_PANELS_DETAIL_BLOCK_STOCK_CONTROLLER_H_
#define APP_PANELS_DETAIL_BLOCK_STOCK_CONTROLLER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/panels/detail/money_flow_view.h"
#include "base/sigslot.h"
#include "datacenter/answer_records.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"

class CGridCtrlUI;

namespace block_detail {

namespace structs = data_center::structs;

// What the controller (and the page itself) calls on the page.
class IBlockStockHandle {
 public:
  virtual ~IBlockStockHandle() = default;
  virtual void LoadStock(int market, const std::wstring& code, const std::wstring& name) = 0;
  virtual void OnStockHq(const data_center::StockHqRecord& hq) = 0;
  virtual void OnTickData(const std::vector<structs::TickRecord>& ticks) = 0;
  virtual void OnMoneyFlow(const structs::MoneyFlowRecord& record) = 0;
  virtual void OnMoneyFlowByDay(const std::vector<structs::MoneyFlowRecord>& records) = 0;
  virtual void SetActive(bool active) = 0;
  virtual void SelectCurrentPeriod() = 0;
  virtual void OnMarketTime(const structs::RegCPTMin_ans& time) = 0;
  virtual bool IsPanelVisible() = 0;
  virtual void SetStockName(const std::wstring& name) = 0;
  virtual void OnTradeStatus(int status) = 0;
  virtual void OnNetStatusChangedCallback(int status) = 0;
  virtual void ResetPeriod() = 0;
  virtual void SelectPeriodIndex(int index) = 0;
  virtual int GetPeriodIndex() = 0;
};

// The period index of the trade-detail view.
inline constexpr int kTradeDetailsPeriod = 12;

class CBlockStockController : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The quote kind of the block page's subscription.
  static constexpr int32_t kQuoteKind = 12;
  // Ticks asked per request, daily money-flow records asked (the longest
  // day window of the capital-flow view).
  static constexpr int16_t kTickCount = 40;
  static constexpr int32_t kFlowDays = detail_views::kMoneyFlowHistoryDays;
  // The market whose trading time the page follows.
  static constexpr int16_t kClockMarket = 1;

  CBlockStockController();
  ~CBlockStockController() override;
  CBlockStockController(const CBlockStockController&) = delete;
  CBlockStockController& operator=(const CBlockStockController&) = delete;

  void SetHandle(IBlockStockHandle* handle) { m_pHandle = handle; }
  void SetConstituentGrid(CGridCtrlUI* grid) { m_pConstituentGrid = grid; }
  void SetStock(int16_t market, const std::wstring& code, const std::wstring& name);

  virtual void DoHqDataRequest();
  virtual void Stop();
  bool RequestTickData();
  void RequestMoneyFlowByDay();

  // The data center's answers.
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
  void OnGetTickData(const structs::GetTickData_ans& ans,
                     const structs::GetTickData_req& req,
                     const structs::ResultMsg& msg);

  // The subscription request of the bound block with |operation|.
  structs::RegStockHq_req QuoteRequest(int32_t operation) const;
  // The block's constituents as (market, code, name): the block file's
  // members by default; tests set their own source (null: the default).
  using Constituent = std::tuple<int16_t, std::string, std::string>;
  using ConstituentSource = std::function<std::vector<Constituent>(const std::string& block)>;
  static void SetConstituentSource(ConstituentSource source);
  std::vector<Constituent> Constituents() const;

  bool subscribed() const { return m_bHqRegistered; }
  int16_t market() const { return m_nMarket; }
  const std::string& code() const { return m_strCode; }
  const std::wstring& name() const { return m_strName; }
  int32_t trade_status() const { return m_nTradeStatus; }
  const std::map<int32_t, structs::TickRecord>& ticks() const { return m_mapTicks; }

 private:
  bool IsOwnFlow(const structs::MoneyFlowRecord& r) const;
  void FillConstituentGrid();

  int16_t m_nMarket = 0;
  std::string m_strCode;  // GBK
  std::wstring m_strName;
  int32_t m_nMarketStatusType = 0;
  IBlockStockHandle* m_pHandle = nullptr;  // not owned
  int32_t m_nHqReqId = 0;
  bool m_bHqRegistered = false;
  int32_t m_nTickReqId = 0;
  int32_t m_nFlowReqId = 0;
  CGridCtrlUI* m_pConstituentGrid = nullptr;  // not owned
  std::string m_strGridBlock;                 // the block the grid lists
  int32_t m_nTradeStatus = 0;
  std::map<int32_t, structs::TickRecord> m_mapTicks;
};

}  // namespace block_detail

#endif  // APP_PANELS_DETAIL_BLOCK_STOCK_CONTROLLER_H_
