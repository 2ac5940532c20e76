// Test support of the detail pages: the quote access's fake together with a
// recording stand-in for the shell, the watchlist and the web API (bound with
// SetSingleStockServices), and a headless host for a page built from the
// skin package.
#ifndef APP_PANELS_DETAIL_TESTS_SUPPORT_SINGLE_STOCK_FIXTURE_H_
#define APP_PANELS_DETAIL_TESTS_SUPPORT_SINGLE_STOCK_FIXTURE_H_

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/detail/detail_services.h"
#include "app/quote_access/tests/support/fake_quote_access.h"

class SingleStockPanel;

namespace single_detail_test {

namespace structs = data_center::structs;

// The quote side is the one fake of the quote access (installed while this
// lives); the rest records the page's shell, watchlist and web API calls.
class RecordingServices : public quote_access::testing::FakeQuoteAccess,
                          public single_detail::ISingleStockServices {
 public:
  // Binds itself; the destructor restores the default.
  RecordingServices();
  ~RecordingServices() override;

  int64_t RequestValuationFile(ValuationFile file, int security_id) override {
    valuation_requests.push_back({file, security_id});
    return ++next_valuation_id;
  }
  bool IsLevel2Line() override { return level2; }
  std::vector<WatchGroup> ZxgGroups() override { return groups; }
  void RegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* h, HWND) override {
    shortcuts.emplace_back(id, h);
  }
  void UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* h) override;
  int IsInZxg(int16_t market, const std::wstring& code, int group) override;
  int AddToZxg(int16_t market, const std::wstring& code, int group, bool with_price) override;
  void DelFromZxg(int16_t market, const std::wstring& code) override;
  // The watchlist calls go to the page's default, the watchlist centre.
  bool use_centre = false;
  void ShowWarningBox(HWND, const std::wstring& title, const std::wstring& body) override {
    boxes.emplace_back(title, body);
  }

  std::wstring UserToken() override { return token; }
  std::wstring Text(const wchar_t* id) override {
    auto it = texts.find(id);
    return it != texts.end() ? it->second : ISingleStockServices::Text(id);
  }
  // Requests carry ids from next_id; their URL is "<key>?" and every
  // placeholder of the page's lists.
  HttpRequestInfo NewWebApiRequest(const std::wstring& key,
                                   miscutil::ParamBuilder* params) override;
  bool PostWebApiList(WebApiList list, const HttpRequestInfo& request) override {
    posted.emplace_back(list, request);
    return true;
  }
  bool ShowWebPopWindow(const std::wstring& caption, const std::wstring& url) override {
    popups.emplace_back(caption, url);
    return true;
  }

  // The pages' own quote registrations and cancellations; those of an
  // embedded time-sharing chart (kind 10, checked by the chart's tests) are
  // not counted.
  int Subscribes() const;
  int Cancels() const;
  // The pages' own quote requests in order (as above, without the chart's).
  std::vector<structs::RegStockHq_req> PageQuoteRequests() const;
  // Counts of the level-2 requests with push flag |flag|.
  int TransRequests(int32_t flag) const;
  int QueueRequests(int32_t flag) const;

  int add_result = 0;
  bool level2 = false;
  std::vector<WatchGroup> groups{{0, L"我的自选", 0}};
  std::vector<std::pair<ValuationFile, int>> valuation_requests;
  int64_t next_valuation_id = 1000;
  std::vector<std::pair<int, shortcut_rel::IShortCutHandler*>> shortcuts;
  std::vector<std::pair<int16_t, std::wstring>> watchlist;
  std::vector<std::pair<std::wstring, std::wstring>> boxes;
  std::map<std::wstring, std::wstring> texts;
  std::wstring token;  // the signed-in user's
  std::vector<std::pair<WebApiList, HttpRequestInfo>> posted;
  std::vector<std::pair<std::wstring, std::wstring>> popups;
};

// The main panel's page handler for one page: a single-stock request binds
// |page| (BindDetail), as the main panel does; the other pages are refused.
// Binds itself; the destructor unbinds it.
class PageHandler : public global::IPageTagHandler {
 public:
  explicit PageHandler(SingleStockPanel* page);
  ~PageHandler() override;
  bool ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring& name,
                       int entry,
                       int,
                       int,
                       const global::ZBConfigs&) override;
  // Refused, and recorded as (code, name, source).
  bool ShowBlockStock(const std::wstring& code,
                      const std::wstring& name,
                      int,
                      int,
                      int source,
                      const global::ZBConfigs&) override {
    blocks_shown.push_back({code, name, source});
    return false;
  }
  struct ShownBlock {
    std::wstring code, name;
    int source;
  };
  std::vector<ShownBlock> blocks_shown;
  bool ShowIndexStock(int16_t,
                      const std::wstring&,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    return false;
  }
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(int) override {}
  void ShowGlobalListPanel(int) override {}
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo>) override {
    return 0;
  }

 private:
  SingleStockPanel* page_;  // not owned
};

// Opens the built skin package once.
bool LoadSkin();

// A block trade of the stock on |date| at a premium of |ratio| (its
// |type|: 1 premium, 2 discount, 3 at par), bought by |buyer|.
inline data_wapi_signal::BlockTradeItem Trade(const wchar_t* date,
                                              int type,
                                              double ratio,
                                              const wchar_t* buyer = L"机构专用") {
  data_wapi_signal::BlockTradeItem t;
  t.tradeDate = date;
  t.premiunRatioType = type;
  t.premiunRatio = ratio;
  t.dealPrice = 12.864;
  t.dealVolume = 1250000;
  t.dealAmt = 16075000;
  t.buyerName = buyer;
  t.sellerName = L"华信证券";
  return t;
}

}  // namespace single_detail_test

#endif  // APP_PANELS_DETAIL_TESTS_SUPPORT_SINGLE_STOCK_FIXTURE_H_
