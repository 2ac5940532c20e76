// VSKAControl: the main program. The command line is the arguments after
// the program name joined by single blanks.
#include <string>

#include "app/main/process_entry.h"
#include "platform/sysapi/encoding.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1)
      line += ' ';
    line += argv[i];
  }
  return app::VskaMain(sysapi::Utf8ToWide(line));
}
