#include "base/order_key.h"

#include <cstdint>
#include <string_view>

#include "base/base64.h"
#include "base/byte_order.h"

namespace miscutil {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// Byte-wise unsigned comparison; a proper prefix is smaller.
bool Less(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y)
      return x < y;
  }
  return a.size() < b.size();
}

size_t FirstNot(std::string_view s, unsigned char c, size_t none) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) != c)
      return i;
  }
  return none;
}

std::string Before(std::string_view a, std::string_view b) {
  const size_t i = FirstNot(a, 0x00, kNone);
  const size_t j = FirstNot(b, 0x00, kNone);
  if (i < j)
    return std::string();
  if (i == kNone) {
    // Only zero bytes in both: one zero byte in front is the best there is.
    // (A key of zeros only with a real suffix has nothing before it.)
    return j == kNone ? std::string(1, '\0') : std::string();
  }
  if (Less(b.substr(j), a.substr(i)))
    return std::string(i - j, '\0');
  if (j >= 2)
    return std::string(i - j + 1, '\0');
  std::string p(i, '\0');
  p.push_back(static_cast<char>(static_cast<unsigned char>(a[i]) >> 1));
  return p;
}

std::string After(std::string_view a, std::string_view b) {
  const size_t i = FirstNot(a, 0xFF, a.size());
  const size_t j = FirstNot(b, 0xFF, b.size());
  if (i < j)
    return std::string();
  if (Less(a.substr(i), b.substr(j)))
    return std::string(i - j, '\xFF');
  if (j >= 2)
    return std::string(i - j + 1, '\xFF');
  const unsigned ai = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
  std::string p(i, '\xFF');
  p.push_back(static_cast<char>(ai + (256 - ai) / 2));
  return p;
}

}  // namespace

std::string OrderKeyBefore(const std::string& key, const std::string& suffix) {
  return Before(key, suffix);
}

std::string OrderKeyAfter(const std::string& key, const std::string& suffix) {
  return After(key, suffix);
}

std::string OrderKeyBetween(const std::string& lower,
                            const std::string& upper,
                            const std::string& suffix) {
  const std::string_view l_all(lower), u_all(upper), b(suffix);
  if (!Less(l_all, u_all))
    return After(l_all, b);  // No gap: never walk keys out of order.
  if (Less(l_all, b) && Less(b, u_all))
    return std::string();
  std::string prefix;
  const size_t shorter = lower.size() < upper.size() ? lower.size() : upper.size();
  for (size_t i = 0;; ++i) {
    if (i >= shorter)
      return prefix + Before(u_all.substr(i), b);
    const int l = static_cast<unsigned char>(lower[i]);
    const int u = static_cast<unsigned char>(upper[i]);
    if (u - l > 1) {
      prefix.push_back(static_cast<char>(l + (u - l) / 2));
      return prefix;
    }
    if (l != u) {
      std::string s = prefix;
      s.push_back(static_cast<char>(l));
      s += After(l_all.substr(i + 1), b);
      if (upper.size() > i + 1) {
        std::string t = prefix;
        t.push_back(static_cast<char>(u));
        t += Before(u_all.substr(i + 1), b);
        if (t.size() < s.size())
          return t;
      }
      return s;
    }
    prefix.push_back(static_cast<char>(l));
    if (Less(l_all.substr(i + 1), b) && Less(b, u_all.substr(i + 1)))
      return prefix;
  }
}

std::string CompressOrderKey(const std::string& key) {
  std::string out;
  out.reserve(key.size());
  const size_t n = key.size();
  size_t p = 0;
  while (p < n) {
    if (n - p >= 4 && key[p] == key[p + 1] && key[p] == key[p + 2] && key[p] == key[p + 3]) {
      const auto c = static_cast<unsigned char>(key[p]);
      out.append(key, p, 4);
      size_t q = p + 4;
      while (q < n && static_cast<unsigned char>(key[q]) == c)
        ++q;
      auto count = static_cast<uint32_t>(q - p);
      if (q<n&& static_cast<unsigned char>(key[q])> c)
        count = ~count;
      char stored[4];
      byte_order::WriteBe<uint32_t>(stored, count);
      out.append(stored, sizeof(stored));
      p = q;
    } else {
      const size_t take = n - p < 8 ? n - p : 8;
      out.append(key, p, take);
      p += take;
    }
  }
  return out;
}

std::string ExpandOrderKey(const std::string& compressed) {
  std::string out;
  const size_t n = compressed.size();
  size_t i = 0;
  for (; n - i >= 8; i += 8) {
    const char c = compressed[i];
    if (compressed[i + 1] == c && compressed[i + 2] == c && compressed[i + 3] == c) {
      uint32_t count = byte_order::ReadBe<uint32_t>(compressed.data(), i + 4);
      if (count & 0x80000000u)
        count = ~count;
      // The count comes from stored, server-synced data: never trust it
      // with an allocation.
      if (count > kMaxExpandedOrderKeyLength - out.size())
        return std::string();
      out.append(count, c);
    } else {
      if (out.size() + 8 > kMaxExpandedOrderKeyLength)
        return std::string();
      out.append(compressed, i, 8);
    }
  }
  if (out.size() + (n - i) > kMaxExpandedOrderKeyLength)
    return std::string();
  out.append(compressed, i, std::string::npos);
  return out;
}

DecodedOrderKey DecodeOrderKey(const std::string& text) {
  DecodedOrderKey decoded;
  if (!Base64Decode(text.data(), text.size(), &decoded.key))
    return decoded;
  const std::string expanded = ExpandOrderKey(decoded.key);
  decoded.complete = expanded.size() >= 28 && expanded.back() != '\0';
  return decoded;
}

}  // namespace miscutil
