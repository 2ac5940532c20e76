// The watchlist against the user centre of tools/wapi_sim through the real
// web API client, by way of tools/zxg_cli: scripted answers, and the kill
// loop (the child is killed at random moments and at the n-th SQL
// statement; every acknowledged change must be in the file after it).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/zxg/tests/zxg_test_util.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"

#ifndef VSKA_SOURCE_DIR
#error "VSKA_SOURCE_DIR must name the source tree"
#endif
#ifndef VSKA_ZXG_CLI
#error "VSKA_ZXG_CLI must name the zxg_cli program"
#endif

namespace {

using zxg_test::TempDir;

// The local web-API server on plain HTTP, stopped by the destructor.
class Sim {
 public:
  // Returns once the server has printed its port. The pipe |in| becomes the child's standard input
  // and |out| its output. When a pipe cannot be made, or the child ends without a PORT line, port_
  // stays 0, which each test checks before it goes on.
  Sim() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      // While the child held a write end of its own input, it could not see that input end.
      close(in[1]);
      close(out[0]);
      const std::string fixtures = std::string(VSKA_SOURCE_DIR) + "/app/webapi/tests/fixtures";
      const std::string script = std::string(VSKA_SOURCE_DIR) + "/tools/wapi_sim/wapi_sim.py";
      execlp("python3", "python3", script.c_str(), "--fixtures", fixtures.c_str(), nullptr);
      // _exit leaves alone the buffers and exit handlers copied from the test program; it is
      // reached only when exec failed.
      _exit(127);
    }
    close(in[0]);
    // With this copy open, fgets would wait without end for a child that had died.
    close(out[1]);
    stdin_ = in[1];
    FILE* f = fdopen(out[0], "r");
    char line[256];
    while (f && std::fgets(line, sizeof(line), f)) {
      if (std::sscanf(line, "PORT %d", &port_) == 1)
        break;
    }
    // Kept open, because a server writing to a pipe without a reader would be stopped by SIGPIPE.
    out_ = f;
  }
  ~Sim() {
    if (stdin_ >= 0)
      close(stdin_);
    // pid_ is -1 when no child was made, and kill with -1 would signal all processes this user may
    // signal. The wait that follows collects the child, so no zombie stays behind.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (out_)
      std::fclose(out_);
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int port_ = 0;
  FILE* out_ = nullptr;
};

// One server for all tests, started by the first call; a function's static is set up once even
// when threads call together. Since its state outlives a test, each test signs in under user names
// of its own.
Sim& SharedSim() {
  static Sim* sim = new Sim();
  return *sim;
}

struct CliRun {
  int status = 0;  // waitpid status.
  std::string out;
  // Script line numbers in the order the child reported them. A pipe that could not be made leaves
  // this empty and |status| 0.
  std::vector<int> acks;
};

// Runs zxg_cli over |script|; |kill_after_ms| > 0 kills it then,
// |die_at| > 0 makes it kill itself at that statement.
CliRun RunCli(const std::string& appdata,
              const std::string& user,
              const std::string& script,
              int kill_after_ms = 0,
              uint64_t die_at = 0,
              const std::string& token = "") {
  // Named after the user, so that children running side by side do not overwrite each other's
  // script.
  const std::string script_path = appdata + "/" + user + ".script";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the fork.
  std::ofstream(script_path) << script;
  int ack[2], out[2];
  CliRun run;
  if (pipe(ack) != 0 || pipe(out) != 0)
    return run;
  // Everything the child needs is made before the fork: the tests run
  // several children from threads, and a forked child may only exec.
  const std::string fd = std::to_string(ack[1]);
  const std::string die = std::to_string(die_at);
  const std::string server = SharedSim().url();
  const std::string tok = token.empty() ? "token-" + user : token;
  const pid_t pid = fork();
  if (pid == 0) {
    // Only standard output is redirected. The write end of |ack| keeps its number across the exec,
    // and --ack-fd tells the program which number that is.
    dup2(out[1], 1);
    close(ack[0]);
    close(out[0]);
    execl(VSKA_ZXG_CLI, VSKA_ZXG_CLI, "--appdata", appdata.c_str(), "--server", server.c_str(),
          "--user", user.c_str(), "--token", tok.c_str(), "--ack-fd", fd.c_str(),
          "--die-at-statement", die.c_str(), script_path.c_str(), nullptr);
    _exit(127);
  }
  // The loop below runs until both pipes end, which cannot happen while this process holds a write
  // end.
  close(ack[1]);
  close(out[1]);
  const auto start = std::chrono::steady_clock::now();
  std::string acks;
  bool killed = false;
  // Both pipes are read in one loop, so the child cannot get stuck on a full one while the other
  // is waited for.
  pollfd fds[2] = {{ack[0], POLLIN, 0}, {out[0], POLLIN, 0}};
  int open_fds = 2;
  while (open_fds > 0) {
    int wait_ms = 100;
    if (kill_after_ms > 0 && !killed) {
      const int elapsed = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - start)
                                               .count());
      if (elapsed >= kill_after_ms) {
        // Reading goes on after the kill: what the child wrote before it died stays in the pipe,
        // and an acknowledgement lost here would weaken the check of the file.
        kill(pid, SIGKILL);
        killed = true;
      } else {
        // Wakes poll at the moment of the kill: with a kill at 250 ms and 180 ms gone, it waits at
        // most 70.
        wait_ms = kill_after_ms - elapsed;
      }
    }
    if (poll(fds, 2, wait_ms) <= 0)
      continue;
    for (pollfd& p : fds) {
      if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP)))
        continue;
      char buf[4096];
      const ssize_t n = read(p.fd, buf, sizeof(buf));
      if (n <= 0) {
        close(p.fd);
        // poll skips an entry with a negative descriptor, so the other pipe can be read to its end
        // alone.
        p.fd = -1;
        --open_fds;
        continue;
      }
      (p.fd == ack[0] ? acks : run.out).append(buf, static_cast<size_t>(n));
    }
  }
  waitpid(pid, &run.status, 0);
  int line = 0;
  for (size_t at = 0; (at = acks.find("ack ", at)) != std::string::npos; at += 4) {
    // A record cut off before its number does not count as an acknowledgement.
    if (std::sscanf(acks.c_str() + at, "ack %d", &line) == 1)
      run.acks.push_back(line);
  }
  return run;
}

std::string UserDir(const std::string& appdata, const std::string& user) {
  // The folder name: Base64 of the GBK name, "/" as "_".
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Three bytes make 24 bits, taken as four groups of six from the top: "dem" gives "ZGVt".
  for (; i + 2 < user.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(user[i]) << 16) |
                       (static_cast<unsigned char>(user[i + 1]) << 8) |
                       static_cast<unsigned char>(user[i + 2]);
    for (int s = 18; s >= 0; s -= 6)
      out += kAlphabet[(v >> s) & 63];
  }
  // One byte left over gives two letters and "==", two give three letters and "=". For "demo" the
  // last "o" gives "bw==", so the folder is work/ZGVtbw==/.
  if (i < user.size()) {
    unsigned v = static_cast<unsigned char>(user[i]) << 16;
    if (i + 1 < user.size())
      v |= static_cast<unsigned char>(user[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < user.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  // A "/" inside the name would split it into two folders.
  for (char& c : out) {
    if (c == '/')
      c = '_';
  }
  return appdata + "/work/" + out + "/";
}

// Live (group, stock) rows of a file; |ok| false when it is damaged.
std::set<std::string> LiveRows(const std::string& path, bool* ok) {
  std::set<std::string> rows;
  *ok = true;
  // A child killed before it made the file has damaged nothing: no rows, and |ok| stays true.
  if (access(path.c_str(), F_OK) != 0)
    return rows;
  SQLite3DB db;
  try {
    db.open(path.c_str());
    // SQLite undoes a transaction cut off by the kill when the file is next read, so this judges
    // the recovered state. A whole file gives the single row "ok".
    SQLite3Query check = db.execQuery("PRAGMA integrity_check;");
    *ok = !check.eof() && std::string(check.fieldValue(0)) == "ok";
    check.finalize();
    // The kill can also fall between the making of the file and that of its table.
    if (db.tableExists("newplate")) {
      // Rows with status '1' are not live and are left out. A row reads as group, colon, market
      // digit and code: "0:1600101" is 600101 of market 1 in group 0.
      SQLite3Query q = db.execQuery("select groupid, stock from newplate where status != '1';");
      for (; !q.eof(); q.nextRow())
        rows.insert(std::string(q.fieldValue(0)) + ":" + q.fieldValue(1));
    }
  } catch (const SQLite3Exception& e) {
    *ok = false;
  }
  db.close();
  return rows;
}

TEST(ZxgSimTest, DemoUserSeesBothSeededGroups) {
  ASSERT_GT(SharedSim().port(), 0);
  TempDir dir;
  const CliRun run = RunCli(dir.path(), "demo", "print\n", 0, 0, "sim-user-token");
  // Asked first, because the exit status means nothing for a child ended by a signal.
  ASSERT_TRUE(WIFEXITED(run.status)) << run.out;
  EXPECT_EQ(0, WEXITSTATUS(run.status)) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("group 0 默认")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("group 1 科技")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("row 1 600003")) << run.out;
}

// Scripted refusals and faults change nothing; the next request works.
TEST(ZxgSimTest, RefusalsAndFaultsLeaveTheWatchlistAsItWas) {
  ASSERT_GT(SharedSim().port(), 0);
  TempDir dir;
  // Each control line scripts one answer for the next request to its path: a refusal by status, an
  // HTTP error, then broken JSON for the group download. So 600011 and 600012 must be missing,
  // while 600010 and the later 600013 stay.
  const std::string script =
      "add 1 600010 0\n"
      "control {\"zxg\": {\"script\": [{\"path\": \"/IDR_URL_ADD_ZXG_TO_GROUP\", \"status\": "
      "\"400003\"}]}}\n"
      "add 1 600011 0\n"
      "control {\"zxg\": {\"script\": [{\"path\": \"/IDR_URL_ADD_ZXG_TO_GROUP\", \"http\": "
      "500}]}}\n"
      "add 1 600012 0\n"
      "control {\"zxg\": {\"script\": [{\"path\": \"/IDR_URL_GET_ZXG_GROUP\", \"bad_json\": "
      "true}]}}\n"
      "download\n"
      "add 1 600013 0\n"
      "print\n";
  const CliRun run = RunCli(dir.path(), "refusals", script);
  ASSERT_TRUE(WIFEXITED(run.status)) << run.out;
  EXPECT_EQ(0, WEXITSTATUS(run.status)) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("row 1 600010"));
  EXPECT_EQ(std::string::npos, run.out.find("row 1 600011"));
  EXPECT_EQ(std::string::npos, run.out.find("row 1 600012"));
  EXPECT_NE(std::string::npos, run.out.find("row 1 600013"));
}

// Signing in as B with A's add still unanswered: nothing of A reaches B.
TEST(ZxgSimTest, SwitchingAccountsKeepsTheirFilesApart) {
  ASSERT_GT(SharedSim().port(), 0);
  TempDir dir;
  // The delay keeps the first account's add unanswered, and the "&" lets the script go on to the
  // sign-in without waiting for it.
  const std::string script =
      "control {\"zxg\": {\"script\": [{\"path\": \"/IDR_URL_ADD_ZXG_TO_GROUP\", \"delay_ms\": "
      "300}]}}\n"
      "add 1 600020 0 &\n"
      "signin bob\n"
      "print\n";
  const CliRun run = RunCli(dir.path(), "alice2", script);
  ASSERT_TRUE(WIFEXITED(run.status)) << run.out;
  EXPECT_EQ(std::string::npos, run.out.find("600020")) << run.out;
  bool ok = false;
  // The first account's own file is checked as well: the add was not acknowledged before the
  // switch and is not written there either.
  EXPECT_TRUE(LiveRows(UserDir(dir.path(), "alice2") + "custom.dat", &ok).empty());
  EXPECT_TRUE(ok);
}

// The kill loop: 200 children, each killed at a random moment or at a
// random statement while it adds and deletes; after each, the file is
// whole and holds the state after the last acknowledged line or the next.
TEST(ZxgSimTest, KillLoopLosesNoAcknowledgedChange) {
  ASSERT_GT(SharedSim().port(), 0);
  TempDir dir;
  const std::string script =
      "add 1 600101 0\nadd 1 600102 0\nadd 1 600103 0\ndel 1 600101\nadd 1 600104 0\n";
  // The live rows after each line.
  const std::vector<std::set<std::string>> model = {
      {},
      {"0:1600101"},
      {"0:1600101", "0:1600102"},
      {"0:1600101", "0:1600102", "0:1600103"},
      {"0:1600102", "0:1600103"},
      {"0:1600102", "0:1600103", "0:1600104"},
  };
  // A fixed seed gives the same plan in each run; where a timed kill lands still depends on the
  // machine.
  std::mt19937 rng(20261219);
  const int rounds = 200;
  struct Round {
    bool by_statement = false;
    int kill_after_ms = 0;
    uint64_t die_at = 0;
    CliRun run;
  };
  std::vector<Round> plan(rounds);
  for (int round = 0; round < rounds; ++round) {
    // Even rounds die at statement 1 to 160, odd ones after 20 to 419 ms. The unused value is 0,
    // which RunCli takes as "no kill of this kind".
    plan[round].by_statement = round % 2 == 0;
    plan[round].kill_after_ms = plan[round].by_statement ? 0 : 20 + rng() % 400;
    plan[round].die_at = plan[round].by_statement ? 1 + rng() % 160 : 0;
  }
  // Four children at a time; each its own account.
  std::atomic<int> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&] {
      // fetch_add gives each round to one thread, which writes only its own element of |plan|. The
      // vector keeps its size meanwhile, so no lock is needed.
      for (int round; (round = next.fetch_add(1)) < rounds;) {
        plan[round].run = RunCli(dir.path(), "kill" + std::to_string(round), script,
                                 plan[round].kill_after_ms, plan[round].die_at);
      }
    });
  }
  for (std::thread& t : workers)
    t.join();
  int finished = 0, killed = 0;
  for (int round = 0; round < rounds; ++round) {
    const CliRun& run = plan[round].run;
    const std::string user = "kill" + std::to_string(round);
    const size_t acked = run.acks.size();
    ASSERT_LE(acked, 5u);
    // The lines must be acknowledged as 1, 2, 3 without a gap; only then is their number also the
    // index into |model|.
    for (size_t i = 0; i < acked; ++i)
      ASSERT_EQ(static_cast<int>(i) + 1, run.acks[i]);
    bool ok = false;
    const std::set<std::string> live = LiveRows(UserDir(dir.path(), user) + "custom.dat", &ok);
    ASSERT_TRUE(ok) << "round " << round;
    const bool as_acked = live == model[acked];
    // The kill can fall after a change is stored and before it is reported. With three lines
    // acknowledged, the file may hold three stocks or already lack 600101. The test for 5 keeps
    // the index inside |model|.
    const bool one_more = acked < 5 && live == model[acked + 1];
    ASSERT_TRUE(as_acked || one_more) << "round " << round << " acked " << acked;
    if (WIFSIGNALED(run.status))
      ++killed;
    else
      ++finished;
  }
  // Children that finish before their kill prove little, so more than 50 of the 200 must have died
  // by a signal.
  EXPECT_GT(killed, rounds / 4);
  std::printf("kill loop: %d killed, %d finished\n", killed, finished);
}

// kill -9 during a watchlist write, 50 rounds, each followed by the next
// start of the same account: the next start comes up clean (the file is
// whole and nothing is moved aside), signs in, downloads from the user
// centre, and shows every acknowledged change (or the one more the server
// took just before the kill).
TEST(ZxgSimTest, KillDuringWritesThenTheNextStartIsClean) {
  ASSERT_GT(SharedSim().port(), 0);
  TempDir dir;
  const std::string script =
      "add 1 600301 0\nadd 1 600302 0\nadd 1 600303 0\ndel 1 600301\nadd 1 600304 0\n";
  const std::vector<std::set<std::string>> model = {
      {},
      {"0:1600301"},
      {"0:1600301", "0:1600302"},
      {"0:1600301", "0:1600302", "0:1600303"},
      {"0:1600302", "0:1600303"},
      {"0:1600302", "0:1600303", "0:1600304"},
  };
  std::mt19937 rng(20261228);
  const int rounds = 50;
  std::vector<CliRun> runs(rounds), nexts(rounds);
  std::vector<int> kill_after(rounds), die_at(rounds);
  for (int round = 0; round < rounds; ++round) {
    // Even rounds die at a statement and odd ones by time, so just one of the two values is set in
    // each round.
    kill_after[round] = round % 2 == 0 ? 0 : 20 + static_cast<int>(rng() % 400);
    die_at[round] = round % 2 == 0 ? 1 + static_cast<int>(rng() % 160) : 0;
  }
  std::atomic<int> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&] {
      for (int round; (round = next.fetch_add(1)) < rounds;) {
        const std::string user = "next" + std::to_string(round);
        runs[round] = RunCli(dir.path(), user, script, kill_after[round],
                             static_cast<uint64_t>(die_at[round]));
        // RunCli returns only when its child has ended, so this start of the same account meets
        // exactly what the kill left. It only prints, so the script adds no change of its own.
        nexts[round] = RunCli(dir.path(), user, "print\n");
      }
    });
  }
  for (std::thread& t : workers)
    t.join();
  int killed = 0, finished = 0, one_more = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    const std::string user = "next" + std::to_string(round);
    const size_t acked = runs[round].acks.size();
    ASSERT_LE(acked, 5u);
    (WIFSIGNALED(runs[round].status) ? killed : finished)++;
    const CliRun& again = nexts[round];
    ASSERT_TRUE(WIFEXITED(again.status)) << again.out;
    ASSERT_EQ(0, WEXITSTATUS(again.status)) << "the next start did not come up: " << again.out;
    EXPECT_EQ(std::string::npos, again.out.find("file error")) << again.out;
    const std::string folder = UserDir(dir.path(), user);
    bool ok = false;
    // Read after the second start, so these are the rows as the download left them, not as the
    // killed child did.
    const std::set<std::string> live = LiveRows(folder + "custom.dat", &ok);
    ASSERT_TRUE(ok);
    // A broken file moved aside would leave a fresh, whole one in its place and pass the check
    // above, so the folder is searched too.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      ASSERT_EQ(std::string::npos, entry.path().filename().string().find(".corrupt-"))
          << "the next start found a broken file";
    const bool as_acked = live == model[acked];
    // The server may have taken a change whose acknowledgement the child did not live to write;
    // the download then brings it back. Neighbouring states of |model| differ, so at most one of
    // the two conditions holds.
    const bool more = acked < 5 && live == model[acked + 1];
    ASSERT_TRUE(as_acked || more) << "acked " << acked;
    one_more += more;
  }
  // 50 / 4 is 12, so at least 13 children must have been killed.
  EXPECT_GT(killed, rounds / 4);
  std::printf(
      "watchlist kill loop: %d rounds, %d killed, %d finished; every next start clean, "
      "%d showed the change the server took just before the kill\n",
      rounds, killed, finished, one_more);
}

}  // namespace
