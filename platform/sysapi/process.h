// Processes: start a program with an argument vector (never through a
// shell), look processes up by executable name, wait for one with a time
// limit and end one by id. All functions are safe on any thread.
#ifndef PLATFORM_SYSAPI_PROCESS_H_
#define PLATFORM_SYSAPI_PROCESS_H_

#include <chrono>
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

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_PROCESS_H_
