// The 全球 index page and the 沪深港通 reference prices end to end: the real
// network runtime and data center over the store fixture against the
// quote-server simulator's live market. Pushes refresh the index grid and
// the two reference prices; hiding a page cancels its subscriptions; after
// the server drops the connection the shown pages register again. The
// foreign markets' lists (Hong Kong, US, forex with its bid and ask, gold,
// international gold, funds) fill from the simulator's pushes of their
// securities.
#include "app/data_center_adapter/tests/backbone_test_env.h"  // Roots first.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/controls/chart_controls.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/backbone_fixture.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/market/grid_model_global.h"
#include "app/panels/market/market_global_panels.h"
#include "app/panels/market/market_hsgt_panel.h"
#include "app/store/cptdb_engine.h"
#include "base/logic_thread.h"
#include "base/miscutil_text.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "platform/sysapi/paths.h"
#include "platform/webview/cef_web_ui.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace data_center {
namespace {

// The first connection serves the live market for a while and closes; the
// second serves it until the end.
constexpr char kScript[] = R"({"lifetime_s": 120,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "connections": [
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "live", "interval_ms": 500, "rounds": 24},
      {"op": "close"}]},
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "live", "interval_ms": 500, "rounds": 0}]}]})";

class NetWatcher : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void On(const structs::NetStatus& s) { connected += s.state == structs::NET_STATE_CONNECTED; }
  int connected = 0;
};

// The program's quote subscriptions; the web API is not asked.
class QuotesOnly : public IHsgtServices {
 public:
  int64_t RequestNetValMinute() override { return 7; }
  int64_t RequestNorthFund() override { return 0; }
  int64_t RequestSouthFund() override { return 0; }
  int64_t RequestTopStocks(int) override { return 0; }
  int64_t RequestServerTime() override { return 0; }
  bool RegQuote(int16_t market, const std::string& code, int operation) override {
    return DefaultHsgtServices().RegQuote(market, code, operation);
  }
  bool QuoteConnected() override { return DefaultHsgtServices().QuoteConnected(); }
  std::wstring PageAddress(const wchar_t*, const char*) override { return L"about:blank"; }
  int32_t LastTradeDay() override { return 0; }
};

class GlobalHsgtEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    names_ = backbone_test::PrepareStoreFiles();
    ASSERT_TRUE(AddForeignFiles());
    factory_ = backbone_test::InitNetFactory();
    backbone_test::InstallMarketStore();
    ASSERT_NE(factory_, nullptr);
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* controls = DuiLib::CControlFactory::GetInstance();
    for (const auto* list :
         {&app_controls::ChartControlClasses(), &app_controls::LayoutControlClasses()}) {
      for (const app_controls::ControlClass& c : *list)
        controls->RegistControl(c.name, c.create);
    }
    controls->RegistControl(L"CCefWebUI", &CCefWebUI::CreateControl);
    ASSERT_TRUE(logic_.Start());
    AppLoops::Publish(&ui_loop_, logic_.message_loop_proxy());
    DataCenterAdapter* adapter = DataCenterAdapter::GetInstance();
    adapter->SetStarterForTesting(nullptr);
    ASSERT_TRUE(adapter->Init());
    CPTDBEngine* engine = CPTDBEngine::GetInstance();
    engine->ImportDownloadedFiles(names_);
    ASSERT_TRUE(engine->Reload(names_));
    DataCenterSignals::GetInstance()->netStatus.connect(&net_, &NetWatcher::On);
    ASSERT_TRUE(sim_.Start(kScript, qnet::kFrameCheckMask));
    ASSERT_TRUE(net::HqConnection::GetInstance()->Start(sim_.addr(), "S", {}));
    ASSERT_TRUE(sim_.WaitFor("LOGIN", nullptr, {"0"}));
    ASSERT_TRUE(Until([&] { return net_.connected == 1; }));
  }
  void TearDown() override {
    DataCenterSignals::GetInstance()->netStatus.disconnect(&net_);
    EXPECT_TRUE(net::HqConnection::GetInstance()->Stop());
    sim_.Stop();
    AppLoops::Clear();
    logic_.Stop();
    EXPECT_TRUE(backbone_test::ShutDownBackbone(factory_));
  }
  // The store fixture with the global lists' securities (Hong Kong, US,
  // forex, gold, funds) and their blocks, as the program's runs get them.
  bool AddForeignFiles() {
    const std::filesystem::path out =
        std::filesystem::path(sysapi::UserDataDir()) / "data" / "foreign_fixture";
    const std::string command = "python3 '" VSKA_SOURCE_DIR
                                "/tools/store_fixtures/make_store_fixtures.py' '" +
                                out.string() + "' --foreign >/dev/null";
    if (std::system(command.c_str()) != 0)
      return false;
    const std::filesystem::path temp =
        std::filesystem::path(sysapi::UserDataDir()) / "data" / "TEMP";
    for (const char* name : {"SecurityInfo.dat.gz", "global_block_list.txt.gz"}) {
      std::filesystem::copy_file(out / "TEMP" / name, temp / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    names_.push_back("global_block_list.txt.gz");
    return true;
  }
  bool Until(const std::function<bool()>& done) {
    return backbone_test::RunUntil(&ui_loop_, done, std::chrono::seconds(20),
                                   [] { dialog_test::Pump(); });
  }
  // The next subscription text of connection |conn| that names |id| and
  // registers (|cancel| false) or cancels.
  // The UI loop runs while it waits, so that nothing the page leaves to a
  // task of its loop holds the text back.
  bool WaitSubscribe(const char* conn, const std::string& id, bool cancel = false) {
    bool found = false;
    backbone_test::RunUntil(
        &ui_loop_,
        [&] {
          qnet::test::SimEvent e;
          while (!found && sim_.WaitFor("SUBSCRIBE", &e, {conn}, std::chrono::milliseconds(20))) {
            found = e.fields.size() > 4 && e.fields[4].find(id) != std::string::npos &&
                    e.fields[4].find(cancel ? "=-" : "=+") != std::string::npos;
          }
          return found;
        },
        std::chrono::seconds(30), [] { dialog_test::Pump(); });
    return found;
  }
  // The server drops the line and the client logs in on a new one.
  bool Reconnected() {
    return sim_.WaitFor("CLOSED", nullptr, {"0"}) && sim_.WaitFor("LOGIN", nullptr, {"1"}) &&
           Until([&] { return net_.connected == 2; });
  }

  std::vector<std::string> names_;
  qnet::WindowsQnetFactory* factory_ = nullptr;
  async_task::MessageLoop ui_loop_;
  CLogicThread logic_;
  NetWatcher net_;
  qnet::test::QuoteSim sim_;
};

// Takes |page| out of |host| and closes |window| however the case ends (a
// failed assertion returns early): declared after what the page uses, its
// notify pump and services, so that the page ends before them and not in
// the window's destructor after them.
class PageCloser {
 public:
  PageCloser(dialog_test::OwnerWindow* window, DuiLib::CContainerUI* host, DuiLib::CControlUI* page)
      : window_(window), host_(host), page_(page) {}
  PageCloser(const PageCloser&) = delete;
  PageCloser& operator=(const PageCloser&) = delete;
  ~PageCloser() {
    host_->Remove(page_);
    window_->Close();
    dialog_test::Pump();
  }

 private:
  dialog_test::OwnerWindow* window_;  // Not owned; outlives this.
  DuiLib::CContainerUI* host_;        // Not owned; outlives this.
  DuiLib::CControlUI* page_;          // Owned by |host_| until removed.
};

// The 最新 text of the index grid's row of |code|.
std::wstring LastPrice(GridModelZhishu* model, const std::string& code) {
  int column = -1;
  for (size_t c = 0; c < model->columns.size(); ++c) {
    if (model->columns[c].id == 3)
      column = static_cast<int>(c);
  }
  for (size_t r = 0; r < model->rows.size(); ++r) {
    if (model->rows[r].code != code || model->rows[r].market != 1)
      continue;
    std::wstring text;
    COLORREF colour = 0, tint = 0;
    UINT format = 0;
    bool markup = false;
    model->GetCellData(static_cast<int>(r), column, false, &text, &colour, &tint, &format, &markup);
    return text;
  }
  return L"";
}

TEST_F(GlobalHsgtEndToEndTest, IndexGridFollowsPushesStopsWhenHiddenAndRegistersAgain) {
  dialog_test::OwnerWindow window(
      L"<Window size=\"960,600\"><VerticalLayout name=\"host\"/></Window>");
  ASSERT_NE(window.Create(nullptr, L"global e2e", WS_POPUP, 0, 0, 0, 960, 600), nullptr);
  ShowWindow(window.GetHWND(), SW_SHOW);
  auto* host = static_cast<DuiLib::CContainerUI*>(window.pm().FindControl(L"host"));
  ASSERT_NE(host, nullptr);
  DuiLib::CNotifyPump pump;
  auto* page = new MarketZhishuPanel(&window.pm());
  ASSERT_TRUE(page->Create(host, &pump));
  PageCloser closer(&window, host, page);
  host->SetPos(RECT{0, 0, 960, 600});
  dialog_test::Pump();
  auto* model = dynamic_cast<GridModelZhishu*>(page->main_grid()->grid()->model());
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(Until([&] { return model->getting_data(); }));
  EXPECT_TRUE(WaitSubscribe("0", "100000300"));

  // Two pushes apart the composite index shows two prices.
  ASSERT_TRUE(Until([&] {
    const std::wstring t = LastPrice(model, "000001");
    return !t.empty() && t != L"---";
  }));
  const std::wstring first = LastPrice(model, "000001");
  ASSERT_TRUE(Until([&] { return LastPrice(model, "000001") != first; }));

  // Hidden: the grid's subscription is cancelled; shown: back.
  page->SetVisible(false);
  dialog_test::Pump();
  EXPECT_FALSE(model->getting_data());
  EXPECT_TRUE(WaitSubscribe("0", "100000300", true));
  page->SetVisible(true);
  dialog_test::Pump();
  ASSERT_TRUE(Until([&] { return model->getting_data(); }));

  // A dropped connection: the shown grid registers on the new one and
  // follows its pushes.
  ASSERT_TRUE(Reconnected());
  EXPECT_TRUE(WaitSubscribe("1", "100000300"));
  const std::wstring before = LastPrice(model, "000001");
  ASSERT_TRUE(Until([&] { return LastPrice(model, "000001") != before; }));
}

// The text of column |id| in the row of |code|.
std::wstring Cell(GridModelGlobalBase* model, const std::string& code, int id) {
  for (size_t c = 0; c < model->columns.size(); ++c) {
    if (model->columns[c].id != id)
      continue;
    for (size_t r = 0; r < model->rows.size(); ++r) {
      if (model->rows[r].code != code)
        continue;
      std::wstring text;
      COLORREF colour = 0, tint = 0;
      UINT format = 0;
      bool markup = false;
      model->GetCellData(static_cast<int>(r), static_cast<int>(c), false, &text, &colour, &tint,
                         &format, &markup);
      return text;
    }
  }
  return L"(missing)";
}

// The foreign markets' lists: the code table numbers their securities, the
// block file gives each block its members, the rows are subscribed by those
// ids (the server serves no block list; the gold lists take their markets'
// whole-market blocks, which carry the settlement and the open interest)
// and the simulator's pushes, through the real decoders and the store, fill
// them with each market's decimals; stopping gives the rows back.
TEST_F(GlobalHsgtEndToEndTest, ForeignBlockRowsFollowTheirPushes) {
  struct Case {
    const char* label;
    std::function<std::unique_ptr<GridModelGlobalBase>()> make;
    const char* code;
    const char* id;  // Of the subscription: a row, or a gold market's first id.
    size_t decimals;
    std::vector<int> filled = {};  // Further columns that must show a value.
  };
  const Case kCases[] = {
      {"AH股",
       [] {
         auto m = std::make_unique<GridModelGanggu>();
         m->SetBlockType(2);
         return m;
       },
       "00939", "1020000022", 3},
      {"知名美股",
       [] {
         auto m = std::make_unique<GridModelMeigu>();
         m->SetBlockType(0);
         return m;
       },
       "AAPL", "1150000001", 2},
      {"基本汇率",
       [] {
         auto m = std::make_unique<GridModelWaihui>();
         m->SetBlockType(0);
         return m;
       },
       "USDCNY",
       "1390000001",
       4,
       {37, 38}},
      {"上海黄金",
       [] {
         auto m = std::make_unique<GridModelHuangjin>();
         m->SetBlockType(0);
         return m;
       },
       "Au(T+D)",
       "1490000000",
       2,
       {32, 33, 36}},
      {"国际黄金",
       [] {
         auto m = std::make_unique<GridModelHuangjin>();
         m->SetBlockType(1);
         return m;
       },
       "XAUUSD", "1090000000", 2},
      {"ETF基金",
       [] {
         auto m = std::make_unique<GridModelJijin>();
         m->SetBlockType(3);
         return m;
       },
       "510300", "100510300", 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<GridModelGlobalBase> model = c.make();
    ASSERT_GT(model->rows.size(), 1u);
    model->StartGetData();
    EXPECT_TRUE(WaitSubscribe("0", c.id));
    auto last = [&] { return Cell(model.get(), c.code, 3); };
    ASSERT_TRUE(Until([&] { return last() != L"" && last() != L"---"; })) << last();
    const std::wstring first = last();
    const size_t point = first.find(L'.');
    ASSERT_NE(point, std::wstring::npos) << first;
    EXPECT_EQ(c.decimals, first.size() - point - 1) << first;
    ASSERT_TRUE(Until([&] { return last() != first; }));
    for (int id : c.filled) {
      auto cell = [&] { return Cell(model.get(), c.code, id); };
      EXPECT_TRUE(Until([&] { return cell() != L"" && cell() != L"---"; }))
          << "column " << id << ": " << cell();
    }
    model->StopGetData();
    EXPECT_TRUE(WaitSubscribe("0", c.id, true));
  }
}

TEST_F(GlobalHsgtEndToEndTest, ReferencePricesFollowPushesTheirPageAndTheConnection) {
  dialog_test::OwnerWindow window(
      L"<Window size=\"960,600\"><VerticalLayout name=\"host\"/></Window>");
  ASSERT_NE(window.Create(nullptr, L"hsgt e2e", WS_POPUP, 0, 0, 0, 960, 600), nullptr);
  ShowWindow(window.GetHWND(), SW_SHOW);
  auto* host = static_cast<DuiLib::CContainerUI*>(window.pm().FindControl(L"host"));
  ASSERT_NE(host, nullptr);
  DuiLib::CNotifyPump pump;
  QuotesOnly services;
  auto* page = new MarketHushenHangqingHSGTPanel(&window.pm(), &services);
  ASSERT_TRUE(page->Create(host, &pump));
  PageCloser closer(&window, host, page);
  host->SetPos(RECT{0, 0, 960, 600});
  dialog_test::Pump();
  page->SetVisible(false);
  page->SetVisible(true);
  dialog_test::Pump();

  data_wapi_signal::GetNetValMinuteRsp rsp;
  rsp.request.requestId = 7;
  for (const auto& [key, code] : {std::pair{"hk2sh", "600000"}, std::pair{"hk2sz", "000001"}}) {
    data_wapi_signal::NetValMinuteItem item;
    item.tradeDate = "2026-12-28";
    item.dayAmtRemain = "5200000";
    item.stockCode = code;
    item.stockName = miscutil::WideToAnsi(L"参考");
    rsp.byDataType[key] = item;
  }
  page->OnNetValMinute(1, rsp);
  EXPECT_TRUE(page->reference_subscribed(1));
  EXPECT_TRUE(page->reference_subscribed(0));
  EXPECT_TRUE(WaitSubscribe("0", "100600000"));

  auto price = [&] {
    DuiLib::CControlUI* c = page->FindSubControl(L"newstPrice_HGT");
    return c ? std::wstring(c->GetText().GetData()) : std::wstring(L"(missing)");
  };
  ASSERT_TRUE(Until([&] { return !price().empty() && price() != L"---"; })) << price();
  const std::wstring first = price();
  ASSERT_TRUE(Until([&] { return price() != first; }));

  // Hidden: both cancelled.
  page->SetVisible(false);
  dialog_test::Pump();
  EXPECT_FALSE(page->reference_subscribed(1));
  EXPECT_FALSE(page->reference_subscribed(0));
  EXPECT_TRUE(WaitSubscribe("0", "100600000", true));
  page->SetVisible(true);
  dialog_test::Pump();
  EXPECT_TRUE(page->reference_subscribed(1));

  // The dropped connection forgets them; the new one registers both again
  // and the price moves on.
  ASSERT_TRUE(Reconnected());
  EXPECT_TRUE(page->reference_subscribed(1));
  EXPECT_TRUE(page->reference_subscribed(0));
  EXPECT_TRUE(WaitSubscribe("1", "100600000"));
  const std::wstring before = price();
  ASSERT_TRUE(Until([&] { return price() != before; }));
}

}  // namespace
}  // namespace data_center
