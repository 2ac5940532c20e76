// libFuzzer target for the readers of the dated holder-data files: the time
// list ("HeroTradeDate" with "newTradeDate" and "md5") and the executive
// records of a data file ("list" of "TopManagerTradeStockStat").
//
// Each input is read by both readers. Findings: crashes, sanitizer reports,
// leaks, and results that break the readers' rules: a time list that does
// not parse leaves its outputs as they were, a data file that does not
// parse gives no record and a reason, every record kept names a known
// security of market 0 or 1, and the map keeps one record per security.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "app/panels/holders/holder_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  holders::TimeList list{"kept", "kept"};
  if (!holders::ParseTimeListText(bytes, &list) &&
      (list.md5 != "kept" || list.new_trade_date != "kept"))
    std::abort();
  // Every third code is unknown to the code table.
  const holders::CodeLookup known = [](int, const std::string& code) {
    return !code.empty() && (code.back() - '0') % 3 != 0;
  };
  const holders::ExecFileResult result = holders::ParseExecStatText(bytes, known);
  if (!result.ok && (!result.records.empty() || result.error.empty()))
    std::abort();
  std::set<int32_t> ids;
  for (const holders::TopManagerTradeStockStat& r : result.records) {
    const int32_t id = holders::SecurityIdOf(r.market, r.stockCode);
    if (id == 0 || !known(r.market, r.stockCode))
      std::abort();
    ids.insert(id);
  }
  if (holders::ExecRecordMap(result.records).size() != ids.size())
    std::abort();
  return 0;
}
