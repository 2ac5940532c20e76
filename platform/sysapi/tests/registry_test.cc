#include "platform/sysapi/registry.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/sysapi/diagnostics.h"

namespace sysapi {
namespace {

namespace fs = std::filesystem;

static_assert(!std::is_copy_constructible_v<FileRegistryStore>);

constexpr wchar_t kKey[] = L"HKEY_CURRENT_USER\\Software\\VSKA-Control";

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "vska-reg-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

enum class Kind { kMemory, kFile };

class RegistryStoreTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override { store_ = Make(); }
  std::unique_ptr<RegistryStore> Make() {
    if (GetParam() == Kind::kMemory)
      return std::make_unique<MemoryRegistryStore>();
    return std::make_unique<FileRegistryStore>(dir_.path() + "/data/registry.dat");
  }
  // For the file store a second object sees what the first wrote.
  RegistryStore* Reopened() {
    if (GetParam() == Kind::kMemory)
      return store_.get();
    reopened_ = Make();
    return reopened_.get();
  }

  TempDir dir_;
  std::unique_ptr<RegistryStore> store_;
  std::unique_ptr<RegistryStore> reopened_;
};

TEST_P(RegistryStoreTest, TypedValuesRoundTrip) {
  struct Case {
    const char* label;
    const wchar_t* name;
    RegValue value;
  };
  const Case kCases[] = {
      {"string", L"mac_address", RegValue::String(L"00AABBCCDDEE")},
      {"empty string", L"empty", RegValue::String(L"")},
      {"cjk and escapes", L"名字=[x]", RegValue::String(L"平安%,\\:\n\r\t=end")},
      {"multi", L"servers", RegValue::MultiString({L"a,b", L"", L"c%d"})},
      {"empty multi", L"none", RegValue::MultiString({})},
      {"one empty item", L"one", RegValue::MultiString({L""})},
      {"dword", L"channel", RegValue::Dword(0xFFFFFFFFu)},
      {"dword zero", L"zero", RegValue::Dword(0)},
      {"binary", L"guid", RegValue::Binary(std::string("\x00\xff\x10\n\x80", 5))},
  };
  for (const Case& c : kCases)
    ASSERT_TRUE(store_->SetValue(kKey, c.name, c.value)) << c.label;
  RegistryStore* again = Reopened();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    RegValue got;
    ASSERT_TRUE(again->GetValue(kKey, c.name, &got));
    EXPECT_TRUE(got == c.value);
  }
}

TEST_P(RegistryStoreTest, NamesIgnoreCaseAndSeparatorsVary) {
  ASSERT_TRUE(
      store_->SetString(L"HKEY_CURRENT_USER\\Software\\VSKA-Control\\42", L"Device_Id", L"d1"));
  std::wstring s;
  EXPECT_TRUE(store_->GetString(L"hkey_current_user/SOFTWARE//vska-control/42/", L"DEVICE_ID", &s));
  EXPECT_EQ(L"d1", s);
  // Replacing under another spelling keeps one value with the first spelling.
  ASSERT_TRUE(
      store_->SetString(L"HKEY_CURRENT_USER\\software\\vska-control\\42", L"device_id", L"d2"));
  std::vector<std::wstring> names;
  ASSERT_TRUE(Reopened()->EnumValueNames(L"HKEY_CURRENT_USER\\Software\\VSKA-Control\\42", &names));
  EXPECT_EQ(std::vector<std::wstring>{L"Device_Id"}, names);
  EXPECT_TRUE(
      Reopened()->GetString(L"HKEY_CURRENT_USER\\Software\\VSKA-Control\\42", L"device_id", &s));
  EXPECT_EQ(L"d2", s);
}

TEST_P(RegistryStoreTest, MissingAndMistypedValuesLeaveOutputUnchanged) {
  ASSERT_TRUE(store_->SetDword(kKey, L"n", 7));
  std::wstring s = L"keep";
  DWORD d = 99;
  std::string b = "keep";
  std::vector<std::wstring> m = {L"keep"};
  EXPECT_FALSE(store_->GetString(kKey, L"n", &s));  // A DWORD is no string.
  EXPECT_FALSE(store_->GetBinary(kKey, L"n", &b));
  EXPECT_FALSE(store_->GetMultiString(kKey, L"n", &m));
  EXPECT_FALSE(store_->GetDword(kKey, L"other", &d));
  EXPECT_FALSE(store_->GetDword(L"HKEY_CURRENT_USER\\Nope", L"n", &d));
  EXPECT_EQ(L"keep", s);
  EXPECT_EQ(99u, d);
  EXPECT_EQ("keep", b);
  EXPECT_EQ(1u, m.size());
  EXPECT_FALSE(store_->SetString(L"\\\\", L"x", L"y"));  // No key name at all.
}

TEST_P(RegistryStoreTest, KeysAreCreatedEnumeratedAndDeletedWithSubkeys) {
  EXPECT_FALSE(store_->KeyExists(kKey));
  ASSERT_TRUE(store_->CreateKey(std::wstring(kKey) + L"\\7"));  // Empty key persists.
  ASSERT_TRUE(store_->SetDword(std::wstring(kKey) + L"\\3\\deep", L"x", 1));
  ASSERT_TRUE(store_->SetDword(kKey, L"top", 1));
  RegistryStore* again = Reopened();
  EXPECT_TRUE(again->KeyExists(std::wstring(kKey) + L"\\7"));
  std::vector<std::wstring> subkeys;
  ASSERT_TRUE(again->EnumSubKeys(kKey, &subkeys));
  EXPECT_EQ((std::vector<std::wstring>{L"3", L"7"}), subkeys);

  ASSERT_TRUE(again->DeleteKey(std::wstring(kKey) + L"\\3"));
  EXPECT_FALSE(again->DeleteKey(std::wstring(kKey) + L"\\3"));
  EXPECT_FALSE(Reopened()->KeyExists(std::wstring(kKey) + L"\\3\\deep"));
  DWORD d = 0;
  EXPECT_TRUE(Reopened()->GetDword(kKey, L"top", &d));
  ASSERT_TRUE(Reopened()->DeleteValue(kKey, L"TOP"));
  EXPECT_FALSE(Reopened()->GetDword(kKey, L"top", &d));
  EXPECT_FALSE(Reopened()->DeleteValue(kKey, L"top"));
}

INSTANTIATE_TEST_SUITE_P(Stores,
                         RegistryStoreTest,
                         ::testing::Values(Kind::kMemory, Kind::kFile),
                         [](const auto& info) {
                           return info.param == Kind::kMemory ? "Memory" : "File";
                         });

TEST(FileRegistryStoreTest, FileIsPrivateAndNoTemporaryFileRemains) {
  TempDir dir;
  std::string path = dir.path() + "/d/registry.dat";
  FileRegistryStore store(path);
  ASSERT_TRUE(store.SetString(kKey, L"token", L"secret"));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  for (const auto& e : fs::directory_iterator(dir.path() + "/d"))
    EXPECT_EQ(std::string::npos, e.path().string().find(".tmp")) << e.path();
}

// Fails each step of a save in turn: the call reports failure and the store
// keeps everything committed before; the first save that runs through wins.
TEST(FileRegistryStoreTest, FailedSaveLosesNothingCommitted) {
  TempDir dir;
  std::string path = dir.path() + "/registry.dat";
  ASSERT_TRUE(FileRegistryStore(path).SetDword(kKey, L"old", 1));
  for (int step = 1;; ++step) {
    SCOPED_TRACE(step);
    ASSERT_LT(step, 10);
    FileRegistryStore store(path);
    store.set_fail_step_for_testing(step);
    bool ok = store.SetDword(kKey, L"new", 2);
    FileRegistryStore reopened(path);
    DWORD d = 0;
    ASSERT_TRUE(reopened.GetDword(kKey, L"old", &d));
    EXPECT_EQ(1u, d);
    EXPECT_EQ(ok, reopened.GetDword(kKey, L"new", &d));
    if (ok) {
      EXPECT_EQ(5, step);  // Four steps can fail.
      break;
    }
  }
}

// A corrupt file used to disable every read and write for good (reported as "not found"):
// it is kept aside under its own name, untouched, and the store starts empty and works.
TEST(FileRegistryStoreTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* label;
    std::string text;
  };
  std::string deep = "VSKAREG1\n[HKEY_CURRENT_USER";
  for (int i = 0; i < 300000; ++i)
    deep += "\\k";
  deep += "]\ndword:x=1\n";
  const Case kCases[] = {
      {"no header", "not a registry\n"},
      {"bad value line", "VSKAREG1\n[A]\nsz:x\n"},
      {"value before any key", "VSKAREG1\ndword:x=1\n"},
      {"300000 components", deep},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    std::string path = dir.path() + "/registry.dat";
    {
      std::ofstream f(path, std::ios::binary);
      f << c.text;
    }
    FileRegistryStore store(path);
    DWORD d = 7;
    EXPECT_FALSE(store.GetDword(kKey, L"x", &d));
    EXPECT_EQ(7u, d);
    const std::string aside = store.corrupt_aside();
    ASSERT_EQ(0u, aside.rfind(path + ".corrupt-", 0)) << aside;
    EXPECT_EQ(c.text.size(), fs::file_size(aside));
    ASSERT_TRUE(store.SetDword(kKey, L"x", 1));
    ASSERT_TRUE(FileRegistryStore(path).GetDword(kKey, L"x", &d));
    EXPECT_EQ(1u, d);
  }
}

// The move aside was said only on stderr, before the program's log existed: the line now
// also reaches the log's sink, waiting for it when there is none yet.
std::vector<std::string>* g_diagnostic_lines = nullptr;

TEST(FileRegistryStoreTest, TheMoveAsideReachesTheLogOnceItIsThere) {
  TempDir dir;
  const std::string path = dir.path() + "/registry.dat";
  std::ofstream(path, std::ios::binary) << "not a registry\n";
  // Lines earlier cases left waiting (no sink then) go to a sink of their
  // own first, so that only this case's line waits; and the sink is gone
  // again however the case ends.
  SetDiagnosticSink([](const char*) {});
  SetDiagnosticSink(nullptr);
  struct NoSinkAfter {
    ~NoSinkAfter() {
      SetDiagnosticSink(nullptr);
      g_diagnostic_lines = nullptr;
    }
  } no_sink_after;
  FileRegistryStore store(path);
  DWORD d = 0;
  EXPECT_FALSE(store.GetDword(kKey, L"x", &d));
  std::vector<std::string> lines;
  g_diagnostic_lines = &lines;
  SetDiagnosticSink([](const char* line) { g_diagnostic_lines->push_back(line); });
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ(0u, lines[0].find("registry: " + path + " does not parse; moved aside as " + path +
                              ".corrupt-"))
      << lines[0];
  // Later lines go straight to the sink.
  ReportDiagnostic("next");
  EXPECT_EQ(2u, lines.size());
}

// A key path of 300,000 components used to build a tree whose recursive writer and
// destructor overflowed the stack; paths deeper than 512 components are refused.
TEST(FileRegistryStoreTest, KeyPathsDeeperThan512ComponentsAreRefused) {
  TempDir dir;
  FileRegistryStore store(dir.path() + "/registry.dat");
  std::wstring ok_path = L"HKEY_CURRENT_USER";
  for (int i = 1; i < 512; ++i)
    ok_path += L"\\k";
  EXPECT_TRUE(store.SetDword(ok_path, L"v", 1));
  std::wstring deep = ok_path + L"\\k";
  EXPECT_FALSE(store.SetDword(deep, L"v", 1));
  EXPECT_FALSE(store.CreateKey(deep));
  std::wstring huge = L"HKEY_CURRENT_USER";
  for (int i = 0; i < 300000; ++i)
    huge += L"/k";
  EXPECT_FALSE(store.SetDword(huge, L"v", 1));
  EXPECT_FALSE(store.KeyExists(huge));
  EXPECT_FALSE(store.DeleteKey(huge));
  DWORD d = 0;
  EXPECT_TRUE(FileRegistryStore(dir.path() + "/registry.dat").GetDword(ok_path, L"v", &d));
  EXPECT_TRUE(store.corrupt_aside().empty());
}

TEST(FileRegistryStoreTest, InstanceCanBeReplacedForTests) {
  MemoryRegistryStore memory;
  RegistryStore::SetInstanceForTesting(&memory);
  EXPECT_EQ(&memory, RegistryStore::GetInstance());
  RegistryStore::SetInstanceForTesting(nullptr);
  EXPECT_NE(&memory, RegistryStore::GetInstance());
}

}  // namespace
}  // namespace sysapi
