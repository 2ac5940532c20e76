#include "app/zxg/sync_zxg_thread.h"

#include <cstring>
#include <exception>

#include "app/zxg/zxg_texts.h"
#include "base/app_loops.h"
#include "base/log.h"
#include "base/perf_log.h"
#include "constants/zxg_table_schemas.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

SyncZxgThread::SyncZxgThread(DoneCallback on_done) : on_done_(std::move(on_done)) {}

SyncZxgThread::~SyncZxgThread() {
  Stop();
}

void SyncZxgThread::Start() {
  if (started_)
    return;
  thread_ = std::make_unique<CLogicThread>("logic_thread");
  started_ = thread_->Start();
  if (!started_)
    thread_.reset();
}

void SyncZxgThread::Stop() {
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
  // Without a UI loop to report to (tests, tools) the work runs here.
  if (data_center::AppLoops::HasUiLoop() && started_ && thread_ && thread_->message_loop()) {
    thread_->message_loop()->PostTask(
        factory_.NewRunnableMethod(&SyncZxgThread::RunInit, user, path, serial));
    return;
  }
  RunInit(user, path, serial);
}

void SyncZxgThread::RunInit(std::wstring user, std::wstring path, uint64_t serial) {
  const bool ok = InitZxgDB(user, path);
  if (data_center::AppLoops::HasUiLoop() && !data_center::AppLoops::OnUiThread()) {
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
  const bool plate = InitZxgPlateDB(user, path);
  const bool data = InitZxgDataDB(user, path);
  return plate && data;
}

namespace {

void LogDbError(const SQLite3Exception& e, int line) {
  fw::log::LogError("%d : %s! [%s:%d]\r\n", e.errorCode(), e.errorMessage(), __FILE__, line);
}

}  // namespace

bool SyncZxgThread::InitZxgPlateDB(const std::wstring& user, const std::wstring& path) {
  PerfLog::Begin("SyncZxgThread::InitZxgPlateDB");
  SQLite3DB db;
  bool ok = false;
  try {
    db.open(path.c_str());
    if (TableExists(db, "newplatesinfo")) {
      ok = true;
    } else {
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
    if (TableExists(db, "newplate")) {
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
      if (std::strcmp(q.fieldValue(1), column) == 0) {
        q.finalize();
        return true;
      }
    }
    q.finalize();
  } catch (const std::exception&) {
  }
  return false;
}
