#include "app/main/grid_shell_services.h"

#include "app/browser/js_dialog_handler_base.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/menu_hq.h"
#include "app/controls/msg_box_wnd.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_services.h"
#include "app/main/standins/shell_standins.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/single_detail_tab_layout.h"

namespace app {
namespace {

class ProgramGridServices : public grid::IGridShellServices {
 public:
  void RegisterShortcutHandler(int id,
                               shortcut_rel::IShortCutHandler* handler,
                               HWND window) override {
    ShortcutMgr::GetInstance()->RegisterShortcutHandler(id, handler, window);
  }
  void UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* handler) override {
    ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(id, handler);
  }
  int IsInZxg(int16_t market, const std::wstring& code, int group) override {
    return ZxgMgrCenter::GetInstance()->IsInZxg(market, code, group);
  }
  grid::MainWindowStateSignal& MainWindowState() override { return MainFrameStateSignal(); }
};

// The list entry a common grid hands over before it opens a detail page:
// the detail container's list entry, which it steps with.
using CommonGridListEnter = SingleDetailListEnterInfo;

// The common grid's services: the watchlist centre's look-up, the quote
// context menu and the main panel's page-tag handler for the detail pages;
// the watchlist changes and the F1/F10 pages say "not available" until
// their modules land.
class ProgramCommonGridServices : public common_grid::UnavailableServices {
 public:
  bool HasPageTagHandler() override {
    return global::MainPanelPageHandler() != nullptr ||
           common_grid::UnavailableServices::HasPageTagHandler();
  }
  void ShowBlockStock(const std::wstring& code, const std::wstring& name, int entry_id) override {
    if (global::IPageTagHandler* pages = global::MainPanelPageHandler())
      pages->ShowBlockStock(code, name, entry_id, 0, 0, {});
  }
  void ShowIndexStock(int16_t market,
                      const std::wstring& code,
                      const std::wstring& name,
                      int entry_id) override {
    if (global::IPageTagHandler* pages = global::MainPanelPageHandler())
      pages->ShowIndexStock(market, code, name, entry_id, 0, 0, {});
  }
  void ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring& name,
                       int entry_id) override {
    if (global::IPageTagHandler* pages = global::MainPanelPageHandler())
      pages->ShowSingleStock(market, code, name, entry_id, 0, common_grid::kPanelOptionNone, {});
  }
  bool IsInZxg(int16_t market, const std::string& code, int group) override {
    return ZxgMgrCenter::GetInstance()->IsInZxg(market, std::wstring(code.begin(), code.end()),
                                                group) != 0;
  }
  void ShowQuoteMenu(const common_grid::QuoteMenuRequest& request) override {
    CMenuHQ::ShowFor(request);
  }
  int UpdateShowSingleDetailEnterInfo(const ::SingleDetailPanelListEnter& e) override {
    global::IPageTagHandler* pages = global::MainPanelPageHandler();
    if (!pages)
      return 0;
    auto entry = std::make_shared<CommonGridListEnter>();
    entry->list = e;
    return pages->UpdateShowSingleDetailEnterInfo(entry);
  }
};

// The single-stock page's shell services: the shortcut manager, the
// watchlist centre's look-up and the warning box; adding and removing
// watchlist stocks say "not available" until the watchlist centre lands.
class ProgramSingleStockServices : public single_detail::ISingleStockServices {
 public:
  void RegisterShortcutHandler(int id,
                               shortcut_rel::IShortCutHandler* handler,
                               HWND window) override {
    ShortcutMgr::GetInstance()->RegisterShortcutHandler(id, handler, window);
  }
  void UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* handler) override {
    ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(id, handler);
  }
  int IsInZxg(int16_t market, const std::wstring& code, int group) override {
    return ZxgMgrCenter::GetInstance()->IsInZxg(market, code, group);
  }
  void ShowWarningBox(HWND owner, const std::wstring& title, const std::wstring& body) override {
    CMsgBoxWnd::ShowMsgBox(owner, title.c_str(), nullptr, body.c_str(), 0, 3);
  }
};

}  // namespace

void BindGridShellServices() {
  static ProgramSingleStockServices* single = new ProgramSingleStockServices;  // Lives to exit.
  single_detail::SetSingleStockServices(single);
  // Page Up/Down reach the detail container through the shortcut manager, so
  // its own key fallback stays off (both together stepped twice per key).
  static ProgramGridServices* services = new ProgramGridServices;  // Lives to process exit.
  grid::SetGridShellServices(services);
  static ProgramCommonGridServices* common = new ProgramCommonGridServices;  // Lives to exit.
  common_grid::SetCommonGridServices(common);
  // A page's stock list becomes the detail container's list entry.
  CJsDialogHandlerBase::SetListEntryMaker([](const ::SingleDetailPanelListEnter& e) {
    auto entry = std::make_shared<SingleDetailListEnterInfo>();
    entry->list = e;
    return std::shared_ptr<SingleDetailPanelEnterInfo>(entry);
  });
}

}  // namespace app
