/*
 * Provides child processes driven by lines of text, a scripted quote simulator built on them, port
 * helpers, log capture and small byte utilities. QuoteSim starts its script through ChildProcess,
 * turns each output line into an event and keeps the events in order, and WaitFor searches that
 * list before it reads more. Reading happens only inside calls from the test, with no background
 * thread. LogCapture differs in that other threads may add lines, so it uses a mutex and a
 * condition variable.
 */
#include "qnet/tests/net_test_util.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

// POSIX leaves the declaration of environ to the program; Spawn copies its entries for the child.
extern char** environ;

namespace qnet::test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------

ChildProcess::~ChildProcess() {
  Stop(milliseconds(2000));
}

// Starts |argv| with stdin and stdout connected to pipes and with |env| laid over the current
// environment. The members are set only on success; each failure path closes the descriptors it
// opened.
bool ChildProcess::Spawn(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env) {
  int in_pipe[2];
  int out_pipe[2];
  // Close-on-exec keeps the pipe ends out of other children. A second child that inherited the
  // write end of this one's stdin would hold it open, and CloseInput would then not give end of
  // file. The dup2 actions below create copies without the flag, so the child still gets
  // descriptors 0 and 1.
  if (pipe2(in_pipe, O_CLOEXEC) != 0)
    return false;
  if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);

  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    std::string key = entry.substr(0, entry.find('='));
    // Inherited entries that |env| overrides are dropped, so each such name appears once. For
    // "PATH=/bin" the key is "PATH".
    if (env.count(key) == 0)
      env_text.push_back(entry);
  }
  for (const auto& [key, value] : env)
    env_text.push_back(key + "=" + value);
  std::vector<char*> envp;
  // Pointers are taken only after env_text is complete, because a later push_back could move the
  // strings.
  for (std::string& e : env_text)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  // The spawn call wants writable char pointers, so the constant arguments are copied first.
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& a : args)
    argp.push_back(a.data());
  argp.push_back(nullptr);

  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up the child's ends, or reading the output would never reach end of file
  // after the child exits.
  close(in_pipe[0]);
  close(out_pipe[1]);
  if (rc != 0) {
    close(in_pipe[1]);
    close(out_pipe[0]);
    return false;
  }
  pid_ = pid;
  in_fd_ = in_pipe[1];
  out_fd_ = out_pipe[0];
  return true;
}

// One deadline covers the whole call, however many reads a line takes. Complete lines already
// buffered are returned first, even after the child closed its output or with no time left. Text
// without a final newline is never returned and stays in buffered_.
bool ChildProcess::ReadLine(std::string* line, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    size_t nl = buffered_.find('\n');
    if (nl != std::string::npos) {
      *line = buffered_.substr(0, nl);
      buffered_.erase(0, nl + 1);
      return true;
    }
    if (out_fd_ < 0)
      return false;
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      return false;
    pollfd p{out_fd_, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left.count()));
    // A timeout or an interrupted poll goes back to the top, where the remaining time decides
    // whether to give up.
    if (r <= 0)
      continue;
    char buf[65536];
    ssize_t n = read(out_fd_, buf, sizeof(buf));
    if (n <= 0) {
      close(out_fd_);
      out_fd_ = -1;
      continue;
    }
    buffered_.append(buf, static_cast<size_t>(n));
  }
}

bool ChildProcess::WriteLine(const std::string& line) {
  // A child that ended must not take the test down with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  std::string text = line + "\n";
  size_t done = 0;
  // A pipe may accept only part of the text, so writing goes on from |done|. With SIGPIPE ignored,
  // writing to an ended child gives an error and the result is false.
  while (in_fd_ >= 0 && done < text.size()) {
    ssize_t n = write(in_fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return in_fd_ >= 0;
}

void ChildProcess::CloseInput() {
  if (in_fd_ >= 0) {
    close(in_fd_);
    in_fd_ = -1;
  }
}

// Closes the child's input, gives it |grace| to end by itself, then sends SIGTERM and waits
// without a limit. Afterwards pid_ and both descriptors are -1, so calling it again, as the
// destructor does, changes nothing.
void ChildProcess::Stop(milliseconds grace) {
  CloseInput();
  if (pid_ > 0) {
    const auto deadline = Clock::now() + grace;
    int status = 0;
    bool reaped = false;
    // Let a cooperating child end by itself first.
    while (Clock::now() < deadline) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped = true;
        break;
      }
      if (out_fd_ >= 0) {
        // Drain its output so that it never blocks on a full pipe.
        pollfd p{out_fd_, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
          char buf[65536];
          ssize_t n = read(out_fd_, buf, sizeof(buf));
          if (n <= 0) {
            close(out_fd_);
            out_fd_ = -1;
          } else {
            // Drained output is kept, so ReadLine can still return it after Stop.
            buffered_.append(buf, static_cast<size_t>(n));
          }
        }
      } else {
        std::this_thread::sleep_for(milliseconds(5));
      }
    }
    if (!reaped) {
      kill(pid_, SIGTERM);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  if (out_fd_ >= 0) {
    close(out_fd_);
    out_fd_ = -1;
  }
}

// ---------------------------------------------------------------------------

QuoteSim::~QuoteSim() {
  Stop();
}

// The mask reaches the simulator as decimal text in an environment variable. Its first useful line
// must be like "PORT 40123", which splits into two fields; the second is the port.
bool QuoteSim::Start(const std::string& script_json, uint32_t mask) {
  const std::string script = dir_.Write("script.json", script_json);
  const std::string program = std::string(VSKA_SOURCE_DIR) + "/tools/quote_sim/quote_sim.py";
  if (!process_.Spawn({"python3", program, "--script", script},
                      {{"VSKA_FRAME_CHECK_MASK", std::to_string(mask)}})) {
    ADD_FAILURE() << "cannot start the quote simulator";
    return false;
  }
  SimEvent event;
  if (!WaitFor("PORT", &event) || event.fields.size() < 2) {
    ADD_FAILURE() << "the quote simulator reported no port";
    return false;
  }
  port_ = static_cast<uint16_t>(std::stoi(event.fields[1]));
  return true;
}

bool QuoteSim::ReadEvent(milliseconds timeout) {
  std::string line;
  if (!process_.ReadLine(&line, timeout))
    return false;
  SimEvent event;
  event.line = line;
  std::istringstream in(line);
  std::string field;
  while (in >> field)
    event.fields.push_back(field);
  // A blank line still gets one field, so code that looks at the first field needs no check for an
  // empty list.
  if (event.fields.empty())
    event.fields.push_back("");
  events_.push_back(std::move(event));
  return true;
}

// Returns the next event of |kind| whose fields after the kind begin with |prefix|. Events are
// never removed; each pair of kind and prefix has its own count of those already handed out. Given
// "A 1", "A 2", "A 1", two calls for A with prefix {"1"} return the first and third, and a call
// for A without prefix then starts again at the first.
bool QuoteSim::WaitFor(const std::string& kind,
                       SimEvent* out,
                       const std::vector<std::string>& prefix,
                       milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  size_t& consumed = consumed_[kind + "\x1f" + [&] {
    std::string p;
    for (const auto& f : prefix)
      p += f + " ";
    return p;
  }()];
  size_t seen = 0;
  for (size_t i = 0;; ++i) {
    // The pipe is read only when the stored events are used up, and each read gets just the time
    // left.
    while (i >= events_.size()) {
      auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || !ReadEvent(left))
        return false;
    }
    const SimEvent& e = events_[i];
    if (e.kind() != kind)
      continue;
    // Field 0 is the kind, so a prefix of two values needs at least three fields.
    bool match = e.fields.size() > prefix.size();
    for (size_t k = 0; match && k < prefix.size(); ++k)
      match = e.fields[k + 1] == prefix[k];
    if (!match)
      continue;
    // Skips the matches that earlier calls with the same key have returned.
    if (seen++ < consumed)
      continue;
    ++consumed;
    if (out != nullptr)
      *out = e;
    return true;
  }
}

// Looks only at events already read and does not wait; after Stop the list also holds what was
// read during shutdown.
std::vector<SimEvent> QuoteSim::EventsOf(const std::string& kind) const {
  std::vector<SimEvent> out;
  for (const SimEvent& e : events_) {
    if (e.kind() == kind)
      out.push_back(e);
  }
  return out;
}

void QuoteSim::Stop() {
  if (stopped_)
    return;
  stopped_ = true;
  // End of input asks the simulator to finish. Its remaining lines are then read before the
  // process is reaped, so they can still be examined; the EXIT line ends the loop without another
  // 3 s wait.
  process_.CloseInput();
  // Read what is left up to the simulator's last line.
  while (ReadEvent(milliseconds(3000))) {
    if (events_.back().kind() == "EXIT")
      break;
  }
  process_.Stop();
}

// ---------------------------------------------------------------------------

uint16_t PickFreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
  }
  // From here on nothing holds the port, so the caller should bind it soon.
  close(fd);
  return port;
}

// Binds a port but never listens on it, so connecting is refused. Keeping the socket open stops
// other programs from taking the port while the test relies on the refusal.
RefusingPort::RefusingPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof(addr);
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ADD_FAILURE() << "no port to refuse connections on: " << std::strerror(errno);
    return;
  }
  port_ = ntohs(addr.sin_port);
}

RefusingPort::~RefusingPort() {
  if (fd_ >= 0)
    close(fd_);
}

std::string RefusingPort::addr() const {
  return "127.0.0.1:" + std::to_string(port_);
}

bool WaitUntilListening(uint16_t port, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // Uses a new socket for each try, since POSIX leaves the state of a socket unspecified after a
    // failed connect.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    int rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    close(fd);
    if (rc == 0)
      return true;
    // The daemon is still starting; look again shortly.
    std::this_thread::sleep_for(milliseconds(10));
  }
  return false;
}

bool HaveProgram(const std::string& program) {
  const char* path = std::getenv("PATH");
  // The sbin folders are often absent from a normal user's PATH. With PATH=/usr/bin, "nginx" is
  // looked for in /usr/bin, /usr/sbin and /sbin, in that order.
  std::string dirs = std::string(path ? path : "") + ":/usr/sbin:/sbin";
  std::istringstream in(dirs);
  std::string dir;
  while (std::getline(in, dir, ':')) {
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------

namespace {

class CaptureAppender : public log4cplus::Appender {
 public:
  explicit CaptureAppender(LogCapture* owner) : owner_(owner) {}
  ~CaptureAppender() override { destructorImpl(); }
  void close() override {}

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override {
    owner_->Add(event.getMessage());
  }

 private:
  // A plain pointer without ownership: the LogCapture destructor must detach the appender before
  // the object goes away.
  LogCapture* owner_;
};

}  // namespace

LogCapture::LogCapture(const std::string& logger_name)
    : logger_(logger_name), appender_(new CaptureAppender(this)) {
  log4cplus::Logger logger = log4cplus::Logger::getInstance(logger_);
  old_level_ = logger.getLogLevel();
  logger.setLogLevel(log4cplus::DEBUG_LOG_LEVEL);
  // Attached last, once the level is saved and all members exist, because another thread may log
  // through it immediately.
  logger.addAppender(appender_);
}

LogCapture::~LogCapture() {
  log4cplus::Logger logger = log4cplus::Logger::getInstance(logger_);
  logger.removeAppender(appender_);
  logger.setLogLevel(old_level_);
}

void LogCapture::Add(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(line);
  changed_.notify_all();
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

// Counts lines, not occurrences: a line that holds |text| twice adds one.
size_t LogCapture::Count(const std::string& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  for (const std::string& line : lines_) {
    if (line.find(text) != std::string::npos)
      ++n;
  }
  return n;
}

// Recounts all lines on every wake-up, so lines captured before the call count towards |n|.
// Returns false if the timeout passes first.
bool LogCapture::WaitFor(const std::string& text, size_t n, milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    size_t count = 0;
    for (const std::string& line : lines_) {
      if (line.find(text) != std::string::npos)
        ++count;
    }
    return count >= n;
  });
}

// |done| runs with |mutex| held, so it must read the guarded data directly and not lock again.
// After a timeout it is evaluated once more, and that value is the result.
bool WaitUntil(std::mutex& mutex,
               std::condition_variable& cv,
               const std::function<bool()>& done,
               milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex);
  return cv.wait_for(lock, timeout, done);
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  // The unsigned type matters: with a signed char, a byte such as 0xe5 would be negative and give
  // a negative index.
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// Seed 250 gives the bytes 250, 0, 1 and so on. The period of 251 is not a divisor of power-of-two
// block sizes, so a block moved by such a distance shows up.
std::string Pattern(size_t length, int seed) {
  std::string out(length, '\0');
  for (size_t i = 0; i < length; ++i)
    out[i] = static_cast<char>((seed + i) % 251);
  return out;
}

// Starts from 0, the initial value zlib expects, so empty input gives 0. The length is passed as
// zlib's 32-bit uInt, so the input must stay below 4 GiB.
uint32_t Crc32(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace qnet::test
