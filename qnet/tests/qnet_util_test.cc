#include "qnet/internal/qnet_util.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sysapi/registry.h"
#include "qnet/internal/qnet_config.h"
#include "qnet/qnet_factory.h"

namespace qnet {
namespace util {
namespace {

TEST(QnetUtilTest, AddressParsing) {
  struct Case {
    const char* addr;
    bool ok;
    const char* host;
    int port;
  };
  const Case kCases[] = {
      {"1.2.3.4:8080", true, "1.2.3.4", 8080},
      {"host.example:0", true, "host.example", 0},
      {"h:65535", true, "h", 65535},
      {"h:", true, "h", 0},  // empty port reads as 0
      {"a:1:2", true, "a", 1},
      {":80", true, "", 80},
      {"h:70000", false, "", 0},
      {"h:65536", false, "", 0},
      {"h:-1", false, "", 0},
      {"h:4294967296", false, "", 0},  // would wrap to 0 as 32 bits
      {"nocolon", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.addr);
    std::string host = "unchanged";
    int port = -7;
    EXPECT_EQ(c.ok, GetIpPortFromAddr(c.addr, host, port));
    if (c.ok) {
      EXPECT_EQ(c.host, host);
      EXPECT_EQ(c.port, port);
    } else {
      EXPECT_EQ("unchanged", host);
      EXPECT_EQ(-7, port);
    }
    EXPECT_EQ(c.ok, IsAddrValid(c.addr));
  }
}

TEST(QnetUtilTest, Encodings) {
  EXPECT_EQ("0FA0", HexEncode(std::string("\x0F\xA0", 2)));
  EXPECT_EQ("", HexEncode(""));
  std::string out = "old";
  EXPECT_FALSE(Base64Encode("", out));
  EXPECT_EQ("", out);
  EXPECT_TRUE(Base64Encode("ab", out));
  EXPECT_EQ("YWI=", out);
  EXPECT_TRUE(Base64Encode(std::string("\0\xFF\x10", 3), out));
  EXPECT_EQ("AP8Q", out);
  // The conversions stop at an embedded NUL.
  EXPECT_EQ(L"平安", Utf8ToWide(std::string("\xE5\xB9\xB3\xE5\xAE\x89\0x", 8)));
  EXPECT_EQ("\xE5\xB9\xB3", WideToUtf8(std::wstring(L"平\0x", 3)));
  EXPECT_EQ("id=7, s=ab, big=12345678901",
            FormatString("id=%d, s=%s, big=%I64d", 7, "ab", 12345678901LL));
  EXPECT_EQ("", FormatString(nullptr));
}

TEST(QnetUtilTest, TrailingBackslash) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  };
  const Case kCases[] = {
      {L"", L"\\"}, {L"/tmp/a/", L"/tmp/a/"}, {L"c:\\a\\", L"c:\\a\\"}, {L"/tmp/a", L"/tmp/a\\"}};
  for (const Case& c : kCases) {
    std::wstring path = c.in;
    EnsureTrailingBackslash(path);
    EXPECT_EQ(c.out, path);
  }
}

class QnetUtilIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sysapi::RegistryStore::SetInstanceForTesting(&store_);
    common::Configuration::GetInstance().ResetForTesting();
    dir_ = std::filesystem::temp_directory_path() / ("qnet_util_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    SetMachineIdPathForTesting("");
    sysapi::RegistryStore::SetInstanceForTesting(nullptr);
    common::Configuration::GetInstance().ResetForTesting();
    std::filesystem::remove_all(dir_);
  }

  sysapi::MemoryRegistryStore store_;
  std::filesystem::path dir_;
};

TEST_F(QnetUtilIdentityTest, DeviceIdIsStoredAndStable) {
  // Init with a missing profile still records the application name.
  ASSERT_FALSE(common::Configuration::GetInstance().Init("/nonexistent", "/nonexistent/qnet.ini",
                                                         "VSKA-Control"));
  char first[37] = {0};
  ASSERT_EQ(1, GetUUID(first));
  EXPECT_EQ(36u, strlen(first));
  std::string bytes;
  ASSERT_TRUE(store_.GetBinary(L"HKEY_CURRENT_USER\\Software\\VSKA-Control", L"device_id", &bytes));
  ASSERT_EQ(16u, bytes.size());
  char second[37] = {0};
  ASSERT_EQ(1, GetUUID(second));
  EXPECT_STREQ(first, second);

  // A known id gives the usual GUID text: first fields byte-reversed.
  const std::string known(
      "\x33\x22\x11\x00\x55\x44\x77\x66"
      "\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF",
      16);
  ASSERT_TRUE(store_.SetBinary(L"HKEY_CURRENT_USER\\Software\\VSKA-Control", L"device_id", known));
  char text[37] = {0};
  ASSERT_EQ(1, GetUUID(text));
  EXPECT_STREQ("00112233-4455-6677-8899-AABBCCDDEEFF", text);

  // Removing the value makes a new one.
  ASSERT_TRUE(store_.DeleteValue(L"HKEY_CURRENT_USER\\Software\\VSKA-Control", L"device_id"));
  char fresh[37] = {0};
  ASSERT_EQ(1, GetUUID(fresh));
  EXPECT_STRNE("00112233-4455-6677-8899-AABBCCDDEEFF", fresh);
}

TEST_F(QnetUtilIdentityTest, MachineIdPrefersTheSystemId) {
  std::filesystem::path id_file = dir_ / "machine-id";
  std::ofstream(id_file) << "0123456789ABCDEF0123456789abcdef\n";
  SetMachineIdPathForTesting(id_file.string());
  char buffer[37] = {0};
  ASSERT_TRUE(GetVolumeId(buffer));
  EXPECT_STREQ("01234567-89ab-cdef-0123-456789abcdef", buffer);
  EXPECT_EQ("01234567-89ab-cdef-0123-456789abcdef", GetMachineId());

  // Without a valid system id the device id stands in.
  std::ofstream(id_file) << "not an id\n";
  char untouched[37] = "keep";
  EXPECT_FALSE(GetVolumeId(untouched));
  EXPECT_STREQ("keep", untouched);
  ASSERT_FALSE(common::Configuration::GetInstance().Init("/nonexistent", "/nonexistent/qnet.ini",
                                                         "VSKA-Control"));
  char uuid[37] = {0};
  ASSERT_EQ(1, GetUUID(uuid));
  EXPECT_EQ(uuid, GetMachineId());
}

TEST_F(QnetUtilIdentityTest, MacTextIsTwelveHexDigitsOrEmpty) {
  std::string mac = GetMacText();
  if (!mac.empty()) {
    EXPECT_EQ(12u, mac.size());
    EXPECT_EQ(std::string::npos, mac.find_first_not_of("0123456789ABCDEF"));
  }
}

}  // namespace
}  // namespace util

namespace {

// Callers that ask for the factory at the same moment (the web API's
// workers do) share one; none is made and lost.
TEST(QnetFactoryCallersTest, ConcurrentCallersShareOneFactory) {
  for (int round = 0; round < 20; ++round) {
    DestoryFactory();
    std::atomic<bool> go{false};
    std::vector<QNETFactory*> got(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i) {
      threads.emplace_back([&go, &got, i] {
        while (!go.load()) {
        }
        got[i] = GetQnetFactory();
      });
    }
    go = true;
    for (std::thread& t : threads)
      t.join();
    for (QNETFactory* f : got)
      EXPECT_EQ(got[0], f) << "round " << round;
  }
  DestoryFactory();
}

}  // namespace
}  // namespace qnet
