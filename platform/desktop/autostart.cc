/*
 * Keeps one desktop entry file per run value. No state is held between calls: the path is worked
 * out again from the environment each time, so a writer and a later reader meet at the same file
 * only while XDG_CONFIG_HOME and HOME stay unchanged. The quoting in QuoteExecArgument and the
 * unquoting loop in ReadAutoStartProgram are a pair and must change together.
 */
#include "platform/desktop/autostart.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace desktop {

namespace {

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // XDG treats a relative value as invalid, so it falls back to HOME just as an unset or empty one
  // does.
  if (xdg && xdg[0] == '/')
    return xdg;
  const char* home = std::getenv("HOME");
  return sysapi::JoinPath(home && home[0] ? home : "/tmp", ".config");
}

std::string AutoStartFolder() {
  return sysapi::JoinPath(ConfigHome(), "autostart");
}

}  // namespace

std::string AutoStartEntryPath(std::string_view run_value) {
  return sysapi::JoinPath(AutoStartFolder(), std::string(run_value) + ".desktop");
}

std::string QuoteExecArgument(std::string_view program) {
  std::string out = "\"";
  for (char c : program) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
    // be refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return std::string();
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

bool WriteAutoStartEntry(std::string_view run_value, std::string_view program) {
  if (program.empty() || run_value.empty())
    return false;
  // Accepted text has at least its two quotes, so an empty result can only mean refusal.
  std::string exec = QuoteExecArgument(program);
  if (exec.empty())
    return false;
  if (!sysapi::CreateDirectories(AutoStartFolder()))
    return false;
  const std::string entry = "[Desktop Entry]\nType=Application\nName=" + std::string(run_value) +
                            "\nExec=" + exec + "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  return sysapi::WriteFileAtomically(AutoStartEntryPath(run_value), entry);
}

bool RemoveAutoStartEntry(std::string_view run_value) {
  std::string path = AutoStartEntryPath(run_value);
  if (::unlink(path.c_str()) == 0)
    return true;
  // unlink also fails when the entry was already missing, which still counts as success here.
  return !AutoStartEntryExists(run_value);
}

bool AutoStartEntryExists(std::string_view run_value) {
  struct stat st;
  return ::stat(AutoStartEntryPath(run_value).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadAutoStartProgram(std::string_view run_value, std::string* program) {
  std::ifstream in(AutoStartEntryPath(run_value), std::ios::binary);
  if (!in)
    return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Exec=", 0) != 0)
      continue;
    std::string value = line.substr(5);
    std::string out;
    if (!value.empty() && value.front() == '"') {
      for (size_t i = 1; i < value.size(); ++i) {
        char c = value[i];
        // The escaped character is taken as it is, so \" does not end the value: "/opt/a\$b" reads
        // back as /opt/a$b.
        if (c == '\\' && i + 1 < value.size()) {
          out += value[++i];
        } else if (c == '"') {
          break;
        } else {
          out += c;
        }
      }
    } else {
      out = value;
    }
    *program = out;
    return true;
  }
  return false;
}

}  // namespace desktop
