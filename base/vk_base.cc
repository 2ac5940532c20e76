/*
 * Path, file, text and encoding helpers, plus the fatal check that ends the process.
 * CreateDirectoryTree climbs with DirectoryPart until it meets something that exists, then creates
 * directories on the way back down. Conversions build their result in a local first, and the
 * decoder and the file read touch the caller's string only on success. A failed VK_CHECK_EQ, as in
 * ThreadSlot, ends in CheckFailed, which does not return.
 */
#include "base/vk_base.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/internal/base64_table.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace vk_base {
namespace {

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool IsAsciiLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// Index of the drive colon ("C:"), or -1 when the path has no drive.
ptrdiff_t DriveColon(const std::wstring& path) {
  if (path.size() >= 2 && path[1] == L':' && IsAsciiLetter(path[0]))
    return 1;
  return -1;
}

// Number of separators at the start of |path|, after its drive if any.
size_t LeadingSeparators(const std::wstring& path) {
  // The colon index plus one is the first position after the drive: 2 for "C:", and 0 without a
  // drive, as DriveColon then gives -1.
  size_t i = DriveColon(path) + 1;
  size_t n = 0;
  while (i + n < path.size() && IsSeparator(path[i + n]))
    ++n;
  return n;
}

// Removes trailing separators but never the one right after a drive or a
// lone leading one, and keeps a leading pair ("\\server") unless the
// original path began with more than two.
void StripTrailingSeparators(std::wstring* path, size_t original_leading) {
  const size_t base = static_cast<size_t>(DriveColon(*path) + 1);
  const size_t leading = LeadingSeparators(*path);
  size_t keep = base;
  if (leading == 2 && original_leading <= 2)
    keep = base + 2;
  else if (leading >= 1)
    keep = base + 1;
  // For "C:/a//" keep is 3, so the text shrinks to "C:/a"; "C:/" is already at 3 and stays whole.
  while (path->size() > keep && IsSeparator(path->back()))
    path->pop_back();
}

bool StatPath(std::wstring_view path, struct stat* st) {
  return ::stat(sysapi::NativePath(path).c_str(), st) == 0;
}

}  // namespace

std::wstring DirectoryPart(std::wstring_view path) {
  std::wstring p(path);
  // Counted before anything is cut, because the cuts can leave two leading separators where there
  // were more. "///a" is first cut to "//", and this count lets the last strip reduce it to "/".
  const size_t original_leading = LeadingSeparators(p);
  StripTrailingSeparators(&p, original_leading);
  const ptrdiff_t letter = DriveColon(p);
  const size_t found = p.find_last_of(L"\\/");
  if (found == std::wstring::npos) {
    // No separator at all: "C:a" keeps "C:", and "a" becomes empty, which turns into "." below.
    p.resize(letter + 1);
  } else {
    const auto last = static_cast<ptrdiff_t>(found);
    // The last separator is the root itself, so it stays: "C:/a" gives "C:/" and "/a" gives "/".
    if (last == letter + 1) {
      p.resize(letter + 2);
    } else if (last == letter + 2 && IsSeparator(p[letter + 1])) {
      // The last separator is the second of a leading pair, so both stay: "//server" gives "//".
      // The test of the first one keeps "a/b" out of this case.
      p.resize(letter + 3);
    } else if (last != 0) {
      p.resize(last);
    }
  }
  // The cut can expose a doubled separator: "a//b" is now "a/" and must become "a".
  StripTrailingSeparators(&p, original_leading);
  if (p.empty())
    p = L".";
  return p;
}

bool CreateDirectoryTree(std::wstring_view path) {
  struct stat st;
  // Anything that exists ends the climb, and a plain file in the way makes the whole call fail.
  if (StatPath(path, &st))
    return S_ISDIR(st.st_mode);
  const std::wstring parent = DirectoryPart(path);
  // A root or "." is its own parent. If it does not exist, this test stops the recursion, which
  // would otherwise never end.
  if (parent == path)
    return false;
  if (!CreateDirectoryTree(parent))
    return false;
  if (::mkdir(sysapi::NativePath(path).c_str(), 0777) == 0)
    return true;
  // Another thread or process may have made it meanwhile.
  return errno == EEXIST && StatPath(path, &st) && S_ISDIR(st.st_mode);
}

bool ReadFileContents(std::wstring_view path, std::string* out) {
  std::string bytes;
  if (!sysapi::ReadFileToString(sysapi::NativePath(path), &bytes))
    return false;
  if (out)
    out->append(bytes);
  return true;
}

std::string Int64ToText(int64_t value) {
  // The longest text is the smallest value, 19 digits and a sign, so 24 bytes are enough.
  char digits[24];
  char* end = digits + sizeof(digits);
  char* p = end;
  // Work on the magnitude as unsigned so the smallest value needs no case.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // Digits come out lowest first, so the buffer fills from its end: -45 stores 5, then 4, then the
  // sign. The loop tests last so that 0 still gives one digit.
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0)
    *--p = '-';
  return std::string(p, end);
}

bool EncodeBase64(std::string_view bytes, std::string* out) {
  std::string text;
  internal::AppendBase64(bytes, &text);
  *out = std::move(text);
  return true;
}

bool DecodeBase64(std::string_view text, std::string* out) {
  if (text.empty()) {
    out->clear();
    return true;
  }
  if (text.size() < 4 || text.size() % 4 != 0)
    return false;
  size_t len = text.size();
  // At most two fill characters come off, so "TQ==" hands "TQ" to the decoder; one that remains is
  // left for DecodeBase64Body to judge.
  if (text[len - 1] == '=') {
    --len;
    if (text[len - 1] == '=')
      --len;
  }
  std::string bytes;
  if (!internal::DecodeBase64Body(text.substr(0, len), &bytes))
    return false;
  *out = std::move(bytes);
  return true;
}

std::wstring GbkToWide(const char* bytes, size_t length) {
  if (length == 0 || bytes == nullptr)
    return std::wstring();
  return sysapi::GbkToWide(std::string_view(bytes, length));
}

std::string WideToGbk(std::wstring_view text) {
  return sysapi::WideToGbk(text);
}

unsigned int ThreadSlot() {
  // Allocated on first use (start-up calls it once) and freed at exit.
  struct Slot {
    Slot() { VK_CHECK_EQ(pthread_key_create(&key, nullptr), 0); }
    ~Slot() { pthread_key_delete(key); }
    pthread_key_t key;
  };
  // The language runs this constructor once even when threads race for the first call, so callers
  // share one key.
  static Slot slot;
  return static_cast<unsigned int>(slot.key);
}

namespace internal {

std::string FormatFatalLine(const char* file,
                            int line,
                            std::string_view message,
                            int month,
                            int day,
                            int hour,
                            int minute,
                            int second) {
  std::string_view name = file ? file : "";
  // Both separators count, whichever form the compiler put into the path.
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  char head[64];
  std::snprintf(head, sizeof(head), "[%02d%02d/%02d%02d%02d:FATAL:", month, day, hour, minute,
                second);
  std::string text = head;
  text.append(name);
  text += '(';
  text += std::to_string(line);
  text += ")] ";
  text.append(message);
  text += '\n';
  return text;
}

void CheckFailed(const char* file, int line, std::string_view message) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string text = FormatFatalLine(file, line, message, local.tm_mon + 1, local.tm_mday,
                                           local.tm_hour, local.tm_min, local.tm_sec);
  // stderr comes first, so the message is out even if no log file can be opened.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);

  // "debug.log" beside the program, else in the current folder. The file lock
  // keeps lines of several processes whole, as the named mutex did.
  std::string log_path = "debug.log";
  char exe[4096];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n > 0) {
    // readlink writes no terminating NUL, so the length must come from its result.
    std::string dir(exe, static_cast<size_t>(n));
    const size_t slash = dir.rfind('/');
    if (slash != std::string::npos)
      log_path = dir.substr(0, slash + 1) + "debug.log";
  }
  int fd = ::open(log_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    fd = ::open("debug.log", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::flock(fd, LOCK_EX);
    ssize_t ignored = ::write(fd, text.data(), text.size());
    (void)ignored;
    ::flock(fd, LOCK_UN);
    ::close(fd);
  }
  // Ends the process on the spot: no destructors or exit handlers run, so the output above had to
  // be written out before.
  __builtin_trap();
}

}  // namespace internal
}  // namespace vk_base
