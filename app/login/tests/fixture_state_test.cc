// The state the login fixtures share through the test process: the text
// table, the data roots in the environment and the network runtime. Each
// part is seen as the next fixture finds it after another fixture changed
// it: the skin's texts are back in full, the variables hold their values
// from before, and the web-API peers serve again after a fixture ended the
// runtime they use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/login/tests/login_test_util.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/resource_manager.h"
#include "qnet/qnet_factory.h"

namespace {

using wapi_test::Peers;

TEST(FixtureStateTest, TheNextFixtureFindsTheTextsRootsAndRuntimeItNeeds) {
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  ASSERT_TRUE(Peers().sim->ok());
  const std::wstring sim_domain = Peers().sim->Domain("https_a");

  // The peers replace the whole table with the open skin package's bundles
  // (none before a case opened it) under their address bundle, dropping
  // what a fixture added; the skin's load brings back its texts and its own
  // addresses, and drops what a fixture added.
  rm->LoadLanguage(L"<Language><Text id=\"IDR_FIXTURE_ONLY\" value=\"x\"/></Language>");
  wapi_test::ResetPeers();
  ASSERT_EQ(sim_domain, rm->GetText(L"IDR_URL_DOMAIN_NAME1").str());
  ASSERT_FALSE(rm->HasText(L"IDR_FIXTURE_ONLY"));
  ASSERT_EQ(!rm->GetXmlPath(L"IDR_I18N_STRING_XML").IsEmpty(),
            rm->HasText(L"IDR_TEXT_SERVER_STATUS_BEST"));
  ASSERT_TRUE(login_test::LoadSkin());
  rm->LoadLanguage(L"<Language><Text id=\"IDR_FIXTURE_ONLY\" value=\"x\"/></Language>");
  ASSERT_TRUE(login_test::LoadSkin());
  EXPECT_EQ(L" | 极快", rm->GetText(L"IDR_TEXT_SERVER_STATUS_BEST").str());
  EXPECT_EQ(L" | 不可用", rm->GetText(L"IDR_TEXT_SERVER_STATUS_DISCONN").str());
  EXPECT_TRUE(rm->HasText(L"IDR_URL_GET_NOW_TIME_FROM_SERVER"));
  EXPECT_NE(sim_domain, rm->GetText(L"IDR_URL_DOMAIN_NAME1").str());
  EXPECT_FALSE(rm->HasText(L"IDR_FIXTURE_ONLY"));

  // A data root pointed elsewhere, twice, returns to the program's own; a
  // variable that was unset is unset again.
  const char* roots = std::getenv("VSKA_USER_DATA_DIR");
  ASSERT_NE(nullptr, roots);
  const std::string program_roots = roots;
  unsetenv("VSKA_FIXTURE_STATE_TEST");
  {
    login_test::EnvVars env;
    env.Set("VSKA_USER_DATA_DIR", "/tmp/fixture_state_a/");
    env.Set("VSKA_USER_DATA_DIR", "/tmp/fixture_state_b/");
    env.Set("VSKA_FIXTURE_STATE_TEST", "1");
    EXPECT_EQ(std::string("/tmp/fixture_state_b/"), std::getenv("VSKA_USER_DATA_DIR"));
    EXPECT_NE(nullptr, std::getenv("VSKA_FIXTURE_STATE_TEST"));
  }
  EXPECT_EQ(program_roots, std::getenv("VSKA_USER_DATA_DIR"));
  EXPECT_EQ(nullptr, std::getenv("VSKA_FIXTURE_STATE_TEST"));

  // A fixture that runs its own runtime ends the peers' one; their next
  // reset starts it again and a request reaches the server.
  wapi_test::AppLoopsEnv loops;
  login_test::EndNetworkRuntime();
  ASSERT_EQ(nullptr, qnet::GetQnetFactory()->GetHttpManager());
  wapi_test::ResetPeers();
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_NOW_TIME_FROM_SERVER", "GetNowTimeFromServer/ok"));
  const auto asked = [] { return Peers().sim->Log("/IDR_URL_GET_NOW_TIME_FROM_SERVER").size(); };
  const size_t before = asked();
  DataWapi::GetInstance()->GetNowTimeFromServer();
  EXPECT_TRUE(loops.RunUntil([&] { return asked() > before; }));
  DataWapi::GetInstance()->WaitIdle();
  wapi_test::ResetPeers();
}

}  // namespace
