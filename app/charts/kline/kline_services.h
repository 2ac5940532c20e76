// What the K-line chart asks beyond the quote access: the application-data
// folder of its caches and the cache switch of "config/kline.ini". The
// program's charts use the real ones (DefaultKLineServices); tests bind
// their own with SetKLineServices.
//
// The chart's data-center requests and market-store look-ups go through
// the quote access (app/quote_access/quote_access.h); the look-ups below
// read it in the chart's own forms.
//
// UI thread only. The bound services are not owned and outlive every chart.
#ifndef APP_CHARTS_KLINE_KLINE_SERVICES_H_
#define APP_CHARTS_KLINE_KLINE_SERVICES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/charts/kline/kline_calc.h"
#include "app/charts/kline/kline_types.h"

namespace kline {

class IKLineServices {
 public:
  virtual ~IKLineServices() = default;
  virtual std::wstring AppDataFolder() = 0;
  // "cache_enable" of the section "cache" of "config/kline.ini".
  virtual bool CacheEnabled() = 0;
};

IKLineServices& DefaultKLineServices();
// Binds |services| (not owned); null restores the default.
void SetKLineServices(IKLineServices* services);
IKLineServices& KLineServices();

// The security's ex-rights events as stored (empty when none).
QXList QXInfo(int16_t market, const std::string& code);
// The market's current trading date (YYYYMMDD): that of the newer of its
// two trading-minute records; 0 when unknown.
int32_t TradeDate(int16_t market);
// The market's trading sessions in minutes of the day; empty when the
// store has none.
std::vector<Session> TradeSessions(int16_t market);

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_SERVICES_H_
