/*
 * Expands printf-style format strings in the MSVC dialect into narrow or wide strings. The public
 * formatting functions lead to AppendFormat, one template for both widths, which walks the format,
 * copies literal runs, parses each directive into a Spec and reads arguments from its own copy of
 * the va_list. Text and characters are converted by Out and aligned by Pad, while numbers go to
 * FormatNumber, which hands a standard directive to snprintf through Print. Print holds a
 * CNumericScope, so the thread's locale is switched only while a number is being written.
 */
#include "platform/sysapi/format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include <locale.h>

#include "platform/sysapi/encoding.h"

namespace sysapi {
namespace {

// Numbers are written in the C locale whatever the process or thread
// locale is: a point before the decimals and no digit grouping.
class CNumericScope {
 public:
  // uselocale changes the calling thread's locale only and returns the one it replaces, which the
  // destructor puts back on every way out of the scope.
  CNumericScope() : previous_(uselocale(CLocale())) {}
  ~CNumericScope() { uselocale(previous_); }
  CNumericScope(const CNumericScope&) = delete;
  CNumericScope& operator=(const CNumericScope&) = delete;

 private:
  locale_t previous_;
};

// Argument size of an integer conversion.
enum class IntSize { kShort, kChar, kInt, kLongLong, kPointer };

// One parsed conversion directive.
struct Spec {
  std::string flags;   // Any of "-+ #0".
  int width = -1;      // -1: none.
  int precision = -1;  // -1: none.
  IntSize int_size = IntSize::kInt;
  // Set by `L` and read only by the floating-point conversions, whose argument is then a long
  // double.
  bool long_double = false;
  int text_width = 0;  // 0: the function's own width, 1: narrow, 2: wide.
  // Filled in just before FormatNumber is called; text and character directives do not use it.
  char conv = 0;
};

// Appends to the output string of one width. Text is overloaded on the argument's width: the same
// width is appended as it is, the other is converted through GBK, so AppendFormat needs no branch
// on the output type.
template <typename Char>
struct Out;

template <>
struct Out<char> {
  static void Narrow(std::string* out, std::string_view s) { out->append(s); }
  static void Text(std::string* out, const char* s, size_t n) { out->append(s, n); }
  static void Text(std::string* out, const wchar_t* s, size_t n) {
    out->append(WideToGbk(std::wstring_view(s, n)));
  }
};

template <>
struct Out<wchar_t> {
  static void Narrow(std::wstring* out, std::string_view s) {
    // Numbers and fixed texts are ASCII.
    out->append(s.begin(), s.end());
  }
  static void Text(std::wstring* out, const char* s, size_t n) {
    out->append(GbkToWide(std::string_view(s, n)));
  }
  static void Text(std::wstring* out, const wchar_t* s, size_t n) { out->append(s, n); }
};

// Counts up to the terminator or |precision| units, whichever comes first. The limit is tested
// before s[n] is read, so with a precision the text needs no terminator: precision 3 never looks
// at s[3].
template <typename Char>
size_t Length(const Char* s, int precision) {
  size_t n = 0;
  while ((precision < 0 || n < static_cast<size_t>(precision)) && s[n] != 0)
    ++n;
  return n;
}

// Writes |body| (already in the output's width) padded to the directive's
// width; right-aligned texts are filled with "0" under the zero flag.
template <typename Char, typename Str>
void Pad(Str* out, const Spec& spec, size_t body_len, auto&& write_body) {
  // The minus flag wins over the zero flag, because fill after the text is always spaces. Width 6
  // with a body of 3 gives 3 fill characters; a body as long as the width or longer is written
  // whole.
  bool left = spec.flags.find('-') != std::string::npos;
  bool zero = spec.flags.find('0') != std::string::npos;
  size_t pad = spec.width > 0 && static_cast<size_t>(spec.width) > body_len
                   ? static_cast<size_t>(spec.width) - body_len
                   : 0;
  if (!left)
    out->append(pad, static_cast<Char>(zero ? '0' : ' '));
  write_body();
  if (left)
    out->append(pad, static_cast<Char>(' '));
}

// One C-library conversion in the C locale, as long as it comes out.
template <typename T>
std::string Print(const std::string& f, T v) {
  CNumericScope c_numeric;
  char buf[512];
  int n = std::snprintf(buf, sizeof(buf), f.c_str(), v);
  // A failed conversion prints nothing.
  if (n < 0)
    return std::string();
  // snprintf returns the full length without the terminator, so 511 still fits the buffer, while
  // 512 means the result was cut and has to be printed again into a larger string.
  if (n < static_cast<int>(sizeof(buf)))
    return std::string(buf, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), f.c_str(), v);
  big.resize(static_cast<size_t>(n));
  return big;
}

// Formats one numeric conversion through the C library with an explicit
// size modifier, so the C library never sees the MSVC size prefixes.
std::string FormatNumber(const Spec& spec, va_list* args) {
  std::string f = "%";
  f += spec.flags;
  if (spec.width >= 0)
    f += std::to_string(spec.width);
  if (spec.precision >= 0) {
    f += '.';
    f += std::to_string(spec.precision);
  }
  switch (spec.conv) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
      // Each size is first narrowed to its own type and then widened to long long, so a single
      // "ll" directive serves them all. For example, `%hd` with 70000 prints 4464 and `%hhx` with
      // -1 prints ff.
      bool is_signed = spec.conv == 'd' || spec.conv == 'i';
      long long v = 0;
      switch (spec.int_size) {
        case IntSize::kChar: {
          int x = va_arg(*args, int);
          v = is_signed ? static_cast<signed char>(x) : static_cast<unsigned char>(x);
          break;
        }
        case IntSize::kShort: {
          int x = va_arg(*args, int);
          v = is_signed ? static_cast<short>(x) : static_cast<unsigned short>(x);
          break;
        }
        case IntSize::kInt: {
          // Also `%ld`/`%lu`: `long` is 32-bit on Windows and the program's
          // values are 32-bit. A 64-bit argument still occupies one slot,
          // so reading its low half is safe.
          int x = va_arg(*args, int);
          // The step through unsigned int stops sign extension: -1 under `%u` becomes 4294967295
          // and not a 64-bit value with all bits set.
          v = is_signed ? static_cast<long long>(x)
                        : static_cast<long long>(static_cast<unsigned int>(x));
          break;
        }
        case IntSize::kLongLong:
          v = va_arg(*args, long long);
          break;
        case IntSize::kPointer:
          v = static_cast<long long>(va_arg(*args, intptr_t));
          break;
      }
      f += "ll";
      f += spec.conv;
      return Print(f, v);
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A': {
      if (spec.long_double) {
        long double v = va_arg(*args, long double);
        f += 'L';
        f += spec.conv;
        return Print(f, v);
      }
      double v = va_arg(*args, double);
      f += spec.conv;
      return Print(f, v);
    }
    case 'p': {
      // Two digits per byte of a pointer, so 16 digits where pointers have 8 bytes. The directive
      // built above in |f| is not used here.
      void* p = va_arg(*args, void*);
      // MSVC prints pointers as zero-padded upper-case hex without "0x".
      return Print("%0" + std::to_string(sizeof(void*) * 2) + "llX",
                   static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    }
    default:
      return std::string();
  }
}

template <typename Char, typename Str>
void AppendFormat(Str* out, const Char* fmt, va_list ap) {
  if (fmt == nullptr)
    return;
  va_list args;
  // Reading from a copy leaves the caller's va_list where it was; the caller still has to end its
  // own.
  va_copy(args, ap);
  const Char* p = fmt;
  while (*p) {
    if (*p != '%') {
      const Char* start = p;
      while (*p && *p != '%')
        ++p;
      out->append(start, static_cast<size_t>(p - start));
      continue;
    }
    const Char* spec_start = p;
    ++p;
    if (*p == '%') {
      out->push_back(static_cast<Char>('%'));
      ++p;
      continue;
    }
    Spec spec;
    // A zero here is a flag, so `%08d` gives the flag "0" and width 8. Repeated flags are stored
    // once.
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') {
      if (spec.flags.find(static_cast<char>(*p)) == std::string::npos)
        spec.flags += static_cast<char>(*p);
      ++p;
    }
    if (*p == '*') {
      int w = va_arg(args, int);
      // As in C, a negative width argument means left alignment with the positive width: -8 acts
      // like `%-8`.
      if (w < 0) {
        spec.flags += '-';
        w = -w;
      }
      spec.width = w;
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') {
        // The first digit replaces the "none" value -1 by 0 before it is added, so "12" goes -1,
        // 1, 12. The cap below also keeps a long run of digits from overflowing the int.
        spec.width = (spec.width < 0 ? 0 : spec.width) * 10 + (*p - '0');
        if (spec.width > 4096)
          spec.width = 4096;
        ++p;
      }
    }
    if (*p == '.') {
      ++p;
      // A point without digits means precision 0, so `%.s` prints no text.
      spec.precision = 0;
      if (*p == '*') {
        int pr = va_arg(args, int);
        // A negative precision argument counts as no precision at all.
        spec.precision = pr < 0 ? -1 : pr;
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') {
          spec.precision = spec.precision * 10 + (*p - '0');
          if (spec.precision > 4096)
            spec.precision = 4096;
          ++p;
        }
      }
    }
    // Size prefixes, MSVC and C.
    bool done_size = false;
    // Prefixes are taken until a character is not one. Each sets whichever fields it can affect,
    // and the conversion later reads only those it needs: the text width set by `ll` is ignored by
    // `%lld`. Looking ahead at p[1] and p[2] stays inside the string, since each is read only
    // after the character before it proved non-zero.
    while (!done_size) {
      switch (*p) {
        case 'h':
          if (p[1] == 'h') {
            spec.int_size = IntSize::kChar;
            ++p;
          } else {
            spec.int_size = IntSize::kShort;
          }
          spec.text_width = 1;
          ++p;
          break;
        case 'l':
          if (p[1] == 'l') {
            spec.int_size = IntSize::kLongLong;
            ++p;
          }
          // A single `l` keeps 32-bit integers (Windows `long`).
          spec.text_width = 2;
          ++p;
          break;
        case 'w':
          spec.text_width = 2;
          ++p;
          break;
        case 'L':
          spec.long_double = true;
          ++p;
          break;
        case 'q':
        case 'j':
          spec.int_size = IntSize::kLongLong;
          ++p;
          break;
        case 'z':
        case 't':
          spec.int_size = IntSize::kPointer;
          ++p;
          break;
        case 'I':
          if (p[1] == '6' && p[2] == '4') {
            spec.int_size = IntSize::kLongLong;
            p += 3;
          } else if (p[1] == '3' && p[2] == '2') {
            spec.int_size = IntSize::kInt;
            p += 3;
          } else {
            spec.int_size = IntSize::kPointer;
            ++p;
          }
          break;
        default:
          done_size = true;
      }
    }
    Char c = *p;
    if (c == 0) {
      // A dangling directive is copied as it stands.
      out->append(spec_start, static_cast<size_t>(p - spec_start));
      break;
    }
    ++p;
    constexpr bool kWideFn = sizeof(Char) == sizeof(wchar_t);
    switch (c) {
      case 's':
      case 'S': {
        // Which width does the argument have?
        bool wide;
        // An explicit prefix decides. Without one, lower-case `s` means the function's own width
        // and `S` the other: in a narrow function `%S` gives false == false, which is wide.
        if (spec.text_width == 1)
          wide = false;
        else if (spec.text_width == 2)
          wide = true;
        else
          wide = (c == 's') == kWideFn;
        if (wide) {
          const wchar_t* s = va_arg(args, const wchar_t*);
          if (s == nullptr)
            s = L"(null)";
          size_t n = Length(s, spec.precision);
          // The text is converted before padding because the width counts output units. One
          // Chinese character passed to `%4S` in a narrow function becomes two GBK bytes and gets
          // two spaces.
          Str body;
          Out<Char>::Text(&body, s, n);
          Pad<Char>(out, spec, body.size(), [&] { out->append(body); });
        } else {
          const char* s = va_arg(args, const char*);
          if (s == nullptr)
            s = "(null)";
          size_t n = Length(s, spec.precision);
          Str body;
          Out<Char>::Text(&body, s, n);
          Pad<Char>(out, spec, body.size(), [&] { out->append(body); });
        }
        break;
      }
      case 'c':
      case 'C': {
        bool wide;
        if (spec.text_width == 1)
          wide = false;
        else if (spec.text_width == 2)
          wide = true;
        else
          wide = (c == 'c') == kWideFn;
        // A char argument is promoted to int when passed through the ellipsis, so it is read as
        // int and cut to its width below. Text then gets a length of 1, so a zero character is not
        // mistaken for the end of a string.
        int v = va_arg(args, int);
        Str body;
        if (wide) {
          wchar_t w = static_cast<wchar_t>(v);
          Out<Char>::Text(&body, &w, 1);
        } else {
          char n = static_cast<char>(v);
          Out<Char>::Text(&body, &n, 1);
        }
        Pad<Char>(out, spec, body.size(), [&] { out->append(body); });
        break;
      }
      // The pointer is still taken from the list, so that later directives read their own
      // arguments.
      case 'n':
        // Writing through a pointer from a format string is never done.
        (void)va_arg(args, void*);
        break;
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'o':
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
      case 'p': {
        spec.conv = static_cast<char>(c);
        Out<Char>::Narrow(out, FormatNumber(spec, &args));
        break;
      }
      // No value is read for it, as its argument type is not known.
      default:
        // Unknown conversion: copied as it stands.
        out->append(spec_start, static_cast<size_t>(p - spec_start));
        break;
    }
  }
  va_end(args);
}

}  // namespace

locale_t CLocale() {
  // Initialising a function-local static is thread-safe, so concurrent first calls still make one
  // handle.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

double StrToDoubleC(const char* text, char** end) {
  // The locale is passed as an argument, so the thread's own locale is not switched as it is in
  // Print.
  return strtod_l(text, end, CLocale());
}

void AppendVFormatA(std::string* out, const char* fmt, va_list args) {
  // Existing contents of |out| are kept, and a null |fmt| adds nothing.
  AppendFormat<char>(out, fmt, args);
}

void AppendVFormatW(std::wstring* out, const wchar_t* fmt, va_list args) {
  AppendFormat<wchar_t>(out, fmt, args);
}

std::string VFormatA(const char* fmt, va_list args) {
  std::string out;
  AppendFormat<char>(&out, fmt, args);
  return out;
}

std::wstring VFormatW(const wchar_t* fmt, va_list args) {
  std::wstring out;
  AppendFormat<wchar_t>(&out, fmt, args);
  return out;
}

std::string FormatA(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = VFormatA(fmt, args);
  va_end(args);
  return out;
}

std::wstring FormatW(const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::wstring out = VFormatW(fmt, args);
  va_end(args);
  return out;
}

}  // namespace sysapi
