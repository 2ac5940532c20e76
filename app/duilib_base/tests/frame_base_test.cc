#include "app/duilib_base/frame_base.h"

#include "gtest/gtest.h"

namespace {

using duilib_base::FrameBase;

// A dialog with a confirm and a cancel button besides the close button.
class TestDialog : public FrameBase {
 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"200,100\">")
           _T("<HorizontalLayout><Button name=\"okbtn\"/><Button name=\"cancelbtn\"/>")
           _T("<Button name=\"closebtn\"/></HorizontalLayout></Window>");
  }
  DUI_DECLARE_MESSAGE_MAP()
};

DUI_BEGIN_MESSAGE_MAP(TestDialog, FrameBase)
DUI_ON_CLICK_CTRNAME(_T("okbtn"), TestDialog::CloseWithResult<1>)
DUI_ON_CLICK_CTRNAME(_T("cancelbtn"), TestDialog::CloseWithResult<0>)
DUI_END_MESSAGE_MAP()

void Click(FrameBase* frame, const wchar_t* name) {
  DuiLib::CPaintManagerUI* pm = frame->GetPaintManager();
  DuiLib::CControlUI* c = pm->FindControl(name);
  ASSERT_NE(nullptr, c) << name;
  pm->SendNotify(c, DUI_MSGTYPE_CLICK);
}

TEST(FrameBaseTest, ModalRunReturnsTheCloseResult) {
  struct Case {
    const wchar_t* button;
    UINT result;
  };
  const Case kCases[] = {{L"okbtn", 1}, {L"cancelbtn", 0}, {L"closebtn", 2}};
  for (const Case& c : kCases) {
    TestDialog dialog;
    ASSERT_NE(nullptr, dialog.Create(nullptr, _T("TestDialog"), WS_POPUP, 0, 0, 0, 200, 100));
    Click(&dialog, c.button);
    EXPECT_EQ(static_cast<int>(c.result), dialog.close_result());
    EXPECT_EQ(c.result, dialog.ShowModal()) << c.button;
  }
}

TEST(FrameBaseTest, CloseAfterTheWindowDiedPostsNothing) {
  TestDialog dialog;
  HWND hwnd = dialog.Create(nullptr, _T("TestDialog"), WS_POPUP, 0, 0, 0, 200, 100);
  ASSERT_NE(nullptr, hwnd);
  DuiLib::TNotifyUI msg{};
  ::DestroyWindow(hwnd);
  dialog.CloseWithResult<1>(msg);
  EXPECT_EQ(-1, dialog.close_result());
  MSG queued;
  EXPECT_FALSE(::PeekMessageW(&queued, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST(FrameBaseTest, ClassInterfaceAndDestructor) {
  auto* dialog = new TestDialog();
  HWND hwnd = dialog->Create(nullptr, _T("TestDialog"), WS_POPUP, 0, 0, 0, 200, 100);
  ASSERT_NE(nullptr, hwnd);
  wchar_t name[64] = {};
  ::GetClassNameW(hwnd, name, 64);
  EXPECT_STREQ(L"frame_base", name);
  EXPECT_EQ(static_cast<DuiLib::CNotifyPump*>(dialog),
            dialog->GetInterface(_T("Interface_Notify_Pump")));
  EXPECT_EQ(nullptr, dialog->GetInterface(_T("notify_pump")));
  delete dialog;  // The window still existed: it goes with the frame.
  EXPECT_FALSE(::IsWindow(hwnd));
}

}  // namespace
