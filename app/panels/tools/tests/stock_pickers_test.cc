// 指标选股 and 形态选股: the queries they send (against the web-API
// simulator), which replies they take, their grids and import lists.
#include <gtest/gtest.h>

#include <json/value.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/chart_controls.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/tools/pick_list_models.h"
#include "app/panels/tools/stock_pick_form_panel.h"
#include "app/panels/tools/stock_pick_indicator_panel.h"
#include "app/panels/tools/stock_pick_multi_signal_panel.h"
#include "app/panels/tools/stock_pick_zhanfa_panel.h"
#include "app/panels/tools/tests/tool_test_util.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"

namespace {

using data_wapi_signal::IndexSignalItem;
using tools_test::PumpNotifier;
using tools_test::Tools;

// One set-up for several picking panels. A Panel has to offer Create, NotifyPump and grid(); what
// else a test calls concerns its own panel only, as the template is compiled for each type
// separately.
template <typename Panel>
class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const auto* table :
         {&app_controls::LayoutControlClasses(), &app_controls::ChartControlClasses()}) {
      for (const app_controls::ControlClass& c : *table) {
        // The factory lasts for the whole process, so from the second test on most names are
        // already there and are passed over.
        if (!factory->IsRegistered(c.name))
          factory->RegistControl(c.name, c.create);
      }
    }
    if (!factory->IsRegistered(L"CCommonGridUI"))
      factory->RegistControl(L"CCommonGridUI", &CCommonGridUI::Create);
    // The pick dates are the whole program's: each case starts without the
    // ones an earlier page was answered.
    DateListCache::GetInstance()->list(1).clear();
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    // Connects the controls' notifications with pump_. That is why SelectItem or Selected(true) in
    // a test reaches the panel without a call to Notify.
    pm_.AddNotifier(&notifier_);
    panel_ = new Panel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, &pump_));
    // There is no window to give the tree a size, so the layout gets a fixed one here.
    host_->SetPos(RECT{0, 0, 1400, 800});
  }
  void TearDown() override {
    pm_.AttachDialog(nullptr);
    // Cleared a second time so that dates answered during this test do not reach tests outside
    // this fixture.
    DateListCache::GetInstance()->list(1).clear();
  }
  // Searches below panel_ only and gives null for an unknown name. Many callers use the result
  // directly, so a control renamed in the layout ends a test in a crash rather than a failed
  // check.
  DuiLib::CControlUI* Find(const wchar_t* name) { return pm_.FindSubControlByName(panel_, name); }
  // Calls the panel directly, so its reaction is complete on return. The ASSERT leaves only this
  // helper: with a missing control the test is marked as failed but goes on.
  void Notify(const wchar_t* type, DuiLib::CControlUI* sender) {
    ASSERT_NE(sender, nullptr);
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    panel_->NotifyPump(msg);
  }
  void Notify(const wchar_t* type, const wchar_t* name) { Notify(type, Find(name)); }
  // -1 means that no grid or no model is attached yet, which the tests tell apart from 0, a model
  // without rows.
  int Rows() {
    GridCtrl* g = panel_->grid() ? panel_->grid()->grid() : nullptr;
    return g && g->model() ? g->model()->GetRowCount() : -1;
  }
  // The requests of |path| the simulator saw.
  static Json::Value Sent(const char* path) { return wapi_test::Peers().sim->Log(path); }

  // The order matters: notifier_ keeps the address of pump_, so pump_ is declared before it, and
  // tools_ comes first so that it is destroyed last.
  Tools tools_;
  DuiLib::CNotifyPump pump_;
  PumpNotifier notifier_{&pump_};
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  Panel* panel_ = nullptr;
};

// ---- 指标选股 ----

using PoolTest = PickerTest<MarketHuShenToolStockPickIndicatorPanel>;

TEST_F(PoolTest, QueriesCarryTheSignalTheDaysAndTheSearch) {
  wapi_test::WapiSim* sim = wapi_test::Peers().sim.get();
  ASSERT_TRUE(sim && sim->ok());
  wapi_test::AppLoopsEnv loops;
  // The condition is never true, so this just runs the loops for 1.5 seconds. The requests sent by
  // Create arrive in that time, and the reset after it empties the log, so that the counts below
  // start at zero.
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(1500));
  wapi_test::ResetPeers();
  // The second entry is chosen at the start.
  EXPECT_EQ("dkjcShortBsSignal", panel_->signal_key());
  auto* list = static_cast<DuiLib::CListUI*>(Find(L"signal_pool_list"));
  int main_fund = -1;
  // The entry is looked up by its user data, so its place in the list may change without breaking
  // the test.
  for (int i = 0; i < list->GetCount(); ++i) {
    if (list->GetItemAt(i)->GetUserData() == L"mainFundSign")
      main_fund = i;
  }
  ASSERT_GE(main_fund, 0);
  list->SelectItem(main_fund);  // (the list tells the panel itself)
  EXPECT_TRUE(Find(L"day_num_layout")->IsVisible());
  // Blanks only: nothing is sent; a text goes percent-encoded.
  Find(L"zb_signal_pool_search_edit")->SetText(L"   ");
  Notify(L"click", L"search_btn");
  Find(L"zb_signal_pool_search_edit")->SetText(L"平安 A");
  Notify(L"click", L"search_btn");
  // Sent by name, without selecting the option: the panel has to read the number of days from the
  // sender.
  Notify(L"selectchanged", L"op_day_num_5");
  // Three requests are due: the chosen signal, the search, and the five days. The blank search
  // must not add a fourth.
  ASSERT_TRUE(loops.RunUntil([&] { return Sent("/IDR_URL_GET_INDEX_SIGNAL_POOL").size() == 3u; }))
      << sim->Log().toStyledString();
  // The three requests go out on the web-API workers, so the server may
  // take them in any order.
  const Json::Value log = Sent("/IDR_URL_GET_INDEX_SIGNAL_POOL");
  std::vector<std::string> bodies;
  for (const Json::Value& r : log)
    bodies.push_back(r["body"].asString());
  // Sorting gives a fixed order. The bodies are alike up to the search value, where the quote that
  // ends an empty one sorts before the percent sign of the encoded one; after that, Day2 sorts
  // before Day5.
  std::sort(bodies.begin(), bodies.end());
  ASSERT_EQ(3u, bodies.size());
  EXPECT_EQ(
      "{\"pageNum\":1,\"pageSize\":5000,\"searchItem\":\"\",\"techType\":"
      "\"mainFundSignDay2Signal\",\"tradeDate\":0,\"tradeType\":1}\n",
      bodies[0]);
  // The blank is sent as %20, not as a plus sign, and the Chinese characters as their UTF-8 bytes.
  EXPECT_EQ(
      "{\"pageNum\":1,\"pageSize\":5000,\"searchItem\":\"%E5%B9%B3%E5%AE%89%20A\",\"techType\":"
      "\"mainFundSignDay2Signal\",\"tradeDate\":0,\"tradeType\":1}\n",
      bodies[1]);
  // This body can only sort last if it holds the search text too, so a change of days keeps the
  // search.
  EXPECT_NE(std::string::npos, bodies[2].find("\"techType\":\"mainFundSignDay5Signal\""))
      << bodies[2];
  // Another signal hides the days again.
  list->SelectItem(0);
  EXPECT_FALSE(Find(L"day_num_layout")->IsVisible());
  EXPECT_EQ("qscyDkDot", panel_->signal_key());
  // The outcome is not checked. The wait lets this fourth request arrive before the log is
  // emptied, so that it does not turn up in a later test.
  loops.RunUntil([&] { return Sent("/IDR_URL_GET_INDEX_SIGNAL_POOL").size() == 4u; });
  wapi_test::ResetPeers();
}

// Replies are handed to the panel directly, so each step is settled when the call returns, and
// only the request id decides whether a reply counts.
TEST_F(PoolTest, OnlyTheLastQuerysReplyIsShownAndTheImportHoldsEachStockOnce) {
  auto* dir = static_cast<DuiLib::CComboUI*>(Find(L"com_dir"));
  dir->SelectItem(1);  // (the combo tells the panel itself)
  // The direction sent is the combo's index plus one.
  EXPECT_EQ(2, panel_->direction());
  // Kept for playing the outdated reply: the next change of direction takes a new id.
  const int64_t first = panel_->request_id();
  dir->SelectItem(0);
  ASSERT_NE(first, panel_->request_id());
  EXPECT_EQ(1, panel_->direction());
  // The combo stays locked until the reply to the current query is in.
  EXPECT_FALSE(Find(L"com_dir")->IsEnabled());
  data_wapi_signal::GetIndexSignalPoolRsp rsp;
  rsp.request.requestId = first;
  rsp.data = {{1, "600000", "", 20241231}};
  panel_->OnSignalPoolRsp(1, rsp);
  // Page 1 is the waiting page. The outdated reply neither ends the wait nor attaches a model,
  // hence the -1 rows.
  EXPECT_EQ(1, panel_->TabPage(L"stock_tab"));
  EXPECT_EQ(-1, Rows());
  // The same stock on two days: two rows, one import entry, ascending ids.
  rsp.request.requestId = panel_->request_id();
  rsp.data = {{1, "600036", "", 20241231}, {1, "600000", "", 20241230}, {1, "600036", "", 0}};
  panel_->OnSignalPoolRsp(1, rsp);
  EXPECT_EQ(0, panel_->TabPage(L"stock_tab"));
  EXPECT_EQ(3, Rows());
  // 600036 came on two days and is listed once, while the grid keeps three rows. The list is
  // ordered by id, 100600000 before 100600036, although the reply began with 600036.
  ASSERT_EQ(2u, panel_->import_list().size());
  EXPECT_EQ(L"600000", panel_->import_list()[0].code);
  EXPECT_TRUE(Find(L"pivk_indicator_import_pick_visual_btn")->IsEnabled());
  EXPECT_TRUE(Find(L"com_dir")->IsEnabled());
  // A failure shows the retry page and keeps the grid; an empty answer the
  // no-data page; both leave nothing to import.
  for (auto [ok, page] : {std::pair{0, 3}, std::pair{1, 2}}) {
    // The retry takes a new id, so the id has to be read after the click or the reply would be
    // dropped.
    Notify(L"click", L"retry_load");
    rsp.request.requestId = panel_->request_id();
    rsp.data.clear();
    panel_->OnSignalPoolRsp(ok, rsp);
    EXPECT_EQ(page, panel_->TabPage(L"stock_tab"));
    // The grid keeps its three rows behind the page shown, so the import list has to be emptied
    // separately.
    EXPECT_EQ(3, Rows());
    EXPECT_TRUE(panel_->import_list().empty());
    EXPECT_FALSE(Find(L"pivk_indicator_import_pick_visual_btn")->IsEnabled());
  }
}

TEST(PickListModels, DatesAndStocksWithoutTradingShowDashes) {
  Tools tools;
  GridModelPickStockList model;
  // The second entry has the date 0, which stands for no date and has to show as dashes.
  model.InitColumns({{1, "600000", "", 20240105}, {1, "600036", "", 0}});
  ASSERT_EQ(18, model.GetColumnCount());
  // columns is indexed by position, whereas FormatCell and GetSortValue take column ids: the date
  // is at position 2 and has the id 92.
  ASSERT_EQ(L"日期", model.columns[2].title);
  data_center::StockHqRecord trading;
  trading.lastPrice = 10.5;
  data_center::StockHqRecord no_price;
  no_price.lastPrice = 0;
  // A stock without a last price shows dashes even for its date, although the row has one. The
  // fourth field is null where the exact text does not matter, only that it is not a dash.
  const struct {
    int row;
    const data_center::StockHqRecord* quote;
    int column;
    const wchar_t* text;  // null: not "--"
  } cases[] = {
      {0, &trading, 92, L"2024-01-05"}, {1, &trading, 92, L"--"}, {0, &no_price, 92, L"--"},
      {0, &no_price, 3, L"--"},         {0, &no_price, 5, L"--"}, {0, &trading, 3, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    const GridCellData cell = model.FormatCell(model.rows[c.row], *c.quote, {}, {}, c.column);
    if (c.text) {
      EXPECT_EQ(c.text, cell.text.str());
      // Dashes also have to be pale; the colour of other cells is not checked here.
      if (std::wstring(c.text) == L"--")
        EXPECT_EQ(GridModelHQBase::kPale, cell.textColor);
    } else {
      EXPECT_NE(L"--", cell.text.str());
    }
  }
  // Sorting uses the yyyymmdd number itself, whose numeric order is the order of the days.
  EXPECT_EQ(20240105, model.GetSortValue(0, 92).intValue);
}

// ---- 形态选股 ----

// The two form requests' addresses with their parameters (the shared test
// bundle gives every other key a NAME parameter).
void LoadFormUrls() {
  // The panel fills in $TRADEDATE$ and $FORMTYPE$. The order of the parameters here decides the
  // query text the tests look for, and &amp; is needed because the table is XML.
  DuiLib::CResourceManager::GetInstance()->LoadLanguage(
      L"<Language><Text id=\"IDR_URL_GET_SHAPE_GROUP_STAT\" "
      L"value=\"https://#DOMAINNAME#/IDR_URL_GET_SHAPE_GROUP_STAT?TRADEDATE=$TRADEDATE$\"/>"
      L"<Text id=\"IDR_URL_GET_SHAPE_STOCK_LIST\" "
      L"value=\"https://#DOMAINNAME#/IDR_URL_GET_SHAPE_STOCK_LIST?TRADEDATE=$TRADEDATE$&amp;"
      L"FORMTYPE=$FORMTYPE$\"/></Language>");
}

using FormTest = PickerTest<MarketHuShenToolStockPickFormPanel>;

// One entry of the statistics, fixed to 20241231, the later of the two pick dates that the test
// below offers.
Json::Value Stat(const char* name, int type, int count) {
  Json::Value e;
  e["patternName"] = name;
  e["patternType"] = type;
  e["patternCount"] = count;
  e["oxBearType"] = 1;
  e["tradeDate"] = 20241231;
  return e;
}

TEST_F(FormTest, DaysThenStatisticsThenTheFirstFormsStocksOverTheWebApi) {
  wapi_test::WapiSim* sim = wapi_test::Peers().sim.get();
  ASSERT_TRUE(sim && sim->ok());
  wapi_test::AppLoopsEnv loops;
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(1500));
  wapi_test::ResetPeers();
  LoadFormUrls();
  // The first page's date list may have been answered meanwhile: the page
  // below starts without pick dates.
  DateListCache::GetInstance()->list(1).clear();
  // Two days are offered and the request checked below carries 20241231, so the panel starts from
  // the last one.
  Json::Value dates(Json::objectValue);
  dates["dateList"].append(20241230);
  dates["dateList"].append(20241231);
  Json::Value stats(Json::objectValue);
  // The first form has stocks. The second has the count 0, for the branch that must not send a
  // request.
  stats["dataList"].append(Stat("锤头", 1001, 7));
  stats["dataList"].append(Stat("长锤头", 1002, 0));
  Json::Value stocks(Json::objectValue);
  // Pieces of another shape are skipped; a stock listed twice keeps both
  // rows and the later interval.
  stocks["stockIds"] =
      "100600000-20241216-20241220,bad,100600036-1,1-2-3-4,200000001-20241202-20241206,"
      "100600000-20241223-20241227";
  const std::pair<const char*, Json::Value> routes[] = {
      {"/IDR_URL_GET_SEARCHSERVER_DATE_LIST", wapi_test::Envelope(1, dates)},
      {"/IDR_URL_GET_SHAPE_GROUP_STAT", wapi_test::Envelope(1, stats)},
      {"/IDR_URL_GET_SHAPE_STOCK_LIST", wapi_test::Envelope(1, stocks)}};
  // All three answers must be in place before the new panel is created, since Create already sends
  // its first request.
  for (const auto& [route, answer] : routes) {
    Json::Value order;
    order["route"] = route;
    order["inline"] = answer;
    ASSERT_TRUE(sim->Control(order));
  }
  // The panel from SetUp sent its requests before these answers existed, so it is replaced by a
  // fresh one.
  host_->Remove(panel_);
  panel_ = new MarketHuShenToolStockPickFormPanel(&pm_);
  ASSERT_TRUE(panel_->Create(host_, &pump_));
  EXPECT_EQ(1, panel_->TabPage(L"form_tab"));
  // Keeps the condition, which runs again and again, from telling the day more than once and so
  // sending further requests.
  bool date_told = false;
  // The condition also drives the sequence: the picker becomes enabled once the dates are in, the
  // told day starts the statistics, these choose the first form, and its stocks fill the grid.
  ASSERT_TRUE(loops.RunUntil([&] {
    // The window's part: the picker tells its new day.
    if (!date_told && Find(L"select_datetime")->IsEnabled()) {
      Notify(L"data_time_ex_notify_set_time", L"select_datetime");
      date_told = true;
    }
    // Of the six pieces, "bad", "100600036-1" and "1-2-3-4" do not have exactly three parts. The
    // two entries of 100600000 and the one of 200000001 remain.
    return Rows() == 3;
  })) << sim->Log().toStyledString()
      << sysapi::WideToUtf8(Find(L"select_datetime")->GetText().GetData());
  // Nobody has clicked a tile: the panel chooses the first form itself when the statistics arrive.
  EXPECT_EQ(L"锤头", panel_->form_name());
  EXPECT_EQ(1001, panel_->form_type());
  const Json::Value sent = Sent("/IDR_URL_GET_SHAPE_STOCK_LIST");
  ASSERT_EQ(1u, sent.size());
  EXPECT_NE(std::string::npos,
            sent[0]["query"].asString().find("TRADEDATE=20241231&FORMTYPE=1001"));
  EXPECT_EQ(0, panel_->TabPage(L"form_tab"));
  EXPECT_EQ(0, panel_->TabPage(L"stock_tab"));
  // Unlike the indicator panel's list, this one keeps 100600000 twice, once for each row.
  EXPECT_EQ(3u, panel_->import_list().size());
  EXPECT_TRUE(Find(L"import_pick_visual_btn")->IsEnabled());
  // The badges: the count of a form in the statistics, none otherwise.
  DuiLib::CControlUI* tiles = Find(L"form_tlayout");
  auto* box = static_cast<DuiLib::CContainerUI*>(tiles);
  DuiLib::CControlUI* first = box->GetItemAt(0);
  EXPECT_EQ(L"7", std::wstring(pm_.FindSubControlByName(first, L"msg_num")->GetText()));
  EXPECT_TRUE(pm_.FindSubControlByName(first, L"mas_box")->IsVisible());
  // The third tile's form is not in the statistics, so its badge is hidden instead of showing 0.
  EXPECT_FALSE(pm_.FindSubControlByName(box->GetItemAt(2), L"mas_box")->IsVisible());
  EXPECT_EQ(L"锤头", std::wstring(Find(L"form_name_big")->GetText()));
  // The picture's name comes from the form type, with l_ in front for the large one.
  EXPECT_EQ(L"res/tool/form/l_1001.png", std::wstring(Find(L"form_kline_big")->GetBkImage()));
  // The row's interval is the later entry's; the chart marks it.
  auto* model = static_cast<GridModelPickFormList*>(panel_->grid()->grid()->model());
  // Find knows one interval per id, so both rows of 100600000 lead to 20241223 to 20241227 and not
  // to the earlier 20241216 to 20241220.
  const HuShenTool::ShapeStock* s = model->Find(100600000);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(20241223, s->start);
  EXPECT_EQ(20241227, s->end);
  panel_->ShowStock(100600000);
  // The chart takes a day times 10000: 20241223 becomes 202412230000, which needs 64 bits.
  EXPECT_EQ(202412230000LL, panel_->kchart()->m_llIntervalBegin);
  EXPECT_EQ(202412270000LL, panel_->kchart()->m_llIntervalEnd);
  // A form with the count 0 shows the no-data page without a request.
  DuiLib::CControlUI* second = pm_.FindSubControlByName(box->GetItemAt(1), L"form_kline_op");
  panel_->OnFormSelect(second);
  EXPECT_EQ(2, panel_->TabPage(L"stock_tab"));
  EXPECT_FALSE(Find(L"import_pick_visual_btn")->IsEnabled());
  // Gives a wrongly sent request 300 ms to reach the simulator; without the wait, the count of 1
  // below would prove little.
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(1u, Sent("/IDR_URL_GET_SHAPE_STOCK_LIST").size());
  wapi_test::ResetPeers();
}

TEST_F(FormTest, UnknownTilesMissingStatisticsAndARetryBeforeAnyForm) {
  wapi_test::WapiSim* sim = wapi_test::Peers().sim.get();
  ASSERT_TRUE(sim && sim->ok());
  wapi_test::AppLoopsEnv loops;
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(1500));
  wapi_test::ResetPeers();
  LoadFormUrls();
  // The stock list's retry before any form asks for the form type -1.
  Find(L"select_datetime")->SetText(L"2024-12-31");
  Notify(L"click", L"stock_retry_load");
  ASSERT_TRUE(loops.RunUntil([&] { return Sent("/IDR_URL_GET_SHAPE_STOCK_LIST").size() == 1u; }));
  // -1 is the type before any form is chosen. The retry sends it as it is and does not hold the
  // request back.
  EXPECT_NE(std::string::npos,
            Sent("/IDR_URL_GET_SHAPE_STOCK_LIST")[0]["query"].asString().find("FORMTYPE=-1"))
      << Sent("/IDR_URL_GET_SHAPE_STOCK_LIST").toStyledString();
  // A tile whose name is no form of the table takes the pictures of id 0;
  // statistics without it hide its badge and choosing it shows page 2.
  auto* box = static_cast<DuiLib::CContainerUI*>(Find(L"form_tlayout"));
  // The tile is renamed before the statistics arrive, because the reply is what matches tiles and
  // forms by name.
  DuiLib::CControlUI* first = box->GetItemAt(0);
  pm_.FindSubControlByName(first, L"form_name")->SetText(L"未知形态");
  data_wapi_signal::GetShapeGroupStatRsp stat;
  panel_->RequestGroupStat(L"2024-12-31");
  stat.request.requestId = panel_->stat_request_id();
  // The map is keyed by the form's name. 锤头 is a known form, but the first tile no longer has that
  // name, so the entry does not help it.
  stat.dataList["锤头"] = {"锤头", 1001, 3, 1, 20241231};
  panel_->OnGroupStatRsp(1, stat);
  EXPECT_EQ(0, panel_->TabPage(L"form_tab"));
  DuiLib::CControlUI* op = pm_.FindSubControlByName(first, L"form_kline_op");
  EXPECT_EQ(L"res/tool/form/0.png", std::wstring(op->GetBkImage()));
  EXPECT_FALSE(pm_.FindSubControlByName(first, L"mas_box")->IsVisible());
  // The first tile is chosen by itself even when its name is unknown. It has no count, so the
  // stock list goes straight to the no-data page.
  EXPECT_EQ(L"未知形态", panel_->form_name());
  EXPECT_EQ(2, panel_->TabPage(L"stock_tab"));
  EXPECT_EQ(L"res/tool/form/l_0.png", std::wstring(Find(L"form_kline_big")->GetBkImage()));
  // A failed statistics reply shows the retry page.
  panel_->RequestGroupStat(L"2024-12-31");
  stat.request.requestId = panel_->stat_request_id();
  // The reply still holds the entry from before: the status 0 alone leads to the retry page.
  panel_->OnGroupStatRsp(0, stat);
  EXPECT_EQ(3, panel_->TabPage(L"form_tab"));
  // Lets the requests sent by RequestGroupStat finish before the simulator is reset.
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(500));
  wapi_test::ResetPeers();
}

// ---- 多信号共振 ----

class MultiSignalTest : public PickerTest<MarketHuShenToolStockPickFormMultiSignalPanel> {
 protected:
  // The form labels of the strip (beside its paging buttons).
  std::vector<DuiLib::CControlUI*> StripLabels() {
    std::vector<DuiLib::CControlUI*> out;
    auto* strip = static_cast<DuiLib::CContainerUI*>(Find(L"shape_signal_hscrolllayout"));
    for (int i = 0; strip && i < strip->GetCount(); ++i) {
      // GetClass returns a plain character pointer. Without the wstring, the comparison would be
      // of addresses, not of text.
      if (std::wstring(strip->GetItemAt(i)->GetClass()) == L"LabelUI")
        out.push_back(strip->GetItemAt(i));
    }
    return out;
  }
};

TEST_F(MultiSignalTest, BuyThenSellAskForTheFirstSellSignalAtTheServer) {
  wapi_test::WapiSim* sim = wapi_test::Peers().sim.get();
  ASSERT_TRUE(sim && sim->ok());
  wapi_test::AppLoopsEnv loops;
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(1500));
  wapi_test::ResetPeers();
  EXPECT_EQ("qscyDkDot", panel_->signal_key());
  auto* sell = static_cast<DuiLib::CListUI*>(Find(L"sell_index_list"));
  sell->SelectItem(2);  // another sell signal first: the switch takes the first
  auto* period = static_cast<DuiLib::CComboUI*>(Find(L"com_date_period"));
  // The entry at index 2 stands for the period value 60, which has to survive the switch to the
  // sell side.
  period->SelectItem(2);  // 近三个月
  static_cast<DuiLib::COptionUI*>(Find(L"op_sell"))->Selected(true);
  EXPECT_EQ(2, panel_->trade_type());
  EXPECT_EQ(1, panel_->TabPage(L"index_tab"));
  EXPECT_EQ(60, panel_->shape_period());
  // The size is tested first so that the last entry is read only when there is one. The wait goes
  // on until that entry is the sell request, because the body checked below is taken from there.
  ASSERT_TRUE(loops.RunUntil([&] {
    const Json::Value log = Sent("/IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST");
    return log.size() >= 3u &&
           log[log.size() - 1]["body"].asString().find("\"tradeType\":2") != std::string::npos;
  })) << Sent("/IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST").toStyledString();
  const Json::Value log = Sent("/IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST");
  const std::string last = log[log.size() - 1]["body"].asString();
  // The sell signal is qscyDkDot again although the third entry had been chosen, while the period
  // is still 60.
  for (const char* part :
       {"\"techType\":\"qscyDkDot\"", "\"shapeDatePeriod\":60", "\"tradeDate\":0"})
    EXPECT_NE(std::string::npos, last.find(part)) << last;
  wapi_test::ResetPeers();
}

TEST_F(MultiSignalTest, RepliesTheGridAndTheStockStrip) {
  using data_wapi_signal::MultiSignalStockItem;
  // The id of the request made by Create; the retry below makes it outdated.
  const int64_t stale = panel_->list_request_id();
  Notify(L"click", L"retry_load");
  ASSERT_NE(stale, panel_->list_request_id());
  data_wapi_signal::GetMultiSignalStockListRsp rsp;
  rsp.request.requestId = stale;
  rsp.dataList = {{100600000, "600000", 1, {"锤头"}}};
  panel_->OnStockListRsp(1, rsp);
  EXPECT_EQ(1, panel_->TabPage(L"stock_tab"));
  // The buy option is locked while a request is open, and an outdated reply must not unlock it.
  EXPECT_FALSE(Find(L"op_buy")->IsEnabled());
  // Empty: the no-data page, nothing to import.
  rsp.request.requestId = panel_->list_request_id();
  rsp.dataList.clear();
  panel_->OnStockListRsp(1, rsp);
  EXPECT_EQ(2, panel_->TabPage(L"stock_tab"));
  EXPECT_FALSE(Find(L"pick_mutil_signal_import_pick_visual_btn")->IsEnabled());
  EXPECT_TRUE(Find(L"op_buy")->IsEnabled());
  Notify(L"click", L"retry_load");
  rsp.request.requestId = panel_->list_request_id();
  // Names of forms arrive in GBK, while the model hands them out as wide text. The second stock
  // has none, which is allowed.
  rsp.dataList = {
      {100600000, "600000", 1, {sysapi::WideToGbk(L"锤头"), sysapi::WideToGbk(L"红三兵")}},
      {100600036, "600036", 1, {}}};
  panel_->OnStockListRsp(1, rsp);
  EXPECT_EQ(0, panel_->TabPage(L"stock_tab"));
  EXPECT_EQ(2, Rows());
  EXPECT_EQ(2u, panel_->import_list().size());
  EXPECT_TRUE(Find(L"pick_mutil_signal_import_pick_visual_btn")->IsEnabled());
  auto* model = static_cast<GridModelMutilSignal*>(panel_->grid()->grid()->model());
  // Each name stands in brackets and is followed by a blank, the last one too; a stock without
  // forms gives an empty text.
  EXPECT_EQ(L"[锤头] [红三兵] ", model->ShapeText(100600000));
  EXPECT_EQ(L"", model->ShapeText(100600036));
  data_center::StockHqRecord no_price;
  no_price.lastPrice = 0;
  for (int column : {2, 3, 4, 5, 6, 16, 18, 19})
    EXPECT_EQ(L"--", model->FormatCell(model->rows[0], no_price, {}, {}, column).text.str())
        << column;
  // The rule for stocks without a price does not reach the forms column 178, which keeps its red
  // text.
  const GridCellData shapes = model->FormatCell(model->rows[0], no_price, {}, {}, 178);
  EXPECT_EQ(RGB(0xea, 0x28, 0x27), shapes.textColor);
  const int row_600000 = model->rows[0].code == "600000" ? 0 : 1;  // (the grid sorted them)
  // Column 178 sorts by the number of forms, 2 and 0 here, not by their text.
  EXPECT_EQ(2, model->GetSortValue(row_600000, 178).intValue);
  EXPECT_EQ(0, model->GetSortValue(1 - row_600000, 178).intValue);
  // A stock's forms: a label each, as wide as its plain text and 20; only
  // the first form's interval is marked.
  DuiLib::TNotifyUI select;
  select.sType = L"stockitemselected";
  select.pSender = panel_;
  // The message carries the stock's id. It is handed to OnNotify directly, as if a row had been
  // chosen in the grid.
  select.wParam = 100600000;
  panel_->OnNotify(&select);
  EXPECT_EQ(100600000, panel_->selected_stock());
  EXPECT_EQ(1, panel_->TabPage(L"shape_tab"));
  data_wapi_signal::GetStockShapeListRsp shapes_rsp;
  // The forms have a request id of their own, separate from that of the stock list.
  shapes_rsp.request.requestId = panel_->shape_request_id();
  shapes_rsp.dataList = {{sysapi::WideToGbk(L"锤头"), 20241216, 20241218},
                         {sysapi::WideToGbk(L"红三兵"), 20241220, 20241224}};
  panel_->OnShapeListRsp(1, shapes_rsp);
  EXPECT_EQ(0, panel_->TabPage(L"shape_tab"));
  ASSERT_EQ(2u, StripLabels().size());
  const float plain = MeasureTextPathSize(L"2024-12-20出现 红三兵 信号");
  // Guards the width check below: if the text were measured as 0, a width of just 20 would pass.
  EXPECT_GT(plain, 100.0f);
  // The label's text is made from the form's first day and its name, so 20241220 appears as
  // 2024-12-20.
  EXPECT_EQ(static_cast<int>(plain + 20), StripLabels()[1]->GetFixedWidth());
  // The marked interval is that of 锤头, 20241216 to 20241218, with both days times 10000.
  EXPECT_EQ(202412160000LL, panel_->kchart()->m_llIntervalBegin);
  EXPECT_EQ(202412180000LL, panel_->kchart()->m_llIntervalEnd);
  EXPECT_NE(std::wstring::npos, std::wstring(Find(L"index_signal")->GetText()).find(L"看多信号"));
  // A second stock's forms replace the strip.
  panel_->OnNotify(&select);
  shapes_rsp.request.requestId = panel_->shape_request_id();
  // Only the first form stays in the reply. One label then shows that the strip was emptied first;
  // otherwise there would be three.
  shapes_rsp.dataList.resize(1);
  panel_->OnShapeListRsp(1, shapes_rsp);
  EXPECT_EQ(1u, StripLabels().size());
}

// ---- 战法选股 ----

using ZhanfaTest = PickerTest<MarketHuShenToolStockPickZhanfaPanel>;

TEST_F(ZhanfaTest, EachCategoryAsksItsTacticAndTheCustomOneItsTickedSignals) {
  wapi_test::WapiSim* sim = wapi_test::Peers().sim.get();
  ASSERT_TRUE(sim && sim->ok());
  wapi_test::AppLoopsEnv loops;
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(1500));
  wapi_test::ResetPeers();
  // Line-based and 双赢 tactics go to one address, AI and 天机星-type searches to the other, each with
  // its own tacticType.
  const struct {
    const wchar_t* option;
    const char* path;
    const char* member;
  } cases[] = {
      {L"op_mid_line", "/IDR_URL_GET_INDEX_TACTICS", "\"tacticType\":\"NEW_THREEDRAGON_M\""},
      {L"op_short_line", "/IDR_URL_GET_INDEX_TACTICS", "\"tacticType\":\"NEW_THREEDRAGON_S\""},
      {L"option_syzj", "/IDR_URL_GET_INDEX_TACTICS", "\"tacticType\":\"DOUBLEWIN\""},
      {L"option_aizn", "/IDR_URL_GET_TACTICS_SEARCH", "\"tacticType\":\"AIINTEL\""},
      {L"option_tjx", "/IDR_URL_GET_TACTICS_SEARCH", "\"tacticType\":\"TIANJIXING\""},
  };
  // Each address has its own log that grows over all cases, so each has its own running count of
  // what must have arrived.
  size_t tactics = 0, searches = 0;
  for (const auto& c : cases) {
    // A category change empties the search before the request.
    Find(L"zhanfa_search_edit")->SetText(L"平安");
    static_cast<DuiLib::COptionUI*>(Find(c.option))->Selected(true);
    size_t* count = std::string(c.path) == "/IDR_URL_GET_INDEX_TACTICS" ? &tactics : &searches;
    ++*count;
    // Waiting for each request before the next category is chosen makes sure that the last entry
    // belongs to this case.
    ASSERT_TRUE(loops.RunUntil([&] { return Sent(c.path).size() == *count; })) << c.member;
    // The cast is needed because jsoncpp has index operators for int and for unsigned, and a
    // size_t would fit both equally well.
    const std::string body = Sent(c.path)[static_cast<int>(*count - 1)]["body"].asString();
    EXPECT_NE(std::string::npos, body.find(c.member)) << body;
    // Only names that begin with option_ are checked for an empty search; op_mid_line and
    // op_short_line begin differently and are left out.
    if (std::wstring(c.option).rfind(L"option_", 0) == 0)
      EXPECT_NE(std::string::npos, body.find("\"searchItem\":\"\"")) << body;
  }
  // Custom: the ticked keys joined by ",", their indicators each once.
  static_cast<DuiLib::COptionUI*>(Find(L"option_zdy"))->Selected(true);
  EXPECT_EQ(5, panel_->TabPage(L"stock_tab"));  // nothing ticked: nothing sent
  auto* tiles = static_cast<DuiLib::CContainerUI*>(Find(L"zdy_tactic_tlayout"));
  for (int i = 0; i < tiles->GetCount(); ++i) {
    const std::wstring key = tiles->GetItemAt(i)->GetUserData().GetData();
    // Both keys belong to the indicator 主力资金, so two ticks have to give one name in custom_names.
    if (key == L"mainFundSignDay2Signal" || key == L"mainFundSignDay3Signal")
      static_cast<DuiLib::COptionUI*>(tiles->GetItemAt(i))->Selected(true);
  }
  Notify(L"click", L"customize_tactic_calculate_btn");
  // The button stays locked while its request is open.
  EXPECT_FALSE(Find(L"customize_tactic_calculate_btn")->IsEnabled());
  ASSERT_EQ(std::vector<std::string>{sysapi::WideToGbk(L"主力资金")}, panel_->custom_names());
  ASSERT_TRUE(loops.RunUntil([&] { return Sent("/IDR_URL_GET_INDEX_SIGNAL_POOL").size() == 1u; }));
  // The keys are joined in the order of the tiles, which need not be the order of ticking.
  EXPECT_NE(std::string::npos,
            Sent("/IDR_URL_GET_INDEX_SIGNAL_POOL")[0]["body"].asString().find(
                "\"techType\":\"mainFundSignDay2Signal,mainFundSignDay3Signal\""));
  wapi_test::ResetPeers();
}

TEST_F(ZhanfaTest, RepliesSortAtOnceAndBlankSearchesSendNothing) {
  // Blanks only: no request.
  const int64_t before = panel_->request_id();
  Find(L"zhanfa_search_edit")->SetText(L"  ");
  Notify(L"click", L"zhanfa_search_btn");
  EXPECT_EQ(before, panel_->request_id());
  // AI智能: the 指标信号 column, sorted by it as soon as it is attached.
  static_cast<DuiLib::COptionUI*>(Find(L"option_aizn"))->Selected(true);
  data_wapi_signal::GetIndexTacticsRsp rsp;
  rsp.request.requestId = panel_->request_id();
  const std::string a = sysapi::WideToGbk(L"冰火量能"), b = sysapi::WideToGbk(L"资金动量");
  // The rows have one, two and no signals, so that sorting by their number has something to tell
  // apart.
  rsp.data = {{1, "600000", "", 20241231, {a}},
              {1, "600036", "", 20241231, {a, b}},
              {1, "600000", "", 20241230, {}}};
  panel_->OnTacticsSearchRsp(1, rsp);
  EXPECT_EQ(0, panel_->TabPage(L"stock_tab"));
  GridCtrl* g = panel_->grid()->grid();
  // sort_column is a position, 3 here, whereas GetSortValue below takes the id 182 for the same
  // column.
  EXPECT_EQ(3, g->sort_column);
  auto* model = static_cast<GridModelPickZhanFaList*>(g->model());
  ASSERT_EQ(19, model->GetColumnCount());
  EXPECT_EQ(L"指标信号", model->columns[3].title);
  // 600000 is in the reply for two days but only once in the import list.
  EXPECT_EQ(2u, panel_->import_list().size());
  std::vector<int> counts;
  for (int row = 0; row < model->GetRowCount(); ++row)
    counts.push_back(model->GetSortValue(row, 182).intValue);
  // Either direction is accepted; what matters is that the rows are in order without a click on
  // the header.
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()) ||
              std::is_sorted(counts.rbegin(), counts.rend()));
  // Equal counts would pass as sorted both ways, so the ends must differ, as 0 and 2 do here.
  EXPECT_NE(counts.front(), counts.back());
  // 双赢: no 指标信号 column, sorted by 日期.
  static_cast<DuiLib::COptionUI*>(Find(L"option_syzj"))->Selected(true);
  // The same data is used again, signals included: the chosen category and not the reply decides
  // whether the signal column exists.
  rsp.request.requestId = panel_->request_id();
  panel_->OnIndexTacticsRsp(1, rsp);
  // Fetched again because the new reply brings a model with other columns; the pointer from before
  // must not be used any more.
  model = static_cast<GridModelPickZhanFaList*>(g->model());
  EXPECT_EQ(18, model->GetColumnCount());
  EXPECT_EQ(2, g->sort_column);
  // A stale reply changes nothing.
  rsp.request.requestId = before;
  // Both calls report a failure, which would change the page if the old id were accepted.
  panel_->OnTacticsSearchRsp(0, rsp);
  panel_->OnIndexTacticsRsp(0, rsp);
  EXPECT_EQ(0, panel_->TabPage(L"stock_tab"));
}

}  // namespace
