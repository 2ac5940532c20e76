// Prints the formula plug-in's table as its registration hands it over.
//
//   extcalc_dump --table --csv [--plugin path/to/libExtCalc.so]
//
// Without --plugin the table comes from the plug-in code linked into this
// tool. The CSV has the columns of calc_plugin/tests/data/descriptors.csv and
// the help texts, in UTF-8.

#include <cstdio>
#include <cstring>
#include <string>

#include "calc_plugin/tests/harness/plugin_api.h"
#include "calc_plugin/tests/harness/registry.h"
#include "calc_plugin/tests/harness/table_csv.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: extcalc_dump --table --csv [--plugin path/to/libExtCalc.so]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool table = false;
  bool csv = false;
  std::string plugin_path;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--table") == 0)
      table = true;
    else if (std::strcmp(argv[i], "--csv") == 0)
      csv = true;
    else if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc)
      plugin_path = argv[++i];
    else
      return Usage();
  }
  if (!table || !csv)
    return Usage();
  using extcalc::harness::Registry;
  Registry registry;
  if (plugin_path.empty()) {
    registry = Registry::FromPlugin(extcalc::harness::LinkedPlugin());
  } else {
    extcalc::harness::LoadedPlugin plugin(plugin_path);
    if (!plugin.api().ok()) {
      std::fprintf(stderr, "extcalc_dump: cannot load %s: %s\n", plugin_path.c_str(),
                   plugin.error().c_str());
      return 1;
    }
    registry = Registry::FromPlugin(plugin.api());
  }
  const std::string text = extcalc::harness::TableCsv(registry, true);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
