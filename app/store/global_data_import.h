#ifndef APP_STORE_GLOBAL_DATA_IMPORT_H_
#define APP_STORE_GLOBAL_DATA_IMPORT_H_

// Parsers of the downloaded global data files (security list, former names,
// ex-rights factors, money-flow summaries, institution statistics) into the
// per-market records the market store keeps. Pure functions: no state, any
// thread. CPTDBEngine::ImportDownloadedFiles (defined with them) unpacks the
// downloads and hands the results to the store.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/store/store_records.h"
#include "datacenter/market_records.h"

namespace data_center {

// Row sizes of the fixed-record files.
inline constexpr size_t kSecurityInfoRowSize = 300;
inline constexpr size_t kHarborRightRowSize = 36;
inline constexpr size_t kStatSummaryRowSize = 144;
inline constexpr size_t kStatExSummaryRowSize = 160;
inline constexpr size_t kInstStatRowSize = 20;

using HistoryNameTable = std::map<int32_t, std::vector<FormerNameItem>>;

// security_history_name.txt: "\r\n" lines of tab-separated id, date, name.
HistoryNameTable ParseHistoryNames(const std::vector<char>& text);

// The records of one market from SecurityInfo.dat.
struct SecurityBatch {
  std::vector<CodeInfo> codes;
  std::vector<BaseInfoRecord> base_infos;
  std::vector<FinanceRecord> finances;
};
// Rows grouped by market (in any order); a trailing partial row is ignored.
std::map<int16_t, SecurityBatch> ParseSecurityInfo(const std::vector<char>& bytes,
                                                   const HistoryNameTable& names);
// The category and attribute of a row.
void SecurityCategory(const std::string& category_name_gbk,
                      int32_t class_code,
                      int16_t market,
                      int16_t* category,
                      int32_t* attribute);

std::map<int16_t, std::vector<ExRightsStock>> ParseHarborRightFactor(
    const std::vector<char>& bytes);
// stat_summary.dat (|extended| false) or stat_ex_summary.dat: lists of
// markets 1, 0 and 8 (always present, maybe empty).
std::map<int16_t, std::vector<MoneyFlowRecord>> ParseStatSummary(const std::vector<char>& bytes,
                                                                 bool extended);
// 120_days_inst_stat.dat (|today| false) or inst_stat_summary.dat: lists of
// markets 1 and 0 that have rows.
std::map<int16_t, std::vector<HisMoneyFlowRecord>> ParseInstStat(const std::vector<char>& bytes,
                                                                 bool today);

}  // namespace data_center

#endif  // APP_STORE_GLOBAL_DATA_IMPORT_H_
