// The server-time check of the login window: when the PC clock differs
// from the server's by more than 300 seconds the user is offered to set it
// (the dialog "更新时间", TimeToolFrame), and on confirmation the clock
// tool bin/VSKATool is started elevated with the server time. The check
// runs on the first server-time answer of a window only.
//
// The elevated start goes through ElevatedLauncher; the program's launcher
// is the platform's (sysapi::LaunchElevated), which refuses a tool that a
// user other than root could have changed.
//
// UI thread.
#ifndef APP_LOGIN_CLOCK_CHECK_H_
#define APP_LOGIN_CLOCK_CHECK_H_

#include <cstdint>
#include <functional>
#include <string>

namespace login {

// True when the first 10 characters of |timeText| read as seconds since
// 1970 differ from |nowSeconds| by more than 300; false for an empty text,
// one without a leading number, or a value of 0 or less. Logs the two
// times when true.
bool NeedsClockCorrection(const std::string& timeText, int64_t nowSeconds);

// The outcome of an elevated start.
struct LaunchResult {
  enum Kind { kStarted, kNotFound, kRefused, kFailed, kTimedOut, kNotAvailable };
  Kind kind = kNotAvailable;
  int exitCode = 0;  // kStarted: the tool's exit code.
  int error = 0;     // kFailed: the system's error.
};

// Starts a program elevated and waits for it at most 1,000 ms.
class ElevatedLauncher {
 public:
  virtual ~ElevatedLauncher() = default;
  virtual LaunchResult Run(const std::string& path, const std::string& parameters) = 0;
};

// The platform's launcher (sysapi::RunElevated, waited 1,000 ms): kNotFound
// for a missing tool, kRefused for one not root's alone or a refused
// elevation, kStarted with the tool's exit code when it ended in time,
// kTimedOut when it did not, kFailed when the launcher could not start.
ElevatedLauncher* ProgramLauncher();

// Starts |path| with |parameters| through |launcher| and logs the outcome
// by result and exit code. True only when the tool ran to its end with 1
// (the clock was set).
bool RunProcessAsAdmin(ElevatedLauncher* launcher,
                       const std::string& path,
                       const std::string& parameters);

// The clock tool of the installation folder |installDir| (with a final
// separator): installDir + "bin/VSKATool".
std::string ClockToolPath(const std::string& installDir);

// The check of one login window.
class ClockCheck {
 public:
  // Shows the dialog modally; its result (1 ok, 2 closed).
  using ShowDialog = std::function<int()>;
  using Clock = std::function<int64_t()>;  // Seconds since 1970.

  ClockCheck(ShowDialog dialog, ElevatedLauncher* launcher, std::string toolPath, Clock clock);

  // One server-time answer (|timeText| empty when the request failed).
  // On the first: the check, the dialog when needed and on result 1 the
  // clock tool. Later answers only refresh the time text. Returns whether
  // the tool set the clock.
  bool OnServerTime(const std::string& timeText);

  const std::string& timeText() const { return time_text_; }
  bool first() const { return first_; }

 private:
  ShowDialog dialog_;
  ElevatedLauncher* launcher_;
  std::string tool_path_;
  Clock clock_;
  bool first_ = true;
  std::string time_text_;
};

}  // namespace login

#endif  // APP_LOGIN_CLOCK_CHECK_H_
