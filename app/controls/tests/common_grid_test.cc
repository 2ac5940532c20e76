// The common quote grid in a headless kit window: each grid notification
// and its action on recording services (the watchlist, the detail views,
// the menu), the limit boxes' texts, the forwarded notifications, and the
// quote context menu's commands coming back to the grid.
#include "app/controls/common_grid_ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/menu_hq.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_model_hq_base.h"
#include "app/zxg/tests/zxg_test_util.h"
#include "datacenter/market_store_iface.h"
#include "datacenter/stock_hq_record.h"
#include "platform/winc/headless.h"

namespace {

using dialog_test::Pump;
using Lines = std::vector<std::string>;

// Security types by (market, code), for the category predicates.
class TypeStore : public data_center::IMarketStore {
 public:
  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool LoadData() override { return true; }
  bool IsMarketLoaded(int16_t) const override { return true; }
  // Existence is simply membership in the map, so a security unknown here is unknown to the grid
  // as well.
  bool IsCodeExist(int16_t market, const std::string& code) const override {
    return types.count({market, code}) != 0;
  }
  bool GetMarketCodeInfo(int16_t market,
                         const std::string& code,
                         data_center::MarketCodeInfo* info) const override {
    auto it = types.find({market, code});
    if (it == types.end())
      return false;
    // Only the type is written; the other fields stay as the caller passed them. For an unknown
    // key nothing is written at all.
    info->securityType = it->second;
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
  std::map<std::pair<int16_t, std::string>, int16_t> types;
};

// The rows: a stock, the Shanghai composite, a block, a Shenzhen index and
// a stock the model's own code list leaves out.
class RowsModel : public GridModelHQBase {
 public:
  RowsModel() {
    columns.push_back(GridColumnDef(0, 90, DT_LEFT | DT_VCENTER | DT_SINGLELINE, L"代码"));
    // The tests address these rows by index, and the type table in SetUp repeats their markets and
    // codes, so a change here must be made there too.
    rows = {QuoteRow{1, "600000", "PFYH", 0}, QuoteRow{1, "000001", "SZZS", 0},
            QuoteRow{1, "880001", "BK", 0}, QuoteRow{0, "399001", "SZCZ", 0},
            QuoteRow{0, "000002", "WK", 0}};
  }
  // Drops the last row after the base has filled the list, so five rows give a list of four. That
  // is the 4 in "Entry 0/4" and the reason row 4 opens nothing.
  void GetStockList(std::vector<StockKey>* out, int count) override {
    GridModelHQBase::GetStockList(out, count);
    if (out && !out->empty())
      out->pop_back();  // The last row is not in the list.
  }
  // Counts the call and still does the real work, so tests can tell a dropped cache from a mere
  // invalidation.
  void ClearCache() override {
    ++clears;
    GridModelHQBase::ClearCache();
  }
  // The rows are fixed, so no request is started or stopped.
  void StartGetData() override {}
  void StopGetData() override {}
  int clears = 0;

 protected:
  // The sort keys read the same records as the cells.
  bool VisitQuote(const QuoteRow& row,
                  const std::function<void(const data_center::StockHqRecord&)>& read) override {
    // ReadRecords fills nothing in this model, so the reader gets a default record. The two null
    // pointers are for records that are not wanted here.
    data_center::StockHqRecord q;
    ReadRecords(row, &q, nullptr, nullptr);
    read(q);
    return true;
  }
  void ReadRecords(const QuoteRow&,
                   data_center::StockHqRecord*,
                   data_center::CWRecord*,
                   data_center::KeySearchStockInfo*) override {}
};

// Cuts each wide character to one byte. That is lossless for the ASCII codes and notification
// types used here, not for Chinese text.
std::string Narrow(const std::wstring& w) {
  return std::string(w.begin(), w.end());
}

// Writes every call down as one line.
class RecordingServices : public common_grid::ICommonGridServices {
 public:
  bool IsInZxg(int16_t market, const std::string& code, int group) override {
    log.push_back("IsInZxg " + std::to_string(market) + " " + code + " " + std::to_string(group));
    // Looks at the code alone: market and group are logged but not compared, and the mapped number
    // is not read, so any entry marks the code as listed.
    return in_zxg.count(code) != 0;
  }
  std::vector<common_grid::ZxgGroup> ZxgGroups() override { return groups; }
  int AddToZxg(int16_t market, const std::string& code, int group, bool with_price) override {
    log.push_back("AddToZxg " + std::to_string(market) + " " + code + " " + std::to_string(group) +
                  (with_price ? " price" : ""));
    // The call is logged whatever the result, so a test can set a failure and still see that the
    // add was tried.
    return add_result;
  }
  int DelFromZxg(int16_t market, const std::string& code) override {
    log.push_back("DelFromZxg " + std::to_string(market) + " " + code);
    return del_result;
  }
  int AddToZxgBatchEx(const std::vector<HQRowIndex>& stocks, int group) override {
    log.push_back("AddBatch " + std::to_string(stocks.size()) + " " + std::to_string(group));
    return batch_result;
  }
  int DelFromZxgBatchEx(const std::vector<HQRowIndex>& stocks) override {
    log.push_back("DelBatch " + std::to_string(stocks.size()));
    return batch_result;
  }
  common_grid::ZxgStockAddedSignal& ZxgStockAdded() override { return added; }
  bool HasPageTagHandler() override { return has_handler; }
  int UpdateShowSingleDetailEnterInfo(const SingleDetailPanelListEnter& e) override {
    log.push_back("Entry " + std::to_string(e.index) + "/" + std::to_string(e.list.size()) +
                  (e.f10 ? " f10" : "") + (e.f1 ? " f1" : "") + (e.f5 ? " f5" : ""));
    // A fixed id. The show and post calls that follow must carry it, so the trailing 7 in the
    // expected lines proves the grid passed it on.
    return 7;
  }
  void ShowBlockStock(const std::wstring& code, const std::wstring& name, int id) override {
    log.push_back("Block " + Narrow(code) + " " + Narrow(name) + " " + std::to_string(id));
  }
  void ShowIndexStock(int16_t m, const std::wstring& code, const std::wstring&, int id) override {
    log.push_back("Index " + std::to_string(m) + " " + Narrow(code) + " " + std::to_string(id));
  }
  void ShowSingleStock(int16_t m, const std::wstring& code, const std::wstring&, int id) override {
    log.push_back("Single " + std::to_string(m) + " " + Narrow(code) + " " + std::to_string(id));
  }
  void PostOpenStockByType(int16_t m,
                           const std::wstring& code,
                           const std::wstring&,
                           int id) override {
    log.push_back("PostByType " + std::to_string(m) + " " + Narrow(code) + " " +
                  std::to_string(id));
  }
  void PostOpenSingleStockByType(int16_t m,
                                 const std::wstring& code,
                                 const std::wstring&,
                                 int id) override {
    log.push_back("PostSingleByType " + std::to_string(m) + " " + Narrow(code) + " " +
                  std::to_string(id));
  }
  // Logs the request in short form and keeps a full copy for closer checks. A real menu window is
  // opened only when open_real_menu is set.
  void ShowQuoteMenu(const common_grid::QuoteMenuRequest& r) override {
    log.push_back("Menu " + Narrow(r.code) + (r.not_in_zxg ? " notin" : " in") + " groups " +
                  std::to_string(r.groups.size()) + " selected " +
                  std::to_string(r.selected.size()) + " at " + std::to_string(r.screen_point.x) +
                  "," + std::to_string(r.screen_point.y));
    last_menu = r;
    if (open_real_menu)
      menu = CMenuHQ::ShowFor(r);
  }
  // Hands the log over and leaves it empty, so each check sees only the calls since the previous
  // one. It does not pump messages, unlike the panel's Take.
  Lines Take() { return std::exchange(log, {}); }

  Lines log;
  std::map<std::string, int> in_zxg;
  std::vector<common_grid::ZxgGroup> groups = {{0, L"自选股"}, {3, L"持仓"}};
  // The three results start at 0, with which the grid reports success or stays silent; tests
  // replace them to bring out the limit boxes.
  int add_result = 0;
  int del_result = 0;
  int batch_result = 0;
  bool has_handler = true;
  bool open_real_menu = false;
  CMenuHQ* menu = nullptr;  // Owns itself.
  common_grid::QuoteMenuRequest last_menu;
  common_grid::ZxgStockAddedSignal added;
};

class GridUnderTest : public CCommonGridUI {
 public:
  std::vector<std::wstring> boxes;

 protected:
  // Keeps the text instead of opening a box, so a test runs on without anyone having to answer it.
  void ShowLimitBox(HWND, const std::wstring& body) override { boxes.push_back(body); }
};

// The panel's window: a listener control and the grid; writes down every
// notification that is not the grid's own.
class PanelWindow : public DuiLib::WindowImplBase {
 public:
  void Notify(DuiLib::TNotifyUI& msg) override {
    // The grid's own notifications are not the panel's to see here.
    const std::wstring& type = msg.sType.str();
    // The rfind from position 0 is a prefix test. The sender's name matters: a
    // notify_grid_right_click from hs_grid is dropped, while the same type forwarded in the
    // panel's name is logged.
    const bool grids_own = msg.pSender && msg.pSender->GetName() == L"hs_grid" &&
                           (type.rfind(L"notify_grid_", 0) == 0 || type == L"gridlist_menu" ||
                            type == L"errorforioptionzxg");
    // The window's own start, visibility and focus notifications are left out too, as they would
    // mix with the lines under test.
    if (msg.pSender && !grids_own && type != DUI_MSGTYPE_WINDOWINIT && type != L"visibleseted" &&
        type != DUI_MSGTYPE_SETFOCUS && type != DUI_MSGTYPE_KILLFOCUS)
      log.push_back(Narrow(type) + " " + Narrow(msg.pSender->GetName().str()) + " " +
                    std::to_string(msg.wParam));
    // The base still handles every notification, logged or not.
    WindowImplBase::Notify(msg);
  }
  DuiLib::CPaintManagerUI& pm() { return m_pm; }
  Lines Take() {
    // Pumps first, so notifications that were posted and not sent are in the log before it is
    // handed over.
    Pump();
    return std::exchange(log, {});
  }
  Lines log;

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"800,500\"><VerticalLayout><Control name=\"panel\" height=\"20\"/>"
           L"<VerticalLayout name=\"box\"/></VerticalLayout></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return L"CommonGridTestPanel"; }
};

class CommonGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    // The market store is global to the process, so the one found here is put back in TearDown.
    previous_store_ = data_center::MarketStore();
    store_.types = {{{1, "600000"}, 2},
                    {{1, "000001"}, 1},
                    {{1, "880001"}, 22},
                    {{0, "399001"}, 6},
                    {{0, "000002"}, 7}};
    data_center::SetMarketStore(&store_);
    // Set before the grid is made, because a grid listens to the services that are current at its
    // creation.
    common_grid::SetCommonGridServices(&services_);
    window_ = std::make_unique<PanelWindow>();
    ASSERT_NE(nullptr,
              window_->Create(nullptr, L"panel", WS_POPUP | WS_VISIBLE, 0, 100, 50, 800, 500));
    auto* box = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"box"));
    // The fixture keeps raw pointers to the grid and its model and deletes neither. Once added,
    // the grid belongs to the box and dies with it.
    grid_ = new GridUnderTest;
    grid_->SetName(L"hs_grid");
    box->Add(grid_);
    window_->pm().UpdateLayout();
    model_ = new RowsModel;
    grid_->SetDataModel(model_, 0);
    panel_ = window_->pm().FindControl(L"panel");
    // Names the window's manager and the control that forwarded notifications are sent from.
    // Without this call the grid handles nothing.
    grid_->SetMenuOwner(&window_->pm(), panel_);
    Pump();
    // Throws away what creation and layout produced, so each test starts with an empty log.
    window_->Take();
  }
  void TearDown() override {
    // SetUp may stop at a failed assertion before the window exists, hence the null check. The
    // window goes before the services and the store are replaced, as its grid still uses them.
    if (window_ && ::IsWindow(window_->GetHWND()))
      ::DestroyWindow(window_->GetHWND());
    Pump();
    window_.reset();
    common_grid::SetCommonGridServices(nullptr);
    data_center::SetMarketStore(previous_store_);
  }
  // The grid's own notification, as the grid host sends it.
  void Send(const wchar_t* type, int row, LPARAM lParam = 0) {
    // The last argument asks for direct delivery, so the grid has handled the notification when
    // this returns and callers can check at once. A row of -1 passes through WPARAM and back
    // unchanged.
    window_->pm().SendNotify(grid_, type, static_cast<WPARAM>(row), lParam, false);
  }
  // The menu's command record, as the menu sends it.
  void MenuCommand(const wchar_t* command, int row, int group, size_t selected) {
    // The row must have a key, since the pointer is used unchecked.
    std::shared_ptr<HQRowIndex> key = grid_->GetRowUserData(row);
    common_grid::QuoteMenuItem item{static_cast<int16_t>(key->market), key->code, key->name,
                                    command, group};
    // The selection is the same stock repeated; only its size matters to the services' log.
    std::vector<HQRowIndex> stocks(selected, *key);
    // Both parameters point at locals of this function, so the command must be delivered directly
    // and not queued. Only then are the remaining messages pumped.
    window_->pm().SendNotify(grid_, L"gridlist_menu", reinterpret_cast<WPARAM>(&stocks),
                             reinterpret_cast<LPARAM>(&item), false);
    Pump();
  }

  TypeStore store_;
  data_center::IMarketStore* previous_store_ = nullptr;
  RecordingServices services_;
  std::unique_ptr<PanelWindow> window_;
  GridUnderTest* grid_ = nullptr;
  RowsModel* model_ = nullptr;
  DuiLib::CControlUI* panel_ = nullptr;
};

TEST_F(CommonGridTest, ClassInterfacesAndTheFactoryName) {
  EXPECT_STREQ(L"CommonGrid", grid_->GetClass());
  EXPECT_EQ(grid_, grid_->GetInterface(L"CommonGrid"));
  EXPECT_EQ(grid_, grid_->GetInterface(L"Control"));
  // The class answers to its own name and to Control, but not to this one.
  EXPECT_EQ(nullptr, grid_->GetInterface(L"GridCtrl"));
  EXPECT_STREQ(L"menu_layout/menu_hq.xml", grid_->menu_skin());
  // The factory knows the class by its full name, while GetClass gives the text without the "C"
  // and "UI".
  std::unique_ptr<DuiLib::CControlUI> made(
      DuiLib::CControlFactory::GetInstance()->CreateControl(L"CCommonGridUI"));
  ASSERT_NE(nullptr, made);
  EXPECT_STREQ(L"CommonGrid", made->GetClass());
}

// Entry is logged first, as its returned id is needed by the call that opens the view. Double
// click, Return and F5 choose Single, Index or Block by the row's type, whereas F10 and F1 each
// use one posting call for whatever kind.
TEST_F(CommonGridTest, OpeningNotificationsPickTheViewByKindAndKey) {
  const struct {
    const wchar_t* type;
    int row;
    Lines calls;
  } kCases[] = {
      {L"notify_grid_db_click", 0, {"Entry 0/4", "Single 1 600000 7"}},
      {L"notify_grid_vk_return", 1, {"Entry 1/4", "Index 1 000001 7"}},
      {L"notify_grid_db_click", 2, {"Entry 2/4", "Block 880001 BK 7"}},
      {L"notify_grid_db_click", 3, {"Entry 3/4", "Index 0 399001 7"}},
      {L"notify_grid_vk_f10", 1, {"Entry 1/4 f10", "PostByType 1 000001 7"}},
      {L"notify_grid_vk_f10", 0, {"Entry 0/4 f10", "PostByType 1 600000 7"}},
      {L"notify_grid_vk_f1", 2, {"Entry 2/4 f1", "PostSingleByType 1 880001 7"}},
      {L"notify_grid_vk_f5", 0, {"Entry 0/4 f5", "Single 1 600000 7"}},
      // Not in the model's own list, no row, a row without a key.
      {L"notify_grid_db_click", 4, {}},
      {L"notify_grid_vk_return", 9, {}},
      {L"notify_grid_vk_f1", -1, {}},
  };
  // Each case takes the log afterwards, so a stray call shows up in the case that made it.
  for (const auto& c : kCases) {
    Send(c.type, c.row);
    EXPECT_EQ(c.calls, services_.Take()) << Narrow(c.type) << " row " << c.row;
  }
  // Without a page-tag handler nothing opens.
  services_.has_handler = false;
  // The same row opened a view above, so only the handler makes the difference; not even an entry
  // is kept.
  Send(L"notify_grid_db_click", 0);
  EXPECT_EQ(Lines{}, services_.Take());
  EXPECT_EQ(Lines{}, window_->Take());
}

// The default services are the watchlist centre's: the menu's add reaches
// the centre's request lane and lands when the user centre acknowledges it;
// the grid hears the centre's signal and rebuilds its cells, the Delete key
// removes the stock the same way. Without a main panel no page opens.
TEST_F(CommonGridTest, DefaultServicesChangeTheWatchlistThroughTheCentre) {
  // A null pointer brings back the default services in place of the recording ones.
  common_grid::SetCommonGridServices(nullptr);
  zxg_test::ProcessCenterEnv zxg;
  ASSERT_TRUE(zxg.signed_in);
  // A grid made while the defaults serve: it listens to the centre.
  auto* box = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"box"));
  // The grid from SetUp was made while the recording services were set, so it is removed, and
  // thereby destroyed, before a new one is made.
  box->Remove(grid_);
  grid_ = new GridUnderTest;
  grid_->SetName(L"hs_grid");
  box->Add(grid_);
  window_->pm().UpdateLayout();
  model_ = new RowsModel;
  grid_->SetDataModel(model_, 0);
  grid_->SetMenuOwner(&window_->pm(), panel_);
  Pump();
  window_->Take();

  common_grid::ICommonGridServices& services = common_grid::CommonGridServices();
  ASSERT_EQ(1u, services.ZxgGroups().size());
  EXPECT_EQ(0, services.ZxgGroups()[0].id);
  // Group -1 asks about any group, so false means that the stock is in none.
  EXPECT_FALSE(services.IsInZxg(1, "600000", -1));
  MenuCommand(L"menu_add", 0, 0, 1);
  // Exactly one request is on its way; the list itself changes only when it is acknowledged.
  ASSERT_EQ(1u, zxg.transport.Of("add").size());
  EXPECT_FALSE(services.IsInZxg(1, "600000", -1));  // Not before the answer.
  // Read after the request was sent, so any increase comes from the acknowledgement.
  const int clears = model_->clears;
  zxg.AcknowledgeAll();
  EXPECT_TRUE(services.IsInZxg(1, "600000", -1));
  EXPECT_EQ(1, zxg.center()->IsInZxg(1, L"600000", 0));
  // Greater than and not an exact count, because more than one signal may clear the cache.
  EXPECT_GT(model_->clears, clears);
  // One row for group 0, with the stock written as market and code joined: 1 and "600000" give
  // "1600000".
  EXPECT_EQ((std::vector<std::string>{"0|1600000"}),
            zxg_test::Dump(zxg.db(), "select groupid,stock from newplate where status!='1';"))
      << "the watchlist file";
  // The Delete key: removed from every group once acknowledged.
  Send(L"notify_grid_vk_delete", 0);
  ASSERT_EQ(1u, zxg.transport.Of("delete").size());
  zxg.AcknowledgeAll();
  EXPECT_FALSE(services.IsInZxg(1, "600000", -1));
  // The window's log was last taken before the menu's add, so this single line also shows that the
  // add announced no success; only the Delete key did.
  EXPECT_EQ(Lines{"successforioptionzxg hs_grid 0"}, window_->Take());
  // No main panel: no entry is kept and no page opens.
  EXPECT_FALSE(services.HasPageTagHandler());
  EXPECT_EQ(0, services.UpdateShowSingleDetailEnterInfo(SingleDetailPanelListEnter{}));
  Send(L"notify_grid_db_click", 0);
  EXPECT_EQ(Lines{}, window_->Take());
}

// Insert first asks whether the stock is in any group and stops if it is; Delete asks the same and
// stops if it is not.
TEST_F(CommonGridTest, InsertAndDeleteChangeTheWatchlistOnlyWhereTheyApply) {
  // Insert on a stock in no group: added with its price, then success.
  Send(L"notify_grid_vk_insert", 0);
  EXPECT_EQ((Lines{"IsInZxg 1 600000 -1", "AddToZxg 1 600000 0 price"}), services_.Take());
  EXPECT_EQ(Lines{"successforioptionzxg hs_grid 0"}, window_->Take());
  // Insert on a listed stock does nothing.
  services_.in_zxg["600000"] = 1;
  Send(L"notify_grid_vk_insert", 0);
  EXPECT_EQ(Lines{"IsInZxg 1 600000 -1"}, services_.Take());
  EXPECT_EQ(Lines{}, window_->Take());
  EXPECT_TRUE(grid_->boxes.empty());
  // A full watchlist shows its box, by either of its two results; a
  // failure is logged only.
  for (int full : {common_grid::kZxgFull, common_grid::kZxgFull2}) {
    grid_->boxes.clear();
    services_.add_result = full;
    // Row 3 is used because 600000 is now listed and would be stopped by the first question,
    // before the add and its result.
    Send(L"notify_grid_vk_insert", 3);
    ASSERT_EQ(1u, grid_->boxes.size()) << full;
    EXPECT_EQ(CCommonGridUI::LimitText(5), grid_->boxes[0]) << full;
  }
  services_.add_result = common_grid::kZxgFailed;
  {
    // The failure has no box and no notification, so its log line is the only trace to check.
    dialog_test::ScopedLog log;
    Send(L"notify_grid_vk_insert", 3);
    EXPECT_NE(std::string::npos, log.Text().find("AddStockByInsertKey添加自选失败... market[0], "
                                                 "code[399001]."));
  }
  // Neither a full list nor a failure may be announced as success.
  EXPECT_EQ(Lines{}, window_->Take());
  services_.Take();
  // Delete: only a listed stock, success told to the grid's window.
  Send(L"notify_grid_vk_delete", 1);
  // Row 1 is not listed, so the question is asked and no removal follows.
  EXPECT_EQ(Lines{"IsInZxg 1 000001 -1"}, services_.Take());
  Send(L"notify_grid_vk_delete", 0);
  EXPECT_EQ((Lines{"IsInZxg 1 600000 -1", "DelFromZxg 1 600000"}), services_.Take());
  EXPECT_EQ(Lines{"successforioptionzxg hs_grid 0"}, window_->Take());
}

TEST_F(CommonGridTest, RightClickOpensTheMenuOrIsForwardedWithTheSecurityId) {
  POINT at{40, 60};
  // The current row differs from the clicked one on purpose: the menu's stock comes from the
  // click, 600000, and the selection from the current row, 880001.
  grid_->grid()->current_row = 2;
  // The address of a local is passed, which works because Send returns only after the grid has
  // handled it.
  Send(L"notify_grid_right_click", 0, reinterpret_cast<LPARAM>(&at));
  // Window at (100, 50): the point in screen coordinates.
  EXPECT_EQ((Lines{"IsInZxg 1 600000 -1", "Menu 600000 notin groups 2 selected 1 at 140,110"}),
            services_.Take());
  EXPECT_EQ(grid_, services_.last_menu.grid);
  EXPECT_EQ(6, services_.last_menu.alignment);
  EXPECT_EQ("880001", services_.last_menu.selected[0].code);
  // A listed stock gets no group list.
  services_.in_zxg["600000"] = 1;
  // The same point and row as before, so the empty group list is due to the stock being listed.
  Send(L"notify_grid_right_click", 0, reinterpret_cast<LPARAM>(&at));
  EXPECT_EQ((Lines{"IsInZxg 1 600000 -1", "Menu 600000 in groups 0 selected 1 at 140,110"}),
            services_.Take());
  // A row without a key: nothing.
  Send(L"notify_grid_right_click", 12, reinterpret_cast<LPARAM>(&at));
  EXPECT_EQ(Lines{}, services_.Take());
  // An empty menu skin forwards the click to the panel.
  grid_->SetMenuSkin(L"");
  Send(L"notify_grid_right_click", 0, reinterpret_cast<LPARAM>(&at));
  EXPECT_EQ(Lines{}, services_.Take());
  // The forwarded click carries the security id in place of the row number, and its sender is the
  // panel, not the grid.
  const std::string id = std::to_string(data_center::SecurityIdFromCodeString(1, "600000"));
  EXPECT_EQ(Lines{"notify_grid_right_click panel " + id}, window_->Take());
}

// The notification's type depends on the kind of security: the two indices, from different
// markets, give the same type and differ in their id.
TEST_F(CommonGridTest, SelectionIsToldToTheListenerByKind) {
  const struct {
    int row;
    const char* type;
    int16_t market;
    const char* code;
  } kCases[] = {{0, "stockitemselected", 1, "600000"},
                {1, "indexitemselected", 1, "000001"},
                {2, "blockitemselected", 1, "880001"},
                {3, "indexitemselected", 0, "399001"}};
  for (const auto& c : kCases) {
    Send(L"notify_grid_select", c.row);
    const std::string id = std::to_string(data_center::SecurityIdFromCodeString(c.market, c.code));
    EXPECT_EQ(Lines{std::string(c.type) + " panel " + id}, window_->Take()) << c.row;
  }
  // The sender is the panel, so the name of the grid where the selection happened travels in its
  // user data.
  EXPECT_EQ(L"hs_grid", panel_->GetUserData().str());
  Send(L"notify_grid_select", 30);
  EXPECT_EQ(Lines{}, window_->Take());
}

TEST_F(CommonGridTest, MenuCommandsAndTheirLimitBoxes) {
  // Opens the same view as a double click on that row, with its entry kept first.
  MenuCommand(L"menu_check", 1, 0, 1);
  EXPECT_EQ((Lines{"Entry 1/4", "Index 1 000001 7"}), services_.Take());
  // Twelve stocks exceed the limit of 10, yet no box appears: the grid goes by the result the
  // services return and does not count for itself.
  MenuCommand(L"menu_add", 0, 3, 12);
  EXPECT_EQ(Lines{"AddBatch 12 3"}, services_.Take());
  EXPECT_TRUE(grid_->boxes.empty());
  // The batch limits: the boxes built with 10 and 50.
  services_.batch_result = common_grid::kZxgAddBatchLimit;
  MenuCommand(L"menu_add", 0, 3, 12);
  services_.batch_result = common_grid::kZxgDeleteBatchLimit;
  MenuCommand(L"menu_delete", 0, 0, 60);
  EXPECT_EQ((Lines{"AddBatch 12 3", "DelBatch 60"}), services_.Take());
  // The boxes come in the order of the commands, the add's with 10 and then the delete's with 50.
  ASSERT_EQ(2u, grid_->boxes.size());
  EXPECT_NE(std::wstring::npos, grid_->boxes[0].find(L"10"));
  EXPECT_NE(std::wstring::npos, grid_->boxes[1].find(L"50"));
  // Another command reaches the panel with the stock's security id.
  MenuCommand(L"menu_check_tc", 2, 0, 1);
  const std::string id = std::to_string(data_center::SecurityIdFromCodeString(1, "880001"));
  EXPECT_EQ(Lines{"menu_check_tc panel " + id}, window_->Take());
  // A hidden grid changes nothing.
  grid_->SetVisible(false);
  // The same kind of command reached the services above, so only the visibility makes the
  // difference.
  MenuCommand(L"menu_add", 0, 3, 2);
  EXPECT_EQ(Lines{}, services_.Take());
}

TEST_F(CommonGridTest, LimitTextsNameTheLimits) {
  const std::wstring full =
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_TIP_ZXG_NUM_MAX").str();
  // An empty text would let the next two comparisons pass without saying anything, so the string
  // table must have been loaded by SetUp.
  EXPECT_FALSE(full.empty());
  EXPECT_EQ(full, CCommonGridUI::LimitText(4));
  EXPECT_EQ(full, CCommonGridUI::LimitText(5));
  EXPECT_EQ(L"一次最多添加10只股票到自选股，请减少选择的股票后再添加。",
            CCommonGridUI::LimitText(6));
  EXPECT_EQ(L"一次最多删除50只自选股，请减少选择的股票后再删除。", CCommonGridUI::LimitText(7));
  // Results without a text of their own give an empty string, 0 among them.
  EXPECT_EQ(L"", CCommonGridUI::LimitText(2));
  EXPECT_EQ(L"", CCommonGridUI::LimitText(0));
}

TEST_F(CommonGridTest, StocksAddedWithCodeZeroDropsTheCacheOtherCodesOnlyInvalidate) {
  int code = 0, a = 0, b = 0;
  // Setting the model may already have cleared the cache, so only the difference from here counts.
  const int before = model_->clears;
  services_.added(code, a, b);
  // Exactly one more clear, so the signal reaches this grid once.
  EXPECT_EQ(before + 1, model_->clears);
  code = 3;
  services_.added(code, a, b);
  // Still one more than at the start: the second signal, with code 3, added no clear.
  EXPECT_EQ(before + 1, model_->clears);
}

TEST_F(CommonGridTest, NothingIsHandledBeforeTheOwnerIsSet) {
  auto* box = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"box"));
  auto* lone = new GridUnderTest;
  box->Add(lone);
  // The grid has a model with a usable row 0, so the owner is all it lacks compared with the
  // fixture's grid.
  lone->SetDataModel(new RowsModel, 0);
  window_->pm().SendNotify(lone, L"notify_grid_db_click", 0, 0, false);
  window_->pm().SendNotify(lone, L"notify_grid_vk_insert", 0, 0, false);
  // Not even the question whether the stock is listed was asked, so the notifications were dropped
  // at the start.
  EXPECT_EQ(Lines{}, services_.Take());
}

// Goes the whole way round: right click, real menu window, click on its item, command back to the
// grid, call to the services.
TEST_F(CommonGridTest, TheQuoteMenuSendsItsCommandsBackToTheGrid) {
  services_.open_real_menu = true;
  // With this one group, a single click on menu_add is expected to add to group 0.
  services_.groups = {{0, L"自选股"}};
  POINT at{40, 60};
  Send(L"notify_grid_right_click", 1, reinterpret_cast<LPARAM>(&at));
  // Drops the lines of opening the menu, so the last check sees the add alone.
  services_.Take();
  Pump();
  // The pointer holds only while the menu is open, so it is not used after the click below has
  // been pumped.
  CMenuHQ* wnd = services_.menu;
  ASSERT_NE(nullptr, wnd);
  ASSERT_TRUE(::IsWindowVisible(wnd->GetHWND()));
  DuiLib::CControlUI* remove = wnd->GetManager()->FindControl(L"menu_delete");
  ASSERT_NE(nullptr, remove);
  // The stock of row 1 is not in the watchlist, so the item for removing it is hidden.
  EXPECT_FALSE(remove->IsVisible());
  // The item has to have its final position before a click can be aimed at it.
  wnd->GetManager()->UpdateLayout();
  dialog_test::ClickControl(wnd->GetManager(), L"menu_add");
  Pump();
  // One selected stock and group 0, carried by the menu's own record and not by one that the test
  // built.
  EXPECT_EQ(Lines{"AddBatch 1 0"}, services_.Take());
}

}  // namespace
