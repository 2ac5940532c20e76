// MarketCeluePanel: the strategy pages of the decision area (page ids 15,
// 16, 19, 20, 21, 23, 24, 27, 28, 29, 30, 31, 33 and 73), one server page
// each, chosen by the page id. The page may ask for live quotes of a list
// of securities ("user.info" of type "get_data"), answered by calling the
// page's function with one text "id=<reqid>;" and a piece per known
// security "<element>,<price>,<volume>,<amount>,<main net>,<main ratio>;",
// and may open a stock with three indicators ("open.stock" of type
// "Vantor智选"). While shown (and the main window not minimised) it keeps
// the simple quotes of all A shares and all blocks subscribed.
//
// With page id 0 it is the main panel's generic web tag: the controller
// loads its own address (LoadAddress) and chains its command handler.
//
// The page's callback name runs only when it is a plain identifier path,
// and the reply goes to it as one JSON string. A restored quote connection
// registers the lists again only while the page is on screen.
//
// Threads: UI thread only.
#ifndef APP_PANELS_DECISION_MARKET_CELUE_PANEL_H_
#define APP_PANELS_DECISION_MARKET_CELUE_PANEL_H_

#include <cstdint>
#include <map>
#include <string>

#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/decision/web_page_panels.h"

namespace decision {

class MarketCeluePanel : public WebPagePanel {
 public:
  explicit MarketCeluePanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* services = nullptr);
  ~MarketCeluePanel() override;

  void SetPageId(uint16_t id) { page_id_ = id; }
  uint16_t page_id() const { return page_id_; }
  // The generic web tag's address.
  void LoadAddress(const std::wstring& url) { LoadPage(url); }

  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  void SubscribeMarketLists();
  void UnsubscribeMarketLists();
  bool IsDisplayed() const;
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  void OnMainFrameStateChanged(int state, HWND window);
  void OnNetStatusChangedCallback(const data_center::structs::NetStatus& status);

  bool subscribed() const { return subscribed_; }
  // The reply of a "get_data" request for |stocks| (elements as the page
  // sends them), for the page and for tests.
  std::string GetDataReply(const std::string& reqid, const std::vector<std::string>& stocks);
  // The address of |page_id| (empty for an id without a page).
  static const wchar_t* UrlKeyOf(uint16_t page_id, uint32_t* params);

 protected:
  void InitWebPage() override;

 private:
  DUI_DECLARE_MESSAGE_MAP()
  // True when the command was a "get_data" the panel took or dropped.
  bool TakeUserInfo(const cefrel::JsonInfo& info, CCefWebUI* owner);
  bool TakeOpenStock(const cefrel::JsonInfo& info);

  uint16_t page_id_ = 0;
  bool subscribed_ = false;
  std::map<int32_t, bool> kinds_;
};

// The indicator set of an "open.stock" of type "Vantor智选": the
// catalogue's stock indicators among the three named texts on, the others
// off, marked as an explicit choice.
global::ZBConfigs VantorIndicatorSet();

}  // namespace decision

#endif  // APP_PANELS_DECISION_MARKET_CELUE_PANEL_H_
