/*
 * Keeps a group's rows in memory and in the table newplate, and changes both together. Load reads
 * the live rows and passes them to Adopt, which builds the hash index the lookups probe. A change
 * runs in a ZxgTxn: it edits a staged copy of the rows beside the table, and Commit gives the
 * copies to their objects once the database has accepted them; an exception before that leaves
 * memory as it was. Order within a group comes from position strings fitted between neighbours. A
 * removed row stays in the table with status '1' until the stock is added again.
 */
#include "app/zxg/zxg_object.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <numeric>
#include <utility>

#include "app/store/cptdb_engine.h"
#include "app/zxg/zxg_texts.h"
#include "base/base64.h"
#include "base/log.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"

namespace {

// The function object is allocated once and not freed, so a call made while statics are being
// destroyed still finds it.
ZxgListedLookup& Lookup() {
  static ZxgListedLookup* lookup = new ZxgListedLookup();
  return *lookup;
}

std::string U8(const std::wstring& text) {
  return ZxgWideToUtf8(text);
}
std::wstring W8(const char* text) {
  return ZxgUtf8ToWide(text ? text : "");
}
std::string Now() {
  return std::to_string(GetNowMs());
}
std::string GroupText(int id) {
  return std::to_string(id);
}

// The separator keeps stock and group apart: stock "A" in group 12 and stock "A1" in group 2 would
// otherwise both give "A12". FindRow builds the same shape from the raw columns and NoteCleared
// matches its tail, so the three must change together.
std::string RowKey(const std::wstring& stock, int group) {
  return U8(stock) + '\x01' + GroupText(group);
}

// Writes a new live row. The price goes in as text with two decimals (12.3 becomes "12.30") and
// the group as text, which is how the other statements here compare groupid.
void InsertRow(ZxgTxn& txn,
               const std::wstring& stock,
               double price,
               const std::wstring& created,
               const std::string& now,
               const std::string& position,
               int group,
               int sortnum) {
  SQLite3Statement& st = txn.Statement(
      "insert into newplate (stock,newprice,createddate,addtime,updatetime,status,position,"
      "updatestatus,groupid,sortnum) values (?,?,?,?,?,'2',?,'1',?,?);");
  const std::string s = U8(stock), c = U8(created), g = GroupText(group);
  char price_text[64];
  std::snprintf(price_text, sizeof(price_text), "%.2f", price);
  st.bind(1, s.c_str());
  st.bind(2, price_text);
  st.bind(3, c.c_str());
  st.bind(4, now.c_str());
  st.bind(5, now.c_str());
  st.bind(6, position.c_str());
  st.bind(7, g.c_str());
  st.bind(8, sortnum);
  st.execDML();
  // The rowid has to be taken before another insert on this connection replaces it. The note lets
  // a later FindRow in the same transaction see the row.
  txn.NoteRow(stock, group, ZxgTxn::RowRef{txn.db().lastRowId(), false});
}

// Reuses the deleted row, so removing and adding a stock again does not pile up rows for one stock
// and group. The add time starts afresh, while deletetime keeps its old value.
void ReviveRow(ZxgTxn& txn,
               ZxgTxn::RowRef* row,
               double price,
               const std::wstring& created,
               const std::string& now,
               const std::string& position,
               int sortnum) {
  SQLite3Statement& st = txn.Statement(
      "update newplate set status='2', newprice=?, createddate=?, addtime=?, updatetime=?, "
      "position=?, updatestatus='1', sortnum=? where rowid=?;");
  const std::string c = U8(created);
  char price_text[64];
  std::snprintf(price_text, sizeof(price_text), "%.2f", price);
  st.bind(1, price_text);
  st.bind(2, c.c_str());
  st.bind(3, now.c_str());
  st.bind(4, now.c_str());
  st.bind(5, position.c_str());
  st.bind(6, sortnum);
  st.bind(7, row->rowid);
  st.execDML();
  // The cached reference must follow the table, or a later step of this transaction would take the
  // row for deleted and revive it again.
  row->deleted = false;
}

// Does nothing when the table has no live row for the stock, so a row known only to memory gets
// its new position in memory alone. The rowid comes from FindRow, whose result may be overwritten
// by its next call.
void UpdatePosition(ZxgTxn& txn,
                    const std::wstring& stock,
                    int group,
                    const std::string& position,
                    const std::string& now) {
  ZxgTxn::RowRef* row = txn.FindRow(stock, group);
  if (row == nullptr || row->deleted)
    return;
  SQLite3Statement& st = txn.Statement(
      "update newplate set status='3', position=?, updatetime=?, updatestatus='1' "
      "where rowid=?;");
  st.bind(1, position.c_str());
  st.bind(2, now.c_str());
  st.bind(3, row->rowid);
  st.execDML();
}

// A stock as its stock text names it: a market the text cannot hold makes
// the empty text, one key for every such row whatever its code.
bool StockKeyValid(short market) {
  return market >= 0 && market <= 48;
}

bool SameStock(const ZxgStockRecord& r, short market, const std::wstring& code) {
  // With a market outside 0 to 48 the code is ignored: market 60 with "A" and market -1 with "B"
  // count as the same stock. PackStock and HashStock must agree with this, or Probe would miss
  // equal stocks.
  if (!StockKeyValid(market))
    return !StockKeyValid(r.market);
  return r.market == market && r.code == code;
}

// The stock's key in 64 bits: the market in the low byte, then up to seven
// ASCII code characters (none is zero, so the length is held too); 0 when
// the code does not fit, and such keys are compared by their rows.
uint64_t PackStock(short market, const std::wstring& code) {
  // 1 cannot clash with a real key, whose low byte is at least 2, nor with 0, which means "does
  // not fit".
  if (!StockKeyValid(market))
    return 1;
  // The seventh character is shifted by 56 bits into the top byte; an eighth would need a shift of
  // 64, which is undefined.
  if (code.size() > 7)
    return 0;
  // Market 1 with "600000" gives low byte 3, then 0x36 and five times 0x30: 0x0030303030303603.
  uint64_t key = static_cast<uint64_t>(market) + 2;
  for (size_t i = 0; i < code.size(); ++i) {
    const wchar_t c = code[i];
    // A zero character would make a code look shorter than it is, and one of 0x80 or more would
    // not stay within its byte's ASCII range.
    if (c <= 0 || c >= 0x80)
      return 0;
    key |= static_cast<uint64_t>(c) << (8 * (i + 1));
  }
  return key;
}

uint32_t HashStock(short market, const std::wstring& code) {
  uint64_t h = 1469598103934665603ull;
  // Markets the stock text cannot hold skip the mixing and share one hash, since SameStock treats
  // them as equal.
  if (StockKeyValid(market)) {
    h ^= static_cast<uint64_t>(market) + 1;
    for (wchar_t c : code) {
      h ^= static_cast<uint32_t>(c);
      h *= 1099511628211ull;
    }
  }
  // Probe masks the low bits of the result, so this last multiplication spreads the input upwards
  // and the upper half is returned, where the mixing is strongest.
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(h >> 32);
}

}  // namespace

double ZxgStoredNumber(const SQLite3Query& q, int column) {
  const int type = q.fieldType(column);
  if (type == SQLITE_INTEGER)
    return static_cast<double>(q.fieldInt64(column));
  if (type == SQLITE_FLOAT) {
    // A REAL read as its 15-digit text gives the double back whenever it is
    // the nearest double to a number of cents below 10^13 (at most 15
    // digits): so do the prices the program writes, without the text.
    const double v = q.fieldDouble(column);
    if (std::fabs(v) < 1e13) {
      const double cents = std::nearbyint(v * 100.0);
      // 12.34 gives 1234 cents and 1234 / 100.0 is the same double, so it is returned. 0.1 + 0.2
      // gives 30 cents, but 0.3 is a different double, so that value goes through its text below.
      if (cents / 100.0 == v)
        return v;
    }
  }
  return std::strtod(q.fieldValue(column), nullptr);
}

namespace {

// The number of a column: an INTEGER without a text round trip (exact
// either way); anything else as its text reads (a REAL's text has 15
// digits, as the readers always had it).
double NumberField(const SQLite3Query& q, int column) {
  return ZxgStoredNumber(q, column);
}

// A number stored as text, such as "12", goes through atoi, which yields 0 for text that does not
// begin with a number.
int IntField(const SQLite3Query& q, int column) {
  if (q.fieldType(column) == SQLITE_INTEGER)
    return static_cast<int>(q.fieldInt64(column));
  return std::atoi(q.fieldValue(column));
}

// ParseStockText over a stored stock text, widening an ASCII text in place.
void ParseStoredStock(const char* text, short* market, std::wstring* code) {
  const char c = text[0];
  bool ascii = true;
  for (const char* p = text; *p; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (!ascii) {
    // Once any byte is 0x80 or more, bytes and characters no longer match one to one, so the text
    // is converted from GBK first and left to the shared parser.
    ParseStockText(ZxgGbkToWide(text), *market, *code);
    return;
  }
  // The first character is the market in the order 0-9, A-Z, a-z: "1600000" is market 1 with code
  // "600000", a leading 'A' is market 10 and a leading 'a' is 36. Any other first character, or an
  // empty text, returns with the caller's market and code untouched.
  if (c >= '0' && c <= '9')
    *market = static_cast<short>(c - '0');
  else if (c >= 'A' && c <= 'Z')
    *market = static_cast<short>(c - 'A' + 10);
  else if (c >= 'a' && c <= 'z')
    *market = static_cast<short>(c - 'a' + 36);
  else
    return;
  const size_t n = std::strlen(text + 1);
  code->resize(n);
  for (size_t i = 0; i < n; ++i)
    (*code)[i] = static_cast<wchar_t>(text[1 + i]);
}

}  // namespace

// Orders the rows by the decoded bytes of their positions, because Base64 text does not sort like
// its bytes. In the standard alphabet 0x00 is "AA==" and 0xF8 is "+A==", yet '+' comes before 'A'
// as a character.
void SortZxgRowsByPosition(std::vector<ZxgStockRecord>* rows) {
  // The decoded keys side by side in one buffer: no allocation per row.
  std::string pool, text, bytes;
  std::vector<std::pair<size_t, size_t>> spans;  // Offset, length in |pool|.
  spans.reserve(rows->size());
  for (const ZxgStockRecord& r : *rows) {
    bool ascii = true;
    text.resize(r.position.size());
    for (size_t i = 0; i < r.position.size(); ++i) {
      const wchar_t c = r.position[i];
      if (c >= 0x80) {
        ascii = false;
        break;
      }
      text[i] = static_cast<char>(c);
    }
    if (!ascii)
      text = U8(r.position);
    miscutil::Base64Decode(text.data(), text.size(), &bytes);
    // Offsets are kept instead of views because the pool may move in memory as it grows; views are
    // taken only after the loop.
    spans.emplace_back(pool.size(), bytes.size());
    pool += bytes;
  }
  auto key = [&](size_t i) {
    return std::string_view(pool).substr(spans[i].first, spans[i].second);
  };
  std::vector<size_t> order(rows->size());
  std::iota(order.begin(), order.end(), size_t{0});
  // The comparison is on unsigned bytes, so 0x80 sorts after 0x7F. Being stable, it leaves rows
  // with equal keys in the order they came, which after Load's query is their sortnum order.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return key(a).compare(key(b)) < 0; });
  // Rows already in order are left where they are, which spares the second vector.
  bool moved = false;
  for (size_t i = 0; i < order.size() && !moved; ++i)
    moved = order[i] != i;
  if (!moved)
    return;
  std::vector<ZxgStockRecord> sorted;
  sorted.reserve(rows->size());
  // The order holds each index exactly once, so no row is moved from twice.
  for (size_t i : order)
    sorted.push_back(std::move((*rows)[i]));
  *rows = std::move(sorted);
}

// The columns are read by number, so a caller's select must list stock, position, newprice,
// createddate, addtime, sortnum in that order. A stock text that does not parse leaves the market
// and code of |r| as they were.
void ReadZxgStockRow(const SQLite3Query& q, ZxgStockRecord* r) {
  ParseStoredStock(q.fieldValue(0), &r->market, &r->code);
  r->position = W8(q.fieldValue(1));
  r->newprice = NumberField(q, 2);
  r->createddate = W8(q.fieldValue(3));
  r->addtime = W8(q.fieldValue(4));
  r->sortnum = IntField(q, 5);
}

// Passing an empty function puts IsZxgListed back on the store.
void SetZxgListedLookup(ZxgListedLookup lookup) {
  Lookup() = std::move(lookup);
}

bool IsZxgListed(short market, const std::wstring& code) {
  const ZxgListedLookup& lookup = Lookup();
  if (lookup)
    return lookup(market, code);
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // Without a store no stock counts as listed. The rows themselves stay in memory and in the
  // table; only the queries that filter on listing leave them out.
  return store != nullptr && store->IsInKeySearchList(market, sysapi::WideToGbk(code));
}

// --- ZxgTxn ----------------------------------------------------------------------

ZxgTxn::ZxgTxn(const std::wstring& path) : db_(std::make_unique<SQLite3DB>()) {
  db_->open(path.c_str());
  // An immediate transaction takes SQLite's write lock at once, so a file locked by another writer
  // fails here, before anything has been read or staged.
  db_->execDML("begin immediate transaction;");
}

// The statements go first because SQLite will not fully close a connection that still has some.
// Closing with the transaction open rolls it back, which is how an exception undoes the work.
ZxgTxn::~ZxgTxn() {
  statements_.clear();
  db_->close();
}

// A text is compiled on its first use in the transaction and then reused. SQLite keeps old
// bindings on a reused statement, so callers bind every parameter each time.
SQLite3Statement& ZxgTxn::Statement(const char* sql) {
  std::unique_ptr<SQLite3Statement>& st = statements_[sql];
  if (!st)
    st = std::make_unique<SQLite3Statement>(db_->compileStatement(sql));
  return *st;
}

// The first call copies the object's committed rows; later calls return that same copy. Steps of
// one transaction therefore see each other's edits, while lookups on the object still answer from
// the rows before the change.
std::vector<ZxgStockRecord>& ZxgTxn::Stage(CZxgObject* object) {
  auto it = staged_.find(object);
  if (it == staged_.end())
    it = staged_.emplace(object, object->zxg_list_).first;
  return it->second;
}

namespace {

// The exact (market, code) pair as one text.
std::wstring StagedKey(short market, const std::wstring& code) {
  // Negative markets become positive with the offset where wchar_t has 32 bits; where it has 16,
  // the cast leaves the market's own 16 bits. Either way different markets stay different, as they
  // do in IndexOf.
  std::wstring key(1, static_cast<wchar_t>(market + 0x20000));
  key += code;
  return key;
}

}  // namespace

bool ZxgTxn::StagedHas(CZxgObject* object, short market, const std::wstring& code) {
  constexpr size_t kSetFrom = 32;
  const std::vector<ZxgStockRecord>& rows = Stage(object);
  // Below 32 rows a plain scan answers. From there on a set of keys saves a batch from scanning
  // all staged rows once per item.
  if (rows.size() < kSetFrom)
    return CZxgObject::IndexOf(rows, market, code) >= 0;
  StagedStocks& staged = staged_stocks_[object];
  if (staged.rows != rows.size()) {
    staged.stocks.clear();
    staged.stocks.reserve(rows.size() * 2);
    for (const ZxgStockRecord& r : rows)
      staged.stocks.insert(StagedKey(r.market, r.code));
    staged.rows = rows.size();
  }
  return staged.stocks.count(StagedKey(market, code)) != 0;
}

// Call it after the row has been inserted: it expects the staged rows to be exactly one more than
// the set covers. With 40 rows in the set and 41 staged, one key is added instead of building the
// set anew.
void ZxgTxn::StagedAdded(CZxgObject* object, short market, const std::wstring& code) {
  const auto it = staged_stocks_.find(object);
  if (it == staged_stocks_.end())
    return;
  const size_t rows = Stage(object).size();
  if (it->second.rows + 1 == rows) {
    it->second.stocks.insert(StagedKey(market, code));
    it->second.rows = rows;
  }
}

// The first four lookups of a transaction are single queries, enough for a change to one or two
// stocks; the fifth reads the whole table into a map once. Deleted rows are returned as well, so
// callers must test |deleted|.
ZxgTxn::RowRef* ZxgTxn::FindRow(const std::wstring& stock, int group) {
  constexpr int kDirectLookups = 4;
  if (!rows_loaded_ && direct_lookups_ < kDirectLookups) {
    ++direct_lookups_;
    // The first row in table order, as the one pass keeps it.
    SQLite3Statement& st = Statement(
        "select rowid,status from newplate where ifnull(stock,'')=? and ifnull(groupid,'')=? "
        "order by rowid limit 1;");
    const std::string s = U8(stock), g = GroupText(group);
    st.bind(1, s.c_str());
    st.bind(2, g.c_str());
    SQLite3Query q = st.execQuery();
    if (q.eof())
      return nullptr;
    direct_row_ =
        RowRef{std::strtoll(q.fieldValue(0), nullptr, 10), std::strcmp(q.fieldValue(1), "1") == 0};
    // The one direct row is shared, so the pointer holds only until the next FindRow. Setting
    // |deleted| through it changes just this scratch copy; the next direct lookup reads the table,
    // which the caller has updated by then.
    return &direct_row_;
  }
  if (!rows_loaded_) {
    rows_loaded_ = true;
    SQLite3Query q = db_->execQuery("select rowid,stock,groupid,status from newplate;");
    // emplace keeps the first entry of a key, so a repeated stock and group resolves to its
    // earliest row in the pass. The scan runs on the transaction's own connection and sees its
    // uncommitted writes.
    for (; !q.eof(); q.nextRow()) {
      std::string key = std::string(q.fieldValue(1)) + '\x01' + q.fieldValue(2);
      rows_.emplace(std::move(key), RowRef{std::strtoll(q.fieldValue(0), nullptr, 10),
                                           std::strcmp(q.fieldValue(3), "1") == 0});
    }
  }
  const auto it = rows_.find(RowKey(stock, group));
  return it == rows_.end() ? nullptr : &it->second;
}

// Before the map is loaded there is nothing to keep up to date: the direct queries and the later
// pass both read the table.
void ZxgTxn::NoteRow(const std::wstring& stock, int group, RowRef ref) {
  if (rows_loaded_)
    rows_[RowKey(stock, group)] = ref;
}

void ZxgTxn::NoteCleared(int group) {
  if (!rows_loaded_)
    return;
  // The separator is part of the tail, so clearing group 2 does not catch a key that ends in group
  // 12.
  const std::string tail = '\x01' + GroupText(group);
  for (auto& [key, ref] : rows_) {
    // Group -1 stands for all groups, as in ClearStocks.
    if (group == -1 ||
        (key.size() > tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0))
      ref.deleted = true;
  }
}

void ZxgTxn::Commit() {
  statements_.clear();
  db_->execDML("commit transaction;");
  db_->close();
  committed_ = true;
  // Reached only when the commit did not throw. The rows are adopted before the follow-up steps
  // run, so those steps already find the new state in memory.
  for (auto& [object, rows] : staged_)
    object->Adopt(std::move(rows));
  staged_.clear();
  for (auto& step : after_)
    step();
  after_.clear();
}

bool RunZxgTxn(const std::wstring& path,
               const std::function<void(ZxgTxn&)>& body,
               const char* where,
               int line) {
  // To abandon a change the body has to throw, as the add and move methods do. A body that returns
  // normally is committed whatever result code it has stored.
  try {
    ZxgTxn txn(path);
    body(txn);
    txn.Commit();
    return true;
  } catch (const SQLite3Exception& e) {
    fw::log::LogError("%d : %s! [%s:%d]\r\n", e.errorCode(), e.errorMessage(), where, line);
  } catch (const std::exception&) {
  }
  return false;
}

// --- CZxgObject: loading ------------------------------------------------------------

void CZxgObject::Adopt(std::vector<ZxgStockRecord> rows) {
  // The rows must be in place before the index is filled, because Probe may compare codes through
  // them.
  zxg_list_ = std::move(rows);
  // The table size is a power of two, for Probe's mask, and at least twice the row count: 100 rows
  // give 256 slots. Half the slots or more stay empty, which is what ends a probe for an absent
  // stock.
  size_t capacity = 16;
  while (capacity < zxg_list_.size() * 2)
    capacity <<= 1;
  index_.assign(capacity, IndexSlot{});
  for (size_t i = 0; i < zxg_list_.size(); ++i) {
    const ZxgStockRecord& r = zxg_list_[i];
    const uint64_t packed = PackStock(r.market, r.code);
    const uint32_t hash = HashStock(r.market, r.code);
    IndexSlot& slot = index_[Probe(r.market, r.code, packed, hash)];
    if (slot.row < 0)  // The first row of a stock stands for it.
      slot = IndexSlot{packed, hash, static_cast<int32_t>(i)};
  }
}

size_t CZxgObject::Probe(short market,
                         const std::wstring& code,
                         uint64_t packed,
                         uint32_t hash) const {
  // Returns the slot of the stock or, when it is absent, the empty slot where it would go. The
  // index must not be empty, since size minus one would wrap around.
  const size_t mask = index_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const IndexSlot& slot = index_[i];
    if (slot.row < 0)
      return i;
    if (slot.hash != hash)
      continue;
    // Equal nonzero packed keys prove equal stocks without touching the row. A zero key proves
    // nothing, so it is checked against the row itself, and only in slots whose key is zero too.
    if (packed != 0 ? slot.packed == packed
                    : slot.packed == 0 && SameStock(zxg_list_[slot.row], market, code))
      return i;
  }
}

void CZxgObject::SetRows(std::vector<ZxgStockRecord> rows) {
  Adopt(std::move(rows));
}

// Merges rows of several groups into one list without copying repeats first. The pointers must not
// lead into this object's own rows, which are cleared before they are read.
void CZxgObject::SetFirstRowOfEachStock(const std::vector<const ZxgStockRecord*>& rows) {
  zxg_list_.clear();
  zxg_list_.reserve(rows.size());
  size_t capacity = 16;
  while (capacity < rows.size() * 2)
    capacity <<= 1;
  index_.assign(capacity, IndexSlot{});
  for (const ZxgStockRecord* r : rows) {
    const uint64_t packed = PackStock(r->market, r->code);
    const uint32_t hash = HashStock(r->market, r->code);
    IndexSlot& slot = index_[Probe(r->market, r->code, packed, hash)];
    if (slot.row >= 0)
      continue;
    // The list's present size is the index the row is about to get, so the copy has to follow at
    // once; the next Probe may read it.
    slot = IndexSlot{packed, hash, static_cast<int32_t>(zxg_list_.size())};
    zxg_list_.push_back(*r);
  }
}

void CZxgObject::Clear() {
  Adopt({});
}

void CZxgObject::Load(const std::wstring& path) {
  fw::log::LogInfo(L"分组[%d]开始加载自选股！！", plate_id_);
  std::vector<ZxgStockRecord> rows;
  SQLite3DB db;
  try {
    db.open(path.c_str());
    // Group -1 reads the live rows of all groups by sortnum; another group reads its own, and its
    // final order comes from the positions afterwards.
    const char* sql = plate_id_ == -1
                          ? "select stock,position,newprice,createddate,addtime,sortnum from "
                            "newplate where status != '1' order by sortnum;"
                          : "select stock,position,newprice,createddate,addtime,sortnum from "
                            "newplate where groupid = ? and status != '1' order by sortnum;";
    SQLite3Statement st = db.compileStatement(sql);
    const std::string g = GroupText(plate_id_);
    if (plate_id_ != -1)
      st.bind(1, g.c_str());
    std::unordered_map<std::wstring, bool> seen;
    for (SQLite3Query q = st.execQuery(); !q.eof(); q.nextRow()) {
      if (q.fieldValue(0)[0] == '\0')
        continue;
      ZxgStockRecord r;
      ReadZxgStockRow(q, &r);
      // A stock may sit in several groups. The union keeps the row with the lowest sortnum, which
      // arrives first.
      if (plate_id_ == -1 && !seen.emplace(MakeStockText(r.code, r.market), true).second)
        continue;
      rows.push_back(std::move(r));
    }
  } catch (const SQLite3Exception& e) {
    fw::log::LogError("%d : %s! [%s:%d]\r\n", e.errorCode(), e.errorMessage(), __FILE__, __LINE__);
  }
  // The statement and the query ended with the try block, so the connection has none left when it
  // closes. After an exception the rows read until then are still adopted.
  db.close();
  // Positions are made among the rows of one group, so they say nothing about the order across
  // groups and the union stays in sortnum order.
  if (plate_id_ != -1)
    SortZxgRowsByPosition(&rows);
  Adopt(std::move(rows));
  fw::log::LogInfo(L"分组[%d]加载自选股成功！！", plate_id_);
}

// --- CZxgObject: positions -------------------------------------------------------------

void CZxgObject::Renumber(ZxgTxn& txn,
                          std::vector<ZxgStockRecord>& rows,
                          const std::wstring& user,
                          int skip) {
  // Gives the rows new positions in their present order, for when no string fits between two
  // neighbours. The row at |skip| is about to get its own position and is left out; -1 leaves out
  // none.
  std::vector<std::string> suffixes;
  std::vector<size_t> which;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (static_cast<int>(i) == skip)
      continue;
    std::string suffix = GetStockSuffix(rows[i].market, plate_id_, rows[i].code, user);
    // A row whose market yields no suffix is tried with market 0, so it still takes its place in
    // the sequence.
    if (suffix.empty())
      suffix = GetStockSuffix(0, plate_id_, rows[i].code, user);
    suffixes.push_back(suffix);
    // Maps each new position back to its row, since a skipped row shifts the count: with four rows
    // and skip 1 it holds 0, 2, 3.
    which.push_back(i);
  }
  const std::vector<std::string> fresh = RenumberPositions(suffixes);
  const std::string now = Now();
  for (size_t k = 0; k < which.size(); ++k) {
    ZxgStockRecord& r = rows[which[k]];
    r.position = sysapi::Utf8ToWide(fresh[k]);
    // The table is updated in the same transaction. Leaving it on the old strings would mix two
    // numberings on the next load.
    UpdatePosition(txn, MakeStockText(r.code, r.market), plate_id_, fresh[k], now);
  }
  fw::log::LogWarning("[CZxgObject] group %d renumbered (%d rows)", plate_id_,
                      static_cast<int>(which.size()));
}

std::string CZxgObject::MakePosition(ZxgTxn& txn,
                                     std::vector<ZxgStockRecord>& rows,
                                     size_t index,
                                     const std::string& suffix,
                                     const std::wstring& user,
                                     int skip) {
  // |index| is the place to insert at: 0 is the top, rows.size() the end. If no string fits, the
  // rows are renumbered once and the neighbours' new positions are tried. An empty result after
  // that makes the callers throw.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The neighbours of the place, leaving out the row |skip| (the one
    // being moved).
    const ZxgStockRecord* before = nullptr;
    const ZxgStockRecord* after = nullptr;
    // Skipping matters when the moved row borders its own target. Moving row 2 to just after row 1
    // means index 2, and the neighbours must be rows 1 and 3, not row 2 itself.
    for (size_t i = index; i-- > 0;) {
      if (static_cast<int>(i) != skip) {
        before = &rows[i];
        break;
      }
    }
    for (size_t i = index; i < rows.size(); ++i) {
      if (static_cast<int>(i) != skip) {
        after = &rows[i];
        break;
      }
    }
    std::string made;
    if (!before && !after)
      made = GetPositionString(suffix);
    else if (!before)
      made = GetPositionStringBefore(suffix, U8(after->position));
    else if (!after)
      made = GetPositionStringAfter(suffix, U8(before->position));
    else
      made = GetPositionStringBetween(suffix, U8(before->position), U8(after->position));
    if (!made.empty())
      return made;
    if (attempt == 0)
      Renumber(txn, rows, user, skip);
  }
  return std::string();
}

// Compares market and code exactly, unlike the index, which treats all markets outside 0 to 48 as
// one. Returns -1 when the stock is absent.
int CZxgObject::IndexOf(const std::vector<ZxgStockRecord>& rows,
                        short market,
                        const std::wstring& code) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].market == market && rows[i].code == code)
      return static_cast<int>(i);
  }
  return -1;
}

// --- CZxgObject: changes ----------------------------------------------------------------

int CZxgObject::AddToZxg(ZxgTxn& txn,
                         short market,
                         const std::wstring& code,
                         const std::wstring& user,
                         bool atEnd,
                         bool useNextSortNum,
                         int sortNum,
                         double newPrice,
                         const std::wstring& createdDate) {
  std::vector<ZxgStockRecord>& rows = txn.Stage(this);
  // A stock already in the group is reported as 1 and left unchanged. Failures further down throw
  // instead of returning a code, so the whole transaction is dropped, including earlier items of a
  // batch.
  if (txn.StagedHas(this, market, code))
    return 1;
  const std::wstring stock = MakeStockText(code, market);
  const std::string suffix = GetStockSuffix(market, plate_id_, code, user);
  if (stock.empty() || suffix.empty()) {
    fw::log::LogError(
        L"[CZxgObject] AddToZxg  GetStockSuffix fail! market[%d] stock [%s] to plate[%d] "
        L"user[%s]",
        market, code.c_str(), plate_id_, user.c_str());
    throw SQLite3Exception(1, "no suffix");
  }
  const size_t at = atEnd ? rows.size() : 0;
  // The position comes before the row lookup below: a renumbering calls FindRow itself and could
  // overwrite the row that lookup returned.
  const std::string position = MakePosition(txn, rows, at, suffix, user, -1);
  if (position.empty())
    throw SQLite3Exception(1, "no position");
  const int sortnum = useNextSortNum ? GetNextSortNum(txn.db()) : sortNum;
  const std::string now = Now();
  ZxgTxn::RowRef* row = txn.FindRow(stock, plate_id_);
  // A missing row is inserted and a deleted one revived; a live row that memory did not have is
  // only given the new position.
  if (row == nullptr)
    InsertRow(txn, stock, newPrice, createdDate, now, position, plate_id_, sortnum);
  else if (row->deleted)
    ReviveRow(txn, row, newPrice, createdDate, now, position, sortnum);
  else
    UpdatePosition(txn, stock, plate_id_, position, now);  // A live row out of memory.
  ZxgStockRecord r(market, code, sysapi::Utf8ToWide(now), sysapi::Utf8ToWide(position));
  r.newprice = newPrice;
  r.createddate = createdDate;
  r.sortnum = sortnum;
  rows.insert(rows.begin() + static_cast<long>(at), std::move(r));
  txn.StagedAdded(this, market, code);
  return 0;
}

int CZxgObject::AddToZxgBatch(ZxgTxn& txn,
                              const std::vector<ZxgStockRecord>& items,
                              const std::wstring& user,
                              bool atEnd,
                              bool stepSortNum,
                              int fromGroup) {
  // The number is read once for the batch. With 7 next and A and C new but B present, stepping
  // gives A 7 and C 8; without stepping both get 7. When |atEnd| is false each item goes in at the
  // top, so A, B, C end up as C, B, A.
  int sortnum = GetNextSortNum(txn.db());
  for (const ZxgStockRecord& item : items) {
    double price = item.newprice;
    std::wstring created = item.createddate;
    // -999 means there is no source group. Otherwise the created date and price are taken from the
    // source row, whatever its status, so a row already marked deleted still supplies them.
    // Without a source row the item's own values stand.
    if (fromGroup != -999) {
      SQLite3Statement& st =
          txn.Statement("select createddate,newprice from newplate where stock=? and groupid=?;");
      const std::string s = U8(MakeStockText(item.code, item.market)), g = GroupText(fromGroup);
      st.bind(1, s.c_str());
      st.bind(2, g.c_str());
      SQLite3Query q = st.execQuery();
      if (!q.eof()) {
        created = W8(q.fieldValue(0));
        price = std::strtod(q.fieldValue(1), nullptr);
      }
    }
    const int r =
        AddToZxg(txn, item.market, item.code, user, atEnd, false, sortnum, price, created);
    if (r == 0 && stepSortNum)
      ++sortnum;
  }
  return 0;
}

int CZxgObject::DelFromZxg(ZxgTxn& txn,
                           const std::vector<ZxgStockRecord>& stocks,
                           const std::wstring& user) {
  (void)user;
  std::vector<ZxgStockRecord>& rows = txn.Stage(this);
  const std::string now = Now();
  for (const ZxgStockRecord& stock : stocks) {
    // A row without a position is deleted all the same.
    ZxgTxn::RowRef* row = txn.FindRow(MakeStockText(stock.code, stock.market), plate_id_);
    // Table and memory are handled separately, so a stock found in only one of them is still
    // removed there. A row already deleted keeps its first deletetime.
    if (row != nullptr && !row->deleted) {
      SQLite3Statement& st = txn.Statement(
          "update newplate set status='1', updatetime=?, deletetime=?, updatestatus='1' "
          "where rowid=?;");
      st.bind(1, now.c_str());
      st.bind(2, now.c_str());
      st.bind(3, row->rowid);
      st.execDML();
      row->deleted = true;
    }
    const int i = IndexOf(rows, stock.market, stock.code);
    if (i >= 0)
      rows.erase(rows.begin() + i);
  }
  return 0;
}

int CZxgObject::ClearStocks(ZxgTxn& txn, const std::wstring& user) {
  (void)user;
  std::vector<ZxgStockRecord>& rows = txn.Stage(this);
  const std::string now = Now();
  // Group -1 marks the rows of all groups in the table, but only this object's staged rows are
  // emptied. The objects of the other groups need DropRows in the same transaction.
  if (plate_id_ == -1) {
    SQLite3Statement st = txn.db().compileStatement(
        "update newplate set status='1', deletetime=?, updatestatus='1' where status!='1';");
    st.bind(1, now.c_str());
    st.execDML();
  } else {
    SQLite3Statement st = txn.db().compileStatement(
        "update newplate set status='1', deletetime=?, updatestatus='1' where groupid=? and "
        "status!='1';");
    const std::string g = GroupText(plate_id_);
    st.bind(1, now.c_str());
    st.bind(2, g.c_str());
    st.execDML();
  }
  // The update above went past FindRow's map, so the map is told; otherwise adding a cleared stock
  // again would find a live row and not revive it.
  txn.NoteCleared(plate_id_);
  rows.clear();
  return 0;
}

// Empties the staged rows without touching the table, for a group whose table rows are dealt with
// elsewhere in the transaction.
void CZxgObject::DropRows(ZxgTxn& txn) {
  txn.Stage(this).clear();
}

const std::vector<ZxgStockRecord>& CZxgObject::StagedRows(ZxgTxn& txn) {
  return txn.Stage(this);
}

int CZxgObject::MoveToTop(ZxgTxn& txn,
                          short market,
                          const std::wstring& code,
                          const std::wstring& user) {
  std::vector<ZxgStockRecord>& rows = txn.Stage(this);
  // One row is already at the top, so this returns before looking the stock up. With more rows, a
  // stock that is not among them gives 2.
  if (rows.size() == 1)
    return 0;
  const int i = IndexOf(rows, market, code);
  if (i < 0)
    return 2;
  const std::string suffix = GetStockSuffix(market, plate_id_, code, user);
  if (suffix.empty()) {
    fw::log::LogError(
        L"[CZxgObject] MoveToTop  GetStockSuffix fail! market[%d] stock [%s] to plate[%d] "
        L"user[%s]",
        market, code.c_str(), plate_id_, user.c_str());
    throw SQLite3Exception(1, "no suffix");
  }
  // The row itself is skipped, so its new position goes before the first of the other rows. A
  // renumbering inside changes strings but not the order, so |i| still points at the row.
  const std::string position = MakePosition(txn, rows, 0, suffix, user, i);
  if (position.empty())
    throw SQLite3Exception(1, "no position");
  UpdatePosition(txn, MakeStockText(code, market), plate_id_, position, Now());
  ZxgStockRecord r = rows[i];
  r.position = sysapi::Utf8ToWide(position);
  rows.erase(rows.begin() + i);
  rows.insert(rows.begin(), std::move(r));
  return 0;
}

int CZxgObject::SwapToRow(ZxgTxn& txn, int from, int to, const std::wstring& user) {
  std::vector<ZxgStockRecord>& rows = txn.Stage(this);
  // Grid indices count listed rows only.
  std::vector<int> listed;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (IsZxgListed(rows[i].market, rows[i].code))
      listed.push_back(static_cast<int>(i));
  }
  if (from < 0 || to < 0 || from >= static_cast<int>(listed.size()) ||
      to >= static_cast<int>(listed.size()))
    return 2;
  // From here on these are indices into the full list. With A, X, B, C and X not listed, grid rows
  // 0 and 1 are rows 0 and 2.
  from = listed[from];
  to = listed[to];
  if (from == to)
    return 0;
  const ZxgStockRecord moving = rows[from];
  const std::string suffix = GetStockSuffix(moving.market, plate_id_, moving.code, user);
  if (suffix.empty()) {
    fw::log::LogError(
        L"[CZxgObject] SwapToRow  GetStockSuffix fail! market[%d] stock [%s] to plate[%d] "
        L"user[%s]",
        moving.market, moving.code.c_str(), plate_id_, user.c_str());
    throw SQLite3Exception(1, "no suffix");
  }
  const std::string position =
      MakePosition(txn, rows, static_cast<size_t>(to) + 1, suffix, user, from);
  if (position.empty())
    throw SQLite3Exception(1, "no position");
  UpdatePosition(txn, MakeStockText(moving.code, moving.market), plate_id_, position, Now());
  ZxgStockRecord r = rows[from];
  r.position = sysapi::Utf8ToWide(position);
  rows.erase(rows.begin() + from);
  // Erasing a row above the target moves the target up by one. In A, X, B, C, putting row 0 after
  // row 2 inserts at 2 and gives X, B, A, C; putting row 3 after row 0 inserts at 1 and gives A,
  // C, X, B.
  const int insert_at = from < to ? to : to + 1;
  rows.insert(rows.begin() + insert_at, std::move(r));
  return 0;
}

int CZxgObject::SwapToRows(ZxgTxn& txn,
                           std::vector<int> rowIndices,
                           int to,
                           const std::wstring& user) {
  std::vector<ZxgStockRecord>& rows = txn.Stage(this);
  std::vector<int> listed;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (IsZxgListed(rows[i].market, rows[i].code))
      listed.push_back(static_cast<int>(i));
  }
  if (to < 0 || to >= static_cast<int>(listed.size()))
    return 2;
  // The moved rows in their given order, and the row they go after.
  std::vector<ZxgStockRecord> moved;
  for (int idx : rowIndices) {
    // Indices out of range and the target row itself are passed over. Copies are kept because the
    // raw indices stop being right after the first move.
    if (idx >= 0 && idx < static_cast<int>(listed.size()) && idx != to)
      moved.push_back(rows[listed[idx]]);
  }
  ZxgStockRecord anchor = rows[listed[to]];
  // Each goes right after the previous one: the block keeps its order.
  for (const ZxgStockRecord& m : moved) {
    // Each round finds the rows again by stock. Moving rows 0 and 1 of A, B, C, D after row 3
    // gives B, C, D, A and then C, D, A, B; the old index 1 would have picked C in the second
    // round.
    std::vector<int> now_listed;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (IsZxgListed(rows[i].market, rows[i].code))
        now_listed.push_back(static_cast<int>(i));
    }
    const int from_raw = IndexOf(rows, m.market, m.code);
    const int anchor_raw = IndexOf(rows, anchor.market, anchor.code);
    // A row that is not found gives the size of the list, which SwapToRow rejects with 2.
    const int from = static_cast<int>(std::find(now_listed.begin(), now_listed.end(), from_raw) -
                                      now_listed.begin());
    const int target = static_cast<int>(
        std::find(now_listed.begin(), now_listed.end(), anchor_raw) - now_listed.begin());
    const int r = SwapToRow(txn, from, target, user);
    if (r != 0)
      return r;
    anchor = m;
  }
  return 0;
}

int CZxgObject::MergeStocks(ZxgTxn& txn,
                            const std::vector<ZxgStockRecord>& stocks,
                            const std::wstring& user) {
  // The guest's stocks join this group only, at its end, in their order.
  for (const ZxgStockRecord& s : stocks) {
    // The sort number is asked for anew per stock, so the added ones count up one by one. A stock
    // the group already has returns 1 and is passed over.
    const int r = AddToZxg(txn, s.market, s.code, user, true, true, 0, s.newprice, s.createddate);
    if (r == 2)
      return 2;
  }
  return 0;
}

// --- One-call forms -------------------------------------------------------------------------

int CZxgObject::AddToZxg(const std::wstring& path,
                         short market,
                         const std::wstring& code,
                         const std::wstring& user,
                         bool atEnd,
                         bool useNextSortNum,
                         int sortNum,
                         double newPrice,
                         const std::wstring& createdDate) {
  // 2 is the result when the transaction could not be completed; 0 and 1 pass through from the
  // inner call. The other one-call forms report failure the same way.
  int result = 2;
  if (!RunZxgTxn(
          path,
          [&](ZxgTxn& txn) {
            result = AddToZxg(txn, market, code, user, atEnd, useNextSortNum, sortNum, newPrice,
                              createdDate);
          },
          __FILE__, __LINE__))
    return 2;
  return result;
}

int CZxgObject::DelFromZxg(const std::wstring& path,
                           const std::vector<ZxgStockRecord>& stocks,
                           const std::wstring& user) {
  int result = 2;
  if (!RunZxgTxn(
          path, [&](ZxgTxn& txn) { result = DelFromZxg(txn, stocks, user); }, __FILE__, __LINE__))
    return 2;
  return result;
}

int CZxgObject::MoveToTop(const std::wstring& path,
                          short market,
                          const std::wstring& code,
                          const std::wstring& user) {
  int result = 2;
  if (!RunZxgTxn(
          path, [&](ZxgTxn& txn) { result = MoveToTop(txn, market, code, user); }, __FILE__,
          __LINE__))
    return 2;
  return result;
}

int CZxgObject::SwapToRows(const std::wstring& path,
                           std::vector<int> rowIndices,
                           int to,
                           const std::wstring& user) {
  int result = 2;
  if (!RunZxgTxn(
          path, [&](ZxgTxn& txn) { result = SwapToRows(txn, rowIndices, to, user); }, __FILE__,
          __LINE__))
    return 2;
  return result;
}

// --- Queries --------------------------------------------------------------------------------

const ZxgStockRecord* CZxgObject::Find(short market, const std::wstring& code) const {
  // The index is empty until rows are first set. The pointer returned below leads into the
  // committed rows and is valid until they are next replaced.
  if (index_.empty())
    return nullptr;
  const IndexSlot& slot =
      index_[Probe(market, code, PackStock(market, code), HashStock(market, code))];
  return slot.row < 0 ? nullptr : &zxg_list_[slot.row];
}

bool CZxgObject::HasRow(short market, const std::wstring& code) const {
  return Find(market, code) != nullptr;
}

bool CZxgObject::IsExist(short market, const std::wstring& code, const std::wstring&) const {
  // A row whose stock is not listed is in the group for HasRow but not here, so its dates read as
  // empty too.
  return HasRow(market, code) && IsZxgListed(market, code);
}

std::wstring CZxgObject::GetAddTime(short market,
                                    const std::wstring& code,
                                    const std::wstring& user) const {
  return IsExist(market, code, user) ? Find(market, code)->addtime : std::wstring();
}

std::wstring CZxgObject::GetCreatedDate(short market,
                                        const std::wstring& code,
                                        const std::wstring& user) const {
  return IsExist(market, code, user) ? Find(market, code)->createddate : std::wstring();
}

// Appends to |out| and returns its whole size, so it has to come in empty for a count of this
// group: with 3 entries before and 2 added the result is 5.
int CZxgObject::GetValidRows(std::vector<ZxgStockRecord>& out) const {
  for (const ZxgStockRecord& r : zxg_list_) {
    if (IsZxgListed(r.market, r.code))
      out.push_back(r);
  }
  return static_cast<int>(out.size());
}

int CZxgObject::GetValidCount() const {
  int n = 0;
  for (const ZxgStockRecord& r : zxg_list_)
    n += IsZxgListed(r.market, r.code) ? 1 : 0;
  return n;
}

void CZxgObject::ReadStocksForMerge(const std::wstring& path, std::vector<ZxgStockRecord>& out) {
  SQLite3DB db;
  try {
    db.open(path.c_str());
    // A file without the table counts as one without stocks.
    if (!db.tableExists("newplate")) {
      db.close();
      return;
    }
    SQLite3Query q =
        db.execQuery("select stock,addtime from newplate where status != '1' order by sortnum;");
    for (; !q.eof(); q.nextRow()) {
      short market = 0;
      std::wstring code;
      if (!ParseStockText(sysapi::GbkToWide(q.fieldValue(0)), market, code))
        continue;
      // Only stocks of markets 0 and 1 are taken, with their add time and no position, since the
      // receiving group makes its own. A stock held in several groups appears several times here;
      // AddToZxg passes over the repeats.
      if (market == 0 || market == 1)
        out.emplace_back(market, code, W8(q.fieldValue(1)), L"");
    }
  } catch (const SQLite3Exception& e) {
    fw::log::LogError("%d : %s! [%s:%d]\r\n", e.errorCode(), e.errorMessage(), __FILE__, __LINE__);
  }
  db.close();
}

// Gives one more than the highest sortnum among the live rows of all groups: 7 leads to 8. max()
// over no rows still returns one row holding NULL, hence the test that gives 0. Numbers of deleted
// rows may come round again.
int CZxgObject::GetNextSortNum(SQLite3DB& db) {
  SQLite3Query q = db.execQuery("select max(sortnum) as sortnum from newplate where status!='1';");
  if (q.eof() || q.fieldIsNull(0))
    return 0;
  return std::atoi(q.fieldValue(0)) + 1;
}

// --- ZxgGroupStore ----------------------------------------------------------------------------

std::map<int, CZxgObject>& ZxgGroupStore::All() {
  static std::map<int, CZxgObject>* groups = new std::map<int, CZxgObject>();
  return *groups;
}

// An unknown id gets a new object without rows; nothing is loaded here. Entries of a std::map do
// not move, so the address stays good as the key under which ZxgTxn stages the group's rows.
CZxgObject& ZxgGroupStore::GetGroup(int id) {
  auto& all = All();
  auto it = all.find(id);
  if (it == all.end())
    it = all.emplace(id, CZxgObject(id)).first;
  return it->second;
}
