/*
 * Brings the files of an update list from the server into a cache folder and from there into the
 * installation, tracking each file by its entry's state. Counting sets the states, downloading
 * turns Missing into Cached, and replacing turns Cached into Installed, so the steps run in that
 * order with the readiness check before the replacement. The four list functions hold the caller's
 * mutex for their whole run, including while they send window messages, so a handler of those
 * messages must not take the same mutex. The replacement checks every file before it moves one,
 * and undoes the finished moves when a later one fails.
 */
#include "updater/file_engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/sysapi/encoding.h"
#include "platform/winc/winc.h"
#include "updater/update_log.h"

namespace updater {
namespace {

// Matches the name anywhere in the path. Such an entry is still counted and downloaded like the
// others, but it neither blocks the readiness check nor gets installed.
bool IsListItself(const UpdateFileEntry& entry) {
  return entry.relativePath.find(L"md5.txt") != std::wstring::npos;
}

std::wstring Wide(const std::string& utf8) {
  return sysapi::Utf8ToWide(utf8);
}

void Send(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (window != nullptr)
    ::SendMessageW(window, message, w, l);
}

// Copies the checked open file |from| into a new file |name| of |dir|
// (for a cache on another file system).
bool CopyInto(int from, int dir, const std::string& name, mode_t mode) {
  // O_EXCL makes the open fail if the name exists, so the caller removes a leftover first.
  const int to =
      ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (to < 0)
    return false;
  std::vector<char> buffer(1 << 20);
  off_t at = 0;
  bool ok = true;
  for (;;) {
    // Reading at an explicit offset makes the copy start at byte 0 wherever earlier reads left the
    // descriptor's position.
    const ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    // A short write counts as a failure too; the partial file is then removed below.
    if (::write(to, buffer.data(), static_cast<size_t>(n)) != n) {
      ok = false;
      break;
    }
    at += n;
  }
  ok = ok && ::fsync(to) == 0;
  ::close(to);
  if (!ok)
    ::unlinkat(dir, name.c_str(), 0);
  return ok;
}

// One planned replacement. The descriptors opened in the checking pass stay open through the moves
// and the undo, so all of these act on the same folders and the same checked file.
struct Move {
  UpdateFileEntry* entry = nullptr;
  int source = -1;      // The checked cached copy.
  int source_dir = -1;  // Its folder in the cache.
  int target_dir = -1;  // The target's folder in the installation.
  std::string name;     // The file name in both folders.
  std::string backup;   // The backup's name beside the target.
  bool existed = false;
  mode_t mode = 0644;  // A new file's; an existing file keeps its own.
  bool moved = false;
};

void CloseMove(Move& m) {
  for (int* fd : {&m.source, &m.source_dir, &m.target_dir}) {
    if (*fd >= 0)
      ::close(*fd);
    *fd = -1;
  }
}

}  // namespace

bool CurlDownloadFile(const std::string& url,
                      int fd,
                      const std::wstring& local,
                      const HttpLimits& limits,
                      HWND window,
                      DownloadDigest* digest) {
  int curl_code = -1, http_code = 0;
  const bool ok = CurlDownload(window, url, fd, limits, &curl_code, &http_code, digest);
  if (!ok)
    WriteUpdateLogF(L"升级 文件下载失败 %s，%s; CurlCode=%d, HttpCode=%d\n", Wide(url).c_str(),
                    local.c_str(), curl_code, http_code);
  return ok;
}

// The kind is an index into the table, so the order of the prefixes is fixed by the callers'
// numbers: 2 announces a replacement, 3 and 5 report its success and its refusal.
bool LogDownloadResult(int kind, const std::wstring& path) {
  static const wchar_t* const kPrefixes[] = {
      L"[Download File]Success:", L"[Download File]Failed:", L"[Replace File]:",
      L"[Replace File]Success:",  L"[Replace File]Failed:",  L"[Replace File Access]Failed:"};
  if (kind < 0 || kind > 5)
    return false;
  WriteUpdateLog(kPrefixes[kind] + path);
  return true;
}

int CountFilesToDownload(int install_fd,
                         int cache_fd,
                         std::mutex& lock,
                         UpdateFileList& list,
                         int* cachedCount) {
  std::lock_guard<std::mutex> hold(lock);
  int missing = 0, cached = 0;
  for (auto& entry : list) {
    entry->state = GetUpdateFileState(install_fd, cache_fd, *entry);
    // An empty file counts as installed whatever the lookup found, so it is neither downloaded nor
    // replaced.
    if (entry->sizeHigh == 0 && entry->sizeLow == 0)
      entry->state = Installed;
    if (entry->state == Missing)
      ++missing;
    else if (entry->state == Cached)
      ++cached;
  }
  if (cachedCount != nullptr)
    *cachedCount = cached;
  return missing;
}

int DownloadUpdateFiles(UpdateFileList& list,
                        const std::string& downloadBase,
                        int cache_fd,
                        std::mutex& lock,
                        int needDownload,
                        int* haveDownload,
                        HWND window,
                        const HttpLimits& limits) {
  std::lock_guard<std::mutex> hold(lock);
  for (auto& entry : list) {
    // A file that fails below stays Missing and the loop goes on, so a second call tries only the
    // files that are still absent.
    if (entry->state != Missing)
      continue;
    const std::string joined = entry->JoinedPath();
    const std::string url = downloadBase + "/" + joined;
    const std::wstring local = Wide("cache/" + joined);
    const int fd = OpenFileBelow(cache_fd, entry->parts, O_RDWR | O_CREAT, 0600);
    if (fd < 0) {
      LogDownloadResult(1, local + L" (" + Wide(std::strerror(errno)) + L")");
      continue;
    }
    HttpLimits file_limits = limits;
    // No file may grow past its listed size.
    file_limits.max_bytes = entry->size();
    DownloadDigest digest;
    if (!CurlDownloadFile(url, fd, local, file_limits, window, &digest)) {
      LogDownloadResult(1, local);
      ::close(fd);
      continue;
    }
    LogDownloadResult(0, local);
    struct stat st {};
    // The entry becomes Cached only if the digest, the byte count and the size on disk all agree
    // with the list and the data has been flushed.
    const bool match = digest.valid && digest.bytes == entry->size() &&
                       std::memcmp(digest.words, entry->md5Words, sizeof(digest.words)) == 0 &&
                       ::fstat(fd, &st) == 0 &&
                       static_cast<uint64_t>(st.st_size) == entry->size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!match) {
      WriteUpdateLogF(L"MD5不一致, %s\n", local.c_str());
      continue;
    }
    entry->state = Cached;
    Send(window, UPDATE_MSG_DOWNLOAD_PROGRESS, static_cast<WPARAM>(needDownload),
         static_cast<LPARAM>(*haveDownload));
    ++*haveDownload;
  }
  return *haveDownload;
}

// An empty list gives true.
bool IfAllUpdateFilePrepareOK(UpdateFileList& list, std::mutex& lock) {
  std::lock_guard<std::mutex> hold(lock);
  for (auto& entry : list) {
    if (!IsListItself(*entry) && entry->state != Installed && entry->state != Cached)
      return false;
  }
  return true;
}

int ReplaceUpdateFiles(int install_fd,
                       int cache_fd,
                       HWND window,
                       UpdateFileList& list,
                       std::mutex& lock,
                       const MoveFault& fault) {
  std::lock_guard<std::mutex> hold(lock);
  std::vector<Move> moves;
  for (auto& entry : list) {
    if (entry->state == Installed || IsListItself(*entry))
      continue;
    LogDownloadResult(2, entry->relativePath);
    Move m;
    m.entry = entry.get();
    m.name = entry->parts.back();
    m.backup = "." + m.name + ".vska-old";
    // A new file: a program in bin/ may be run, any other file only read.
    m.mode = entry->parts.size() >= 2 && entry->parts[0] == "bin" ? 0755 : 0644;
    // Moves are copied into the vector before any descriptor is opened, so no two copies own the
    // same one.
    moves.push_back(m);
  }
  auto close_all = [&moves]() {
    for (Move& m : moves)
      CloseMove(m);
  };
  // 1. Everything checked before anything moves.
  int refused = 0;
  // The pass continues after a refusal, so the log names every file that stands in the way.
  for (Move& m : moves) {
    const std::vector<std::string> folders(m.entry->parts.begin(), m.entry->parts.end() - 1);
    const std::wstring target = Wide(m.entry->JoinedPath());
    std::string why;
    // Each branch relies on the descriptors opened by the ones before it. Those not reached stay
    // at -1, which CloseMove skips.
    if (m.entry->state != Cached) {
      why = "no checked copy";
    } else if ((m.source_dir = OpenFolderBelow(cache_fd, folders, false, 0700)) < 0 ||
               (m.source = ::openat(m.source_dir, m.name.c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) < 0) {
      why = std::string("the copy does not open: ") + std::strerror(errno);
    } else if (!FileMatchesEntry(m.source, *m.entry)) {
      why = "the copy changed after its check";
    } else if ((m.target_dir = OpenFolderBelow(install_fd, folders, true, 0755)) < 0) {
      why = std::string("the folder is not a plain folder: ") + std::strerror(errno);
    } else {
      struct stat st {};
      if (::fstatat(m.target_dir, m.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode))
          why = "the installed file is not a regular file";
        m.existed = true;
        // Keeps the installed file's permissions without set-id bits and group or other write:
        // 0775 becomes 0755.
        m.mode = st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID | S_IWGRP | S_IWOTH);
      } else if (errno != ENOENT) {
        why = std::strerror(errno);
      }
      if (why.empty() && ::faccessat(m.target_dir, ".", W_OK, AT_EACCESS) != 0)
        why = "the folder is not writable";
    }
    if (!why.empty()) {
      LogDownloadResult(5, target + L",err:" + Wide(why));
      ++refused;
    }
  }
  if (refused > 0) {
    close_all();
    return refused;
  }
  // 2. The moves, each with its backup.
  int failures = 0;
  size_t done = 0;
  for (size_t i = 0; i < moves.size(); ++i) {
    Move& m = moves[i];
    const std::wstring target = Wide(m.entry->JoinedPath());
    ::unlinkat(m.target_dir, m.backup.c_str(), 0);
    // The backup is a hard link, so the target name keeps existing until the rename replaces it in
    // one step.
    bool ok = !m.existed ||
              ::linkat(m.target_dir, m.name.c_str(), m.target_dir, m.backup.c_str(), 0) == 0;
    if (ok && fault && fault(i)) {
      errno = EIO;
      ok = false;
    }
    // The mode is set through the open descriptor before the rename, so the file never appears in
    // the installation with its cache permissions.
    if (ok) {
      ::fchmod(m.source, m.mode);
      if (::renameat(m.source_dir, m.name.c_str(), m.target_dir, m.name.c_str()) != 0) {
        // A rename cannot cross file systems. The copy is built under a temporary name beside the
        // target, then renamed over it, so the target is never half written.
        if (errno == EXDEV) {
          const std::string fresh = "." + m.name + ".vska-new";
          ::unlinkat(m.target_dir, fresh.c_str(), 0);
          ok = CopyInto(m.source, m.target_dir, fresh, m.mode) &&
               ::renameat(m.target_dir, fresh.c_str(), m.target_dir, m.name.c_str()) == 0;
        } else {
          ok = false;
        }
      } else {
        // The file now in place must be the one that was checked.
        struct stat placed {
        }, checked{};
        ok = ::fstatat(m.target_dir, m.name.c_str(), &placed, AT_SYMLINK_NOFOLLOW) == 0 &&
             ::fstat(m.source, &checked) == 0 && placed.st_ino == checked.st_ino &&
             placed.st_dev == checked.st_dev;
        // Set even when the comparison fails, because the name has already been replaced and the
        // undo must cover it.
        m.moved = true;
      }
      if (ok)
        m.moved = true;
    }
    if (!ok) {
      WriteUpdateLogF(L"升级 替换文件 %s 失败 error = %d \n", target.c_str(), errno);
      ++failures;
      // Stopping at the first failure means this phase returns 0 or 1, while the checking phase
      // returns the number of refused files.
      break;
    }
    ++done;
    LogDownloadResult(3, target);
    Send(window, UPDATE_MSG_REPLACE_PROGRESS, static_cast<WPARAM>(moves.size()),
         static_cast<LPARAM>(done));
  }
  // 3. All or none.
  for (Move& m : moves) {
    // Example with three existing files where the second move fails: the first is restored by
    // renaming its backup over it, the second only loses its backup link, and the third was never
    // touched. A moved file that had no predecessor is deleted instead.
    if (failures > 0) {
      if (m.moved) {
        const bool back = m.existed ? ::renameat(m.target_dir, m.backup.c_str(), m.target_dir,
                                                 m.name.c_str()) == 0
                                    : ::unlinkat(m.target_dir, m.name.c_str(), 0) == 0;
        if (!back)
          WriteUpdateLogF(L"[Replace File]Failed:%s (not restored)",
                          Wide(m.entry->JoinedPath()).c_str());
      } else if (m.existed) {
        ::unlinkat(m.target_dir, m.backup.c_str(), 0);
      }
    } else {
      // Backups are dropped only here, after the last move has succeeded, since until then any of
      // them may be needed.
      if (m.existed)
        ::unlinkat(m.target_dir, m.backup.c_str(), 0);
      m.entry->state = Installed;
    }
  }
  if (failures > 0)
    WriteUpdateLogF(L"[Replace File]Failed: the installed files are as they were (%d moved back)",
                    static_cast<int>(done));
  close_all();
  return failures;
}

}  // namespace updater
