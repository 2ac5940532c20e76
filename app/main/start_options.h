#ifndef APP_MAIN_START_OPTIONS_H_
#define APP_MAIN_START_OPTIONS_H_

// The start-up steps that both the process entry and the application object
// use: the start switches of the command line and the embedded-browser
// start. Main thread only.

#include <string>

namespace app {

// Start flags (set once by InitCmdLine).
bool ClearBrowserCacheFlag();
bool ClearDataFlag();
// Reads the switches; may delete the user's data folder (clear-data flag).
void InitCmdLine(const std::wstring& command_line);
// For tests: both flags back to false.
void ResetStartFlagsForTesting();

// Starts the embedded browser through the process-wide engine. False when
// this process was a browser sub-process.
bool InitializeCef(bool clear_cache);

}  // namespace app

#endif  // APP_MAIN_START_OPTIONS_H_
