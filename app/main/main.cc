// The main program, built once per edition (VSKAControl, VSKATrial). The
// command line is the arguments after the program name joined by single
// blanks. The edition's data folder word is set before any folder is used.
#include <string>

#include "app/main/process_entry.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

int main(int argc, char** argv) {
  sysapi::SetProductFolderName(edition::AppDataFolderWord());
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1)
      line += ' ';
    line += argv[i];
  }
  return app::VskaMain(sysapi::Utf8ToWide(line));
}
