// The sector-tool tests' fakes: the quote access's fake over a small market
// (codes, cached quotes, constituents) with the pages' recording services, a
// recording page handler, the skin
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
#include "app/quote_access/tests/support/fake_quote_access.h"

namespace sector_test {

namespace structs = data_center::structs;

// Registers the chart and layout controls by name, so that the control factory can create them
// from the skin's markup. The result tells only whether the base skin loaded; the registration
// runs in either case.
inline bool LoadSkin() {
  const bool ok = dialog_test::LoadSkin();
  for (const auto* table :
       {&app_controls::ChartControlClasses(), &app_controls::LayoutControlClasses()}) {
    for (const app_controls::ControlClass& c : *table)
      DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
  }
  return ok;
}

// Takes the place of the program's page switching. opened and sources grow together, so an index
// names the same call in both.
class RecordingPages : public global::IPageTagHandler {
 public:
  bool ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring&,
                       int,
                       int,
                       int source,
                       const global::ZBConfigs&) override {
    // Market 1 and code 600000 give "stock:1:600000". The prefix tells which method was called,
    // since indices use the same form.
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
    // Blocks have no market argument, so the entry is just the prefix and the code.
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
  // Returns 1, 2, 3 and so on, so each call gets a new number.
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo>) override {
    return ++entries;
  }
  std::vector<std::wstring> opened;
  std::vector<int> sources;
  int entries = 0;
};

// The quote access's fake with the pages' own services recorded.
class FakeServices : public quote_access::testing::FakeQuoteAccess,
                     public sector_tools::ISectorToolServices {
 public:
  // Puts itself in place as the process-wide services, so it must be constructed before a page
  // that uses them.
  FakeServices() {
    new_quote_ids = true;
    sector_tools::SetSectorToolServices(this);
  }
  // Clears the global pointer, which would otherwise outlive the object. Fixtures therefore
  // declare the fake ahead of the window and the paint manager, so that it is destroyed after
  // them.
  ~FakeServices() override { sector_tools::SetSectorToolServices(nullptr); }

  // Just records the type and hands out an id; no answer follows by itself. The four web requests
  // draw on one counter, so the first id is 101 and no two kinds share one.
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
  // Keeps the text and leaves the real clipboard alone.
  void CopyText(HWND, const std::string& gbk) override { copied.push_back(gbk); }
  // Points into this object, so the handler is valid for as long as the fake lives.
  global::IPageTagHandler* PageHandler() override { return &pages; }
  // Returns the key itself, so the texts don't depend on a loaded string table.
  std::wstring Text(const std::wstring& key) override { return key; }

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
  // Creates the window in the constructor, so a handle is ready for the paint manager as soon as
  // the object exists.
  OwnerWindow() { Create(nullptr, _T("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 0, 1200, 800); }
  // Checks the handle first, because the window may already have been destroyed.
  ~OwnerWindow() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("sector_owner"); }
  // Characters are noted and then passed on like every other message, so recording does not change
  // how the window behaves.
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
    if (msg == WM_CHAR)
      chars.push_back(static_cast<wchar_t>(wparam));
    return DuiLib::CWindowWnd::HandleMessage(msg, wparam, lparam);
  }
  std::wstring chars;
};

}  // namespace sector_test

#endif  // APP_PANELS_SECTOR_TOOLS_TESTS_SECTOR_TEST_UTIL_H_
