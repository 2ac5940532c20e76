/*
 * Keeps the history of picked securities per account in an SQLite table, and a short list of
 * recent picks in memory. Table work uses one shared connection, which OpenHistory checks against
 * the file on disk. An operation that succeeds ends with EndUse; one that throws ends with
 * DropHistory, so the next starts on a new connection. PushRecord takes a pick, writes it through
 * AddToSearchRecordDB when asked, and puts it at the front of the list. The connection, the clock
 * and the generation counter are globals without a lock.
 */
#include "app/keyboard/jpjl_search_record_db_model.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "app/keyboard/keyboard_services.h"
#include "app/keyboard/search_market.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace {

// SQLite result codes, compared with SQLite3Exception::errorCode() to tell a broken file from one
// that merely cannot be used now.
constexpr int kCannotOpen = 14;
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;

uint64_t g_generation = 0;                    // UI thread.
std::function<int64_t()>* g_clock = nullptr;  // UI thread; null: the system clock.

const char* const kSourceFile = __FILE__;

// The text columns hold GBK bytes. Values are converted here before binding and turned back with
// GbkToWide on reading; a lookup compares the stored bytes, so writer and reader must convert
// alike.
std::string Gbk(const std::wstring& text) {
  return sysapi::WideToGbk(text);
}

// Rolls back what is still open; a failure is logged with |what|.
void RollbackLogged(SQLite3DB& db, const char* what) {
  if (!db.inTransaction())
    return;
  // Both handlers swallow the exception, because this runs inside the catch blocks of
  // AddToSearchRecordDB, which must still reach DropHistory.
  try {
    db.execDML("rollback transaction;");
  } catch (const SQLite3Exception& e) {
    fw::log::LogError("JpjlSearchRecordDbModel::AddToSearchRecordDB | %s.%d : %s! [%s:%d]", what,
                      e.errorCode(), e.errorMessage(), kSourceFile, __LINE__);
  } catch (...) {
    fw::log::LogError(
        "JpjlSearchRecordDbModel::AddToSearchRecordDB | %s(unknown exception).[%s:%d]", what,
        kSourceFile, __LINE__);
  }
}

// The history file's one connection, kept open between operations (UI
// thread): a pick then needs no new connection, and with the write-ahead
// log no wait for the disk either. It is opened anew when the path names
// another file than the one it holds open (another path, or the file
// replaced or removed since), and after a failure.
struct HistoryConnection {
  SQLite3DB db;
  std::string native;
  // Device and inode of the open file. A file replaced under the same path differs here, which the
  // path alone would not show.
  dev_t dev = 0;
  ino_t ino = 0;
};

HistoryConnection& Connection() {
  // Never deleted, so no destructor closes the connection during static destruction at exit.
  static HistoryConnection* c = new HistoryConnection();
  return *c;
}

// The open connection to |path| (throws as SQLite3DB::open does).
SQLite3DB& OpenHistory(const std::wstring& path) {
  HistoryConnection& c = Connection();
  const std::string native = sysapi::NativePath(path);
  struct stat st {};
  // A failing stat means the file is gone or out of reach; the old handle would go on using the
  // removed file, so it is not reused.
  if (c.db.isOpen() && c.native == native && ::stat(native.c_str(), &st) == 0 &&
      st.st_dev == c.dev && st.st_ino == c.ino)
    return c.db;
  c.db.close();
  c.db.openWriteAhead(path.c_str());
  // The path is recorded only once the open has succeeded, as openWriteAhead leaves by exception
  // otherwise.
  c.native = native;
  if (::stat(native.c_str(), &st) == 0) {
    c.dev = st.st_dev;
    c.ino = st.st_ino;
  }
  return c.db;
}

// Ends an operation: a transaction still open is rolled back, the
// connection stays.
void EndUse(SQLite3DB& db) {
  // Nothing is committed here: work inside an explicit transaction must have been committed by the
  // caller, or it is lost.
  if (!db.isOpen() || !db.inTransaction())
    return;
  try {
    db.execDML("rollback transaction;");
  } catch (...) {
    db.close();
  }
}

// Closes the connection (after a failure, or before the file is replaced).
void DropHistory() {
  Connection().db.close();
}

}  // namespace

// The value grows by one with each AddToSearchRecordDB call, whether or not the row was written,
// so a changed value means the history may have changed, not that it did.
uint64_t SearchHistoryGeneration() {
  return g_generation;
}

int64_t SearchHistoryNowMs() {
  if (g_clock)
    return (*g_clock)();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void SetSearchHistoryClockForTest(std::function<int64_t()> clock) {
  delete g_clock;
  // An empty function brings the system clock back. The old clock is deleted first, so it must not
  // be running when this is called.
  g_clock = clock ? new std::function<int64_t()>(std::move(clock)) : nullptr;
}

JpjlSearchRecordDbModel::JpjlSearchRecordDbModel()
    : JpjlSearchRecordDbModel(GetSearchRecordDbPath()) {}

JpjlSearchRecordDbModel::JpjlSearchRecordDbModel(std::wstring db_path)
    : db_path_(std::move(db_path)) {
  // The result is dropped: a model whose file cannot be prepared is still constructed, and its
  // later operations meet the failure themselves.
  CreateSearchRecordTable();
}

bool JpjlSearchRecordDbModel::CreateSearchRecordTable() {
  DWORD error = 0;
  // An empty path or a file that cannot be created returns before the shared connection is
  // touched.
  if (db_path_.empty() || !miscutil::CreateEmptyFile(db_path_, &error))
    return false;
  bool ok = false;
  try {
    SQLite3DB& db = OpenHistory(db_path_);
    bool exists = false;
    try {
      exists = db.tableExists("searchrecord");
    } catch (...) {
      exists = false;  // A failing look counts as absent.
    }
    if (!exists) {
      // One transaction, so the file ends up with the whole table or with nothing. If the look
      // above failed although the table exists, the create throws and the result is false, with
      // the table left as it was.
      db.execDML("begin transaction;");
      db.execDML("PRAGMA encoding = 'UTF-8';");
      db.execDML(
          "Create  TABLE searchrecord(setcodetype varchar(64),setcode number(4,0),code "
          "varchar(64),name varchar(64),user varchar(255),timestamp INTEGER);");
      db.execDML("commit transaction;");
    }
    ok = true;
    EndUse(db);
  } catch (...) {
    // Closing rolls back what is still open.
    DropHistory();
  }
  return ok;
}

// Appends the account's rows to the list, newest first, without clearing it or limiting their
// number.
void JpjlSearchRecordDbModel::GetSearchRecords(std::vector<SearchResultItem>* list) {
  try {
    SQLite3DB& db = OpenHistory(db_path_);
    SQLite3Statement st =
        db.compileStatement("select * from searchrecord where user=? order by timestamp DESC;");
    const std::string account = Gbk(keyboard::KeyboardServices().CurrentAccountName());
    st.bind(1, account.c_str());
    SQLite3Query q = st.execQuery();
    for (; !q.eof(); q.nextRow()) {
      std::string category = q.getStringField("setcodetype", "");
      int market = q.getIntField("setcode", 0);
      std::string code = q.getStringField("code", "");
      // A row whose security is not in the key search list is passed over but stays in the table,
      // so it shows again once the security is listed.
      if (!quote_access::QuoteAccess().IsInKeySearchList(static_cast<int16_t>(market), code))
        continue;
      SearchResultItem item;
      item.categoryText = sysapi::GbkToWide(category);
      item.market = static_cast<int16_t>(market);
      item.code = sysapi::GbkToWide(code);
      item.name = sysapi::GbkToWide(q.getStringField("name", ""));
      list->push_back(std::move(item));
    }
    // The cursor and the statement are finished before EndUse, so neither is still active if it
    // has to roll back or close.
    q.finalize();
    st.finalize();
    EndUse(db);
  } catch (...) {
    // The rows read so far stay.
    DropHistory();
  }
}

bool JpjlSearchRecordDbModel::AddToSearchRecordDB(SearchResultItem item) {
  // The destructor raises the generation on every way out, early returns and exceptions included,
  // and after the write has been tried.
  struct Bump {
    ~Bump() { ++g_generation; }
  } bump;
  // Declared outside the try so that the handlers can roll back; it stays null when the first
  // OpenHistory throws.
  SQLite3DB* open = nullptr;
  try {
    open = &OpenHistory(db_path_);
    SQLite3DB& db = *open;
    // Only a file that is not a database, or a corrupt one, is replaced:
    // a busy, unreadable or full file keeps every account's history and
    // this pick is dropped.
    bool rebuild = false;
    try {
      // SQLite can open a file without reading its content, so this small query forces a read of
      // the schema and brings a broken file to light.
      db.execScalar("select count(*) from sqlite_master");
    } catch (const SQLite3Exception& e) {
      fw::log::LogError(
          "JpjlSearchRecordDbModel::AddToSearchRecordDB | check db valid.%d : %s! [%s:%d]",
          e.errorCode(), e.errorMessage(), kSourceFile, __LINE__);
      if (e.errorCode() != kNotADatabase && e.errorCode() != kCorrupt) {
        DropHistory();
        return false;
      }
      rebuild = true;
    }
    if (rebuild) {
      fw::log::LogError(L"JpjlSearchRecordDbModel::AddToSearchRecordDB | db is not valid:%s",
                        db_path_.c_str());
      // The connection must be closed before the file is removed, or it would keep the deleted
      // file open.
      DropHistory();
      const std::string native = sysapi::NativePath(db_path_);
      std::remove(native.c_str());
      // A journal or log left by the broken file must not be played into
      // the new one.
      for (const char* left : {"-journal", "-wal", "-shm"})
        std::remove((native + left).c_str());
      DWORD error = 0;
      miscutil::CreateEmptyFile(db_path_, &error);
      // OpenHistory returns the same static object each time, so the reference db, taken before
      // the rebuild, now works on the new file.
      open = &OpenHistory(db_path_);
      try {
        db.execDML("begin transaction;");
        db.execDML("PRAGMA encoding = 'UTF-8';");
        db.execDML(
            "Create TABLE searchrecord(setcodetype varchar(64),setcode number(4,0),code "
            "varchar(64),name varchar(64),user varchar(255),timestamp INTEGER);");
        db.execDML("commit transaction;");
      } catch (const SQLite3Exception& e) {
        fw::log::LogError(
            "JpjlSearchRecordDbModel::AddToSearchRecordDB | %d : %s! [%s:%d] (rebuild failed)",
            e.errorCode(), e.errorMessage(), kSourceFile, __LINE__);
        RollbackLogged(*open, "rebuild failed and rollback failed");
        DropHistory();
        return false;
      }
    }

    SQLite3DB& current = *open;
    const std::string account = Gbk(keyboard::KeyboardServices().CurrentAccountName());
    const std::string code = Gbk(item.code);
    const std::string name = Gbk(item.name);
    bool none = true;
    {
      // A pick counts as known when account, code and name all match. Market and category are not
      // compared, and the update below changes the timestamp alone.
      SQLite3Statement st = current.compileStatement(
          "select * from searchrecord where user=? and code=? and name=? order by timestamp "
          "DESC ");
      st.bind(1, account.c_str());
      st.bind(2, code.c_str());
      st.bind(3, name.c_str());
      SQLite3Query q = st.execQuery();
      none = q.eof();
      q.finalize();
      st.finalize();
    }
    const int64_t stamp = SearchHistoryNowMs();
    SQLite3Statement st;
    if (none) {
      st = current.compileStatement(
          "insert into searchrecord (setcodetype,setcode,code,name,user,timestamp) values "
          "(?,?,?,?,?,?); ");
      const std::string category = Gbk(item.categoryText);
      st.bind(1, category.c_str());
      st.bind(2, static_cast<int>(item.market));
      st.bind(3, code.c_str());
      st.bind(4, name.c_str());
      st.bind(5, account.c_str());
      st.bind(6, stamp);
    } else {
      st = current.compileStatement(
          "update searchrecord set timestamp=? where user=? and code=? and name=? ; ");
      st.bind(1, stamp);
      st.bind(2, account.c_str());
      st.bind(3, code.c_str());
      st.bind(4, name.c_str());
    }
    // No transaction was begun for this statement, so SQLite commits it by itself and EndUse finds
    // nothing to roll back.
    st.execDML();
    st.finalize();
    EndUse(current);
    return true;
  } catch (const SQLite3Exception& e) {
    fw::log::LogError("%d : %s! [%s:%d]\r\n", e.errorCode(), e.errorMessage(), kSourceFile,
                      __LINE__);
    // After a failed open there is no transaction to end, so the rollback is left out.
    if (e.errorCode() != kCannotOpen && open != nullptr && open->isOpen())
      RollbackLogged(*open, "catch SQLite3Exception and rollback failed");
  } catch (...) {
    fw::log::LogError(
        "JpjlSearchRecordDbModel::AddToSearchRecordDB | catch Exception(unknown exception).[%s:%d]",
        kSourceFile, __LINE__);
    if (open != nullptr && open->isOpen())
      RollbackLogged(*open, "catch Exception and rollback failed");
  }
  // Reached only from the handlers, since the try block returns on its other paths.
  DropHistory();
  return false;
}

void JpjlSearchRecordDbModel::PushRecord(const SearchResultItem& row, bool write) {
  // The result is ignored: the list in memory takes the pick even when the table could not be
  // written.
  if (write)
    AddToSearchRecordDB(row);
  for (auto it = records_.begin(); it != records_.end(); ++it) {
    if (it->code == row.code && it->market == row.market) {
      // The stored item is moved out before erase destroys it, and keeps its own name rather than
      // taking the one in row. Erasing ends the use of the iterator, hence the return right after.
      SearchResultItem stored = std::move(*it);
      records_.erase(it);
      FillBlockKindText(&stored);
      records_.push_front(std::move(stored));
      return;
    }
  }
  SearchResultItem copy = row;
  FillBlockKindText(&copy);
  // A full list of kMaxRecent entries loses its last, the least recently picked, so the push
  // brings it back to kMaxRecent.
  if (records_.size() > kMaxRecent - 1)
    records_.pop_back();
  records_.push_front(std::move(copy));
}

void ReadSearchHistory(const std::string& db_path_gbk,
                       const std::wstring& account,
                       int max_rows,
                       const std::function<bool(int16_t, const std::string&)>& listed,
                       std::vector<SearchHistoryEntry>* list) {
  try {
    // This shares the model's connection; a path other than the one held open closes that and
    // opens this one.
    SQLite3DB& db = OpenHistory(sysapi::GbkToWide(db_path_gbk));
    SQLite3Statement st = db.compileStatement(
        "select * from searchrecord where user=? order by timestamp DESC limit ?;");
    const std::string user = Gbk(account);
    st.bind(1, user.c_str());
    // The limit counts rows before the filter below: with max_rows 20 and 5 of those rows
    // unlisted, 15 entries come back even if older listed rows exist.
    st.bind(2, max_rows);
    SQLite3Query q = st.execQuery();
    for (; !q.eof(); q.nextRow()) {
      int market = q.getIntField("setcode", 0);
      std::string code = q.getStringField("code", "");
      // An empty listed function drops every row rather than accepting it.
      if (!listed || !listed(static_cast<int16_t>(market), code))
        continue;
      SearchHistoryEntry entry;
      entry.code = sysapi::GbkToWide(code);
      entry.name = sysapi::GbkToWide(q.getStringField("name", ""));
      entry.timestamp = q.getInt64Field("timestamp", 0);
      list->push_back(std::move(entry));
    }
    q.finalize();
    st.finalize();
    EndUse(db);
  } catch (...) {
    // Nothing is logged; the entries read so far stay.
    DropHistory();
  }
}
