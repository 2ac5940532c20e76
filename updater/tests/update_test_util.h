// Shared pieces of the updater's tests: a release signing key, files, an
// installation tree of root's in a temporary folder, a signed release on
// the web-API server's file folder, and processes of the stand-in program.
#ifndef UPDATER_TESTS_UPDATE_TEST_UTIL_H_
#define UPDATER_TESTS_UPDATE_TEST_UTIL_H_

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "updater/file_list.h"

extern char** environ;

namespace updater::testing {

// An Ed25519 key pair made for the test; the public half in a PEM file.
struct TestKey {
  EVP_PKEY* key = nullptr;
  std::string pem_path;
  ~TestKey() { EVP_PKEY_free(key); }
  bool Make(const std::string& path) {
    key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (key == nullptr)
      return false;
    pem_path = path;
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr)
      return false;
    const bool ok = PEM_write_PUBKEY(f, key) == 1;
    std::fclose(f);
    return ok;
  }
  std::string Sign(const std::string& data) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::string sig(64, '\0');
    size_t len = sig.size();
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                   reinterpret_cast<const unsigned char*>(data.data()), data.size());
    EVP_MD_CTX_free(ctx);
    sig.resize(len);
    return sig;
  }
};

inline void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  ::chmod(path.c_str(), mode);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One md5.txt line of |bytes| installed as |path| ("\bin\x").
inline std::string ListLine(const std::string& bytes, const std::string& path) {
  char size[17];
  std::snprintf(size, sizeof(size), "%08x%08x", static_cast<unsigned>(bytes.size() & 0xffffffffu),
                static_cast<unsigned>(static_cast<uint64_t>(bytes.size()) >> 32));
  return Md5WordsHex(bytes) + "\t" + size + "\t" + path + "\r\n";
}

// The relative path "bin/x" of a listed "\bin\x".
inline std::string Slashed(std::string path) {
  for (char& c : path) {
    if (c == '\\')
      c = '/';
  }
  return path.substr(1);
}

// A release: the files under |folder| (the file server's folder of the
// upgrade), md5.txt of them and, with |key|, md5.txt.sig.
inline std::string MakeRelease(const std::string& folder,
                               const std::map<std::string, std::string>& files,
                               const TestKey* key) {
  std::string list;
  for (const auto& [path, bytes] : files) {
    WriteFile(folder + "/" + Slashed(path), bytes);
    list += ListLine(bytes, path);
  }
  WriteFile(folder + "/md5.txt", list);
  if (key != nullptr)
    WriteFile(folder + "/md5.txt.sig", key->Sign(list));
  return list;
}

// An installation of root's under |root|: bin/Update (a stand-in file), the
// settings naming the server, the release key.
inline void MakeInstall(const std::string& root,
                        const std::string& file_server,
                        const std::string& version_query,
                        const TestKey& key) {
  ::chmod(root.c_str(), 0755);
  WriteFile(root + "/bin/Update", "#!/bin/sh\nexit 0\n", 0755);
  WriteFile(root + "/config/update.ini",
            "[update]\nfile_server=" + file_server + "\nversion_query=" + version_query + "\n");
  std::filesystem::create_directories(root + "/share");
  std::filesystem::copy_file(key.pem_path, root + "/share/update-key.pem",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::create_directories(root + "/data/update");
}

inline pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (std::string& a : copy)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  return ::posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid
                                                                                           : -1;
}

// True when |done| holds before |limit| passes (checked every 20 ms).
template <typename F>
bool WaitFor(F done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

inline bool Reaped(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace updater::testing

#endif  // UPDATER_TESTS_UPDATE_TEST_UTIL_H_
