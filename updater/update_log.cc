/*
 * Stamps each entry with local time and sends it to standard error and, once a folder is set, to
 * that day's file. WriteUpdateLogF formats its arguments and hands the text to WriteUpdateLog,
 * which does all the output. The folder path is the only state kept between calls; no file stays
 * open from one entry to the next.
 */
#include "updater/update_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace updater {
namespace {

std::mutex g_folder_lock;
std::string g_folder;  // Guarded by g_folder_lock.

}  // namespace

void SetUpdateLogFolder(const std::string& folder) {
  ::mkdir(folder.c_str(), 0700);
  std::lock_guard<std::mutex> lock(g_folder_lock);
  g_folder = folder;
}

void WriteUpdateLog(const std::wstring& text) {
  // These values stay when localtime_r fails: the entry then reads 0000/00/00 -1:-1:-1 and goes to
  // 00000000.log.
  int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  if (localtime_r(&now, &local) != nullptr) {
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
  }
  const std::wstring entry = sysapi::FormatW(L"\r\n%04d/%02d/%02d %0d:%0d:%02d\t", year, month, day,
                                             hour, minute, second) +
                             text;
  // Only the standard error copy loses its trailing line breaks, as fprintf adds its own; the file
  // entry keeps them.
  std::string utf8 = sysapi::WideToUtf8(text);
  while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r'))
    utf8.pop_back();
  std::fprintf(stderr, "Update | %s\n", utf8.c_str());
  std::string folder;
  {
    // Copied out so that the lock is not held during file access.
    std::lock_guard<std::mutex> lock(g_folder_lock);
    folder = g_folder;
  }
  if (folder.empty())
    return;
  char name[32];
  std::snprintf(name, sizeof(name), "/%04d%02d%02d.log", year, month, day);
  const std::string path = folder + name;
  // Never through a link: the folder is root's, the file must be too.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  struct stat st {};
  std::string bytes;
  if (::fstat(fd, &st) == 0 && st.st_size == 0)
    bytes = "\xFF\xFE";
  bytes += sysapi::WideToUtf16Le(entry);
  const ssize_t n = ::write(fd, bytes.data(), bytes.size());
  (void)n;
  ::close(fd);
}

void WriteUpdateLogF(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const std::wstring text = sysapi::VFormatW(format, args);
  va_end(args);
  WriteUpdateLog(text);
}

}  // namespace updater
