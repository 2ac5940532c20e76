// RealQuoteAccess: the quote access over the quote data center's request
// functions and connection and over the market store (CPTDBEngine) with its
// block files. The program installs one at start-up.
#ifndef APP_QUOTE_ACCESS_REAL_QUOTE_ACCESS_H_
#define APP_QUOTE_ACCESS_REAL_QUOTE_ACCESS_H_

#include "app/quote_access/quote_access.h"

namespace quote_access {

class RealQuoteAccess : public IQuoteAccess {
 public:
  bool IsQuoteConnected() override;
  bool RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) override;
  bool RegType2StockSimple(const structs::RegType2StockSimple_req& req, int32_t* req_id) override;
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
  int32_t NextRequestId() override;

  bool IsCodeExist(int16_t market, const std::string& code) override;
  bool IsInKeySearchList(int16_t market, const std::string& code) override;
  bool GetMarketCodeInfo(int16_t market,
                         const std::string& code,
                         data_center::KeySearchStockInfo* info) override;
  bool GetMarketCodeNextCodeInfo(int16_t market,
                                 const std::string& code,
                                 bool next,
                                 data_center::KeySearchStockInfo* info) override;
  bool GetMarketStatusType(int16_t market, const std::string& code, int32_t* type) override;
  bool GetMarketStatus(int16_t market, const std::string& code, int32_t* status) override;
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
  std::map<int16_t, std::vector<structs::TradePeriod>> GetAllTradePeriods() override;
  std::vector<structs::TradePeriod> GetTradePeriods(int16_t market) override;
  SecurityKind GetKind(int16_t market, const std::string& code) override;
  std::wstring HomeDir() override;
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
  std::vector<data_center::DayStatRecord> GetDayStatList(int which) override;
  std::map<int32_t, std::vector<data_center::DayStatRecord>> GetPercentStats(int index) override;
};

}  // namespace quote_access

#endif  // APP_QUOTE_ACCESS_REAL_QUOTE_ACCESS_H_
