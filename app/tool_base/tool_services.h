// What the tool pages of the 沪深 market area ask of the modules around
// them: the quote data center (its connection state, quote registrations,
// whole-market lists and the market-state query), the market store's code
// list and block members, the modal message box and the main panel's page
// handler. The watchlist and the detail pages are reached through the
// common grid's services (app/controls/common_grid_services.h).
//
// The program's pages use the real parts (the default implementation);
// tests bind a recording fake with SetToolServices.
//
// UI thread only. A bound object is not owned and outlives every page.
#ifndef APP_TOOL_BASE_TOOL_SERVICES_H_
#define APP_TOOL_BASE_TOOL_SERVICES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/grid/grid_list_data_model.h"
#include "datacenter/market_store_records.h"
#include "datacenter/structs.h"
#include "platform/winc/winc.h"

namespace global {
class IPageTagHandler;
}

namespace tool_base {

namespace structs = data_center::structs;

class IToolServices {
 public:
  virtual ~IToolServices() = default;

  // Data center.
  virtual bool IsQuoteConnected();
  virtual bool RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id);
  virtual bool RegType2StockSimple(const structs::RegType2StockSimple_req& req, int32_t* req_id);
  virtual bool SendNXMQuery(int16_t market, const std::string& code);

  // Market store: the code-list entry of a security (GBK code), the
  // members of a block (GBK code) from the block files.
  virtual bool GetMarketCodeInfo(int16_t market,
                                 const std::string& code,
                                 data_center::KeySearchStockInfo* info);
  virtual std::vector<StockKey> BlockStocks(const std::string& block_code);

  // Shell. |icon|: 1 ok, 2 info, 3 warning, 4 error; OK button only.
  virtual void ShowMessageBox(HWND owner,
                              const std::wstring& title,
                              const std::wstring& body,
                              int icon);
  virtual global::IPageTagHandler* PageHandler();
  // A text of the skin's bundles; the key itself when they lack it.
  virtual std::wstring Text(const std::wstring& key);
};

IToolServices& ToolServices();
// Null binds the program's own services again.
void SetToolServices(IToolServices* services);

}  // namespace tool_base

#endif  // APP_TOOL_BASE_TOOL_SERVICES_H_
