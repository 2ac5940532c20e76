#ifndef APP_MAIN_USAGE_STATISTICS_H_
#define APP_MAIN_USAGE_STATISTICS_H_

// UsageStatistics times the use of tracked pages and chart indicators and
// reports each use of more than 9 seconds through the web API's tracking
// request. Durations come from a monotonic clock, so a visit across
// midnight or a change of the system time gives its real length; the
// reported start and end texts come from the local wall clock.
// Threads: UI thread only. Ownership: a function-local static.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sysapi/win_types.h"

namespace app {

struct UsageState {
  int32_t kind = 0;  // 1 tab page of a stock/block/index, 2 feature page
  int16_t page_id = 0;
  std::string page_name;
  int32_t target_mask = 0;
  int16_t market = 0;
  std::string code;
};

class UsageStatistics {
 public:
  struct Clock {
    std::function<int64_t()> monotonic_ms;
    std::function<SYSTEMTIME()> local_now;
  };
  using Reporter = std::function<void(const std::string& event_text)>;
  // The security name of (market, code), or empty.
  using NameLookup = std::function<std::string(int16_t market, const std::string& code)>;

  static UsageStatistics* GetInstance();
  // |clock|, |reporter|, |names| null members: the real ones.
  UsageStatistics(Clock clock = Clock(), Reporter reporter = nullptr, NameLookup names = nullptr);

  void SetPage(const UsageState& state);
  void BeginPage();
  void EndPage();
  void OnPageSwitch(const UsageState& state);
  // The main panel shows the page (kind, page id): the timed use ends and,
  // for a tracked page, the page's use starts. A page that is not tracked
  // (a web tag) starts nothing, so the last tracked page is not timed
  // while it shows.
  void SwitchPage(int32_t kind, int16_t page_id);

  const UsageState& current() const { return current_; }
  // Longer than this counts as used.
  static constexpr int64_t kMinUseMs = 9000;

 private:
  struct Stamp {
    bool set = false;
    int64_t mono_ms = 0;
    SYSTEMTIME wall{};
  };
  struct Target {
    int32_t bit;
    std::string name;
    bool active = false;
    Stamp start;
  };
  struct Page {
    int32_t kind;
    int16_t page_id;
    std::string name;
  };

  Stamp Now() const;
  const Page* FindPage(int32_t kind, int16_t page_id) const;
  bool Used(const Stamp& start, const Stamp& now) const;
  void ReportPageUse();
  void ReportTargetUses();
  void ReportTargetUse(int32_t bit);
  void RestartTargets();
  std::string NewGuid() const;

  Clock clock_;
  Reporter reporter_;
  NameLookup names_;
  UsageState current_;
  std::vector<Target> targets_;
  std::vector<Page> pages_;
  std::string page_event_id_;
  Stamp page_start_;
};

// "%d-%02d-%02d %02d:%02d:%02d".
std::string FormatUsageTime(const SYSTEMTIME& t);

}  // namespace app

#endif  // APP_MAIN_USAGE_STATISTICS_H_
