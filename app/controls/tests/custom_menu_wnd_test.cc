// The custom menu window leaves out the items it is told to, renames the
// ones it is given texts for, sizes itself for what is left, and sends an
// item click again through the main paint manager addressed to its owner,
// then to its own notify event.
#include "app/controls/custom_menu_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/duikit/duilib.h"
#include "platform/winc/headless.h"
#include "platform/winc/winc.h"

namespace {

constexpr const wchar_t kMenuXml[] =
    L"<Window><Menu name=\"menu\" inset=\"1,2,1,2\">"
    L"<MenuElement name=\"menu_a\" text=\"甲\" width=\"120\" height=\"25\"/>"
    L"<MenuElement name=\"menu_b\" text=\"乙\" width=\"120\" height=\"25\"/>"
    L"<MenuElement name=\"menu_c\" text=\"丙\" width=\"120\" height=\"25\"/>"
    L"<MenuElement name=\"menu_d\" text=\"丁\" width=\"120\" height=\"25\"/>"
    L"</Menu></Window>";

void Pump() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

class Host : public DuiLib::WindowImplBase {
 public:
  DuiLib::CPaintManagerUI& pm() { return m_pm; }
  struct Seen {
    std::wstring type;
    std::wstring sender;
    std::wstring virtual_wnd;
  };
  std::vector<Seen> seen;
  void Notify(DuiLib::TNotifyUI& msg) override {
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK)
      seen.push_back({msg.sType.GetData(), msg.pSender ? msg.pSender->GetName().GetData() : L"",
                      msg.sVirtualWnd.GetData()});
  }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("<Window size=\"300,200\"><VerticalLayout/></Window>");
  }
  LPCTSTR GetWindowClassName() const override { return _T("CustomMenuWndTestHost"); }
};

class CustomMenuWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = new Host;
    ASSERT_NE(nullptr, host_->Create(nullptr, _T("host"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
    Pump();
  }
  void TearDown() override {
    DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
        DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});
    Pump();
    DuiLib::CMenuWnd::GetGlobalContextMenuObserver().SetManger(nullptr);
    ::DestroyWindow(host_->GetHWND());
    Pump();
    delete host_;
  }
  CCustomMenuWnd* Open(std::vector<std::wstring> removed,
                       std::map<std::wstring, std::wstring> texts) {
    auto* menu = new CCustomMenuWnd(L"owner_panel");
    menu->SetRemovedItems(std::move(removed));
    menu->SetItemTexts(std::move(texts));
    menu->OnMenuNotify += DuiLib::MakeDelegate(this, [this](void* p) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(p);
      own_.push_back(msg->sType.GetData());
      return true;
    });
    menu->Init(nullptr, kMenuXml, POINT{40, 50}, &host_->pm(), nullptr,
               DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
    Pump();
    return menu;
  }
  static std::vector<std::wstring> Texts(CCustomMenuWnd* menu) {
    std::vector<std::wstring> out;
    for (int i = 0; i < menu->GetMenuUI()->GetCount(); ++i)
      out.push_back(menu->GetMenuUI()->GetItemAt(i)->GetText().GetData());
    return out;
  }
  static int Height(CCustomMenuWnd* menu) {
    RECT wr{};
    ::GetWindowRect(menu->GetHWND(), &wr);
    return wr.bottom - wr.top;
  }
  Host* host_ = nullptr;
  std::vector<std::wstring> own_;
};

TEST_F(CustomMenuWndTest, ListedItemsGoAndGivenTextsReplaceTheLayouts) {
  const struct {
    std::vector<std::wstring> removed;
    std::map<std::wstring, std::wstring> texts;
    std::vector<std::wstring> shown;
  } kCases[] = {
      {{}, {}, {L"甲", L"乙", L"丙", L"丁"}},
      {{L"menu_b"}, {}, {L"甲", L"丙", L"丁"}},
      {{L"menu_b", L"menu_d", L"menu_none"}, {{L"menu_c", L"新丙"}}, {L"甲", L"新丙"}},
      {{L"menu_a"}, {{L"menu_a", L"不在"}, {L"menu_d", L"新丁"}}, {L"乙", L"丙", L"新丁"}},
  };
  int full_height = 0;
  for (const auto& c : kCases) {
    CCustomMenuWnd* menu = Open(c.removed, c.texts);
    ASSERT_NE(nullptr, menu->GetMenuUI());
    EXPECT_EQ(Texts(menu), c.shown);
    if (full_height == 0)
      full_height = Height(menu);
    else  // the menu shrinks by the rows it lost
      EXPECT_EQ(full_height - Height(menu), 25 * static_cast<int>(4 - c.shown.size()));
    DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
        DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});
    Pump();
  }
}

TEST_F(CustomMenuWndTest, AnItemClickReachesTheOwnerThroughTheMainPaintManager) {
  CCustomMenuWnd* menu = Open({L"menu_a"}, {});
  const HWND h = menu->GetHWND();
  DuiLib::CControlUI* item = menu->GetManager()->FindControl(L"menu_c");
  ASSERT_NE(nullptr, item);
  const RECT& r = item->GetPos();
  const POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  winc::headless::InjectMouse(h, WM_MOUSEMOVE, pt);
  winc::headless::InjectMouse(h, WM_LBUTTONDOWN, pt, MK_LBUTTON);
  winc::headless::InjectMouse(h, WM_LBUTTONUP, pt);
  Pump();
  ASSERT_EQ(host_->seen.size(), 1u);
  EXPECT_EQ(host_->seen[0].sender, L"menu_c");
  EXPECT_EQ(host_->seen[0].virtual_wnd, L"owner_panel");
  EXPECT_NE(std::find(own_.begin(), own_.end(), std::wstring(DUI_MSGTYPE_ITEMCLICK)), own_.end());
  EXPECT_FALSE(::IsWindow(h));  // closed and deleted
}

}  // namespace
