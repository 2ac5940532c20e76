// The block category menu over a panel: its width and columns by the
// number of categories, the groups it lays out, the tabs and the choice it
// sends the owner.
#include "app/browser/block_category_menu_frame.h"

#include <string>
#include <vector>

#include "app/browser/tests/browser_test_util.h"
#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"

namespace {

// |count| categories "A", "B", ... with |blocks| blocks each (codes
// 881000 + n, names 板块n).
BlockCategoryMenuFrame::Categories Make(int count, int blocks) {
  // Builds predictable input. The block number runs on through all categories and does not
  // restart, so Make(3, 5) gives A the codes 881000 to 881004 and B 881005 to 881009; tests work
  // out the expected code from that.
  BlockCategoryMenuFrame::Categories out;
  int n = 0;
  for (int c = 0; c < count; ++c) {
    // The letters repeat after 26, so from there the index is appended to keep the names distinct:
    // category 26 becomes "A26" and not a second "A".
    std::wstring name(1, static_cast<wchar_t>(L'A' + c % 26));
    if (c >= 26)
      name += std::to_wstring(c);
    // Creates the entry even when there are no blocks to add, so a category can exist with an
    // empty list.
    auto& list = out[name];
    // The code is plain digits, while the name is stored in GBK, so the menu has to convert it
    // before showing it.
    for (int b = 0; b < blocks; ++b, ++n)
      list.push_back({std::to_string(881000 + n), sysapi::WideToGbk(L"板块" + std::to_wstring(n))});
  }
  return out;
}

// Puts the menu over an owner panel and collects the choices that the panel is notified of.
class BlockCategoryMenuFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(browser_test::LoadSkin());
    owner_pm_.Init(owner_.GetHWND());
    owner_panel_ = new DuiLib::CContainerUI;
    owner_pm_.AttachDialog(owner_panel_);
    // The panel listens before the menu exists, so no choice can be missed.
    owner_panel_->OnNotify +=
        DuiLib::MakeDelegate(this, &BlockCategoryMenuFrameTest::OnOwnerNotify);
    menu_ = std::make_unique<BlockCategoryMenuFrame>(owner_.GetHWND(), owner_panel_);
    ASSERT_NE(nullptr, menu_->GetHWND());
    ASSERT_NE(nullptr, menu_->category_row());
    ASSERT_NE(nullptr, menu_->content());
  }
  // The menu goes first, while the panel it reports to and chosen_ are still there. Left to the
  // destructor, chosen_ would be destroyed before it, being declared later.
  void TearDown() override { menu_.reset(); }
  // The chosen code arrives as a pointer to a string in wParam. It is copied during the call, so
  // the test does not rely on the sender's string afterwards. Other notifications of the panel
  // pass through unrecorded.
  bool OnOwnerNotify(void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (msg->sType == BlockCategoryMenuFrame::kChosenNotify)
      chosen_.push_back(*reinterpret_cast<const std::wstring*>(msg->wParam));
    return true;
  }
  // Lists the category tabs only; the "all" option is not in this row.
  std::vector<std::wstring> Tabs() {
    std::vector<std::wstring> out;
    for (int i = 0; i < menu_->category_row()->GetCount(); ++i)
      out.push_back(menu_->category_row()->GetItemAt(i)->GetText().str());
    return out;
  }
  // Each group's first heading text.
  std::vector<std::wstring> Groups() {
    std::vector<std::wstring> out;
    DuiLib::CContainerUI* content = menu_->content();
    // Relies on the layout that a group's first row starts with its heading. The casts are
    // unchecked, so a group without rows would crash here.
    for (int i = 0; i < content->GetCount(); ++i) {
      auto* group = static_cast<DuiLib::CContainerUI*>(content->GetItemAt(i));
      auto* row = static_cast<DuiLib::CContainerUI*>(group->GetItemAt(0));
      out.push_back(row->GetItemAt(0)->GetText().str());
    }
    return out;
  }
  void Select(DuiLib::CControlUI* option) {
    // Selecting goes through the option itself, which raises the same change of selection as a
    // user's click. The control must be an option, since the result of GetInterface is used
    // unchecked.
    static_cast<DuiLib::COptionUI*>(option->GetInterface(L"Option"))->Selected(true);
  }

  browser_test::OwnerWindow owner_;
  DuiLib::CPaintManagerUI owner_pm_;
  DuiLib::CContainerUI* owner_panel_ = nullptr;  // Owned by owner_pm_.
  std::unique_ptr<BlockCategoryMenuFrame> menu_;
  std::vector<std::wstring> chosen_;
};

TEST_F(BlockCategoryMenuFrameTest, WidthAndColumnsFollowTheCategories) {
  struct Case {
    int categories;
    int width, columns;
  } cases[] = {{0, 400, 4}, {1, 400, 4}, {13, 400, 4}, {14, 416, 4}, {20, 566, 6}, {26, 716, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.categories);
    // The same menu is filled again for each case, so tabs left from an earlier case would show in
    // the tab count below.
    menu_->SetCategories(Make(c.categories, 2));
    EXPECT_EQ(c.width, menu_->width());
    EXPECT_EQ(c.columns, menu_->columns());
    menu_->ShowAt(50, 60);
    RECT rc{};
    ::GetWindowRect(menu_->GetHWND(), &rc);
    EXPECT_EQ(50, rc.left);
    EXPECT_EQ(60, rc.top);
    EXPECT_EQ(c.width, rc.right - rc.left);
    EXPECT_EQ(BlockCategoryMenuFrame::kHeight, rc.bottom - rc.top);
    EXPECT_TRUE(::IsWindowVisible(menu_->GetHWND()));
    EXPECT_EQ(static_cast<size_t>(c.categories), Tabs().size());
  }
  // The menu's own categories again change nothing.
  menu_->SetCategories(menu_->categories());
  // The 26 come from the last case. Handing the menu its own map must not empty it on the way.
  EXPECT_EQ(26u, menu_->categories().size());
}

TEST_F(BlockCategoryMenuFrameTest, AGroupLaysItsBlocksOutInRowsUnderItsHeading) {
  BlockCategoryMenuFrame::Categories categories = Make(3, 9);
  // The key stays in the map with an empty list, which is a different input from a category that
  // is missing.
  categories[L"B"].clear();  // an empty category
  menu_->SetCategories(categories);
  menu_->ShowAt(0, 0);
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"C"}), Tabs()) << "no tab for an empty category";
  ASSERT_EQ((std::vector<std::wstring>{L"A", L"C"}), Groups());
  auto* group = static_cast<DuiLib::CContainerUI*>(menu_->content()->GetItemAt(0));
  EXPECT_EQ(81, group->GetFixedHeight()) << "9 blocks in 4 columns: three rows of 27";
  ASSERT_EQ(3, group->GetCount());
  int buttons = 0;
  for (int r = 0; r < 3; ++r) {
    auto* row = static_cast<DuiLib::CContainerUI*>(group->GetItemAt(r));
    EXPECT_EQ(20, row->GetFixedHeight());
    // 20 of height and 7 below it make the 27 of a row.
    EXPECT_EQ(7, row->GetPadding().bottom);
    DuiLib::CControlUI* first = row->GetItemAt(0);
    if (r == 0) {
      auto* heading = static_cast<DuiLib::CLabelUI*>(first->GetInterface(L"Label"));
      ASSERT_NE(nullptr, heading);
      EXPECT_EQ(L"A", heading->GetText().str());
      EXPECT_EQ(48, heading->GetFixedWidth());
      EXPECT_EQ(0xffccccccu, heading->GetTextColor());
      EXPECT_EQ(0xff363740u, heading->GetBkColor());
      EXPECT_EQ(15, heading->GetPadding().right);
    } else {
      // The heading's 48 plus its right padding of 15 make 63, so the buttons of the later rows
      // line up with those of the first.
      EXPECT_EQ(63, first->GetFixedWidth()) << "the spacer under the heading";
      EXPECT_TRUE(first->GetText().IsEmpty());
    }
    // The first item is no button, so full rows hold 1 + 4 items and the last 1 + 1; it is
    // subtracted again when the buttons are counted.
    EXPECT_EQ(r < 2 ? 5 : 2, row->GetCount()) << "the first item and 4, 4, 1 buttons";
    buttons += row->GetCount() - 1;
  }
  EXPECT_EQ(9, buttons);
  auto* row0 = static_cast<DuiLib::CContainerUI*>(group->GetItemAt(0));
  DuiLib::CControlUI* button = row0->GetItemAt(1);
  EXPECT_EQ(L"block_name_btn", button->GetName().str());
  EXPECT_EQ(L"板块0", button->GetText().str());
  EXPECT_EQ(L"板块0", button->GetToolTip().str());
  // The code travels in the user data, so a click can be answered without looking the name up.
  EXPECT_EQ(L"881000", button->GetUserData().str());
}

TEST_F(BlockCategoryMenuFrameTest, TabsSwitchTheGroupsAndAChoiceGoesToTheOwner) {
  menu_->SetCategories(Make(3, 5));
  menu_->ShowAt(10, 10);
  DuiLib::CControlUI* tab_c = menu_->category_row()->GetItemAt(2);
  ASSERT_EQ(L"C", tab_c->GetText().str());
  Select(tab_c);
  EXPECT_EQ(std::vector<std::wstring>{L"C"}, Groups());
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", L"C"}), Tabs()) << "the tabs stay";
  // Compares the control itself and not only its text: choosing a tab rebuilds the groups but not
  // the row of tabs.
  EXPECT_EQ(tab_c, menu_->category_row()->GetItemAt(2));
  // "all" brings every group back.
  Select(menu_->GetPaintManager()->FindControl(L"all"));
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", L"C"}), Groups());
  EXPECT_EQ(3u, Tabs().size());

  // A click on a block sends its code to the owner and hides the menu.
  auto* group = static_cast<DuiLib::CContainerUI*>(menu_->content()->GetItemAt(1));
  auto* row = static_cast<DuiLib::CContainerUI*>(group->GetItemAt(0));
  DuiLib::TNotifyUI click;
  click.sType = DUI_MSGTYPE_CLICK;
  // Item 0 is the heading, so item 2 is the second block of B. With five blocks per category B
  // starts at 881005, which makes this one 881006.
  click.pSender = row->GetItemAt(2);
  menu_->Notify(click);
  EXPECT_EQ(std::vector<std::wstring>{L"881006"}, chosen_);
  EXPECT_FALSE(::IsWindowVisible(menu_->GetHWND()));
}

// The wParam of WM_KILLFOCUS names the window that gets the focus. Only the owner hides the menu
// here; losing the focus to the desktop window leaves it open.
TEST_F(BlockCategoryMenuFrameTest, FocusMovingToTheParentHidesTheMenu) {
  menu_->SetCategories(Make(2, 3));
  menu_->ShowAt(10, 10);
  ::SendMessageW(menu_->GetHWND(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(::GetDesktopWindow()), 0);
  EXPECT_TRUE(::IsWindowVisible(menu_->GetHWND())) << "another window";
  ::SendMessageW(menu_->GetHWND(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(owner_.GetHWND()), 0);
  EXPECT_FALSE(::IsWindowVisible(menu_->GetHWND()));
}

}  // namespace
