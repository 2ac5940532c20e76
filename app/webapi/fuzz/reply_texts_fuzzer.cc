// libFuzzer target for the lists that web-API replies pack into one text:
// the holder-change series ("date-v1-v2-v3-v4,..." with "~" for a minus
// sign) and the SplitString readers of the stock-picking lists (pattern
// stocks "id-v1-v2", pioneer blocks "id-value", plain security ids).
//
// Each input is read by every reader. Findings: crashes, sanitizer reports
// (an overflow in the numbers or the quarter-end arithmetic), leaks, and a
// series that breaks its own rules: every point is keyed by its date, the
// quarter end before each reported date is there, and a point the text did
// not report is all zeros.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/webapi/reply_texts.h"
#include "base/miscutil_text.h"
#include "datacenter/stock_hq_record.h"

namespace {

void CheckSeries(std::string_view text) {
  std::map<int, data_wapi_signal::CirHolderChangeZbPoint> points;
  points[7] = {7, 1, 1, 1, 1};  // Replaced, never kept.
  data_wapi::ReadCirHolderChangeText(text, &points);
  size_t records = 1;
  for (char c : text)
    records += c == ',' ? 1 : 0;
  if (points.size() > 2 * records)
    std::abort();  // At most a point and its quarter end per record.
  for (const auto& [date, point] : points) {
    if (point.date != date)
      std::abort();
  }
  // Every point that is no quarter end of another came from the text; the
  // quarter end before each point's date is there unless the point is
  // itself one added for a later date.
  for (const auto& [date, point] : points) {
    const int end = data_wapi::PrecedingQuarterEnd(date);
    const bool synthetic =
        point.value1 == 0 && point.value2 == 0 && point.value3 == 0 && point.value4 == 0;
    if (!synthetic && points.find(end) == points.end())
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckSeries(text);
  size_t entries = 1;
  for (char c : text)
    entries += c == ',' ? 1 : 0;
  if (data_wapi::ReadShapeStockIds(text).size() > entries ||
      data_wapi::ReadPoineerBlockIds(text).size() > entries)
    std::abort();
  const auto ids = data_wapi::ReadSecurityIds(text);
  if (text.empty() ? !ids.empty() : ids.size() != entries)
    std::abort();  // Every piece is an entry; the empty text none.
  if (!text.empty()) {
    const std::vector<std::string> pieces = miscutil::SplitString(text, ",", false);
    for (size_t i = 0; i < ids.size() && i < pieces.size(); ++i) {
      // A prefixed id's code is "%06d" of its remainder; an id of the
      // foreign range has its market table's code, or none without a row.
      if (data_wapi::AtoiText(pieces[i]) < data_center::kForeignIdBase && ids[i].code.size() < 6)
        std::abort();
    }
  }
  data_wapi::AtoiText(text);
  data_wapi::Atoi64Text(text);
  return 0;
}
