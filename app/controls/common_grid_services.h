// What the common quote grid needs around it: the watchlist centre
// (ZxgMgrCenter), the main panel's page-tag handler (the detail views) and
// the quote context menu (CMenuHQ). The default services serve all three
// directly; tests bind a recording fake (SetCommonGridServices).
//
// UI thread only. The bound services are not owned and outlive every grid.
#ifndef APP_CONTROLS_COMMON_GRID_SERVICES_H_
#define APP_CONTROLS_COMMON_GRID_SERVICES_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_list_data_model.h"
#include "base/sigslot.h"
#include "platform/winc/winc.h"

class CCommonGridUI;

namespace DuiLib {
class CControlUI;
class CPaintManagerUI;
}  // namespace DuiLib

// The entry of a detail view opened from a list: the list's securities,
// the opened one's index and the flags that pick the detail page.
struct SingleDetailPanelListEnter {
  std::vector<StockKey> list;
  int index = 0;
  bool f10 = false;
  bool f1 = false;
  bool f5 = false;

  // A new entry with a copy of |list|, |index| and every flag false.
  static void Create(int index, const std::vector<StockKey>& list, SingleDetailPanelListEnter* out);
  // The position of (market, code) in |list|; -1 when absent or the code
  // is empty.
  static int FindIndex(int16_t market, const std::string& code, const std::vector<StockKey>& list);
};

// The detail views' record of an entry opened from a list: the list's
// securities and the position (what the detail container steps through).
struct SingleDetailListEnterInfo : SingleDetailPanelEnterInfo {
  ::SingleDetailPanelListEnter list;
};

namespace common_grid {

// Watchlist results.
inline constexpr int kZxgOk = 0;
inline constexpr int kZxgFailed = 2;
inline constexpr int kZxgFull = 5;
inline constexpr int kZxgFull2 = 4;
inline constexpr int kZxgAddBatchLimit = 6;     // More than 10 stocks at once.
inline constexpr int kZxgDeleteBatchLimit = 7;  // More than 50 stocks at once.
inline constexpr int kAddBatchMax = 10;
inline constexpr int kDeleteBatchMax = 50;
// The detail views' panel option "none".
inline constexpr int kPanelOptionNone = 18;

struct ZxgGroup {
  int id = 0;
  std::wstring name;
};

// (event code, two arguments) after stocks were added to a group.
using ZxgStockAddedSignal = sigslot::signal3<int&, int&, int&, sigslot::multi_threaded_local>;

// What the quote context menu is opened with.
struct QuoteMenuRequest {
  int16_t market = 0;
  std::wstring code;
  std::wstring name;
  DuiLib::CControlUI* grid = nullptr;  // Gets the menu's "gridlist_menu".
  bool not_in_zxg = false;
  std::vector<std::pair<std::wstring, int>> groups;  // (name, id) when not in the watchlist.
  std::vector<HQRowIndex> selected;
  const wchar_t* skin = nullptr;
  POINT screen_point{};
  int alignment = 6;
  DuiLib::CPaintManagerUI* main_manager = nullptr;
};

// The item record a menu command comes back with (lParam of
// "gridlist_menu"; the wParam is the std::vector<HQRowIndex> of selected
// stocks).
struct QuoteMenuItem {
  int16_t market = 0;
  std::string code;
  std::string name;
  std::wstring command;
  int group_id = 0;
};

class ICommonGridServices {
 public:
  virtual ~ICommonGridServices() = default;
  // Watchlist. |group| -1: any group.
  virtual bool IsInZxg(int16_t market, const std::string& code, int group) = 0;
  virtual std::vector<ZxgGroup> ZxgGroups() = 0;
  virtual int AddToZxg(int16_t market, const std::string& code, int group, bool with_price) = 0;
  virtual int DelFromZxg(int16_t market, const std::string& code) = 0;
  virtual int AddToZxgBatchEx(const std::vector<HQRowIndex>& stocks, int group) = 0;
  virtual int DelFromZxgBatchEx(const std::vector<HQRowIndex>& stocks) = 0;
  virtual ZxgStockAddedSignal& ZxgStockAdded() = 0;
  // The page-tag handler of the current main panel; the calls below need
  // one.
  virtual bool HasPageTagHandler() = 0;
  // Stores the entry and answers its id.
  virtual int UpdateShowSingleDetailEnterInfo(const SingleDetailPanelListEnter& entry) = 0;
  virtual void ShowBlockStock(const std::wstring& code, const std::wstring& name, int entry_id) = 0;
  virtual void ShowIndexStock(int16_t market,
                              const std::wstring& code,
                              const std::wstring& name,
                              int entry_id) = 0;
  virtual void ShowSingleStock(int16_t market,
                               const std::wstring& code,
                               const std::wstring& name,
                               int entry_id) = 0;
  virtual void PostOpenStockByType(int16_t market,
                                   const std::wstring& code,
                                   const std::wstring& name,
                                   int entry_id) = 0;
  virtual void PostOpenSingleStockByType(int16_t market,
                                         const std::wstring& code,
                                         const std::wstring& name,
                                         int entry_id) = 0;
  // Opens the quote context menu.
  virtual void ShowQuoteMenu(const QuoteMenuRequest& request) = 0;
};

// The program's services: the watchlist centre's look-up, groups and
// changes (its stocks-added signal), the main panel's page-tag handler for
// the detail views (none while there is no main panel: nothing opens, entry
// id 0) and the quote context menu.
class DefaultCommonGridServices : public ICommonGridServices {
 public:
  bool IsInZxg(int16_t market, const std::string& code, int group) override;
  std::vector<ZxgGroup> ZxgGroups() override;
  int AddToZxg(int16_t market, const std::string& code, int group, bool with_price) override;
  int DelFromZxg(int16_t market, const std::string& code) override;
  int AddToZxgBatchEx(const std::vector<HQRowIndex>& stocks, int group) override;
  int DelFromZxgBatchEx(const std::vector<HQRowIndex>& stocks) override;
  ZxgStockAddedSignal& ZxgStockAdded() override;
  bool HasPageTagHandler() override;
  int UpdateShowSingleDetailEnterInfo(const SingleDetailPanelListEnter& entry) override;
  void ShowBlockStock(const std::wstring& code, const std::wstring& name, int entry_id) override;
  void ShowIndexStock(int16_t market,
                      const std::wstring& code,
                      const std::wstring& name,
                      int entry_id) override;
  void ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring& name,
                       int entry_id) override;
  void PostOpenStockByType(int16_t market,
                           const std::wstring& code,
                           const std::wstring& name,
                           int entry_id) override;
  void PostOpenSingleStockByType(int16_t market,
                                 const std::wstring& code,
                                 const std::wstring& name,
                                 int entry_id) override;
  void ShowQuoteMenu(const QuoteMenuRequest& request) override;
};

// Binds the services (not owned; null restores the default ones).
void SetCommonGridServices(ICommonGridServices* services);
ICommonGridServices& CommonGridServices();

}  // namespace common_grid

#endif  // APP_CONTROLS_COMMON_GRID_SERVICES_H_
