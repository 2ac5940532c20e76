#include "platform/sysapi/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/sysapi/encoding.h"

namespace sysapi {
namespace {

std::mutex& ProductLock() {
  static std::mutex m;
  return m;
}

// Empty until the program names its edition's folder.
std::string& ProductName() {
  static std::string name;
  return name;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  if (v != nullptr && *v != '\0')
    return v;
  return fallback;
}

std::string HomeDir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0')
    return home;
  return "/tmp";
}

template <typename Str, typename View>
Str Join(View head, View tail) {
  Str h = NormalizeSeparators(head);
  Str t = NormalizeSeparators(tail);
  if (h.empty())
    return t;
  if (t.empty())
    return h;
  while (!h.empty() && h.back() == '/' && h.size() > 1)
    h.pop_back();
  size_t skip = 0;
  while (skip < t.size() && t[skip] == '/')
    ++skip;
  if (h != Str(1, '/'))
    h.push_back('/');
  h.append(t, skip, Str::npos);
  return h;
}

}  // namespace

std::string NormalizeSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\')
      c = '/';
  }
  return out;
}

std::wstring NormalizeSeparators(std::wstring_view path) {
  std::wstring out(path);
  for (wchar_t& c : out) {
    if (c == L'\\')
      c = L'/';
  }
  return out;
}

std::string NativePath(std::wstring_view path) {
  return WideToUtf8(NormalizeSeparators(path));
}

std::string JoinPath(std::string_view head, std::string_view tail) {
  return Join<std::string>(head, tail);
}

std::wstring JoinPath(std::wstring_view head, std::wstring_view tail) {
  return Join<std::wstring>(head, tail);
}

std::string WithTrailingSeparator(std::string_view path) {
  std::string out = NormalizeSeparators(path);
  if (!out.empty() && out.back() != '/')
    out.push_back('/');
  return out;
}

std::string ExecutablePath() {
  std::string buf(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0)
    return std::string();
  buf.resize(static_cast<size_t>(n));
  return buf;
}

std::string InstallDir() {
  const char* env = std::getenv("VSKA_INSTALL_DIR");
  if (env != nullptr && *env != '\0')
    return WithTrailingSeparator(env);
  std::string exe = ExecutablePath();
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos)
    return "./";
  std::string dir = exe.substr(0, slash);  // The folder holding the program.
  // The program lies in `bin` of the installation folder; a program started
  // from elsewhere (a build folder) takes its own folder as the installation.
  size_t parent = dir.rfind('/');
  if (parent != std::string::npos && dir.substr(parent + 1) == "bin")
    dir = parent == 0 ? std::string("/") : dir.substr(0, parent);
  return WithTrailingSeparator(dir);
}

void SetProductFolderName(std::string_view name) {
  std::lock_guard<std::mutex> lock(ProductLock());
  ProductName() = std::string(name);
}

std::string ProductFolderName() {
  std::lock_guard<std::mutex> lock(ProductLock());
  return ProductName();
}

std::string UserDataDir() {
  const char* env = std::getenv("VSKA_USER_DATA_DIR");
  if (env != nullptr && *env != '\0')
    return WithTrailingSeparator(env);
  const std::string word = ProductFolderName();
  if (word.empty())
    return std::string();  // No folder of its own: never the shared data root.
  std::string root = EnvOr("XDG_DATA_HOME", HomeDir() + "/.local/share");
  return WithTrailingSeparator(JoinPath(root, word));
}

std::string LocalAppDataDir() {
  const char* env = std::getenv("VSKA_LOCAL_DATA_DIR");
  if (env != nullptr && *env != '\0')
    return WithTrailingSeparator(env);
  return WithTrailingSeparator(EnvOr("XDG_CACHE_HOME", HomeDir() + "/.cache"));
}

std::string RuntimeDir() {
  std::string dir;
  const char* env = std::getenv("VSKA_RUNTIME_DIR");
  if (env != nullptr && *env != '\0') {
    dir = WithTrailingSeparator(env);
  } else {
    std::string root = EnvOr("XDG_RUNTIME_DIR", "/tmp");
    dir = WithTrailingSeparator(JoinPath(root, "vska-" + std::to_string(getuid())));
  }
  CreateDirectories(dir);
  chmod(dir.c_str(), 0700);
  return dir;
}

bool CreateDirectories(std::string_view path) {
  std::string p = NormalizeSeparators(path);
  if (p.empty())
    return false;
  struct stat st;
  if (stat(p.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode);
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') {
      std::string part = p.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    }
  }
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace sysapi
