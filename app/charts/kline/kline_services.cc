#include "app/charts/kline/kline_services.h"

#include <filesystem>

#include "app/store/cptdb_engine.h"
#include "base/log.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_category.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"

namespace kline {
namespace {

class RealServices : public IKLineServices {
 public:
  bool RegKLine(const structs::RegKLine_req& req, int32_t* req_id) override {
    return datacenter::net::HQ_RegKLine(req, req_id);
  }
  bool RegKLineOverlay(const structs::RegKLine_req& req, int32_t* req_id) override {
    return datacenter::net::HQ_RegKLineOverlay(req, req_id);
  }
  bool SendChipQuery(const structs::GetChip_req& req) override {
    return data_center::net::HqConnection::GetInstance()->SendCMFBQuery(req);
  }
  bool RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) override {
    return datacenter::net::HQ_RegStockHq(req, req_id);
  }
  bool GetStockMFlowByDay(const structs::GetStockMFlowByDay_req& req, int32_t* req_id) override {
    return datacenter::net::HQ_GetStockMFlowByDay(req, req_id);
  }
  bool GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req, int32_t* req_id) override {
    return datacenter::net::HQ_GetStockMFlowByDayEx(req, req_id);
  }
  int32_t NextRequestId() override { return data_center::net::NextRequestId(); }
  bool IsCodeExist(int16_t market, const std::string& code) override {
    return data_center::CPTDBEngine::GetInstance()->IsCodeExist(market, code);
  }
  bool GetCodeInfo(int16_t market,
                   const std::string& code,
                   std::string* name,
                   int* decimals) override {
    data_center::KeySearchStockInfo info;
    if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, &info))
      return false;
    *name = info.name;
    *decimals = info.decimals;
    return true;
  }
  QXList GetQXInfo(int16_t market, const std::string& code) override {
    std::vector<data_center::QXRecord> records;
    data_center::CPTDBEngine::GetInstance()->GetQXInfo(market, code, &records);
    QXList out;
    out.reserve(records.size());
    for (const auto& r : records) {
      KLStruct::QXItem item;
      item.date = r.changeDate;
      for (size_t i = 0; i < r.values.size() && i < item.d.size(); ++i)
        item.d[i] = r.values[i];
      out.push_back(item);
    }
    return out;
  }
  int32_t GetTradeDate(int16_t market) override {
    data_center::TradeMinute previous, current;
    data_center::CPTDBEngine::GetInstance()->GetCPTMin(market, &previous, &current);
    return current.dwTradeSequence >= previous.dwTradeSequence ? current.dwTradeDate
                                                               : previous.dwTradeDate;
  }
  std::vector<Session> GetSessions(int16_t market) override {
    std::vector<Session> out;
    for (const auto& p : data_center::CPTDBEngine::GetInstance()->GetTradePeriods(market))
      out.push_back({p.start_minute, p.end_minute});
    return out;
  }
  Kind GetKind(int16_t market, const std::string& code) override {
    Kind k;
    k.index = stockcategory::IsZhiShu_Ansi(market, code.c_str());
    k.block = stockcategory::IsBlock_Ansi(market, code.c_str());
    k.a_share = stockcategory::Is_A_stock_Ansi(market, code.c_str());
    k.single_stock = stockcategory::IsShangHaiAndShenZhen_SingleStock_Ansi(market, code.c_str());
    return k;
  }
  std::wstring AppDataFolder() override {
    return data_center::CPTDBEngine::GetInstance()->home_dir();
  }
  bool CacheEnabled() override {
    const std::filesystem::path ini =
        std::filesystem::path(sysapi::InstallDir()) / "config" / "kline.ini";
    return sysapi::GetPrivateProfileIntW(L"cache", L"cache_enable", 0, ini.wstring().c_str()) != 0;
  }
};

IKLineServices* g_bound = nullptr;

}  // namespace

IKLineServices& DefaultKLineServices() {
  static RealServices services;
  return services;
}

void SetKLineServices(IKLineServices* services) {
  g_bound = services;
}

IKLineServices& KLineServices() {
  return g_bound ? *g_bound : DefaultKLineServices();
}

}  // namespace kline
