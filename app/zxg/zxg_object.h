#ifndef APP_ZXG_ZXG_OBJECT_H_
#define APP_ZXG_ZXG_OBJECT_H_

// CZxgObject: the stock rows of one watchlist group in display order, and
// the operations that read and change them in the table "newplate".
//
// Every change runs inside a ZxgTxn (one transaction of the user's file):
// an operation writes its rows through the transaction and works on the
// object's staged copy of the rows; the copy becomes the object's rows only
// when the transaction commits, and is dropped when it does not. So several
// operations on several groups make one transaction (a list replace, a
// move), and memory never shows a change the file does not hold. The
// one-call forms (AddToZxg, DelFromZxg, ...) open, run and commit their own
// transaction.
//
// Rows are ordered by their position keys; a key that cannot be made (a
// damaged neighbour, keys out of order, a key grown too long) renumbers the
// whole group in its current order within the same transaction.
//
// All values are bound, never pasted into SQL. UI thread; no locks.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SQLite3DB;
class SQLite3Query;
class SQLite3Statement;
class CZxgObject;

// One watchlist stock.
struct ZxgStockRecord {
  ZxgStockRecord() = default;
  ZxgStockRecord(short m, std::wstring c, std::wstring add, std::wstring pos)
      : market(m), code(std::move(c)), addtime(std::move(add)), position(std::move(pos)) {}
  ZxgStockRecord(short m, std::wstring c, double price)
      : market(m), code(std::move(c)), newprice(price) {}

  short market = 0;
  std::wstring code;
  double newprice = 0.0;     // The submit price.
  std::wstring createddate;  // The user centre's creation text.
  std::wstring addtime;      // Local milliseconds as text.
  std::wstring position;     // The row's position text.
  int sortnum = 0;
};

// Orders |rows| by their decoded position keys (bytes, a prefix first);
// rows with equal keys keep their order.
void SortZxgRowsByPosition(std::vector<ZxgStockRecord>* rows);

// Reads the current row of a query whose columns 0 to 5 are "stock,
// position,newprice,createddate,addtime,sortnum" into |r|.
void ReadZxgStockRow(const SQLite3Query& q, ZxgStockRecord* r);

// The number of a stored column as the readers always had it: an INTEGER
// as it is, anything else as its text reads (a REAL's text has 15 digits),
// without the text where that gives the same double.
double ZxgStoredNumber(const SQLite3Query& q, int column);

// Whether the market store lists a security (the rows of unlisted
// securities stay but are not counted or shown). Set by the program; the
// default asks CPTDBEngine.
using ZxgListedLookup = std::function<bool(short market, const std::wstring& code)>;
void SetZxgListedLookup(ZxgListedLookup lookup);
bool IsZxgListed(short market, const std::wstring& code);

// One transaction of the watchlist file. Throws SQLite3Exception from the
// constructor (the file cannot be opened or locked) and from Commit.
class ZxgTxn {
 public:
  explicit ZxgTxn(const std::wstring& path);
  ~ZxgTxn();  // Not committed: rolls back, staged rows are dropped.
  ZxgTxn(const ZxgTxn&) = delete;
  ZxgTxn& operator=(const ZxgTxn&) = delete;

  SQLite3DB& db() { return *db_; }
  // A statement compiled once per transaction and reused with new values
  // (|sql| is a literal: its address is the key).
  SQLite3Statement& Statement(const char* sql);

  // The first stock row of the table by (stock text, group). The first
  // few are asked of the file one by one (an action needs one or two); then
  // every row is read in one pass and kept in step by the writes of this
  // transaction (the table has no index; one pass beats a scan per row).
  // The row a lookup of the file returns is valid until the next lookup.
  struct RowRef {
    int64_t rowid = 0;
    bool deleted = false;
  };
  RowRef* FindRow(const std::wstring& stock, int group);
  void NoteRow(const std::wstring& stock, int group, RowRef ref);
  // Every cached row is now deleted (|group| -1) or those of |group|.
  void NoteCleared(int group);
  // Commits; then the staged rows become the objects' rows and the
  // after-commit steps run in order.
  void Commit();
  void AfterCommit(std::function<void()> step) { after_.push_back(std::move(step)); }

 private:
  friend class CZxgObject;
  std::vector<struct ZxgStockRecord>& Stage(CZxgObject* object);
  // Whether the staged rows of |object| hold the stock (market and code
  // equal), and the note of a row of it added by AddToZxg. A large group
  // keeps a set of its stocks; any other change of its rows takes rows
  // away (deletes) or keeps the same stocks (moves), so a set whose size
  // mark differs from the rows' count is built again.
  bool StagedHas(CZxgObject* object, short market, const std::wstring& code);
  void StagedAdded(CZxgObject* object, short market, const std::wstring& code);

  std::unique_ptr<SQLite3DB> db_;
  std::map<CZxgObject*, std::vector<ZxgStockRecord>> staged_;
  std::vector<std::function<void()>> after_;
  std::unordered_map<std::string, RowRef> rows_;
  bool rows_loaded_ = false;
  int direct_lookups_ = 0;
  RowRef direct_row_;
  std::unordered_map<const char*, std::unique_ptr<SQLite3Statement>> statements_;
  struct StagedStocks {
    size_t rows = 0;  // The rows' count the set was last in step with.
    std::unordered_set<std::wstring> stocks;
  };
  std::map<CZxgObject*, StagedStocks> staged_stocks_;
  bool committed_ = false;
};

// Runs |body| in one transaction of |path|; false (logged "%d : %s!
// [%s:%d]", rolled back, memory unchanged) on a database error. |where| is
// the source file named in the log line.
bool RunZxgTxn(const std::wstring& path,
               const std::function<void(ZxgTxn&)>& body,
               const char* where,
               int line);

class CZxgObject {
 public:
  // Results: 0 done, 1 already in the list (AddToZxg), 2 failed.
  explicit CZxgObject(int plate_id = 0) : plate_id_(plate_id) {}

  int plate_id() const { return plate_id_; }
  void set_plate_id(int id) { plate_id_ = id; }

  // --- Loading ----------------------------------------------------------------

  // Reads the group's live rows from |path| (group -1: every group, each
  // stock once, the lowest sort number first) and orders them by position.
  void Load(const std::wstring& path);
  // Replaces the rows (already in display order).
  void SetRows(std::vector<ZxgStockRecord> rows);
  // Replaces the rows by the first row of each stock of |rows|, in order.
  void SetFirstRowOfEachStock(const std::vector<const ZxgStockRecord*>& rows);
  void Clear();

  // --- Changes inside a transaction ---------------------------------------------

  int AddToZxg(ZxgTxn& txn,
               short market,
               const std::wstring& code,
               const std::wstring& user,
               bool atEnd,
               bool useNextSortNum,
               int sortNum,
               double newPrice,
               const std::wstring& createdDate);
  int AddToZxgBatch(ZxgTxn& txn,
                    const std::vector<ZxgStockRecord>& items,
                    const std::wstring& user,
                    bool atEnd,
                    bool stepSortNum,
                    int fromGroup);
  int DelFromZxg(ZxgTxn& txn, const std::vector<ZxgStockRecord>& stocks, const std::wstring& user);
  int ClearStocks(ZxgTxn& txn, const std::wstring& user);
  int MoveToTop(ZxgTxn& txn, short market, const std::wstring& code, const std::wstring& user);
  int SwapToRow(ZxgTxn& txn, int from, int to, const std::wstring& user);
  int SwapToRows(ZxgTxn& txn, std::vector<int> rowIndices, int to, const std::wstring& user);
  int MergeStocks(ZxgTxn& txn, const std::vector<ZxgStockRecord>& stocks, const std::wstring& user);
  // Empties the staged rows only (the caller has marked the table's rows).
  void DropRows(ZxgTxn& txn);
  // The staged rows (the rows themselves outside a transaction).
  const std::vector<ZxgStockRecord>& StagedRows(ZxgTxn& txn);

  // --- The same, each in its own transaction of |path| --------------------------

  int AddToZxg(const std::wstring& path,
               short market,
               const std::wstring& code,
               const std::wstring& user,
               bool atEnd,
               bool useNextSortNum,
               int sortNum,
               double newPrice,
               const std::wstring& createdDate);
  int DelFromZxg(const std::wstring& path,
                 const std::vector<ZxgStockRecord>& stocks,
                 const std::wstring& user);
  int MoveToTop(const std::wstring& path,
                short market,
                const std::wstring& code,
                const std::wstring& user);
  int SwapToRows(const std::wstring& path,
                 std::vector<int> rowIndices,
                 int to,
                 const std::wstring& user);

  // --- Queries (memory) -----------------------------------------------------------

  bool IsExist(short market, const std::wstring& code, const std::wstring& user = L"") const;
  // Whether a row of the stock is held, listed or not.
  bool HasRow(short market, const std::wstring& code) const;
  std::wstring GetAddTime(short market, const std::wstring& code, const std::wstring& user) const;
  std::wstring GetCreatedDate(short market,
                              const std::wstring& code,
                              const std::wstring& user) const;
  const ZxgStockRecord* Find(short market, const std::wstring& code) const;
  int GetValidRows(std::vector<ZxgStockRecord>& out) const;
  int GetValidCount() const;
  const std::vector<ZxgStockRecord>& rows() const { return zxg_list_; }
  size_t size() const { return zxg_list_.size(); }

  // The guest's rows of markets 0 and 1 from the file at |path|.
  static void ReadStocksForMerge(const std::wstring& path, std::vector<ZxgStockRecord>& out);
  // One more than the highest live sort number of the table (0 when none).
  static int GetNextSortNum(SQLite3DB& db);

 private:
  friend class ZxgTxn;
  void Adopt(std::vector<ZxgStockRecord> rows);
  // The index of the first row of the stock in |rows|, -1 when none.
  static int IndexOf(const std::vector<ZxgStockRecord>& rows,
                     short market,
                     const std::wstring& code);
  // A position for a new row at |index| of |rows| (0 front .. size end),
  // renumbering the group when none can be made; empty on failure.
  std::string MakePosition(ZxgTxn& txn,
                           std::vector<ZxgStockRecord>& rows,
                           size_t index,
                           const std::string& suffix,
                           const std::wstring& user,
                           int skip);
  void Renumber(ZxgTxn& txn, std::vector<ZxgStockRecord>& rows, const std::wstring& user, int skip);

  // The slot of the stock's first row in index_, or the empty slot where
  // it would go.
  size_t Probe(short market, const std::wstring& code, uint64_t packed, uint32_t hash) const;

  std::vector<ZxgStockRecord> zxg_list_;
  // The map of the rows by stock (market and code) to the first row of
  // each: open addressing over a power-of-two table, filled to half at
  // most. A slot holds the stock's hash, its key packed into 64 bits when
  // the code is short ASCII (compared without touching the row), and the
  // row. Lookups allocate nothing.
  struct IndexSlot {
    uint64_t packed = 0;
    uint32_t hash = 0;
    int32_t row = -1;  // -1: empty.
  };
  std::vector<IndexSlot> index_;
  int plate_id_ = 0;
};

// The rows of every group by id: -1 all groups, 0 the default group, 1 to
// 29 the user's. GetGroup inserts an empty object for a new id.
class ZxgGroupStore {
 public:
  static CZxgObject& GetGroup(int id);
  static std::map<int, CZxgObject>& All();
};

#endif  // APP_ZXG_ZXG_OBJECT_H_
