/*
 * Looks up a code's security type in the fake store's maps, and starts and stops the network
 * runtime around each test case. SetUp puts the check mask, account file and VSKA_INSTALL_DIR in
 * place before the factory and then the task manager start. TearDown stops the quote connection
 * first, then takes the rest down in roughly the reverse order.
 */
#include "datacenter/tests/request_test_util.h"

#include <cstdlib>

#include "base/log.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/hq_connection.h"
#include "qnet/frame_check.h"

namespace data_center::test {

bool FakeMarketStore::GetMarketCodeInfo(int16_t market,
                                        const std::string& code,
                                        MarketCodeInfo* info) const {
  // Counted before the code is checked, so rejected calls show too: a count of 0 means no caller
  // got this far.
  ++code_info_calls;
  if (code.empty()) {
    fw::log::LogError("[CPTDBEngine::GetMarketCodeInfo] fail,code is NULL");
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto m = markets_.find(market);
  if (m == markets_.end()) {
    fw::log::LogError("[CPTDBEngine::GetMarketCodeInfo] fail,market:%d", static_cast<int>(market));
    return false;
  }
  auto c = m->second.find(code);
  // An unlisted code fails silently; only an empty code or an unloaded market logs.
  if (c == m->second.end())
    return false;
  info->securityType = c->second;
  return true;
}

void RuntimeFixture::SetUp() {
  qnet::SetFrameCheckMask(kMask);
  ASSERT_EQ(0, ::system(("mkdir -p " + install_.path() + "/config").c_str()));
  // User and password must match the login in Script.
  install_.Write("config/hq_account.ini",
                 "[HqAccount]\nUserName=sim_only_user\nPassword=sim_only_secret\n");
  ::setenv("VSKA_INSTALL_DIR", install_.path().c_str(), 1);
  qnet::NetOptions options;
  options.check_period = std::chrono::milliseconds(25);
  // A fixed clock: no heartbeat joins the frames the simulator counts.
  options.now_s = [] { return int64_t{1700000000}; };
  factory_ = static_cast<qnet::WindowsQnetFactory*>(qnet::GetQnetFactory());
  factory_->SetNetOptions(options);
  ASSERT_TRUE(factory_->Init());
  ASSERT_TRUE(AsyncTaskManager::GetInstance()->Init());
}

void RuntimeFixture::TearDown() {
  net::HqConnection::GetInstance()->Stop();
  AsyncTaskManager::GetInstance()->UnInit();
  EXPECT_TRUE(factory_->UnInit());
  qnet::DestoryFactory();
  ::unsetenv("VSKA_INSTALL_DIR");
  qnet::SetFrameCheckMask(qnet::kFrameCheckMask);
}

// The argument is pasted in unescaped, so it must be a complete JSON array, such as [{"refuse":
// true}].
std::string RuntimeFixture::Script(const std::string& connections) {
  return std::string(R"({"lifetime_s": 60, "login": {"user": "sim_only_user", )"
                     R"("password": "sim_only_secret"}, "connections": )") +
         connections + "}";
}

}  // namespace data_center::test
