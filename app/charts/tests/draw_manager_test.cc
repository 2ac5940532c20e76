// The draw manager's mouse state machine, driven as the chart drives it,
// with a tool bar attached (default mapping: bar i at x = 8 i + 4, price p
// at y = (12 - p) * 100).
#include "app/charts/drawing/draw_manager.h"

#include <gtest/gtest.h>

#include "app/charts/drawing/draw_text.h"
#include "app/charts/drawing/draw_tool_bar.h"
#include "app/charts/drawing/draw_tools.h"
#include "app/charts/tests/drawing_test_util.h"
#include "platform/winc/cursor.h"

namespace {

using drawing_test::DrawFixture;

// Calls the manager's mouse handlers directly instead of sending window messages. The tool bar is
// part of the setup because the manager does not take a press without one.
class DrawManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drawing_test::LoadSkin());
    chart_ = drawing_test::MakePlainWindow();
    // The host window is the one that captures the mouse during a drag and the parent passed to
    // the note prompt; tests compare both with chart_.
    f_.map().set_host(chart_);
    ASSERT_TRUE(bar_.Create(nullptr));
    bar_.AttachManager(&m());
    // Stands in for the dialog that asks for a note: it counts the calls, keeps the parent and
    // hands out a prepared answer. A false prompt_ok_ acts as Cancel.
    m().set_text_prompt([this](HWND parent, std::wstring* text) {
      ++prompts_;
      prompt_parent_ = parent;
      *text = prompt_answer_;
      return prompt_ok_;
    });
    f_.Paint();
  }
  void TearDown() override {
    // Detaches the manager first, so the bar holds no pointer to it while both are being torn
    // down.
    bar_.AttachManager(nullptr);
    DestroyWindow(chart_);
  }
  CDrawManager& m() { return f_.manager(); }
  void Press(POINT p) { m().OnLButtonDown(p.x, p.y); }
  void Move(POINT p) { m().OnMouseMove(p.x, p.y); }
  void Release(POINT p) { m().OnLButtonUp(p.x, p.y); }
  void Click(POINT p) {
    Press(p);
    Release(p);
  }
  // Turns a bar and a price into a pixel: bar 10 at 11.0 is x = 8 * 10 + 4 = 84 and y = (12 - 11)
  // * 100 = 100.
  POINT Px(int bar, double price) { return f_.Px(bar, price); }
  size_t Count() const { return f_m().shapes().size(); }
  // The fixture's manager() is not const, so the cast lets Count be const. It is used for reading
  // only.
  const CDrawManager& f_m() const { return const_cast<DrawFixture&>(f_).manager(); }

  DrawFixture f_;
  CDrawToolBar bar_;
  HWND chart_ = nullptr;
  int prompts_ = 0;
  HWND prompt_parent_ = nullptr;
  std::wstring prompt_answer_ = L"note";
  bool prompt_ok_ = true;
};

TEST_F(DrawManagerTest, StartsSelectingWithYellowWidthOneAndNoKey) {
  EXPECT_EQ(CDrawManager::kModeSelecting, m().mode());
  EXPECT_EQ(0, m().tool());
  EXPECT_EQ(CDrawManager::kStateIdle, m().drag_state());
  // A COLORREF has red in its lowest byte, then green, then blue, so 0x00FFFF is full red and
  // green: yellow.
  EXPECT_EQ(0x00FFFFu, m().current_color());
  EXPECT_EQ(1, m().current_width());
  EXPECT_TRUE(m().visible());
  EXPECT_FALSE(m().dirty());
  EXPECT_TRUE(m().code().empty());
  EXPECT_EQ(0, m().period());
}

TEST_F(DrawManagerTest, PressAndDragPlacesATwoPointShape) {
  m().SelectTool(CDrawManager::kModeDrawing, 21);
  m().set_current_color(RGB(1, 2, 3));
  m().SetWidth(3);
  Press(Px(10, 11.0));
  EXPECT_TRUE(m().consumed());
  EXPECT_EQ(CDrawManager::kStatePlacing, m().drag_state());
  EXPECT_EQ(chart_, GetCapture());
  // The shape is in the list from the press on, before it is finished. Whatever ends a placement
  // early therefore has to take it out again.
  ASSERT_EQ(1u, Count());
  CDrawBase* s = m().shapes()[0].get();
  EXPECT_EQ(s, m().selected());
  EXPECT_EQ(1, s->count());
  EXPECT_EQ(RGB(1, 2, 3), s->color());
  EXPECT_EQ(3, s->width());
  Move(Px(20, 10.0));  // The second point follows the mouse.
  EXPECT_EQ(2, s->count());
  EXPECT_EQ(f_.Pt(20, 0).key, s->point(1).key);
  // The release is at another place than the last move, so the final point has to come from the
  // release: bar 25 and not bar 20.
  Release(Px(25, 10.5));
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_EQ(CDrawManager::kStateIdle, m().drag_state());
  // A shape placed by two points is let go once it is finished, while a one-click shape stays
  // selected.
  EXPECT_EQ(nullptr, m().selected());
  EXPECT_FALSE(m().consumed());
  EXPECT_EQ(f_.Pt(25, 0).key, s->point(1).key);
  EXPECT_DOUBLE_EQ(10.5, s->point(1).price);
  EXPECT_TRUE(m().dirty());
  EXPECT_EQ(21, m().tool());  // The tool stays for the next shape.
  EXPECT_EQ(CDrawManager::kModeDrawing, m().mode());
}

TEST_F(DrawManagerTest, AClickWithoutMovingPlacesNothingUntilTwoPixelsAway) {
  m().SelectTool(CDrawManager::kModeDrawing, 21);
  const POINT p0 = Px(10, 11.0);
  Click(p0);
  CDrawBase* s = m().shapes()[0].get();
  EXPECT_EQ(CDrawManager::kStatePlacing, m().drag_state());
  EXPECT_EQ(1, s->count());
  // The first click is at (84, 100) and this move goes to (85, 101), a distance of about 1.41.
  // Below 2 pixels no second point is made, so the release of the first click can't finish a shape
  // without length.
  Move(POINT{p0.x + 1, p0.y + 1});  // 1.4 pixels: nothing moves.
  EXPECT_EQ(1, s->count());
  Press(POINT{p0.x + 1, p0.y});
  Release(POINT{p0.x + 1, p0.y});
  EXPECT_EQ(CDrawManager::kStatePlacing, m().drag_state());
  Click(Px(30, 10.0));  // At least 2 pixels away: placed, finished.
  EXPECT_EQ(CDrawManager::kStateIdle, m().drag_state());
  EXPECT_EQ(2, s->count());
  EXPECT_EQ(f_.Pt(30, 0).key, s->point(1).key);
}

TEST_F(DrawManagerTest, ThreePointShapesFollowTheMouseBetweenClicks) {
  m().SelectTool(CDrawManager::kModeDrawing, 43);
  Click(Px(10, 11.0));
  Click(Px(30, 11.0));
  CDrawBase* s = m().shapes()[0].get();
  EXPECT_EQ(2, s->count());
  EXPECT_EQ(CDrawManager::kStatePlacing, m().drag_state());
  // The move adds the third point provisionally, at price 10.0. The click that follows fixes it at
  // 9.5, so it is still free until then.
  Move(Px(20, 10.0));
  EXPECT_EQ(3, s->count());
  Click(Px(20, 9.5));
  EXPECT_EQ(CDrawManager::kStateIdle, m().drag_state());
  EXPECT_DOUBLE_EQ(9.5, s->point(2).price);
}

TEST_F(DrawManagerTest, PatternsShowTheirComputedPointsWhileTheSecondFollows) {
  m().SelectTool(CDrawManager::kModeDrawing, 35);
  Press(Px(10, 9.0));
  Move(Px(20, 10.0));
  CDrawBase* s = m().shapes()[0].get();
  // Two points are placed and three are computed. With bars 10 and 20 the width w is 10, so the
  // fifth point falls on bar 20 + 3 * 10 = 50.
  EXPECT_EQ(5, s->count());
  EXPECT_EQ(f_.Pt(50, 0).key, s->point(4).key);  // x1 + 3 w.
  // A second point whose pattern runs off the data springs back.
  Move(Px(30, 10.0));  // P4 would sit at bar 60: fine.
  EXPECT_EQ(f_.Pt(30, 0).key, s->point(1).key);
  Move(Px(50, 10.0));  // P4 at bar 130: no data, the point stays.
  // The move is refused as a whole: the second point keeps bar 30, its last valid place, and the
  // computed points keep fitting to it.
  EXPECT_EQ(f_.Pt(30, 0).key, s->point(1).key);
  Release(Px(30, 10.0));
  EXPECT_EQ(CDrawManager::kStateIdle, m().drag_state());
  EXPECT_EQ(5, s->count());
}

TEST_F(DrawManagerTest, AFreePolylineEndsAtItsHundredthClickOrADoubleClick) {
  m().SelectTool(CDrawManager::kModeDrawing, 59);
  // Neighbouring clicks are 7 pixels apart across and 40 down, well over the 2 pixels a new point
  // needs, so each click counts. The limit of 100 is also the most points the file reader takes.
  for (int i = 0; i < 100; ++i)
    Click(POINT{20 + i * 7, 100 + (i % 2) * 40});
  CDrawBase* s = m().shapes()[0].get();
  EXPECT_EQ(100, s->count());
  EXPECT_EQ(CDrawManager::kStateIdle, m().drag_state());
  EXPECT_EQ(nullptr, m().selected());
  // The next one ends with a double click after four points.
  for (int i = 0; i < 4; ++i)
    Click(POINT{30 + i * 30, 300});
  // Moves away from the last click before the double click. The count of four shows that neither
  // the moved position nor the double click becomes a point.
  Move(POINT{200, 250});
  m().OnLButtonDblClk(200, 250);
  ASSERT_EQ(2u, Count());
  EXPECT_EQ(4, m().shapes()[1]->count());
  EXPECT_EQ(CDrawManager::kStateIdle, m().drag_state());
  // A double click means nothing to other shapes.
  m().SelectTool(CDrawManager::kModeDrawing, 21);
  Click(Px(10, 10.0));
  m().OnLButtonDblClk(100, 100);
  EXPECT_EQ(CDrawManager::kStatePlacing, m().drag_state());
}

TEST_F(DrawManagerTest, OneClickShapesFollowTheMouseUntilRelease) {
  m().SelectTool(CDrawManager::kModeDrawing, 1);
  Press(Px(10, 11.0));
  CDrawBase* s = m().shapes()[0].get();
  // The single point is set by the press and then dragged as handle 0, so placing uses the same
  // state as moving a handle of an existing shape.
  EXPECT_EQ(CDrawManager::kStateHandle, m().drag_state());
  EXPECT_EQ(0, m().handle_index());
  Move(Px(12, 10.0));
  EXPECT_DOUBLE_EQ(10.0, s->point(0).price);
  Release(Px(14, 10.5));
  EXPECT_DOUBLE_EQ(10.5, s->point(0).price);
  EXPECT_EQ(CDrawManager::kStateIdle, m().drag_state());
  EXPECT_EQ(s, m().selected());  // It stays selected.
}

TEST_F(DrawManagerTest, TheTextToolAsksForTheNoteAtOnce) {
  m().SelectTool(CDrawManager::kModeDrawing, kToolText);
  prompt_answer_ = L"突破";
  Press(Px(10, 11.0));
  EXPECT_EQ(1, prompts_);
  EXPECT_EQ(chart_, prompt_parent_);
  ASSERT_EQ(1u, Count());
  EXPECT_EQ(L"突破", static_cast<CDrawText*>(m().shapes()[0].get())->text());
  // The note is complete when the prompt returns, inside the press, so no drag is left for the
  // release to end. The press still counts as consumed.
  EXPECT_EQ(CDrawManager::kStateIdle, m().drag_state());
  EXPECT_TRUE(m().consumed());
  Release(Px(10, 11.0));
  // The shape is created before the question is asked, so Cancel has to remove it and clear the
  // selection, which would otherwise point to a deleted shape.
  prompt_ok_ = false;  // Cancel deletes the new note.
  Press(Px(30, 10.0));
  EXPECT_EQ(2, prompts_);
  EXPECT_EQ(1u, Count());
  EXPECT_EQ(nullptr, m().selected());
}

TEST_F(DrawManagerTest, APressOnAShapeSelectsAndMovesItEvenWithAToolActive) {
  CDrawBase* line = f_.Add(21, {{10, 11.0}, {30, 11.0}});
  f_.Paint();
  m().SelectTool(CDrawManager::kModeDrawing, 41);
  Press(Px(20, 11.0));  // The line's body.
  EXPECT_EQ(line, m().selected());
  EXPECT_EQ(CDrawManager::kStateMoving, m().drag_state());
  EXPECT_TRUE(m().consumed());
  EXPECT_EQ(1u, Count());  // No rectangle started.
  // 16 pixels right are two bars and 50 pixels down are 0.5 in price, so the first point goes from
  // bar 10 at 11.0 to bar 12 at 10.5. The other end goes along, from bar 30 to bar 32.
  Move(POINT{Px(20, 11.0).x + 16, Px(20, 11.0).y + 50});
  EXPECT_EQ(f_.Pt(12, 0).key, line->point(0).key);
  EXPECT_DOUBLE_EQ(10.5, line->point(0).price);
  Release(Px(22, 10.5));
  EXPECT_EQ(CDrawManager::kStateIdle, m().drag_state());
  EXPECT_EQ(line, m().selected());
  // A press on a handle drags that point only.
  f_.Paint();
  Press(Px(12, 10.5));
  EXPECT_EQ(CDrawManager::kStateHandle, m().drag_state());
  EXPECT_EQ(0, m().handle_index());
  Move(Px(5, 9.0));
  Release(Px(5, 9.0));
  EXPECT_EQ(f_.Pt(5, 0).key, line->point(0).key);
  // The other end is still on bar 32, where the move of the whole line left it.
  EXPECT_EQ(f_.Pt(32, 0).key, line->point(1).key);
}

TEST_F(DrawManagerTest, APressOnEmptySpaceClearsTheSelectionAndIsNotConsumed) {
  CDrawBase* line = f_.Add(21, {{10, 11.0}, {30, 11.0}});
  f_.Paint();
  m().SetSelected(line);
  Press(Px(50, 9.0));
  EXPECT_EQ(nullptr, m().selected());
  EXPECT_FALSE(m().consumed());
  EXPECT_EQ(CDrawManager::kStateIdle, m().drag_state());
  Release(Px(50, 9.0));
  // Outside the data nothing happens at all.
  m().SetSelected(line);
  Press(POINT{795, 200});  // Bar 99 ends at x 800; x 795 is bar 99: on data.
  // At 8 pixels a bar, x = 900 would be bar 112, beyond the last bar, 99.
  Press(POINT{900, 200});
  EXPECT_FALSE(m().consumed());
}

TEST_F(DrawManagerTest, AHiddenToolBarReturnsToSelectingOnThePress) {
  m().SelectTool(CDrawManager::kModeDrawing, 21);
  // The tool is still set when the bar is hidden. The next press puts the manager back to
  // selecting and starts no shape, so a tool that can't be seen does not draw.
  ShowWindow(bar_.GetHWND(), SW_HIDE);
  Press(Px(10, 11.0));
  EXPECT_EQ(CDrawManager::kModeSelecting, m().mode());
  EXPECT_EQ(0, m().tool());
  EXPECT_TRUE(m().shapes().empty());
  // Without a tool bar the press is not taken at all.
  bar_.AttachManager(nullptr);
  m().SelectTool(CDrawManager::kModeDrawing, 21);
  Press(Px(10, 11.0));
  EXPECT_FALSE(m().consumed());
  EXPECT_TRUE(m().shapes().empty());
}

TEST_F(DrawManagerTest, HiddenShapesPaintNothingAndIgnoreTheMouse) {
  f_.Add(1, {{10, 11.0}});
  f_.Repaint();
  // The shape's point is on bar 10, at x = 84, yet the pixel at x = 400 is painted: this type runs
  // on across the chart at y = 100, which is why SelectAt can hit it there.
  EXPECT_NE(0u, f_.Pixel(400, 100));
  m().set_visible(false);
  f_.Repaint();
  EXPECT_EQ(0u, f_.Pixel(400, 100));
  // With the shapes hidden, even an active tool adds nothing: a new shape would not be visible
  // while it was being placed.
  m().SelectTool(CDrawManager::kModeDrawing, 21);
  Press(Px(20, 10.0));
  Move(Px(30, 10.0));
  Release(Px(30, 10.0));
  EXPECT_EQ(1u, Count());
  m().SelectAt(400, 100);
  EXPECT_EQ(nullptr, m().selected());
  m().set_visible(true);
  m().SelectTool(CDrawManager::kModeSelecting, 0);
  m().SelectAt(400, 100);
  EXPECT_NE(nullptr, m().selected());
}

TEST_F(DrawManagerTest, ChoosingAToolDropsAnUnfinishedShape) {
  m().SelectTool(CDrawManager::kModeDrawing, 43);
  Click(Px(10, 11.0));
  ASSERT_EQ(1u, Count());
  m().SelectTool(CDrawManager::kModeDrawing, 21);
  // The click left a one-point shape in the list. Switching tools has to remove it and clear the
  // selection and the drag state together, or the next mouse event would go on with a shape that
  // is gone.
  EXPECT_TRUE(m().shapes().empty());
  EXPECT_EQ(nullptr, m().selected());
  EXPECT_EQ(CDrawManager::kStateIdle, m().drag_state());
  // A key change drops one too rather than saving half a shape.
  Click(Px(10, 11.0));
  m().SetStock(1, L"600000", 5);
  EXPECT_EQ(CDrawManager::kStateIdle, m().drag_state());
}

TEST_F(DrawManagerTest, WidthsAreClampedAndGoToTheSelectionFirst) {
  CDrawBase* line = f_.Add(21, {{10, 11.0}, {30, 11.0}});
  m().SetWidth(0);
  EXPECT_EQ(1, m().current_width());
  m().SetWidth(99);
  // Widths are kept within 1 to 10, the same range that the file reader accepts, so a width set
  // here can be loaded again.
  EXPECT_EQ(10, m().current_width());
  m().SetSelected(line);
  m().SetWidth(4);
  EXPECT_EQ(4, line->width());
  // With a shape selected only that shape changes; the width for new shapes keeps the 10 set
  // before.
  EXPECT_EQ(10, m().current_width());
  EXPECT_TRUE(m().dirty());
  m().DeleteSelected();
  EXPECT_TRUE(m().shapes().empty());
  EXPECT_EQ(nullptr, m().selected());
}

TEST_F(DrawManagerTest, TheSelectionIsMarkedWithInvertedSquares) {
  CDrawBase* line = f_.Add(21, {{10, 11.0}, {30, 11.0}});
  f_.Repaint();
  // The pixel is 2 left of and 2 above the line's end at (84, 100), off the line itself, so it is
  // black until the mark is drawn.
  EXPECT_EQ(0u, f_.Pixel(84 - 2, 98));
  m().SetSelected(line);
  f_.Repaint();
  EXPECT_EQ(0xFFFFFFu, f_.Pixel(84 - 2, 98));  // Black inverted to white.
  EXPECT_EQ(0xFFFFFFu, f_.Pixel(244 + 2, 102));
  // 4 pixels to the left is still black, so the square reaches at least 2 pixels from the point
  // but less than 4.
  EXPECT_EQ(0u, f_.Pixel(84 - 4, 98));
}

TEST_F(DrawManagerTest, TheCursorShowsWhatAPressWouldDo) {
  f_.Add(21, {{10, 11.0}, {30, 11.0}});
  f_.Paint();
  HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
  HCURSOR size_all = LoadCursorW(nullptr, IDC_SIZEALL);
  // If the cursor failed to load, cross would be null and would equal the cursor cleared below, so
  // the comparisons would prove nothing.
  ASSERT_NE(nullptr, cross);
  SetCursor(nullptr);
  Move(Px(20, 11.0));
  EXPECT_EQ(size_all, GetCursor());  // Over the body.
  Move(Px(10, 11.0));
  EXPECT_EQ(cross, GetCursor());  // Over a handle.
  // Clears the cursor so that the null found below shows that the move set none, and not that one
  // was left from before.
  SetCursor(nullptr);
  Move(Px(50, 9.0));
  EXPECT_EQ(nullptr, GetCursor());  // Nothing there.
  m().SelectTool(CDrawManager::kModeDrawing, 21);
  Move(Px(50, 9.0));
  // The same empty spot now shows the cross, because with a tool chosen a press there would start
  // a shape.
  EXPECT_EQ(cross, GetCursor());
}

TEST_F(DrawManagerTest, SelectAtWaitsForTheDragToEnd) {
  CDrawBase* line = f_.Add(21, {{10, 11.0}, {30, 11.0}});
  f_.Paint();
  m().SelectAt(Px(20, 11.0).x, Px(20, 11.0).y);
  EXPECT_EQ(line, m().selected());
  m().SelectAt(10, 390);
  EXPECT_EQ(nullptr, m().selected());
  Press(Px(20, 11.0));  // Moving.
  m().SelectAt(10, 390);
  // The same call cleared the selection a moment ago. During a drag it is ignored, since the drag
  // is still working on the selected shape.
  EXPECT_EQ(line, m().selected());
}

}  // namespace
