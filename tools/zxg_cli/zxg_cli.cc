// zxg_cli: the watchlist centre from the command line, against a user
// centre (tools/wapi_sim) over plain HTTP.
//
//   zxg_cli --appdata DIR --server URL --user NAME [--token T] [--guest]
//           [--ack-fd N] [--die-at-statement N] SCRIPT
//
// SCRIPT is a file ("-": standard input) of lines, each run to its end (the
// answer applied, the request lane empty) before the next:
//   signin NAME [guest]         sign in again (another account)
//   download                    the groups, then the whole list
//   add MARKET CODE GROUP       add a stock (server first)
//   del MARKET CODE             delete a stock from every group
//   delgroup MARKET CODE GROUP  delete from one group (local first)
//   move MARKET CODE FROM TO    move between groups
//   top MARKET CODE GROUP       move to the top of the group
//   control JSON                POST JSON to the server's /__control
//   print                       groups, rows and a dump of the file
// A line ending in " &" is not waited for (its answer may arrive during
// the next line).
// With --ack-fd, each change the centre has committed is written to that
// descriptor as "ack <line number>\n" once the line is done. With
// --die-at-statement, the process ends itself with SIGKILL when it is about
// to run its N-th SQL statement (the crash tests' kill point).
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <log4cplus/appender.h>
#include <log4cplus/initializer.h>
#include <log4cplus/logger.h>
#include <log4cplus/nullappender.h>

#include "app/webapi/data_wapi.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/app_loops.h"
#include "base/logic_thread.h"
#include "base/message_loop.h"
#include "base/thread.h"
#include "platform/duikit/resource_manager.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"
#include "qnet/autil_net.h"
#include "qnet/qnet_factory.h"
#include "qnet/signed_in_user.h"

namespace {

uint64_t g_die_at = 0;

void DieAt(uint64_t count) {
  if (g_die_at != 0 && count >= g_die_at)
    ::kill(::getpid(), SIGKILL);
}

int Usage() {
  std::fprintf(stderr,
               "usage: zxg_cli --appdata DIR --server URL --user NAME [--token T] [--guest] "
               "[--ack-fd N] [--die-at-statement N] SCRIPT\n");
  return 2;
}

// The URL bundle of the watchlist keys on |server|.
bool LoadBundle(const std::wstring& server) {
  struct Key {
    const wchar_t* key;
    const wchar_t* query;
  };
  const std::wstring common =
      L"PRODUCTID=$PRODUCTID$&amp;CLIENTVERSION=$CLIENTVERSION$&amp;VERSIONCODE=$VERSIONCODE$";
  const Key keys[] = {
      {L"IDR_URL_GET_ALL_ZXG_LIST", L""},
      {L"IDR_URL_GET_ZXG_LIST", L"&amp;GROUPID=$GROUPID$"},
      {L"IDR_URL_ADD_ZXG_TO_GROUP", nullptr},
      {L"IDR_URL_DELETE_ZXG", L"&amp;STOCKCODE=$STOCKCODE$"},
      {L"IDR_URL_SORT_GROUP_ZXG", nullptr},
      {L"IDR_URL_GET_ZXG_GROUP", L""},
      {L"IDR_URL_EDIT_ZXG_GROUP", nullptr},
      {L"IDR_URL_DELETE_ZXG_GROUP", nullptr},
      {L"IDR_URL_DELETE_ZXG_FROM_GROUP", nullptr},
      {L"IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS",
       L"&amp;STOCKCODE=$STOCKCODE$&amp;DELGROUPID=$DELGROUPID$&amp;ADDGROUPID=$ADDGROUPID$"},
  };
  std::wstring xml = L"<Language>";
  for (const Key& k : keys) {
    xml += L"<Text id=\"" + std::wstring(k.key) + L"\" value=\"" + server + L"/" + k.key +
           (k.query ? L"?" + common + k.query : L"") + L"\"/>";
  }
  xml += L"</Language>";
  return DuiLib::CResourceManager::GetInstance()->LoadLanguage(xml.c_str());
}

class Cli {
 public:
  Cli(std::wstring server, int ack_fd) : server_(std::move(server)), ack_fd_(ack_fd) {
    if (!logic_.Start()) {
      std::fprintf(stderr, "zxg_cli: the logic thread did not start\n");
      std::exit(1);
    }
    data_center::AppLoops::Publish(&loop_, logic_.message_loop_proxy());
  }
  ~Cli() {
    data_center::AppLoops::Clear();
    logic_.Stop();
  }

  // Runs the UI loop until the centre is idle (nothing pending, nothing in
  // the lane) or 20 s pass; a sign-in that has not made the centre ready
  // within 15 s has failed (on a loaded machine under the sanitizers the
  // first answers took more than the 3 s once allowed).
  bool Settle() {
    ZxgMgrCenter* c = ZxgMgrCenter::GetInstance();
    const auto start = std::chrono::steady_clock::now();
    const auto waited = [&start] { return std::chrono::steady_clock::now() - start; };
    while (waited() < std::chrono::seconds(20)) {
      loop_.PostTask(new async_task::ThreadQuitTask(), 10);
      loop_.Run();
      c->CheckTimeouts();
      if (c->ready() && !c->mutation_in_flight() && c->queued_mutations() == 0 &&
          c->pending_list_id() == 0 && c->pending_group_id() == 0)
        return true;
      if (!c->ready() && waited() > std::chrono::seconds(15))
        return false;
    }
    return false;
  }

  void Ack(int line) {
    if (ack_fd_ < 0)
      return;
    const std::string text = "ack " + std::to_string(line) + "\n";
    if (::write(ack_fd_, text.data(), text.size()) < 0)
      std::perror("zxg_cli: ack");
  }

  bool Control(const std::string& json) {
    HttpRequestInfo r;
    r.url = server_ + L"/__control";
    r.body = sysapi::Utf8ToWide(json);
    r.headers["Content-Type"] = "application/json";
    std::wstring reply;
    int status = 0;
    return AUtil::Net::HttpRequestMethod(reply, true, r.url, r.body, &status, r.headers) &&
           status == 200;
  }

 private:
  std::wstring server_;
  int ack_fd_;
  async_task::MessageLoop loop_;
  CLogicThread logic_;
};

void SetAccount(const std::wstring& user, const std::wstring& token, bool guest) {
  SignedInUser::Account account;
  account.currentUserId = user;
  account.accountText = user;
  account.centralToken = guest ? L"" : token;
  account.productId = 1;
  account.loginStatus = guest ? 7 : 5;
  SignedInUser::GetInstance()->SetAccount(account);
}

void Print() {
  ZxgMgrCenter* c = ZxgMgrCenter::GetInstance();
  for (const ZxgPlateInfo& p : c->plate_list) {
    std::printf("group %d %s server=%s\n", p.id, sysapi::WideToUtf8(p.name).c_str(),
                c->server_group_ids.count(p.id) ? c->server_group_ids[p.id].c_str() : "");
    for (const ZxgStockRecord& r : ZxgGroupStore::GetGroup(p.id).rows())
      std::printf("  row %d %s %.2f\n", r.market, sysapi::WideToUtf8(r.code).c_str(), r.newprice);
  }
  SQLite3DB db;
  try {
    db.open(c->DatabasePath().c_str());
    SQLite3Query q = db.execQuery(
        "select groupid,stock,status,updatestatus from newplate order by groupid,rowid;");
    for (; !q.eof(); q.nextRow())
      std::printf("file newplate %s %s %s %s\n", q.fieldValue(0), q.fieldValue(1), q.fieldValue(2),
                  q.fieldValue(3));
    q.finalize();
    SQLite3Query g = db.execQuery(
        "select id,name,status,servergroupid from newplatesinfo "
        "order by rowid;");
    for (; !g.eof(); g.nextRow())
      std::printf("file newplatesinfo %s %s %s %s\n", g.fieldValue(0), g.fieldValue(1),
                  g.fieldValue(2), g.fieldValue(3));
  } catch (const SQLite3Exception& e) {
    std::printf("file error %d %s\n", e.errorCode(), e.errorMessage());
  }
  db.close();
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string appdata, server, user, token, script;
  bool guest = false;
  int ack_fd = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc)
        return false;
      *out = argv[++i];
      return true;
    };
    std::string number;
    if (arg == "--appdata" && value(&appdata)) {
    } else if (arg == "--server" && value(&server)) {
    } else if (arg == "--user" && value(&user)) {
    } else if (arg == "--token" && value(&token)) {
    } else if (arg == "--guest") {
      guest = true;
    } else if (arg == "--ack-fd" && value(&number)) {
      ack_fd = std::atoi(number.c_str());
    } else if (arg == "--die-at-statement" && value(&number)) {
      g_die_at = std::strtoull(number.c_str(), nullptr, 10);
    } else if (script.empty() && arg.rfind("--", 0) != 0) {
      script = arg;
    } else {
      return Usage();
    }
  }
  if (appdata.empty() || server.empty() || user.empty() || script.empty())
    return Usage();
  if (token.empty())
    token = "token-" + user;

  log4cplus::Initializer log_setup;
  log4cplus::Logger::getRoot().addAppender(
      log4cplus::SharedAppenderPtr(new log4cplus::NullAppender()));
  qnet::GetQnetFactory()->Init();
  if (g_die_at)
    SQLite3DB::SetStatementHookForTesting(&DieAt);

  int rc = 0;
  {
    const std::wstring wserver = sysapi::Utf8ToWide(server);
    LoadBundle(wserver);
    Cli cli(wserver, ack_fd);
    ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
    center->SetAppDataDir(sysapi::Utf8ToWide(appdata) + L"/");
    SetAccount(sysapi::Utf8ToWide(user), sysapi::Utf8ToWide(token), guest);
    if (!center->SignIn(sysapi::Utf8ToWide(user), guest) || !cli.Settle()) {
      std::fprintf(stderr, "zxg_cli: sign-in failed\n");
      rc = 1;
    }
    std::ifstream file;
    std::istream* in = &std::cin;
    if (script != "-") {
      file.open(script);
      in = &file;
    }
    std::string line;
    int number = 0;
    while (rc == 0 && std::getline(*in, line)) {
      ++number;
      bool wait = true;
      if (line.size() >= 2 && line.compare(line.size() - 2, 2, " &") == 0) {
        wait = false;
        line.resize(line.size() - 2);
      }
      std::istringstream words(line);
      std::string verb;
      words >> verb;
      int market = 0, a = 0, b = 0;
      std::string code;
      bool changes = true;
      if (verb.empty() || verb[0] == '#') {
        continue;
      } else if (verb == "signin") {
        std::string name, kind;
        words >> name >> kind;
        const bool as_guest = kind == "guest";
        SetAccount(sysapi::Utf8ToWide(name), sysapi::Utf8ToWide("token-" + name), as_guest);
        center->SignIn(sysapi::Utf8ToWide(name), as_guest);
      } else if (verb == "download") {
        center->GetZxgGroupFromServer();
      } else if (verb == "add" && (words >> market >> code >> a)) {
        center->AddToZxg(static_cast<short>(market), sysapi::Utf8ToWide(code), a, false);
      } else if (verb == "del" && (words >> market >> code)) {
        center->DelFromZxg(static_cast<short>(market), sysapi::Utf8ToWide(code), 0);
      } else if (verb == "delgroup" && (words >> market >> code >> a)) {
        center->DelFromPlateBatch(
            {ZxgStockRecord(static_cast<short>(market), sysapi::Utf8ToWide(code), 0.0)}, a);
      } else if (verb == "move" && (words >> market >> code >> a >> b)) {
        center->MoveZXGToPlateBatch(
            {ZxgStockRecord(static_cast<short>(market), sysapi::Utf8ToWide(code), 0.0)}, b, a);
      } else if (verb == "top" && (words >> market >> code >> a)) {
        center->MoveToTop(static_cast<short>(market), sysapi::Utf8ToWide(code), a);
      } else if (verb == "control") {
        const std::string json = line.substr(line.find(' ') + 1);
        changes = false;
        if (!cli.Control(json))
          std::fprintf(stderr, "zxg_cli: control refused: %s\n", json.c_str());
      } else if (verb == "print") {
        changes = false;
        Print();
      } else {
        std::fprintf(stderr, "zxg_cli: line %d not understood: %s\n", number, line.c_str());
        rc = 2;
        break;
      }
      if (changes && !wait)
        continue;
      if (changes && !cli.Settle()) {
        std::fprintf(stderr, "zxg_cli: line %d did not settle\n", number);
        rc = 1;
        break;
      }
      if (changes)
        cli.Ack(number);
    }
    center->Exit();
  }
  DataWapi::GetInstance()->Stop();
  qnet::GetQnetFactory()->UnInit();
  qnet::DestoryFactory();
  return rc;
}
