// What the sector-tool pages ask of the modules around them besides quotes
// (the data center's lists and registrations and the store's look-ups go
// through the quote access, app/quote_access/quote_access.h): the pinyin
// initials of names, the web API's requests (leading blocks, bull-stock
// styles, the market comment, a block's constituent heat, the leader-stock
// pools, static files), the clipboard, the main panel's page handler and
// the skin's texts.
//
// The program's pages use the real parts (the default implementation);
// tests bind a recording fake with SetSectorToolServices.
//
// UI thread only. A bound object is not owned and outlives every page.
#ifndef APP_PANELS_SECTOR_TOOLS_SECTOR_SERVICES_H_
#define APP_PANELS_SECTOR_TOOLS_SECTOR_SERVICES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/store/block_file_data.h"
#include "datacenter/market_store_records.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"
#include "platform/winc/winc.h"

namespace global {
class IPageTagHandler;
}

namespace sector_tools {

namespace structs = data_center::structs;

class ISectorToolServices {
 public:
  virtual ~ISectorToolServices() = default;

  // The pinyin initials of a name (empty when it has none).
  virtual std::wstring PyInitials(const std::wstring& name);

  // Web API: each returns the request's id.
  virtual int64_t RequestLeadingBlocks(const std::wstring& block_type);
  virtual int64_t RequestBullStockStyle();
  virtual int64_t RequestBlockTrendComment();
  virtual int64_t RequestConstituentHot(const std::string& block_code);
  // The leader-stock models: a pool of a trading day (|signal_type| goes
  // out with pool 1 only) and the days a stock entered a pool.
  virtual int64_t RequestLtmxPool(int tech_type, int trade_date, int signal_type);
  virtual int64_t RequestLtmxEnterDates(int stock_id, int tech_type);
  // The download of a static file |name| (URL template
  // IDR_URL_DOWN_STATIC_FILE) to |local_path|; the request's id.
  virtual int64_t RequestStaticFile(const std::wstring& name, const std::wstring& local_path);

  // Shell.
  virtual void CopyText(HWND owner, const std::string& gbk);
  virtual global::IPageTagHandler* PageHandler();
  // A text of the skin's bundles; the key itself when they lack it.
  virtual std::wstring Text(const std::wstring& key);
};

ISectorToolServices& SectorToolServices();
// Null binds the program's own services again.
void SetSectorToolServices(ISectorToolServices* services);

}  // namespace sector_tools

// Opens the security's detail page through the main panel: indices (types 1
// and 6), stocks (2-4, 7-10, 70-75) or blocks (22-32); an unknown security
// or another type opens nothing. True when a page was asked for.
bool OpenSecurityDetail(int16_t market, const std::wstring& code);

#endif  // APP_PANELS_SECTOR_TOOLS_SECTOR_SERVICES_H_
