#include "base/rise_fall_color.h"

#include <cmath>
#include <limits>

#include "gtest/gtest.h"

namespace {

TEST(RiseFallColorTest, Table) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    double reference;
    const wchar_t* color;
  };
  const Case kCases[] = {
      {10.0, 9.0, L"#ea2827"},    {9.0, 10.0, L"#0fba0f"}, {10.0, 10.0, L"#BCBFC4"},
      {nan, 10.0, L"#BCBFC4"},    {10.0, nan, L"#BCBFC4"}, {nan, nan, L"#BCBFC4"},
      {-0.0, 0.0, L"#BCBFC4"},    {1e-300, 0, L"#ea2827"}, {inf, 1e308, L"#ea2827"},
      {-inf, -1e308, L"#0fba0f"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value << " vs " << c.reference);
    const std::wstring& color = GetRiseFallColor(c.value, c.reference);
    EXPECT_EQ(c.color, color);
    EXPECT_EQ(7u, color.size());
  }
}

}  // namespace
