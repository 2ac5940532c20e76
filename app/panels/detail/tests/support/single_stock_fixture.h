// Test support of the single-stock page: a recording stand-in for the data
// center's requests, the market store's look-ups and the shell (bound with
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

class SingleStockPanel;

namespace single_detail_test {

namespace structs = data_center::structs;

class RecordingServices : public single_detail::ISingleStockServices {
 public:
  struct Code {
    std::string name;
    int16_t type = 2;
  };

  // Binds itself; the destructor restores the default.
  RecordingServices();
  ~RecordingServices() override;

  bool IsQuoteConnected() override { return connected; }
  bool RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) override;
  bool GetTickData(const structs::GetTickData_req& req, int32_t* req_id) override;
  bool GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req, int32_t* req_id) override;
  int64_t RequestValuationFile(ValuationFile file, int security_id) override {
    valuation_requests.push_back({file, security_id});
    return ++next_valuation_id;
  }
  bool RegTransData(const structs::RegTransData_req& req, int32_t* req_id) override {
    trans_requests.push_back(req);
    if (req_id)
      *req_id = ++next_id;
    return connected;
  }
  bool RegOrderQueue(const structs::RegOrderQueue_req& req, int32_t* req_id) override {
    queue_requests.push_back(req);
    if (req_id && req.ePushFlag != structs::E_HQ_PUSH_CANCEL)
      *req_id = ++next_id;
    return connected || req.ePushFlag == structs::E_HQ_PUSH_CANCEL;
  }
  bool IsLevel2Line() override { return level2; }
  std::vector<WatchGroup> ZxgGroups() override { return groups; }
  bool GetMarketCodeInfo(int16_t market,
                         const std::string& code,
                         data_center::KeySearchStockInfo* info) override;
  bool GetMarketCodeNextCodeInfo(int16_t market,
                                 const std::string& code,
                                 bool next,
                                 data_center::KeySearchStockInfo* info) override;
  bool GetMarketStatusType(int16_t, const std::string&, int32_t* type) override {
    *type = 1;
    return true;
  }
  bool GetMarketStatus(int16_t, const std::string&, int32_t* status) override {
    *status = market_status;
    return true;
  }
  bool GetBaseInfo(int16_t market,
                   const std::string& code,
                   data_center::BaseInfoRecord* out) override {
    auto it = base_infos.find({market, code});
    if (it == base_infos.end())
      return false;
    *out = it->second;
    return true;
  }
  bool GetCurrStockData(int16_t market,
                        const std::string& code,
                        data_center::StockHqRecord* out) override;
  bool GetCWData(int16_t, const std::string&, data_center::CWRecord*) override { return false; }
  bool GetRZRQInfo(int16_t, const std::string&, std::string*) override { return false; }
  void GetCPTMin(int16_t,
                 single_detail::MarketMinute*,
                 single_detail::MarketMinute* current) override {
    if (current)
      *current = minute;
  }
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
  size_t GetIndexStockInfos(const std::string& index_id,
                            std::vector<data_center::StockDateItem>* out) override {
    index_lookups.push_back(index_id);
    auto it = index_stocks.find(index_id);
    if (it != index_stocks.end())
      out->insert(out->end(), it->second.begin(), it->second.end());
    return out->size();
  }
  bool ShowWebPopWindow(const std::wstring& caption, const std::wstring& url) override {
    popups.emplace_back(caption, url);
    return true;
  }

  // Counts of the recorded requests by operation.
  int Subscribes() const;
  int Cancels() const;
  // Counts of the level-2 requests with push flag |flag|.
  int TransRequests(int32_t flag) const;
  int QueueRequests(int32_t flag) const;

  bool connected = true;
  int32_t market_status = 5;
  int add_result = 0;
  int32_t next_id = 100;
  single_detail::MarketMinute minute;
  std::map<std::pair<int16_t, std::string>, Code> codes;
  std::map<std::pair<int16_t, std::string>, data_center::StockHqRecord> cached;
  std::map<std::pair<int16_t, std::string>, data_center::BaseInfoRecord> base_infos;
  std::vector<structs::RegStockHq_req> quote_requests;
  std::vector<structs::GetTickData_req> tick_requests;
  std::vector<structs::RegTransData_req> trans_requests;
  std::vector<structs::RegOrderQueue_req> queue_requests;
  bool level2 = false;
  std::vector<WatchGroup> groups{{0, L"我的自选", 0}};
  std::vector<std::pair<ValuationFile, int>> valuation_requests;
  int64_t next_valuation_id = 1000;
  std::vector<structs::GetStockMFlowByDay_req> mflow_requests;
  std::vector<std::pair<int, shortcut_rel::IShortCutHandler*>> shortcuts;
  std::vector<std::pair<int16_t, std::wstring>> watchlist;
  std::vector<std::pair<std::wstring, std::wstring>> boxes;
  std::map<std::wstring, std::wstring> texts;
  std::wstring token;  // the signed-in user's
  std::vector<std::pair<WebApiList, HttpRequestInfo>> posted;
  std::vector<std::pair<std::wstring, std::wstring>> popups;
  // Index constituents by security id text, and the ids looked up.
  std::map<std::string, std::vector<data_center::StockDateItem>> index_stocks;
  std::vector<std::string> index_lookups;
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

}  // namespace single_detail_test

#endif  // APP_PANELS_DETAIL_TESTS_SUPPORT_SINGLE_STOCK_FIXTURE_H_
