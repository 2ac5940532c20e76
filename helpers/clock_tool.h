// The clock tool VSKATool: started elevated by the login window's clock
// check with the server time (seconds since 1970-01-01 UTC, decimal; only
// the first 10 characters are read, so a count of milliseconds gives the
// same moment), it sets the machine's clock to that moment. Its only
// output is its exit code:
//    1  the clock was set;
//   -1  no argument, no digits, a value of 0 or less or one beyond a signed
//       32-bit integer;
//   -2  the value has no local date and time;
//   -3  the system refused to set the clock.
// The clock is left unchanged in every case but 1.
#ifndef HELPERS_CLOCK_TOOL_H_
#define HELPERS_CLOCK_TOOL_H_

#include <cstdint>
#include <functional>
#include <string>

namespace helpers {

// The moment to set, in the machine's local time.
struct SystemTime {
  int year = 0;
  int month = 0;      // 1..12
  int dayOfWeek = 0;  // 0 = Sunday
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;
};

// Sets the clock to |seconds| since 1970 (|local| is the same moment in
// local time). 0 on success, else the errno.
using ClockSetter = std::function<int(const SystemTime& local, int64_t seconds)>;

// The system's clock: clock_settime(CLOCK_REALTIME) to the second.
int SetSystemClock(const SystemTime& local, int64_t seconds);

// The first 10 characters of |text| as a signed 32-bit decimal (leading
// white space and a sign allowed, reading stops at the first character that
// is not a digit). False for no digits or a value beyond the 32-bit range.
bool ParseClockValue(const std::string& text, int32_t* value);

// The tool's work over argv (argv[1] the value; further arguments ignored).
int ClockToolMain(int argc, char** argv, const ClockSetter& setter);

// Gives up every capability but CAP_SYS_TIME (the tool runs as root through
// the elevation prompt and needs nothing else), for good. False when the
// kernel refused.
bool KeepOnlyClockCapability();

}  // namespace helpers

#endif  // HELPERS_CLOCK_TOOL_H_
