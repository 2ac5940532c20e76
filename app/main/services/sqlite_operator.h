// SqliteOperator runs one SQL statement that a hosted page sends with the
// page command "db.operation" in a database of its own under the user's
// data folder ("DB/<name>.db"), and returns a result record the page
// command handler turns into the page's reply.
//
// What a page may run is narrow: exactly one statement (text after the
// first statement other than blanks and comments is refused); the first six
// characters, lower-cased, choose the operation (create, insert, delete,
// update, select; a leading blank is unknown); a select compiles read-only
// (the authorizer allows only reads and functions); no statement may
// ATTACH, DETACH, PRAGMA or VACUUM. A database name is a plain file name:
// empty, "\", "/", ":" or ".." refuse it.
//
// Each call opens the database, runs the statement (writes inside a
// transaction, rolled back on failure) and closes it again.
//
// Threads: any one thread at a time per call; no state between calls.
#ifndef APP_MAIN_SERVICES_SQLITE_OPERATOR_H_
#define APP_MAIN_SERVICES_SQLITE_OPERATOR_H_

#include <json/value.h>

#include <string>

struct SqliteResult {
  bool ok = false;
  int code = 0;         // The SQLite error code of a failure.
  std::string message;  // SQLite's message, "Unknown Error", or empty.
  Json::Value data;     // Null, or {"data": [...]}.
};

class SqliteOperator {
 public:
  // |db_name| and |statement| are UTF-8 and may be null.
  static SqliteResult ExcuteSqlStatement(const char* db_name, const char* statement);

  // The file of |db_name| under |data_dir| ("DB" created with its parents);
  // empty for a name that is not a plain file name or an empty |data_dir|.
  static std::wstring DatabasePath(const std::wstring& data_dir, const std::string& db_name);
};

#endif  // APP_MAIN_SERVICES_SQLITE_OPERATOR_H_
