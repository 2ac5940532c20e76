// The level-2 window end to end: the real network runtime and data center
// over the store fixture, against the quote-server simulator's level-2
// live market (trades, order queues, the day's ticks and trades). Pushes
// move the header, the book and the queue tiles; after the server drops the
// line the shown window subscribes all three again on the new one; hiding
// the window cancels all three.
#include "app/data_center_adapter/tests/backbone_test_env.h"  // Roots first.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/controls/dialog_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/tests/test_util.h"
#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/backbone_fixture.h"
#include "app/panels/detail/super_handicap_panel.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "app/store/cptdb_engine.h"
#include "base/logic_thread.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace data_center {
namespace {

// Counts how often the network reported state 0. A running count rather than a flag lets the test
// tell the first line (1) from the one made after the drop (2).
class NetWatcher : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void On(const structs::NetStatus& s) { connected += s.state == 0 ? 1 : 0; }
  int connected = 0;
};

// Connection 0 plays 40 rounds 150 ms apart, about six seconds, and then closes; connection 1 has
// no close step, so the second half of the test runs on a line the script leaves open. The
// security has to be the one the panel is given, as the subscription texts waited for below begin
// with the same number.
constexpr char kScript[] = R"({"lifetime_s": 120,
  "answer_pages": {"level2_day": {"end": 103000}},
  "connections": [
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "live", "interval_ms": 150, "rounds": 40, "level2": true,
       "securities": [100600000]},
      {"op": "close"}]},
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "live", "interval_ms": 150, "rounds": 0, "level2": true,
       "securities": [100600000]}]}]})";

// A bare top-level window that lends its handle to the frame; its skin is inline XML, so it needs
// nothing from the skin package.
class Owner : public DuiLib::WindowImplBase {
 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"1280,900\"><VerticalLayout/></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return L"Level2E2eOwner"; }
};

// Returns a copy of the text, so that a value taken before a push can be compared with the control
// after it. An absent control gives an empty string.
std::wstring TextOf(SuperHandicapStockPanel* p, const wchar_t* name) {
  DuiLib::CControlUI* c = p->Find(name);
  return c ? std::wstring(c->GetText().GetData()) : L"";
}

// Joins the price texts of all tiles on the buy side, not just one: tiles of 100 and 200 give
// "100,200,". A change in any tile therefore changes the result, and the comma keeps 1,23 apart
// from 12,3. No layout or no tiles gives an empty string.
std::wstring FirstTile(SuperHandicapStockPanel* p) {
  auto* tiles = static_cast<DuiLib::CContainerUI*>(p->Find(L"buy_tilelayout"));
  if (!tiles || tiles->GetCount() == 0)
    return L"";
  std::wstring all;
  for (int i = 0; i < tiles->GetCount(); ++i) {
    auto* box = static_cast<DuiLib::CContainerUI*>(tiles->GetItemAt(i));
    if (DuiLib::CControlUI* price = box->FindSubControl(L"price"))
      all += std::wstring(price->GetText().GetData()) + L",";
  }
  return all;
}

// Waits until connection |conn| of the simulator received each of the
// subscription |texts| (in any order).
bool WaitSubscriptions(qnet::test::QuoteSim* sim,
                       const std::string& conn,
                       std::vector<std::string> texts) {
  qnet::test::SimEvent e;
  // Texts are struck off as they arrive and the loop ends when none is left. Subscriptions that
  // are not in the list are passed over, so a caller names just those it cares about.
  while (!texts.empty()) {
    if (!sim->WaitFor("SUBSCRIBE", &e, {conn}))
      return false;
    // The text is the fifth field; a shorter event is skipped rather than indexed past its end.
    if (e.fields.size() > 4)
      std::erase(texts, e.fields[4]);
  }
  return true;
}

class SuperHandicapEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names returned here are needed later by StartDataCenter, so they are kept in the
    // fixture.
    names_ = backbone_test::PrepareStoreFiles();
    factory_ = backbone_test::InitNetFactory();
    backbone_test::InstallMarketStore();
    ASSERT_NE(factory_, nullptr);
  }
  void TearDown() override { EXPECT_TRUE(backbone_test::ShutDownBackbone(factory_)); }

  std::vector<std::string> names_;
  qnet::WindowsQnetFactory* factory_ = nullptr;
};

TEST_F(SuperHandicapEndToEndTest, PushesReconnectAndHide) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  // The skin refers to these controls by class name, so they have to be registered before the
  // frame below is built from it.
  for (const auto* table :
       {&app_controls::LayoutControlClasses(), &app_controls::DialogControlClasses()}) {
    for (const app_controls::ControlClass& c : *table)
      DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
  }
  charts_test::RegisterCharts();
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(backbone_test::StartDataCenter(&ui_loop, &logic, names_));

  NetWatcher net;
  // Connected before the connection starts; otherwise the first state 0 could pass uncounted and
  // the wait for 1 would fail.
  DataCenterSignals::GetInstance()->netStatus.connect(&net, &NetWatcher::On);
  qnet::test::QuoteSim sim;
  // The simulator has to run first, since its address is what the connection is started with.
  ASSERT_TRUE(sim.Start(kScript, qnet::kFrameCheckMask));
  ASSERT_TRUE(net::HqConnection::GetInstance()->Start(sim.addr(), "S", {}));
  ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"0"}));
  // LOGIN is the simulator's view; this waits for the client's own signal, for which the UI loop
  // has to be run.
  ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return net.connected == 1; }));
  {
    // The inner block ends the life of both windows before the signal, the connection and the
    // loops are taken down.
    Owner owner;
    ASSERT_NE(owner.Create(nullptr, L"owner", WS_POPUP, 0, 0, 0, 1280, 900), nullptr);
    auto frame = std::make_unique<SuperHandicapStockFrame>(owner.GetHWND());
    SuperHandicapStockPanel* panel = frame->panel();
    ASSERT_NE(nullptr, panel);
    panel->SetStock(1, L"600000", L"浦发银行");
    frame->ShowFrame();

    // Pushes move the header, the book and the tiles.
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] {
      return TextOf(panel, L"level2_stockPrice") != L"---" &&
             TextOf(panel, L"level2_Sellp1") != L"---" && !FirstTile(panel).empty();
    }));
    // The three texts are the baseline: the next wait ends when header, book and tiles all differ
    // from them at the same moment.
    const std::wstring price = TextOf(panel, L"level2_stockPrice");
    const std::wstring book = TextOf(panel, L"level2_Buyv2");
    const std::wstring tiles = FirstTile(panel);
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] {
      return TextOf(panel, L"level2_stockPrice") != price &&
             TextOf(panel, L"level2_Buyv2") != book && FirstTile(panel) != tiles;
    }));
    // The day's ticks and the trades (the newest page, then the pushes).
    ASSERT_TRUE(backbone_test::RunUntil(
        &ui_loop, [&] { return panel->tick_count() >= 40 && panel->trans_count() > 100; }));
    // Above 0 means that the page held does not reach back to the day's first trade.
    EXPECT_GT(panel->controller()->trans_first_index(), 0);
    EXPECT_TRUE(WaitSubscriptions(&sim, "0", {"100600000=+160", "100600000=+166"}));

    // The server drops the line: the shown window asks for all three on
    // the new one.
    ASSERT_TRUE(sim.WaitFor("CLOSED", nullptr, {"0"}));
    ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"1"}));
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return net.connected == 2; }));
    ASSERT_TRUE(WaitSubscriptions(
        &sim, "1",
        {"100600000=+160", "100600000=+166", "100600000=+100,+102,+110,+130,+132,+134,+170"}));
    // Read after the new line's subscriptions were seen, so the change waited for shows that
    // quotes flow again after the drop.
    const std::wstring after = TextOf(panel, L"level2_stockPrice");
    ASSERT_TRUE(backbone_test::RunUntil(
        &ui_loop, [&] { return TextOf(panel, L"level2_stockPrice") != after; }));

    // Hiding cancels all three.
    frame->HideFrame();
    EXPECT_FALSE(panel->controller()->hq_registered());
    // The cancels are looked for on connection 1, the line in use when the window hides. Of the
    // parts subscribed together, -110 alone is waited for.
    EXPECT_TRUE(
        WaitSubscriptions(&sim, "1", {"100600000=-160", "100600000=-166", "100600000=-110"}));
    // The frame was made with the owner's handle, so it goes first; the pump then lets the
    // messages left by both be handled.
    frame.reset();
    owner.Close();
    dialog_test::Pump();
  }
  // The watcher is a local of this test, so it leaves the signal before it goes out of scope.
  DataCenterSignals::GetInstance()->netStatus.disconnect(&net);
  ASSERT_TRUE(net::HqConnection::GetInstance()->Stop());
  sim.Stop();
  AppLoops::Clear();
  logic.Stop();
}

}  // namespace
}  // namespace data_center
