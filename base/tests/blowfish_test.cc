/*
 * Tests the Blowfish cipher at three levels: the Blowfish class in CBC mode against published
 * vectors, the little-endian block primitive, and the miscutil text functions built on that
 * primitive. The text functions turn wide text into GBK bytes in a fixed 1024-byte block and
 * return it as hex. InstallKeyTest then covers the key file behind the BuiltInKey functions: it
 * lives in the folder named by VSKA_USER_DATA_DIR, is made on first use and is read again later.
 * That variable and the working directory belong to the whole process, so the fixture clears the
 * variable and the last test restores the directory.
 */
#include "base/blowfish.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/internal/blowfish_core.h"
#include "base/log_backend.h"
#include "base/secret_key.h"
#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"
#include "platform/sysapi/registry.h"

namespace {

// Reads two digits at a time; a last odd digit is dropped, so "ABC" gives the single byte AB.
// std::stoi throws on a pair with no number in it, such as "ZZ".
std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string ToHex(const unsigned char* p, size_t n) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s.push_back(kHex[p[i] >> 4]);
    s.push_back(kHex[p[i] & 15]);
  }
  return s;
}

struct EcbVector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Published Blowfish test vectors (Eric Young's set), keys of 8 bytes.
const EcbVector kEcbVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
};

TEST(BlowfishTest, PublishedVectorsOneBlock) {
  // One block in CBC with a zero initial vector is the plain block cipher.
  for (const EcbVector& v : kEcbVectors) {
    SCOPED_TRACE(v.key);
    const auto key = FromHex(v.key);
    auto data = FromHex(v.plain);
    Blowfish bf(key.data(), key.size());
    bf.Encrypt(data.data(), data.size());
    EXPECT_EQ(v.cipher, ToHex(data.data(), data.size()));
    // The same object can decrypt straight away, since each call starts the chain again from the
    // initial vector.
    bf.Decrypt(data.data(), data.size());
    EXPECT_EQ(v.plain, ToHex(data.data(), data.size()));
  }
}

TEST(BlowfishTest, PublishedVariableKeyLengthVectors) {
  const auto key = FromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
  const struct {
    size_t length;
    const char* cipher;
  } kCases[] = {{1, "F9AD597C49DB005E"},
                {2, "E91D21C1D961A6D6"},
                {3, "E9C2B70A1BC65CF3"},
                {8, "E87A244E2CC85E82"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    auto data = FromHex("FEDCBA9876543210");
    Blowfish bf(key.data(), c.length);
    bf.Encrypt(data.data(), data.size());
    EXPECT_EQ(c.cipher, ToHex(data.data(), data.size()));
  }
}

TEST(BlowfishTest, PublishedCbcVector) {
  const auto key = FromHex("0123456789ABCDEFF0E1D2C3B4A59687");
  unsigned char data[32] = {};
  // The text has 28 characters, so 29 bytes include its NUL; the other 3 bytes stay zero and
  // complete the fourth 8-byte block.
  std::memcpy(data, "7654321 Now is the time for ", 29);  // With its NUL.
  Blowfish bf(key.data(), key.size(), Blowfish::Block{0xFEDCBA98u, 0x76543210u});
  bf.Encrypt(data, sizeof(data));
  EXPECT_EQ("6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC",
            ToHex(data, sizeof(data)));
  // Every call restarts the chain from the initial vector.
  unsigned char again[32] = {};
  std::memcpy(again, "7654321 Now is the time for ", 29);
  bf.Encrypt(again, sizeof(again));
  EXPECT_EQ(0, std::memcmp(data, again, sizeof(data)));
  bf.Decrypt(data, sizeof(data));
  EXPECT_STREQ("7654321 Now is the time for ", reinterpret_cast<char*>(data));
}

TEST(BlowfishTest, MisuseThrows) {
  const unsigned char key[] = {1, 2, 3};
  try {
    Blowfish bf(key, 0);
    // FAIL() records the failure and returns from the test, so the handler below cannot swallow
    // it.
    FAIL() << "no exception";
  } catch (const blowfish_exception& e) {
    EXPECT_STREQ("Incorrect key length", e.what());
  }
  Blowfish bf(key, sizeof(key));
  unsigned char data[12] = {};
  // 12 is not a multiple of the 8-byte block and 0 holds no block at all; both must be refused in
  // both directions.
  for (size_t length : {size_t{12}, size_t{0}}) {
    try {
      bf.Encrypt(data, length);
      FAIL() << "no exception";
    } catch (const blowfish_exception& e) {
      EXPECT_STREQ("Incorrect buffer length", e.what());
    }
    EXPECT_THROW(bf.Decrypt(data, length), blowfish_exception);
  }
}

TEST(BlowfishTest, LongKeysUseTheirFirst56Bytes) {
  // The bytes run from 1 to 208 in steps of 3 without wrapping, so the 14 bytes after the 56th are
  // not zero and would change the key schedule if they were used.
  std::vector<unsigned char> key(70);
  for (size_t i = 0; i < key.size(); ++i)
    key[i] = static_cast<unsigned char>(i * 3 + 1);
  unsigned char a[8] = {1, 2, 3, 4, 5, 6, 7, 8}, b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Blowfish whole(key.data(), key.size());
  Blowfish cut(key.data(), 56);
  whole.Encrypt(a, 8);
  cut.Encrypt(b, 8);
  EXPECT_EQ(0, std::memcmp(a, b, 8));
}

TEST(BlowfishTest, UtilityBlockFormUsesLittleEndianWords) {
  // The published vector with each 32-bit word stored least significant byte
  // first: key FEDCBA9876543210, plain 0123456789ABCDEF, cipher
  // 0ACEAB0FC6A0A28D.
  const auto key = FromHex("FEDCBA9876543210");
  blowfish_internal::BlowfishState state;
  // KeySchedule works on top of the state it finds, so Reset has to come first; the key derivation
  // in UtilityCipherWithExplicitKey relies on this by scheduling twice with no Reset in between.
  state.Reset();
  state.KeySchedule(key.data(), key.size());
  // The word 01234567 is stored as 67 45 23 01. Two equal blocks must give equal ciphertext, which
  // shows that no chaining takes place.
  unsigned char block[16] = {0x67, 0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0x89,
                             0x67, 0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0x89};
  state.EncryptLittleEndian(block, sizeof(block));
  EXPECT_EQ("0FABCE0A8DA2A0C60FABCE0A8DA2A0C6", ToHex(block, sizeof(block)));  // ECB.
  state.DecryptLittleEndian(block, sizeof(block));
  EXPECT_EQ("67452301EFCDAB8967452301EFCDAB89", ToHex(block, sizeof(block)));
}

// Copies by size and not up to a NUL, so the key keeps its full length whatever bytes it holds.
std::string DefaultKeyBlock() {
  return std::string(miscutil::kDefaultUtilityCipherKey,
                     sizeof(miscutil::kDefaultUtilityCipherKey));
}

TEST(BlowfishTest, UtilityCipherWithExplicitKey) {
  const std::string key = DefaultKeyBlock();
  ASSERT_EQ(16u, key.size());
  const std::wstring text = L"账户13800138000平安";
  const std::wstring first = miscutil::BlowfishEncryptWithKey(text, key);
  const std::wstring second = miscutil::BlowfishEncryptWithKey(text, key);
  // The text length does not show in the result: the block has 1024 bytes, two hex digits each,
  // and the bytes after the text are filler that changes from call to call.
  ASSERT_EQ(2048u, first.size());
  EXPECT_EQ(std::wstring::npos, first.find_first_not_of(L"0123456789ABCDEF"));
  EXPECT_NE(first, second);  // The filler differs.
  EXPECT_EQ(text, miscutil::BlowfishDecryptWithKey(first, key));
  EXPECT_EQ(text, miscutil::BlowfishDecryptWithKey(second, key));

  // Check the key derivation step by step against the block primitive:
  // schedule, encrypt the key block, schedule again on top.
  blowfish_internal::BlowfishState state;
  state.Reset();
  state.KeySchedule(reinterpret_cast<const uint8_t*>(key.data()), key.size());
  unsigned char derived[16];
  std::memcpy(derived, key.data(), 16);
  // The key block is encrypted under its own schedule, and the result is then scheduled over the
  // same state. A change to this order would leave text encrypted earlier unreadable.
  state.EncryptLittleEndian(derived, 16);
  state.KeySchedule(derived, 16);
  std::vector<unsigned char> block = FromHex(sysapi::WideToUtf8(first));
  ASSERT_EQ(1024u, block.size());
  state.DecryptLittleEndian(block.data(), block.size());
  const std::string gbk = sysapi::WideToGbk(text);
  EXPECT_EQ(gbk, std::string(reinterpret_cast<char*>(block.data()), gbk.size()));
  EXPECT_EQ(0, block[gbk.size()]);
  // Chinese characters keep two bytes each.
  EXPECT_EQ(2u * 4 + 11, gbk.size());
}

TEST(BlowfishTest, UtilityCipherLimits) {
  const std::string key = DefaultKeyBlock();
  EXPECT_EQ(L"", miscutil::BlowfishEncryptWithKey(L"", key));
  EXPECT_EQ(L"", miscutil::BlowfishEncryptWithKey(std::wstring(1025, L'a'), key));
  // 1023 bytes fit with the zero byte; 1024 would not.
  const std::wstring fits(1023, L'a');
  EXPECT_EQ(fits,
            miscutil::BlowfishDecryptWithKey(miscutil::BlowfishEncryptWithKey(fits, key), key));
  EXPECT_EQ(L"", miscutil::BlowfishEncryptWithKey(std::wstring(1024, L'a'), key));
  // The limit counts GBK bytes, not characters: 512 characters of two bytes make 1024 and leave no
  // room for the zero byte.
  EXPECT_EQ(L"", miscutil::BlowfishEncryptWithKey(std::wstring(512, L'中'), key));
  EXPECT_EQ(L"", miscutil::BlowfishEncryptWithKey(L"x", ""));

  EXPECT_EQ(L"", miscutil::BlowfishDecryptWithKey(L"", key));
  EXPECT_EQ(L"", miscutil::BlowfishDecryptWithKey(std::wstring(2049, L'0'), key));
  // Odd length: nothing is read and the all-zero block is decrypted.
  EXPECT_EQ(miscutil::BlowfishDecryptWithKey(std::wstring(2048, L'0'), key),
            miscutil::BlowfishDecryptWithKey(L"ABC", key));
}

// Moves the per-user data folder to a temporary one for the test.
class InstallKeyTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable string. The data folder
    // itself is left uncreated, because making it is part of what the tests check.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "install_key_test.XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    UseDataDir(root_ + "/data/VSKA-Control");
  }
  void TearDown() override {
    unsetenv("VSKA_USER_DATA_DIR");
    std::filesystem::remove_all(root_);
  }
  void UseDataDir(const std::string& dir) { setenv("VSKA_USER_DATA_DIR", dir.c_str(), 1); }

  std::string root_;
};

TEST_F(InstallKeyTest, KeyFileIsCreatedPrivateOnFirstUse) {
  const std::string path = miscutil::InstallSecretKeyPath();
  EXPECT_EQ(root_ + "/data/VSKA-Control/install.key", path);
  struct stat st;
  // Asking for the path must not create the file.
  ASSERT_NE(0, stat(path.c_str(), &st));

  std::string key;
  ASSERT_TRUE(miscutil::LoadInstallSecretKey(&key));
  EXPECT_EQ(miscutil::kInstallSecretKeySize, key.size());
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  EXPECT_EQ(32, st.st_size);

  std::string again;
  ASSERT_TRUE(miscutil::LoadInstallSecretKey(&again));
  EXPECT_EQ(key, again);
  // No temporary file is left behind.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(root_ + "/data/VSKA-Control"),
                             std::filesystem::directory_iterator()));
}

// Stored secrets used to be encrypted with a key built into the program, so
// any copy of the program could read them.
TEST_F(InstallKeyTest, StoredSecretsUseTheInstallKeyNotTheBuiltInOne) {
  const std::wstring secret = L"password-密码";
  const std::wstring hex = miscutil::BlowfishEncryptWithBuiltInKey(secret);
  ASSERT_EQ(2048u, hex.size());
  EXPECT_EQ(secret, miscutil::BlowfishDecryptWithBuiltInKey(hex));
  EXPECT_NE(secret, miscutil::BlowfishDecryptWithKey(hex, DefaultKeyBlock()));

  std::string key;
  ASSERT_TRUE(miscutil::LoadInstallSecretKey(&key));
  EXPECT_EQ(secret, miscutil::BlowfishDecryptWithKey(hex, key));

  // Another installation has another key and reads nothing of this one.
  UseDataDir(root_ + "/other");
  // The key is looked up from the data folder in force at the time of the call, so changing the
  // variable changes the key within one process.
  EXPECT_NE(secret, miscutil::BlowfishDecryptWithBuiltInKey(hex));
  std::string other;
  ASSERT_TRUE(miscutil::LoadInstallSecretKey(&other));
  EXPECT_NE(key, other);
}

TEST_F(InstallKeyTest, ConcurrentFirstUsesAgreeOnOneKey) {
  constexpr int kThreads = 8;
  std::vector<std::string> keys(kThreads);
  // An int per thread and not vector<bool>: that type packs its elements into shared bits, and
  // writes from several threads would race. The slots exist before the threads start, so no thread
  // moves another's storage.
  std::vector<int> ok(kThreads, 0);
  {
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
      threads.emplace_back([&keys, &ok, i] { ok[i] = miscutil::LoadInstallSecretKey(&keys[i]); });
    for (std::thread& t : threads)
      t.join();
  }
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_TRUE(ok[i]) << i;
    // Whichever thread creates the file first, the others must return its key and leave no file of
    // their own behind.
    EXPECT_EQ(keys[0], keys[i]) << i;
  }
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(root_ + "/data/VSKA-Control"),
                             std::filesystem::directory_iterator()));
}

TEST_F(InstallKeyTest, OpenKeyFileIsTightened) {
  std::string key;
  ASSERT_TRUE(miscutil::LoadInstallSecretKey(&key));
  const std::string path = miscutil::InstallSecretKeyPath();
  // Loading must narrow the mode back to 0600 while keeping the same key, since a new key would
  // make stored secrets unreadable.
  ASSERT_EQ(0, chmod(path.c_str(), 0644));
  std::string again;
  ASSERT_TRUE(miscutil::LoadInstallSecretKey(&again));
  EXPECT_EQ(key, again);
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(InstallKeyTest, DamagedOrUnreachableKeyFails) {
  std::filesystem::create_directories(root_ + "/data/VSKA-Control");
  // The stream is a temporary that closes at the end of the statement, so the 5 bytes are in the
  // file before the load.
  std::ofstream(miscutil::InstallSecretKeyPath()) << "short";
  std::string key = "x";
  EXPECT_FALSE(miscutil::LoadInstallSecretKey(&key));
  EXPECT_EQ("", key);
  // Still empty after the failed load, so the damaged file was not replaced by a new key.
  EXPECT_EQ(L"", miscutil::BlowfishEncryptWithBuiltInKey(L"secret"));
  EXPECT_EQ(L"", miscutil::BlowfishDecryptWithBuiltInKey(std::wstring(2048, L'0')));

  // A data folder below a plain file cannot be made.
  std::ofstream(root_ + "/file") << "x";
  UseDataDir(root_ + "/file/data");
  EXPECT_FALSE(miscutil::LoadInstallSecretKey(&key));
  EXPECT_EQ(L"", miscutil::BlowfishEncryptWithBuiltInKey(L"secret"));
}

}  // namespace

// Before the program names its data folder nothing may land in the working
// directory: no key, no log folder, no registry file.
TEST_F(InstallKeyTest, NoDataFolderWritesNothingInTheWorkingDirectory) {
  unsetenv("VSKA_USER_DATA_DIR");
  sysapi::SetProductFolderName("");
  ASSERT_EQ("", sysapi::UserDataDir());
  const std::filesystem::path before = std::filesystem::current_path();
  // A relative path now resolves inside the empty root_, so a stray file would show up in the last
  // check.
  std::filesystem::current_path(root_);

  std::string key = "x";
  EXPECT_FALSE(miscutil::LoadInstallSecretKey(&key));
  EXPECT_EQ("", key);
  EXPECT_EQ(L"", fw::log::PrepareLogFilePath(sysapi::UserDataDir(), "client.log"));
  sysapi::RegistryStore* registry = sysapi::RegistryStore::GetInstance();
  ASSERT_NE(nullptr, registry);
  // The registry write still has to report success, though no file may result.
  EXPECT_TRUE(registry->SetDword(L"Software\\VSKA", L"Probe", 7));

  // Go back before TearDown deletes root_, or the process would be left in a removed directory.
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::is_empty(root_));
}
