// The menu window's notifications reach its one event; elements added by
// the opener carry their text, tag, user data and size, and clicks on them
// come back with them; the menu frees itself when it closes.
#include "app/controls/ccontrol_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/duikit/duilib.h"
#include "platform/winc/headless.h"
#include "platform/winc/winc.h"

namespace {

// One element of 120 by 25 stands in the layout itself, so a click can be tested before the opener
// adds anything.
constexpr const wchar_t kMenuXml[] =
    L"<Window><Menu name=\"menu\" inset=\"1,2,1,2\" itemheight=\"25\">"
    L"<MenuElement name=\"from_layout\" text=\"来自布局\" width=\"120\" height=\"25\"/>"
    L"</Menu></Window>";

// Drains the thread's queue without blocking. The cap of 1000 ends the loop even when each handled
// message posts another.
void Pump() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The midpoint in the coordinates of GetPos, rounded by integer division: edges 1 and 121 give 61.
// The control must be laid out first.
POINT Center(DuiLib::CControlUI* c) {
  const RECT& r = c->GetPos();
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class Host : public DuiLib::WindowImplBase {
 public:
  DuiLib::CPaintManagerUI& pm() { return m_pm; }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("<Window size=\"300,200\"><VerticalLayout/></Window>");
  }
  LPCTSTR GetWindowClassName() const override { return _T("CControlMenuTestHost"); }
};

class CControlMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = new Host;
    ASSERT_NE(nullptr, host_->Create(nullptr, _T("host"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
    Pump();
  }
  // The order matters: a menu still open is told to close and its messages run while the host
  // exists. The observer is global and outlives the fixture, so its manager is cleared before the
  // host's window goes.
  void TearDown() override {
    DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
        DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});
    Pump();
    DuiLib::CMenuWnd::GetGlobalContextMenuObserver().SetManger(nullptr);
    ::DestroyWindow(host_->GetHWND());
    Pump();
    delete host_;
  }
  // The fixture never deletes the menu, and the returned pointer dangles once the menu has closed.
  CCControlMenu* Open() {
    auto* menu = new CCControlMenu;
    menu->SetOwner(this);
    menu->OnMenuNotify += DuiLib::MakeDelegate(this, [this](void* p) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(p);
      // Other notifications pass uncounted, so the size of clicks_ is the number of item clicks.
      // Click copies the strings, because the sender dies with its menu.
      if (msg->sType == DUI_MSGTYPE_ITEMCLICK)
        clicks_.push_back({msg->pSender->GetText().GetData(), msg->pSender->GetTag(),
                           msg->pSender->GetUserData().GetData()});
      return true;
    });
    menu->Init(nullptr, kMenuXml, POINT{40, 50}, &host_->pm(), nullptr,
               CCControlMenu::kChartAlignment);
    Pump();
    return menu;
  }
  struct Click {
    std::wstring text;
    UINT_PTR tag;
    std::wstring user_data;
  };
  Host* host_ = nullptr;
  std::vector<Click> clicks_;
};

TEST_F(CControlMenuTest, LayoutItemClickReachesTheEventAndTheMenuFreesItself) {
  CCControlMenu* menu = Open();
  // Taken before the click: afterwards the menu object is gone and only the handle can still be
  // asked about.
  const HWND h = menu->GetHWND();
  ASSERT_TRUE(::IsWindow(h));
  EXPECT_EQ(this, menu->owner());
  RECT wr{};
  ::GetWindowRect(h, &wr);
  EXPECT_EQ(40, wr.left);  // left and top at the point
  EXPECT_EQ(50, wr.top);
  DuiLib::CControlUI* item = menu->GetManager()->FindControl(_T("from_layout"));
  ASSERT_NE(nullptr, item);
  // Set on the control from outside, so the 7 in the recorded click proves that the sender is this
  // very element.
  item->SetTag(7);
  const POINT pt = Center(item);
  winc::headless::InjectMouse(h, WM_MOUSEMOVE, pt);
  winc::headless::InjectMouse(h, WM_LBUTTONDOWN, pt, MK_LBUTTON);
  winc::headless::InjectMouse(h, WM_LBUTTONUP, pt);
  Pump();
  ASSERT_EQ(1u, clicks_.size());
  EXPECT_EQ(L"来自布局", clicks_[0].text);
  EXPECT_EQ(7u, clicks_[0].tag);
  EXPECT_FALSE(::IsWindow(h));  // closed and deleted (ASan sees a leak otherwise)
}

TEST_F(CControlMenuTest, OpenerItemsReplaceTheLayoutsAndCarryTheirData) {
  CCControlMenu* menu = Open();
  menu->ClearItems();
  EXPECT_EQ(0, menu->GetMenuUI()->GetCount());
  DuiLib::CMenuElementUI* close = menu->AddItem(L"关闭当前页面", 0x11, 110, 25, L"3");
  DuiLib::CMenuElementUI* all = menu->AddItem(L"全部关闭", 0x12, 110, 25);
  ASSERT_NE(nullptr, close);
  ASSERT_NE(nullptr, all);
  // Center reads positions, so the new rows need a layout pass before the click is aimed.
  menu->Relayout();
  Pump();
  EXPECT_EQ(2, menu->GetMenuUI()->GetCount());
  EXPECT_EQ(110, close->GetFixedWidth());
  EXPECT_EQ(25, close->GetFixedHeight());
  RECT wr{};
  ::GetWindowRect(menu->GetHWND(), &wr);
  // Two rows of 25 make 50; the menu's inset may add to that, hence no exact height.
  EXPECT_GE(wr.bottom - wr.top, 50);  // both rows fit
  const HWND h = menu->GetHWND();
  const POINT pt = Center(close);
  winc::headless::InjectMouse(h, WM_MOUSEMOVE, pt);
  winc::headless::InjectMouse(h, WM_LBUTTONDOWN, pt, MK_LBUTTON);
  winc::headless::InjectMouse(h, WM_LBUTTONUP, pt);
  Pump();
  ASSERT_EQ(1u, clicks_.size());
  EXPECT_EQ(L"关闭当前页面", clicks_[0].text);
  // The first of the two rows was clicked, so its tag and user data must come back, not those of
  // the second.
  EXPECT_EQ(0x11u, clicks_[0].tag);
  EXPECT_EQ(L"3", clicks_[0].user_data);
}

}  // namespace
