// Test peers of the framed-connection tests: the quote-server simulator
// (tools/quote_sim), real proxy daemons from the system, and a capture of
// the runtime's log lines. Everything listens on 127.0.0.1 only and is
// stopped by the destructor.
#ifndef QNET_TESTS_NET_TEST_UTIL_H_
#define QNET_TESTS_NET_TEST_UTIL_H_

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <log4cplus/appender.h>

#include "base/tests/scoped_temp_dir.h"

namespace qnet::test {

using std::chrono::milliseconds;

// Upper bound of every wait for a peer's event; a healthy run needs far
// less, so hitting it means the awaited event never happened.
inline constexpr milliseconds kEventTimeout{15000};

// A fresh temporary folder, removed by the destructor.
class TempDir : public base_test::ScopedTempDir {
 public:
  TempDir() : ScopedTempDir("vska_qnet_net_") {}
};

// A child process with its standard input and output on pipes. Ending
// standard input asks a cooperating child to stop; the destructor also
// sends SIGTERM to this child (by its pid) and reaps it.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Spawn(const std::vector<std::string>& argv,
             const std::map<std::string, std::string>& env = {});
  // Reads the next output line; false at end of output or after |timeout|.
  bool ReadLine(std::string* line, milliseconds timeout);
  // Writes |line| and a line feed to the child's standard input; false when
  // it is closed.
  bool WriteLine(const std::string& line);
  void CloseInput();
  // Waits for the child to exit (after CloseInput); SIGTERM when it is
  // still running after |grace|.
  void Stop(milliseconds grace = milliseconds(3000));
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int in_fd_ = -1;
  int out_fd_ = -1;
  std::string buffered_;
};

// One event line of the simulator, split at blanks ("FRAME 0 3 7 104 1 ...").
struct SimEvent {
  std::string line;
  std::vector<std::string> fields;
  const std::string& kind() const { return fields[0]; }
};

// The quote-server simulator run with a JSON script.
class QuoteSim {
 public:
  QuoteSim() = default;
  ~QuoteSim();

  // Starts the simulator; false (with a test failure) when it does not
  // report its port. |mask| is handed over in VSKA_FRAME_CHECK_MASK.
  bool Start(const std::string& script_json, uint32_t mask);
  uint16_t port() const { return port_; }
  std::string addr() const { return "127.0.0.1:" + std::to_string(port_); }

  // Waits for the next event of |kind| (after those already returned for
  // that kind) whose fields start with |prefix| after the kind; false after
  // the timeout.
  bool WaitFor(const std::string& kind,
               SimEvent* event = nullptr,
               const std::vector<std::string>& prefix = {},
               milliseconds timeout = kEventTimeout);
  // Every event read so far.
  const std::vector<SimEvent>& events() const { return events_; }
  std::vector<SimEvent> EventsOf(const std::string& kind) const;
  // Ends the simulator and reads its remaining events.
  void Stop();

 private:
  bool ReadEvent(milliseconds timeout);

  TempDir dir_;
  ChildProcess process_;
  uint16_t port_ = 0;
  std::vector<SimEvent> events_;
  std::map<std::string, size_t> consumed_;  // kind -> events returned
  bool stopped_ = false;
};

// A port on 127.0.0.1 that was free a moment ago (for daemons that need
// the port in their configuration).
uint16_t PickFreePort();
// A port on 127.0.0.1 that refuses every connection for as long as this
// lives: bound, never listening, so neither another picked port nor
// another program's listener takes it meanwhile. A port from PickFreePort
// is free again once picked, and two picks can give the same one.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  uint16_t port() const { return port_; }
  // "127.0.0.1:<port>".
  std::string addr() const;

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};
// Waits until something accepts connections on 127.0.0.1:|port|.
bool WaitUntilListening(uint16_t port, milliseconds timeout = kEventTimeout);
// True when |program| is installed.
bool HaveProgram(const std::string& program);

// Every line written to the logger |logger| (by default "qnet", the
// runtime's; the data center's tests capture "client"), with the level
// opened to debug while the capture lives.
class LogCapture {
 public:
  explicit LogCapture(const std::string& logger = "qnet");
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;
  // Lines containing |text|.
  size_t Count(const std::string& text) const;
  bool Contains(const std::string& text) const { return Count(text) > 0; }
  // Waits until at least |n| lines contain |text|.
  bool WaitFor(const std::string& text, size_t n = 1, milliseconds timeout = kEventTimeout) const;
  void Add(const std::string& line);

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::string logger_;
  log4cplus::SharedAppenderPtr appender_;
  int old_level_ = 0;
};

// Waits until |done| is true; |done| is evaluated under |mutex|, which
// |cv| is notified with whenever the state changes.
bool WaitUntil(std::mutex& mutex,
               std::condition_variable& cv,
               const std::function<bool()>& done,
               milliseconds timeout = kEventTimeout);

// Hex text of bytes, lower case, no separators (as the simulator prints).
std::string Hex(const std::string& bytes);
// The simulator's pattern payload: byte i is (seed + i) % 251.
std::string Pattern(size_t length, int seed);
uint32_t Crc32(const std::string& bytes);

}  // namespace qnet::test

#endif  // QNET_TESTS_NET_TEST_UTIL_H_
