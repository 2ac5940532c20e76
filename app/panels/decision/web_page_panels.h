// The web page panels of the decision area: each shows one server page in
// its embedded browser control with the user's parameters in the address
// and answers the commands the page sends. WebPagePanel holds what they
// share (creation from a layout, the page control, the registration of the
// page commands, the common or chained command entry, the removal of the
// registrations); the members differ only in their table row:
//
//   决策伏击 MarketJueceJcfjPanel (25), 机构挖掘 MarketJueceJgwjPanel (44),
//   直播 MarketPublicOfferingPanel (57) and MarketPublicTestPanel (58),
//   股权质押 MarketGuQuanZhiYaPanel (42) and 融资融券
//   MarketRongZiRongQuanPanel (41), which reload their page when the quote
//   connection comes back.
//
// The strategy pages (MarketCeluePanel) and 舆情监控
// (MarketHuShenToolBlockSentimentPanel) answer the page's "get_data" with
// live quotes; see their own headers.
//
// Outside input: a page's command texts are parsed, never pasted into a
// script; the token goes only to pages on the service domains
// (mainpanel::BuildTokenUrl) and addresses are logged masked.
//
// Threads: UI thread only. Ownership: the control tree owns the panel; the
// chained command handler is not owned and must outlive the panel.
#ifndef APP_PANELS_DECISION_WEB_PAGE_PANELS_H_
#define APP_PANELS_DECISION_WEB_PAGE_PANELS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/browser/js_dialog_handler_base.h"
#include "app/duilib_base/page_command_registration.h"
#include "app/duilib_base/panel_base.h"
#include "base/sigslot.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"
#include "platform/webview/cef_web_ui.h"

namespace decision {

// The parameters an address template may name.
enum WebUrlParam : uint32_t {
  kParamToken = 1,
  kParamUserId = 2,
  kParamProductId = 4,
  kParamVersionCode = 8,
};

// How a member passes on the commands it does not answer itself.
enum class WebCommandEntry {
  kCommon,   // the common handling only
  kChained,  // the chained handler (when set), then the common handling
};

struct WebPanelSpec {
  const wchar_t* class_name;
  uint16_t page_id;
  const wchar_t* container;
  const wchar_t* layout;  // under "panel_layout\market_hushenpanel\"
  const wchar_t* web_name;
  const wchar_t* url_key;
  uint32_t url_params;                  // WebUrlParam bits
  std::vector<const char*> commands;    // registered in this order
  std::vector<const wchar_t*> refusal;  // the log line of each refused one
  bool popup_hook;
  WebCommandEntry entry;
  bool keeps_window;  // the common handling addresses the panel's window
  const wchar_t* create_failure;
};

// What the panels take from the program; tests replace it.
class IWebPanelServices {
 public:
  virtual ~IWebPanelServices() = default;
  // The address of |url_key| with the parameters |params| (WebUrlParam
  // bits) filled and the date parameter appended; "" when the skin has no
  // such text.
  virtual std::wstring PageUrl(const wchar_t* url_key, uint32_t params);
  // The same with the further template parameters |extra| (name, value).
  virtual std::wstring PageUrlWith(const wchar_t* url_key,
                                   uint32_t params,
                                   const std::vector<std::pair<std::wstring, std::wstring>>& extra);
  // The current quote snapshot of a security; false when the store lacks it.
  virtual bool Snapshot(int16_t market, const std::string& code, data_center::StockHqRecord* q);
  // How many securities of block |code| the store knows.
  virtual size_t BlockStockCount(const std::string& code);
  // Registers (op 1) or cancels (op 2) the simple quotes of list |kind|.
  virtual void RegisterList(int32_t kind, int32_t op);
  static IWebPanelServices* Default();
};

class WebPagePanel : public duilib_base::PanelBase,
                     public CJsDialogHandlerBase,
                     public sigslot::has_slots<sigslot::multi_threaded_local>,
                     public cefrel::IOnBeforePopup {
 public:
  WebPagePanel(DuiLib::CPaintManagerUI* pm,
               const WebPanelSpec& spec,
               IWebPanelServices* services = nullptr);
  ~WebPagePanel() override;

  // Builds the panel from its layout and starts its page; false (logged)
  // when the layout fails.
  virtual bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;

  // The receiver the commands go to before the common handling.
  void SetJsHandler(cefrel::IOnjsDialogHandler* handler) { chained_ = handler; }
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  // Every pop-up request of the page is refused.
  bool OnBeforePopup(const std::wstring&, CCefWebUI*) override { return false; }

  CCefWebUI* web() const { return web_; }
  bool registered() const { return registered_; }
  const std::wstring& loaded_url() const { return loaded_url_; }
  const WebPanelSpec& spec() const { return spec_; }

 protected:
  // Binds the page control, registers the commands, sets the hooks and,
  // when |load|, loads the page's address.
  virtual void InitWebPage();
  void BindAndRegister();
  void LoadPage(const std::wstring& url);
  // The chained handler (when set), then the common handling.
  void PassOn(const cefrel::JsonInfo& info, CCefWebUI* owner);
  IWebPanelServices* services() const { return services_; }

 private:
  // The load-finished callback: logs where the page shows.
  static void OnPageLoaded(const std::wstring& url, WebPageState* state, void* context);

  WebPanelSpec spec_;
  IWebPanelServices* services_;
  CCefWebUI* web_ = nullptr;
  bool registered_ = false;
  cefrel::IOnjsDialogHandler* chained_ = nullptr;
  std::wstring loaded_url_;
};

// The table row of a member by its page id (25, 41, 42, 44, 57, 58, 51 and
// the strategy pages); null for any other id.
const WebPanelSpec* WebPanelSpecOf(uint16_t page_id);

class MarketJueceJcfjPanel : public WebPagePanel {
 public:
  explicit MarketJueceJcfjPanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* s = nullptr);
};

class MarketJueceJgwjPanel : public WebPagePanel {
 public:
  explicit MarketJueceJgwjPanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* s = nullptr);
};

class MarketPublicOfferingPanel : public WebPagePanel {
 public:
  explicit MarketPublicOfferingPanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* s = nullptr);
};

class MarketPublicTestPanel : public WebPagePanel {
 public:
  explicit MarketPublicTestPanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* s = nullptr);
};

// 股权质押: reloads its page when the quote connection is back (status 0).
class MarketGuQuanZhiYaPanel : public WebPagePanel {
 public:
  explicit MarketGuQuanZhiYaPanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* s = nullptr);
  void OnNetStatusChangedCallback(const data_center::structs::NetStatus& status);

 protected:
  MarketGuQuanZhiYaPanel(DuiLib::CPaintManagerUI* pm, uint16_t page_id, IWebPanelServices* s);
};

// 融资融券: the same reload on the same slot.
class MarketRongZiRongQuanPanel : public MarketGuQuanZhiYaPanel {
 public:
  explicit MarketRongZiRongQuanPanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* s = nullptr);
};

// 产业专题报告 (page 89): one thematic report of the industrial-chain map
// in the embedded browser. The page's "open.chaindetail" with an integer
// "chainid" opens that chain's page; every command then goes to the
// chained handler and the common handling. No page at creation: LoadReport
// loads one. The address holds the token (on service domains only) and is
// logged masked.
class MarketCYJYReportPanel : public WebPagePanel {
 public:
  explicit MarketCYJYReportPanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* s = nullptr);
  ~MarketCYJYReportPanel() override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) override;
  // Loads report |article_id| (nothing for an empty id or no web control).
  void LoadReport(const std::wstring& article_id);
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  // The load-finished callback of the web control.
  static void OnLoadEnd(const std::wstring& url, WebPageState* state, void* context);

 protected:
  void InitWebPage() override;
};

// The chain id of an "open.chaindetail" payload: its member "chainid" when
// that is a JSON integer; nullopt otherwise (|parsed| false when the text
// is no JSON at all).
std::optional<int> ChainIdOfPayload(const std::string& json, bool* parsed);

// The checks that every control of a panel's control set was found.
struct PanelControlSet6 {
  DuiLib::CControlUI* c[6] = {};
  bool IsIncomplete() const;
};
struct PanelControlSet8 {
  DuiLib::CControlUI* c[8] = {};
  bool IsIncomplete() const;
};
struct PanelControlSet11 {
  DuiLib::CControlUI* c[11] = {};
  bool IsIncomplete() const;
};
struct PanelControls {
  DuiLib::CControlUI* c[11] = {};
  PanelControlSet11 large[2];
  PanelControlSet6 small[4];
  bool IsIncomplete() const;
};
struct PanelControlGroup {
  DuiLib::CControlUI* c[14] = {};
  bool IsIncomplete() const;
};

// ---- The "get_data" answers, shared by the strategy and sentiment pages ----

// True for a page-supplied callback that is a plain identifier path
// ("a", "app.cb", "$_x.y1"), the only form run as a script.
bool IsCallbackPath(const std::string& name);
// The script calling |callback| with |argument| as one JSON string.
std::string CallbackScript(const std::string& callback, const std::string& argument);
// A change ratio as the pages get it: the snapshot's when its price,
// volume or amount is not zero, else 7654321.
double PageChangeRatio(const data_center::StockHqRecord& q);

}  // namespace decision

#endif  // APP_PANELS_DECISION_WEB_PAGE_PANELS_H_
