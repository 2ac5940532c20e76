#include "platform/crashrpt/crash_rpt.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace crashrpt {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr size_t kMaxFiles = 16;

struct AttachedFile {
  std::string path;
  std::string name;
};

std::mutex g_lock;
bool g_installed = false;
std::string g_folder;  // Ends in "/".
std::string g_header;  // Program, version, properties, client id lines.
std::vector<AttachedFile> g_files;
std::atomic<void (*)()> g_crash_hook{nullptr};
struct sigaction g_old[sizeof(kSignals) / sizeof(kSignals[0])];
std::vector<char> g_alt_stack;
volatile sig_atomic_t g_in_handler = 0;

void WriteAll(int fd, const char* data, size_t len) {
  while (len > 0) {
    const ssize_t n = write(fd, data, len);
    if (n <= 0)
      return;
    data += n;
    len -= static_cast<size_t>(n);
  }
}

void WriteText(int fd, const char* text) {
  WriteAll(fd, text, strlen(text));
}

// Appends the decimal form of |value| to |buf| at |*pos|.
void AppendNumber(char* buf, size_t size, size_t* pos, unsigned long value) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && n < 24);
  while (n > 0 && *pos + 1 < size)
    buf[(*pos)++] = digits[--n];
  buf[*pos] = '\0';
}

void AppendText(char* buf, size_t size, size_t* pos, const char* text) {
  for (; *text && *pos + 1 < size; ++text)
    buf[(*pos)++] = *text;
  buf[*pos] = '\0';
}

void CopyFileTo(const char* from, const char* to) {
  const int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return;
  const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out >= 0) {
    char chunk[4096];
    ssize_t n;
    while ((n = read(in, chunk, sizeof(chunk))) > 0)
      WriteAll(out, chunk, static_cast<size_t>(n));
    close(out);
  }
  close(in);
}

void HandleSignal(int sig) {
  if (g_in_handler == 0) {
    g_in_handler = 1;
    if (void (*hook)() = g_crash_hook.load())
      hook();
    char dir[4096];
    size_t pos = 0;
    dir[0] = '\0';
    AppendText(dir, sizeof(dir), &pos, g_folder.c_str());
    AppendText(dir, sizeof(dir), &pos, "crash_");
    AppendNumber(dir, sizeof(dir), &pos, static_cast<unsigned long>(time(nullptr)));
    AppendText(dir, sizeof(dir), &pos, "_");
    AppendNumber(dir, sizeof(dir), &pos, static_cast<unsigned long>(getpid()));
    if (mkdir(dir, 0700) == 0 || errno == EEXIST) {
      char file[4096];
      size_t fpos = 0;
      file[0] = '\0';
      AppendText(file, sizeof(file), &fpos, dir);
      AppendText(file, sizeof(file), &fpos, "/crashrpt.txt");
      const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd >= 0) {
        char line[64];
        size_t lpos = 0;
        line[0] = '\0';
        AppendText(line, sizeof(line), &lpos, "signal=");
        AppendNumber(line, sizeof(line), &lpos, static_cast<unsigned long>(sig));
        AppendText(line, sizeof(line), &lpos, "\n");
        WriteText(fd, line);
        WriteText(fd, g_header.c_str());
        close(fd);
      }
      for (const AttachedFile& f : g_files) {
        size_t cpos = 0;
        file[0] = '\0';
        AppendText(file, sizeof(file), &cpos, dir);
        AppendText(file, sizeof(file), &cpos, "/");
        AppendText(file, sizeof(file), &cpos, f.name.c_str());
        CopyFileTo(f.path.c_str(), file);
      }
    }
  }
  // Let the signal take its default action.
  signal(sig, SIG_DFL);
  raise(sig);
}

bool IsSafeName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

int crInstall(const InstallInfo& info) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_installed || info.report_folder.empty())
    return 1;
  std::error_code ec;
  std::filesystem::create_directories(info.report_folder, ec);
  if (!std::filesystem::is_directory(info.report_folder, ec))
    return 2;
  g_folder = info.report_folder;
  if (g_folder.back() != '/')
    g_folder += '/';
  g_header = "app=" + info.app_name + "\nversion=" + info.app_version + "\n";
  g_files.clear();
  g_alt_stack.assign(64 * 1024, 0);
  stack_t ss{};
  ss.ss_sp = g_alt_stack.data();
  ss.ss_size = g_alt_stack.size();
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = &HandleSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_ONSTACK;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &sa, &g_old[i]);
  g_installed = true;
  return 0;
}

int crUninstall() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_installed)
    return 1;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &g_old[i], nullptr);
  g_installed = false;
  return 0;
}

int crAddFile2(const std::string& path,
               const std::string& name,
               const std::string& desc,
               uint32_t flags) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_installed || !IsSafeName(name) || g_files.size() >= kMaxFiles)
    return 1;
  std::error_code ec;
  if ((flags & 2) == 0 && !std::filesystem::exists(path, ec))
    return 2;
  g_files.push_back(AttachedFile{path, name});
  g_header += "file=" + name + " (" + desc + ")\n";
  return 0;
}

int crAddProperty(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_installed || name.empty())
    return 1;
  g_header += "property." + name + "=" + value + "\n";
  return 0;
}

int crSetClientId(const std::string& client_id) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_installed)
    return 1;
  g_header += "client_id=" + client_id + "\n";
  return 0;
}

bool crIsInstalled() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_installed;
}

void crSetCrashHook(void (*hook)()) {
  g_crash_hook.store(hook);
}

}  // namespace crashrpt
