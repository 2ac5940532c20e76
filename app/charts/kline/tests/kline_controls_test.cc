// The K-line chart's indicator controls: the decisions (trend-line names,
// the money-flow dialog's first choices, the group menus, the introduction
// page, the valuation captions, the label images), the sub panes' header
// buttons (sets per pane, places, captions, their pictures on an image
// surface, the dispatcher), the pane and tab menus in a real window, the
// money-flow settings, the overlay entry and the mark label window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_compare.h"
#include "app/charts/kline/kline_controls.h"
#include "app/charts/kline/kline_marks.h"
#include "app/charts/kline/kline_menu.h"
#include "app/charts/kline/kline_popup_wnds.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/charts/kline/zb_setting_frame.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "app/controls/chart_controls.h"
#include "app/controls/search_edit_ui.h"
#include "platform/duikit/button_ui.h"
#include "platform/duikit/menu_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/paint.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/winc.h"

namespace kline {
namespace {

using testing::MakeDays;
using testing::RecordingServices;

// A rectangle as "l,t,r,b" for comparisons.
std::string R(const RECT& r) {
  // RECT has no equality operator and no printer of its own, so the tests compare this text
  // instead. A failed check then shows all four edges of both rectangles at once.
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// ---------------------------------------------------------------------------
// Decisions.

TEST(KLineControlsDecisionTest, TrendLineNames) {
  struct Case {
    bool l1, l2, l3;
    const wchar_t* name;
  } cases[] = {
      {false, false, false, L"趋势长盈0"}, {true, false, false, L"趋势长盈1"},
      {true, false, true, L"趋势长盈13"},  {false, true, true, L"趋势长盈23"},
      {true, true, true, L"趋势长盈123"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.name, TrendLineZBName(c.l1, c.l2, c.l3));
}

TEST(KLineControlsDecisionTest, MoneyFlowDialogStart) {
  struct Case {
    // The name with the stored pair of days and graph style, as MFSettingStart takes them. A zero
    // means that nothing is stored.
    const wchar_t* zb;
    int value, graph;
    // What the dialog must work with. Zero days become 1. A zero graph becomes the indicator's own
    // style, 1 for 净资金流 and 3 for the other names tried here.
    int days, shown_graph;
    // The controls to preselect. With nothing stored no day option is named at all, although days
    // is 1. A stored 5, 13 or 15 names its preset option. A stored 7 has no preset, so the custom
    // option op_days_x is named and the edit gets the text 7.
    const wchar_t* days_option;
    const wchar_t* days_edit;
    // The graph option does not always repeat the graph number: a stored 4 is kept as the graph,
    // yet the option named is op_graph_1.
    const wchar_t* graph_option;
  } cases[] = {
      {L"主力资金", 0, 0, 1, 3, L"", L"", L"op_graph_3"},
      {L"净资金流", 0, 0, 1, 1, L"", L"", L"op_graph_1"},
      {L"散户资金", 5, 0, 5, 3, L"op_days_5", L"", L"op_graph_3"},
      {L"龙虎资金", 13, 2, 13, 2, L"op_days_13", L"", L"op_graph_2"},
      {L"主力资金", 7, 1, 7, 1, L"op_days_x", L"7", L"op_graph_1"},
      {L"净资金流", 15, 4, 15, 4, L"op_days_15", L"", L"op_graph_1"},
  };
  for (const Case& c : cases) {
    const MFSettingChoice m = MFSettingStart(c.zb, c.value, c.graph);
    EXPECT_EQ(c.days, m.days) << c.zb << c.value;
    EXPECT_EQ(c.shown_graph, m.graph) << c.zb << c.graph;
    EXPECT_EQ(c.days_option, m.days_option) << c.zb << c.value;
    EXPECT_EQ(c.days_edit, m.days_edit) << c.zb << c.value;
    EXPECT_EQ(c.graph_option, m.graph_option) << c.zb << c.graph;
  }
}

TEST(KLineControlsDecisionTest, MenusPagesCaptionsAndImages) {
  EXPECT_STREQ(L"menu_layout/menu_kline_nav_zb_ct.xml", NavMenuLayout(L"kline_zb_ct_btn"));
  EXPECT_STREQ(L"menu_layout/menu_kline_nav_zb_zjjk.xml", NavMenuLayout(L"kline_zb_zjjk_btn"));
  // A button name outside the known groups gives a null layout, not an empty string, so a caller
  // has to test the pointer before using it.
  EXPECT_EQ(nullptr, NavMenuLayout(L"kline_zb_other_btn"));
  // The first argument takes part in the choice as well as the name. MA with 0 gives 8025, while
  // VOL with 1 gives 0, which is the answer for an indicator without an introduction page.
  EXPECT_EQ(8025, FunctionIntroTypeId(0, L"MA"));
  EXPECT_EQ(8025, FunctionIntroTypeId(2, L"四维共振"));
  EXPECT_EQ(12527, FunctionIntroTypeId(1, L"机构能量"));
  EXPECT_EQ(0, FunctionIntroTypeId(1, L"VOL"));
  EXPECT_EQ(L"近三年", ValuationPeriodCaption(3));
  EXPECT_EQ(L"近五年", ValuationPeriodCaption(5));
  EXPECT_EQ(L"近十年", ValuationPeriodCaption(10));
  // A period that was never stored is 0 and reads as three years, so the caption is never empty
  // for a fresh user.
  EXPECT_EQ(L"近三年", ValuationPeriodCaption(0));
  // The digits that the trend-line switches append are cut off again, so every switch combination
  // maps back to one plain name.
  EXPECT_EQ(L"趋势长盈", ZBPlainName(L"趋势长盈13"));
  // Only the source attribute is exchanged and the file part stays. The new rectangle brings its
  // own quotes, so they must not be added a second time.
  EXPECT_EQ(L"file='a.png' source='324,0,432,30'",
            WithImageSource(L"file='a.png' source='0,0,108,30'", L"'324,0,432,30'"));
  // Without a source attribute there is nothing to exchange and the text comes back as it was;
  // none is appended.
  EXPECT_EQ(L"file='a.png'", WithImageSource(L"file='a.png'", L"'324,0,432,30'"));
}

// ---------------------------------------------------------------------------
// Sub-pane buttons on a chart without a window.

class PaneButtonsTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test runs against a
  // chart whose skin did not load. The chart is filled last, after the kernel and the skin package
  // are there.
  void SetUp() override {
    testing::UseTestKernel();
    ASSERT_TRUE(fsline::testing::LoadSkinPackage());
    Show(&chart_);
  }
  void TearDown() override {
    // The overrides are process-wide: the next test starts without them.
    for (const char* name : {"主力资金", "沪股通资金流入"})
      ZBMgr::GetInstance()->GetParamOverride(sysapi::WideToGbk(sysapi::Utf8ToWide(name))) = {0, 0};
  }

 public:
  // Static and public because ControlsWindowTest, which does not derive from this fixture, fills
  // its own chart with it.
  static void Show(CKLineChartPanelUI* chart);

 protected:
  // Panes count from 0 with the price pane, which has no set in this vector, so pane 1 is found at
  // index 0. The pane must be 1 or more and the set must exist, as nothing is checked here. The
  // reference goes stale when the sets are rebuilt, so the tests fetch the button anew for each
  // check.
  EvntButton& Button(int pane, int slot) {
    return *chart_.Controls().m_vecZBButtons[pane - 1][slot];
  }
  RECT Rect(int pane, int slot) {
    RECT r{0, 0, 0, 0};
    Button(pane, slot).GetRect(&r);
    return r;
  }
  RECT Header(int pane) {
    RECT h{0, 0, 0, 0};
    chart_.ZBPanes()->GetRegion(pane)->GetHeaderRect(&h);
    return h;
  }
  std::wstring Names(int pane) { return chart_.ZBPanes()->GetRegionZBNames(pane); }

  // Slots as the vectors keep them.
  enum { kMenu, kExplain, kClose, kDays, kGraph, kStyle, kIntro };
  // Declared before the chart, so it is built first and destroyed last. The chart has the recorder
  // around it for its whole life.
  RecordingServices services_;
  CKLineChartPanelUI chart_;
};

// Brings a chart to a known state: a daily chart of one stock, 1200 by 700 pixels, with 120 bars.
// The stock, the visibility, the period and the position are set before the panes are made, and
// the bars go in before the shown data is selected and the indicators are brought up to date. The
// pixel and bar numbers in the tests rest on these values.
void PaneButtonsTest::Show(CKLineChartPanelUI* chart) {
  chart->Data().Series().m_nMarket = 1;
  chart->Data().Series().m_strCode = L"600000";
  chart->Data().Series().m_strCodeA = "600000";
  chart->CBaseLine::m_bVisible = true;
  chart->SetCompact(false);
  chart->SetPeriod(kPeriodDay);
  chart->SetPos({0, 0, 1200, 700}, false);
  chart->InitZBRegions();
  BarMap bars = MakeDays(20261218, 120, 10, 3);
  // Swapping hands the new bars over without copying them. Whatever the series held before moves
  // into the local map and dies with it at the end of the function.
  chart->Data().Series().m_pCurPeriodData->swap(bars);
  chart->Data().Series().m_vecQXData.clear();
  chart->Data().Series().SelectShowData();
  chart->ResetCurShowData(true);
  chart->OnZBChanged(INT_MAX);
}

TEST_F(PaneButtonsTest, OneSetPerSubPaneWithThePaneInTheIds) {
  ASSERT_EQ(2, chart_.ZBPanes()->region_count());  // MA and VOL
  ASSERT_EQ(1u, chart_.Controls().m_vecZBButtons.size());
  // Each toggle adds one sub pane, so the 2 panes at the start become 6. The price pane has no
  // set, which leaves 5 sets of buttons.
  for (const char* name : {"MACD", "KDJ", "RSI", "WR"})
    ASSERT_TRUE(chart_.ToggleZB(sysapi::Utf8ToWide(name)));
  ASSERT_EQ(6, chart_.ZBPanes()->region_count());
  ASSERT_EQ(5u, chart_.Controls().m_vecZBButtons.size());
  // Listed in the slot order of the vectors, so that codes[slot] belongs to Button(pane, slot).
  // Both the pane and the code go into the id, so the click handler needs nothing else to know
  // what was pressed. A new button has to enter this list and the slot enum at the same position.
  const int codes[] = {kZBBtnMenu,  kZBBtnExplain, kZBBtnClose, kZBBtnDays,
                       kZBBtnGraph, kZBBtnStyle,   kZBBtnIntro};
  for (int pane = 1; pane <= 5; ++pane) {
    ASSERT_EQ(7u, chart_.Controls().m_vecZBButtons[pane - 1].size());
    for (int slot = 0; slot < 7; ++slot)
      EXPECT_EQ(ZBButtonId(pane, codes[slot]), Button(pane, slot).id) << pane << " " << slot;
  }
  // Only the price pane left: no sub-pane buttons.
  while (chart_.ZBPanes()->region_count() > 1)
    ASSERT_TRUE(chart_.DeleteZBPane(chart_.ZBPanes()->region_count() - 1));
  EXPECT_TRUE(chart_.Controls().m_vecZBButtons.empty());
}

TEST_F(PaneButtonsTest, PlacesTheButtonsByThePaneHeader) {
  const RECT h = Header(1);
  // The buttons are 12 pixels high and centred in the header, with the odd pixel left below by the
  // integer division. A header 21 pixels high, for instance, puts them 4 pixels under its top,
  // since (21 - 12) / 2 is 4.
  const int y0 = h.top + (h.bottom - h.top - 12) / 2;
  // The close button ends 8 pixels before the right edge of the header and the menu button starts
  // 8 pixels after the left edge, each 12 pixels wide.
  EXPECT_EQ(R(RECT{h.right - 20, y0, h.right - 8, y0 + 12}), R(Rect(1, kClose)));
  EXPECT_EQ(R(RECT{h.left + 8, y0, h.left + 20, y0 + 12}), R(Rect(1, kMenu)));
  const CalcFormulaRecord* vol = ZBMgr::GetInstance()->GetZB(0, "VOL");
  ASSERT_NE(nullptr, vol);
  // Whether the explain button shows depends on the formula record: an indicator without a
  // description has nothing to explain. Both outcomes are accepted, so the test holds for either
  // content of the record. When shown, the button is 74 pixels wide and ends 8 pixels left of the
  // close button.
  if (vol->description[0] != '\0')
    EXPECT_EQ(R(RECT{h.right - 102, y0, h.right - 28, y0 + 12}), R(Rect(1, kExplain)));
  else
    EXPECT_EQ(0, Button(1, kExplain).visible);
  for (int slot : {kDays, kGraph, kStyle, kIntro})
    EXPECT_EQ(0, Button(1, slot).visible) << slot;  // not a money-flow pane

  // Sub headers off: nothing shows.
  chart_.m_bShowSubZBHeader = 0;
  // The flag is written directly, so the layout has to be run by hand before the buttons follow
  // it.
  chart_.LayoutPaneButtons();
  for (int slot = kMenu; slot <= kIntro; ++slot)
    EXPECT_EQ(0, Button(1, slot).visible) << slot;
}

TEST_F(PaneButtonsTest, MoneyFlowAndNorthFlowCaptions) {
  // Replaces the indicator of pane 1 in place, so the pane keeps its number and the header
  // measured below serves for the later indicators too.
  ASSERT_TRUE(chart_.SetZBByName(1, L"主力资金"));
  ASSERT_EQ(L"主力资金", Names(1));
  const RECT h = Header(1);
  const int y0 = h.top + (h.bottom - h.top - 12) / 2;
  // Nothing stored: one day, the indicator's own graph style.
  EXPECT_EQ(L"1日累计", Button(1, kDays).caption());
  EXPECT_EQ(L"异向柱", Button(1, kGraph).caption());
  // The two buttons stand side by side without a gap, 96 pixels wide each: 320 to 416 and 416 to
  // 512. They are 21 pixels high and so reach above and below the 12-pixel buttons of the same
  // header.
  EXPECT_EQ(R(RECT{320, y0 - 4, 416, y0 + 17}), R(Rect(1, kDays)));
  EXPECT_EQ(R(RECT{416, y0 - 4, 512, y0 + 17}), R(Rect(1, kGraph)));
  // GetParamOverride returns a reference, so the assignment stores the pair: the days first, then
  // the graph style. The key is the name in GBK, not the wide text that the chart takes. The
  // captions change with the next layout.
  ZBMgr::GetInstance()->GetParamOverride(sysapi::WideToGbk(L"主力资金")) = {5, 2};
  chart_.LayoutPaneButtons();
  EXPECT_EQ(L"5日累计", Button(1, kDays).caption());
  EXPECT_EQ(L"同向柱", Button(1, kGraph).caption());

  // For this indicator the day button goes and the style button takes the place of the graph
  // button. Its style is kept in the first half of the stored pair, where the money-flow
  // indicators keep their days.
  ASSERT_TRUE(chart_.SetZBByName(1, L"沪股通资金流入"));
  EXPECT_EQ(0, Button(1, kDays).visible);
  EXPECT_EQ(L"异向柱", Button(1, kStyle).caption());
  EXPECT_EQ(R(RECT{416, y0 - 4, 512, y0 + 17}), R(Rect(1, kStyle)));
  // The graph-style menu's item stores the style and shows its caption.
  DuiLib::CMenuElementUI item;
  // The item carries the style number as text in its user data. The handler finds the indicator
  // through the pane clicked last, which is why m_nClickedPane is set before the call.
  item.SetUserData(L"1");
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_ITEMCLICK;
  msg.pSender = &item;
  chart_.Controls().m_nClickedPane = 1;
  EXPECT_TRUE(chart_.OnGraphMenuItem(&msg));
  EXPECT_EQ(1, ZBMgr::GetInstance()->GetParamOverride(sysapi::WideToGbk(L"沪股通资金流入")).first);
  // No layout is run here by the test: the handler itself brings the caption up to date after
  // storing the style.
  EXPECT_EQ(L"面积图", Button(1, kStyle).caption());

  ASSERT_TRUE(chart_.SetZBByName(1, L"四维共振"));
  const RECT close = Rect(1, kClose);
  EXPECT_EQ(1, Button(1, kIntro).visible);
  // The introduction button is wider than the others and its left edge is not pinned here. Only
  // its width, its top 3 pixels above the small buttons and the rule that it must not reach the
  // close button are checked.
  RECT intro = Rect(1, kIntro);
  EXPECT_EQ(61, intro.right - intro.left);
  EXPECT_EQ(y0 - 3, intro.top);
  EXPECT_LT(intro.right, close.left);
}

TEST_F(PaneButtonsTest, PicturesOnAnImageSurface) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made from the screen's context on purpose. A new memory context holds a one-pixel monochrome
  // bitmap, and a bitmap compatible with that one would be monochrome too, which would spoil the
  // colour checks. The size is that of the chart.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 1200, 700);
  // The former bitmap is kept to be selected back at the end, since GDI does not delete a bitmap
  // while it is selected into a context.
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  chart_.PaintChart(dc);
  const RECT close = Rect(1, kClose);
  const RECT menu = Rect(1, kMenu);
  // The cross's centre and the triangle's middle are lit; the header
  // beside them is not.
  auto lit = [&](int x, int y) {
    // All three channels must exceed 120, so a light grey or white pixel counts as lit while a
    // pure red or green line does not.
    const COLORREF c = ::GetPixel(dc, x, y);
    return GetRValue(c) > 120 && GetGValue(c) > 120 && GetBValue(c) > 120;
  };
  // The middle of the 12-pixel box, where the strokes of the cross meet. The menu's triangle is
  // probed one pixel higher, at 5.
  EXPECT_TRUE(lit(close.left + 6, close.top + 6));
  EXPECT_TRUE(lit(menu.left + 6, menu.top + 5));
  EXPECT_FALSE(lit(close.left - 4, close.top + 6));
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
}

TEST_F(PaneButtonsTest, DispatcherClosesAPaneAndTogglesTrendLines) {
  ASSERT_TRUE(chart_.ToggleZB(L"MACD"));
  ASSERT_EQ(3, chart_.ZBPanes()->region_count());
  // The close button of pane 1, without a paint manager: at once.
  GridEventHandlers::Fire(Button(1, kClose).click_handlers, Button(1, kClose).id, 0);
  // The handler remembers the pane it took from the id. The menu handlers rely on this number
  // later, as they get no pane of their own.
  EXPECT_EQ(1, chart_.Controls().m_nClickedPane);
  ASSERT_EQ(2, chart_.ZBPanes()->region_count());
  // Closing pane 1 removes VOL, and MACD moves up from pane 2 to pane 1. Pane numbers held from
  // before a close are therefore out of date, and the sets of buttons shrink with the panes.
  EXPECT_EQ(L"MACD", Names(1));
  EXPECT_EQ(1u, chart_.Controls().m_vecZBButtons.size());

  // The trend-line switches set the indicator of the pane clicked.
  struct Step {
    int code;
    const wchar_t* name;
  } steps[] = {{5, L"趋势长盈1"}, {7, L"趋势长盈13"}, {5, L"趋势长盈3"}, {7, L"趋势长盈0"}};
  for (const Step& s : steps) {
    chart_.OnHeaderButtonClick(ZBButtonId(0, s.code));
    EXPECT_EQ(s.name, Names(0)) << s.code;
  }
  // Sets the checked state of the three switches directly, in line order. It is tried apart from
  // the clicks above, with a combination that they never reach.
  chart_.SetMFButtonsCheck(true, true, false);
  EXPECT_EQ(1, chart_.Controls().m_btnTrendLine1.checked);
  EXPECT_EQ(1, chart_.Controls().m_btnTrendLine2.checked);
  EXPECT_EQ(0, chart_.Controls().m_btnTrendLine3.checked);
  // Code 10 shows or hides MA on the price pane.
  chart_.OnHeaderButtonClick(ZBButtonId(0, 10));
  // Before this click the price pane carried only the trend-line name, so finding MA shows that
  // the click added it. A search is used because a pane can hold more than one name.
  EXPECT_NE(std::wstring::npos, Names(0).find(L"MA"));
}

TEST_F(PaneButtonsTest, PaneMenuItemSetsTheClickedPane) {
  DuiLib::CMenuElementUI item;
  item.SetName(L"KDJ");
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_ITEMCLICK;
  msg.pSender = &item;
  // INT_MAX stands for no pane clicked. The handler must do nothing then, instead of using the
  // number as a pane index.
  chart_.Controls().m_nClickedPane = INT_MAX;
  chart_.OnPaneMenuItem(&msg);
  EXPECT_EQ(L"VOL", Names(1));  // no pane clicked yet
  chart_.Controls().m_nClickedPane = 1;
  chart_.OnPaneMenuItem(&msg);
  EXPECT_EQ(L"KDJ", Names(1));
  // The name none is no indicator but the order to remove the pane. Only the price pane is left
  // after it, 1 of the 2.
  item.SetName(L"none");
  chart_.OnPaneMenuItem(&msg);
  EXPECT_EQ(1, chart_.ZBPanes()->region_count());
}

// ---------------------------------------------------------------------------
// What the controls open, on a recording host.

class RecordingControlHost : public IKLineControlHost {
 public:
  // Copies the choice before changing it, so started holds what the dialog was opened with. Only
  // an answer of 1, the confirmed dialog, writes new values through the pointer; with any other
  // answer the choice is left as it came.
  int RunMFSetting(HWND, MFSettingChoice* choice) override {
    started.push_back(*choice);
    if (answer == 1) {
      choice->days = 10;
      choice->graph = 2;
    }
    return answer;
  }
  std::vector<OverlayHit> SearchMarket(const std::wstring& text) override {
    searched.push_back(text);
    return hits;
  }
  void ShowOverlayLimit(HWND) override { ++limits; }
  // Hands out the prepared text together with the result, even when the result is not 1. A test
  // can thus show that the chart looks at the result before it uses the text.
  int RunOverlayInput(HWND, std::wstring* text) override {
    ++inputs;
    *text = typed;
    return input_result;
  }
  bool OpenUrl(const std::wstring& url) override {
    urls.push_back(url);
    return true;
  }
  // The window is lent for the length of this call, so on_compare has to do all its work inside
  // it. The kind is noted first and stays recorded even when the callback stops early on a failed
  // check.
  int RunStockCompare(HWND, KLine_Stock_Compare* window) override {
    compares.push_back(window->kind());
    if (on_compare)
      on_compare(window);
    return 0;
  }
  std::function<void(KLine_Stock_Compare*)> on_compare;
  // 0 means cancelled, which is the starting state, so a test has to ask for a confirmed dialog
  // explicitly.
  int answer = 0;
  std::vector<MFSettingChoice> started;
  std::vector<std::wstring> searched, urls;
  std::vector<OverlayHit> hits;
  std::wstring typed;
  int input_result = 1, inputs = 0, limits = 0;
  std::vector<int> compares;
};

class ControlHostTest : public PaneButtonsTest {
 protected:
  void SetUp() override {
    PaneButtonsTest::SetUp();
    // From here on dialogs, searches, links and the compare window go to the recorder, so no test
    // of this fixture waits in a modal window.
    chart_.SetControlHost(&host_);
    // The page addresses, as the program loads them beside the texts.
    DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
    ASSERT_TRUE(rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_URL_XML")));
  }
  RecordingControlHost host_;
};

TEST_F(ControlHostTest, MoneyFlowSettingsStoreOnlyWhenConfirmed) {
  chart_.ShowMFSetting(1);  // VOL: no dialog
  EXPECT_TRUE(host_.started.empty());
  ASSERT_TRUE(chart_.SetZBByName(1, L"主力资金"));
  chart_.OnHeaderButtonClick(ZBButtonId(1, kZBBtnDays));
  // Nothing is stored yet, so the dialog starts with 1 day and style 3, the values of the captions
  // shown. The day button and the graph button both lead to this same dialog.
  ASSERT_EQ(1u, host_.started.size());
  EXPECT_EQ(1, host_.started[0].days);
  EXPECT_EQ(3, host_.started[0].graph);
  EXPECT_EQ(L"op_graph_3", host_.started[0].graph_option);
  EXPECT_EQ(L"1日累计", Button(1, kDays).caption());  // cancelled
  host_.answer = 1;
  chart_.OnHeaderButtonClick(ZBButtonId(1, kZBBtnGraph));
  // The values that the recorder wrote into the choice, 10 and 2, have to arrive in the shared
  // store, not just in the captions. The captions below then follow without a layout call from the
  // test.
  const auto stored = ZBMgr::GetInstance()->GetParamOverride(sysapi::WideToGbk(L"主力资金"));
  EXPECT_EQ(10, stored.first);
  EXPECT_EQ(2, stored.second);
  EXPECT_EQ(L"10日累计", Button(1, kDays).caption());
  EXPECT_EQ(L"同向柱", Button(1, kGraph).caption());
}

TEST_F(ControlHostTest, OverlayEntry) {
  host_.typed = L"６００００１";  // full-width digits
  chart_.AddOverlayByInput();
  ASSERT_EQ(1u, host_.searched.size());
  EXPECT_EQ(L"600001", host_.searched[0]);  // half-width; no hit, nothing added
  EXPECT_TRUE(chart_.Data().Series().m_mapOverlay.empty());

  // The search can return entries that are program functions and not stocks. The code matches the
  // typed text here, so the chart must reject the hit by what kind of entry it is.
  host_.hits = {{1, L"600001", L"功能一", L"功能"}};
  chart_.AddOverlayByInput();
  EXPECT_TRUE(chart_.Data().Series().m_mapOverlay.empty());  // a function entry

  host_.hits = {{1, L"600001", L"邯郸钢铁", L"A股"}};
  // Cleared so that the check for requests below can only see what this overlay caused.
  services_.requests.clear();
  chart_.AddOverlayByInput();
  ASSERT_EQ(1u, chart_.Data().Series().m_mapOverlay.size());
  const KLStruct::OverlayStock& o = chart_.Data().Series().m_mapOverlay.begin()->second;
  EXPECT_EQ(L"邯郸钢铁", o.name);
  EXPECT_EQ(2, o.slot);  // the back of the slots
  EXPECT_EQ(1u, chart_.Data().Series().m_mapOverlaySaved.size());
  EXPECT_FALSE(services_.requests.empty());  // bars and the quote asked for
  chart_.AddOverlayByInput();
  EXPECT_EQ(1u, chart_.Data().Series().m_mapOverlay.size());  // already overlaid

  host_.typed.clear();
  // The searches are counted before the call, since the recorder is never reset. An equal count
  // afterwards proves that the search was not reached.
  const size_t searches = host_.searched.size();
  chart_.AddOverlayByInput();
  EXPECT_EQ(searches, host_.searched.size());  // an empty text searches nothing
  // A result other than 1 means that the window was closed without Enter. A valid text is supplied
  // all the same, so only the result can keep the chart from searching.
  host_.input_result = 2;
  host_.typed = L"600002";
  chart_.AddOverlayByInput();
  EXPECT_EQ(searches, host_.searched.size());  // closed without Enter

  // Three overlays: the limit message and no entry window.
  host_.input_result = 1;
  // Each round needs its own hit. With the first stock's hit left in place the chart would find it
  // already overlaid and stay at one overlay. These two join the first and fill all three slots.
  for (const wchar_t* code : {L"600002", L"600003"}) {
    host_.typed = code;
    host_.hits = {{1, code, code, L"A股"}};
    chart_.AddOverlayByInput();
  }
  ASSERT_EQ(3u, chart_.Data().Series().m_mapOverlay.size());
  // The limit is tested before the entry window opens, so the number of inputs stays as it was
  // while the limit message is counted once.
  const int inputs = host_.inputs;
  chart_.AddOverlayByInput();
  EXPECT_EQ(1, host_.limits);
  EXPECT_EQ(inputs, host_.inputs);
}

TEST_F(ControlHostTest, IntroductionPageAndCompareLauncher) {
  ASSERT_TRUE(chart_.SetZBByName(1, L"机构能量"));
  chart_.OpenFunctionIntro(1);
  chart_.OpenFunctionIntro(0);
  ASSERT_TRUE(chart_.SetZBByName(1, L"VOL"));
  chart_.OpenFunctionIntro(1);  // no page for VOL
  // Three calls but two addresses, since VOL has no page and opens nothing. The second one belongs
  // to the price pane. The text around the type id comes from the address table loaded in SetUp.
  ASSERT_EQ(2u, host_.urls.size());
  EXPECT_NE(std::wstring::npos, host_.urls[0].find(L"TYPEID=12527"));
  EXPECT_NE(std::wstring::npos, host_.urls[1].find(L"TYPEID=8025"));

  // The interval is given as bar indexes into the 120 bars, so 0 to 119 are valid. The run over 10
  // to 20 is accepted with kind 1, and the end of 100000 makes the second call return before the
  // host is asked.
  chart_.Compare().m_nCmpBeginIndex = 10;
  chart_.Compare().m_nCmpEndIndex = 20;
  chart_.Compare().Show(1);
  chart_.Compare().m_nCmpEndIndex = 100000;  // no such bar: not run
  chart_.Compare().Show(2);
  EXPECT_EQ(std::vector<int>{1}, host_.compares);
  // The window lives only while it is run. The pointer has to be null afterwards, or a later
  // callback would reach a destroyed window.
  EXPECT_EQ(nullptr, chart_.Compare().m_pCompareWnd);
}

TEST_F(ControlHostTest, ChartNotificationsAndActivation) {
  // Builds a notification sent by the chart itself and passes it straight to the handler, so the
  // checks can follow at once without a message loop.
  auto notify = [&](const wchar_t* type, WPARAM wp, LPARAM lp) {
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = &chart_;
    msg.wParam = wp;
    msg.lParam = lp;
    return chart_.OnChartNotify(&msg);
  };
  ASSERT_TRUE(chart_.ToggleZB(L"MACD"));
  ASSERT_EQ(3, chart_.ZBPanes()->region_count());
  // The first parameter is the number of the pane to close. VOL goes from pane 1 and MACD moves
  // up, just as with the close button.
  EXPECT_TRUE(notify(L"zbclose", 1, 0));
  EXPECT_EQ(2, chart_.ZBPanes()->region_count());
  EXPECT_EQ(L"MACD", Names(1));

  // The Shanghai index overlay: once, from the back of the slots.
  notify(L"dui_msgtype_overlay_sh_index", 0, 0);
  // A second notification neither adds another overlay nor takes the first one away: this command
  // is not a toggle.
  notify(L"dui_msgtype_overlay_sh_index", 0, 0);
  ASSERT_EQ(1u, chart_.Data().Series().m_mapOverlay.size());
  EXPECT_EQ(L"上证指数", chart_.Data().Series().m_mapOverlay.begin()->second.name);
  EXPECT_EQ(2, chart_.Data().Series().m_mapOverlay.begin()->second.slot);

  // The refresh click, whatever the letter case of the name.
  chart_.SetName(L"KLLS_Fresh");
  // The field is non-zero after the marks were asked for, so zeroing it first turns it into a sign
  // of a new request. The same trick is used wherever the tests check for a refresh.
  chart_.Marks().m_llSmChangeSecurityId = 0;
  notify(DUI_MSGTYPE_CLICK, 0, 0);
  EXPECT_NE(0, chart_.Marks().m_llSmChangeSecurityId);
  chart_.SetName(L"");

  // Deactivation clears the selection.
  chart_.Input().pointer().selection = true;
  chart_.Input().pointer().sel_begin_bar = 3;
  chart_.Input().pointer().sel_end_bar = 9;
  chart_.SetActive(false);
  EXPECT_FALSE(chart_.Input().pointer().selection);
  chart_.Marks().m_llSmChangeSecurityId = 0;
  chart_.SetActive(true);  // the marks are asked for again
  EXPECT_NE(0, chart_.Marks().m_llSmChangeSecurityId);
}

// ---------------------------------------------------------------------------
// Menus, tab bars and the label window in a real window.

class ControlsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseTestKernel();
    ASSERT_TRUE(fsline::testing::LoadSkinPackage());
    host_ = std::make_unique<testing::HostWindow>();
    // The chart is handed to the host window and the fixture keeps a plain pointer. It is not
    // deleted here, and the pointer must not be used after the host is gone.
    chart_ = new CKLineChartPanelUI;
    host_->Add(chart_);
    PaneButtonsTest::Show(chart_);
  }
  // The host is declared before the recorder and would be destroyed after it. Resetting it here
  // takes the window and the chart down while the recorder still exists.
  void TearDown() override { host_.reset(); }
  std::unique_ptr<testing::HostWindow> host_;
  RecordingServices services_;
  CKLineChartPanelUI* chart_ = nullptr;
};

TEST_F(ControlsWindowTest, PaneMenuSelectsItsOwnAndHidesTheShown) {
  ASSERT_TRUE(chart_->ToggleZB(L"MACD"));  // VOL on pane 1, MACD on pane 2
  chart_->ShowPaneMenu(1);
  DuiLib::CMenuUI* list = chart_->OpenPaneMenuList();
  ASSERT_NE(nullptr, list);
  // Starts as false, so a menu without a VOL item fails the test as well as one whose item is
  // hidden or not selected.
  bool vol_selected = false;
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* item = static_cast<DuiLib::CMenuElementUI*>(list->GetItemAt(i));
    const std::wstring name = item->GetName().GetData();
    if (name == L"VOL")
      vol_selected = item->IsSelected() && item->IsVisible();
    // MACD is shown on pane 2. Offering it for pane 1 as well would allow the same indicator
    // twice, so its item is hidden, while KDJ, shown nowhere, stays on offer.
    if (name == L"MACD") {
      EXPECT_FALSE(item->IsVisible());
    }
    if (name == L"KDJ") {
      EXPECT_TRUE(item->IsVisible());
    }
  }
  EXPECT_TRUE(vol_selected);
}

TEST_F(ControlsWindowTest, TabBarOptionsActAsPushButtons) {
  ASSERT_NE(nullptr, chart_->Controls().m_pKLineZBTab);
  ASSERT_NE(nullptr, chart_->Controls().m_pTLineZBTab);
  EXPECT_TRUE(chart_->Controls().m_pKLineZBTab->IsVisible());
  EXPECT_FALSE(chart_->Controls().m_pTLineZBTab->IsVisible());
  auto* kdj =
      static_cast<DuiLib::COptionUI*>(chart_->Controls().m_pKLineZBTab->FindSubControl(L"KDJ"));
  ASSERT_NE(nullptr, kdj);
  // The first click adds a pane, 2 to 3, and the second takes it away again. The option must be
  // unselected in between, since selecting an option that is already selected is no change and
  // would not be noticed.
  const int panes = chart_->ZBPanes()->region_count();
  kdj->Selected(true);  // as a click does: "selectchanged"
  EXPECT_EQ(panes + 1, chart_->ZBPanes()->region_count());
  EXPECT_FALSE(kdj->IsSelected());  // cleared again
  kdj->Selected(true);
  EXPECT_EQ(panes, chart_->ZBPanes()->region_count());
  // The time-sharing views show the other bar.
  chart_->SetPeriod(kPeriodTLine);
  EXPECT_FALSE(chart_->Controls().m_pKLineZBTab->IsVisible());
  EXPECT_TRUE(chart_->Controls().m_pTLineZBTab->IsVisible());
  chart_->SetPeriod(kPeriodDay);
  EXPECT_TRUE(chart_->Controls().m_pKLineZBTab->IsVisible());
}

TEST_F(ControlsWindowTest, TheEmbeddedTimeSharingChartServesTheTimeSharingPeriods) {
  fsline::CFSLineChartPanelUI* fs = chart_->FsChart();
  ASSERT_NE(nullptr, fs);
  EXPECT_EQ(chart_, fs->GetParent());
  // The chart has several base classes, and the address of the owner interface inside it can
  // differ from that of the chart. The cast yields the address that the embedded chart was given.
  EXPECT_EQ(static_cast<fsline::IFsOwnerKLine*>(chart_), fs->pOwnerKLine);
  EXPECT_FALSE(fs->IsMouseEnabled());  // hit tests reach the K-line chart
  EXPECT_EQ(0, fs->nCompactMode);
  ASSERT_TRUE(fs->pRegionMgr);
  EXPECT_GE(fs->pRegionMgr->region_count(), 1);
  // The rows run in order on one chart. A period that is not time-sharing only hides the embedded
  // chart and leaves its own period and day count alone, so the week row still expects 101 and 5
  // from the row before it.
  struct Row {
    int period;
    bool shown;
    int fs_period, days;
  } const rows[] = {
      {kPeriodDay, false, 100, 1},  {kPeriodTLine, true, 100, 1}, {kPeriodMoreTLine, true, 101, 5},
      {kPeriodWeek, false, 101, 5}, {kPeriodTLine, true, 100, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.period);
    chart_->SetPeriod(r.period);
    EXPECT_EQ(r.shown, fs->IsVisible());
    EXPECT_EQ(r.fs_period, fs->nPeriod);
    EXPECT_EQ(r.days, fs->nDayNum);
  }
  // A chart inside a hidden page hides it too when it leaves the
  // time-sharing periods.
  chart_->SetInternVisible(false);
  chart_->SetPeriod(kPeriodDay);
  // Showing the page again must not bring the embedded chart back: the period was changed while
  // the page was hidden, and the day period has no use for it.
  chart_->SetInternVisible(true);
  EXPECT_FALSE(fs->IsVisible());
  chart_->SetPeriod(kPeriodTLine);
  EXPECT_TRUE(fs->IsVisible());
  // Below the period strip down to the working rectangle's bottom (the
  // 25-pixel strip of the tab bars stays below).
  chart_->SetPos({0, 0, 1200, 700}, false);
  const RECT pos = fs->GetPos();
  EXPECT_EQ(0, pos.left);
  EXPECT_EQ(1200, pos.right);
  EXPECT_EQ(chart_->m_rcTopBar.bottom, pos.top);
  EXPECT_EQ(675, pos.bottom);
  // Window messages of the time-sharing periods reach the embedded chart.
  chart_->MessageHandler(WM_MOUSEMOVE, 0, MAKELPARAM(400, 300));
  EXPECT_NE(INT_MAX, fs->ptMouse.x);

  // Its day count and its "分析周期" items switch this chart's period.
  fs->SetDayNum(3, false);
  // A day count above 1 belongs to the multi-day period and a count of 1 to the single-day one.
  // The embedded chart changes itself and its owner together, so the two never disagree about the
  // period.
  EXPECT_EQ(kPeriodMoreTLine, chart_->Data().Series().m_nPeriod);
  EXPECT_EQ(3, fs->nDayNum);
  EXPECT_EQ(101, fs->nPeriod);
  fs->SetDayNum(1, false);
  EXPECT_EQ(kPeriodTLine, chart_->Data().Series().m_nPeriod);
  // The call goes through the owner interface, the way the embedded chart reaches this one. A
  // weekly period is not time-sharing, so the caller hides itself by it.
  fs->pOwnerKLine->SetOwnerPeriod(kPeriodWeek);
  EXPECT_EQ(kPeriodWeek, chart_->Data().Series().m_nPeriod);
  EXPECT_FALSE(fs->IsVisible());

  // The time-sharing tab bar's options are the embedded chart's.
  chart_->SetPeriod(kPeriodTLine);
  auto* vol =
      static_cast<DuiLib::COptionUI*>(chart_->Controls().m_pTLineZBTab->FindSubControl(L"成交量"));
  auto* macd =
      static_cast<DuiLib::COptionUI*>(chart_->Controls().m_pTLineZBTab->FindSubControl(L"MACD"));
  ASSERT_NE(nullptr, vol);
  ASSERT_NE(nullptr, macd);
  EXPECT_TRUE(fs->bShowVolume);
  // Unlike the options of the K-line bar, this one works as a switch: the volume follows its
  // selected state in both directions.
  vol->Selected(false);
  EXPECT_FALSE(fs->bShowVolume);
  vol->Selected(true);
  EXPECT_TRUE(fs->bShowVolume);
  const int panes = fs->pRegionMgr->region_count();
  macd->Selected(true);
  EXPECT_NE(panes, fs->pRegionMgr->region_count());
  EXPECT_GE(fs->pRegionMgr->FindRegionByZB(L"MACD"), 0);
}

TEST_F(ControlsWindowTest, TheTimeSharingSwitchKeyIsRefusedOnAHistoryDay) {
  // F5 / Enter needs the focus and a live day in the embedded chart.
  ::ShowWindow(host_->GetHWND(), SW_SHOW);
  // Set after the window is shown, because the key is meant for the chart only while it has the
  // focus.
  host_->pm().SetFocus(chart_);
  ASSERT_NE(nullptr, chart_->FsChart());
  // A concrete date makes the embedded chart show a past day, and INT_MAX stands for the live one.
  // On a past day the key is refused and the period stays daily.
  chart_->FsChart()->nTLineDate = 20261201;
  EXPECT_TRUE(chart_->FSKLineSwitch(7, false));
  EXPECT_EQ(kPeriodDay, chart_->Data().Series().m_nPeriod);
  chart_->FsChart()->nTLineDate = INT_MAX;
  // The function returns false when it has switched and true when it has left the period alone.
  // The next press switches back to the daily chart, so one key serves both ways.
  EXPECT_FALSE(chart_->FSKLineSwitch(7, false));
  EXPECT_EQ(kPeriodTLine, chart_->Data().Series().m_nPeriod);
  EXPECT_TRUE(chart_->FSKLineSwitch(7, true));  // key up: nothing
  EXPECT_FALSE(chart_->FSKLineSwitch(7, false));
  EXPECT_EQ(kPeriodDay, chart_->Data().Series().m_nPeriod);
}

TEST_F(ControlsWindowTest, NavMenuItemsToggleOrGoToThePage) {
  DuiLib::CControlUI* ct = chart_->Controls().m_pKLineZBTab->FindSubControl(L"kline_zb_ct_btn");
  ASSERT_NE(nullptr, ct);
  chart_->ShowNavMenu(L"kline_zb_ct_btn", ct->GetPos());
  DuiLib::CMenuUI* list = chart_->OpenPaneMenuList();
  ASSERT_NE(nullptr, list);
  // Above the button.
  RECT menu{0, 0, 0, 0};
  ::GetWindowRect(chart_->Controls().m_hPaneMenu, &menu);
  // The button's place is relative to the chart's window while GetWindowRect answers in screen
  // coordinates. The corner is converted first, or the comparison would depend on where the window
  // stands.
  POINT top{ct->GetPos().left, ct->GetPos().top};
  ::ClientToScreen(chart_->m_hWnd, &top);
  EXPECT_LE(menu.bottom, top.y);
  DuiLib::CControlUI* item = nullptr;
  for (int i = 0; i < list->GetCount() && !item; ++i) {
    // The items of this menu carry the indicator in their user data, unlike those of the pane
    // menu, which are told apart by name.
    if (list->GetItemAt(i)->GetUserData() == L"四维共振")
      item = list->GetItemAt(i);
  }
  ASSERT_NE(nullptr, item);
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_ITEMCLICK;
  msg.pSender = item;
  EXPECT_TRUE(chart_->OnNavMenuItem(&msg));
  EXPECT_GE(chart_->ZBPanes()->FindRegionByZB(L"四维共振"), 0);

  // Other groups name the page on the owner.
  DuiLib::CControlUI owner;
  // The owner is a local object, so the pointer is set back to null before the test ends.
  // Otherwise the chart would hold the address of a dead control during teardown.
  chart_->Controls().m_pNavOwner = &owner;
  DuiLib::CMenuElementUI page;
  page.SetUserData(L"zjjk_zlzj");
  msg.pSender = &page;
  EXPECT_TRUE(chart_->OnNavMenuItem(&msg));
  // The handler passes the page on by renaming the owner, and no indicator is toggled for such an
  // item.
  EXPECT_EQ(L"zjjk_zlzj", std::wstring(owner.GetName().GetData()));
  chart_->Controls().m_pNavOwner = nullptr;
}

TEST_F(ControlsWindowTest, ValuationMenuFillsThreeSpans) {
  chart_->Controls().m_nClickedPane = 0;
  chart_->ShowValuationMenu(0);
  DuiLib::CMenuUI* list = chart_->OpenPaneMenuList();
  ASSERT_NE(nullptr, list);
  // One item each for 3, 5 and 10 years, in this order. Item 1 is therefore the five-year span and
  // item 2 the ten-year span chosen below.
  ASSERT_EQ(3, list->GetCount());
  EXPECT_EQ(L"近五年", std::wstring(list->GetItemAt(1)->GetText().GetData()));
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_ITEMCLICK;
  msg.pSender = list->GetItemAt(2);
  EXPECT_TRUE(chart_->OnValuationMenuItem(&msg));
  EXPECT_EQ(10, ZBMgr::GetInstance()->GetParamOverride(sysapi::WideToGbk(L"估值通道")).first);
  EXPECT_EQ(L"近十年", chart_->Controls().m_btnValuationPeriod.caption());
  // The store is shared by the whole process and this fixture does not reset it in TearDown, so
  // the test puts the value back itself.
  ZBMgr::GetInstance()->GetParamOverride(sysapi::WideToGbk(L"估值通道")).first = 0;
}

TEST_F(ControlsWindowTest, LabelWindowReportsOnClosingAndRefreshesAtOnce) {
  // The refresh asks for the mark files' checksums again: at a closed
  // loopback port, so that no request leaves the machine or outlives the test.
  std::wstring urls = L"<Language>";
  // Every kind of mark file has its own checksum address, looked up by a key in the text table.
  // Going through all kinds keeps the list complete when a new kind is added.
  for (int k = 0; k < kline::kMarkFileKinds; ++k) {
    const auto& spec = kline::MarkFileSpecOf(static_cast<kline::MarkFileKind>(k));
    urls += L"<Text id=\"" + std::wstring(spec.md5Key) + L"\" value=\"http://127.0.0.1:9/md5\"/>";
  }
  urls += L"</Language>";
  // The XML text itself is passed here, where other tests pass a path to a file. It has to be
  // loaded before the refresh click, as that is when the addresses are looked up.
  DuiLib::CResourceManager::GetInstance()->LoadLanguage(urls.c_str());
  // Only the first switch is on. It belongs to klls_lhxw and the third to klls_smbd, which
  // explains the labels checked and unchecked at the start.
  chart_->m_bMarkSwitch = {1, 0, 0, 0, 0, 0, 0, 0};
  chart_->ShowLabelSelectWnd();
  CKLineLabelSelectWnd* w = chart_->Controls().m_pLabelWnd;
  ASSERT_NE(nullptr, w);
  DuiLib::CPaintManagerUI* pm = w->GetPaintManager();
  auto* lhxw = static_cast<DuiLib::CButtonUI*>(pm->FindControl(L"klls_lhxw"));
  auto* smbd = static_cast<DuiLib::CButtonUI*>(pm->FindControl(L"klls_smbd"));
  auto* dzjy = static_cast<DuiLib::CButtonUI*>(pm->FindControl(L"klls_dzjy"));
  ASSERT_TRUE(lhxw && smbd && dzjy);
  EXPECT_TRUE(IsLabelChecked(lhxw));
  EXPECT_NE(std::wstring::npos,
            std::wstring(lhxw->GetHotImage().GetData()).find(L"'216,0,324,30'"));
  EXPECT_FALSE(IsLabelChecked(smbd));
  // Calls the window's handler directly, so the effect of a click can be checked on the next line.
  auto click = [&](DuiLib::CControlUI* c) {
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_CLICK;
    msg.pSender = c;
    w->Notify(msg);
  };
  click(dzjy);
  click(dzjy);  // twice: as it was
  EXPECT_FALSE(IsLabelChecked(dzjy));
  click(smbd);
  click(lhxw);
  EXPECT_TRUE(IsLabelChecked(smbd));
  // The chart sees nothing before the window closes.
  EXPECT_EQ(1, chart_->m_bMarkSwitch[0]);
  EXPECT_EQ(0, chart_->m_bMarkSwitch[2]);
  // Refresh: the marks are asked for again, the switches stay.
  chart_->Marks().m_llSmChangeSecurityId = 0;
  click(pm->FindControl(L"klls_fresh"));
  EXPECT_NE(0, chart_->Marks().m_llSmChangeSecurityId);
  EXPECT_EQ(0, chart_->m_bMarkSwitch[2]);
  // A click notification from a chart with the refresh name asks for the marks again. The name
  // must not stay behind, or a later click would count as another refresh.
  EXPECT_EQ(L"", std::wstring(chart_->GetName().GetData()));

  chart_->Marks().m_llSmChangeSecurityId = 0;
  // All switches are handed over at once: the first went off and the third on, and the label
  // clicked twice is unchanged. The chart drops its pointer to the window here, so the test must
  // not use w after this call.
  w->CloseAndReport();
  EXPECT_EQ(nullptr, chart_->Controls().m_pLabelWnd);
  EXPECT_EQ((std::array<uint8_t, 8>{0, 0, 1, 0, 0, 0, 0, 0}), chart_->m_bMarkSwitch);
  EXPECT_NE(0, chart_->Marks().m_llSmChangeSecurityId);  // private-fund dates asked for
}

// The compare window run from the interval menu: the second stock becomes
// the one overlay, the window gets the shown stock's change at once and the
// overlay's when its bars arrive; the arrows move the compared interval and
// cancelling ends the comparison.
TEST_F(ControlsWindowTest, CompareOverlaysTheSecondStockAndGivesBothChanges) {
  RecordingControlHost host;
  chart_->SetControlHost(&host);
  host.hits = {{0, L"000001", L"平安银行", L"A股"}};
  BarMap& main = *chart_->Data().Series().m_pCurPeriodData;
  // Walks to the bar at position i in the map and returns it by reference, so the tests can change
  // single prices. The position must lie below the number of bars.
  auto nth = [](BarMap& bars, int i) -> KLineBar& { return std::next(bars.begin(), i)->second; };
  // The change of the shown stock runs from the close before the interval to the close at its end:
  // from 10 to 12 is 20 percent.
  nth(main, 100).preClose = 10;
  nth(main, 110).close = 12;
  chart_->Window().nShowBegin = 0;  // all 120 bars shown
  chart_->Window().nShowEnd = 119;
  chart_->ResetCurShowData(true);
  chart_->Input().pointer().selection = true;
  chart_->Input().pointer().sel_begin_bar = 100;
  chart_->Input().pointer().sel_end_bar = 110;
  // The selection is kept both as bar indexes and as pixels. Both are filled in consistently, as a
  // real drag would leave them.
  chart_->Input().pointer().sel_start.x =
      chart_->IndexToCenterX(chart_->Input().pointer().sel_begin_bar);
  chart_->Input().pointer().sel_end.x =
      chart_->IndexToCenterX(chart_->Input().pointer().sel_end_bar);
  // The overlay's bars: the close before the interval 20, at its end 25.
  BarMap other = MakeDays(20261218, 120, 20, 5);
  // The same rule for the second stock: from 20 at bar 99, the last one before the interval, to 25
  // at bar 110 is 25 percent.
  nth(other, 99).close = 20;
  nth(other, 110).close = 25;

  // Collects the texts in the order they appear, so a single comparison at the end covers the
  // whole run, including the values that are replaced later.
  std::vector<std::wstring> seen;
  // Runs inside the host's call, the only time the compare window exists. A failed fatal check
  // leaves just this function, and the shorter list of texts then fails the check at the end.
  host.on_compare = [&](KLine_Stock_Compare* w) {
    ASSERT_NE(nullptr, w->Create(host_->GetHWND(), _T("股票对比"), WS_POPUP, 0, 0, 0,
                                 KLine_Stock_Compare::kWidth, KLine_Stock_Compare::kHeight));
    w->ShowWindow(true, false);
    DuiLib::CPaintManagerUI* pm = w->GetPaintManager();
    auto click = [&](const wchar_t* name) {
      DuiLib::TNotifyUI msg;
      msg.sType = DUI_MSGTYPE_CLICK;
      msg.pSender = pm->FindControl(name);
      w->Notify(msg);
    };
    seen.push_back(pm->FindControl(L"beign_time")->GetText().GetData());
    pm->FindControl(L"search_edit")->SetText(L"000001");
    // Cleared so that the overlay request looked up below is the one caused by this comparison.
    services_.requests.clear();
    click(L"begin_compare");
    ASSERT_EQ(1u, chart_->Data().Series().m_mapOverlay.size());
    EXPECT_EQ(L"平安银行", chart_->Data().Series().m_mapOverlay.begin()->second.name);
    seen.push_back(w->rows()[0].value1);
    // No bars of the second stock have come in yet, so its change reads as two dashes. The shown
    // stock's change is there at once because its bars are already loaded.
    seen.push_back(w->rows()[0].value2);
    const RecordingServices::Request* req = services_.Last("overlay");
    ASSERT_NE(nullptr, req);
    EXPECT_EQ("000001", req->code);
    // Answers the recorded request with the prepared bars, and the window has to replace the
    // dashes without a further click.
    services_.EmitKLine(*req, other);
    seen.push_back(w->rows()[0].value2);
    EXPECT_TRUE(chart_->Compare().m_bCompareDone);
    // Moves the end of the interval back by one bar, from 110 to 109, and the date shown has to
    // follow.
    click(L"end_time_pre_btn");
    EXPECT_EQ(109, chart_->Compare().m_nCmpEndIndex);
    seen.push_back(pm->FindControl(L"end_time")->GetText().GetData());
    click(L"cancelbtn");
    EXPECT_TRUE(chart_->Data().Series().m_mapOverlay.empty());
    EXPECT_FALSE(chart_->Input().pointer().selection);
  };
  g_nKLineSettingGpdb = 2;  // hot money
  DuiLib::TNotifyUI menu;
  menu.sType = L"kline_compare_right_menu";
  menu.pSender = chart_;
  menu.lParam = 1;
  chart_->OnChartNotify(&menu);
  // The setting is a global of the program, so it goes back to 0 for the tests that follow.
  g_nKLineSettingGpdb = 0;
  EXPECT_EQ(std::vector<int>{1}, host.compares);
  auto date = [&](int i) {
    wchar_t buf[16];
    // The date is a single number such as 20261218. Dividing by 10000 gives 2026, the middle
    // digits give 12 and the last two 18, printed as 2026-12-18.
    const int d = nth(main, i).date;
    std::swprintf(buf, 16, L"%.4d-%.2d-%.2d", d / 10000, d / 100 % 100, d % 100);
    return std::wstring(buf);
  };
  EXPECT_EQ((std::vector<std::wstring>{date(100), L"20.00%", L"--", L"25.00%", date(109)}), seen);
  EXPECT_EQ(nullptr, chart_->Compare().m_pCompareWnd);
}

// The menu after a selection: its compare item runs the window of the
// stored kind over the selected bars.
TEST_F(ControlsWindowTest, CompareMenuRunsTheWindowOverTheSelection) {
  RecordingControlHost host;
  chart_->SetControlHost(&host);
  chart_->Window().nShowBegin = 0;
  chart_->Window().nShowEnd = 119;
  chart_->Input().pointer().selection = true;
  chart_->Input().pointer().sel_begin_bar = 100;
  chart_->Input().pointer().sel_end_bar = 110;
  chart_->ShowStockCompareMenu(200, 200);
  ASSERT_NE(nullptr, chart_->Compare().m_hCompareMenu);
  ASSERT_TRUE(::IsWindow(chart_->Compare().m_hCompareMenu));
  auto* menu = static_cast<CMenuStockCompare*>(chart_->Compare().m_pCompareMenu);
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  DuiLib::CControlUI* compare = nullptr;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    if (list->GetItemAt(i)->GetName() == L"menu_stock_compare")
      compare = list->GetItemAt(i);
  }
  ASSERT_NE(nullptr, compare);
  // With 3 stored, the window that is run is of kind 2.
  g_nKLineSettingGpdb = 3;  // executives
  DuiLib::TNotifyUI click;
  click.sType = DUI_MSGTYPE_ITEMCLICK;
  click.pSender = compare;
  menu->OnItemNotify(&click);
  // The choice travels from the menu to the chart as a queued notification, so the queue is worked
  // off before anything is checked. The stored setting must keep its value until then.
  chart_->GetManager()->ProcessAsyncNotify();
  g_nKLineSettingGpdb = 0;
  EXPECT_EQ(std::vector<int>{2}, host.compares);
  EXPECT_EQ(100, chart_->Compare().m_nCmpBeginIndex);
  EXPECT_EQ(110, chart_->Compare().m_nCmpEndIndex);
  // The menu is a window of its own and is still open. The broadcast closes it before the host
  // window goes away.
  DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
      DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});
}

// The overlay entry's search pop-up as the tests see it: its size and
// whether it was hidden.
class OverlayPopup : public ISearchEditPopup {
 public:
  // Claims every notification as handled and offers no tab or lists, which is enough for an edit
  // whose typed text is its only result.
  bool OnEditNotify(DuiLib::TNotifyUI&) override { return true; }
  void FrameHide() override { ++hides; }
  void SetSize(int w, int h) override { size = {w, h}; }
  bool IsVisible() const override { return false; }
  DuiLib::CTabLayoutUI* content_tab() const override { return nullptr; }
  DuiLib::CListUI* result_list() const override { return nullptr; }
  DuiLib::CListUI* history_list() const override { return nullptr; }
  int hides = 0;
  std::pair<int, int> size;
};

TEST_F(ControlsWindowTest, OverlayWindowEndsWithOneOnEnter) {
  // The entry window is built from a layout, and the factory has to know the search edit before
  // that happens, or its tag could not be turned into a control.
  DuiLib::CControlFactory::GetInstance()->RegistControl(L"CSearchEditUI",
                                                        &app_controls::MakeControl<CSearchEditUI>);
  OverlayPopup* popup = nullptr;
  CSearchEditUI::SetPopupFactory(
      [&popup](DuiLib::CPaintManagerUI*, DuiLib::CControlUI* target, CSearchEditUI*) {
        EXPECT_EQ(nullptr, target) << "the typed text is the overlay's only result";
        auto made = std::make_unique<OverlayPopup>();
        // The plain pointer is taken before the ownership moves on to the edit. It is valid only
        // as long as the window's search edit keeps the pop-up.
        popup = made.get();
        return std::unique_ptr<ISearchEditPopup>(std::move(made));
      });
  KLine_overlay window;
  ASSERT_NE(nullptr, window.Create(host_->GetHWND(), _T("自定义"), WS_POPUP, WS_EX_TOOLWINDOW, 0, 0,
                                   KLine_overlay::kWidth, KLine_overlay::kHeight));
  ASSERT_NE(nullptr, window.search_edit());
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(popup, window.search_edit()->popup());
  EXPECT_EQ(std::make_pair(358, 150), popup->size);
  // Moving the window hides the pop-up.
  ::SetWindowPos(window.GetHWND(), nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_GE(popup->hides, 1);
  ::PostMessageW(window.GetHWND(), WM_KEYUP, VK_RETURN, 0);
  // ShowModal runs its own message loop, so the key has to be posted beforehand and waits in the
  // queue. Handling it ends the loop with 1; without it the call would not return.
  EXPECT_EQ(1u, window.ShowModal());
  EXPECT_EQ(L"", window.text());  // an empty text: the chart adds nothing
  // The factory holds a reference to a local variable and is removed before that variable goes out
  // of scope.
  CSearchEditUI::SetPopupFactory(nullptr);
}

}  // namespace
}  // namespace kline

namespace kline {
namespace {

// A dialog of |start| over a host window, made for one case.
class ZBDialog {
 public:
  explicit ZBDialog(const MFSettingChoice& start) : dialog(start) {
    // A fatal check returns from its function and is not allowed in a constructor, so a failed
    // creation is only noted here.
    EXPECT_NE(nullptr, dialog.Create(host.GetHWND(), _T("指标设置"), WS_POPUP, 0, 0, 0,
                                     ZBSettingFrame::kWidth, ZBSettingFrame::kHeight));
    pm = dialog.GetPaintManager();
  }
  DuiLib::COptionUI* Option(const wchar_t* name) {
    return static_cast<DuiLib::COptionUI*>(pm->FindControl(name));
  }
  DuiLib::CControlUI* Control(const wchar_t* name) { return pm->FindControl(name); }
  void Click(const wchar_t* name) {
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_CLICK;
    msg.pSender = pm->FindControl(name);
    // Stops before the handler gets a null sender, so a misspelt control name shows up by its name
    // and not as a crash.
    ASSERT_NE(nullptr, msg.pSender) << sysapi::WideToUtf8(name);
    dialog.Notify(msg);
  }
  // The option of |names| that is selected, empty when none.
  std::wstring SelectedOf(std::initializer_list<const wchar_t*> names) {
    // The options are tried in the order given and the first selected one is returned. Names that
    // the layout does not have are passed over.
    for (const wchar_t* n : names) {
      if (Option(n) && Option(n)->IsSelected())
        return n;
    }
    return L"";
  }

  // Declared before the dialog, so the host window exists when the dialog is created over it and
  // outlives it.
  testing::HostWindow host;
  ZBSettingFrame dialog;
  DuiLib::CPaintManagerUI* pm = nullptr;
};

TEST(ZBSettingFrameTest, OpensWithTheChoiceAndReadsItBack) {
  ASSERT_TRUE(fsline::testing::LoadSkinPackage());
  // 7 days are not among the presets, so the custom option is expected with 7 in the edit. The
  // graph of 0 turns into 3, the indicator's own style.
  ZBDialog d(MFSettingStart(L"主力资金", 7, 0));
  ASSERT_NE(nullptr, d.Option(L"op_days_x"));
  EXPECT_TRUE(d.Option(L"op_days_x")->IsSelected());
  EXPECT_TRUE(d.Option(L"op_graph_3")->IsSelected());
  EXPECT_EQ(L"7", std::wstring(d.Control(L"edit_period")->GetText().GetData()));
  EXPECT_EQ(7, d.dialog.periodDays);
  EXPECT_EQ(3, d.dialog.graphStyle);
  EXPECT_EQ(L"主力资金", d.dialog.indicatorName);
  EXPECT_FALSE(d.dialog.ErrorShown());

  d.Option(L"op_days_10")->Selected(true);
  d.Option(L"op_graph_2")->Selected(true);
  d.Click(L"ok_btn");
  // The result is 1 after confirming, 0 after cancelling and -1 while the dialog is still open.
  EXPECT_EQ(1, d.dialog.close_result());
  EXPECT_EQ(10, d.dialog.periodDays);
  EXPECT_EQ(2, d.dialog.graphStyle);

  // A typed count that is no number keeps the dialog open.
  ZBDialog bad(MFSettingStart(L"净资金流", 0, 0));
  EXPECT_TRUE(bad.Option(L"op_days_1")->IsSelected());
  EXPECT_TRUE(bad.Option(L"op_graph_1")->IsSelected());
  bad.Option(L"op_days_x")->Selected(true);
  bad.Control(L"edit_period")->SetText(L"3x");
  bad.Click(L"ok_btn");
  EXPECT_EQ(-1, bad.dialog.close_result());
  // The typed text is judged as a whole: 3x is refused, not read as 3. The count keeps its last
  // valid value, the 1 from the start.
  EXPECT_EQ(1, bad.dialog.periodDays);
  EXPECT_TRUE(bad.dialog.ErrorShown());
}

// The custom count: 1 to 250 close the dialog with it; anything else shows
// the error line and keeps the dialog (it used to take up to 999 and say
// nothing about a bad count).
TEST(ZBSettingFrameTest, CustomCountsOutsideOneTo250ShowTheErrorAndStay) {
  ASSERT_TRUE(fsline::testing::LoadSkinPackage());
  struct Case {
    // The cases sit on both sides of the limits: 1 and 250 pass, 0 and 251 do not. A leading zero
    // and blanks around the number are accepted. The last text does not fit a 32-bit integer and
    // must be refused too, not wrapped into the range. For refused texts the days column is not
    // used.
    const wchar_t* text;
    bool accepted;
    int days;
  } cases[] = {
      {L"1", true, 1},   {L"250", true, 250}, {L"05", true, 5},   {L" 42 ", true, 42},
      {L"0", false, 0},  {L"251", false, 0},  {L"", false, 0},    {L"abc", false, 0},
      {L"-3", false, 0}, {L"12a", false, 0},  {L"999", false, 0}, {L"99999999999", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sysapi::WideToUtf8(c.text));
    // Each text gets a new dialog, because an accepted one closes it. It opens with 3 days, a
    // count that no accepted case uses, so an unchanged value can be recognised.
    ZBDialog d(MFSettingStart(L"散户资金", 3, 0));
    d.Option(L"op_days_x")->Selected(true);
    d.Control(L"edit_period")->SetText(c.text);
    d.Click(L"ok_btn");
    if (c.accepted) {
      EXPECT_EQ(1, d.dialog.close_result());
      EXPECT_EQ(c.days, d.dialog.periodDays);
      EXPECT_FALSE(d.dialog.ErrorShown());
    } else {
      EXPECT_EQ(-1, d.dialog.close_result()) << "the dialog stays";
      EXPECT_TRUE(d.dialog.ErrorShown());
      EXPECT_EQ(3, d.dialog.periodDays);
      // A preset day option hides the error again.
      d.Option(L"op_days_5")->Selected(true);
      EXPECT_FALSE(d.dialog.ErrorShown());
      // The preset takes effect as soon as it is selected, without the OK button, and so replaces
      // the 3 kept after the refused text.
      EXPECT_EQ(5, d.dialog.periodDays);
    }
  }
  // Confirming with a preset option ignores the edit.
  ZBDialog preset(MFSettingStart(L"龙虎资金", 0, 0));
  preset.Control(L"edit_period")->SetText(L"abc");
  // Selected after the edit was filled, so the bad text is still there when the dialog is
  // confirmed. Only the selected option decides, and 13 is taken.
  preset.Option(L"op_days_13")->Selected(true);
  preset.Click(L"ok_btn");
  EXPECT_EQ(1, preset.dialog.close_result());
  EXPECT_EQ(13, preset.dialog.periodDays);
}

TEST(ZBSettingFrameTest, DefaultsAndFocusFollowTheIndicator) {
  ASSERT_TRUE(fsline::testing::LoadSkinPackage());
  const std::initializer_list<const wchar_t*> days = {L"op_days_1",  L"op_days_3",  L"op_days_5",
                                                      L"op_days_10", L"op_days_13", L"op_days_15",
                                                      L"op_days_x"};
  const std::initializer_list<const wchar_t*> graphs = {L"op_graph_1", L"op_graph_2",
                                                        L"op_graph_3"};
  struct Case {
    const wchar_t* name;
    // The last column of the table depends on the name alone: whatever was saved, the default is 1
    // for 净资金流 and 3 for the other three.
    int saved_days, saved_graph;
    const wchar_t* opened_days;
    const wchar_t* opened_edit;
    const wchar_t* opened_graph;
    int default_graph;
  } cases[] = {
      {L"净资金流", 0, 0, L"op_days_1", L"", L"op_graph_1", 1},
      {L"主力资金", 0, 0, L"op_days_1", L"", L"op_graph_3", 3},
      {L"龙虎资金", 7, 2, L"op_days_x", L"7", L"op_graph_2", 3},
      {L"散户资金", 15, 1, L"op_days_15", L"", L"op_graph_1", 3},
      {L"净资金流", 250, 3, L"op_days_x", L"250", L"op_graph_3", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sysapi::WideToUtf8(c.name) + " " + std::to_string(c.saved_days));
    ZBDialog d(MFSettingStart(c.name, c.saved_days, c.saved_graph));
    EXPECT_EQ(c.opened_days, d.SelectedOf(days));
    EXPECT_EQ(c.opened_edit, d.Control(L"edit_period")->GetText().str());
    EXPECT_EQ(c.opened_graph, d.SelectedOf(graphs));
    // Going back to the defaults drops the saved pair and the custom count. 龙虎资金 opened with 7
    // days and style 2 ends at 1 day and style 3. The dialog stays open, so the cancel button
    // below can still be tried.
    d.Click(L"default_btn");
    EXPECT_EQ(L"op_days_1", d.SelectedOf(days));
    EXPECT_EQ(1, d.dialog.periodDays);
    EXPECT_EQ(c.default_graph, d.dialog.graphStyle);
    EXPECT_EQ(L"op_graph_" + std::to_wstring(c.default_graph), d.SelectedOf(graphs));
    // Clicking into the edit selects the custom option at once.
    d.pm->SetFocus(d.Control(L"edit_period"), false);
    EXPECT_EQ(L"op_days_x", d.SelectedOf(days));
    d.Click(L"cancel_btn");
    EXPECT_EQ(0, d.dialog.close_result());
  }
  // A name outside the four keeps the graph on default.
  ZBDialog other(MFSettingStart(L"VOL", 0, 2));
  other.Click(L"default_btn");
  EXPECT_EQ(2, other.dialog.graphStyle);
  other.Click(L"setclosebtn");
  EXPECT_EQ(0, other.dialog.close_result());
}

}  // namespace
}  // namespace kline
