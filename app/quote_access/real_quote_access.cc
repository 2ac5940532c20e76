#include "app/quote_access/real_quote_access.h"

#include "app/store/cptdb_engine.h"
#include "datacenter/base_info_limits.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_category.h"

namespace quote_access {
namespace {

data_center::CPTDBEngine* Store() {
  return data_center::CPTDBEngine::GetInstance();
}

data_center::BlockFileData* Blocks() {
  return data_center::BlockFileData::GetInstance();
}

IQuoteAccess* g_installed = nullptr;

}  // namespace

bool RealQuoteAccess::IsQuoteConnected() {
  return data_center::net::HqConnection::GetInstance()->connected();
}

bool RealQuoteAccess::RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) {
  return datacenter::net::HQ_RegStockHq(req, req_id);
}

bool RealQuoteAccess::RegType2StockSimple(const structs::RegType2StockSimple_req& req,
                                          int32_t* req_id) {
  return datacenter::net::HQ_RegType2StockSimple(req, req_id);
}

bool RealQuoteAccess::RegKLine(const structs::RegKLine_req& req, int32_t* req_id) {
  return datacenter::net::HQ_RegKLine(req, req_id);
}

bool RealQuoteAccess::RegKLineOverlay(const structs::RegKLine_req& req, int32_t* req_id) {
  return datacenter::net::HQ_RegKLineOverlay(req, req_id);
}

bool RealQuoteAccess::GetMinData(const structs::GetMinData_req& req, int32_t* req_id) {
  return datacenter::net::HQ_GetMinData(req, req_id);
}

bool RealQuoteAccess::GetHisMinBatchData(const structs::GetHisMinBatchData_req& req,
                                         int32_t* req_id) {
  return datacenter::net::HQ_GetHisMinBatchData(req, req_id);
}

bool RealQuoteAccess::GetTickData(const structs::GetTickData_req& req, int32_t* req_id) {
  return datacenter::net::HQ_GetTickData(req, req_id);
}

bool RealQuoteAccess::GetStockMFlowByDay(const structs::GetStockMFlowByDay_req& req,
                                         int32_t* req_id) {
  return datacenter::net::HQ_GetStockMFlowByDay(req, req_id);
}

bool RealQuoteAccess::GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req,
                                           int32_t* req_id) {
  return datacenter::net::HQ_GetStockMFlowByDayEx(req, req_id);
}

bool RealQuoteAccess::RegTransData(const structs::RegTransData_req& req, int32_t* req_id) {
  return datacenter::net::HQ_RegTransData(req, req_id);
}

bool RealQuoteAccess::RegOrderQueue(const structs::RegOrderQueue_req& req, int32_t* req_id) {
  return datacenter::net::HQ_RegOrderQueue(req, req_id);
}

bool RealQuoteAccess::SendNXMQuery(int16_t market, const std::string& code) {
  return data_center::net::HqConnection::GetInstance()->SendNXMQuery(market, code);
}

bool RealQuoteAccess::SendChipQuery(const structs::GetChip_req& req) {
  return data_center::net::HqConnection::GetInstance()->SendCMFBQuery(req);
}

int32_t RealQuoteAccess::NextRequestId() {
  return data_center::net::NextRequestId();
}

bool RealQuoteAccess::IsCodeExist(int16_t market, const std::string& code) {
  return Store()->IsCodeExist(market, code);
}

bool RealQuoteAccess::IsInKeySearchList(int16_t market, const std::string& code) {
  return Store()->IsInKeySearchList(market, code);
}

bool RealQuoteAccess::GetMarketCodeInfo(int16_t market,
                                        const std::string& code,
                                        data_center::KeySearchStockInfo* info) {
  return Store()->GetMarketCodeInfo(market, code, info);
}

bool RealQuoteAccess::GetMarketCodeNextCodeInfo(int16_t market,
                                                const std::string& code,
                                                bool next,
                                                data_center::KeySearchStockInfo* info) {
  return Store()->GetMarketCodeNextCodeInfo(market, code, next, info);
}

bool RealQuoteAccess::GetMarketStatusType(int16_t market, const std::string& code, int32_t* type) {
  return Store()->GetMarketStatusType(market, code, type);
}

bool RealQuoteAccess::GetMarketStatus(int16_t market, const std::string& code, int32_t* status) {
  return Store()->GetMarketStatus(market, code, status);
}

bool RealQuoteAccess::GetBaseInfo(int16_t market,
                                  const std::string& code,
                                  data_center::BaseInfoRecord* out) {
  return Store()->GetBaseInfo(market, code, out);
}

bool RealQuoteAccess::GetCurrStockData(int16_t market,
                                       const std::string& code,
                                       data_center::StockHqRecord* out) {
  return Store()->GetCurrStockData(market, code, out);
}

bool RealQuoteAccess::GetCWData(int16_t market,
                                const std::string& code,
                                data_center::CWRecord* out) {
  return Store()->GetCWData(market, code, out);
}

bool RealQuoteAccess::GetRZRQInfo(int16_t market, const std::string& code, std::string* out) {
  return Store()->GetRZRQInfo(market, code, out);
}

bool RealQuoteAccess::GetQXInfo(int16_t market,
                                const std::string& code,
                                std::vector<data_center::ExRightsItem>* out) {
  return Store()->GetQXInfo(market, code, out);
}

void RealQuoteAccess::GetCPTMin(int16_t market,
                                data_center::TradeMinute* previous,
                                data_center::TradeMinute* current) {
  data_center::TradeMinute p, c;
  Store()->GetCPTMin(market, &p, &c);
  if (previous)
    *previous = p;
  if (current)
    *current = c;
}

std::map<int16_t, std::vector<structs::TradePeriod>> RealQuoteAccess::GetAllTradePeriods() {
  std::map<int16_t, std::vector<structs::TradePeriod>> out;
  std::map<int16_t, std::wstring> names;
  Store()->GetMarketNames(&names);
  for (const auto& [market, name] : names) {
    for (const auto& p : Store()->GetTradePeriods(market))
      out[market].push_back({p.first, p.start_minute, p.end_minute});
  }
  return out;
}

std::vector<structs::TradePeriod> RealQuoteAccess::GetTradePeriods(int16_t market) {
  std::vector<structs::TradePeriod> out;
  for (const auto& p : Store()->GetTradePeriods(market))
    out.push_back({p.first, p.start_minute, p.end_minute});
  return out;
}

SecurityKind RealQuoteAccess::GetKind(int16_t market, const std::string& code) {
  SecurityKind k;
  k.index = stockcategory::IsZhiShu_Ansi(market, code.c_str());
  k.block = stockcategory::IsBlock_Ansi(market, code.c_str());
  k.a_share = stockcategory::Is_A_stock_Ansi(market, code.c_str());
  k.b_share = stockcategory::Is_B_stock_Ansi(market, code.c_str());
  k.single_stock = stockcategory::IsShangHaiAndShenZhen_SingleStock_Ansi(market, code.c_str());
  return k;
}

std::wstring RealQuoteAccess::HomeDir() {
  return Store()->home_dir();
}

size_t RealQuoteAccess::GetIndexStockInfos(const std::string& index_id,
                                           std::vector<data_center::StockDateItem>* out) {
  return Store()->GetIndexStockInfos(index_id, out);
}

size_t RealQuoteAccess::GetBlockStockInfos(const std::string& block_code,
                                           std::vector<data_center::StockDateItem>* out) {
  return Store()->GetBlockStockInfos(block_code, out);
}

size_t RealQuoteAccess::GetBlks(const std::string& category,
                                std::vector<data_center::BlockItem>* out) {
  return Blocks() ? Blocks()->GetBlks(category, out) : 0;
}

size_t RealQuoteAccess::GetRelatedBlocks(const std::string& parent,
                                         std::vector<data_center::BlockItem>* out) {
  return Blocks() ? Blocks()->GetSubSectors(parent, out) : 0;
}

size_t RealQuoteAccess::GetBlockMembers(const std::string& block_code,
                                        std::vector<data_center::MarketCode>* out) {
  return Blocks() ? Blocks()->GetStks(block_code, out) : 0;
}

int RealQuoteAccess::GetBlockType(const std::string& block_code) {
  return Blocks() ? Blocks()->GetBlockType(block_code) : 0;
}

std::vector<data_center::DayStatRecord> RealQuoteAccess::GetDayStatList(int which) {
  return Blocks() ? Blocks()->GetDayStatList(which) : std::vector<data_center::DayStatRecord>{};
}

std::map<int32_t, std::vector<data_center::DayStatRecord>> RealQuoteAccess::GetPercentStats(
    int index) {
  return Blocks() ? Blocks()->GetPercentStats(index)
                  : std::map<int32_t, std::vector<data_center::DayStatRecord>>{};
}

IQuoteAccess& QuoteAccess() {
  static RealQuoteAccess* real = new RealQuoteAccess();  // Lives to exit.
  return g_installed ? *g_installed : *real;
}

IQuoteAccess* InstallQuoteAccess(IQuoteAccess* access) {
  IQuoteAccess* before = g_installed;
  g_installed = access;
  return before;
}

std::string NameOf(IQuoteAccess& access, int16_t market, const std::string& code) {
  data_center::KeySearchStockInfo info;
  if (!access.GetMarketCodeInfo(market, code, &info))
    return {};
  return info.name;
}

bool LimitPrices(IQuoteAccess& access,
                 int16_t market,
                 const std::string& code,
                 double* up,
                 double* down) {
  data_center::BaseInfoRecord base;
  return access.GetBaseInfo(market, code, &base) && data_center::LimitPricesOf(base, up, down);
}

data_center::TradeMinute NewerMinute(IQuoteAccess& access, int16_t market) {
  data_center::TradeMinute previous, current;
  access.GetCPTMin(market, &previous, &current);
  return current.dwTradeSequence >= previous.dwTradeSequence ? current : previous;
}

}  // namespace quote_access
