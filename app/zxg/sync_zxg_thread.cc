/*
 * Prepares the watchlist's SQLite file on a worker thread: PostInitZxgDB stores the newest serial
 * and queues RunInit, which makes or completes the two tables through InitZxgDBOnce and reports to
 * the callback through OnInitDone. A busy file is tried again after a growing delay, and one that
 * is not a database is moved aside and made anew. The serial, shared between the threads, ends
 * runs that a later request has replaced. Start has to come first for the work to leave the
 * calling thread; without a worker or a UI loop it runs in place.
 */
#include "app/zxg/sync_zxg_thread.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <exception>
#include <thread>

#include "app/zxg/zxg_texts.h"
#include "base/app_loops.h"
#include "base/log.h"
#include "base/message_loop.h"
#include "base/perf_log.h"
#include "constants/zxg_table_schemas.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/paths.h"

SyncZxgThread::SyncZxgThread(DoneCallback on_done) : on_done_(std::move(on_done)) {}

SyncZxgThread::~SyncZxgThread() {
  Stop();
}

void SyncZxgThread::Start() {
  if (started_)
    return;
  thread_ = std::make_unique<CLogicThread>("logic_thread");
  started_ = thread_->Start();
  // A thread that did not start is dropped, so a later Start can try again and PostInitZxgDB runs
  // the work in place.
  if (!started_)
    thread_.reset();
}

void SyncZxgThread::Stop() {
  // Revoked first, because the queued runs are calls on this object and the destructor comes
  // through here. A second Stop finds no thread and does nothing more.
  factory_.RevokeAll();
  if (thread_) {
    thread_->Stop();
    thread_.reset();
  }
  started_ = false;
}

void SyncZxgThread::PostInitZxgDB(const std::wstring& user,
                                  const std::wstring& path,
                                  uint64_t serial) {
  // Stored before the post, so an older run still queued or waiting for its retry finds another
  // serial and ends without a report.
  latest_serial_.store(serial);
  // Without a UI loop to report to (tests, tools) the work runs here.
  if (data_center::AppLoops::HasUiLoop() && started_ && thread_ && thread_->message_loop()) {
    thread_->message_loop()->PostTask(
        factory_.NewRunnableMethod(&SyncZxgThread::RunInit, user, path, serial, 0));
    return;
  }
  RunInit(user, path, serial, 0);
}

// Tries 0 to 4 wait 500, 1000, 2000, 4000 and 8000 ms, later ones 8000. The inner limit also keeps
// the shift from overflowing at high counts.
int SyncZxgThread::BusyRetryDelayMs(int tries) {
  return std::min(500 << std::min(tries, 4), 8000);
}

void SyncZxgThread::RunInit(std::wstring user, std::wstring path, uint64_t serial, int tries) {
  if (serial != latest_serial_.load())
    return;  // Another sign-in came since: its own init runs.
  std::wstring aside;
  const InitOutcome outcome = InitZxgDBOnce(user, path, &aside);
  if (outcome == InitOutcome::kBusy) {
    const int delay = BusyRetryDelayMs(tries);
    fw::log::LogWarning(L"[SyncZxgThread] %s is locked or busy (try %d): tried again in %d ms",
                        path.c_str(), tries + 1, delay);
    async_task::MessageLoop* loop = async_task::MessageLoop::current();
    if (loop != nullptr && thread_ && loop == thread_->message_loop()) {
      // Posted with a delay instead of sleeping, so the worker's loop stays free for a newer init
      // in the meantime.
      loop->PostTask(
          factory_.NewRunnableMethod(&SyncZxgThread::RunInit, user, path, serial, tries + 1),
          delay);
      return;
    }
    // No worker loop (tests, tools): wait here.
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // Goes through the serial check again, since a newer request may have come during the wait.
    RunInit(std::move(user), std::move(path), serial, tries + 1);
    return;
  }
  const bool ok = outcome == InitOutcome::kReady;
  if (data_center::AppLoops::HasUiLoop() && !data_center::AppLoops::OnUiThread()) {
    // When the post is refused, the report falls through and is made on this thread, so the
    // callback is not lost.
    if (data_center::AppLoops::PostToUi(factory_.NewRunnableMethod(
            &SyncZxgThread::OnInitDone, static_cast<int>(kZxgSyncInitDb), ok, serial)))
      return;
  }
  OnInitDone(kZxgSyncInitDb, ok, serial);
}

void SyncZxgThread::OnInitDone(int kind, bool succeeded, uint64_t serial) {
  if (on_done_)
    on_done_(static_cast<TypeZxgSync>(kind), succeeded, serial);
}

bool SyncZxgThread::InitZxgDB(const std::wstring& user, const std::wstring& path) {
  // Both steps run before the results are joined; a short-circuit would skip the second table when
  // the first fails. There is no retry on this path.
  const bool plate = InitZxgPlateDB(user, path);
  const bool data = InitZxgDataDB(user, path);
  return plate && data;
}

namespace {

// The primary SQLite code of the last failure of an init step on this thread.
thread_local int t_last_error = 0;

void LogDbError(const SQLite3Exception& e, int line) {
  // The init steps return only a bool; this is how InitZxgDBOnce learns whether the cause was a
  // lock or a damaged file.
  t_last_error = e.errorCode();
  fw::log::LogError("%d : %s! [%s:%d]\r\n", e.errorCode(), e.errorMessage(), __FILE__, line);
}

bool IsBusy(int code) {
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool IsNotADatabase(int code) {
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// TableExists that lets a busy or damaged file fail the step instead of
// reading as "no table".
bool TableExistsOrThrow(SQLite3DB& db, const char* table) {
  return db.tableExists(table);
}

// Moves |path| (and its journal) aside as "<path>.corrupt-<time>"; the new
// path, or empty when it could not be moved.
std::wstring MoveAside(const std::wstring& path) {
  char stamp[32] = {};
  const std::time_t now = std::time(nullptr);
  struct tm parts {};
  ::localtime_r(&now, &parts);
  std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &parts);
  const std::string native = sysapi::NativePath(path);
  std::string aside = native + ".corrupt-" + stamp;
  // rename replaces an existing target, so a second move within the same second gets "-2", "-3"
  // and so on, up to "-99".
  for (int n = 2; ::access(aside.c_str(), F_OK) == 0 && n < 100; ++n)
    aside = native + ".corrupt-" + stamp + "-" + std::to_string(n);
  if (::rename(native.c_str(), aside.c_str()) != 0)
    return std::wstring();
  // The side files go along because SQLite would otherwise match them by name to the fresh file.
  // One that does not exist just fails to rename, which is ignored.
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    ::rename((native + suffix).c_str(), (aside + suffix).c_str());
  return sysapi::Utf8ToWide(aside);
}

}  // namespace

SyncZxgThread::InitOutcome SyncZxgThread::InitZxgDBOnce(const std::wstring& user,
                                                        const std::wstring& path,
                                                        std::wstring* moved_aside) {
  // The second round exists only for the fresh file after a move; damage found again then ends in
  // kFailed.
  for (int round = 0; round < 2; ++round) {
    t_last_error = 0;
    const bool plate = InitZxgPlateDB(user, path);
    // Saved before the reset, because the second step could overwrite it. When both steps fail,
    // the first one's code decides.
    const int plate_error = t_last_error;
    t_last_error = 0;
    const bool data = InitZxgDataDB(user, path);  // Whatever the first step gave.
    const int error = plate ? t_last_error : plate_error;
    if (plate && data)
      return InitOutcome::kReady;
    if (IsBusy(error))
      return InitOutcome::kBusy;
    if (!IsNotADatabase(error) || round > 0)
      return InitOutcome::kFailed;
    // Not a database: kept aside for a look, and the watchlist starts from a
    // fresh file that the user centre fills again.
    *moved_aside = MoveAside(path);
    if (moved_aside->empty()) {
      fw::log::LogError(L"[SyncZxgThread] %s is not a database and cannot be moved aside (%S)",
                        path.c_str(), std::strerror(errno));
      return InitOutcome::kFailed;
    }
    fw::log::LogError(
        L"[SyncZxgThread] %s is not a database: moved aside as %s; a fresh file is "
        L"made and the watchlist comes again from the user centre",
        path.c_str(), moved_aside->c_str());
  }
  return InitOutcome::kFailed;
}

bool SyncZxgThread::InitZxgPlateDB(const std::wstring& user, const std::wstring& path) {
  PerfLog::Begin("SyncZxgThread::InitZxgPlateDB");
  SQLite3DB db;
  bool ok = false;
  try {
    db.open(path.c_str());
    if (TableExistsOrThrow(db, "newplatesinfo")) {
      ok = true;
    } else {
      // The table and its default group, id '0', are made in one transaction: a failure between
      // them leaves neither, since closing the connection rolls back what was not committed. The
      // next init then starts over instead of finding a table without its row.
      db.execDML("begin transaction;");
      db.execDML("PRAGMA encoding = 'UTF-8';");
      db.execDML(
          sysapi::WideToUtf8(sysapi::FormatW(ZxgGroupTableSchema, L"newplatesinfo")).c_str());
      SQLite3Statement st = db.compileStatement(
          "insert into newplatesinfo (id,name,status,position,updatestatus) values "
          "('0',?,'0',?,'0');");
      const std::string name = sysapi::WideToUtf8(L"自选股");
      const std::string position = GetPositionString(GetGroupSuffix(user, 0));
      st.bind(1, name.c_str());
      st.bind(2, position.c_str());
      st.execDML();
      st.finalize();
      db.execDML("commit transaction;");
      ok = true;
    }
  } catch (const SQLite3Exception& e) {
    LogDbError(e, __LINE__);
  } catch (const std::exception&) {
  }
  db.close();
  PerfLog::End("SyncZxgThread::InitZxgPlateDB");
  return ok;
}

bool SyncZxgThread::InitZxgDataDB(const std::wstring&, const std::wstring& path) {
  PerfLog::Begin("SyncZxgThread::InitZxgDataDB");
  SQLite3DB db;
  bool ok = false;
  try {
    db.open(path.c_str());
    db.execDML("begin transaction;");
    if (TableExistsOrThrow(db, "newplate")) {
      // Completes a table that lacks these columns; rows already there read 0 for newprice and
      // NULL for createddate.
      if (!ColumnExists(db, "newplate", "newprice"))
        db.execDML("alter table newplate add column newprice real default 0;");
      if (!ColumnExists(db, "newplate", "createddate"))
        db.execDML("alter table newplate add column createddate varchar(128);");
    } else {
      db.execDML("PRAGMA encoding = 'UTF-8';");
      db.execDML(sysapi::WideToUtf8(sysapi::FormatW(ZxgStockTableSchema, L"newplate")).c_str());
    }
    db.execDML("commit transaction;");
    ok = true;
  } catch (const SQLite3Exception& e) {
    LogDbError(e, __LINE__);
  } catch (const std::exception&) {
  }
  db.close();
  PerfLog::End("SyncZxgThread::InitZxgDataDB");
  return ok;
}

// A failed query reads as "no table" here, which is why the init steps do not use it.
bool SyncZxgThread::TableExists(SQLite3DB& db, const char* table) {
  try {
    return db.tableExists(table);
  } catch (const std::exception&) {
    return false;
  }
}

bool SyncZxgThread::ColumnExists(SQLite3DB& db, const char* table, const char* column) {
  try {
    std::string sql = std::string("PRAGMA table_info(") + table + ");";
    SQLite3Query q = db.execQuery(sql.c_str());
    for (; !q.eof(); q.nextRow()) {
      // Field 1 of a table_info row is the column's name; the comparison is case-sensitive.
      if (std::strcmp(q.fieldValue(1), column) == 0) {
        q.finalize();
        return true;
      }
    }
    q.finalize();
  } catch (const std::exception&) {
  }
  // Also the answer when the query failed, so false does not prove that the column is missing.
  return false;
}
