/*
 * Turns catalogue text into entries that hold a name, settings, parameters and formula source.
 * LoadCatalogueFolder reads the .zbf files of one folder in sorted order and passes each to
 * ParseCatalogue, a line-by-line state machine driven by the flags open, broken and in_source.
 * Errors are collected as text instead of ending the load: a faulty entry is dropped and parsing
 * resumes at the next header. Formula source is gathered verbatim here, not compiled.
 */
#include "platform/quantcore/formula_catalogue.h"
#include "platform/sysapi/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace quantcore {
namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
    ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
    --e;
  return s.substr(b, e - b);
}

// The whole trimmed text has to be a number: "5x" fails because parsing stops at the x. errno is
// cleared first since strtod sets it on a range error but does not reset it on success.
bool ParseFloat(const std::string& text, float* out) {
  const std::string t = Trim(text);
  if (t.empty())
    return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(t.c_str(), &end);
  if (end == nullptr || *end != '\0' || errno != 0)
    return false;
  *out = static_cast<float>(v);
  return true;
}

bool ParseUnsigned(const std::string& text, uint32_t* out) {
  const std::string t = Trim(text);
  if (t.empty())
    return false;
  char* end = nullptr;
  errno = 0;
  // Base 0 lets the prefix choose the notation: "16" and "0x10" both give 16, while "010" is octal
  // and gives 8.
  const unsigned long v = std::strtoul(t.c_str(), &end, 0);
  if (end == nullptr || *end != '\0' || errno != 0 || v > 0xFFFFFFFFul)
    return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

bool ParseParam(const std::string& value, ParamSpec* p, std::string* why) {
  std::vector<std::string> parts;
  std::stringstream ss(value);
  std::string part;
  while (std::getline(ss, part, ','))
    parts.push_back(Trim(part));
  // Exactly four fields are required, so "N, 5, 1, 100" passes and "N, 5" does not. An empty name
  // is refused as well.
  if (parts.size() != 4 || parts[0].empty()) {
    *why = "a parameter is \"name, default, lowest, highest\"";
    return false;
  }
  p->name = parts[0];
  if (!ParseFloat(parts[1], &p->default_value) || !ParseFloat(parts[2], &p->min_value) ||
      !ParseFloat(parts[3], &p->max_value)) {
    *why = "parameter " + p->name + ": its values must be numbers";
    return false;
  }
  if (p->min_value > p->max_value || p->default_value < p->min_value ||
      p->default_value > p->max_value) {
    *why = "parameter " + p->name + ": the default must lie within lowest and highest";
    return false;
  }
  return true;
}

}  // namespace

std::vector<CatalogueEntry> ParseCatalogue(const std::string& text,
                                           const std::string& file,
                                           std::vector<std::string>* errors) {
  std::vector<CatalogueEntry> entries;
  std::istringstream in(text);
  std::string raw;
  int line_no = 0;
  CatalogueEntry current;
  bool open = false;       // inside an entry
  bool broken = false;     // the open entry had an error
  bool in_source = false;  // reading its source
  auto error = [&](int line, const std::string& message) {
    errors->push_back(file + ":" + std::to_string(line) + ": " + message);
  };
  // Ends the current entry, if there is one, and resets the state for the next. A broken entry is
  // dropped without a second message, as its error has already been reported.
  auto close = [&]() {
    if (open && !broken) {
      if (!in_source)
        error(current.line, "formula " + current.name + " has no \"source =\"");
      else
        entries.push_back(current);
    }
    open = broken = in_source = false;
    current = CatalogueEntry();
  };
  while (std::getline(in, raw)) {
    ++line_no;
    // A byte order mark would hide a '[' at the start of the first line, so it is removed before
    // the header test.
    if (line_no == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0)
      raw.erase(0, 3);
    if (!raw.empty() && raw.back() == '\r')
      raw.pop_back();
    // Tested before the source branch, because a '[' in the first column is what ends a source. An
    // indented '[' does not count as a header and stays part of the source.
    if (!raw.empty() && raw[0] == '[') {
      close();
      const size_t end = raw.find(']');
      const std::string name = end == std::string::npos ? "" : Trim(raw.substr(1, end - 1));
      // The name test comes first, so end + 1 is not evaluated when the ']' is missing. "[MA]"
      // gives MA; "[MA] x" is refused for the text after the bracket.
      if (name.empty() || Trim(raw.substr(end + 1)) != "") {
        error(line_no, "an entry starts with \"[name]\"");
        // Marked as open and broken, so the lines below the bad header are skipped quietly instead
        // of each being reported as text outside an entry.
        open = broken = true;
        continue;
      }
      open = true;
      current.name = name;
      current.file = file;
      current.line = line_no;
      continue;
    }
    // Source lines skip the trimming and the '#' test below, so blank lines and indentation
    // survive and line numbers inside the source stay true.
    if (in_source) {
      current.source += raw;
      current.source += '\n';
      continue;
    }
    const std::string t = Trim(raw);
    if (t.empty() || t[0] == '#')
      continue;
    if (!open) {
      error(line_no, "text outside an entry");
      continue;
    }
    if (broken)
      continue;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) {
      error(line_no, "expected \"key = value\"");
      broken = true;
      continue;
    }
    const std::string key = Trim(t.substr(0, eq));
    const std::string value = Trim(t.substr(eq + 1));
    if (key == "kind") {
      uint32_t k = 0;
      if (!ParseUnsigned(value, &k) || k > 32767) {
        error(line_no, "kind must be a number from 0 to 32767");
        broken = true;
      }
      current.kind = static_cast<int16_t>(k);
    } else if (key == "flags") {
      if (!ParseUnsigned(value, &current.flags)) {
        error(line_no, "flags must be a number");
        broken = true;
      }
    } else if (key == "param") {
      ParamSpec p;
      std::string why;
      if (!ParseParam(value, &p, &why)) {
        error(line_no, why);
        broken = true;
      } else {
        current.params.push_back(p);
      }
    } else if (key == "description") {
      // Repeated description keys add lines: "a" followed by "b" gives "a\r\nb".
      if (!current.description.empty())
        current.description += "\r\n";
      current.description += value;
    } else if (key == "source") {
      if (!value.empty()) {
        error(line_no, "the source starts on the line after \"source =\"");
        broken = true;
      }
      in_source = true;
      current.source_line = line_no + 1;
    } else {
      error(line_no, "unknown key \"" + key + "\"");
      broken = true;
    }
  }
  // No header follows the last entry, so it has to be closed here or it would be lost.
  close();
  return entries;
}

std::vector<CatalogueEntry> LoadCatalogueFolder(const std::string& folder,
                                                std::vector<std::string>* errors) {
  namespace fs = std::filesystem;
  std::vector<CatalogueEntry> all;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    errors->push_back(folder + ": no formula folder");
    return all;
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".zbf")
      files.push_back(e.path());
  // Directory order is unspecified. Sorting makes the order of entries repeatable, and with it the
  // formula ids and which of two duplicates is kept.
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    std::string text;
    if (!sysapi::ReadFileToString(path.string(), &text)) {
      errors->push_back(path.string() + ": cannot be read");
      continue;
    }
    std::vector<CatalogueEntry> entries = ParseCatalogue(text, path.filename().string(), errors);
    all.insert(all.end(), std::make_move_iterator(entries.begin()),
               std::make_move_iterator(entries.end()));
  }
  return all;
}

}  // namespace quantcore
