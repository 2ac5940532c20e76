/*
 * Reads and writes ini files through functions shaped like the Windows profile calls. Each call
 * loads the whole file afresh into a Document of decoded lines and finds sections and keys by
 * scanning it, so nothing is cached between calls. Read serves the getters and returns one value
 * or a list of names, which CopyOut or CopyList fits into the caller's buffer. Write changes the
 * lines under a process-wide lock and saves the whole document again, with untouched lines of GBK
 * and UTF-8 files keeping their original bytes. The narrow functions convert from and to GBK
 * around the same core.
 */
#include "platform/sysapi/ini_profile.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace sysapi {
namespace {

// Chosen by the byte order mark at the start of the file; a file without one is taken as GBK.
enum class Encoding { kGbk, kUtf8Bom, kUtf16Le };

struct Line {
  // Still holds the "\r" of a "\r\n" break. Stays empty for UTF-16 files and for lines made by
  // NewLine.
  std::string raw;    // Bytes of the line without "\n" (GBK and UTF-8 files).
  std::wstring text;  // Decoded, without a trailing "\r".
  bool cr = false;    // The line ended in "\r\n".
  // Makes Serialize encode |text| in place of copying |raw|, so it must be set whenever |text|
  // changes.
  bool modified = false;
};

// A profile file as lines. The last element is the text after the last "\n"
// (empty when the file ends in a line break).
struct Document {
  Encoding encoding = Encoding::kGbk;
  bool crlf = true;  // Line-break style for new lines.
  std::vector<Line> lines;
};

// Held by Write from load to save. Read does not take it.
std::mutex& WriteLock() {
  static std::mutex m;
  return m;
}

// Lower-cases ASCII letters only; other characters have to match exactly.
std::wstring Fold(std::wstring_view s) {
  std::wstring out(s);
  for (wchar_t& c : out) {
    if (c >= L'A' && c <= L'Z')
      c = c - L'A' + L'a';
  }
  return out;
}

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f';
}

// The result points into the caller's text and must not outlive it.
std::wstring_view Trim(std::wstring_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// Accepts a header without its closing bracket and ignores what follows the bracket: "[ a ] x" and
// "[a" both give "a". On false |*name| is untouched.
bool SectionName(const std::wstring& text, std::wstring* name) {
  std::wstring_view t = Trim(text);
  if (t.empty() || t.front() != L'[')
    return false;
  t.remove_prefix(1);
  size_t close = t.find(L']');
  if (close != std::wstring_view::npos)
    t = t.substr(0, close);
  *name = std::wstring(Trim(t));
  return true;
}

// Splits at the first "=", so a value may contain more of them. One pair of matching quotes is
// taken off the value: `k = "a b"` gives a b. Lines starting with ";" or "[" and lines with an
// empty key are no entries. |value| may be null when only the key matters.
bool KeyValue(const std::wstring& text, std::wstring* key, std::wstring* value) {
  std::wstring_view t = Trim(text);
  if (t.empty() || t.front() == L'[' || t.front() == L';')
    return false;
  size_t eq = t.find(L'=');
  if (eq == std::wstring_view::npos)
    return false;
  std::wstring_view k = Trim(t.substr(0, eq));
  if (k.empty())
    return false;
  *key = std::wstring(k);
  if (value != nullptr) {
    std::wstring_view v = Trim(t.substr(eq + 1));
    if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    *value = std::wstring(v);
  }
  return true;
}

// Only GBK and UTF-8 reach this and Encode; UTF-16 files are converted as a whole in Load and
// Serialize.
std::wstring Decode(Encoding enc, std::string_view bytes) {
  return enc == Encoding::kGbk ? GbkToWide(bytes) : Utf8ToWide(bytes);
}

std::string Encode(Encoding enc, std::wstring_view text) {
  return enc == Encoding::kGbk ? WideToGbk(text) : WideToUtf8(text);
}

// Loads |path|; a missing file gives an empty document and |*exists| false.
bool Load(const std::string& path, Document* doc, bool* exists) {
  std::string bytes;
  bool missing = false;
  *exists = ReadFileToString(path, &bytes, &missing);
  // A missing file still counts as loaded, which lets Write create it. On any other read failure
  // the result is false, and Write gives up before replacing contents it could not read. Either
  // way the document has one empty line.
  if (!*exists) {
    doc->lines.assign(1, Line());
    return missing;
  }
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    doc->encoding = Encoding::kUtf16Le;
    // Decoded before it is split, because in UTF-16 a byte equal to "\n" can be half of another
    // character.
    std::wstring all = Utf16LeToWide(std::string_view(bytes).substr(2));
    size_t pos = 0;
    for (;;) {
      size_t nl = all.find(L'\n', pos);
      Line line;
      line.text = all.substr(pos, nl == std::wstring::npos ? std::wstring::npos : nl - pos);
      if (!line.text.empty() && line.text.back() == L'\r') {
        line.text.pop_back();
        line.cr = true;
      }
      doc->lines.push_back(std::move(line));
      if (nl == std::wstring::npos)
        break;
      pos = nl + 1;
    }
  } else {
    std::string_view body(bytes);
    if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF") {
      doc->encoding = Encoding::kUtf8Bom;
      body.remove_prefix(3);
    }
    size_t pos = 0;
    for (;;) {
      // Splitting on the raw byte is sound for both encodings: neither a GBK second byte nor any
      // byte of a longer UTF-8 sequence can equal "\n".
      size_t nl = body.find('\n', pos);
      Line line;
      line.raw = std::string(body.substr(pos, nl == std::string_view::npos ? nl : nl - pos));
      std::string_view content(line.raw);
      if (!content.empty() && content.back() == '\r') {
        content.remove_suffix(1);
        line.cr = true;
      }
      line.text = Decode(doc->encoding, content);
      doc->lines.push_back(std::move(line));
      if (nl == std::string_view::npos)
        break;
      pos = nl + 1;
    }
  }
  // New lines get "\r\n" unless the file has line breaks and none of its lines ends in "\r". A new
  // or single-line file therefore gets the Windows style.
  bool any_line_break = doc->lines.size() > 1;
  bool any_cr =
      std::any_of(doc->lines.begin(), doc->lines.end(), [](const Line& l) { return l.cr; });
  doc->crlf = !any_line_break || any_cr;
  return true;
}

// Puts "\n" between lines and not after the last, so the empty last element reproduces a final
// line break. Copying |raw| for unmodified lines keeps even bytes that would not survive decoding
// and encoding.
std::string Serialize(const Document& doc) {
  if (doc.encoding == Encoding::kUtf16Le) {
    std::wstring all;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
      if (i > 0)
        all.push_back(L'\n');
      all += doc.lines[i].text;
      if (doc.lines[i].cr)
        all.push_back(L'\r');
    }
    return std::string("\xFF\xFE") + WideToUtf16Le(all);
  }
  std::string out = doc.encoding == Encoding::kUtf8Bom ? "\xEF\xBB\xBF" : "";
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    if (i > 0)
      out.push_back('\n');
    const Line& l = doc.lines[i];
    if (l.modified) {
      out += Encode(doc.encoding, l.text);
      if (l.cr)
        out.push_back('\r');
    } else {
      out += l.raw;
    }
  }
  return out;
}

// Index of the first header of |section|, or -1.
long FindSection(const Document& doc, std::wstring_view section) {
  // Both names are trimmed and folded, so " foo " finds "[Foo]". A later section of the same name
  // is not looked at.
  std::wstring want = Fold(Trim(section));
  std::wstring name;
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    if (SectionName(doc.lines[i].text, &name) && Fold(name) == want)
      return static_cast<long>(i);
  }
  return -1;
}

// One past the last line of the section whose header is at |header|.
size_t SectionEnd(const Document& doc, size_t header) {
  std::wstring name;
  // For the last section of the file the result is the number of lines.
  size_t i = header + 1;
  while (i < doc.lines.size() && !SectionName(doc.lines[i].text, &name))
    ++i;
  return i;
}

// Returns the index of the first matching entry within the section, or -1. |header| must be the
// index of a header line.
long FindKey(const Document& doc, size_t header, std::wstring_view key) {
  std::wstring want = Fold(Trim(key));
  std::wstring k;
  size_t end = SectionEnd(doc, header);
  for (size_t i = header + 1; i < end; ++i) {
    if (KeyValue(doc.lines[i].text, &k, nullptr) && Fold(k) == want)
      return static_cast<long>(i);
  }
  return -1;
}

Line NewLine(const Document& doc, std::wstring text) {
  Line l;
  l.text = std::move(text);
  l.cr = doc.crlf;
  // |raw| is empty here, so without this mark Serialize would write an empty line.
  l.modified = true;
  return l;
}

// Gives the file's last line a line break so that lines can follow it.
void TerminateLastLine(Document* doc) {
  // Only the "\r" is added; the "\n" comes from Serialize once another line follows. An unmodified
  // line of a byte encoding is written from |raw|, so the "\r" has to go there too.
  Line& l = doc->lines.back();
  if (doc->crlf && !l.cr) {
    if (!l.modified && doc->encoding != Encoding::kUtf16Le)
      l.raw.push_back('\r');
    l.cr = true;
  }
}

// Result of a read: one value, or a list of names.
struct ReadResult {
  bool is_list = false;
  std::wstring value;
  std::vector<std::wstring> names;
};

// A null section lists the section names, and a section with a null key lists its keys. A file
// that cannot be loaded acts like an empty one, so the caller gets the default or an empty list.
ReadResult Read(const wchar_t* section,
                const wchar_t* key,
                const wchar_t* default_value,
                const wchar_t* file) {
  ReadResult result;
  Document doc;
  bool exists = false;
  if (file != nullptr)
    Load(NativePath(file), &doc, &exists);
  if (section == nullptr || key == nullptr) {
    result.is_list = true;
    std::wstring name, k;
    if (section == nullptr) {
      std::vector<std::wstring> seen;
      for (const Line& l : doc.lines) {
        // Compared in folded form but listed as first spelled: "[Net]" followed by "[NET]" gives
        // "Net" once. Repeated keys are not filtered in the branch below.
        if (SectionName(l.text, &name) &&
            std::find(seen.begin(), seen.end(), Fold(name)) == seen.end()) {
          seen.push_back(Fold(name));
          result.names.push_back(name);
        }
      }
    } else {
      long header = FindSection(doc, section);
      if (header >= 0) {
        size_t end = SectionEnd(doc, static_cast<size_t>(header));
        for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
          if (KeyValue(doc.lines[i].text, &k, nullptr))
            result.names.push_back(k);
        }
      }
    }
    return result;
  }
  long header = FindSection(doc, section);
  long line = header >= 0 ? FindKey(doc, static_cast<size_t>(header), key) : -1;
  std::wstring k;
  // A key that is present with nothing after "=" yields an empty value, not the default.
  if (line >= 0 && KeyValue(doc.lines[static_cast<size_t>(line)].text, &k, &result.value))
    return result;
  std::wstring_view def = default_value != nullptr ? default_value : L"";
  while (!def.empty() && def.back() == L' ')
    def.remove_suffix(1);
  result.value = std::wstring(def);
  return result;
}

// |size| counts the terminator, the result does not: "abcdef" into a buffer of 4 stores "abc" and
// returns 3.
template <typename Char>
DWORD CopyOut(const std::basic_string<Char>& value, Char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0)
    return 0;
  size_t n = std::min<size_t>(value.size(), size - 1);
  std::copy(value.begin(), value.begin() + static_cast<long>(n), buffer);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

// Writes each name with its terminator and one more zero to close the list. The names a and bc
// take 6 characters and return 5; with a size of 5 the buffer gets a, 0, b and two zeros, and 3 is
// returned.
template <typename Char>
DWORD CopyList(const std::vector<std::basic_string<Char>>& names, Char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0)
    return 0;
  std::basic_string<Char> all;
  for (const auto& n : names) {
    all += n;
    all.push_back(0);
  }
  if (all.size() + 1 <= size) {
    std::copy(all.begin(), all.end(), buffer);
    buffer[all.size()] = 0;
    return static_cast<DWORD>(all.size());
  }
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  std::copy(all.begin(), all.begin() + (size - 2), buffer);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

// GBK text cut to at most |max| bytes without splitting a character.
std::string CutGbk(const std::string& s, size_t max) {
  size_t i = 0;
  while (i < s.size()) {
    // A byte from 0x81 up starts a two-byte character, unless it is the last byte. Two such
    // characters cut to 3 bytes leave 2.
    size_t len = static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < s.size() ? 2 : 1;
    if (i + len > max)
      break;
    i += len;
  }
  return s.substr(0, i);
}

// Blank text gives the default, but text that does not start with a digit gives 0. Parsing stops
// at the first character that does not fit: "-12abc" is 12 negated modulo 2^32, which is
// 4294967284.
UINT ParseProfileInt(const std::wstring& text, INT default_value) {
  std::wstring_view t = Trim(text);
  if (t.empty())
    return static_cast<UINT>(default_value);
  bool negative = false;
  if (t.front() == L'+' || t.front() == L'-') {
    negative = t.front() == L'-';
    t.remove_prefix(1);
  }
  unsigned base = 10;
  // Only a letter after the zero changes the base: "0x1F" is 31, while "010" stays decimal 10.
  if (t.size() >= 2 && t[0] == L'0') {
    wchar_t p = t[1];
    if (p == L'x' || p == L'X')
      base = 16;
    else if (p == L'o' || p == L'O')
      base = 8;
    else if (p == L'b' || p == L'B')
      base = 2;
    if (base != 10)
      t.remove_prefix(2);
  }
  UINT value = 0;
  for (wchar_t c : t) {
    unsigned d;
    if (c >= L'0' && c <= L'9')
      d = static_cast<unsigned>(c - L'0');
    else if (c >= L'a' && c <= L'f')
      d = static_cast<unsigned>(c - L'a' + 10);
    else if (c >= L'A' && c <= L'F')
      d = static_cast<unsigned>(c - L'A' + 10);
    else
      break;
    // Ends the number at a digit too large for the base, so "0b102" reads as binary 10, which is
    // 2.
    if (d >= base)
      break;
    value = value * base + d;  // Wraps like the Windows conversion.
  }
  return negative ? 0u - value : value;
}

// A null key deletes the section, a null value deletes the key, and otherwise the value is set.
// Deleting something that is not there succeeds without touching the file.
BOOL Write(const wchar_t* section, const wchar_t* key, const wchar_t* value, const wchar_t* file) {
  if (file == nullptr)
    return FALSE;
  if (section == nullptr)
    return key == nullptr && value == nullptr ? TRUE : FALSE;  // A cache flush.
  // Covers load, change and save together; otherwise two threads could start from the same
  // contents and the later save would drop the earlier change.
  std::lock_guard<std::mutex> hold(WriteLock());
  std::string path = NativePath(file);
  Document doc;
  bool exists = false;
  if (!Load(path, &doc, &exists))
    return FALSE;
  long header = FindSection(doc, section);
  if (key == nullptr) {
    if (header < 0)
      return TRUE;
    size_t end = SectionEnd(doc, static_cast<size_t>(header));
    // Keep the text after the last line break of the file.
    if (end == doc.lines.size() && end > static_cast<size_t>(header) + 1) {
      // The last element is emptied and kept out of the erase, so the section before the deleted
      // one still ends in a line break.
      --end;
      doc.lines[end] = Line();
    }
    doc.lines.erase(doc.lines.begin() + header, doc.lines.begin() + static_cast<long>(end));
    // A document keeps at least one line, as Load sets it up.
    if (doc.lines.empty())
      doc.lines.push_back(Line());
  } else if (value == nullptr) {
    long line = header >= 0 ? FindKey(doc, static_cast<size_t>(header), key) : -1;
    if (line < 0)
      return TRUE;
    doc.lines.erase(doc.lines.begin() + line);
  } else {
    std::wstring k(Trim(key));
    if (header >= 0) {
      long line = FindKey(doc, static_cast<size_t>(header), key);
      std::wstring stored_key;
      if (line >= 0) {
        Line& l = doc.lines[static_cast<size_t>(line)];
        // The key keeps its spelling from the file, while blanks around "=" go: setting "name" to
        // 2 turns "Name = 1" into "Name=2". |cr| is left alone, so the line break stays as it was.
        KeyValue(l.text, &stored_key, nullptr);
        l.text = stored_key + L"=" + value;
        l.modified = true;
      } else {
        // After the section's last non-blank line.
        size_t end = SectionEnd(doc, static_cast<size_t>(header));
        // Steps back over blank lines so that the gap before the next section stays below the new
        // key. It stops right after the header when the section has nothing but blank lines.
        size_t at = end;
        while (at > static_cast<size_t>(header) + 1 && Trim(doc.lines[at - 1].text).empty())
          --at;
        if (at == doc.lines.size()) {
          // The section runs to the end of a file without a final line break.
          TerminateLastLine(&doc);
          doc.lines.push_back(NewLine(doc, k + L"=" + value));
          doc.lines.push_back(Line());
        } else {
          doc.lines.insert(doc.lines.begin() + static_cast<long>(at),
                           NewLine(doc, k + L"=" + value));
        }
      }
    } else {
      std::vector<Line> add = {NewLine(doc, L"[" + std::wstring(Trim(section)) + L"]"),
                               NewLine(doc, k + L"=" + value)};
      // An empty last element means that the file is empty or ends in a line break. The new lines
      // go in front of it, so it goes on standing for the final break: a missing file becomes a
      // header line and a key line, both terminated.
      if (doc.lines.back().text.empty() && !doc.lines.back().cr) {
        doc.lines.insert(doc.lines.end() - 1, add.begin(), add.end());
      } else {
        TerminateLastLine(&doc);
        doc.lines.insert(doc.lines.end(), add.begin(), add.end());
        doc.lines.push_back(Line());
      }
    }
  }
  return WriteFileAtomically(path, Serialize(doc)) ? TRUE : FALSE;
}

std::wstring FromGbk(const char* s) {
  return GbkToWide(s);
}

}  // namespace

DWORD GetPrivateProfileStringW(const wchar_t* section,
                               const wchar_t* key,
                               const wchar_t* default_value,
                               wchar_t* buffer,
                               DWORD size,
                               const wchar_t* file) {
  ReadResult r = Read(section, key, default_value, file);
  return r.is_list ? CopyList(r.names, buffer, size) : CopyOut(r.value, buffer, size);
}

DWORD GetPrivateProfileStringA(const char* section,
                               const char* key,
                               const char* default_value,
                               char* buffer,
                               DWORD size,
                               const char* file) {
  std::wstring s = section ? FromGbk(section) : L"";
  std::wstring k = key ? FromGbk(key) : L"";
  std::wstring d = default_value ? FromGbk(default_value) : L"";
  std::wstring f = file ? FromGbk(file) : L"";
  // Null has a meaning of its own in Read, so the original pointers decide between null and the
  // converted text.
  ReadResult r = Read(section ? s.c_str() : nullptr, key ? k.c_str() : nullptr, d.c_str(),
                      file ? f.c_str() : nullptr);
  if (r.is_list) {
    std::vector<std::string> names;
    for (const std::wstring& n : r.names)
      names.push_back(WideToGbk(n));
    return CopyList(names, buffer, size);
  }
  // Has to come before the cut below, where a size of 0 would wrap in size - 1.
  if (buffer == nullptr || size == 0)
    return 0;
  // Cut to whole characters first, so that CopyOut does not split a two-byte one at the end of the
  // buffer.
  return CopyOut(CutGbk(WideToGbk(r.value), size - 1), buffer, size);
}

UINT GetPrivateProfileIntW(const wchar_t* section,
                           const wchar_t* key,
                           INT default_value,
                           const wchar_t* file) {
  if (section == nullptr || key == nullptr)
    return static_cast<UINT>(default_value);
  wchar_t buffer[64];
  // With an empty default a missing key comes back blank, which ParseProfileInt turns into
  // |default_value|.
  GetPrivateProfileStringW(section, key, L"", buffer, 64, file);
  return ParseProfileInt(buffer, default_value);
}

UINT GetPrivateProfileIntA(const char* section,
                           const char* key,
                           INT default_value,
                           const char* file) {
  if (section == nullptr || key == nullptr || file == nullptr)
    return static_cast<UINT>(default_value);
  std::wstring s = FromGbk(section), k = FromGbk(key), f = FromGbk(file);
  return GetPrivateProfileIntW(s.c_str(), k.c_str(), default_value, f.c_str());
}

BOOL WritePrivateProfileStringW(const wchar_t* section,
                                const wchar_t* key,
                                const wchar_t* value,
                                const wchar_t* file) {
  return Write(section, key, value, file);
}

BOOL WritePrivateProfileStringA(const char* section,
                                const char* key,
                                const char* value,
                                const char* file) {
  if (file == nullptr)
    return FALSE;
  std::wstring s = section ? FromGbk(section) : L"";
  std::wstring k = key ? FromGbk(key) : L"";
  std::wstring v = value ? FromGbk(value) : L"";
  std::wstring f = FromGbk(file);
  // Nulls are passed on as nulls, since Write takes them as requests to delete; an empty string is
  // an ordinary value.
  return Write(section ? s.c_str() : nullptr, key ? k.c_str() : nullptr,
               value ? v.c_str() : nullptr, f.c_str());
}

}  // namespace sysapi
