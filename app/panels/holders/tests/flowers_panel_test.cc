// 三星高照 against the local web-API server, whose screen, details, trade
// days and saved condition sets answer as the services do (its today
// 2026-12-30): the option groups, the screen's answers, the saved sets, the
// details and the help link.
#include "app/panels/holders/flowers_panel.h"

#include <gtest/gtest.h>

#include <json/value.h>

#include <string>
#include <vector>

#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace holders {
namespace {

class WindowPump : public DuiLib::CNotifyPump {};

// Settings for the simulated services gather in screens_ and go out together: SetUp puts in the
// date, a test may add more, and Make sends what is still waiting before the panel asks for
// anything. Answers arrive while loops_ runs, so each check of one follows a wait.
class FlowersPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    wapi_test::Peers();
    wapi_test::ResetPeers();
    // The saved sets belong to a token, so Seed has to name this same one for the panel to see
    // them.
    SignedInUser::GetInstance()->SetCentralToken(L"sxgz-test-token");
    Screens()["today"] = "20261230";
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
  }
  void TearDown() override { SignedInUser::GetInstance()->SetCentralToken(L""); }
  // An order of the server's screen services, sent when the next one is made.
  Json::Value& Screens() {
    // After a Send the next call starts an empty order, so settings already sent are not repeated
    // with it.
    if (screens_.isNull() || sent_) {
      screens_ = Json::Value(Json::objectValue);
      sent_ = false;
    }
    return screens_["screens"];
  }
  void Send() {
    ASSERT_TRUE(wapi_test::Peers().sim->Control(screens_));
    // Reached only when the server took the order, as ASSERT returns first; otherwise it stays
    // pending and Make tries again.
    sent_ = true;
  }
  // The token's saved sets, as the service holds them.
  void Seed(const std::vector<std::string>& names) {
    Screens()["seed"]["token"] = "sxgz-test-token";
    Screens()["seed"]["sets"] = Json::Value(Json::arrayValue);
    for (const std::string& name : names)
      screens_["screens"]["seed"]["sets"].append(name);
    Send();
  }
  // Puts a fixed answer in place of the built-in service for one path, until another Route or the
  // server's Reset. The failures set this way therefore come at the end of their tests.
  static void Route(const char* path, const Json::Value& answer) {
    Json::Value order;
    order["route"] = path;
    order["inline"] = answer;
    ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  }
  MarketHushenToolFlowersPanel* Make() {
    if (!sent_)
      Send();
    auto* panel = new MarketHushenToolFlowersPanel(&pm_);
    panel->set_spawn([this](const std::vector<std::string>& argv) {
      spawned_ = argv;
      return true;
    });
    EXPECT_TRUE(panel->Create(host_, &pump_));
    host_->SetPos(RECT{0, 0, 1400, 800});
    // The date arrives with an answer, not with Create; without this wait a test would act while
    // it is still 0.
    EXPECT_TRUE(loops_.RunUntil([&] { return panel->trade_date() != 0; }));
    return panel;
  }
  // Ticks |name| as the user does: the option's own notification follows.
  void Tick(MarketHushenToolFlowersPanel* panel, const wchar_t* name) {
    panel->SetOption(name, true);
    panel->OnOptionChanged(name);
  }
  // The row of |list_setting| at |index|: its text and deletion key.
  static std::pair<std::wstring, std::string> SavedRow(MarketHushenToolFlowersPanel* panel,
                                                       int index) {
    // Nothing here checks for null, so the row at |index| must exist and callers wait for
    // saved_rows first. The key is kept in the text control's user data and is narrowed character
    // by character, which suits ASCII keys.
    DuiLib::CControlUI* c = panel->FindSubControl(L"list_setting");
    auto* list = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"));
    auto* row =
        static_cast<DuiLib::CContainerUI*>(list->GetItemAt(index)->GetInterface(L"Container"));
    DuiLib::CControlUI* text = row->FindSubControl(L"data_text");
    const std::wstring key = text->GetUserData().GetData();
    return {text->GetText().GetData(), std::string(key.begin(), key.end())};
  }
  static std::wstring TileText(MarketHushenToolFlowersPanel* panel, const wchar_t* name) {
    auto* tiles = static_cast<DuiLib::CContainerUI*>(panel->FindSubControl(L"lay_gmcg"));
    auto* tile =
        static_cast<DuiLib::CContainerUI*>(tiles->GetItemAt(0)->GetInterface(L"Container"));
    return tile->FindSubControl(name)->GetText().GetData();
  }
  // Returns a copy of the name, so it can still be compared after the list has been filled again.
  static std::wstring FirstFund(MarketHushenToolFlowersPanel* panel) {
    auto* list = static_cast<DuiLib::CContainerUI*>(panel->FindSubControl(L"list_smzc"));
    auto* row = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(0)->GetInterface(L"Container"));
    return row->FindSubControl(L"name")->GetText().GetData();
  }
  Json::Value screens_;
  bool sent_ = false;
  wapi_test::AppLoopsEnv loops_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  std::vector<std::string> spawned_;
};

TEST_F(FlowersPanelTest, GroupsStayExclusiveAndTheScreenShowsItsAnswers) {
  auto* panel = Make();
  EXPECT_EQ(20261230, panel->trade_date()) << "the newest date";
  EXPECT_EQ(5, panel->flower_page()) << "first view";
  panel->OnSearch();
  EXPECT_EQ(5, panel->flower_page()) << "no condition: nothing runs";

  // The last tick clears both other SMZC options, while op_GGZC belongs to no group with them and
  // stays. The two conditions left make up the text 阳光私募增持+高管增持.
  Tick(panel, L"op_SMZC");
  Tick(panel, L"op_SMZC_NSM");
  Tick(panel, L"op_GGZC");
  Tick(panel, L"op_SMZC_YGSM");
  EXPECT_FALSE(panel->IsOptionSelected(L"op_SMZC"));
  EXPECT_FALSE(panel->IsOptionSelected(L"op_SMZC_NSM"));
  EXPECT_TRUE(panel->IsOptionSelected(L"op_SMZC_YGSM"));
  EXPECT_TRUE(panel->IsOptionSelected(L"op_GGZC")) << "a single condition stays";

  panel->OnSearch();
  EXPECT_EQ(L"阳光私募增持+高管增持", panel->LabelText(L"lbl_selected_text"));
  EXPECT_EQ(L"阳光私募增持", panel->LabelText(L"lbl_smzc"));
  // Page 1 is the wait for the answer; after it 0 shows stocks, 2 an empty result and 3 a failure.
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->flower_page() != 1; }));
  EXPECT_EQ(0, panel->flower_page());
  EXPECT_FALSE(panel->shown().empty());
  const Json::Value log = wapi_test::Peers().sim->Log("/IDR_URL_GET_FLOWSER");
  ASSERT_EQ(1u, log.size());
  const std::string body = log[0]["body"].asString();
  EXPECT_NE(std::string::npos, body.find("\"tradeDate\":\"20261230\"")) << body;
  EXPECT_NE(std::string::npos, body.find("newInstitutionCirHolder")) << body;

  // Another date runs the screen again from the condition text.
  panel->StepDate(-1);
  EXPECT_EQ(20261229, panel->trade_date());
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->flower_page() == 0; }));
  // Flags 2 and 4 are the two conditions of the shown text. The saved set of the same name gives
  // the same pair in the next test but one, without a tick.
  EXPECT_TRUE(panel->condition_set().flags[2] && panel->condition_set().flags[4]);
  EXPECT_EQ(2u, wapi_test::Peers().sim->Log("/IDR_URL_GET_FLOWSER").size());

  // No stock had block trades at par and executives' adds: page 2; a
  // failed screen: page 3.
  Tick(panel, L"op_DZJY_PJ");
  panel->OnSearch();
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->flower_page() != 1; }));
  EXPECT_EQ(2, panel->flower_page());
  EXPECT_TRUE(panel->shown().empty());
  Route("/IDR_URL_GET_FLOWSER", wapi_test::Answer(500, Json::Value()));
  panel->OnSearch();
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->flower_page() != 1; }));
  EXPECT_EQ(3, panel->flower_page());
}

// An answer opens the browser when its id is the one the panel asked with and its link is a web
// address. The first two cases fail by the link, the third by an id one too high. spawned_ is
// cleared for each case, so one start cannot count for the next.
TEST_F(FlowersPanelTest, HelpGoesToTheBrowserOnly) {
  auto* panel = Make();
  panel->OnHelp();
  ASSERT_NE(0, panel->help_id());
  const struct {
    int64_t id;
    const char* link;
    bool opened;
  } kCases[] = {{panel->help_id(), "", false},
                {panel->help_id(), "file:///bin/sh", false},
                {panel->help_id() + 1, "https://help.vska.test/sxgz", false},
                {panel->help_id(), "https://help.vska.test/sxgz", true}};
  for (const auto& c : kCases) {
    spawned_.clear();
    data_wapi_signal::GetFunctionExplainInfoRsp rsp;
    rsp.request.requestId = c.id;
    rsp.link = c.link;
    data_wapi_signal::GetCommonSignals().sigGetFunctionExplainInfo(1, rsp);
    EXPECT_EQ(c.opened, !spawned_.empty()) << c.link;
  }
  EXPECT_EQ("https://help.vska.test/sxgz", spawned_.back());
}

Json::Value Sets(const std::vector<std::pair<std::string, std::string>>& sets) {
  Json::Value list(Json::arrayValue);
  for (const auto& [name, key] : sets) {
    Json::Value set;
    set["conditionName"] = name;
    set["conditionParam"] = "{}";
    set["delItem"] = key;
    list.append(set);
  }
  return wapi_test::Envelope(1, list);
}

// Takes the saved sets through load, run, delete, save, a late delete answer and the limit of ten.
// The blocks build on each other, and the row count goes 2, 1, 2, 1, 10.
TEST_F(FlowersPanelTest, SavedSetsRunSaveAndDeleteByTheirKey) {
  Seed({"阳光私募增持+高管增持", "大宗溢价"});
  auto* panel = Make();
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->condition_page() != 1; }));
  ASSERT_EQ(0, panel->condition_page());
  EXPECT_EQ(2, panel->saved_rows());
  EXPECT_EQ(L"2条", panel->LabelText(L"lbl_record_count"));

  // A saved set runs with its own conditions; the ticks stay untouched.
  panel->SelectSavedSet(L"阳光私募增持+高管增持");
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->flower_page() == 0; }));
  EXPECT_TRUE(panel->condition_set().flags[2] && panel->condition_set().flags[4]);
  EXPECT_FALSE(panel->IsOptionSelected(L"op_SMZC_YGSM"));
  EXPECT_TRUE(panel->FindSubControl(L"btn_saved")->IsVisible()) << "the shown set is saved";

  // Deleting 大宗溢价 asks first and goes by the row's own key.
  std::vector<std::wstring> asked;
  // Takes the place of the confirmation box: it keeps the text and answers yes, so the delete goes
  // ahead.
  panel->set_message_box([&](const std::wstring&, const std::wstring& text, bool) {
    asked.push_back(text);
    return true;
  });
  const auto [name, key] = SavedRow(panel, 1);
  ASSERT_EQ(L"大宗溢价", name);
  panel->DeleteCondition(key, name);
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(L"确认删除\"大宗溢价\"?", asked[0]);
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->saved_rows() == 1; }));
  EXPECT_EQ(L"阳光私募增持+高管增持", SavedRow(panel, 0).first);

  // A new condition saved: the reload lists it as saved.
  Tick(panel, L"op_GGZC");
  panel->OnSearch();
  // The button is visible while the shown condition is among the saved sets. 高管增持 alone is not yet
  // one of them and becomes one through the save and its reload.
  EXPECT_FALSE(panel->FindSubControl(L"btn_saved")->IsVisible());
  panel->SaveCondition();
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->saved_rows() == 2; }));
  EXPECT_EQ(L"高管增持", SavedRow(panel, 1).first);
  EXPECT_TRUE(panel->FindSubControl(L"btn_saved")->IsVisible());
  const Json::Value saves = wapi_test::Peers().sim->Log("/IDR_URL_SAVE_THREE_STAR_CONDITION");
  ASSERT_EQ(1u, saves.size());
  EXPECT_NE(std::string::npos, saves[0]["body"].asString().find("managerAdd"));

  // A late delete answer lands after a reload has moved its row: the row
  // of its key goes, not the one now at the clicked place.
  Json::Value late = wapi_test::Envelope(1, Json::Value());
  // The 600 ms let the reload finish first. The rows are kept, moved before it and moved, kept
  // after it, so the clicked place 1 then holds kept. Removal by place would take the wrong row;
  // the key still finds moved.
  late["delay_ms"] = 600;
  Route("/IDR_URL_DELETE_THREE_STAR_CONDITION", late);
  const auto [kept, kept_key] = SavedRow(panel, 0);
  const auto [moved, moved_key] = SavedRow(panel, 1);
  panel->DeleteCondition(moved_key, moved);
  Json::Value reordered(Json::arrayValue);
  for (const auto& [n, k] : {std::make_pair(moved, moved_key), std::make_pair(kept, kept_key)}) {
    Json::Value set;
    set["conditionName"] = sysapi::WideToUtf8(n);
    set["conditionParam"] = "{}";
    set["delItem"] = k;
    reordered.append(set);
  }
  Route("/IDR_URL_GET_THREE_STAR_CONDITION", wapi_test::Envelope(1, reordered));
  panel->RequestSavedSets();
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->saved_rows() == 1; }));
  EXPECT_EQ(L"阳光私募增持+高管增持", SavedRow(panel, 0).first);

  // Ten sets: the box, no request.
  ASSERT_TRUE(wapi_test::Peers().sim->Reset());  // the service's store again
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i)
    ten.push_back("条件" + std::to_string(i));
  Seed(ten);
  panel->RequestSavedSets();
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->saved_rows() == 10; }));
  asked.clear();
  // The count is checked before a request goes out: with ten rows there is one message and nothing
  // in the save log.
  panel->SaveCondition();
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(L"常用选股条件不能超过10条，请删除后再保存！", asked[0]);
  EXPECT_TRUE(wapi_test::Peers().sim->Log("/IDR_URL_SAVE_THREE_STAR_CONDITION").empty());
}

TEST_F(FlowersPanelTest, DetailsFillTheirSectionsForTheLatestStockOnly) {
  // Set before Make, which sends it together with the date.
  Screens()["detail_delay_ms"] = 500;
  auto* panel = Make();
  Tick(panel, L"op_SMZC_YGSM");
  panel->OnSearch();
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->flower_page() == 0; }));

  // 中国石油's answer comes late, after 浦发银行's: it is not shown.
  panel->OnStockSelected(1, "601857");
  panel->OnStockSelected(1, "600000");
  // The loading page shows as soon as a stock is chosen, so the wait below cannot end on an older
  // page.
  EXPECT_EQ(1, panel->detail_page());
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->detail_page() != 1; }));
  ASSERT_EQ(0, panel->detail_page());
  ASSERT_EQ(3, panel->section_items(L"list_smzc"));
  DuiLib::CControlUI* list = panel->FindSubControl(L"list_smzc");
  // The list is sized to its rows and its parent has to grow with it, staying 40 higher: 165
  // against 125.
  EXPECT_EQ(125, list->GetFixedHeight());
  EXPECT_EQ(165, list->GetParent()->GetFixedHeight());
  const std::wstring fund = FirstFund(panel);
  // Both stocks were asked (the server logs the late one as it answers);
  // the late answer lands and changes nothing.
  EXPECT_TRUE(loops_.RunUntil(
      [] { return wapi_test::Peers().sim->Log("/IDR_URL_THREE_STAR_DETAIL").size() == 2u; }));
  // A condition that is never met makes this a plain wait of 900 ms, longer than the 500 ms delay,
  // so the late answer is handled within it. The result is false by design and is dropped.
  loops_.RunUntil([] { return false; }, std::chrono::milliseconds(900));
  EXPECT_EQ(fund, FirstFund(panel)) << "the late answer is ignored";

  // 万科A had no holder change of these kinds: page 2 while 公募 is off.
  panel->OnStockSelected(0, "000002");
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->detail_page() != 1; }));
  EXPECT_EQ(2, panel->detail_page());

  // 公募重仓 on: its one tile; a STAR stock has no fund report.
  Tick(panel, L"op_GMCG");
  // The tick takes effect through a new search. 000002, which led to page 2 above, now gives page
  // 0, because the fund tile is shown even without a report and its date then reads 日期解析失败.
  panel->OnSearch();
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->flower_page() != 1; }));
  const struct {
    int16_t market;
    const char* code;
    const wchar_t* date;
  } kCases[] = {{1, "600000", L"2026年第3季度"},
                {1, "688981", L"日期解析失败"},
                {0, "000002", L"日期解析失败"}};
  for (const auto& c : kCases) {
    panel->OnStockSelected(c.market, c.code);
    ASSERT_TRUE(loops_.RunUntil([&] { return panel->detail_page() != 1; }));
    EXPECT_EQ(0, panel->detail_page()) << c.code;
    ASSERT_EQ(1, panel->section_items(L"lay_gmcg"));
    EXPECT_EQ(c.date, TileText(panel, L"lbl_gmcg_date")) << c.code;
  }
  Route("/IDR_URL_THREE_STAR_DETAIL", wapi_test::Answer(500, Json::Value()));
  panel->OnStockSelected(1, "600000");
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->detail_page() != 1; }));
  EXPECT_EQ(3, panel->detail_page());
}

}  // namespace
}  // namespace holders
