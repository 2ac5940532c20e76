// The restarter Revive: started by the program when it restarts itself
// (bin/Revive <pid> <program path, blanks as "*"> <switch> <switch>), it
// waits for the old process to end, ends it when it does not, and starts
// the program again with "-proname=Revive.exe" and the two switches, which
// tell the new instance which caches to clear.
//
// Only the program's own process is waited for and ended: a process id that
// another executable holds now (the old process ended and the id was given
// again) counts as ended. The old process gets time for its shutdown: first
// the restart's own exit, then a SIGTERM and a further wait, and only then
// SIGKILL. A process already in its exit (it names no executable any more
// but still holds its files, the instance lock among them) is waited for
// until it has gone, without a signal.
//
// The program starts with an empty signal mask, every signal at its
// default action and no descriptors but 0, 1 and 2, whatever the restarter
// itself inherited.
#ifndef HELPERS_RESTARTER_H_
#define HELPERS_RESTARTER_H_

#include <sys/types.h>

#include <chrono>
#include <string>

namespace helpers {

struct RestarterTimings {
  // How long the old process may take to end by itself.
  std::chrono::milliseconds own_exit{3000};
  // After that, SIGTERM and how long its shutdown may take then.
  std::chrono::milliseconds after_term{12000};
  // After SIGKILL, how long the end may take to be seen.
  std::chrono::milliseconds after_kill{2000};
};

// The decimal process id of the first argument: leading white space and a
// sign allowed, reading stops at the first character that is not a digit;
// no digits, a value of 0 or less or beyond the largest process id give 0.
pid_t ParseProcessId(const char* text);

// "*" back to blanks (the program writes blanks as "*" so that the path
// stays one argument). Multi-byte UTF-8 sequences hold no "*" byte.
std::string RestoreBlanks(const std::string& path);

// True when |pid| runs the executable |path| now: /proc/<pid>/exe names it
// or is the same file.
bool ProcessRunsExecutable(pid_t pid, const std::string& path);

// True when |pid| has begun to exit or is a zombie (/proc/<pid>/stat).
bool ProcessIsEnding(pid_t pid);

// The restarter's work. argv[1..4] as above (further arguments ignored).
// Returns -1 for fewer than four arguments or a process id of 0 (nothing
// waited for or started), else 0. |*started| (may be null) receives the id
// of the new instance, or 0 when it could not be started (said on stderr;
// the exit code stays 0).
int RestarterMain(int argc, char** argv, const RestarterTimings& timings, pid_t* started);

}  // namespace helpers

#endif  // HELPERS_RESTARTER_H_
