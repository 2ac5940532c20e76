/*
 * Loads a fixed set of block, index and statistics files from a cache directory into in-memory
 * tables and answers lookups from them. Loading looks a file name up in FileTable, reads and
 * parses the file into a private Tables without a lock, then installs the result under the
 * exclusive lock_. The getters take lock_ shared and copy results out, so no caller holds a
 * pointer into the tables. SetDirs has to come first; SyncBlockFile then fills gaps in the cache,
 * LoadData replaces all tables at once and ReloadFile replaces only those of one file.
 */
#include "app/store/block_file_data.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <string_view>

#include <rapidxml/rapidxml.hpp>

#include "app/store/cache_file.h"
#include "app/store/frozen_code_table.h"
#include "base/byte_order.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"

namespace data_center {

namespace {

// Tells ParseFile and MoveFileTables which tables a file fills. kPercent201 to kPercent203 must
// stay consecutive and in this order, because kind - kPercent201 is used as an array index.
enum FileKind {
  kSectorSample = 1,
  kDay002 = 20,
  kDay003 = 21,
  kPercent201 = 22,
  kPercent202 = 23,
  kPercent203 = 24,
  kSwRelation = 25,
  kStarChart = 29,
  kShIndex = 30,
  kSzIndex = 31,
  kGlobalBlocks = 32,
};

// Splits |text| at every |sep|.
std::vector<std::string> SplitText(const std::string& text, char sep) {
  // Empty parts are kept: "a,,b" gives three parts and an empty text gives one empty part, so the
  // result is never empty.
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    // At the last part |at| is npos, and npos - start is still large enough for substr to take the
    // whole rest of the text.
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos)
      return parts;
    start = at + 1;
  }
}

// "group<TAB>block id<TAB>market:code,market:code..." lines; a line without
// the three fields, with a group that is no positive number or a member
// without a market number and a code is skipped whole.
void ParseGlobalBlocks(const std::string& text,
                       std::map<int32_t, std::map<std::string, std::vector<MarketCode>>>* out) {
  // For example "7<TAB>X1<TAB>1:600000,0:000001" stores two members under group 7, block X1. A
  // later line with the same group and block replaces the earlier list instead of adding to it.
  for (std::string line : SplitText(text, '\n')) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    std::vector<std::string> fields = SplitText(line, '\t');
    if (fields.size() < 3 || fields[1].empty())
      continue;
    char* end = nullptr;
    const long group = std::strtol(fields[0].c_str(), &end, 10);
    // |end| has to reach the end of the field, so "7x" is refused as well as an empty field. The
    // upper bound keeps the cast to int32_t below exact.
    if (end == fields[0].c_str() || *end != '\0' || group <= 0 || group > 0x7fffffff)
      continue;
    std::vector<MarketCode> members;
    bool good = true;
    for (const std::string& member : SplitText(fields[2], ',')) {
      const size_t colon = member.find(':');
      // Refuses ":600000", "600000" and "1:". An empty third field also ends here, since it splits
      // into one empty member, so a block without members is not stored.
      if (colon == 0 || colon == std::string::npos || colon + 1 == member.size()) {
        good = false;
        break;
      }
      const long market = std::strtol(member.c_str(), &end, 10);
      // The number must stop exactly at the colon, which refuses "1x:600000". The range limit
      // makes the cast to int16_t lossless.
      if (end != member.c_str() + colon || market < 0 || market > 0x7fff) {
        good = false;
        break;
      }
      members.push_back({static_cast<int16_t>(market), member.substr(colon + 1)});
    }
    // Members are gathered in a local list and stored only if all of them were good, so a bad line
    // leaves an earlier entry for the same block as it was.
    if (good)
      (*out)[static_cast<int32_t>(group)][fields[1]] = std::move(members);
  }
}

// The complete list of files handled here. SyncBlockFile and LoadData walk it, while IsBlockFile
// and ReloadFile look names up in it, so a new file needs an entry here plus a case in both
// ParseFile and MoveFileTables.
const std::map<std::wstring, int>& FileTable() {
  static const std::map<std::wstring, int> kTable = {
      {L"sector_SecuritySample.xml", kSectorSample},
      {L"ude_day_900888002.dat", kDay002},
      {L"ude_day_900888003.dat", kDay003},
      {L"ude_percent_day_900888201.dat", kPercent201},
      {L"ude_percent_day_900888202.dat", kPercent202},
      {L"ude_percent_day_900888203.dat", kPercent203},
      {L"sector_sw_relation.xml", kSwRelation},
      {L"sector_star_chart_his_data.txt", kStarChart},
      {L"sh_index_sample.xml", kShIndex},
      {L"sz_index_sample.xml", kSzIndex},
      {L"global_block_list.txt", kGlobalBlocks},
  };
  return kTable;
}

// Category names (GBK) → category codes.
const std::map<std::string, std::string>& CategoryNames() {
  // The keys are converted to GBK once, on first use, because they are compared byte for byte with
  // attribute values taken raw from the XML. Several names may share a code: three of them map to
  // CYBK, so their blocks end up in one list.
  static const std::map<std::string, std::string> kNames = [] {
    const char* const kPairs[][2] = {
        {"行业板块", "HYBK"},       {"概念板块", "CONCEPT"},      {"地区板块", "DYBK"},
        {"风格板块", "FGBK"},       {"Corvel一级行业", "CYBK"},   {"Corvel二级行业", "CYBK"},
        {"Corvel三级行业", "CYBK"}, {"申万一级行业", "SWYJHYBK"}, {"申万二级行业", "SWEJHYBK"},
    };
    std::map<std::string, std::string> names;
    for (const auto& pair : kPairs)
      names[sysapi::Utf8ToGbk(pair[0])] = pair[1];
    return names;
  }();
  return kNames;
}

// Blocks with these names mark a property of a stock and belong to no category. ParseHSBlockData
// keeps their members but lists them under no category code.
bool IsTagBlockName(const std::string& gbk_name) {
  static const std::string kTags[] = {sysapi::Utf8ToGbk("融资融券"), sysapi::Utf8ToGbk("沪港通SH"),
                                      sysapi::Utf8ToGbk("深港通SZ")};
  for (const std::string& t : kTags) {
    if (gbk_name == t)
      return true;
  }
  return false;
}

// atoi yields 0 for text that does not start with a number, so such text is decoded as id 0 and
// not reported.
MarketCode DecodeIdText(const char* text) {
  return MarketCodeFromSecurityId(static_cast<int32_t>(std::atoi(text)));
}

// The whole file; false for a missing, unreadable, empty or cut file. A file that exists but
// cannot be used is refused (RejectStoreFile), so that its download comes again.
bool ReadFile(const std::wstring& path, std::vector<char>* bytes) {
  if (!FileExists(path))
    return false;
  std::vector<char> data;
  if (!ReadWholeFile(path, &data)) {
    RejectStoreFile(path, "unreadable");
    return false;
  }
  if (data.empty())
    fw::log::LogError(L"data_center::BlockFileData::ReadFile%s 长度为0", path.c_str());
  std::string reason;
  if (!CheckImportedBytes(path, data.data(), data.size(), &reason)) {
    RejectStoreFile(path, reason);
    return false;
  }
  // The caller's buffer is touched only after every check has passed; on failure it keeps its old
  // content.
  bytes->swap(data);
  return true;
}

// ReadFile for the files of 24-byte day records: a file that is no whole number of them is
// cut and refused too.
bool ReadWholeRecords(const std::wstring& path, std::vector<char>* bytes) {
  std::vector<char> data;
  if (!ReadFile(path, &data))
    return false;
  // For example 48 bytes are two records, while 50 bytes are refused whole instead of dropping the
  // last two bytes.
  if (data.size() % 24 != 0) {
    RejectStoreFile(path, "size is not a whole number of records");
    return false;
  }
  bytes->swap(data);
  return true;
}

// Returns null when the attribute is absent. The text lies in the buffer that was parsed, so it
// has to be copied before ParseXmlFile returns.
const char* Attr(rapidxml::xml_node<>* node, const char* name) {
  rapidxml::xml_attribute<>* a = node->first_attribute(name);
  return a ? a->value() : nullptr;
}

// Children of |parent| as the file format reads them: the first child named
// |name|, then every following sibling.
template <typename F>
void ForEachChild(rapidxml::xml_node<>* parent, const char* name, F f) {
  // next_sibling() is called without a name, so |f| can also get siblings with other names. The
  // callbacks therefore check the attributes or text they need and count a node without them as
  // skipped.
  for (rapidxml::xml_node<>* n = parent->first_node(name); n; n = n->next_sibling())
    f(n);
}

// Elements of the block files nest four deep; the parser below recurses once per level, so a
// file nesting deeper than this is refused before it is parsed.
constexpr int kMaxXmlDepth = 64;

// True when no element of |text| nests deeper than |max_depth|. A linear scan without
// recursion that skips comments, CDATA sections, declarations and quoted attribute values the
// way the parser does; where the two could differ it counts more levels, never fewer.
bool XmlDepthWithin(const char* text, size_t size, int max_depth) {
  const char* p = text;
  const char* const end = text + size;
  // Moves |p| just behind |terminator|, or to the end of the text if it does not occur, which ends
  // the scan for an unclosed construct.
  auto skip_past = [&](std::string_view terminator) {
    const std::string_view rest(p, static_cast<size_t>(end - p));
    const size_t at = rest.find(terminator);
    p = at == std::string_view::npos ? end : p + at + terminator.size();
  };
  auto starts = [&](std::string_view prefix) {
    return static_cast<size_t>(end - p) >= prefix.size() &&
           std::string_view(p, prefix.size()) == prefix;
  };
  int depth = 0;
  while (p < end) {
    if (*p != '<') {
      ++p;
      continue;
    }
    ++p;
    if (starts("/")) {
      // Stops at zero so that surplus closing tags cannot build up credit that would hide later
      // nesting.
      depth = depth > 0 ? depth - 1 : 0;
      skip_past(">");
    } else if (starts("!--")) {
      skip_past("-->");
    } else if (starts("![CDATA[")) {
      skip_past("]]>");
    } else if (starts("?")) {
      skip_past("?>");
    } else if (starts("!")) {
      // Has to be tested after the comment and CDATA forms, which also start with "!" but may
      // contain ">" before their real end.
      skip_past(">");
    } else {
      char quote = 0;
      char last = 0;
      // A ">" inside a quoted value does not end the tag: in <a b="x>y"> the scan goes on to the
      // second one.
      while (p < end && (quote != 0 || *p != '>')) {
        if (quote != 0) {
          if (*p == quote)
            quote = 0;
        } else if (*p == '"' || *p == '\'') {
          quote = *p;
        }
        // Remembers the character before the closing ">", which is how a self-closing tag is
        // recognised.
        last = *p++;
      }
      if (p < end)
        ++p;
      // A self-closing element opens no level. In "<a><b/></a>" the depth goes 1, 1, 0. With a
      // limit of 64, the 64th open level passes and the 65th is refused.
      if (last != '/' && ++depth > max_depth)
        return false;
    }
  }
  return true;
}

// Reads the XML file at |path| and hands its |root_name| element to |parse|, which counts the
// incomplete elements it skips in |*skipped|. A file without that element parses to nothing
// and |parse| is not called. Failures and skips are logged as |method| of BlockFileData.
template <typename F>
bool ParseXmlFile(const wchar_t* method, const std::wstring& path, const char* root_name, F parse) {
  std::vector<char> bytes;
  if (!ReadFile(path, &bytes)) {
    fw::log::LogError(L"[BlockFileData::%s] ReadFile fail,sFileFullPath:%s", method, path.c_str());
    return false;
  }
  // Has to run before the parse, because an exhausted stack is not an exception that the catch
  // below could handle.
  if (!XmlDepthWithin(bytes.data(), bytes.size(), kMaxXmlDepth)) {
    fw::log::LogError(L"[BlockFileData::%s] nesting deeper than %d,sPath:%s", method, kMaxXmlDepth,
                      path.c_str());
    RejectStoreFile(path, "elements nest deeper than " + std::to_string(kMaxXmlDepth));
    return false;
  }
  // The parser needs zero-terminated text. The terminator is added after the depth check so that
  // the check sees only the bytes of the file.
  bytes.push_back('\0');
  int skipped = 0;
  try {
    rapidxml::xml_document<> doc;
    // RapidXML parses in place: it writes into |bytes|, and names and values point into it.
    // |bytes| is declared outside the try block and so outlives |doc|.
    doc.parse<0>(bytes.data());
    rapidxml::xml_node<>* root = doc.first_node(root_name);
    // A missing root still counts as success, so the tables of this file are installed empty.
    if (!root)
      return true;
    parse(root, &skipped);
  } catch (const std::exception& e) {
    fw::log::LogError(L"[BlockFileData::%s] fail,sPath:%s,errorCode:%ld", method, path.c_str(),
                      static_cast<long>(errno));
    RejectStoreFile(path, std::string("XML does not parse: ") + e.what());
    return false;
  }
  // Skipped elements do not fail the file. They are counted and reported in a single line instead
  // of one per element.
  if (skipped > 0) {
    fw::log::LogWarning(L"[BlockFileData::%s] skip incomplete element,count:%d,sPath:%s", method,
                        skipped, path.c_str());
  }
  return true;
}

}  // namespace

// What the sector file is parsed into. Names and block codes are stored once and referred to by
// position, so the position tables and the vectors they index belong together and have to be
// replaced as one, as MoveFileTables does.
struct BlockFileData::SectorTables {
  // Category code to its blocks, plus the entry "ALL_BLOCK", which joins the lists of the
  // categories.
  std::map<std::string, std::vector<BlockItem>> categories;
  // Block code to its members in file order. Unlike the two per-stock tables, it keeps members of
  // markets other than 0 and 1 too.
  std::map<std::string, std::vector<MarketCode>> block_stocks;
  // A stock's industry name ("SH" / "SZ" + code): a position in
  // |industry_names|.
  FrozenCodeTable<std::string, uint32_t> industry;
  std::vector<std::string> industry_names;
  // A stock's blocks (by its id text): a run of |stock_block_list|, which
  // holds positions in |block_codes|.
  struct Run {
    // Index into |stock_block_list|, not into |block_codes|.
    uint32_t first = 0;
    uint32_t count = 0;
  };
  FrozenCodeTable<std::string, Run> stock_blocks;
  std::vector<uint32_t> stock_block_list;
  std::vector<std::string> block_codes;

  // Resolves a run in two steps, from list entry to position to code. With stock_block_list {0, 2,
  // 1}, the run {first 0, count 2} yields block_codes[0] and block_codes[2]. On the live tables
  // the caller must hold lock_.
  std::vector<std::string> BlocksOf(const Run& run) const {
    std::vector<std::string> codes;
    codes.reserve(run.count);
    for (uint32_t i = 0; i < run.count; ++i)
      codes.push_back(block_codes[stock_block_list[run.first + i]]);
    return codes;
  }
};

namespace {

// Every stock has a few of a few thousand blocks and one of a few hundred
// industries: the tables keep each name once and positions per stock.
uint32_t PositionOf(const std::string& text,
                    std::map<std::string, uint32_t>* positions,
                    std::vector<std::string>* texts) {
  // The size before the append is the position the new text will get, so the sequence A, B, A
  // returns 0, 1, 0. |positions| and |texts| must be used as a pair; appending to |texts|
  // elsewhere would leave that text without a known position.
  auto [it, added] = positions->try_emplace(text, static_cast<uint32_t>(texts->size()));
  if (added)
    texts->push_back(text);
  return it->second;
}

}  // namespace

// One full set of tables. Each member, or each slot of an array or of |index|, belongs to one
// file, which lets ReloadFile exchange the data of a single file. The set in tables_ is guarded by
// lock_; sets still being filled are local to one call and need no lock.
struct BlockFileData::Tables {
  SectorTables sector;
  // Market to index id to members. The key is 1 for the file of kind kShIndex and 0 for kSzIndex;
  // the index id is the text as it stands in the file.
  std::map<int16_t, std::map<std::string, std::vector<MarketCode>>> index;
  std::map<std::string, std::vector<BlockItem>> sub_sectors;
  // Slots 0 and 1 come from the kDay002 file, slots 2 and 3 from the kDay003 file.
  std::array<std::vector<DayStatRecord>, 4> day_stats;
  // One slot per kPercent file; within it, records are grouped by the integer in their first four
  // bytes.
  std::array<std::map<int32_t, std::vector<DayStatRecord>>, 3> percent_stats;
  std::map<std::string, std::vector<StarChartPoint>> star_chart;
  std::map<int32_t, std::map<std::string, std::vector<MarketCode>>> global_blocks;
};

BlockFileData* BlockFileData::GetInstance() {
  static BlockFileData instance;
  return &instance;
}

// tables_ is never null from here on: LoadData only swaps in another allocated set. The getters
// rely on this and find empty tables before the first load.
BlockFileData::BlockFileData() : tables_(std::make_unique<Tables>()) {}
// Defined here because deleting the Tables behind tables_ needs the complete type.
BlockFileData::~BlockFileData() = default;

// File names are appended to these strings directly, so both must end with a path separator.
// SyncBlockFile, LoadData and ReloadFile read them without taking lock_, so set them before any of
// these runs.
void BlockFileData::SetDirs(const std::wstring& home_dir, const std::wstring& cache_dir) {
  home_dir_ = home_dir;
  cache_dir_ = cache_dir;
}

bool BlockFileData::IsBlockFile(const std::wstring& name) {
  return FileTable().count(name) != 0;
}

// Fills only gaps: a file already in the cache stays, even if the home copy differs. A copy that
// fails is logged and the loop goes on, so the result is true in either case.
bool BlockFileData::SyncBlockFile() {
  for (const auto& [name, kind] : FileTable()) {
    std::wstring cache = cache_dir_ + name;
    if (FileExists(cache))
      continue;
    std::wstring home = home_dir_ + name;
    if (!CopyFileOver(home, cache)) {
      fw::log::LogWarning(
          L"[BlockFileData::SyncBlockFile] CopyFile fail,sBlockDataHomeDirFullPath:%s,"
          L"sBlockDataCacheFullPath:%s",
          home.c_str(), cache.c_str());
    }
  }
  return true;
}

// Works in three phases: the XML walk collects rows in file order, the rows are then packed into
// the frozen per-stock tables, and last the blocks are sorted into categories. It writes only to
// |out|, which may be partly filled on failure, so callers discard it then.
bool BlockFileData::ParseHSBlockData(const std::wstring& path, SectorTables* out) const {
  // Blocks the store knows are looked up after the parse, without the lock.
  struct Pending {
    std::string category;
    MarketCode block;
    std::string name;
  };
  std::vector<Pending> pending;
  // Rows of the two per-stock tables in file order: industry (key, name
  // position) and membership (stock id text, block position).
  std::map<std::string, uint32_t> industry_positions;
  std::map<std::string, uint32_t> block_positions;
  std::vector<std::string> industry_keys;
  std::vector<uint32_t> industry_rows;
  std::vector<std::pair<std::string, uint32_t>> memberships;
  bool found_root = false;
  auto parse = [&](rapidxml::xml_node<>* root, int* skipped) {
    found_root = true;
    ForEachChild(root, "SecurityBlock", [&](rapidxml::xml_node<>* block) {
      const char* id = Attr(block, "BlockID");
      const char* name = Attr(block, "BlockName");
      const char* type = Attr(block, "BlockTypeName");
      if (!id || !name || !type) {
        ++*skipped;
        return;
      }
      MarketCode block_mc = DecodeIdText(id);
      std::string category;
      // A tag block skips the category step but still falls through to the member loop, so
      // GetStockTag can find it among a stock's blocks.
      if (!IsTagBlockName(name)) {
        auto it = CategoryNames().find(type);
        // A block of an unlisted type is dropped together with its members. It is not incomplete,
        // so it does not count as skipped.
        if (it == CategoryNames().end())
          return;
        category = it->second;
        pending.push_back({category, block_mc, name});
      }
      // Taken only once the block is known to be kept, so dropped blocks leave no code in
      // |block_codes|.
      const uint32_t block_at = PositionOf(block_mc.code, &block_positions, &out->block_codes);
      const bool is_industry = category == "HYBK";
      const uint32_t name_at =
          is_industry ? PositionOf(name, &industry_positions, &out->industry_names) : 0;
      ForEachChild(block, "Security", [&](rapidxml::xml_node<>* sec) {
        const char* text = sec->value();
        if (!text || !*text) {
          ++*skipped;
          return;
        }
        MarketCode mc = DecodeIdText(text);
        out->block_stocks[block_mc.code].push_back(mc);
        // The member is already in the block's own list at this point; the filter applies only to
        // the two per-stock tables below.
        if (mc.market != 0 && mc.market != 1)
          return;
        if (is_industry) {
          // Must be built the same way as the key in GetIndustryByCode: market 1 with code 600000
          // gives "SH600000".
          industry_keys.push_back((mc.market == 1 ? "SH" : "SZ") + mc.code);
          industry_rows.push_back(name_at);
        }
        // The key is the id text itself, not the decoded code, so one code in two markets stays
        // two stocks. GetBlocksByCode and GetStockTag rebuild this text from a market prefix and
        // the code.
        memberships.emplace_back(text, block_at);
      });
    });
  };
  if (!ParseXmlFile(L"ParseHSBlockData", path, "SecurityBlocks", parse))
    return false;
  // Returns before "ALL_BLOCK" is created, so after such a file GetBlksByBlkCodes reports that
  // entry as not found.
  if (!found_root)
    return true;
  // The member lists are kept as long as the tables: no spare capacity.
  for (auto& [block, stocks] : out->block_stocks)
    stocks.shrink_to_fit();
  out->industry =
      FrozenCodeTable<std::string, uint32_t>(std::move(industry_keys), std::move(industry_rows));
  out->industry_names.shrink_to_fit();
  // A stock's blocks in the order the file lists them.
  std::stable_sort(memberships.begin(), memberships.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  out->stock_block_list.reserve(memberships.size());
  std::vector<std::string> stocks;
  std::vector<SectorTables::Run> runs;
  // Turns the sorted rows into one run per stock. Rows (A,0), (A,2), (B,1) give stocks {A, B},
  // runs {0,2} and {2,1}, and the list {0, 2, 1}. This works only because the sort has put equal
  // ids next to each other.
  for (size_t i = 0; i < memberships.size(); ++i) {
    if (stocks.empty() || memberships[i].first != stocks.back()) {
      // Moving the id out is fine because later comparisons use stocks.back() and not this row
      // again.
      stocks.push_back(std::move(memberships[i].first));
      runs.push_back({static_cast<uint32_t>(out->stock_block_list.size()), 0});
    }
    out->stock_block_list.push_back(memberships[i].second);
    ++runs.back().count;
  }
  // Releases the rows before the frozen table is built, so both need not be in memory together.
  memberships = {};
  out->stock_blocks =
      FrozenCodeTable<std::string, SectorTables::Run>(std::move(stocks), std::move(runs));
  out->block_codes.shrink_to_fit();
  for (const Pending& p : pending) {
    // Without a callback no block gets into a category and "ALL_BLOCK" stays empty. Block members
    // and the per-stock tables do not depend on this check.
    if (code_known_ && code_known_(p.block.market, p.block.code))
      out->categories[p.category].push_back({p.block.code, p.name});
  }
  // The entry is created even if it stays empty. The reference remains valid because map elements
  // do not move, and the loop below only uses find.
  std::vector<BlockItem>& all = out->categories["ALL_BLOCK"];
  all.clear();
  // This order is the order of "ALL_BLOCK". A block in two categories appears twice, and
  // GetBlksByBlkCodes returns the earlier one.
  for (const char* code : {"HYBK", "CONCEPT", "FGBK", "DYBK", "CYBK", "SWYJHYBK", "SWEJHYBK"}) {
    auto it = out->categories.find(code);
    if (it != out->categories.end())
      all.insert(all.end(), it->second.begin(), it->second.end());
  }
  return true;
}

bool BlockFileData::ParseHSBlockSWRelationData(
    const std::wstring& path,
    std::map<std::string, std::vector<BlockItem>>* out) const {
  auto parse = [&](rapidxml::xml_node<>* root, int* skipped) {
    ForEachChild(root, "Sector", [&](rapidxml::xml_node<>* sector) {
      const char* id = Attr(sector, "SectorID");
      if (!id) {
        ++*skipped;
        return;
      }
      // Sub-sectors are stored under the decoded code of the parent, which is the form
      // GetSubSectors expects, not the id text of the file. A sector without an id is skipped with
      // everything below it and counted once.
      std::string parent = DecodeIdText(id).code;
      ForEachChild(sector, "SubSector", [&](rapidxml::xml_node<>* sub) {
        const char* sub_id = Attr(sub, "SectorID");
        const char* name = Attr(sub, "Name");
        if (!sub_id || !name) {
          ++*skipped;
          return;
        }
        (*out)[parent].push_back({DecodeIdText(sub_id).code, name});
      });
    });
  };
  return ParseXmlFile(L"ParseHSBlockSWRelationData", path, "Sectors", parse);
}

bool BlockFileData::ParseHSIndexCfgData(const std::wstring& path,
                                        std::map<std::string, std::vector<MarketCode>>* out) const {
  auto parse = [&](rapidxml::xml_node<>* root, int* skipped) {
    ForEachChild(root, "SecurityBlock", [&](rapidxml::xml_node<>* block) {
      const char* id = Attr(block, "BlockId");
      if (!id) {
        ++*skipped;
        return;
      }
      // Creates the entry before any member is read, so an index without members is stored with an
      // empty list. The key stays the raw id text, and a repeated id appends to the same list.
      std::vector<MarketCode>& list = (*out)[id];
      ForEachChild(block, "Security", [&](rapidxml::xml_node<>* sec) {
        const char* text = sec->value();
        if (!text || !*text) {
          ++*skipped;
          return;
        }
        list.push_back(DecodeIdText(text));
      });
      list.shrink_to_fit();
    });
  };
  return ParseXmlFile(L"ParseHSIndexCfgData", path, "SecurityBlocks", parse);
}

// Writes only to |t| and takes no lock, so slow file work does not hold up readers. True may also
// mean that the file held nothing usable; after false the content of |t| may be partial and has to
// be thrown away.
bool BlockFileData::ParseFile(int kind, const std::wstring& path, Tables* t) const {
  switch (kind) {
    case kSectorSample:
      return ParseHSBlockData(path, &t->sector);
    case kSwRelation:
      return ParseHSBlockSWRelationData(path, &t->sub_sectors);
    case kShIndex:
      return ParseHSIndexCfgData(path, &t->index[1]);
    case kSzIndex:
      return ParseHSIndexCfgData(path, &t->index[0]);
    case kDay002:
    case kDay003: {
      std::vector<char> bytes;
      if (!ReadWholeRecords(path, &bytes))
        return false;
      for (size_t off = 0; off + 24 <= bytes.size(); off += 24) {
        DayStatRecord r;
        std::memcpy(r.data(), bytes.data() + off, 24);
        // The last four bytes of a record, little-endian, select the slot. A kDay002 file with the
        // values 1, 3 and 5 puts one record each into slots 0 and 1 and drops the third, as no
        // branch takes it.
        int32_t k = byte_order::ReadLe<int32_t>(bytes.data() + off + 20);
        if (kind == kDay002 && k == 1)
          t->day_stats[0].push_back(r);
        else if (kind == kDay002 && k == 3)
          t->day_stats[1].push_back(r);
        else if (kind == kDay003 && k == 8)
          t->day_stats[2].push_back(r);
        else if (kind == kDay003 && k == 7)
          t->day_stats[3].push_back(r);
      }
      return true;
    }
    case kPercent201:
    case kPercent202:
    case kPercent203: {
      std::vector<char> bytes;
      if (!ReadWholeRecords(path, &bytes))
        return false;
      // kPercent203 gives 24 - 22 = 2, the last slot.
      auto& stats = t->percent_stats[kind - kPercent201];
      for (size_t off = 0; off + 24 <= bytes.size(); off += 24) {
        DayStatRecord r;
        std::memcpy(r.data(), bytes.data() + off, 24);
        stats[byte_order::ReadLe<int32_t>(bytes.data() + off)].push_back(r);
      }
      return true;
    }
    case kStarChart: {
      std::vector<char> bytes;
      if (!ReadFile(path, &bytes))
        return false;
      std::string text(bytes.begin(), bytes.end());
      size_t pos = text.find('\n');
      std::string header = text.substr(0, pos);
      if (!header.empty() && header.back() == '\r')
        header.pop_back();
      // The first line is a header and is never stored. A file without a line break, or with an
      // empty first line, gives no points but still succeeds.
      if (header.empty() || pos == std::string::npos)
        return true;
      ++pos;
      while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // Lets the last line count even without a line break. |pos| then becomes text.size() + 1,
        // which ends the loop.
        if (end == std::string::npos)
          end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
          line.pop_back();
        if (line.empty())
          continue;
        std::vector<std::string> fields;
        size_t start = 0;
        while (true) {
          size_t tab = line.find('\t', start);
          fields.push_back(line.substr(start, tab - start));
          if (tab == std::string::npos)
            break;
          start = tab + 1;
        }
        // Only the first four fields are read; longer rows are accepted and shorter ones dropped
        // without a message.
        if (fields.size() < 4)
          continue;
        // The second field is the security id and its decoded code is the key. Fields one, three
        // and four become the point, in that order, with 0 for text that is no number.
        MarketCode mc = DecodeIdText(fields[1].c_str());
        t->star_chart[mc.code].push_back({std::atoi(fields[0].c_str()),
                                          std::atoi(fields[2].c_str()),
                                          std::atoi(fields[3].c_str())});
      }
      return true;
    }
    case kGlobalBlocks: {
      std::vector<char> bytes;
      if (!ReadFile(path, &bytes))
        return false;
      ParseGlobalBlocks(std::string(bytes.begin(), bytes.end()), &t->global_blocks);
      return true;
    }
    default:
      return true;
  }
}

// Moves exactly the tables that ParseFile fills for |kind|, so the two switches must agree. It
// replaces and does not merge: empty tables in |from| clear those in |to|, and tables of other
// kinds stay. The caller must hold lock_ exclusively if |to| is the live set.
void BlockFileData::MoveFileTables(int kind, Tables* from, Tables* to) const {
  switch (kind) {
    case kSectorSample:
      to->sector = std::move(from->sector);
      break;
    case kSwRelation:
      to->sub_sectors = std::move(from->sub_sectors);
      break;
    case kShIndex:
      to->index[1] = std::move(from->index[1]);
      break;
    case kSzIndex:
      to->index[0] = std::move(from->index[0]);
      break;
    case kDay002:
      to->day_stats[0] = std::move(from->day_stats[0]);
      to->day_stats[1] = std::move(from->day_stats[1]);
      break;
    case kDay003:
      to->day_stats[2] = std::move(from->day_stats[2]);
      to->day_stats[3] = std::move(from->day_stats[3]);
      break;
    case kPercent201:
    case kPercent202:
    case kPercent203:
      to->percent_stats[kind - kPercent201] = std::move(from->percent_stats[kind - kPercent201]);
      break;
    case kStarChart:
      to->star_chart = std::move(from->star_chart);
      break;
    case kGlobalBlocks:
      to->global_blocks = std::move(from->global_blocks);
      break;
    default:
      break;
  }
}

// Returns false if a file that is present could not be parsed, but still installs the rest; the
// tables of the failed file are then empty. A missing file is no failure.
bool BlockFileData::LoadData() {
  auto fresh = std::make_unique<Tables>();
  bool ok = true;
  for (const auto& [name, kind] : FileTable()) {
    std::wstring path = cache_dir_ + name;
    // A separate set per file, so that whatever a failing parser has already stored is discarded
    // with it.
    Tables one;
    if (ParseFile(kind, path, &one))
      MoveFileTables(kind, &one, fresh.get());
    else if (FileExists(path))
      ok = false;
  }
  // Taken only for the pointer swap. |guard| is declared after |fresh| and so is destroyed first,
  // which means the old tables are freed when readers can already go on.
  std::unique_lock<std::shared_mutex> guard(lock_);
  tables_.swap(fresh);
  return ok;
}

// Returns true for a name not in FileTable, since there is nothing to reload. If the file is
// present but does not parse, the current tables stay in use, unlike in LoadData, which starts
// from empty ones.
bool BlockFileData::ReloadFile(const std::wstring& name) {
  auto it = FileTable().find(name);
  if (it == FileTable().end())
    return true;
  Tables one;
  std::wstring path = cache_dir_ + name;
  if (!ParseFile(it->second, path, &one)) {
    if (FileExists(path))
      return false;
    // A file that is gone leaves its tables empty.
  }
  std::unique_lock<std::shared_mutex> guard(lock_);
  MoveFileTables(it->second, &one, tables_.get());
  return true;
}

// Copies the list while the lock is held and logs a miss after releasing it. "ALL_BLOCK" is
// accepted as a category code. A category that exists but is empty returns 0 without a warning.
size_t BlockFileData::GetBlks(const std::string& category_code, std::vector<BlockItem>* out) const {
  out->clear();
  if (category_code.empty()) {
    fw::log::LogError("[BlockFileData::GetBlks] strBigBlockCode is empty");
    return 0;
  }
  {
    std::shared_lock<std::shared_mutex> guard(lock_);
    auto it = tables_->sector.categories.find(category_code);
    if (it != tables_->sector.categories.end()) {
      *out = it->second;
      return out->size();
    }
  }
  fw::log::LogWarning("[BlockFileData::GetBlks]Not find strBigBlockCode, strBigBlockCode:%s",
                      category_code.c_str());
  return 0;
}

size_t BlockFileData::GetBlks(const std::vector<std::string>& category_codes,
                              std::vector<BlockItem>* out) const {
  out->clear();
  if (category_codes.empty()) {
    fw::log::LogError("[BlockFileData::GetBlks] vecBigBlockCode is empty");
    return 0;
  }
  // Collected so that the warnings are written after the lock is released.
  std::vector<std::string> missing;
  {
    std::shared_lock<std::shared_mutex> guard(lock_);
    for (const std::string& code : category_codes) {
      auto it = tables_->sector.categories.find(code);
      if (it == tables_->sector.categories.end()) {
        missing.push_back(code);
        continue;
      }
      // The result follows the order of |category_codes|; a code given twice, or a block in two of
      // the categories, appears twice.
      out->insert(out->end(), it->second.begin(), it->second.end());
    }
  }
  for (const std::string& code : missing)
    fw::log::LogWarning("[BlockFileData::GetBlks]Not find blockCode, strBigBlockCode:%s",
                        code.c_str());
  return out->size();
}

size_t BlockFileData::GetBlksByBlkCodes(const std::vector<std::string>& block_codes,
                                        std::vector<BlockItem>* out) const {
  out->clear();
  if (block_codes.empty()) {
    fw::log::LogError("[BlockFileData::GetBlksByBlkCodes] vecBlkCodes is empty");
    return 0;
  }
  std::shared_lock<std::shared_mutex> guard(lock_);
  auto all = tables_->sector.categories.find("ALL_BLOCK");
  if (all == tables_->sector.categories.end()) {
    // Released early so that the log call does not run under the lock.
    guard.unlock();
    fw::log::LogWarning("[BlockFileData::GetBlksByBlkCodes]Not find ALL_BLOCK");
    return 0;
  }
  // The result is in the order of |block_codes|, with at most one item per requested code. Codes
  // not found are left out without a message, so the result can be shorter than the request.
  for (const std::string& code : block_codes) {
    for (const BlockItem& item : all->second) {
      if (item.code == code) {
        out->push_back(item);
        break;
      }
    }
  }
  return out->size();
}

size_t BlockFileData::GetStks(const std::string& block_code, std::vector<MarketCode>* out) const {
  out->clear();
  if (block_code.empty()) {
    fw::log::LogError("[BlockFileData::GetStks] strBlockCode is empty");
    return 0;
  }
  {
    std::shared_lock<std::shared_mutex> guard(lock_);
    auto it = tables_->sector.block_stocks.find(block_code);
    if (it != tables_->sector.block_stocks.end()) {
      *out = it->second;
      return out->size();
    }
  }
  fw::log::LogWarning("[BlockFileData::GetStks]Not find strBlockCode, strBlockCode:%s",
                      block_code.c_str());
  return 0;
}

// The quiet form of GetStks: a miss is not logged and leaves |*out| unchanged. Blocks get an entry
// with their first member, so a block without members counts as not found.
bool BlockFileData::FindBlockStocks(const std::string& block_code,
                                    std::vector<MarketCode>* out) const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  auto it = tables_->sector.block_stocks.find(block_code);
  if (it == tables_->sector.block_stocks.end())
    return false;
  *out = it->second;
  return true;
}

size_t BlockFileData::GetIndexStks(const std::string& index_id,
                                   std::vector<MarketCode>* out) const {
  out->clear();
  if (index_id.empty()) {
    fw::log::LogError("[BlockFileData::GetIndexStks] strIndexId is empty");
    return 0;
  }
  // The market decoded from the id selects the table, but the search within it uses the id text
  // unchanged, as ParseHSIndexCfgData stored it.
  int16_t market = DecodeIdText(index_id.c_str()).market;
  {
    std::shared_lock<std::shared_mutex> guard(lock_);
    // Uses find and not operator[], which would insert a missing market while only the shared lock
    // is held.
    auto m = tables_->index.find(market);
    if (m != tables_->index.end()) {
      auto it = m->second.find(index_id);
      if (it != m->second.end()) {
        *out = it->second;
        return out->size();
      }
    }
  }
  fw::log::LogWarning("[BlockFileData::GetIndexStks]Not find strIndexId, strIndexId:%s",
                      index_id.c_str());
  return 0;
}

// Returns the type of the first category in |kOrder| that lists the block, so a block in both HYBK
// and CONCEPT is 2. It is -1 for an empty code and for a block in no category, which includes the
// tag blocks.
int32_t BlockFileData::GetBlockType(const std::string& block_code) const {
  if (block_code.empty())
    return -1;
  const std::pair<const char*, int32_t> kOrder[] = {{"DYBK", 1}, {"HYBK", 2},     {"CONCEPT", 3},
                                                    {"FGBK", 4}, {"SWYJHYBK", 5}, {"SWEJHYBK", 6},
                                                    {"CYBK", 9}};
  std::shared_lock<std::shared_mutex> guard(lock_);
  for (const auto& [code, type] : kOrder) {
    auto it = tables_->sector.categories.find(code);
    if (it == tables_->sector.categories.end())
      continue;
    for (const BlockItem& item : it->second) {
      if (item.code == block_code)
        return type;
    }
  }
  return -1;
}

bool BlockFileData::GetIndustryByCode(int16_t market,
                                      const std::string& code,
                                      std::string* name) const {
  const char* prefix = market == 0 ? "SZ" : market == 1 ? "SH" : market == 3 ? "BJ" : nullptr;
  if (!prefix) {
    fw::log::LogWarning("[BlockFileData::GetIndustryByCode]market not SZ or SH,code:%s,market:%d",
                        code.c_str(), market);
    return false;
  }
  {
    std::shared_lock<std::shared_mutex> guard(lock_);
    const SectorTables& sector = tables_->sector;
    // The pointer from Find refers to the live tables, so the name is copied before the lock is
    // released. |name| is not written on a miss.
    if (const uint32_t* at = sector.industry.Find(prefix + code)) {
      *name = sector.industry_names[*at];
      return true;
    }
  }
  fw::log::LogWarning("[BlockFileData::GetIndustryByCode]Not find, code:%s,market:%d", code.c_str(),
                      market);
  return false;
}

bool BlockFileData::GetBlocksByCode(int16_t market,
                                    const std::string& code,
                                    std::vector<std::string>* blocks) const {
  blocks->clear();
  // The prefix and the code together form the id text the file uses: market 0 with code 000001
  // looks up "200000001".
  const char* prefix = market == 0 ? "200" : market == 1 ? "100" : market == 3 ? "300" : nullptr;
  if (!prefix) {
    fw::log::LogWarning("[BlockFileData::GetBlocksByCode]market not SZ or SH,code:%s,market:%d",
                        code.c_str(), market);
    return false;
  }
  {
    std::shared_lock<std::shared_mutex> guard(lock_);
    const SectorTables& sector = tables_->sector;
    if (const SectorTables::Run* run = sector.stock_blocks.Find(prefix + code)) {
      *blocks = sector.BlocksOf(*run);
      return true;
    }
  }
  fw::log::LogWarning("[BlockFileData::GetBlocksByCode]Not find, code:%s,market:%d", code.c_str(),
                      market);
  return false;
}

// |parent| is the decoded sector code. A miss returns 0 without a log line.
size_t BlockFileData::GetSubSectors(const std::string& parent, std::vector<BlockItem>* out) const {
  out->clear();
  std::shared_lock<std::shared_mutex> guard(lock_);
  auto it = tables_->sub_sectors.find(parent);
  if (it == tables_->sub_sectors.end())
    return 0;
  *out = it->second;
  return out->size();
}

StockTag BlockFileData::GetStockTag(int16_t market, const std::string& code) const {
  StockTag tag;
  const char* prefix = market == 0 ? "200" : market == 1 ? "100" : market == 3 ? "300" : nullptr;
  if (!prefix) {
    fw::log::LogWarning("[BlockFileData::GetStockTag]market not SZ or SH,code:%s,market:%d",
                        code.c_str(), market);
    return tag;
  }
  {
    std::shared_lock<std::shared_mutex> guard(lock_);
    const SectorTables& sector = tables_->sector;
    if (const SectorTables::Run* run = sector.stock_blocks.Find(prefix + code)) {
      // Walks the positions directly instead of calling BlocksOf, which would copy each code just
      // to compare it. The flags are combined with |=, so the order of the blocks does not matter
      // and a stock can have several.
      for (uint32_t i = 0; i < run->count; ++i) {
        const std::string& b = sector.block_codes[sector.stock_block_list[run->first + i]];
        tag.margin |= b == "880319";
        tag.sh_connect |= b == "880311";
        tag.sz_connect |= b == "880308";
      }
      return tag;
    }
  }
  fw::log::LogWarning("[BlockFileData::GetStockTag]Not find, code:%s,market:%d", code.c_str(),
                      market);
  return tag;
}

// |block_id| is the group number in the first field of the file and |key| the block id in the
// second. An unknown group and an unknown key both give an empty list and 0.
size_t BlockFileData::GetBlockList(int32_t block_id,
                                   const std::string& key,
                                   std::vector<MarketCode>* out) const {
  out->clear();
  std::shared_lock<std::shared_mutex> guard(lock_);
  auto group = tables_->global_blocks.find(block_id);
  if (group == tables_->global_blocks.end())
    return 0;
  auto block = group->second.find(key);
  if (block != group->second.end())
    *out = block->second;
  return out->size();
}

bool BlockFileData::GetRZRQInfo(int16_t market, const std::string& code, std::string* info) const {
  return false;
}

// |which| is the slot filled by ParseFile: 0 and 1 from kDay002, 2 and 3 from kDay003. Other
// values give an empty list. The copy is complete before the lock is released.
std::vector<DayStatRecord> BlockFileData::GetDayStatList(int which) const {
  if (which < 0 || which > 3)
    return {};
  std::shared_lock<std::shared_mutex> guard(lock_);
  return tables_->day_stats[which];
}

// |file_index| counts from kPercent201, so 2 means the kPercent203 file; values outside 0 to 2
// give an empty map.
std::map<int32_t, std::vector<DayStatRecord>> BlockFileData::GetPercentStats(int file_index) const {
  if (file_index < 0 || file_index > 2)
    return {};
  std::shared_lock<std::shared_mutex> guard(lock_);
  return tables_->percent_stats[file_index];
}

std::vector<StarChartPoint> BlockFileData::GetStarChartHistory(const std::string& code) const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  auto it = tables_->star_chart.find(code);
  // The returned vector is built before |guard| is destroyed, so the copy is still made under the
  // lock.
  return it == tables_->star_chart.end() ? std::vector<StarChartPoint>() : it->second;
}

}  // namespace data_center
