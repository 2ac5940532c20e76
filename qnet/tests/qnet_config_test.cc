/*
 * Drives the process-wide Configuration, directly and through ConfigManager, against an in-memory
 * registry, a temporary folder and a profile from the source tree. The fixture installs the
 * registry store, resets the singletons and sets the hooks before each test. StartUp then loads
 * the profile, passes in version and channel, and refreshes, which reads the cached registry
 * values and hands the server list to AddressManager. Tests check the getters, the registry
 * values, the log text and the store's write count. A reset of Configuration while the store lives
 * on stands for a program restart.
 */
#include "qnet/internal/qnet_config.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <log4cplus/logger.h>

#include "base/log_backend.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/registry.h"
#include "qnet/internal/address_manager.h"
#include "qnet/internal/config_manager.h"
#include "qnet/qnet_log.h"

namespace qnet {
namespace common {
namespace {

const wchar_t kAppKey[] = L"HKEY_CURRENT_USER\\Software\\VSKA-Control";
// Ends in the same text as the default wapi address that ReadsTheProfile expects from the profile,
// so the two have to be kept in step.
const wchar_t kIpListName[] = L"qnet_iplist_wapi.example";

// A registry store in memory that counts the calls that changed it.
class CountingRegistryStore : public sysapi::MemoryRegistryStore {
 public:
  int writes() const { return writes_; }

 protected:
  // Counts successful write transactions, not changed values: storing identical data again still
  // counts. An unchanged count therefore shows that no write got through at all, which is stronger
  // than finding the same contents afterwards.
  bool Transact(bool write, const std::function<bool(sysapi::internal::RegKey&)>& fn) override {
    bool ok = MemoryRegistryStore::Transact(write, fn);
    if (write && ok)
      ++writes_;
    return ok;
  }

 private:
  int writes_ = 0;
};

class ConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store goes in first, so that registry access by the calls below reaches store_ and not
    // the user's own registry. Both singletons outlive a test and would otherwise carry its state
    // into the next one.
    sysapi::RegistryStore::SetInstanceForTesting(&store_);
    config().ResetForTesting();
    wapi::AddressManager::GetInstance().ClearForTesting();
    // The process id keeps test processes that run in parallel apart. Tests within one process
    // share the name, so leftovers are removed before the folder is created.
    base_ =
        std::filesystem::temp_directory_path() / ("qnet_config_test_" + std::to_string(getpid()));
    std::filesystem::remove_all(base_);
    std::filesystem::create_directories(base_);
    ini_ = std::string(VSKA_SOURCE_DIR) + "/qnet/tests/data/qnet.ini";
    UseTestHooks();
  }
  // The singleton store pointer must be cleared here because store_ is destroyed with the fixture
  // and the pointer would dangle. The appenders are detached before the folder that holds their
  // log file is deleted.
  void TearDown() override {
    config().ResetForTesting();
    sysapi::RegistryStore::SetInstanceForTesting(nullptr);
    wapi::AddressManager::GetInstance().ClearForTesting();
    log4cplus::Logger::getInstance("qnet").removeAllAppenders();
    std::filesystem::remove_all(base_);
  }

  Configuration& config() { return Configuration::GetInstance(); }

  // A fixed screen and system version, and the runtime log at info level.
  void UseTestHooks() {
    config().SetSystemInfoProviderForTesting([] {
      // These values reappear in kXua as RL=1920_1080 and OS=6.1.0; fixing them makes the expected
      // text the same on every machine.
      return Configuration::SystemInfo{1920, 1080, "6.1.0"};
    });
    config().SetLogSetupForTesting([](const std::string& app_folder) {
      // The hook creates the logs folder itself, before the log manager is initialised with a path
      // inside it.
      std::filesystem::create_directories(app_folder + "/logs");
      std::shared_ptr<ClientLogMgr> mgr = ClientLogMgr::Create({"info"});
      mgr->Init(sysapi::Utf8ToWide(app_folder + "/logs/qnet.log"), 5242880, 3);
      return std::shared_ptr<LogManager>(mgr);
    });
  }

  // The shell's start-up sequence, then the factory's refresh.
  void StartUp() {
    // The manager is gone when StartUp returns, yet the tests read the results through config():
    // the state lives in the singleton. A failed ASSERT in here leaves only StartUp, not the
    // calling test.
    ConfigManager manager;
    ASSERT_TRUE(manager.Init(base_.c_str(), ini_.c_str(), "VSKA-Control"));
    ASSERT_TRUE(manager.SetAppVersion(30102, "V3.1.2", 1234, "release"));
    ASSERT_TRUE(manager.SetChannelNum(11, 22));
    // Has to come last, since the XUA it builds contains the version and the channel numbers set
    // above.
    ASSERT_TRUE(manager.RefreshRuntimeInfo());
  }

  std::string LogText() {
    fw::log::FlushLogFiles();  // The buffered lines first go to the file.
    std::string text;          // Empty when nothing was logged.
    const std::filesystem::path log = base_ / "VSKA-Control" / "logs" / "qnet.log";
    return sysapi::ReadFileToString(log.string(), &text) ? text : std::string();
  }

  CountingRegistryStore store_;
  std::filesystem::path base_;
  std::string ini_;
};

// The XUA that StartUp must yield. SN joins platform and app id from the profile, VN joins the
// four SetAppVersion arguments (30102, V3.1.2, 1234, release), and CHID joins the two channel
// numbers 11 and 22. MO, VC and RV stay in the text even with no value.
const char kXua[] =
    "SN=LNX_vska&VN=30102_V3.1.2_1234_release&RL=1920_1080&OS=6.1.0&"
    "CHID=11_22&MN=quote&SDK=2.0.3&MO=&VC=&RV=";

TEST_F(ConfigurationTest, ReadsTheProfile) {
  StartUp();
  EXPECT_EQ("LNX", config().platform_name());
  EXPECT_EQ("vska", config().app_id());
  EXPECT_EQ("quote", config().module_name());
  EXPECT_EQ("2.0.3", config().qnet_sdk_ver());
  EXPECT_STREQ("wapi.example", config().GetWapiAddressDef());
  EXPECT_EQ("127.0.0.1:9443", config().push_address_def());
  EXPECT_EQ(90, config().push_reconnect_time_interval_s());
  EXPECT_EQ("SECRET-TOKEN-123", config().statistics_token());
  EXPECT_EQ(50, config().statistics_trigger_count());  // 0 becomes 50
  EXPECT_EQ(120000, config().statistics_trigger_interval_ms());
  EXPECT_EQ(7, config().statistics_expires_days());
  EXPECT_EQ("biz", config().statistics_bizz_id());
  EXPECT_STREQ(kXua, config().GetXua());
  std::string cache = config().GetCacheFilePath();
  EXPECT_EQ((base_ / "VSKA-Control" / "data" / "qnet.dat").string(), cache);
  EXPECT_TRUE(std::filesystem::is_directory(base_ / "VSKA-Control" / "logs"));
  EXPECT_TRUE(std::filesystem::is_directory(base_ / "VSKA-Control" / "data"));
}

TEST_F(ConfigurationTest, ProfileDefaults) {
  // The profile exists but has none of the expected settings, so Init succeeds and the getters
  // show their fallbacks. A profile that does not exist makes Init fail instead, see
  // MissingProfileSetsNothingUp.
  std::filesystem::path empty_ini = base_ / "empty.ini";
  std::ofstream(empty_ini) << "[other]\nx=1\n";
  ASSERT_TRUE(config().Init(base_.c_str(), empty_ini.c_str(), "VSKA-Control"));
  EXPECT_EQ("WIN", config().platform_name());
  EXPECT_EQ("", config().app_id());
  EXPECT_EQ("wren", config().module_name());
  EXPECT_EQ("1.0.1", config().qnet_sdk_ver());
  EXPECT_EQ(180, config().push_reconnect_time_interval_s());
  EXPECT_EQ(50, config().statistics_trigger_count());
  EXPECT_EQ(1800000, config().statistics_trigger_interval_ms());
  EXPECT_EQ(0, config().statistics_expires_days());
  EXPECT_EQ("wren", config().statistics_bizz_id());
}

// LoadConfig used to write the statistics token into qnet.log.
TEST_F(ConfigurationTest, StatisticsTokenIsNotLogged) {
  StartUp();
  std::string log = LogText();
  // Finding this line first matters: LogText gives an empty string when the log cannot be read,
  // and the search for the token below would then pass without proving anything.
  EXPECT_NE(std::string::npos, log.find("[qnet::common::Configuration]qnet::common::"
                                        "Configuration::LoadConfig|platform_name_=LNX, "
                                        "app_id_=vska, temp_dir_name_=VSKA-Control"));
  EXPECT_NE(std::string::npos, log.find(", statistics_token_=(set), "));
  EXPECT_EQ(std::string::npos, log.find("SECRET-TOKEN-123"));
}

TEST_F(ConfigurationTest, FreshStartWritesTheWholeCacheOnce) {
  StartUp();
  std::string log = LogText();
  // The fresh store has no cached list, so parsing fails and is logged, but the refresh still
  // succeeds.
  EXPECT_NE(std::string::npos, log.find("qnet::common::Configuration::ReadIpListFromStr | json "
                                        "parse fail, str="));
  EXPECT_NE(std::string::npos, log.find("[Configuration]BuildXua|" + std::string(kXua)));
  // The message has no separator between the two numbers. Login version 0 is what a store without
  // that value yields, and it is written back as 0 below.
  EXPECT_NE(std::string::npos, log.find("ip list not support https, "
                                        "login_ver=0curr_ver=2"));

  std::vector<std::wstring> xua;
  ASSERT_TRUE(store_.GetMultiString(kAppKey, L"qnet_xua", &xua));
  EXPECT_EQ(std::vector<std::wstring>{sysapi::Utf8ToWide(kXua)}, xua);
  // The outputs start with values that differ from the expected ones. An empty result thus proves
  // that the value exists and was read, not that the variable was left alone.
  std::wstring token = L"x";
  ASSERT_TRUE(store_.GetString(kAppKey, L"qnet_push_token", &token));
  EXPECT_EQ(L"", token);
  std::vector<std::wstring> ip_list = {L"x"};
  ASSERT_TRUE(store_.GetMultiString(kAppKey, kIpListName, &ip_list));
  EXPECT_TRUE(ip_list.empty());
  DWORD value = 99;
  ASSERT_TRUE(store_.GetDword(kAppKey, L"qnet_orig_channel_num", &value));
  EXPECT_EQ(11u, value);
  ASSERT_TRUE(store_.GetDword(kAppKey, L"qnet_curr_channel_num", &value));
  EXPECT_EQ(22u, value);
  ASSERT_TRUE(store_.GetDword(kAppKey, L"qnet_login_ver", &value));
  EXPECT_EQ(0u, value);

  // Unchanged settings: a second refresh writes nothing.
  int writes = store_.writes();
  ASSERT_TRUE(config().RefreshRuntimeInfo());
  EXPECT_EQ(writes, store_.writes());

  // The next start finds the cached XUA unchanged and writes nothing
  // either.
  config().ResetForTesting();
  UseTestHooks();
  StartUp();
  EXPECT_EQ(writes, store_.writes());

  // A changed channel changes the XUA: the cache is written again.
  ASSERT_TRUE(config().SetChannelNum(0, 5));
  EXPECT_EQ(11, config().orig_num());
  EXPECT_EQ(5, config().curr_num());
  ASSERT_TRUE(config().RefreshRuntimeInfo());
  // Only growth is checked, because the number of transactions a cache write takes is not part of
  // the contract.
  EXPECT_GT(store_.writes(), writes);
  ASSERT_TRUE(store_.GetDword(kAppKey, L"qnet_curr_channel_num", &value));
  EXPECT_EQ(5u, value);
}

TEST_F(ConfigurationTest, CachedServerListReachesTheAddressManager) {
  // The values must be stored before StartUp, whose refresh reads them. The whole JSON text is a
  // single string of the multi-string value.
  ASSERT_TRUE(
      store_.SetMultiString(kAppKey, kIpListName,
                            {L"[{\"ip_list\":[\"api.example:443\",\"\"],\"ip_type\":\"1\"},"
                             L"{\"ip_list\":[\"10.0.0.1:80\"],\"ip_type\":\"2\",\"servant_list\":"
                             L"[\"hq\"]}]"}));
  // Equals the curr_ver in the fresh-start log, where version 0 is reported as having no https
  // support.
  ASSERT_TRUE(store_.SetDword(kAppKey, L"qnet_login_ver", 2));
  ASSERT_TRUE(store_.SetString(kAppKey, L"qnet_push_token", L"push-1"));
  StartUp();
  EXPECT_EQ("push-1", config().push_token());
  ASSERT_EQ(2u, config().remote_ip_list().size());
  // Type 1 has no servants and is looked up with false, type 2 names "hq" and is looked up with
  // true. The empty string in the first ip_list is dropped, which leaves one address.
  std::vector<wapi::AddressManager::Address> plain =
      wapi::AddressManager::GetInstance().GetAddressesForTesting(1, false);
  ASSERT_EQ(1u, plain.size());
  EXPECT_EQ("api.example:443", plain[0].address);
  std::vector<wapi::AddressManager::Address> servants =
      wapi::AddressManager::GetInstance().GetAddressesForTesting(2, true);
  ASSERT_EQ(1u, servants.size());
  EXPECT_EQ(std::vector<std::string>{"hq"}, servants[0].servants);

  // The XUA changed (none was cached), so the list was written back in the
  // writer's form.
  std::vector<std::wstring> text;
  ASSERT_TRUE(store_.GetMultiString(kAppKey, kIpListName, &text));
  ASSERT_EQ(1u, text.size());
  EXPECT_EQ(
      L"[{\"ip_list\":[\"api.example:443\"],\"ip_type\":\"1\"},"
      L"{\"ip_list\":[\"10.0.0.1:80\"],\"ip_type\":\"2\",\"servant_list\":["
      L"\"hq\"]}]\n",
      text[0]);
}

TEST_F(ConfigurationTest, MissingProfileSetsNothingUp) {
  ConfigManager manager;
  std::string missing = (base_ / "none.ini").string();
  EXPECT_FALSE(manager.Init(base_.c_str(), missing.c_str(), "VSKA-Control"));
  // Init has to fail before it creates the application folder, so a wrong profile path leaves
  // nothing behind on disk.
  EXPECT_FALSE(std::filesystem::exists(base_ / "VSKA-Control"));
  EXPECT_FALSE(manager.Init(base_.c_str(), nullptr, "VSKA-Control"));
  EXPECT_FALSE(manager.Init(base_.c_str(), ini_.c_str(), nullptr));
  EXPECT_STREQ("", manager.GetXua());
  // Starts non-zero to show that GetGuid sets the length to 0 when it returns null. The length
  // pointer itself may be null too.
  int length = 5;
  EXPECT_EQ(nullptr, manager.GetGuid(&length));
  EXPECT_EQ(0, length);
  EXPECT_EQ(nullptr, manager.GetGuid(nullptr));
  EXPECT_TRUE(manager.SetReserved(1, 2, 3));
}

TEST_F(ConfigurationTest, NullVersionTextIsV000) {
  ASSERT_TRUE(config().Init(base_.c_str(), ini_.c_str(), "VSKA-Control"));
  ASSERT_TRUE(config().SetAppVersion(1, nullptr, 2, "beta"));
  // Called directly, without a refresh. The ampersands in the expected text pin the whole VN
  // field, so extra characters at either end would fail the check.
  ASSERT_TRUE(config().BuildXua());
  EXPECT_NE(std::string::npos, std::string(config().GetXua()).find("&VN=1_V0.0.0_2_beta&"));
}

TEST_F(ConfigurationTest, GuidPerUser) {
  const std::string root_guid(16, '\x01');
  // The explicit length is required: the first byte is zero, and a constructor that looks for the
  // terminator would produce an empty string.
  const std::string user_guid(
      "\x00\x11\x22\x33\x44\x55\x66\x77"
      "\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF",
      16);
  ASSERT_TRUE(store_.SetBinary(kAppKey, L"qnet_guid", root_guid));
  // A user's GUID has the same value name as the root one but sits in a subkey named after the
  // user id.
  ASSERT_TRUE(store_.SetBinary(std::wstring(kAppKey) + L"\\u1", L"qnet_guid", user_guid));
  StartUp();
  // No "last_uid" is stored yet, so the start has no user and takes the root GUID.
  EXPECT_STREQ("", config().GetUserID());
  EXPECT_STREQ("01010101010101010101010101010101", config().GetGuidStr());

  // A new user: "last_uid" is written and the user's GUID is read.
  ASSERT_TRUE(config().SetUserID("u1", nullptr));
  std::wstring last;
  ASSERT_TRUE(store_.GetString(kAppKey, L"last_uid", &last));
  EXPECT_EQ(L"u1", last);
  EXPECT_STREQ("00112233445566778899aabbccddeeff", config().GetGuidStr());
  int length = 0;
  const unsigned char* bytes = config().GetGuid(&length);
  ASSERT_EQ(16, length);
  EXPECT_EQ(0xFF, bytes[15]);

  // The same id again changes nothing.
  int writes = store_.writes();
  ASSERT_TRUE(config().SetUserID("u1", nullptr));
  EXPECT_EQ(writes, store_.writes());

  // An empty id clears the user, keeps "last_uid" and reads the root GUID.
  ASSERT_TRUE(config().SetUserID("", nullptr));
  EXPECT_STREQ("", config().GetUserID());
  ASSERT_TRUE(store_.GetString(kAppKey, L"last_uid", &last));
  EXPECT_EQ(L"u1", last);
  EXPECT_STREQ("01010101010101010101010101010101", config().GetGuidStr());
  // Null is rejected, unlike the empty id above, which is a valid request to clear the user.
  EXPECT_FALSE(config().SetUserID(nullptr, nullptr));

  // The next start begins with the last user.
  config().ResetForTesting();
  UseTestHooks();
  StartUp();
  // Clearing the user kept "last_uid", so the restart returns to u1 and to that user's GUID.
  EXPECT_STREQ("u1", config().GetUserID());
  EXPECT_STREQ("00112233445566778899aabbccddeeff", config().GetGuidStr());
}

TEST_F(ConfigurationTest, MalformedGuidValuesGiveNoGuid) {
  struct Case {
    const char* label;
    sysapi::RegValue value;
  };
  // Only a binary value of exactly 16 bytes is a GUID. The string case has 16 characters, so it is
  // the type that rules it out, not the count.
  const Case kCases[] = {
      {"15 bytes", sysapi::RegValue::Binary(std::string(15, 'a'))},
      {"17 bytes", sysapi::RegValue::Binary(std::string(17, 'a'))},
      {"string", sysapi::RegValue::String(L"0123456789abcdef")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // Each case overwrites the same registry value, so the configuration must start afresh to read
    // it again.
    config().ResetForTesting();
    UseTestHooks();
    ASSERT_TRUE(store_.SetValue(kAppKey, L"qnet_guid", c.value));
    StartUp();
    EXPECT_STREQ("", config().GetGuidStr());
    int length = 3;
    EXPECT_EQ(nullptr, config().GetGuid(&length));
    EXPECT_EQ(0, length);
  }
}

TEST_F(ConfigurationTest, UserIdCannotNameAnotherKey) {
  StartUp();
  // The id is accepted, but no key may appear for it, neither under the literal path nor under the
  // one that ".." would resolve to, a sibling of the application's key.
  ASSERT_TRUE(config().SetUserID("..\\other", nullptr));
  EXPECT_FALSE(store_.KeyExists(std::wstring(kAppKey) + L"\\..\\other"));
  EXPECT_FALSE(store_.KeyExists(L"HKEY_CURRENT_USER\\Software\\other"));
  EXPECT_STREQ("", config().GetGuidStr());
}

TEST_F(ConfigurationTest, IpListText) {
  struct Case {
    const char* label;
    const char* text;
    bool ok;
    std::vector<pc_local::IPListInfo> list;
  };
  const std::vector<pc_local::IPListInfo> kBefore = {{9, {"old"}, {}}};
  // The type counts only as a JSON string: "3" gives 3, the number 3 gives 0. Null and empty
  // strings inside the lists are skipped, whereas a null entry of the outer array stops the
  // reading, so type 2 behind it is lost though the call succeeds.
  const Case kCases[] = {
      {"one entry",
       R"([{"ip_type":"3","ip_list":["1.2.3.4:80",""]}])",
       true,
       {{3, {"1.2.3.4:80"}, {}}}},
      {"number type reads 0", R"([{"ip_type":3,"ip_list":["a"]}])", true, {{0, {"a"}, {}}}},
      {"servants and nulls",
       R"([{"ip_type":"7","ip_list":[null,"b"],"servant_list":["s",""]}])",
       true,
       {{7, {"b"}, {"s"}}}},
      {"null element ends the list",
       R"([{"ip_type":"1"},null,{"ip_type":"2"}])",
       true,
       {{1, {}, {}}}},
      {"empty array", "[]", false, kBefore},
      {"object at the top", R"({"ip_type":"1"})", false, kBefore},
      {"empty text", "", false, kBefore},
      {"not json", "[{", false, kBefore},
      {"json null", "null", false, kBefore},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    config().ResetForTesting();
    // Loading a known list first shows both outcomes: a failed parse keeps the old list, and a
    // successful one replaces it instead of appending.
    ASSERT_TRUE(config().ReadIpListFromStr(R"([{"ip_type":"9","ip_list":["old"]}])"));
    EXPECT_EQ(c.ok, config().ReadIpListFromStr(c.text));
    EXPECT_EQ(c.list, config().remote_ip_list());
  }

  // The writer's compact form with one line feed; empty lists are left out.
  config().ResetForTesting();
  std::string text = "untouched";
  // With no list loaded the writer fails and must leave the caller's string as it was.
  EXPECT_FALSE(config().WriteIpListToStr(&text));
  EXPECT_EQ("untouched", text);
  // The input puts servant_list first, but the output has the keys in alphabetical order. The
  // second entry has neither list and comes out with its type alone, the negative number intact.
  ASSERT_TRUE(
      config().ReadIpListFromStr(R"([{"servant_list":["s"],"ip_type":"3","ip_list":["a:1","b:2"]},)"
                                 R"({"ip_type":"-4"}])"));
  ASSERT_TRUE(config().WriteIpListToStr(&text));
  EXPECT_EQ(
      "[{\"ip_list\":[\"a:1\",\"b:2\"],\"ip_type\":\"3\",\"servant_list\":"
      "[\"s\"]},{\"ip_type\":\"-4\"}]\n",
      text);
}

}  // namespace
}  // namespace common
}  // namespace qnet
