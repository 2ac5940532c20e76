// The stock picker over the market store built from the store's small
// fixture, in headless kit windows with injected clicks.
#include "app/controls/share_name_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/controls/tests/dialog_test_util.h"
#include "app/store/market.h"
#include "app/store/tests/store_test_util.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"

namespace {

using data_center::StockDateItem;
using dialog_test::Later;
using dialog_test::Pump;

// Records the message "okbtn" posts.
class PickerUnderTest : public CShare_Name_Dlg {
 public:
  using CShare_Name_Dlg::CShare_Name_Dlg;
  // Counts kMsgShareChosen messages that reach this window; the tests read it after ShowOver has
  // returned and the queue is pumped.
  int chosen_messages = 0;
  DuiLib::CPaintManagerUI* pm() { return &m_pm; }

 protected:
  // The message is counted but reported as not handled, so the usual processing goes on as if this
  // override were absent.
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
    if (uMsg == kMsgShareChosen)
      ++chosen_messages;
    bHandled = FALSE;
    return 0;
  }
};

class SharePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    owner_ = new dialog_test::OwnerWindow(L"<Window size=\"900,700\"><VerticalLayout/></Window>");
    ASSERT_NE(nullptr, owner_->Create(nullptr, L"chart", WS_POPUP | WS_VISIBLE, 0, 0, 0, 900, 700));
  }
  void TearDown() override {
    // A test may have lost the window already, so it is destroyed only if it still exists. The
    // object is deleted afterwards, because DestroyWindow sends its messages synchronously and
    // they need a live receiver.
    if (::IsWindow(owner_->GetHWND()))
      ::DestroyWindow(owner_->GetHWND());
    delete owner_;
    Pump();
  }

  // The rows of the class tree as (level, text, shown).
  struct Row {
    int level;
    std::wstring text;
    bool shown;
  };
  // Copies texts and flags out of the controls, so the result can be checked after the dialog has
  // closed. Rows hidden by a collapsed group are included, which keeps indices independent of what
  // is expanded.
  static std::vector<Row> Rows(CSharNameClassListUI* list) {
    std::vector<Row> rows;
    for (int i = 0; i < list->GetCount(); ++i) {
      SharNameNode* node = CSharNameClassListUI::NodeOf(list->GetItemAt(i));
      // A row without a node shows up as level -9, a value distinct from the root's -1 and the
      // groups' 0, so a comparison fails visibly instead of dereferencing null.
      rows.push_back(
          Row{node ? node->level : -9, node ? node->text : L"", list->GetItemAt(i)->IsVisible()});
    }
    return rows;
  }
  // Gives the index of the first row with this text, hidden rows counted, or -1 when there is
  // none. The index fits SelectItem and GetItemAt.
  static int RowOf(CSharNameClassListUI* list, const std::wstring& text) {
    for (int i = 0; i < list->GetCount(); ++i) {
      SharNameNode* node = CSharNameClassListUI::NodeOf(list->GetItemAt(i));
      if (node && node->text == text)
        return i;
    }
    return -1;
  }
  // The records a market class shows: the listed types of every market.
  std::vector<StockDateItem> Expected(const std::vector<int32_t>& types) {
    std::vector<StockDateItem> out;
    // An ordered map, so the markets are visited by ascending id. The tests compare whole lists,
    // so this order has to match the one the dialog shows.
    std::map<int16_t, std::wstring> markets;
    store_.engine.GetMarketNames(&markets);
    for (const auto& entry : markets)
      store_.engine.GetMarket(entry.first)->GetStockUpInfoByType(types, &out);
    return out;
  }
  static std::vector<std::wstring> ItemTexts(CShare_Name_Dlg* dlg) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < dlg->share_list()->GetCount(); ++i)
      texts.push_back(dlg->share_list()->GetItemAt(i)->GetText().str());
    return texts;
  }
  // Record names are GBK while the rows hold wide text, so they are converted before the
  // comparison.
  static std::vector<std::wstring> Names(const std::vector<StockDateItem>& items) {
    std::vector<std::wstring> names;
    for (const StockDateItem& item : items)
      names.push_back(sysapi::GbkToWide(item.name));
    return names;
  }
  static void ClickItem(PickerUnderTest* dlg, int index) {
    // Selecting a class rebuilds the list, and new items have no valid position until a layout has
    // run. Without this the centre computed below could miss the item.
    dlg->pm()->UpdateLayout();
    dialog_test::ClickAt(dlg->GetHWND(), dialog_test::Center(dlg->share_list()->GetItemAt(index)));
  }

  data_center::StoreDirs dirs_;
  // Built from |dirs_|, which must stay declared above it because members are initialised in
  // declaration order.
  data_center::LoadedStore store_{dirs_};
  dialog_test::OwnerWindow* owner_ = nullptr;
};

TEST_F(SharePickerTest, TheTreeHoldsTheMarketClassesAndTheStoresBlockClasses) {
  PickerUnderTest dlg(&store_.engine);
  std::vector<Row> rows;
  std::wstring first_text, class_text;
  // ShowOver below does not return until the dialog is closed, so the steps are queued beforehand
  // and run while it is open. They store what they see in locals and end with the click that
  // closes it.
  Later([&] {
    rows = Rows(dlg.class_list());
    first_text = dlg.class_list()->GetItemAt(0)->GetText().str();
    class_text = dlg.class_list()->GetItemAt(1)->GetText().str();
    dialog_test::ClickControl(dlg.pm(), L"closebtn");
  });
  EXPECT_EQ(CShare_Name_Dlg::kResultClose, dlg.ShowOver(owner_->GetHWND()));
  // Four groups and seven market classes make 11 rows even without a block. The check also covers
  // the fixed indices up to 9 used below.
  ASSERT_GE(rows.size(), 11u);
  EXPECT_EQ(L"沪深市场", rows[0].text);
  EXPECT_EQ(0, rows[0].level);
  const wchar_t* kClasses[] = {L"沪深A股", L"沪市A股", L"深市A股", L"中小板",
                               L"创业板",  L"沪深B股", L"科创板"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(kClasses[i], rows[1 + i].text);
    EXPECT_EQ(1, rows[1 + i].level);
    EXPECT_TRUE(rows[1 + i].shown);  // The market group starts expanded.
  }
  EXPECT_EQ(L"<x 6><a><i tree_expand.png 2 1></a>沪深市场", first_text);
  // A class has a blank of 24 where a group has its expander picture, so the texts of both levels
  // line up.
  EXPECT_EQ(L"<x 6><x 24>沪深A股", class_text);
  // The block groups (collapsed) hold the store's blocks of their category.
  std::vector<std::wstring> groups;
  // Level 0 rows are gathered in list order. The two named blocks must be hidden, since their
  // groups start collapsed.
  for (const Row& r : rows) {
    if (r.level == 0) {
      groups.push_back(r.text);
    } else if (r.text == L"银行" || r.text == L"券商") {
      EXPECT_FALSE(r.shown);
    }
  }
  EXPECT_EQ((std::vector<std::wstring>{L"沪深市场", L"行业板块", L"概念板块", L"地区板块"}),
            groups);
  std::vector<data_center::BlockItem> industry;
  store_.blocks.GetBlks("HYBK", &industry);
  ASSERT_FALSE(industry.empty());
  // Row 0 is the market group and rows 1 to 7 its classes, so the second group is row 8 and its
  // first block row 9.
  EXPECT_EQ(rows[8].level, 0);
  EXPECT_EQ(sysapi::GbkToWide(industry[0].name), rows[9].text);
}

TEST_F(SharePickerTest, EachClassShowsItsTypeListsOrItsBlocksSecurities) {
  // Indexed by class, in the order of the tree: entry 0 is the first class with types 2 and 7,
  // entry 3 the fourth with type 9.
  const std::vector<std::vector<int32_t>> kTypes = {{2, 7}, {2}, {7}, {9}, {10}, {3, 8}, {4}};
  PickerUnderTest dlg(&store_.engine);
  std::vector<std::vector<std::wstring>> shown(7);
  std::vector<std::wstring> bank, initial;
  int shown_first = -1;
  Later([&] {
    CSharNameClassListUI* list = dlg.class_list();
    initial = ItemTexts(&dlg);  // The first class from the start.
    for (int id = 0; id < 7; ++id) {
      // The group takes row 0, so class |id| sits at row |id| + 1. The list is read right after
      // the selection without pumping, so the rebuild has to happen inside SelectItem.
      list->SelectItem(1 + id);
      shown[id] = ItemTexts(&dlg);
    }
    // Selecting an expanded group moves to its first class.
    list->SelectItem(0);
    shown_first = list->GetCurSel();
    // The block rows are hidden while their group is collapsed, so the group is opened before one
    // of them is selected.
    list->SetNodeExpanded(CSharNameClassListUI::NodeOf(list->GetItemAt(RowOf(list, L"行业板块"))),
                          true);
    list->SelectItem(RowOf(list, L"银行"));
    bank = ItemTexts(&dlg);
    ASSERT_FALSE(dlg.shown().empty());
    EXPECT_EQ(0, dlg.shown().begin()->first);
    auto* item = static_cast<CShareNameItemUI*>(dlg.share_list()->GetItemAt(0));
    // White is the colour of an item without the focus; selecting a class must not focus its first
    // security. The tag below holds the item's index.
    EXPECT_EQ(0xFFFFFFFFu, item->GetForeColor());
    EXPECT_EQ(0u, item->GetTag());
    dialog_test::ClickControl(dlg.pm(), L"hidebtn");
  });
  EXPECT_EQ(CShare_Name_Dlg::kResultHide, dlg.ShowOver(owner_->GetHWND()));
  for (int id = 0; id < 7; ++id) {
    SCOPED_TRACE(id);
    // Compares names in order, so a type list that is merely a superset or is merged in another
    // order fails.
    EXPECT_EQ(Names(Expected(kTypes[id])), shown[id]);
  }
  EXPECT_EQ(shown[0], initial);
  EXPECT_FALSE(shown[0].empty());  // The fixture's Shanghai A shares.
  EXPECT_FALSE(shown[3].empty());  // and its Shenzhen ones (type 9).
  EXPECT_EQ(1, shown_first);
  std::vector<StockDateItem> members;
  store_.engine.GetBlockStockInfos("880301", &members);
  // An empty block would make the comparison below pass for an empty list as well.
  ASSERT_FALSE(members.empty());
  EXPECT_EQ(Names(members), bank);
}

TEST_F(SharePickerTest, OkWithoutAFocusedItemAnswersTwoWithTheFirstSecurity) {
  PickerUnderTest dlg(&store_.engine);
  Later([&] { dialog_test::ClickControl(dlg.pm(), L"okbtn"); });
  EXPECT_EQ(CShare_Name_Dlg::kResultOk, dlg.ShowOver(owner_->GetHWND()));
  // The message is posted, not sent, so the queue has to be pumped before the count is read.
  Pump();
  EXPECT_EQ(1, dlg.chosen_messages);
  EXPECT_EQ(0, dlg.selected_index());
  StockDateItem share;
  ASSERT_TRUE(dlg.GetSelectedShare(&share));
  // No item had the focus, so index 0 stands, and the initial class lists types 2 and 7: the
  // answer is the first of those records.
  EXPECT_EQ(Expected({2, 7}).front(), share);
  // The window is gone at this point, while the dialog object still answers for the selection.
  EXPECT_FALSE(::IsWindow(dlg.GetHWND()));
}

TEST_F(SharePickerTest, TheFocusedItemIsRedAndNamesTheChoice) {
  PickerUnderTest dlg(&store_.engine);
  std::vector<DWORD> colors_after_first, colors_after_second;
  int index_after_switch = -1;
  Later([&] {
    auto colors = [&dlg] {
      std::vector<DWORD> out;
      for (int i = 0; i < dlg.share_list()->GetCount(); ++i)
        out.push_back(
            static_cast<CShareNameItemUI*>(dlg.share_list()->GetItemAt(i))->GetForeColor());
      return out;
    };
    ClickItem(&dlg, 2);
    // Lets the queued input and the focus change it causes run before the colours are read.
    Pump();
    colors_after_first = colors();
    ClickItem(&dlg, 5);
    Pump();
    colors_after_second = colors();
    // Another class rebuilds the list from index 0; the selected index
    // keeps its value until an item gets the focus.
    dlg.class_list()->SelectItem(4);  // 深市A股 (type 7): none in the fixture
    dlg.class_list()->SelectItem(2);  // 沪市A股
    // Read before the next click: the list has been rebuilt, yet the index must still be the 5 of
    // the last focused item.
    index_after_switch = dlg.selected_index();
    ClickItem(&dlg, 3);
    Pump();
    dialog_test::ClickControl(dlg.pm(), L"okbtn");
  });
  EXPECT_EQ(CShare_Name_Dlg::kResultOk, dlg.ShowOver(owner_->GetHWND()));
  // Guards the lookups at index 5 and makes sure both clicked items existed.
  ASSERT_GT(colors_after_first.size(), 5u);
  for (size_t i = 0; i < colors_after_first.size(); ++i) {
    // Exactly one item is red at a time: item 2 after the first click, item 5 after the second,
    // with item 2 white again.
    EXPECT_EQ(i == 2 ? 0xFFFF0000u : 0xFFFFFFFFu, colors_after_first[i]) << i;
    EXPECT_EQ(i == 5 ? 0xFFFF0000u : 0xFFFFFFFFu, colors_after_second[i]) << i;
  }
  EXPECT_EQ(5, index_after_switch);
  EXPECT_EQ(3, dlg.selected_index());
  StockDateItem share;
  ASSERT_TRUE(dlg.GetSelectedShare(&share));
  // The last selected class was row 2, which lists type 2 only, and item 3 was clicked in it. The
  // record therefore comes from that class and not from the one shown at the start.
  EXPECT_EQ(Expected({2})[3], share);
}

TEST_F(SharePickerTest, ExpanderClicksAndDoubleClicksToggleGroups) {
  PickerUnderTest dlg(&store_.engine);
  bool collapsed_by_click = false, class_hidden = false, expanded_again = false;
  bool expanded_by_double = false;
  int selected_after_double = -1;
  Later([&] {
    CSharNameClassListUI* list = dlg.class_list();
    dlg.pm()->UpdateLayout();
    // A click in the market group's expander area (x 2 to 26) collapses it.
    const RECT group = list->GetItemAt(0)->GetPos();
    // Ten pixels from the row's left edge falls inside the expander area, and the vertical middle
    // keeps clear of the row borders.
    const POINT expander{group.left + 10, (group.top + group.bottom) / 2};
    dialog_test::ClickAt(dlg.GetHWND(), expander);
    Pump();
    // The groups are the root's children in tree order: 0 is the market group and 1 the industry
    // group.
    collapsed_by_click = !list->root()->children[0]->expanded;
    class_hidden = !list->GetItemAt(1)->IsVisible();
    // A click on the text of the group (outside the area) changes nothing
    // but the selection.
    dialog_test::ClickAt(dlg.GetHWND(), POINT{group.left + 100, expander.y});
    Pump();
    // Expected to be false: the group was collapsed by the first click, and a click at x 100 must
    // leave it so.
    expanded_again = list->root()->children[0]->expanded;
    // A double click on the industry group expands it and selects its
    // first block.
    const int industry = RowOf(list, L"行业板块");
    // Collapsing the market group hid seven rows above this one, so its position is stale until
    // the layout is redone.
    dlg.pm()->UpdateLayout();
    const RECT row = list->GetItemAt(industry)->GetPos();
    const POINT text{row.left + 100, (row.top + row.bottom) / 2};
    // A double click arrives as down, up, double click, up. The first pair is an ordinary click,
    // so the toggle has to come from the third message.
    winc::headless::InjectMouse(dlg.GetHWND(), WM_LBUTTONDOWN, text, MK_LBUTTON);
    winc::headless::InjectMouse(dlg.GetHWND(), WM_LBUTTONUP, text);
    winc::headless::InjectMouse(dlg.GetHWND(), WM_LBUTTONDBLCLK, text, MK_LBUTTON);
    winc::headless::InjectMouse(dlg.GetHWND(), WM_LBUTTONUP, text);
    Pump();
    expanded_by_double = list->root()->children[1]->expanded;
    // Kept relative to the group's row, so 1 means the first block below it, however many rows
    // stand above.
    selected_after_double = list->GetCurSel() - industry;
    dialog_test::ClickControl(dlg.pm(), L"closebtn");
  });
  dlg.ShowOver(owner_->GetHWND());
  EXPECT_TRUE(collapsed_by_click);
  EXPECT_TRUE(class_hidden);
  EXPECT_FALSE(expanded_again);
  EXPECT_TRUE(expanded_by_double);
  EXPECT_EQ(1, selected_after_double);
}

TEST_F(SharePickerTest, CollapsingHidesDescendantsAndRemovalTakesThemAlong) {
  DuiLib::CPaintManagerUI pm;
  // Handed to the container further down, which owns it from then on; the test does not delete it.
  auto* list = new CSharNameClassListUI;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root =
      builder.Create(L"<Window size=\"200,400\"><VerticalLayout/></Window>", nullptr, nullptr, &pm);
  ASSERT_NE(nullptr, root);
  pm.AttachDialog(root);
  static_cast<DuiLib::CContainerUI*>(root)->Add(list);
  // A -> a1 -> a11, a12; A -> a2; B -> b1. Groups start collapsed.
  SharNameNode* a = list->AddNode(L"A", 1);
  SharNameNode* a1 = list->AddNode(L"a1", 0, a);
  list->AddNode(L"a11", 0, a1);
  list->AddNode(L"a12", 0, a1);
  list->AddNode(L"a2", 1, a);
  SharNameNode* b = list->AddNode(L"B", 2);
  list->AddNode(L"b1", 0, b);
  // Joins the texts of the visible rows, each followed by a space, so one string shows both which
  // rows are visible and their order.
  auto shown = [&] {
    std::wstring out;
    for (const Row& r : Rows(list))
      out += r.shown ? r.text + L" " : L"";
    return out;
  };
  EXPECT_EQ(L"A B ", shown());
  list->SetNodeExpanded(a, true);
  EXPECT_EQ(L"A a1 a11 a12 a2 B ", shown());  // a1 (a class) counts as expanded.
  list->SetNodeExpanded(a1, false);
  // Collapsing a1 hides its two children but leaves its sibling a2 in place.
  EXPECT_EQ(L"A a1 a2 B ", shown());
  list->SetNodeExpanded(a, false);
  EXPECT_EQ(L"A B ", shown());
  // Expanding shows the children and the grandchildren whose parents are
  // expanded.
  list->SetNodeExpanded(a1, true);  // While hidden: only its state.
  // A hidden a1 may change state, but no row may appear while its parent A is collapsed.
  EXPECT_EQ(L"A B ", shown());
  list->SetNodeExpanded(a, true);
  // Both grandchildren return because a1 was set to expanded in the meantime; had it stayed
  // collapsed, this would read "A a1 a2 B ".
  EXPECT_EQ(L"A a1 a11 a12 a2 B ", shown());
  list->SetNodeExpanded(list->root(), false);  // The root never changes.
  EXPECT_TRUE(list->root()->expanded);
  // The row text follows a group's state.
  EXPECT_EQ(L"<x 6><a><i tree_expand.png 2 1></a>A", a->element->GetText().str());
  // One blank of 24 is added per level below the group: a1 at level 1 would have one, and a11 at
  // level 2 has two.
  EXPECT_EQ(L"<x 6><x 24><x 24>a11", a1->children[0]->element->GetText().str());

  // Only label rows are taken.
  auto* other = new DuiLib::CListContainerElementUI;
  EXPECT_FALSE(list->Add(other));
  // The list refused the row and did not take ownership, so the test frees it.
  delete other;
  // Removing a row takes its node and every descendant along.
  EXPECT_TRUE(list->Remove(a1->element));
  EXPECT_EQ(L"A a2 B ", shown());
  ASSERT_EQ(1u, a->children.size());
  EXPECT_EQ(L"a2", a->children[0]->text);
  // GetCount includes hidden rows, so b1 counts although its group B is collapsed.
  EXPECT_EQ(4, list->GetCount());  // A a2 B b1
  list->RemoveAll();
  EXPECT_EQ(0, list->GetCount());
  EXPECT_TRUE(list->root()->children.empty());
  // The root survives RemoveAll with its own level, so nodes can be added again below it.
  EXPECT_EQ(-1, list->root()->level);
}

TEST_F(SharePickerTest, ADoubleClickOnASecurityNotifiesAndThePickerRenders) {
  PickerUnderTest dlg(&store_.engine);
  struct Recorder : DuiLib::INotifyUI {
    int dbl = 0;
    // Adds 1 for a double click notification and 0 for any other type, so unrelated notifications
    // do not disturb the count.
    void Notify(DuiLib::TNotifyUI& msg) override { dbl += msg.sType == L"ldbclick"; }
  } recorder;
  Later([&] {
    dlg.pm()->AddNotifier(&recorder);
    dlg.pm()->UpdateLayout();
    const POINT pt = dialog_test::Center(dlg.share_list()->GetItemAt(1));
    // The full message sequence of a double click. The press also gives item 1 the focus, which is
    // why the selected index is 1 at the end.
    winc::headless::InjectMouse(dlg.GetHWND(), WM_LBUTTONDOWN, pt, MK_LBUTTON);
    winc::headless::InjectMouse(dlg.GetHWND(), WM_LBUTTONUP, pt);
    winc::headless::InjectMouse(dlg.GetHWND(), WM_LBUTTONDBLCLK, pt, MK_LBUTTON);
    winc::headless::InjectMouse(dlg.GetHWND(), WM_LBUTTONUP, pt);
    Pump();
    const std::filesystem::path dir =
        std::filesystem::path(VSKA_BINARY_DIR) / "test_output" / "dialogs";
    // Created first, because the picture is written into this folder and may be the first one
    // there.
    std::filesystem::create_directories(dir);
    dlg.pm()->UpdateLayout();
    HBITMAP bmp = dlg.pm()->RenderToBitmap();
    EXPECT_TRUE(gfx::WritePng(bmp, (dir / "share_name_dlg.png").string()));
    // The rendered bitmap belongs to the caller and is freed once the picture is written.
    DeleteObject(bmp);
    // The recorder is detached before the closing click, so notifications from closing the dialog
    // do not reach it.
    dlg.pm()->RemoveNotifier(&recorder);
    dialog_test::ClickControl(dlg.pm(), L"closebtn");
  });
  dlg.ShowOver(owner_->GetHWND());
  // Exactly one: the two presses and releases around the double click must not be reported as
  // further double clicks.
  EXPECT_EQ(1, recorder.dbl);
  EXPECT_EQ(1, dlg.selected_index());
}

}  // namespace
