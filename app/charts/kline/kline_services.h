// What the K-line chart asks of the quote data center and the market
// store: its requests (K-line pages and push registrations, overlay
// K-lines, quote subscriptions, daily money flow) and its look-ups (codes,
// names and decimals, ex-rights events, the trading date and sessions of a
// market, the security's kind, the application-data folder, the cache
// switch of "config/kline.ini"). The program's charts use the real data
// center and store (DefaultKLineServices); tests bind a recording fake with
// SetKLineServices.
//
// UI thread only. The bound services are not owned and outlive every chart.
#ifndef APP_CHARTS_KLINE_KLINE_SERVICES_H_
#define APP_CHARTS_KLINE_KLINE_SERVICES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/charts/kline/kline_calc.h"
#include "app/charts/kline/kline_types.h"
#include "datacenter/structs.h"

namespace kline {

class IKLineServices {
 public:
  virtual ~IKLineServices() = default;
  // Requests; false when the data center refused. RegKLine writes a new id
  // to |*req_id|; the others send under the id given in |*req_id|.
  virtual bool RegKLine(const structs::RegKLine_req& req, int32_t* req_id) = 0;
  virtual bool RegKLineOverlay(const structs::RegKLine_req& req, int32_t* req_id) = 0;
  virtual bool RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) = 0;
  virtual bool GetStockMFlowByDay(const structs::GetStockMFlowByDay_req& req, int32_t* req_id) = 0;
  virtual bool GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req,
                                    int32_t* req_id) = 0;
  // The chip distribution query of a stock; false when not sent.
  virtual bool SendChipQuery(const structs::GetChip_req& /*req*/) { return false; }
  // A new id of the data center's request counter.
  virtual int32_t NextRequestId() = 0;

  virtual bool IsCodeExist(int16_t market, const std::string& code) = 0;
  // The GBK name and price decimals; false when the code list has no entry.
  virtual bool GetCodeInfo(int16_t market,
                           const std::string& code,
                           std::string* name,
                           int* decimals) = 0;
  virtual QXList GetQXInfo(int16_t market, const std::string& code) = 0;
  // The market's current trading date (YYYYMMDD); 0 when unknown.
  virtual int32_t GetTradeDate(int16_t market) = 0;
  // The market's trading sessions in minutes of the day.
  virtual std::vector<Session> GetSessions(int16_t market) = 0;
  struct Kind {
    bool index = false;
    bool block = false;
    bool a_share = false;
    bool single_stock = false;
  };
  virtual Kind GetKind(int16_t market, const std::string& code) = 0;
  virtual std::wstring AppDataFolder() = 0;
  // "cache_enable" of the section "cache" of "config/kline.ini".
  virtual bool CacheEnabled() = 0;
};

IKLineServices& DefaultKLineServices();
// Binds |services| (not owned); null restores the default.
void SetKLineServices(IKLineServices* services);
IKLineServices& KLineServices();

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_SERVICES_H_
