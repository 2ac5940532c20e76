#include "app/webapi/reply_texts.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/miscutil_text.h"
#include "datacenter/stock_hq_record.h"

namespace data_wapi {
namespace {

using data_wapi_signal::CirHolderChangeZbPoint;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Leading blanks, a sign and decimal digits; false without a digit or
// beyond 64 bits.
bool ParseInt64(std::string_view text, int64_t* out) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size() || text[i] < '0' || text[i] > '9')
    return false;
  // Accumulated as a negative number, whose range holds the minimum.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    if (value < (kMin + digit) / 10)
      return false;
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == kMin)
      return false;
    value = -value;
  }
  *out = value;
  return true;
}

// Leading blanks, a sign, then a decimal number as strtod reads one; 0.0
// for no number, one beyond the double range, infinities and NaN.
double ParseDouble(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  double value = 0;
  const char* begin = text.data() + i;
  const char* end = text.data() + text.size();
  // A digit or a point must start it: from_chars would read "inf" and "nan".
  if (begin == end || !((*begin >= '0' && *begin <= '9') || *begin == '.'))
    return 0;
  const std::from_chars_result r = std::from_chars(begin, end, value, std::chars_format::general);
  if (r.ec != std::errc() || !std::isfinite(value))
    return 0;
  return negative ? -value : value;
}

int64_t Int64Or0(std::string_view text) {
  int64_t v = 0;
  return ParseInt64(text, &v) ? v : 0;
}

// A field with "~" for the minus sign: the value after the first "~",
// negated; 0 for a field shorter than two characters.
int64_t TildeInt64(std::string_view field) {
  const size_t tilde = field.find('~');
  if (tilde == std::string_view::npos)
    return Int64Or0(field);
  if (field.size() < 2)
    return 0;
  const int64_t v = Int64Or0(field.substr(tilde + 1));
  return v == std::numeric_limits<int64_t>::min() ? 0 : -v;
}

double TildeDouble(std::string_view field) {
  const size_t tilde = field.find('~');
  if (tilde == std::string_view::npos)
    return ParseDouble(field);
  if (field.size() < 2)
    return 0;
  return -ParseDouble(field.substr(tilde + 1));
}

// One record: false when it has fewer than five fields.
bool ReadChangeRecord(std::string_view record, CirHolderChangeZbPoint* point) {
  std::string_view fields[5];
  size_t count = 0;
  size_t from = 0;
  while (count < 5) {
    const size_t dash = record.find('-', from);
    fields[count++] = record.substr(from, dash == std::string_view::npos ? dash : dash - from);
    if (dash == std::string_view::npos)
      break;
    from = dash + 1;
  }
  if (count < 5)
    return false;
  point->date = static_cast<int>(Int64Or0(fields[0]));
  point->value1 = Int64Or0(fields[1]);
  point->value2 = TildeInt64(fields[2]);
  point->value3 = TildeDouble(fields[3]);
  const int64_t v4 = Int64Or0(fields[4]);
  point->value4 = v4 >= std::numeric_limits<int>::min() && v4 <= std::numeric_limits<int>::max()
                      ? static_cast<int>(v4)
                      : 0;
  return true;
}

data_wapi_signal::DynamicStockItem StockOfId(int id) {
  data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
  data_wapi_signal::DynamicStockItem item;
  item.market = mc.market;
  item.code = std::move(mc.code);
  return item;
}

}  // namespace

int AtoiText(std::string_view text) {
  const int64_t v = Int64Or0(text);
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
             ? static_cast<int>(v)
             : 0;
}

int64_t Atoi64Text(std::string_view text) {
  return Int64Or0(text);
}

int PrecedingQuarterEnd(int date) {
  // In 64 bits: the extreme dates would overflow an int.
  const int64_t year = date / 10000;
  const int64_t month = (date / 100) % 100;
  int64_t end;
  if (month >= 1 && month <= 3)
    end = year * 10000 - 8769;  // 31 December of the year before.
  else if (month >= 4 && month <= 6)
    end = year * 10000 + 331;
  else if (month >= 7 && month <= 9)
    end = year * 10000 + 630;
  else
    end = year * 10000 + 930;
  return static_cast<int>(end);
}

void ReadCirHolderChangeText(std::string_view text,
                             std::map<int, data_wapi_signal::CirHolderChangeZbPoint>* points) {
  std::map<int, CirHolderChangeZbPoint> reported;
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(',', from);
    const std::string_view record =
        text.substr(from, comma == std::string_view::npos ? comma : comma - from);
    CirHolderChangeZbPoint point;
    if (ReadChangeRecord(record, &point))
      reported[point.date] = point;
    if (comma == std::string_view::npos)
      break;
    from = comma + 1;
  }
  points->clear();
  for (const auto& [date, point] : reported) {
    (*points)[date] = point;
    const int quarter_end = PrecedingQuarterEnd(date);
    if (reported.find(quarter_end) == reported.end()) {
      CirHolderChangeZbPoint zero;
      zero.date = quarter_end;
      points->emplace(quarter_end, zero);
    }
  }
}

std::vector<data_wapi_signal::ShapeStockListItem> ReadShapeStockIds(const std::string& text) {
  std::vector<data_wapi_signal::ShapeStockListItem> out;
  for (const std::string& entry : miscutil::SplitString(text, ",", false)) {
    const std::vector<std::string> pieces = miscutil::SplitString(entry, "-", false);
    if (pieces.size() != 3)
      continue;
    data_wapi_signal::DynamicStockItem stock = StockOfId(AtoiText(pieces[0]));
    data_wapi_signal::ShapeStockListItem item;
    item.code = std::move(stock.code);
    item.market = stock.market;
    item.value1 = Atoi64Text(pieces[1]);
    item.value2 = Atoi64Text(pieces[2]);
    out.push_back(std::move(item));
  }
  return out;
}

std::vector<data_wapi_signal::PoineerBlockItem> ReadPoineerBlockIds(const std::string& text) {
  std::vector<data_wapi_signal::PoineerBlockItem> out;
  if (text.empty())
    return out;
  for (const std::string& entry : miscutil::SplitString(text, ",", false)) {
    const std::vector<std::string> pieces = miscutil::SplitString(entry, "-", false);
    if (pieces.size() != 2)
      continue;
    data_wapi_signal::DynamicStockItem stock = StockOfId(AtoiText(pieces[0]));
    data_wapi_signal::PoineerBlockItem item;
    item.market = stock.market;
    item.code = std::move(stock.code);
    item.value = AtoiText(pieces[1]);
    out.push_back(std::move(item));
  }
  return out;
}

std::vector<data_wapi_signal::DynamicStockItem> ReadSecurityIds(const std::string& text) {
  std::vector<data_wapi_signal::DynamicStockItem> out;
  if (text.empty())
    return out;
  for (const std::string& piece : miscutil::SplitString(text, ",", false))
    out.push_back(StockOfId(AtoiText(piece)));
  return out;
}

}  // namespace data_wapi
