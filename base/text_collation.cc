/*
 * Orders wide texts by the GBK codes of their characters. A comparison walks both texts to the
 * first pair whose keys differ; the keys come from a table that iconv fills once, on first use,
 * and that is only read afterwards.
 */
#include "base/text_collation.h"

#include <iconv.h>

#include <array>
#include <memory>

namespace miscutil {
namespace {

constexpr uint32_t kOutsideGbk = 0x10000;

// GBK code of each character of the basic plane; 0 marks a character that
// GBK does not hold (NUL is code 0 too, which is what it sorts as).
using GbkTable = std::array<uint16_t, 0x10000>;

std::unique_ptr<GbkTable> BuildTable() {
  auto table = std::make_unique<GbkTable>();
  table->fill(0);
  iconv_t cd = iconv_open("GBK", "WCHAR_T");
  for (uint32_t c = 0; c < 0x80; ++c)
    (*table)[c] = static_cast<uint16_t>(c);
  // Without a converter the table holds just ASCII, so every other character falls back to code
  // point order.
  if (cd == reinterpret_cast<iconv_t>(-1))
    return table;
  for (uint32_t c = 0x80; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF)
      continue;  // Surrogate halves are no characters.
    wchar_t in = static_cast<wchar_t>(c);
    char out[8];
    char* in_ptr = reinterpret_cast<char*>(&in);
    size_t in_left = sizeof(in);
    char* out_ptr = out;
    size_t out_left = sizeof(out);
    // Resets the converter, so a character that failed leaves no state behind for the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1))
      continue;
    const size_t n = sizeof(out) - out_left;
    const auto* b = reinterpret_cast<const unsigned char*>(out);
    if (n == 1)
      (*table)[c] = b[0];
    else if (n == 2)
      (*table)[c] = static_cast<uint16_t>(b[0] << 8 | b[1]);
  }
  iconv_close(cd);
  return table;
}

const GbkTable& Table() {
  static const std::unique_ptr<GbkTable> table = BuildTable();
  return *table;
}

}  // namespace

uint32_t GbkCollationKey(wchar_t c) {
  const auto code = static_cast<uint32_t>(c);
  // NUL must leave here: its table entry 0 would read as "not in GBK" and put it behind the GBK
  // characters.
  if (code == 0)
    return 0;
  if (code < 0x10000) {
    const uint16_t gbk = Table()[code];
    if (gbk != 0)
      return gbk;
  }
  // Table codes stay below 0x10000, so this sum sorts after them: U+1F600 gives 0x2F600.
  return kOutsideGbk + code;
}

int CompareTextGbk(std::wstring_view a, std::wstring_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i])
      continue;
    const uint32_t ka = GbkCollationKey(a[i]);
    const uint32_t kb = GbkCollationKey(b[i]);
    if (ka != kb)
      return ka < kb ? -1 : 1;
  }
  if (a.size() == b.size())
    return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace miscutil
