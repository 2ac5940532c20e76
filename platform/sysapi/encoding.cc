/*
 * Converts text between GBK, UTF-8, UTF-16LE and wide strings, with wide text as the hub: GBK to
 * UTF-8 and back go through it. GBK relies on iconv descriptors kept per thread, while the Unicode
 * forms are coded by hand. Bad input never fails a call; a replacement character is written and
 * the conversion goes on. Pure ASCII skips iconv, since its values are the same in GBK, UTF-8 and
 * wide text.
 */
#include "platform/sysapi/encoding.h"

#include <errno.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>

#include <boost/endian/conversion.hpp>

namespace sysapi {
namespace {

// One iconv descriptor per direction and thread, opened on first use.
class Converter {
 public:
  // A failed iconv_open leaves -1 in cd_, so callers check ok() before they use get() or Reset().
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1))
      iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }
  // Null buffers put the descriptor back in its initial state. It outlives each call, so state
  // left by an earlier or failed conversion must not reach the next one.
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

Converter& GbkDecoder() {
  // WCHAR_T is iconv's name for the native wchar_t encoding, which lets the result go straight
  // into a wstring's buffer.
  thread_local Converter c("WCHAR_T", "GBK");
  return c;
}

Converter& GbkEncoder() {
  thread_local Converter c("GBK", "WCHAR_T");
  return c;
}

// Expects a valid scalar; callers replace others first. U+4E2D takes the three-byte branch and
// gives E4 B8 AD.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Surrogates are halves of UTF-16 pairs, not characters, so they are refused along with values
// past U+10FFFF.
bool IsValidScalar(char32_t cp) {
  return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

}  // namespace

bool IsAscii(std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (c >= 0x80)
      return false;
  }
  return true;
}

std::wstring GbkToWide(std::string_view gbk) {
  if (IsAscii(gbk))
    return std::wstring(gbk.begin(), gbk.end());
  Converter& conv = GbkDecoder();
  std::wstring out;
  if (!conv.ok()) {
    // Without a converter ASCII still survives; each byte from 0x80 up becomes its own "?".
    for (unsigned char c : gbk)
      out.push_back(c < 0x80 ? c : L'?');
    return out;
  }
  conv.Reset();
  out.resize(gbk.size());
  char* in = const_cast<char*>(gbk.data());
  size_t in_left = gbk.size();
  char* dst = reinterpret_cast<char*>(out.data());
  size_t dst_left = out.size() * sizeof(wchar_t);
  while (in_left > 0) {
    size_t r = iconv(conv.get(), &in, &in_left, &dst, &dst_left);
    if (r != static_cast<size_t>(-1))
      break;
    // iconv has moved |in| to the bad sequence and |dst| past the good output. Only one byte is
    // skipped, so the byte after it is tried as a fresh start.
    if (errno == EILSEQ || errno == EINVAL) {
      // A byte that starts no valid GBK sequence, or a cut-off lead byte.
      *reinterpret_cast<wchar_t*>(dst) = L'?';
      dst += sizeof(wchar_t);
      dst_left -= sizeof(wchar_t);
      ++in;
      --in_left;
      conv.Reset();
    } else {
      break;  // E2BIG cannot happen: one wide character per byte at most.
    }
  }
  // Cuts the unused tail: the bytes D6 D0 reserve two characters, fill one and leave one to
  // remove.
  out.resize(out.size() - dst_left / sizeof(wchar_t));
  return out;
}

std::string WideToGbk(std::wstring_view wide) {
  bool ascii = true;
  for (wchar_t c : wide) {
    // wchar_t may be signed; without the cast a negative value would count as ASCII.
    if (static_cast<std::uint32_t>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii)
    return std::string(wide.begin(), wide.end());
  Converter& conv = GbkEncoder();
  std::string out;
  if (!conv.ok()) {
    for (wchar_t c : wide)
      out.push_back(static_cast<std::uint32_t>(c) < 0x80 ? static_cast<char>(c) : '?');
    return out;
  }
  conv.Reset();
  // GBK takes at most two bytes per character; the rest is slack.
  out.resize(wide.size() * 2 + 4);
  char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(wide.data()));
  size_t in_left = wide.size() * sizeof(wchar_t);
  char* dst = out.data();
  size_t dst_left = out.size();
  while (in_left > 0) {
    size_t r = iconv(conv.get(), &in, &in_left, &dst, &dst_left);
    if (r != static_cast<size_t>(-1))
      break;
    if (errno == EILSEQ || errno == EINVAL) {
      // Not representable in GBK: "?" as Windows writes it.
      if (dst_left == 0)
        break;
      *dst++ = '?';
      --dst_left;
      in += sizeof(wchar_t);
      in_left -= sizeof(wchar_t);
      conv.Reset();
    } else if (errno == E2BIG) {
      // resize may move the buffer, so |dst| is rebuilt from its offset. iconv has already
      // advanced |in| past what it converted, so the loop simply resumes.
      size_t used = static_cast<size_t>(dst - out.data());
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dst_left = out.size() - used;
    } else {
      break;
    }
  }
  out.resize(static_cast<size_t>(dst - out.data()));
  return out;
}

std::wstring Utf8ToWide(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      out.push_back(static_cast<wchar_t>(c));
      ++i;
      continue;
    }
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2.
    if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
      len = 2;
      cp = c & 0x1F;
      min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
      min = 0x800;
    } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
      min = 0x10000;
    } else {
      out.push_back(L'\xFFFD');
      ++i;
      continue;
    }
    int k = 1;
    // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D. The loop stops early
    // at the end of input or at a byte that does not continue the sequence.
    for (; k < len && i + k < n; ++k) {
      if ((p[i + k] & 0xC0) != 0x80)
        break;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Catches cut-off sequences, overlong ones (E0 80 80 gives 0, below 0x800) and surrogates (ED
    // A0 80 gives U+D800). In E4 B8 41 the first two bytes become one U+FFFD and the 41 is then
    // read as "A".
    if (k < len || cp < min || !IsValidScalar(cp)) {
      // Replace the maximal malformed prefix by one U+FFFD.
      out.push_back(L'\xFFFD');
      i += k;
      continue;
    }
    out.push_back(static_cast<wchar_t>(cp));
    i += len;
  }
  return out;
}

std::string WideToUtf8(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (wchar_t wc : wide) {
    auto cp = static_cast<char32_t>(static_cast<std::uint32_t>(wc));
    if (!IsValidScalar(cp))
      cp = 0xFFFD;
    AppendUtf8(out, cp);
  }
  return out;
}

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk))
    return std::string(gbk);
  return WideToUtf8(GbkToWide(gbk));
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8))
    return std::string(utf8);
  // Malformed UTF-8 ends up as "?", because GBK has no U+FFFD.
  return WideToGbk(Utf8ToWide(utf8));
}

std::wstring Utf16LeToWide(std::string_view bytes) {
  std::wstring out;
  size_t units = bytes.size() / 2;
  out.reserve(units);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < units; ++i) {
    char32_t u = boost::endian::load_little_u16(p + 2 * i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      char32_t lo = boost::endian::load_little_u16(p + 2 * i + 2);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // Joins a pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00)));
        ++i;
        continue;
      }
    }
    // A lone half is replaced by itself; the unit after it was only looked at and gets its own
    // turn.
    if (u >= 0xD800 && u <= 0xDFFF)
      u = 0xFFFD;
    out.push_back(static_cast<wchar_t>(u));
  }
  return out;
}

std::string WideToUtf16Le(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size() * 2);
  auto put = [&out](char32_t u) {
    unsigned char unit[2];
    boost::endian::store_little_u16(unit, static_cast<uint16_t>(u));
    out.append(reinterpret_cast<const char*>(unit), sizeof(unit));
  };
  for (wchar_t wc : wide) {
    auto cp = static_cast<char32_t>(static_cast<std::uint32_t>(wc));
    if (!IsValidScalar(cp))
      cp = 0xFFFD;
    if (cp >= 0x10000) {
      // The reverse of the join: 0x1F600 less 0x10000 is 0xF600, whose upper bits give D83D and
      // lower ten bits DE00.
      cp -= 0x10000;
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

std::wstring MultiByteToWide(UINT code_page, std::string_view bytes) {
  return code_page == CP_UTF8 ? Utf8ToWide(bytes) : GbkToWide(bytes);
}

std::string WideToMultiByte(UINT code_page, std::wstring_view wide) {
  return code_page == CP_UTF8 ? WideToUtf8(wide) : WideToGbk(wide);
}

}  // namespace sysapi
