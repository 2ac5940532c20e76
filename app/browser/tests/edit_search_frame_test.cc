// The search edit's result pop-up over a panel window: the filters and the
// block candidates over a recorded search, the history, the choice and its
// target, the keys and the placement.
#include "app/browser/edit_search_frame.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/browser/tests/browser_test_util.h"
#include "app/controls/search_edit_ui.h"
#include "app/keyboard/jpjl_search_record_db_model.h"
#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"

namespace {

SearchResultItem Row(const wchar_t* type,
                     int16_t market,
                     const wchar_t* code,
                     const wchar_t* name,
                     const wchar_t* kind = L"") {
  SearchResultItem r;
  r.categoryText = type;
  r.market = market;
  r.code = code;
  r.name = name;
  r.blockKindText = kind;
  return r;
}

// The keyboard wizard's search as the tests give it: every query but "zzz"
// and "" finds the same rows, as the wizard's types and block kinds name
// them; the queries are recorded.
class RecordedSearch {
 public:
  bool operator()(const std::wstring& query, std::vector<SearchResultItem>* rows) {
    // Recorded before the early return, so queries.back() is the latest query even when nothing
    // matches. That path returns true and leaves *rows as the caller passed it: the search worked
    // and found nothing.
    queries.push_back(query);
    if (query == L"zzz" || query.empty())
      return true;
    *rows = {Row(L"沪A", 1, L"600000", L"浦发银行"),
             Row(L"深A", 0, L"000001", L"平安银行"),
             Row(L"指数", 1, L"000001", L"上证指数"),
             Row(L"板块", 8, L"881001", L"银行", L"申万一级"),
             Row(L"板块", 8, L"881002", L"券商", L"概念板块"),
             Row(L"其他", 0, L"159915", L"上证指数")};  // a fund of an index's name
    return true;
  }
  std::vector<std::wstring> queries;
};

// The panel: a search edit beside the target control of its choices.
class PanelWindow : public DuiLib::WindowImplBase {
 public:
  PanelWindow() {
    Create(nullptr, _T("panel"), WS_POPUP | WS_VISIBLE, 0, 100, 60, 600, 400);
    m_pm.UpdateLayout();
  }
  ~PanelWindow() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  CSearchEditUI* edit() {
    return static_cast<CSearchEditUI*>(m_pm.FindControl(L"search")->GetInterface(L"SearchEdit"));
  }
  DuiLib::CControlUI* target() { return target_; }
  // Records a click on the target as "name:tag", both read when the click arrives. The control is
  // built as "target", but a choice renames it before clicking, so the tests expect for example
  // "zxsb_search_btn:800881001".
  void Notify(DuiLib::TNotifyUI& msg) override {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender == target_)
      clicks.push_back(msg.pSender->GetName().str() + L":" +
                       std::to_wstring(msg.pSender->GetTag()));
    WindowImplBase::Notify(msg);
  }
  std::vector<std::wstring> clicks;

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"600,400\"><VerticalLayout><HorizontalLayout height=\"40\" "
           L"inset=\"20,6,0,6\"><SearchEdit name=\"search\" width=\"150\" padding=\"12,0,0,0\"/>"
           L"<Button name=\"target\" width=\"80\"/></HorizontalLayout><Control/>"
           L"</VerticalLayout></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return _T("search_panel"); }
  // The pointer is kept because a lookup by "target" would stop working once a choice has renamed
  // the control.
  void InitWindow() override { target_ = m_pm.FindControl(L"target"); }

 private:
  DuiLib::CControlUI* target_ = nullptr;
};

// Type sends a text change to the edit, the pop-up asks search_ for rows, filters them and fills
// its list, and Codes, Selected and Shown read back the outcome. The factory hands the pop-up over
// as a unique_ptr, so frame_ is a borrowed pointer that is good while panel_ lives.
class EditSearchFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { browser_test::RegisterLayoutControls(); }
  void SetUp() override {
    ASSERT_TRUE(browser_test::LoadSkin());
    // An unset and an empty TMPDIR both fall back to /tmp; the process id keeps parallel runs out
    // of each other's database.
    const char* tmp = std::getenv("TMPDIR");
    dir_ = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
           ("edit_search_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    db_ = sysapi::Utf8ToWide((dir_ / "userinfo2.dat").string());
    // The factory has to be in place before OpenSearchFrame, which builds the pop-up through it.
    CSearchEditUI::SetPopupFactory(
        [this](DuiLib::CPaintManagerUI* host, DuiLib::CControlUI* target, CSearchEditUI* edit) {
          auto frame = std::make_unique<EditSearchFrame>(
              host, target, edit,
              [this](const std::wstring& q, std::vector<SearchResultItem>* rows) {
                return search_(q, rows);
              },
              std::make_unique<JpjlSearchRecordDbModel>(db_));
          EXPECT_TRUE(frame->CreatePopup());
          return std::unique_ptr<ISearchEditPopup>(std::move(frame));
        });
    panel_ = std::make_unique<PanelWindow>();
    ASSERT_TRUE(edit()->OpenSearchFrame(panel_->GetPaintManager(),
                                        with_target_ ? panel_->target() : nullptr));
    frame_ = EditSearchFrame::Of(edit());
    ASSERT_NE(nullptr, frame_);
  }
  void TearDown() override {
    // The panel goes first, while the recorded search, the factory and the database directory
    // still exist for its pop-up.
    panel_.reset();
    CSearchEditUI::SetPopupFactory(nullptr);
    std::filesystem::remove_all(dir_);
  }
  CSearchEditUI* edit() { return panel_->edit(); }
  // Types |text| into the box.
  void Type(const std::wstring& text) {
    edit()->SetText(text.c_str());
    panel_->GetPaintManager()->SendNotify(edit(), DUI_MSGTYPE_TEXTCHANGED);
  }
  void Key(const wchar_t* notify) { panel_->GetPaintManager()->SendNotify(edit(), notify); }
  std::vector<std::wstring> Codes() {
    std::vector<std::wstring> out;
    DuiLib::CListUI* list = frame_->current_list();
    // No current list gives an empty result, the same as a list without rows.
    for (int i = 0; list && i < list->GetCount(); ++i) {
      std::wstring code, name;
      frame_->RowEntry(i, &code, &name);
      out.push_back(code);
    }
    return out;
  }
  // -2 stands for no current list, which keeps it apart from the list's own -1 for no selected
  // row.
  int Selected() { return frame_->current_list() ? frame_->current_list()->GetCurSel() : -2; }
  bool Shown() { return ::IsWindowVisible(frame_->GetHWND()) != FALSE; }

  bool with_target_ = true;
  std::filesystem::path dir_;
  std::wstring db_;
  RecordedSearch search_;
  std::unique_ptr<PanelWindow> panel_;
  EditSearchFrame* frame_ = nullptr;
};

TEST_F(EditSearchFrameTest, FiltersAndCandidatesKeepTheirRows) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // The names are GBK bytes, unlike the wide names of the rows. 881999 is in no search result, so
  // it must not turn up: candidates narrow the found rows and add none.
  const Pairs banks = {{"881001", sysapi::WideToGbk(L"银行")},
                       {"881002", sysapi::WideToGbk(L"券商")},
                       {"881999", sysapi::WideToGbk(L"其它")}};
  // codes lists what stays of the six found rows, in search order. Filter 3 shows that the type
  // decides and not the name: the fund 159915 has the name of the index 000001 and is still
  // dropped. Filter 4 drops 881001 for its block kind and keeps the other block, 881002.
  struct Case {
    const char* label;
    int filter;
    Pairs candidates;
    std::vector<std::wstring> codes;
  } cases[] = {
      {"0: every row", 0, {}, {L"600000", L"000001", L"000001", L"881001", L"881002", L"159915"}},
      {"1: A shares", 1, {}, {L"600000", L"000001"}},
      {"2: blocks", 2, {}, {L"881001", L"881002"}},
      {"3: A shares and indices, not the fund", 3, {}, {L"600000", L"000001", L"000001"}},
      {"4: no level-1 industry", 4, {}, {L"600000", L"000001", L"000001", L"881002", L"159915"}},
      {"candidates: their blocks only", 0, banks, {L"881001", L"881002"}},
      {"candidates with 4: no level-1 industry", 4, banks, {L"881002"}},
      {"other filters: every row",
       9,
       {},
       {L"600000", L"000001", L"000001", L"881001", L"881002", L"159915"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Both are set anew for each case and before typing, since the rows are filtered when the
    // search answers; an empty candidate list sets no limit.
    frame_->set_filter(c.filter);
    frame_->set_candidates(c.candidates);
    Type(L"yh");
    EXPECT_EQ(c.codes, Codes());
    EXPECT_EQ(c.codes.size(), frame_->results().size());
    EXPECT_EQ(0, Selected()) << "the first row is selected";
    EXPECT_TRUE(Shown());
    EXPECT_EQ(EditSearchFrame::kResultPage, frame_->content_tab()->GetCurSel());
  }
  // No match hides the pop-up.
  Type(L"zzz");
  // The last case left six rows on show, so an empty list and a hidden window are real changes
  // here.
  EXPECT_TRUE(Codes().empty());
  EXPECT_FALSE(Shown());
}

TEST_F(EditSearchFrameTest, FullWidthDigitsSearchAsHalfWidth) {
  // Full-width forms lie 0xFEE0 above their ASCII characters: ６ is U+FF16, and 0xFF16 - 0xFEE0 =
  // 0x36, the digit 6. The wide space U+3000 is outside that range and needs a mapping of its own.
  // Spaces are kept, inside the text and at its end.
  Type(L"６００００");
  Type(L"600 00");
  ASSERT_EQ(2u, search_.queries.size());
  EXPECT_EQ(L"60000", search_.queries[0]);
  EXPECT_EQ(L"600 00", search_.queries[1]);
  Type(L"ｐｆｙｈ　");
  EXPECT_EQ(L"pfyh ", search_.queries.back());
}

TEST_F(EditSearchFrameTest, TheBoxShowsTheChoiceByDisplayModeAndTheHistoryStaysInMemory) {
  // Name-or-code takes the name and falls back to the code if the name is empty; plain name mode
  // has no fallback, so 881002 without a name leaves the box empty.
  struct Case {
    int mode;
    const wchar_t* code;
    const wchar_t* name;
    const wchar_t* box;
  } cases[] = {
      {CSearchEditUI::kShowName, L"600000", L"浦发银行", L"浦发银行"},
      {CSearchEditUI::kShowCode, L"600000", L"浦发银行", L"600000"},
      {CSearchEditUI::kShowNameOrCode, L"600000", L"浦发银行", L"浦发银行"},
      {CSearchEditUI::kShowNameOrCode, L"881002", L"", L"881002"},
      {CSearchEditUI::kShowName, L"881002", L"", L""},
  };
  // Taken before the choices, so that a write to the history database would show as a changed
  // number.
  const uint64_t writes = SearchHistoryGeneration();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    edit()->set_display_mode(c.mode);
    Type(L"yh");
    ASSERT_TRUE(Shown());
    frame_->ChooseEntry(c.code, c.name);
    EXPECT_EQ(c.box, edit()->GetText().str());
    EXPECT_FALSE(Shown()) << "a choice hides the pop-up";
    ASSERT_FALSE(frame_->history()->records().empty());
    // The newest choice stands first, also when its entry was already there: five choices of two
    // distinct entries end as two records with 881002 in front.
    EXPECT_EQ(c.code, frame_->history()->records().front().code);
  }
  // Equal entries are kept once, and the database was never written.
  EXPECT_EQ(2u, frame_->history()->records().size());
  EXPECT_EQ(writes, SearchHistoryGeneration());

  // Focusing the empty box shows the history without any typing.
  panel_->GetPaintManager()->SetFocus(panel_->target(), false);
  // The focus has left the box first, or focusing it again would be no change. The text is emptied
  // without a text-change notification, so it is the focus alone that brings the history up.
  edit()->SetText(L"");
  panel_->GetPaintManager()->SetFocus(edit(), false);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(EditSearchFrame::kHistoryPage, frame_->content_tab()->GetCurSel());
  EXPECT_EQ(frame_->history_list(), frame_->current_list());
  EXPECT_EQ((std::vector<std::wstring>{L"881002", L"600000"}), Codes());
  // A click into the pop-up leaves the keyboard in the box.
  ::SendMessageW(frame_->GetHWND(), WM_MOUSEACTIVATE, 0, 0);
  EXPECT_EQ(edit(), panel_->GetPaintManager()->GetFocus());
  // Losing the focus hides it.
  panel_->GetPaintManager()->SetFocus(panel_->target(), false);
  EXPECT_FALSE(Shown());
}

TEST_F(EditSearchFrameTest, AChoiceTellsTheTargetTheBlockAndAnEmptyReturnTheBareId) {
  frame_->set_filter(EditSearchFrame::kBlocks);
  Type(L"yh");
  ASSERT_EQ((std::vector<std::wstring>{L"881001", L"881002"}), Codes());
  // A click on the first row.
  DuiLib::TNotifyUI click;
  // The sender of an item click is the row, not the list, and the frame is notified directly.
  click.sType = DUI_MSGTYPE_ITEMCLICK;
  click.pSender = frame_->current_list()->GetItemAt(0);
  frame_->Notify(click);
  EXPECT_EQ(L"银行", edit()->GetText().str());
  EXPECT_EQ(L"银行", panel_->target()->GetText().str());
  // The tag is 800000000 plus the block code: 800000000 + 881001 = 800881001.
  EXPECT_EQ(800881001u, panel_->target()->GetTag());
  EXPECT_EQ(800881001u, edit()->GetTag());
  EXPECT_EQ(std::vector<std::wstring>{L"zxsb_search_btn:800881001"}, panel_->clicks);

  // Return with nothing to choose: the box empties, nothing enters the
  // history, the click carries the bare block id.
  const size_t history = frame_->history()->records().size();
  Type(L"zzz");
  EXPECT_EQ(-1, Selected());
  Key(DUI_MSGTYPE_RETURN);
  EXPECT_EQ(L"", edit()->GetText().str());
  EXPECT_EQ(history, frame_->history()->records().size());
  // Without a chosen row the code part is zero, which leaves 800000000; the target is still
  // clicked.
  ASSERT_EQ(2u, panel_->clicks.size());
  EXPECT_EQ(L"zxsb_search_btn:800000000", panel_->clicks[1]);

  // Return on a selected row chooses it.
  Type(L"yh");
  Key(L"vkdown");
  Key(DUI_MSGTYPE_RETURN);
  EXPECT_EQ(L"券商", edit()->GetText().str());
  EXPECT_EQ(L"zxsb_search_btn:800881002", panel_->clicks.back());
}

TEST_F(EditSearchFrameTest, UpAndDownStopAtTheEndsAndEscHides) {
  Type(L"yh");
  // Six rows mean indices 0 to 5: five steps down reach the last, and one more has to stay there.
  ASSERT_EQ(6u, Codes().size());
  Key(L"vkup");
  EXPECT_EQ(0, Selected()) << "up on the first row";
  for (int i = 1; i <= 5; ++i) {
    Key(L"vkdown");
    EXPECT_EQ(i, Selected());
  }
  Key(L"vkdown");
  EXPECT_EQ(5, Selected()) << "down on the last row";
  Key(L"vkup");
  EXPECT_EQ(4, Selected());
  Key(L"vkescap");
  EXPECT_FALSE(Shown());
  // Up with nothing selected stays so.
  Type(L"zzz");
  Key(L"vkup");
  Key(L"vkdown");
  EXPECT_EQ(-1, Selected());
}

// The keys go to the window with the focus, as the window system sends
// them: the pop-up showing (or switching its page) must leave that focus
// in the panel, else every key after the first suggestion is lost.
TEST_F(EditSearchFrameTest, KeysTypedWhileThePopUpShowsReachTheBox) {
  // The user clicks into the box and types 600000, then clears it.
  panel_->GetPaintManager()->SetFocus(edit());
  // The rest depends on the panel really holding the window focus: the characters below go to
  // whatever ::GetFocus() returns.
  ASSERT_EQ(panel_->GetHWND(), ::GetFocus());
  const std::wstring typed = L"600000";
  for (size_t i = 0; i < typed.size(); ++i) {
    SCOPED_TRACE(i);
    ::SendMessageW(::GetFocus(), WM_CHAR, typed[i], 1);
    // Asked after each character, because a pop-up that took the focus would swallow the next one.
    EXPECT_EQ(panel_->GetHWND(), ::GetFocus());
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(edit()->IsFocused());
  }
  EXPECT_EQ(typed, edit()->GetText().str());
  EXPECT_EQ(typed, search_.queries.back());
  for (size_t i = 0; i < typed.size(); ++i)
    ::SendMessageW(::GetFocus(), WM_CHAR, L'\b', 1);
  EXPECT_EQ(L"", edit()->GetText().str());
  EXPECT_EQ(panel_->GetHWND(), ::GetFocus());
  // Back on the history page, typing goes on into the box.
  ::SendMessageW(::GetFocus(), WM_CHAR, L'y', 1);
  EXPECT_EQ(L"y", edit()->GetText().str());
  EXPECT_TRUE(Shown());
}

TEST_F(EditSearchFrameTest, ThePopUpSitsUnderTheBoxScaledByThePanel) {
  struct Case {
    int scale;
    bool align;
    int offset;
  } cases[] = {{100, true, 0}, {100, false, 4}, {150, true, 0}, {150, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + (c.align ? " aligned " : " padded ") +
                 std::to_string(c.offset));
    DuiLib::CPaintManagerUI* pm = panel_->GetPaintManager();
    // 96 DPI is 100 percent, so a scale of 150 gives 150 * 96 / 100 = 144.
    pm->SetDPI(c.scale * 96 / 100);
    pm->UpdateLayout();
    edit()->set_align_to_box(c.align);
    edit()->set_offset(c.offset);
    // A shown pop-up keeps its place, so it is hidden first to be placed afresh for this case.
    frame_->FrameHide();
    Type(L"yh");
    ASSERT_TRUE(Shown());
    const RECT box = edit()->GetPos();
    // At 150 percent an offset of 4 becomes 4 * 150 / 100 = 6 pixels, to the left and down. The
    // padding comes off as well when the pop-up is not aligned to the box.
    const int s_offset = c.offset * c.scale / 100;
    const int padding = c.align ? 0 : static_cast<int>(edit()->GetPadding().left);
    POINT pt{box.left - s_offset - padding, box.bottom + s_offset};
    ::ClientToScreen(panel_->GetHWND(), &pt);
    RECT rc{};
    ::GetWindowRect(frame_->GetHWND(), &rc);
    EXPECT_EQ(pt.x, rc.left);
    EXPECT_EQ(pt.y, rc.top);
    // 192 by 200 at 100 percent, so 288 by 300 at 150.
    EXPECT_EQ(192 * c.scale / 100, rc.right - rc.left);
    EXPECT_EQ(200 * c.scale / 100, rc.bottom - rc.top);
    EXPECT_EQ(c.scale, frame_->GetPaintManager()->GetScale());
    // A second refresh leaves a shown pop-up where it is.
    Type(L"yh2");
    RECT again{};
    ::GetWindowRect(frame_->GetHWND(), &again);
    EXPECT_EQ(rc.left, again.left);
  }
}

}  // namespace
