#ifndef APP_MAIN_START_OPTIONS_H_
#define APP_MAIN_START_OPTIONS_H_

// The start-up steps that both the process entry and the application object
// use: the start switches of the command line and the embedded-browser
// start. Main thread only.

#include <map>
#include <string>

namespace app {

// Start flags (set once by InitCmdLine).
bool ClearBrowserCacheFlag();
bool ClearDataFlag();
// Reads the switches; may delete the user's data folder (clear-data flag).
void InitCmdLine(const std::wstring& command_line);
// For tests: both flags back to false.
void ResetStartFlagsForTesting();

// The installation's browser settings, config/browser.ini:
//   [pinned_certificates]  host=PEM file (relative to the installation
//                          folder unless absolute): a certificate the pages
//                          trust for that host besides the system's trust
//   [devtools]             f12=1 lets F12 open the developer tools (off)
struct BrowserOptions {
  std::map<std::string, std::string> pinned_certificates;  // lower-case host
  bool devtools_by_f12 = false;
};
BrowserOptions ReadBrowserOptions(const std::string& ini_path, const std::string& install_dir);

// Starts the embedded browser through the process-wide engine: the engine
// settings (log, languages, the cache folder of CCefWebBrower, the pinned
// certificates), the domain pair of the page addresses, the rule that only
// frames on the service domains get the token, and the relay window. False
// when this process was a browser sub-process.
bool InitializeCef(bool clear_cache);

}  // namespace app

#endif  // APP_MAIN_START_OPTIONS_H_
