// The shell's shared page-command handler: the commands a hosted page sends
// that the frame or panel showing it leaves to the common handling. While a
// main panel exists they go to it (IPageCommandSink, found behind
// global::MainPanelPageHandler); before it (the login window's pages) and
// after it a handler of their own takes them, whose web pages open in the
// main panel's pop-up once there is one and whose web tags, login window
// and online service are not there yet.
//
// Threads: UI thread only.
#ifndef APP_MAIN_PANEL_SHARED_PAGE_COMMANDS_H_
#define APP_MAIN_PANEL_SHARED_PAGE_COMMANDS_H_

namespace mainpanel {

// Sets the shared page-command handler (global::SetSharedPageCommandHandler)
// for the life of the process; the program calls it once at start, before
// the first window.
void InstallSharedPageCommands();

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_SHARED_PAGE_COMMANDS_H_
