// The panel factory: turns a panel type into a feature panel on first use,
// builds it into the market tab layout and enters it in the panel map.
// Feature panels whose own module has not landed yet are placeholders: an
// empty panel under the class's name whose label says which page it will
// show. The home page and the community page are real web panels.
//
// A panel that fails to build is taken out of the tab layout again and
// destroyed; the map never holds it.
//
// Threads: UI thread only. Ownership: the tab layout owns every panel; the
// map only points at them.
#ifndef APP_MAIN_PANEL_PANEL_FACTORY_H_
#define APP_MAIN_PANEL_PANEL_FACTORY_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/main/panel/page_commands.h"
#include "app/main/panel/web_user.h"
#include "app/panels/web/web_view_layout.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/webview/web_page.h"

namespace mainpanel {

// The page control of the web panels comes from the page engine's layer.
using webview::FakeWebPage;
using webview::IWebPage;
using webview::MakeWebPage;
using webview::SetWebPageMaker;
using webview::WebPageMaker;

// One row of the panel table.
struct PanelRow {
  uint16_t type;
  const wchar_t* class_name;  // null: no panel class for the type
  const wchar_t* layout;      // the layout file below "panel_layout\"
  bool page_type;             // told its own type before building
  bool handler;               // receives the page-command handler
};
// The row of |type|, or null outside 1 to 90.
const PanelRow* FindPanelRow(uint16_t type);

// Placeholder of a feature panel not built yet.
class PlaceholderPanel : public duilib_base::PanelBase {
 public:
  PlaceholderPanel(DuiLib::CPaintManagerUI* pm, const PanelRow& row);
  ~PlaceholderPanel() override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void set_page_type(uint16_t type) { page_type_ = type; }
  uint16_t page_type() const { return page_type_; }
  const std::wstring& class_name() const { return class_name_; }
  // What the label says.
  std::wstring Description() const;
  // A list page shows list |title| (the second-level item chosen).
  void ShowItem(const std::wstring& title);
  // A web page in the placeholder (a strategy page on a service address):
  // loads |url| with the date parameter into the panel's own page control,
  // made on first use, and names the address in the label.
  void LoadPage(const std::wstring& url);
  // The visual picking page until it is built: names the stocks handed
  // over (security ids as decimal texts) in the label.
  void ShowImportedStocks(const std::vector<std::wstring>& ids, const std::wstring& text);
  const std::wstring& imported() const { return imported_; }
  // The page control; null until LoadPage. Owned by the panel.
  IWebPage* page() const { return page_.get(); }
  LPVOID GetInterface(LPCTSTR name) override;

 private:
  std::wstring class_name_;
  std::wstring layout_;
  std::wstring item_title_;
  std::wstring address_;   // Loaded by LoadPage, with the date parameter.
  std::wstring imported_;  // The handed-over stocks' codes and names.
  uint16_t page_type_ = 0;
  std::unique_ptr<IWebPage> page_;
};

// The home page (types 1 and 77 to 82): one web page.
class HomePagePanel : public duilib_base::PanelBase {
 public:
  explicit HomePagePanel(DuiLib::CPaintManagerUI* pm);
  ~HomePagePanel() override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  // Loads the home address for the current web user (after a sign-in:
  // with the new token).
  void LoadHomePage();
  void set_page_type(uint16_t type) { page_type_ = type; }
  // The web view "xuanguWeb" and its page (null until the view exists).
  CCefWebUI* web() const { return web_; }
  IWebPage* page() const { return web_ ? web_->page() : nullptr; }
  LPVOID GetInterface(LPCTSTR name) override;
  // "visibleseted" on the panel's own notify event.
  bool OnSelfNotify(void* param);

 private:
  CCefWebUI* web_ = nullptr;  // owned by the panel's controls
  // The page's commands go to the program's common receiver.
  CommonReceiverForwarder receiver_;
  bool handlers_registered_ = false;
  uint16_t page_type_ = 1;
};

// The community page (type 84): the community page or the chat room.
class MarketSheQuPanel : public duilib_base::PanelBase {
 public:
  explicit MarketSheQuPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketSheQuPanel() override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void LoadPage(bool chat_room, int teacher_id);
  // The web view "h5web" and its page (null until the view exists).
  CCefWebUI* web() const { return web_; }
  IWebPage* page() const { return web_ ? web_->page() : nullptr; }
  const std::wstring& current_address() const { return current_address_; }
  int pending_teacher() const { return pending_teacher_; }
  LPVOID GetInterface(LPCTSTR name) override;
  bool OnSelfNotify(void* param);

 private:
  void OnLoaded(const std::wstring& url);

  CCefWebUI* web_ = nullptr;  // owned by the panel's controls
  CommonReceiverForwarder receiver_;
  bool handlers_registered_ = false;
  std::wstring current_address_;
  int pending_teacher_ = -1;
};

// The addresses of the two web panels.
std::wstring HomePageAddress();
std::wstring CommunityAddress(bool chat_room, int teacher_id);

// The chained command receiver of the web panels: the main panel's own
// commands go to the common receiver of the moment, the rest nowhere.
cefrel::IOnjsDialogHandler* MainPanelWebCommands();

class PanelFactory {
 public:
  // False for a null layout, a type outside 1 to 90, a type without a class
  // (11, 26, 32) or a panel that failed to build.
  bool CreatePanel(uint16_t type, DuiLib::CContainerUI* tab, DuiLib::CNotifyPump* pump);
  DuiLib::CControlUI* FindPanel(uint16_t type) const;
  void RegisterPanel(uint16_t type, DuiLib::CControlUI* panel);
  void ErasePanel(uint16_t type) { panels_.erase(type); }
  const std::map<uint16_t, DuiLib::CControlUI*>& panels() const { return panels_; }

 private:
  std::map<uint16_t, DuiLib::CControlUI*> panels_;  // not owned
};

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_PANEL_FACTORY_H_
