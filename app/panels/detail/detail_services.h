// What the single-stock, block and index pages and the level-2 window ask of
// the modules around them besides quotes (those go through the quote access,
// app/quote_access/quote_access.h): the level-2 line flag, the shell's
// services above the panels (shortcut registration, the watchlist, the
// warning box, text resources, the signed-in user's token), the web API's
// lists and valuation files, the clipboard and the web pop-up.
//
// The program's pages use the real watchlist centre, web API and message
// box (DefaultSingleStockServices); the shortcut manager is the shell's,
// which the program binds (SetSingleStockServices with a derived object).
// Tests bind a recording fake the same way.
//
// UI thread only. The bound services are not owned and outlive every page.
#ifndef APP_PANELS_DETAIL_DETAIL_SERVICES_H_
#define APP_PANELS_DETAIL_DETAIL_SERVICES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/grid/shortcut_handler.h"
#include "app/webapi/data_wapi_records.h"
#include "datacenter/market_records.h"
#include "datacenter/structs.h"
#include "platform/winc/winc.h"

namespace miscutil {
class ParamBuilder;
}

namespace single_detail {

namespace structs = data_center::structs;

class ISingleStockServices {
 public:
  virtual ~ISingleStockServices() = default;

  // Whether the signed-in user's quotes run on a level-2 line (the level-2
  // login object's flag; false without one).
  virtual bool IsLevel2Line();

  // Shell: the shortcut manager (none by default: logged, nothing kept),
  // the watchlist centre and the message box.
  virtual void RegisterShortcutHandler(int id,
                                       shortcut_rel::IShortCutHandler* handler,
                                       HWND window);
  virtual void UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* handler);
  // Non-zero when the stock is in the watchlist group (-1 any group).
  virtual int IsInZxg(int16_t market, const std::wstring& code, int group);
  // 0 added, 4 or 5 the watchlist is full, 2 failed.
  virtual int AddToZxg(int16_t market, const std::wstring& code, int group, bool with_price);
  virtual void DelFromZxg(int16_t market, const std::wstring& code);
  // The watchlist's groups in its order: id, name, kind (0 the default
  // group, 1 a group of the user's).
  struct WatchGroup {
    int id = 0;
    std::wstring name;
    int kind = 0;
  };
  virtual std::vector<WatchGroup> ZxgGroups();
  // A warning box over |owner| (OK only).
  virtual void ShowWarningBox(HWND owner, const std::wstring& title, const std::wstring& body);
  // A text resource by id; the id itself when the bundle lacks it.
  virtual std::wstring Text(const wchar_t* id);
  // The signed-in user's token for the company page's address
  // (SignedInUser; empty while nobody is signed in).
  virtual std::wstring UserToken();

  // Web API: the page's own lists and the shell's web pop-up.
  enum class WebApiList { kBlockTrades, kStockHolders };
  // A request of URL template |key| filled from |params| under the web API
  // client's next request id, with the client-information headers.
  virtual HttpRequestInfo NewWebApiRequest(const std::wstring& key, miscutil::ParamBuilder* params);
  // Queues the task of |list| with a copy of |request|; false when it cannot
  // be queued (its answer then never comes).
  virtual bool PostWebApiList(WebApiList list, const HttpRequestInfo& request);
  // Asks the web API for a valuation file of |security_id| (the channel or
  // the P/E band); the request id its answer carries.
  enum class ValuationFile { kChannel, kPeBand };
  virtual int64_t RequestValuationFile(ValuationFile file, int security_id);
  // Puts |utf8| on the desktop clipboard for |owner|.
  virtual void CopyToClipboard(HWND owner, const std::string& utf8);
  // Shows |url| under |caption| in the main panel's web pop-up; false when
  // there is no page handler or pop-up.
  virtual bool ShowWebPopWindow(const std::wstring& caption, const std::wstring& url);
};

// The limit-up and limit-down prices of a base-info record (its first two
// values after the fixed fields); false when the record holds none.
bool LimitPricesOf(const data_center::BaseInfoRecord& info, double* up, double* down);

ISingleStockServices& DefaultSingleStockServices();
// Binds |services| (not owned); null restores the default.
void SetSingleStockServices(ISingleStockServices* services);
ISingleStockServices& SingleStockServices();

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_DETAIL_SERVICES_H_
