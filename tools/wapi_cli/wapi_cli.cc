// wapi_cli: the web API client from the command line.
//
//   wapi_cli probe --bundle <url_bundle.xml> [--ca-bundle <pem>]
//                  [--system-store <pem>] [--connect-timeout-ms <n>] [--verbose]
//
// probe loads the URL bundle (the loose form the program reads beside its
// installation) into the window kit's text table, runs the domain choice of
// the login window (DataWapi::TestDomainName) over the network runtime and
// prints the chosen domain and the certificate source, one per line:
//
//   domain: 127.0.0.1:8443
//   certificate source: bundle cacert.pem
//
// --ca-bundle replaces the bundle beside the program, --system-store the
// system's certificate store; --verbose writes the client's log lines to
// standard error. Exit code 0 when a domain was chosen, 1 when none, 2 on a
// usage error.
//
//   wapi_cli zb --kind <kind> --stock <security id> --sim
//   wapi_cli files --sim
//
// zb fetches one indicator file (kind: foreign, margin, shx, ci, gztd,
// gzfw, pe, gzzz, qsqb, hcsw) and prints the parsed map as CSV: a header
// line "date,<field>,..." and one line per date with the item's fields as
// the file holds them. files runs the global data files' batch over two
// files, one on the CDN and one only at the source, and prints each file's
// route ("<name>,cdn", "<name>,data_file_list" or "<name>,none") and then
// "ok,<flag>". --sim (required for now) starts the local web-API server
// (tools/wapi_sim) with the fixtures of tools/wapi_sim/make_file_fixtures.py
// and serves the files from it.
//
//   wapi_cli call <Operation> [name=value ...] --sim [--case <case>]
//   wapi_cli call --list
//
// call sends one operation of the web API through its own builder (or its
// panel's maker and poster) with the named arguments (UTF-8; the others
// take their defaults, which --list prints), and prints "ok <flag>" and
// then the record of its result, one "path = value" line per field. --sim
// starts the local web-API server with the fixtures of
// app/webapi/tests/fixtures, answers the operation's URL with the fixture
// <Operation>/<case> ("ok" unless --case names another), serves the
// skin's URL bundle over its plain listener (and stands it in for the
// chosen quote server), and fills the market store with the fixtures'
// codes (market_codes.json). Exit code 0 for flag 1, 1 for flag 0 or no
// result within 10 s, 2 on a usage error.
#include <log4cplus/consoleappender.h>
#include <log4cplus/initializer.h>
#include <log4cplus/logger.h>
#include <log4cplus/nullappender.h>
#include <log4cplus/spi/loggingevent.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <json/reader.h>
#include <json/writer.h>

#include <chrono>
#include <regex>
#include <thread>

#include "app/main/frame/skin_resources.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/operation_calls.h"
#include "base/app_loops.h"
#include "base/logic_thread.h"
#include "base/md5.h"
#include "base/message_loop.h"
#include "base/thread.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "qnet/autil_net.h"
#include "qnet/internal/http_globals.h"
#include "qnet/qnet_factory.h"
#include "qnet/signed_in_user.h"

#include <cstring>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: wapi_cli probe --bundle <url_bundle.xml> [--ca-bundle <pem>]\n"
               "                      [--system-store <pem>] [--connect-timeout-ms <n>] "
               "[--verbose]\n"
               "       wapi_cli zb --kind <kind> --stock <id> --sim\n"
               "       wapi_cli files --sim\n"
               "       wapi_cli call <Operation> [name=value ...] --sim [--case <case>]\n"
               "       wapi_cli call --list\n");
  return 2;
}

namespace fs = std::filesystem;

// The local web-API server over a folder of data files, for one run.
class LocalSim {
 public:
  explicit LocalSim(const std::string& files) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
      return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[1]);
      ::close(out[0]);
      const std::string script = std::string(VSKA_SOURCE_DIR) + "/tools/wapi_sim/wapi_sim.py";
      const std::string fixtures = std::string(VSKA_SOURCE_DIR) + "/app/webapi/tests/fixtures";
      if (files.empty()) {
        ::execlp("python3", "python3", script.c_str(), "--fixtures", fixtures.c_str(),
                 static_cast<char*>(nullptr));
      } else {
        ::execlp("python3", "python3", script.c_str(), "--fixtures", fixtures.c_str(), "--files",
                 files.c_str(), static_cast<char*>(nullptr));
      }
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    stdin_fd_ = in[1];
    FILE* f = ::fdopen(out[0], "r");
    char line[128];
    while (f != nullptr && std::fgets(line, sizeof(line), f) != nullptr) {
      int port = 0;
      if (std::sscanf(line, "SOURCE %d", &port) == 1)
        source_port_ = port;
      else if (std::sscanf(line, "PORT %d", &port) == 1) {
        http_port_ = port;
        break;
      }
    }
    if (f != nullptr)
      std::fclose(f);
  }
  ~LocalSim() {
    if (stdin_fd_ >= 0)
      ::close(stdin_fd_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  int http_port() const { return http_port_; }
  int source_port() const { return source_port_; }

 private:
  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int http_port_ = 0;
  int source_port_ = 0;
};

// A temporary folder for one run, removed at the end.
struct RunDir {
  RunDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "wapi-cli.XXXXXX").string();
    if (::mkdtemp(templ.data()) != nullptr)
      path = templ;
  }
  ~RunDir() {
    std::error_code ignored;
    if (!path.empty())
      fs::remove_all(path, ignored);
  }
  std::string path;
};

bool MakeFixtures(const std::string& out, int stock) {
  const std::string command = "python3 '" + std::string(VSKA_SOURCE_DIR) +
                              "/tools/wapi_sim/make_file_fixtures.py' '" + out + "' --stock " +
                              std::to_string(stock) + " >/dev/null";
  return std::system(command.c_str()) == 0;
}

bool CopyInto(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::create_directories(fs::path(to).parent_path(), ec);
  return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

// The UI loop of the run, on the main thread: the results arrive there.
class RunLoop {
 public:
  RunLoop() {
    if (!logic_.Start()) {
      std::fprintf(stderr, "wapi_cli: the logic thread did not start\n");
      std::exit(1);
    }
    data_center::AppLoops::Publish(&loop_, logic_.message_loop_proxy());
  }
  ~RunLoop() {
    data_center::AppLoops::Clear();
    logic_.Stop();
  }
  void RunPending() {
    loop_.PostTask(new async_task::ThreadQuitTask());
    loop_.Run();
  }

 private:
  async_task::MessageLoop loop_;
  CLogicThread logic_;
};

template <class Item>
void PrintItemCsv(const std::map<int, Item>& items) {
  constexpr size_t kFields = sizeof(Item) / 4;
  std::printf("date");
  for (size_t i = 0; i < kFields; ++i)
    std::printf(",w%zu", i);
  std::printf("\n");
  for (const auto& [date, item] : items) {
    int32_t words[kFields];
    std::memcpy(words, &item, sizeof(words));
    std::printf("%d", date);
    for (int32_t w : words)
      std::printf(",%d", w);
    std::printf("\n");
  }
}

template <class Rsp>
class ZbPrinter : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void On(int flag, const Rsp& rsp) {
    done = true;
    ok = flag;
    PrintItemCsv(rsp.items);
  }
  bool done = false;
  int ok = 0;
};

struct ZbKind {
  const char* kind;
  const char* prefix;
};

template <class Rsp, class Task, class Signal>
int RunZbKind(Signal& signal,
              Task task,
              const std::string& name,
              int stock,
              LocalSim& sim,
              const std::string& user) {
  RunLoop loop;
  ZbPrinter<Rsp> printer;
  signal.connect(&printer, &ZbPrinter<Rsp>::On);
  HttpRequestFileInfo request;
  request.url =
      sysapi::Utf8ToWide("http://127.0.0.1:" + std::to_string(sim.http_port()) + "/zb/" + name);
  request.fileName = sysapi::Utf8ToWide(name);
  request.localPath = sysapi::Utf8ToWide(user + "/work/zb/" + name);
  const std::wstring cdn = sysapi::Utf8ToWide("127.0.0.1:" + std::to_string(sim.http_port()));
  const std::wstring source = sysapi::Utf8ToWide("127.0.0.1:" + std::to_string(sim.source_port()));
  task(request, stock, cdn, source);
  loop.RunPending();
  if (!printer.done) {
    std::fprintf(stderr, "wapi_cli: no result\n");
    return 1;
  }
  return printer.ok == 1 ? 0 : 1;
}

int RunZb(const std::string& kind, int stock) {
  RunDir dir;
  if (dir.path.empty() || !MakeFixtures(dir.path + "/fx", stock)) {
    std::fprintf(stderr, "wapi_cli: cannot make the fixtures\n");
    return 2;
  }
  DataWapi* wapi = DataWapi::GetInstance();
  auto& common = data_wapi_signal::GetCommonSignals();
  const std::string sid = std::to_string(stock);
  struct Row {
    const char* kind;
    std::string name;
  };
  const std::map<std::string, std::string> names = {
      {"foreign", "foreign_data_" + sid + "_0.dat.gz"},
      {"margin", "margin_data_" + sid + "_0.dat.gz"},
      {"shx", "shx_" + sid + "_0.dat.gz"},
      {"ci", "ci_" + sid + "_0.dat.gz"},
      {"gztd", "gztd_" + sid + "_0.dat.gz"},
      {"gzfw", "gzfw_" + sid + "_0.dat.gz"},
      {"pe", "pe_daily.dat.gz"},
      {"gzzz", "gzzz_" + sid + "_0.dat.gz"},
      {"qsqb", "qsqb_" + sid + "_0.dat.gz"},
      {"hcsw", "phcsw_" + sid + "_0.dat.gz"}};
  const auto it = names.find(kind);
  if (it == names.end())
    return Usage();
  const std::string& name = it->second;
  if (!CopyInto(dir.path + "/fx/zb/" + name, dir.path + "/served/http/zb/" + name)) {
    std::fprintf(stderr, "wapi_cli: no fixture %s\n", name.c_str());
    return 2;
  }
  LocalSim sim(dir.path + "/served");
  if (sim.http_port() == 0) {
    std::fprintf(stderr, "wapi_cli: the local web-API server did not start\n");
    return 2;
  }
  const std::string user = dir.path + "/user";
  auto bind = [wapi](auto member) {
    return [wapi, member](const HttpRequestFileInfo& r, int s, const std::wstring& c,
                          const std::wstring& o) { (wapi->*member)(r, s, c, o); };
  };
  int rc = 1;
  if (kind == "foreign")
    rc = RunZbKind<data_wapi_signal::GetZbDataForeignHoldRsp>(
        common.sigGetZbDataForeignHold, bind(&DataWapi::DoGetZbDataForeignHold), name, stock, sim,
        user);
  else if (kind == "margin")
    rc = RunZbKind<data_wapi_signal::GetZbDataMarginDeltaRsp>(
        common.sigGetZbDataMarginDelta, bind(&DataWapi::DoGetZbDataMarginDelta), name, stock, sim,
        user);
  else if (kind == "shx")
    rc = RunZbKind<data_wapi_signal::GetZbDataShxRsp>(
        common.sigGetZbDataShx, bind(&DataWapi::DoGetZbDataShx), name, stock, sim, user);
  else if (kind == "ci")
    rc = RunZbKind<data_wapi_signal::GetZbDataCIRsp>(
        common.sigGetZbDataCI, bind(&DataWapi::DoGetZbDataCI), name, stock, sim, user);
  else if (kind == "gztd")
    rc = RunZbKind<data_wapi_signal::GetZbDataGztdRsp>(
        common.sigGetZbDataGztd, bind(&DataWapi::DoGetZbDataGztd), name, stock, sim, user);
  else if (kind == "gzfw")
    rc = RunZbKind<data_wapi_signal::GetDataGzfwRsp>(
        common.sigGetDataGzfw, bind(&DataWapi::DoGetDataGzfw), name, stock, sim, user);
  else if (kind == "pe")
    rc = RunZbKind<data_wapi_signal::GetDataPEDailyRsp>(
        common.sigGetDataPEDaily,
        [wapi](const HttpRequestFileInfo& r, int, const std::wstring& c, const std::wstring& o) {
          wapi->DoGetDataPEDaily(r, c, o);
        },
        name, stock, sim, user);
  else if (kind == "gzzz")
    rc = RunZbKind<data_wapi_signal::GetZbDataLtmxGzzzRsp>(
        common.sigGetZbDataLtmxGzzz, bind(&DataWapi::DoGetZbDataLtmxGzzz), name, stock, sim, user);
  else if (kind == "qsqb")
    rc = RunZbKind<data_wapi_signal::GetZbDataLtmxQsqbRsp>(
        common.sigGetZbDataLtmxQsqb, bind(&DataWapi::DoGetZbDataLtmxQsqb), name, stock, sim, user);
  else if (kind == "hcsw")
    rc = RunZbKind<data_wapi_signal::GetZbDataHcswRsp>(
        common.sigGetZbDataHcsw, bind(&DataWapi::DoGetZbDataHcsw), name, stock, sim, user);
  return rc;
}

class FilesPrinter : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void On(int flag, data_wapi_signal::FileMap map) {
    done = true;
    ok = flag;
    arrived = std::move(map);
  }
  bool done = false;
  int ok = 0;
  data_wapi_signal::FileMap arrived;
};

// Two files: "SecurityInfo.dat.gz" on the CDN, "ShareChgInfo.dat.gz" only
// at the source; the routes come from the batch's log lines.
int RunFiles() {
  RunDir dir;
  if (dir.path.empty())
    return 2;
  const std::string day = "20261218";
  const std::string served = dir.path + "/served";
  std::error_code ec;
  fs::create_directories(served + "/http/cdn/" + day, ec);
  fs::create_directories(served + "/source", ec);
  const std::map<std::string, std::string> files = {
      {"SecurityInfo.dat.gz", served + "/http/cdn/" + day + "/SecurityInfo.dat.gz"},
      {"ShareChgInfo.dat.gz", served + "/source/ShareChgInfo.dat.gz"}};
  for (const auto& [name, path] : files)
    std::ofstream(path, std::ios::binary) << "data of " << name;
  LocalSim sim(served);
  if (sim.http_port() == 0) {
    std::fprintf(stderr, "wapi_cli: the local web-API server did not start\n");
    return 2;
  }
  setenv("VSKA_USER_DATA_DIR", (dir.path + "/user/").c_str(), 1);
  DataWapi* wapi = DataWapi::GetInstance();
  data_wapi::FileSettings settings;
  settings.source_host = L"127.0.0.1";
  wapi->SetFileSettings(settings);
  wapi->SetQuoteDaySource([] { return 20261218u; });
  wapi->SetFileImporter(
      [](const std::vector<std::string>& names) { return std::vector<bool>(names.size(), true); });
  data_wapi::DataFileList list;
  for (const auto& [name, path] : files) {
    const std::wstring wide = sysapi::Utf8ToWide(name);
    list[wide] = {
        wide, sysapi::Utf8ToWide(miscutil::FileMd5Hex(sysapi::Utf8ToWide(path))),
        sysapi::Utf8ToWide("http://127.0.0.1:" + std::to_string(sim.source_port()) + "/" + name)};
  }
  RunLoop loop;
  FilesPrinter printer;
  data_wapi_signal::GetFilesDownloadedSignal().connect(&printer, &FilesPrinter::On);
  log4cplus::Logger client = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("client"));
  client.setLogLevel(log4cplus::ALL_LOG_LEVEL);
  struct RouteAppender : public log4cplus::Appender {
    ~RouteAppender() override { destructorImpl(); }
    void close() override {}
    void append(const log4cplus::spi::InternalLoggingEvent& event) override {
      const std::string text = event.getMessage();
      const std::string head = "DataWapi::DoGetFile | file:";
      const size_t at = text.find(head);
      if (at == std::string::npos)
        return;
      std::string rest = text.substr(at + head.size());
      const size_t route = rest.find(" route:");
      if (route != std::string::npos)
        std::printf("%s,%s\n", rest.substr(0, route).c_str(), rest.substr(route + 7).c_str());
    }
  };
  client.addAppender(log4cplus::SharedAppenderPtr(new RouteAppender()));
  wapi->DoGetFile(list, sysapi::Utf8ToWide("http://127.0.0.1:" + std::to_string(sim.http_port()) +
                                           "/cdn/$DATE$/$FILENAME$"));
  loop.RunPending();
  std::printf("ok,%d\n", printer.ok);
  return printer.done && printer.ok == 1 ? 0 : 1;
}

// --- call ---------------------------------------------------------------------

// POSTs |order| (JSON) to the local server's control endpoint.
bool SimControl(int port, const std::string& order) {
  std::wstring reply;
  int status = 0;
  AUtil::Net::HeaderMap headers;
  headers["Content-Type"] = "application/json";
  return AUtil::Net::HttpRequestMethod(
             reply, true,
             sysapi::Utf8ToWide("http://127.0.0.1:" + std::to_string(port) + "/__control"),
             sysapi::Utf8ToWide(order), &status, headers, nullptr) &&
         status == 200;
}

// The skin's URL bundle with the service domain on the server's plain
// listener, in the window kit's text table.
bool LoadSimBundle(int port) {
  std::string text;
  if (!sysapi::ReadFileToString(std::string(VSKA_SOURCE_DIR) + "/skin/url_bundle.xml", &text))
    return false;
  text = std::regex_replace(text, std::regex("https://#DOMAINNAME#"), "http://#DOMAINNAME#");
  const std::string head = "<Text id=\"IDR_URL_DOMAIN_NAME1\" value=\"";
  const size_t at = text.find(head);
  if (at != std::string::npos) {
    const size_t from = at + head.size();
    text.replace(from, text.find('"', from) - from, "127.0.0.1:" + std::to_string(port));
  }
  return DuiLib::CResourceManager::GetInstance()->LoadLanguage(sysapi::Utf8ToWide(text).c_str());
}

// The fixtures' codes into the market store.
bool FillMarketStore() {
  std::string text;
  if (!sysapi::ReadFileToString(
          std::string(VSKA_SOURCE_DIR) + "/app/webapi/tests/fixtures/market_codes.json", &text))
    return false;
  Json::Value codes;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &codes, &errors))
    return false;
  for (int market : {0, 1, 8}) {
    data_center::MarketCodesAnswer answer;
    answer.market = static_cast<int16_t>(market);
    answer.fullFlag = 1;
    for (const Json::Value& c : codes) {
      if (c["market"].asInt() != market)
        continue;
      data_center::KeySearchStockInfo info;
      info.code = c["code"].asString();
      info.name = sysapi::Utf8ToGbk(c["name"].asString());
      answer.codes.push_back(info);
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(answer.market, answer);
  }
  return true;
}

int RunCall(const std::string& op,
            const std::vector<std::string>& words,
            const std::string& fixture_case) {
  const wapi_test::CallableOperation* entry = wapi_test::FindCallable(op);
  if (entry == nullptr) {
    std::fprintf(stderr, "wapi_cli: no callable operation %s (wapi_cli call --list)\n", op.c_str());
    return 2;
  }
  wapi_test::CallArgs args;
  std::string error;
  if (!wapi_test::ParseCallArgs(words, &args, &error)) {
    std::fprintf(stderr, "wapi_cli: %s\n", error.c_str());
    return 2;
  }
  RunDir dir;
  if (dir.path.empty())
    return 2;
  LocalSim sim("");
  if (sim.http_port() == 0) {
    std::fprintf(stderr, "wapi_cli: the local web-API server did not start\n");
    return 2;
  }
  setenv("VSKA_USER_DATA_DIR", (dir.path + "/user/").c_str(), 1);
  if (!LoadSimBundle(sim.http_port()) || !FillMarketStore()) {
    std::fprintf(stderr, "wapi_cli: cannot read the URL bundle or the fixtures' codes\n");
    return 2;
  }
  SignedInUser* user = SignedInUser::GetInstance();
  const std::wstring domain = sysapi::Utf8ToWide("127.0.0.1:" + std::to_string(sim.http_port()));
  user->SetWebDomain(domain);
  user->SetServiceDomains({domain});
  DataWapi* wapi = DataWapi::GetInstance();
  // The server's plain listener stands in for the chosen quote server.
  wapi->SetQuoteServerSource([] { return std::wstring(L"127.0.0.1"); });
  data_wapi::QuoteServiceSettings service;
  service.port = sim.http_port();
  wapi->SetQuoteServiceSettings(service);
  // The operation's URL answers with its fixture, when it has one.
  std::string route;
  for (const data_wapi::OperationInfo& info : data_wapi::Operations()) {
    if (op == info.name)
      route = *info.url_key != '\0' ? std::string("/") + info.url_key : "/10021/562/*";
  }
  const std::string fixture = op + "/" + fixture_case;
  std::error_code ec;
  if (fs::exists(std::string(VSKA_SOURCE_DIR) + "/app/webapi/tests/fixtures/" + fixture + ".json",
                 ec)) {
    Json::Value order;
    order["route"] = route;
    order["fixture"] = fixture;
    if (!SimControl(sim.http_port(), Json::FastWriter().write(order))) {
      std::fprintf(stderr, "wapi_cli: the local web-API server took no route\n");
      return 2;
    }
  } else if (fixture_case != "ok") {
    std::fprintf(stderr, "wapi_cli: no fixture %s\n", fixture.c_str());
    return 2;
  }
  RunLoop loop;
  wapi_test::ResultCatcher catcher(op);
  const int64_t id = wapi_test::SendOperation(op, args, &error);
  if (id == 0) {
    std::fprintf(stderr, "wapi_cli: %s\n", error.c_str());
    return 2;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<wapi_test::CallResult> results;
  while ((results = catcher.ResultsOf(id)).empty() && std::chrono::steady_clock::now() < deadline) {
    loop.RunPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (results.empty()) {
    std::fprintf(stderr, "wapi_cli: no result of %s within 10 s\n", op.c_str());
    return 1;
  }
  std::printf("ok %d\n%s", results[0].flag, results[0].text.c_str());
  return results[0].flag == 1 ? 0 : 1;
}

// The bundle's text, read as the skin loader reads a loose copy.
bool LoadBundle(const std::string& path) {
  std::string bytes;
  if (!sysapi::ReadFileToString(path, &bytes) || bytes.empty())
    return false;
  const std::wstring text = app_main_frame::DecodeLooseBundle(bytes);
  return DuiLib::CResourceManager::GetInstance()->LoadLanguage(text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "call") {
    if (argc == 3 && std::string(argv[2]) == "--list") {
      for (const wapi_test::CallableOperation& op : wapi_test::CallableOperations())
        std::printf("%s\n", op.Usage().c_str());
      return 0;
    }
    if (argc < 3)
      return Usage();
    const std::string op = argv[2];
    std::vector<std::string> words;
    std::string fixture_case = "ok";
    bool sim = false;
    for (int i = 3; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--sim")
        sim = true;
      else if (arg == "--case" && i + 1 < argc)
        fixture_case = argv[++i];
      else
        words.push_back(arg);
    }
    if (!sim)
      return Usage();  // Only the local server is served for now.
    log4cplus::Initializer log_setup;
    log4cplus::Logger::getRoot().addAppender(
        log4cplus::SharedAppenderPtr(new log4cplus::NullAppender()));
    qnet::GetQnetFactory()->Init();
    const int rc = RunCall(op, words, fixture_case);
    std::fflush(stdout);
    DataWapi::GetInstance()->Stop();
    qnet::GetQnetFactory()->UnInit();
    qnet::DestoryFactory();
    return rc;
  }
  if (argc >= 2 && (std::string(argv[1]) == "zb" || std::string(argv[1]) == "files")) {
    std::string kind;
    long stock = 100600000;
    bool sim = false;
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--kind" && i + 1 < argc)
        kind = argv[++i];
      else if (arg == "--stock" && i + 1 < argc)
        stock = std::strtol(argv[++i], nullptr, 10);
      else if (arg == "--sim")
        sim = true;
      else
        return Usage();
    }
    if (!sim)
      return Usage();  // Only the local server is served for now.
    log4cplus::Initializer log_setup;
    log4cplus::Logger::getRoot().addAppender(
        log4cplus::SharedAppenderPtr(new log4cplus::NullAppender()));
    qnet::GetQnetFactory()->Init();
    const int rc = std::string(argv[1]) == "zb" ? RunZb(kind, static_cast<int>(stock)) : RunFiles();
    std::fflush(stdout);
    DataWapi::GetInstance()->Stop();
    qnet::GetQnetFactory()->UnInit();
    qnet::DestoryFactory();
    return rc;
  }
  if (argc < 2 || std::string(argv[1]) != "probe")
    return Usage();
  std::string bundle, ca_bundle, store;
  long connect_ms = 0;
  bool verbose = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc)
        return false;
      *out = argv[++i];
      return true;
    };
    std::string number;
    if (arg == "--bundle" && value(&bundle)) {
    } else if (arg == "--ca-bundle" && value(&ca_bundle)) {
    } else if (arg == "--system-store" && value(&store)) {
    } else if (arg == "--connect-timeout-ms" && value(&number)) {
      connect_ms = std::strtol(number.c_str(), nullptr, 10);
    } else if (arg == "--verbose") {
      verbose = true;
    } else {
      return Usage();
    }
  }
  if (bundle.empty())
    return Usage();
  // The program's folder functions make the installation folder current:
  // the paths are taken absolute first.
  for (std::string* path : {&bundle, &ca_bundle, &store}) {
    if (path->empty())
      continue;
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path->c_str(), nullptr), &std::free);
    if (!real) {
      std::fprintf(stderr, "wapi_cli: no such file %s\n", path->c_str());
      return 2;
    }
    *path = real.get();
  }

  log4cplus::Initializer log_setup;
  // The network runtime's own lines are not the probe's.
  log4cplus::Logger::getRoot().addAppender(
      log4cplus::SharedAppenderPtr(new log4cplus::NullAppender()));
  if (verbose) {
    log4cplus::Logger client = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("client"));
    client.addAppender(log4cplus::SharedAppenderPtr(new log4cplus::ConsoleAppender(true)));
    client.setLogLevel(log4cplus::ALL_LOG_LEVEL);
  }
  if (!LoadBundle(bundle)) {
    std::fprintf(stderr, "wapi_cli: cannot read the URL bundle %s\n", bundle.c_str());
    return 2;
  }
  if (!ca_bundle.empty())
    qnet::http::SetCertificateBundlePath(ca_bundle);
  if (!store.empty())
    qnet::http::SetSystemStorePath(store);
  if (connect_ms > 0)
    qnet::http::SetConnectTimeoutMs(connect_ms);
  qnet::GetQnetFactory()->Init();

  DataWapi* wapi = DataWapi::GetInstance();
  const bool chosen = wapi->TestDomainName();
  const SignedInUser::WebAccess access = SignedInUser::GetInstance()->GetWebAccess();
  std::printf("domain: %s\n", sysapi::WideToUtf8(access.domain).c_str());
  std::printf("certificate source: %s\n",
              access.use_ca_file ? "bundle cacert.pem" : "system store");
  std::fflush(stdout);
  wapi->Stop();
  qnet::GetQnetFactory()->UnInit();
  qnet::DestoryFactory();
  return chosen ? 0 : 1;
}
