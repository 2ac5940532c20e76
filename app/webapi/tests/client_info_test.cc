/*
 * Checks the client parameters that accompany web-API requests, as a map and as JSON text. The
 * fixture pins the clock and clears the central token afterwards, because both are state of the
 * whole process. ScopedZone does the same for the TZ variable, so time, zone and verify text have
 * exact expected values. The last test reads the token from two threads while a third one changes
 * it.
 */
#include "app/webapi/client_info.h"

#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/miscutil_system.h"
#include "gtest/gtest.h"
#include "qnet/signed_in_user.h"

namespace {

using data_wapi::ClientInfoParams;
using data_wapi::CurrentClientInfoParams;

// The program is built once per edition; productCode is the edition code.
#if defined(VSKA_TEST_EDITION_trial)
constexpr char kCode[] = "8";
constexpr char kVerify[] =
    "e8ffdd54831ab7a4eac16592e531c688";  // MD5 of 3_1720000000000_GMT+0800_8.
#else
constexpr char kCode[] = "5";
constexpr char kVerify[] =
    "af4f01dd889c8d062ff17a459969168d";  // MD5 of 3_1720000000000_GMT+0800_5.
#endif

constexpr int64_t kPinnedMs = 1720000000000;  // 2024-07-03 09:46:40 UTC.
// A plain function, so that its address can be given to SetClientInfoClock.
int64_t PinnedClock() {
  return kPinnedMs;
}

// Sets TZ for one test and restores it.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    const char* old = getenv("TZ");
    if (old)
      saved_ = old;
    setenv("TZ", zone, 1);
    // The C library keeps its own copy of the zone, so tzset has to follow the change of TZ.
    tzset();
  }
  ~ScopedZone() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set, so the destructor can remove the variable again instead of leaving
  // it set to an empty text.
  std::optional<std::string> saved_;
};

class ClientInfoTest : public testing::Test {
 protected:
  void SetUp() override { data_wapi::SetClientInfoClock(&PinnedClock); }
  // A null clock ends the pinned time. Without clearing the token, the next test that expects an
  // empty one would fail.
  void TearDown() override {
    data_wapi::SetClientInfoClock(nullptr);
    SignedInUser::GetInstance()->SetCentralToken(L"");
  }
};

TEST_F(ClientInfoTest, NineEntriesWithoutSignedInUser) {
  ScopedZone zone("Asia/Shanghai");
  const ClientInfoParams p = CurrentClientInfoParams();
  const std::string os = miscutil::system::GetOSVersionName();
  const ClientInfoParams expected = {
      {"centralToken", ""},
      {"osType", os},
      {"osVersion", os},
      {"productVersion", "3.8.7"},
      {"productCode", kCode},
      {"accessSource", "3"},
      {"accessTime", "1720000000000"},
      {"accessZone", "GMT+0800"},
      {"accessVerify", kVerify},
  };
  EXPECT_EQ(expected, p);
  // find returning 0 means the name begins with "linux ", not merely that it contains it.
  EXPECT_EQ(0u, os.find("linux "));
}

TEST_F(ClientInfoTest, TokenGoesOutAsGbk) {
  SignedInUser::GetInstance()->SetCentralToken(L"tok-令牌");
  // Each of the two Chinese characters becomes two GBK bytes; the ASCII part stays as it is.
  EXPECT_EQ("tok-\xC1\xEE\xC5\xC6", CurrentClientInfoParams()["centralToken"]);
}

// The zone is the standard offset: daylight saving time (New York in July)
// does not change it.
TEST_F(ClientInfoTest, AccessZoneTable) {
  struct Case {
    const char* zone;
    const char* text;
  };
  const Case kCases[] = {
      {"Asia/Shanghai", "GMT+0800"}, {"America/New_York", "GMT-0500"},
      {"Asia/Kolkata", "GMT+0530"},  {"Asia/Kathmandu", "GMT+0545"},
      {"UTC", "GMT+0000"},           {"Australia/Sydney", "GMT+1000"},  // DST in January.
      {"Europe/London", "GMT+0000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.zone);
    ScopedZone zone(c.zone);
    EXPECT_EQ(c.text, CurrentClientInfoParams()["accessZone"]);
  }
  {
    ScopedZone zone("Australia/Sydney");
    // Sydney has daylight saving time on this date and is 660 minutes ahead of UTC, so a result of
    // 600 shows that the standard offset was taken.
    EXPECT_EQ(600, data_wapi::StandardZoneOffsetMinutes(1704067200000));  // 2024-01-01.
  }
  struct Offset {
    int minutes;
    const char* text;
  };
  // The text is the sign, then hours and minutes of the absolute value: 345 is 5 * 60 + 45 and
  // gives +0545, and -570 gives -0930, not -1030.
  const Offset kOffsets[] = {{480, "GMT+0800"}, {-300, "GMT-0500"}, {0, "GMT+0000"},
                             {345, "GMT+0545"}, {330, "GMT+0530"},  {-570, "GMT-0930"}};
  for (const Offset& o : kOffsets)
    EXPECT_EQ(o.text, data_wapi::AccessZoneFromOffset(o.minutes));
}

// Moves the clock by one millisecond with everything else equal; the time and the verify text must
// both change, the latter keeping its 32 characters.
TEST_F(ClientInfoTest, VerifyFollowsEveryMillisecond) {
  ScopedZone zone("Asia/Shanghai");
  const std::string first = CurrentClientInfoParams()["accessVerify"];
  data_wapi::SetClientInfoClock([] { return kPinnedMs + 1; });
  const ClientInfoParams p = CurrentClientInfoParams();
  EXPECT_EQ("1720000000001", p.at("accessTime"));
  EXPECT_NE(first, p.at("accessVerify"));
  EXPECT_EQ(32u, p.at("accessVerify").size());
}

TEST_F(ClientInfoTest, ExactJson) {
  const std::string os = miscutil::system::GetOSVersionName();
  std::string json = data_wapi::CurrentClientInfoJson();
  // The JSON form has five members and none of the access ones. The product code is written as a
  // number, without quotes, unlike the text in the map.
  EXPECT_EQ("{\"centralToken\":\"\",\"osType\":\"" + os + "\",\"osVersion\":\"" + os +
                "\",\"productCode\":" + kCode + ",\"productVersion\":\"3.8.7\"}\n",
            json);
  SignedInUser::GetInstance()->SetCentralToken(L"abc");
  json = data_wapi::CurrentClientInfoJson();
  EXPECT_EQ(0u, json.find("{\"centralToken\":\"abc\","));
}

// Web-API worker threads read the token while the UI thread signs in and
// out: every read is a whole token or none (run under ThreadSanitizer too).
TEST_F(ClientInfoTest, TokenReadsDuringSignInAndOut) {
  const std::wstring token(64, L'k');
  std::atomic<bool> stop{false};
  std::thread ui([&] {
    for (int i = 0; i < 2000; ++i)
      SignedInUser::GetInstance()->SetCentralToken(i % 2 ? token : L"");
    stop = true;
  });
  std::vector<std::thread> workers;
  std::atomic<int> bad{0};
  for (int w = 0; w < 2; ++w) {
    workers.emplace_back([&] {
      while (!stop) {
        const std::string t = CurrentClientInfoParams()["centralToken"];
        // The token is 64 equal letters, so a read that mixed the old and new value would show up
        // as a wrong length or a foreign character.
        if (!t.empty() && t != std::string(64, 'k'))
          ++bad;
      }
    });
  }
  // The writer is joined first: it sets stop, and the workers loop until they see it.
  ui.join();
  for (std::thread& t : workers)
    t.join();
  EXPECT_EQ(0, bad.load());
}

}  // namespace
