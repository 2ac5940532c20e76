#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/duikit/duilib.h"
#include "platform/duikit/markup_text.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/files.h"
#include "platform/winc/clock.h"
#include "platform/winc/headless.h"

namespace DuiLib {
namespace {

// Opens the built skin package from memory, as the program does, once.
class SkinEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string bytes;
    ASSERT_TRUE(
        sysapi::ReadFileToString(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip", &bytes));
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(CPaintManagerUI::SetResourceZip(bytes.data(), bytes.size()));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(_T("index.xml")));
    CResourceManager* rm = CResourceManager::GetInstance();
    ASSERT_TRUE(rm->LoadLanguage(rm->GetXmlPath(_T("IDR_I18N_STRING_XML"))));
    ASSERT_TRUE(rm->LoadLanguage(rm->GetXmlPath(_T("IDR_I18N_URL_XML"))));
  }
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new SkinEnvironment);

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// A tree built without a window, laid out at the layout's size.
struct Tree {
  CPaintManagerUI pm;
  CControlUI* root = nullptr;
  explicit Tree(LPCTSTR xml, int scale = 100) {
    pm.GetDPIObj()->SetScalePercent(scale);
    CDialogBuilder builder;
    root = builder.Create(xml, nullptr, nullptr, &pm);
    if (root) {
      pm.AttachDialog(root);
      pm.UpdateLayout();
    }
  }
  CControlUI* Find(LPCTSTR name) { return pm.FindControl(name); }
};

CDuiRect PosOf(Tree& t, LPCTSTR name) {
  CControlUI* c = t.Find(name);
  return c ? CDuiRect(c->GetPos()) : CDuiRect(-1, -1, -1, -1);
}

TEST(DialogBuilderTest, LayoutsPlaceChildrenWithInsetPaddingAndChildPadding) {
  Tree t(_T("IDR_TEST_LAYOUT_XML"));
  ASSERT_NE(nullptr, t.root);
  struct Case {
    LPCTSTR name;
    RECT rc;
  };
  // 300x200, inset 10, child padding 5: bar 30 high, opts 20 high, the tab
  // takes the rest (180 - 30 - 20 - 10 = 120).
  const Case kCases[] = {
      {_T("root"), {0, 0, 300, 200}},    {_T("bar"), {10, 10, 290, 40}},
      {_T("btn_a"), {12, 10, 62, 40}},  // padding left 2
      {_T("gap"), {66, 10, 226, 40}},   // 62 + 4; 280 - 2 - 50 - 60 - 8 = 160 wide
      {_T("btn_b"), {230, 10, 290, 40}}, {_T("tabs"), {10, 45, 290, 165}},
      {_T("page0"), {10, 45, 290, 165}}, {_T("title"), {10, 45, 290, 65}},
      {_T("opts"), {10, 170, 290, 190}}, {_T("opt2"), {50, 170, 90, 190}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "control " << c.name);
    CDuiRect got = PosOf(t, c.name);
    EXPECT_TRUE(EqualRect(&c.rc, &got))
        << got.left << "," << got.top << "," << got.right << "," << got.bottom;
  }
  // The <Window> element reaches the manager.
  EXPECT_EQ(4, t.pm.GetRoundCorner().cx);
  EXPECT_EQ(30, t.pm.GetCaptionRect().bottom);
  EXPECT_EQ(200, t.pm.GetMinInfo().cx);
}

void ExpectRect(Tree& t, LPCTSTR name, RECT want) {
  CDuiRect got = PosOf(t, name);
  EXPECT_TRUE(EqualRect(&want, &got))
      << name << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
}

// A row too short for its children cuts the last one, unless it says
// "wholechildren": then the ones that fit keep their places and the others
// get no room, until the row is wide enough again.
TEST(DialogBuilderTest, AWholeChildrenRowGivesNoRoomToChildrenThatDoNotFit) {
  Tree t(
      _T("<Window size=\"100,40\"><VerticalLayout>"
         "<HorizontalLayout name=\"cut\" height=\"20\"><Control name=\"c1\" width=\"40\"/>"
         "<Control name=\"c2\" width=\"40\"/><Control name=\"c3\" width=\"40\"/>"
         "</HorizontalLayout>"
         "<HorizontalLayout name=\"whole\" height=\"20\" wholechildren=\"true\">"
         "<Control name=\"w1\" width=\"40\"/><Control name=\"w2\" width=\"40\"/>"
         "<Control name=\"w3\" width=\"40\"/><Control name=\"w4\" width=\"40\"/>"
         "</HorizontalLayout></VerticalLayout></Window>"));
  ASSERT_NE(nullptr, t.root);
  ExpectRect(t, _T("c3"), {80, 0, 120, 20});
  ExpectRect(t, _T("w2"), {40, 20, 80, 40});
  ExpectRect(t, _T("w3"), {100, 20, 100, 40});
  ExpectRect(t, _T("w4"), {100, 20, 100, 40});
  t.root->SetPos(RECT{0, 0, 130, 40});
  ExpectRect(t, _T("w3"), {80, 20, 120, 40});
  ExpectRect(t, _T("w4"), {130, 20, 130, 40});
}

// Controls placed by fractions of their parent keep their shares when the
// parent changes size, in a plain container and in a linear layout.
TEST(DialogBuilderTest, FloatPercentPlacesByFractionsOfTheParent) {
  Tree t(
      _T("<Window size=\"400,60\"><VerticalLayout>"
         "<Container name=\"row\" height=\"30\">"
         "<HorizontalLayout name=\"left\" floatpercent=\"0,0,0.56,1.0\"/>"
         "<HorizontalLayout name=\"right\" float=\"true\" floatpercent=\"0.56,0,1,1\"/>"
         "</Container>"
         "<HorizontalLayout name=\"line\" height=\"30\"><Control name=\"plain\" width=\"10\"/>"
         "<Control name=\"half\" floatpercent=\"0.5,0.5,1,1\"/>"
         "<Control name=\"bad\" float=\"true\" pos=\"1,2,11,12\" floatpercent=\"0.5,x\"/>"
         "</HorizontalLayout></VerticalLayout></Window>"));
  ASSERT_NE(nullptr, t.root);
  struct Case {
    LPCTSTR name;
    RECT rc;
  };
  const Case kWide[] = {
      {_T("left"), {0, 0, 224, 30}},     // 0.56 of 400
      {_T("right"), {224, 0, 400, 30}},  // the rest
      {_T("plain"), {0, 30, 10, 60}},    // the other children keep their flow
      {_T("half"), {200, 45, 400, 60}},
      {_T("bad"), {1, 32, 11, 42}},  // a malformed value keeps the float position
  };
  for (const Case& c : kWide) {
    SCOPED_TRACE(testing::Message() << "control " << c.name);
    CDuiRect got = PosOf(t, c.name);
    EXPECT_TRUE(EqualRect(&c.rc, &got))
        << got.left << "," << got.top << "," << got.right << "," << got.bottom;
  }
  EXPECT_TRUE(t.Find(_T("left"))->IsFloat());
  EXPECT_FALSE(t.Find(_T("bad"))->HasFloatPercent());
  // Narrower: the shares follow; a zero share leaves no room, and a cleared
  // share returns to the float position.
  CControlUI* right = t.Find(_T("right"));
  right->SetFloatPercent({0, 0, 0, 0});
  t.Find(_T("left"))->SetFloatPercent({0, 0, 1.0, 1.0});
  t.Find(_T("half"))->ClearFloatPercent();
  t.root->SetPos(RECT{0, 0, 250, 60});
  ExpectRect(t, _T("left"), RECT{0, 0, 250, 30});
  ExpectRect(t, _T("right"), RECT{0, 0, 0, 0});
  const CDuiRect half = PosOf(t, _T("half"));
  EXPECT_EQ(0, half.left - t.Find(_T("line"))->GetPos().left);
  t.Find(_T("left"))->SetFloatPercent({0.25, 0, 0.75, 0.5});
  t.root->SetPos(RECT{0, 0, 100, 60});
  ExpectRect(t, _T("left"), RECT{25, 0, 75, 15});
}

TEST(DialogBuilderTest, SizesScaleWithTheDpi) {
  Tree t(_T("<Window size=\"200,100\"><HorizontalLayout name=\"r\" inset=\"10,0,0,0\">"
            "<Control name=\"a\" width=\"50\" padding=\"4,0,0,0\"/></HorizontalLayout></Window>"),
         150);
  EXPECT_EQ(300, t.pm.GetInitSize().cx);
  CDuiRect a = PosOf(t, _T("a"));
  EXPECT_EQ(15 + 6, a.left);
  EXPECT_EQ(75, a.GetWidth());
}

TEST(DialogBuilderTest, AttributesParse) {
  Tree t(
      _T("<Window size=\"100,100\"><VerticalLayout>"
         "<Label name=\"l\" bkcolor=\"#80112233\" bordercolor=\"#445566\" bordersize=\"2\" "
         "textpadding=\"1,2,3,4\" align=\"right\" valign=\"bottom\" endellipsis=\"TRUE\" "
         "visible=\"True\" enabled=\"yes\" tooltip=\"tip\" userdata=\"ud\" font=\"3\" "
         "textcolor=\"#FF010203\" showhtml=\"false\" float=\"true\" pos=\"5,6,25,36\"/>"
         "</VerticalLayout></Window>"));
  auto* l = static_cast<CLabelUI*>(t.Find(_T("l")));
  ASSERT_NE(nullptr, l);
  EXPECT_EQ(0x80112233u, l->GetBkColor());
  EXPECT_EQ(0xFF445566u, l->GetBorderColor());  // #RRGGBB is opaque.
  EXPECT_EQ(2, l->GetBorderSize());
  RECT tp = l->GetTextPadding();
  EXPECT_EQ(4, tp.bottom);
  EXPECT_TRUE(l->GetTextStyle() & DT_RIGHT);
  EXPECT_TRUE(l->GetTextStyle() & DT_BOTTOM);
  EXPECT_TRUE(l->GetTextStyle() & DT_END_ELLIPSIS);
  EXPECT_TRUE(l->IsVisible());
  EXPECT_FALSE(l->IsEnabled());  // Only "true" (any case) is true.
  EXPECT_EQ(CDuiString(_T("tip")), l->GetToolTip());
  EXPECT_EQ(CDuiString(_T("ud")), l->GetUserData());
  EXPECT_EQ(3, l->GetFont());
  EXPECT_EQ(0xFF010203u, l->GetTextColor());
  EXPECT_TRUE(l->IsFloat());
  EXPECT_EQ(5, l->GetPos().left);
  EXPECT_EQ(36, l->GetPos().bottom);

  struct ColorCase {
    LPCTSTR text;
    DWORD value;
  };
  const ColorCase kColors[] = {{_T("#FF00FF00"), 0xFF00FF00},
                               {_T("00FF00"), 0xFF00FF00},
                               {_T("#12345678"), 0x12345678},
                               {_T("#123"), 0},
                               {_T("zz"), 0}};
  for (const ColorCase& c : kColors)
    EXPECT_EQ(c.value, ParseColor(c.text)) << c.text;
  EXPECT_TRUE(ParseBool(_T("TRUE")));
  EXPECT_FALSE(ParseBool(_T("1")));
}

TEST(DialogBuilderTest, UnknownTagsGoToTheCallbackAndTextIdsResolve) {
  struct Callback : IDialogBuilderCallback {
    std::vector<CDuiString> asked;
    CControlUI* CreateControl(LPCTSTR cls) override {
      asked.push_back(cls);
      return CDuiString(cls) == _T("Special") ? new CLabelUI : nullptr;
    }
  } cb;
  CPaintManagerUI pm;
  CDialogBuilder builder;
  CControlUI* root = builder.Create(
      _T("<Window><VerticalLayout><Special name=\"s\" text=\"IDR_TEXT_OK\"/><Nope/>")
      _T("<Label name=\"u\" text=\"IDR_TEXT_MISSING\"/></VerticalLayout></Window>"),
      nullptr, &cb, &pm);
  ASSERT_NE(nullptr, root);
  pm.AttachDialog(root);
  ASSERT_EQ(2u, cb.asked.size());
  EXPECT_EQ(CDuiString(_T("确定")), pm.FindControl(_T("s"))->GetText());
  EXPECT_EQ(CDuiString(_T("IDR_TEXT_MISSING")), pm.FindControl(_T("u"))->GetText());
  // The provider answers ids the table lacks.
  struct Provider : IQueryControlText {
    LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override { return _T("provided"); }
  } provider;
  CResourceManager::GetInstance()->SetTextQueryInterface(&provider);
  EXPECT_EQ(CDuiString(_T("provided")), CResourceManager::GetInstance()->GetText(_T("IDR_X1")));
  CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
  EXPECT_EQ(CDuiString(_T("provided")), CResourceManager::GetInstance()->GetText(_T("IDR_X1")));
  // Paths ignore letter case.
  CDialogBuilder b2;
  CPaintManagerUI pm2;
  CControlUI* other = b2.Create(_T("TEST\\layouts.XML"), nullptr, nullptr, &pm2);
  ASSERT_NE(nullptr, other);
  pm2.AttachDialog(other);
}

// One builder builds its layout again and again (a list builds every row
// so): each tree is made whole, attribute names in any letter case, the
// callback asked each time; a layout that cannot be read leaves nothing to
// build again.
TEST(DialogBuilderTest, TheLoadedLayoutBuildsAgainAsTheFirstTime) {
  struct Callback : IDialogBuilderCallback {
    int asked = 0;
    CControlUI* CreateControl(LPCTSTR cls) override {
      ++asked;
      return CDuiString(cls) == _T("Special") ? new CLabelUI : nullptr;
    }
  } cb;
  auto describe = [](CControlUI* row) {
    std::wstring out;
    auto* box = static_cast<CContainerUI*>(row->GetInterface(_T("Container")));
    out += std::to_wstring(row->GetFixedHeight()) + L":";
    for (int i = 0; box && i < box->GetCount(); ++i) {
      auto* l = static_cast<CLabelUI*>(box->GetItemAt(i));
      out += std::wstring(l->GetName()) + L"=" + std::wstring(l->GetText()) + L"/" +
             std::to_wstring(l->GetTextColor()) + L" ";
    }
    return out;
  };
  CPaintManagerUI pm;
  CDialogBuilder builder;
  std::vector<CControlUI*> rows = {
      builder.Create(_T("<HorizontalLayout HEIGHT=\"30\"><Font id=\"9\" size=\"20\"/>")
                     _T("<Label Name=\"code\" TextColor=\"#FF010203\" text=\"600000\"/>")
                     _T("<Special name=\"name\" text=\"浦发银行\"/></HorizontalLayout>"),
                     nullptr, &cb, &pm)};
  for (int i = 0; i < 2; ++i)
    rows.push_back(builder.Create(&cb, &pm));
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(3, cb.asked);
  for (CControlUI* row : rows) {
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(L"30:code=600000/4278256131 name=浦发银行/0 ", describe(row));
  }
  EXPECT_NE(rows[0], rows[1]);
  for (CControlUI* row : rows)
    delete row;
  EXPECT_EQ(nullptr, builder.Create(_T("no\\such\\layout.xml"), nullptr, nullptr, &pm));
  EXPECT_EQ(nullptr, builder.Create(nullptr, &pm));
}

TEST(DialogBuilderTest, PartLayoutsKeepTheWindowsFonts) {
  CPaintManagerUI pm;
  CDialogBuilder window;
  CControlUI* root = window.Create(
      _T("<Window><Font id=\"0\" size=\"12\" default=\"true\"/>")
      _T("<Font id=\"1\" size=\"14\" bold=\"true\"/><Font id=\"2\" size=\"13\"/>")
      _T("<VerticalLayout name=\"body\"/></Window>"),
      nullptr, nullptr, &pm);
  ASSERT_NE(nullptr, root);
  // A page built into the window's body, and a row built into the window
  // that holds controls, both redefining the window's font ids.
  CDialogBuilder page;
  ASSERT_NE(nullptr, page.Create(_T("<Window><Font id=\"0\" size=\"15\" default=\"true\"/>")
                                 _T("<Font id=\"1\" size=\"20\" bold=\"true\"/>")
                                 _T("<Font id=\"1020\" size=\"20\" bold=\"true\"/>")
                                 _T("<Label name=\"price\"/></Window>"),
                                 nullptr, nullptr, &pm, root));
  ASSERT_TRUE(pm.AttachDialog(root));
  CDialogBuilder row;
  CControlUI* row_root = row.Create(
      _T("<Window><Font id=\"2\" size=\"18\"/>")
      _T("<Font id=\"1016\" size=\"16\" bold=\"true\"/>")
      _T("<Label name=\"cell\"/></Window>"),
      nullptr, nullptr, &pm);
  ASSERT_NE(nullptr, row_root);
  struct Case {
    int id;  // -1: the default font.
    int size;
    bool bold;
  };
  const Case kCases[] = {
      {-1, 12, false}, {0, 12, false},   {1, 14, true},
      {2, 13, false},  {1020, 20, true}, {1016, 16, true},
  };
  for (const Case& c : kCases) {
    const TFontInfo* info = c.id < 0 ? pm.GetDefaultFontInfo() : pm.GetFontInfo(c.id);
    ASSERT_NE(nullptr, info) << c.id;
    EXPECT_EQ(c.size, info->iSize) << c.id;
    EXPECT_EQ(c.bold, info->bBold) << c.id;
  }
  delete row_root;
}

TEST(DialogBuilderTest, NamesCompareWithoutLetterCase) {
  struct Case {
    LPCTSTR a;
    LPCTSTR b;
    int order;  // The sign of CompareNoCase.
  };
  const Case kCases[] = {
      {_T("TextColor"), _T("textcolor"), 0},
      {_T("text"), _T("textcolor"), -1},
      {_T("b"), _T("A"), 1},
      {_T(""), nullptr, 0},
      {_T("估值A"), _T("估值a"), 0},
      {_T("估"), _T("值"), -1},
      {_T("["), _T("a"), -1},  // '[' lies between the capitals and the small letters.
  };
  for (const Case& c : kCases) {
    const int order = CompareNoCase(c.a, c.b);
    EXPECT_EQ(c.order, order < 0 ? -1 : (order > 0 ? 1 : 0)) << c.a;
    EXPECT_EQ(c.order == 0, EqualNoCase(c.a, c.b)) << c.a;
    EXPECT_EQ(c.order == 0, CDuiString(c.a).CompareNoCase(c.b) == 0) << c.a;
  }
}

// The paint manager's name table follows renames and deletes, also of a
// control renamed while it was out of the tree and put back.
TEST(PaintManagerTest, NamesFollowRenamesAndDeletedControls) {
  CPaintManagerUI pm;
  auto* root = new CVerticalLayoutUI;
  pm.AttachDialog(root);
  std::vector<CLabelUI*> rows;
  for (int i = 0; i < 300; ++i) {
    auto* row = new CLabelUI;
    row->SetName(i == 0 ? _T("first") : _T("row"));
    ASSERT_TRUE(root->Add(row));
    rows.push_back(row);
  }
  EXPECT_EQ(rows[1], pm.FindControl(_T("row")));  // The first of a name keeps it.
  rows[0]->SetName(_T("renamed"));
  EXPECT_EQ(nullptr, pm.FindControl(_T("first")));
  EXPECT_EQ(rows[0], pm.FindControl(_T("renamed")));
  ASSERT_TRUE(root->RemoveAt(1));
  pm.ProcessAsyncNotify();  // The removed control is deleted here.
  EXPECT_EQ(nullptr, pm.FindControl(_T("row")));
  // Out of the tree, renamed without the manager, put back: both names.
  ASSERT_TRUE(root->RemoveAt(0, true));
  rows[0]->SetManager(nullptr, nullptr, false);
  rows[0]->SetName(_T("again"));
  ASSERT_TRUE(root->Add(rows[0]));
  EXPECT_EQ(rows[0], pm.FindControl(_T("renamed")));
  EXPECT_EQ(rows[0], pm.FindControl(_T("again")));
  ASSERT_TRUE(root->Remove(rows[0]));
  pm.ProcessAsyncNotify();
  EXPECT_EQ(nullptr, pm.FindControl(_T("renamed")));
  EXPECT_EQ(nullptr, pm.FindControl(_T("again")));
}

TEST(PaintManagerTest, VisibleSetedFollowsOwnAndAncestorVisibility) {
  Tree t(_T("IDR_TEST_LAYOUT_XML"));
  std::vector<std::pair<CDuiString, WPARAM>> seen;
  auto record = [&](LPCTSTR name) {
    t.Find(name)->OnNotify += MakeDelegate(name, [&seen](void* p) {
      auto* m = static_cast<TNotifyUI*>(p);
      if (m->sType == DUI_MSGTYPE_VISIBLESETED)
        seen.emplace_back(m->pSender->GetName(), m->wParam);
      return true;
    });
  };
  record(_T("title"));
  record(_T("page1"));
  auto* tabs = static_cast<CTabLayoutUI*>(t.Find(_T("tabs")));
  tabs->SelectItem(1);
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(CDuiString(_T("title")), seen[0].first);  // Ancestor page0 hidden.
  EXPECT_EQ(0u, seen[0].second);
  EXPECT_EQ(CDuiString(_T("page1")), seen[1].first);
  EXPECT_EQ(1u, seen[1].second);
  seen.clear();
  t.Find(_T("root"))->SetVisible(false);  // page1 hidden through its ancestor.
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(0u, seen[0].second);
  seen.clear();
  t.Find(_T("title"))->SetVisible(false);  // Already hidden: no change, no notice.
  EXPECT_TRUE(seen.empty());
}

TEST(PaintManagerTest, ATabSwitchMovesOnlyAFocusOnThePageThatGoes) {
  Tree t(
      _T("<Window size=\"200,100\"><VerticalLayout>")
      _T("<Button name=\"outside\" height=\"20\"/>")
      _T("<TabLayout name=\"tabs\" selectedid=\"0\">")
      _T("<VerticalLayout name=\"p0\"><Button name=\"b0\" height=\"20\"/></VerticalLayout>")
      _T("<VerticalLayout name=\"p1\"><Button name=\"b1\" height=\"20\"/></VerticalLayout>")
      _T("</TabLayout></VerticalLayout></Window>"));
  auto* tabs = static_cast<CTabLayoutUI*>(t.Find(_T("tabs")));
  ASSERT_NE(nullptr, tabs);
  // A page switched while the focus is elsewhere (an answer arriving).
  t.pm.SetFocus(t.Find(_T("outside")), false);
  tabs->SelectItem(1);
  EXPECT_EQ(t.Find(_T("outside")), t.pm.GetFocus());
  // A focus on the page that stays stays too.
  t.pm.SetFocus(t.Find(_T("b1")), false);
  tabs->SelectItem(1);
  EXPECT_EQ(t.Find(_T("b1")), t.pm.GetFocus());
  // A focus on the page that goes moves on to a control shown.
  tabs->SelectItem(0);
  ASSERT_NE(nullptr, t.pm.GetFocus());
  EXPECT_TRUE(t.pm.GetFocus()->IsVisible());
  EXPECT_NE(t.Find(_T("b1")), t.pm.GetFocus());
}

TEST(PaintManagerTest, OptionGroupsKeepOneSelected) {
  Tree t(_T("IDR_TEST_LAYOUT_XML"));
  auto opt = [&](LPCTSTR n) { return static_cast<COptionUI*>(t.Find(n)); };
  EXPECT_TRUE(opt(_T("opt1"))->IsSelected());
  opt(_T("opt2"))->Activate();
  EXPECT_FALSE(opt(_T("opt1"))->IsSelected());
  EXPECT_TRUE(opt(_T("opt2"))->IsSelected());
  EXPECT_FALSE(opt(_T("opt3"))->IsSelected());
  EXPECT_EQ(3u, t.pm.GetOptionGroup(_T("g"))->size());
  opt(_T("check"))->Activate();
  opt(_T("check"))->Activate();
  EXPECT_FALSE(opt(_T("check"))->IsSelected());
  opt(_T("opt3"))->SetGroup(_T("h"));
  EXPECT_EQ(2u, t.pm.GetOptionGroup(_T("g"))->size());
  // A grouped control that never leaves its group by itself is taken out
  // of it when it is deleted.
  auto* plain = new CControlUI;
  plain->SetManager(&t.pm, nullptr, false);
  ASSERT_TRUE(t.pm.AddOptionGroup(_T("g"), plain));
  ASSERT_TRUE(t.pm.AddOptionGroup(_T("h"), plain));
  EXPECT_EQ(3u, t.pm.GetOptionGroup(_T("g"))->size());
  delete plain;
  EXPECT_EQ(2u, t.pm.GetOptionGroup(_T("g"))->size());
  EXPECT_EQ(1u, t.pm.GetOptionGroup(_T("h"))->size());
}

// A pump with a named entry and a fallback for clicks.
class RoutingPump : public CNotifyPump {
 public:
  std::vector<std::wstring> log;
  void OnNamed(TNotifyUI& m) { log.push_back(L"named:" + m.pSender->GetName().str()); }
  void OnAny(TNotifyUI& m) { log.push_back(L"any:" + m.pSender->GetName().str()); }
  DUI_DECLARE_MESSAGE_MAP()
};
DUI_BEGIN_MESSAGE_MAP(RoutingPump, CNotifyPump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, RoutingPump::OnAny)
DUI_ON_CLICK_CTRNAME(_T("btn_a"), RoutingPump::OnNamed)
DUI_END_MESSAGE_MAP()

TEST(NotifyPumpTest, NamedEntryWinsAndVirtualWindowsGetTheirControls) {
  Tree t(_T("IDR_TEST_LAYOUT_XML"));
  RoutingPump window, panel;
  TNotifyUI m;
  m.sType = DUI_MSGTYPE_CLICK;
  m.pSender = t.Find(_T("btn_a"));
  EXPECT_TRUE(window.NotifyPump(m));
  m.pSender = t.Find(_T("btn_b"));
  EXPECT_TRUE(window.NotifyPump(m));
  ASSERT_EQ(2u, window.log.size());
  EXPECT_EQ(L"named:btn_a", window.log[0]);
  EXPECT_EQ(L"any:btn_b", window.log[1]);

  EXPECT_TRUE(window.AddVirtualWnd(_T("panel_1"), &panel));
  EXPECT_FALSE(window.AddVirtualWnd(_T("panel_1"), &panel));
  t.Find(_T("page0"))->SetVirtualWnd(_T("panel_1"));
  struct Forward : INotifyUI {
    CNotifyPump* pump;
    void Notify(TNotifyUI& msg) override { pump->NotifyPump(msg); }
  } fwd;
  fwd.pump = &window;
  t.pm.AddNotifier(&fwd);
  t.pm.SendNotify(t.Find(_T("title")), DUI_MSGTYPE_CLICK);  // Inside the panel.
  t.pm.SendNotify(t.Find(_T("btn_a")), DUI_MSGTYPE_CLICK);  // Outside.
  ASSERT_EQ(1u, panel.log.size());
  EXPECT_EQ(L"any:title", panel.log[0]);
  EXPECT_EQ(L"named:btn_a", window.log.back());
  EXPECT_TRUE(window.RemoveVirtualWnd(_T("panel_1")));
  t.pm.RemoveNotifier(&fwd);
}

// A window over the test layout that records its notifications.
class TestWindow : public WindowImplBase {
 public:
  explicit TestWindow(LPCTSTR skin) : skin_(skin) {}
  std::vector<std::wstring> log;
  std::function<void(TNotifyUI&)> on_notify;
  void Notify(TNotifyUI& msg) override {
    if (msg.sType != DUI_MSGTYPE_VISIBLESETED && msg.sType != DUI_MSGTYPE_SETFOCUS &&
        msg.sType != DUI_MSGTYPE_KILLFOCUS)
      log.push_back(msg.sType.str() + L":" +
                    (msg.pSender ? msg.pSender->GetName().str() : std::wstring()) + L":" +
                    std::to_wstring(msg.wParam));
    if (on_notify)
      on_notify(msg);
    WindowImplBase::Notify(msg);
  }
  CPaintManagerUI& pm() { return m_pm; }

 protected:
  CDuiString GetSkinFile() override { return skin_; }
  LPCTSTR GetWindowClassName() const override { return _T("DuikitTestWindow"); }

 private:
  CDuiString skin_;
};

POINT Center(CControlUI* c) {
  const RECT& r = c->GetPos();
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Click(HWND hwnd, POINT pt) {
  winc::headless::InjectMouse(hwnd, WM_MOUSEMOVE, pt);
  winc::headless::InjectMouse(hwnd, WM_LBUTTONDOWN, pt, MK_LBUTTON);
  winc::headless::InjectMouse(hwnd, WM_LBUTTONUP, pt);
}

TEST(WindowImplBaseTest, InjectedClickAndAsynchronousNotifyOrder) {
  TestWindow w(_T("IDR_TEST_LAYOUT_XML"));
  ASSERT_NE(nullptr, w.Create(nullptr, _T("t"), WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 200));
  Pump();
  CControlUI* a = w.pm().FindControl(_T("btn_a"));
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(300, w.pm().GetClientRect().right);
  w.on_notify = [&](TNotifyUI& m) {
    if (m.sType == DUI_MSGTYPE_CLICK && m.pSender == a) {
      w.pm().SendNotify(a, _T("later"), 1, 0, true);
      w.pm().SendNotify(a, _T("now"), 2, 0, false);
    }
  };
  Click(w.GetHWND(), Center(a));
  Pump();
  std::vector<std::wstring> expected{L"click:btn_a:0", L"now:btn_a:2", L"later:btn_a:1"};
  EXPECT_EQ(expected, w.log);
  // The hover followed the mouse.
  EXPECT_EQ(a, w.pm().GetHotControl());
  DestroyWindow(w.GetHWND());
}

// Handles queued messages up to and including the first |message|.
void PumpThrough(UINT message) {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&m);
    if (m.message == message)
      return;
  }
}

TEST(WindowImplBaseTest, FocusLostAfterTheReleaseKeepsTheClick) {
  // The pointer moving on right after a click takes the focus away where it
  // follows the pointer; a release that came first still ends the click. A
  // focus lost while the button is still down cancels the press.
  for (bool released : {true, false}) {
    SCOPED_TRACE(released ? "released first" : "still down");
    TestWindow w(_T("IDR_TEST_LAYOUT_XML"));
    ASSERT_NE(nullptr, w.Create(nullptr, _T("t"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
    Pump();
    CControlUI* a = w.pm().FindControl(_T("btn_a"));
    ASSERT_NE(nullptr, a);
    winc::headless::InjectMouse(w.GetHWND(), WM_MOUSEMOVE, Center(a));
    winc::headless::InjectMouse(w.GetHWND(), WM_LBUTTONDOWN, Center(a), MK_LBUTTON);
    if (released)
      winc::headless::InjectMouse(w.GetHWND(), WM_LBUTTONUP, Center(a));
    PumpThrough(WM_LBUTTONDOWN);
    SendMessageW(w.GetHWND(), WM_KILLFOCUS, 0, 0);
    if (!released)
      winc::headless::InjectMouse(w.GetHWND(), WM_LBUTTONUP, Center(a));
    Pump();
    const bool clicked = std::count(w.log.begin(), w.log.end(), L"click:btn_a:0") == 1;
    EXPECT_EQ(released, clicked);
    DestroyWindow(w.GetHWND());
  }
}

TEST(WindowImplBaseTest, ControlTimersRunOnTheWindowClock) {
  winc::ManualClock clock;
  winc::SetClock(&clock);
  {
    TestWindow w(_T("IDR_TEST_LAYOUT_XML"));
    ASSERT_NE(nullptr, w.Create(nullptr, _T("t"), WS_POPUP, 0, 0, 300, 200));
    Pump();
    CControlUI* title = w.pm().FindControl(_T("title"));
    ASSERT_TRUE(w.pm().SetTimer(title, 7, 100));
    clock.AdvanceMs(99);
    Pump();
    EXPECT_TRUE(w.log.empty());
    clock.AdvanceMs(1);
    Pump();
    ASSERT_EQ(1u, w.log.size());
    EXPECT_EQ(L"timer:title:7", w.log[0]);
    EXPECT_TRUE(w.pm().KillTimer(title, 7));
    clock.AdvanceMs(500);
    Pump();
    EXPECT_EQ(1u, w.log.size());
    DestroyWindow(w.GetHWND());
  }
  winc::SetClock(nullptr);
}

TEST(WindowImplBaseTest, ModalDialogClosedByAnInjectedClick) {
  TestWindow owner(_T("IDR_TEST_LAYOUT_XML"));
  ASSERT_NE(nullptr, owner.Create(nullptr, _T("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
  auto* dialog = new TestWindow(_T("IDR_TEST_DIALOG_XML"));
  ASSERT_NE(nullptr, dialog->CreateDuiWindow(owner.GetHWND(), _T("dialog"), WS_POPUP));
  dialog->on_notify = [dialog](TNotifyUI& m) {
    if (m.sType == DUI_MSGTYPE_CLICK && m.pSender->GetName() == _T("btn_ok"))
      dialog->Close(5);
  };
  Pump();
  EXPECT_EQ(200, dialog->pm().GetClientRect().right);
  CControlUI* ok = dialog->pm().FindControl(_T("btn_ok"));
  ASSERT_NE(nullptr, ok);
  EXPECT_EQ(CDuiString(_T("确定")), ok->GetText());
  Click(dialog->GetHWND(), Center(ok));
  UINT result = dialog->ShowModal();
  EXPECT_EQ(5u, result);
  EXPECT_FALSE(IsWindow(dialog->GetHWND()));
  EXPECT_TRUE(IsWindowEnabled(owner.GetHWND()));
  delete dialog;
  DestroyWindow(owner.GetHWND());
}

// A task pump running inside the modal loop may take the dialog's queued
// WM_CLOSE and dispatch it itself: the modal run still returns its code.
LRESULT DispatchingPumpProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_APP) {
    MSG next{};
    if (PeekMessageW(&next, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&next);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

TEST(WindowImplBaseTest, ModalRunKeepsTheCodeOfACloseAnotherPumpDispatched) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &DispatchingPumpProc;
  wc.lpszClassName = L"DuikitDispatchingPump";
  RegisterClassW(&wc);
  HWND pump = CreateWindowExW(0, L"DuikitDispatchingPump", L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, pump);
  TestWindow owner(_T("IDR_TEST_LAYOUT_XML"));
  ASSERT_NE(nullptr, owner.Create(nullptr, _T("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
  auto* dialog = new TestWindow(_T("IDR_TEST_DIALOG_XML"));
  ASSERT_NE(nullptr, dialog->CreateDuiWindow(owner.GetHWND(), _T("dialog"), WS_POPUP));
  Pump();
  PostMessageW(pump, WM_APP, 0, 0);
  dialog->Close(3);
  EXPECT_EQ(3u, dialog->ShowModal());
  EXPECT_FALSE(IsWindow(dialog->GetHWND()));
  EXPECT_TRUE(IsWindowEnabled(owner.GetHWND()));
  delete dialog;
  DestroyWindow(owner.GetHWND());
  DestroyWindow(pump);
}

// The window answers WM_PAINT itself: it lays out what changed, then paints
// the tree (the root's OnPaint fires) into the DC of BeginPaint, and clears
// the mark; the background is never erased by the window class.
TEST(WindowImplBaseTest, WindowPaintsItsTreeOnWmPaint) {
  TestWindow w(_T("IDR_TEST_LAYOUT_XML"));
  ASSERT_NE(nullptr, w.Create(nullptr, _T("t"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
  Pump();
  CControlUI* root = w.pm().GetRoot();
  CControlUI* a = w.pm().FindControl(_T("btn_a"));
  CControlUI* gap = w.pm().FindControl(_T("gap"));
  ASSERT_TRUE(root && a && gap);
  int painted = 0;
  root->OnPaint += MakeDelegate(&painted, [&painted](void*) {
    ++painted;
    return true;
  });
  const LONG gap_left = gap->GetPos().left;
  a->SetVisible(false);
  EXPECT_TRUE(w.pm().IsInvalidated());
  EXPECT_EQ(gap_left, gap->GetPos().left);  // Not laid out before the paint.

  EXPECT_EQ(0, SendMessageW(w.GetHWND(), WM_PAINT, 0, 0));
  EXPECT_EQ(1, painted);
  EXPECT_FALSE(w.pm().IsInvalidated());
  EXPECT_LT(gap->GetPos().left, gap_left);  // The hidden button's room went to the gap.
  EXPECT_EQ(1, SendMessageW(w.GetHWND(), WM_ERASEBKGND, 0, 0));
  root->OnPaint -= MakeDelegate(&painted, [](void*) { return true; });
  DestroyWindow(w.GetHWND());
}

uint32_t Pixel(HBITMAP bmp, int x, int y) {
  cairo_surface_t* s = gfx::GetBitmapSurface(bmp);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x];
}

TEST(RenderTest, KeyPixelsOfARenderedTree) {
  Tree t(_T("IDR_TEST_LAYOUT_XML"));
  HBITMAP bmp = t.pm.RenderToBitmap();
  ASSERT_NE(nullptr, bmp);
  EXPECT_EQ(0xFFFFFFFFu, Pixel(bmp, 2, 2));      // root background in the inset
  EXPECT_EQ(0xFFFF0000u, Pixel(bmp, 64, 20));    // bar between the buttons
  EXPECT_EQ(0xFF0000FFu, Pixel(bmp, 280, 38));   // btn_b's own colour
  EXPECT_EQ(0xFF00FF00u, Pixel(bmp, 150, 150));  // page0
  EXPECT_TRUE(gfx::WritePng(bmp, std::string(VSKA_BINARY_DIR) + "/duikit_render_test.png"));
  DeleteObject(bmp);
}

TEST(RenderTest, MarkupTextMeasuresAndFindsLinks) {
  CPaintManagerUI pm;
  RECT rc{0, 0, 400, 100};
  RECT links[4];
  CDuiString targets[4];
  int n = 4;
  CRenderEngine::DrawHtmlText(nullptr, &pm, rc, _T("ab {b}cd{/b} {a http://x}link{/a}{x 10}e"),
                              0xFF000000, links, targets, n, -1, DT_CALCRECT | DT_SINGLELINE);
  ASSERT_EQ(1, n);
  EXPECT_EQ(CDuiString(_T("http://x")), targets[0]);
  EXPECT_GT(links[0].right, links[0].left);
  EXPECT_GT(rc.right, links[0].right + 10);
  EXPECT_GT(rc.bottom, 0);
}

// An escaped outside text opens no tag: no colour, no link, no image,
// and every character of it is drawn.
TEST(RenderTest, EscapedMarkupIsDrawnAsItStands) {
  CPaintManagerUI pm;
  EXPECT_EQ(L"a}{{}c #fff}{<}b>", EscapeMarkup(L"a}{c #fff}<b>"));
  const wchar_t* raw = L"{c #FFFF0000}XX{/c}{a http://x}y{/a}<b>z</b>";
  auto width = [&](const std::wstring& text, int* links) {
    RECT rc{0, 0, 600, 40};
    RECT link_rects[4];
    CDuiString targets[4];
    int n = 4;
    CRenderEngine::DrawHtmlText(nullptr, &pm, rc, text.c_str(), 0xFF000000, link_rects, targets, n,
                                -1, DT_CALCRECT | DT_SINGLELINE);
    *links = n;
    return rc.right - rc.left;
  };
  int raw_links = 0;
  int escaped_links = 0;
  const int raw_width = width(raw, &raw_links);
  const int escaped_width = width(EscapeMarkup(raw), &escaped_links);
  EXPECT_EQ(1, raw_links);
  EXPECT_EQ(0, escaped_links);
  EXPECT_GT(escaped_width, raw_width * 2);
  // Drawn in black: nothing of it is red.
  HBITMAP target = gfx::CreateArgbBitmap(600, 40);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  RECT draw{0, 0, 600, 40};
  int n = 0;
  CRenderEngine::DrawHtmlText(dc, &pm, draw, EscapeMarkup(raw).c_str(), 0xFF000000, nullptr,
                              nullptr, n, -1, DT_SINGLELINE);
  SelectObject(dc, old);
  DeleteDC(dc);
  int red = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 600; ++x)
      red += ((Pixel(target, x, y) >> 16) & 0xFF) > 0x80 ? 1 : 0;
  EXPECT_EQ(0, red);
  DeleteObject(target);
}

// "{i name n m}" shows part m of the image cut into n parts side by side;
// the plain "{i name}" (blanks after the name allowed) the whole image.
TEST(RenderTest, MarkupImagePartsShowOnePartOfTheImage) {
  CPaintManagerUI pm;
  void* bits = nullptr;
  HBITMAP strip = gfx::CreateArgbBitmap(20, 10, &bits);
  ASSERT_NE(nullptr, strip);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      static_cast<uint32_t*>(bits)[y * 20 + x] = x < 10 ? 0xFFFF0000u : 0xFF0000FFu;
  ASSERT_NE(nullptr, pm.AddImage(_T("strip.png"), strip, 20, 10, true));
  struct Case {
    const wchar_t* text;
    int width;
    uint32_t first;
  };
  const Case kCases[] = {{_T("{i strip.png}"), 20, 0xFFFF0000u},
                         {_T("{i strip.png }"), 20, 0xFFFF0000u},  // a blank after the name
                         {_T("{i strip.png 2 0}"), 10, 0xFFFF0000u},
                         {_T("<i strip.png 2 1>"), 10, 0xFF0000FFu},
                         {_T("{i strip.png 2 2}"), 0, 0}};  // Out of range: no such image.
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::wstring(c.text));
    RECT rc{0, 0, 100, 20};
    int n = 0;
    CRenderEngine::DrawHtmlText(nullptr, &pm, rc, c.text, 0xFF000000, nullptr, nullptr, n, -1,
                                DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(c.width, rc.right - rc.left);
    if (c.width == 0)
      continue;
    HBITMAP target = gfx::CreateArgbBitmap(40, 20);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    RECT draw{0, 0, 40, 20};
    CRenderEngine::DrawHtmlText(dc, &pm, draw, c.text, 0xFF000000, nullptr, nullptr, n, -1,
                                DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(c.first, Pixel(target, 2, 5));
    EXPECT_EQ(0u, Pixel(target, c.width + 2, 5));
    DeleteObject(target);
  }
}

// ---- Controls: edit, list, combo, menu, rich text, progress ----------------

void Key(int vk) {
  winc::headless::InjectKey(vk, true);
  winc::headless::InjectKey(vk, false);
  Pump();
}

void KeyWith(int modifier, int vk) {
  winc::headless::InjectKey(modifier, true);
  Key(vk);
  winc::headless::InjectKey(modifier, false);
  Pump();
}

// Types lower-case letters and digits as key presses (characters come from
// the key translation).
void Type(const std::wstring& text) {
  for (wchar_t c : text)
    Key(c >= L'a' && c <= L'z' ? c - L'a' + 'A' : c);
}

size_t Count(const std::vector<std::wstring>& log, const std::wstring& entry) {
  return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winc::SetClock(&clock_);
    window_ = std::make_unique<TestWindow>(_T("IDR_TEST_CONTROLS_XML"));
    ASSERT_NE(nullptr, window_->Create(nullptr, _T("c"), WS_POPUP | WS_VISIBLE, 0, 0, 400, 300));
    SetFocus(window_->GetHWND());
    Pump();
    pm().UpdateLayout();
  }
  void TearDown() override {
    DestroyWindow(window_->GetHWND());
    Pump();
    window_.reset();
    winc::SetClock(nullptr);
  }
  CPaintManagerUI& pm() { return window_->pm(); }
  template <class T>
  T* Get(LPCTSTR name) {
    return static_cast<T*>(pm().FindControl(name));
  }
  HWND hwnd() { return window_->GetHWND(); }

  winc::ManualClock clock_;
  std::unique_ptr<TestWindow> window_;
};

TEST_F(ControlsTest, EditPlacesTheWindowCaretWhereItDrawsItsCaret) {
  auto* edit = Get<CEditUI>(_T("edit"));
  ASSERT_NE(nullptr, edit);
  POINT pt{};
  Click(hwnd(), Center(edit));
  Pump();
  ASSERT_EQ(edit, pm().GetFocus());
  ASSERT_TRUE(GetCaretPos(&pt));
  RECT pos = edit->GetPos();
  EXPECT_GE(pt.x, pos.left);
  EXPECT_LT(pt.x, pos.right);
  EXPECT_GE(pt.y, pos.top);
  EXPECT_LT(pt.y, pos.bottom);
  int empty_x = pt.x;
  Type(L"ab");
  ASSERT_TRUE(GetCaretPos(&pt));
  EXPECT_GT(pt.x, empty_x);  // The caret moved right with the text.
  Key(VK_HOME);
  ASSERT_TRUE(GetCaretPos(&pt));
  EXPECT_EQ(empty_x, pt.x);
  pm().SetFocus(nullptr);
  Pump();
  EXPECT_FALSE(GetCaretPos(&pt));  // Focus loss destroys it.
}

TEST_F(ControlsTest, EditTypedIntoThroughInjectedMessages) {
  auto* edit = Get<CEditUI>(_T("edit"));
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(8u, edit->GetMaxChar());
  Click(hwnd(), Center(edit));
  Pump();
  ASSERT_EQ(edit, pm().GetFocus());
  EXPECT_TRUE(edit->IsCaretShown());
  clock_.AdvanceMs(CEditUI::kCaretBlinkMs);
  Pump();
  EXPECT_FALSE(edit->IsCaretShown());  // The caret blinks on the window clock.

  Type(L"abc1");
  EXPECT_EQ(CDuiString(_T("abc1")), edit->GetText());
  EXPECT_EQ(4, edit->GetCaretPos());
  EXPECT_TRUE(edit->IsCaretShown());  // Typing shows the caret again.
  EXPECT_EQ(4u, Count(window_->log, L"textchanged:edit:0"));
  // Shift+Left selects backwards; typing replaces the selection.
  KeyWith(VK_SHIFT, VK_LEFT);
  KeyWith(VK_SHIFT, VK_LEFT);
  long s = 0, e = 0;
  edit->GetSel(&s, &e);
  EXPECT_EQ(2, s);
  EXPECT_EQ(4, e);
  Type(L"x");
  EXPECT_EQ(CDuiString(_T("abx")), edit->GetText());
  // Home, Delete, End, Backspace.
  Key(VK_HOME);
  Key(VK_DELETE);
  Key(VK_END);
  Key(VK_BACK);
  EXPECT_EQ(CDuiString(_T("b")), edit->GetText());
  // Committed IME text arrives as characters.
  PostMessageW(hwnd(), WM_IME_CHAR, L'中', 1);
  PostMessageW(hwnd(), WM_CHAR, L'国', 1);
  Pump();
  EXPECT_EQ(CDuiString(_T("b中国")), edit->GetText());
  // The maximum length cuts what is typed beyond it.
  Type(L"123456789");
  EXPECT_EQ(CDuiString(_T("b中国12345")), edit->GetText());
  // The caret is inside the text box: the box scrolled or the text fits.
  // Ctrl+A, Ctrl+C copy; Ctrl+V pastes over the selection.
  KeyWith(VK_CONTROL, 'A');
  KeyWith(VK_CONTROL, 'C');
  EXPECT_EQ(CDuiString(_T("b中国12345")), GetClipboardText());
  SetClipboardText(_T("pq\nrest"));
  KeyWith(VK_CONTROL, 'V');
  EXPECT_EQ(CDuiString(_T("pq")), edit->GetText());
  // A mouse press places the caret at the nearest character.
  Click(hwnd(), POINT{edit->GetPos().left + 1, Center(edit).y});
  Pump();
  EXPECT_EQ(0, edit->GetCaretPos());
  Key(VK_RETURN);
  EXPECT_EQ(1u, Count(window_->log, L"return:edit:0"));

  // Upper case.
  edit->SetUpperCase(true);
  Key(VK_END);
  Type(L"q");
  EXPECT_EQ(CDuiString(_T("pqQ")), edit->GetText());
  // Read-only: keys move the caret but change nothing.
  edit->SetReadOnly(true);
  size_t changes = Count(window_->log, L"textchanged:edit:0");
  Type(L"z");
  Key(VK_BACK);
  Key(VK_LEFT);
  KeyWith(VK_CONTROL, 'V');
  EXPECT_EQ(CDuiString(_T("pqQ")), edit->GetText());
  EXPECT_EQ(2, edit->GetCaretPos());
  EXPECT_EQ(changes, Count(window_->log, L"textchanged:edit:0"));

  // Tab goes to the password box; its text is shown masked and never copied.
  Key(VK_TAB);
  auto* pwd = Get<CEditUI>(_T("pwd"));
  ASSERT_EQ(pwd, pm().GetFocus());
  EXPECT_FALSE(edit->IsCaretShown());
  Type(L"se7");
  EXPECT_EQ(CDuiString(_T("se7")), pwd->GetText());
  EXPECT_EQ(CDuiString(_T("***")), pwd->GetDisplayText());
  SetClipboardText(_T("before"));
  KeyWith(VK_CONTROL, 'A');
  KeyWith(VK_CONTROL, 'C');
  EXPECT_EQ(CDuiString(_T("before")), GetClipboardText());
  // Shift+Tab comes back.
  KeyWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(edit, pm().GetFocus());
}

// Orders rows by the text of their first column.
int CompareCode(UINT_PTR a, UINT_PTR b, UINT_PTR data) {
  auto* ra = reinterpret_cast<CControlUI*>(a);
  auto* rb = reinterpret_cast<CControlUI*>(b);
  auto text = [](CControlUI* c) {
    auto* t = static_cast<CListTextElementUI*>(c->GetInterface(_T("ListTextElement")));
    return t ? t->GetText(0) : CDuiString(_T("999999"));
  };
  int r = text(ra).Compare(text(rb));
  return data ? -r : r;
}

TEST_F(ControlsTest, ListSortedAndSelectedByKeysWithEnsureVisible) {
  auto* list = Get<CListUI>(_T("list"));
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(9, list->GetCount());
  EXPECT_EQ(3, list->GetListInfo()->nColumns);
  const wchar_t* kCodes[] = {L"600036", L"000001", L"601318", L"000858",
                             L"600519", L"300750", L"002415", L"000002"};
  for (int i = 0; i < 8; ++i) {
    auto* row = static_cast<CListTextElementUI*>(list->GetItemAt(i));
    row->SetText(0, kCodes[i]);
    row->SetText(1, (std::wstring(L"股票") + std::to_wstring(i)).c_str());
  }
  // Fixed row height; cells of the container row follow the header items.
  EXPECT_EQ(20, list->GetItemAt(0)->GetHeight());
  auto* r8 = static_cast<CContainerUI*>(list->GetItemAt(8));
  EXPECT_EQ(Get<CControlUI>(_T("h_name"))->GetPos().left, r8->GetItemAt(1)->GetPos().left);
  EXPECT_EQ(Get<CControlUI>(_T("h_name"))->GetPos().right, r8->GetItemAt(1)->GetPos().right);

  // Selection by mouse.
  Click(hwnd(), Center(list->GetItemAt(1)));
  Pump();
  EXPECT_EQ(1, list->GetCurSel());
  EXPECT_EQ(1u, Count(window_->log, L"itemselect:list:1"));
  EXPECT_EQ(1u, Count(window_->log, L"itemclick:r1:0"));

  // Sorting keeps the selection on its row.
  ASSERT_TRUE(list->SortItems(&CompareCode, 0));
  pm().UpdateLayout();
  std::vector<std::wstring> order;
  for (int i = 0; i < list->GetCount(); ++i)
    order.push_back(list->GetItemAt(i)->GetName().str());
  std::vector<std::wstring> expected{L"r1", L"r7", L"r3", L"r6", L"r5", L"r0", L"r4", L"r2", L"r8"};
  EXPECT_EQ(expected, order);
  EXPECT_EQ(0, list->GetCurSel());  // r1 ("000001") is first now.
  for (int i = 0; i < list->GetCount(); ++i)
    EXPECT_EQ(
        i,
        static_cast<IListItemUI*>(list->GetItemAt(i)->GetInterface(_T("IListItem")))->GetIndex());
  EXPECT_TRUE(
      static_cast<IListItemUI*>(list->GetItemAt(0)->GetInterface(_T("IListItem")))->IsSelected());

  // Keys move the selection (the focused row hands them to the list).
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(2, list->GetCurSel());
  EXPECT_EQ(L"r3", list->GetItemAt(list->GetCurSel())->GetName().str());
  Key(VK_UP);
  EXPECT_EQ(1, list->GetCurSel());
  EXPECT_EQ(0, list->GetScrollPos().cy);
  // End selects the last row and scrolls it into view.
  Key(VK_END);
  EXPECT_EQ(8, list->GetCurSel());
  pm().UpdateLayout();
  RECT content = list->GetBody()->GetContentRect();
  RECT last = list->GetItemAt(8)->GetPos();
  EXPECT_GT(list->GetScrollPos().cy, 0);
  EXPECT_LE(last.bottom, content.bottom);
  EXPECT_GE(last.top, content.top);
  // Home scrolls back to the top.
  Key(VK_HOME);
  EXPECT_EQ(0, list->GetCurSel());
  EXPECT_EQ(0, list->GetScrollPos().cy);
  // Page Down moves by the rows that fit.
  Key(VK_NEXT);
  EXPECT_GT(list->GetCurSel(), 1);
  EXPECT_LT(list->GetCurSel(), 8);
  // Return activates the selected row.
  Key(VK_RETURN);
  EXPECT_EQ(1u,
            Count(window_->log,
                  L"itemactivate:" + list->GetItemAt(list->GetCurSel())->GetName().str() + L":0"));
  // Removing a row before the selection moves the selection index with it.
  int before = list->GetCurSel();
  ASSERT_TRUE(list->RemoveAt(0));
  EXPECT_EQ(before - 1, list->GetCurSel());
}

TEST_F(ControlsTest, ComboDropDownChoice) {
  auto* combo = Get<CComboUI>(_T("combo"));
  ASSERT_NE(nullptr, combo);
  EXPECT_EQ(0, combo->GetCurSel());  // The layout's "cursel".
  EXPECT_EQ(CDuiString(_T("日线")), combo->GetText());
  Click(hwnd(), Center(combo));
  Pump();
  ASSERT_TRUE(combo->IsDropped());
  EXPECT_EQ(1u, Count(window_->log, L"dropdown:combo:0"));
  HWND drop = combo->GetDropHWND();
  ASSERT_TRUE(IsWindow(drop));
  CControlUI* c1 = combo->GetItemAt(1);
  EXPECT_NE(&pm(), c1->GetManager());  // The rows live in the drop-down now.
  RECT wr;
  GetWindowRect(drop, &wr);
  POINT below{combo->GetPos().left, combo->GetPos().bottom};
  ClientToScreen(hwnd(), &below);
  EXPECT_EQ(below.x, wr.left);
  EXPECT_EQ(below.y, wr.top);
  ASSERT_GT(c1->GetHeight(), 0);
  Click(drop, Center(c1));
  Pump();
  EXPECT_EQ(1, combo->GetCurSel());
  EXPECT_EQ(CDuiString(_T("周线")), combo->GetText());
  EXPECT_EQ(1u, Count(window_->log, L"itemselect:combo:1"));
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_FALSE(IsWindow(drop));
  EXPECT_EQ(&pm(), c1->GetManager());
  EXPECT_EQ(combo, c1->GetParent());
  // Keys on the closed combo move the choice.
  combo->SetFocus();
  Key(VK_DOWN);
  EXPECT_EQ(CDuiString(_T("月线")), combo->GetText());
  Key(VK_DOWN);  // Stays on the last row.
  EXPECT_EQ(2, combo->GetCurSel());
  // Escape closes an open drop-down without a choice.
  Key(VK_F4);
  ASSERT_TRUE(combo->IsDropped());
  SetFocus(combo->GetDropHWND());
  Key(VK_ESCAPE);
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(2, combo->GetCurSel());
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = std::make_unique<TestWindow>(_T("IDR_TEST_LAYOUT_XML"));
    ASSERT_NE(nullptr, owner_->Create(nullptr, _T("o"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
    owner_->on_notify = [this](TNotifyUI& m) {
      if (m.sType == DUI_MSGTYPE_MENU_CLICK)
        clicks_.push_back({m.pSender->GetName().str(), m.wParam, m.lParam});
    };
    Pump();
  }
  void TearDown() override {
    CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(ContextMenuParam{kMenuCloseAll, nullptr});
    Pump();
    CMenuWnd::GetGlobalContextMenuObserver().SetManger(nullptr);
    CMenuWnd::GetGlobalContextMenuObserver().SetMenuCheckInfo(nullptr);
    DestroyWindow(owner_->GetHWND());
    Pump();
  }
  CMenuWnd* Open() {
    auto* menu = new CMenuWnd;
    menu->Init(nullptr, _T("IDR_TEST_MENU_XML"), POINT{50, 60}, &owner_->pm(), &checks_);
    Pump();
    return menu;
  }
  struct ClickRecord {
    std::wstring name;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::unique_ptr<TestWindow> owner_;
  std::map<CDuiString, bool> checks_;
  std::vector<ClickRecord> clicks_;
};

TEST_F(MenuTest, ItemClickComesBackThroughTheOwner) {
  MenuObserverImpl& observer = CMenuWnd::GetGlobalContextMenuObserver();
  CMenuWnd* menu = Open();
  HWND h = menu->GetHWND();
  ASSERT_TRUE(IsWindow(h));
  EXPECT_EQ(1u, observer.GetReceiverCount());
  EXPECT_EQ(&owner_->pm(), observer.GetManager());
  RECT wr;
  GetWindowRect(h, &wr);
  EXPECT_EQ(50, wr.left);
  EXPECT_EQ(60, wr.top);
  EXPECT_EQ(144, wr.right - wr.left);  // Widest element plus inset and border.
  CControlUI* open = menu->GetManager()->FindControl(_T("menu_open"));
  ASSERT_NE(nullptr, open);
  std::vector<std::wstring> seen;
  open->OnNotify += MakeDelegate(&seen, [&seen](void* p) {
    seen.push_back(static_cast<TNotifyUI*>(p)->sType.str());
    return true;
  });
  Click(h, Center(open));
  Pump();
  ASSERT_EQ(1u, clicks_.size());
  EXPECT_EQ(L"menu_open", clicks_[0].name);
  EXPECT_EQ(11, clicks_[0].lParam);
  // The element heard its own click.
  EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), L"itemclick"));
  // Every menu closed and freed itself.
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(0u, observer.GetReceiverCount());
}

TEST_F(MenuTest, CheckItemFlipsItsMarkInTheCheckMap) {
  CMenuWnd* menu = Open();
  auto* check = static_cast<CMenuElementUI*>(menu->GetManager()->FindControl(_T("menu_check")));
  ASSERT_NE(nullptr, check);
  EXPECT_FALSE(check->GetChecked());
  Click(menu->GetHWND(), Center(check));
  Pump();
  EXPECT_TRUE(checks_[_T("menu_check")]);
  ASSERT_EQ(1u, clicks_.size());
  EXPECT_EQ(1u, clicks_[0].wParam);
  // The next menu shows the mark; a second click clears it.
  menu = Open();
  check = static_cast<CMenuElementUI*>(menu->GetManager()->FindControl(_T("menu_check")));
  EXPECT_TRUE(check->GetChecked());
  Click(menu->GetHWND(), Center(check));
  Pump();
  EXPECT_FALSE(checks_[_T("menu_check")]);
  // The separator takes no clicks.
  menu = Open();
  CMenuUI* root = menu->GetMenuUI();
  auto* line = static_cast<CMenuElementUI*>(root->GetItemAt(2));
  ASSERT_TRUE(line->IsLine());
  Click(menu->GetHWND(), Center(line));
  Pump();
  EXPECT_EQ(2u, clicks_.size());
  HWND h = menu->GetHWND();
  EXPECT_TRUE(IsWindow(h));
  // Escape closes the menu, not the window that opened it.
  SetFocus(h);
  Key(VK_ESCAPE);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_TRUE(IsWindow(owner_->GetHWND()));
  EXPECT_EQ(0u, CMenuWnd::GetGlobalContextMenuObserver().GetReceiverCount());
}

TEST_F(MenuTest, SubmenuOpensOnHoverAndItsItemClicksComeBack) {
  MenuObserverImpl& observer = CMenuWnd::GetGlobalContextMenuObserver();
  CMenuWnd* menu = Open();
  auto* add = static_cast<CMenuElementUI*>(menu->GetManager()->FindControl(_T("menu_add")));
  ASSERT_NE(nullptr, add);
  ASSERT_TRUE(add->HasSubMenu());
  ASSERT_EQ(2u, add->GetSubMenuElements().size());
  EXPECT_FALSE(add->GetSubMenuElements()[0]->IsVisible());
  winc::headless::InjectMouse(menu->GetHWND(), WM_MOUSEMOVE, Center(add));
  Pump();
  CMenuWnd* sub = add->GetMenuWnd();
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ(2u, observer.GetReceiverCount());
  // The submenu opens at the element's right.
  RECT ar = add->GetPos();
  POINT right{ar.right, ar.top};
  ClientToScreen(menu->GetHWND(), &right);
  RECT sr;
  GetWindowRect(sub->GetHWND(), &sr);
  EXPECT_EQ(right.x, sr.left);
  EXPECT_EQ(right.y, sr.top);
  // Moving onto a plain item closes it; hovering again opens a new one.
  winc::headless::InjectMouse(menu->GetHWND(), WM_MOUSEMOVE,
                              Center(menu->GetManager()->FindControl(_T("menu_open"))));
  Pump();
  EXPECT_EQ(nullptr, add->GetMenuWnd());
  EXPECT_EQ(1u, observer.GetReceiverCount());
  EXPECT_FALSE(add->GetSubMenuElements()[1]->IsVisible());
  winc::headless::InjectMouse(menu->GetHWND(), WM_MOUSEMOVE, Center(add));
  Pump();
  sub = add->GetMenuWnd();
  ASSERT_NE(nullptr, sub);
  CControlUI* g2 = sub->GetManager()->FindControl(_T("menu_add_g2"));
  ASSERT_NE(nullptr, g2);
  EXPECT_TRUE(g2->IsVisible());
  Click(sub->GetHWND(), Center(g2));
  Pump();
  ASSERT_EQ(1u, clicks_.size());
  EXPECT_EQ(L"menu_add_g2", clicks_[0].name);
  EXPECT_EQ(2, clicks_[0].lParam);
  EXPECT_EQ(0u, observer.GetReceiverCount());
}

TEST(RichEditTest, WrapsItsTextAndScrolls) {
  Tree t(_T("IDR_TEST_CONTROLS_XML"));
  auto* rich = static_cast<CRichEditUI*>(t.Find(_T("rich")));
  ASSERT_NE(nullptr, rich);
  ASSERT_GT(rich->GetLineCount(), 1);
  // Every line fits the box; together they are the text without the
  // spaces the lines broke at.
  CDuiString joined;
  RECT pad = rich->GetTextPadding();
  int width = rich->GetWidth() - pad.left - pad.right;
  for (int i = 0; i < rich->GetLineCount(); ++i) {
    CDuiString line = rich->GetLine(i);
    EXPECT_LE(CRenderEngine::GetTextSize(nullptr, &t.pm, line, -1, DT_SINGLELINE).cx, width);
    joined += line;
  }
  CDuiString text = rich->GetText();
  text.Replace(_T(" "), _T(""));
  joined.Replace(_T(" "), _T(""));
  EXPECT_EQ(text, joined);
  EXPECT_EQ(0, rich->GetScrollRange().cy);

  std::wstring many;
  for (int i = 0; i < 30; ++i)
    many += L"第" + std::to_wstring(i) + L"行\n";
  rich->SetText(many.c_str());
  t.pm.UpdateLayout();
  EXPECT_EQ(31, rich->GetLineCount());  // The last break starts an empty line.
  EXPECT_EQ(CDuiString(_T("第3行")), rich->GetLine(3));
  ASSERT_GT(rich->GetScrollRange().cy, 0);
  rich->LineScroll(2);
  EXPECT_EQ(2 * rich->GetLineHeight(), rich->GetScrollPos().cy);
  EXPECT_EQ(2, rich->GetFirstVisibleLine());
  rich->EndDown();
  EXPECT_EQ(rich->GetScrollRange().cy, rich->GetScrollPos().cy);
  rich->HomeUp();
  EXPECT_EQ(0, rich->GetScrollPos().cy);
  rich->AppendText(_T("最后一行"), true);
  EXPECT_EQ(CDuiString(_T("最后一行")), rich->GetLine(rich->GetLineCount() - 1));
  EXPECT_EQ(rich->GetScrollRange().cy, rich->GetScrollPos().cy);
  // It stays read-only: characters change nothing.
  int length = rich->GetTextLength();
  TEventUI ev;
  ev.Type = UIEVENT_CHAR;
  ev.chKey = L'x';
  rich->Event(ev);
  EXPECT_EQ(length, rich->GetTextLength());
}

TEST(RenderTest, ControlsLayoutRenders) {
  Tree t(_T("IDR_TEST_CONTROLS_XML"));
  auto* progress = static_cast<CProgressUI*>(t.Find(_T("progress")));
  ASSERT_NE(nullptr, progress);
  RECT fore = progress->GetForeRect();
  EXPECT_EQ(progress->GetWidth() / 4, fore.right - fore.left);  // 50 of 0..200.
  progress->SetValue(500);
  EXPECT_EQ(200, progress->GetValue());
  progress->SetValue(50);
  auto* combo = static_cast<CComboUI*>(t.Find(_T("combo")));
  combo->SelectItem(0);
  auto* list = static_cast<CListUI*>(t.Find(_T("list")));
  list->SelectItem(8);
  HBITMAP bmp = t.pm.RenderToBitmap();
  ASSERT_NE(nullptr, bmp);
  const RECT& p = progress->GetPos();
  EXPECT_EQ(0xFF33AA33u, Pixel(bmp, p.left + 2, p.top + 5));
  EXPECT_EQ(0xFFDDDDDDu, Pixel(bmp, p.right - 2, p.top + 5));
  const RECT& row = list->GetItemAt(8)->GetPos();
  EXPECT_EQ(0xFF3366CCu, Pixel(bmp, row.right - 3, row.top + 3));  // Selected row.
  EXPECT_TRUE(gfx::WritePng(bmp, std::string(VSKA_BINARY_DIR) + "/duikit_controls_test.png"));
  DeleteObject(bmp);
}

// The "columntexts" attribute of a text row: the texts split at "|", with
// "\|" and "\\" standing for a bar and a backslash inside a text.
TEST(ListTextElementTest, ColumnTextsAttributeSplitsAtBars) {
  struct Case {
    const wchar_t* value;
    std::vector<std::wstring> texts;
  };
  const Case kCases[] = {
      {L"600000|浦发银行|7.10", {L"600000", L"浦发银行", L"7.10"}},
      {L"a||c", {L"a", L"", L"c"}},
      {L"|", {L"", L""}},
      {L"", {}},
      {L"a\\|b|c", {L"a|b", L"c"}},
      {L"a\\\\|b", {L"a\\", L"b"}},
      {L"a\\b\\", {L"a\\b\\"}},  // Other backslashes stay as they are.
  };
  for (const Case& c : kCases) {
    CListTextElementUI row;
    row.SetText(5, L"old");  // Replaced, not merged.
    row.SetAttribute(_T("columntexts"), c.value);
    ASSERT_EQ(static_cast<int>(c.texts.size()), row.GetColumnTextCount()) << c.value;
    for (size_t i = 0; i < c.texts.size(); ++i)
      EXPECT_EQ(c.texts[i], row.GetText(static_cast<int>(i)).str()) << c.value << " " << i;
  }
  // Texts past the last column the kit knows are dropped.
  std::wstring many;
  for (int i = 0; i < UILIST_MAX_COLUMNS + 5; ++i)
    many += std::to_wstring(i) + L"|";
  CListTextElementUI row;
  row.SetAttribute(_T("columntexts"), many.c_str());
  EXPECT_EQ(UILIST_MAX_COLUMNS, row.GetColumnTextCount());
  EXPECT_EQ(std::to_wstring(UILIST_MAX_COLUMNS - 1), row.GetText(UILIST_MAX_COLUMNS - 1).str());
  EXPECT_EQ(L"", row.GetText(UILIST_MAX_COLUMNS).str());
}

// A worked-out order puts the rows in place at once: their indices, the
// selection, the current row and the expanded row follow them; an order
// that is no permutation moves nothing.
TEST(ListArrangeTest, RowsTakeTheirPlacesAndTheSelectionFollows) {
  CListUI list;
  list.SetMultiSelect(true);
  for (const wchar_t* name : {L"r0", L"r1", L"r2", L"r3", L"r4"}) {
    auto* row = new CListContainerElementUI;
    row->SetName(name);
    list.Add(row);
  }
  ASSERT_TRUE(list.SelectMultiItem(1));
  ASSERT_TRUE(list.SelectMultiItem(3));  // The current row.
  ASSERT_TRUE(list.ExpandItem(4));
  auto names = [&list] {
    std::wstring out;
    for (int i = 0; i < list.GetCount(); ++i)
      out += list.GetItemAt(i)->GetName().str() + L" ";
    return out;
  };
  for (const std::vector<int>& refused :
       {std::vector<int>{0, 1, 2, 3}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 5}, {-1, 1, 2, 3, 4}})
    EXPECT_FALSE(list.ArrangeItems(refused));
  EXPECT_EQ(L"r0 r1 r2 r3 r4 ", names());

  ASSERT_TRUE(list.ArrangeItems({3, 4, 0, 2, 1}));
  EXPECT_EQ(L"r3 r4 r0 r2 r1 ", names());
  for (int i = 0; i < list.GetCount(); ++i)
    EXPECT_EQ(
        i, static_cast<IListItemUI*>(list.GetItemAt(i)->GetInterface(_T("IListItem")))->GetIndex());
  EXPECT_EQ((std::vector<int>{4, 0}), list.GetSelectedItems());
  EXPECT_EQ(0, list.GetCurSel());
  EXPECT_EQ(1, list.GetExpandedItem());
}

// Rows of a layout draw their column texts inside their header items' columns,
// and a row the layout gives no texts draws none.
TEST(ListTextElementTest, ColumnTextsFromTheLayoutRenderInTheirColumns) {
  Tree t(
      _T("<Window size=\"300,100\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
         "<List name=\"list\" itemheight=\"24\" itemtextcolor=\"#FF000000\" "
         "itembkcolor=\"#FFFFFFFF\" itemalign=\"left\">"
         "<ListHeader height=\"20\" bkcolor=\"#FFF0F0F0\">"
         "<ListHeaderItem name=\"h0\" width=\"80\"/><ListHeaderItem name=\"h1\" width=\"120\"/>"
         "<ListHeaderItem name=\"h2\" width=\"80\"/></ListHeader>"
         "<ListTextElement name=\"r0\" columntexts=\"600000|浦发银行|7.10\"/>"
         "<ListTextElement name=\"r1\" columntexts=\"000001||12.30\"/>"
         "<ListTextElement name=\"r2\"/>"
         "</List></VerticalLayout></Window>"));
  auto* list = static_cast<CListUI*>(t.Find(_T("list")));
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(3, list->GetListInfo()->nColumns);
  auto* r0 =
      static_cast<CListTextElementUI*>(t.Find(_T("r0"))->GetInterface(_T("ListTextElement")));
  ASSERT_NE(nullptr, r0);
  EXPECT_EQ(L"浦发银行", r0->GetText(1).str());
  HBITMAP bmp = t.pm.RenderToBitmap();
  ASSERT_NE(nullptr, bmp);
  // Dark pixels of a row's cell under header item |column|.
  auto inked = [&](LPCTSTR row_name, int column) {
    const RECT row = t.Find(row_name)->GetPos();
    const RECT col = list->GetListInfo()->rcColumn[column];
    int n = 0;
    for (int y = row.top + 1; y < row.bottom - 1; ++y) {
      for (int x = col.left + 1; x < col.right - 1; ++x)
        n += (Pixel(bmp, x, y) & 0xFF) < 0x80;
    }
    return n;
  };
  struct Cell {
    LPCTSTR row;
    int column;
    bool text;
  };
  const Cell kCells[] = {
      {_T("r0"), 0, true},  {_T("r0"), 1, true},  {_T("r0"), 2, true},
      {_T("r1"), 0, true},  {_T("r1"), 1, false}, {_T("r1"), 2, true},
      {_T("r2"), 0, false}, {_T("r2"), 1, false}, {_T("r2"), 2, false},
  };
  for (const Cell& c : kCells)
    EXPECT_EQ(c.text, inked(c.row, c.column) > 10) << c.row << " column " << c.column;
  EXPECT_TRUE(gfx::WritePng(bmp, std::string(VSKA_BINARY_DIR) + "/duikit_list_text_test.png"));
  DeleteObject(bmp);
}

}  // namespace
}  // namespace DuiLib

namespace DuiLib {
namespace {

TEST(ToolTipWindowTest, AnswersTheToolMessagesAndDrawsItsTip) {
  ASSERT_TRUE(RegisterToolTipClass());
  ASSERT_TRUE(RegisterToolTipClass());  // Again: nothing changes.
  HWND tip = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, tip);
  wchar_t text[] = L"恢复默认排序";
  TOOLINFOW info{};
  info.cbSize = 48;
  info.uFlags = TTF_IDISHWND;
  info.uId = 7;
  info.lpszText = text;
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(-1, SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 300));
  EXPECT_FALSE(IsWindowVisible(tip));
  SetCursorPos(100, 100);
  SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
  EXPECT_TRUE(IsWindowVisible(tip));
  RECT r;
  GetWindowRect(tip, &r);
  EXPECT_EQ(100, r.left);
  EXPECT_EQ(120, r.top);  // Below the cursor.
  EXPECT_GT(r.right - r.left, 40);
  // The tip paints a dark box with its text.
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, r.right - r.left, r.bottom - r.top);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(tip, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
  EXPECT_EQ(kToolTipBackColor, GetPixel(dc, 3, 3));
  EXPECT_EQ(kToolTipBorderColor, GetPixel(dc, 0, 0));
  int text_pixels = 0;  // Glyph pixels: lighter than the box.
  for (int y = 2; y < r.bottom - r.top - 2; ++y)
    for (int x = 2; x < r.right - r.left - 2; ++x)
      text_pixels += GetGValue(GetPixel(dc, x, y)) > 150;
  EXPECT_GT(text_pixels, 20);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  // A new text for the tool while shown.
  wchar_t other[] = L"x";
  info.lpszText = other;
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  wchar_t back[16] = {};
  info.lpszText = back;
  EXPECT_EQ(1, SendMessageW(tip, TTM_GETTEXTW, 16, reinterpret_cast<LPARAM>(&info)));
  EXPECT_STREQ(L"x", back);
  EXPECT_EQ(HTTRANSPARENT, SendMessageW(tip, WM_NCHITTEST, 0, 0));
  SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
  EXPECT_FALSE(IsWindowVisible(tip));
  DestroyWindow(tip);
}

}  // namespace
}  // namespace DuiLib
