// The main program, built once per edition (VSKAControl, VSKATrial): the one
// place where the modules are put together. The edition's data folder word
// is set before any folder is used; before anything else runs, the main
// window gets the factory of the real main panel, the pages the shared
// page-command handler, the control factory the grid hosts' creators and
// the grids the program's shell services, and the data center its market
// store: the bridge over the store engine, which takes the lookups and the
// quote merges of the pushes and whole-market blocks, so pushed quotes
// reach the store's records and the "stockHq" answers. The command line is
// the arguments after the program name joined by single blanks.
#include <string>

#include "app/main/grid_shell_services.h"
#include "app/main/panel/frame_command_services.h"
#include "app/main/panel/hs_list_page.h"
#include "app/main/process_entry.h"
#include "app/store/market_store_bridge.h"
#include "datacenter/market_store_iface.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

int main(int argc, char** argv) {
  sysapi::SetProductFolderName(edition::AppDataFolderWord());
  mainpanel::RegisterWithMainFrame();
  mainpanel::InstallSharedPageCommands();
  mainpanel::SupplyGridControlCreators();
  app::BindGridShellServices();
  static data_center::CPTDBMarketStore store;  // over CPTDBEngine::GetInstance()
  data_center::SetMarketStore(&store);
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1)
      line += ' ';
    line += argv[i];
  }
  return app::VskaMain(sysapi::Utf8ToWide(line));
}
