/*
 * Loads the hot-sector files into memory and answers lookups from there. Two binary files of
 * fixed-size change records fill the day list and a history grouped by date, both through
 * ReadHotSectorChanges, while an XML file fills two tables: group to sub-group names, and
 * sub-group to member securities. A caller goes from a group through SubGroups to Sectors. The
 * tables belong to one shared instance whose methods take no lock, so loading and reading have to
 * be kept apart by the callers.
 */
#include "app/store/hot_sector_data.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/xmlkit/xml_file.h"

namespace data_center {

namespace {

// Assembles the value byte by byte, so the result does not depend on the host's byte order or on
// alignment: bytes 10 27 00 00 (hex) give 10000. The caller ensures that at + 4 does not pass the
// end.
int32_t Int32At(std::string_view bytes, size_t at) {
  uint8_t b[4];
  std::memcpy(b, bytes.data() + at, 4);
  return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                              uint32_t{b[3]} << 24);
}

// Returns false only if the file cannot be opened. An empty file succeeds with an empty string, so
// callers that need data test for that themselves.
bool ReadWhole(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

// Decodes every whole record even when the input is cut, and reports the leftover bytes by
// returning false. False therefore does not mean that |out| is empty.
bool ReadHotSectorChanges(std::string_view bytes, std::vector<HotSectorChange>* out) {
  out->clear();
  const size_t whole = bytes.size() / kHotSectorRecordSize;
  out->reserve(whole);
  for (size_t i = 0; i < whole; ++i) {
    const size_t at = i * kHotSectorRecordSize;
    HotSectorChange c;
    const MarketCode mc = MarketCodeFromSecurityId(Int32At(bytes, at));
    c.market = mc.market;
    c.code = mc.code;
    c.date = Int32At(bytes, at + 4);
    // Four values follow the id and date, in units of 0.0001: 12345 becomes 1.2345.
    for (size_t k = 0; k < 4; ++k)
      c.values[k] = Int32At(bytes, at + 8 + 4 * k) * 0.0001;
    out->push_back(std::move(c));
  }
  return bytes.size() % kHotSectorRecordSize == 0;
}

HotSectorData* HotSectorData::GetInstance() {
  static HotSectorData data;
  return &data;
}

// Emptying the tables also makes the next LoadFolderOnce read its files again.
void HotSectorData::Clear() {
  day_.clear();
  history_.clear();
  groups_.clear();
  sectors_.clear();
}

// The old list is dropped before reading, so a missing or empty file leaves no day data. A cut
// file returns false but keeps its whole records.
bool HotSectorData::LoadDayFile(const std::string& path) {
  std::string bytes;
  day_.clear();
  if (!ReadWhole(path, &bytes) || bytes.empty()) {
    fw::log::LogInfo("data_center::BlockFileData::ReadFile%s length 0", path.c_str());
    return false;
  }
  const bool whole = ReadHotSectorChanges(bytes, &day_);
  if (!whole)
    fw::log::LogError("[HotSectorData] day file %s is cut: %u bytes, not whole records",
                      path.c_str(), static_cast<unsigned>(bytes.size()));
  return whole;
}

bool HotSectorData::LoadHistoryFile(const std::string& path) {
  std::string bytes;
  history_.clear();
  if (!ReadWhole(path, &bytes) || bytes.empty())
    return false;
  std::vector<HotSectorChange> all;
  const bool whole = ReadHotSectorChanges(bytes, &all);
  if (!whole)
    fw::log::LogError("[HotSectorData] history file %s is cut: %u bytes", path.c_str(),
                      static_cast<unsigned>(bytes.size()));
  // Groups by date, keeping file order within a day. The move only binds a reference here, so
  // c.date is still intact when it is used as the key.
  for (HotSectorChange& c : all)
    history_[c.date].push_back(std::move(c));
  return whole;
}

// An unreadable file leaves the loaded tables as they were, whereas text that fails to parse
// clears them.
bool HotSectorData::LoadGroupsFile(const std::string& path) {
  std::string text;
  if (!ReadWhole(path, &text))
    return false;
  return LoadGroupsText(text);
}

bool HotSectorData::LoadGroupsText(std::string_view xml) {
  groups_.clear();
  sectors_.clear();
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size()))
    return false;
  // Names are kept in GBK, as the store's other texts.
  for (pugi::xml_node group : doc.child("HotSectorGroups").children("HotSectorGroup")) {
    // Groups that share a name are merged into one entry, because the lookup reuses an existing
    // key.
    std::vector<std::string>& subs = groups_[sysapi::Utf8ToGbk(group.attribute("name").value())];
    for (pugi::xml_node sub : group.children("SubGroup")) {
      const std::string name = sysapi::Utf8ToGbk(sub.attribute("name").value());
      subs.push_back(name);
      // Sub-groups are keyed by name alone, without their group. If two groups contain the same
      // sub-group name, both list it and their members are pooled.
      std::vector<HotSectorMember>& members = sectors_[name];
      for (pugi::xml_node sector : sub.children("HotSector")) {
        const MarketCode mc = MarketCodeFromSecurityId(sector.text().as_int());
        members.push_back({mc.market, mc.code});
      }
    }
  }
  return true;
}

// Emptiness serves as the "not loaded yet" mark, so a load that failed or found nothing is tried
// again on the next call. |folder| must end with a separator, as the file names are appended
// directly.
void HotSectorData::LoadFolderOnce(const std::string& folder) {
  if (sectors_.empty() && LoadGroupsFile(folder + "HotSectorGroup.xml"))
    fw::log::LogInfo("[HotSectorData] %u hot-sector sub-groups",
                     static_cast<unsigned>(sectors_.size()));
  if (history_.empty())
    LoadHistoryFile(folder + "HotSector_PxChgRatio_His.dat");
}

// Returns a copy, empty for an unknown name. The key has to be GBK, the encoding LoadGroupsText
// stores.
std::vector<std::string> HotSectorData::SubGroups(const std::string& group) const {
  auto it = groups_.find(group);
  return it == groups_.end() ? std::vector<std::string>() : it->second;
}

std::vector<HotSectorMember> HotSectorData::Sectors(const std::string& sub_group) const {
  auto it = sectors_.find(sub_group);
  return it == sectors_.end() ? std::vector<HotSectorMember>() : it->second;
}

}  // namespace data_center
