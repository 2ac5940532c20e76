/*
 * Keeps one list of monitored stocks in two places, a SQLite table and the stocks_ vector, and
 * changes the table first so that a failed write leaves the vector as it was. InitUserDir has to
 * set the path before InitMonitorStockDB can create the table, and LoadMonitorStocks then fills
 * the vector from it. Queries read the vector alone and filter it through InCodeList, so a stock
 * that has left its code list stays stored but is not reported.
 */
#include "app/panels/tools/monitor_stock_store.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "app/store/cptdb_engine.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace {

constexpr const wchar_t* kFileName = L"monitorstockinfo.dat";
// SQLite's primary codes of a damaged file and of a file that is no database.
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;

bool IsDir(const std::wstring& path) {
  struct stat st {};
  return ::stat(sysapi::NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates each missing level in turn, since mkdir makes just one. For "/a/b" the loop starts
// behind the leading slash, makes "/a" at i = 2 and "/a/b" at i = 4, the end of the string.
bool MakeDirs(const std::wstring& path) {
  const std::string native = sysapi::NativePath(path);
  for (size_t i = 1; i <= native.size(); ++i) {
    if (i == native.size() || native[i] == '/')
      ::mkdir(native.substr(0, i).c_str(), 0700);
  }
  // The mkdir results are ignored because a level that already exists also fails; what counts is
  // whether the full path is a folder now.
  return IsDir(path);
}

// The caller passes its own __LINE__, so the log names the catch block that met the error and not
// this helper.
void LogDbError(const SQLite3Exception& e, int line) {
  fw::log::LogError("%d : %s! [%s:%d]\r\n", e.errorCode(), e.errorMessage(), __FILE__, line);
}

// Used inside catch blocks, so an error of the rollback itself is swallowed and the caller can
// still return its own failure. The inTransaction check covers errors raised before "begin" or
// after "commit".
void RollBack(SQLite3DB& db) {
  try {
    if (db.isOpen() && db.inTransaction())
      db.execDML("rollback transaction;");
  } catch (...) {
  }
  db.close();
}

// The rows of (market, code): a compiled statement with both bound.
bool HasRow(SQLite3DB& db, int16_t market, const std::string& code) {
  SQLite3Statement st =
      db.compileStatement("select code from monitorstockinfo where code = ? and market = ?;");
  st.bind(1, code.c_str());
  st.bind(2, static_cast<int>(market));
  SQLite3Query q = st.execQuery();
  return !q.eof();
}

}  // namespace

CMonitorStockDBObject* CMonitorStockDBObject::GetInstance() {
  static CMonitorStockDBObject* instance = new CMonitorStockDBObject();
  return instance;
}

// The code lists are searched by GBK code, while the list in memory holds wide strings, hence the
// conversion on each call.
bool CMonitorStockDBObject::InCodeList(int16_t market, const std::wstring& code) const {
  const std::string gbk = sysapi::WideToGbk(code);
  if (check_)
    return check_(market, gbk);
  return data_center::CPTDBEngine::GetInstance()->IsInKeySearchList(market, gbk);
}

bool CMonitorStockDBObject::InitUserDir(const std::wstring& user) {
  const std::wstring dir = ZxgMgrCenter::GetInstance()->UserDirOf(user);
  if (!MakeDirs(dir))
    return false;
  user_dir_ = dir;
  // The name is appended without a separator, so the folder text must already end in one.
  db_path_ = dir + kFileName;
  return true;
}

// Acts only on the two damage codes; for any other error, such as a locked file, it returns false
// and the file stays where it is.
bool CMonitorStockDBObject::MoveAside(int code, const char* message) {
  if (code != kCorrupt && code != kNotADatabase)
    return false;
  const std::string from = sysapi::NativePath(db_path_);
  const std::string to = from + ".corrupt";
  // SQLite would take a journal left under this name as belonging to the new database and could
  // play it back into the fresh file.
  std::remove((from + "-journal").c_str());
  const bool moved = std::rename(from.c_str(), to.c_str()) == 0;
  fw::log::LogError(L"[CMonitorStockDBObject] 监控股票文件已损坏(%d: %s)，移至 %s，重建空文件 %s",
                    code, sysapi::Utf8ToWide(message).c_str(), sysapi::Utf8ToWide(to).c_str(),
                    moved ? L"成功" : L"失败");
  return moved;
}

bool CMonitorStockDBObject::InitMonitorStockDB() {
  if (db_path_.empty())
    return false;
  // The second round runs only after a damaged file was moved away, and then creates an empty one.
  // The connection is declared inside the loop, so each round starts with a new one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SQLite3DB db;
    try {
      db.open(db_path_.c_str());
      db.execDML("begin transaction;");
      db.execDML("PRAGMA encoding = 'UTF-8';");
      db.execDML("CREATE TABLE IF NOT EXISTS monitorstockinfo(market int(64),code varchar(64));");
      db.execDML("commit transaction;");
      db.close();
      return true;
    } catch (const SQLite3Exception& e) {
      LogDbError(e, __LINE__);
      RollBack(db);
      // RollBack has closed the file by now, so the rename does not happen under an open
      // connection.
      if (attempt == 0 && MoveAside(e.errorCode(), e.errorMessage()))
        continue;
      return false;
    } catch (...) {
      RollBack(db);
      return false;
    }
  }
  return false;
}

void CMonitorStockDBObject::LoadMonitorStocks() {
  // Emptied before the file is opened: if reading fails, the list is empty and does not keep the
  // previous user's stocks.
  stocks_.clear();
  fw::log::LogInfo(L"开始加载监控股票！！");
  SQLite3DB db;
  try {
    db.open(db_path_.c_str());
    SQLite3Table t = db.getTable("select * from monitorstockinfo ;");
    for (int row = 0; row < t.numRows(); ++row) {
      t.setRow(row);
      std::wstring code = sysapi::GbkToWide(t.fieldValue("code"));
      const int market = t.getIntField("market", 0);
      if (code.empty())
        continue;
      stocks_.push_back({static_cast<int16_t>(market), std::move(code)});
    }
  } catch (const SQLite3Exception& e) {
    LogDbError(e, __LINE__);
  } catch (...) {
  }
  db.close();
  fw::log::LogInfo(L"加载监控股票！！");
}

int CMonitorStockDBObject::GetValidMonitorStocks(std::vector<MonitorStockItem>* out) const {
  out->clear();
  for (const MonitorStockItem& s : stocks_) {
    if (InCodeList(s.market, s.code))
      out->push_back(s);
  }
  return static_cast<int>(out->size());
}

// A listed stock still gives false once its code has left the market's code list.
bool CMonitorStockDBObject::IsMonitorStock(int16_t market, const std::wstring& code) const {
  for (const MonitorStockItem& s : stocks_) {
    if (s.market == market && s.code == code)
      return InCodeList(market, code);
  }
  return false;
}

int CMonitorStockDBObject::AddMonitorStock(int16_t market, const std::wstring& code) {
  if (!InCodeList(market, code))
    return kUnknownCode;
  const bool listed = IsMonitorStock(market, code);
  const std::string utf8 = sysapi::WideToUtf8(code);
  int result = kAlready;
  SQLite3DB db;
  try {
    // Each change opens the file for one transaction: the journal is kept
    // beside it between changes instead of being made and removed anew.
    db.openKeepingJournal(db_path_.c_str());
    db.execDML("begin transaction;");
    // The table has no unique constraint, so this check is what prevents a second row for the same
    // stock. It runs inside the transaction, together with the insert.
    if (!HasRow(db, market, utf8)) {
      SQLite3Statement ins =
          db.compileStatement("insert into monitorstockinfo(code, market) values(?, ?);");
      ins.bind(1, utf8.c_str());
      ins.bind(2, static_cast<int>(market));
      ins.execDML();
      result = kDone;
    }
    db.execDML("commit transaction;");
    db.close();
  } catch (const SQLite3Exception& e) {
    LogDbError(e, __LINE__);
    RollBack(db);
    return kFailed;
  } catch (...) {
    RollBack(db);
    return kFailed;
  }
  if (listed)
    return kAlready;
  // Reached also when the row existed but the vector lacked it: the stock then joins the front of
  // the list and the result stays kAlready.
  stocks_.insert(stocks_.begin(), MonitorStockItem{market, code});
  return result;
}

// Does not ask InCodeList, so a stock whose code has since been dropped can still be removed.
int CMonitorStockDBObject::DeleteMonitorStock(int16_t market, const std::wstring& code) {
  const std::string utf8 = sysapi::WideToUtf8(code);
  SQLite3DB db;
  try {
    db.openKeepingJournal(db_path_.c_str());
    if (!HasRow(db, market, utf8)) {
      db.close();
      return kAlready;
    }
    db.execDML("begin transaction;");
    SQLite3Statement del =
        db.compileStatement("delete from monitorstockinfo where code = ? and market = ?;");
    del.bind(1, utf8.c_str());
    del.bind(2, static_cast<int>(market));
    del.execDML();
    db.execDML("commit transaction;");
    db.close();
  } catch (const SQLite3Exception& e) {
    LogDbError(e, __LINE__);
    RollBack(db);
    return kFailed;
  } catch (...) {
    RollBack(db);
    return kFailed;
  }
  for (auto it = stocks_.begin(); it != stocks_.end(); ++it) {
    if (it->market == market && it->code == code) {
      stocks_.erase(it);
      break;
    }
  }
  return kDone;
}
