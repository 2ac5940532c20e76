/*
 * Writes the numbers of drawing records as text and reads them back strictly, field by field, from
 * an IDataKeep. The parsers first narrow a field to plain ASCII and then demand that the
 * conversion consumes it whole. ReadRecordHead builds on ParseInt, and SkipRecord uses the head's
 * count and type to work out how many fields to pass over, so that the next read starts at the
 * next record.
 */
#include "app/charts/drawing/internal/draw_record.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "app/charts/drawing/draw_tools.h"

namespace drawing::internal {

namespace {

// The field as ASCII when it is made only of the characters a number may
// hold; false for anything else (and for fields too long to be a number).
bool ToAscii(std::wstring_view text, char* buf, size_t cap, size_t* len) {
  if (text.empty() || text.size() >= cap)
    return false;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (!((c >= L'0' && c <= L'9') || c == L'-' || c == L'.'))
      return false;
    buf[i] = static_cast<char>(c);
  }
  *len = text.size();
  return true;
}

}  // namespace

std::wstring FormatInt(int64_t value) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof(buf), value);
  return std::wstring(buf, res.ptr);
}

std::wstring FormatPrice(double value) {
  // The longest finite double has 309 integer digits; with sign, point and six decimals that is
  // 317 characters, so it fits.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, 6);
  if (res.ec != std::errc())
    return L"0.000000";
  return std::wstring(buf, res.ptr);
}

bool ParseInt(std::wstring_view text, int64_t min, int64_t max, int64_t* out) {
  char buf[32];
  size_t len = 0;
  if (!ToAscii(text, buf, sizeof(buf), &len))
    return false;
  const char* end = buf + len;
  int64_t value = 0;
  auto res = std::from_chars(buf, end, value);
  // from_chars stops at the first character it cannot use: 12.5 leaves the pointer at the dot and
  // is refused, as is a number too large for int64_t.
  if (res.ec != std::errc() || res.ptr != end || value < min || value > max)
    return false;
  *out = value;
  return true;
}

bool ParsePrice(std::wstring_view text, double* out) {
  char buf[400];
  size_t len = 0;
  if (!ToAscii(text, buf, sizeof(buf), &len))
    return false;
  // [-]digits[.digits]: what "%f" writes, and nothing from_chars accepts
  // besides (no exponents, infinities or NaNs).
  size_t i = 0;
  if (buf[i] == '-')
    ++i;
  size_t digits = 0;
  while (i < len && buf[i] >= '0' && buf[i] <= '9') {
    ++i;
    ++digits;
  }
  if (i < len && buf[i] == '.') {
    ++i;
    while (i < len && buf[i] >= '0' && buf[i] <= '9') {
      ++i;
      ++digits;
    }
  }
  // Both 5. and .5 pass, while a lone minus or dot has no digits and 1.2.3 stops at its second
  // dot.
  if (i != len || digits == 0)
    return false;
  double value = 0;
  auto res = std::from_chars(buf, buf + len, value, std::chars_format::fixed);
  if (res.ec != std::errc() || res.ptr != buf + len || !IsStorablePrice(value))
    return false;
  *out = value;
  return true;
}

bool IsStorablePrice(double price) {
  return std::isfinite(price) && std::fabs(price) <= kMaxAbsPrice;
}

RecordRead ReadRecordHead(IDataKeep* keeper, RecordHead* head) {
  std::wstring field;
  int64_t* const values[] = {&head->color, &head->width, &head->type};
  bool* const oks[] = {&head->color_ok, &head->width_ok, &head->type_ok};
  const int64_t mins[] = {0, kMinWidth, std::numeric_limits<int32_t>::min()};
  const int64_t maxs[] = {kMaxColor, kMaxWidth, std::numeric_limits<int32_t>::max()};
  // A bad colour, width or type only clears its flag and reading goes on, since the count behind
  // them is needed to find the record's end.
  for (int i = 0; i < 3; ++i) {
    FieldRead r = keeper->ReadField(&field, kNumberBuffer);
    if (r == FieldRead::kEnd)
      return RecordRead::kEnd;
    *oks[i] = r == FieldRead::kField && ParseInt(field, mins[i], maxs[i], values[i]);
  }
  // The limit of a quarter of the int64_t range keeps count * 2 + 1 in SkipRecord from
  // overflowing.
  if (keeper->ReadField(&field, kNumberBuffer) != FieldRead::kField ||
      !ParseInt(field, 0, std::numeric_limits<int64_t>::max() / 4, &head->count))
    return RecordRead::kEnd;
  return RecordRead::kLoaded;
}

RecordRead SkipFields(IDataKeep* keeper, int64_t fields) {
  std::wstring field;
  for (int64_t i = 0; i < fields; ++i) {
    if (keeper->ReadField(&field, kNumberBuffer) == FieldRead::kEnd)
      return RecordRead::kEnd;
  }
  return RecordRead::kSkipped;
}

RecordRead SkipRecord(IDataKeep* keeper) {
  RecordHead head;
  if (ReadRecordHead(keeper, &head) == RecordRead::kEnd)
    return RecordRead::kEnd;
  // Two fields a point, plus one for the text: a text record with 3 points has 7 fields left.
  int64_t fields = head.count * 2;
  if (head.type_ok && head.type == kToolText)
    ++fields;
  return SkipFields(keeper, fields);
}

}  // namespace drawing::internal
