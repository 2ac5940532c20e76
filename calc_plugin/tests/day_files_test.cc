// Market-day files: INDEXDPD and DPTZ1-4 over files in a temporary home
// (LF and CRLF lines, no trailing LF, duplicates, malformed lines, an empty,
// a missing, a read-only and an oversized file), the cache that parses a
// file once per (path, mtime, size) and the debug log of path and keys.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "calc_plugin/tests/harness/host_services.h"
#include "calc_plugin/tests/harness/temp_home.h"
#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

// Bars on 2024-03-04, -05, -06 and -07.
std::vector<BarRecord> MarchBars() {
  std::vector<BarRecord> bars = FlatBars(4);
  for (size_t i = 0; i < bars.size(); ++i) {
    bars[i].year = 2024;
    bars[i].month = 3;
    bars[i].day = static_cast<uint8_t>(4 + i);
  }
  return bars;
}

class DayFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kernel.SetHome(home.path());
    kernel.SetBars(MarchBars());
  }
  harness::TempHome home;
  harness::HarnessKernel kernel;
};

TEST_F(DayFilesTest, Tables) {
  ASSERT_TRUE(home.WriteFile("data/special/dptz1.txt", "2024-03-05,1.25\n"));
  ASSERT_TRUE(home.WriteFile("data/special/dptz2.txt",
                             "2024/03/06 2.5\r\n2024/03/06 9\r\n\r\n2024-03-07,-0.75\r\n"));
  ASSERT_TRUE(home.WriteFile("data/special/dptz3.txt", "junk\n2024-xx-05,4\n2024-03-04,  +7e1"));
  ASSERT_TRUE(home.WriteFile("data/special/dptz4.txt", ""));
  ASSERT_TRUE(home.WriteFile("data/special/DPD.txt", "2024-03-04\n\n\n2024-03-07"));
  struct Case {
    const char* label;
    const char* name;
    std::vector<double> want;
  };
  for (const Case& c : std::vector<Case>{
           {"DPTZ1 LF", "DPTZ1", {0, 1.25, 0, 0}},
           {"DPTZ2 CRLF, first line wins", "DPTZ2", {0, 0, 2.5, -0.75}},
           {"DPTZ3 malformed lines", "DPTZ3", {70, 0, 0, 0}},
           {"DPTZ4 empty file", "DPTZ4", {0, 0, 0, 0}},
           {"INDEXDPD without a last LF", "INDEXDPD", {1, 0, 0, 1}},
       }) {
    SCOPED_TRACE(c.label);
    ExpectSeries(CallBothWays(kernel, c.name, {}), c.want);
  }
}

// A missing file leaves the output alone; so does a home without the
// folder. A read-only file is read (and never written).
TEST_F(DayFilesTest, MissingAndReadOnly) {
  ExpectSeries(CallBothWays(kernel, "DPTZ1", {}), {U, U, U, U});
  ASSERT_TRUE(home.WriteFile("data/special/dptz2.txt", "2024-03-04,3\n"));
  const std::string path = home.path() + "data/special/dptz2.txt";
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  const auto before = std::filesystem::last_write_time(path);
  ExpectSeries(CallBothWays(kernel, "DPTZ2", {}), {3, 0, 0, 0});
  EXPECT_EQ(std::filesystem::last_write_time(path), before);
  chmod(path.c_str(), 0644);
}

// Parsed once per (path, mtime, size); a changed file is read again.
TEST_F(DayFilesTest, CacheFollowsTheFile) {
  harness::HostServices services;
  kernel.SetHostServices(services.block());
  ASSERT_TRUE(home.WriteFile("data/special/dptz3.txt", "2024-03-06,5\n"));
  ExpectSeries(CallBothWays(kernel, "DPTZ3", {}), {0, 0, 5, 0});
  const auto path_lines = [&] {
    const std::vector<std::string> lines = services.log_lines();
    return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("data/special/dptz3.txt") != std::string::npos;
    });
  };
  EXPECT_EQ(path_lines(), 1);
  const std::vector<std::string> lines = services.log_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ExtCalc | keys 20240306 "), lines.end());
  ExpectSeries(CallBothWays(kernel, "DPTZ3", {}), {0, 0, 5, 0});
  EXPECT_EQ(path_lines(), 1);
  ASSERT_TRUE(home.WriteFile("data/special/dptz3.txt", "2024-03-06,6.5\n"));
  ExpectSeries(CallBothWays(kernel, "DPTZ3", {}), {0, 0, 6.5, 0});
  EXPECT_EQ(path_lines(), 2);
}

// Files longer than 32,767 characters are read; above 16 MiB every bar is
// 0 and the log says why.
TEST_F(DayFilesTest, LargeFiles) {
  std::string text;
  for (int year = 1900; text.size() < 40000; ++year)
    text += std::to_string(year) + "-01-01,1\n";
  text += "2024-03-05,8\n";
  ASSERT_TRUE(home.WriteFile("data/special/DPD.txt", text));
  ExpectSeries(CallBothWays(kernel, "INDEXDPD", {}), {0, 1, 0, 0});
  harness::HostServices services;
  kernel.SetHostServices(services.block());
  std::string huge(size_t{16} << 20, ' ');
  huge += "\n2024-03-05,8\n";
  ASSERT_TRUE(home.WriteFile("data/special/dptz4.txt", huge));
  ExpectSeries(CallBothWays(kernel, "DPTZ4", {}), {0, 0, 0, 0});
  const std::vector<std::string> lines = services.log_lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("larger than 16 MiB") != std::string::npos;
  }));
}

}  // namespace
}  // namespace extcalc::testing
