// The layouts place their children by their rules: template copy counts,
// the waterfall's columns, the scale layouts' fixed sizes and shares, and
// the rounded layouts' corners (probed in the rendered picture).
#include <gtest/gtest.h>

#include "app/controls/layouts_ui.h"
#include "app/controls/template_layouts.h"
#include "app/controls/tests/layout_test_util.h"

namespace {

using layouts_test::Box;
using layouts_test::BoxOf;
using layouts_test::LayoutScene;

TEST(TemplateLayoutTest, CountsFollowTheMeanOfBothBoundsRoundedUp) {
  struct Case {
    int extent, min, max, cap, want;
  };
  const Case cases[] = {
      {1000, 240, 300, -1, 4},  // 3 + 4, odd: rounded up.
      {1000, 480, 560, -1, 2},  // 1 + 2, odd.
      {1000, 240, 300, 2, 2},   // Capped.
      {1000, 0, 300, -1, 0},    // A zero bound fills nothing.
      {200, 240, 300, -1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app_controls::TemplateCount(c.extent, c.min, c.max, c.cap), c.want)
        << c.extent << " " << c.min << " " << c.max << " " << c.cap;
}

// Copies are built from the template; shrinking the horizontal layout keeps
// its last child and removes those just before it.
TEST(TemplateLayoutTest, HorizontalGrowsBeforeAndShrinksBeforeTheLastChild) {
  LayoutScene s(1000, 100,
                L"<HorizontalLayoutEx name=\"h\" height=\"100\"><Label name=\"tail\" width=\"1\"/>"
                L"</HorizontalLayoutEx>");
  auto* h = s.Get<DuiLib::CHorizontalLayoutExUI>(L"h");
  ASSERT_NE(h, nullptr);
  int added = 0, removed = 0;
  h->OnItemsAdded += DuiLib::MakeDelegate(&added, [&](void*) { return ++added, true; });
  h->OnItemsRemoved += DuiLib::MakeDelegate(&removed, [&](void*) { return ++removed, true; });
  h->SetAttribute(L"templatexml", L"<Window><Label text=\"card\"/></Window>");
  h->SetAttribute(L"templateminwidth", L"100");
  h->SetAttribute(L"templatemaxwidth", L"100");
  s.pm.UpdateLayout();
  // 1000 / 100 = 10 copies; the first fill appends them.
  ASSERT_EQ(h->GetCurrentCount(), 10);
  EXPECT_EQ(h->GetCount(), 11);
  EXPECT_GE(added, 1);
  // Growing inserts before the last child; shrinking removes the children
  // just before it: the last child stays the same control.
  h->SetPos(RECT{0, 0, 300, 100});
  ASSERT_EQ(h->GetCurrentCount(), 3);
  DuiLib::CControlUI* last = h->GetItemAt(h->GetCount() - 1);
  h->SetPos(RECT{0, 0, 500, 100});
  ASSERT_EQ(h->GetCurrentCount(), 5);
  EXPECT_EQ(h->GetItemAt(h->GetCount() - 1), last);
  h->SetPos(RECT{0, 0, 300, 100});
  EXPECT_EQ(h->GetCurrentCount(), 3);
  EXPECT_EQ(h->GetPreviousCount(), 5);
  EXPECT_EQ(h->GetCount(), 4);
  EXPECT_EQ(h->GetItemAt(3), last);
  EXPECT_EQ(std::wstring(h->GetItemAt(0)->GetName().GetData()), L"tail");
  EXPECT_GE(removed, 2);
}

TEST(TemplateLayoutTest, WithoutTemplateCountsAndEventsOnly) {
  LayoutScene s(
      400, 600,
      L"<VerticalLayoutEx name=\"v\" templateminheight=\"100\" templatemaxheight=\"200\"/>");
  auto* v = s.Get<DuiLib::CVerticalLayoutExUI>(L"v");
  ASSERT_NE(v, nullptr);
  int built = 0, added = 0;
  v->OnItemsBuilt += DuiLib::MakeDelegate(&built, [&](void*) { return ++built, true; });
  v->OnItemsAdded += DuiLib::MakeDelegate(&added, [&](void*) { return ++added, true; });
  v->SetPos(RECT{0, 0, 400, 900});
  EXPECT_GT(v->GetCurrentCount(), 0);
  EXPECT_EQ(v->GetCount(), 0);
  EXPECT_EQ(built, added);
}

TEST(ControlHolderTest, MovesTheControlWithoutDestroyingIt) {
  LayoutScene s(400, 200,
                L"<HorizontalLayout><VerticalLayout name=\"a\"/><VerticalLayout name=\"b\"/>"
                L"</HorizontalLayout>");
  auto* a = s.Get<DuiLib::CContainerUI>(L"a");
  auto* b = s.Get<DuiLib::CContainerUI>(L"b");
  auto* page = new DuiLib::CLabelUI;
  page->SetName(L"page");
  {
    duilib_base::ControlHolder holder(page);
    EXPECT_EQ(holder.SwitchTo(nullptr), page);  // In no container yet.
    EXPECT_EQ(holder.SwitchTo(a), page);
    EXPECT_EQ(a->GetCount(), 1);
    EXPECT_EQ(holder.SwitchTo(a), page);  // Same container: untouched.
    EXPECT_EQ(holder.SwitchTo(b), page);
    EXPECT_EQ(a->GetCount(), 0);
    EXPECT_EQ(b->GetCount(), 1);
    EXPECT_TRUE(page->IsVisible());
    EXPECT_EQ(page->GetManager(), &s.pm);
    EXPECT_EQ(page->GetParent(), b);
    EXPECT_EQ(holder.SwitchTo(nullptr), nullptr);  // Sits in a container.
  }
  // The container owns it now; the holder left it alone.
  EXPECT_EQ(s.pm.FindControl(L"page"), page);
}

TEST(ControlHolderTest, AHandlerMakesTheControlOnceAndAnUnplacedOneIsFreed) {
  struct Maker : duilib_base::CtrlHolderHandler {
    int made = 0;
    DuiLib::CControlUI* CreateHeldControl() override {
      ++made;
      return new DuiLib::CLabelUI;
    }
  } maker;
  LayoutScene s(400, 200, L"<HorizontalLayout><VerticalLayout name=\"a\"/></HorizontalLayout>");
  {
    // Never placed: the holder frees the control (the leak checker tells).
    duilib_base::ControlHolder holder(&maker);
    EXPECT_EQ(maker.made, 1);
    ASSERT_NE(holder.GetControl(), nullptr);
    EXPECT_EQ(holder.SwitchTo(nullptr), holder.GetControl());
  }
  {
    duilib_base::ControlHolder holder(&maker);
    EXPECT_EQ(maker.made, 2);
    EXPECT_EQ(holder.SwitchTo(s.Get<DuiLib::CContainerUI>(L"a")), holder.GetControl());
  }
  EXPECT_EQ(s.Get<DuiLib::CContainerUI>(L"a")->GetCount(), 1);
  // Without a handler the holder holds nothing and places nothing.
  duilib_base::ControlHolder none(static_cast<duilib_base::CtrlHolderHandler*>(nullptr));
  EXPECT_EQ(none.GetControl(), nullptr);
  EXPECT_EQ(none.SwitchTo(s.Get<DuiLib::CContainerUI>(L"a")), nullptr);
  EXPECT_EQ(s.Get<DuiLib::CContainerUI>(L"a")->GetCount(), 1);
}

TEST(WaterfallLayoutTest, ItemSizeDecidesColumnsAndShortestColumnTakesTheNext) {
  LayoutScene s(650, 600,
                L"<WaterfallLayout name=\"w\" itemsize=\"200,120\" childpadding=\"10\">"
                L"<Control name=\"c0\"/><Control name=\"c1\" height=\"50\"/><Control name=\"c2\"/>"
                L"<Control name=\"c3\"/><Control name=\"hidden\" visible=\"false\"/>"
                L"<Control name=\"c4\"/></WaterfallLayout>");
  auto* w = s.Get<DuiLib::CWaterfallLayoutUI>(L"w");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetColumns(), 3);  // 650 / 200; columns of 216.
  // Column 0: 0..211 (gap only inside), column 1: 221..427, column 2: 437..648.
  EXPECT_EQ(BoxOf(s.pm.FindControl(L"c0")), (Box{0, 0, 211, 120}));
  EXPECT_EQ(BoxOf(s.pm.FindControl(L"c1")), (Box{221, 0, 427, 50}));
  EXPECT_EQ(BoxOf(s.pm.FindControl(L"c2")), (Box{437, 0, 648, 120}));
  // Shortest is column 1 (50 + gap): the next child goes under c1.
  EXPECT_EQ(BoxOf(s.pm.FindControl(L"c3")), (Box{221, 60, 427, 180}));
  // Columns 0 and 2 tie at 130: the leftmost wins.
  EXPECT_EQ(BoxOf(s.pm.FindControl(L"c4")), (Box{0, 130, 211, 250}));
}

TEST(WaterfallLayoutTest, ColumnsAttributeWithoutItemWidthAndDefaultOneColumn) {
  LayoutScene s(
      400, 300,
      L"<HorizontalLayout><WaterfallLayout name=\"four\" columns=\"4\" width=\"400\">"
      L"<Control name=\"a\" height=\"10\"/><Control name=\"b\" height=\"10\"/></WaterfallLayout>"
      L"</HorizontalLayout>");
  EXPECT_EQ(BoxOf(s.pm.FindControl(L"b")), (Box{100, 0, 200, 10}));
  LayoutScene one(300, 300,
                  L"<WaterfallLayout name=\"w\"><Control name=\"a\" height=\"10\"/>"
                  L"<Control name=\"b\" height=\"10\"/></WaterfallLayout>");
  EXPECT_EQ(one.Get<DuiLib::CWaterfallLayoutUI>(L"w")->GetColumns(), 1);
  EXPECT_EQ(BoxOf(one.pm.FindControl(L"b")), (Box{0, 10, 300, 20}));
}

TEST(ScaleLayoutTest, FixedCrossSizeIsHonouredAndStretchablesShare) {
  LayoutScene s(600, 600,
                L"<HorizontalLayout><VerticalLayoutScaleEx name=\"v\" width=\"200\" height=\"400\">"
                L"<Control name=\"wide\" width=\"300\" height=\"100\"/>"
                L"<Control name=\"s1\"/><Control name=\"s2\"/></VerticalLayoutScaleEx>"
                L"<VerticalLayout name=\"kit\" width=\"200\"><Control name=\"kitwide\" "
                L"width=\"300\" height=\"10\"/>"
                L"</VerticalLayout></HorizontalLayout>");
  EXPECT_EQ(BoxOf(s.pm.FindControl(L"wide")), (Box{0, 0, 300, 100}));
  EXPECT_EQ(BoxOf(s.pm.FindControl(L"s1")), (Box{0, 100, 200, 250}));
  EXPECT_EQ(BoxOf(s.pm.FindControl(L"s2")), (Box{0, 250, 200, 400}));
}

TEST(ScaleLayoutTest, HorizontalHonoursFixedHeightAndSkipsHiddenChildren) {
  LayoutScene s(
      600, 600,
      L"<VerticalLayout><HorizontalLayoutScaleEx name=\"h\" height=\"50\" childpadding=\"10\">"
      L"<Control name=\"tall\" width=\"100\" height=\"80\"/><Control name=\"gone\" "
      L"visible=\"false\"/>"
      L"<Control name=\"s\"/></HorizontalLayoutScaleEx></VerticalLayout>");
  EXPECT_EQ(BoxOf(s.pm.FindControl(L"tall")), (Box{0, 0, 100, 80}));
  EXPECT_EQ(BoxOf(s.pm.FindControl(L"s")), (Box{110, 0, 600, 50}));
}

// Corners are cut (the parent's colour shows) and the inside is filled;
// three colours split at the middle.
TEST(RoundLayoutTest, CornersAreCutAndGradientsSplitAtTheMiddle) {
  LayoutScene s(
      200, 200,
      L"<VerticalLayout><RoundVerticalLayout name=\"r\" height=\"100\" borderround=\"40,40\""
      L" bkcolor=\"#FFFF0000\"/>"
      L"<RoundHorizontalLayout name=\"g\" height=\"100\" borderround=\"20,20\" "
      L"bkcolor=\"#FF000000\""
      L" bkcolor2=\"#FFFFFFFF\" bkcolor3=\"#FF000000\"/></VerticalLayout>");
  s.Render();
  s.Save("round_layouts");
  EXPECT_EQ(s.Color(1, 1), 0x101216u);     // Outside the corner arc.
  EXPECT_EQ(s.Color(100, 50), 0xFF0000u);  // Inside.
  EXPECT_EQ(s.Color(3, 50), 0xFF0000u);    // Straight edge is not cut.
  // The gradient: dark at the top and bottom, light near the middle.
  EXPECT_LT(s.Color(100, 103) & 0xFF, 0x30u);
  EXPECT_GT(s.Color(100, 149) & 0xFF, 0xD0u);
  EXPECT_LT(s.Color(100, 197) & 0xFF, 0x30u);
}

TEST(RoundLayoutTest, CornerLargerThanTheControlGivesAnEllipseAndBorderFollowsIt) {
  LayoutScene s(
      100, 100,
      L"<VerticalLayout><RoundVerticalLayout name=\"r\" height=\"60\" width=\"100\" "
      L"borderround=\"500,500\""
      L" bkcolor=\"#FF00FF00\" bordercolor=\"#FF0000FF\" bordersize=\"2\"/></VerticalLayout>");
  s.Render();
  EXPECT_EQ(s.Color(10, 5), 0x101216u);                                   // Outside the ellipse.
  EXPECT_EQ(s.Color(50, 30), 0x00FF00u);                                  // Centre.
  EXPECT_LE(charts_test::ColorDistance(s.Color(50, 0), 0x0000FF), 0x60);  // Ring at the top.
}

}  // namespace
