#include <gtest/gtest.h>

#include "platform/gfx/gdi.h"
#include "platform/gfx/tests/test_util.h"

namespace gfx {
namespace {

using testing::Canvas;

TEST(GdiLineTest, HorizontalLineIsCrispAndLeavesOutEndPoint) {
  Canvas c(20, 10);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(c.dc(), pen);
  MoveToEx(c.dc(), 2, 5, nullptr);
  LineTo(c.dc(), 12, 5);
  SelectObject(c.dc(), old);
  DeleteObject(pen);
  for (int x = 2; x < 12; ++x)
    EXPECT_EQ(RGB(255, 0, 0), c.Color(x, 5)) << x;
  EXPECT_EQ(RGB(255, 255, 255), c.Color(12, 5));
  EXPECT_EQ(10, c.CountNot(0, 0, 20, 10, RGB(255, 255, 255)));
}

}  // namespace
}  // namespace gfx
