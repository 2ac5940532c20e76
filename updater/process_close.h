// Closing the program before its files are replaced: every process whose
// executable (/proc/<pid>/exe) is the installation's bin/<exe> (and, when a
// parent is named, whose parent runs bin/<parent>) gets SIGTERM through a
// pidfd, so the id cannot pass to another process meanwhile; all of them
// get the shutdown time together, and those still running then get
// SIGKILL. Processes of other executables are never signalled.
//
// Any thread.
#ifndef UPDATER_PROCESS_CLOSE_H_
#define UPDATER_PROCESS_CLOSE_H_

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace updater {

struct CloseTimings {
  std::chrono::milliseconds shutdown{12000};   // After SIGTERM.
  std::chrono::milliseconds after_kill{2000};  // After SIGKILL.
};

// The running processes of |bin_folder|/|exeName| (and of a parent running
// |bin_folder|/|parentExeName| when that is not empty), ascending; never the
// calling process.
std::vector<pid_t> FindInstalledProcesses(const std::string& bin_folder,
                                          const std::string& exeName,
                                          const std::string& parentExeName);

// The close request to one process, held by its pidfd: SIGTERM, which the
// program answers with its shutdown (the Windows build posted WM_CLOSE to
// its windows). False when it could not be sent.
bool CloseAppWindowsProc(int pidfd);

// Closes them all as above. True when none is left running (also when none
// ran); false when one survived SIGKILL. |*closed| (may be null) receives
// the ids that were asked to end.
bool KillProcessByName(const std::string& bin_folder,
                       const std::string& exeName,
                       const std::string& parentExeName,
                       const CloseTimings& timings,
                       std::vector<pid_t>* closed = nullptr);

}  // namespace updater

#endif  // UPDATER_PROCESS_CLOSE_H_
