// Names and paths of the minute files.
#include <gtest/gtest.h>

#include "app/charts/timesharing/min_file.h"

namespace fsline {
namespace {

// Markets 0, 1 and 8 put 200, 100 and 800 before the code and market 5 puts 000. Codes are not
// padded: 00700 gives eight digits where six-digit codes give nine.
TEST(MinFileNames, PrefixByMarketAndDatedPaths) {
  EXPECT_EQ(MinFileName(0, L"000001"), L"min_200000001.dat");
  EXPECT_EQ(MinFileName(1, L"600000"), L"min_100600000.dat");
  EXPECT_EQ(MinFileName(8, L"430001"), L"min_800430001.dat");
  EXPECT_EQ(MinFileName(5, L"00700"), L"min_00000700.dat");
  EXPECT_EQ(MinFileServerPath(20260305, L"x.dat"), L"/playback_data/2026/03/05/x.dat");
  EXPECT_EQ(MinFileLocalPath(L"/d/", 20260305, L"x.dat"), L"/d/work/min/20260305_x.dat");
}

}  // namespace
}  // namespace fsline
