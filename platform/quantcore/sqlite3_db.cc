/*
 * Wraps SQLite's C interface in objects that release their statements themselves and report
 * failures as SQLite3Exception. SQL text given to SQLite3DB goes through Prepare, which counts it,
 * calls the test hook and compiles it; the result is then run on the spot, copied into a
 * SQLite3Table, or handed out as a SQLite3Query or SQLite3Statement. A query from SQLite3DB owns
 * its statement, while one from SQLite3Statement borrows it and only resets it at the end. Both
 * kinds arrive already stepped once, so the first row is current unless eof() is true. The
 * statement count and the hook are shared by all connections of the process.
 */
#include "platform/quantcore/sqlite3_db.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace {

std::atomic<uint64_t> g_statements{0};
std::atomic<SQLite3DB::StatementHook> g_statement_hook{nullptr};

// Extended codes keep the primary one in the low byte: 517 (SQLITE_BUSY_SNAPSHOT) is 5 + 2 * 256
// and becomes 5 (SQLITE_BUSY).
int Primary(int code) {
  return code & 0xFF;
}

// The message is the connection's latest one, so only the failed statement's own reset or
// finalize, which keep that error, may come between the failure and this call.
[[noreturn]] void Throw(sqlite3* db, int code) {
  const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw SQLite3Exception(code, text ? text : "");
}

[[noreturn]] void ThrowText(int code, const char* text) {
  throw SQLite3Exception(code, text);
}

// The pointer belongs to the statement and lasts only until it is stepped, reset or finalised, or
// the column is converted to another type. Callers that need the text longer must copy it.
const char* ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

SQLite3Exception::SQLite3Exception(int code, std::string message)
    : code_(Primary(code)), message_(std::move(message)) {}

// ---- SQLite3Query ----

SQLite3Query::SQLite3Query(sqlite3* db, sqlite3_stmt* stmt, bool eof, bool owns_stmt)
    : db_(db), stmt_(stmt), eof_(eof), owns_stmt_(owns_stmt) {}

// The source is left without a statement and at eof, so its destructor releases nothing and the
// statement has one holder.
SQLite3Query::SQLite3Query(SQLite3Query&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      eof_(std::exchange(other.eof_, true)),
      owns_stmt_(other.owns_stmt_) {}

SQLite3Query& SQLite3Query::operator=(SQLite3Query&& other) noexcept {
  // Without this test a self-assignment would finalise the very statement the cursor is to keep.
  if (this != &other) {
    finalize();
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
    eof_ = std::exchange(other.eof_, true);
    owns_stmt_ = other.owns_stmt_;
  }
  return *this;
}

SQLite3Query::~SQLite3Query() {
  finalize();
}

// A borrowed statement is only reset, which ends its read and leaves it compiled, with its
// bindings, for the SQLite3Statement that owns it. Clearing stmt_ makes a second call do nothing.
void SQLite3Query::finalize() {
  if (!stmt_)
    return;
  if (owns_stmt_)
    sqlite3_finalize(stmt_);
  else
    sqlite3_reset(stmt_);
  stmt_ = nullptr;
  eof_ = true;
}

// Call it only while eof() is false: SQLite starts a finished statement over when it is stepped
// again. After an error the cursor stands at eof, so the field readers throw instead of reading a
// half-finished row.
void SQLite3Query::nextRow() {
  if (!stmt_)
    ThrowText(SQLITE_MISUSE, "Null Virtual Machine pointer");
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_DONE) {
    eof_ = true;
  } else if (rc == SQLITE_ROW) {
    eof_ = false;
  } else {
    eof_ = true;
    sqlite3_reset(stmt_);
    Throw(db_, rc);
  }
}

int SQLite3Query::numFields() const {
  return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

// The comparison is exact, including case, and the first of several equal names wins. A null name
// or a finalised cursor ends in the same throw as an unknown name.
int SQLite3Query::fieldIndex(const char* name) const {
  if (stmt_ && name) {
    int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i) {
      const char* col = sqlite3_column_name(stmt_, i);
      if (col && std::strcmp(col, name) == 0)
        return i;
    }
  }
  ThrowText(SQLITE_ERROR, "Invalid field name requested");
}

const char* SQLite3Query::fieldName(int column) const {
  if (!stmt_ || column < 0 || column >= sqlite3_column_count(stmt_))
    ThrowText(SQLITE_RANGE, "Invalid field index requested");
  return sqlite3_column_name(stmt_, column);
}

// The row is checked before the column, so reading at eof gives SQLITE_MISUSE even when the index
// is bad too. The readers rely on this because SQLite's column functions do not throw by
// themselves.
void SQLite3Query::CheckRow(int column) const {
  if (!stmt_ || eof_)
    ThrowText(SQLITE_MISUSE, "No current row");
  if (column < 0 || column >= sqlite3_column_count(stmt_))
    ThrowText(SQLITE_RANGE, "Invalid field index requested");
}

const char* SQLite3Query::fieldValue(int column) const {
  CheckRow(column);
  return ColumnText(stmt_, column);
}

const char* SQLite3Query::fieldValue(const char* name) const {
  return fieldValue(fieldIndex(name));
}

bool SQLite3Query::fieldIsNull(int column) const {
  CheckRow(column);
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int SQLite3Query::fieldType(int column) const {
  CheckRow(column);
  return sqlite3_column_type(stmt_, column);
}

int64_t SQLite3Query::fieldInt64(int column) const {
  CheckRow(column);
  return sqlite3_column_int64(stmt_, column);
}

double SQLite3Query::fieldDouble(int column) const {
  CheckRow(column);
  return sqlite3_column_double(stmt_, column);
}

int SQLite3Query::getIntField(const char* name, int null_value) const {
  int column = fieldIndex(name);
  // fieldIsNull also runs CheckRow, so the direct column read after it has a current row and a
  // valid index. The other named getters work the same way.
  return fieldIsNull(column) ? null_value : sqlite3_column_int(stmt_, column);
}

int64_t SQLite3Query::getInt64Field(const char* name, int64_t null_value) const {
  int column = fieldIndex(name);
  return fieldIsNull(column) ? null_value : sqlite3_column_int64(stmt_, column);
}

double SQLite3Query::getFloatField(const char* name, double null_value) const {
  int column = fieldIndex(name);
  return fieldIsNull(column) ? null_value : sqlite3_column_double(stmt_, column);
}

// |null_value| is handed back as it is, so it may be a null pointer if the caller passed one. A
// returned text lasts only until the cursor moves or ends.
const char* SQLite3Query::getStringField(const char* name, const char* null_value) const {
  int column = fieldIndex(name);
  return fieldIsNull(column) ? null_value : ColumnText(stmt_, column);
}

// ---- SQLite3Table ----

void SQLite3Table::setRow(int row) {
  if (row < 0 || row >= numRows())
    ThrowText(SQLITE_RANGE, "Invalid row index requested");
  row_ = row;
}

const char* SQLite3Table::fieldName(int column) const {
  if (column < 0 || column >= numFields())
    ThrowText(SQLITE_RANGE, "Invalid field index requested");
  return columns_[column].c_str();
}

int SQLite3Table::ColumnIndex(const char* name) const {
  for (int i = 0; name && i < numFields(); ++i) {
    if (columns_[i] == name)
      return i;
  }
  ThrowText(SQLITE_ERROR, "Invalid field name requested");
}

// row_ starts at 0 and setRow admits only existing rows, so a table with any row has a current one
// without a setRow. Each row was built with one cell per column, so checking against numFields()
// covers the cell index as well.
const SQLite3Table::Cell& SQLite3Table::At(int column) const {
  if (rows_.empty())
    ThrowText(SQLITE_MISUSE, "No current row");
  if (column < 0 || column >= numFields())
    ThrowText(SQLITE_RANGE, "Invalid field index requested");
  return rows_[row_][column];
}

const char* SQLite3Table::fieldValue(int column) const {
  return At(column).text.c_str();
}

const char* SQLite3Table::fieldValue(const char* name) const {
  return fieldValue(ColumnIndex(name));
}

bool SQLite3Table::fieldIsNull(int column) const {
  return At(column).null;
}

// Cells hold text, so numbers are parsed on each call. Parsing stops at the first character that
// does not fit: "12.7" gives 12, and a text without a leading number gives 0.
int SQLite3Table::getIntField(const char* name, int null_value) const {
  const Cell& c = At(ColumnIndex(name));
  return c.null ? null_value : static_cast<int>(std::strtoll(c.text.c_str(), nullptr, 10));
}

int64_t SQLite3Table::getInt64Field(const char* name, int64_t null_value) const {
  const Cell& c = At(ColumnIndex(name));
  return c.null ? null_value : std::strtoll(c.text.c_str(), nullptr, 10);
}

double SQLite3Table::getFloatField(const char* name, double null_value) const {
  const Cell& c = At(ColumnIndex(name));
  return c.null ? null_value : std::strtod(c.text.c_str(), nullptr);
}

// ---- SQLite3Statement ----

SQLite3Statement::SQLite3Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}

SQLite3Statement::SQLite3Statement(SQLite3Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

SQLite3Statement& SQLite3Statement::operator=(SQLite3Statement&& other) noexcept {
  if (this != &other) {
    finalize();
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

SQLite3Statement::~SQLite3Statement() {
  finalize();
}

void SQLite3Statement::Check() const {
  if (!stmt_)
    ThrowText(SQLITE_MISUSE, "Null Virtual Machine pointer");
}

// SQLite refuses a bind with SQLITE_MISUSE while the statement has been stepped and not reset, so
// a cursor from execQuery must be finalised before new values are bound. A null |text| binds NULL,
// not an empty string.
void SQLite3Statement::bind(int index, const char* text) {
  Check();
  int rc = text ? sqlite3_bind_text(stmt_, index, text, -1, SQLITE_TRANSIENT)
                : sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK)
    Throw(db_, rc);
}

void SQLite3Statement::bind(int index, int value) {
  Check();
  int rc = sqlite3_bind_int(stmt_, index, value);
  if (rc != SQLITE_OK)
    Throw(db_, rc);
}

void SQLite3Statement::bind(int index, int64_t value) {
  Check();
  int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK)
    Throw(db_, rc);
}

void SQLite3Statement::bindNull(int index) {
  Check();
  int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK)
    Throw(db_, rc);
}

int SQLite3Statement::execDML() {
  Check();
  // A cursor may have left the statement partway through its rows; the reset makes this run start
  // from the beginning with the current bindings.
  sqlite3_reset(stmt_);
  int rc = sqlite3_step(stmt_);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    sqlite3_reset(stmt_);
    Throw(db_, rc);
  }
  int changes = sqlite3_changes(db_);
  sqlite3_reset(stmt_);
  return changes;
}

// The first step happens here, so errors in running the statement surface from this call, not from
// the first nextRow. The cursor borrows stmt_, so it must end before this object finalises it.
SQLite3Query SQLite3Statement::execQuery() {
  Check();
  sqlite3_reset(stmt_);
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_DONE)
    return SQLite3Query(db_, stmt_, true, false);
  if (rc == SQLITE_ROW)
    return SQLite3Query(db_, stmt_, false, false);
  sqlite3_reset(stmt_);
  Throw(db_, rc);
}

void SQLite3Statement::finalize() {
  if (stmt_) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

// ---- SQLite3DB ----

SQLite3DB::~SQLite3DB() {
  close();
}

void SQLite3DB::SetStatementHookForTesting(StatementHook hook) {
  g_statement_hook.store(hook);
}

uint64_t SQLite3DB::StatementCount() {
  return g_statements.load(std::memory_order_relaxed);
}

void SQLite3DB::open(const wchar_t* path) {
  OpenUtf8(sysapi::NativePath(path ? path : L""));
}

void SQLite3DB::open(const char* ansi_path) {
  // Separators are replaced only after the conversion: the second byte of a GBK character can be
  // 0x5C, the code of "\", whereas UTF-8 never uses that byte inside a longer character.
  OpenUtf8(sysapi::NormalizeSeparators(sysapi::GbkToUtf8(ansi_path ? ansi_path : "")));
}

void SQLite3DB::openKeepingJournal(const wchar_t* path) {
  OpenUtf8(sysapi::NativePath(path ? path : L""), "PRAGMA journal_mode=PERSIST;");
}

void SQLite3DB::openWriteAhead(const wchar_t* path) {
  OpenUtf8(sysapi::NativePath(path ? path : L""), "PRAGMA journal_mode=WAL;",
           "PRAGMA synchronous=NORMAL;");
}

void SQLite3DB::openWriteAhead(const char* ansi_path) {
  OpenUtf8(sysapi::NormalizeSeparators(sysapi::GbkToUtf8(ansi_path ? ansi_path : "")),
           "PRAGMA journal_mode=WAL;", "PRAGMA synchronous=NORMAL;");
}

void SQLite3DB::OpenUtf8(const std::string& path,
                         const char* journal_pragma,
                         const char* synchronous_pragma) {
  close();
  sqlite3* db = nullptr;
  // One thread uses a connection: SQLite need not lock it at every call.
  int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite takes an empty name as a request for a private temporary database and reports success,
  // so that case is turned into SQLITE_CANTOPEN here.
  if (rc != SQLITE_OK || path.empty()) {
    // The text is copied before the close because it lives in the connection. A failed open
    // usually still yields a handle, which must be closed; closing null does nothing.
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    throw SQLite3Exception(rc != SQLITE_OK ? rc : SQLITE_CANTOPEN, text);
  }
  // No statement may reach another file.
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  // Every commit reaches the disk through the rollback journal (or, for a
  // write-ahead log, the log). Neither pragma may fail the open: a file
  // that is not a database is reported by the caller's first statement,
  // and a locked file is not waited for here.
  sqlite3_exec(db, journal_pragma, nullptr, nullptr, nullptr);
  sqlite3_exec(db, synchronous_pragma, nullptr, nullptr, nullptr);
  // A log is copied into the file once it grows (1,000 pages), not at each
  // close: a close would otherwise wait for the disk as a commit did.
  if (std::strstr(journal_pragma, "WAL") != nullptr)
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  g_statements.fetch_add(2, std::memory_order_relaxed);
  sqlite3_busy_timeout(db, 2000);
  // Set last, so a failed open leaves the object closed.
  db_ = db;
}

void SQLite3DB::close() noexcept {
  if (!db_)
    return;
  // Autocommit is off exactly while a transaction is open. The result of the rollback is ignored
  // because this function must not throw.
  if (!sqlite3_get_autocommit(db_))
    sqlite3_exec(db_, "rollback transaction;", nullptr, nullptr, nullptr);
  // The v2 form accepts statements that are not yet finalised and frees the connection after the
  // last of them, where sqlite3_close would refuse with SQLITE_BUSY.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SQLite3DB::inTransaction() const {
  return db_ && !sqlite3_get_autocommit(db_);
}

void SQLite3DB::CheckOpen() const {
  if (!db_)
    ThrowText(SQLITE_MISUSE, "Database not open");
}

// Returns null when |sql| holds only blanks or comments, so callers test for it before stepping.
// Otherwise the caller owns the statement. Only the first statement is compiled; |tail|, when
// given, receives the start of what follows it. The count rises and the hook runs even if the
// compile then fails.
sqlite3_stmt* SQLite3DB::Prepare(const char* sql, const char** tail) {
  CheckOpen();
  sqlite3_stmt* stmt = nullptr;
  const uint64_t count = g_statements.fetch_add(1, std::memory_order_relaxed) + 1;
  if (StatementHook hook = g_statement_hook.load())
    hook(count);
  int rc = sqlite3_prepare_v2(db_, sql ? sql : "", -1, &stmt, tail);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    Throw(db_, rc);
  }
  return stmt;
}

// Each statement is compiled only after the one before it has run, so a script can create a table
// and then fill it. If one fails, the rest are not run, and outside a transaction the earlier ones
// stay committed.
int SQLite3DB::execDML(const char* sql) {
  CheckOpen();
  const char* next = sql ? sql : "";
  int changes = 0;
  while (next && *next) {
    const char* tail = nullptr;
    sqlite3_stmt* stmt = Prepare(next, &tail);
    next = tail;
    if (!stmt)  // Only blanks or a comment were left.
      continue;
    int rc;
    // Rows are discarded, but the statement is still stepped to its end so that its whole effect
    // takes place.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      sqlite3_finalize(stmt);
      Throw(db_, rc);
    }
    // Overwritten, not summed: two updates changing 3 and 5 rows return 5.
    changes = sqlite3_changes(db_);
    sqlite3_finalize(stmt);
  }
  return changes;
}

int SQLite3DB::execScalar(const char* sql) {
  SQLite3Query q = execQuery(sql);
  if (q.eof() || q.numFields() < 1)
    ThrowText(SQLITE_ERROR, "Invalid scalar query");
  // A NULL in the first column reads as "" and so gives 0; only a missing row or column throws.
  return std::atoi(q.fieldValue(0));
}

SQLite3Query SQLite3DB::execQuery(const char* sql) {
  sqlite3_stmt* stmt = Prepare(sql);
  if (!stmt)
    ThrowText(SQLITE_MISUSE, "Empty statement");
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE)
    return SQLite3Query(db_, stmt, true, true);
  // The cursor owns the statement and finalises it. On any other result no cursor is made, so the
  // statement is finalised here before the throw.
  if (rc == SQLITE_ROW)
    return SQLite3Query(db_, stmt, false, true);
  sqlite3_finalize(stmt);
  Throw(db_, rc);
}

SQLite3Table SQLite3DB::getTable(const char* sql) {
  sqlite3_stmt* stmt = Prepare(sql);
  if (!stmt)
    ThrowText(SQLITE_MISUSE, "Empty statement");
  SQLite3Table table;
  // Names are taken before the first step, so a result without rows still reports its columns.
  int n = sqlite3_column_count(stmt);
  for (int i = 0; i < n; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    table.columns_.push_back(name ? name : "");
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<SQLite3Table::Cell> row(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      row[i].null = sqlite3_column_type(stmt, i) == SQLITE_NULL;
      // NULL cells keep an empty text and are told apart from empty strings by the flag alone.
      if (!row[i].null)
        row[i].text = ColumnText(stmt, i);
    }
    table.rows_.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) {
    sqlite3_finalize(stmt);
    Throw(db_, rc);
  }
  sqlite3_finalize(stmt);
  return table;
}

SQLite3Statement SQLite3DB::compileStatement(const char* sql) {
  sqlite3_stmt* stmt = Prepare(sql);
  if (!stmt)
    ThrowText(SQLITE_MISUSE, "Empty statement");
  return SQLite3Statement(db_, stmt);
}

int64_t SQLite3DB::lastRowId() const {
  CheckOpen();
  return sqlite3_last_insert_rowid(db_);
}

// A null |name| binds NULL, which equals nothing in SQL, so the answer is false. Views do not
// count, as their type differs.
bool SQLite3DB::tableExists(const char* name) {
  SQLite3Statement st =
      compileStatement("select count(*) from sqlite_master where type='table' and name=?;");
  st.bind(1, name);
  // Declared after st and so destroyed before it: the cursor resets the statement while it still
  // exists.
  SQLite3Query q = st.execQuery();
  return !q.eof() && std::atoi(q.fieldValue(0)) > 0;
}

// Statements from outside the program.

void SQLite3DB::setAuthorizer(Authorizer fn, void* context) {
  CheckOpen();
  // SQLite keeps the bare |context| pointer, so the object behind it must live until the
  // authorizer is replaced or the connection closes. Set it before compiling the statements it is
  // to judge.
  sqlite3_set_authorizer(db_, fn, context);
}

SQLite3Statement SQLite3DB::compileSingleStatement(const char* sql) {
  const char* tail = nullptr;
  sqlite3_stmt* stmt = Prepare(sql, &tail);
  if (!stmt)
    ThrowText(SQLITE_MISUSE, "Empty statement");
  // Wrapped before the tail is examined, so the throw below finalises the statement too.
  SQLite3Statement statement(db_, stmt);
  if (tail && *tail) {
    // What follows must compile to nothing: blanks and comments only.
    sqlite3_stmt* rest = nullptr;
    // Compiled directly, so this probe is neither counted nor shown to the hook. After "select 1;
    // -- done" it yields no statement and passes; after "select 1; select 2" it yields one and the
    // call throws. A syntax error in the tail is reported the same way.
    const int rc = sqlite3_prepare_v2(db_, tail, -1, &rest, nullptr);
    sqlite3_finalize(rest);
    if (rc != SQLITE_OK || rest)
      ThrowText(SQLITE_MISUSE, "More than one statement");
  }
  return statement;
}
