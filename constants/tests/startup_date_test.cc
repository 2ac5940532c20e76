#include "constants/startup_date.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace {

// Sets TZ for the lifetime of the object and restores the previous value.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ"))
      old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// Restores StartupDate after a test that replaces it.
class StartupDateTest : public testing::Test {
 protected:
  void SetUp() override { saved_ = StartupDate.load(); }
  void TearDown() override { StartupDate.store(saved_); }

 private:
  int32_t saved_ = 0;
};

TEST(DateNumberTest, BrokenDownTimeToYyyymmdd) {
  struct Case {
    int year, month, day;
    int32_t number;
  };
  const Case kCases[] = {{2024, 3, 5, 20240305},
                         {1999, 12, 31, 19991231},
                         {2000, 1, 1, 20000101},
                         {2024, 2, 29, 20240229}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    EXPECT_EQ(c.number, DateNumberFromTm(tm));
  }
}

TEST(DateNumberTest, UsesTheLocalDateNotUtc) {
  // 2024-03-04 16:30 UTC is already 5 March at UTC+8.
  const std::time_t when = 1709569800;
  {
    ScopedTimeZone tz("CST-8");
    EXPECT_EQ(20240305, LocalDateNumber(when));
  }
  {
    ScopedTimeZone tz("UTC0");
    EXPECT_EQ(20240304, LocalDateNumber(when));
  }
}

TEST_F(StartupDateTest, HoldsTheLocalDateOfProgramStart) {
  const int32_t date = StartupDate.load();
  // Set before main(); the test may run just after midnight.
  const std::time_t now = std::time(nullptr);
  EXPECT_TRUE(date == LocalDateNumber(now) || date == LocalDateNumber(now - 24 * 60 * 60)) << date;
}

TEST_F(StartupDateTest, TradingDateReplacesItAndReadersOnOtherThreadsSeeIt) {
  StartupDate = 20240105;
  int32_t seen = 0;
  std::thread reader([&] { seen = StartupDate; });
  reader.join();
  EXPECT_EQ(20240105, seen);
}

// Used to be a plain int written by the quote worker while every thread read
// it: a data race. Readers must only ever see whole values, in write order.
TEST_F(StartupDateTest, ConcurrentReadersSeeWholeValuesInWriteOrder) {
  constexpr int kReaders = 4;
  constexpr int32_t kFirst = 20240101;
  constexpr int kWrites = 20000;
  StartupDate.store(kFirst);

  std::atomic<bool> done{false};
  std::vector<int> bad(kReaders, 0);
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&, r] {
      int32_t last = kFirst;
      while (!done.load()) {
        const int32_t value = StartupDate.load();
        if (value < last || value > kFirst + kWrites)
          ++bad[r];
        last = value;
      }
    });
  }
  std::thread writer([&] {
    for (int i = 1; i <= kWrites; ++i)
      StartupDate.store(kFirst + i);
  });
  writer.join();
  done.store(true);
  for (std::thread& t : readers)
    t.join();

  for (int r = 0; r < kReaders; ++r)
    EXPECT_EQ(0, bad[r]) << "reader " << r;
  EXPECT_EQ(kFirst + kWrites, StartupDate.load());
}

}  // namespace
