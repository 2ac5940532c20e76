// What the tool pages of the 沪深 market area ask of the modules around
// them besides quotes (the data center and the market store are reached
// through the quote access, app/quote_access/quote_access.h): the modal
// message box, the main panel's page handler and the skin's texts. The
// watchlist and the detail pages are reached through the common grid's
// services (app/controls/common_grid_services.h).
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

// The members of a block (GBK code) from the block files, through the
// quote access.
std::vector<StockKey> BlockStocks(const std::string& block_code);

}  // namespace tool_base

#endif  // APP_TOOL_BASE_TOOL_SERVICES_H_
