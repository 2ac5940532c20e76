// Test peers and helpers of the web API client's tests: the local web-API
// server tools/wapi_sim/wapi_sim.py over HTTPS from two test authorities and
// plain HTTP, per-run secrets written as an installation's config/wapi.ini,
// a URL bundle naming the server, the program's UI and logic loops, and the
// network runtime's HTTP manager. Every peer listens on 127.0.0.1 and is
// stopped by its destructor; temporary folders are removed.
#ifndef APP_WEBAPI_TESTS_WAPI_TEST_UTIL_H_
#define APP_WEBAPI_TESTS_WAPI_TEST_UTIL_H_

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "base/logic_thread.h"
#include "base/message_loop.h"
#include "qnet/tests/http_test_util.h"

namespace wapi_test {

using qnet::http::testing::TempDir;
using qnet::http::testing::TestCa;

// Secrets made for one run: an 11-character signing key, 8 random DES key
// bytes as base64 and a 3-character client type, written to
// <dir>/config/wapi.ini.
struct RunSecrets {
  std::string sign_key;
  std::string des_key;
  std::string client_type;
  std::string ini_path;
  std::wstring WideIniPath() const;
};
RunSecrets MakeRunSecrets(const std::string& dir);

// The two certificate authorities of a run: A stands for the client's
// bundle, B for the system's store.
struct RunCas {
  TestCa a;
  TestCa b;
};
bool MakeRunCas(const std::string& dir, RunCas* cas);

// The local web-API server with the fixtures of app/webapi/tests/fixtures.
class WapiSim {
 public:
  // |cas| may be null (plain HTTP only); |secrets_ini| may be empty.
  // |files_dir| (may be empty) serves data files by listener and path.
  WapiSim(const RunCas* cas, const std::string& secrets_ini, const std::string& files_dir = "");
  ~WapiSim();
  WapiSim(const WapiSim&) = delete;
  WapiSim& operator=(const WapiSim&) = delete;

  bool ok() const { return http_port_ != 0; }
  int http_port() const { return http_port_; }
  int https_a_port() const { return https_a_port_; }
  int https_b_port() const { return https_b_port_; }
  // The plain listener that stands for the data files' source host.
  int source_port() const { return source_port_; }
  // "127.0.0.1:<port>" of a listener, as a service domain.
  std::wstring Domain(const std::string& listener) const;

  // POSTs |order| to /__control; true when it was taken.
  bool Control(const Json::Value& order);
  // Routes |path| to |fixture| ("Op/case"); |listener| empty: all.
  bool Route(const std::string& path, const std::string& fixture, const std::string& listener = "");
  bool Route(const std::string& path,
             const std::vector<std::string>& fixtures,
             const std::string& listener = "");
  bool Mode(const std::string& mode);
  bool Reset();
  // The request log (/__log) as a JSON array; the entries whose path is
  // |path| when it is not empty.
  Json::Value Log(const std::string& path = "");
  // The JSON answer of a GET of the server's own |path| ("/__crm"); null
  // when it is not JSON.
  Json::Value Get(const std::string& path);

 private:
  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int http_port_ = 0;
  int https_a_port_ = 0;
  int https_b_port_ = 0;
  int source_port_ = 0;
};

// An inline answer of the server for a route's "inline" order: HTTP
// |http_status| with |body| as its JSON body.
Json::Value Answer(int http_status, const Json::Value& body);
// The web API's reply envelope {"status": |status|, "data": |data|} (no
// "data" when |data| is null) as such an answer.
Json::Value Envelope(const Json::Value& status, const Json::Value& data, int http_status = 200);

// A URL bundle for the window kit's text table: every key of |keys| as
// "https://#DOMAINNAME#/<KEY>?NAME=$NAME$" (the probe IDR_URL_TEST without
// a query) and the domains IDR_URL_DOMAIN_NAME1.. as given. Replaces the
// table's texts: afterwards it holds the open skin package's bundles (none
// when no package is open) under these.
void LoadUrlBundle(const std::vector<std::wstring>& domains,
                   const std::vector<std::wstring>& keys = {},
                   const std::wstring& scheme = L"https");

// The program's loops on the test thread: a UI loop and a started logic
// thread, published as App::Run publishes them; cleared on destruction.
class AppLoopsEnv {
 public:
  AppLoopsEnv();
  ~AppLoopsEnv();
  async_task::MessageLoop* ui_loop() { return ui_.get(); }
  // Runs the UI loop until |done| or |limit|; true when |done| held.
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  // Runs what the UI loop has now.
  void RunPending();

 private:
  std::unique_ptr<async_task::MessageLoop> ui_;
  CLogicThread logic_;
};

// Makes the network runtime's HTTP manager for the whole test program (its
// factory is initialised on first use, and again when another owner has
// ended the runtime since) and points the certificate bundle at
// |bundle| and the system store at |store| (either may be empty).
void UseRuntimeHttp(const std::string& bundle, const std::string& store);

// The source folder of the fixtures.
std::string FixturesDir();

// One server, its two authorities and the run's secrets for the whole test
// program, made on first use and stopped when the program's tests end. The
// first call also points the runtime's HTTP manager at authority A as the
// bundle and B as the system store, loads the secrets into DataWapi and a
// URL bundle whose one domain is the server's https_a listener, and makes
// that the current and only service domain. When the program's tests end,
// DataWapi is stopped and the server with it.
struct SharedPeers {
  TempDir dir;
  RunCas cas;
  RunSecrets secrets;
  std::unique_ptr<WapiSim> sim;
};
SharedPeers& Peers();
// Stops DataWapi and the shared server (programs without the test runner's
// end call it themselves).
void StopPeers();
// Back to the state Peers() sets up: routes reset, loose mode, the bundle,
// the domain and the certificate source as at the start, no token.
void ResetPeers();

}  // namespace wapi_test

#endif  // APP_WEBAPI_TESTS_WAPI_TEST_UTIL_H_
