// The close confirmation as the desktop services run it: what each way out
// of the dialog stores and answers.
#include "app/main/frame/close_tip_frame.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main/frame/main_frame_entry.h"
#include "app/main/frame/tests/test_util.h"

namespace {

// Answers the dialog with the listed clicks instead of a modal loop.
class AnsweringServices : public app_main_frame::DesktopFrameServices {
 public:
  void SetCloseType(int t) {
    user_in_store_ = true;
    close_app_type_ = t;
  }
  void SaveUserData() override { ++saves; }

  std::vector<const wchar_t*> clicks;
  int saves = 0;
  int runs = 0;
  bool exit_preselected = false;
  bool minimise_preselected = false;

 protected:
  UINT RunCloseTipModal(PopcloseAppTipFrame* frame) override {
    ++runs;
    DuiLib::CPaintManagerUI* pm = frame->GetPaintManager();
    exit_preselected = Selected(pm, L"closeAppbtn");
    minimise_preselected = Selected(pm, L"miniAppbtn");
    for (const wchar_t* name : clicks) {
      DuiLib::CControlUI* c = pm->FindControl(name);
      EXPECT_NE(nullptr, c) << name;
      if (c)
        pm->SendNotify(c, DUI_MSGTYPE_CLICK);
    }
    return 0;
  }

 private:
  static bool Selected(DuiLib::CPaintManagerUI* pm, const wchar_t* name) {
    DuiLib::CControlUI* c = pm->FindControl(name);
    auto* o = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
    return o && o->IsSelected();
  }
};

class CloseTipFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(frame_test::LoadPackage()); }
  void TearDown() override { frame_test::PumpMessages(); }
};

TEST_F(CloseTipFrameTest, EachWayOutStoresAndAnswers) {
  struct Case {
    const char* label;
    int close_type;
    std::vector<const wchar_t*> clicks;
    bool exits;
    int close_type_after;
    int no_tip_after;
    int saves;
  };
  const Case kCases[] = {
      {"cancel keeps everything", 1, {L"miniApptext", L"cancelbtn"}, false, 1, 1, 0},
      {"the close button cancels", 1, {L"notprompttext", L"closebtn"}, false, 1, 1, 0},
      {"confirmed exit", 1, {L"confirmbtn"}, true, 1, 1, 1},
      {"exit without asking again",
       0,
       {L"closeApptext", L"notprompttext", L"confirmbtn"},
       true,
       1,
       0,
       1},
      {"confirmed minimise keeps the program", 1, {L"miniApptext", L"confirmbtn"}, false, 0, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    AnsweringServices services;
    services.SetCloseType(c.close_type);
    services.clicks = c.clicks;
    EXPECT_EQ(c.exits, services.AskCloseConfirm(nullptr, false));
    EXPECT_EQ(1, services.runs);
    // The user's close behaviour is preselected.
    EXPECT_EQ(c.close_type != 0, services.exit_preselected);
    EXPECT_EQ(c.close_type == 0, services.minimise_preselected);
    EXPECT_EQ(c.close_type_after, services.GetCloseAppType());
    EXPECT_EQ(c.no_tip_after, services.GetCloseTypeNoTip());
    EXPECT_EQ(c.saves, services.saves);
    frame_test::PumpMessages();
  }
}

}  // namespace
