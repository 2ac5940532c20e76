// The search edit with a recording pop-up: its class, the pop-up factory,
// the notifications it hands the pop-up (keys and focus included) and the
// attributes it forwards to the pop-up's controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/controls/search_edit_ui.h"
#include "app/controls/tests/layout_test_util.h"

namespace {

using layouts_test::LayoutScene;

// A pop-up that records what the edit hands it; its tab and lists are
// controls of a scene of their own.
class RecordingPopup : public ISearchEditPopup {
 public:
  // The vector belongs to the fixture and is only borrowed here, so entries written by a pop-up
  // stay readable after the edit has replaced that pop-up.
  explicit RecordingPopup(std::vector<std::wstring>* log) : log_(log) {}
  // Only the type string is kept, so the tests compare the order of notifications and not their
  // parameters. The answer is true whatever the type is.
  bool OnEditNotify(DuiLib::TNotifyUI& msg) override {
    log_->push_back(msg.sType.str());
    return true;
  }
  // Hiding is logged but leaves |visible| alone; a test that needs another visibility sets the
  // field itself.
  void FrameHide() override { log_->push_back(L"hide"); }
  void SetSize(int, int) override {}
  bool IsVisible() const override { return visible; }
  DuiLib::CTabLayoutUI* content_tab() const override {
    return static_cast<DuiLib::CTabLayoutUI*>(scene.pm.FindControl(L"search_content_tab"));
  }
  DuiLib::CListUI* result_list() const override {
    return static_cast<DuiLib::CListUI*>(scene.pm.FindControl(L"result_list"));
  }
  DuiLib::CListUI* history_list() const override {
    return static_cast<DuiLib::CListUI*>(scene.pm.FindControl(L"record_result_list"));
  }

  bool visible = false;
  // The control names must match the ones the three getters look up. The scene lives inside the
  // pop-up, so the tab and lists go away together with it.
  mutable LayoutScene scene{192, 200,
                            L"<VerticalLayout name=\"root\"><TabLayout name=\"search_content_tab\">"
                            L"<List name=\"result_list\"/><List name=\"record_result_list\"/>"
                            L"</TabLayout></VerticalLayout>"};

 private:
  std::vector<std::wstring>* log_;
};

class SearchEditTest : public ::testing::Test {
 protected:
  // The factory is static and outlives a test, while the installed lambda captures this fixture.
  // Clearing it keeps a later test from calling into a destroyed fixture.
  void TearDown() override { CSearchEditUI::SetPopupFactory(nullptr); }
  void InstallFactory() {
    CSearchEditUI::SetPopupFactory(
        [this](DuiLib::CPaintManagerUI* host, DuiLib::CControlUI* target, CSearchEditUI* edit) {
          made.push_back({host, target, edit});
          auto popup = std::make_unique<RecordingPopup>(&log);
          // The raw pointer is taken before the move below, which leaves |popup| empty.
          last = popup.get();
          return std::unique_ptr<ISearchEditPopup>(std::move(popup));
        });
  }
  struct Made {
    DuiLib::CPaintManagerUI* host;
    DuiLib::CControlUI* target;
    CSearchEditUI* edit;
  };
  std::vector<Made> made;
  std::vector<std::wstring> log;
  // Not owned. Each factory call overwrites it, so after a second OpenSearchFrame it names the new
  // pop-up.
  RecordingPopup* last = nullptr;
  // Declared last and therefore destroyed first: the edit in this scene goes away while |log|,
  // which its pop-up writes to, still exists.
  LayoutScene scene{300, 40,
                    L"<HorizontalLayout><SearchEdit name=\"s\" width=\"150\"/>"
                    L"<Button name=\"t\"/></HorizontalLayout>"};
};

TEST_F(SearchEditTest, IsASearchEditAndAnEdit) {
  auto* edit = scene.Get<CSearchEditUI>(L"s");
  ASSERT_NE(nullptr, edit);
  EXPECT_STREQ(L"SearchEdit", edit->GetClass());
  // The names run from the class itself down to the base control, and each must lead to the same
  // object, hence one pointer to compare with.
  for (const wchar_t* name : {L"SearchEdit", L"Edit", L"Label", L"Control"})
    EXPECT_EQ(static_cast<DuiLib::CControlUI*>(edit), edit->GetInterface(name)) << name;
  EXPECT_EQ(CSearchEditUI::kShowNameOrCode, edit->display_mode());
  EXPECT_TRUE(edit->align_to_box());
  EXPECT_EQ(0, edit->offset());
  // Without a pop-up there is nothing to show or hide.
  EXPECT_FALSE(edit->IsResultVisible());
  // These two calls have no expectation of their own; the test asks that they return with no
  // pop-up open.
  edit->FrameHide();
  edit->SetTipFrameAttribute(L"tip_frame_tab_bkcolor", L"#FF102030");
}

TEST_F(SearchEditTest, OpensItsPopUpThroughTheFactoryAndReplacesIt) {
  auto* edit = scene.Get<CSearchEditUI>(L"s");
  // The fixture installs no factory by itself, so this first call runs without one and must fail
  // without leaving a pop-up behind.
  EXPECT_FALSE(edit->OpenSearchFrame(&scene.pm, nullptr)) << "no factory installed";
  EXPECT_EQ(nullptr, edit->popup());
  InstallFactory();
  DuiLib::CControlUI* target = scene.pm.FindControl(L"t");
  ASSERT_TRUE(edit->OpenSearchFrame(&scene.pm, target));
  ASSERT_EQ(1u, made.size());
  EXPECT_EQ(&scene.pm, made[0].host);
  EXPECT_EQ(target, made[0].target);
  EXPECT_EQ(edit, made[0].edit);
  EXPECT_EQ(last, edit->popup());
  EXPECT_EQ(last->content_tab(), edit->content_tab());
  EXPECT_EQ(last->result_list(), edit->result_list());
  EXPECT_EQ(last->history_list(), edit->history_list());
  // The comparisons above would also hold if both sides were null, so one list is checked to
  // exist.
  ASSERT_NE(nullptr, edit->result_list());
  last->visible = true;
  EXPECT_TRUE(edit->IsResultVisible());
  // The second pop-up starts with |visible| false while the first had it true. The result turning
  // false below therefore shows that the edit asks the new one.
  ASSERT_TRUE(edit->OpenSearchFrame(&scene.pm, nullptr));
  EXPECT_EQ(last, edit->popup()) << "the new pop-up replaces the old";
  EXPECT_FALSE(edit->IsResultVisible());
}

TEST_F(SearchEditTest, HandsItsNotificationsKeysAndFocusToThePopUp) {
  InstallFactory();
  auto* edit = scene.Get<CSearchEditUI>(L"s");
  ASSERT_TRUE(edit->OpenSearchFrame(&scene.pm, nullptr));
  scene.pm.SetFocus(edit, false);
  // Gaining the focus: "textchanged" from the edit's hook, then the kit's
  // "setfocus".
  EXPECT_EQ((std::vector<std::wstring>{L"textchanged", L"setfocus"}), log);
  log.clear();
  // Down, Up and Esc as key presses; Enter as the kit sends it, a
  // carriage return typed.
  struct Key {
    int type;
    TCHAR key;
  } keys[] = {{DuiLib::UIEVENT_KEYDOWN, VK_DOWN},
              {DuiLib::UIEVENT_KEYDOWN, VK_UP},
              {DuiLib::UIEVENT_KEYDOWN, VK_ESCAPE},
              {DuiLib::UIEVENT_CHAR, L'\r'}};
  for (const Key& k : keys) {
    // Zero-initialised, so the fields not set below hold no stray values. The event goes straight
    // to the edit, without a window message.
    DuiLib::TEventUI event{};
    event.Type = k.type;
    event.chKey = k.key;
    event.pSender = edit;
    edit->Event(event);
  }
  EXPECT_EQ((std::vector<std::wstring>{L"vkdown", L"vkup", L"vkescap", L"return"}), log);
  log.clear();
  // Losing it hides the pop-up, then the kit says so.
  scene.pm.SetFocus(scene.pm.FindControl(L"t"), false);
  EXPECT_EQ((std::vector<std::wstring>{L"hide", L"killfocus"}), log);
  // A disabled edit adds nothing of its own.
  log.clear();
  // The log is cleared before this call, so the final check covers disabling the edit as well as
  // the focus event: neither may add an entry.
  edit->SetEnabled(false);
  DuiLib::TEventUI focus{};
  focus.Type = DuiLib::UIEVENT_SETFOCUS;
  edit->Event(focus);
  EXPECT_TRUE(log.empty());
}

TEST_F(SearchEditTest, TipFrameAttributesReachThePopUpsControls) {
  InstallFactory();
  auto* edit = scene.Get<CSearchEditUI>(L"s");
  ASSERT_TRUE(edit->OpenSearchFrame(&scene.pm, nullptr));
  // The prefix picks the target and the rest is the attribute: "tip_frame_tab_list_" plus
  // "bkcolor" colours both lists, "tip_frame_tab_" the tab, and "my_tip_frame_" the tab's parent.
  edit->SetTipFrameAttribute(L"tip_frame_tab_list_bkcolor", L"#FF112233");
  EXPECT_EQ(0xFF112233u, edit->result_list()->GetBkColor());
  EXPECT_EQ(0xFF112233u, edit->history_list()->GetBkColor());
  edit->SetTipFrameAttribute(L"tip_frame_tab_bkcolor", L"#FF445566");
  EXPECT_EQ(0xFF445566u, edit->content_tab()->GetBkColor());
  // The prefixes overlap, so the tab's colour is also checked not to land on its parent.
  EXPECT_NE(0xFF445566u, edit->content_tab()->GetParent()->GetBkColor());
  edit->SetTipFrameAttribute(L"my_tip_frame_bordersize", L"3");
  EXPECT_EQ(3, edit->content_tab()->GetParent()->GetBorderSize());
  // An empty attribute name does nothing.
  edit->SetTipFrameAttribute(L"tip_frame_", L"5");
  edit->SetTipFrameAttribute(L"tip_frame_tab_list_", L"#FF000000");
  // The last call above named the lists but no attribute, so they keep the colour from the first
  // call, not 0xFF000000.
  EXPECT_EQ(0xFF112233u, edit->result_list()->GetBkColor());
}

}  // namespace
