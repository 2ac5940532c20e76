/*
 * Runs a local Python web server as a child process and points the program's web client at it.
 * Peers() builds the shared set on first use: a folder, two authorities, random secrets, then the
 * server, which gets the same secrets file that DataWapi loads. Tests steer the server through
 * small JSON orders to /__control and read what it received from /__log, both over its plain HTTP
 * port. ResetPeers() brings the shared server and the client's program-wide settings back to the
 * starting state. StopPeers() ends DataWapi first, then the server, then the network runtime, and
 * a global test environment calls it after the last test.
 */
#include "app/webapi/tests/wapi_test_util.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>

#include "app/webapi/data_wapi.h"
#include "app/webapi/operation_table.h"
#include "base/app_loops.h"
#include "base/base64.h"
#include "base/tests/async_test_util.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "qnet/internal/http_globals.h"
#include "qnet/qnet_factory.h"
#include "qnet/signed_in_user.h"

namespace wapi_test {
namespace {

std::string RandomText(size_t length) {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  // Both bounds are inclusive. The alphabet has 62 characters and its array 63 with the closing
  // zero, so the highest index is 63 - 2 = 61 and the zero is never picked.
  std::uniform_int_distribution<size_t> pick(0, sizeof(kAlphabet) - 2);
  std::string text;
  for (size_t i = 0; i < length; ++i)
    text += kAlphabet[pick(device)];
  return text;
}

// One HTTP/1.0 exchange with the simulator's plain listener; the body of
// the answer, empty on failure.
std::string Exchange(int port,
                     const std::string& method,
                     const std::string& path,
                     const std::string& body) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0)
    return "";
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  // Limits each receive to 10 seconds, so a server that stops answering cannot hang the test. A
  // receive that times out ends the loop below with whatever has arrived.
  timeval limit{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
    std::string request = method + " " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" +
                          "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // The request counts as sent only when one call takes all of it; otherwise nothing is read and
    // the result is empty. MSG_NOSIGNAL turns a connection closed by the server into an error
    // return instead of a SIGPIPE that would end the test program.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(request.size())) {
      char buffer[65536];
      ssize_t n;
      // An HTTP/1.0 answer ends when the server closes the connection, so reading until 0 collects
      // the whole of it without looking at a length header.
      while ((n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0)
        answer.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  // The body starts 4 characters after the start of the blank line that ends the headers. The
  // status line is not looked at, so the body of an error answer is returned like any other.
  const size_t split = answer.find("\r\n\r\n");
  return split == std::string::npos ? "" : answer.substr(split + 4);
}

std::string Compact(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

}  // namespace

std::wstring RunSecrets::WideIniPath() const {
  return sysapi::Utf8ToWide(ini_path);
}

// The ini file is written last, from the same values that are returned, so a test can compute with
// the members while the client and the server read the file.
RunSecrets MakeRunSecrets(const std::string& dir) {
  RunSecrets s;
  s.sign_key = RandomText(11);
  // Eight random characters serve as the key bytes; in base64 they become 12 characters, the last
  // one a padding sign.
  std::string key = RandomText(8);
  miscutil::Base64Encode(key.data(), key.size(), &s.des_key);
  s.client_type = RandomText(3);
  const std::string config = dir + "/config";
  ::mkdir(config.c_str(), 0700);
  s.ini_path = config + "/wapi.ini";
  qnet::http::testing::WriteFile(s.ini_path, "[wapi]\nsign_key=" + s.sign_key +
                                                 "\ndes_key=" + s.des_key +
                                                 "\nclient_type=" + s.client_type + "\n");
  return s;
}

// B is not attempted when A fails, so after false the contents of cas should not be used.
bool MakeRunCas(const std::string& dir, RunCas* cas) {
  return qnet::http::testing::MakeTestCa(dir, "A", &cas->a) &&
         qnet::http::testing::MakeTestCa(dir, "B", &cas->b);
}

std::string FixturesDir() {
  return std::string(VSKA_SOURCE_DIR) + "/app/webapi/tests/fixtures";
}

// Starts the server and returns once it has announced its ports. When a pipe cannot be made or the
// server ends early, the plain port stays 0 and ok() is false; the constructor reports nothing
// itself.
WapiSim::WapiSim(const RunCas* cas, const std::string& secrets_ini, const std::string& files_dir) {
  // Of each pair, index 0 is the reading end and 1 the writing end. in_pipe becomes the server's
  // standard input and out_pipe its standard output.
  int in_pipe[2];
  int out_pipe[2];
  if (::pipe(in_pipe) != 0)
    return;
  if (::pipe(out_pipe) != 0) {
    ::close(in_pipe[0]);
    ::close(in_pipe[1]);
    return;
  }
  std::vector<std::string> args = {"python3",
                                   std::string(VSKA_SOURCE_DIR) + "/tools/wapi_sim/wapi_sim.py",
                                   "--fixtures", FixturesDir()};
  // Without authorities the TLS arguments are left out, and the two HTTPS ports stay 0 unless the
  // server announces them.
  if (cas != nullptr) {
    args.insert(args.end(), {"--tls-a", cas->a.server_cert, cas->a.server_key, "--tls-b",
                             cas->b.server_cert, cas->b.server_key});
  }
  if (!secrets_ini.empty())
    args.insert(args.end(), {"--secrets", secrets_ini});
  if (!files_dir.empty())
    args.insert(args.end(), {"--files", files_dir});
  pid_ = ::fork();
  // The child puts the pipes on descriptors 0 and 1 and becomes the server. If python3 cannot be
  // started it leaves through _exit, which skips the exit handlers and buffered output copied from
  // the test program.
  if (pid_ == 0) {
    ::dup2(in_pipe[0], 0);
    ::dup2(out_pipe[1], 1);
    ::close(in_pipe[1]);
    ::close(out_pipe[0]);
    // The pointers refer into the strings of args, which must stay unchanged until execvp; the
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp("python3", argv.data());
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  // Held open for the life of this object, because the server takes the end of its input as the
  // order to stop.
  stdin_fd_ = in_pipe[1];
  // The parent's copy of the writing end is closed by now, so a server that dies before announcing
  // its ports gives end of file here instead of an endless wait.
  FILE* out = ::fdopen(out_pipe[0], "r");
  char line[128];
  // Each line is a name and a number, such as "HTTPS_A 40001". Reading stops at PORT, so the
  // server has to print that line last: a port announced after it would stay 0.
  while (out != nullptr && std::fgets(line, sizeof(line), out) != nullptr) {
    int port = 0;
    if (std::sscanf(line, "HTTPS_A %d", &port) == 1)
      https_a_port_ = port;
    else if (std::sscanf(line, "HTTPS_B %d", &port) == 1)
      https_b_port_ = port;
    else if (std::sscanf(line, "SOURCE %d", &port) == 1)
      source_port_ = port;
    else if (std::sscanf(line, "PORT %d", &port) == 1) {
      http_port_ = port;
      break;
    }
  }
  if (out != nullptr)
    std::fclose(out);
}

WapiSim::~WapiSim() {
  // Order matters: input closed, then SIGTERM, then the wait, which would block for as long as the
  // server kept running. It also collects the exit status, so no zombie process is left.
  if (stdin_fd_ >= 0)
    ::close(stdin_fd_);  // The server ends when its input closes.
  // The check also keeps -1 away from kill, where it would mean every process the user may signal.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

std::wstring WapiSim::Domain(const std::string& listener) const {
  // Any name other than the two HTTPS ones, an empty one included, gives the plain HTTP port.
  const int port = listener == "https_a"   ? https_a_port_
                   : listener == "https_b" ? https_b_port_
                                           : http_port_;
  return L"127.0.0.1:" + std::to_wstring(port);
}

bool WapiSim::Control(const Json::Value& order) {
  // Both spellings are accepted because JSON writers differ in the space after the colon. A failed
  // exchange gives an empty text and so false.
  const std::string answer = Exchange(http_port_, "POST", "/__control", Compact(order));
  return answer.find("\"ok\": true") != std::string::npos ||
         answer.find("\"ok\":true") != std::string::npos;
}

bool WapiSim::Route(const std::string& path,
                    const std::string& fixture,
                    const std::string& listener) {
  return Route(path, std::vector<std::string>{fixture}, listener);
}

// Sends the fixtures as an array even when there is one, for example
// {"fixture":["Op/case"],"route":"/X"}. The listener member is left out when empty, which stands
// for all listeners.
bool WapiSim::Route(const std::string& path,
                    const std::vector<std::string>& fixtures,
                    const std::string& listener) {
  Json::Value order(Json::objectValue);
  order["route"] = path;
  Json::Value list(Json::arrayValue);
  for (const std::string& f : fixtures)
    list.append(f);
  order["fixture"] = list;
  if (!listener.empty())
    order["listener"] = listener;
  return Control(order);
}

bool WapiSim::Mode(const std::string& mode) {
  Json::Value order(Json::objectValue);
  order["mode"] = mode;
  return Control(order);
}

bool WapiSim::Reset() {
  Json::Value order(Json::objectValue);
  order["reset"] = true;
  return Control(order);
}

Json::Value Answer(int http_status, const Json::Value& body) {
  Json::Value answer;
  answer["status"] = http_status;
  answer["body"] = body;
  return answer;
}

// The status is a JSON value, so a test can send 1 or "1" and see how a reader takes each. Only a
// null data drops the member; an empty array or object is still sent.
Json::Value Envelope(const Json::Value& status, const Json::Value& data, int http_status) {
  Json::Value body;
  body["status"] = status;
  if (!data.isNull())
    body["data"] = data;
  return Answer(http_status, body);
}

// A failed exchange or an unreadable answer gives an empty array, so callers can take size()
// directly and poll. It also means that a server that is down looks like one that received
// nothing.
Json::Value WapiSim::Log(const std::string& path) {
  const std::string text = Exchange(http_port_, "GET", "/__log", "");
  Json::Value all;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream in(text);
  if (!Json::parseFromStream(builder, in, &all, &errors) || !all.isArray())
    return Json::Value(Json::arrayValue);
  if (path.empty())
    return all;
  Json::Value some(Json::arrayValue);
  for (const Json::Value& entry : all) {
    if (entry["path"].asString() == path)
      some.append(entry);
  }
  return some;
}

Json::Value WapiSim::Get(const std::string& path) {
  const std::string text = Exchange(http_port_, "GET", path, "");
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream in(text);
  if (!Json::parseFromStream(builder, in, &value, &errors))
    return Json::Value();
  return value;
}

// Builds a language XML in memory and loads it into the window kit's text table. Keys and domains
// are put into the XML unescaped, so they must not contain quotes, ampersands or angle brackets.
void LoadUrlBundle(const std::vector<std::wstring>& domains,
                   const std::vector<std::wstring>& keys,
                   const std::wstring& scheme) {
  std::vector<std::wstring> all = keys;
  // With no keys given, each operation that has a URL key gets an address, and two more keys are
  // added by name.
  if (all.empty()) {
    for (const data_wapi::OperationInfo& op : data_wapi::Operations()) {
      if (*op.url_key != '\0')
        all.push_back(sysapi::Utf8ToWide(op.url_key));
    }
    all.push_back(L"IDR_URL_GET_XCX_QRCODE");
    all.push_back(L"IDR_URL_GET_TRADE_DATE_LIST");
  }
  // The placeholders of the keys that have some; the others take NAME.
  const std::map<std::wstring, std::wstring> kQueries = {
      {L"IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN", L"TOKENMD5=$TOKENMD5$"},
      {L"IDR_URL_FUNCTION_EXPLAIN", L"PLACE=$PLACE$"},
      {L"IDR_URL_GET_MONI_USER_INFO", L"TOKEN=$TOKEN$"},
      {L"IDR_URL_GET_SEARCHSERVER_DATE_LIST", L"SIZE=$SIZE$"},
      {L"IDR_URL_GET_TRADE_DATE_LIST", L"SIZE=$SIZE$"},
      {L"IDR_URL_ALERTSETING", L"stockCode=$STOCKCODE$"},
  };
  std::wstring xml = L"<Language>";
  for (const std::wstring& key : all) {
    auto it = kQueries.find(key);
    xml += L"<Text id=\"" + key + L"\" value=\"" + scheme + L"://#DOMAINNAME#/" + key + L"?" +
           (it != kQueries.end() ? it->second : L"NAME=$NAME$") + L"\"/>";
  }
  xml += L"<Text id=\"IDR_URL_TEST\" value=\"" + scheme + L"://#DOMAINNAME#/IDR_URL_TEST\"/>";
  for (size_t i = 0; i < domains.size(); ++i) {
    xml += L"<Text id=\"IDR_URL_DOMAIN_NAME" + std::to_wstring(i + 1) + L"\" value=\"" +
           domains[i] + L"\"/>";
  }
  xml += L"</Language>";
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  // The table is emptied first, so addresses from an earlier bundle do not linger; the skin
  // package's texts come next and this bundle last, over them.
  rm->ResetTextMap();
  // The text table is the whole program's: a test that opened the skin
  // package keeps its texts and page addresses (a later test of the same
  // program reads them), only the web API's keys are this bundle's.
  for (const wchar_t* bundle : {L"IDR_I18N_STRING_XML", L"IDR_I18N_URL_XML"}) {
    const DuiLib::CDuiString path = rm->GetXmlPath(bundle);
    if (!path.IsEmpty())
      rm->LoadLanguage(path);
  }
  rm->LoadLanguage(xml.c_str());
}

// The logic thread starts before publishing because its proxy is part of what is published.
// ADD_FAILURE is used since a constructor cannot contain the fatal assertions.
AppLoopsEnv::AppLoopsEnv() : ui_(std::make_unique<async_task::MessageLoop>()) {
  if (!logic_.Start())
    ADD_FAILURE() << "the logic thread did not start";
  data_center::AppLoops::Publish(ui_.get(), logic_.message_loop_proxy());
}

AppLoopsEnv::~AppLoopsEnv() {
  // Withdrawn before the logic thread stops, so that nobody picks up a loop that is about to end.
  data_center::AppLoops::Clear();
  logic_.Stop();
}

void AppLoopsEnv::RunPending() {
  async_test::RunUntilIdle(ui_.get());
}

// The loop is run and the condition checked at least once, even with a limit of 0. The condition
// is called on the caller's thread between runs, and the 5 ms pause leaves time to the threads
// that produce the results.
bool AppLoopsEnv::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    RunPending();
    if (done())
      return true;
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

namespace {
// Guards the flag below, which tells whether this code started the network runtime and therefore
// has to end it.
std::mutex g_runtime_lock;
bool g_runtime_started = false;
}  // namespace

void UseRuntimeHttp(const std::string& bundle, const std::string& store) {
  {
    std::lock_guard<std::mutex> lock(g_runtime_lock);
    // Started again when another owner ended it in between (a test that
    // runs the runtime with options of its own ends it when it is done).
    if (!g_runtime_started || qnet::GetQnetFactory()->GetHttpManager() == nullptr)
      g_runtime_started = qnet::GetQnetFactory()->Init();
  }
  // Set on each call, not just when the runtime is started, so a test that changed the paths does
  // not affect the next one.
  qnet::http::SetCertificateBundlePath(bundle);
  qnet::http::SetSystemStorePath(store);
}

namespace {

SharedPeers* g_peers = nullptr;

// Stops the client and the shared server when the program's tests end.
class PeersEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { StopPeers(); }
};
// Registered while the program's statics are built, before the tests run. The test library takes
// ownership of the object, so it is not deleted here.
const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new PeersEnvironment);

}  // namespace

void StopPeers() {
  // As the program's shutdown does: the workers end while the libraries
  // they use still stand.
  DataWapi::GetInstance()->Stop();
  // Members are destroyed in reverse order of declaration, so the server is stopped before the
  // folder holding its certificates and secrets is removed. Deleting null is allowed, which covers
  // a program that never called Peers().
  delete g_peers;
  g_peers = nullptr;
  // The network runtime's threads log; stopped here, none of them runs into
  // the logging library while the program's statics are destroyed.
  std::lock_guard<std::mutex> lock(g_runtime_lock);
  if (g_runtime_started) {
    qnet::GetQnetFactory()->UnInit();
    g_runtime_started = false;
  }
}

SharedPeers& Peers() {
  if (g_peers == nullptr) {
    g_peers = new SharedPeers();
    MakeRunCas(g_peers->dir.path(), &g_peers->cas);
    g_peers->secrets = MakeRunSecrets(g_peers->dir.path());
    g_peers->sim = std::make_unique<WapiSim>(&g_peers->cas, g_peers->secrets.ini_path);
    // Has to come after g_peers and all its members are set, because ResetPeers() reads them
    // through that pointer.
    ResetPeers();
  }
  return *g_peers;
}

void ResetPeers() {
  // Peers() must have run before: the pointer is used without a check.
  SharedPeers& p = *g_peers;
  UseRuntimeHttp(p.cas.a.ca_cert, p.cas.b.ca_cert);
  p.sim->Reset();
  const std::wstring domain = p.sim->Domain("https_a");
  LoadUrlBundle({domain});
  SignedInUser* user = SignedInUser::GetInstance();
  user->SetWebDomain(domain);
  user->SetServiceDomains({domain});
  user->SetUseCaFile(true);
  user->SetCentralToken(L"");
  DataWapi::GetInstance()->LoadSettings(p.secrets.WideIniPath());
}

}  // namespace wapi_test
