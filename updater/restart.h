// Starting the program again after an update, as the user who asked for it:
// the updater runs as root through pkexec, which names that user in
// PKEXEC_UID. A child of a child (so the program is nobody's child here)
// takes the user's groups, group and user id, leaves root for good, gets a
// clean environment of the user's own, repairs the user's shortcuts and
// runs bin/<exe> with "update.exe". Without a valid PKEXEC_UID nothing is
// started.
//
// Also the removal of the cache folder. Any thread.
#ifndef UPDATER_RESTART_H_
#define UPDATER_RESTART_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace updater {

// The uid of |text| (PKEXEC_UID): digits only, within uid_t, a user of the
// password database. False otherwise.
bool ParseUserId(const char* text, uid_t* uid);

// The environment the restarted program gets: HOME, USER, LOGNAME and SHELL
// of the user's entry, a fixed PATH, and of |current| only the display,
// locale, time-zone, session-bus, XDG base and temporary folders, the
// sanitizers' settings and the VSKA_ settings the installation's tests run
// the program with.
std::vector<std::string> RestartEnvironment(uid_t uid, char** current);

// The shortcut text of bin/<exe> under |install_dir|.
std::string DesktopEntryText(const std::string& install_dir,
                             const std::string& exe,
                             const std::string& display_name);

// Starts |install_dir|/bin/|exe| "update.exe" as the user of PKEXEC_UID,
// first writing the shortcut |shortcut_name| (a .desktop file) anew in the
// user's desktop folder (when there is one) and menu folder. False with
// |*why| when there is no such user or the start failed; |*started| (may
// be null) receives the new process id.
bool RunMainProgram(const std::string& install_dir,
                    const std::string& exe,
                    const std::string& display_name,
                    const std::string& shortcut_name,
                    std::string* why,
                    pid_t* started = nullptr);

// Removes |folder| and everything in it, never following a link. False
// when it is not a folder or something could not be removed.
bool DeleteCacheFolder(const std::string& folder);

}  // namespace updater

#endif  // UPDATER_RESTART_H_
