// The stock compare window's logic: the first row's texts and colours, the
// search rules and their message boxes, the request, the rows of a reply
// and the notifies to the chart; then the window itself: its controls,
// buttons, waiting page and picture.
#include <gtest/gtest.h>

#include <memory>

#include "app/charts/kline/kline_compare.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/gfx/gdi.h"
#include "platform/winc/winc.h"

namespace kline {
namespace {

// A change is a ratio, shown as a percentage with two decimals: 0.1234 gives "12.34%". Zero counts
// as no value, so it gives "--" in grey and not "0.00%"; the sign picks red for a rise and green
// for a fall.
TEST(KLineCompareTest, ChangeTextAndColour) {
  struct Case {
    float change;
    const wchar_t* text;
    const wchar_t* colour;
  };
  for (const Case& c : {Case{0.f, L"--", L"#BCBFC4"}, Case{0.1234f, L"12.34%", L"#ea2827"},
                        Case{-0.05f, L"-5.00%", L"#0fba0f"}}) {
    EXPECT_EQ(c.text, CompareChangeText(c.change));
    EXPECT_EQ(c.colour, CompareChangeColour(c.change));
  }
}

TEST(KLineCompareTest, SearchRulesRequestAndRows) {
  // The text map belongs to a process-wide singleton, so it is emptied first and then holds just
  // this one template. The window fills the $...$ fields; #DOMAINNAME# comes out unchanged in the
  // address expected below.
  DuiLib::CResourceManager::GetInstance()->ResetTextMap();
  DuiLib::CResourceManager::GetInstance()->LoadLanguage(
      L"<Language><Text id=\"IDR_URL_STOCK_COMPARE\" value=\"https://#DOMAINNAME#/cmp?"
      L"t=$COMPARETYPE$&amp;a=$STOCKCODE1$&amp;b=$STOCKCODE2$&amp;s=$BEGAINDATE$&amp;"
      L"e=$ENDDATE$\"/></Language>");
  // The kind given here is also the number of the page that belongs to it: kind 1 shows tab 1, and
  // tab 3 is the waiting page.
  KLine_Stock_Compare wnd(1);
  std::vector<std::wstring> boxes, notifies;
  wnd.SetMessageBox([&](const std::wstring&, const std::wstring& text) { boxes.push_back(text); });
  wnd.SetNotify([&](const std::wstring& type, int p) {
    notifies.push_back(type + L":" + std::to_wstring(p));
  });
  // The stub ignores the query and returns the same three hits each time, so the window itself has
  // to match the input against a hit's code or name. Taking the first hit would choose 600001 and
  // break the cases below.
  wnd.SetSearch([](const std::wstring&) {
    return std::vector<KLine_Stock_Compare::Hit>{
        {1, L"600001", L"邯郸钢铁"}, {1, L"600000", L"ABC银行"}, {0, L"000001", L"平安银行"}};
  });
  wnd.SetStock1(1, L"600000", L"ABC银行");
  wnd.SetDates(20230105, 20230310);
  EXPECT_EQ(L"2023-01-05", wnd.begin_text());
  // Three refusals in turn: empty input, a text that none of the hits carries, and stock 1 under
  // its own name. Each shows one box, sends no request and leaves the request id at 0.
  wnd.OnCompare(L"");
  wnd.OnCompare(L"不存在");
  wnd.OnCompare(L"ＡＢＣ银行");  // full-width letters: stock 1 itself
  EXPECT_EQ((std::vector<std::wstring>{L"请输入需要对比的股票！", L"未找到输入的股票！",
                                       L"不能对比同一支股票！"}),
            boxes);
  EXPECT_EQ(0, wnd.request_id());
  // Accepted by its code this time. One call then sets the request id, turns to the waiting page,
  // fills the second name and notifies the chart.
  wnd.OnCompare(L"000001");
  EXPECT_NE(0, wnd.request_id());
  EXPECT_EQ(3, wnd.tab());
  EXPECT_EQ(L"平安银行", wnd.stock2_label());
  // Each stock code gets a three-digit prefix by market: 1 and 600000 give 100600000, 0 and 000001
  // give 200000001. The dates go out as plain digits, without the dashes of begin_text(), and kind
  // 1 is sent as heroStock.
  EXPECT_EQ(L"https://#DOMAINNAME#/cmp?t=heroStock&a=100600000&b=200000001&s=20230105&e=20230310",
            wnd.last_request_url());
  // No reply has come in, so it is the timer that leads from the waiting page back to the page of
  // the kind.
  wnd.OnTimer(1014);
  EXPECT_EQ(1, wnd.tab());
  // A reply's rows: a row without a value keeps "--".
  wnd.TakeRows({{"\xB9\xC9\xC6\xB1\xC9\xCF\xB0\xF1\xB4\xCE\xCA\xFD", "3"}}, {});
  // The first argument of TakeRows fills value1 and the second, empty here, value2. A row is found
  // by its name, so row 2, which the reply does not mention, stays as it was.
  EXPECT_EQ(L"3", wnd.rows()[1].value1);
  EXPECT_EQ(L"--", wnd.rows()[1].value2);
  EXPECT_EQ(L"--", wnd.rows()[2].value1);
  // Switching the kind clears the values and the second name.
  wnd.SetStock2Change(0.2f);
  // Row 0 held 20.00% for the second stock just before; the switch has to drop it along with the
  // reply's values, and it brings in the labels of the new kind.
  wnd.SetKind(2);
  EXPECT_EQ(L"--", wnd.rows()[0].value2);
  EXPECT_EQ(L"--", wnd.stock2_label());
  EXPECT_EQ(L"增持次数", wnd.rows()[1].label);
  wnd.OnDateStep(3);
  wnd.OnCancel();
  // The list covers the whole test: the three refusals, the timer and the change of kind add
  // nothing to it. A date step passes its own number on, the other two notifies pass 0.
  EXPECT_EQ((std::vector<std::wstring>{L"dui_begin_compare_stock:0", L"dui_change_tjdate:3",
                                       L"dui_restore_selectregion:0"}),
            notifies);
}

// ---------------------------------------------------------------------------
// The window.

class CompareWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skin has to be loaded before a window is created from it. A fatal failure in SetUp makes
    // gtest skip the test body, so no test runs without its controls.
    ASSERT_TRUE(fsline::testing::LoadSkinPackage());
    host_ = std::make_unique<testing::HostWindow>();
  }
  // Creates |wnd| on the host, as the program does.
  DuiLib::CPaintManagerUI* Open(KLine_Stock_Compare* wnd) {
    if (wnd->Create(host_->GetHWND(), _T("股票对比"), WS_POPUP, 0, 0, 0,
                    KLine_Stock_Compare::kWidth, KLine_Stock_Compare::kHeight) == nullptr)
      return nullptr;
    return wnd->GetPaintManager();
  }
  static std::wstring Text(DuiLib::CPaintManagerUI* pm, const wchar_t* name) {
    DuiLib::CControlUI* c = pm->FindControl(name);
    return c ? c->GetText().GetData() : L"<none>";
  }
  static DuiLib::CLabelUI* Cell(DuiLib::CPaintManagerUI* pm,
                                const wchar_t* list,
                                int row,
                                int cell) {
    // Cell 0 of a row is the label, 1 the first stock's value and 2 the second's. A missing list
    // or row gives null, but the casts are unchecked: the name must be that of a list whose rows
    // are containers of labels.
    auto* l = static_cast<DuiLib::CListUI*>(pm->FindControl(list));
    auto* r = l ? static_cast<DuiLib::CContainerUI*>(l->GetItemAt(row)) : nullptr;
    return r ? static_cast<DuiLib::CLabelUI*>(r->GetItemAt(cell)) : nullptr;
  }
  static int Tab(DuiLib::CPaintManagerUI* pm) {
    return static_cast<DuiLib::CTabLayoutUI*>(pm->FindControl(L"stock_compare_tab"))->GetCurSel();
  }
  static void Click(KLine_Stock_Compare* wnd, const wchar_t* name) {
    // The click goes straight to Notify with its type and sender, without mouse input. The ASSERT
    // below leaves just this helper, so after a wrong name the calling test still runs on.
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_CLICK;
    msg.pSender = wnd->GetPaintManager()->FindControl(name);
    ASSERT_NE(nullptr, msg.pSender) << name;
    wnd->Notify(msg);
  }
  std::unique_ptr<testing::HostWindow> host_;
};

TEST_F(CompareWindowTest, ControlsShowTheKindTheRowsAndAReply) {
  KLine_Stock_Compare wnd(0);
  // The stock and dates are set before the window exists, so creation has to write the stored
  // values into the controls. Setting them after Open would not test that.
  wnd.SetStock1(1, L"600000", L"ABC银行");
  wnd.SetDates(20230105, 20230310);
  DuiLib::CPaintManagerUI* pm = Open(&wnd);
  ASSERT_NE(nullptr, pm);
  EXPECT_EQ(0, Tab(pm));
  EXPECT_EQ(L"ABC银行", Text(pm, L"stock1"));
  EXPECT_EQ(L"ABC银行", Text(pm, L"sm_stockname1"));
  EXPECT_EQ(L"--", Text(pm, L"sm_stockname2"));
  // "beign" is how the control is named, here and in the button names below; a corrected spelling
  // would not find it.
  EXPECT_EQ(L"2023-01-05", Text(pm, L"beign_time"));
  EXPECT_EQ(L"2023-03-10", Text(pm, L"end_time"));
  auto* list = static_cast<DuiLib::CListUI*>(pm->FindControl(L"list_sm"));
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(6, list->GetCount());
  const wchar_t* labels[] = {L"区间涨跌幅", L"私募家数(总私募数)", L"阳光私募",
                             L"个人私募",   L"牛散持股情况",       L"牛散持股金额"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(labels[i], std::wstring(Cell(pm, L"list_sm", i, 0)->GetText().GetData()));
    EXPECT_EQ(L"--", std::wstring(Cell(pm, L"list_sm", i, 1)->GetText().GetData()));
    // The mask drops the alpha byte. What is left is in 0xRRGGBB order, unlike a COLORREF, which
    // keeps red in the low byte.
    EXPECT_EQ(0xE5E5E5u, Cell(pm, L"list_sm", i, 2)->GetTextColor() & 0xFFFFFF);
  }

  // The first row: text, tooltip and colour by the sign.
  struct Case {
    float change;
    const wchar_t* text;
    DWORD colour;
  };
  // Zero comes last on purpose of the check: the cell is green by then and has to return to grey
  // as well as to "--".
  for (const Case& c : {Case{0.1234f, L"12.34%", 0xEA2827}, Case{-0.05f, L"-5.00%", 0x0FBA0F},
                        Case{0.f, L"--", 0xBCBFC4}}) {
    wnd.SetStock2Change(c.change);
    DuiLib::CLabelUI* cell = Cell(pm, L"list_sm", 0, 2);
    EXPECT_EQ(c.text, std::wstring(cell->GetText().GetData()));
    EXPECT_EQ(c.colour, cell->GetTextColor() & 0xFFFFFF) << c.text;
  }
  wnd.SetStock1Change(0.2f);
  EXPECT_EQ(L"20.00%", std::wstring(Cell(pm, L"list_sm", 0, 1)->GetToolTip().GetData()));

  // A reply: only the last request's and only a success; a row without a
  // value keeps "--".
  data_wapi_signal::GetStockCompareRsp rsp;
  // No comparison was started here, so the window still has its initial id; any other number
  // stands for a reply to some other request.
  rsp.request.requestId = wnd.request_id() + 7;
  rsp.firstStock = {{"\xD1\xF4\xB9\xE2\xCB\xBD\xC4\xBC", "5\xBC\xD2"}};   // 阳光私募: 5家
  rsp.secondStock = {{"\xB8\xF6\xC8\xCB\xCB\xBD\xC4\xBC", "2\xBC\xD2"}};  // 个人私募: 2家
  // The first argument tells success (1) from failure (0). The same reply is offered three times,
  // with a wrong id, as a failure and then as valid, and the first two must leave the cells
  // untouched.
  wnd.OnCompareRsp(1, rsp);
  EXPECT_EQ(L"--", std::wstring(Cell(pm, L"list_sm", 2, 1)->GetText().GetData()));
  rsp.request.requestId = wnd.request_id();
  wnd.OnCompareRsp(0, rsp);
  EXPECT_EQ(L"--", std::wstring(Cell(pm, L"list_sm", 2, 1)->GetText().GetData()));
  wnd.OnCompareRsp(1, rsp);
  // The name in firstStock matches the label of row 2 and fills column 1; the one in secondStock
  // matches row 3 and fills column 2. The opposite cells keep "--".
  EXPECT_EQ(L"5家", std::wstring(Cell(pm, L"list_sm", 2, 1)->GetText().GetData()));
  EXPECT_EQ(L"5家", std::wstring(Cell(pm, L"list_sm", 2, 1)->GetToolTip().GetData()));
  EXPECT_EQ(L"--", std::wstring(Cell(pm, L"list_sm", 2, 2)->GetText().GetData()));
  EXPECT_EQ(L"2家", std::wstring(Cell(pm, L"list_sm", 3, 2)->GetText().GetData()));

  // Another kind: its own page, labels and empty values.
  pm->FindControl(L"search_edit")->SetText(L"平安");
  // A change of kind empties the search edit but keeps stock 1, whose name is now shown by the new
  // page's own label.
  wnd.SetKind(2);
  EXPECT_EQ(2, Tab(pm));
  EXPECT_EQ(L"", Text(pm, L"search_edit"));
  EXPECT_EQ(L"ABC银行", Text(pm, L"gg_stockname1"));
  EXPECT_EQ(L"增持股数占比", std::wstring(Cell(pm, L"list_gg", 5, 0)->GetText().GetData()));
  EXPECT_EQ(L"--", std::wstring(Cell(pm, L"list_gg", 0, 1)->GetText().GetData()));
}

TEST_F(CompareWindowTest, ButtonsMessagesAndTheWaitingPage) {
  KLine_Stock_Compare wnd(1);
  std::vector<std::wstring> boxes, notifies;
  wnd.SetMessageBox([&](const std::wstring& title, const std::wstring& text) {
    boxes.push_back(title + L":" + text);
  });
  wnd.SetNotify([&](const std::wstring& type, int p) {
    notifies.push_back(type + L":" + std::to_wstring(p));
  });
  wnd.SetSearch([](const std::wstring&) {
    return std::vector<KLine_Stock_Compare::Hit>{{1, L"600000", L"ABC银行"},
                                                 {0, L"000001", L"平安银行"}};
  });
  wnd.SetStock1(1, L"600000", L"ABC银行");
  DuiLib::CPaintManagerUI* pm = Open(&wnd);
  ASSERT_NE(nullptr, pm);
  DuiLib::CControlUI* edit = pm->FindControl(L"search_edit");
  Click(&wnd, L"begin_compare");  // empty: the box, the text stays
  edit->SetText(L"ＡＢＣ银行");
  Click(&wnd, L"begin_compare");  // stock 1 itself: the box, the edit cleared
  EXPECT_EQ(L"", Text(pm, L"search_edit"));
  EXPECT_EQ(
      (std::vector<std::wstring>{L"提示:请输入需要对比的股票！", L"提示:不能对比同一支股票！"}),
      boxes);
  // Neither refusal leaves the page of kind 1 or uses up a request id.
  EXPECT_EQ(1, Tab(pm));
  EXPECT_EQ(0, wnd.request_id());

  // The name belongs to the second hit, so the match again has to pass over the first one, which
  // is stock 1.
  edit->SetText(L"平安银行");
  Click(&wnd, L"begin_compare");
  EXPECT_EQ(3, Tab(pm));  // the waiting page
  EXPECT_EQ(L"平安银行", Text(pm, L"yz_stockname2"));
  EXPECT_NE(0, wnd.request_id());
  ::SendMessageW(wnd.GetHWND(), WM_TIMER, KLine_Stock_Compare::kWaitTimer, 0);
  // SendMessageW returns after the window has handled the message, so the page can be checked at
  // once.
  EXPECT_EQ(1, Tab(pm));

  for (const wchar_t* name : {L"beign_time_pre_btn", L"beign_time_next_btn", L"end_time_pre_btn",
                              L"end_time_next_btn", L"cancelbtn"})
    Click(&wnd, name);
  // The four date buttons send 1 to 4 in the order clicked: begin back, begin forward, end back,
  // end forward. The two refused clicks left no entry before the first one.
  EXPECT_EQ((std::vector<std::wstring>{L"dui_begin_compare_stock:0", L"dui_change_tjdate:1",
                                       L"dui_change_tjdate:2", L"dui_change_tjdate:3",
                                       L"dui_change_tjdate:4", L"dui_restore_selectregion:0"}),
            notifies);
}

TEST_F(CompareWindowTest, PictureShowsTheChangeInItsColour) {
  KLine_Stock_Compare wnd(0);
  wnd.SetStock1(1, L"600000", L"ABC银行");
  wnd.SetDates(20230105, 20230310);
  DuiLib::CPaintManagerUI* pm = Open(&wnd);
  ASSERT_NE(nullptr, pm);
  wnd.SetStock1Change(0.2f);
  wnd.SetStock2Change(-0.1f);
  HBITMAP picture = pm->RenderToBitmap();
  ASSERT_NE(nullptr, picture);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, picture);
  // Pixels of a cell near |colour|.
  auto count = [&](DuiLib::CControlUI* cell, COLORREF colour) {
    // The cell's position is used directly as pixel coordinates, as the bitmap holds the window's
    // picture from its top left corner.
    const RECT r = cell->GetPos();
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const COLORREF c = ::GetPixel(dc, x, y);
        // Within 40 per channel, so softened glyph edges still count. Red and green cannot be
        // confused: their red channels are 0xEA and 0x0F, 219 apart.
        n += std::abs(GetRValue(c) - GetRValue(colour)) < 40 &&
             std::abs(GetGValue(c) - GetGValue(colour)) < 40 &&
             std::abs(GetBValue(c) - GetBValue(colour)) < 40;
      }
    }
    return n;
  };
  const COLORREF red = RGB(0xEA, 0x28, 0x27), green = RGB(0x0F, 0xBA, 0x0F);
  DuiLib::CControlUI* up = Cell(pm, L"list_sm", 0, 1);
  DuiLib::CControlUI* down = Cell(pm, L"list_sm", 0, 2);
  // More than 10 pixels shows that text was drawn without tying the test to a font's exact shapes;
  // the zero counts for the opposite colour show that the two cells do not share one.
  EXPECT_GT(count(up, red), 10);
  EXPECT_EQ(0, count(up, green));
  EXPECT_GT(count(down, green), 10);
  EXPECT_EQ(0, count(down, red));
  EXPECT_EQ(0, count(Cell(pm, L"list_sm", 1, 1), red));  // "--" in grey
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(picture);
}

}  // namespace
}  // namespace kline
