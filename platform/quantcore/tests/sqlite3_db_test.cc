/*
 * Runs the SQLite wrapper against real files in a temporary directory that the fixture creates for
 * each test and removes afterwards. SQL goes in as direct calls or as prepared statements with
 * bound values, and results come back through forward cursors, tables or single numbers. Failures
 * arrive as exceptions, which CodeOf turns into codes that can be compared. Tests about
 * transactions and journals close the file and open it again, so that they see what was stored and
 * not what a connection remembers.
 */
#include "platform/quantcore/sqlite3_db.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>

#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"

// A prepared statement must be finalized exactly once, which copies of its owner would put at
// risk. Moving stays possible, so a cursor can be handed from one object to another.
static_assert(!std::is_copy_constructible_v<SQLite3Query>);
static_assert(!std::is_copy_constructible_v<SQLite3Statement>);
static_assert(std::is_move_assignable_v<SQLite3Query>);

namespace {

namespace fs = std::filesystem;

class SQLite3DBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vska-sqlite-XXXXXX").string();
    // mkdtemp writes the unique name over the six X characters in place, so the string must be
    // modifiable and is copied to dir_ only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // This is only a name: no file exists until a test creates it, either through the wrapper or
    // directly.
    path_ = dir_ + "/test.dat";
  }
  // Runs after the test body has ended, when the connections local to it have already been
  // destroyed.
  void TearDown() override { fs::remove_all(dir_); }

  std::wstring WidePath() const { return sysapi::Utf8ToWide(path_); }

  // Runs |fn| and returns the code of the SQLite3Exception it threw, -1
  // when it threw none.
  template <typename Fn>
  static int CodeOf(Fn fn) {
    // SQLite's result codes are zero or positive, so -1 cannot be mistaken for one. Other
    // exception types are not caught and reach GoogleTest as failures.
    try {
      fn();
    } catch (const SQLite3Exception& e) {
      return e.errorCode();
    }
    return -1;
  }

  std::string dir_;
  std::string path_;
};

TEST_F(SQLite3DBTest, StatementsBindAndReadTextsUnchanged) {
  SQLite3DB db;
  db.open(WidePath().c_str());
  db.execDML("create table t(a varchar(64), b INTEGER, c REAL);");
  // GBK bytes of "平安银行" go in and come out as they are.
  const std::string gbk = "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0";
  // One statement is executed twice with new values and no explicit reset between. Parameters
  // count from 1, while the columns read below count from 0.
  SQLite3Statement st = db.compileStatement("insert into t(a,b,c) values(?,?,?);");
  st.bind(1, gbk.c_str());
  st.bind(2, 7);
  // The value does not fit in 32 bits, so the braces pick a 64-bit argument. Column c is REAL, and
  // a double holds whole numbers exactly up to 2^53, so the value comes back unchanged.
  st.bind(3, int64_t{1700000000123});
  EXPECT_EQ(st.execDML(), 1);
  EXPECT_EQ(db.lastRowId(), 1);
  st.bind(1, "second");
  // Bindings stay in an SQLite statement until they are replaced, so the 7 of the first row would
  // be inserted again without this.
  st.bindNull(2);
  st.bindNull(3);
  EXPECT_EQ(st.execDML(), 1);
  EXPECT_EQ(db.lastRowId(), 2);
  st.finalize();

  SQLite3Statement sel = db.compileStatement("select * from t where a=?;");
  sel.bind(1, gbk.c_str());
  SQLite3Query q = sel.execQuery();
  ASSERT_FALSE(q.eof());
  EXPECT_EQ(q.numFields(), 3);
  EXPECT_STREQ(q.fieldName(0), "a");
  EXPECT_EQ(std::string(q.fieldValue(0)), gbk);
  EXPECT_EQ(q.getIntField("b", -1), 7);
  EXPECT_EQ(q.getInt64Field("c", -1), 1700000000123);
  q.nextRow();
  EXPECT_TRUE(q.eof());
  q.finalize();
  sel.finalize();

  // A NULL reads as the default, and as empty text.
  SQLite3Table table = db.getTable("select * from t order by rowid;");
  ASSERT_EQ(table.numRows(), 2);
  EXPECT_EQ(table.numFields(), 3);
  // Rows count from 0: row 1 is the second of two, and setRow(2) below is already out of range.
  table.setRow(1);
  EXPECT_STREQ(table.fieldValue("a"), "second");
  EXPECT_STREQ(table.fieldValue("b"), "");
  EXPECT_TRUE(table.fieldIsNull(1));
  EXPECT_EQ(table.getIntField("b", 42), 42);
  EXPECT_EQ(table.getFloatField("c", 1.5), 1.5);
  EXPECT_EQ(CodeOf([&] { table.setRow(2); }), SQLITE_RANGE);
  EXPECT_EQ(CodeOf([&] { table.fieldValue("nope"); }), SQLITE_ERROR);

  EXPECT_EQ(db.execScalar("select count(*) from t;"), 2);
  // A query without rows throws instead of returning 0, which could not be told from a real result
  // of 0.
  EXPECT_EQ(CodeOf([&] { db.execScalar("select a from t where 0;"); }), SQLITE_ERROR);
  EXPECT_TRUE(db.tableExists("t"));
  EXPECT_FALSE(db.tableExists("u"));
  db.close();
}

TEST_F(SQLite3DBTest, AssignedCursorOutlivesTheTemporary) {
  SQLite3DB db;
  db.open(path_.c_str());
  db.execDML("create table t(a); insert into t values(1); insert into t values(2);");
  SQLite3Query kept;
  // A cursor that was never given a query is already at its end, so a loop over it runs no times.
  EXPECT_TRUE(kept.eof());
  // The temporary dies at the end of this line. The assignment must take the statement away from
  // it, or its destructor would finalize the one that kept goes on reading.
  kept = db.execQuery("select a from t order by a;");
  int sum = 0;
  for (; !kept.eof(); kept.nextRow())
    sum += kept.getIntField("a", 0);
  EXPECT_EQ(sum, 3);
}

TEST_F(SQLite3DBTest, ErrorCodesArePrimaryCodes) {
  {
    // A file that is not a database opens; its first statement says so.
    std::ofstream(path_) << "this is not an SQLite file, only text that is long enough";
    SQLite3DB db;
    db.open(path_.c_str());
    EXPECT_EQ(CodeOf([&] { db.execScalar("select count(*) from sqlite_master"); }), SQLITE_NOTADB);
  }
  {
    SQLite3DB db;
    // SQLite creates a missing file but not a missing directory. After the failed open the object
    // counts as closed, and using it gives SQLITE_MISUSE.
    EXPECT_EQ(CodeOf([&] { db.open((dir_ + "/missing/x.dat").c_str()); }), SQLITE_CANTOPEN);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(CodeOf([&] { db.execDML("select 1;"); }), SQLITE_MISUSE);
  }
  {
    // The first block left its text file under the same path, and that is no database.
    fs::remove(path_);
    SQLite3DB db;
    db.open(path_.c_str());
    db.execDML("create table t(a unique); insert into t values(1);");
    // The extended code would be 2067 (SQLITE_CONSTRAINT_UNIQUE).
    EXPECT_EQ(CodeOf([&] { db.execDML("insert into t values(1);"); }), SQLITE_CONSTRAINT);
    EXPECT_EQ(CodeOf([&] { db.execDML("select * from nowhere;"); }), SQLITE_ERROR);
  }
}

TEST_F(SQLite3DBTest, AttachIsRefused) {
  SQLite3DB db;
  db.open(path_.c_str());
  const std::string sql = "attach database '" + dir_ + "/other.dat' as other;";
  EXPECT_EQ(CodeOf([&] { db.execDML(sql.c_str()); }), SQLITE_ERROR);
  // The error code alone would not show this: the refusal has to come before SQLite creates the
  // other file.
  EXPECT_FALSE(fs::exists(dir_ + "/other.dat"));
}

TEST_F(SQLite3DBTest, CloseRollsBackAnOpenTransactionAndNeverThrows) {
  {
    SQLite3DB db;
    db.open(path_.c_str());
    // Created outside the transaction, so the table survives the rollback and the count below
    // gives 0 instead of an error.
    db.execDML("create table t(a);");
    EXPECT_FALSE(db.inTransaction());
    db.execDML("begin transaction;");
    EXPECT_TRUE(db.inTransaction());
    db.execDML("insert into t values(1);");
    db.close();
    // Closing a connection that is already closed must do nothing.
    db.close();
  }
  {
    SQLite3DB db;
    db.open(path_.c_str());
    EXPECT_EQ(db.execScalar("select count(*) from t;"), 0);
    db.execDML("begin transaction;");
    db.execDML("insert into t values(2);");
    // The destructor closes as well.
  }
  SQLite3DB db;
  db.open(path_.c_str());
  EXPECT_EQ(db.execScalar("select count(*) from t;"), 0);
}

TEST_F(SQLite3DBTest, ConnectionUsesRollbackJournalAndFullSync) {
  SQLite3DB db;
  db.open(path_.c_str());
  db.execDML("create table t(a);");
  // 2 is FULL in SQLite's numbering of this setting.
  EXPECT_EQ(db.execScalar("PRAGMA synchronous;"), 2);
  SQLite3Query q = db.execQuery("PRAGMA journal_mode;");
  ASSERT_FALSE(q.eof());
  EXPECT_STREQ(q.fieldValue(0), "delete");
}

// A connection that keeps its journal commits and rolls back as the
// default one does; only the journal file stays beside the database, and a
// default connection reads (and may go on writing) the same file.
TEST_F(SQLite3DBTest, KeptJournalCommitsAndRollsBackAsTheDefault) {
  const std::string journal = path_ + "-journal";
  {
    SQLite3DB db;
    db.openKeepingJournal(WidePath().c_str());
    EXPECT_EQ(db.execScalar("PRAGMA synchronous;"), 2);
    SQLite3Query q = db.execQuery("PRAGMA journal_mode;");
    ASSERT_FALSE(q.eof());
    EXPECT_STREQ(q.fieldValue(0), "persist");
    // q lives to the end of the block, past db.close(), so its statement is finalized by hand
    // before the connection goes.
    q.finalize();
    db.execDML("create table t(a);");
    db.execDML("begin transaction;");
    db.execDML("insert into t values(1);");
    db.execDML("commit transaction;");
    db.execDML("begin transaction;");
    db.execDML("insert into t values(2);");
    db.close();  // Rolled back.
  }
  EXPECT_TRUE(fs::exists(journal));
  SQLite3DB db;
  db.openKeepingJournal(WidePath().c_str());
  // Only the committed row 1 is there; row 2 went with the close.
  EXPECT_EQ(db.execScalar("select count(*) from t;"), 1);
  db.close();
  // The same object is opened again after its close, this time in the default mode.
  db.open(path_.c_str());
  EXPECT_EQ(db.execScalar("select count(*) from t;"), 1);
  db.execDML("insert into t values(3);");
  db.close();
  // The default mode deletes the rollback journal when a transaction ends, so writing row 3 also
  // clears away the one that was kept.
  EXPECT_FALSE(fs::exists(journal));
}

// A write-ahead file: commits go to the log, which a close leaves beside the
// file; a rolled-back transaction leaves nothing, and a later open, also
// an ansi one, reads every commit.
TEST_F(SQLite3DBTest, WriteAheadOpenKeepsItsLogAcrossCloses) {
  const std::string log = path_ + "-wal";
  {
    SQLite3DB db;
    db.openWriteAhead(WidePath().c_str());
    // 1 is NORMAL, one step below the FULL that the rollback-journal connections use.
    EXPECT_EQ(db.execScalar("PRAGMA synchronous;"), 1);
    SQLite3Query q = db.execQuery("PRAGMA journal_mode;");
    ASSERT_FALSE(q.eof());
    EXPECT_STREQ(q.fieldValue(0), "wal");
    q.finalize();
    db.execDML("create table t(a);");
    db.execDML("insert into t values(1);");
    db.execDML("begin transaction;");
    db.execDML("insert into t values(2);");
    db.close();  // Rolled back.
  }
  // SQLite by itself removes the log when the last connection closes, so the file is there only if
  // the wrapper prevents that.
  EXPECT_TRUE(fs::exists(log));
  SQLite3DB db;
  db.openWriteAhead(path_.c_str());
  EXPECT_EQ(db.execScalar("select count(*) from t;"), 1);
  db.execDML("insert into t values(3);");
  db.close();
  db.openWriteAhead(WidePath().c_str());
  // Rows 1 and 3 were committed and row 2 was rolled back, which makes two.
  EXPECT_EQ(db.execScalar("select count(*) from t;"), 2);
  db.close();
}

TEST_F(SQLite3DBTest, LockedFileWaitsForTheBusyTimeoutThenFails) {
  {
    SQLite3DB db;
    db.open(path_.c_str());
    db.execDML("create table t(a);");
  }
  // The lock is held through the plain SQLite interface, on a second connection that is
  // independent of the wrapper. An exclusive transaction keeps other connections from writing
  // until it ends.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);
  SQLite3DB db;
  db.open(path_.c_str());
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CodeOf([&] { db.execDML("insert into t values(1);"); }), SQLITE_BUSY);
  auto waited = std::chrono::steady_clock::now() - start;
  // Only a lower limit is checked, so a slow machine cannot fail the test; an insert that gave up
  // at once would.
  EXPECT_GE(waited, std::chrono::milliseconds(1900));
  sqlite3_exec(holder, "rollback;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  // The connection is usable again once the lock is gone. The failed insert left no row, so the
  // count is 1.
  db.execDML("insert into t values(1);");
  EXPECT_EQ(db.execScalar("select count(*) from t;"), 1);
}

TEST_F(SQLite3DBTest, WideAndAnsiPathsNameTheSameFile) {
  // Both forms take "\" as a separator; the narrow one is GBK.
  fs::create_directory(dir_ + "/用户");
  // The path mixes the "/" of the temporary directory with "\", and its last two parts are not
  // ASCII, so separators and encoding are tested together.
  std::wstring wide = sysapi::Utf8ToWide(dir_) + L"\\用户\\数据.dat";
  {
    SQLite3DB db;
    db.open(wide.c_str());
    db.execDML("create table t(a); insert into t values(5);");
  }
  EXPECT_TRUE(fs::exists(dir_ + "/用户/数据.dat"));
  SQLite3DB db;
  // If the GBK path led to another file, SQLite would create an empty one there, and the select
  // would fail for want of table t.
  db.open(sysapi::WideToGbk(wide).c_str());
  EXPECT_EQ(db.execScalar("select a from t;"), 5);
}

TEST_F(SQLite3DBTest, StatementCountFollowsPreparedStatements) {
  SQLite3DB db;
  db.open(path_.c_str());
  // The counter belongs to the class and not to a connection, so the test compares differences. It
  // is read after open, which leaves out whatever opening runs.
  uint64_t before = SQLite3DB::StatementCount();
  db.execDML("create table t(a); insert into t values(1);");
  // One execDML call with two statements in its text counts as two.
  EXPECT_EQ(SQLite3DB::StatementCount() - before, 2u);
  db.execScalar("select count(*) from t;");
  (void)db.getTable("select * from t;");
  SQLite3Statement st = db.compileStatement("select * from t;");
  (void)st.execQuery();
  (void)st.execQuery();
  // The create and insert make 2, then execScalar, getTable and compileStatement add 1 each, which
  // gives 5. The two execQuery calls reuse the statement already prepared and add nothing.
  EXPECT_EQ(SQLite3DB::StatementCount() - before, 5u);
}

}  // namespace
