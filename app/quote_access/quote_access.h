// IQuoteAccess: what the UI modules ask of the quote data center and the
// market store, in one place: the data center's requests and subscriptions
// and its connection state, and the store's look-ups the pages and charts
// need (code lists, names, kinds, base, finance and margin records, cached
// quotes, the market minute and trading periods, constituents and blocks).
//
// The program installs the real access (RealQuoteAccess) once at start-up;
// until one is installed, a process-wide real access serves (tools and
// benchmarks that run the modules without the program). Tests install the
// fake of the module's test support (tests/support/fake_quote_access.h).
//
// Requests take the caller's request id through |req_id| as the data
// center does: kinds that take a new id write it there before anything is
// sent; a null |req_id| is allowed.
//
// UI thread only. An installed access is not owned and outlives every user.
#ifndef APP_QUOTE_ACCESS_QUOTE_ACCESS_H_
#define APP_QUOTE_ACCESS_QUOTE_ACCESS_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/store/block_file_data.h"
#include "app/store/market.h"
#include "datacenter/market_records.h"
#include "datacenter/market_store_records.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"

namespace quote_access {

namespace structs = data_center::structs;

// A security's kind by the store's category tables.
struct SecurityKind {
  bool index = false;
  bool block = false;
  bool a_share = false;
  bool b_share = false;
  // A single stock of Shanghai or Shenzhen (neither an index nor a fund).
  bool single_stock = false;
};

class IQuoteAccess {
 public:
  virtual ~IQuoteAccess() = default;

  // The data center: its connection state and its requests; false when it
  // refused (not connected, unknown security or market). A cancellation
  // while disconnected counts as done.
  virtual bool IsQuoteConnected() = 0;
  virtual bool RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) = 0;
  virtual bool RegType2StockSimple(const structs::RegType2StockSimple_req& req,
                                   int32_t* req_id) = 0;
  // A K-line request; with push flag 2 the cancellation of |*req_id|.
  virtual bool RegKLine(const structs::RegKLine_req& req, int32_t* req_id) = 0;
  // As RegKLine under the caller's id (the overlay securities of a K-line
  // chart; their answers come on the overlay signal).
  virtual bool RegKLineOverlay(const structs::RegKLine_req& req, int32_t* req_id) = 0;
  virtual bool GetMinData(const structs::GetMinData_req& req, int32_t* req_id) = 0;
  virtual bool GetHisMinBatchData(const structs::GetHisMinBatchData_req& req, int32_t* req_id) = 0;
  virtual bool GetTickData(const structs::GetTickData_req& req, int32_t* req_id) = 0;
  // The daily money flow, and its extended form.
  virtual bool GetStockMFlowByDay(const structs::GetStockMFlowByDay_req& req, int32_t* req_id) = 0;
  virtual bool GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req,
                                    int32_t* req_id) = 0;
  // Level 2: trade-by-trade pages and pushes, order-queue pushes.
  virtual bool RegTransData(const structs::RegTransData_req& req, int32_t* req_id) = 0;
  virtual bool RegOrderQueue(const structs::RegOrderQueue_req& req, int32_t* req_id) = 0;
  // The market-state query of a security (no id; its answer is pushed).
  virtual bool SendNXMQuery(int16_t market, const std::string& code) = 0;
  // The chip distribution query of a stock (no id; its answer is pushed).
  virtual bool SendChipQuery(const structs::GetChip_req& req) = 0;
  // A new id of the data center's request counter, for kinds sent under
  // the caller's id.
  virtual int32_t NextRequestId() = 0;

  // The market store. Codes are GBK.
  virtual bool IsCodeExist(int16_t market, const std::string& code) = 0;
  // Whether the security is in the keyboard wizard's search list.
  virtual bool IsInKeySearchList(int16_t market, const std::string& code) = 0;
  virtual bool GetMarketCodeInfo(int16_t market,
                                 const std::string& code,
                                 data_center::KeySearchStockInfo* info) = 0;
  // The code-list entry after (|next|) or before the security.
  virtual bool GetMarketCodeNextCodeInfo(int16_t market,
                                         const std::string& code,
                                         bool next,
                                         data_center::KeySearchStockInfo* info) = 0;
  virtual bool GetMarketStatusType(int16_t market, const std::string& code, int32_t* type) = 0;
  virtual bool GetMarketStatus(int16_t market, const std::string& code, int32_t* status) = 0;
  virtual bool GetBaseInfo(int16_t market,
                           const std::string& code,
                           data_center::BaseInfoRecord* out) = 0;
  // The cached current quote record.
  virtual bool GetCurrStockData(int16_t market,
                                const std::string& code,
                                data_center::StockHqRecord* out) = 0;
  virtual bool GetCWData(int16_t market, const std::string& code, data_center::CWRecord* out) = 0;
  virtual bool GetRZRQInfo(int16_t market, const std::string& code, std::string* out) = 0;
  // The security's ex-rights events into |*out|; false when the store has
  // none of it.
  virtual bool GetQXInfo(int16_t market,
                         const std::string& code,
                         std::vector<data_center::ExRightsItem>* out) = 0;
  // The market's two trading-minute records; either may be null.
  virtual void GetCPTMin(int16_t market,
                         data_center::TradeMinute* previous,
                         data_center::TradeMinute* current) = 0;
  // The trading periods of every market the store knows.
  virtual std::map<int16_t, std::vector<structs::TradePeriod>> GetAllTradePeriods() = 0;
  // The trading periods of one market; empty when the store has none.
  virtual std::vector<structs::TradePeriod> GetTradePeriods(int16_t market) = 0;
  virtual SecurityKind GetKind(int16_t market, const std::string& code) = 0;
  // The store's data folder, ending in a separator.
  virtual std::wstring HomeDir() = 0;
  // Constituents appended to |*out|; their number (the size of |*out|).
  // An index by its security id (decimal text), a block by its code.
  virtual size_t GetIndexStockInfos(const std::string& index_id,
                                    std::vector<data_center::StockDateItem>* out) = 0;
  virtual size_t GetBlockStockInfos(const std::string& block_code,
                                    std::vector<data_center::StockDateItem>* out) = 0;

  // The block files: the blocks of a category, the child blocks of a
  // Shenwan level-1 industry, a block's members and its type.
  virtual size_t GetBlks(const std::string& category, std::vector<data_center::BlockItem>* out) = 0;
  virtual size_t GetRelatedBlocks(const std::string& parent,
                                  std::vector<data_center::BlockItem>* out) = 0;
  virtual size_t GetBlockMembers(const std::string& block_code,
                                 std::vector<data_center::MarketCode>* out) = 0;
  virtual int GetBlockType(const std::string& block_code) = 0;
  // The market breadth statistics of the stored days: the list |which|, and
  // the change grades of file |index| by day.
  virtual std::vector<data_center::DayStatRecord> GetDayStatList(int which) = 0;
  virtual std::map<int32_t, std::vector<data_center::DayStatRecord>> GetPercentStats(int index) = 0;
};

// The installed access (the process-wide real one while none is).
IQuoteAccess& QuoteAccess();
// Installs |access| (not owned; null restores the real one); the one
// installed before.
IQuoteAccess* InstallQuoteAccess(IQuoteAccess* access);

// Look-ups built on the access.
// The GBK name of the security, empty when unknown.
std::string NameOf(IQuoteAccess& access, int16_t market, const std::string& code);
// The limit-up and limit-down prices of the security's base record; false
// when unknown.
bool LimitPrices(IQuoteAccess& access,
                 int16_t market,
                 const std::string& code,
                 double* up,
                 double* down);
// The newer of the market's two trading-minute records.
data_center::TradeMinute NewerMinute(IQuoteAccess& access, int16_t market);

}  // namespace quote_access

#endif  // APP_QUOTE_ACCESS_QUOTE_ACCESS_H_
