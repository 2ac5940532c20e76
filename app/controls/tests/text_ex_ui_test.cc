// The boxes' wrapping text: measuring, markup links and their events,
// rendered without a window.
#include "app/controls/text_ex_ui.h"

#include <gtest/gtest.h>

#include <string>

#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/tests/test_util.h"

namespace {

using charts_test::Scene;

// The cast in Scene::Get is unchecked, so the layout must give the name "t" to a TextEx and to
// nothing else. Most tests use the result without a null test.
DuiLib::CTextExUI* Text(Scene& s) {
  return s.Get<DuiLib::CTextExUI>(L"t");
}

TEST(TextExTest, ClassDefaultsAndFactoryName) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  Scene s(300, 100, L"<TextEx name=\"t\" width=\"200\" height=\"40\"/>");
  DuiLib::CTextExUI* t = Text(s);
  ASSERT_NE(nullptr, t);
  // The layout element is called TextEx, yet the class reports "TextUI" and answers to the
  // interface name "Text"; the three strings are not interchangeable.
  EXPECT_STREQ(L"TextUI", t->GetClass());
  EXPECT_EQ(t, t->GetInterface(L"Text"));
  EXPECT_EQ(static_cast<DuiLib::CLabelUI*>(t), t->GetInterface(L"Label"));
  EXPECT_NE(nullptr, t->GetInterface(L"Control"));
  // Compared for equality, so an extra default style flag fails here just as a missing one does.
  EXPECT_EQ(static_cast<UINT>(DT_WORDBREAK | DT_EDITCONTROL), t->GetTextStyle());
  EXPECT_EQ(0, t->GetTextPadding().left);
  EXPECT_EQ(0, t->GetTextPadding().right);
}

TEST(TextExTest, CalcTextSizeWrapsInTheFixedWidthAndAddsThePadding) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  Scene s(400, 200, L"<TextEx name=\"t\" width=\"120\" textpadding=\"3,4,5,6\"/>");
  DuiLib::CTextExUI* t = Text(s);
  t->SetText(L"短");
  const SIZE one = t->CalcTextSize();
  // The padding reads left, top, right, bottom, so 4 + 6 is the vertical part; the remaining 8 is
  // a floor for the height of one line.
  EXPECT_GT(one.cy, 4 + 6 + 8);
  EXPECT_LE(one.cx, 120);
  t->SetText(std::wstring(40, L'长').c_str());
  const SIZE many = t->CalcTextSize();
  // Height of one line without the vertical padding of 4 + 6; the checks below count in this unit.
  const int line = one.cy - 10;
  // 40 wide characters in 112 pixels take several lines of the same height.
  EXPECT_GE(many.cy - 10, 4 * line);
  // No remainder means the height grows by whole lines and the padding is added once, not per
  // line.
  EXPECT_EQ(0, (many.cy - 10) % line);
  EXPECT_LE(many.cx, 120);
  // With markup the line breaks of {n} count too.
  t->SetShowHtml(true);
  t->SetText(L"一{n}二{n}三");
  EXPECT_EQ(3 * line + 10, t->CalcTextSize().cy);
}

TEST(TextExTest, AutoWidthTakesTheWidthOfItsText) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  Scene s(400, 100,
          L"<HorizontalLayout height=\"30\"><TextEx name=\"t\" autocalcwidth=\"true\" "
          L"textpadding=\"2,0,8,0\" text=\"宽度\"/><Control/></HorizontalLayout>");
  DuiLib::CTextExUI* t = Text(s);
  s.pm.UpdateLayout();
  const int width = t->GetPos().right - t->GetPos().left;
  // 10 is the horizontal padding, 2 + 8; the two characters must add more than 12 to it.
  EXPECT_GT(width, 10 + 12);
  EXPECT_EQ(width, t->GetFixedWidth());
  t->SetText(L"宽度宽度");
  s.pm.UpdateLayout();
  // Position changes only with a layout pass, hence the second UpdateLayout before this reading.
  EXPECT_GT(t->GetPos().right - t->GetPos().left, width + 12);
}

TEST(TextExTest, LinksAreFoundAtPaintAndAReleaseOnOneNotifiesItsIndex) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  Scene s(400, 100,
          L"<TextEx name=\"t\" width=\"380\" height=\"60\" showhtml=\"true\" "
          L"text=\"请 {a one}查看{/a} 或 {a two}联系客服{/a} 。\"/>");
  DuiLib::CTextExUI* t = Text(s);
  EXPECT_EQ(0u, t->GetControlFlags());  // No links before painting.
  // The Scene constructor only lays out; this paint is what fills the link table that the checks
  // below read.
  s.Render();
  ASSERT_EQ(2, t->GetLinkCount());
  EXPECT_EQ(DuiLib::UIFLAG_SETCURSOR, t->GetControlFlags());
  // Copied by value, so the points built from them stay usable through the later events and
  // repaints.
  const RECT first = *t->GetLinkRect(0);
  const RECT second = *t->GetLinkRect(1);
  EXPECT_EQ(L"one", t->GetLinkContent(0)->str());
  EXPECT_EQ(L"two", t->GetLinkContent(1)->str());
  EXPECT_GT(first.right, first.left);
  EXPECT_LT(first.right, second.left);  // In text order on one line.
  // With two links, index 2 is the first past the end and gives null.
  EXPECT_EQ(nullptr, t->GetLinkRect(2));
  const POINT on_second{(second.left + second.right) / 2, (second.top + second.bottom) / 2};

  // A press on a link only repaints; the release sends "link" with its index.
  s.Event(t, DuiLib::UIEVENT_BUTTONDOWN, on_second);
  EXPECT_EQ(0u, s.recorder.Count(L"link"));
  s.Event(t, DuiLib::UIEVENT_BUTTONUP, on_second);
  ASSERT_EQ(1u, s.recorder.Count(L"link"));
  // Reading back() relies on the count asserted above, which proves the log is not empty. The
  // index is zero-based, so the second link sends 1.
  EXPECT_EQ(1u, s.recorder.log.back().wparam);
  // Off the links: nothing.
  s.Event(t, DuiLib::UIEVENT_BUTTONUP, POINT{second.right + 30, on_second.y});
  // The recorder is never cleared, so an unchanged total of 1 means that this release added
  // nothing.
  EXPECT_EQ(1u, s.recorder.Count(L"link"));
  // Hover follows the links; leaving clears it.
  s.Event(t, DuiLib::UIEVENT_MOUSEMOVE, POINT{first.left + 1, first.top + 1});
  EXPECT_EQ(0, t->GetHoverLink());
  s.Event(t, DuiLib::UIEVENT_MOUSEMOVE, on_second);
  EXPECT_EQ(1, t->GetHoverLink());
  s.Event(t, DuiLib::UIEVENT_MOUSELEAVE, on_second);
  EXPECT_EQ(-1, t->GetHoverLink());
  // Disabled: no link notification and no cursor messages.
  t->SetEnabled(false);
  // The same point sent a notification while the control was enabled, so only the disabled state
  // can make the difference.
  s.Event(t, DuiLib::UIEVENT_BUTTONUP, on_second);
  EXPECT_EQ(1u, s.recorder.Count(L"link"));
  EXPECT_EQ(0u, t->GetControlFlags());
  // An empty text clears the links at the next paint.
  t->SetEnabled(true);
  t->SetText(L"");
  s.Render();
  EXPECT_EQ(0, t->GetLinkCount());
}

TEST(TextExTest, AtMostEightLinksAreKept) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  std::wstring text;
  for (int i = 0; i < 10; ++i)
    text += L"{a l" + std::to_wstring(i) + L"}" + std::to_wstring(i) + L"{/a} ";
  Scene s(
      600, 100,
      L"<TextEx name=\"t\" width=\"580\" height=\"60\" showhtml=\"true\" text=\"" + text + L"\"/>");
  s.Render();
  DuiLib::CTextExUI* t = Text(s);
  ASSERT_EQ(DuiLib::CTextUI::kMaxLinks, t->GetLinkCount());
  // Of l0 to l9 the first eight stay, so index 7 holds l7 and the last two are dropped.
  EXPECT_EQ(L"l7", t->GetLinkContent(7)->str());
}

TEST(TextExTest, MouseEventsGoToTheParentWhenTheMouseIsDisabled) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  Scene s(
      300, 100,
      L"<HorizontalLayout name=\"b\" width=\"200\" height=\"40\"><TextEx name=\"t\" float=\"true\" "
      L"pos=\"0,0,200,40\" mouse=\"false\" showhtml=\"true\" text=\"{a "
      L"x}链接{/a}\"/></HorizontalLayout>");
  DuiLib::CTextExUI* t = Text(s);
  ASSERT_NE(nullptr, t);
  s.Render();
  // The link is found even with the mouse off; without this check the zero count at the end could
  // simply mean there was no link to hit.
  ASSERT_EQ(1, t->GetLinkCount());
  const RECT link = *t->GetLinkRect(0);
  const POINT pt{(link.left + link.right) / 2, (link.top + link.bottom) / 2};
  // The event is handed straight to the control, past any hit testing, so the control itself has
  // to refuse it.
  s.Event(t, DuiLib::UIEVENT_BUTTONUP, pt);
  EXPECT_EQ(0u, s.recorder.Count(L"link"));
}

}  // namespace
