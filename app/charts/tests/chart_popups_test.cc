// The charts' hint windows and the indicator explanation window in real
// windows: sizes from the text, no repaint for the same text, one instance
// each, the explanation's title and the Escape key that keeps it open.
#include <gtest/gtest.h>

#include <string>

#include "app/charts/chart_tooltip.h"
#include "app/charts/tests/drawing_test_util.h"
#include "app/charts/zb_set_wnd.h"
#include "platform/duikit/resource_manager.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace {

class ChartPopupsTest : public testing::Test {
 protected:
  // Runs once before the first test of the suite. The language strings are loaded only if both the
  // skin and index.xml load; a failure here does not itself fail a test.
  static void SetUpTestSuite() {
    if (drawing_test::LoadSkin()) {
      DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
      if (rm->LoadResource(L"index.xml"))
        rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_STRING_XML"));
    }
  }
  void SetUp() override {
    owner_ = drawing_test::MakePlainWindow();
    ASSERT_NE(nullptr, owner_);
  }
  // The popups are single instances that would outlive a test, so they are destroyed here, before
  // the window that owns them. GoogleTest calls TearDown even after the assertion in SetUp fails,
  // hence the null check.
  void TearDown() override {
    CKToolTip::DestroyInstance();
    CColorToolTip::DestroyInstance();
    KLine_ZBSet::DestroyInstance();
    if (owner_ != nullptr && ::IsWindow(owner_))
      ::DestroyWindow(owner_);
  }
  HWND owner_ = nullptr;
};

TEST_F(ChartPopupsTest, ToolTipGrowsInHeightOnlyAndSkipsTheSameText) {
  CKToolTip* tip = CKToolTip::GetInstance(owner_);
  ASSERT_NE(nullptr, tip);
  EXPECT_EQ(tip, CKToolTip::GetInstance(nullptr));  // the first owner stays
  tip->SetText(L"短");
  const int one_line = tip->height();
  EXPECT_EQ(220, tip->width());
  const int paints = tip->paints();
  tip->SetText(L"短");
  EXPECT_EQ(paints, tip->paints());  // same text: no repaint
  std::wstring long_text;
  for (int i = 0; i < 40; ++i)
    long_text += L"每10股派息3元 ";
  tip->SetText(long_text.c_str());
  EXPECT_EQ(220, tip->width());
  // The 40 repetitions have to wrap at the fixed width, so the height must pass three times what
  // one line takes beyond 8 pixels.
  EXPECT_GT(tip->height(), 3 * (one_line - 8));
  tip->SetText(L"");
  EXPECT_LE(tip->height(), one_line);
  EXPECT_GE(tip->height(), 8);
}

TEST_F(ChartPopupsTest, ColorToolTipMeasuresItsPieces) {
  CColorToolTip* tip = CColorToolTip::GetInstance(owner_);
  ASSERT_NE(nullptr, tip);
  // The colour tip can be cast to CKToolTip, yet each class must keep an instance of its own.
  EXPECT_NE(static_cast<CKToolTip*>(tip), CKToolTip::GetInstance(owner_));
  const std::vector<ColorTipItem> items = {{L"涨", 0xea2827}, {L"跌", 0x0fba0f}};
  tip->SetItems(items);
  const int w = tip->width();
  EXPECT_GT(w, 5 * 2 + 5);
  const int paints = tip->paints();
  tip->SetItems(items);
  EXPECT_EQ(paints, tip->paints());
  tip->SetItems({items[1], items[0]});  // another order: measured and painted again
  EXPECT_GT(tip->paints(), paints);
  // Swapping the pieces changes their order but not the sum of their widths.
  EXPECT_EQ(w, tip->width());
}

TEST_F(ChartPopupsTest, ExplanationWindowIsSingleAndEscapeKeepsItOpen) {
  KLine_ZBSet* w = KLine_ZBSet::GetInstance(owner_);
  ASSERT_NE(nullptr, w);
  EXPECT_EQ(w, KLine_ZBSet::GetInstance(nullptr));
  w->ShowText(L"MACD12", L"指数平滑异同移动平均线");
  // The title drops the trailing digits of the name: MACD12 becomes MACD followed by the fixed
  // suffix.
  EXPECT_EQ(L"MACD指标介绍", w->title());
  EXPECT_TRUE(::IsWindowVisible(w->GetHWND()));
  ::SendMessage(w->GetHWND(), WM_KEYUP, VK_ESCAPE, 0);
  // SendMessage returns only after the window has handled the key, so its effect would already
  // show here.
  EXPECT_EQ(w, KLine_ZBSet::Current());
  EXPECT_TRUE(::IsWindowVisible(w->GetHWND()));
  // A new explanation replaces the window.
  const HWND old_window = w->GetHWND();
  // This call invalidates |w|. The check below uses the saved window handle because a new object
  // could be given the old one's address, which would make comparing pointers meaningless.
  KLine_ZBSet* again = KLine_ZBSet::GetInstance(owner_);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(again, KLine_ZBSet::Current());
  EXPECT_FALSE(::IsWindow(old_window));
}

}  // namespace
