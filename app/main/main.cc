// The main program, built once per edition (VSKAControl, VSKATrial): the one
// place where the modules are put together. The edition's data folder word
// is set before any folder is used; before anything else runs, the main
// window gets the factory of the real main panel, the pages the shared
// page-command handler, the control factory the grid hosts' creators and
// the grids the program's shell services. The
// command line is the arguments after the program name joined by single
// blanks.
#include <string>

#include "app/main/grid_shell_services.h"
#include "app/main/panel/frame_command_services.h"
#include "app/main/panel/hs_list_page.h"
#include "app/main/process_entry.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

int main(int argc, char** argv) {
  sysapi::SetProductFolderName(edition::AppDataFolderWord());
  mainpanel::RegisterWithMainFrame();
  mainpanel::InstallSharedPageCommands();
  mainpanel::SupplyGridControlCreators();
  app::BindGridShellServices();
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1)
      line += ' ';
    line += argv[i];
  }
  return app::VskaMain(sysapi::Utf8ToWide(line));
}
