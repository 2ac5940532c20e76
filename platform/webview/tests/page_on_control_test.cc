#include "platform/webview/page_on_control.h"

#include <gtest/gtest.h>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/vertical_layout_ui.h"
#include "platform/winc/winc.h"

namespace webview {
namespace {

// Records where the page was put.
class PlacedPage : public FakeWebPage {
 public:
  void Place(HWND host, const RECT& rect, bool visible) override {
    this->host = host;
    this->rect = rect;
    this->visible = visible;
    ++calls;
  }
  HWND host = nullptr;
  RECT rect{};
  bool visible = false;
  int calls = 0;
};

DuiLib::CPaintManagerUI* g_pm = nullptr;

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (g_pm && g_pm->MessageHandler(msg, wparam, lparam, result))
    return result;
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

class PageOnControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = L"PageOnControlTest";
    RegisterClassExW(&wc);
    hwnd_ = CreateWindowExW(0, L"PageOnControlTest", L"t", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd_);
    pm_.Init(hwnd_);
    g_pm = &pm_;
    root_ = new DuiLib::CVerticalLayoutUI;
    root_->SetDelayedDestroy(false);
    top_ = new DuiLib::CControlUI;
    top_->SetFixedHeight(40);
    web_ = new DuiLib::CControlUI;
    root_->Add(top_);
    root_->Add(web_);
    pm_.AttachDialog(root_);
    root_->SetPos(RECT{0, 0, 400, 300});
  }
  void TearDown() override {
    g_pm = nullptr;
    DestroyWindow(hwnd_);
  }
  void Paint() { SendMessageW(hwnd_, WM_PAINT, 0, 0); }

  HWND hwnd_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* root_ = nullptr;
  DuiLib::CControlUI* top_ = nullptr;
  DuiLib::CControlUI* web_ = nullptr;
  PlacedPage page_;
};

TEST_F(PageOnControlTest, FollowsTheControlsRectangleAndVisibility) {
  PageOnControl follow(&page_, web_);
  EXPECT_EQ(hwnd_, page_.host);
  EXPECT_TRUE(page_.visible);
  EXPECT_EQ(40, page_.rect.top);
  EXPECT_EQ(300, page_.rect.bottom);

  // The layout moves the control: the page moves with it.
  top_->SetFixedHeight(100);
  Paint();
  EXPECT_EQ(100, page_.rect.top);
  EXPECT_TRUE(page_.visible);

  // Hidden with its parent: the window's next paint hides the page.
  root_->SetVisible(false);
  Paint();
  EXPECT_FALSE(page_.visible);
  root_->SetVisible(true);
  Paint();
  EXPECT_TRUE(page_.visible);
  EXPECT_EQ(100, page_.rect.top);
}

TEST_F(PageOnControlTest, AControlWithoutAreaOrDestroyedHidesThePage) {
  PageOnControl follow(&page_, web_);
  top_->SetFixedHeight(300);
  Paint();
  EXPECT_FALSE(page_.visible);  // squeezed to nothing
  top_->SetFixedHeight(40);
  Paint();
  EXPECT_TRUE(page_.visible);
  root_->Remove(web_);  // destroys the control
  EXPECT_FALSE(page_.visible);
  const int calls = page_.calls;
  Paint();
  EXPECT_EQ(calls, page_.calls);  // no longer followed
}

}  // namespace
}  // namespace webview
