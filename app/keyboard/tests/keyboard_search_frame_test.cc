// The keyboard wizard in the real main window, headless: messages are
// injected as the window layer delivers them.
#include "app/keyboard/keyboard_search_frame.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/page_tag_handler.h"
#include "app/duilib_base/panel_base.h"
#include "app/keyboard/key_board_search_mgr.h"
#include "app/keyboard/keyboard_services.h"
#include "app/keyboard/search_market.h"
#include "app/keyboard/tests/test_util.h"
#include "app/main/frame/main_frame.h"
#include "app/main/frame/main_frame_entry.h"
#include "app/main/frame/tests/test_util.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/zxg/tests/zxg_test_util.h"
#include "gtest/gtest.h"
#include "platform/desktop/tray_icon.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"

namespace {

using keyboard_test::FixtureSource;

class Panel : public duilib_base::PanelBase, public IMainPanelHandle {
 public:
  explicit Panel(DuiLib::CPaintManagerUI* pm) : PanelBase(pm, _T("main_panel_container")) {}
};

// The main panel's pages: records every call.
class RecordingPages : public global::IPageTagHandler {
 public:
  // The record reads "stock <market> <code> <source>", so 600000 in market 1 opened with source 18
  // becomes "stock 1 600000 18". The id is left out, so no test can rely on it through this text.
  bool ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring&,
                       int id,
                       int,
                       int source,
                       const global::ZBConfigs&) override {
    calls.push_back(L"stock " + std::to_wstring(market) + L" " + code + L" " +
                    std::to_wstring(source));
    return true;
  }
  bool ShowBlockStock(const std::wstring& code,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    calls.push_back(L"block " + code);
    return true;
  }
  // Unlike a single stock, an index is recorded with its id and without its source, which lets a
  // test tie the call to an entry handed out by UpdateShowSingleDetailEnterInfo.
  bool ShowIndexStock(int16_t market,
                      const std::wstring& code,
                      const std::wstring&,
                      int id,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    calls.push_back(L"index " + std::to_wstring(market) + L" " + code + L" entry " +
                    std::to_wstring(id));
    return true;
  }
  void ShowZixuanPanel() override { calls.push_back(L"zixuan"); }
  void ShowAgrdPanel(int kind) override { calls.push_back(L"agrd " + std::to_wstring(kind)); }
  void ShowGlobalListPanel(int kind) override {
    calls.push_back(L"global " + std::to_wstring(kind));
  }
  // The id handed back is the number of entries so far, so the first one after a clear gets 1.
  // Clearing entries therefore restarts the numbering.
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo> e) override {
    entries.push_back(e);
    return static_cast<int>(entries.size());
  }
  std::vector<std::wstring> calls;
  std::vector<std::shared_ptr<SingleDetailPanelEnterInfo>> entries;
};

// The quote access's fake over the fixture's market and the wizard's own
// services.
class Services : public quote_access::testing::FakeQuoteAccess, public keyboard::IKeyboardServices {
 public:
  std::wstring CurrentAccountName() override { return account; }
  // The key-search lists and the code look-ups of |market|.
  void Use(FixtureSource* market) {
    source = market;
    key_search = keyboard_test::KeySearchOf(*source);
    // An unknown market or an unknown code gives false and leaves *info as it was. On a hit the
    // caller gets a copy of the market's entry.
    unknown_code = [this](int16_t m, const std::string& code,
                          data_center::KeySearchStockInfo* info) {
      auto it = source->markets().find(m);
      if (it == source->markets().end())
        return false;
      for (const auto& entry : it->second) {
        if (entry.code == code) {
          *info = entry;
          // The category changes in the caller's copy only. The market's own entry keeps its type,
          // so the search still lists the code while the look-up reports type 12.
          if (code == retyped_code)
            info->category = 12;
          return true;
        }
      }
      return false;
    };
  }
  keyboard::LoginStatusSignal& UserLoginStatus() override { return login; }
  // The call is logged before the choice of route, so zxg fills in both modes. Without the centre
  // the answer is a plain 1. The qualified base call avoids calling this override again.
  int AddToZxg(int16_t market, const std::wstring& code, int group) override {
    zxg.push_back(L"add " + code + L" " + std::to_wstring(group));
    return use_centre ? IKeyboardServices::AddToZxg(market, code, group) : 1;
  }
  int DelFromZxg(int16_t market, const std::wstring& code, int group) override {
    zxg.push_back(L"del " + code + L" " + std::to_wstring(group));
    return use_centre ? IKeyboardServices::DelFromZxg(market, code, group) : 1;
  }
  bool use_centre = false;  // The changes go on to the watchlist centre.
  std::wstring account = L"tester";
  FixtureSource* source = nullptr;
  std::string retyped_code;  // Looked up as security type 12.
  keyboard::LoginStatusSignal login;
  std::vector<std::wstring> zxg;
};

// Builds the parts the main frame asks for and remembers the wizard. The frame's side owns the
// wizard through the unique_ptr; the pointer kept here is only a view of it.
class WizardServices : public FrameServices {
 public:
  IMainPanelHandle* CreateMainPanel(DuiLib::CPaintManagerUI* pm,
                                    DuiLib::CContainerUI* root,
                                    DuiLib::CNotifyPump* pump) override {
    auto* panel = new Panel(pm);
    if (!panel->CreateFromXml(root, L"main/main_panel_standin.xml", pump))
      return nullptr;
    return panel;
  }
  std::unique_ptr<IKeyboardSearchWindow> CreateKeyboardSearch(HWND owner) override {
    auto w = std::make_unique<KeyboardSearchFrame>();
    if (!w->Create(owner))
      return nullptr;
    // Taken before w is returned, since the return gives ownership away and leaves nothing here to
    // reach the window by.
    wizard = w.get();
    return w;
  }
  KeyboardSearchFrame* wizard = nullptr;
};

// Each test gets a real main frame over a small set of codes. Characters go to the main window,
// the wizard does the search, and what it opens or adds ends up in pages_.calls and services_.zxg,
// which the tests compare.
class KeyboardSearchFrameTest : public ::testing::Test {
 protected:
  // The order matters: the data directory, the package, the services and the search index are in
  // place before the frame is created, because creating the frame also creates the wizard that
  // uses them.
  void SetUp() override {
    ::setenv("VSKA_USER_DATA_DIR", dir_.path().c_str(), 1);
    ASSERT_TRUE(frame_test::LoadPackage());
    desktop::SetTrayBackend(nullptr);
    source_ = std::make_unique<FixtureSource>(keyboard_test::SmallCodes());
    services_.Use(source_.get());
    keyboard::SetKeyboardServices(&services_);
    keyboard_test::BuildIndex(KeyBoardSearchMgr::GetInstance(), source_.get());
    global::SetMainPanelPageHandler(&pages_);
    frame_ = app_main_frame::CreateMainFrame(&frame_services_, nullptr);
    // A fatal failure here skips the test body but TearDown still runs, so hwnd_ may still be null
    // there.
    ASSERT_NE(nullptr, frame_);
    hwnd_ = frame_->GetHWND();
    frame_test::PumpMessages();
    ASSERT_NE(nullptr, frame_services_.wizard);
    wizard_ = frame_services_.wizard;
    // Set a second time so that pages_ is the handler when the test starts, even if building the
    // frame put another one in its place.
    global::SetMainPanelPageHandler(&pages_);
  }
  // The window goes first, and its messages are pumped while the handler and the services are
  // still set. Only then are the global pointers cleared; they point into this fixture and must
  // not outlive it.
  void TearDown() override {
    if (::IsWindow(hwnd_))
      ::DestroyWindow(hwnd_);
    frame_test::PumpMessages();
    global::SetMainPanelPageHandler(nullptr);
    keyboard::SetKeyboardServices(nullptr);
    KeyBoardSearchMgr::DestroyInstance();
    ::unsetenv("VSKA_USER_DATA_DIR");
  }
  // Sends each character to the main window, not to the wizard, so the same path opens the wizard
  // and feeds it once open. Pumping after each one lets posted work finish before the next
  // arrives.
  void Type(const std::wstring& text) {
    for (wchar_t ch : text) {
      ::SendMessageW(hwnd_, WM_CHAR, ch, 0);
      frame_test::PumpMessages();
    }
  }
  std::wstring EditText() const { return wizard_->edit()->GetText().str(); }
  SearchResultItem Selected() const {
    SearchResultItem row;
    wizard_->result_frame()->GetSelectResultItemData(&row);
    return row;
  }
  // Raises a notification in the edit's name, skipping the key message itself. The tests use
  // "return", "vkescap", "vkup" and "vkdown" this way.
  void Notify(const wchar_t* type) {
    wizard_->GetPaintManager()->SendNotify(wizard_->edit(), type);
    frame_test::PumpMessages();
  }
  DuiLib::CListUI* Results() const { return wizard_->result_frame()->result_list(); }

  keyboard_test::TempDir dir_;
  // Declared before services_, which points to it; members are destroyed in reverse order, so the
  // market outlives its user.
  std::unique_ptr<FixtureSource> source_;
  Services services_;
  RecordingPages pages_;
  WizardServices frame_services_;
  // Never deleted here. TearDown ends the frame by destroying its window.
  MainFrame* frame_ = nullptr;
  HWND hwnd_ = nullptr;
  KeyboardSearchFrame* wizard_ = nullptr;
};

TEST_F(KeyboardSearchFrameTest, SixInTheMainWindowOpensTheWizardAtTheCornerWithResults) {
  // The wizard already exists, created hidden along with the main frame. Typing shows it and does
  // not create it.
  EXPECT_FALSE(wizard_->IsVisible());
  RECT main{};
  ::GetWindowRect(hwnd_, &main);
  Type(L"-");  // Punctuation does not open it.
  EXPECT_FALSE(wizard_->IsVisible());
  Type(L"6");
  ASSERT_TRUE(wizard_->IsVisible());
  RECT rc{};
  ::GetWindowRect(wizard_->GetHWND(), &rc);
  // The wizard is 312 wide, so a left edge 371 from the main window's right leaves a gap of 371 -
  // 312 = 59. Its height of 315 equals the distance from the bottom, so the lower edges meet.
  EXPECT_EQ(main.right - 371, rc.left);
  EXPECT_EQ(main.bottom - 315, rc.top);
  EXPECT_EQ(312, rc.right - rc.left);
  EXPECT_EQ(315, rc.bottom - rc.top);
  EXPECT_EQ(L"6", EditText());
  // The caret has to stand after the first character, or the next one would land in front of it
  // and "6" then "a" would read "A6".
  EXPECT_EQ(1, wizard_->edit()->GetCaretPos());
  EXPECT_EQ(SearchResultFrame::kPageResults, wizard_->result_frame()->current_page());
  // The first row for "6" is the hot code 06, ahead of the securities whose codes begin with 6.
  EXPECT_EQ(L"06", Selected().code);
  EXPECT_GT(Results()->GetCount(), 4);

  // Once open, every character goes on, upper-cased.
  Type(L"a");
  EXPECT_EQ(L"6A", EditText());

  // The pictures after "6", and after Esc and "6" again, for a look.
  const std::string out = std::string(VSKA_BINARY_DIR) + "/xvfb";
  std::filesystem::create_directories(out);
  // Esc hides the wizard and empties the edit, so the next "6" gives "6" and not "6A6".
  Notify(L"vkescap");
  EXPECT_FALSE(wizard_->IsVisible());
  Type(L"6");
  EXPECT_EQ(L"6", EditText());
  for (const char* name : {"kbsearch_headless_6.png", "kbsearch_headless_reopen.png"}) {
    HBITMAP bmp = wizard_->RenderToBitmap();
    ASSERT_NE(nullptr, bmp);
    EXPECT_TRUE(gfx::WritePng(bmp, out + "/" + name));
    ::DeleteObject(bmp);
    // Each pass closes and reopens the wizard, so the second picture shows it after one more round
    // of Esc and "6".
    Notify(L"vkescap");
    Type(L"6");
  }
}

TEST_F(KeyboardSearchFrameTest, OnlyTheHideSequenceHidesAndItEmptiesTheEdit) {
  Type(L"6");
  ASSERT_TRUE(wizard_->IsVisible());
  ::ShowWindow(wizard_->GetHWND(), SW_HIDE);
  // A plain SW_HIDE has no effect on the wizard; it stays visible until Hide or one of the
  // wizard's own closing steps.
  EXPECT_TRUE(wizard_->IsVisible());
  ::SetWindowPos(wizard_->GetHWND(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  // The same holds for the other way of hiding a window, the SWP_HIDEWINDOW flag.
  EXPECT_TRUE(wizard_->IsVisible());
  ::SendMessageW(wizard_->GetHWND(), WM_CLOSE, 0, 0);
  // Default handling of WM_CLOSE would destroy the window. It has to survive, because the one
  // wizard made with the main frame serves every later opening.
  EXPECT_TRUE(::IsWindow(wizard_->GetHWND()));
  wizard_->Hide();
  EXPECT_FALSE(wizard_->IsVisible());
  EXPECT_EQ(L"", EditText());
  // Reopened, it starts on the recent picks (none yet: page 0).
  Type(L"1");
  // Had Hide kept the old text, this would read "61".
  EXPECT_EQ(L"1", EditText());
}

TEST_F(KeyboardSearchFrameTest, EnterOpensHotCodesAndSecuritiesAndRecordsOnlySecurities) {
  // One code typed and entered, with what should follow. The cases share one wizard, so recent is
  // the running total after the case and not the number it adds: 0, 0, then 1.
  struct Case {
    const wchar_t* typed;
    std::vector<std::wstring> calls;
    // True where opening the code also passes an entry to UpdateShowSingleDetailEnterInfo. It is
    // false for 06, which goes straight to the watchlist panel.
    bool from_hot_code;
    size_t recent;
  };
  const Case kCases[] = {
      {L"06", {L"zixuan"}, false, 0},
      {L"03", {L"index 1 000001 entry 1"}, true, 0},
      {L"600000", {L"stock 1 600000 18"}, false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(sysapi::WideToUtf8(c.typed));
    pages_.calls.clear();
    // Clearing the entries makes the next id 1 again, which the expected text "entry 1" depends
    // on.
    pages_.entries.clear();
    Type(c.typed);
    ASSERT_TRUE(wizard_->IsVisible());
    // Enter opens the selected row and not the typed text, so the selection is checked first.
    ASSERT_EQ(c.typed, Selected().code);
    Notify(L"return");
    EXPECT_EQ(c.calls, pages_.calls);
    EXPECT_FALSE(wizard_->IsVisible());
    if (c.from_hot_code) {
      ASSERT_EQ(1u, pages_.entries.size());
      EXPECT_EQ(1, pages_.entries[0]->kind);
      EXPECT_EQ(1, pages_.entries[0]->flags[2]);
    }
    // Only 600000 leaves a recent pick; 06 and 03 open their pages without being recorded.
    EXPECT_EQ(c.recent, wizard_->result_frame()->records()->records().size());
  }
}

TEST_F(KeyboardSearchFrameTest, EnterWithoutMatchKeepsTheWizardOpen) {
  Type(L"QQQQQQQ");
  EXPECT_EQ(SearchResultFrame::kPageNoMatch, wizard_->result_frame()->current_page());
  // With no row to open, Enter neither calls a page nor hides the wizard, so the user can go on
  // correcting the text.
  Notify(L"return");
  EXPECT_TRUE(wizard_->IsVisible());
  EXPECT_TRUE(pages_.calls.empty());
}

TEST_F(KeyboardSearchFrameTest, UnsupportedTypeIsNotOpenedNorRecorded) {
  // Only the look-up returns type 12. The index was built in SetUp and is unaffected, so the row
  // is still found and selected, and the refusal comes when Enter tries to open it.
  services_.retyped_code = "600000";
  const std::wstring code = L"600000";
  Type(code);
  ASSERT_EQ(code, Selected().code);
  Notify(L"return");
  EXPECT_TRUE(pages_.calls.empty());
  // A refused security still closes the wizard, unlike Enter on a text without a match.
  EXPECT_FALSE(wizard_->IsVisible());
  EXPECT_TRUE(wizard_->result_frame()->records()->records().empty());
}

TEST_F(KeyboardSearchFrameTest, DownAndUpStopAtTheEnds) {
  Type(L"6");
  DuiLib::CListUI* list = Results();
  ASSERT_EQ(0, list->GetCurSel());
  // Already on row 0, so Up must stay there and not wrap round to the last row.
  Notify(L"vkup");
  EXPECT_EQ(0, list->GetCurSel());
  // From row 0 it takes count - 1 presses to reach the last row. The loop sends count + 3, so four
  // presses come after the end and must change nothing.
  for (int i = 0; i < list->GetCount() + 3; ++i)
    Notify(L"vkdown");
  EXPECT_EQ(list->GetCount() - 1, list->GetCurSel());
  // A single Up leaves the last row at once, which shows that the surplus presses were not stored
  // up.
  Notify(L"vkup");
  EXPECT_EQ(list->GetCount() - 2, list->GetCurSel());
}

TEST_F(KeyboardSearchFrameTest, ClickOnARowOpensItAndKeepsOneRecentRow) {
  Type(L"600000");
  ASSERT_EQ(L"600000", Selected().code);
  // Rows get their positions during layout, so it is forced here before GetPos is read.
  wizard_->result_frame()->GetPaintManager()->UpdateLayout();
  DuiLib::CControlUI* row = Results()->GetItemAt(0);
  RECT r = row->GetPos();
  RECT child{};
  ::GetWindowRect(wizard_->result_frame()->GetHWND(), &child);
  // The row's position is relative to the result list's window, but the click goes to the wizard's
  // window. The list's corner, turned into the wizard's client coordinates, is the offset between
  // them.
  POINT origin{child.left, child.top};
  ::ScreenToClient(wizard_->GetHWND(), &origin);
  // The point lies 40 left of the row's middle: for a row from 0 to 300 that is 150 - 40 = 110,
  // plus the offset.
  LPARAM at = MAKELPARAM((r.left + r.right) / 2 - 40 + origin.x, (r.top + r.bottom) / 2 + origin.y);
  ::SendMessageW(wizard_->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageW(wizard_->GetHWND(), WM_LBUTTONUP, 0, at);
  frame_test::PumpMessages();
  // A click gives the same call as Enter on this row, source 18 included.
  EXPECT_EQ(std::vector<std::wstring>{L"stock 1 600000 18"}, pages_.calls);
  EXPECT_FALSE(wizard_->IsVisible());
  ASSERT_EQ(1u, wizard_->result_frame()->records()->records().size());
  // The pick shows on the recent page when the wizard opens again.
  Type(L"6");
  // After Esc the show message is sent by hand, with no character following. A typed character
  // would start a search and replace the recent page with results.
  Notify(L"vkescap");
  ::SendMessageW(wizard_->GetHWND(), WM_SHOWWINDOW, 1, 0);
  EXPECT_EQ(SearchResultFrame::kPageRecords, wizard_->result_frame()->current_page());
}

// The result lists only show what the edit found: opening the wizard (its
// page of recent picks, then the matches of the first character) gives none
// of their rows' buttons the keyboard focus, so the typing goes on in the
// edit and Enter opens the selected row and adds nothing to the watchlist,
// whichever window the key is sent to.
TEST_F(KeyboardSearchFrameTest, TheResultListsNeverTakeTheKeyboard) {
  DuiLib::CPaintManagerUI* results = wizard_->result_frame()->GetPaintManager();
  const HWND results_window = wizard_->result_frame()->GetHWND();
  // Sends real key messages to the given window, unlike Notify, so whatever control has the focus
  // there would react to them.
  auto enter = [](HWND target) {
    ::SendMessageW(target, WM_KEYDOWN, VK_RETURN, 0);
    ::SendMessageW(target, WM_KEYUP, VK_RETURN, 0);
    frame_test::PumpMessages();
  };
  std::wstring typed;
  // The text grows to "6", "60" and "600001", so the focus is checked on opening, on a further key
  // and after several keys in a row.
  for (const wchar_t* more : {L"6", L"0", L"0001"}) {
    typed += more;
    SCOPED_TRACE(sysapi::WideToUtf8(typed));
    Type(more);
    EXPECT_EQ(typed, EditText());
    // Focus exists on two levels: the control focused inside the list's paint manager, and the
    // window that has the system focus. Neither may belong to the list.
    EXPECT_EQ(nullptr, results->GetFocus());
    EXPECT_NE(results_window, ::GetFocus());
    enter(results_window);  // A key that reaches the lists does nothing.
    // A focused add button would take Enter as a click and leave an "add" line here.
    EXPECT_EQ(std::vector<std::wstring>{}, services_.zxg);
    EXPECT_TRUE(wizard_->IsVisible());
  }
  ASSERT_EQ(L"600001", Selected().code);
  Notify(L"return");
  EXPECT_EQ(std::vector<std::wstring>{L"stock 1 600001 18"}, pages_.calls);
  EXPECT_EQ(std::vector<std::wstring>{}, services_.zxg);
}

TEST_F(KeyboardSearchFrameTest, SignInReplacesTheRecentPicks) {
  Type(L"600000");
  Notify(L"return");
  ASSERT_EQ(1u, wizard_->result_frame()->records()->records().size());
  // Changing the name alone does nothing. The recent picks are replaced only when a login signal
  // arrives and the account is asked for again.
  services_.account = L"other";
  // The signal's value matters: 3 leaves the list as it is, although the account name has already
  // changed, while 5 and 7 below bring in the current account's picks.
  services_.login(3);
  EXPECT_EQ(1u, wizard_->result_frame()->records()->records().size());
  services_.login(5);
  EXPECT_TRUE(wizard_->result_frame()->records()->records().empty());
  services_.account = L"tester";
  services_.login(7);
  // The pick made as "tester" returns, so picks are kept per account and switching away does not
  // lose them.
  ASSERT_EQ(1u, wizard_->result_frame()->records()->records().size());
  EXPECT_EQ(L"600000", wizard_->result_frame()->records()->records().front().code);
}

TEST_F(KeyboardSearchFrameTest, RowButtonsAddAndRemoveAndHotCodeRowsHaveNone) {
  Type(L"600000");
  DuiLib::CPaintManagerUI* pm = wizard_->result_frame()->GetPaintManager();
  DuiLib::CControlUI* row = Results()->GetItemAt(0);
  DuiLib::CControlUI* add = pm->FindSubControlByName(row, L"add_btn");
  DuiLib::CControlUI* added = pm->FindSubControlByName(row, L"added_prompt");
  ASSERT_NE(nullptr, add);
  ASSERT_NE(nullptr, added);
  EXPECT_TRUE(add->IsVisible());
  EXPECT_FALSE(added->IsVisible());
  // The service answers 1 without the centre, and the two controls swap at once on the same row,
  // with no new search.
  pm->SendNotify(add, DUI_MSGTYPE_CLICK);
  EXPECT_FALSE(add->IsVisible());
  EXPECT_TRUE(added->IsVisible());
  pm->SendNotify(added, DUI_MSGTYPE_CLICK);
  EXPECT_TRUE(add->IsVisible());
  EXPECT_FALSE(added->IsVisible());
  // The two calls carry different groups: -2 for adding and 0 for removing.
  EXPECT_EQ((std::vector<std::wstring>{L"add 600000 -2", L"del 600000 0"}), services_.zxg);

  Notify(L"vkescap");
  Type(L"03");
  // A hot code is not a security that can be added, so its row hides the whole add_container.
  DuiLib::CControlUI* hot = pm->FindSubControlByName(Results()->GetItemAt(0), L"add_container");
  ASSERT_NE(nullptr, hot);
  EXPECT_FALSE(hot->IsVisible());
}

// Every keystroke lays out rows of its own from the one row layout: after
// each character the rows show the search's hits in order (category, code,
// name) and each row's add button carries its own security.
TEST_F(KeyboardSearchFrameTest, EachKeystrokeLaysOutTheRowsOfItsOwnHits) {
  DuiLib::CPaintManagerUI* pm = wizard_->result_frame()->GetPaintManager();
  auto text = [&](DuiLib::CControlUI* row, const wchar_t* name) {
    DuiLib::CControlUI* c = pm->FindSubControlByName(row, name);
    return c != nullptr ? std::wstring(c->GetText().str()) : std::wstring(L"<none>");
  };
  std::wstring typed;
  for (const wchar_t* key : {L"6", L"0", L"0", L"0"}) {
    Type(key);
    typed += key;
    SCOPED_TRACE(sysapi::WideToUtf8(typed));
    std::vector<SearchResultItem> want;
    // The expected rows come from the same search the wizard uses, run on the same text, so the
    // test checks the layout of the rows and not the fixture's codes.
    ASSERT_TRUE(SearchMarket(typed, &want));
    ASSERT_EQ(static_cast<int>(want.size()), Results()->GetCount());
    // With a single hit, rows in the wrong order would go unnoticed.
    ASSERT_GT(want.size(), 1u);
    for (size_t i = 0; i < want.size(); ++i) {
      DuiLib::CControlUI* row = Results()->GetItemAt(static_cast<int>(i));
      EXPECT_EQ(want[i].categoryText, text(row, L"setcode"));
      EXPECT_EQ(want[i].code, text(row, L"code"));
      EXPECT_EQ(want[i].name, text(row, L"name"));
      // Rows without an add button are passed over; where there is one, its code must be that of
      // its own row.
      if (DuiLib::CControlUI* add = pm->FindSubControlByName(row, L"add_btn")) {
        LPCTSTR code = add->GetCustomAttribute(SearchResultFrame::kAttrCode);
        EXPECT_EQ(want[i].code, std::wstring(code != nullptr ? code : L"<none>"));
      }
    }
  }
}

// The wizard's watchlist is the centre's: the row's add button reaches the
// centre, the stock is in the watchlist once the user centre acknowledged
// it, and the next search marks the row as added (its "added" prompt); the
// prompt removes it again.
TEST_F(KeyboardSearchFrameTest, RowMarksFollowTheWatchlistCentre) {
  zxg_test::ProcessCenterEnv zxg;
  ASSERT_TRUE(zxg.signed_in);
  // From here AddToZxg and DelFromZxg still log, but also go on to the centre.
  services_.use_centre = true;
  DuiLib::CPaintManagerUI* pm = wizard_->result_frame()->GetPaintManager();
  // Closes the wizard and searches again on each call, because the mark is judged on a freshly
  // laid out row. A missing control counts as not visible.
  auto mark = [&](const wchar_t* name) {
    Notify(L"vkescap");
    Type(L"600000");
    DuiLib::CControlUI* c = pm->FindSubControlByName(Results()->GetItemAt(0), name);
    return c != nullptr && c->IsVisible();
  };
  EXPECT_TRUE(mark(L"add_btn"));
  EXPECT_FALSE(mark(L"added_prompt"));
  pm->SendNotify(pm->FindSubControlByName(Results()->GetItemAt(0), L"add_btn"), DUI_MSGTYPE_CLICK);
  // The click has sent one request, which still waits for its answer; AcknowledgeAll supplies it
  // before the watchlist is asked.
  ASSERT_EQ(1u, zxg.transport.Of("add").size());
  zxg.AcknowledgeAll();
  EXPECT_EQ(1, keyboard::KeyboardServices().IsInZxg(1, L"600000", -1));
  EXPECT_TRUE(mark(L"added_prompt"));
  EXPECT_FALSE(mark(L"add_btn"));
  pm->SendNotify(pm->FindSubControlByName(Results()->GetItemAt(0), L"added_prompt"),
                 DUI_MSGTYPE_CLICK);
  // Removing follows the same two steps, a request and then its acknowledgement, before the next
  // search shows the add button again.
  ASSERT_EQ(1u, zxg.transport.Of("delete").size());
  zxg.AcknowledgeAll();
  EXPECT_EQ(0, keyboard::KeyboardServices().IsInZxg(1, L"600000", -1));
  EXPECT_TRUE(mark(L"add_btn"));
}

}  // namespace
