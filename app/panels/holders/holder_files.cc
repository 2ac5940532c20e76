/*
 * Names the holder data files and reads them: a constant table and small builders give folders and
 * file names, pugixml parses the time lists and the executive trade statistics, and an ini file in
 * the data folder keeps the md5 of each data file. Statistics go from bytes through a table of
 * element names into records, which are filtered by market and code and can then be keyed by a
 * numeric security id. SecurityIdOf ties the last two steps together, since its 0 rejects a record
 * and its other answers serve as map keys. The functions keep no state between calls beyond
 * constant tables.
 */
#include "app/panels/holders/holder_files.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"

namespace holders {
namespace {

// FamilySpec indexes this table with the numeric value of HolderFamily, so the rows must stay in
// the enum's order and a new family needs its row at the matching place.
constexpr DatedFamily kFamilies[] = {
    {L"work\\exec\\", true, L"IDR_URL_GET_EXEC_FILES", L"IDR_URL_GET_EXEC_FILES",
     L"Top_Manage_Trade_Date.xml", true, false, L"MarketHuShenToolExecAddPositionPanel"},
    {L"work\\exec\\", true, L"IDR_URL_GET_EXEC_FILES", L"IDR_URL_GET_EXEC_FILES",
     L"Top_Manage_Trade_Date.xml", true, false, L"MarketHuShenToolExecDecPositionPanel"},
    {L"work\\exec\\", true, L"IDR_URL_GET_EXEC_FILES", L"IDR_URL_GET_EXEC_FILES",
     L"Top_Manage_Trade_Date.xml", true, false, L"MarketHuShenToolExecMonitorPoolPanel"},
    {L"work\\foreign\\", false, L"IDR_URL_GET_FOREIGN_TIME_FILES", L"IDR_URL_GET_FOREIGN_FILES",
     L"FOREIGN_CIR_HOLDER_HERO.xml", false, true, L"MarketForeignBranchListPanel"},
    {L"work\\foreign\\", false, L"IDR_URL_GET_FOREIGN_TIME_FILES", L"IDR_URL_GET_FOREIGN_FILES",
     L"Foreign_New_Query_Date.xml", false, true, L"MarketHuShenToolForeignStockPoolPanel"},
    {L"work\\sm\\", false, L"IDR_URL_GET_SM_TIME_FILES", L"IDR_URL_GET_SM_FILES",
     L"Simu_New_Query_Date.xml", false, true, L"MarketHuShenToolSmTrendsPanel"},
    {L"work\\sm\\", false, L"IDR_URL_GET_SM_TIME_FILES", L"IDR_URL_GET_SM_FILES",
     L"Simu_New_Query_Date.xml", false, true, L"MarketSmHookStockPanel"},
};

bool ReadBytes(const std::wstring& path, std::string* bytes) {
  return sysapi::ReadFileToString(sysapi::NativePath(path), bytes);
}

// C atoi / atof: the leading number, 0 when none.
int IntOf(const char* text) {
  return std::atoi(text);
}
double RealOf(const char* text) {
  return std::atof(text);
}

// The fields of a record by element name: a real member or one of the
// other kinds.
enum class FieldKind { kReal, kId, kMarket, kCode, kDate, kDays, kRange, kRetail };
// |real| says which member a kReal element fills. It is null for the other kinds, so SetField may
// use it only in the kReal case.
struct Field {
  FieldKind kind;
  double TopManagerTradeStockStat::*real;
};

const std::unordered_map<std::string_view, Field>& Fields() {
  using R = TopManagerTradeStockStat;
  // Built once, on first use. The string_view keys stay valid because they point to string
  // literals.
  static const std::unordered_map<std::string_view, Field> kFields = {
      {"rateReturnMonth6", {FieldKind::kReal, &R::rateReturnMonth6}},
      {"incrStrength", {FieldKind::kReal, &R::incrStrength}},
      {"incrSuccessRatioMonth6", {FieldKind::kReal, &R::incrSuccessRatioMonth6}},
      {"incrCostYear", {FieldKind::kReal, &R::incrCostYear}},
      {"chngPctMonth1", {FieldKind::kReal, &R::chngPctMonth1}},
      {"chngPctMonth2", {FieldKind::kReal, &R::chngPctMonth2}},
      {"chngPctMonth3", {FieldKind::kReal, &R::chngPctMonth3}},
      {"chngPctMonth6", {FieldKind::kReal, &R::chngPctMonth6}},
      {"chngPctYear1", {FieldKind::kReal, &R::chngPctYear1}},
      {"chngVolMonth1", {FieldKind::kReal, &R::chngVolMonth1}},
      {"chngVolMonth2", {FieldKind::kReal, &R::chngVolMonth2}},
      {"chngVolMonth3", {FieldKind::kReal, &R::chngVolMonth3}},
      {"chngVolMonth6", {FieldKind::kReal, &R::chngVolMonth6}},
      {"chngVolYear1", {FieldKind::kReal, &R::chngVolYear1}},
      {"chngMoneyMonth1", {FieldKind::kReal, &R::chngMoneyMonth1}},
      {"chngMoneyMonth2", {FieldKind::kReal, &R::chngMoneyMonth2}},
      {"chngMoneyMonth3", {FieldKind::kReal, &R::chngMoneyMonth3}},
      {"chngMoneyMonth6", {FieldKind::kReal, &R::chngMoneyMonth6}},
      {"chngMoneyYear1", {FieldKind::kReal, &R::chngMoneyYear1}},
      {"id", {FieldKind::kId, nullptr}},
      {"marketType", {FieldKind::kMarket, nullptr}},
      {"stockCode", {FieldKind::kCode, nullptr}},
      {"chngDate", {FieldKind::kDate, nullptr}},
      {"limitUpProfitDay", {FieldKind::kDays, nullptr}},
      {"profitReturnRangeMonth6", {FieldKind::kRange, nullptr}},
      {"holdRetailNum", {FieldKind::kRetail, nullptr}},
  };
  return kFields;
}

void SetField(TopManagerTradeStockStat* r, const char* name, const char* text) {
  const auto& fields = Fields();
  const auto it = fields.find(name);
  // Unknown elements are ignored, so extra fields in a file do no harm. When an element is
  // repeated, the last one wins.
  if (it == fields.end())
    return;
  switch (it->second.kind) {
    case FieldKind::kReal:
      r->*it->second.real = RealOf(text);
      break;
    case FieldKind::kId:
      r->id = IntOf(text);
      break;
    case FieldKind::kMarket: {
      // "1" Shenzhen (market 0), "2" Shanghai (market 1).
      const int type = IntOf(text);
      // Any other type gives -1, which SecurityIdOf rejects, so the whole record is dropped later.
      r->market = type == 2 ? 1 : type == 1 ? 0 : -1;
      break;
    }
    case FieldKind::kCode:
      r->stockCode = text;
      break;
    case FieldKind::kDate:
      r->chngDate = text;
      break;
    case FieldKind::kDays:
      r->limitUpProfitDay = IntOf(text);
      break;
    case FieldKind::kRange:
      r->profitReturnRangeMonth6 = text;
      break;
    case FieldKind::kRetail:
      r->holdRetailNum = IntOf(text);
      break;
  }
}

// Parses |bytes| as raw bytes (GBK texts pass through unchanged).
pugi::xml_parse_result Load(pugi::xml_document* doc, const std::string& bytes) {
  // Naming the encoding keeps pugixml from guessing and converting. GBK trail bytes start at 0x40,
  // above '<' (0x3C) and '&' (0x26), so no half of a character is taken for markup. load_buffer
  // works on its own copy, so |bytes| may go away afterwards.
  return doc->load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
}

}  // namespace

const DatedFamily& FamilySpec(HolderFamily family) {
  return kFamilies[static_cast<int>(family)];
}

// |term| matters only for the monitor family, where 1 picks the long files and any other value the
// short ones. Every family not named in a case gets the increase files.
DatedFileSet ExecFileSet(HolderFamily family, int term) {
  switch (family) {
    case HolderFamily::kExecDecrease:
      return {L"exec_dec_position_time.xml", L"TopManagerTrade_Decr.xml.gz"};
    case HolderFamily::kExecMonitor:
      return term == 1
                 ? DatedFileSet{L"exec_monitor_time_long.xml", L"TopManagerTrade_Long.xml.gz"}
                 : DatedFileSet{L"exec_monitor_time_short.xml", L"TopManagerTrade_Short.xml.gz"};
    default:
      return {L"exec_add_position_time.xml", L"TopManagerTrade_Incr.xml.gz"};
  }
}

// Nothing is inserted between the parts, so |data_root| must end with a backslash. The result ends
// with one too, which the md5 functions rely on when they append the ini name. |date| is ignored
// for families that are not dated.
std::wstring FamilyFolder(const std::wstring& data_root, const DatedFamily& family, int32_t date) {
  std::wstring folder = data_root + family.work_folder;
  if (family.dated)
    folder += std::to_wstring(date) + L"\\";
  return folder;
}

bool ParseTimeListText(const std::string& bytes, TimeList* list) {
  pugi::xml_document doc;
  if (!Load(&doc, bytes))
    return false;
  const pugi::xml_node root = doc.child("HeroTradeDate");
  // False means only that the XML could not be parsed. Without the root, or without one of its
  // children, the result is still true and the fields concerned keep what the caller had in them,
  // so pass a fresh list.
  if (!root)
    return true;
  if (const pugi::xml_node date = root.child("newTradeDate"))
    list->new_trade_date = date.text().get();
  if (const pugi::xml_node md5 = root.child("md5"))
    list->md5 = md5.text().get();
  return true;
}

bool ParseTimeListFile(const std::wstring& path, TimeList* list) {
  std::string bytes;
  return ReadBytes(path, &bytes) && ParseTimeListText(bytes, list);
}

// The data file's name is the ini section, so one md5config.ini serves all files of a folder. A
// missing entry gives the default in the call, and the buffer holds at most 259 characters and the
// terminator.
std::string ReadSavedMd5(const std::wstring& folder, const std::wstring& data_name) {
  wchar_t value[260] = {};
  const std::wstring ini = folder + L"md5config.ini";
  sysapi::GetPrivateProfileStringW(data_name.c_str(), L"md5", L"", value, 260, ini.c_str());
  return sysapi::WideToGbk(value);
}

bool WriteSavedMd5(const std::wstring& folder,
                   const std::wstring& data_name,
                   const std::string& md5) {
  const std::wstring ini = folder + L"md5config.ini";
  return sysapi::WritePrivateProfileStringW(data_name.c_str(), L"md5",
                                            sysapi::GbkToWide(md5).c_str(), ini.c_str()) != 0;
}

// Market 0 with "000001" gives 200000001, market 1 with "600000" gives 100600000. At most six
// digits are taken, so the number stays below 1000000, the two markets never overlap and int32_t
// cannot overflow. 0 means invalid; leading zeros do not count, so "1" and "000001" give the same
// id.
int32_t SecurityIdOf(int market, const std::string& code) {
  if (code.empty() || code.size() > 6 || (market != 0 && market != 1))
    return 0;
  int value = 0;
  for (char c : code) {
    if (c < '0' || c > '9')
      return 0;
    value = value * 10 + (c - '0');
  }
  return (market == 0 ? 200000000 : 100000000) + value;
}

ExecFileResult ParseExecStatText(const std::string& bytes, const CodeLookup& known) {
  ExecFileResult result;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = Load(&doc, bytes);
  if (!parsed) {
    result.error = parsed.description();
    return result;
  }
  result.ok = true;
  const pugi::xml_node list = doc.child("list");
  // Only the first record is looked up by name; from there every following element sibling is read
  // as a record. A document without "list" skips the loop and is still ok, with no records.
  for (pugi::xml_node e = list.child("TopManagerTradeStockStat"); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element)
      continue;
    TopManagerTradeStockStat record;
    for (pugi::xml_node field = e.first_child(); field; field = field.next_sibling()) {
      if (field.type() == pugi::node_element)
        SetField(&record, field.name(), field.text().get());
    }
    // Keeps the rule that every returned record has a non-zero security id.
    if (SecurityIdOf(record.market, record.stockCode) == 0)
      continue;
    // An unset |known| accepts every valid code.
    if (known && !known(record.market, record.stockCode))
      continue;
    result.records.push_back(std::move(record));
  }
  return result;
}

ExecFileResult ParseExecStatFile(const std::wstring& path, const CodeLookup& known) {
  std::string bytes;
  if (!ReadBytes(path, &bytes)) {
    ExecFileResult missing;
    // Any failed read is reported with this word, while a file that was read but does not parse
    // carries pugixml's own description.
    missing.error = "missing";
    return missing;
  }
  return ParseExecStatText(bytes, known);
}

std::map<int32_t, TopManagerTradeStockStat> ExecRecordMap(
    const std::vector<TopManagerTradeStockStat>& records) {
  std::map<int32_t, TopManagerTradeStockStat> map;
  for (const TopManagerTradeStockStat& r : records)
    map.emplace(SecurityIdOf(r.market, r.stockCode), r);
  return map;
}

}  // namespace holders
