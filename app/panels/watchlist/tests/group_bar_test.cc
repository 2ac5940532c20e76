// The group bar's controls, the name dialog and the my-stocks page's bar
// and menus, headless over the built skin package.
#include "app/panels/watchlist/market_mine_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/watchlist/group_name_dialog.h"
#include "app/panels/watchlist/zxg_group_controls.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/webapi/signal_hubs.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/not_available.h"
#include "platform/sysapi/encoding.h"

namespace {

// Sets only the type and the point. Tests that need a button press, a move and a release build
// three events and feed them to the control in that order.
DuiLib::TEventUI Mouse(int type, int x, int y) {
  DuiLib::TEventUI e;
  e.Type = type;
  e.ptMouse = POINT{x, y};
  return e;
}

// Counts what the controls' events deliver. Each handler returns true through the comma operator
// after its increment, so the statement both counts and answers.
struct Counter {
  int clicks = 0, drags = 0, right = 0, deletes = 0;
  std::vector<std::pair<int, int>> moves;
  bool Click(void*) { return ++clicks, true; }
  bool Drag(void*) { return ++drags, true; }
  bool Right(void*) { return ++right, true; }
  bool Delete(void*) { return ++deletes, true; }
  // The event's argument is a pointer to an index pair. The pair is copied here, so the list stays
  // valid after the sender's pair is gone.
  bool Moved(void* p) {
    moves.push_back(*static_cast<std::pair<int, int>*>(p));
    return true;
  }
};

TEST(GroupControlsTest, NameButtonTellsClicksFromDragsByHorizontalMovement) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  CContainerzxgExUI item;
  COptionExUI* b = item.name_button();
  b->SetVisible(true);
  b->SetPos(RECT{0, 0, 100, 28}, false);
  Counter c;
  b->OnClick += DuiLib::MakeDelegate(&c, &Counter::Click);
  b->OnDragEnd += DuiLib::MakeDelegate(&c, &Counter::Drag);
  b->OnRightClick += DuiLib::MakeDelegate(&c, &Counter::Right);
  const struct {
    int up_x, up_y;
    int clicks, drags;
  } kCases[] = {
      {12, 60, 1, 0},  // Vertical only: a click.
      {12, 10, 1, 0},  // Two pixels: still a click.
      {40, 10, 0, 1},  // Horizontal: a drag.
      {-20, 10, 0, 1},
  };
  // Each press starts at x 10, so the releases lie 2, 2, 30 and -30 pixels away horizontally. The
  // first case also moves 50 pixels down, which must not count as a drag.
  for (const auto& k : kCases) {
    // Assigning a fresh value keeps the object's address, so the delegates bound to &c go on
    // counting into it.
    c = Counter{};
    auto down = Mouse(DuiLib::UIEVENT_BUTTONDOWN, 10, 10);
    auto move = Mouse(DuiLib::UIEVENT_MOUSEMOVE, k.up_x, k.up_y);
    auto up = Mouse(DuiLib::UIEVENT_BUTTONUP, k.up_x, k.up_y);
    b->DoEvent(down);
    b->DoEvent(move);
    // The moving mark is set by press and move alone, before the release decides between click and
    // drag. It therefore holds for the two-pixel cases as well.
    EXPECT_TRUE(item.moving());
    b->DoEvent(up);
    EXPECT_EQ(c.clicks, k.clicks) << k.up_x << "," << k.up_y;
    EXPECT_EQ(c.drags, k.drags) << k.up_x << "," << k.up_y;
  }
  // The button spans x 0 to 100, so a right-button release at 150 is outside it and must not open
  // anything; the one at 50 counts.
  auto outside = Mouse(DuiLib::UIEVENT_RBUTTONUP, 150, 10);
  auto inside = Mouse(DuiLib::UIEVENT_RBUTTONUP, 50, 10);
  b->DoEvent(outside);
  EXPECT_EQ(c.right, 0);
  b->DoEvent(inside);
  EXPECT_EQ(c.right, 1);
  // The delete button acts on the button down.
  CDelButtonExUI* del = item.delete_button();
  del->SetPos(RECT{0, 0, 16, 19}, false);
  del->OnDelete += DuiLib::MakeDelegate(&c, &Counter::Delete);
  // No button-up follows. A delete count of 1 after the press alone shows that the control does
  // not wait for the release.
  auto press = Mouse(DuiLib::UIEVENT_BUTTONDOWN, 5, 5);
  del->DoEvent(press);
  EXPECT_EQ(c.deletes, 1);
  EXPECT_EQ(item.name_edit()->GetName().str(), L"edit_group");
  EXPECT_EQ(item.name, L"新建分组");
}

// The bar holds plain controls before and after the group items, and a drag may reorder only the
// groups behind the default one. The indexes reported to OnItemMoved count all children of the
// bar, not just the groups.
TEST(GroupControlsTest, BarMovesTheDraggedItemBetweenItsFixedChildren) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  // Builds kLeadingFixed plain controls, then the groups with ids from 0, then two plain controls
  // at the end. |items| keeps the groups in their creation order, so its indexes still name the
  // same items after a move inside the bar.
  auto make_bar = [](int groups, CZXGTabLayoutUI* bar, std::vector<CContainerzxgExUI*>* items) {
    for (int i = 0; i < CZXGTabLayoutUI::kLeadingFixed; ++i)
      bar->Add(new DuiLib::CControlUI);
    for (int g = 0; g < groups; ++g) {
      auto* item = new CContainerzxgExUI;
      item->group_id = g;
      bar->Add(item);
      // No layout pass runs here, so the places are set by hand: 150 pixels apart and 146 wide,
      // giving 0 to 146, 150 to 296 and 300 to 446. The x values passed to DragMove are chosen
      // against these.
      item->SetPos(RECT{g * 150, 0, g * 150 + 146, 28}, false);
      items->push_back(item);
    }
    bar->Add(new DuiLib::CControlUI);
    bar->Add(new DuiLib::CControlUI);
  };
  {
    CZXGTabLayoutUI bar;
    std::vector<CContainerzxgExUI*> items;
    make_bar(3, &bar, &items);
    Counter c;
    bar.OnItemMoved += DuiLib::MakeDelegate(&c, &Counter::Moved);
    // DragMove gets only a point; the moving mark tells it which item is being dragged.
    items[2]->set_moving(true);
    bar.DragMove(160, 10);  // Over the item at index 8.
    ASSERT_EQ(c.moves.size(), 1u);
    // The new index comes first, the old one second: items[2] stood at 9 and takes 8, which pushes
    // items[1] from 8 to 9.
    EXPECT_EQ(c.moves[0], std::make_pair(8, 9));
    EXPECT_EQ(bar.GetItemAt(8), items[2]);
    EXPECT_EQ(bar.GetItemAt(9), items[1]);
    // Onto the default group's place (index 7), or the default group
    // itself: nothing moves.
    items[1]->set_moving(true);
    bar.DragMove(10, 10);
    // The mark is cleared by hand because no button-up reaches the item, so the next call is about
    // the default group and not this item.
    items[1]->set_moving(false);
    items[0]->set_moving(true);
    bar.DragMove(310, 10);
    EXPECT_EQ(c.moves.size(), 1u);
  }
  {
    // Ten children (one group besides the default group's): nothing to reorder.
    CZXGTabLayoutUI bar;
    std::vector<CContainerzxgExUI*> items;
    make_bar(2, &bar, &items);
    Counter c;
    bar.OnItemMoved += DuiLib::MakeDelegate(&c, &Counter::Moved);
    // Here the point at x 10 lies on the default group, and the dragged item is the only other
    // group, so no move may be reported.
    items[1]->set_moving(true);
    bar.DragMove(10, 10);
    EXPECT_TRUE(c.moves.empty());
  }
}

// ---- The name dialog ---------------------------------------------------------

class GroupNameTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dialog_test::LoadSkin()); }
  std::vector<HttpRequestZxgGroupInfo> sent_;
};

TEST_F(GroupNameTest, RefusesBlankNamesAndSendsTheEncodedName) {
  GroupName dialog(nullptr, true, -1);
  // The sender is replaced, so a submitted request lands in sent_ and its fields can be compared
  // without any web call.
  dialog.SetSender([this](const HttpRequestZxgGroupInfo& r) { sent_.push_back(r); });
  ASSERT_TRUE(dialog.CreateDialogWindow());
  dialog.SetName(L"   ");
  dialog.Submit();
  EXPECT_EQ(dialog.tip(), L"*请输入分组名称");
  EXPECT_TRUE(sent_.empty());
  dialog.SetName(L"自选1");
  dialog.Submit();
  ASSERT_EQ(sent_.size(), 1u);
  // The body carries the name as percent-encoded UTF-8: 自 is %E8%87%AA, 选 is %E9%80%89, and the
  // plain digit 1 follows, which is why the text reads %891. The same name travels in text2 as
  // GBK, checked below.
  EXPECT_NE(sent_[0].body.find(L"&groupName=%E8%87%AA%E9%80%891&defaultGroup=1"),
            std::wstring::npos)
      << sent_[0].body;
  EXPECT_TRUE(sent_[0].isNew);
  EXPECT_EQ(sent_[0].text2, sysapi::WideToGbk(L"自选1"));
  EXPECT_EQ(dialog.tip(), L"添加中...");
  // After a submit the controls stay disabled and the request's id is kept as pending. Only an
  // answer with that id, or the timeout, ends this state.
  EXPECT_FALSE(dialog.controls_enabled());
  EXPECT_EQ(dialog.pending_id(), sent_[0].requestId);
  dialog.SetName(L"a b");
  // BuildBody is called directly, without a dialog or a submit, to show that a space inside a name
  // is encoded as a plus sign.
  EXPECT_NE(GroupName::BuildBody("a b", true, -1).find(L"groupName=a+b&"), std::wstring::npos);
  ::DestroyWindow(dialog.GetHWND());
}

TEST_F(GroupNameTest, AnswersEndTheDialogOrShowWhyNot) {
  // |success| is the answer's result flag, |error| its errorText and |status| its statusText. A
  // code such as 400002 is read from errorText although the call itself succeeded, while 400009
  // comes in statusText of a failed call. Anything else falls back to the add or the rename
  // wording.
  const struct {
    bool add;
    bool success;
    std::string error;
    std::wstring status;
    std::wstring tip;
    bool limit;
  } kCases[] = {
      {true, true, "400002", L"", L"*自选股分组有重名", false},
      {true, true, "400001", L"", L"", true},
      {true, true, "500", L"", L"*添加失败，请重试", false},
      {false, true, "500", L"", L"*修改失败，请重试", false},
      {true, false, "", L"400009", L"*系统繁忙,请稍后重试", false},
      {false, false, "", L"", L"*修改失败，请重试", false},
  };
  for (const auto& c : kCases) {
    // Adding goes with group id -1, renaming with the id of an existing group, here 3.
    GroupName dialog(nullptr, c.add, c.add ? -1 : 3);
    dialog.SetSender([this](const HttpRequestZxgGroupInfo& r) { sent_.push_back(r); });
    ASSERT_TRUE(dialog.CreateDialogWindow());
    dialog.SetName(L"科技");
    dialog.Submit();
    data_wapi_signal::EditZxgGroupRsp other;
    // This answer carries the duplicate-name code under a foreign id. If the dialog took it, the
    // request would no longer be pending and the real answer below would be lost.
    other.request.requestId = dialog.pending_id() + 100;
    other.errorText = "400002";
    dialog.OnEditZxgGroupRsp(1, other);  // Another request's answer.
    data_wapi_signal::EditZxgGroupRsp rsp;
    rsp.request.requestId = dialog.pending_id();
    rsp.errorText = c.error;
    rsp.statusText = c.status;
    dialog.OnEditZxgGroupRsp(c.success ? 1 : 0, rsp);
    // Runs the messages the answer may have posted before the dialog's state is read.
    dialog_test::Pump();
    EXPECT_EQ(dialog.limit(), c.limit) << c.error;
    // In the limit case only the limit flag is checked, since the tip and the controls matter only
    // for a dialog that stays open for another try.
    if (!c.limit) {
      EXPECT_EQ(dialog.tip(), c.tip) << c.error;
      EXPECT_TRUE(dialog.controls_enabled()) << c.error;
    }
    // An answer may already have closed the window, so it is destroyed only if it still exists,
    // and before |dialog| leaves scope at the end of the pass.
    if (dialog.GetHWND() && ::IsWindow(dialog.GetHWND()))
      ::DestroyWindow(dialog.GetHWND());
  }
}

TEST_F(GroupNameTest, ALostAnswerEnablesTheDialogAgain) {
  GroupName dialog(nullptr, true, -1);
  dialog.SetSender([this](const HttpRequestZxgGroupInfo& r) { sent_.push_back(r); });
  dialog.SetAnswerTimeout(std::chrono::milliseconds(30000));
  ASSERT_TRUE(dialog.CreateDialogWindow());
  // No name is set before this submit, yet it goes through, so the add dialog must open with a
  // name that is not blank.
  dialog.Submit();
  ASSERT_FALSE(dialog.controls_enabled());
  // Read before the timeout, so that the late answer below carries the id the request really had.
  const int64_t id = dialog.pending_id();
  dialog.OnAnswerTimeout();  // What the 30 s timer does.
  EXPECT_TRUE(dialog.controls_enabled());
  EXPECT_EQ(dialog.tip(), L"*添加失败，请重试");
  // Apart from its id this answer is a plain success without error text. If it were taken, the
  // failure tip could not stay.
  data_wapi_signal::EditZxgGroupRsp late;
  late.request.requestId = id;
  dialog.OnEditZxgGroupRsp(1, late);
  dialog_test::Pump();
  EXPECT_EQ(dialog.tip(), L"*添加失败，请重试") << "a late answer is not taken";
  ::DestroyWindow(dialog.GetHWND());
}

// ---- The page's bar and menus --------------------------------------------------

class WindowPump : public DuiLib::CNotifyPump {};

// Builds the my-stocks page over six groups without a main window. Groups, store and listing
// lookup are process-wide, so SetUp fills them before the panel is created and TearDown resets
// them for the next test. Prompts and delete requests are caught in vectors.
class MinePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    // The control factory is a singleton that outlives each test, so a class is registered only
    // the first time. It must be known before Create, which builds the page's controls.
    if (!factory->IsRegistered(L"CGridCtrlUI"))
      factory->RegistControl(L"CGridCtrlUI", &CGridCtrlUI::Create);
    for (const watchlist::GroupControlClass& c : watchlist::GroupControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    data_center::SetMarketStore(&bridge_);
    // Treats every code as listed, so the rows do not depend on a loaded stock table.
    SetZxgListedLookup([](short, const std::wstring&) { return true; });
    ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
    center->plate_list.clear();
    const wchar_t* names[] = {L"默认", L"科技", L"空组", L"新能源汽车", L"医药", L"白酒"};
    for (int id = 0; id < 6; ++id) {
      ZxgPlateInfo p;
      p.id = id;
      p.name = names[id];
      // Id 0 is the default group and gets userGroup 0; the other five are the user's own. Ids
      // equal the positions in |names|.
      p.userGroup = id == 0 ? 0 : 1;
      center->plate_list.push_back(p);
    }
    // Only group 1 gets a stock. That gives its tab the count in 科技(1) and makes its deletion ask
    // first, while group 2 stays empty and is deleted without a question.
    ZxgGroupStore::GetGroup(1).SetRows({ZxgStockRecord(1, L"600000", L"", L"")});
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MarketMinePanel(&pm_);
    // Stands in for the message box, which would block the test: it records the body and answers
    // with answer_, which is true, meaning OK.
    panel_->SetPrompt([this](const std::wstring&, const std::wstring& body, bool ok_cancel) {
      prompts_.push_back(body);
      return answer_;
    });
    panel_->SetDeleteSender([this](const HttpRequestZxgGroupInfo& r) { deletes_.push_back(r); });
    ASSERT_TRUE(panel_->Create(host_, &pump_));
  }
  // Runs while the panel still exists, since the members are destroyed only afterwards. The global
  // store pointer has to be reset here because it points at bridge_, which dies with the fixture.
  void TearDown() override {
    for (int id = 0; id < 6; ++id)
      ZxgGroupStore::GetGroup(id).Clear();
    ZxgMgrCenter::GetInstance()->plate_list.clear();
    SetZxgListedLookup(nullptr);
    data_center::SetMarketStore(nullptr);
  }
  // Gives the bar its width by hand, as no window lays it out, and then lets the page choose the
  // tabs that fit.
  void Layout(int width) {
    panel_->bar()->SetPos(RECT{0, 0, width, 40}, false);
    panel_->RelayoutGroupTabs();
  }
  // Visibility in the order of the page's items, so a position here is an index into items(),
  // which stops matching the group id once a group is deleted.
  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (const CContainerzxgExUI* item : panel_->items())
      out.push_back(item->IsVisible());
    return out;
  }
  data_center::CPTDBMarketStore bridge_{data_center::CPTDBEngine::GetInstance()};
  // Declared before pm_ and therefore destroyed after it, so the pump outlives the controls that
  // were created with it.
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketMinePanel* panel_ = nullptr;
  std::vector<std::wstring> prompts_;
  std::vector<HttpRequestZxgGroupInfo> deletes_;
  bool answer_ = true;
};

TEST_F(MinePanelTest, TabsFitTheBarAndTheCurrentGroupStaysVisible) {
  ASSERT_EQ(panel_->items().size(), 6u);
  const CContainerzxgExUI* def = panel_->items()[0];
  EXPECT_EQ(def->GetFixedWidth(), 86);
  EXPECT_EQ(def->name_button()->GetFixedWidth(), 79);
  EXPECT_EQ(panel_->items()[1]->GetFixedWidth(), 146);
  EXPECT_EQ(panel_->items()[1]->name_button()->GetText().str(), L"科技(1)");
  // A name over 8 GBK bytes has its tooltip; its count label shortens it.
  EXPECT_EQ(panel_->items()[3]->name_button()->GetToolTip().str(), L"新能源汽车");
  // 科技 takes 4 bytes in GBK, so it fits and needs no tooltip.
  EXPECT_EQ(panel_->items()[1]->name_button()->GetToolTip().str(), L"");
  // Five characters are 10 GBK bytes; cutting to 8 leaves four of them. Eight ASCII letters are
  // exactly 8 bytes and stay whole, as the next check shows.
  EXPECT_EQ(MarketMinePanel::ShortenGroupName(L"新能源汽车"), L"新能源汽");
  EXPECT_EQ(MarketMinePanel::ShortenGroupName(L"abcdefgh"), L"abcdefgh");

  Layout(600);  // fit 3: items 0 to 3.
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, true, false, false}));
  // The fit of 3 counts the tabs beside the default one. The selected group 5 lies beyond them and
  // takes the last of the three places, so items 1, 2 and 5 show and item 3 gives way.
  panel_->SelectGroup(5);
  panel_->RelayoutGroupTabs();
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false, true}));
  // Narrower than 288: fit 0, nothing changes.
  Layout(287);
  EXPECT_EQ(panel_->FitCount(287), 0);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false, true}));
  // The default group has no menu.
  panel_->ShowGroupOptionMenu(panel_->items()[0]->name_button());
  EXPECT_EQ(panel_->right_clicked(), nullptr);
}

TEST_F(MinePanelTest, AGuestsBarKeepsEveryTabAndNoAddButton) {
  Layout(600);
  ASSERT_EQ(Shown(), (std::vector<bool>{true, true, true, true, false, false}));
  // The guest's page: no add button, and the bar fits nothing.
  DuiLib::CControlUI* add = panel_->FindSubControl(L"addzxggroupbtn");
  ASSERT_NE(add, nullptr);
  add->SetVisible(false);
  for (CContainerzxgExUI* item : panel_->items())
    item->SetVisible(true);
  panel_->bar()->SetPos(RECT{0, 0, 450, 40}, false);
  // At their fixed widths the six tabs need 86 + 5 * 146 = 816 pixels, far more than 450. Still
  // none is hidden, and the call returns false.
  EXPECT_FALSE(panel_->RelayoutGroupTabs());
  EXPECT_EQ(Shown(), std::vector<bool>(6, true));
}

TEST_F(MinePanelTest, DeleteAnswerRemovesTheGroupItNamed) {
  // An empty group goes without asking; one with stocks asks first.
  panel_->set_right_clicked(panel_->items()[2]->name_button());
  panel_->DeleteGroupOption();
  EXPECT_TRUE(prompts_.empty());
  ASSERT_EQ(deletes_.size(), 1u);
  // The request's tag holds the id of the group to delete. The answer brings the request back,
  // which is how the page later knows the group.
  EXPECT_EQ(deletes_[0].tag, 2);
  EXPECT_NE(deletes_[0].body.find(L"&defaultGroup=1&productId="), std::wstring::npos);
  // The user right-clicks another group before the answer comes.
  panel_->set_right_clicked(panel_->items()[1]->name_button());
  data_wapi_signal::EditZxgGroupRsp stale;
  // The id is off by 7 while the tag names an existing group. If the page matched by tag alone,
  // group 1 would vanish here.
  stale.request.requestId = deletes_[0].requestId + 7;
  stale.request.tag = 1;
  data_wapi_signal::GetZxgSignals().sigDeleteZxgGroup(1, stale);
  EXPECT_EQ(panel_->items().size(), 6u) << "another request's answer";
  data_wapi_signal::EditZxgGroupRsp ok;
  // Answers with the request itself, so both id and tag 2 match. Group 2 must go although the
  // right-clicked button now belongs to group 1.
  ok.request = deletes_[0];
  data_wapi_signal::GetZxgSignals().sigDeleteZxgGroup(1, ok);
  ASSERT_EQ(panel_->items().size(), 5u);
  for (const CContainerzxgExUI* item : panel_->items())
    EXPECT_NE(item->group_id, 2);
  EXPECT_EQ(panel_->current_group(), 0);

  // 科技 holds a stock: asked, refused (400009: busy), then a retry.
  panel_->set_right_clicked(panel_->items()[1]->name_button());
  // The removed item stood at index 2, so index 1 is still 科技. The recorded prompt is the
  // question, and its OK lets the second request out.
  panel_->DeleteGroupOption();
  ASSERT_EQ(prompts_.size(), 1u);
  ASSERT_EQ(deletes_.size(), 2u);
  data_wapi_signal::EditZxgGroupRsp busy;
  busy.request = deletes_[1];
  busy.statusText = L"400009";
  data_wapi_signal::GetZxgSignals().sigDeleteZxgGroup(0, busy);
  EXPECT_EQ(prompts_.back(), L"系统繁忙,请稍后重试");
  // A busy answer only shows its text; it sends nothing by itself, so the count stays at 2.
  EXPECT_EQ(deletes_.size(), 2u);
  // The right-clicked button survived the busy answer, so the command can run again without a new
  // right-click. It sends the third request.
  panel_->DeleteGroupOption();
  data_wapi_signal::EditZxgGroupRsp refused;
  refused.request = deletes_[2];
  data_wapi_signal::GetZxgSignals().sigDeleteZxgGroup(0, refused);
  EXPECT_EQ(prompts_.back(), L"删除分组失败，是否重试");
  // The refusal without a status code asks whether to retry, and the OK sends a fourth request at
  // once. It has a new id, which becomes the pending one, so another answer to the third request
  // would no longer match.
  ASSERT_EQ(deletes_.size(), 4u);
  EXPECT_NE(deletes_[3].requestId, deletes_[2].requestId);
  EXPECT_EQ(panel_->pending_delete_id(), deletes_[3].requestId);
}

TEST_F(MinePanelTest, GridMenuCommandsCheckTheirTargets) {
  const std::vector<HQRowIndex> rows = {{1, "600000", "N"}};
  // The last field is the target group. It is 0, the group the page shows, so the move has nowhere
  // to go and is refused.
  MenuZxgClick move{1, L"600000", L"N", L"menu_move", 0};
  EXPECT_FALSE(panel_->OnGridMenuCommand(move, rows)) << "to the group it is in";
  panel_->grid()->SetVisible(false);
  MenuZxgClick remove{1, L"600000", L"N", L"menu_remove", 0};
  EXPECT_FALSE(panel_->OnGridMenuCommand(remove, rows)) << "no grid shown";
  panel_->grid()->SetVisible(true);
  std::vector<std::wstring> notices;
  // The sink is process-wide and the lambda refers to the local |notices|, so the old one must be
  // put back before the test returns. Only EXPECT checks stand in between, since an ASSERT could
  // leave early.
  fw::NotAvailableSink old =
      fw::SetNotAvailableSink([&](const std::wstring& n) { notices.push_back(n); });
  MenuZxgClick warn{1, L"600000", L"N", L"menu_warn", 0};
  EXPECT_TRUE(panel_->OnGridMenuCommand(warn, rows));
  EXPECT_TRUE(notices.empty()) << "预警 opens the main panel's alert window, no notice";
  fw::SetNotAvailableSink(old);
}

TEST_F(MinePanelTest, MainWindowStatesStartAndStopTheQuotes) {
  // Minimised (0) and hidden (3) stop; restored, shown, moved, sized,
  // activated and deactivated (1, 2, 4 to 7) start again.
  const struct {
    int state;
    const wchar_t* action;
  } kCases[] = {{0, L"data stopped"}, {4, L"data started"}, {3, L"data stopped"},
                {5, L"data started"}, {6, L"data started"}, {7, L"data started"},
                {1, L"data started"}};
  // One panel runs through all rows, so each state acts on what the previous one left. States 6, 7
  // and 1 follow a start and therefore show that they do not stop the data.
  for (const auto& c : kCases) {
    panel_->OnMainWndShowStateChanged(c.state, pm_.GetPaintWindow());
    ASSERT_FALSE(panel_->action_log().empty());
    EXPECT_EQ(panel_->action_log().back(), c.action) << c.state;
    EXPECT_EQ(panel_->model()->list_visible(), c.state != 0 && c.state != 3) << c.state;
  }
  // A hidden page is left alone.
  panel_->OnVisibleChanged(false);
  // Taken after the page was hidden, because hiding may write its own entry. State 4 would start
  // the data on a visible page; here the log must not grow.
  const size_t before = panel_->action_log().size();
  panel_->OnMainWndShowStateChanged(4, pm_.GetPaintWindow());
  EXPECT_EQ(panel_->action_log().size(), before);
  EXPECT_EQ(ZxgMgrCenter::GetInstance()->current_group, 0);
}

}  // namespace

// ---- The grid's stock menu ---------------------------------------------------------

namespace {

// A small real window whose paint manager is opened to the tests. The menu needs it as its parent
// manager, and the layout named "sender" receives the menu's commands.
class MenuHost : public DuiLib::WindowImplBase {
 public:
  DuiLib::CPaintManagerUI& pm() { return m_pm; }

 protected:
  // Returns the markup itself instead of a file name; DuiLib parses a string that starts with "<"
  // directly.
  DuiLib::CDuiString GetSkinFile() override {
    return _T("<Window size=\"300,200\"><VerticalLayout name=\"sender\"/></Window>");
  }
  LPCTSTR GetWindowClassName() const override { return _T("MenuZxgTestHost"); }
};

class MenuZxgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    host_ = new MenuHost;
    ASSERT_NE(nullptr, host_->Create(nullptr, _T("host"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
    dialog_test::Pump();
    sender_ = host_->pm().FindControl(L"sender");
    ASSERT_NE(sender_, nullptr);
    sender_->OnNotify += DuiLib::MakeDelegate(this, &MenuZxgTest::OnSender);
  }
  // The order matters. The menus are closed and their messages run first, then the global observer
  // lets go of the host's paint manager, and only then are the window and the host object
  // destroyed.
  void TearDown() override {
    DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
        DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});
    dialog_test::Pump();
    DuiLib::CMenuWnd::GetGlobalContextMenuObserver().SetManger(nullptr);
    ::DestroyWindow(host_->GetHWND());
    dialog_test::Pump();
    delete host_;
  }
  // Both parameters are pointers that belong to the notifying menu: lParam the click, wParam the
  // selected rows. They are turned into text at once, as command, tag and row count, so
  // "menu_add:2:1" is a copy to group 2 with one row.
  bool OnSender(void* p) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(p);
    if (msg->sType == L"gridlist_menu") {
      auto* click = reinterpret_cast<MenuZxgClick*>(msg->lParam);
      auto* rows = reinterpret_cast<std::vector<HQRowIndex>*>(msg->wParam);
      clicks_.push_back(click->command + L":" + std::to_wstring(click->tag) + L":" +
                        std::to_wstring(rows->size()));
    }
    return true;
  }
  // Opens the menu for 600000 with |selected| rows coded 600000, 600001 and so on. |groups| are
  // the (name, id) pairs offered as targets. The menu is not deleted by the tests; the
  // kMenuCloseAll broadcast closes it.
  CMenuZXG* Open(std::vector<std::pair<std::wstring, int>> groups, int selected) {
    std::vector<HQRowIndex> rows;
    for (int i = 0; i < selected; ++i)
      rows.push_back({1, "60000" + std::to_string(i), "N"});
    auto* menu = new CMenuZXG(sender_, 1, L"600000", L"浦发银行", std::move(groups), rows);
    menu->Show(L"menu_layout/menu_zxg.xml", POINT{10, 10}, &host_->pm());
    return menu;
  }
  MenuHost* host_ = nullptr;
  DuiLib::CControlUI* sender_ = nullptr;
  std::vector<std::wstring> clicks_;
};

TEST_F(MenuZxgTest, ItemsFollowTheSelectionAndTheOtherGroups) {
  const struct {
    int selected;
    std::vector<std::pair<std::wstring, int>> groups;
    bool single_items;  // 查看, 置顶 and 预警 enabled.
    int group_items;    // Children of 复制到 (-1: the item is gone).
  } kCases[] = {
      {1, {{L"默认", 0}, {L"空组", 2}}, true, 2},
      {2, {{L"空组", 2}}, false, 1},
      {1, {}, true, -1},
  };
  for (const auto& c : kCases) {
    CMenuZXG* menu = Open(c.groups, c.selected);
    DuiLib::CPaintManagerUI* pm = menu->GetManager();
    for (const wchar_t* n : {L"menu_check", L"menu_move_to_top", L"menu_warn"}) {
      ASSERT_NE(pm->FindControl(n), nullptr) << n;
      EXPECT_EQ(pm->FindControl(n)->IsEnabled(), c.single_items) << n << " " << c.selected;
    }
    EXPECT_TRUE(pm->FindControl(L"menu_warn")->IsVisible());
    EXPECT_TRUE(pm->FindControl(L"menu_remove")->IsEnabled());
    // The item may be missing, so FindControl's result is tested before GetInterface is called on
    // it.
    auto* add = static_cast<DuiLib::CMenuElementUI*>(
        pm->FindControl(L"menu_add") ? pm->FindControl(L"menu_add")->GetInterface(L"MenuElement")
                                     : nullptr);
    // Without another group there is no target, so both the copy and the move item are taken out
    // of the menu rather than disabled.
    if (c.group_items < 0) {
      EXPECT_EQ(add, nullptr);
      EXPECT_EQ(pm->FindControl(L"menu_move"), nullptr);
    } else {
      ASSERT_NE(add, nullptr);
      EXPECT_EQ(add->GetCount(), c.group_items);
    }
    // The observer is global, so each pass closes its menu before the next one opens.
    DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
        DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});
    dialog_test::Pump();
  }
}

TEST_F(MenuZxgTest, AClickComesBackToTheSenderWithItsGroupAndRows) {
  CMenuZXG* menu = Open({{L"默认", 0}, {L"空组", 2}}, 1);
  auto* add = static_cast<DuiLib::CMenuElementUI*>(
      menu->GetManager()->FindControl(L"menu_add")->GetInterface(L"MenuElement"));
  ASSERT_NE(add, nullptr);
  ASSERT_EQ(add->GetCount(), 2);
  // The list is complete before the first click, so no item is looked up in a menu that has
  // already handled one. The cast gives all three elements the same pointer type, which the braces
  // require.
  for (DuiLib::CControlUI* item : {add->GetItemAt(1), static_cast<DuiLib::CControlUI*>(add),
                                   menu->GetManager()->FindControl(L"menu_remove")}) {
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_ITEMCLICK;
    msg.pSender = item;
    // Raises the item's click notification directly, without mouse input. The first item answers
    // with tag 2, the id of 空组, and not with its position 1 in the submenu; the remove command
    // carries tag 0.
    item->OnNotify(&msg);
  }
  // The element with a submenu only opens it.
  EXPECT_EQ(clicks_, (std::vector<std::wstring>{L"menu_add:2:1", L"menu_remove:0:1"}));
}

}  // namespace
