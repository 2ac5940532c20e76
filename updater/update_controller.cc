/*
 * Drives one updater run from start-up checks to the restart of the program. Init comes first: it
 * opens the folder descriptors, takes the single-instance lock and starts the two workers on which
 * the later jobs depend. RequestUpdateInfo then queries the server, decides, and hands control to
 * the window, which asks for jobs through the two events. DownLoad fills fileList and the cache
 * folder, and UpdateLocalFiles consumes both, so a replacement needs a finished download before
 * it. Jobs report to the window by messages; the counters are atomic because both sides may read
 * them.
 */
#include "updater/update_controller.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/process.h"
#include "platform/winc/winc.h"
#include "updater/main_frame.h"
#include "updater/restart.h"
#include "updater/update_log.h"

namespace updater {
namespace {

// Settings of the deployment; the defaults name no reachable host.
const wchar_t kDefaultFileServer[] = L"http://update.vska.invalid/";
const wchar_t kDefaultVersionQuery[] =
    L"https://version.vska.invalid/vkgp/client/clientVersion/queryClientVersion.htm?";

std::wstring Wide(const std::string& utf8) {
  return sysapi::Utf8ToWide(utf8);
}

// The fallback covers what the profile call finds missing; a value that is only blanks comes back
// empty, not as the fallback. The buffer leaves room for 1023 characters and the terminator.
std::string ReadIni(const std::string& file,
                    const wchar_t* section,
                    const wchar_t* key,
                    const wchar_t* fallback) {
  wchar_t buffer[1024] = {};
  sysapi::GetPrivateProfileStringW(section, key, fallback, buffer, 1024, Wide(file).c_str());
  std::wstring value = buffer;
  const size_t a = value.find_first_not_of(L" \t\r\n");
  if (a == std::wstring::npos)
    return std::string();
  // Blanks inside the value survive: two spaces, "a b", a space and a newline give a = 2 and a
  // last kept index of 4, so 4 - 2 + 1 = 3 characters remain.
  value = value.substr(a, value.find_last_not_of(L" \t\r\n") - a + 1);
  return sysapi::WideToUtf8(value);
}

// A file the updater reads: root's alone, or missing.
bool SafeOrMissing(const std::string& path, std::string* why) {
  struct stat st {};
  // lstat looks at the link itself, so a link to nowhere does not pass as missing. Only ENOENT
  // does; after other errors st stays zeroed, hence no link, and the reason below decides.
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT)
    return true;
  const std::string reason = sysapi::ElevationUnsafeReason(path);
  if (reason.empty() && !S_ISLNK(st.st_mode))
    return true;
  *why = path + ": " + (reason.empty() ? "a link" : reason);
  return false;
}

}  // namespace

// Several calls before a Wait collapse into one wake-up, because the state is a flag and not a
// count.
void AutoResetEvent::Set() {
  std::lock_guard<std::mutex> hold(lock_);
  signalled_ = true;
  changed_.notify_one();
}

void AutoResetEvent::Wait() {
  std::unique_lock<std::mutex> hold(lock_);
  // The predicate covers both a Set that came before this call and a spurious wake-up of the
  // condition variable.
  changed_.wait(hold, [this] { return signalled_; });
  signalled_ = false;
}

std::string InstallDirOfExe(const std::string& exe_path) {
  // Example: "/opt/app/bin/Update" has its last slash at 12, which leaves "/opt/app/bin"; the
  // slash at 8 then splits off "bin" and the result is "/opt/app". A program directly in "/" has
  // no parent folder to name and gives an empty string.
  const size_t slash = exe_path.rfind('/');
  if (slash == std::string::npos || slash == 0)
    return std::string();
  const std::string bin = exe_path.substr(0, slash);
  const size_t up = bin.rfind('/');
  if (up == std::string::npos || bin.substr(up + 1) != "bin")
    return std::string();
  // "/bin/Update" reaches this with up at 0, where the substring would be empty, so the root
  // folder is named outright.
  return up == 0 ? "/" : bin.substr(0, up);
}

UpdateController* UpdateController::GetInstance() {
  // The object is never deleted, so its destructor does not run at exit; the system closes the
  // descriptors and thereby drops the lock when the process ends.
  static UpdateController* const instance = new UpdateController();
  return instance;
}

UpdateController::UpdateController() = default;

// running must fall before the events are set, since a woken worker tests it to tell shutdown from
// a job. A job already under way is waited for, and the descriptors close only after both joins
// because the jobs use them. If Init stopped early the threads are not joinable and the
// descriptors are still -1.
UpdateController::~UpdateController() {
  running = false;
  replaceEvent.Set();
  if (replaceThread.joinable())
    replaceThread.join();
  downloadEvent.Set();
  if (downloadThread.joinable())
    downloadThread.join();
  if (install_fd_ >= 0)
    ::close(install_fd_);
  if (cache_fd_ >= 0)
    ::close(cache_fd_);
  if (instanceMutex >= 0)
    ::close(instanceMutex);
}

void UpdateController::WorkerLoop(AutoResetEvent* event, bool replace) {
  for (;;) {
    event->Wait();
    // Tested after the wait, so a job requested but not yet begun is dropped once shutdown has
    // started.
    if (!running)
      return;
    if (replace) {
      UpdateLocalFiles();
      // Cleared only when the job has returned, which is after its done message was sent;
      // replacing() still reads true while the window handles that message.
      replacing_ = false;
    } else
      DownLoad();
  }
}

bool UpdateController::Init(const std::vector<std::wstring>& args, const std::string& exe_path) {
  const std::string bad = CheckUpdateArguments(args);
  if (!bad.empty()) {
    WriteUpdateLogF(L"[Init]refused: %s", Wide(bad).c_str());
    return false;
  }
  installDir = InstallDirOfExe(exe_path);
  if (installDir.empty()) {
    WriteUpdateLog(L"[Init]没找到安装目录，请重新安装！ (the updater is not in a bin folder)");
    return false;
  }
  // Only a root-owned installation: the files it replaces and the programs
  // it starts must not be the user's to change.
  const std::string unsafe = sysapi::ElevationUnsafeReason(exe_path);
  if (!unsafe.empty()) {
    WriteUpdateLogF(L"[Init]the installation is not root's alone: %s", Wide(unsafe).c_str());
    return false;
  }
  // Set only once the ownership check has passed, so root does not create log files in a tree that
  // others can change.
  SetUpdateLogFolder(installDir + "/bin/log");
  const std::string config = installDir + "/config/update.ini";
  key_path_ = installDir + "/share/update-key.pem";
  std::string why;
  if (!SafeOrMissing(config, &why) || !SafeOrMissing(key_path_, &why)) {
    WriteUpdateLogF(L"[Init]refused: %s", Wide(why).c_str());
    return false;
  }
  UpdateEndpoints endpoints;
  endpoints.file_server_root = Wide(ReadIni(config, L"update", L"file_server", kDefaultFileServer));
  endpoints.version_query_url =
      Wide(ReadIni(config, L"update", L"version_query", kDefaultVersionQuery));
  const std::string ca = ReadIni(config, L"update", L"ca_file", L"");
  if (!ca.empty()) {
    // A relative value counts from the installation: "share/ca.pem" under "/opt/app" becomes
    // "/opt/app/share/ca.pem". Either form must pass the same ownership check as the settings.
    ca_file_ = ca[0] == '/' ? ca : installDir + "/" + ca;
    if (!SafeOrMissing(ca_file_, &why)) {
      WriteUpdateLogF(L"[Init]refused: %s", Wide(why).c_str());
      return false;
    }
  }
  // Has to precede the lock, whose file name is taken from the profile filled here.
  ParseEditionCommandLine(args, endpoints, &profile_);
  fileServerUrl = profile_.fileServerUrl;
  // Later file work starts from this descriptor instead of the path, so renaming the folder
  // meanwhile cannot redirect it. O_NOFOLLOW refuses an installation folder that is itself a link.
  install_fd_ = ::open(installDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (install_fd_ < 0) {
    WriteUpdateLogF(L"[Init]权限不足，请以管理员身份运行！ (%s)",
                    Wide(std::strerror(errno)).c_str());
    return false;
  }
  const int lock = OpenFileBelow(
      install_fd_, {"data", "update", sysapi::WideToUtf8(profile_.mutexName) + ".lock"},
      O_RDWR | O_CREAT, 0600);
  if (lock < 0) {
    WriteUpdateLogF(L"[Init]权限不足，请以管理员身份运行！ (no lock: %s)",
                    Wide(std::strerror(errno)).c_str());
    return false;
  }
  // The lock belongs to the open descriptor, not to the file's existence: a lock file left on disk
  // by an ended updater does not block the next start.
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock);
    return false;  // Another updater of this edition runs: silently.
  }
  // Kept open for the life of the controller; closing it would let a second updater in.
  instanceMutex = lock;
  if (!PrepareCacheFolder(&why)) {
    WriteUpdateLogF(L"[Init]权限不足，请以管理员身份运行！ (%s)", Wide(why).c_str());
    return false;
  }
  // Started last, when both folder descriptors are ready for the jobs; the failing returns above
  // therefore leave no thread behind.
  replaceThread = std::thread([this] { WorkerLoop(&replaceEvent, true); });
  downloadThread = std::thread([this] { WorkerLoop(&downloadEvent, false); });
  return LoadCurrentVersion(args);
}

bool UpdateController::PrepareCacheFolder(std::string* why) {
  cacheDir = installDir + "/data/update/cache";
  const int fd = OpenFolderBelow(install_fd_, {"data", "update", "cache"}, true, 0700);
  if (fd < 0) {
    *why = cacheDir + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Checked on the open descriptor, so the folder tested is the one used later. fchmod also
  // tightens a folder that already existed with a wider mode.
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || ::fchmod(fd, 0700) != 0) {
    *why = cacheDir + " is not the updater's own";
    ::close(fd);
    return false;
  }
  // The write test.
  const int probe =
      ::openat(fd, "tempqwer.tmp", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (probe < 0) {
    *why = cacheDir + " is not writable";
    ::close(fd);
    return false;
  }
  ::close(probe);
  ::unlinkat(fd, "tempqwer.tmp", 0);
  // Stored only after the write test; the failing paths close fd themselves and leave cache_fd_ at
  // -1.
  cache_fd_ = fd;
  return true;
}

// The installed upgrade code of data/update/version.ini, "last" without one.
std::wstring ReadCurrentVersion(const std::string& installDir) {
  return Wide(
      ReadIni(installDir + "/data/update/version.ini", L"VersionInfo", L"CurrentVersion", L"last"));
}

bool UpdateController::LoadCurrentVersion(const std::vector<std::wstring>& args) {
  const std::wstring current = ReadCurrentVersion(installDir);
  // With no recorded version, "last" becomes "0" for the comparison; a recorded "1024" stays as it
  // is.
  localUpgradeCode = current == L"last" ? L"0" : current;
  callerVersion.clear();
  // This result is also Init's: without arguments there is no caller version to compare, and
  // start-up fails although the workers already run.
  if (args.empty())
    return false;
  callerVersion = NormalizeCallerVersion(args[0]);
  return true;
}

bool UpdateController::QueryUpdateInfo() {
  const std::string url = sysapi::WideToUtf8(profile_.versionQueryUrl);
  const RestResponse response = RestClient::Get(url, ca_file_);
  // The body of another status is not parsed, so an error page cannot be taken for version data.
  if (response.code != 200) {
    WriteUpdateLogF(L"[RequestUpdateInfo]request update info failed. code:%d, url:%s.",
                    response.code, profile_.versionQueryUrl.c_str());
    return false;
  }
  return ParseVersionReply(response.body, &versionInfo);
}

bool UpdateController::IsNeedUpdate() const {
  // The qualifier selects the free function; the bare name would find this member, which takes no
  // arguments.
  return updater::IsNeedUpdate(callerVersion, localUpgradeCode, versionInfo);
}

void UpdateController::RequestUpdateInfo() {
  bool answered = false;
  // Attempts follow one another without a pause and stop at the first reply that parses.
  for (int attempt = 1; attempt <= 3 && !answered; ++attempt) {
    WriteUpdateLogF(L"[RequestUpdateInfo]request update info time: %d.", attempt);
    answered = QueryUpdateInfo();
  }
  if (!answered) {
    WriteUpdateLogF(L"[RequestUpdateInfo]request update info time: %d, request failed and return.",
                    3);
    return;
  }
  if (!IsNeedUpdate()) {
    WriteUpdateLog(L"[RequestUpdateInfo]no update is due");
    return;
  }
  WriteUpdateLog(L"[Main Fun]update is begin");
  // Must come before any download, whose addresses are built from downloadBase. A failed forced
  // download does not stop the window from opening; it leaves haveDownload at -1.
  PrepareDownload();
  if (forcedUpdate)
    DownLoad();
  RunUpdateWindow(this);
  WriteUpdateLog(L"[Main Fun]update is end");
}

void UpdateController::PrepareDownload() {
  downloadBase = sysapi::WideToUtf8(fileServerUrl + L"/" + versionInfo.upgradeCode);
  forcedUpdate = versionInfo.isUpgrade ? 1 : 0;
}

bool UpdateController::DownloadListFile(const std::string& name, uint64_t cap, std::string* bytes) {
  const std::string url = downloadBase + "/" + name;
  const int fd = OpenFileBelow(cache_fd_, {name}, O_RDWR | O_CREAT, 0600);
  if (fd < 0)
    return false;
  HttpLimits limits = timings_.http;
  // Changes a local copy, so the cap for the list or signature does not carry over to the release
  // files.
  limits.max_bytes = cap;
  int curl_code = -1, http_code = 0;
  // A completed transfer is not enough: a 404 page also arrives whole, so the status must be 200
  // as well.
  bool ok = CurlDownload(nullptr, url, fd, limits, &curl_code, &http_code) && http_code == 200;
  if (!ok)
    WriteUpdateLogF(L"升级 文件下载失败 %s，%s; CurlCode=%d, HttpCode=%d\n", Wide(url).c_str(),
                    Wide("cache/" + name).c_str(), curl_code, http_code);
  struct stat st {};
  if (ok && ::fstat(fd, &st) == 0) {
    bytes->resize(static_cast<size_t>(st.st_size));
    // pread names offset 0 itself, so the result does not depend on where the download left the
    // file position. A short read counts as failure.
    ok = ::pread(fd, bytes->data(), bytes->size(), 0) == static_cast<ssize_t>(bytes->size());
  }
  ::close(fd);
  return ok;
}

bool UpdateController::DownLoad() {
  // Read once, so the whole job reports to the same window. It is null when no window has been
  // set, and then no message is sent.
  const HWND target = window.load();
  auto fail = [&](const std::wstring& why) {
    WriteUpdateLogF(L"[DownLoad]downLoad md5 file %s failed. (%s)",
                    Wide(downloadBase + "/md5.txt").c_str(), why.c_str());
    haveDownload = -1;
    if (target != nullptr)
      ::SendMessageW(target, UPDATE_MSG_DOWNLOAD_DONE, static_cast<WPARAM>(needDownload.load()),
                     static_cast<LPARAM>(-1));
    return false;
  };
  std::string list_bytes, signature;
  if (!DownloadListFile("md5.txt", kMaxListBytes, &list_bytes))
    return fail(L"no list");
  if (!DownloadListFile("md5.txt.sig", kMaxSignatureBytes, &signature))
    return fail(L"no signature");
  std::string why;
  // The signature first: nothing of an unsigned list is read.
  if (!VerifyListSignature(list_bytes, signature, key_path_, &why))
    return fail(Wide("the list is refused: " + why));
  haveDownload = 0;
  {
    std::lock_guard<std::mutex> hold(fileListLock);
    int dropped = 0;
    if (!ParseMd5List(list_bytes, &fileList, &dropped, &why))
      return fail(Wide("the list is refused: " + why));
    if (dropped > 0)
      WriteUpdateLogF(
          L"[DownLoad]%d entries of the list name paths outside the installation and are dropped",
          dropped);
  }
  // Must precede the count, or the removed entry would be included in needDownload and fetched.
  RemoveSecondExeEntry();
  needDownload = CountFilesToDownload(install_fd_, cache_fd_, fileListLock, fileList, &cachedCount);
  for (int round = 1; round <= 3; ++round) {
    // The engine counts in a plain int, so the atomic is copied out and written back; other
    // threads see it change here only between rounds.
    int have = haveDownload;
    DownloadUpdateFiles(fileList, downloadBase, cache_fd_, fileListLock, needDownload, &have,
                        target, timings_.http);
    haveDownload = have;
    if (IfAllUpdateFilePrepareOK(fileList, fileListLock))
      break;
    WriteUpdateLogF(
        L"[DownLoad]IfAllUpdateFilePrepareOK return false. download times: %d, "
        L"needDownload: %d, haveDownload: %d.",
        round, needDownload.load(), haveDownload.load());
    // Integer division gives a factor of 1 after rounds 1 and 2 and of 2 after round 3: 500, 500
    // and 1000 ms by default. The last pause delays the closing message too.
    std::this_thread::sleep_for(timings_.round_pause * (round / 3 + 1));
  }
  if (target != nullptr)
    ::SendMessageW(target, UPDATE_MSG_DOWNLOAD_DONE, static_cast<WPARAM>(needDownload.load()),
                   static_cast<LPARAM>(haveDownload.load()));
  // True means the list was accepted and the rounds ran, not that every file arrived; compare the
  // two counters for that.
  return true;
}

void UpdateController::RemoveSecondExeEntry() {
  const std::wstring second = profile_.secondExeName;
  if (second.empty())
    return;
  for (auto it = fileList.begin(); it != fileList.end(); ++it) {
    const std::wstring& path = (*it)->relativePath;
    // The first test keeps the index of the preceding character in range. For "Helper.exe",
    // "\bin\Helper.exe" matches with a separator at 15 - 10 - 1 = 4, while "\bin\MyHelper.exe" has
    // a "y" at 6 and stays. The comparison is case-sensitive.
    if (path.size() >= second.size() + 1 &&
        path.compare(path.size() - second.size(), second.size(), second) == 0 &&
        (path[path.size() - second.size() - 1] == L'\\' ||
         path[path.size() - second.size() - 1] == L'/')) {
      // Erasing invalidates the iterator and the path reference, so the loop ends here; only the
      // first match is removed.
      fileList.erase(it);
      return;
    }
  }
}

// Both programs must be closed before a file is replaced; if either survives, the job reports -1
// and returns with the installation untouched. The result of the job reaches the window through
// the message, as the worker ignores the return value.
bool UpdateController::UpdateLocalFiles() {
  const HWND target = window.load();
  auto done = [&](bool ok) {
    if (target != nullptr)
      ::SendMessageW(target, UPDATE_MSG_REPLACE_DONE, static_cast<WPARAM>(ok ? 0 : -1), 0);
  };
  const std::string bin = installDir + "/bin";
  const std::string main_exe = sysapi::WideToUtf8(profile_.mainExeName);
  // A survivor used to leave the window on its replacement panel for good.
  if (!KillProcessByName(bin, main_exe, "", timings_.close) || (close_fault_ && close_fault_())) {
    WriteUpdateLogF(L"主程序(%s)未退出%d \n", profile_.mainExeName.c_str(), ESRCH);
    done(false);
    return false;
  }
  if (!KillProcessByName(bin, sysapi::WideToUtf8(kBrowserExeName), main_exe, timings_.close)) {
    WriteUpdateLogF(L"cef程序(%s)未退出%d \n", kBrowserExeName, ESRCH);
    done(false);
    return false;
  }
  const int failures =
      ReplaceUpdateFiles(install_fd_, cache_fd_, target, fileList, fileListLock, move_fault_);
  // The return value is true here too, since the job ran to its end; the failure shows only in the
  // message.
  if (failures > 0) {
    // The old files are back: the user gets the old program again.
    std::string why;
    if (!RunMainProgram(installDir, main_exe, sysapi::WideToUtf8(profile_.displayName),
                        sysapi::WideToUtf8(profile_.shortcutName), &why))
      WriteUpdateLogF(L"[UpdateLocalFiles]the old program is not started again: %s",
                      Wide(why).c_str());
    done(false);
    return true;
  }
  // The new program is not started here; that is left to FinishUpdate.
  done(true);
  return true;
}

// Call it only after the replacement, which takes its files from the cache removed here. Neither a
// cache that stays nor a program that fails to start changes the result; both are only logged.
bool UpdateController::FinishUpdate() {
  if (!DeleteCacheFolder(cacheDir))
    WriteUpdateLogF(L"[FinishUpdate]the cache folder %s is not removed", Wide(cacheDir).c_str());
  std::string why;
  if (!RunMainProgram(installDir, sysapi::WideToUtf8(profile_.mainExeName),
                      sysapi::WideToUtf8(profile_.displayName),
                      sysapi::WideToUtf8(profile_.shortcutName), &why))
    WriteUpdateLogF(L"[FinishUpdate]%s", Wide(why).c_str());
  return true;
}

}  // namespace updater
