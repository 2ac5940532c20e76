// The sector-positioning data of the market store: the change ratios of the
// hot sectors, board indices and the composite by time window, from the day
// file "HotSector_PxChgRatio.dat" (today) and the history file
// "HotSector_PxChgRatio_His.dat" (past days, by trading day), and the
// hot-sector groups of "HotSectorGroup.xml" (group -> sub-groups -> block
// securities).
//
// Both change files are records of six little-endian int32 (24 bytes, no
// header): security id, trading day yyyymmdd and the four windows' change
// ratios in units of 0.0001. A file whose length is not a whole number of
// records was cut: its whole records are read, never a byte past the end,
// and the reader says it was cut.
//
// UI thread only, like the store's other block tables.
#ifndef APP_STORE_HOT_SECTOR_DATA_H_
#define APP_STORE_HOT_SECTOR_DATA_H_

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace data_center {

struct HotSectorChange {
  int16_t market = 0;
  std::string code;  // six digits
  int32_t date = 0;
  std::array<double, 4> values{};  // by time window
};

inline constexpr size_t kHotSectorRecordSize = 24;

// The records of |bytes| in file order; false when the length is not a
// whole number of records (the whole ones are still read).
bool ReadHotSectorChanges(std::string_view bytes, std::vector<HotSectorChange>* out);

struct HotSectorMember {
  int16_t market = 0;
  std::string code;
};

class HotSectorData {
 public:
  static HotSectorData* GetInstance();

  // Reads the day file at |path| (replacing the day table; a missing or
  // empty file leaves it empty). False when the file is missing, empty or
  // cut; a cut file's whole records are kept.
  bool LoadDayFile(const std::string& path);
  // Reads the history file at |path| into the table by trading day.
  bool LoadHistoryFile(const std::string& path);
  // Reads "HotSectorGroup.xml" at |path|; false when it does not parse.
  bool LoadGroupsFile(const std::string& path);
  // The same from the document's text.
  bool LoadGroupsText(std::string_view xml);

  // Reads "HotSectorGroup.xml" and "HotSector_PxChgRatio_His.dat" from
  // |folder| (the block folder, ending in '/'), each only while its table
  // is still empty: the global data download put them there at login.
  void LoadFolderOnce(const std::string& folder);

  const std::vector<HotSectorChange>& day() const { return day_; }
  const std::map<int32_t, std::vector<HotSectorChange>>& history() const { return history_; }
  // The sub-group names of |group| in file order (empty when unknown).
  std::vector<std::string> SubGroups(const std::string& group) const;
  // The hot sectors of |sub_group| in file order.
  std::vector<HotSectorMember> Sectors(const std::string& sub_group) const;
  size_t sub_group_count() const { return sectors_.size(); }

  void SetDay(std::vector<HotSectorChange> day) { day_ = std::move(day); }
  void SetHistory(std::map<int32_t, std::vector<HotSectorChange>> h) { history_ = std::move(h); }
  void Clear();

 private:
  std::vector<HotSectorChange> day_;
  std::map<int32_t, std::vector<HotSectorChange>> history_;
  std::map<std::string, std::vector<std::string>> groups_;  // GBK names
  std::map<std::string, std::vector<HotSectorMember>> sectors_;
};

}  // namespace data_center

#endif  // APP_STORE_HOT_SECTOR_DATA_H_
