/*
 * Converts bytes to padded Base64 text and back. Encoding indexes kBase64Alphabet directly, while
 * decoding looks bytes up in a 256-entry inverse built from that alphabet at compile time, so the
 * two directions cannot disagree. The encoder appends to its output; the decoder replaces it and
 * expects the '=' fill to be gone already.
 */
#include "base/internal/base64_table.h"

#include <array>

namespace vk_base {
namespace internal {
namespace {

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& v : table)
    v = -1;
  // The bound is 64 because the array also holds a terminating NUL, which must stay -1.
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
  return table;
}

constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

int Base64Value(unsigned char c) {
  return kDecode[c];
}

void AppendBase64(std::string_view bytes, std::string* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  const size_t base = out->size();
  // Four characters per started group of three: 4 bytes give (4 + 2) / 3 * 4 = 8. The resize may
  // move the storage, so |bytes| must not point into |out|.
  out->resize(base + (n + 2) / 3 * 4);
  char* dst = out->data() + base;
  size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const uint32_t v = (uint32_t{p[i]} << 16) | (uint32_t{p[i + 1]} << 8) | p[i + 2];
    *dst++ = kBase64Alphabet[(v >> 18) & 63];
    *dst++ = kBase64Alphabet[(v >> 12) & 63];
    *dst++ = kBase64Alphabet[(v >> 6) & 63];
    *dst++ = kBase64Alphabet[v & 63];
  }
  // One byte fills two characters, the last four bits being zero: 77 gives 19 and 16, hence
  // "TQ==".
  if (n - i == 1) {
    const uint32_t v = uint32_t{p[i]} << 16;
    *dst++ = kBase64Alphabet[(v >> 18) & 63];
    *dst++ = kBase64Alphabet[(v >> 12) & 63];
    *dst++ = '=';
    *dst++ = '=';
  } else if (n - i == 2) {
    const uint32_t v = (uint32_t{p[i]} << 16) | (uint32_t{p[i + 1]} << 8);
    *dst++ = kBase64Alphabet[(v >> 18) & 63];
    *dst++ = kBase64Alphabet[(v >> 12) & 63];
    *dst++ = kBase64Alphabet[(v >> 6) & 63];
    *dst++ = '=';
  }
}

bool DecodeBase64Body(std::string_view body, std::string* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(body.data());
  const size_t n = body.size();
  // A lone character carries 6 bits, too few for a byte.
  if (n % 4 == 1)
    return false;
  out->clear();
  out->reserve(n / 4 * 3 + 2);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const int a = kDecode[p[i]], b = kDecode[p[i + 1]], c = kDecode[p[i + 2]],
              d = kDecode[p[i + 3]];
    // Values are 0..63 or -1, so the OR is negative exactly when a byte was invalid.
    if ((a | b | c | d) < 0)
      return false;
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
    out->push_back(static_cast<char>(v >> 16));
    out->push_back(static_cast<char>(v >> 8));
    out->push_back(static_cast<char>(v));
  }
  const size_t rest = n - i;
  if (rest >= 2) {
    const int a = kDecode[p[i]], b = kDecode[p[i + 1]];
    // An absent third character counts as 0, which passes the test below.
    const int c = rest == 3 ? kDecode[p[i + 2]] : 0;
    if ((a | b | c) < 0)
      return false;
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6);
    out->push_back(static_cast<char>(v >> 16));
    if (rest == 3)
      out->push_back(static_cast<char>(v >> 8));
  }
  return true;
}

}  // namespace internal
}  // namespace vk_base
