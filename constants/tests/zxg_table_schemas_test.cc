/*
 * Checks the two CREATE TABLE templates first as text and then through a real SQLite database.
 * GroupStatement and StockStatement fill in the table names, and the text test checks lengths,
 * openings and endings. The fixture gives each database test its own temporary directory and file,
 * with Open, Exec, Query and Columns working on one shared connection, so Open must come before
 * the others. AsStored predicts the definition SQLite keeps, which is compared with what is read
 * back after the file is reopened.
 */
#include "constants/zxg_table_schemas.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "constants/work_path_names.h"
#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

// The definition text SQLite stores for a CREATE TABLE |statement|.
std::string AsStored(const std::string& statement) {
  // The two spaces are part of the template. They make the prefix 14 characters long, so "Create
  // TABLE t(x);" with 19 characters keeps 19 - 14 - 1 = 4 of them, "t(x)", and becomes "CREATE
  // TABLE t(x)". |statement| must not be empty, as back() is read.
  const std::string keywords = "Create  TABLE ";
  EXPECT_EQ(0u, statement.find(keywords));
  EXPECT_EQ(';', statement.back());
  return "CREATE TABLE " +
         statement.substr(keywords.size(), statement.size() - keywords.size() - 1);
}

std::wstring GroupStatement() {
  return sysapi::FormatW(ZxgGroupTableSchema, WorkPathNames::kZxgGroupTable);
}

std::wstring StockStatement() {
  return sysapi::FormatW(ZxgStockTableSchema, WorkPathNames::kZxgStockTable);
}

TEST(ZxgTableSchemasTest, TextFrame) {
  // Lengths of the raw templates, with "%s" still in place and without the terminating null. The
  // filled group statement has 323 - 2 + 13 = 334 characters.
  EXPECT_EQ(323u, std::wcslen(ZxgGroupTableSchema));
  EXPECT_EQ(375u, std::wcslen(ZxgStockTableSchema));

  const std::wstring group = GroupStatement();
  // Only the id column has a tab between its name and type; the stored definition keeps that
  // difference.
  const std::wstring prefix = L"Create  TABLE newplatesinfo(id\tvarchar(255),--板块ID\t\n";
  EXPECT_EQ(prefix, group.substr(0, prefix.size()));
  EXPECT_EQ(0u, StockStatement().find(L"Create  TABLE newplate(stock varchar(255),--股票\t\n"));
  for (const std::wstring& text : {group, StockStatement()}) {
    ASSERT_GE(text.size(), 4u);
    // The line feed ends the last column's "--" comment. Without it the closing parenthesis would
    // become part of the comment and the statement would be incomplete.
    EXPECT_EQ(L"\t\n);", text.substr(text.size() - 4));
  }
  // Full-width punctuation where the comments carry it.
  EXPECT_NE(std::wstring::npos,
            group.find(L"--0无改动，1删除此分组，2增加分组，3分组序列变化\t\n"));
  EXPECT_NE(std::wstring::npos, StockStatement().find(L"--加入时间（服务器时间）\t\n"));
}

std::string Lower(std::string text) {
  // The cast matters for bytes above 127: std::tolower is undefined for negative values other than
  // EOF, and char may be signed.
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Creates both tables in a database file, reopens it and reads back what
// SQLite stored.
class ZxgTableSchemasDbTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = testing::TempDir() + "zxg_schema_XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer. If it fails,
    // the test body is skipped but TearDown still runs, with empty paths.
    ASSERT_NE(nullptr, mkdtemp(templ.data()));
    dir_ = templ;
    path_ = dir_ + "/custom.dat";
  }
  void TearDown() override {
    // The order matters: the connection is closed before its file is removed, and rmdir succeeds
    // only on an empty directory.
    Close();
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }

  // Creates the file if it does not exist. Call Close before opening again, or the earlier handle
  // is lost.
  void Open() { ASSERT_EQ(SQLITE_OK, sqlite3_open(path_.c_str(), &db_)); }
  void Close() {
    if (db_ != nullptr)
      sqlite3_close(db_);
    // Lets TearDown call Close again after a test has already closed the connection.
    db_ = nullptr;
  }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(SQLITE_OK, rc) << (error ? error : "") << "\n" << sql;
    // SQLite allocates the message, so it is released with sqlite3_free, after the check above has
    // printed it; a null pointer is accepted.
    sqlite3_free(error);
  }
  // Rows of |sql|, each column as UTF-8 text ("NULL" for a null value).
  std::vector<std::vector<std::string>> Query(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr))
        << sqlite3_errmsg(db_);
    // |stmt| stays null when preparing fails, so the loop is skipped and the result is empty.
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        // The pointer is valid only until the next step or finalize, so the text is copied into
        // the row at once.
        const unsigned char* text = sqlite3_column_text(stmt, i);
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
  }
  // (name, declared type) of every column of |table|, in order; the type in
  // lower case, as SQLite versions differ in how they report its case.
  std::vector<std::pair<std::string, std::string>> Columns(const std::string& table) {
    std::vector<std::pair<std::string, std::string>> columns;
    // In a table_info row, column 0 is the position, 1 the name and 2 the declared type.
    for (const auto& row : Query("PRAGMA table_info(" + table + ")"))
      columns.emplace_back(row[1], Lower(row[2]));
    return columns;
  }

  std::string dir_;
  std::string path_;
  sqlite3* db_ = nullptr;
};

TEST_F(ZxgTableSchemasDbTest, BothSchemasCreateTheirTablesVerbatim) {
  // sqlite3_exec takes UTF-8, and the column comments contain Chinese text.
  const std::string group = sysapi::WideToUtf8(GroupStatement());
  const std::string stock = sysapi::WideToUtf8(StockStatement());
  Open();
  Exec(group);
  Exec(stock);
  // Reopening makes the checks below read the definitions from the file, not from the schema held
  // by the first connection.
  Close();

  Open();
  // SQLite keeps the statement text, comments included, as the definition;
  // it only writes the leading keywords as "CREATE TABLE" and drops the ";".
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"newplate", AsStored(stock)},
                                                   {"newplatesinfo", AsStored(group)}}),
            Query("SELECT name, sql FROM sqlite_master WHERE type='table' "
                  "ORDER BY name"));

  using Cols = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ((Cols{{"id", "varchar(255)"},
                  {"name", "varchar(255)"},
                  {"deletetime", "varchar(128)"},
                  {"updatetime", "varchar(128)"},
                  {"createtime", "varchar(128)"},
                  {"status", "varchar(10)"},
                  {"position", "varchar(128)"},
                  {"updatestatus", "varchar(10)"},
                  {"servergroupid", "varchar(255)"}}),
            Columns("newplatesinfo"));
  // The default of newprice is not part of its declared type, so only "real" is reported.
  EXPECT_EQ((Cols{{"stock", "varchar(255)"},
                  {"newprice", "real"},
                  {"createddate", "varchar(128)"},
                  {"addtime", "varchar(128)"},
                  {"deletetime", "varchar(128)"},
                  {"updatetime", "varchar(128)"},
                  {"status", "varchar(10)"},
                  {"position", "varchar(128)"},
                  {"updatestatus", "varchar(10)"},
                  {"groupid", "varchar(255)"},
                  {"sortnum", "integer"}}),
            Columns("newplate"));
}

TEST_F(ZxgTableSchemasDbTest, RowsRoundTripAndNewPriceDefaultsToZero) {
  Open();
  Exec(sysapi::WideToUtf8(GroupStatement()));
  Exec(sysapi::WideToUtf8(StockStatement()));
  // Names no columns, so the nine values must follow the order of the schema.
  Exec(
      "INSERT INTO newplatesinfo VALUES('g1','自选股','','','20240305','2',"
      "'1','1','s-77')");
  Exec(
      "INSERT INTO newplate(stock, groupid, status, sortnum) "
      "VALUES('1600000','g1','0',3)");
  Exec(
      "INSERT INTO newplate(stock, newprice, groupid, sortnum) "
      "VALUES('0000001',12.5,'g1',4)");

  EXPECT_EQ((std::vector<std::vector<std::string>>{{"g1", "自选股", "2", "s-77"}}),
            Query("SELECT id, name, status, servergroupid FROM newplatesinfo"));
  // The first row omits newprice and gets the default 0, which a REAL column returns as "0.0"; the
  // second omits status, which has no default and stays null. The varchar column keeps the code as
  // text, so "0000001" does not lose its zeros.
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"1600000", "0.0", "0", "3"},
                                                   {"0000001", "12.5", "NULL", "4"}}),
            Query("SELECT stock, newprice, status, sortnum FROM newplate "
                  "ORDER BY sortnum"));
}

}  // namespace
