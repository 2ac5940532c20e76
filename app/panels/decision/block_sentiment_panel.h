// MarketHuShenToolBlockSentimentPanel: the sector tool 舆情监控, a server
// page of blocks and their stocks that asks the program for live figures
// ("user.info" of type "get_data" with a list of blocks, each with some of
// its stocks). The answer is a JSON document {"reqid", "block": [{"blockId",
// "chgRatio", "upNum", "downNum", "constituentStockNum", "stock":
// [{"stockId", "chgRatio"}]}]} in Base64, passed to the page's function as
// one JSON string; only a callback that is a plain identifier path runs.
// While visible it keeps the simple quotes of the A shares of Shanghai and
// Shenzhen and of all blocks subscribed, registered again on each new quote
// connection.
//
// Threads: UI thread only.
#ifndef APP_PANELS_DECISION_BLOCK_SENTIMENT_PANEL_H_
#define APP_PANELS_DECISION_BLOCK_SENTIMENT_PANEL_H_

#include <map>
#include <string>

#include <json/value.h>

#include "app/panels/decision/web_page_panels.h"

namespace decision {

class MarketHuShenToolBlockSentimentPanel : public WebPagePanel {
 public:
  explicit MarketHuShenToolBlockSentimentPanel(DuiLib::CPaintManagerUI* pm,
                                               IWebPanelServices* services = nullptr);
  ~MarketHuShenToolBlockSentimentPanel() override;

  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  void SubscribeMarketLists();
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  void OnNetStatusChangedCallback(const data_center::structs::NetStatus& status);

  bool subscribed() const { return subscribed_; }
  // The answer document of a "get_data" request (before Base64); empty when
  // no block was answered. False when "block" is neither array nor null.
  bool BuildAnswer(const std::string& reqid, const Json::Value& blocks, std::string* document);

 private:
  DUI_DECLARE_MESSAGE_MAP()
  void Unsubscribe();

  bool subscribed_ = false;
  std::map<int32_t, bool> kinds_;
};

}  // namespace decision

#endif  // APP_PANELS_DECISION_BLOCK_SENTIMENT_PANEL_H_
