/*
 * Turns bytes into Base64, hexadecimal or URL text, and Base64 back into bytes, with decoders that
 * differ in what they accept. Base64Decode hands strict text to the base library and empties its
 * output on failure; CBase64Coding skips white space but demands a closing "=";
 * AUtil::Base64DecodeBytes skips foreign bytes and can also merely measure. The Decode overloads
 * of CBase64Coding all end in DecodeBytes, which fills the table on first use. Its byte encoders
 * share EncodeClosed, while the wide one writes its own groups and line break.
 */
#include "base/base64.h"

#include <cstring>

#include "base/internal/base64_table.h"
#include "base/vk_base.h"
#include "platform/sysapi/encoding.h"

namespace miscutil {
namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";
constexpr uint8_t kSkip = 254;
constexpr uint8_t kInvalid = 255;

// One body serves char and wchar_t. The high four bits come first, so 0xAF gives "AF"; with |size|
// 0 the terminator is still written.
template <typename Char>
void HexUpper(Char* out, const unsigned char* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    *out++ = static_cast<Char>(kHexUpper[bytes[i] >> 4]);
    *out++ = static_cast<Char>(kHexUpper[bytes[i] & 15]);
  }
  *out = Char();
}

// Works byte by byte in whatever encoding the caller's text has, so a character of several bytes
// becomes several "%XX" groups. The loop variable is unsigned because a negative char would make c
// >> 4 index outside kHexUpper; byte 0xE9 gives "%E9".
std::string UrlEncodeWith(const std::string& text, bool blank_as_plus) {
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ' && blank_as_plus) {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHexUpper[c >> 4]);
      out.push_back(kHexUpper[c & 15]);
    }
  }
  return out;
}

// The byte encoder of CBase64Coding: standard groups, then "=" when the
// input length is a multiple of three.
template <typename Out>
void EncodeClosed(const unsigned char* p, size_t n, Out* out) {
  // The three bytes "ABC" give "QUJD=" where standard Base64 has "QUJD": DecodeBytes succeeds only
  // when it meets a "=". The text is built apart and assigned last, so input and output of an
  // Encode call may be the same object.
  std::string text;
  vk_base::internal::AppendBase64(std::string_view(reinterpret_cast<const char*>(p), n), &text);
  if (n % 3 == 0)
    text.push_back('=');
  out->assign(text.begin(), text.end());
}

}  // namespace

bool Base64Encode(const void* bytes, size_t size, std::string* out) {
  // |out| is emptied before the bytes are read, so they must not lie inside it. With |size| 0 the
  // pointer is not used and may be null.
  out->clear();
  if (size == 0)
    return true;
  vk_base::internal::AppendBase64(std::string_view(static_cast<const char*>(bytes), size), out);
  return true;
}

bool Base64Decode(const char* text, size_t length, std::string* out) {
  out->clear();
  if (length == 0)
    return true;
  // Null text fails only for a length above zero, as the empty case has already succeeded.
  if (!text)
    return false;
  if (!vk_base::DecodeBase64(std::string_view(text, length), out)) {
    out->clear();
    return false;
  }
  return true;
}

bool Base64EncodeString(const std::string& in, std::string* out) {
  return vk_base::EncodeBase64(in, out);
}

bool Base64DecodeString(const std::string& in, std::string* out) {
  return vk_base::DecodeBase64(in, out);
}

void BytesToHexUpper(char* out, const unsigned char* bytes, size_t size) {
  HexUpper(out, bytes, size);
}

void BytesToHexUpper(wchar_t* out, const unsigned char* bytes, size_t size) {
  HexUpper(out, bytes, size);
}

std::string UrlEncodeA(const std::string& text) {
  return UrlEncodeWith(text, false);
}

CBase64Coding::CBase64Coding() {
  // All zero means "not built yet". The build waits for the first decode because a virtual call
  // from a constructor would not reach a derived class's BuildDecodeTable.
  std::memset(decode_table_, 0, sizeof(decode_table_));
}

CBase64Coding::~CBase64Coding() = default;

void CBase64Coding::BuildDecodeTable() {
  std::memset(decode_table_, kInvalid, sizeof(decode_table_));
  for (int i = 0; i < 64; ++i)
    decode_table_[static_cast<unsigned char>(vk_base::internal::kBase64Alphabet[i])] =
        static_cast<uint8_t>(i);
  decode_table_[static_cast<unsigned char>('\t')] = kSkip;
  decode_table_[static_cast<unsigned char>('\n')] = kSkip;
  decode_table_[static_cast<unsigned char>('\r')] = kSkip;
  decode_table_[static_cast<unsigned char>(' ')] = kSkip;
}

bool CBase64Coding::DecodeBytes(const unsigned char* in, size_t size, std::vector<uint8_t>* out) {
  // Entry 0 doubles as the built mark: NUL is outside the alphabet, so building sets it to 255. An
  // override of BuildDecodeTable must leave it non-zero too, or each decode builds the table
  // again.
  if (decode_table_[0] == 0)
    BuildDecodeTable();
  std::vector<uint8_t> bytes;
  bytes.reserve(size / 4 * 3 + 3);
  uint32_t group = 0;
  int count = 0;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = in[i];
    if (c == '=') {
      // The closing fill: keep the whole bytes of a partial group.
      if (count >= 2)
        bytes.push_back(static_cast<uint8_t>(group >> (6 * count - 8)));
      // Three characters hold 18 bits, of which the lowest two are dropped. For "QUI=" the group
      // is 66824: 66824 >> 10 is 65 and the low byte of 66824 >> 2 is 66, which is "AB". A lone
      // character before the "=" adds no byte, and the call still succeeds.
      if (count == 3)
        bytes.push_back(static_cast<uint8_t>(group >> 2));
      // |out| changes only here, so a failed decode leaves it as it was.
      out->swap(bytes);
      return true;
    }
    const uint8_t v = decode_table_[c];
    if (v == kSkip)
      continue;
    if (v == kInvalid)
      return false;
    group = (group << 6) | v;
    if (++count == 4) {
      bytes.push_back(static_cast<uint8_t>(group >> 16));
      bytes.push_back(static_cast<uint8_t>(group >> 8));
      bytes.push_back(static_cast<uint8_t>(group));
      group = 0;
      count = 0;
    }
  }
  // No closing "=": the data ended inside or right after a group.
  return false;
}

bool CBase64Coding::Decode(const std::string& in, std::string* out) {
  std::vector<uint8_t> bytes;
  if (!DecodeBytes(reinterpret_cast<const unsigned char*>(in.data()), in.size(), &bytes))
    return false;
  out->assign(bytes.begin(), bytes.end());
  return true;
}

// Substituting 0x80, which the table marks invalid, makes the decode fail. A bare cast to a byte
// would instead turn U+0141 into 0x41, a valid "A".
bool CBase64Coding::Decode(const std::wstring& in, std::vector<uint8_t>* out) {
  std::vector<unsigned char> narrow;
  narrow.reserve(in.size());
  for (wchar_t c : in) {
    // Only ASCII can be Base64; anything else is an invalid byte.
    narrow.push_back(static_cast<uint32_t>(c) < 0x80 ? static_cast<unsigned char>(c) : 0x80);
  }
  return DecodeBytes(narrow.data(), narrow.size(), out);
}

bool CBase64Coding::Decode(const std::vector<uint8_t>& in, std::vector<uint8_t>* out) {
  return DecodeBytes(in.data(), in.size(), out);
}

bool CBase64Coding::Encode(const std::string& in, std::string* out) {
  EncodeClosed(reinterpret_cast<const unsigned char*>(in.data()), in.size(), out);
  return true;
}

bool CBase64Coding::Encode(std::string_view bytes, std::wstring* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  const char* alphabet = vk_base::internal::kBase64Alphabet;
  std::wstring text;
  text.reserve(n / 3 * 4 + n / 54 * 2 + 8);
  size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const uint32_t v = (uint32_t{p[i]} << 16) | (uint32_t{p[i + 1]} << 8) | p[i + 2];
    text.push_back(static_cast<wchar_t>(alphabet[(v >> 18) & 63]));
    text.push_back(static_cast<wchar_t>(alphabet[(v >> 12) & 63]));
    text.push_back(static_cast<wchar_t>(alphabet[(v >> 6) & 63]));
    text.push_back(static_cast<wchar_t>(alphabet[v & 63]));
    // The length counts the break itself. 54 bytes give 72 characters and a CR LF; from then on
    // the length is 74 plus multiples of 4, which is never a multiple of 72, so longer input gets
    // no second break.
    if (text.size() % 72 == 0)
      text.append(L"\r\n");
  }
  if (n - i == 1) {
    const uint32_t v = uint32_t{p[i]} << 16;
    text.push_back(static_cast<wchar_t>(alphabet[(v >> 18) & 63]));
    text.push_back(static_cast<wchar_t>(alphabet[(v >> 12) & 63]));
    text.append(L"==");
  } else if (n - i == 2) {
    const uint32_t v = (uint32_t{p[i]} << 16) | (uint32_t{p[i + 1]} << 8);
    text.push_back(static_cast<wchar_t>(alphabet[(v >> 18) & 63]));
    text.push_back(static_cast<wchar_t>(alphabet[(v >> 12) & 63]));
    text.push_back(static_cast<wchar_t>(alphabet[(v >> 6) & 63]));
    text.push_back(L'=');
  } else {
    text.push_back(L'=');
  }
  out->swap(text);
  return true;
}

bool CBase64Coding::Encode(const std::vector<uint8_t>& in, std::vector<uint8_t>* out) {
  EncodeClosed(in.data(), in.size(), out);
  return true;
}

}  // namespace miscutil

namespace AUtil {

bool Base64DecodeBytes(const char* text, size_t length, unsigned char* out, size_t* count) {
  if (!text || !count)
    return false;
  // |*count| is the room on entry and the total on return, so it is read here before the end
  // overwrites it.
  const size_t capacity = out ? *count : 0;
  size_t total = 0;
  bool fits = out != nullptr;
  size_t pos = 0;
  while (pos < length) {
    if (text[pos] == '\0')
      break;
    int values[4];
    int n = 0;
    while (n < 4 && pos < length) {
      const int v = vk_base::internal::Base64Value(static_cast<unsigned char>(text[pos++]));
      if (v >= 0)
        values[n++] = v;
    }
    if (n == 0)
      break;
    // Missing characters count as zero bits, which keeps the group 24 bits wide so that the same
    // shifts serve each length. Groups of 1, 2, 3 and 4 characters give 0, 1, 2 and 3 bytes.
    uint32_t group = 0;
    for (int k = 0; k < 4; ++k)
      group = (group << 6) | static_cast<uint32_t>(k < n ? values[k] : 0);
    const size_t produced = static_cast<size_t>(6 * n / 8);
    if (fits && total + produced <= capacity) {
      for (size_t k = 0; k < produced; ++k)
        out[total + k] = static_cast<unsigned char>(group >> (16 - 8 * k));
    } else {
      // After the first group that does not fit, nothing more is written, not even a shorter last
      // group. Counting goes on, so the caller still learns the full size.
      fits = false;
    }
    total += produced;
  }
  *count = total;
  return fits;
}

bool Base64DecodeGbk(const std::wstring& text,
                     std::unique_ptr<unsigned char[]>* out,
                     size_t* size) {
  *size = 0;
  out->reset();
  const std::string gbk = sysapi::WideToGbk(text);
  size_t decoded = 0;
  // The first pass only measures; its false result is expected with a null buffer and is ignored.
  Base64DecodeBytes(gbk.data(), gbk.size(), nullptr, &decoded);
  // Ten decoded bytes give a length of 16 with six zero bytes at the end, and the caller is told
  // 16, not 10. Text with nothing to decode succeeds with length 0 and a buffer of one NUL.
  const size_t rounded = (decoded + 7) / 8 * 8;
  auto buffer = std::make_unique<unsigned char[]>(rounded + 1);  // Zero-filled.
  size_t count = rounded;
  if (!Base64DecodeBytes(gbk.data(), gbk.size(), buffer.get(), &count))
    return false;
  // |count| is now the decoded length, at most |rounded|, so the index stays inside the buffer.
  buffer[count] = 0;
  *size = rounded;
  *out = std::move(buffer);
  return true;
}

std::string UrlEncode(const std::string& text) {
  // The helper sits in the unnamed namespace inside miscutil, and the qualified name reaches it
  // from here.
  return miscutil::UrlEncodeWith(text, true);
}

}  // namespace AUtil
