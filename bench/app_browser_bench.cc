// The pop-up frames:
// - the search pop-up's refresh per keystroke without the search itself
//   (goal ≤ 10 ms): EditSearchFrame over a panel window rebuilds its list of
//   the wizard's 20 rows after each typed character; the search is a canned
//   answer, so the figure is the pop-up's own share, to be read beside
//   app_keyboard_bench's BM_SearchMarketPerKeystroke (the search) of the
//   same run;
// - the stock-watching window's RefreshList over 20,000 events with the
//   watchlist filter on (goal ≤ 5 ms), every fourth event of a watched stock;
// - the block category menu of 300 blocks in 20 categories built and shown
//   (goal ≤ 30 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/browser/block_category_menu_frame.h"
#include "app/browser/edit_search_frame.h"
#include "app/browser/market_stock_watching_frame.h"
#include "app/controls/layout_controls.h"
#include "app/controls/search_edit_ui.h"
#include "datacenter/market_store_iface.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"
#include "platform/sysapi/encoding.h"

namespace structs = data_center::structs;

namespace {

void Setup() {
  static bool done = false;
  if (done)
    return;
  done = true;
  DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses())
    DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
}

// The p50 and p99 of the samples as counters.
void Percentiles(benchmark::State& state, std::vector<double> us) {
  std::sort(us.begin(), us.end());
  if (us.empty())
    return;
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  state.counters["max_us"] = us.back();
}

// A panel window with a search edit.
class Panel : public DuiLib::WindowImplBase {
 public:
  Panel() { Create(nullptr, _T("panel"), WS_POPUP | WS_VISIBLE, 0, 0, 0, 600, 400); }
  ~Panel() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  CSearchEditUI* edit() {
    return static_cast<CSearchEditUI*>(m_pm.FindControl(L"search")->GetInterface(L"SearchEdit"));
  }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"600,400\"><HorizontalLayout><SearchEdit name=\"search\" width=\"150\" "
           L"height=\"26\"/><Control/></HorizontalLayout></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return _T("bench_panel"); }
};

// The wizard's answer of a query: its 20 rows, A shares and indices.
bool CannedSearch(const std::wstring& query, std::vector<SearchResultItem>* rows) {
  for (int i = 0; i < 20; ++i) {
    SearchResultItem r;
    r.categoryText = i % 5 == 4 ? L"指数" : L"沪A";
    r.market = 1;
    r.code = std::to_wstring(600000 + i * 7 + static_cast<int>(query.size()));
    r.name = L"证券" + std::to_wstring(i);
    rows->push_back(r);
  }
  return true;
}

// The search pop-up's refresh after one typed character: each iteration
// types the next character of a code (the pop-up stays shown) and
// refreshes through the edit's "textchanged".
void BM_SearchPopupRefreshPerKeystroke(benchmark::State& state) {
  Setup();
  // The history database (and SQLite's files beside it) in a folder of its
  // own, removed once the pop-up that holds it open is gone.
  std::string tmpl = (std::filesystem::temp_directory_path() / "browser_bench_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path dir = tmpl;
  const std::wstring db = sysapi::Utf8ToWide((dir / "history.dat").string());
  {
    Panel panel;
    CSearchEditUI::SetPopupFactory(
        [&db](DuiLib::CPaintManagerUI* host, DuiLib::CControlUI* target, CSearchEditUI* edit) {
          auto frame = std::make_unique<EditSearchFrame>(
              host, target, edit, &CannedSearch, std::make_unique<JpjlSearchRecordDbModel>(db));
          frame->CreatePopup();
          return std::unique_ptr<ISearchEditPopup>(std::move(frame));
        });
    CSearchEditUI* edit = panel.edit();
    edit->OpenSearchFrame(panel.GetPaintManager(), nullptr);
    EditSearchFrame* frame = EditSearchFrame::Of(edit);
    frame->set_filter(EditSearchFrame::kASharesAndIndices);
    DuiLib::CPaintManagerUI* pm = panel.GetPaintManager();
    const std::wstring code = L"600519";
    std::vector<double> us;
    size_t i = 0;
    for (auto _ : state) {
      edit->SetText(code.substr(0, 1 + i++ % code.size()).c_str());
      const auto t0 = std::chrono::steady_clock::now();
      pm->SendNotify(edit, DUI_MSGTYPE_TEXTCHANGED);
      // The rows taken away go at the end of the message step, as in the loop.
      frame->GetPaintManager()->ProcessAsyncNotify();
      const auto t1 = std::chrono::steady_clock::now();
      us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      benchmark::DoNotOptimize(frame->current_list()->GetCount());
    }
    Percentiles(state, std::move(us));
    state.counters["rows"] = frame->current_list()->GetCount();
    CSearchEditUI::SetPopupFactory(nullptr);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SearchPopupRefreshPerKeystroke)->Unit(benchmark::kMicrosecond);

// Shanghai 6xxxxx and Shenzhen 00xxxx are A shares.
class TypeStore : public data_center::IMarketStore {
 public:
  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool LoadData() override { return true; }
  bool IsMarketLoaded(int16_t) const override { return true; }
  bool IsCodeExist(int16_t, const std::string&) const override { return true; }
  bool GetMarketCodeInfo(int16_t market,
                         const std::string& code,
                         data_center::MarketCodeInfo* info) const override {
    info->securityType = (market == 1 && code[0] == '6') ? 2 : 7;
    return true;
  }
  bool GetMarketStatus(int16_t,
                       const std::string&,
                       data_center::MarketStatusRecord*) const override {
    return false;
  }
  bool GetCurrStockData(int16_t, const std::string&, data_center::StockHqRecord*) const override {
    return false;
  }
};

// Every fourth stock watched, in a user group; names for all.
class WatchServices : public IStockWatchingServices {
 public:
  bool IsInZxg(int16_t, const std::wstring& code) override { return watched.count(code) > 0; }
  bool WatchlistEmpty() override { return watched.empty(); }
  bool SecurityName(int16_t, const std::string& code, std::wstring* name) override {
    *name = L"证券" + sysapi::GbkToWide(code);
    return true;
  }
  bool RequestTicks(const structs::GetTickData_req&) override { return true; }
  std::unordered_set<std::wstring> watched;
};

class Owner : public DuiLib::CWindowWnd {
 public:
  Owner() { Create(nullptr, _T("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 0, 1280, 800); }
  ~Owner() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("bench_owner"); }
};

// RefreshList(-1) of the watchlist filter over 20,000 events of 2,000
// stocks: the filter runs over every event, one page of rows is built.
void BM_StockWatchingRefreshList20000Filtered(benchmark::State& state) {
  Setup();
  TypeStore store;
  data_center::IMarketStore* previous = data_center::MarketStore();
  data_center::SetMarketStore(&store);
  WatchServices services;
  for (int s = 0; s < 2000; s += 4)
    services.watched.insert(std::to_wstring(600000 + s));
  {
    Owner owner;
    MarketStockWatchingFrame frame(owner.GetHWND(), &services);
    frame.AdjustPosition();
    frame.GetPaintManager()->UpdateLayout();
    structs::GetTickData_ans ans;
    for (int i = 0; i < 20000; ++i) {
      structs::TickRecord t;
      t.market = 1;
      t.code = std::to_string(600000 + i % 2000);
      t.serialNo = i + 1;
      t.minutes = 9 * 60 + 30 + i / 100;
      t.price = 3.25;
      t.volume = 1200;
      t.kind = 10400;
      t.colour = 0xFFEA2827;
      t.eventName = "\xbf\xec\xcb\xd9\xc0\xad\xc9\xfd";
      t.valueFormat = "%.2f%%";
      ans.ticks.push_back(t);
    }
    structs::GetTickData_req req;
    req.market = MarketStockWatchingFrame::kFeedMarket;
    req.code = MarketStockWatchingFrame::kFeedCode;
    frame.OnTickData(ans, req, structs::ResultMsg{});
    frame.SetFilter(1);
    std::vector<double> us;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      frame.RefreshList(-1);
      frame.GetPaintManager()->ProcessAsyncNotify();
      const auto t1 = std::chrono::steady_clock::now();
      us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      benchmark::DoNotOptimize(frame.list()->GetCount());
    }
    Percentiles(state, std::move(us));
    state.counters["events"] = static_cast<double>(frame.records().size());
    state.counters["rows"] = frame.list()->GetCount();
  }
  data_center::SetMarketStore(previous);
}
BENCHMARK(BM_StockWatchingRefreshList20000Filtered)->Unit(benchmark::kMicrosecond);

// SetCategories and ShowAt of 300 blocks in 20 categories: the tabs and
// every group built anew (the old ones deleted), the menu placed and shown.
void BM_BlockMenuBuild300(benchmark::State& state) {
  Setup();
  Owner owner;
  DuiLib::CPaintManagerUI owner_pm;
  owner_pm.Init(owner.GetHWND());
  auto* panel = new DuiLib::CContainerUI;
  owner_pm.AttachDialog(panel);
  BlockCategoryMenuFrame menu(owner.GetHWND(), panel);
  BlockCategoryMenuFrame::Categories categories;
  for (int b = 0; b < 300; ++b) {
    const std::wstring initial(1, static_cast<wchar_t>(L'A' + b % 20));
    categories[initial].push_back(
        {std::to_string(881000 + b), sysapi::WideToGbk(L"行业板块" + std::to_wstring(b))});
  }
  std::vector<double> us;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    menu.SetCategories(categories);
    menu.ShowAt(10, 10);
    menu.GetPaintManager()->ProcessAsyncNotify();
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    benchmark::DoNotOptimize(menu.content()->GetCount());
    menu.Hide();
  }
  Percentiles(state, std::move(us));
  state.counters["groups"] = menu.content()->GetCount();
  state.counters["width"] = menu.width();
}
BENCHMARK(BM_BlockMenuBuild300)->Unit(benchmark::kMicrosecond);

}  // namespace
