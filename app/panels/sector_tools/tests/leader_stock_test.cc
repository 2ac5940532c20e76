// The leader-stock model page over the recording market: the pools each
// model asks, stale answers dropped, the rows' cells and sort values, the
// header sort, the live refill and the row stepping, the embedded detail
// page (through a recording maker) and the row shortcuts.
#include "app/panels/sector_tools/leader_stock_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "app/grid/grid_services.h"
#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "app/webapi/data_wapi.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/market_store_iface.h"
#include "platform/duikit/list_ui.h"

namespace {

namespace structs = data_center::structs;

// Records the web requests instead of sending them. Pool and enter-date requests draw their ids
// from the same counter, so an enter-date request between two pool requests shifts the id of the
// later pool; IdOf below depends on this.
class LeaderServices : public sector_test::FakeServices {
 public:
  int64_t RequestLtmxPool(int tech, int date, int signal) override {
    pools.emplace_back(tech, date, signal);
    return ++web_ids;
  }
  int64_t RequestLtmxEnterDates(int stock, int tech) override {
    enters.emplace_back(stock, tech);
    return ++web_ids;
  }
  // The fields are tech, date and signal, in that order. The tests read tech with get<0> and find
  // the block type in get<2>.
  std::vector<std::tuple<int, int, int>> pools;
  std::vector<std::pair<int, int>> enters;
};

class WindowPump : public DuiLib::CNotifyPump {};

// What the detail pages were asked, in order ("bind 1:600519 #1",
// "view 2", "zb VOL", "mark ffea2827 20261201,20261215", "shown 1").
struct DetailLog {
  std::vector<std::string> made;  // the kinds built
  std::vector<std::string> calls;
};

// Stands for a detail page and turns the calls on it into text lines, so that a test can compare a
// whole sequence at once. It owns neither pointer: the log is the fixture's and the page control
// belongs to the box it was added to.
class RecordingDetail : public duilib_base::IEmbeddedDetailPanel {
 public:
  RecordingDetail(DetailLog* log, DuiLib::CControlUI* page) : log_(log), page_(page) {}
  DuiLib::CControlUI* control() override { return page_; }
  bool Bind(int16_t market, const std::wstring& code, int enter_id) override {
    // The code is narrowed character by character, which holds for the ASCII digits of a stock
    // code but would garble other text.
    log_->calls.push_back("bind " + std::to_string(market) + ":" +
                          std::string(code.begin(), code.end()) + " #" + std::to_string(enter_id));
    return true;
  }
  void SelectView(int view) override { log_->calls.push_back("view " + std::to_string(view)); }
  void ShowIndicator(const std::wstring& name) override {
    // Only VOL is told apart by name. Any other indicator is logged as "zb other", so the expected
    // sequences check how many follow and where, not what they are called.
    log_->calls.push_back(name == L"VOL" ? "zb VOL" : "zb other");
  }
  void SetMarkedDays(uint32_t colour, const std::vector<int>& days) override {
    // A 32-bit colour prints as 8 hex digits, which with the closing zero takes 9 of the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%08x", colour);
    std::string call = std::string("mark ") + text + " ";
    // A comma follows each day, the last one too, so two days are expected as "20261201,20261215,"
    // and an empty list would leave just "mark <colour> ".
    for (int d : days)
      call += std::to_string(d) + ",";
    log_->calls.push_back(call);
  }
  void OnShown(bool shown) override { log_->calls.push_back(shown ? "shown 1" : "shown 0"); }
  void Refresh() override { log_->calls.push_back("refresh"); }

 private:
  DetailLog* log_;
  DuiLib::CControlUI* page_;
};

// The market store's security types: 000001 of Shanghai an index, 880xxx
// blocks, the rest A shares.
class TypeStore : public data_center::IMarketStore {
 public:
  // Installs itself as the global store for as long as the object lives. A test that needs
  // security types declares one on its stack before the first answer; it is gone again before
  // TearDown runs, while the panel still exists.
  TypeStore() { data_center::SetMarketStore(this); }
  ~TypeStore() { data_center::SetMarketStore(nullptr); }
  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool LoadData() override { return true; }
  bool IsMarketLoaded(int16_t) const override { return true; }
  bool IsCodeExist(int16_t, const std::string&) const override { return true; }
  bool GetMarketCodeInfo(int16_t market,
                         const std::string& code,
                         data_center::MarketCodeInfo* info) const override {
    // The order of the conditions matters: the 880 prefix is tested before the market, and 000001
    // of market 1 before the general case of that market. So 8:880301 gives 22, 1:000001 gives 1,
    // 1:600519 gives 2 and 0:000001 gives 7.
    info->securityType = code.rfind("880", 0) == 0         ? 22
                         : market == 1 && code == "000001" ? 1
                         : market == 1                     ? 2
                                                           : 7;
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

// The shell's shortcut registrations ("register 16", "unregister 17").
class RecordingShell : public grid::IGridShellServices {
 public:
  // Becomes the global shell services on construction. As a fixture member it is in place before
  // SetUp creates the panel, so registrations made during creation would show in the log as well.
  RecordingShell() { grid::SetGridShellServices(this); }
  ~RecordingShell() override { grid::SetGridShellServices(nullptr); }
  void RegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler*, HWND) override {
    log.push_back("register " + std::to_string(id));
  }
  void UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler*) override {
    log.push_back("unregister " + std::to_string(id));
  }
  grid::MainWindowStateSignal& MainWindowState() override { return state; }
  grid::MainWindowStateSignal state;
  std::vector<std::string> log;
};

// Builds the panel inside a real owner window and plays the web service, the quotes and the shell
// around it. Tests call Answer or EnterDays to deliver a reply, Show to switch visibility, and
// then read the cells or the recorded calls. Control runs synchronously through the signals and
// NotifyPump, so results can be checked right after the call.
class LeaderStockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sector_test::LoadSkin());
    services_.AddCode(1, "600519", "\xB9\xF3\xD6\xDD\xC3\xA9\xCC\xA8", 1);  // 贵州茅台
    services_.AddCode(0, "000001", "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0", 1);  // 平安银行
    services_.AddCode(1, "600000", "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0", 1);  // 浦发银行
    owner_ = std::make_unique<sector_test::OwnerWindow>();
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.Init(owner_->GetHWND());
    pm_.AttachDialog(host_);
    // Must be set before a first answer arrives, since selecting the first row already asks for a
    // detail page. The maker notes the kind and the holder, puts a plain layout into the box as
    // the page, and returns a recorder that only points to that layout.
    duilib_base::SetEmbeddedDetailMaker([this](duilib_base::EmbeddedDetailKind kind,
                                               DuiLib::CContainerUI* box, duilib_base::PanelBase*,
                                               single_detail_interface::ISingleDetailHolder* holder)
                                            -> std::unique_ptr<duilib_base::IEmbeddedDetailPanel> {
      detail_.made.push_back(std::to_string(static_cast<int>(kind)));
      holder_ = holder;
      auto* page = new DuiLib::CVerticalLayoutUI;
      box->Add(page);
      return std::make_unique<RecordingDetail>(&detail_, page);
    });
    panel_ = new MarketLeaderStockModelPanel(&pm_);
    // Creation itself sends the first pool requests, so the codes, the paint manager and the
    // detail maker have to be ready by this line.
    ASSERT_TRUE(panel_->Create(host_, &pump_));
  }
  // The maker is global and its lambda holds this fixture's address, so it has to be removed
  // before the fixture is destroyed.
  void TearDown() override { duilib_base::SetEmbeddedDetailMaker(nullptr); }
  // Delivers an enter-date reply by firing the common signal directly. The id decides whether the
  // page accepts it; ok is 1 for success.
  void EnterDays(int64_t id, std::vector<int> days, int ok = 1) {
    data_wapi_signal::GetLtmxStockEnterPoolDateListRsp rsp;
    rsp.request.requestId = id;
    rsp.tradeDateList = std::move(days);
    data_wapi_signal::GetCommonSignals().sigGetLtmxStockEnterPoolDateList(ok, rsp);
  }
  // Sends the visibility notification by hand with the panel as sender. The control's own visible
  // flag is not touched.
  void Show(bool on) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"visibleseted";
    msg.pSender = panel_;
    msg.wParam = on ? 1 : 0;
    panel_->NotifyPump(msg);
  }
  DuiLib::CControlUI* Find(const wchar_t* name) { return panel_->FindSubControl(name); }
  // The id the page gave the latest request of |pool|.
  int64_t IdOf(int pool) {
    // Recomputes the id rather than reading it: ids are taken to start at 101 and only pool
    // requests are counted. After requests for pools 1, 2 and 6 the ids are 101, 102 and 103. This
    // holds only while no enter-date request came before the wanted one, so fetch the id before
    // answering an earlier pool. A pool that was not asked gives 0.
    int64_t id = 100;
    int64_t found = 0;
    for (const auto& [tech, date, signal] : services_.pools) {
      ++id;
      if (tech == pool)
        found = id;
    }
    return found;
  }
  // Delivers a pool reply through the same signal the page listens to. Passing ok as 0 plays a
  // failed request.
  void Answer(int64_t id, std::vector<int> stocks, int ok = 1) {
    data_wapi_signal::GetLtmxStockPoolListRsp rsp;
    rsp.request.requestId = id;
    rsp.stockIdList = std::move(stocks);
    data_wapi_signal::GetCommonSignals().sigGetLtmxStockPoolList(ok, rsp);
  }
  // List 0 shows the first pool of the model and list 1 the monitor pool. The row and the named
  // cell must exist, as the pointers are used unchecked; tests therefore check the row count first
  // or know it from their answer.
  std::wstring Cell(int list, int row, const wchar_t* name) {
    auto* r = static_cast<DuiLib::CContainerUI*>(
        panel_->list(list)->GetItemAt(row)->GetInterface(L"Container"));
    return r->FindSubControl(name)->GetText().str();
  }
  int Rows(int list) { return panel_->list(list)->GetCount(); }

  // Members are destroyed in reverse order. The paint manager, which deletes the dialog tree
  // attached to it, stands after the services, the shell, the log and the pump so that these are
  // still alive while the controls go.
  LeaderServices services_;
  RecordingShell shell_;
  DetailLog detail_;
  single_detail_interface::ISingleDetailHolder* holder_ = nullptr;
  WindowPump pump_;
  std::unique_ptr<sector_test::OwnerWindow> owner_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketLeaderStockModelPanel* panel_ = nullptr;
};

// A stock id is market * 100000000 plus the code as a number: 1:600519 becomes 100600519, 0:000001
// becomes 1 and 8:880301 becomes 800880301.
constexpr int kMaotai = 100600519;
constexpr int kPingan = 1;  // 000001 of Shenzhen
constexpr int kPufa = 100600000;

TEST_F(LeaderStockTest, AModelAsksItsPoolsAndLateAnswersOfAnotherModelAreDropped) {
  // Creation asks pools 1 and 2 of model 0.
  ASSERT_EQ(2u, services_.pools.size());
  EXPECT_EQ(1, std::get<0>(services_.pools[0]));
  EXPECT_EQ(2, std::get<0>(services_.pools[1]));
  // Both ids are kept before the model changes, because they are needed afterwards to send the
  // answers that have become late.
  const int64_t start = IdOf(1);
  const int64_t monitor = IdOf(2);
  panel_->SelectModel(3);
  ASSERT_EQ(3u, services_.pools.size());
  EXPECT_EQ(6, std::get<0>(services_.pools[2]));
  EXPECT_FALSE(Find(L"pn_monitor")->IsVisible());
  EXPECT_FALSE(Find(L"pn_block_type")->IsVisible());
  EXPECT_EQ(L"龙头·基因", std::wstring(Find(L"lbl_title")->GetText().str()));
  // The late answers of model 0 change nothing; pool 6's answer fills.
  Answer(start, {kMaotai, kPingan});
  Answer(monitor, {kPufa});
  EXPECT_EQ(0, Rows(0));
  EXPECT_EQ(0, Rows(1));
  Answer(IdOf(6), {kPufa, kMaotai});
  EXPECT_EQ(2, Rows(0));
  // The first row is selected and its pool-entry days asked of pool 6.
  ASSERT_FALSE(services_.enters.empty());
  // The pair is stock, then pool. Rows keep the order of the answer, so the first row is kPufa
  // although its id is the larger one's neighbour rather than the first code added.
  EXPECT_EQ(std::make_pair(kPufa, 6), services_.enters.back());
  // Block-type options count only for model 0.
  auto* drop = static_cast<DuiLib::COptionUI*>(Find(L"btn_drop_block")->GetInterface(L"Option"));
  // The notification is sent straight to the panel in addition to selecting the option, so a
  // second pick still reaches the panel if the option is already selected.
  auto pick = [&] {
    drop->Selected(true);
    DuiLib::TNotifyUI msg;
    msg.sType = L"selectchanged";
    msg.pSender = drop;
    panel_->NotifyPump(msg);
  };
  pick();
  // Under model 3 the pick leaves the type at 0 and sends no request: the count stays at the 3
  // from before.
  EXPECT_EQ(0, panel_->block_type());
  EXPECT_EQ(3u, services_.pools.size());
  panel_->SelectModel(0);
  pick();
  EXPECT_EQ(1, panel_->block_type());
  // The block type goes with the pool requests (the client sends it with
  // pool 1 alone).
  EXPECT_EQ(2, std::get<0>(services_.pools.back()));
  EXPECT_EQ(1, std::get<2>(services_.pools.back()));
}

// Tab page 1 is shown while waiting, 2 is the nothing page and 0 the list.
TEST_F(LeaderStockTest, AnEmptyOrFailedPoolShowsTheNothingPage) {
  auto* tab =
      static_cast<DuiLib::CTabLayoutUI*>(Find(L"tab_stock_leader")->GetInterface(L"TabLayout"));
  auto* mon =
      static_cast<DuiLib::CTabLayoutUI*>(Find(L"tab_start_monitor")->GetInterface(L"TabLayout"));
  EXPECT_EQ(1, tab->GetCurSel());
  // Only the monitor pool fails here, yet both tabs go to page 2, the leader tab included although
  // pool 1 is still open. The later answer of pool 1 must then bring the leader tab back to its
  // list.
  Answer(IdOf(2), {}, 0);
  EXPECT_EQ(2, tab->GetCurSel());
  EXPECT_EQ(2, mon->GetCurSel());
  Answer(IdOf(1), {kMaotai});
  EXPECT_EQ(0, tab->GetCurSel());
}

TEST_F(LeaderStockTest, RowsShowTheQuoteOrDashesAndKeepSortValuesOfOneKindPerColumn) {
  // Quotes are set before the answer because the rows take their cells from the stored quotes when
  // they are filled. Quote returns a reference, so the remaining fields can be set in place.
  auto& live = services_.Quote(1, "600519", 1688.0, 16.88, 1.01);
  live.volume = 12000;
  live.openPrice = 1670.0;
  live.extPrices2[2] = 0.35;
  live.extCount = 2;
  live.flowValues[data_center::MFlowStatBlock::kCombinedNet] = 1.5e8;
  live.flowValues[data_center::MFlowStatBlock::kCombinedShare] = 3.25;
  // Volume and turnover are given values on purpose: the dashes in row 1 must come from the status
  // code, not from missing data.
  auto& halted = services_.Quote(0, "000001", 11.0, 0, 0);
  halted.statusCode = 9;
  halted.preClosePrice = 10.5;
  halted.volume = 100;
  halted.extPrices2[2] = 0.5;
  // The price of 8.0 and the change of 1.2 are present, but with volume and opening price at 0 the
  // row must still show dashes.
  auto& before = services_.Quote(1, "600000", 8.0, 0.1, 1.2);
  before.volume = 0;
  before.openPrice = 0;
  Answer(IdOf(1), {kMaotai, kPingan, kPufa});
  ASSERT_EQ(3, Rows(0));
  struct Case {
    int row;
    const wchar_t* cell;
    const wchar_t* text;
  } cases[] = {
      {0, L"index", L"1"},
      {0, L"code", L"600519"},
      {0, L"rate", L"1.01%"},
      {0, L"new_price", L"1688.00"},
      {0, L"lb_count", L"2"},
      {0, L"1day_zljmzb", L"3.25%"},
      {0, L"turn_over_rate", L"0.35%"},
      // Suspended: no change or turnover, the previous close as price.
      {1, L"rate", L"---"},
      {1, L"new_price", L"10.50"},
      {1, L"turn_over_rate", L"---"},
      {1, L"lb_count", L"---"},
      {1, L"1day_zljm", L"---"},
      {1, L"3day_zljm", L"---"},
      // Not traded yet today.
      {2, L"rate", L"---"},
      {2, L"new_price", L"---"},
      {2, L"index", L"3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, Cell(0, c.row, c.cell)) << c.row << " " << c.cell;
  // A "---" count sorts as the int 0, beside the counts.
  const auto* dash = panel_->row_values(panel_->list(0)->GetItemAt(1))->Get(5);
  const auto* two = panel_->row_values(panel_->list(0)->GetItemAt(0))->Get(5);
  ASSERT_TRUE(dash && two);
  EXPECT_EQ(SortValue::Kind::kInt, dash->kind());
  EXPECT_EQ(SortValue::Kind::kInt, two->kind());
  EXPECT_EQ(1, CompareSortValues(two, dash));
}

TEST_F(LeaderStockTest, AHeaderSortsDescendingThenAscendingAndTheNumberColumnNever) {
  services_.Quote(1, "600519", 1688.0, 16.88, 1.01).volume = 1;
  services_.Quote(0, "000001", 11.0, -0.2, -1.79).volume = 1;
  services_.Quote(1, "600000", 8.0, 0.4, 5.26).volume = 1;
  Answer(IdOf(1), {kMaotai, kPingan, kPufa});
  DuiLib::CListUI* list = panel_->list(0);
  auto* header = static_cast<DuiLib::CContainerUI*>(list->GetHeader()->GetInterface(L"Container"));
  // The panel gets the header item as sender and has to work out the column from it.
  auto click = [&](int column) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"headerclick";
    msg.pSender = header->GetItemAt(column);
    panel_->NotifyPump(msg);
  };
  auto codes = [&] {
    std::wstring s;
    for (int i = 0; i < Rows(0); ++i)
      s += Cell(0, i, L"code") + L" ";
    return s;
  };
  // Column -1 means unsorted, so the rows stay in the order of the answer.
  click(0);  // num_header
  EXPECT_EQ(-1, panel_->sort_state(0).column);
  EXPECT_EQ(L"600519 000001 600000 ", codes());
  // Column 3 is the rate: 5.26, 1.01 and -1.79 in descending order. The index cell is renumbered
  // after sorting, so the new top row reads 1 instead of keeping the 3 it was filled with.
  click(3);
  EXPECT_EQ(L"600000 600519 000001 ", codes());
  EXPECT_EQ(L"1", Cell(0, 0, L"index"));
  EXPECT_TRUE(static_cast<DuiLib::CContainerUI*>(header->GetItemAt(3)->GetInterface(L"Container"))
                  ->FindSubControl(L"sort_img")
                  ->IsVisible());
  click(3);
  EXPECT_EQ(L"000001 600519 600000 ", codes());
  // Changing the column starts again with descending, even though the previous column was left
  // ascending. Column 1 orders by code.
  click(1);
  EXPECT_FALSE(panel_->sort_state(0).ascending);
  EXPECT_EQ(L"600519 600000 000001 ", codes());
}

TEST_F(LeaderStockTest, QuotesRefillWhileShownAndStepsWrapAround) {
  services_.Quote(1, "600519", 1688.0, 16.88, 1.01).volume = 1;
  Answer(IdOf(1), {kMaotai, kPingan, kPufa});
  DuiLib::TNotifyUI shown;
  shown.sType = L"visibleseted";
  shown.pSender = panel_;
  shown.wParam = 1;
  panel_->NotifyPump(shown);
  ASSERT_TRUE(panel_->subscribed());
  // Showing the panel sends one list request for block type 0 and one for 2; hiding it sends two
  // more, which makes the 4 checked below.
  ASSERT_EQ(2u, services_.list_requests.size());
  EXPECT_EQ(0, services_.list_requests[0].blockType);
  EXPECT_EQ(2, services_.list_requests[1].blockType);
  services_.Quote(1, "600519", 1700.0, 28.88, 1.73).volume = 1;
  structs::RegType2StockSimple_ans ans;
  structs::RegType2StockSimple_req req;
  structs::ResultMsg ok;
  // The answer passed along is empty, so the new rate of 1.73 can only come from the stored quote
  // that the panel reads again on the signal.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple(ans, req, ok);
  EXPECT_EQ(L"1.73%", Cell(0, 0, L"rate"));
  // Stepping: previous from the first row wraps to the last.
  panel_->MoveSelection(-1);
  EXPECT_EQ(2, panel_->list(0)->GetCurSel());
  EXPECT_EQ(kPufa, panel_->shown_stock());
  panel_->MoveSelection(1);
  EXPECT_EQ(0, panel_->list(0)->GetCurSel());
  shown.wParam = 0;
  panel_->NotifyPump(shown);
  EXPECT_FALSE(panel_->subscribed());
  EXPECT_EQ(4u, services_.list_requests.size());
  EXPECT_EQ(structs::E_HQ_PUSH_CANCEL, services_.list_requests[3].ePushFlag);
  // The quote changes and the signal fires once more, but the hidden panel must ignore it and keep
  // the old 1.73%.
  services_.Quote(1, "600519", 1800.0, 128.88, 7.7);
  data_center::DataCenterSignals::GetInstance()->type2StockSimple(ans, req, ok);
  EXPECT_EQ(L"1.73%", Cell(0, 0, L"rate"));
}

TEST_F(LeaderStockTest, ARowShowsItsStockInTheDetailPageWithTheModelsIndicatorsAndMarkedDays) {
  Answer(IdOf(1), {kMaotai, kPingan, kPufa});
  // The first row opens the single-stock page, built once with the holder,
  // on the day K-line with the model's indicators, bound under entry 1.
  ASSERT_EQ(std::vector<std::string>{"0"}, detail_.made);
  EXPECT_EQ(&panel_->detail_holder(), holder_);
  EXPECT_EQ(MarketLeaderStockModelPanel::kSingleDetail, panel_->detail_page());
  // The whole sequence is compared, so the order counts: bind, day view, three indicators, bind
  // again. Both binds carry entry 1, which shows that the second one reuses the entry instead of
  // adding another.
  EXPECT_EQ((std::vector<std::string>{"bind 1:600519 #1", "view 2", "zb VOL", "zb other",
                                      "zb other", "bind 1:600519 #1"}),
            detail_.calls);
  ASSERT_EQ(1u, panel_->entries().size());
  // The entry holds the row index and the full list of the page's stocks. Stock id 1 has to be
  // split back into market 0 and the code 000001, with its leading zeros.
  const SingleDetailPanelListEnter& entry = *panel_->entries().at(1);
  EXPECT_EQ(0, entry.index);
  ASSERT_EQ(3u, entry.list.size());
  EXPECT_EQ(0, entry.list[1].market);
  EXPECT_EQ(L"000001", entry.list[1].code);
  // The pool-entry days come marked in the model's colour; a stale or
  // empty answer marks nothing.
  const int64_t first = services_.web_ids;
  detail_.calls.clear();
  // The empty answer must not use up the request: the same id is accepted two lines further on,
  // once it brings days.
  EnterDays(first, {});
  EnterDays(first + 7, {20261201});
  EXPECT_TRUE(detail_.calls.empty());
  EnterDays(first, {20261201, 20261215});
  EXPECT_EQ(std::vector<std::string>{"mark ffffcc00 20261201,20261215,"}, detail_.calls);
  // Another row binds the same page under a new entry; the older entry is
  // freed (the address sanitizer sees a leak or a double free).
  detail_.calls.clear();
  panel_->list(0)->SelectItem(2, false, true);
  // Only a bind is expected. View and indicators were set when the page was built and are not sent
  // again for another row.
  EXPECT_EQ(std::vector<std::string>{"bind 1:600000 #2"}, detail_.calls);
  EXPECT_EQ(1u, panel_->entries().size());
  EXPECT_EQ(2, panel_->entries().begin()->first);
  EXPECT_EQ(2, panel_->entries().begin()->second->index);
  EXPECT_EQ(std::vector<std::string>{"0"}, detail_.made);
  // The page hears of the panel's visibility and is refreshed when shown.
  detail_.calls.clear();
  Show(true);
  Show(false);
  EXPECT_EQ((std::vector<std::string>{"shown 1", "refresh", "shown 0"}), detail_.calls);
}

TEST_F(LeaderStockTest, IndicesAndBlocksOpenInTheirOwnDetailPagesEachBuiltOnce) {
  TypeStore store;
  services_.AddCode(1, "000001", "\xC9\xCF\xD6\xA4\xD6\xB8\xCA\xFD", 1);  // 上证指数
  services_.AddCode(8, "880301", "\xB0\xE5\xBF\xE9", 22);                 // 板块
  Answer(IdOf(1), {kMaotai, 100000001, 800880301});
  struct Case {
    int row;
    int page;
    std::vector<std::string> made;
  };
  // The order of the cases matters because the built kinds add up. Row 0 was selected by the
  // answer, so kind 0 is there from the start; rows 1 and 2 add kinds 1 and 2, and going back to
  // row 0 must build nothing.
  for (const Case& c : {Case{1, MarketLeaderStockModelPanel::kIndexDetail, {"0", "1"}},
                        Case{2, MarketLeaderStockModelPanel::kBlockDetail, {"0", "1", "2"}},
                        Case{0, MarketLeaderStockModelPanel::kSingleDetail, {"0", "1", "2"}}}) {
    SCOPED_TRACE(c.row);
    detail_.calls.clear();
    panel_->list(0)->SelectItem(c.row, false, true);
    EXPECT_EQ(c.page, panel_->detail_page());
    EXPECT_EQ(c.made, detail_.made);
    ASSERT_FALSE(detail_.calls.empty());
    // rfind with position 0 tests for a prefix: 0 means the last call starts with "bind ", while
    // any other text gives npos.
    EXPECT_EQ(0u, detail_.calls.back().rfind("bind ", 0));
  }
}

TEST_F(LeaderStockTest, PageUpAndPageDownStepTheRowsOnlyWhileShown) {
  Answer(IdOf(1), {kMaotai, kPingan, kPufa});
  EXPECT_TRUE(shell_.log.empty());
  Show(true);
  EXPECT_EQ((std::vector<std::string>{"register 16", "register 17"}), shell_.log);
  const shortcut_rel::ShortCutKey key;
  struct Step {
    int id;
    bool key_up;
    int row;
  };
  // Next from the first row, previous back and past the first to the
  // last; a key's release steps nothing.
  for (const Step& step : {Step{17, false, 1}, Step{17, true, 1}, Step{16, false, 0},
                           Step{16, false, 2}, Step{17, false, 0}}) {
    panel_->OnShortCut(step.id, step.key_up, key);
    EXPECT_EQ(step.row, panel_->list(0)->GetCurSel()) << step.id << " " << step.key_up;
  }
  EXPECT_EQ(kMaotai, panel_->shown_stock());
  Show(false);
  EXPECT_EQ(
      (std::vector<std::string>{"register 16", "register 17", "unregister 16", "unregister 17"}),
      shell_.log);
}

}  // namespace
