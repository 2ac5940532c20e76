/*
 * Gives the chart its cache folder and cache switch through a replaceable service object, and
 * quote-store look-ups converted to the chart's own types. KLineServices picks the bound object
 * when there is one, otherwise a single real object created on first use. The three look-ups go
 * straight to the quote access, so binding another service object does not change their answers.
 */
#include "app/charts/kline/kline_services.h"

#include <filesystem>

#include "app/quote_access/quote_access.h"
#include "app/store/cptdb_engine.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"

namespace kline {
namespace {

class RealServices : public IKLineServices {
 public:
  std::wstring AppDataFolder() override {
    return data_center::CPTDBEngine::GetInstance()->home_dir();
  }
  bool CacheEnabled() override {
    const std::filesystem::path ini =
        std::filesystem::path(sysapi::InstallDir()) / "config" / "kline.ini";
    // Without the key the default 0 leaves the cache off; any nonzero number turns it on.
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

QXList QXInfo(int16_t market, const std::string& code) {
  std::vector<data_center::ExRightsItem> records;
  quote_access::QuoteAccess().GetQXInfo(market, code, &records);
  QXList out;
  out.reserve(records.size());
  for (const auto& r : records) {
    KLStruct::QXItem item;
    // Only values that fit are copied: a longer record is cut to the item's array, and after a
    // shorter one the remaining elements keep what QXItem starts with.
    item.date = r.changeDate;
    for (size_t i = 0; i < r.values.size() && i < item.d.size(); ++i)
      item.d[i] = r.values[i];
    out.push_back(item);
  }
  return out;
}

int32_t TradeDate(int16_t market) {
  return quote_access::NewerMinute(quote_access::QuoteAccess(), market).dwTradeDate;
}

std::vector<Session> TradeSessions(int16_t market) {
  std::vector<Session> out;
  for (const auto& p : quote_access::QuoteAccess().GetTradePeriods(market))
    out.push_back({p.beginMinute, p.endMinute});
  return out;
}

}  // namespace kline
