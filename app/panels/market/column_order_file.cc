/*
 * Keeps the column order of each grid as a comma-separated id list in the "cols" attribute of an
 * XML element named by the grid's key. Reading yields that text, or "-1" when nothing is stored,
 * and ParseColumnOrder turns it into ids and rejects "-1". For saving, FormatColumnOrder makes the
 * text and WriteColumnOrder puts it into the file next to the other keys. MoveColumnId rearranges
 * the ids in between.
 */
#include "app/panels/market/column_order_file.h"

#include <pugixml.hpp>

#include <filesystem>
#include <sstream>
#include <system_error>

#include "base/log.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"
#include "platform/xmlkit/xml_file.h"

namespace market {
namespace {

constexpr char kRoot[] = "gridcolumnorder";

std::filesystem::path PathOf(const std::wstring& file) {
  return std::filesystem::path(sysapi::WideToUtf8(sysapi::NormalizeSeparators(file)));
}

// The "cols" of the element named |name| among |parent|'s children; null when absent.
const char* ColsOf(const pugi::xml_node& parent, const std::string& name) {
  // Null tells the caller to search on, while "-1" means the element exists without the attribute
  // and ends the search. The pointer belongs to the document and is valid only as long as that is.
  const pugi::xml_node e = parent.child(name.c_str());
  if (!e)
    return nullptr;
  const pugi::xml_attribute cols = e.attribute("cols");
  return cols ? cols.value() : "-1";
}

}  // namespace

std::string ReadColumnOrder(const std::wstring& file, const std::wstring& key) {
  pugi::xml_document doc;
  if (file.empty() || key.empty() || !xmlkit::LoadFile(PathOf(file).string(), &doc))
    return "-1";
  const std::string name = sysapi::WideToGbk(key);
  // A top-level element with this name wins over one below a root element.
  if (const char* cols = ColsOf(doc, name))
    return cols;
  for (const pugi::xml_node& root : doc.children(kRoot)) {
    if (const char* cols = ColsOf(root, name))
      return cols;
  }
  return "-1";
}

bool ParseColumnOrder(const std::string& cols, std::vector<int>* ids) {
  ids->clear();
  // A list needs at least one comma. The text of FormatColumnOrder ends in one, so a single id
  // "5," is accepted while "-1" is not.
  if (cols.find(',') == std::string::npos)
    return false;
  std::string spaced = cols;
  for (char& c : spaced) {
    if (c == ',')
      c = ' ';
  }
  std::istringstream in(spaced);
  int id = 0;
  // Stops at the first piece that is not a number: "3,7,x,9" gives 3 and 7.
  while (in >> id)
    ids->push_back(id);
  return !ids->empty();
}

std::string FormatColumnOrder(const std::vector<int>& ids) {
  std::string out;
  for (int id : ids)
    out += std::to_string(id) + ",";
  return out;
}

bool WriteColumnOrder(const std::wstring& file, const std::wstring& key, const std::string& cols) {
  if (file.empty() || key.empty())
    return false;
  const std::string name = sysapi::WideToGbk(key);
  const std::filesystem::path target = PathOf(file);
  pugi::xml_document doc;
  pugi::xml_node root;
  if (xmlkit::LoadFile(target.string(), &doc))
    root = doc.child(kRoot);
  // Reached when the file could not be loaded or has no such root; writing then starts with a new
  // document.
  if (!root) {
    xmlkit::NewDocument(&doc, "gb2312");
    root = doc.append_child(kRoot);
  }
  pugi::xml_node child = root.child(name.c_str());
  // An existing element is reused, so repeated saves don't pile up entries for one key.
  if (!child)
    child = root.append_child(name.c_str());
  pugi::xml_attribute attr = child.attribute("cols");
  if (!attr)
    attr = child.append_attribute("cols");
  attr.set_value(cols.c_str());

  std::error_code ec;
  // The old file is copied before the save replaces it. A failed copy is only logged and does not
  // stop the save.
  if (std::filesystem::exists(target, ec)) {
    std::filesystem::path backup = target;
    backup += ".bak";
    std::filesystem::copy_file(target, backup, std::filesystem::copy_options::overwrite_existing,
                               ec);
    if (ec)
      fw::log::LogInfo("market::WriteColumnOrder|no backup of %s", target.string().c_str());
  }
  if (!xmlkit::SaveFile(doc, target.string())) {
    fw::log::LogInfo("market::WriteColumnOrder|can not replace %s", target.string().c_str());
    return false;
  }
  return true;
}

// Moves the id at from to just behind the id at to, and returns false when an index is out of
// range or the id already stands there.
bool MoveColumnId(std::vector<int>* ids, int from, int to) {
  const int n = static_cast<int>(ids->size());
  if (from < 0 || from >= n || to < 0 || to >= n)
    return false;
  if (to + 1 < from) {
    const int id = (*ids)[static_cast<size_t>(from)];
    ids->erase(ids->begin() + from);
    // Moving left: in 1,2,3,4, from 3 to 0 gives 1,4,2,3.
    ids->insert(ids->begin() + to + 1, id);
    return true;
  }
  if (from < to) {
    const int id = (*ids)[static_cast<size_t>(from)];
    ids->erase(ids->begin() + from);
    // Moving right, the erase has shifted the target down by one, so inserting at to lands behind
    // it: in 1,2,3,4, from 0 to 2 gives 2,3,1,4.
    ids->insert(ids->begin() + to, id);
    return true;
  }
  return false;
}

}  // namespace market
