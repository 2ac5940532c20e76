// The file engine of an update: counting what the list still needs, the
// download rounds with their checks, and the replacement of the installed
// files, all or none. Each operation holds the list's lock for its whole
// run. The messages to the update window go by SendMessage (null window:
// none).
#ifndef UPDATER_FILE_ENGINE_H_
#define UPDATER_FILE_ENGINE_H_

#include <functional>
#include <mutex>
#include <string>

#include "platform/winc/types.h"
#include "updater/file_list.h"
#include "updater/http_clients.h"

namespace updater {

constexpr UINT UPDATE_MSG_REPLACE_DONE = 1001;
constexpr UINT UPDATE_MSG_REPLACE_PROGRESS = 1002;
constexpr UINT UPDATE_MSG_DOWNLOAD_PROGRESS = 1003;
constexpr UINT UPDATE_MSG_DOWNLOAD_DONE = 1004;

// Downloads |url| into the open file |fd| of the cache (|local| names it in
// the log) with |limits|; logs a failure with both codes.
bool CurlDownloadFile(const std::string& url,
                      int fd,
                      const std::wstring& local,
                      const HttpLimits& limits,
                      HWND window,
                      DownloadDigest* digest = nullptr);

// One log line: a prefix by |kind| (0 "[Download File]Success:", 1
// "[Download File]Failed:", 2 "[Replace File]:", 3 "[Replace File]Success:",
// 4 "[Replace File]Failed:", 5 "[Replace File Access]Failed:") and |path|.
// False (nothing written) for another kind.
bool LogDownloadResult(int kind, const std::wstring& path);

// Sets every entry's state (a listed size of 0 counts as Installed); the
// number of Missing entries, |*cachedCount| the Cached ones.
int CountFilesToDownload(int install_fd,
                         int cache_fd,
                         std::mutex& lock,
                         UpdateFileList& list,
                         int* cachedCount);

// Downloads every Missing entry from |downloadBase| + its "/"-path into the
// cache folder, each capped at its listed size, and checks it; a match
// becomes Cached and is counted in |*haveDownload| (1003 before the count
// grows; the check is of the MD5 taken while the bytes arrived and of the
// file's size); a checked copy is synced to the disk, so that what later replaces
// an installed file is there whole. Returns |*haveDownload|.
int DownloadUpdateFiles(UpdateFileList& list,
                        const std::string& downloadBase,
                        int cache_fd,
                        std::mutex& lock,
                        int needDownload,
                        int* haveDownload,
                        HWND window,
                        const HttpLimits& limits);

// Every entry but the list itself Installed or Cached.
bool IfAllUpdateFilePrepareOK(UpdateFileList& list, std::mutex& lock);

// A test's way to make the move of the |index|th listed file fail.
using MoveFault = std::function<bool(size_t index)>;

// Replaces the installed files of every entry that is not Installed (the
// list itself excepted) by their cached copies, all or none:
// 1. each cached copy is opened and checked again (size and MD5 through
//    that descriptor), and each target must be a regular file or missing,
//    its folders plain folders; any failure moves nothing;
// 2. each installed file keeps a backup (a hard link beside it) while the
//    copy is renamed over it; the renamed file must be the checked one;
// 3. when a move fails, every file moved so far is put back from its
//    backup (or removed when it was new), so the installed tree is as it
//    was; otherwise the backups are removed.
// 1002 after each moved file. Returns the number of failures (0: all
// replaced, every entry Installed).
int ReplaceUpdateFiles(int install_fd,
                       int cache_fd,
                       HWND window,
                       UpdateFileList& list,
                       std::mutex& lock,
                       const MoveFault& fault = nullptr);

}  // namespace updater

#endif  // UPDATER_FILE_ENGINE_H_
