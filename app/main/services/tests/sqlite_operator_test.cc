/*
 * Runs SQL text through the operator against real database files in a throwaway folder and checks
 * the record it answers: success, code, message and data. Failures come in two sorts. An
 * unaccepted beginning, a bad database name or a missing argument gives code 0, while errors in
 * SQLite and second statements give a nonzero code. The folder is named by an environment
 * variable, which has to be set before the first statement runs.
 */
#include "app/main/services/sqlite_operator.h"

#include <stdlib.h>

#include <json/writer.h>

#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace fs = std::filesystem;

// An empty indentation makes the writer put everything on one line, so results compare with plain
// literals; a null value prints as null.
std::string Compact(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

// Each case runs in a fresh data folder whose database "page" holds
// t(id, name unique, note) with the rows (1, 'a', NULL) and (2, 'b', 'x\r\ny').
class SqliteOperatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a modifiable string, and pattern holds the
    // real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "vska-sqlop-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Comes before the first Run, because that call already creates the database below this
    // folder.
    ASSERT_EQ(setenv("VSKA_USER_DATA_DIR", dir_.c_str(), 1), 0);
    ASSERT_TRUE(Run("create table t(id integer primary key, name text unique, note text)").ok);
    ASSERT_TRUE(Run("insert into t(name) values('a')").ok);
    // C++ resolves the escapes, so the column holds a real carriage return and line feed.
    ASSERT_TRUE(Run("insert into t(name, note) values('b', 'x\r\ny')").ok);
  }
  void TearDown() override {
    unsetenv("VSKA_USER_DATA_DIR");
    fs::remove_all(dir_);
  }

  static SqliteResult Run(const char* sql, const char* db = "page") {
    return SqliteOperator::ExcuteSqlStatement(db, sql);
  }
  // Select values come back as text, hence the conversion. A failed query gives -1, which no
  // expected row count equals, so a dropped table t would show.
  static int RowCount() {
    SqliteResult r = Run("select count(*) as n from t");
    return r.ok ? std::stoi(r.data["data"][0]["n"].asString()) : -1;
  }

  std::string dir_;
};

// One statement and its full answer. When ok is false, code 0 means that the beginning was not
// accepted; the other codes are SQLite's: 1 error, 19 constraint, 21 misuse.
struct SqlCase {
  const char* label;
  const char* sql;
  bool ok;
  int code;
  const char* data;  // Compact JSON of the data value.
  int rows_after;    // Rows of t after the call.
};

TEST_F(SqliteOperatorTest, StatementsAnswerTheirRecord) {
  // Selected values are strings: NULL becomes an empty one, and 'x\r\ny' loses its line break and
  // reads xy. An inserted row id stays a number. A select without rows succeeds with null data.
  // Neither a comment after the semicolon nor the semicolon inside a trigger body makes a second
  // statement.
  const SqlCase cases[] = {
      {"capitals select", "SELECT name FROM t ORDER BY id", true, 0,
       R"({"data":[{"name":"a"},{"name":"b"}]})", 2},
      {"leading blank is unknown", " select name from t", false, 0, "null", 2},
      {"unknown beginning", "replace into t(name) values('z')", false, 0, "null", 2},
      {"too short", "selec", false, 0, "null", 2},
      {"bare create fails in SQLite", "create", false, 1, "null", 2},
      {"insert answers the row id", "insert into t(name) values('c')", true, 0,
       R"({"data":[{"id":3}]})", 3},
      {"constraint is rolled back", "insert into t(name) values('a')", false, 19, "null", 2},
      {"empty select has no data", "select * from t where id > 99", true, 0, "null", 2},
      {"null and line breaks", "select note from t order by id", true, 0,
       R"({"data":[{"note":""},{"note":"xy"}]})", 2},
      {"update", "update t set note = 'n' where id = 1", true, 0, "null", 2},
      {"delete", "delete from t where id = 2", true, 0, "null", 1},
      {"second statement after a select", "select 1; drop table t", false, 21, "null", 2},
      {"second statement after an insert", "insert into t(name) values('q'); drop table t", false,
       21, "null", 2},
      {"trailing comment is one statement", "select count(*) as n from t; -- done", true, 0,
       R"({"data":[{"n":"2"}]})", 2},
      {"pragma through a select", "select * from pragma_table_info('t')", false, 1, "null", 2},
      {"nested select reads", "select * from t where id in (select id from t) limit 0", true, 0,
       "null", 2},
      {"a trigger is one statement", "create trigger g after insert on t begin select 1; end", true,
       0, "null", 2},
  };
  for (const SqlCase& c : cases) {
    SCOPED_TRACE(c.label);
    SqliteResult r = Run(c.sql);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(Compact(r.data), c.data);
    // A message comes with a nonzero code and not otherwise, so statements refused with code 0
    // have none.
    EXPECT_EQ(r.message.empty(), c.code == 0);
    EXPECT_EQ(RowCount(), c.rows_after);
    // Undo the changing cases so that each starts from the two rows.
    Run("delete from t where id > 2");
    // Applies after the delete case: row 2 returns under its old id, as the following cases expect
    // two rows.
    if (RowCount() == 1)
      Run("insert into t(id, name, note) values(2, 'b', 'x\r\ny')");
    Run("drop trigger if exists g");
  }
}

TEST_F(SqliteOperatorTest, AttachAndPragmaNeverReachTheConnection) {
  // A page statement that tries to smuggle administration in after a write.
  EXPECT_FALSE(Run("update t set note = 'n'; attach database 'x.db' as x").ok);
  // The part before the semicolon must not take effect either, which the missing table u confirms
  // further down.
  EXPECT_FALSE(Run("create table u(a); pragma writable_schema = 1").ok);
  EXPECT_FALSE(Run("create table u(a) ; vacuum").ok);
  // A trigger body cannot attach either: the page's create compiles under
  // the authorizer.
  EXPECT_FALSE(Run("create trigger h after insert on t begin attach 'y.db' as y; end").ok);
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "DB" / "x.db"));
  EXPECT_FALSE(Run("select * from u").ok);  // No table u was made.
  EXPECT_EQ(RowCount(), 2);
}

TEST_F(SqliteOperatorTest, DatabaseNamesArePlainFileNames) {
  // Covers an empty name, both kinds of separator, a drive colon and two dots in a row, even
  // inside x..y.
  const char* refused[] = {"", "../page", "a/b", "a\\b", "c:", "..", "x..y"};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    SqliteResult r = Run("create table z(a)", name);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.data.isNull());
  }
  // This is where ../page would have landed, as databases live in the DB subfolder.
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "page.db"));
  // A new plain name is a new empty database.
  EXPECT_TRUE(Run("select count(*) from sqlite_master", "fresh").ok);
  EXPECT_TRUE(fs::exists(fs::path(dir_) / "DB" / "fresh.db"));
  EXPECT_TRUE(fs::exists(fs::path(dir_) / "DB" / "page.db"));
}

TEST_F(SqliteOperatorTest, MissingArgumentsGiveTheDefaultResult) {
  // The first pair spells out its type so that the others can be bare braces.
  for (auto [db, sql] : {std::pair<const char*, const char*>{nullptr, "select 1"},
                         {"page", nullptr},
                         {nullptr, nullptr}}) {
    SqliteResult r = SqliteOperator::ExcuteSqlStatement(db, sql);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.message.empty());
    EXPECT_TRUE(r.data.isNull());
  }
}

}  // namespace
