// FakeQuoteAccess: the quote access of the modules' tests. It records every
// request (in one log with the ids, and each kind's request records),
// hands out ids as the data center does, answers the store's look-ups from
// in-memory tables (a code table, cached quotes, base records, the market
// minute, trading periods, constituents and blocks) and lets a test answer
// a recorded request on the data center's hub.
//
// It installs itself while it lives and puts back the access installed
// before. UI thread only.
#ifndef APP_QUOTE_ACCESS_TESTS_SUPPORT_FAKE_QUOTE_ACCESS_H_
#define APP_QUOTE_ACCESS_TESTS_SUPPORT_FAKE_QUOTE_ACCESS_H_

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/quote_access/quote_access.h"

namespace quote_access::testing {

class FakeQuoteAccess : public IQuoteAccess {
 public:
  using Key = std::pair<int16_t, std::string>;  // market, GBK code

  // One recorded request. |kind|: "hq+" / "hq-" (one per security of a
  // quote registration or cancellation), "list", "kline", "overlay" (a
  // K-line request under the caller's id), "min", "batch", "tick", "mflow"
  // and "mflowex" (the daily money flow and its extended form), "trans",
  // "queue", "nxm", "chip". |id| is the request's id after the call (the
  // caller's, or the new one the kind takes); |date| and |count| those of a
  // K-line page, a batch of past days or a money-flow query, |line_type|
  // the K-line's; |index| the position in the kind's own records. A
  // module's test support may add its own kinds (with |text|) to keep one
  // order.
  struct Request {
    std::string kind;
    int16_t market = 0;
    std::string code;
    int32_t id = 0;
    int64_t date = 0;
    int32_t count = 0;
    int32_t line_type = 0;
    std::wstring text;
    int32_t push_flag = 0;
    size_t index = 0;
  };

  FakeQuoteAccess();
  ~FakeQuoteAccess() override;
  FakeQuoteAccess(const FakeQuoteAccess&) = delete;
  FakeQuoteAccess& operator=(const FakeQuoteAccess&) = delete;

  bool IsQuoteConnected() override { return connected; }
  bool RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) override;
  bool RegType2StockSimple(const structs::RegType2StockSimple_req& req, int32_t* req_id) override;
  // K-line requests of a line type without a query are refused, as by the
  // data center, after the id is taken.
  bool RegKLine(const structs::RegKLine_req& req, int32_t* req_id) override;
  bool RegKLineOverlay(const structs::RegKLine_req& req, int32_t* req_id) override;
  bool GetMinData(const structs::GetMinData_req& req, int32_t* req_id) override;
  bool GetHisMinBatchData(const structs::GetHisMinBatchData_req& req, int32_t* req_id) override;
  bool GetTickData(const structs::GetTickData_req& req, int32_t* req_id) override;
  bool GetStockMFlowByDay(const structs::GetStockMFlowByDay_req& req, int32_t* req_id) override;
  bool GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req, int32_t* req_id) override;
  bool RegTransData(const structs::RegTransData_req& req, int32_t* req_id) override;
  bool RegOrderQueue(const structs::RegOrderQueue_req& req, int32_t* req_id) override;
  bool SendNXMQuery(int16_t market, const std::string& code) override;
  bool SendChipQuery(const structs::GetChip_req& req) override;
  // A new id as the kinds that take one get it (from |next_id|).
  int32_t NextRequestId() override { return ++next_id; }

  bool IsCodeExist(int16_t market, const std::string& code) override;
  bool IsInKeySearchList(int16_t market, const std::string& code) override;
  bool GetMarketCodeInfo(int16_t market,
                         const std::string& code,
                         data_center::KeySearchStockInfo* info) override;
  // The neighbour in |codes|' order within the market, wrapping round.
  bool GetMarketCodeNextCodeInfo(int16_t market,
                                 const std::string& code,
                                 bool next,
                                 data_center::KeySearchStockInfo* info) override;
  bool GetMarketStatusType(int16_t, const std::string&, int32_t* type) override;
  bool GetMarketStatus(int16_t, const std::string&, int32_t* status) override;
  bool GetBaseInfo(int16_t market,
                   const std::string& code,
                   data_center::BaseInfoRecord* out) override;
  bool GetCurrStockData(int16_t market,
                        const std::string& code,
                        data_center::StockHqRecord* out) override;
  bool GetCWData(int16_t market, const std::string& code, data_center::CWRecord* out) override;
  bool GetRZRQInfo(int16_t market, const std::string& code, std::string* out) override;
  bool GetQXInfo(int16_t market,
                 const std::string& code,
                 std::vector<data_center::ExRightsItem>* out) override;
  void GetCPTMin(int16_t market,
                 data_center::TradeMinute* previous,
                 data_center::TradeMinute* current) override;
  std::map<int16_t, std::vector<structs::TradePeriod>> GetAllTradePeriods() override {
    return periods;
  }
  std::vector<structs::TradePeriod> GetTradePeriods(int16_t market) override;
  // |kinds|' entry; an A share (a single stock) when it has none.
  SecurityKind GetKind(int16_t market, const std::string& code) override;
  std::wstring HomeDir() override { return home_dir; }
  size_t GetIndexStockInfos(const std::string& index_id,
                            std::vector<data_center::StockDateItem>* out) override;
  size_t GetBlockStockInfos(const std::string& block_code,
                            std::vector<data_center::StockDateItem>* out) override;
  size_t GetBlks(const std::string& category, std::vector<data_center::BlockItem>* out) override;
  size_t GetRelatedBlocks(const std::string& parent,
                          std::vector<data_center::BlockItem>* out) override;
  size_t GetBlockMembers(const std::string& block_code,
                         std::vector<data_center::MarketCode>* out) override;
  int GetBlockType(const std::string& block_code) override;
  std::vector<data_center::DayStatRecord> GetDayStatList(int which) override {
    return day_stats[which];
  }
  std::map<int32_t, std::vector<data_center::DayStatRecord>> GetPercentStats(int index) override {
    return percent_stats[index];
  }

  // A security of the code table (category 2: a Shanghai A share) with
  // |code_decimals| decimals.
  data_center::KeySearchStockInfo& AddCode(int16_t market,
                                           const std::string& code,
                                           const std::string& gbk_name,
                                           int16_t category = 2);
  // A cached quote record of the security.
  data_center::StockHqRecord& Quote(int16_t market,
                                    const std::string& code,
                                    double last,
                                    double change,
                                    double ratio);

  // The recorded requests of |kind|; the last one (null when none) and its
  // id (0 when none).
  int Count(const std::string& kind) const;
  const Request* Last(const std::string& kind) const;
  int32_t LastId(const std::string& kind) const;
  // Quote registrations and cancellations: one count per request.
  int Subscribes() const;
  int Cancels() const;

  // Answers on the data center's hub, as the data center would: the last
  // recorded request of the kind (with its record and id) gets |ans|.
  void AnswerStockHq(const structs::RegStockHq_ans& ans);
  void AnswerMinData(const structs::GetMinData_ans& ans);
  void AnswerHisMinBatch(const structs::GetHisMinBatchData_ans& ans);
  void AnswerTickData(const structs::GetTickData_ans& ans);
  // |request| a recorded "mflow" or "mflowex" request (the last "mflowex"
  // when null), answered on its kind's signal.
  void AnswerMFlowByDay(const structs::GetStockMFlowByDay_ans& ans,
                        const Request* request = nullptr);
  // A K-line page for the recorded "kline" or "overlay" request |request|
  // (the last "kline" when null) on its kind's signal, under |request|'s
  // id: |last_page| sets the page's complete flag, |code| the result code.
  void AnswerKLine(const structs::RegKLine_ans& ans,
                   const Request* request = nullptr,
                   bool last_page = true,
                   int32_t code = 0);
  // A quote push (request id -1, answer type 100).
  static void PushStockHq(const structs::RegStockHq_ans& ans);

  // The data center's state: while disconnected registrations and queries
  // fail and cancellations succeed; |accept| false refuses every request.
  bool connected = true;
  bool accept = true;
  // The next new id is one above this.
  int32_t next_id = 100;
  // Quote registrations take a new id too (the data center keeps the
  // caller's), for pages whose tests tell their registrations apart by id.
  bool new_quote_ids = false;

  std::vector<Request> requests;
  std::vector<structs::RegStockHq_req> hq_requests;
  std::vector<structs::RegType2StockSimple_req> list_requests;
  std::vector<structs::RegKLine_req> kline_requests;
  std::vector<structs::RegKLine_req> overlay_requests;
  std::vector<structs::GetMinData_req> min_requests;
  std::vector<structs::GetHisMinBatchData_req> batch_requests;
  std::vector<structs::GetTickData_req> tick_requests;
  // The extended money-flow queries ("mflowex"), the plain ones ("mflow").
  std::vector<structs::GetStockMFlowByDay_req> mflow_requests;
  std::vector<structs::GetStockMFlowByDay_req> plain_mflow_requests;
  std::vector<structs::RegTransData_req> trans_requests;
  std::vector<structs::RegOrderQueue_req> queue_requests;

  std::map<Key, data_center::KeySearchStockInfo> codes;
  // Asked for a code |codes| lacks (also by IsCodeExist); none: unknown.
  std::function<bool(int16_t, const std::string&, data_center::KeySearchStockInfo*)> unknown_code;
  std::set<Key> key_search;
  std::map<Key, data_center::StockHqRecord> quotes;
  std::map<Key, data_center::BaseInfoRecord> base_infos;
  std::map<Key, data_center::CWRecord> finance;
  std::map<Key, std::string> margin;
  std::map<Key, std::vector<data_center::ExRightsItem>> ex_rights;
  std::map<Key, SecurityKind> kinds;
  int8_t code_decimals = 0;
  int32_t status_type = 1;
  int32_t market_status = 5;
  data_center::TradeMinute previous_minute;
  data_center::TradeMinute current_minute;
  std::map<int16_t, std::vector<structs::TradePeriod>> periods;
  std::wstring home_dir;
  // Constituents: of an index by its id text, of a block by its code; the
  // index ids looked up.
  std::map<std::string, std::vector<data_center::StockDateItem>> index_stocks;
  std::vector<std::string> index_lookups;
  std::map<std::string, std::vector<data_center::StockDateItem>> members;
  // Block files: a category's blocks, a parent's children, a block's
  // members and type; how often each was read.
  std::map<std::string, std::vector<data_center::BlockItem>> categories;
  std::map<std::string, std::vector<data_center::BlockItem>> children;
  std::map<std::string, std::vector<data_center::MarketCode>> block_members;
  std::map<std::string, int> block_types;
  std::map<std::string, int> blks_reads;
  int sub_reads = 0;
  std::map<std::string, int> member_reads;
  // The breadth statistics by list, the change grades by file and day.
  std::map<int, std::vector<data_center::DayStatRecord>> day_stats;
  std::map<int, std::map<int32_t, std::vector<data_center::DayStatRecord>>> percent_stats;

 private:
  // Records the request and settles its id and outcome.
  bool Sent(const char* kind,
            int16_t market,
            const std::string& code,
            int32_t push_flag,
            bool new_id,
            bool cancel,
            size_t index,
            int32_t* req_id);
  // A K-line request of |kind| recorded in |records|.
  bool SentKLine(const char* kind,
                 const structs::RegKLine_req& req,
                 bool new_id,
                 std::vector<structs::RegKLine_req>* records,
                 int32_t* req_id);

  IQuoteAccess* before_;
};

}  // namespace quote_access::testing

#endif  // APP_QUOTE_ACCESS_TESTS_SUPPORT_FAKE_QUOTE_ACCESS_H_
