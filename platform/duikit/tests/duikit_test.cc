#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"
#include "platform/winc/clock.h"
#include "platform/winc/headless.h"

namespace DuiLib {
namespace {

// Opens the built skin package from memory, as the program does, once.
class SkinEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::ifstream in(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
      {_T("root"), {0, 0, 300, 200}},
      {_T("bar"), {10, 10, 290, 40}},
      {_T("btn_a"), {12, 10, 62, 40}},     // padding left 2
      {_T("gap"), {66, 10, 226, 40}},      // 62 + 4; 280 - 2 - 50 - 60 - 8 = 160 wide
      {_T("btn_b"), {230, 10, 290, 40}},
      {_T("tabs"), {10, 45, 290, 165}},
      {_T("page0"), {10, 45, 290, 165}},
      {_T("title"), {10, 45, 290, 65}},
      {_T("opts"), {10, 170, 290, 190}},
      {_T("opt2"), {50, 170, 90, 190}},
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
  Tree t(_T("<Window size=\"100,100\"><VerticalLayout>"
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
  const ColorCase kColors[] = {{_T("#FF00FF00"), 0xFF00FF00}, {_T("00FF00"), 0xFF00FF00},
                               {_T("#12345678"), 0x12345678}, {_T("#123"), 0},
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

}  // namespace
}  // namespace DuiLib
