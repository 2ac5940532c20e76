#include "app/main/services/sqlite_operator.h"

#include <sqlite3.h>

#include <json/writer.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "base/log.h"
#include "base/miscutil_system.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"

namespace {

enum class Op { kCreate, kInsert, kDelete, kUpdate, kSelect };

struct OpInfo {
  const char* prefix;
  Op op;
  const wchar_t* log_name;
};

constexpr OpInfo kOps[] = {
    {"create", Op::kCreate, L"CreateTable"}, {"insert", Op::kInsert, L"Insert"},
    {"delete", Op::kDelete, L"Delete"},      {"update", Op::kUpdate, L"Update"},
    {"select", Op::kSelect, L"Select"},
};

// Statements a page may not run on any connection.
int DenyAdministration(int action) {
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
    case SQLITE_TRANSACTION:
      return SQLITE_DENY;
    default:
      return SQLITE_OK;
  }
}

int WriteAuthorizer(void*, int action, const char*, const char*, const char*, const char*) {
  return DenyAdministration(action);
}

// A select only reads.
int ReadAuthorizer(void*, int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

std::string WithoutLineBreaks(const char* text) {
  std::string out(text ? text : "");
  out.erase(std::remove_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }),
            out.end());
  return out;
}

std::wstring Wide(const std::string& utf8) {
  return sysapi::Utf8ToWide(utf8);
}

Json::Value RunSelect(SQLite3DB& db, const char* sql) {
  db.setAuthorizer(ReadAuthorizer, nullptr);
  SQLite3Statement statement = db.compileSingleStatement(sql);
  SQLite3Query query = statement.execQuery();
  Json::Value rows(Json::arrayValue);
  while (!query.eof()) {
    Json::Value row(Json::objectValue);
    for (int c = 0; c < query.numFields(); ++c)
      row[WithoutLineBreaks(query.fieldName(c))] = WithoutLineBreaks(query.fieldValue(c));
    rows.append(row);
    query.nextRow();
  }
  if (rows.empty())
    return Json::Value();
  Json::Value data(Json::objectValue);
  data["data"] = rows;
  return data;
}

Json::Value RunWrite(SQLite3DB& db, Op op, const char* sql) {
  db.execDML("begin transaction;");
  if (op == Op::kCreate)
    db.execDML("PRAGMA encoding = 'UTF-8';");
  db.setAuthorizer(WriteAuthorizer, nullptr);
  SQLite3Statement statement = db.compileSingleStatement(sql);
  statement.execDML();
  statement.finalize();
  db.setAuthorizer(nullptr, nullptr);
  db.execDML("commit transaction;");
  if (op != Op::kInsert)
    return Json::Value();
  Json::Value id(Json::objectValue);
  id["id"] = static_cast<Json::Int64>(db.lastRowId());
  Json::Value data(Json::objectValue);
  data["data"].append(id);
  return data;
}

void RollBack(SQLite3DB& db, Op op) {
  if (op == Op::kSelect || !db.isOpen())
    return;
  try {
    db.setAuthorizer(nullptr, nullptr);
    if (db.inTransaction())
      db.execDML("rollback transaction;");
  } catch (const SQLite3Exception&) {
    // close() rolls back what is still open.
  }
}

// |db_name| and |sql| are not null (ExcuteSqlStatement checked them).
SqliteResult Run(const OpInfo& info, const char* db_name, const char* sql) {
  SqliteResult result;
  const std::wstring path = SqliteOperator::DatabasePath(miscutil::GetAppDataDir(), db_name);
  if (path.empty()) {
    fw::log::LogWarning(L"[SqliteOperator][%s]szDBName或szSqlStatement为空", info.log_name);
    return result;
  }
  SQLite3DB db;
  try {
    // One statement per connection: the journal file stays between them.
    db.openKeepingJournal(path.c_str());
    result.data = info.op == Op::kSelect ? RunSelect(db, sql) : RunWrite(db, info.op, sql);
    db.close();
    result.ok = true;
  } catch (const SQLite3Exception& e) {
    RollBack(db, info.op);
    db.close();
    result = SqliteResult();
    result.code = e.errorCode();
    result.message = e.errorMessage();
    fw::log::LogError(L"[SqliteOperator][%s]Error,Code:%d, Msg:%s", info.log_name, result.code,
                      Wide(result.message).c_str());
    return result;
  } catch (...) {
    RollBack(db, info.op);
    db.close();
    result = SqliteResult();
    result.message = "Unknown Error";
    fw::log::LogError(L"[SqliteOperator][%s]UnknownError", info.log_name);
    return result;
  }
  if (info.op == Op::kSelect) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    fw::log::LogInfo(L"[SqliteOperator][%s]Finished,ret:%d, Code:%d, Msg:%s, Data:%s",
                     info.log_name, 1, 0, L"",
                     Wide(Json::writeString(writer, result.data)).c_str());
  } else {
    fw::log::LogInfo(L"[SqliteOperator][%s]Finished,ret:%d, Code:%d, Msg:%s", info.log_name, 1, 0,
                     L"");
  }
  return result;
}

}  // namespace

std::wstring SqliteOperator::DatabasePath(const std::wstring& data_dir,
                                          const std::string& db_name) {
  if (data_dir.empty() || db_name.empty() || db_name.find_first_of("\\/:") != std::string::npos ||
      db_name.find("..") != std::string::npos || db_name.find('\0') != std::string::npos)
    return std::wstring();
  const std::filesystem::path folder = std::filesystem::path(data_dir) / "DB";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    fw::log::LogError(L"[SqliteOperator] cannot create the folder %s", folder.wstring().c_str());
    return std::wstring();
  }
  return (folder / (Wide(db_name) + L".db")).wstring();
}

SqliteResult SqliteOperator::ExcuteSqlStatement(const char* db_name, const char* statement) {
  if (!db_name || !statement) {
    fw::log::LogWarning(L"[SqliteOperator][ExcuteSqlStatement]szDBName或szSqlStatement为空");
    return SqliteResult();
  }
  const std::string sql(statement);
  fw::log::LogInfo(L"[SqliteOperator][ExcuteSqlStatement]statement:%s", Wide(sql).c_str());
  if (sql.size() < 6) {
    fw::log::LogWarning(L"[SqliteOperator][ExcuteSqlStatement]strSqlStatement长度过短");
    return SqliteResult();
  }
  std::string head = sql.substr(0, 6);
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const OpInfo& info : kOps) {
    if (head == info.prefix)
      return Run(info, db_name, statement);
  }
  fw::log::LogWarning(L"[SqliteOperator][ExcuteSqlStatement]未知的SQL语句");
  return SqliteResult();
}
