// The sector-positioning page over the skin's layout: the day list, the
// page's events reaching their handlers, the rotation against the
// composite on the labels and group boxes, and the ticked rotating groups'
// stocks in the grid and the import.
#include "app/panels/sector_tools/kawei_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "app/store/hot_sector_data.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/data_wapi.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/sysapi/encoding.h"

namespace {

// Records which files the page asks for; the downloads stay unanswered unless a test raises the
// signal.
class PageServices : public sector_test::FakeServices {
 public:
  int64_t RequestStaticFile(const std::wstring& name, const std::wstring&) override {
    files.push_back(name);
    return ++web_ids;
  }
  std::vector<std::wstring> files;
};

// Keeps the codes handed to the stock-pick page, so the import can be checked without opening that
// page.
class PickPages : public sector_test::RecordingPages {
 public:
  void ShowStockPickVisualPanel(const std::vector<std::wstring>& codes,
                                const std::wstring&) override {
    imported = codes;
  }
  std::vector<std::wstring> imported;
};

// Installs itself as the global tool services for its lifetime and removes itself at the end, so
// no pointer to a dead object remains for the next test.
class Tools : public tool_base::IToolServices {
 public:
  Tools() { tool_base::SetToolServices(this); }
  ~Tools() override { tool_base::SetToolServices(nullptr); }
  void ShowMessageBox(HWND, const std::wstring&, const std::wstring& body, int) override {
    boxes.push_back(body);
  }
  global::IPageTagHandler* PageHandler() override { return &pages; }
  // Returns the key unchanged, so the message expected below is the key the page passes in.
  std::wstring Text(const std::wstring& key) override { return key; }
  PickPages pages;
  std::vector<std::wstring> boxes;
};

// The window's notifications reach the page through its pump, as in the
// program.
class PumpNotifier : public DuiLib::INotifyUI {
 public:
  // The pump is borrowed, not owned, and has to outlive the notifier.
  explicit PumpNotifier(DuiLib::CNotifyPump* pump) : pump_(pump) {}
  void Notify(DuiLib::TNotifyUI& msg) override { pump_->NotifyPump(msg); }

 private:
  DuiLib::CNotifyPump* pump_;
};

// Groups 1 (QFII), 5 (金融开放-核心层) and 6 (金融开放-支撑层) with their
// sectors; the others have none.
constexpr const char* kGroups =
    "<HotSectorGroups>"
    "<HotSectorGroup name=\"外来和尚会念经\"><SubGroup name=\"QFII\">"
    "<HotSector>800880301</HotSector></SubGroup></HotSectorGroup>"
    "<HotSectorGroup name=\"金融开放全球化\">"
    "<SubGroup name=\"金融开放-核心层\"><HotSector>800880302</HotSector>"
    "<HotSector>800880303</HotSector><HotSector>800880304</HotSector></SubGroup>"
    "<SubGroup name=\"金融开放-支撑层\"><HotSector>800880305</HotSector></SubGroup>"
    "</HotSectorGroup></HotSectorGroups>";

// Prepares the store, the codes and the sector members before the page is created, because
// creation already reads the history days and requests the day file.
class KaWeiPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sector_test::LoadSkin());
    data_center::HotSectorData* store = data_center::HotSectorData::GetInstance();
    store->Clear();
    ASSERT_TRUE(store->LoadGroupsText(kGroups));
    std::map<int32_t, std::vector<data_center::HotSectorChange>> history;
    // Three equal days. In the last window the composite stands at 1.0 and 880305 at 2.0, so
    // choosing any of these days makes group 6 rotate.
    for (int day = 20241201; day <= 20241203; ++day)
      history[day] = {{1, "000001", day, {0.1, 0.2, 0.3, 1.0}},
                      {8, "880305", day, {0.5, 0.5, 0.5, 2.0}}};
    store->SetHistory(history);
    // 880301 holds a Shanghai and a Shenzhen A share, 880302 the Shanghai
    // one and a STAR share.
    services_.AddCode(1, "600000", "\xC6\xD6\xB7\xA2", 2);
    services_.AddCode(0, "000002", "\xCD\xF2\xBF\xC6", 7);
    services_.AddCode(1, "688001", "\xBB\xAA\xD0\xCB", 4);
    services_.AddCode(1, "000009", "\xC9\xCF\xD6\xA4\x33\x38\x30", 1);
    // 600000 belongs to both sectors on purpose, to show that a stock of two rotating groups is
    // listed once.
    services_.members["880301"] = {{1, "600000", "", 0}, {0, "000002", "", 0}};
    services_.members["880302"] = {{1, "600000", "", 0}, {1, "688001", "", 0}};
    owner_ = std::make_unique<sector_test::OwnerWindow>();
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.Init(owner_->GetHWND());
    pm_.AttachDialog(host_);
    // Attached before the page is built, so notifications that its controls raise through the
    // manager can reach the page's pump.
    pm_.AddNotifier(&notifier_);
    panel_ = new MarketHuShenToolKaWeiPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, &pump_));
  }
  void TearDown() override { data_center::HotSectorData::GetInstance()->Clear(); }

  DuiLib::CControlUI* Find(const wchar_t* name) { return panel_->FindSubControl(name); }
  DuiLib::COptionUI* Option(const wchar_t* name) {
    return static_cast<DuiLib::COptionUI*>(Find(name)->GetInterface(L"Option"));
  }
  std::wstring Text(const wchar_t* name) { return Find(name)->GetText().GetData(); }
  // A click on an option as the user makes it: its state flips and its
  // "selectchanged" (and those it causes) go through the pump.
  void Toggle(const wchar_t* name) {
    DuiLib::COptionUI* option = Option(name);
    option->Selected(!option->IsSelected(), true);
  }
  // Calls the page's handler directly, for events such as clicks that need no change of state in
  // the sender.
  void Send(const wchar_t* type, const wchar_t* sender) {
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = Find(sender);
    // A fatal assertion in a helper leaves only the helper, so the test itself goes on after a
    // missing sender.
    ASSERT_TRUE(msg.pSender) << sender;
    panel_->NotifyPump(msg);
  }
  // Tab 1 holds the grid and tab 0 the hint shown when no stocks are listed.
  int Tab() {
    return static_cast<DuiLib::CTabLayoutUI*>(Find(L"tab_main")->GetInterface(L"TabLayout"))
        ->GetCurSel();
  }
  // Writes each key as market:code in list order, so comparisons cover both the sorting and the
  // market.
  std::vector<std::wstring> Codes() {
    std::vector<std::wstring> codes;
    for (const StockKey& k : panel_->stock_list())
      codes.push_back(std::to_wstring(k.market) + L":" + k.code);
    return codes;
  }

  // Services, tools and pump come before the paint manager, so they are constructed first and
  // still exist when the manager is destroyed.
  PageServices services_;
  Tools tools_;
  DuiLib::CNotifyPump pump_;
  PumpNotifier notifier_{&pump_};
  std::unique_ptr<sector_test::OwnerWindow> owner_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHuShenToolKaWeiPanel* panel_ = nullptr;
};

TEST_F(KaWeiPanelTest, CreationListsTodayAndTheHistoryNewestFirstAndAsksForToday) {
  EXPECT_EQ(panel_->GetInterface(L"MarketHuShenToolKaWeiPanel"), panel_);
  auto* combo = static_cast<DuiLib::CComboUI*>(Find(L"com_period")->GetInterface(L"Combo"));
  ASSERT_EQ(combo->GetCount(), 4);
  const wchar_t* expected[] = {L"当前交易日", L"20241203", L"20241202", L"20241201"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::wstring(combo->GetItemAt(i)->GetText().GetData()), expected[i]);
  EXPECT_EQ(panel_->date_text(), L"当前交易日");
  // Window 3, the last of the four values in a record, is the one the page starts with.
  EXPECT_EQ(panel_->window_index(), 3);
  ASSERT_EQ(services_.files.size(), 1u);
  EXPECT_EQ(services_.files[0], L"HotSector_PxChgRatio.dat");

  // 25 history days: the newest 20 follow "当前交易日".
  std::map<int32_t, std::vector<data_center::HotSectorChange>> days;
  for (int d = 1; d <= 25; ++d)
    days[20241100 + d] = {};
  data_center::HotSectorData::GetInstance()->SetHistory(days);
  // The day list is filled at creation, so the new history needs a second page to show up.
  auto* other = new MarketHuShenToolKaWeiPanel(&pm_);
  ASSERT_TRUE(other->Create(host_, &pump_));
  combo =
      static_cast<DuiLib::CComboUI*>(other->FindSubControl(L"com_period")->GetInterface(L"Combo"));
  // Today plus twenty days. The newest is 20241125 and the twentieth 20241106, so 20241101 to
  // 20241105 are dropped.
  ASSERT_EQ(combo->GetCount(), 21);
  EXPECT_EQ(std::wstring(combo->GetItemAt(1)->GetText().GetData()), L"20241125");
  EXPECT_EQ(std::wstring(combo->GetItemAt(20)->GetText().GetData()), L"20241106");
}

TEST_F(KaWeiPanelTest, RotationColoursTheLabelsAndGroupsAgainstTheComposite) {
  // Without the composite of Shanghai nothing shows; 000001 of Shenzhen is
  // not the composite.
  panel_->OnKaWeiData({{0, "000001", 9.0}, {0, "399006", 5.0}});
  EXPECT_EQ(Text(L"cyb_status"), L"--");
  EXPECT_FALSE(panel_->rotating(5));

  // The benchmark is 1.0. 399008 gets 7654321, which counts as no value, and 399007 gets no entry
  // at all; their labels both stay at "--".
  panel_->OnKaWeiData({{1, "000001", 1.0},
                       {0, "000001", 9.0},
                       {0, "399006", 1.0},  // equal: rotating
                       {0, "399005", 0.5},
                       {0, "399008", 7654321.0},
                       {1, "000009", 1.2},
                       {8, "880301", 1.5},
                       {8, "880303", 0.9},
                       {8, "880304", 1.1},
                       {8, "880305", 0.2}});
  struct Label {
    const wchar_t* name;
    const wchar_t* text;
  };
  const Label labels[] = {{L"cyb_status", L"轮动中"}, {L"zxb_status", L"轮空"},
                          {L"zx300_status", L"--"},   {L"sz380_status", L"轮动中"},
                          {L"sz300_status", L"--"},   {L"qfii_status", L"轮动中"}};
  for (const Label& l : labels)
    EXPECT_EQ(Text(l.name), l.text) << l.name;
  auto image = [this](const wchar_t* name) { return std::wstring(Find(name)->GetBkImage()); };
  EXPECT_NE(image(L"cyb_status").find(L"block_rotation_bk_1.png"), std::wstring::npos);
  EXPECT_NE(image(L"zxb_status").find(L"block_bye_bk_1.png"), std::wstring::npos);
  // The QFII label has its own variant of the background picture, ending in 2 instead of 1.
  EXPECT_NE(image(L"qfii_status").find(L"block_rotation_bk_2.png"), std::wstring::npos);

  // One of three sectors reaching the composite makes group 5 rotate; group
  // 6's only sector does not; groups without sectors are left alone.
  struct Group {
    int id;
    const wchar_t* option;
    bool rotating;
    DWORD bk;
  };
  const Group groups[] = {{1, L"op_qfii", true, 0xFF192451},
                          {5, L"op_jinrongkaifang_hexin", true, 0xFF234B89},
                          {6, L"op_jinrongkaifang_zhicheng", false, 0xFF272935},
                          {7, L"op_jinrongkaifang_waiyan", false, 0}};
  for (const Group& g : groups) {
    EXPECT_EQ(panel_->rotating(g.id), g.rotating) << g.id;
    // A background of 0 in the table means that the colour is not checked.
    if (g.bk)
      EXPECT_EQ(Option(g.option)->GetBkColor(), g.bk) << g.id;
  }
  auto* label = static_cast<DuiLib::CLabelUI*>(
      Find(L"label_jinrongkaifang_zhicheng")->GetInterface(L"Label"));
  EXPECT_EQ(label->GetTextColor(), 0xFF999999u);
  label =
      static_cast<DuiLib::CLabelUI*>(Find(L"label_jinrongkaifang_hexin")->GetInterface(L"Label"));
  EXPECT_EQ(label->GetTextColor(), 0xFF2F80FCu);

  // The composite of an earlier set stays the benchmark.
  panel_->OnKaWeiData({{8, "880305", 1.0}});
  EXPECT_TRUE(panel_->rotating(6));
  EXPECT_DOUBLE_EQ(panel_->rotation().benchmark(), 1.0);
}

TEST_F(KaWeiPanelTest, TickedRotatingGroupsListTheirStocksByMarketAndTheImportTakesThem) {
  panel_->OnKaWeiData({{1, "000001", 1.0}, {8, "880301", 2.0}, {8, "880302", 3.0}});
  // Groups 1 and 5 rotate: 600000 of both is one row, the rows in
  // security-id order.
  EXPECT_EQ(Tab(), 1);
  // The order follows the full security id, where market 1 has prefix 1 and market 0 prefix 2:
  // 100600000, 100688001, 200000002. Sorting by the bare code would put 000002 first.
  EXPECT_EQ(Codes(), (std::vector<std::wstring>{L"1:600000", L"1:688001", L"0:000002"}));
  // 688001 passes both the Shanghai filter and its own narrower one. The last case returns to the
  // first filter and must bring back the whole list, so filtering does not lose stocks.
  struct Case {
    const wchar_t* option;
    int filter;
    std::vector<std::wstring> codes;
  };
  const Case cases[] = {
      {L"op_market_shanghai_a", 1, {L"1:600000", L"1:688001"}},
      {L"op_market_shenzhen_a", 2, {L"0:000002"}},
      {L"op_market_kcb", 3, {L"1:688001"}},
      {L"op_market_cyb", 5, {}},
      {L"op_market_hushen_a", 0, {L"1:600000", L"1:688001", L"0:000002"}},
  };
  for (const Case& c : cases) {
    // The second argument raises the selection event; without it the option would change but the
    // page would not filter again.
    Option(c.option)->Selected(true, true);
    EXPECT_EQ(panel_->market_filter(), c.filter) << c.option;
    EXPECT_EQ(Codes(), c.codes) << c.option;
  }
  Send(L"click", L"import_pick_visual_btn");
  // The import gets nine-digit ids, the market prefix followed by the code, in the order of the
  // grid.
  EXPECT_EQ(tools_.pages.imported,
            (std::vector<std::wstring>{L"100600000", L"100688001", L"200000002"}));

  // Unticking both rotating groups shows the hint; the import then has
  // nothing to hand over.
  Toggle(L"op_qfii");
  Toggle(L"op_jinrongkaifang_hexin");
  EXPECT_EQ(Tab(), 0);
  EXPECT_TRUE(panel_->stock_list().empty());
  // Emptied so that the check below sees what the second click does, not the codes of the first
  // import.
  tools_.pages.imported.clear();
  Send(L"click", L"import_pick_visual_btn");
  EXPECT_TRUE(tools_.pages.imported.empty());
  ASSERT_EQ(tools_.boxes.size(), 1u);
  EXPECT_EQ(tools_.boxes[0], L"没有符合条件的股票可以导入到可视化选股");
}

TEST_F(KaWeiPanelTest, EventsReachTheirHandlers) {
  // Views and time windows.
  Option(L"option_time_2")->Selected(true, false);
  Option(L"option_hour")->Selected(true, true);
  EXPECT_TRUE(Find(L"layout_time")->IsVisible());
  EXPECT_EQ(panel_->window_index(), 1);
  Option(L"option_time_3")->Selected(true, true);
  EXPECT_EQ(panel_->window_index(), 2);
  Option(L"option_day")->Selected(true, true);
  EXPECT_FALSE(Find(L"layout_time")->IsVisible());
  EXPECT_EQ(panel_->window_index(), 3);

  // A history day hands its values over at once.
  auto* combo = static_cast<DuiLib::CComboUI*>(Find(L"com_period")->GetInterface(L"Combo"));
  combo->SelectItem(1, false, true);
  EXPECT_EQ(panel_->date_text(), L"20241203");
  // On that day 880305 stands at 2.0 against the composite's 1.0, so the group rotates without any
  // download being answered.
  EXPECT_TRUE(panel_->rotating(6));

  // Theme boxes and their groups.
  Toggle(L"op_jinrongkaifang_zhicheng");
  EXPECT_FALSE(Option(L"op_jrkfqqh")->IsSelected());
  EXPECT_TRUE(panel_->checked(5));
  EXPECT_TRUE(panel_->checked(7));
  EXPECT_FALSE(panel_->checked(6));
  Toggle(L"op_jrkfqqh");  // ticks all three again
  for (int id = 5; id <= 7; ++id)
    EXPECT_TRUE(panel_->checked(id)) << id;
  Toggle(L"op_jrkfqqh");  // all ticked: clears all three
  for (int id = 5; id <= 7; ++id)
    EXPECT_FALSE(panel_->checked(id)) << id;
  // The first click clears groups 8 to 16 and the second ticks them again, so the check covers a
  // full round trip.
  Toggle(L"op_jjnxh");
  Toggle(L"op_jjnxh");
  for (int id = 8; id <= 16; ++id)
    EXPECT_TRUE(panel_->checked(id)) << id;

  // The index labels open the index with the five to step through.
  Send(L"click", L"sz380_label");
  ASSERT_EQ(services_.pages.opened.size(), 1u);
  EXPECT_EQ(services_.pages.opened[0], L"index:1:000009");
  Send(L"click", L"cyb_label");  // unknown to the store: not opened
  EXPECT_EQ(services_.pages.opened.size(), 1u);
  const std::vector<StockKey> order = {
      {0, L"399006"}, {0, L"399005"}, {0, L"399008"}, {1, L"000009"}, {0, L"399007"}};
  EXPECT_EQ(panel_->index_list(), order);

  // Live mode starts and stops with the panel's visibility.
  data_wapi_signal::HttpRequestFileRsp rsp;
  rsp.request.requestId = panel_->controller()->download_id();
  combo->SelectItem(0, false, true);
  // Read after today is chosen, because that starts a new download with its own id. An answer
  // carrying an earlier id would be ignored and live mode would not begin.
  rsp.request.requestId = panel_->controller()->download_id();
  // A failed download switches to live quotes, which registers the market lists.
  data_wapi_signal::GetCommonSignals().sigGetSingleFile(0, rsp);
  EXPECT_TRUE(panel_->controller()->started());
  DuiLib::TNotifyUI msg;
  msg.sType = L"visibleseted";
  msg.pSender = panel_;
  // Hiding the page stops the registration but not live mode itself, so showing it again starts
  // the lists without another download.
  msg.wParam = 0;
  panel_->NotifyPump(msg);
  EXPECT_FALSE(panel_->controller()->started());
  msg.wParam = 1;
  panel_->NotifyPump(msg);
  EXPECT_TRUE(panel_->controller()->started());
}

}  // namespace
