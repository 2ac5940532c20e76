// The sector-tool tests' fakes: recording services over a small market
// (codes, cached quotes, constituents), a recording page handler, the skin
// package with the program's controls registered, and an owner window that
// records the characters posted to it.
#ifndef APP_PANELS_SECTOR_TOOLS_TESTS_SECTOR_TEST_UTIL_H_
#define APP_PANELS_SECTOR_TOOLS_TESTS_SECTOR_TEST_UTIL_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/chart_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/sector_tools/sector_services.h"

namespace sector_test {

namespace structs = data_center::structs;

inline bool LoadSkin() {
  const bool ok = dialog_test::LoadSkin();
  for (const auto* table :
       {&app_controls::ChartControlClasses(), &app_controls::LayoutControlClasses()}) {
    for (const app_controls::ControlClass& c : *table)
      DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
  }
  return ok;
}

class RecordingPages : public global::IPageTagHandler {
 public:
  bool ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring&,
                       int,
                       int,
                       int source,
                       const global::ZBConfigs&) override {
    opened.push_back(L"stock:" + std::to_wstring(market) + L":" + code);
    sources.push_back(source);
    return true;
  }
  bool ShowBlockStock(const std::wstring& code,
                      const std::wstring&,
                      int,
                      int,
                      int source,
                      const global::ZBConfigs&) override {
    opened.push_back(L"block:" + code);
    sources.push_back(source);
    return true;
  }
  bool ShowIndexStock(int16_t market,
                      const std::wstring& code,
                      const std::wstring&,
                      int,
                      int,
                      int source,
                      const global::ZBConfigs&) override {
    opened.push_back(L"index:" + std::to_wstring(market) + L":" + code);
    sources.push_back(source);
    return true;
  }
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(int) override {}
  void ShowGlobalListPanel(int) override {}
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo>) override {
    return ++entries;
  }
  std::vector<std::wstring> opened;
  std::vector<int> sources;
  int entries = 0;
};

class FakeServices : public sector_tools::ISectorToolServices {
 public:
  FakeServices() { sector_tools::SetSectorToolServices(this); }
  ~FakeServices() override { sector_tools::SetSectorToolServices(nullptr); }

  bool IsQuoteConnected() override { return connected; }
  bool RegType2StockSimple(const structs::RegType2StockSimple_req& req) override {
    lists.push_back(req);
    return true;
  }
  bool RegStockHq(const structs::RegStockHq_req& req, int32_t* id) override {
    quote_requests.push_back(req);
    if (id)
      *id = ++quote_ids;
    return quote_ok;
  }
  bool GetMarketCodeInfo(int16_t market,
                         const std::string& code,
                         data_center::KeySearchStockInfo* info) override {
    auto it = codes.find({market, code});
    if (it == codes.end())
      return false;
    *info = it->second;
    return true;
  }
  bool GetCurrStockData(int16_t market,
                        const std::string& code,
                        data_center::StockHqRecord* out) override {
    auto it = quotes.find({market, code});
    if (it == quotes.end())
      return false;
    *out = it->second;
    return true;
  }
  size_t GetBlockStockInfos(const std::string& block,
                            std::vector<data_center::StockDateItem>* out) override {
    auto it = members.find(block);
    if (it == members.end())
      return 0;
    *out = it->second;
    return out->size();
  }
  size_t GetBlks(const std::string& category, std::vector<data_center::BlockItem>* out) override {
    ++blks_reads[category];
    auto it = categories.find(category);
    if (it == categories.end())
      return 0;
    *out = it->second;
    return out->size();
  }
  size_t GetRelatedBlocks(const std::string& parent,
                          std::vector<data_center::BlockItem>* out) override {
    ++sub_reads;
    auto it = children.find(parent);
    if (it == children.end())
      return 0;
    *out = it->second;
    return out->size();
  }
  int64_t RequestLeadingBlocks(const std::wstring& type) override {
    leading.push_back(type);
    return ++web_ids;
  }
  int64_t RequestBullStockStyle() override {
    ++bull_requests;
    return ++web_ids;
  }
  int64_t RequestBlockTrendComment() override {
    ++comment_requests;
    return ++web_ids;
  }
  int64_t RequestConstituentHot(const std::string& code) override {
    constituents.push_back(code);
    return ++web_ids;
  }
  void CopyText(HWND, const std::string& gbk) override { copied.push_back(gbk); }
  global::IPageTagHandler* PageHandler() override { return &pages; }
  std::wstring Text(const std::wstring& key) override { return key; }

  // A security of the fake market.
  void AddCode(int16_t market, const std::string& code, const std::string& name, int16_t type) {
    data_center::KeySearchStockInfo info;
    info.code = code;
    info.name = name;
    info.category = type;
    codes[{market, code}] = info;
  }
  data_center::StockHqRecord& Quote(int16_t market,
                                    const std::string& code,
                                    double last,
                                    double change,
                                    double ratio) {
    data_center::StockHqRecord& r = quotes[{market, code}];
    r.market = market;
    r.code = code;
    r.lastPrice = last;
    r.change = change;
    r.changePercent = ratio;
    r.preClosePrice = last - change;
    return r;
  }

  bool connected = true;
  bool quote_ok = true;
  std::vector<structs::RegType2StockSimple_req> lists;
  std::vector<structs::RegStockHq_req> quote_requests;
  int32_t quote_ids = 0;
  std::map<std::pair<int16_t, std::string>, data_center::KeySearchStockInfo> codes;
  std::map<std::pair<int16_t, std::string>, data_center::StockHqRecord> quotes;
  std::map<std::string, std::vector<data_center::StockDateItem>> members;
  std::map<std::string, std::vector<data_center::BlockItem>> categories;
  std::map<std::string, std::vector<data_center::BlockItem>> children;
  std::map<std::string, int> blks_reads;
  int sub_reads = 0;
  std::vector<std::wstring> leading;
  int bull_requests = 0;
  int comment_requests = 0;
  std::vector<std::string> constituents;
  int64_t web_ids = 100;
  std::vector<std::string> copied;
  RecordingPages pages;
};

// A top-level window standing for the page's window; it records the
// characters posted to it.
class OwnerWindow : public DuiLib::CWindowWnd {
 public:
  OwnerWindow() { Create(nullptr, _T("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 0, 1200, 800); }
  ~OwnerWindow() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("sector_owner"); }
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
    if (msg == WM_CHAR)
      chars.push_back(static_cast<wchar_t>(wparam));
    return DuiLib::CWindowWnd::HandleMessage(msg, wparam, lparam);
  }
  std::wstring chars;
};

}  // namespace sector_test

#endif  // APP_PANELS_SECTOR_TOOLS_TESTS_SECTOR_TEST_UTIL_H_
