// The shell services' figures:
//  - BM_RollTick: one 120 ms tick of the status bar's roller over the two
//    pages of five index buttons (goal: at most 2 ms).
//  - BM_Select1000Rows: a page's select of 1,000 rows through the page SQL
//    bridge, opening and closing the database (goal: at most 30 ms).
//  - BM_InsertOne: one page insert in its own transaction (goal: 5 ms).
//  - BM_CommitJournalDeleted / BM_CommitJournalKept: the same one-insert
//    commit on a connection of its own, with the rollback journal deleted
//    at each commit (the connections' default) and kept (what the page
//    bridge opens with): how much of the insert the journal's create and
//    unlink cost (run with --benchmark_enable_random_interleaving).
//  - BM_DiskSyncFloor: what the disk under the data folder costs: a 4 KiB
//    write and its fsync, as each of the insert's journal and database
//    writes pays it (no goal; the insert's figure over this one tells how
//    much of it is the disk).
//  - BM_PushToUiObserver: a push from the npm socket.io peer (tools/sio_peer)
//    on 127.0.0.1 until the message centre's observer on the UI queue has it
//    (goal: 50 ms). Skips when the peer's packages are missing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "app/main/services/msg_center.h"
#include "app/main/services/push_service.h"
#include "app/main/services/sqlite_operator.h"
#include "app/main/services/status_bar.h"
#include "app/main/services/tests/ui_queue.h"
#include "base/base64.h"
#include "platform/quantcore/sqlite3_db.h"
#include "qnet/tests/sio_peer.h"

namespace {

class NullHost : public statusbar::IRollerHost {
 public:
  void StartTimer(int, int) override {}
  void StopTimer(int) override {}
  void PlacePage(int page, int top, bool visible) override {
    benchmark::DoNotOptimize(page + top + visible);
  }
};

void BM_RollTick(benchmark::State& state) {
  NullHost host;
  statusbar::ZhishuRoller roller(&host);
  roller.SetPages(2, 30);
  roller.SwitchAnimation(true);
  for (auto _ : state)
    roller.OnTimer(statusbar::ZhishuRoller::kMoveTimer);
}
BENCHMARK(BM_RollTick);

class DataDir {
 public:
  DataDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vska-sqlbench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    setenv("VSKA_USER_DATA_DIR", path_.c_str(), 1);
  }
  ~DataDir() {
    unsetenv("VSKA_USER_DATA_DIR");
    std::filesystem::remove_all(path_);
  }

 private:
  std::string path_;
};

void BM_Select1000Rows(benchmark::State& state) {
  DataDir dir;
  SqliteOperator::ExcuteSqlStatement("bench", "create table t(id integer primary key, a, b)");
  SqliteOperator::ExcuteSqlStatement(
      "bench",
      "insert into t(a, b) with recursive n(i) as (select 1 union all select i + 1 from n "
      "where i < 1000) select 'name' || i, i * 7 from n");
  for (auto _ : state) {
    SqliteResult r = SqliteOperator::ExcuteSqlStatement("bench", "select * from t");
    if (r.data["data"].size() != 1000)
      state.SkipWithError("the select did not answer 1,000 rows");
  }
}
BENCHMARK(BM_Select1000Rows)->Unit(benchmark::kMillisecond);

void BM_InsertOne(benchmark::State& state) {
  DataDir dir;
  SqliteOperator::ExcuteSqlStatement("bench", "create table t(id integer primary key, a)");
  for (auto _ : state) {
    if (!SqliteOperator::ExcuteSqlStatement("bench", "insert into t(a) values('x')").ok)
      state.SkipWithError("the insert failed");
  }
}
BENCHMARK(BM_InsertOne)->Unit(benchmark::kMillisecond);

void CommitOne(benchmark::State& state, bool keep_journal) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "vska-commitbench-XXXXXX").string();
  const std::string folder = mkdtemp(pattern.data());
  const std::wstring path = std::filesystem::path(folder + "/c.db").wstring();
  try {
    SQLite3DB db;
    db.open(path.c_str());
    db.execDML("create table t(id integer primary key, a);");
    db.close();
    for (auto _ : state) {
      if (keep_journal)
        db.openKeepingJournal(path.c_str());
      else
        db.open(path.c_str());
      db.execDML("begin transaction;");
      db.execDML("insert into t(a) values('x');");
      db.execDML("commit transaction;");
      db.close();
    }
  } catch (const SQLite3Exception& e) {
    state.SkipWithError(e.errorMessage());
  }
  std::filesystem::remove_all(folder);
}

void BM_CommitJournalDeleted(benchmark::State& state) {
  CommitOne(state, false);
}
BENCHMARK(BM_CommitJournalDeleted)->Unit(benchmark::kMillisecond);

void BM_CommitJournalKept(benchmark::State& state) {
  CommitOne(state, true);
}
BENCHMARK(BM_CommitJournalKept)->Unit(benchmark::kMillisecond);

void BM_DiskSyncFloor(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vska-syncbench-XXXXXX").string();
  const std::string folder = mkdtemp(pattern.data());
  const std::string path = folder + "/sync.bin";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) {
    state.SkipWithError("no file in the temp folder");
    std::filesystem::remove_all(folder);
    return;
  }
  const std::string page(4096, 'x');
  for (auto _ : state) {
    if (::pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size()) ||
        ::fsync(fd) != 0)
      state.SkipWithError("the write or its fsync failed");
  }
  ::close(fd);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DiskSyncFloor)->Unit(benchmark::kMillisecond);

using shell_test::UiQueue;

class Counter : public IPushMsgUI {
 public:
  void OnPushMsgUI(bool, const std::wstring&) override { ++count; }
  int count = 0;
};

void BM_PushToUiObserver(benchmark::State& state) {
  if (!sioclient::testing::SioPeer::Unavailable().empty()) {
    state.SkipWithError("socket.io peer unavailable");
    return;
  }
  sioclient::testing::SioPeer peer;
  if (!peer.Start({})) {
    state.SkipWithError("the socket.io peer did not start");
    return;
  }
  UiQueue ui;
  vk_push::PushServiceOptions options;
  options.push_url = peer.Url();
  options.client_id = "BENCH";
  options.post_ui = [&ui](std::function<void()> fn) { return ui.Post(std::move(fn)); };
  options.post_logic = [](std::function<void()> fn) {
    fn();
    return true;
  };
  vk_push::PushService service(options);
  service.Init();
  Counter counter;
  MsgCenter::GetInstance()->RegisterPushMsgUI(&counter);
  service.Announce({1, "bench"});
  if (!peer.WaitConnect(1) || !ui.RunUntil([&] { return service.session_connected(); })) {
    state.SkipWithError("no push session");
    MsgCenter::GetInstance()->RemovePushMsgUI(&counter);
    return;
  }
  std::string b64;
  miscutil::Base64EncodeString(
      R"({"messageId":"m","sendType":1,"body":{"msgType":"2","userId":1}})", &b64);
  const std::string command = "push \"" + b64 + "\"";
  for (auto _ : state) {
    const int before = counter.count;
    const auto start = std::chrono::steady_clock::now();
    peer.Send(command);
    if (!ui.RunUntil([&] { return counter.count > before; })) {
      state.SkipWithError("a push did not arrive");
      break;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  MsgCenter::GetInstance()->RemovePushMsgUI(&counter);
  peer.Drain(std::chrono::milliseconds(50));
}
BENCHMARK(BM_PushToUiObserver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
