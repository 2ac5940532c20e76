// The names of one edition of the client, chosen by the updater's command
// line (edition code, exe-name flag): the file-server folder, the version
// query, the single-instance mutex, the program's executable names and its
// display and shortcut names. One updater build serves every edition.
//
// Filled once at start-up on the main thread, read-only afterwards.
#ifndef UPDATER_EDITION_PROFILE_H_
#define UPDATER_EDITION_PROFILE_H_

#include <string>
#include <vector>

namespace updater {

// The two addresses of the deployment (settings of the installation): the
// file server's root, ending in "/", and the version-query address, ending
// in "?".
struct UpdateEndpoints {
  std::wstring file_server_root;
  std::wstring version_query_url;
};

struct EditionProfile {
  std::wstring fileServerUrl;    // Root + the edition's path word.
  std::wstring versionQueryUrl;  // Query address + checkCode=N&clientCode=N.
  std::wstring mutexName;
  std::wstring mainExeName;    // The program in the installation's bin/.
  std::wstring secondExeName;  // The other exe name the list may carry.
  std::wstring displayName;    // The edition's menu folder and label.
  std::wstring shortcutName;   // "Corvel" + display name + ".desktop".
};

// The program's default exe name, under which any edition may run.
extern const wchar_t kDefaultExeName[];
// The browser sub-process closed before a replacement.
extern const wchar_t kBrowserExeName[];

// True when |code| (exact text) is an edition of the table.
bool IsListedEditionCode(const std::wstring& code);

// |args| are the command line's arguments after the program name. Fewer
// than three leave |*profile| empty and give false; otherwise the defaults,
// then the row of the edition code (argument 2) as the flag (argument 3 is
// exactly "1": the program runs under the default exe name) says. False
// for a code the table does not list (the defaults stay).
bool ParseEditionCommandLine(const std::vector<std::wstring>& args,
                             const UpdateEndpoints& endpoints,
                             EditionProfile* profile);

}  // namespace updater

#endif  // UPDATER_EDITION_PROFILE_H_
