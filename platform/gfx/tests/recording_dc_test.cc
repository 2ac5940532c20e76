// PatBlt, the recording DC, the object counters and the image cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gfx/gdi.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/image_cache.h"
#include "platform/gfx/recording_dc.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/tests/test_util.h"
#include "platform/sysapi/encoding.h"

namespace gfx {
namespace {

// DSTINVERT turns each channel c into 255 - c, so RGB(10, 20, 30) becomes RGB(245, 235, 225). The
// blit covers x and y from 2 to 5: the probe at (3, 3) is inside, the one at (7, 3) outside.
TEST(PatBltTest, DstInvertInvertsThePixelsAndOtherCodesFill) {
  testing::Canvas canvas(20, 10, RGB(10, 20, 30));
  HDC dc = canvas.dc();
  EXPECT_TRUE(PatBlt(dc, 2, 2, 4, 4, DSTINVERT));
  EXPECT_EQ(RGB(245, 235, 225), GetPixel(dc, 3, 3));
  EXPECT_EQ(RGB(10, 20, 30), GetPixel(dc, 7, 3));
  EXPECT_TRUE(PatBlt(dc, 2, 2, 4, 4, DSTINVERT));  // Twice: back as it was.
  EXPECT_EQ(RGB(10, 20, 30), GetPixel(dc, 3, 3));
  EXPECT_TRUE(PatBlt(dc, 10, 0, 2, 2, BLACKNESS));
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 10, 0));
  // PatBlt has no source DC, so a code that needs a source is refused, and so is an empty
  // rectangle.
  EXPECT_FALSE(PatBlt(dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_FALSE(PatBlt(dc, 0, 0, 0, 2, DSTINVERT));
}

TEST(RecordingDcTest, RecordsWhatWasDrawnInDeviceCoordinates) {
  HDC dc = CreateRecordingDc(100, 50);
  ASSERT_NE(nullptr, dc);
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 5, 5));
  // The origin is set before the first drawing call, so every operation below is shifted by (10,
  // 5): the fill of {0, 0, 20, 10} is recorded with left 0 + 10 = 10 and bottom 10 + 5 = 15.
  SetViewportOrgEx(dc, 10, 5, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  RECT r{0, 0, 20, 10};
  FillRect(dc, &r, brush);
  SetTextColor(dc, RGB(200, 100, 50));
  DrawTextW(dc, L"涨幅", -1, &r, DT_SINGLELINE | DT_VCENTER);
  RECT calc = r;
  DrawTextW(dc, L"measured", -1, &calc, DT_CALCRECT);  // Not drawing: not recorded.
  PatBlt(dc, 0, 0, 2, 20, DSTINVERT);
  {
    // The GDI+ object follows the DC's origin too: x = 30 is recorded as 40. Its scope ends before
    // the operations are taken.
    Gdiplus::Graphics g(dc);
    Gdiplus::SolidBrush fill(Gdiplus::Color(190, 166, 166, 166));
    g.FillRectangle(&fill, 30, 0, 10, 10);
  }
  // Taking the operations also empties the list, which is why a second call further down returns
  // nothing.
  std::vector<DcOp> ops = TakeRecordedOps(dc);
  ASSERT_EQ(4u, ops.size());
  EXPECT_EQ(DcOp::kFillRect, ops[0].kind);
  EXPECT_EQ(10, ops[0].rect.left);
  EXPECT_EQ(15, ops[0].rect.bottom);
  EXPECT_EQ(RGB(1, 2, 3), ops[0].color);
  EXPECT_EQ(DcOp::kText, ops[1].kind);
  EXPECT_EQ(L"涨幅", ops[1].text);
  EXPECT_EQ(RGB(200, 100, 50), ops[1].color);
  EXPECT_EQ(static_cast<UINT>(DT_SINGLELINE | DT_VCENTER), ops[1].format);
  EXPECT_EQ(DcOp::kInvert, ops[2].kind);
  EXPECT_EQ(DcOp::kPlusFill, ops[3].kind);
  EXPECT_EQ(40, ops[3].rect.left);
  // Color takes alpha first, so 190 is the opacity; the record keeps it apart from the RGB colour.
  EXPECT_EQ(190, ops[3].alpha);
  EXPECT_EQ(RGB(166, 166, 166), ops[3].color);
  EXPECT_TRUE(TakeRecordedOps(dc).empty());
  // An ordinary DC records nothing.
  testing::Canvas plain(10, 10);
  FillRect(plain.dc(), &r, brush);
  EXPECT_TRUE(TakeRecordedOps(plain.dc()).empty());
  DeleteObject(brush);
  DeleteDC(dc);
}

TEST(ObjectCountsTest, CountEveryObjectMade) {
  // The counters run for the whole process, and other tests make objects as well, so only
  // differences between two snapshots mean anything.
  const ObjectCounts before = CreatedObjectCounts();
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HBRUSH brush = CreateSolidBrush(0);
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 4);
  const ObjectCounts after = CreatedObjectCounts();
  EXPECT_EQ(before.pens + 1, after.pens);
  EXPECT_EQ(before.brushes + 1, after.brushes);
  EXPECT_EQ(before.fonts + 1, after.fonts);
  EXPECT_EQ(before.bitmaps + 1, after.bitmaps);
  // The four handle types differ; the casts give the braced list the one element type it needs.
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(brush),
                    static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(bitmap)})
    DeleteObject(o);
}

TEST(ImageCacheTest, DecodesEachPathOnceAndRemembersMissingOnes) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("vska-image-cache-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string png = (dir / "dot.png").string();
  testing::Canvas canvas(3, 2, RGB(9, 8, 7));
  ASSERT_TRUE(WritePng(GetDcSurface(canvas.dc()), png));
  // The cache is shared by the process and must be empty for the size check below. The image
  // counter is not reset, hence the baseline taken next.
  ImageCache::Clear();
  const uint64_t decoded = CreatedObjectCounts().images;
  Gdiplus::Image* a = ImageCache::Get(sysapi::Utf8ToWide(png));
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(3u, a->GetWidth());
  EXPECT_EQ(a, ImageCache::Get(sysapi::Utf8ToWide(png)));
  EXPECT_EQ(nullptr, ImageCache::Get(L"/no/such/image.png"));
  EXPECT_EQ(nullptr, ImageCache::Get(L"/no/such/image.png"));
  int reads = 0;
  // The reader reports success but hands over bytes that are no image, so the failure comes from
  // decoding. A single read for two calls shows that this failure is remembered too.
  auto reader = [&](std::string* bytes) {
    ++reads;
    bytes->assign("not an image");
    return true;
  };
  EXPECT_EQ(nullptr, ImageCache::Get(L"key:broken", reader));
  EXPECT_EQ(nullptr, ImageCache::Get(L"key:broken", reader));
  EXPECT_EQ(1, reads);
  // Six calls of Get add three: the PNG, the missing path and the broken key. Failed tries count,
  // and they also stay as entries, so the size is 3.
  EXPECT_EQ(decoded + 3, CreatedObjectCounts().images);  // One try per path.
  EXPECT_EQ(3u, ImageCache::size());
  ImageCache::Clear();
  EXPECT_EQ(0u, ImageCache::size());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gfx
