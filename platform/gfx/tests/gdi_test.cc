/*
 * Checks the GDI calls of this platform layer pixel by pixel: lines, shapes, clips, regions,
 * object lifetime, blits, nine-slice drawing and image loading. Most tests draw through a Canvas's
 * DC and then read single colours, count pixels of one colour or take the box of what was drawn.
 * Expected numbers follow GDI's rule that right and bottom edges and a line's end point are left
 * out. Objects are deselected before they are deleted, except in the test about that very case.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "platform/gfx/gdi.h"
#include "platform/gfx/nine_slice.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/tests/test_util.h"

// Pens and bitmaps must pass to SelectObject and DeleteObject without a cast.
static_assert(std::is_convertible_v<HPEN, HGDIOBJ>);
static_assert(std::is_convertible_v<HBITMAP, HGDIOBJ>);
// Four and two 32-bit fields: the coordinates must stay 32 bits wide even where the platform's own
// long has 64.
static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8);

namespace gfx {
namespace {

using testing::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Keeps a new pen selected for the length of a scope. Declare it after the Canvas whose DC it
// uses: locals are destroyed in reverse order, so the old pen is put back while the DC still
// exists.
class PenScope {
 public:
  PenScope(HDC dc, int style, int width, COLORREF c) : dc_(dc), pen_(CreatePen(style, width, c)) {
    old_ = SelectObject(dc_, pen_);
  }
  ~PenScope() {
    // The old pen goes back first, so that the new one is no longer selected when it is deleted.
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

TEST(GdiLineTest, LinesAreCrispAndLeaveOutTheEndPoint) {
  struct Case {
    const char* label;
    POINT a, b;
    int pixels;  // Pixels GDI sets: the longer axis length.
  };
  // The leftward line sets x = 12 down to 3, so the start point is drawn and the end point left
  // out whatever the direction. The shallow one moves 15 across and 4 down and sets 15 pixels, one
  // for each column.
  const Case kCases[] = {{"horizontal", {2, 5}, {12, 5}, 10},
                         {"vertical", {4, 1}, {4, 9}, 8},
                         {"leftward", {12, 3}, {2, 3}, 10},
                         {"diagonal", {1, 1}, {9, 9}, 8},
                         {"shallow", {0, 0}, {15, 4}, 15}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Canvas canvas(20, 12);
    PenScope pen(canvas.dc(), PS_SOLID, 1, kRed);
    MoveToEx(canvas.dc(), c.a.x, c.a.y, nullptr);
    LineTo(canvas.dc(), c.b.x, c.b.y);
    EXPECT_EQ(c.pixels, canvas.Count(0, 0, 20, 12, kRed));
    // No anti-aliasing: every pixel is either the pen colour or untouched.
    EXPECT_EQ(20 * 12, canvas.Count(0, 0, 20, 12, kRed) + canvas.Count(0, 0, 20, 12, kWhite));
    EXPECT_EQ(kRed, canvas.Color(c.a.x, c.a.y));
    EXPECT_EQ(kWhite, canvas.Color(c.b.x, c.b.y));
  }
}

TEST(GdiLineTest, DottedPenAlternatesRunsOfThree) {
  Canvas canvas(30, 4);
  PenScope pen(canvas.dc(), PS_DOT, 1, kBlue);
  // The 24 pixels hold four periods of six: x = 0 to 2 are blue, 3 to 5 stay white, and 6 starts
  // the next dot.
  MoveToEx(canvas.dc(), 0, 1, nullptr);
  LineTo(canvas.dc(), 24, 1);
  for (int x = 0; x < 24; ++x)
    EXPECT_EQ((x / 3) % 2 == 0 ? kBlue : kWhite, canvas.Color(x, 1)) << x;
}

// A width of 2 cannot be centred on row 6: the line covers rows 5 and 6, so the extra row lies
// above the given y.
TEST(GdiLineTest, WidePenCoversItsWidth) {
  Canvas canvas(20, 12);
  PenScope pen(canvas.dc(), PS_SOLID, 2, kRed);
  MoveToEx(canvas.dc(), 4, 6, nullptr);
  LineTo(canvas.dc(), 14, 6);
  EXPECT_EQ(kRed, canvas.Color(8, 5));
  EXPECT_EQ(kRed, canvas.Color(8, 6));
  EXPECT_EQ(kWhite, canvas.Color(8, 4));
  EXPECT_EQ(kWhite, canvas.Color(8, 7));
}

TEST(GdiShapeTest, FrameRectAndRectangleDrawInsideTheirRectangle) {
  Canvas canvas(20, 20);
  HBRUSH red = CreateSolidBrush(kRed);
  // This rectangle covers columns 2 to 11 and rows 3 to 9, which is 10 by 7 pixels.
  RECT r{2, 3, 12, 10};
  FrameRect(canvas.dc(), &r, red);
  // Border on the outermost pixels, the inside untouched.
  EXPECT_EQ(kRed, canvas.Color(2, 3));
  EXPECT_EQ(kRed, canvas.Color(11, 9));
  EXPECT_EQ(kWhite, canvas.Color(12, 9));
  EXPECT_EQ(kWhite, canvas.Color(11, 10));
  EXPECT_EQ(kWhite, canvas.Color(5, 5));
  // Top and bottom rows have 10 pixels each, and the two sides add the 5 rows between them, so the
  // corners are not counted twice.
  EXPECT_EQ(2 * 10 + 2 * 5, canvas.Count(0, 0, 20, 20, kRed));

  Canvas rect(20, 20);
  PenScope pen(rect.dc(), PS_SOLID, 1, kBlue);
  // Rectangle draws its border with the selected pen and fills the inside with the selected brush,
  // so both are set here.
  HGDIOBJ old = SelectObject(rect.dc(), red);
  Rectangle(rect.dc(), 2, 3, 12, 10);
  SelectObject(rect.dc(), old);
  EXPECT_EQ(kBlue, rect.Color(2, 3));
  EXPECT_EQ(kBlue, rect.Color(11, 9));
  EXPECT_EQ(kRed, rect.Color(3, 4));
  EXPECT_EQ(kRed, rect.Color(10, 8));
  EXPECT_EQ(kWhite, rect.Color(12, 5));
  // The one-pixel border takes two off each dimension of the 10 by 7 box, which leaves 8 by 5 for
  // the brush.
  EXPECT_EQ(8 * 5, rect.Count(0, 0, 20, 20, kRed));
  DeleteObject(red);
}

TEST(GdiShapeTest, FillRectExcludesRightAndBottomEdges) {
  Canvas canvas(10, 10);
  HBRUSH b = CreateSolidBrush(kBlue);
  RECT r{1, 1, 4, 3};
  FillRect(canvas.dc(), &r, b);
  DeleteObject(b);
  // Columns 1 to 3 and rows 1 to 2 are filled, three by two. InkBox is given the background
  // colour, and its right edge is also exclusive: 4, one past the last blue column.
  EXPECT_EQ(6, canvas.Count(0, 0, 10, 10, kBlue));
  EXPECT_EQ(4, canvas.InkBox(kWhite).right);
}

TEST(GdiShapeTest, EllipseAndRoundRectStayInTheirBox) {
  Canvas canvas(40, 30);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(canvas.dc(), red);
  // The curve has to touch all four sides of its box without passing them, which the exact box
  // below checks.
  Ellipse(canvas.dc(), 5, 5, 25, 21);
  RECT box = canvas.InkBox(kWhite);
  EXPECT_EQ(5, box.left);
  EXPECT_EQ(5, box.top);
  EXPECT_EQ(25, box.right);
  EXPECT_EQ(21, box.bottom);
  EXPECT_EQ(kWhite, canvas.Color(5, 5));  // Corner stays outside the ellipse.
  EXPECT_EQ(kRed, canvas.Color(15, 13));
  SelectObject(canvas.dc(), old);
  DeleteObject(red);
}

TEST(GdiClipTest, ClipRectanglesAndRegionsLimitDrawing) {
  Canvas canvas(30, 30);
  HBRUSH blue = CreateSolidBrush(kBlue);
  RECT all{0, 0, 30, 30};
  SaveDC(canvas.dc());
  IntersectClipRect(canvas.dc(), 5, 5, 15, 15);
  // Cuts a 2 by 2 hole into the 10 by 10 clip. The clip is then no single rectangle, so GetClipBox
  // reports a complex region but still returns the outer box.
  ExcludeClipRect(canvas.dc(), 8, 8, 10, 10);
  RECT box;
  EXPECT_EQ(COMPLEXREGION, GetClipBox(canvas.dc(), &box));
  EXPECT_EQ(5, box.left);
  EXPECT_EQ(15, box.bottom);
  FillRect(canvas.dc(), &all, blue);
  EXPECT_EQ(100 - 4, canvas.Count(0, 0, 30, 30, kBlue));
  // This pixel lies in the hole. Color reads it although the clip leaves it out, while GetPixel
  // gives CLR_INVALID for a point outside the clip.
  EXPECT_EQ(kWhite, canvas.Color(8, 8));
  EXPECT_EQ(CLR_INVALID, GetPixel(canvas.dc(), 2, 2));  // Outside the clip.
  // The -1 stands for the state saved last, so this undoes both clip calls together.
  RestoreDC(canvas.dc(), -1);

  // After RestoreDC the whole bitmap is drawable again.
  HRGN round = CreateRoundRectRgn(0, 0, 21, 21, 10, 10);
  SelectClipRgn(canvas.dc(), round);
  DeleteObject(round);
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(canvas.dc(), &all, red);
  SelectClipRgn(canvas.dc(), nullptr);
  // The round region leaves out the corners and the last row and column.
  EXPECT_EQ(kWhite, canvas.Color(0, 0));
  EXPECT_EQ(kRed, canvas.Color(10, 0));
  EXPECT_EQ(kRed, canvas.Color(10, 19));
  EXPECT_NE(kRed, canvas.Color(10, 20));
  EXPECT_NE(kRed, canvas.Color(20, 10));
  DeleteObject(red);
  DeleteObject(blue);
}

TEST(GdiRegionTest, CombineRegionsReportsKinds) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  // CombineRgn writes into a region that already exists, so an empty one is made to hold the
  // results.
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  // The squares share the area from 5 to 10 on both axes, a single rectangle.
  EXPECT_EQ(SIMPLEREGION, CombineRgn(d, a, b, RGN_AND));
  RECT box;
  GetRgnBox(d, &box);
  EXPECT_EQ(5, box.left);
  EXPECT_EQ(10, box.right);
  // Together the offset squares form a stepped shape. The point (14, 2) is within its bounding box
  // but in neither square.
  EXPECT_EQ(COMPLEXREGION, CombineRgn(d, a, b, RGN_OR));
  EXPECT_TRUE(PtInRegion(d, 14, 14));
  EXPECT_FALSE(PtInRegion(d, 14, 2));
  // A region minus itself is empty, which is a valid result; a missing second operand is an error.
  EXPECT_EQ(NULLREGION, CombineRgn(d, a, a, RGN_DIFF));
  EXPECT_EQ(RGN_ERROR, CombineRgn(d, a, nullptr, RGN_AND));
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(d);
}

TEST(GdiObjectTest, DeletingASelectedObjectKeepsTheDcUsable) {
  // Deleting a pen that is still selected used to free it under the DC;
  // the DC now keeps it until it is deselected.
  Canvas canvas(10, 10);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(canvas.dc(), pen);
  // Deletion reports success while the pen is still selected, and the line drawn next must still
  // come out red.
  EXPECT_TRUE(DeleteObject(pen));
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  LineTo(canvas.dc(), 5, 0);
  EXPECT_EQ(kRed, canvas.Color(2, 0));
  SelectObject(canvas.dc(), old);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // Stock objects stay.
  // A zero width and a width of 40000 are both refused with a null handle.
  EXPECT_EQ(nullptr, CreateCompatibleBitmap(nullptr, 0, 10));
  EXPECT_EQ(nullptr, CreateCompatibleBitmap(nullptr, 40000, 10));
}

TEST(GdiBlitTest, BitBltCopiesAndStretchBltScales) {
  Canvas src(4, 4);
  HBRUSH red = CreateSolidBrush(kRed);
  // One red quarter in the top left corner shows both where a copy lands and whether it is
  // flipped.
  RECT quarter{0, 0, 2, 2};
  FillRect(src.dc(), &quarter, red);
  DeleteObject(red);

  Canvas dest(20, 20);
  // The red pixels land on columns 5 and 6, rows 6 and 7; the white rest of the source is copied
  // too.
  EXPECT_TRUE(BitBlt(dest.dc(), 5, 6, 4, 4, src.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(kRed, dest.Color(5, 6));
  EXPECT_EQ(kRed, dest.Color(6, 7));
  EXPECT_EQ(kWhite, dest.Color(7, 6));
  EXPECT_EQ(4, dest.Count(0, 0, 20, 20, kRed));

  Canvas big(20, 20);
  // Doubling turns the 2 by 2 red area into 4 by 4. The exact count and the sharp change between x
  // = 3 and x = 4 show that no colours are mixed at the edge.
  EXPECT_TRUE(StretchBlt(big.dc(), 0, 0, 8, 8, src.dc(), 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(16, big.Count(0, 0, 20, 20, kRed));
  EXPECT_EQ(kRed, big.Color(3, 3));
  EXPECT_EQ(kWhite, big.Color(4, 3));
  EXPECT_FALSE(BitBlt(big.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 0x00BB0226));  // Unsupported code.
}

// Copies within one picture and between two pictures move exactly the
// pixels a copy of the original picture would give: overlapping copies in
// every direction read each source pixel before it is written over, and
// the destination's clip and bounds limit what is written.
TEST(GdiBlitTest, CopiesMoveThePixelsOfTheOriginalPicture) {
  constexpr int kW = 24, kH = 20;
  struct Case {
    const char* name;
    bool same;  // Within one picture.
    int x, y, w, h, sx, sy;
    std::vector<RECT> clip;  // Rectangles of the destination's clip.
  } const cases[] = {
      {"down by one row", true, 0, 4, kW, 10, 0, 3, {}},
      {"up by three rows", true, 0, 2, kW, 10, 0, 5, {}},
      {"right, overlapping", true, 5, 1, 12, 6, 2, 1, {}},
      {"left, overlapping", true, 1, 1, 12, 6, 4, 1, {}},
      {"apart", true, 0, 14, 8, 4, 10, 0, {}},
      {"past the right and bottom edges", true, 16, 15, 12, 9, 0, 0, {}},
      {"through one clip rectangle", true, 0, 3, kW, 10, 0, 2, {{2, 5, 10, 9}}},
      {"through two clip rectangles", true, 0, 3, kW, 10, 0, 2, {{2, 5, 10, 9}, {12, 0, 20, 4}}},
      {"from another picture", false, 3, 2, 10, 8, 5, 6, {}},
      {"from another picture, clipped", false, 3, 2, 10, 8, 5, 6, {{0, 0, 6, 20}, {9, 4, 24, 8}}},
  };
  // Gives each pixel its own value, so one read from the wrong place shows. With 24 columns, y *
  // 256 + x never repeats: x = 5, y = 6 adds 0x605 to the seed. The two seeds lie far enough apart
  // to tell the pictures from each other.
  auto fill_pattern = [](const Canvas& c, uint32_t seed) {
    cairo_surface_t* s = GetBitmapSurface(c.bitmap());
    // Pixels are written behind Cairo's back, so it must finish its own drawing first and be told
    // of the change afterwards.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x)
        reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] =
            0xFF000000u | (seed + static_cast<uint32_t>(y * 256 + x));
    cairo_surface_mark_dirty(s);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas dest(kW, kH, kWhite, true);
    Canvas other(kW, kH, kWhite, true);
    fill_pattern(dest, 0x100000);
    fill_pattern(other, 0x700000);
    const Canvas& from = c.same ? dest : other;
    // Both snapshots are taken before the blit, because source and destination may be the same
    // picture.
    std::vector<uint32_t> source(kW * kH), before(kW * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        source[static_cast<size_t>(y * kW + x)] = from.Argb(x, y);
        before[static_cast<size_t>(y * kW + x)] = dest.Argb(x, y);
      }
    HRGN clip = nullptr;
    for (const RECT& r : c.clip) {
      HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
      if (!clip) {
        // The first rectangle's region becomes the clip itself; later ones are merged into it and
        // deleted. With no rectangles clip stays null and none is selected.
        clip = part;
      } else {
        CombineRgn(clip, clip, part, RGN_OR);
        DeleteObject(part);
      }
    }
    if (clip)
      SelectClipRgn(dest.dc(), clip);
    EXPECT_TRUE(BitBlt(dest.dc(), c.x, c.y, c.w, c.h, from.dc(), c.sx, c.sy, SRCCOPY));
    if (clip) {
      SelectClipRgn(dest.dc(), nullptr);
      DeleteObject(clip);
    }
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // The loops visit just the pixels of the picture, so the part of a copy that runs past its
        // edges is not checked but must do no harm inside.
        bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        if (inside && !c.clip.empty()) {
          inside = false;
          for (const RECT& r : c.clip)
            inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        }
        // Undoes the shift to find the source pixel. Moving down by one row, row 5 expects the old
        // row 4, which a top-down copy would already have overwritten with row 3.
        const uint32_t want =
            inside ? source[static_cast<size_t>((y - c.y + c.sy) * kW + (x - c.x + c.sx))]
                   : before[static_cast<size_t>(y * kW + x)];
        wrong += dest.Argb(x, y) != want ? 1 : 0;
      }
    EXPECT_EQ(0, wrong);
  }
}

TEST(GdiBlitTest, AlphaBlendMixesWithConstantAndPerPixelAlpha) {
  Canvas dest(10, 10, RGB(0, 0, 0));
  void* bits = nullptr;
  HBITMAP argb = CreateArgbBitmap(2, 1, &bits);
  ASSERT_NE(nullptr, bits);
  auto* px = static_cast<uint32_t*>(bits);
  px[0] = 0xFFFFFFFF;  // Opaque white.
  px[1] = 0x80800000;  // Half-transparent red, premultiplied.
  // The bits were written directly, so Cairo has to be told before it uses the surface.
  cairo_surface_mark_dirty(GetBitmapSurface(argb));
  HDC mem = CreateCompatibleDC(dest.dc());
  HGDIOBJ old = SelectObject(mem, argb);

  // The source's own alpha counts here. The half-transparent pixel already holds red times alpha,
  // 128, and over black it stays at about 128.
  BLENDFUNCTION per_pixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(AlphaBlend(dest.dc(), 0, 0, 2, 1, mem, 0, 0, 2, 1, per_pixel));
  EXPECT_EQ(RGB(255, 255, 255), dest.Color(0, 0));
  EXPECT_NEAR(128, GetRValue(dest.Color(1, 0)), 1);

  // With no alpha format the constant alone decides: white at 128 of 255 over black gives about
  // 128.
  BLENDFUNCTION constant{AC_SRC_OVER, 0, 128, 0};
  EXPECT_TRUE(AlphaBlend(dest.dc(), 0, 2, 1, 1, mem, 0, 0, 1, 1, constant));
  EXPECT_NEAR(128, GetRValue(dest.Color(0, 2)), 1);

  // A source rectangle outside the bitmap fails as in GDI.
  EXPECT_FALSE(AlphaBlend(dest.dc(), 0, 0, 2, 2, mem, 1, 0, 2, 1, per_pixel));
  // The bitmap is taken out of the memory DC before either is deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(argb);
}

TEST(GdiBlitTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
  // A 6 x 6 source: 2-pixel red corners, blue edges, white middle.
  void* bits = nullptr;
  HBITMAP img = CreateArgbBitmap(6, 6, &bits);
  // Rows of the bitmap follow one another without gaps, six 32-bit pixels each, so y * 6 + x finds
  // a pixel.
  auto* px = static_cast<uint32_t*>(bits);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      bool edge_x = x < 2 || x >= 4, edge_y = y < 2 || y >= 4;
      px[y * 6 + x] = edge_x && edge_y ? 0xFFFF0000 : (edge_x || edge_y) ? 0xFF0000FF : 0xFFFFFFFF;
    }
  cairo_surface_mark_dirty(GetBitmapSurface(img));
  Canvas canvas(40, 30, RGB(0, 0, 0));
  // The target is 30 by 20. Taking 2 pixels off each side leaves a middle of 26 by 16, the number
  // of white pixels expected below.
  RECT dest{5, 5, 35, 25}, src{0, 0, 6, 6}, corners{2, 2, 2, 2};
  ASSERT_TRUE(DrawNineSlice(canvas.dc(), img, dest, src, corners));
  canvas.Save("nine_slice");
  EXPECT_EQ(4 * 4, canvas.Count(0, 0, 40, 30, kRed));  // Four unscaled 2 x 2 corners.
  EXPECT_EQ(kRed, canvas.Color(34, 24));
  EXPECT_EQ(kBlue, canvas.Color(20, 5));
  EXPECT_EQ(kBlue, canvas.Color(5, 15));
  EXPECT_EQ(26 * 16, canvas.Count(0, 0, 40, 30, kWhite));
  EXPECT_EQ(RGB(0, 0, 0), canvas.Color(35, 25));

  Canvas holed(40, 30, RGB(0, 0, 0));
  // With the last argument true the middle is left out, so no white reaches the black canvas.
  ASSERT_TRUE(DrawNineSlice(holed.dc(), img, dest, src, corners, 255, true));
  EXPECT_EQ(0, holed.Count(0, 0, 40, 30, kWhite));
  DeleteObject(img);
}

TEST(GdiImageTest, DecodesPngFromMemoryAndRejectsGarbage) {
  HBITMAP src = CreateArgbBitmap(3, 2);
  cairo_t* cr = cairo_create(GetBitmapSurface(src));
  cairo_set_source_rgba(cr, 0, 1, 0, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The image goes to a file in the build directory, so the test needs write access there.
  std::string path = std::string(VSKA_BINARY_DIR) + "/gfx_decode_test.png";
  ASSERT_TRUE(WritePng(src, path));
  DeleteObject(src);
  HBITMAP loaded = LoadBitmapFromFile(path);
  ASSERT_NE(nullptr, loaded);
  BITMAP bm{};
  // GetObjectW returns the number of bytes it stored, so a full BITMAP means success.
  ASSERT_EQ(static_cast<int>(sizeof(bm)), GetObjectW(loaded, sizeof(bm), &bm));
  EXPECT_EQ(3, bm.bmWidth);
  EXPECT_EQ(2, bm.bmHeight);
  DeleteObject(loaded);

  std::string error;
  // Bad data gives a null bitmap and a message. The next call passes no string for it, so the
  // message is optional, and empty input fails in the same way.
  const char garbage[] = "not an image";
  EXPECT_EQ(nullptr, LoadBitmapFromMemory(garbage, sizeof(garbage), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(nullptr, LoadBitmapFromMemory(nullptr, 0));
  EXPECT_EQ(nullptr, LoadBitmapFromFile("/nonexistent/file.png"));
}

}  // namespace
}  // namespace gfx
