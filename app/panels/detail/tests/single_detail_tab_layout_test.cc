/*
 * Checks how a single-security detail page is stepped to its neighbours, first through
 * StepListEnter alone and then through a real tab layout holding one page. A wheel event or page
 * key reaches the layout, which works out the next security and calls the globally registered page
 * handler; RecordingPages notes the call and, for stocks, binds the page again with the same entry
 * id, so the following step can go on from there. The page counts its hooks, which shows whether a
 * bind happened inside a running sequence and when that sequence ended. Time comes from g_now
 * through FakeClock, and timer ticks are called by hand, so nothing waits.
 */
#include "app/panels/detail/single_detail_tab_layout.h"

#include <gtest/gtest.h>

#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "platform/duikit/duilib.h"

namespace {

using single_detail::StepListEnter;

// Puts the codes into market 1 in the order given; that order is what the steps follow.
std::vector<StockKey> Keys(std::initializer_list<const wchar_t*> codes) {
  std::vector<StockKey> out;
  for (const wchar_t* c : codes)
    out.push_back(StockKey{1, c});
  return out;
}

// An index at or past the size means "not in the list" and must not go through plain modulo
// arithmetic: with three codes and index 3, (3 + 1) % 3 would give 1, yet next has to land on 0
// and previous on 2.
TEST(StepListEnterTest, WrapsBothWaysAlsoFromOutsideTheList) {
  struct Case {
    const char* what;
    std::vector<StockKey> list;
    int index;
    bool previous;
    const wchar_t* want;  // null: no step
    int want_index;
  } cases[] = {
      {"list of one, next", Keys({L"600000"}), 0, false, L"600000", 0},
      {"list of one, previous", Keys({L"600000"}), 0, true, L"600000", 0},
      {"absent code (index = size), next is the first", Keys({L"1", L"2", L"3"}), 3, false, L"1",
       0},
      {"absent code (index = size), previous is the last", Keys({L"1", L"2", L"3"}), 3, true, L"3",
       2},
      {"past the end, next wraps", Keys({L"1", L"2"}), 7, false, L"1", 0},
      {"last, next wraps", Keys({L"1", L"2"}), 1, false, L"1", 0},
      {"first, previous wraps", Keys({L"1", L"2"}), 0, true, L"2", 1},
      {"empty list", {}, 0, false, nullptr, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::SingleDetailPanelListEnter entry;
    entry.list = c.list;
    entry.index = c.index;
    StockKey key;
    // For an empty list the step reports false, and the key and index are not looked at
    // afterwards.
    ASSERT_EQ(StepListEnter(&entry, c.previous, &key), c.want != nullptr);
    if (!c.want)
      continue;
    EXPECT_EQ(key.code, c.want);
    EXPECT_EQ(entry.index, c.want_index);
  }
}

// Each call leaves one cause for the -1: an empty code against a filled list, then a real code
// against an empty list.
TEST(StepListEnterTest, FindIndexOfAnEmptyCodeOrListIsMinusOne) {
  EXPECT_EQ(::SingleDetailPanelListEnter::FindIndex(1, "", Keys({L"600000"})), -1);
  EXPECT_EQ(::SingleDetailPanelListEnter::FindIndex(1, "600000", {}), -1);
}

// A detail page that records its hooks.
class RecordingPage : public SingleDetailPanelBase {
 public:
  RecordingPage() : SingleDetailPanelBase(nullptr) {}
  void OnSwitchFinished() override { ++finished; }
  void OnBoundWhileSwitching() override { ++kept; }
  void OnBoundNormally() override { ++loaded; }
  void TakeOverState(ISingleDetailPanelRememberStateInfoGetter* g) override { taken.push_back(g); }
  int finished = 0, kept = 0, loaded = 0;
  std::vector<ISingleDetailPanelRememberStateInfoGetter*> taken;
};

// The main panel's page handler: opens the page of the right kind and
// binds it, as the main panel does.
class RecordingPages : public global::IPageTagHandler {
 public:
  // Registration is global and the destructor clears it to null instead of restoring an earlier
  // handler, so keep one instance alive at a time. As a local of the test body it is gone before
  // TearDown deletes the page it points to.
  explicit RecordingPages(RecordingPage* page) : page_(page) {
    global::SetMainPanelPageHandler(this);
  }
  ~RecordingPages() override { global::SetMainPanelPageHandler(nullptr); }
  bool ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring&,
                       int entry,
                       int,
                       int,
                       const global::ZBConfigs&) override {
    opened.push_back(L"stock " + code);
    // Binding happens inside the call, before the layout continues, so several steps from one
    // event can each see the page already moved. Passing the entry id on keeps the page tied to
    // its list.
    page_->BindDetail(market, code, entry);
    return true;
  }
  bool ShowBlockStock(const std::wstring& code,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    opened.push_back(L"block " + code);
    return true;
  }
  bool ShowIndexStock(int16_t,
                      const std::wstring& code,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    opened.push_back(L"index " + code);
    return true;
  }
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(int) override {}
  void ShowGlobalListPanel(int) override {}
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo>) override {
    return 0;
  }
  std::vector<std::wstring> opened;

 private:
  RecordingPage* page_;
};

// Milliseconds. SetUp does not reset it, so a test that depends on time sets it before its first
// event.
DWORD g_now = 1000;
DWORD FakeClock() {
  return g_now;
}

class TabLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument is the security's type, which decides the handler method: 2 opens a stock,
    // 1 an index, 22 a block, and 50 opens nothing.
    for (const char* c : {"600000", "600001", "600002", "600003"})
      services_.AddCode(1, c, "N", 2);
    services_.AddCode(1, "000001", "IDX", 1);
    services_.AddCode(1, "880001", "BLK", 22);
    services_.AddCode(1, "900001", "OTHER", 50);
    layout_ = new CSingleDetailTabLayoutUI;
    layout_->set_clock_for_test(&FakeClock);
    page_ = new RecordingPage;
    page_->set_holder(layout_);
    layout_->Add(page_);
    layout_->SelectItem(0);
  }
  // The page is not deleted here because it was added to the layout, and DuiLib containers destroy
  // their children by default.
  void TearDown() override { delete layout_; }

  // The entry is added first because binding needs its id. The bound code is taken modulo the list
  // size, with negatives raised to 0, while the entry keeps the raw index: index 2 of two codes
  // binds the first one. The list must not be empty, as its size is the divisor.
  int OpenFromList(std::initializer_list<const wchar_t*> codes, int index) {
    auto entry = std::make_shared<SingleDetailListEnterInfo>();
    entry->list.list = Keys(codes);
    entry->list.index = index;
    const int id = layout_->AddEnter(entry);
    page_->BindDetail(
        1, entry->list.list[static_cast<size_t>(std::max(index, 0)) % entry->list.list.size()].code,
        id);
    return id;
  }
  // Negative notches scroll down, meaning next. The low word holds the direction and the high word
  // the signed distance at 120 a notch, so -3 gives direction 1 and -360, all in a single event.
  void Wheel(int notches) {
    DuiLib::TEventUI e;
    e.Type = DuiLib::UIEVENT_SCROLLWHEEL;
    e.wParam =
        MAKELONG(notches > 0 ? 0 : 1, static_cast<WORD>(static_cast<int16_t>(notches * 120)));
    layout_->DoEvent(e);
  }

  single_detail_test::RecordingServices services_;
  CSingleDetailTabLayoutUI* layout_ = nullptr;
  RecordingPage* page_ = nullptr;
};

TEST_F(TabLayoutTest, ThreeNotchesMakeThreeStepsEachFromTheOneBefore) {
  RecordingPages pages(page_);
  OpenFromList({L"600000", L"600001", L"600002", L"600003"}, 0);
  Wheel(-3);
  EXPECT_EQ(pages.opened,
            (std::vector<std::wstring>{L"stock 600001", L"stock 600002", L"stock 600003"}));
  EXPECT_EQ(page_->code(), L"600003");
  // Bound during the sequence: the content was kept each time.
  EXPECT_EQ(page_->kept, 3);
  // No tick has been delivered yet, so the sequence is still open.
  EXPECT_TRUE(layout_->timer_running());
}

TEST_F(TabLayoutTest, TheWheelSequenceEndsOnceAfter100msOfRest) {
  RecordingPages pages(page_);
  OpenFromList({L"600000", L"600001"}, 0);
  g_now = 1000;
  Wheel(-1);
  // 80 ms after the notch the tick must leave the sequence open; at 1101, 101 ms after it, the
  // tick ends it.
  g_now = 1080;
  layout_->OnWheelTimer();
  EXPECT_EQ(page_->finished, 0);
  g_now = 1101;
  layout_->OnWheelTimer();
  EXPECT_EQ(page_->finished, 1);
  EXPECT_FALSE(layout_->timer_running());
  // A late tick with no sequence open must not report a second end.
  layout_->OnWheelTimer();
  EXPECT_EQ(page_->finished, 1);
  // The next sequence starts from the shown page's own security.
  EXPECT_EQ(layout_->switch_code(), L"");
}

TEST_F(TabLayoutTest, HeldPageDownStepsPerRepeatAndEndsOnceOnRelease) {
  RecordingPages pages(page_);
  OpenFromList({L"600000", L"600001", L"600002"}, 0);
  // The flag passed to OnShortCut is false for a press or repeat and true for the release.
  shortcut_rel::ShortCutKey key;
  for (int i = 0; i < 3; ++i)
    layout_->OnShortCut(single_detail::kShortcutPageDown, false, key);
  EXPECT_EQ(pages.opened.size(), 3u);
  EXPECT_EQ(page_->code(), L"600000");  // 1, 2, then wrapped to 0
  EXPECT_EQ(page_->finished, 0);
  layout_->OnShortCut(single_detail::kShortcutPageDown, true, key);
  // The second release finds no held key, so the count stays at one.
  layout_->OnShortCut(single_detail::kShortcutPageDown, true, key);
  EXPECT_EQ(page_->finished, 1);
  // Page Up goes back.
  layout_->OnShortCut(single_detail::kShortcutPageUp, false, key);
  EXPECT_EQ(page_->code(), L"600002");
}

TEST_F(TabLayoutTest, APageOfACodeOutsideItsListStepsToTheFirstAndTheLast) {
  RecordingPages pages(page_);
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  entry->list.list = Keys({L"600001", L"600002"});
  entry->list.index = 2;  // the opened code is not in the list
  const int id = layout_->AddEnter(entry);
  page_->BindDetail(1, L"600000", id);
  shortcut_rel::ShortCutKey key;
  layout_->OnShortCut(single_detail::kShortcutPageDown, false, key);
  EXPECT_EQ(page_->code(), L"600001");
  layout_->OnShortCut(single_detail::kShortcutPageDown, true, key);
  // The step down moved the shared entry's index to 0. Without putting it back to 2, Page Up would
  // still reach 600002, but by ordinary wrapping from the first code, and the outside-the-list
  // case would go untested.
  entry->list.index = 2;
  layout_->OnShortCut(single_detail::kShortcutPageUp, false, key);
  EXPECT_EQ(page_->code(), L"600002");
}

TEST_F(TabLayoutTest, StepsOpenThePageOfTheSecuritysType) {
  RecordingPages pages(page_);
  OpenFromList({L"600000", L"000001", L"880001", L"900001"}, 0);
  shortcut_rel::ShortCutKey key;
  for (int i = 0; i < 3; ++i)
    layout_->OnShortCut(single_detail::kShortcutPageDown, false, key);
  // Three steps leave two openings, since type 50 has no page. The index and block handlers do not
  // bind page_, which stays on 600000, so the later steps cannot be taken from the page's own
  // code.
  EXPECT_EQ(pages.opened, (std::vector<std::wstring>{L"index 000001", L"block 880001"}));
  // The holder's market and code move on even when nothing opens.
  EXPECT_EQ(layout_->switch_code(), L"900001");
}

TEST_F(TabLayoutTest, HiddenLayoutConsumesPageKeysAndDoesNothing) {
  RecordingPages pages(page_);
  OpenFromList({L"600000", L"600001"}, 0);
  layout_->SetVisible(false);
  shortcut_rel::ShortCutKey key;
  // True means the key counts as handled although no step is made.
  EXPECT_TRUE(layout_->OnShortCut(single_detail::kShortcutPageDown, false, key));
  EXPECT_TRUE(pages.opened.empty());
}

TEST_F(TabLayoutTest, BindingTheBoundSecurityAgainChangesOnlyTheEntry) {
  EXPECT_TRUE(page_->BindDetail(1, L"600000", 5));
  EXPECT_EQ(page_->loaded, 1);
  // False reports that the security did not change: the new entry id is stored, but the load hook
  // does not run again.
  EXPECT_FALSE(page_->BindDetail(1, L"600000", 6));
  EXPECT_EQ(page_->enter_id(), 6);
  EXPECT_EQ(page_->loaded, 1);
  // Name and type were not passed to BindDetail; they match what SetUp registered for the code.
  EXPECT_EQ(page_->name(), L"N");
  EXPECT_EQ(page_->stock_type(), 2);
}

TEST_F(TabLayoutTest, AKeyboardWizardEntryFollowsTheMarketsCodeOrder) {
  RecordingPages pages(page_);
  // This entry is given no list, so the neighbour has to come from the market's registered codes,
  // where 600002 precedes 600003.
  const int id = layout_->AddEnter(SingleDetailPanelJPJLEnter::Create());
  page_->BindDetail(1, L"600003", id);
  shortcut_rel::ShortCutKey key;
  layout_->OnShortCut(single_detail::kShortcutPageUp, false, key);
  EXPECT_EQ(page_->code(), L"600002");
}

TEST_F(TabLayoutTest, ANewEntryReplacesTheOneOfTheShownPage) {
  const int first = OpenFromList({L"600000"}, 0);
  EXPECT_NE(layout_->Enter(first), nullptr);
  // The page still carries the first id at this point, yet that entry is already dropped. Code
  // that adds an entry therefore has to bind the page with the new id before relying on a lookup
  // by the page's id.
  const int second = layout_->AddEnter(std::make_shared<SingleDetailListEnterInfo>());
  EXPECT_EQ(layout_->Enter(first), nullptr);
  EXPECT_NE(layout_->Enter(second), nullptr);
  EXPECT_FALSE(layout_->GetSingleDetailEnterCommandByID(first));
  EXPECT_TRUE(layout_->GetSingleDetailEnterCommandByID(second));
}

}  // namespace
