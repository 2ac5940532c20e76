// The page-tag strip shares its width among the tags, hides what does not
// fit behind the "more" button and keeps a newly added tag visible; the
// closable tag raises its events by where the mouse is released.
#include <gtest/gtest.h>

#include "app/controls/tag_tab_ui.h"
#include "app/controls/tests/layout_test_util.h"

namespace {

using layouts_test::LayoutScene;

std::wstring Tags(int n) {
  std::wstring body =
      L"<HorizontalLayout height=\"30\"><TagTabLayout name=\"strip\" itemMinWidth=\"60\">";
  for (int i = 0; i < n; ++i)
    body += L"<CloseTab name=\"t" + std::to_wstring(i) +
            L"\" width=\"80\" group=\"g\" tabtype=\"1\"" +
            L" closebtnsize=\"16,16\" closebtnpadding=\"0,4,9,0\"/>";
  return body + L"</TagTabLayout></HorizontalLayout>";
}

TEST(TagTabLayoutTest, TwelveTagsInSixHundredShowNineOfSixtyThreeAndTheMoreButton) {
  LayoutScene s(600, 30, Tags(12));
  auto* strip = s.Get<DuiLib::CTagTabLayoutUI>(L"strip");
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(strip->GetCount(), 12);
  strip->SetAvailableWidth(600);
  s.Render();  // First paint: 50 < 60, so 10 of 60 and the overflow.
  EXPECT_TRUE(strip->IsOverflow());
  s.Render();  // Now the button's 28 are reserved: 572 / 9 = 63.
  EXPECT_EQ(strip->GetTagWidth(), 63);
  EXPECT_EQ(strip->GetVisibleCount(), 9);
  EXPECT_EQ(strip->hidden_tags.size(), 3u);
  for (int i = 0; i < 9; ++i) {
    DuiLib::CControlUI* t = strip->GetItemAt(i);
    EXPECT_TRUE(t->IsVisible()) << i;
    EXPECT_EQ(t->GetPos().left, i * 63) << i;
    EXPECT_EQ(t->GetWidth(), 63) << i;
  }
  for (int i = 9; i < 12; ++i)
    EXPECT_FALSE(strip->GetItemAt(i)->IsVisible()) << i;
  EXPECT_EQ(strip->GetMoreButtonRect().left, 9 * 63);
  EXPECT_EQ(strip->GetMoreButtonRect().right, 9 * 63 + 28);

  // The more button raises its event on release and eats the press.
  int clicks = 0;
  strip->OnMoreButtonClick += DuiLib::MakeDelegate(&clicks, [&](void*) { return ++clicks, true; });
  const POINT more{9 * 63 + 10, 10};
  s.Event(strip, DuiLib::UIEVENT_BUTTONDOWN, more);
  EXPECT_EQ(strip->GetMoreButtonState(), 2);
  s.Event(strip, DuiLib::UIEVENT_BUTTONUP, more);
  EXPECT_EQ(clicks, 1);
  s.Event(strip, DuiLib::UIEVENT_MOUSEMOVE, POINT{10, 10});
  EXPECT_EQ(strip->GetMoreButtonState(), 0);
}

// The close box's room joins a tag's text padding once, however often the tag is
// initialised: it used to grow by the box at every attach, so a narrow tag moved in the
// strip or attached again had no room left for its title.
TEST(CloseTabTest, TextPaddingKeepsTheCloseBoxOnceAcrossAttaches) {
  LayoutScene s(600, 30, Tags(3));
  auto* strip = s.Get<DuiLib::CTagTabLayoutUI>(L"strip");
  auto* tag = s.Get<DuiLib::CCloseTabUI>(L"t2");
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetTextPadding().right, 25);  // 9 + 0 + 16
  ASSERT_TRUE(strip->Remove(tag, true));
  ASSERT_TRUE(strip->AddAt(tag, 0));
  tag->Init();
  EXPECT_EQ(tag->GetTextPadding().right, 25);
}

TEST(TagTabLayoutTest, NewTagLandsVisibleAndHiddenTagIsBroughtIn) {
  LayoutScene s(600, 30, Tags(12));
  auto* strip = s.Get<DuiLib::CTagTabLayoutUI>(L"strip");
  strip->SetAvailableWidth(600);
  s.Render();
  s.Render();
  ASSERT_EQ(strip->GetVisibleCount(), 9);
  auto* fresh = new DuiLib::CCloseTabUI;
  fresh->SetName(L"fresh");
  fresh->SetFixedWidth(80);
  ASSERT_TRUE(strip->Add(fresh));
  EXPECT_EQ(strip->GetItemIndex(fresh), 8);  // The last visible place.
  s.Render();
  EXPECT_TRUE(fresh->IsVisible());

  // A hidden tag swaps with the last visible one and is selected.
  DuiLib::CControlUI* hidden = strip->hidden_tags.front();
  hidden->SetUserData(L"Page");
  strip->BringTabIntoView(hidden->GetName(), L"PAGE");
  EXPECT_EQ(strip->GetItemIndex(hidden), strip->GetVisibleCount() - 1);
  EXPECT_TRUE(static_cast<DuiLib::COptionUI*>(hidden)->IsSelected());
  s.Render();
  EXPECT_TRUE(hidden->IsVisible());
  // A tag that is visible is not moved.
  const int at = strip->GetItemIndex(strip->GetItemAt(0));
  strip->BringTabIntoView(strip->GetItemAt(0)->GetName(), L"");
  EXPECT_EQ(at, 0);
}

TEST(TagTabLayoutTest, RemovingTagsUntilAllFitClearsTheOverflow) {
  LayoutScene s(600, 30, Tags(12));
  auto* strip = s.Get<DuiLib::CTagTabLayoutUI>(L"strip");
  strip->SetAvailableWidth(600);
  s.Render();
  s.Render();
  ASSERT_TRUE(strip->IsOverflow());
  while (strip->GetCount() > 5)
    strip->RemoveAt(strip->GetCount() - 1);
  EXPECT_TRUE(strip->hidden_tags.empty());
  s.pm.UpdateLayout();
  s.Render();
  EXPECT_FALSE(strip->IsOverflow());
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(strip->GetItemAt(i)->IsVisible());
}

// The tag of 100 x 30 has its close box at 75..91 x 4..20.
TEST(CloseTabTest, ReleaseInTheCloseBoxClosesWithoutSelecting) {
  LayoutScene s(
      300, 30,
      L"<HorizontalLayout height=\"30\"><CloseTab name=\"tab\" width=\"100\" tabtype=\"1\""
      L" closebtnsize=\"16,16\" closebtnpadding=\"0,4,9,0\"/><CloseTab name=\"bare\" "
      L"width=\"100\"/>"
      L"<CloseTab name=\"odd\" width=\"100\" tabtype=\"2\"/></HorizontalLayout>");
  auto* tab = s.Get<DuiLib::CCloseTabUI>(L"tab");
  ASSERT_NE(tab, nullptr);
  const RECT close = tab->GetCloseRect();
  EXPECT_EQ(close.left, 75);
  EXPECT_EQ(close.right, 91);
  EXPECT_EQ(close.top, 4);
  EXPECT_EQ(close.bottom, 20);
  int closes = 0, rclicks = 0, dbl = 0;
  tab->OnClose += DuiLib::MakeDelegate(&closes, [&](void*) { return ++closes, true; });
  tab->OnRightClick += DuiLib::MakeDelegate(&rclicks, [&](void*) { return ++rclicks, true; });
  tab->OnDoubleClick += DuiLib::MakeDelegate(&dbl, [&](void*) { return ++dbl, true; });

  // Press on the tab, move onto the box, release there: closed.
  s.Event(tab, DuiLib::UIEVENT_BUTTONDOWN, POINT{20, 10});
  s.Event(tab, DuiLib::UIEVENT_MOUSEMOVE, POINT{80, 10});
  EXPECT_EQ(tab->GetCloseState(), 1);
  s.Event(tab, DuiLib::UIEVENT_BUTTONUP, POINT{80, 10});
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(tab->IsSelected());
  // A release on the tab itself selects it.
  s.Event(tab, DuiLib::UIEVENT_BUTTONDOWN, POINT{20, 10});
  s.Event(tab, DuiLib::UIEVENT_BUTTONUP, POINT{20, 10});
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(tab->IsSelected());
  EXPECT_NE(std::wstring(tab->GetForeImage()).find(L"14,0,28,14"),
            std::wstring::npos);  // Active frame.

  // The program's own right click (10011) raises nothing; a user's does.
  DuiLib::TEventUI e;
  e.Type = DuiLib::UIEVENT_RBUTTONUP;
  e.pSender = tab;
  e.ptMouse = POINT{20, 10};
  e.dwExtraInfo = DuiLib::kSynthesizedClickExtraInfo;
  tab->Event(e);
  EXPECT_EQ(rclicks, 0);
  e.dwExtraInfo = 0;
  tab->Event(e);
  EXPECT_EQ(rclicks, 1);
  s.Event(tab, DuiLib::UIEVENT_DBLCLICK, POINT{20, 10});
  EXPECT_EQ(dbl, 1);

  // Without a close size there is no box to hit; tabtype 2 keeps no icon.
  auto* bare = s.Get<DuiLib::CCloseTabUI>(L"bare");
  int bare_closes = 0;
  bare->OnClose += DuiLib::MakeDelegate(&bare_closes, [&](void*) { return ++bare_closes, true; });
  const RECT r = bare->GetCloseRect();
  s.Event(bare, DuiLib::UIEVENT_BUTTONDOWN, POINT{r.left, r.top});
  s.Event(bare, DuiLib::UIEVENT_BUTTONUP, POINT{r.left, r.top});
  EXPECT_EQ(bare_closes, 0);
  auto* odd = s.Get<DuiLib::CCloseTabUI>(L"odd");
  EXPECT_EQ(odd->GetTabType(), -1);
  odd->Selected(true);
  EXPECT_TRUE(std::wstring(odd->GetForeImage()).empty());
}

}  // namespace
