#include "base/miscutil_system.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"
#include "platform/sysapi/process.h"
#include "platform/sysapi/registry.h"

namespace miscutil {
namespace {

namespace fs = std::filesystem;
using sysapi::Utf8ToWide;

std::string ReadAll(const fs::path& p) {
  std::string bytes;  // Empty when the file cannot be read.
  return sysapi::ReadFileToString(p.string(), &bytes) ? bytes : std::string();
}

class MiscutilSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vska-misc-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    wdir_ = Utf8ToWide(dir_.string()) + L"/";
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  void WriteGzip(const fs::path& p, const std::string& bytes) {
    gzFile f = gzopen(p.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    if (!bytes.empty()) {
      ASSERT_EQ(static_cast<int>(bytes.size()), gzwrite(f, bytes.data(), bytes.size()));
    }
    gzclose(f);
  }

  fs::path dir_;
  std::wstring wdir_;
};

TEST_F(MiscutilSystemTest, ErrorTextsByCode) {
  struct Case {
    std::string code;
    std::wstring text;
  };
  const Case kCases[] = {
      {"-1", L"失败"},
      {"100005", L"账号或密码错误"},
      {"100006", L"账号或密码错误"},
      {"100009", L"rpc根据systemUserId获取centraltoken为空"},
      {"200008", L"错误的图片验证码"},
      {"300002", L"账号或密码错误"},
      {"12345", L"请求失败，错误码:12345"},
      {"1000051", L"请求失败，错误码:1000051"},  // Whole texts only.
      {sysapi::WideToGbk(L"错"), L"请求失败，错误码:错"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.text, GetHttpApiErrorText(c.code));
  }
}

TEST_F(MiscutilSystemTest, VersionsAndGuids) {
  struct Case {
    const wchar_t* file;
    const wchar_t* product;
  };
  const Case kCases[] = {{L"3.1.0.12", L"3.1.0"}, {L"3.1.0", L""}, {L"1..2.3", L""},
                         {L"1.2.3.4.5", L""},     {L"", L""},      {L"1.2.3.", L""}};
  for (const Case& c : kCases)
    EXPECT_EQ(c.product, internal::ProductVersionFromFileVersion(c.file)) << c.file;
  EXPECT_EQ(L"3.8.7.0", GetFileVersion());  // The edition table's file version.
  EXPECT_EQ(L"3.8.7", GetProductVersion());

  std::wregex form(L"[0-9A-F]{8}-[0-9A-F]{4}-4[0-9a-f]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  std::wstring a = NewGuidString(), b = NewGuidString();
  EXPECT_TRUE(std::regex_match(a, form)) << sysapi::WideToUtf8(a);
  EXPECT_NE(a, b);
}

TEST_F(MiscutilSystemTest, FileHelpers) {
  DWORD error = 0;
  EXPECT_TRUE(CreateEmptyFile(wdir_ + L"empty.dat", &error));
  EXPECT_TRUE(fs::exists(dir_ / "empty.dat"));
  Write(dir_ / "full.dat", "keep");
  EXPECT_TRUE(CreateEmptyFile(wdir_ + L"full.dat", &error));
  EXPECT_EQ("keep", ReadAll(dir_ / "full.dat"));
  EXPECT_FALSE(CreateEmptyFile(wdir_ + L"no\\such\\x.dat", &error));
  EXPECT_EQ(static_cast<DWORD>(ENOENT), error);

  EXPECT_FALSE(CreateDirectories(nullptr));
  EXPECT_TRUE(CreateDirectories((wdir_ + L"a\\b\\c").c_str()));
  EXPECT_TRUE(fs::is_directory(dir_ / "a/b/c"));
  EXPECT_FALSE(CreateDirectories((wdir_ + L"full.dat").c_str()));  // A file, not a folder.

  Write(dir_ / "a/1.txt", "1");
  Write(dir_ / "a/2_old.txt", "2");
  Write(dir_ / "a/b/3.txt", "3");
  std::vector<std::wstring> found = {L"stale"};
  EXPECT_TRUE(FindFilesContaining(wdir_ + L"a/", L"old", &found));
  EXPECT_EQ(std::vector<std::wstring>{wdir_ + L"a/2_old.txt"}, found);
  EXPECT_FALSE(FindFilesContaining(wdir_ + L"a/", L"b", &found));  // Folders do not count.
  EXPECT_TRUE(found.empty());
  EXPECT_FALSE(FindFilesContaining(wdir_ + L"missing/", L"", &found));

  CopyMatchingFiles(wdir_ + L"a/", L"old");
  EXPECT_EQ("1", ReadAll(dir_ / "a/cache_1.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "a/cache_2_old.txt"));

  DeleteFilesExcept((wdir_ + L"a/").c_str(), {wdir_ + L"a/1.txt"});
  EXPECT_TRUE(fs::exists(dir_ / "a/1.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "a/2_old.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "a/cache_1.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "a/b/3.txt"));  // Subfolders are left alone.
  DeleteFilesExcept(nullptr, {});

  DeleteDirectoryTree(wdir_ + L"a");
  EXPECT_FALSE(fs::exists(dir_ / "a"));
  DeleteDirectoryTree(L"");
}

// Whole-file reads used to report success after a read error.
TEST_F(MiscutilSystemTest, ReadFileBytesReportsReadErrors) {
  std::string bytes(70000, 'x');
  bytes[69999] = '\0';
  Write(dir_ / "data.bin", bytes);
  std::string out = "old";
  ASSERT_TRUE(ReadFileBytes(wdir_ + L"data.bin", &out));
  EXPECT_EQ(bytes, out);
  out = "old";
  EXPECT_FALSE(ReadFileBytes(wdir_ + L"missing.bin", &out));
  EXPECT_FALSE(ReadFileBytes(wdir_, &out));  // Opening a folder works; reading it fails.
  EXPECT_EQ("old", out);
}

TEST_F(MiscutilSystemTest, GunzipFileNeedsTheSuffixAndChecksTheStream) {
  std::string text;
  for (int i = 0; i < 3000; ++i)
    text += "gzip line " + std::to_string(i) + "\n";
  WriteGzip(dir_ / "data.xml.gz", text);
  std::wstring out;
  int error = 7;
  ASSERT_TRUE(GunzipFile(wdir_ + L"data.xml.gz", &out, &error));
  EXPECT_EQ(wdir_ + L"data.xml", out);
  EXPECT_EQ(text, ReadAll(dir_ / "data.xml"));
  EXPECT_EQ(7, error);

  // ".gz" inside the name is not the suffix: nothing happens.
  WriteGzip(dir_ / "a.gz.txt", "x");
  EXPECT_TRUE(GunzipFile(wdir_ + L"a.gz.txt", &out, &error));
  EXPECT_EQ(wdir_ + L"a.gz.txt", out);
  EXPECT_FALSE(fs::exists(dir_ / "a."));
  EXPECT_FALSE(fs::exists(dir_ / "a.gz"));

  // An uncompressed file is copied unchanged.
  Write(dir_ / "plain.GZ", "not compressed");
  EXPECT_TRUE(GunzipFile(wdir_ + L"plain.GZ", &out, &error));
  EXPECT_EQ("not compressed", ReadAll(dir_ / "plain"));

  // Nothing inside: an empty file and false.
  WriteGzip(dir_ / "empty.gz", "");
  EXPECT_FALSE(GunzipFile(wdir_ + L"empty.gz", &out, &error));
  EXPECT_TRUE(fs::exists(dir_ / "empty"));
  EXPECT_EQ(0u, fs::file_size(dir_ / "empty"));

  // A cut stream fails and leaves no output.
  std::string gz = ReadAll(dir_ / "data.xml.gz");
  Write(dir_ / "cut.gz", gz.substr(0, gz.size() / 2));
  EXPECT_FALSE(GunzipFile(wdir_ + L"cut.gz", &out, &error));
  EXPECT_FALSE(fs::exists(dir_ / "cut"));
  EXPECT_FALSE(GunzipFile(wdir_ + L"missing.gz", &out, &error));
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(std::string::npos, e.path().string().find("gunzip")) << e.path();
}

// The lookup used to match parts of names and to find the calling process.
TEST_F(MiscutilSystemTest, FindProcessByNameMatchesWholeNames) {
  std::string name = "vska-misc-find-" + std::to_string(getpid());
  fs::copy_file("/bin/sleep", dir_ / name);
  DWORD pid = 0;
  ASSERT_TRUE(sysapi::SpawnProcess({(dir_ / name).string(), "60"}, {}, &pid));
  EXPECT_EQ(pid, FindProcessByName(Utf8ToWide(name)));
  EXPECT_EQ(2147483647u, FindProcessByName(Utf8ToWide(name.substr(0, 10))));
  EXPECT_NE(sysapi::CurrentProcessId(), FindProcessByName(GetModuleFileName()));
  sysapi::TerminateProcess(pid);
  sysapi::WaitForProcess(pid, std::chrono::milliseconds(-1));
  EXPECT_EQ(2147483647u, FindProcessByName(Utf8ToWide(name)));
}

// The folder cache is process-wide, so folders and the restarter share a test.
TEST_F(MiscutilSystemTest, ModuleDirAndRelaunch) {
  char old_cwd[4096];
  ASSERT_NE(nullptr, getcwd(old_cwd, sizeof(old_cwd)));
  fs::create_directories(dir_ / "bin");
  setenv("VSKA_INSTALL_DIR", dir_.c_str(), 1);
  EXPECT_EQ(wdir_, GetModuleDir());
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
  EXPECT_EQ(dir_.string(), cwd);
  EXPECT_EQ(wdir_ + L"image/", GetImageDir());
  unsetenv("VSKA_INSTALL_DIR");
  EXPECT_EQ(wdir_, GetModuleDir());  // Cached.
  ASSERT_EQ(0, chdir(old_cwd));
  EXPECT_EQ(Utf8ToWide(fs::path(sysapi::ExecutablePath()).filename().string()),
            GetModuleFileName());

  // No restarter: the failure is reported.
  EXPECT_FALSE(RelaunchApp(true, false));

  // A stand-in restarter that hands its arguments back through a FIFO.
  std::string fifo = (dir_ / "args.fifo").string();
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  Write(dir_ / "bin/Revive", "#!/bin/sh\nprintf '%s|' \"$PWD\" \"$@\" > \"" + fifo + "\"\n");
  fs::permissions(dir_ / "bin/Revive", fs::perms::owner_all);
  ASSERT_TRUE(RelaunchApp(true, false));
  // Bounded wait for the data, then read to the end of the stream.
  std::string got;
  for (;;) {
    struct pollfd p = {fd, POLLIN, 0};
    ASSERT_EQ(1, poll(&p, 1, 20000));
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof(buf));
    if (n == 0)
      break;
    if (n > 0)
      got.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  std::string self = sysapi::ExecutablePath();
  for (char& c : self)
    c = c == ' ' ? '*' : c;
  EXPECT_EQ(dir_.string() + "|" + std::to_string(getpid()) + "|" + self +
                "|-clearcefcache=1|-cleardatacahce=0|",
            got);
}

TEST_F(MiscutilSystemTest, NetworkAddressComesFromTheRegistryCacheOrTheAdapters) {
  sysapi::MemoryRegistryStore registry;
  sysapi::RegistryStore::SetInstanceForTesting(&registry);
  // The key is the edition's product folder word under SOFTWARE.
  sysapi::SetProductFolderName("VSKA-Control");
  const std::wstring key = L"HKEY_CURRENT_USER\\SOFTWARE\\VSKA-Control";
  ASSERT_TRUE(registry.CreateKey(key));
  // No stored value: the adapters decide and the result is stored.
  std::string first = system::GetNetWorkAddress();
  std::wstring stored = L"unset";
  ASSERT_TRUE(registry.GetString(key, L"mac_address", &stored));
  EXPECT_EQ(Utf8ToWide(first), stored);
  EXPECT_TRUE(std::regex_match(first, std::regex("([0-9A-F]{2})*")));
  if (first.empty()) {
    // Only loopback adapters here: the empty text is not cached, so the
    // stored value is read next.
    ASSERT_TRUE(registry.SetString(key, L"mac_address", L"00AA11BB22CC"));
    EXPECT_EQ("00AA11BB22CC", system::GetNetWorkAddress());
  }
  // Once known, the address is kept.
  std::string known = system::GetNetWorkAddress();
  ASSERT_TRUE(registry.SetString(key, L"mac_address", L"FFFFFFFFFFFF"));
  EXPECT_EQ(known, system::GetNetWorkAddress());
  sysapi::RegistryStore::SetInstanceForTesting(nullptr);
  sysapi::SetProductFolderName("");

  EXPECT_EQ(0u, system::GetOSVersionName().find("linux "));
}

}  // namespace
}  // namespace miscutil
