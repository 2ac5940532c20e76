#ifndef APP_STORE_BLOCK_FILE_DATA_H_
#define APP_STORE_BLOCK_FILE_DATA_H_

// BlockFileData: the sector ("block") data of the block folder: the blocks
// of each category, the stocks of each block, each stock's industry and
// blocks, the index samples, the industry parent/child relation and the
// day-statistics files of the analysis panels.
//
// Any thread. Parsing runs without the lock into fresh tables, which are
// swapped in under the exclusive |lock_|; lookups copy out under the shared
// lock. The code-known callback is called only while no lock is held.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "datacenter/stock_hq_record.h"

namespace data_center {

struct BlockItem {
  std::string code;  // six-digit block code
  std::string name;  // GBK
  bool operator==(const BlockItem&) const = default;
};

using DayStatRecord = std::array<char, 24>;

struct StarChartPoint {
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  bool operator==(const StarChartPoint&) const = default;
};

struct StockTag {
  bool margin = false;      // in block "880319"
  bool sh_connect = false;  // in block "880311"
  bool sz_connect = false;  // in block "880308"
};

class BlockFileData {
 public:
  // Tells whether the market store lists a code (a block known to the store
  // is listed in its category).
  using CodeKnown = std::function<bool(int16_t market, const std::string& code)>;

  static BlockFileData* GetInstance();
  BlockFileData();
  ~BlockFileData();
  BlockFileData(const BlockFileData&) = delete;
  BlockFileData& operator=(const BlockFileData&) = delete;

  // Set before the object is shared.
  void SetCodeKnown(CodeKnown code_known) { code_known_ = std::move(code_known); }
  void SetDirs(const std::wstring& home_dir, const std::wstring& cache_dir);
  const std::wstring& cache_dir() const { return cache_dir_; }

  // Copies missing cache files from the home folder; true.
  bool SyncBlockFile();
  // Empties every table and reads the ten files; true when every file that
  // exists was read and parsed.
  bool LoadData();
  // Reads one file of the file table again; a name not in the table does
  // nothing and is a success. False when the file failed to read or parse
  // (its tables then keep what they held).
  bool ReloadFile(const std::wstring& name);
  static bool IsBlockFile(const std::wstring& name);

  size_t GetBlks(const std::string& category_code, std::vector<BlockItem>* out) const;
  size_t GetBlks(const std::vector<std::string>& category_codes, std::vector<BlockItem>* out) const;
  size_t GetBlksByBlkCodes(const std::vector<std::string>& block_codes,
                           std::vector<BlockItem>* out) const;
  size_t GetStks(const std::string& block_code, std::vector<MarketCode>* out) const;
  // True with |*out| replaced by the block's stocks (possibly none) when the
  // block table holds |block_code|; false, quietly and with |*out| as it
  // was, otherwise.
  bool FindBlockStocks(const std::string& block_code, std::vector<MarketCode>* out) const;
  size_t GetIndexStks(const std::string& index_id, std::vector<MarketCode>* out) const;
  int32_t GetBlockType(const std::string& block_code) const;
  bool GetIndustryByCode(int16_t market, const std::string& code, std::string* name) const;
  bool GetBlocksByCode(int16_t market,
                       const std::string& code,
                       std::vector<std::string>* blocks) const;
  size_t GetSubSectors(const std::string& parent, std::vector<BlockItem>* out) const;
  StockTag GetStockTag(int16_t market, const std::string& code) const;
  // The members of block |key| of block group |block_id| (2 Hong Kong,
  // 8 US, 10 funds, 17 forex) from "global_block_list.txt", in the file's
  // order; none for an unknown group or block. The file is GBK text, one
  // block a line: group, block id and the members ("market:code" separated
  // by commas), separated by tabs; a line that does not parse is skipped.
  size_t GetBlockList(int32_t block_id, const std::string& key, std::vector<MarketCode>* out) const;
  // The margin table: no file fills it; always false.
  bool GetRZRQInfo(int16_t market, const std::string& code, std::string* info) const;

  // Day statistics lists 0-3, percent statistics of file index 0-2 and the
  // star-chart history of a code, as copies.
  std::vector<DayStatRecord> GetDayStatList(int which) const;
  std::map<int32_t, std::vector<DayStatRecord>> GetPercentStats(int file_index) const;
  std::vector<StarChartPoint> GetStarChartHistory(const std::string& code) const;

 private:
  struct SectorTables;
  struct Tables;
  bool ParseFile(int kind, const std::wstring& path, Tables* tables) const;
  bool ParseHSBlockData(const std::wstring& path, SectorTables* out) const;
  bool ParseHSBlockSWRelationData(const std::wstring& path,
                                  std::map<std::string, std::vector<BlockItem>>* out) const;
  bool ParseHSIndexCfgData(const std::wstring& path,
                           std::map<std::string, std::vector<MarketCode>>* out) const;
  void MoveFileTables(int kind, Tables* from, Tables* to) const;

  std::wstring home_dir_;
  std::wstring cache_dir_;
  CodeKnown code_known_;
  mutable std::shared_mutex lock_;
  std::unique_ptr<Tables> tables_;  // Guarded by lock_.
};

}  // namespace data_center

#endif  // APP_STORE_BLOCK_FILE_DATA_H_
