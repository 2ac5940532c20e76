/*
 * Holds the in-memory tables of one market: load methods decode cache files into fresh tables
 * without a lock, swap them in under lock_, and lookups copy out under a shared lock. Live quotes
 * sit apart in curr_stock_data_ under quote_lock_, where block merges, pushes and stored money
 * flow write to the same records. file_lock_ serialises the folder sync and the two store methods.
 * Where two locks nest, quote_lock_ comes first and lock_ second, so nothing here may take
 * quote_lock_ while holding lock_. SetMarket and SetDirs must run before a load, since the file
 * kinds, paths and record filters come from them.
 */
#include "app/store/market.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <string_view>

#include "app/store/cache_file.h"
#include "app/store/curr_stock_data.h"
#include "app/store/frozen_code_table.h"
#include "base/byte_order.h"
#include "base/log.h"
#include "constants/startup_date.h"
#include "datacenter/subscribed_ids.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"

namespace data_center {

// The tables one load decodes and swaps in together.
struct CMarket::Tables {
  // Shared with the key-search snapshots made from it; replaced whole.
  KeySearchSnapshot::CodeList all_codes = std::make_shared<const std::vector<KeySearchStockInfo>>();
  // Maps a code's key to its position in all_codes. A position means something only for the list
  // it was built from, so the two members are replaced under one exclusive lock.
  CodeIndex index;
  // Starts as an empty snapshot and not as null, so readers dereference it without a check. It
  // shares ownership of the code list it was made from and stays valid when all_codes is replaced;
  // it then shows the old list until GetKeySearchList rebuilds it.
  KeySearchList key_search = std::make_shared<const KeySearchSnapshot>();
  // Membership tests of key_search in constant time: an open-addressing
  // table of positions in key_search + 1 (0: empty slot) by code hash.
  std::vector<uint32_t> key_search_slots;
  FrozenCodeTable<CodeId, CWRecord> cw;
  std::unordered_map<CodeId, ShareChgEntry> share_chg;
  FrozenCodeTable<CodeId, NDaysPreCloseRecord> pre_close;
  FrozenCodeTable<CodeId, BaseInfoRecord> base_info;
  // Holds records dated up to the startup date only; LoadData_QX drops the later ones.
  std::unordered_map<CodeId, QXEntry> qx;
  // Trading day first, then the code as text. Lookups in the inner map are therefore exact in
  // case, unlike those of the tables keyed by CodeId.
  std::map<int32_t, std::map<std::string, HisMFlowRecord>> his_mflow;
};

namespace {

const wchar_t kVerControl[] = L"vercontrol.ini";
// This file and the next two hold records of several markets and lie one directory above the
// market's own; CachePath and HomePath test for these three names.
const wchar_t kShareChgHis[] = L"ShareChgInfoHis.dat";
const wchar_t kShareChg[] = L"ShareChgInfo.dat";
const wchar_t kPreClose[] = L"n_days_his_pre_close_px.dat";
const char kWhiteSpace[] = " \t\n\v\f\r";

// Cuts |name| at its first NUL and trims |blanks| at both ends.
std::string TrimName(const std::string& name, const char* blanks) {
  // Without a NUL, find gives npos and substr takes the whole name.
  std::string s = name.substr(0, name.find('\0'));
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string::npos)
    return std::string();
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

// Restores the leading zeros an integer id has lost: 1 becomes "000001". Callers pass the id
// modulo 1000000, so the text is six digits for ids that are not negative.
std::string Code6(int32_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%06d", value);
  return buffer;
}

// A foreign market's security ids number its codes by their row in the
// code table: the table in force is published to the id helpers.
void PublishForeignCodes(int16_t market, const std::vector<KeySearchStockInfo>& list) {
  if (!HasForeignCodeTable(market))
    return;
  // The row is the identity here, so the codes go out in list order with none skipped or sorted.
  // Publishing a list other than the one swapped in would make ids resolve to the wrong codes.
  std::vector<std::string> codes;
  codes.reserve(list.size());
  for (const KeySearchStockInfo& info : list)
    codes.push_back(info.code);
  SetForeignMarketCodes(market, std::move(codes));
}

// The mask replaces a modulo and works only when slot_count is a power of two. The hash is over
// the code as written, so membership is exact in case.
size_t CodeSlot(std::string_view code, size_t slot_count) {
  return std::hash<std::string_view>{}(code) & (slot_count - 1);
}

// At most half the slots are used, so a probe ends soon at an empty one.
std::vector<uint32_t> BuildCodeSlots(const KeySearchSnapshot& list) {
  // Doubles from 16 until the table is at least twice the list: 100 entries pass 16, 32, 64 and
  // 128 and stop at 256. An empty list still gets 16 empty slots.
  size_t count = 16;
  while (count < list.size() * 2)
    count *= 2;
  std::vector<uint32_t> slots(count, 0);
  for (size_t i = 0; i < list.size(); ++i) {
    size_t at = CodeSlot(list[i].code, count);
    // Linear probing, wrapping at the end through the mask. A code listed twice takes two slots,
    // which is harmless to a membership test.
    while (slots[at] != 0)
      at = (at + 1) & (count - 1);
    slots[at] = static_cast<uint32_t>(i + 1);
  }
  return slots;
}

// Follows the same probe sequence as BuildCodeSlots and ends at the first empty slot. The slots
// must come from this very list, because a slot's value minus one indexes it directly. The vector
// has no slots until the first key-search build, and masking with size minus one would then be
// meaningless, hence the early return.
bool InCodeSlots(const std::vector<uint32_t>& slots,
                 const KeySearchSnapshot& list,
                 std::string_view code) {
  if (slots.empty())
    return false;
  for (size_t at = CodeSlot(code, slots.size()); slots[at] != 0;
       at = (at + 1) & (slots.size() - 1)) {
    if (list[slots[at] - 1].code == code)
      return true;
  }
  return false;
}

// Decides both which codes LoadData_HisMFlow keeps and which ones GetHisMFlowDatesByCode looks up;
// the two must agree, or stored rows could not be found by code.
bool IsHisMFlowCategory(int16_t category) {
  return category == 2 || category == 4 || category == 7 || category == 9 || category == 10;
}

// Chooses the entries that enter the key-search snapshot. Category 8 is listed although
// LoadData_MB skips it; entries of that category can still arrive through ReplaceCodeList, which
// does not filter.
bool IsKeySearchCategory(int16_t c) {
  switch (c) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 22:
    case 23:
    case 24:
    case 25:
    case 27:
    case 28:
    case 32:
    case 70:
    case 71:
    case 72:
    case 73:
    case 74:
    case 75:
      return true;
    default:
      return false;
  }
}

// A missing section or key gives the empty default, which SyncFromHome takes for the code list as
// "no version known".
std::wstring ReadVersion(const std::wstring& ini, const wchar_t* section) {
  wchar_t buffer[260] = {};
  sysapi::GetPrivateProfileStringW(section, L"ver", L"", buffer, 260, ini.c_str());
  return buffer;
}

void WriteVersion(const std::wstring& ini, const wchar_t* section, const std::wstring& value) {
  sysapi::WritePrivateProfileStringW(section, L"ver", value.c_str(), ini.c_str());
}

std::string Gbk(const char* utf8) {
  return sysapi::Utf8ToGbk(utf8);
}

// The format must already be in GBK, and the text is cut at 7999 bytes. As with printf, the
// arguments must match the format in type, which is why callers cast 64-bit values to long long
// for %lld.
std::string FormatGbk(const char* gbk_format, ...) {
  va_list args;
  va_start(args, gbk_format);
  char buffer[8000];
  std::vsnprintf(buffer, sizeof(buffer), gbk_format, args);
  va_end(args);
  return buffer;
}

// Writes |text| over the marker file |path| if the marker exists.
void WriteDump(const std::wstring& path, const std::string& text) {
  if (!FileExists(path))
    return;
  (void)WriteRawFile(path, text.data(), text.size());
}

}  // namespace

// A cache file that exists but cannot be read is rejected; a 0-byte file is how an empty
// list is stored, and a missing one is not there to reject.
static void RejectUnreadable(const std::wstring& path, const std::string& reason) {
  // The reasons are matched by their text, so new wording in ReadFileData would turn a missing or
  // empty file into a rejected one.
  if (reason != "empty" && reason != "missing")
    RejectStoreFile(path, reason);
}

// Decodes a cache file read by loader |loader|; logs "[CMarket::<loader>] except!" on failure.
// A file that does not decode is rejected (removed, its download fetched again).
template <typename File>
bool DecodeCacheFile(const std::vector<char>& payload,
                     File* file,
                     const char* loader,
                     const std::wstring& path) {
  std::string error;
  if (DecodeFileRecord(payload, file, &error))
    return true;
  fw::log::LogError("[CMarket::%s] except!", loader);
  RejectStoreFile(path, "does not decode: " + error);
  return false;
}

// Builds the key of the tables indexed by CodeId, ignoring ASCII case, so "abc" and "ABC" share a
// key. Codes up to seven bytes are packed without loss: "000001" gives 0x0600313030303030, with
// length 6 in the top byte and the first character in the lowest. Longer codes are hashed instead.
CodeId CodeKey(std::string_view code) {
  // The program's character type is C.UTF-8, where only ASCII letters
  // have upper cases among single bytes: those in line, without a call.
  auto upper = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return static_cast<uint64_t>(b >= 'a' && b <= 'z' ? b - ('a' - 'A') : b);
  };
  if (code.size() <= 7) {
    // Byte i of the code in byte i of the key, the length in the top byte;
    // never 0 (the key of "" is 0 too, but no table holds an empty code).
    uint64_t key = static_cast<uint64_t>(code.size()) << 56;
    for (size_t i = 0; i < code.size(); ++i)
      key |= upper(code[i]) << (8 * i);
    return key;
  }
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : code) {
    h ^= upper(c);
    h *= 1099511628211ull;
  }
  // The top bit marks a hashed key. A packed key has a length of at most 7 in its top byte and
  // never sets that bit, so the two forms cannot collide.
  return h | (1ull << 63);
}

CMarket::CMarket() : tables_(std::make_unique<Tables>()) {}
CMarket::~CMarket() = default;

void CMarket::SetMarket(int16_t market,
                        const std::wstring& name,
                        const std::map<std::wstring, bool>& file_kinds) {
  market_ = market;
  name_ = name;
  file_kinds_ = file_kinds;
}

void CMarket::SetDirs(const std::wstring& home_dir, const std::wstring& cache_dir) {
  home_dir_ = home_dir;
  cache_dir_ = cache_dir;
}

// A kind listed with the value false counts as absent, the same as one not listed.
bool CMarket::HasKind(const wchar_t* kind) const {
  auto it = file_kinds_.find(kind);
  return it != file_kinds_.end() && it->second;
}

// File names are appended directly, so cache_dir_ must end with a separator. The three shared
// files resolve to the parent directory, where each market's loader picks out its own records.
std::wstring CMarket::CachePath(const std::wstring& file) const {
  if (file == kShareChgHis || file == kShareChg || file == kPreClose)
    return cache_dir_ + L"..\\" + file;
  return cache_dir_ + file;
}

std::wstring CMarket::HomePath(const std::wstring& file) const {
  if (file == kShareChgHis || file == kShareChg || file == kPreClose)
    return home_dir_ + L"..\\" + file;
  return home_dir_ + file;
}

// Brings newer files from the home folder into the cache in two independent stages: the code list
// by its own version, then a group of five files under the single version of the "version"
// section. The first stage is a do-while so that its breaks leave that stage only; a return there
// would skip the group.
void CMarket::SyncFromHome() {
  std::lock_guard<std::mutex> files(file_lock_);
  const std::wstring home_ini = HomePath(kVerControl);
  const std::wstring cache_ini = CachePath(kVerControl);
  // Code list.
  do {
    // With no cached list, the home copy is taken even when no home version is known; only
    // recording the version depends on having one.
    if (!FileExists(CachePath(L"stkinfo2"))) {
      if (!FileExists(HomePath(L"stkinfo2")))
        break;
      (void)CopyFileOver(HomePath(L"stkinfo2"), CachePath(L"stkinfo2"));
      std::wstring home_ver = ReadVersion(home_ini, L"stkinfo2");
      if (home_ver.empty())
        break;
      WriteVersion(cache_ini, L"stkinfo2", home_ver);
    } else {
      std::wstring home_ver = ReadVersion(home_ini, L"stkinfo2");
      // Without a home version there is nothing to compare, so the cached list stays.
      if (home_ver.empty())
        break;
      if (ReadVersion(cache_ini, L"stkinfo2") == home_ver)
        break;
      (void)CopyFileOver(HomePath(L"stkinfo2"), CachePath(L"stkinfo2"));
      WriteVersion(cache_ini, L"stkinfo2", home_ver);
    }
  } while (false);
  // Version group.
  const wchar_t* const kGroup[] = {L"version", L"caiwu", L"chuquanfactor", L"ltginfo",
                                   kShareChgHis};
  auto copy_group = [&] {
    for (const wchar_t* file : kGroup)
      (void)CopyFileOver(HomePath(file), CachePath(file));
  };
  if (!FileExists(CachePath(L"version"))) {
    if (!FileExists(HomePath(L"version")))
      return;
    copy_group();
    // With no home ini the files are still copied, but no version is recorded. On the next sync
    // the cached "version" file exists and the other branch returns at its own ini check.
    if (!FileExists(home_ini))
      return;
    WriteVersion(cache_ini, L"version", ReadVersion(home_ini, L"version"));
  } else {
    if (!FileExists(home_ini))
      return;
    std::wstring home_ver = ReadVersion(home_ini, L"version");
    // Equal versions mean the whole group is current, and the five files are not compared one by
    // one.
    if (ReadVersion(cache_ini, L"version") == home_ver)
      return;
    copy_group();
    WriteVersion(cache_ini, L"version", home_ver);
  }
}

bool CMarket::ReadWithFallback(const std::wstring& kind,
                               std::vector<char>* payload,
                               bool* empty) const {
  *empty = false;
  // Gives three outcomes: true with a payload, true with *empty set when no home file can stand
  // in, and false when the home copy or its reading fails. Callers must test *empty before
  // decoding, since the payload then holds nothing usable.
  std::string reason;
  if (ReadFileData(CachePath(kind), payload, &reason))
    return true;
  // A cache file that exists but cannot be read used to be skipped without a word.
  RejectUnreadable(CachePath(kind), reason);
  // Reached for a missing, a 0-byte and an unreadable cache file alike; each of them can be
  // replaced from the home folder.
  if (!FileExists(HomePath(kind))) {
    *empty = true;
    return true;
  }
  // Copies into the cache and reads it there, so the next load finds the file without the
  // fallback.
  if (!CopyFileOver(HomePath(kind), CachePath(kind)))
    return false;
  return ReadFileData(CachePath(kind), payload);
}

bool CMarket::ReadCacheFile(const wchar_t* kind,
                            const char* loader,
                            std::vector<char>* payload) const {
  // Unlike ReadWithFallback this never looks in the home folder. Its callers take false as
  // "nothing to load" and report success with an untouched table, so a missing file does not fail
  // the load.
  std::wstring path = CachePath(kind);
  if (!FileExists(path)) {
    LogMissingFile(loader, path);
    return false;
  }
  std::string reason;
  if (!ReadFileData(path, payload, &reason)) {
    LogUnreadableFile(loader, path);
    RejectUnreadable(path, reason);
    return false;
  }
  return true;
}

void CMarket::LogMissingFile(const char* loader, const std::wstring& path) const {
  fw::log::LogWarning(L"[CMarket::%S] file not exist,path:%s", loader, path.c_str());
}

void CMarket::LogUnreadableFile(const char* loader, const std::wstring& path) const {
  fw::log::LogWarning(L"[CMarket::%S] ReadFileData fail,market:%s,path:%s", loader, name_.c_str(),
                      path.c_str());
}

// *loaded separates two kinds of success: true with *loaded set means the list and check code were
// read, true without it means there was no readable file. False means the file did not decode, and
// the outputs are then left as they were.
bool CMarket::LoadData_MB(std::vector<KeySearchStockInfo>* list,
                          std::string* check_code,
                          bool* loaded) const {
  *loaded = false;
  std::vector<char> payload;
  if (!ReadCacheFile(L"stkinfo2", "LoadData_MB", &payload))
    return true;  // nothing to load
  CodeTableFile file;
  if (!DecodeCacheFile(payload, &file, "LoadData_MB", CachePath(L"stkinfo2")))
    return false;
  list->clear();
  list->reserve(file.codeTable.codeInfos.size());
  for (const CodeInfo& item : file.codeTable.codeInfos) {
    // These categories never enter the code list, so their codes are unknown to the index, name
    // lookups and key search built from it.
    if (item.category == 3 || item.category == 8)
      continue;
    KeySearchStockInfo info;
    info.code = item.code;
    info.tradeUnit = item.tradeUnit;
    info.name = TrimName(item.name, kWhiteSpace);
    info.volBase = item.volBase;
    info.decimals = item.decimals;
    info.category = item.category;
    info.attribute = item.attribute;
    list->push_back(std::move(info));
  }
  *check_code = file.codeTable.checkCodeText;
  *loaded = true;
  return true;
}

// A file absent from both folders is a success with an untouched table, while one that decodes to
// no rows is a failure. The difference matters, because both LoadData methods stop when this
// returns false.
bool CMarket::LoadData_BaseInfo(FrozenCodeTable<CodeId, BaseInfoRecord>* table) const {
  std::vector<char> payload;
  bool empty = false;
  if (!ReadWithFallback(L"baseinfo", &payload, &empty))
    return false;
  if (empty)
    return true;
  BaseInfoFile file;
  if (!DecodeCacheFile(payload, &file, "LoadData_BaseInfo", CachePath(L"baseinfo")))
    return false;
  if (file.baseInfos.empty()) {
    fw::log::LogInfo("CMarket::LoadData_BaseInfo no data!");
    return false;
  }
  std::vector<CodeId> keys;
  keys.reserve(file.baseInfos.size());
  for (BaseInfoRecord& r : file.baseInfos) {
    r.baseChar5 = 0;        // not kept
    r.baseValues13[2] = 0;  // tag 15, not kept
    // Key i belongs to record i. The keys are taken while the records are still in the file
    // object, before both vectors are moved into the table.
    keys.push_back(CodeKey(r.code));
  }
  *table = FrozenCodeTable<CodeId, BaseInfoRecord>(std::move(keys), std::move(file.baseInfos));
  return true;
}

bool CMarket::LoadData_CW(FrozenCodeTable<CodeId, CWRecord>* table) const {
  std::vector<char> payload;
  if (!ReadCacheFile(L"caiwu", "LoadData_CW", &payload))
    return true;  // nothing to load
  FinanceFile file;
  if (!DecodeCacheFile(payload, &file, "LoadData_CW", CachePath(L"caiwu")))
    return false;
  std::vector<CodeId> keys;
  std::vector<CWRecord> records;
  keys.reserve(file.finances.size());
  records.reserve(file.finances.size());
  for (FinanceRecord& f : file.finances) {
    CWRecord& r = records.emplace_back();
    // Moves the decoded row into the base part of the larger CWRecord. From here f is moved from,
    // so the EPS text and the key below are taken from r.
    static_cast<FinanceRecord&>(r) = std::move(f);
    r.epsText = MakeEpsText(r);
    keys.push_back(CodeKey(r.code));
  }
  // Frees the decoded rows before the table is built, so that the two are not in memory together.
  file.finances = {};
  *table = FrozenCodeTable<CodeId, CWRecord>(std::move(keys), std::move(records));
  return true;
}

bool CMarket::LoadData_QX(std::unordered_map<CodeId, QXEntry>* table) const {
  std::vector<char> payload;
  if (!ReadCacheFile(L"chuquanfactor", "LoadData_QX", &payload))
    return true;  // nothing to load
  ExRightsFile file;
  if (!DecodeCacheFile(payload, &file, "LoadData_QX", CachePath(L"chuquanfactor")))
    return false;
  // Read once, so that every stock is cut at the same day even if the date changes during the
  // loop.
  const int64_t today = StartupDate.load();
  for (ExRightsStock& s : file.exRightsStocks) {
    QXEntry entry;
    entry.market = s.market;
    entry.code = s.code;
    for (QXRecord& r : s.items) {
      // Records dated after the startup date are not in effect yet and are dropped. A stock left
      // with none still gets an entry, so GetQXInfo then returns true with an empty list.
      if (r.changeDate <= today)
        entry.records.push_back(std::move(r));
    }
    // The key is computed on its own line because the entry, code included, is moved in the next
    // one. A stock that occurs twice keeps its last entry.
    const CodeId key = CodeKey(entry.code);
    (*table)[key] = std::move(entry);
  }
  return true;
}

// Reads either the standard or the extended file; the rows are only handed back, and ApplyMFlow
// later writes them into the quote records. As with the base info, an absent file succeeds and one
// without rows fails.
bool CMarket::LoadData_MFlow(bool extended, std::vector<MoneyFlowRecord>* items) const {
  const wchar_t* kind = extended ? L"mflowex" : L"mflow";
  std::vector<char> payload;
  bool empty = false;
  if (!ReadWithFallback(kind, &payload, &empty))
    return false;
  if (empty)
    return true;
  MoneyFlowFile file;
  if (!DecodeCacheFile(payload, &file, extended ? "LoadData_MFlowEx" : "LoadData_MFlow",
                       CachePath(kind)))
    return false;
  if (file.moneyFlows.empty()) {
    fw::log::LogInfo(extended ? "CMarket::LoadData_MFlowEx no data!"
                              : "CMarket::LoadData_MFlow no data!");
    return false;
  }
  *items = std::move(file.moneyFlows);
  return true;
}

// Folds rows of one value each into records by day and code. Rows for one code and day with the 2,
// 3 and 5 day kinds, for example, end up in one HisMFlowRecord with three values. The category map
// has to come from the current code list, because rows whose code is not in it are dropped.
bool CMarket::LoadData_HisMFlow(
    const CategoryMap& categories,
    std::map<int32_t, std::map<std::string, HisMFlowRecord>>* table) const {
  auto apply = [&](const HisMoneyFlowFile& file) {
    for (const HisMoneyFlowRecord& item : file.hisMoneyFlows) {
      auto c = categories.find(CodeKey(item.code));
      if (c == categories.end() || !IsHisMFlowCategory(c->second))
        continue;
      auto& by_code = (*table)[item.tradeDate];
      auto it = by_code.find(item.code);
      // The first row of a code on a day creates the record; later rows, from either file, find it
      // and add their value. A row repeating the same kind overwrites the earlier value.
      if (it == by_code.end()) {
        HisMFlowRecord r;
        r.date = item.tradeDate;
        r.market = item.market;
        r.code = item.code;
        it = by_code.emplace(item.code, std::move(r)).first;
      }
      switch (item.flowKind) {
        case kHisMFlow2Days:
          it->second.value2Days = item.flowValue;
          break;
        case kHisMFlow3Days:
          it->second.value3Days = item.flowValue;
          break;
        case kHisMFlow5Days:
          it->second.value5Days = item.flowValue;
          break;
        default:
          break;
      }
    }
  };
  // The order counts: todaymflow is applied second, so its values replace those of hismflow for
  // the same day, code and kind.
  const struct {
    const wchar_t* kind;
    const char* no_data;
  } kFiles[] = {{L"hismflow", "CMarket::LoadData_HisMFlow no data!"},
                {L"todaymflow", "CMarket::LoadData_HisMFlow Today no data!"}};
  for (const auto& f : kFiles) {
    std::vector<char> payload;
    bool empty = false;
    if (!ReadWithFallback(f.kind, &payload, &empty))
      return false;
    if (empty)
      return true;  // nothing further to read
    HisMoneyFlowFile file;
    if (!DecodeCacheFile(payload, &file, "LoadData_HisMFlow", CachePath(f.kind)))
      return false;
    if (file.hisMoneyFlows.empty()) {
      // The result covers both files: a false for the second one makes the LoadData methods
      // discard what the first gave as well.
      fw::log::LogInfo(f.no_data);
      return false;
    }
    apply(file);
  }
  return true;
}

// Reads a headerless file of fixed-size records for the share-change and pre-close loaders. A
// missing file gives true and no bytes unless it was rejected earlier in this run. The flagged
// LoadData keeps its loaded table on false, so the return value decides whether old data survives.
bool CMarket::ReadRawRecords(const std::wstring& path,
                             size_t record_size,
                             const char* loader,
                             std::vector<char>* bytes) const {
  if (!FileExists(path)) {
    LogMissingFile(loader, path);
    // Refused by another loader of this run: the table that is loaded stays.
    return !RejectedInThisRun(path);
  }
  if (!ReadWholeFile(path, bytes)) {
    LogUnreadableFile(loader, path);
    RejectStoreFile(path, "unreadable");
    return false;
  }
  std::string reason;
  // Two checks in order: the imported bytes, then the length. When only the length is wrong no
  // reason has been filled in, and the rejection below supplies its own text.
  if (!CheckImportedBytes(path, bytes->data(), bytes->size(), &reason) ||
      bytes->size() % record_size != 0) {
    fw::log::LogWarning(L"[CMarket::%S] Data error,market:%s", loader, name_.c_str());
    RejectStoreFile(path, reason.empty() ? "size is not a whole number of records" : reason);
    // The callers run their record loop whatever this returns; with the bytes cleared, the loop
    // finds nothing to decode.
    bytes->clear();
    return false;
  }
  return true;
}

namespace {

// Decodes one share-change record at |p|; false when it belongs to another market than
// |market| (ids 100xxxxxx are Shanghai, 200xxxxxx Shenzhen).
bool DecodeShareChgRecord(const char* p,
                          int16_t market,
                          std::string* code,
                          ShareChgPoint* a,
                          ShareChgPoint* b) {
  // The record has the id at byte 0, a date at 4 and two 64-bit counts at 8 and 16, so 24 bytes
  // must be readable at p. Id 100000001 splits into prefix 100 and number 1, which is code
  // "000001" of market 1. For other markets the prefix is the market number itself: 8000123 is
  // code "000123" of market 8.
  int32_t id = byte_order::ReadLe<int32_t>(p);
  int32_t prefix = id / 1000000;
  bool mine = (prefix == 100 && market == 1) || (prefix == 200 && market == 0) || prefix == market;
  if (!mine)
    return false;
  *code = Code6(id % 1000000);
  *a = ShareChgPoint{byte_order::ReadLe<int32_t>(p + 4), byte_order::ReadLe<int64_t>(p + 8)};
  *b = ShareChgPoint{a->date, byte_order::ReadLe<int64_t>(p + 16)};
  return true;
}

// Appends the points whose share count differs from the last one kept.
void AppendChangedShares(ShareChgEntry* entry, const ShareChgPoint& a, const ShareChgPoint& b) {
  // The two histories are thinned independently, each against its own last point. Counts 100, 100,
  // 120 keep the first 100 and the 120, so a kept date is the day a count first appeared; 100,
  // 120, 100 keeps all three.
  if (entry->historyA.empty() || entry->historyA.back().count != a.count)
    entry->historyA.push_back(a);
  if (entry->historyB.empty() || entry->historyB.back().count != b.count)
    entry->historyB.push_back(b);
}

}  // namespace

// Starts each code's share history. Other markets' records are skipped, as the file is shared.
// Points are appended in file order without sorting, so the histories are only as ordered as the
// file.
bool CMarket::LoadData_ShareChg_Base(std::unordered_map<CodeId, ShareChgEntry>* table) const {
  std::vector<char> bytes;
  bool ok = ReadRawRecords(CachePath(kShareChgHis), kShareChgRecordSize, "LoadData_ShareChg_Base",
                           &bytes);
  std::string previous_code;
  ShareChgEntry* entry = nullptr;
  for (size_t off = 0; off + kShareChgRecordSize <= bytes.size(); off += kShareChgRecordSize) {
    std::string code;
    ShareChgPoint a, b;
    if (!DecodeShareChgRecord(bytes.data() + off, market_, &code, &a, &b))
      continue;
    // Rows of one code are expected next to each other, which saves a hash lookup per row. The
    // pointer stays good while the table grows, because unordered_map does not move its elements
    // on a rehash.
    if (code != previous_code || !entry) {
      entry = &(*table)[CodeKey(code)];
      entry->market = market_;
      entry->code = code;
      entry->historyA.push_back(a);
      entry->historyB.push_back(b);
      previous_code = code;
    } else {
      AppendChangedShares(entry, a, b);
    }
  }
  return ok;
}

// Continues the histories left by LoadData_ShareChg_Base and so has to run after it. Each row is
// looked up, since it may belong to any code already there; a code new to the table starts its
// history here.
bool CMarket::LoadData_ShareChg_Increase(std::unordered_map<CodeId, ShareChgEntry>* table) const {
  std::vector<char> bytes;
  bool ok = ReadRawRecords(CachePath(kShareChg), kShareChgRecordSize, "LoadData_ShareChg_Increase",
                           &bytes);
  for (size_t off = 0; off + kShareChgRecordSize <= bytes.size(); off += kShareChgRecordSize) {
    std::string code;
    ShareChgPoint a, b;
    if (!DecodeShareChgRecord(bytes.data() + off, market_, &code, &a, &b))
      continue;
    auto [it, created] = table->try_emplace(CodeKey(code));
    ShareChgEntry& entry = it->second;
    if (created) {
      entry.market = market_;
      entry.code = code;
      entry.historyA.push_back(a);
      entry.historyB.push_back(b);
      continue;
    }
    AppendChangedShares(&entry, a, b);
  }
  return ok;
}

bool CMarket::LoadData_ShareChg(std::unordered_map<CodeId, ShareChgEntry>* table) const {
  // Both results are taken before they are combined, so the second file is read even when the
  // first one failed.
  bool base_ok = LoadData_ShareChg_Base(table);
  bool increase_ok = LoadData_ShareChg_Increase(table);
  return base_ok && increase_ok;
}

// Keeps this market's records from the shared file as raw bytes under the code's key. The prices
// are interpreted only when FillNDayChanges reads single words out of the record.
bool CMarket::LoadData_NDaysHisPreClosePrice(
    FrozenCodeTable<CodeId, NDaysPreCloseRecord>* table) const {
  std::vector<char> bytes;
  bool ok = ReadRawRecords(CachePath(kPreClose), kNDaysPreCloseRecordSize,
                           "LoadData_NDaysHisPreClosePrice", &bytes);
  std::vector<CodeId> keys;
  std::vector<NDaysPreCloseRecord> records;
  keys.reserve(bytes.size() / kNDaysPreCloseRecordSize);
  records.reserve(bytes.size() / kNDaysPreCloseRecordSize);
  for (size_t off = 0; off + kNDaysPreCloseRecordSize <= bytes.size();
       off += kNDaysPreCloseRecordSize) {
    const char* p = bytes.data() + off;
    int32_t id = byte_order::ReadLe<int32_t>(p);
    // The leading digit is the market, with 2 standing for market 0: id 200000001 gives 2, hence
    // 0, and code "000001". The divisor is a hundred million here, not the million used for
    // share-change ids.
    int32_t market = id / 100000000;
    if (market == 2)
      market = 0;
    if (market != market_)
      continue;
    NDaysPreCloseRecord record;
    // The whole record is copied, its id included as word 0, so the word numbers in
    // FillNDayChanges count from the start of the file record.
    std::memcpy(record.data(), p, kNDaysPreCloseRecordSize);
    keys.push_back(CodeKey(Code6(id % 1000000)));
    records.push_back(record);
  }
  *table = FrozenCodeTable<CodeId, NDaysPreCloseRecord>(std::move(keys), std::move(records));
  return ok;
}

// Pairs each key with its row in the list. The result fits this list only: a list that is sorted
// or filtered afterwards needs a new index.
CMarket::CodeIndex CMarket::BuildCodeIndex(const std::vector<KeySearchStockInfo>& list) {
  std::vector<CodeId> keys;
  std::vector<uint32_t> positions;
  keys.reserve(list.size());
  positions.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    keys.push_back(CodeKey(list[i].code));
    positions.push_back(static_cast<uint32_t>(i));
  }
  return CodeIndex(std::move(keys), std::move(positions));
}

// If a code is listed more than once, the category of its last row wins.
CMarket::CategoryMap CMarket::CategoriesOf(const std::vector<KeySearchStockInfo>& list) {
  CategoryMap categories;
  categories.reserve(list.size());
  for (const KeySearchStockInfo& info : list)
    categories[CodeKey(info.code)] = info.category;
  return categories;
}

// Writes stored money-flow rows into the live quote records, creating records for codes without a
// quote. Rows are merged into what is there, so one list may be empty, as in the flagged LoadData,
// without touching the other's periods.
void CMarket::ApplyMFlow(const std::vector<MoneyFlowRecord>& standard,
                         const std::vector<MoneyFlowRecord>& extended) {
  // A code has a row per period: the table is sized from the code count.
  const size_t codes = code_count();
  // code_count takes and releases lock_ before this line, so the two locks are not nested here.
  // Reserving up front avoids repeated rehashing while a whole market's records are created.
  std::lock_guard<std::mutex> guard(quote_lock_);
  curr_stock_data_.reserve(std::max(curr_stock_data_.size(), codes));
  // The rows of one code come together, and both files list the codes in
  // the same order: the blocks of a code are made in one go, from the rows
  // of both files where the next code of each is the same.
  struct Run {
    const std::vector<MoneyFlowRecord>* items;
    bool extended;
    size_t first = 0;
    size_t end = 0;
    uint32_t blocks = 0;
    // Steps to the next stretch of rows with one code and collects the blocks its periods need.
    // For rows A, A, B the ranges are 0 to 2, then 2 to 3, then false. After a false, code() must
    // not be called, as first lies past the end.
    bool Next() {
      first = end;
      if (first >= items->size())
        return false;
      blocks = 0;
      end = first;
      for (; end < items->size() && (*items)[end].code == (*items)[first].code; ++end) {
        // A period without an index, given as a negative number, needs no block, and its bit must
        // not be shifted.
        const int i = MFlowPeriodIndex((*items)[end].period);
        if (i >= 0)
          blocks |= 1u << (extended ? ExtendedBlockIndex(i) : StandardBlockIndex(i));
      }
      return true;
    }
    const std::string& code() const { return (*items)[first].code; }
  };
  auto record_of = [this](const std::string& code) -> StockHqRecord& {
    auto [it, created] = curr_stock_data_.try_emplace(CodeKey(code));
    if (created) {
      it->second.code = code;
      it->second.market = market_;
    }
    return it->second;
  };
  auto apply = [](const Run& run, StockHqRecord* record) {
    for (size_t i = run.first; i < run.end; ++i)
      ApplyStoredMFlow((*run.items)[i], run.extended, record);
  };
  Run s{&standard, false};
  Run e{&extended, true};
  bool have_s = s.Next();
  bool have_e = e.Next();
  // This relies on both lists having the same order but is not a sorted merge: when the codes
  // differ, the standard run goes first and the extended one waits. With standard A, B, C and
  // extended A, C, the steps are A from both, B alone, then C from both. If the orders diverge, a
  // code is merely visited twice and reaches the same record.
  while (have_s || have_e) {
    if (have_s && have_e && s.code() == e.code()) {
      StockHqRecord& r = record_of(s.code());
      // The union of both runs' blocks is requested before any row is written, so that the
      // record's blocks are made once and not again for the extended rows.
      r.periodBlocks.Hold(s.blocks | e.blocks);
      apply(s, &r);
      apply(e, &r);
      have_s = s.Next();
      have_e = e.Next();
    } else if (have_s) {
      StockHqRecord& r = record_of(s.code());
      r.periodBlocks.Hold(s.blocks);
      apply(s, &r);
      have_s = s.Next();
    } else {
      StockHqRecord& r = record_of(e.code());
      r.periodBlocks.Hold(e.blocks);
      apply(e, &r);
      have_e = e.Next();
    }
  }
}

// Replaces everything: the old tables and quotes go first, then a new set is built privately and
// swapped in whole. Apart from base info, a failed part leaves its result flag false and the load
// goes on. Use the overload with flags to keep the old data of a part that fails.
bool CMarket::LoadData(MarketLoadResult* result) {
  MarketLoadResult local;
  MarketLoadResult& res = result ? *result : local;
  res = MarketLoadResult();
  // Drops the old tables before the new ones are decoded, so both are not held together. Until
  // swap_in runs, readers find empty tables.
  Clear();
  auto fresh = std::make_unique<Tables>();
  std::string check_code;
  bool have_check_code = false;
  if (HasKind(L"stkinfo2")) {
    bool loaded = false;
    auto list = std::make_shared<std::vector<KeySearchStockInfo>>();
    res.codes = LoadData_MB(list.get(), &check_code, &loaded);
    have_check_code = loaded;
    if (res.codes && loaded) {
      // The index is built while the list can still be reached through this pointer; below, the
      // list is moved into the new tables.
      fresh->index = BuildCodeIndex(*list);
      PublishForeignCodes(market_, *list);
    }
    fresh->all_codes = std::move(list);
    if (!res.codes)
      fw::log::LogWarning(L"[CMarket::LoadData] LoadData_MB fail,market:%s", name_.c_str());
  }
  // Hands over the new set and, when a list was read, its check code under one lock, so readers
  // see both change together. It may run only once, as fresh is null afterwards.
  auto swap_in = [&] {
    std::unique_lock<std::shared_mutex> guard(lock_);
    tables_ = std::move(fresh);
    if (have_check_code)
      check_code_ = check_code;
  };
  if (HasKind(L"baseinfo")) {
    // Base info is the one part whose failure ends the load. The code list read so far is still
    // swapped in, but finance, ex-rights, money flow and the rest are not read.
    res.base_info = LoadData_BaseInfo(&fresh->base_info);
    if (!res.base_info) {
      fresh->base_info.clear();
      swap_in();
      return false;
    }
  }
  if (HasKind(L"caiwu")) {
    res.finance = LoadData_CW(&fresh->cw);
    if (!res.finance) {
      fresh->cw.clear();
      fw::log::LogWarning(L"[CMarket::LoadData] LoadData_CW fail,market:%s", name_.c_str());
    }
  }
  // Done for every market without asking HasKind. Both files add to one table, and whatever they
  // gave is kept even if one of them failed.
  res.share_change = LoadData_ShareChg(&fresh->share_chg);
  if (HasKind(L"chuquanfactor")) {
    res.ex_rights = LoadData_QX(&fresh->qx);
    if (!res.ex_rights) {
      fresh->qx.clear();
      fw::log::LogWarning(L"[CMarket::LoadData] LoadData_QX fail,market:%s", name_.c_str());
    }
  }
  std::vector<MoneyFlowRecord> mflow;
  std::vector<MoneyFlowRecord> mflow_ex;
  if (HasKind(L"mflow")) {
    res.money_flow = LoadData_MFlow(false, &mflow);
    if (!res.money_flow)
      fw::log::LogWarning(L"[CMarket::LoadData] LoadData_MFlow fail,market:%s", name_.c_str());
  }
  if (HasKind(L"mflowex")) {
    res.money_flow_ex = LoadData_MFlow(true, &mflow_ex);
    if (!res.money_flow_ex)
      fw::log::LogWarning(L"[CMarket::LoadData] LoadData_MFlowEx fail,market:%s", name_.c_str());
  }
  if (HasKind(L"hismflow")) {
    // Needs the code list just loaded, because the categories decide which rows are kept; this
    // step cannot move above the stkinfo2 one.
    res.his_money_flow = LoadData_HisMFlow(CategoriesOf(*fresh->all_codes), &fresh->his_mflow);
    if (!res.his_money_flow) {
      fresh->his_mflow.clear();
      fw::log::LogWarning(L"[CMarket::LoadData] LoadData_HisMFlow fail,market:%s", name_.c_str());
    }
  }
  res.pre_close = LoadData_NDaysHisPreClosePrice(&fresh->pre_close);
  if (!res.pre_close)
    fw::log::LogWarning(L"[CMarket::LoadData] LoadData_NDaysHisPreClosePrice fail,market:%s",
                        name_.c_str());
  // The swap has to precede the next two calls: ApplyMFlow sizes the quote table from the new code
  // list, and DumpConvertData reads the tables in force.
  swap_in();
  ApplyMFlow(mflow, mflow_ex);
  DumpConvertData();
  return true;
}

// Reloads only the parts named in flags, while the others stay in use. Each part is decoded into a
// local table without a lock and then swapped in, so readers wait only for the swap, and a part
// that fails leaves the current table alone.
bool CMarket::LoadData(const MarketLoadFlags& flags, MarketLoadResult* result) {
  MarketLoadResult local;
  MarketLoadResult& res = result ? *result : local;
  res = MarketLoadResult();
  if (flags.codes) {
    if (HasKind(L"stkinfo2")) {
      std::vector<KeySearchStockInfo> list;
      std::string check_code;
      bool loaded = false;
      res.codes = LoadData_MB(&list, &check_code, &loaded);
      if (!res.codes) {
        fw::log::LogWarning(L"[CMarket::LoadData] LoadData_MB fail,market:%s", name_.c_str());
      } else {
        // The index is built and the list wrapped before the lock is taken. The key-search
        // snapshot is not touched here, so it keeps showing the previous list until it is rebuilt.
        auto index = BuildCodeIndex(list);
        PublishForeignCodes(market_, list);
        KeySearchSnapshot::CodeList codes =
            std::make_shared<const std::vector<KeySearchStockInfo>>(std::move(list));
        std::unique_lock<std::shared_mutex> guard(lock_);
        std::swap(tables_->all_codes, codes);
        std::swap(tables_->index, index);  // the old list and index are freed after the lock
        if (loaded)
          check_code_ = check_code;
      }
    }
    if (HasKind(L"baseinfo")) {
      FrozenCodeTable<CodeId, BaseInfoRecord> table;
      res.base_info = LoadData_BaseInfo(&table);
      // Returns at once: the finance reload and every part after it are skipped, while a code list
      // swapped in above stays.
      if (!res.base_info)
        return false;
      std::unique_lock<std::shared_mutex> guard(lock_);
      tables_->base_info = std::move(table);
    }
    if (HasKind(L"caiwu")) {
      FrozenCodeTable<CodeId, CWRecord> table;
      res.finance = LoadData_CW(&table);
      if (!res.finance) {
        fw::log::LogWarning(L"[CMarket::LoadData] LoadData_CW fail,market:%s", name_.c_str());
      } else {
        std::unique_lock<std::shared_mutex> guard(lock_);
        tables_->cw = std::move(table);
      }
    }
  }
  if (flags.ex_rights) {
    std::unordered_map<CodeId, QXEntry> table;
    if (HasKind(L"chuquanfactor"))
      res.ex_rights = LoadData_QX(&table);
    if (!res.ex_rights) {
      fw::log::LogWarning(L"[CMarket::LoadData] LoadData_QX fail,market:%s", name_.c_str());
    } else {
      std::unique_lock<std::shared_mutex> guard(lock_);
      tables_->qx = std::move(table);
    }
  }
  if (flags.money_flow && HasKind(L"mflow")) {
    std::vector<MoneyFlowRecord> items;
    res.money_flow = LoadData_MFlow(false, &items);
    if (res.money_flow)
      ApplyMFlow(items, {});
    else
      fw::log::LogWarning(L"[CMarket::LoadData] LoadData_MFlow fail,market:%s", name_.c_str());
  }
  if (flags.money_flow_ex && HasKind(L"mflowex")) {
    std::vector<MoneyFlowRecord> items;
    res.money_flow_ex = LoadData_MFlow(true, &items);
    if (res.money_flow_ex)
      ApplyMFlow({}, items);
    else
      fw::log::LogWarning(L"[CMarket::LoadData] LoadData_MFlowEx fail,market:%s", name_.c_str());
  }
  if (flags.his_money_flow && HasKind(L"hismflow")) {
    // The categories are copied under the shared lock, so that reading and decoding the files
    // afterwards holds no lock.
    CategoryMap categories;
    {
      std::shared_lock<std::shared_mutex> guard(lock_);
      categories = CategoriesOf(*tables_->all_codes);
    }
    std::map<int32_t, std::map<std::string, HisMFlowRecord>> table;
    res.his_money_flow = LoadData_HisMFlow(categories, &table);
    if (!res.his_money_flow) {
      fw::log::LogWarning(L"[CMarket::LoadData] LoadData_HisMFlow fail,market:%s", name_.c_str());
    } else {
      std::unique_lock<std::shared_mutex> guard(lock_);
      tables_->his_mflow = std::move(table);
    }
  }
  if (flags.share_change) {
    std::unordered_map<CodeId, ShareChgEntry> table;
    res.share_change = LoadData_ShareChg(&table);
    if (res.share_change) {
      std::unique_lock<std::shared_mutex> guard(lock_);
      tables_->share_chg = std::move(table);
    }
  }
  if (flags.pre_close) {
    FrozenCodeTable<CodeId, NDaysPreCloseRecord> table;
    res.pre_close = LoadData_NDaysHisPreClosePrice(&table);
    if (!res.pre_close) {
      fw::log::LogWarning(
          L"[CMarket::LoadData] CPTDBEngine::ReLoadData->LoadData_NDaysHisPreClosePrice "
          L"fail,market:%s",
          name_.c_str());
    } else {
      std::unique_lock<std::shared_mutex> guard(lock_);
      tables_->pre_close = std::move(table);
    }
  }
  return true;
}

// Empties the tables and the quote records. The two locks are taken one after the other, not
// nested, so a reader may briefly see empty tables beside old quotes. The check code, the trade
// minutes and the pushed_ records keep their values.
void CMarket::Clear() {
  auto empty = std::make_unique<Tables>();
  {
    std::unique_lock<std::shared_mutex> guard(lock_);
    tables_.swap(empty);
  }
  std::unordered_map<CodeId, StockHqRecord> old_quotes;
  {
    std::lock_guard<std::mutex> guard(quote_lock_);
    curr_stock_data_.swap(old_quotes);
  }
  // |empty| and |old_quotes| now hold the old tables; freed without a lock.
}

// Shares file_lock_ with SyncFromHome, so a download being stored and a copy from the home folder
// do not write the cache at the same time.
bool CMarket::StoreCacheFile(const std::wstring& kind, const std::string& bytes) {
  std::lock_guard<std::mutex> files(file_lock_);
  return WriteCacheFile(CachePath(kind), bytes.data(), bytes.size());
}

// For kinds 4 and 5 writes a 0-byte "version" file to the cache; any other kind succeeds without
// doing anything. Once that file exists, SyncFromHome goes by the recorded versions instead of
// copying the group as if it were missing.
bool CMarket::StoreVersionFile(int kind) {
  if (kind != 4 && kind != 5)
    return true;
  std::lock_guard<std::mutex> files(file_lock_);
  return WriteRawFile(CachePath(L"version"), nullptr, 0);
}

std::string CMarket::check_code() const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  return check_code_;
}

void CMarket::set_check_code(const std::string& check_code) {
  std::unique_lock<std::shared_mutex> guard(lock_);
  check_code_ = check_code;
}

// Moves the current minute to previous and stores the new one in a single locked step. The same
// minute given twice makes both equal. Logging works on the local copies after the lock is
// released.
void CMarket::UpdateCPTMin(const TradeMinute& current) {
  TradeMinute old;
  {
    std::unique_lock<std::shared_mutex> guard(lock_);
    old = current_minute_;
    previous_minute_ = current_minute_;
    current_minute_ = current;
  }
  fw::log::LogDebug(
      "[CMarket::UpdateCPTMin] update begin,market:%d,old dwTradeSequence:%d,old "
      "dwTradeDate:%d,old dwTradeTime:%d,new dwTradeSequence:%d,new dwTradeDate:%d,new "
      "dwTradeTime:%d",
      market_, old.dwTradeSequence, old.dwTradeDate, old.dwTradeTime, current.dwTradeSequence,
      current.dwTradeDate, current.dwTradeTime);
  fw::log::LogDebug(
      "[CMarket::UpdateCPTMin] update end,market:%d,old dwTradeSequence:%d,old "
      "dwTradeDate:%d,old dwTradeTime:%d,new dwTradeSequence:%d,new dwTradeDate:%d,new "
      "dwTradeTime:%d",
      market_, old.dwTradeSequence, old.dwTradeDate, old.dwTradeTime, current.dwTradeSequence,
      current.dwTradeDate, current.dwTradeTime);
}

// Both minutes are copied under one lock, so the pair is from the same update.
void CMarket::GetCPTMin(TradeMinute* previous, TradeMinute* current) const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  *previous = previous_minute_;
  *current = current_minute_;
}

// Ignores ASCII case, as the lookup goes by CodeKey. MergeQuotePushes calls it while holding
// quote_lock_, so it must not take that lock itself.
bool CMarket::IsCodeExist(const std::string& code) const {
  if (code.empty())
    return false;
  const CodeId key = CodeKey(code);
  std::shared_lock<std::shared_mutex> guard(lock_);
  return tables_->index.contains(key);
}

bool CMarket::GetStockUpInfo(const std::string& code, KeySearchStockInfo* info) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetStockUpInfo] fail,code is NULL");
    return false;
  }
  const CodeId key = CodeKey(code);
  std::shared_lock<std::shared_mutex> guard(lock_);
  const uint32_t* at = tables_->index.Find(key);
  // A found position is still checked against the list's size before it is used as an index.
  if (at == nullptr || *at >= tables_->all_codes->size())
    return false;
  *info = (*tables_->all_codes)[*at];
  return true;
}

bool CMarket::GetStockName(const std::string& code, std::string* name) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetStockName] fail,code is NULL");
    return false;
  }
  const CodeId key = CodeKey(code);
  std::shared_lock<std::shared_mutex> guard(lock_);
  const uint32_t* at = tables_->index.Find(key);
  if (at == nullptr || *at >= tables_->all_codes->size())
    return false;
  *name = (*tables_->all_codes)[*at].name;
  return true;
}

// Holds the shared lock from construction to destruction, so many names can be read under one
// lock. While it lives, writers wait, and the same thread must not call a CMarket method that
// takes lock_: a shared_mutex may not be locked again by a thread that owns it.
CMarket::NameReader::NameReader(const CMarket& market)
    : guard_(market.lock_), tables_(market.tables_.get()) {}

// Returns a pointer into the table and not a copy; it is good only as long as this reader lives.
// Null means an empty or unknown code.
const std::string* CMarket::NameReader::Find(std::string_view code) const {
  if (code.empty())
    return nullptr;
  const uint32_t* at = tables_->index.Find(CodeKey(code));
  if (at == nullptr || *at >= tables_->all_codes->size())
    return nullptr;
  return &(*tables_->all_codes)[*at].name;
}

// Appends in code-list order without clearing out, each entry once even if its kind is repeated in
// kinds.
void CMarket::GetStocksOfKinds(const std::vector<int16_t>& kinds,
                               std::vector<StockDateItem>* out) const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  for (const KeySearchStockInfo& info : *tables_->all_codes) {
    if (std::find(kinds.begin(), kinds.end(), info.category) != kinds.end())
      out->push_back({market_, info.code, info.name, 0});
  }
}

// Groups the result by type, unlike GetStocksOfKinds: types {2, 1} give all entries of category 2,
// then those of category 1. A type given twice yields its entries twice.
bool CMarket::GetStockUpInfoByType(const std::vector<int32_t>& types,
                                   std::vector<StockDateItem>* out) const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  for (int32_t type : types) {
    for (const KeySearchStockInfo& info : *tables_->all_codes) {
      if (info.category == type)
        out->push_back({market_, info.code, info.name, 0});
    }
  }
  return true;
}

bool CMarket::GetMarketCodeNextCodeInfo(const std::string& code,
                                        bool next,
                                        KeySearchStockInfo* info) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetStockUpInfo] fail,code is NULL");
    return false;
  }
  // Only the shared pointer is copied under the lock. The walk then runs without it, on a snapshot
  // that cannot change even if the list is rebuilt meanwhile.
  KeySearchList list;
  {
    std::shared_lock<std::shared_mutex> guard(lock_);
    list = tables_->key_search;
  }
  const size_t n = list->size();
  for (size_t i = 0; i < n; ++i) {
    if ((*list)[i].code != code)
      continue;
    // Wraps around at both ends: in a list of three, the next after position 2 is 0 and the one
    // before 0 is 2. A single entry is its own neighbour.
    size_t j = next ? (i + 1 == n ? 0 : i + 1) : (i == 0 ? n - 1 : i - 1);
    *info = (*list)[j];
    return true;
  }
  fw::log::LogWarning(
      "[CMarket::GetStockUpInfo] m_vecKeySearchStockInfo not Find,code:%s,market:%d", code.c_str(),
      market_);
  return false;
}

bool CMarket::GetCurrStockData(const std::string& code, StockHqRecord* record) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetCurrStockData] fail,code is NULL");
    return false;
  }
  const CodeId key = CodeKey(code);
  {
    std::lock_guard<std::mutex> guard(quote_lock_);
    auto it = curr_stock_data_.find(key);
    if (it == curr_stock_data_.end())
      return false;
    *record = it->second;
  }
  // Called after quote_lock_ is released, because it takes lock_. It works on the caller's copy,
  // so the stored record never holds these derived values from here.
  FillNDayChanges(key, record);
  return true;
}

// Computes the percentage changes at read time from the last price and the stored closes, so they
// follow every quote without being kept up to date. Old values are reset first; a return without a
// price or closes therefore leaves no stale change behind.
void CMarket::FillNDayChanges(CodeId key, StockHqRecord* record) const {
  record->nDays.Reset();
  const double last = record->lastPrice;
  // Written as a negated comparison so that NaN is refused as well as zero, negative and tiny
  // prices.
  if (last == kNoValueDouble || !(last >= 1e-5))
    return;
  NDaysPreCloseRecord closes;
  {
    std::shared_lock<std::shared_mutex> guard(lock_);
    const NDaysPreCloseRecord* found = tables_->pre_close.Find(key);
    if (found == nullptr)
      return;
    closes = *found;
  }
  // Words 2, 3, 5, 6, 7, 8, 9: the closes 5, 10, 20, 30, 60 trading days,
  // half a year and a year back, in 1/10000 of the price; word 1 the close
  // three trading days back.
  auto change_at = [&](int word_index) {
    // A close of 120000 is a price of 12.0; with a last price of 12.6 the change is 0.6 / 12.0 *
    // 100, or 5 percent. Words that are zero, negative or marked as no value give no change, which
    // also keeps the division away from zero.
    int32_t word = 0;
    std::memcpy(&word, closes.data() + word_index * 4, sizeof word);
    if (word <= 0 || word == kNoValueInt)
      return kNoValueDouble;
    const double base = word / 10000.0;
    return (last - base) / base * 100.0;
  };
  // Slot k of the result takes word kWords[k]: slot 2, the 20-day change, comes from word 5. Word
  // 4 is not used, so the two numberings cannot be replaced by a fixed offset.
  static constexpr int kWords[NDayChanges::kCount] = {2, 3, 5, 6, 7, 8, 9};
  for (int k = 0; k < NDayChanges::kCount; ++k) {
    // Edit is called only for a change that exists, so a record without any stays as Reset left
    // it.
    if (const double change = change_at(kWords[k]); change != kNoValueDouble)
      record->nDays.Edit().values[static_cast<size_t>(k)] = change;
  }
  if (const double change = change_at(1); change != kNoValueDouble)
    record->nDays.Edit().threeDays = change;
}

namespace {
// Finds |code| in the table |select| picks, under the shared lock.
template <typename TablesPtr, typename Select, typename Value>
bool FindCopy(std::shared_mutex& lock,
              const TablesPtr& tables,
              Select select,
              const std::string& code,
              Value* out) {
  const CodeId key = CodeKey(code);
  std::shared_lock<std::shared_mutex> guard(lock);
  const auto& map = select(*tables);
  // Chosen at compile time: a FrozenCodeTable has Find, which returns a pointer or null, while
  // unordered_map lacks it and goes through an iterator. One helper thus serves both kinds of
  // table.
  if constexpr (requires { map.Find(key); }) {
    const Value* found = map.Find(key);
    if (found == nullptr)
      return false;
    *out = *found;
  } else {
    auto it = map.find(key);
    if (it == map.end())
      return false;
    *out = it->second;
  }
  return true;
}
}  // namespace

bool CMarket::GetCWData(const std::string& code, CWRecord* record) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetCWData] fail,code is NULL");
    return false;
  }
  // The lambda spells out a reference as its return type; with a deduced plain type it would copy
  // the whole table on each lookup. The same goes for the other FindCopy callers.
  return FindCopy(
      lock_, tables_, [](const Tables& t) -> const auto& { return t.cw; }, code, record);
}

bool CMarket::GetBaseInfo(const std::string& code, BaseInfoRecord* record) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetBaseInfo] fail,code is NULL");
    return false;
  }
  return FindCopy(
      lock_, tables_, [](const Tables& t) -> const auto& { return t.base_info; }, code, record);
}

// Does its own lookup because only the record list is handed out, while FindCopy would copy the
// whole QXEntry. True with an empty list means the stock is known but has no record in effect.
bool CMarket::GetQXInfo(const std::string& code, std::vector<QXRecord>* records) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetQXInfo] fail,code is NULL");
    return false;
  }
  const CodeId key = CodeKey(code);
  std::shared_lock<std::shared_mutex> guard(lock_);
  auto it = tables_->qx.find(key);
  if (it == tables_->qx.end())
    return false;
  *records = it->second.records;
  return true;
}

bool CMarket::GetHistoryShareChgData(const std::string& code, ShareChgEntry* entry) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetHistoryShareChgData] fail,code is NULL");
    return false;
  }
  return FindCopy(
      lock_, tables_, [](const Tables& t) -> const auto& { return t.share_chg; }, code, entry);
}

bool CMarket::GetNDaysHisPreClosePriceData(const std::string& code,
                                           NDaysPreCloseRecord* record) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetNDaysHisPreClosePriceData] fail,code is NULL");
    return false;
  }
  return FindCopy(
      lock_, tables_, [](const Tables& t) -> const auto& { return t.pre_close; }, code, record);
}

bool CMarket::GetCurrStockHisMFlowDataByDate(const std::string& code,
                                             int32_t date,
                                             HisMFlowRecord* record) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetCurrStockHisMFlowDataByDate] fail,code is NULL");
    return false;
  }
  std::shared_lock<std::shared_mutex> guard(lock_);
  auto d = tables_->his_mflow.find(date);
  if (d == tables_->his_mflow.end()) {
    // The lock is released before logging; the message uses nothing but the arguments.
    guard.unlock();
    fw::log::LogWarning(
        "[CMarket::GetCurrStockHisMFlowDataByDate] no HisMFLow,code:%s,market:%d,date:%d",
        code.c_str(), market_, date);
    return false;
  }
  auto c = d->second.find(code);
  if (c == d->second.end()) {
    guard.unlock();
    fw::log::LogWarning(
        "[CMarket::GetCurrStockHisMFlowDataByDate] no HisMFlow,code:%s,market:%d,date:%d",
        code.c_str(), market_, date);
    return false;
  }
  *record = c->second;
  return true;
}

// False means the day is not in the table at all; a day on which no stock qualifies gives true and
// adds nothing.
bool CMarket::GetHisMFlowStocksByDate(int32_t date,
                                      int32_t kind,
                                      std::vector<StockDateItem>* out) const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  auto d = tables_->his_mflow.find(date);
  if (d == tables_->his_mflow.end())
    return false;
  for (const auto& [code, r] : d->second) {
    double v = r.ValueOf(kind);
    if (v == 0 || v == kNoValueDouble)
      continue;
    // The code list can be replaced without the history, so a stored row may name a code no longer
    // listed. It has no name to show and is left out.
    const uint32_t* at = tables_->index.Find(CodeKey(code));
    if (at == nullptr || *at >= tables_->all_codes->size())
      continue;
    out->push_back({r.market, code, (*tables_->all_codes)[*at].name, r.date});
  }
  return true;
}

bool CMarket::GetHisMFlowDatesByCode(const std::string& code,
                                     int32_t kind,
                                     std::vector<StockDateItem>* out) const {
  KeySearchStockInfo info;
  // Takes and releases lock_ by itself, so it has to come before the shared lock below, and what
  // follows uses the copy in info. A category without history is a success with no dates.
  if (!GetStockUpInfo(code, &info))
    return false;
  if (!IsHisMFlowCategory(info.category))
    return true;
  std::shared_lock<std::shared_mutex> guard(lock_);
  // The map is ordered by trading day, so the dates come out in ascending order.
  for (const auto& [date, by_code] : tables_->his_mflow) {
    auto it = by_code.find(code);
    if (it == by_code.end())
      continue;
    double v = it->second.ValueOf(kind);
    if (v == 0 || v == kNoValueDouble)
      continue;
    out->push_back({it->second.market, code, info.name, it->second.date});
  }
  return true;
}

std::vector<KeySearchStockInfo> CMarket::GetAllCodes() const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  return *tables_->all_codes;
}

size_t CMarket::code_count() const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  return tables_->all_codes->size();
}

// Without rebuild, just hands out the current snapshot. A rebuild filters the code list by
// category, attaches former names and publishes a new snapshot; lists handed out earlier stay
// valid and unchanged, as their holders share ownership.
CMarket::KeySearchList CMarket::GetKeySearchList(bool rebuild,
                                                 const FormerNamesLookup& former_names) {
  if (!rebuild) {
    std::shared_lock<std::shared_mutex> guard(lock_);
    return tables_->key_search;
  }
  // Only these four markets rebuild; for the others the request returns the snapshot in force.
  if (market_ != 0 && market_ != 1 && market_ != 3 && market_ != 8) {
    std::shared_lock<std::shared_mutex> guard(lock_);
    return tables_->key_search;
  }
  // Keeps the code list alive by shared ownership, so the loop and the former_names callback run
  // without the lock. The callback may therefore call back into this market.
  KeySearchSnapshot::CodeList all;
  {
    std::shared_lock<std::shared_mutex> guard(lock_);
    all = tables_->all_codes;
  }
  // An entry refers to the code list's entry; one with former names is
  // held by the snapshot as a copy carrying them.
  std::vector<uint32_t> refs;
  std::vector<KeySearchStockInfo> own;
  refs.reserve(all->size());
  for (size_t i = 0; i < all->size(); ++i) {
    const KeySearchStockInfo& info = (*all)[i];
    if (!IsKeySearchCategory(info.category))
      continue;
    std::vector<FormerNameItem> names;
    if (former_names && former_names(info.code, &names) && !names.empty()) {
      // A reference is either a row of the shared list or, with the kOwnEntry flag set, a position
      // in own. Only entries with former names are copied, and the shared list itself is never
      // changed.
      refs.push_back(KeySearchSnapshot::kOwnEntry | static_cast<uint32_t>(own.size()));
      own.push_back(info);
      own.back().formerNames = std::move(names);
    } else {
      refs.push_back(static_cast<uint32_t>(i));
    }
  }
  refs.shrink_to_fit();
  own.shrink_to_fit();
  KeySearchList snapshot =
      std::make_shared<const KeySearchSnapshot>(std::move(all), std::move(refs), std::move(own));
  // Built from the finished snapshot, since the slots hold its positions and not those of the code
  // list, and before the lock, so readers are not held up by the hashing.
  std::vector<uint32_t> slots = BuildCodeSlots(*snapshot);
  std::unique_lock<std::shared_mutex> guard(lock_);
  // Both members change under one lock: IsInKeySearchList uses the slots to index this snapshot,
  // and a mixed pair would point at wrong or absent entries.
  tables_->key_search = snapshot;
  tables_->key_search_slots = std::move(slots);
  return snapshot;
}

// An index is a position in the snapshot in force at the time of the call; after a rebuild the
// same index can mean another stock.
bool CMarket::GetKeySearchEntry(int index, KeySearchStockInfo* info) const {
  if (index < 0)
    return false;
  std::shared_lock<std::shared_mutex> guard(lock_);
  if (static_cast<size_t>(index) >= tables_->key_search->size())
    return false;
  *info = (*tables_->key_search)[static_cast<size_t>(index)];
  return true;
}

bool CMarket::IsInKeySearchList(const std::string& code) const {
  // Asked for every row of every view that shows watchlist membership: a
  // hash lookup, not a walk of the list.
  std::shared_lock<std::shared_mutex> guard(lock_);
  return InCodeSlots(tables_->key_search_slots, *tables_->key_search, code);
}

// Takes over a list from the caller in place of a loaded one. An empty list is ignored, so it
// cannot wipe the table. The check code and the key-search snapshot are left alone and have to be
// updated by their own calls.
void CMarket::ReplaceCodeList(const std::vector<KeySearchStockInfo>& list) {
  if (list.empty())
    return;
  std::vector<KeySearchStockInfo> copy;
  copy.reserve(list.size());
  for (const KeySearchStockInfo& info : list) {
    KeySearchStockInfo entry = info;
    entry.name = TrimName(info.name, " ");
    // Entries of the code list carry no former names; GetKeySearchList looks them up and attaches
    // them to its own copies.
    entry.formerNames.clear();
    copy.push_back(std::move(entry));
  }
  auto index = BuildCodeIndex(copy);
  PublishForeignCodes(market_, copy);
  KeySearchSnapshot::CodeList codes =
      std::make_shared<const std::vector<KeySearchStockInfo>>(std::move(copy));
  std::unique_lock<std::shared_mutex> guard(lock_);
  std::swap(tables_->all_codes, codes);
  std::swap(tables_->index, index);  // the old list and index are freed after the lock
}

std::vector<CodeId> CMarket::QuoteKeys(std::span<const StockQuoteData> items) {
  // Every code gets its record, also one the code table does not list yet
  // (quotes before the first code table, a new listing); an empty key marks
  // an item without a code.
  std::vector<CodeId> keys(items.size(), kNoCode);
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].code.empty())
      keys[i] = CodeKey(items[i].code);
  }
  return keys;
}

namespace {

// How many items ahead the merges ask for the record they will write: a
// whole-market block walks far more records than the caches hold.
constexpr size_t kMergeAhead = 4;

// Asks for the first 256 bytes, four lines of 64, with intent to write. Null stands for an item
// whose record does not exist yet, so there is nothing to fetch.
void PrefetchRecord(const StockHqRecord* r) {
  if (!r)
    return;
  const char* p = reinterpret_cast<const char*>(r);
  for (size_t line = 0; line < 4; ++line)
    __builtin_prefetch(p + line * 64, 1);
}

}  // namespace

// The caller must hold quote_lock_ and keep it as long as it uses the pointers. Records added by
// the merge do not invalidate them, because unordered_map leaves its elements in place when it
// grows; erasing would.
std::vector<StockHqRecord*> CMarket::FoundRecords(const std::vector<CodeId>& keys) {
  std::vector<StockHqRecord*> found(keys.size(), nullptr);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == kNoCode)
      continue;
    auto it = curr_stock_data_.find(keys[i]);
    if (it != curr_stock_data_.end())
      found[i] = &it->second;
  }
  return found;
}

// Merges a block of full quotes and returns how many items had a code. All lookups are done first,
// so the merge loop knows the records ahead and can prefetch them. Copies go to out under the lock
// and so show each record as it was right after its own merge.
int CMarket::MergeFullQuotes(std::span<const StockQuoteData> items,
                             const StockDataUpdateInfo& info,
                             std::vector<StockHqRecord>* out) {
  const std::vector<CodeId> keys = QuoteKeys(items);
  int merged = 0;
  std::lock_guard<std::mutex> guard(quote_lock_);
  const std::vector<StockHqRecord*> found = FoundRecords(keys);
  for (size_t i = 0; i < items.size(); ++i) {
    if (keys[i] == kNoCode)
      continue;
    if (i + kMergeAhead < found.size())
      PrefetchRecord(found[i + kMergeAhead]);
    // A null found means the code had no record when the block began. The map is asked again and
    // not simply inserted into, so a new code that occurs twice in the block gets one record.
    StockHqRecord& r = found[i] ? *found[i] : curr_stock_data_[keys[i]];
    r.market = market_;
    r.code = items[i].code;
    MergeFullQuote(items[i], info, &r);
    if (out)
      out->push_back(r);
    ++merged;
  }
  return merged;
}

int CMarket::MergeQuoteFieldsList(std::span<const StockQuoteData> items,
                                  const StockDataUpdateInfo& info,
                                  bool* stopped,
                                  std::vector<int32_t>* changed) {
  *stopped = false;
  const std::vector<CodeId> keys = QuoteKeys(items);
  int merged = 0;
  std::lock_guard<std::mutex> guard(quote_lock_);
  const std::vector<StockHqRecord*> found = FoundRecords(keys);
  for (size_t i = 0; i < items.size(); ++i) {
    if (keys[i] == kNoCode)
      continue;
    if (i + kMergeAhead < found.size())
      PrefetchRecord(found[i + kMergeAhead]);
    StockHqRecord& r = found[i] ? *found[i] : curr_stock_data_[keys[i]];
    r.market = market_;
    r.code = items[i].code;
    // A refused item ends the whole block. Items before it stay merged and counted, the refused
    // one is not counted, and the rest are not looked at; *stopped tells the caller of the early
    // end.
    if (!MergeQuoteFields(items[i], info, &r)) {
      *stopped = true;
      break;
    }
    if (changed)
      changed->push_back(SecurityIdFromMarketCode(items[i].code, market_));
    ++merged;
  }
  return merged;
}

// Applies pushed updates, each a callback that writes into a StockQuoteData kept per code in
// pushed_. The completed record is then merged as a full quote, so a push may carry just some
// fields.
int CMarket::MergeQuotePushes(std::span<const QuotePushItem> items,
                              bool counts,
                              const StockDataUpdateInfo& info,
                              std::vector<StockHqRecord>* out,
                              std::vector<int32_t>* changed) {
  int merged = 0;
  // Held for the whole batch and covers pushed_ as well as the quote records. IsCodeExist takes
  // lock_ inside it, which fixes the order of the two locks for the class.
  std::lock_guard<std::mutex> guard(quote_lock_);
  for (const QuotePushItem& item : items) {
    const MarketCode mc = MarketCodeFromSecurityId(item.securityId);
    if (mc.code.empty())
      continue;  // A foreign id whose row the published code table lacks.
    const CodeId key = CodeKey(mc.code);
    auto pushed = pushed_.find(key);
    // The listing check runs only on a code's first push; once it has a pushed record, later
    // pushes go straight through.
    if (pushed == pushed_.end()) {
      // Only codes the market lists, or that the program subscribed, get a
      // pushed record: a flood of other ids would grow the table for good.
      if (!IsCodeExist(mc.code) && !data_center::IsSubscribedSecurity(item.securityId))
        continue;
      pushed = pushed_.emplace(key, StockQuoteData{}).first;
      pushed->second.market = mc.market;
      pushed->second.code = mc.code;
    }
    // The record persists between pushes, so a field that this write leaves alone keeps the value
    // of an earlier push and is merged again with it.
    StockQuoteData& rec = pushed->second;
    rec.kind = 2;
    item.write(rec, item.context);
    auto current = curr_stock_data_.find(key);
    // With counts set, the rise, fall and kind-3 values already in the quote record take
    // precedence: they are copied over the pushed ones before the merge. Those still marked as no
    // value leave the pushed number in place.
    if (current != curr_stock_data_.end() && counts) {
      const StockHqRecord& r = current->second;
      if (r.stat.riseCount != kNoValueInt)
        rec.riseCount = r.stat.riseCount;
      if (r.stat.fallCount != kNoValueInt)
        rec.fallCount = r.stat.fallCount;
      if (r.stat.kind3Value != kNoValueInt)
        rec.kind3Value = r.stat.kind3Value;
    }
    if (current == curr_stock_data_.end())
      current = curr_stock_data_.emplace(key, StockHqRecord{}).first;
    StockHqRecord& r = current->second;
    r.market = market_;
    r.code = rec.code;
    MergeFullQuote(rec, info, &r);
    if (out)
      out->push_back(r);
    if (changed)
      changed->push_back(item.securityId);
    ++merged;
  }
  return merged;
}

size_t CMarket::curr_stock_count() const {
  std::lock_guard<std::mutex> guard(quote_lock_);
  return curr_stock_data_.size();
}

// Writes the code list as readable GBK text, but only when a file at path already exists; that
// file serves as the switch and is overwritten. The text is built under the shared lock and
// written after it is released.
void CMarket::DumpCodeList(const std::wstring& path) const {
  if (!FileExists(path))
    return;
  std::string text;
  {
    std::shared_lock<std::shared_mutex> guard(lock_);
    text = FormatGbk(Gbk("校验码:%s,\n").c_str(), check_code_.c_str());
    const std::string line =
        Gbk("股票代码:%s,交易单位:%d,证券名称:%s,量比的基量:%lld,小数点位数:%d,主站证券类别码:%d,"
            "证券属性:%d,曾用名:%s \n");
    for (const KeySearchStockInfo& info : *tables_->all_codes) {
      std::string former;
      for (const FormerNameItem& f : info.formerNames)
        former += f.name + ",";
      text += FormatGbk(line.c_str(), info.code.c_str(), info.tradeUnit, info.name.c_str(),
                        static_cast<long long>(info.volBase), info.decimals, info.category,
                        info.attribute, former.c_str());
    }
  }
  WriteDump(path, text);
}

// Writes the loaded tables as text for inspection, each part only if its marker file is in the
// cache folder. Without markers it costs a few file checks, which is why the full LoadData can
// call it every time.
void CMarket::DumpConvertData() const {
  // Ex-rights.
  std::wstring qx_path = CachePath(L"ConvertData_QX");
  if (FileExists(qx_path)) {
    std::string text;
    const std::string line =
        Gbk("code:%s,变更日期:%lld,每10股派现:%f,每10股送股:%f,每10股转增:%f,10配几:%f,配股价:%f,"
            "增发价格:%f,发行数量:%f,权息变动类型:%s \n");
    std::shared_lock<std::shared_mutex> guard(lock_);
    for (const auto& [key, entry] : tables_->qx) {
      for (const QXRecord& r : entry.records) {
        std::string type = sysapi::WideToGbk(ExRightsChangeTypeName(r.changeType));
        text += FormatGbk(line.c_str(), entry.code.c_str(), static_cast<long long>(r.changeDate),
                          r.values[0], r.values[1], r.values[2], r.values[3], r.values[4],
                          r.values[5], r.values[6], type.c_str());
      }
    }
    // Unlocked before the disk write, so a slow write does not hold up a table swap. The text is
    // complete by then.
    guard.unlock();
    WriteDump(qx_path, text);
  }
  DumpCodeList(CachePath(L"ConvertData_MB"));
  std::wstring cw_path = CachePath(L"ConvertData_CW");
  if (FileExists(cw_path)) {
    // Used strictly in order by the add calls below. The last five name the report period,
    // industry, issue price, version and dynamic EPS, so the value loop has to make exactly 36
    // calls; a new value needs its label at the same place, or all later ones shift and the index
    // runs past the table.
    static const char* const kLabels[] = {
        "总股本",     "流通股本",   "B 股",       "H 股",         "人均持股",     "每股收益",
        "每股净资产", "每股公积金", "每股未分配", "营业收入同比", "净利润同比",   "净资产收益率",
        "净利率",     "营业利润率", "销售毛利率", "流动比率",     "资产负债比率", "股东权益比",
        "营业收入",   "营业成本",   "投资收益",   "营业利润",     "营业外收支",   "利润总额",
        "净利润",     "总资产",     "流动资产",   "固定资产",     "无形资产",     "长期股权投资",
        "总负债",     "流动负债",   "长期负债",   "净资产",       "资本公积金",   "未分配利润",
        "报告期",     "行业",       "发行价",     "版本号",       "每股收益动态"};
    std::string text;
    const std::string head = Gbk("股票代码:%s,市场:%d,更新日期:%d,上市日期:%d,");
    std::shared_lock<std::shared_mutex> guard(lock_);
    for (size_t i = 0; i < tables_->cw.size(); ++i) {
      const CWRecord& r = tables_->cw.value_at(i);
      std::string line =
          FormatGbk(head.c_str(), r.code.c_str(), r.market, r.updateDate, r.listDate);
      int label = 0;
      auto add = [&](const std::string& value) {
        const char* name = kLabels[label++];
        line += Gbk(name) + ":" + value + ",";
        // Starts a new visual column after three fixed labels. The comparison is on the label text
        // in the source encoding, so renaming a label in the table means renaming it here.
        if (std::strcmp(name, "每股净资产") == 0 || std::strcmp(name, "资产负债比率") == 0 ||
            std::strcmp(name, "流动资产") == 0)
          line += "\t\t\t\t\t\t";
      };
      char buffer[64];
      for (int i = 0; i < FinanceRecord::kValueCount; ++i) {
        // This value has no label; printing it would shift every later label by one.
        if (i == FinanceRecord::kFinanceTag12)
          continue;
        std::snprintf(buffer, sizeof(buffer), "%f", r.values[i]);
        add(buffer);
      }
      std::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(r.reportPeriod));
      add(buffer);
      add(r.industry);
      std::snprintf(buffer, sizeof(buffer), "%f", r.issuePrice);
      add(buffer);
      std::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(r.version));
      add(buffer);
      std::snprintf(buffer, sizeof(buffer), "%f", r.dynamicEps);
      add(buffer);
      text += line + "\n";
    }
    guard.unlock();
    WriteDump(cw_path, text);
  }
  std::wstring bd_path = CachePath(L"ConvertData_BD");
  if (FileExists(bd_path)) {
    std::string text;
    const std::string line =
        Gbk("股票代码:%s,股票市场:%d,市盈率:%f,市净率:%f,总市值:%f,流通市值:%f,\n");
    std::shared_lock<std::shared_mutex> guard(lock_);
    for (size_t i = 0; i < tables_->base_info.size(); ++i) {
      const BaseInfoRecord& r = tables_->base_info.value_at(i);
      text += FormatGbk(line.c_str(), r.code.c_str(), r.market, r.pe, r.pb, r.totalMarketValue,
                        r.floatMarketValue);
    }
    guard.unlock();
    WriteDump(bd_path, text);
  }
  // This marker gets no content: if it exists, it is rewritten with 0 bytes.
  WriteDump(CachePath(L"ConvertData_VER"), std::string());
}

// Writes the code list to a marker of its own, so the dump made by a full load in ConvertData_MB
// is not overwritten and the two can be compared. Kinds other than 1 do nothing.
void CMarket::DumpConvertData2(int kind) const {
  if (kind == 1)
    DumpCodeList(CachePath(L"ConvertData_MB2"));
}

}  // namespace data_center
