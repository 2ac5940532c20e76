// Processes: start a program with an argument vector (never through a
// shell), look processes up by executable name, wait for one with a time
// limit and end one by id. All functions are safe on any thread.
#ifndef PLATFORM_SYSAPI_PROCESS_H_
#define PLATFORM_SYSAPI_PROCESS_H_

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sysapi/win_types.h"

namespace sysapi {

struct SpawnOptions {
  // Working folder of the new process; empty keeps the caller's.
  std::string working_dir;
  // When true nobody waits for the process: a helper thread reaps it when it
  // ends, so it leaves no zombie. Its exit code cannot be waited for then.
  bool detached = false;
};

// Starts |argv|[0] with the arguments |argv| (argv[0] is searched in PATH
// when it holds no "/"). On success stores the new process id in |*pid| (may
// be null). False when the program cannot be started; |*error| (may be null)
// receives the errno then.
[[nodiscard]] bool SpawnProcess(const std::vector<std::string>& argv,
                                const SpawnOptions& options,
                                DWORD* pid,
                                int* error = nullptr);

DWORD CurrentProcessId();

// The executable name (final path component) of a running process: the
// target of /proc/<pid>/exe, or the first command-line word when that link
// cannot be read. Empty for kernel threads and vanished processes.
std::string ProcessExecutableName(DWORD pid);

// Ids of the running processes whose executable name equals |name| exactly
// (case-sensitive, as Linux file names are), in ascending order; the calling
// process is never included.
std::vector<DWORD> FindProcessesByName(std::string_view name);

bool IsProcessRunning(DWORD pid);

enum class WaitResult { kExited, kTimeout, kFailed };

// Waits until the process ends or |timeout| passes (a negative timeout waits
// without limit). Works for any process; for a child of this process the
// child is reaped and its exit code stored in |*exit_code| (may be null;
// -1 when unknown, 128 + signal number after a signal).
WaitResult WaitForProcess(DWORD pid, std::chrono::milliseconds timeout, int* exit_code = nullptr);

// Ends the process at once (SIGKILL), like TerminateProcess. False when it
// does not exist or may not be signalled.
bool TerminateProcess(DWORD pid);

// --- Elevated start --------------------------------------------------------
//
// A program that must run with administrator rights (the updater, the clock
// tool) is started through the elevated launcher: the default one runs
// "pkexec" (or the program named by VSKA_ELEVATED_LAUNCHER) with the
// argument vector, detached (LaunchElevated) or waited for (RunElevated);
// tests and tools replace it with one that only records. Before any
// launcher is asked, both refuse a program that a user other than root
// could have changed.

enum class ElevatedResult {
  kStarted,  // Handed to the launcher, which started it.
  kRefused,  // The program or a folder above it is not root's alone.
  kFailed,   // No program, or the launcher could not be started.
};

// The outcome of a waited elevated run.
struct ElevatedRun {
  enum Kind {
    kExited,    // The program ran to its end; exit_code is its code.
    kRefused,   // Not root's alone, or the elevation was refused (pkexec 126/127).
    kFailed,    // No program, or the launcher could not be started.
    kTimedOut,  // Still running when the time was up; it is left alone.
  };
  Kind kind = kFailed;
  // kExited: the exit code as the program returned it (a signed byte, so a
  // return of -3 reads -3).
  int exit_code = 0;
};

class ElevatedLauncher {
 public:
  virtual ~ElevatedLauncher() = default;
  // Starts |argv|[0] (an absolute path) with the arguments |argv|[1..]
  // elevated. True when the start was handed on.
  virtual bool Start(const std::vector<std::string>& argv) = 0;
  // Runs |argv| elevated and waits at most |timeout| for its end. The
  // default is for launchers that cannot wait: kFailed.
  virtual ElevatedRun Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);
};

// Records each argument vector instead of starting anything; Start answers
// |result|. Any thread.
class RecordingElevatedLauncher : public ElevatedLauncher {
 public:
  explicit RecordingElevatedLauncher(bool result = true) : result_(result) {}
  bool Start(const std::vector<std::string>& argv) override;
  // Records |argv| among the starts and answers |run_answer| (by default
  // the program exited with 1).
  ElevatedRun Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) override;
  void set_run_answer(ElevatedRun answer);
  std::vector<std::vector<std::string>> starts() const;

 private:
  const bool result_;
  ElevatedRun run_answer_{ElevatedRun::kExited, 1};  // Guarded by lock_.
  mutable std::mutex lock_;
  std::vector<std::vector<std::string>> starts_;  // Guarded by lock_.
};

// The launcher in use; |launcher| null puts the default back. Not owned.
void SetElevatedLauncher(ElevatedLauncher* launcher);
ElevatedLauncher* GetElevatedLauncher();

// Empty when |path| is an existing regular file that only root can change:
// it and every folder above it are owned by root and writable by neither
// group nor others (a folder with the sticky bit, as /tmp, may be, since
// only an entry's owner may replace it there). Otherwise why not.
std::string ElevationUnsafeReason(const std::string& path);

// Checks |argv|[0] as above, then hands |argv| to the launcher in use.
ElevatedResult LaunchElevated(const std::vector<std::string>& argv, std::string* why = nullptr);

// Checks |argv|[0] as above, then runs it through the launcher in use and
// waits at most |timeout|; |*why| (may be null) says why it did not run.
ElevatedRun RunElevated(const std::vector<std::string>& argv,
                        std::chrono::milliseconds timeout,
                        std::string* why = nullptr);

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_PROCESS_H_
