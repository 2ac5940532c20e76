/*
 * Turns the bytes of each downloaded global data file into records grouped by market, then encodes
 * and stores them. ImportDownloadedFiles drives the work: it unzips a file from the TEMP folder,
 * picks a parser by the exact file name, and passes each market's list to the matching store
 * method, while files that need no parsing are written out as they are. The parsers keep no state
 * and walk fixed-size little-endian rows, except the tab-separated names text. The one dependency
 * between files is the table of former names, which has to be stored before the security list that
 * uses it is imported.
 */
#include "app/store/global_data_import.h"

#include <cstdlib>
#include <cstring>

#include "app/store/cache_file.h"
#include "app/store/cptdb_engine.h"
#include "base/byte_order.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"

namespace data_center {

namespace {

using byte_order::ReadLe;

// Reads a text field that is NUL-padded but may fill its whole width without a terminator, which
// is why strlen would not do. The caller guarantees that |width| bytes are readable at |p|.
std::string FixedText(const char* p, size_t width) {
  size_t n = 0;
  while (n < width && p[n] != '\0')
    ++n;
  return std::string(p, n);
}

}  // namespace

// A line such as "1234\t20200102\tABC" adds the item {20200102, "ABC"} under key 1234. Items of
// one id keep their order in the file, and fields after the third are ignored.
HistoryNameTable ParseHistoryNames(const std::vector<char>& text) {
  HistoryNameTable table;
  std::string s(text.begin(), text.end());
  size_t pos = 0;
  while (pos < s.size()) {
    size_t end = s.find("\r\n", pos);
    if (end == std::string::npos)
      end = s.size();
    std::string line = s.substr(pos, end - pos);
    // Skips both bytes of the line end. For a last line without "\r\n", end is the text size, so
    // pos passes it and the loop stops.
    pos = end + 2;
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
      size_t tab = line.find('\t', start);
      // When no tab is left, npos goes in as the length and substr takes the rest of the line. An
      // empty line therefore still gives one empty field.
      fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
      if (tab == std::string::npos)
        break;
      start = tab + 1;
    }
    // Blank and short lines are dropped here, before fields[1] and fields[2] are read.
    if (fields.size() < 3)
      continue;
    FormerNameItem item;
    item.date = std::strtoll(fields[1].c_str(), nullptr, 10);
    item.name = fields[2];
    // strtol yields 0 for text that is not a number, so such a line lands under id 0 instead of
    // being rejected.
    table[static_cast<int32_t>(std::strtol(fields[0].c_str(), nullptr, 10))].push_back(item);
  }
  return table;
}

// Tries the category name first and falls back to the upper 16 bits of the class code. The
// attribute is what remains after the base is subtracted: an unnamed row with code 0x19210005 gets
// category 27 and attribute 5.
void SecurityCategory(const std::string& name,
                      int32_t class_code,
                      int16_t market,
                      int16_t* category,
                      int32_t* attribute) {
  struct Named {
    const char* name;
    int16_t category;
    uint32_t base;
  };
  // The bases repeat cases of the switch below. Naming the category makes the result independent
  // of the code's upper half, so a change to a category here belongs in the switch as well.
  static const Named kNamed[] = {{"指数板块", 26, 0x19050000},
                                 {"申万一级行业", 27, 0x19210000},
                                 {"申万二级行业", 28, 0x19220000},
                                 {"证监会一级行业", 29, 0x19110000},
                                 {"证监会二级行业", 30, 0x19120000}};
  // Unsigned, so that subtracting a base larger than the code wraps with a defined result.
  const uint32_t c = static_cast<uint32_t>(class_code);
  for (const Named& n : kNamed) {
    // The literals are UTF-8 while the name is compared as GBK bytes, so each literal is converted
    // before the test.
    if (name == sysapi::Utf8ToGbk(n.name)) {
      *category = n.category;
      *attribute = static_cast<int32_t>(c - n.base);
      return;
    }
  }
  const uint32_t high = c & 0xFFFF0000u;
  *attribute = static_cast<int32_t>(c - high);
  // Just the first three cases depend on the market: code 0x20000007 gives category 2 in market 1
  // and 7 in any other, with attribute 7 in both.
  const bool sh = market == 1;
  switch (high) {
    case 0x10000000:
      *category = sh ? 1 : 6;
      break;
    case 0x20000000:
      *category = sh ? 2 : 7;
      break;
    case 0x21000000:
      *category = sh ? 3 : 8;
      break;
    // The whole upper half is compared, so 0x20030000 is a class of its own and not a member of
    // 0x20000000.
    case 0x20030000:
      *category = 4;
      break;
    case 0x20010000:
      *category = 9;
      break;
    case 0x20020000:
      *category = 10;
      break;
    case 0x19010000:
      *category = 22;
      break;
    case 0x19040000:
      *category = 23;
      break;
    case 0x19020000:
      *category = 24;
      break;
    case 0x19030000:
      *category = 25;
      break;
    case 0x19050000:
      *category = 26;
      break;
    case 0x19210000:
      *category = 27;
      break;
    case 0x19220000:
      *category = 28;
      break;
    case 0x19110000:
      *category = 29;
      break;
    case 0x19120000:
      *category = 30;
      break;
    case 0x19000000:
      *category = 31;
      break;
    // Three classes share category 32, and since the attribute holds the low 16 bits alone, it
    // does not tell them apart.
    case 0x19610000:
    case 0x19620000:
    case 0x19630000:
      *category = 32;
      break;
    case 0x23000000:
      *category = 70;
      break;
    case 0x23010000:
      *category = 71;
      break;
    case 0x23020000:
      *category = 72;
      break;
    case 0x23110000:
      *category = 73;
      break;
    case 0x23120000:
      *category = 74;
      break;
    case 0x23130000:
      *category = 75;
      break;
    // An unlisted class still gets a category and an attribute, so the row is kept.
    default:
      *category = 99;
      break;
  }
}

// Each accepted row adds one entry to codes, base_infos and finances, so the three lists of a
// batch have equal length and order. Every row is filtered before the first append; a skip added
// between the appends would break that.
std::map<int16_t, SecurityBatch> ParseSecurityInfo(const std::vector<char>& bytes,
                                                   const HistoryNameTable& names) {
  std::map<int16_t, SecurityBatch> batches;
  // Checks that a whole row fits before reading it: 650 bytes give two rows of 300, and the last
  // 50 are ignored. The highest field read ends at byte 256, inside the row.
  for (size_t off = 0; off + kSecurityInfoRowSize <= bytes.size(); off += kSecurityInfoRowSize) {
    const char* row = bytes.data() + off;
    int32_t id = ReadLe<int32_t>(row);
    MarketCode mc;
    int32_t trade_unit = 100;
    int32_t decimals = 2;
    if (id >= kForeignIdBase) {
      // A foreign market's row names its code (offset 4); its id numbers it
      // by its row in the market's table.
      mc.market = MarketOfSecurityId(id);
      mc.code = FixedText(row + 4, 20);
      // The position this row would take, counted from 1. With two codes accepted, only an id
      // whose remainder is 3 may follow. If that row is skipped, the count stays at 2 and later
      // numbers are skipped too, so an accepted id always matches its row. The lookup also creates
      // the batch, which stays empty when no row is accepted.
      const size_t next = batches[mc.market].codes.size() + 1;
      if (!HasForeignCodeTable(mc.market) || mc.code.empty() ||
          static_cast<size_t>(id % kForeignIdSpan) != next) {
        fw::log::LogWarning(
            "[CPTDBEngine::ImportDownloadedFiles] security %d out of its "
            "market's row order, skipped",
            id);
        continue;
      }
    } else {
      mc = MarketCodeFromSecurityId(id);
      // Market 9's table holds its listed contracts alone: a pseudo-security
      // row would shift their rows (and so their ids).
      if (mc.market == 9)
        continue;
    }
    // A row may name its lot (offset 248) and price decimals (252), as the
    // funds and the foreign markets do; 0 keeps a share's 100 and 2.
    const int32_t lot = ReadLe<int32_t>(row + 248);
    // Both fields are range-checked because they are narrowed below: tradeUnit is 16 bits wide, so
    // a lot of 40000 is ignored and 100 stays. Negative values keep the defaults too.
    const int32_t places = ReadLe<int32_t>(row + 252);
    if (lot > 0 && lot <= 32767)
      trade_unit = lot;
    if (places > 0 && places <= 6)
      decimals = places;
    std::string name = FixedText(row + 24, 24);
    std::string category_name = FixedText(row + 48, 48);
    SecurityBatch& batch = batches[mc.market];

    CodeInfo code;
    code.code = mc.code;
    code.tradeUnit = static_cast<int16_t>(trade_unit);
    code.name = name;
    code.volBase = 0;
    code.decimals = static_cast<int8_t>(decimals);
    // Passes the name as raw GBK bytes, the form SecurityCategory compares with.
    SecurityCategory(category_name, ReadLe<int32_t>(row + 96), mc.market, &code.category,
                     &code.attribute);
    // The names table is keyed by the same security id as the row, not by market and code. An id
    // without former names simply leaves the list empty.
    auto former = names.find(id);
    if (former != names.end()) {
      for (const FormerNameItem& f : former->second) {
        FormerName stored;
        stored.nameTag1 = f.date;
        stored.formerName = f.name;
        stored.nameTag3 = f.flag;
        code.formerNames.push_back(stored);
      }
    }
    batch.codes.push_back(std::move(code));

    BaseInfoRecord base;
    base.market = mc.market;
    base.code = mc.code;
    base.baseText3 = name;
    // Stored as an integer in ten-thousandths: 123456 becomes 12.3456. Dividing by a double keeps
    // the fraction.
    base.baseValues13[3] = ReadLe<uint32_t>(row + 104) / 10000.0;  // tag 16
    base.baseValues13[4] = ReadLe<uint32_t>(row + 108) / 10000.0;  // tag 17
    batch.base_infos.push_back(std::move(base));

    FinanceRecord cw;
    cw.market = mc.market;
    cw.code = mc.code;
    // Share counts are whole numbers and are not scaled, unlike the amounts and ratios below,
    // which are divided by 10000.
    cw.values[FinanceRecord::kTotalShares] = static_cast<double>(ReadLe<int64_t>(row + 124));
    cw.values[FinanceRecord::kFloatShares] = static_cast<double>(ReadLe<int64_t>(row + 132));
    cw.listDate = ReadLe<int32_t>(row + 144);
    cw.values[FinanceRecord::kTotalAssets] = ReadLe<int64_t>(row + 152) / 10000.0;
    cw.values[FinanceRecord::kNavPerShare] = ReadLe<int32_t>(row + 184) / 10000.0;
    cw.values[FinanceRecord::kTotalProfit] = ReadLe<int64_t>(row + 188) / 10000.0;
    cw.values[FinanceRecord::kNetProfit] = ReadLe<int64_t>(row + 196) / 10000.0;
    cw.values[FinanceRecord::kEps] = ReadLe<int32_t>(row + 204) / 10000.0;
    cw.updateDate = ReadLe<int32_t>(row + 216);
    // The row gives one date for both fields, so reportPeriod repeats updateDate.
    cw.reportPeriod = cw.updateDate;
    cw.values[FinanceRecord::kRevenue] = ReadLe<int64_t>(row + 220) / 10000.0;
    cw.values[FinanceRecord::kOperatingProfit] = ReadLe<int64_t>(row + 228) / 10000.0;
    cw.values[FinanceRecord::kCurrentAssets] = ReadLe<int64_t>(row + 236) / 10000.0;
    cw.values[FinanceRecord::kCurrentRatio] = ReadLe<int32_t>(row + 244) / 10000.0;
    batch.finances.push_back(std::move(cw));
  }
  return batches;
}

// Collects the rows by id and date first, so their order in the file does not matter: each stock's
// items come out in ascending date order. Markets are not filtered here; the importer checks
// whether the store lists them.
std::map<int16_t, std::vector<ExRightsStock>> ParseHarborRightFactor(
    const std::vector<char>& bytes) {
  std::map<int32_t, std::map<int32_t, ExRightsItem>> by_id;
  for (size_t off = 0; off + kHarborRightRowSize <= bytes.size(); off += kHarborRightRowSize) {
    const char* row = bytes.data() + off;
    int32_t id = ReadLe<int32_t>(row);
    int32_t date = ReadLe<int32_t>(row + 4);
    ExRightsItem item;
    item.changeDate = date;
    // Five consecutive integers at offsets 8 to 24 fill five consecutive value slots from
    // kCashPer10 on, so the order of those indexes must match the row.
    for (int i = 0; i < 5; ++i)
      item.values[ExRightsItem::kCashPer10 + i] = ReadLe<int32_t>(row + 8 + 4 * i) / 10000.0;
    // These two fields carry six decimals instead of four: 1050000 becomes 1.05.
    item.values[ExRightsItem::kExRightsValue9] = ReadLe<int32_t>(row + 28) / 1000000.0;
    item.values[ExRightsItem::kExRightsValue10] = ReadLe<int32_t>(row + 32) / 1000000.0;
    item.changeType = 0;
    // Assignment, not insertion: when an id has two rows for one date, the later row replaces the
    // earlier.
    by_id[id][date] = item;
  }
  std::map<int16_t, std::vector<ExRightsStock>> result;
  for (auto& [id, dates] : by_id) {
    MarketCode mc = MarketCodeFromSecurityId(id);
    ExRightsStock stock;
    stock.market = mc.market;
    stock.code = mc.code;
    for (auto& [date, item] : dates)
      stock.items.push_back(item);
    result[mc.market].push_back(std::move(stock));
  }
  return result;
}

std::map<int16_t, std::vector<MoneyFlowRecord>> ParseStatSummary(const std::vector<char>& bytes,
                                                                 bool extended) {
  // Seeding the three markets also makes this map the filter: rows of a market without an entry
  // are dropped by the find below.
  std::map<int16_t, std::vector<MoneyFlowRecord>> result = {{1, {}}, {0, {}}, {8, {}}};
  const size_t row_size = extended ? kStatExSummaryRowSize : kStatSummaryRowSize;
  // Indexed by flowValues slot. Even slots come from offsets 72 to 96 and odd slots from 104 to
  // 128, so slots 0 and 1 form a pair, as do 2 and 3. The net below relies on this interleaving.
  const size_t kOffsets[8] = {72, 104, 80, 112, 88, 120, 96, 128};
  for (size_t off = 0; off + row_size <= bytes.size(); off += row_size) {
    const char* row = bytes.data() + off;
    MarketCode mc = MarketCodeFromSecurityId(ReadLe<int32_t>(row));
    auto list = result.find(mc.market);
    if (list == result.end())
      continue;
    MoneyFlowRecord r;
    // Maps the file's period number to the value the records use, so 4 becomes 128. A row with an
    // unlisted number is kept with period 0.
    switch (ReadLe<int32_t>(row + 4)) {
      case 1:
        r.period = 32;
        break;
      case 2:
        r.period = 64;
        break;
      case 4:
        r.period = 128;
        break;
      case 9:
        r.period = 256;
        break;
      case 19:
        r.period = 288;
        break;
      default:
        r.period = 0;
        break;
    }
    r.market = mc.market;
    r.code = mc.code;
    for (int i = 0; i < 8; ++i)
      r.flowValues[i] = ReadLe<int64_t>(row + kOffsets[i]) / 100.0;
    r.flowValues[8] = 0;
    // The main-force net from the already scaled values (no second scaling).
    r.flowValues[9] =
        extended ? ReadLe<int64_t>(row + 136) / 100.0
                 : (r.flowValues[2] + r.flowValues[0]) - (r.flowValues[3] + r.flowValues[1]);
    list->second.push_back(std::move(r));
  }
  return result;
}

// Rows outside markets 0 and 1 are dropped. A market gets an entry only with its first row, so
// callers must look it up rather than expect a list.
std::map<int16_t, std::vector<HisMoneyFlowRecord>> ParseInstStat(const std::vector<char>& bytes,
                                                                 bool today) {
  std::map<int16_t, std::vector<HisMoneyFlowRecord>> result;
  for (size_t off = 0; off + kInstStatRowSize <= bytes.size(); off += kInstStatRowSize) {
    const char* row = bytes.data() + off;
    MarketCode mc = MarketCodeFromSecurityId(ReadLe<int32_t>(row));
    if (mc.market != 0 && mc.market != 1)
      continue;
    HisMoneyFlowRecord r;
    r.tradeDate = ReadLe<int32_t>(row + 4);
    // The two files number the same three kinds differently: 1, 2 and 4 with |today|, but 2, 3 and
    // 5 without. So period 2 means kHisMFlow3Days in one and kHisMFlow2Days in the other. Other
    // numbers are kept as kind 0.
    int32_t period = ReadLe<int32_t>(row + 8);
    if (today)
      r.flowKind = period == 1   ? kHisMFlow2Days
                   : period == 2 ? kHisMFlow3Days
                   : period == 4 ? kHisMFlow5Days
                                 : 0;
    else
      r.flowKind = period == 2   ? kHisMFlow2Days
                   : period == 3 ? kHisMFlow3Days
                   : period == 5 ? kHisMFlow5Days
                                 : 0;
    r.flowValue = ReadLe<int64_t>(row + 12) / 100.0;
    r.market = mc.market;
    r.code = mc.code;
    result[mc.market].push_back(std::move(r));
  }
  return result;
}

namespace {

// Where a downloaded file that is only unpacked goes: folder and name.
bool UnpackTarget(const std::string& name, const wchar_t** folder, std::wstring* file) {
  static const char* const kBlock[] = {
      "sector_SecuritySample.xml.gz",     "sector_sw_relation.xml.gz",
      "ude_percent_day_900888201.dat.gz", "ude_percent_day_900888202.dat.gz",
      "ude_percent_day_900888203.dat.gz", "ude_day_900888003.dat.gz",
      "ude_day_900888002.dat.gz",         "HotSectorGroup.xml.gz",
      "HotSector_PxChgRatio_His.dat.gz",  "sector_star_chart_his_data.txt.gz",
      "sh_index_sample.xml.gz",           "sz_index_sample.xml.gz",
      "global_block_list.txt.gz"};
  static const char* const kDb[] = {"ShareChgInfo.dat.gz", "ShareChgInfoHis.dat.gz",
                                    "n_days_his_pre_close_px.dat.gz"};
  // Drops the three characters of ".gz". The name must have at least three, which the caller's
  // search for ".gz" ensures.
  std::string stem = name.substr(0, name.size() - 3);
  // Only an exact match yields a target, so the output name is always one from these tables.
  for (const char* n : kBlock) {
    if (name == n) {
      *folder = L"data\\BLOCK\\";
      *file = sysapi::GbkToWide(stem);
      return true;
    }
  }
  for (const char* n : kDb) {
    if (name == n) {
      *folder = L"data\\DB\\";
      *file = sysapi::GbkToWide(stem);
      return true;
    }
  }
  return false;
}

// Puts the list into the one member of a file record that |member| points to and encodes the
// record. An empty list still produces an encoded record.
template <typename FileRecord, typename List>
std::string EncodeList(List FileRecord::*member, const List& list) {
  FileRecord file;
  file.*member = list;
  return EncodeFileRecord(file);
}

}  // namespace

// Gives one result per requested name, in the same order. A failing file is marked in its result
// and does not stop the ones after it.
std::vector<FileImportResult> CPTDBEngine::ImportDownloadedFiles(
    const std::vector<std::string>& file_names) {
  std::vector<FileImportResult> results;
  for (const std::string& name : file_names) {
    FileImportResult result{name, false};
    std::wstring path = cache_dir_ + L"data\\TEMP\\" + sysapi::GbkToWide(name);
    std::vector<char> bytes;
    // The name only has to contain ".gz" here; the exact comparisons below decide whether it is
    // known.
    if (name.find(".gz") == std::string::npos || !FileExists(path)) {
      results.push_back(result);
      continue;
    }
    // kMaxGunzipSize limits the unpacked size, since a small download can expand to a very large
    // one.
    if (!GunzipFile(path, kMaxGunzipSize, &bytes)) {
      fw::log::LogError(L"[CPTDBEngine::ImportDownloadedFiles] unzip fail,path:%s", path.c_str());
      results.push_back(result);
      continue;
    }
    // The store calls are joined with &=, which does not short-circuit: after one market fails the
    // others are still attempted, and the result stays false.
    bool ok = true;
    const wchar_t* folder = nullptr;
    std::wstring target;
    if (name == "security_history_name.txt.gz") {
      ReplaceHistoryNames(ParseHistoryNames(bytes));
    } else if (name == "SecurityInfo.dat.gz") {
      // Code lists, base information and finance tables of every market are put in place
      // together, or none of them (a full disk used to leave markets mixed old and new).
      StagedCacheWrites staged;
      HistoryNameTable names;
      {
        // Copies the table under the lock and releases it before the long parse and the store
        // calls. Names imported later in the same list do not reach this parse.
        std::lock_guard<std::mutex> guard(lock_);
        names = history_names_;
      }
      for (const auto& [market, batch] : ParseSecurityInfo(bytes, names)) {
        // A batch can be empty when all foreign rows of its market were skipped; nothing is stored
        // for it then.
        if (!batch.codes.empty()) {
          CodeTableFile file;
          file.codeTable.tableTag1 = market;
          file.codeTable.tableTag2 = 1;
          file.codeTable.codeInfos = batch.codes;
          MarketCodesAnswer answer;
          answer.market = market;
          answer.fullFlag = 1;
          ok &= StoreMarketCodes(market, answer, EncodeFileRecord(file));
        }
        if (!batch.base_infos.empty())
          ok &= StoreBaseInfo(market, EncodeList(&BaseInfoFile::baseInfos, batch.base_infos));
        if (!batch.finances.empty())
          ok &= StoreCWInfo(market, EncodeList(&FinanceFile::finances, batch.finances));
      }
      // Commit runs only if every store call succeeded, and its own failure also fails the file.
      ok = ok && staged.Commit();
    } else if (name == "harbor_right_factor.dat.gz") {
      for (const auto& [market, list] : ParseHarborRightFactor(bytes)) {
        // A market the store does not list only logs the store's warning.
        if (GetMarket(market))
          ok &= StoreQXInfo(market, EncodeList(&ExRightsFile::exRightsStocks, list));
        else
          (void)StoreQXInfo(market, std::string());
      }
    } else if (name == "stat_summary.dat.gz" || name == "stat_ex_summary.dat.gz") {
      bool extended = name == "stat_ex_summary.dat.gz";
      auto lists = ParseStatSummary(bytes, extended);
      // All three markets are stored even when their lists are empty, unlike the institution
      // statistics below. ParseStatSummary guarantees the entries.
      for (int16_t market : {1, 0, 8}) {
        std::string encoded = EncodeList(&MoneyFlowFile::moneyFlows, lists[market]);
        ok &= extended ? StoreMFlowInfoEx(market, encoded) : StoreMFlowInfo(market, encoded);
      }
    } else if (name == "120_days_inst_stat.dat.gz" || name == "inst_stat_summary.dat.gz") {
      bool today = name == "inst_stat_summary.dat.gz";
      auto lists = ParseInstStat(bytes, today);
      for (int16_t market : {1, 0}) {
        auto it = lists.find(market);
        // A market without rows is passed over, so the store is not called with an empty list. A
        // file with no usable rows still counts as ok.
        if (it == lists.end() || it->second.empty())
          continue;
        std::string encoded = EncodeList(&HisMoneyFlowFile::hisMoneyFlows, it->second);
        ok &= today ? StoreTodayMFlowInfo(market, encoded) : StoreHisMFlowInfo(market, encoded);
      }
    } else if (UnpackTarget(name, &folder, &target)) {
      std::wstring out = cache_dir_ + folder + target;
      ok = WriteImportedFile(out, bytes.data(), bytes.size());
      if (!ok)
        fw::log::LogError(L"[CPTDBEngine::ImportDownloadedFiles] write fail,path:%s", out.c_str());
    } else {
      ok = false;  // not a file the store knows
    }
    result.ok = ok;
    results.push_back(result);
  }
  return results;
}

}  // namespace data_center
