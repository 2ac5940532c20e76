// The SQLite wrapper classes of the program's local databases (watchlists,
// search history, monitored stocks): SQLite3DB (one connection),
// SQLite3Query (a cursor over a statement's rows), SQLite3Table (a whole
// result held in memory), SQLite3Statement (a compiled statement whose "?"
// parameters are bound by position) and SQLite3Exception, which every
// operation throws on failure.
//
// Texts pass through unchanged as narrow bytes: callers choose UTF-8 or
// GBK. Paths: the wide form is converted to UTF-8, the narrow form is read
// as the program's ANSI code page (GBK); both accept "\" as a separator.
//
// A connection is opened with a 2 s busy timeout, ATTACH disabled (no
// statement can reach another file), the rollback journal and
// synchronous=FULL. close() rolls back an open transaction and never
// throws; the destructor closes. A connection belongs to the thread that
// opened it (it is opened without SQLite's own locks); the objects are not
// thread-safe.
//
// Cursors and statements are move-only; a SQLite3Query or SQLite3Statement
// must not outlive the SQLite3DB that made it.
#ifndef PLATFORM_QUANTCORE_SQLITE3_DB_H_
#define PLATFORM_QUANTCORE_SQLITE3_DB_H_

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SQLite3Exception : public std::exception {
 public:
  // |code| is reduced to its primary SQLite result code (13 full, 14 cannot
  // open, 26 not a database ...).
  SQLite3Exception(int code, std::string message);
  // The primary SQLite result code.
  int errorCode() const { return code_; }
  const char* errorMessage() const { return message_.c_str(); }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int code_;
  std::string message_;
};

class SQLite3Query {
 public:
  SQLite3Query() = default;
  SQLite3Query(SQLite3Query&& other) noexcept;
  SQLite3Query& operator=(SQLite3Query&& other) noexcept;
  SQLite3Query(const SQLite3Query&) = delete;
  SQLite3Query& operator=(const SQLite3Query&) = delete;
  ~SQLite3Query();

  bool eof() const { return eof_; }
  // Steps to the next row; throws on a database error.
  void nextRow();
  int numFields() const;
  // The 0-based index of |name|; throws when there is no such column.
  int fieldIndex(const char* name) const;
  const char* fieldName(int column) const;
  // The column's text of the current row; "" for NULL. Throws for a column
  // out of range or when there is no current row.
  const char* fieldValue(int column) const;
  const char* fieldValue(const char* name) const;
  bool fieldIsNull(int column) const;
  // The column's storage class in the current row (SQLITE_INTEGER,
  // SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL), and its value as
  // an integer or a double without a detour through text. Same throws as
  // fieldValue.
  int fieldType(int column) const;
  int64_t fieldInt64(int column) const;
  double fieldDouble(int column) const;
  int getIntField(const char* name, int null_value = 0) const;
  int64_t getInt64Field(const char* name, int64_t null_value = 0) const;
  double getFloatField(const char* name, double null_value = 0.0) const;
  const char* getStringField(const char* name, const char* null_value = "") const;
  // Ends the cursor; a statement's cursor only resets the statement.
  void finalize();

 private:
  friend class SQLite3DB;
  friend class SQLite3Statement;
  SQLite3Query(sqlite3* db, sqlite3_stmt* stmt, bool eof, bool owns_stmt);
  void CheckRow(int column) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  bool eof_ = true;
  bool owns_stmt_ = true;
};

class SQLite3Table {
 public:
  SQLite3Table() = default;
  int numRows() const { return static_cast<int>(rows_.size()); }
  int numFields() const { return static_cast<int>(columns_.size()); }
  // Selects the current row (0-based); throws when out of range.
  void setRow(int row);
  const char* fieldName(int column) const;
  // The column's text of the current row; "" for NULL. Throws for an
  // unknown column.
  const char* fieldValue(int column) const;
  const char* fieldValue(const char* name) const;
  bool fieldIsNull(int column) const;
  int getIntField(const char* name, int null_value = 0) const;
  int64_t getInt64Field(const char* name, int64_t null_value = 0) const;
  double getFloatField(const char* name, double null_value = 0.0) const;

 private:
  friend class SQLite3DB;
  struct Cell {
    std::string text;
    bool null = true;
  };
  int ColumnIndex(const char* name) const;
  const Cell& At(int column) const;

  std::vector<std::string> columns_;
  std::vector<std::vector<Cell>> rows_;
  int row_ = 0;
};

class SQLite3Statement {
 public:
  SQLite3Statement() = default;
  SQLite3Statement(SQLite3Statement&& other) noexcept;
  SQLite3Statement& operator=(SQLite3Statement&& other) noexcept;
  SQLite3Statement(const SQLite3Statement&) = delete;
  SQLite3Statement& operator=(const SQLite3Statement&) = delete;
  ~SQLite3Statement();

  // Binds parameter |index| (from 1); the text is copied. Throws on a bad
  // index.
  void bind(int index, const char* text);
  void bind(int index, int value);
  void bind(int index, int64_t value);
  void bindNull(int index);
  // Runs the statement and returns the number of rows changed; the
  // statement is reset and keeps its bindings.
  int execDML();
  // A cursor over the statement's rows; valid until the statement is
  // reset, run again or finalised.
  SQLite3Query execQuery();
  void finalize();

 private:
  friend class SQLite3DB;
  SQLite3Statement(sqlite3* db, sqlite3_stmt* stmt);
  void Check() const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

class SQLite3DB {
 public:
  SQLite3DB() = default;
  ~SQLite3DB();
  SQLite3DB(const SQLite3DB&) = delete;
  SQLite3DB& operator=(const SQLite3DB&) = delete;

  // Opens (creating when absent) the database file; a connection already
  // open is closed first. Throws SQLite3Exception (code 14) when the file
  // cannot be opened. A file that is not a database opens; its first
  // statement fails with code 26.
  void open(const wchar_t* path);
  void open(const char* ansi_path);
  // As open, with the rollback journal kept between commits (its header
  // zeroed at each commit, journal_mode=PERSIST): a commit reaches the disk
  // the same way but neither creates nor unlinks a file, which saves the
  // folder's update per commit for connections that live for one
  // statement. The journal file stays beside the database.
  void openKeepingJournal(const wchar_t* path);
  // As open, with a write-ahead log (journal_mode=WAL, synchronous=NORMAL):
  // a commit appends to the log beside the file without waiting for the
  // disk. The file stays whole after a crash of the program or the system;
  // a power cut may lose its last commits. The log is copied into the file
  // when it has grown, not at each close. For files whose newest write may
  // be lost (the search history); every open of such a file must use it.
  void openWriteAhead(const wchar_t* path);
  void openWriteAhead(const char* ansi_path);
  // Rolls back a transaction still open and closes. Never throws.
  void close() noexcept;
  bool isOpen() const { return db_ != nullptr; }
  // Whether a transaction is open ("begin transaction;" without its end).
  bool inTransaction() const;

  // Runs every statement of |sql| in order; the number of rows the last
  // one changed.
  int execDML(const char* sql);
  // The first column of the first row as int; throws when there is no row.
  int execScalar(const char* sql);
  SQLite3Query execQuery(const char* sql);
  SQLite3Table getTable(const char* sql);
  SQLite3Statement compileStatement(const char* sql);
  // The row id of the last insert of this connection.
  int64_t lastRowId() const;
  // Whether a table of that name exists.
  bool tableExists(const char* name);

  // Test hook: the number of statements prepared by every connection of
  // the process so far. Any thread.
  static uint64_t StatementCount();
  // Test hook: |hook| (may be null) is called with the new count each time
  // a statement is prepared, before it runs (a crash test ends the process
  // there). Set before the connections are used.
  using StatementHook = void (*)(uint64_t count);
  static void SetStatementHookForTesting(StatementHook hook);

  // Statements from outside the program (hosted pages). The authorizer is
  // asked for every action while a statement compiles (and recompiles) and
  // answers 0 (allow), 1 (deny: the compile fails with code 23) or 2
  // (ignore); |fn| null removes it. compileSingleStatement compiles the
  // first statement of |sql| and throws (code 21) when anything but blanks
  // and comments follows it.
  using Authorizer = int (*)(void* context,
                             int action,
                             const char* arg1,
                             const char* arg2,
                             const char* database,
                             const char* trigger);
  void setAuthorizer(Authorizer fn, void* context);
  SQLite3Statement compileSingleStatement(const char* sql);

 private:
  void OpenUtf8(const std::string& path,
                const char* journal_pragma = "PRAGMA journal_mode=DELETE;",
                const char* synchronous_pragma = "PRAGMA synchronous=FULL;");
  void CheckOpen() const;
  sqlite3_stmt* Prepare(const char* sql, const char** tail = nullptr);

  sqlite3* db_ = nullptr;
};

#endif  // PLATFORM_QUANTCORE_SQLITE3_DB_H_
