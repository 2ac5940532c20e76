// The watchlist centre: sign-in, the queries and the stock changes. The
// groups are in zxg_groups.cc, the requests and answers in zxg_sync.cc.
#include "app/zxg/zxg_mgr_center.h"

#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>
#include <pugixml.hpp>

#include <algorithm>
#include <unordered_set>

#include "app/store/cptdb_engine.h"
#include "app/webapi/current_user_info.h"
#include "app/webapi/data_wapi.h"
#include "app/zxg/zxg_texts.h"
#include "base/base64.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/perf_log.h"
#include "datacenter/data_center_signals.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"
#include "qnet/signed_in_user.h"

namespace {

// The web API client as the centre's transport.
class DataWapiTransport : public IZxgTransport {
 public:
  HttpRequestInfo NewRequest(const std::wstring& key,
                             miscutil::ParamBuilder* params,
                             const std::wstring& body) override {
    return DataWapi::GetInstance()->NewRequest(key, params, false, body);
  }
  void GetZxgList(const HttpRequestZxgInfo& r) override { DataWapi::GetInstance()->GetZxgList(r); }
  void AddZxgToGroup(const HttpRequestZxgInfo& r) override {
    DataWapi::GetInstance()->AddZxgToGroup(r);
  }
  void DeleteZxg(const HttpRequestZxgInfo& r) override { DataWapi::GetInstance()->DeleteZxg(r); }
  void DeleteZxgFromGroup(const HttpRequestZxgGroupInfo& r) override {
    DataWapi::GetInstance()->DeleteZxgFromGroup(r);
  }
  void SortGroupZxg(const HttpRequestInfo& r) override { DataWapi::GetInstance()->SortGroupZxg(r); }
  void GetZxgGroup(const HttpRequestInfo& r) override { DataWapi::GetInstance()->GetZxgGroup(r); }
  int64_t MoveZxgStockBetweenGroups(const std::wstring& stocks,
                                    const std::wstring& del,
                                    const std::wstring& add) override {
    return DataWapi::GetInstance()->MoveZxgStockBetweenGroups(stocks, del, add);
  }
  std::wstring Text(const std::wstring& key) override {
    return DataWapi::GetInstance()->UrlTemplate(key);
  }
};

// stat follows symbolic links, so a link to a directory counts; any stat failure gives false.
bool IsDir(const std::wstring& path) {
  struct stat st {};
  return ::stat(sysapi::NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates each missing parent in turn: "/a/b" tries "/a", then "/a/b". Starting at 1 skips the
// empty part before a leading slash. The mkdir results are ignored because existing parts fail
// too; the final IsDir decides.
bool MakeDirs(const std::wstring& path) {
  std::string native = sysapi::NativePath(path);
  for (size_t i = 1; i <= native.size(); ++i) {
    if (i == native.size() || native[i] == '/') {
      const std::string part = native.substr(0, i);
      ::mkdir(part.c_str(), 0700);
    }
  }
  return IsDir(path);
}

}  // namespace

// Allocated once and not destroyed, so objects that go away late during program exit can still use
// it.
ZxgChangeSignal& GetZxgStockAddedSignal() {
  static ZxgChangeSignal* signal = new ZxgChangeSignal();
  return *signal;
}

ZxgChangeSignal& GetZxgChangedSignal() {
  static ZxgChangeSignal* signal = new ZxgChangeSignal();
  return *signal;
}

ZxgMgrCenter* ZxgMgrCenter::GetInstance() {
  static ZxgMgrCenter* instance = new ZxgMgrCenter();
  return instance;
}

// The worker's callback holds a bare |this|, which is why the destructor stops the worker before
// the members go.
ZxgMgrCenter::ZxgMgrCenter()
    : sync_(std::make_unique<SyncZxgThread>([this](TypeZxgSync kind, bool ok, uint64_t serial) {
        OnZxgDBInitResult(kind, ok, serial);
      })) {
  ConnectAnswers();
}

ZxgMgrCenter::~ZxgMgrCenter() {
  timer_factory_.RevokeAll();
  sync_->Stop();
}

// Disconnects before connecting, so calling it again still leaves one connection per signal and no
// answer is handled twice.
void ZxgMgrCenter::ConnectAnswers() {
  auto& hub = data_wapi_signal::GetZxgSignals();
  hub.sigGetZxgList.disconnect(this);
  hub.sigAddZxgToGroup.disconnect(this);
  hub.sigDeleteZxg.disconnect(this);
  hub.sigGetZxgGroup.disconnect(this);
  hub.sigDeleteZxgFromGroup.disconnect(this);
  hub.sigMoveZxgStockBetweenGroups.disconnect(this);
  hub.sigGetZxgList.connect(this, &ZxgMgrCenter::OnZxgListRsp);
  hub.sigAddZxgToGroup.connect(this, &ZxgMgrCenter::OnAddZxgRsp);
  hub.sigDeleteZxg.connect(this, &ZxgMgrCenter::OnDeleteZxgRsp);
  hub.sigGetZxgGroup.connect(this, &ZxgMgrCenter::OnGetZxgGroupRsp);
  hub.sigDeleteZxgFromGroup.connect(this, &ZxgMgrCenter::OnEditZxgGroupRsp);
  hub.sigMoveZxgStockBetweenGroups.connect(this, &ZxgMgrCenter::OnMoveZxgStockBetweenGroupsRsp);
  auto& codes = data_center::DataCenterSignals::GetInstance()->regCodes;
  codes.disconnect(this);
  codes.connect(this, &ZxgMgrCenter::OnRegCodesAnswer);
}

// The answer's content is not used; its arrival alone drives OnRegCodes.
void ZxgMgrCenter::OnRegCodesAnswer(const data_center::structs::RegCodes_ans&,
                                    const data_center::structs::RegCodes_req&,
                                    const data_center::structs::ResultMsg&) {
  OnRegCodes();
}

// The destructor repeats both steps, so each has to bear being run twice.
void ZxgMgrCenter::Exit() {
  timer_factory_.RevokeAll();
  sync_->Stop();
}

// A transport that was set wins; otherwise the web API one is built on first use and kept.
IZxgTransport& ZxgMgrCenter::transport() {
  if (transport_)
    return *transport_;
  if (!default_transport_)
    default_transport_ = std::make_unique<DataWapiTransport>();
  return *default_transport_;
}

std::chrono::steady_clock::time_point ZxgMgrCenter::Now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

// Without a prompt installed the answer is no, so nothing that needs consent goes ahead unasked.
bool ZxgMgrCenter::Confirm(const std::wstring& title, const std::wstring& body, bool ok_cancel) {
  if (!prompt_)
    return false;
  return prompt_(title, body, ok_cancel);
}

// Event 0 reports stocks removed from a group, event 1 a new order; for SwapToRows |detail| is the
// target row.
void ZxgMgrCenter::EmitStock(int event, int detail, int group) {
  GetZxgStockAddedSignal()(event, detail, group);
}

// Events sent from the group and sign-in code: 3 for the whole list reset or loaded, 4 for a
// rename, 5 for an added group, 6 for a deleted one.
void ZxgMgrCenter::EmitChanged(int event, int detail, int group) {
  GetZxgChangedSignal()(event, detail, group);
}

// --- Sign-in ------------------------------------------------------------------

std::wstring ZxgMgrCenter::UserDirOf(const std::wstring& user) const {
  // The folder name is the Base64 of the GBK user name, so a name with characters unfit for a path
  // still gives one folder: "abc" becomes work/YWJj/.
  std::string b64;
  const std::string gbk = sysapi::WideToGbk(user);
  miscutil::Base64Encode(gbk.data(), gbk.size(), &b64);
  std::replace(b64.begin(), b64.end(), '/', '_');
  std::wstring base = app_data_dir_.empty() ? miscutil::GetAppDataDir() : app_data_dir_;
  if (!base.empty() && base.back() != L'/' && base.back() != L'\\')
    base += L'/';
  return base + L"work/" + sysapi::Utf8ToWide(b64) + L"/";
}

// Empty until InitUserDir has succeeded for the current sign-in.
std::wstring ZxgMgrCenter::DatabasePath() const {
  return user_dir_.empty() ? std::wstring() : user_dir_ + L"custom.dat";
}

// The groups are emptied but stay in the store. With ready_ false, the local deletes and moves
// return 2 until the next load has finished.
void ZxgMgrCenter::Reset() {
  for (auto& [id, group] : ZxgGroupStore::All())
    group.Clear();
  plate_list.clear();
  guest_rows.clear();
  server_group_ids.clear();
  local_group_ids.clear();
  current_group = 0;
  pending_list_id_ = pending_group_id_ = 0;
  pending_delete_id_ = pending_delete_from_group_id_ = last_add_id_ = 0;
  pending_adds_.clear();
  pending_deletes_.clear();
  pending_moves_.clear();
  lane_.clear();
  in_flight_ = Mutation();
  redownload_wanted_ = false;
  ready_ = false;
  loading_ = false;
}

// Kinds 5 and 7 lead to a sign-in, 7 always as the guest; others are ignored. The user id is
// preferred and the account text stands in when it is empty.
void ZxgMgrCenter::OnUserLoginStatusChanged(int& kind) {
  fw::log::LogInfo(L"ZxgMgrCenter::OnUserLoginStatusChanged | 收到用户登录状态改变的信号");
  if (kind != 5 && kind != 7)
    return;
  const SignedInUser::Account account = SignedInUser::GetInstance()->GetAccount();
  std::wstring user = account.currentUserId;
  if (user.empty())
    user = account.accountText;
  // Nobody named (a sign-in without an account): the guest's watchlist.
  const bool guest = kind == 7 || user.empty() || user == kGuestName;
  SignIn(guest ? std::wstring(kGuestName) : user, guest);
}

// Prepares the user's folder and files, then hands the database to the worker. True means that the
// work was queued; the lists are filled later, in OnZxgDBInitResult. On false the centre stays
// empty and not ready.
bool ZxgMgrCenter::SignIn(const std::wstring& user, bool guest) {
  // Whatever the previous account left (rows, pending answers, queued
  // requests) is gone before this account's file is touched.
  Reset();
  // Makes reports of earlier sign-ins recognisable: if user A signs in under serial 7 and B under
  // 8, A's late report still carries 7 and is dropped.
  ++sign_in_serial_;
  user_name_ = user;
  guest_ = guest;
  // If the new folder can't be made, DatabasePath must be empty and not point at the previous
  // user's file.
  user_dir_.clear();
  // Listeners see the emptied lists at once, and get the same event again when the new rows are
  // in.
  EmitChanged(3, 0, 0);

  if (!InitUserDir(user))
    return false;
  InitZxgListHeadFile();
  if (!InitZxgVersionFile())
    return false;
  // Set before the job is posted, since its report clears the flag.
  loading_ = true;
  sync_->Start();
  sync_->PostInitZxgDB(user, DatabasePath(), sign_in_serial_);
  return true;
}

bool ZxgMgrCenter::InitUserDir(const std::wstring& user) {
  PerfLog::Begin("ZxgMgrCenter::InitUserDir");
  const std::wstring dir = UserDirOf(user);
  const bool dir_ok = MakeDirs(dir);
  PerfLog::End("ZxgMgrCenter::InitUserDir");
  if (!dir_ok) {
    fw::log::LogError(L"[ZxgMgrCenter] 用户目录初始化失败！！");
    return false;
  }
  // Set once the folder exists; the list head file, the version file and the database path are all
  // built from it.
  user_dir_ = dir;
  CurrentUserInfo::Instance().SetUserDir(dir);
  CurrentUserInfo::Instance().SetZxgPaths(dir + L"custom.dat", dir + L"zxgversion.xml",
                                          dir + L"zxglisthead.xml");
  return true;
}

// Three outcomes: no file gives an empty order, a readable file its "sort" attribute, and a file
// that does not parse gives "-1". A parsed file without the node or attribute gives an empty
// order, as pugixml's null handles read as "".
void ZxgMgrCenter::InitZxgListHeadFile() {
  PerfLog::Begin("ZxgMgrCenter::InitZxgListHeadFile");
  const std::wstring path = user_dir_ + L"zxglisthead.xml";
  pugi::xml_document doc;
  const std::string native = sysapi::NativePath(path);
  if (::access(native.c_str(), F_OK) != 0) {
    fw::log::LogInfo(L"ZxgMgrCenter::InitZxgListHeadFile | not exist list head file %s",
                     path.c_str());
    fw::log::LogInfo(L"[ZxgMgrCenter] 当前用户的列表头顺序文件为空，使用默认的顺序！！");
    list_head_order.clear();
  } else if (doc.load_file(native.c_str())) {
    list_head_order =
        sysapi::Utf8ToWide(doc.child("zxglistheadsort").attribute("sort").as_string());
  } else {
    list_head_order = L"-1";
  }
  PerfLog::End("ZxgMgrCenter::InitZxgListHeadFile");
}

bool ZxgMgrCenter::InitZxgVersionFile() {
  PerfLog::Begin("ZxgMgrCenter::InitZxgVersionFile");
  const std::wstring path = user_dir_ + L"zxgversion.xml";
  const std::string native = sysapi::NativePath(path);
  // Append mode creates a missing file and leaves an existing one's content alone. It also fails
  // when the file can't be written, which ends the sign-in early.
  FILE* f = std::fopen(native.c_str(), "ab");
  if (f)
    std::fclose(f);
  PerfLog::End("ZxgMgrCenter::InitZxgVersionFile");
  if (!f) {
    fw::log::LogError(L"[ZxgMgrCenter]版本文件创建失败 %s, Error=[%d]", path.c_str(), errno);
    fw::log::LogError(L"[ZxgMgrCenter] 自选股版本初始化失败！！");
    return false;
  }
  // The version: the root's "version" (GBK), "-1" when it does not parse.
  pugi::xml_document doc;
  // A file just created is empty and has no zxgdata root, so a new user starts with "-1". A root
  // without the attribute gives an empty text instead.
  version_text = "-1";
  if (doc.load_file(native.c_str()) && doc.child("zxgdata"))
    version_text = sysapi::WideToGbk(
        sysapi::Utf8ToWide(doc.child("zxgdata").attribute("version").as_string()));
  return true;
}

// Second half of the sign-in, run when the worker reports. A failed report leaves ready_ false.
void ZxgMgrCenter::OnZxgDBInitResult(TypeZxgSync kind, bool succeeded, uint64_t serial) {
  if (kind != kZxgSyncInitDb || serial != sign_in_serial_)
    return;  // An earlier sign-in's report.
  loading_ = false;
  if (!succeeded) {
    fw::log::LogError(L"[ZxgMgrCenter] 自选股数据库初始化失败！！");
    return;
  }
  // Stocks come first, because LoadPlateInfo counts the stocks of each group. ready_ is set before
  // the event so that a listener may change stocks straight away.
  LoadAllGroups();
  LoadPlateInfo();
  ready_ = true;
  EmitChanged(3, 0, 0);
  // The guest has no groups on the server to fetch.
  if (!guest_)
    GetZxgGroupFromServer();
}

void ZxgMgrCenter::LoadAllGroups() {
  // One pass over the live rows in table order; each group then ordered
  // by sort number (stable: rows of one number in table order, as the
  // database's sort returns them) and by position. When a sort number is
  // not an integer the database's own order by sort number is read
  // instead.
  std::vector<std::vector<ZxgStockRecord>> by_group(kMaxUserGroups + 1);
  bool ordered = false;
  // False when a sort number is not an integer (table order only).
  const auto read = [&](SQLite3DB& db) {
    // Both queries name the columns in the same order; the indexes below and ReadZxgStockRow
    // depend on it.
    SQLite3Query q = db.execQuery(
        ordered ? "select stock,position,newprice,createddate,addtime,sortnum,groupid from "
                  "newplate where status != '1' order by sortnum;"
                : "select stock,position,newprice,createddate,addtime,sortnum,groupid from "
                  "newplate where status != '1' order by rowid;");
    for (; !q.eof(); q.nextRow()) {
      const char* stock = q.fieldValue(0);
      if (!*stock)
        continue;
      // The group as an integer, without a detour through its text.
      const int group = q.fieldType(6) == SQLITE_INTEGER ? static_cast<int>(q.fieldInt64(6))
                                                         : std::atoi(q.fieldValue(6));
      if (group < 0 || group > kMaxUserGroups)
        continue;
      // Comparing sort numbers as integers could order such rows differently from the database, so
      // the pass is given up and the sorted query takes over.
      if (!ordered && q.fieldType(5) != SQLITE_INTEGER)
        return false;
      std::vector<ZxgStockRecord>& rows = by_group[group];
      rows.emplace_back();
      ReadZxgStockRow(q, &rows.back());
    }
    return true;
  };
  SQLite3DB db;
  try {
    db.open(DatabasePath().c_str());
    if (!read(db)) {
      // The first pass may have stored rows before it met the odd sort number; kept, they would
      // appear twice.
      for (std::vector<ZxgStockRecord>& rows : by_group)
        rows.clear();
      ordered = true;
      // The result can be ignored: with |ordered| set the early return is out of reach.
      read(db);
    }
  } catch (const SQLite3Exception& e) {
    fw::log::LogError("%d : %s! [%s:%d]\r\n", e.errorCode(), e.errorMessage(), __FILE__, __LINE__);
    // As the sorted query failed: before its first row.
    for (std::vector<ZxgStockRecord>& rows : by_group)
      rows.clear();
  }
  db.close();
  const auto by_sortnum = [](const ZxgStockRecord& a, const ZxgStockRecord& b) {
    return a.sortnum < b.sortnum;
  };
  // Visits groups without rows too, so that stocks left from an earlier load are replaced by an
  // empty list.
  for (int id = 0; id <= kMaxUserGroups; ++id) {
    std::vector<ZxgStockRecord>& rows = by_group[id];
    if (!ordered && !std::is_sorted(rows.begin(), rows.end(), by_sortnum))
      std::stable_sort(rows.begin(), rows.end(), by_sortnum);
    SortZxgRowsByPosition(&rows);
    ZxgGroupStore::GetGroup(id).SetRows(std::move(rows));
  }
  RebuildUnion();
}

void ZxgMgrCenter::RebuildUnion() {
  // Group -1: every stock of the live groups once, the lowest sort number
  // first.
  std::vector<const ZxgStockRecord*> all;
  // Counted first so that the pointer list is allocated once.
  size_t total = 0;
  for (int id = 0; id <= kMaxUserGroups; ++id)
    total += ZxgGroupStore::GetGroup(id).size();
  all.reserve(total);
  // Pointers to the groups' own rows are collected to avoid copying; no group 0..kMaxUserGroups
  // may change until the last line has used them. Equal sort numbers keep this order, so the lower
  // group id wins. A stock with number 5 in group 0 and 3 in group 2 is taken from group 2.
  for (int id = 0; id <= kMaxUserGroups; ++id) {
    for (const ZxgStockRecord& r : ZxgGroupStore::GetGroup(id).rows())
      all.push_back(&r);
  }
  const auto by_sortnum = [](const ZxgStockRecord* a, const ZxgStockRecord* b) {
    return a->sortnum < b->sortnum;
  };
  if (!std::is_sorted(all.begin(), all.end(), by_sortnum))
    std::stable_sort(all.begin(), all.end(), by_sortnum);
  ZxgGroupStore::GetGroup(-1).SetFirstRowOfEachStock(all);
}

// --- Queries --------------------------------------------------------------------

int ZxgMgrCenter::IsInZxg(short market, const std::wstring& code, int group) const {
  if (group == -1)
    return ZxgGroupStore::GetGroup(-1).IsExist(market, code) ? 1 : 0;
  // Uses find, so a group that is not in the store simply answers 0.
  auto& all = ZxgGroupStore::All();
  const auto it = all.find(group);
  return it != all.end() && it->second.IsExist(market, code) ? 1 : 0;
}

std::wstring ZxgMgrCenter::GetZxgAddTime(short market, const std::wstring& code, int group) const {
  return ZxgGroupStore::GetGroup(group).GetAddTime(market, code, user_name_);
}

std::wstring ZxgMgrCenter::GetZxgCreatedDate(short market,
                                             const std::wstring& code,
                                             int group) const {
  return ZxgGroupStore::GetGroup(group).GetCreatedDate(market, code, user_name_);
}

double ZxgMgrCenter::GetZxgSubmitPrice(short market, const std::wstring& code, int group) const {
  const CZxgObject& g = ZxgGroupStore::GetGroup(group);
  // Find's result is dereferenced, so the stock must be known to exist; otherwise the price is
  // 0.0.
  return g.IsExist(market, code) ? g.Find(market, code)->newprice : 0.0;
}

// Counts the union, where a stock held in several groups counts once. With two places left, n = 2
// still fits and n = 3 is over. A full list is over the limit even for n = 0.
bool ZxgMgrCenter::IsZxgCountOverLimit(int n) const {
  const int count = static_cast<int>(ZxgGroupStore::GetGroup(-1).size());
  return count >= kStockLimit || count + n > kStockLimit;
}

int ZxgMgrCenter::GetPlateStockCount(int group) const {
  return ZxgGroupStore::GetGroup(group).GetValidCount();
}

// The counts are copies held in plate_list; they go stale when a group's stocks change, until this
// runs again.
void ZxgMgrCenter::UpdatePlateStockCount() {
  for (ZxgPlateInfo& p : plate_list)
    p.stockCount = GetPlateStockCount(p.id);
}

// --- Stock changes ----------------------------------------------------------------

namespace {

// The last price from the local quote store, or 0.0 when there is no store, no record, no value or
// a price that is not positive.
double CachedPrice(short market, const std::wstring& code) {
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  data_center::StockHqRecord record;
  if (store && store->GetCurrStockData(market, sysapi::WideToGbk(code), &record)) {
    const double price = record.lastPrice;
    if (price != data_center::kNoValueDouble && price > 0)
      return price;
  }
  return 0.0;
}

}  // namespace

// Changes no rows itself: the stock goes out as an add request. Group -2 stands for the current
// group, and 0 means that the request was passed on, not that the stock was added.
int ZxgMgrCenter::AddToZxg(short market,
                           const std::wstring& code,
                           int group,
                           bool useCurrentPrice) {
  fw::log::LogInfo(L"[ZxgMgrCenter] AddToZxg market[%d] stock [%s] to plate[%d]", market,
                   code.c_str(), group);
  if (group == -2)
    group = current_group;
  ZxgStockRecord record(market, code, useCurrentPrice ? CachedPrice(market, code) : 0.0);
  AddZxgToServer({record}, group);
  return 0;
}

// Drops stocks the group already holds and gives the rest a cached price, ignoring the price they
// came with. Returns 1 when nothing is left to add.
int ZxgMgrCenter::AddToZxgBatch(const std::vector<ZxgStockRecord>& stocks, int group) {
  fw::log::LogInfo("[ZxgMgrCenter] AddToZxgBatch");
  std::vector<ZxgStockRecord> kept;
  for (const ZxgStockRecord& s : stocks) {
    if (IsInZxg(s.market, s.code, group) == 0)
      kept.emplace_back(s.market, s.code, CachedPrice(s.market, s.code));
  }
  if (kept.empty())
    return 1;
  AddZxgToServer(kept, group);
  return 0;
}

// Converts the GBK codes and leaves the rest to AddToZxgBatch, which fills in the prices; hence
// the empty texts.
int ZxgMgrCenter::AddToZxgBatchEx(const std::vector<ZxgCodeEntry>& stocks, int group) {
  fw::log::LogInfo("ZxgMgrCenter::AddToZxgBatchEx");
  std::vector<ZxgStockRecord> records;
  for (const ZxgCodeEntry& e : stocks)
    records.emplace_back(e.market, sysapi::GbkToWide(e.code), L"", L"");
  return AddToZxgBatch(records, group);
}

// Unlike AddToZxgBatch, it sends the records as given, with their own prices and with no check for
// stocks already in the group.
int ZxgMgrCenter::CopyZXGToPlateBatch(const std::vector<ZxgStockRecord>& stocks, int group) {
  AddZxgToServer(stocks, group);
  return 0;
}

// |group| is just logged; the request names the stock alone. DelFromPlateBatch is the one that
// works on a single group.
int ZxgMgrCenter::DelFromZxg(short market, const std::wstring& code, int group) {
  fw::log::LogInfo(L"[ZxgMgrCenter] DelFromZxg market[%d] stock [%s] from plate[%d]", market,
                   code.c_str(), group);
  DelZxgFromServer({ZxgStockRecord(market, code, 0.0)});
  return 0;
}

int ZxgMgrCenter::DelFromZxgBatch(const std::vector<ZxgStockRecord>& stocks, int) {
  fw::log::LogInfo("ZxgMgrCenter::DelFromZxgBatch");
  if (!stocks.empty())
    DelZxgFromServer(stocks);
  return 0;
}

int ZxgMgrCenter::DelFromZxgBatchEx(const std::vector<ZxgCodeEntry>& stocks, int group) {
  fw::log::LogInfo("ZxgMgrCenter::DelFromZxgBatchEx");
  // Checked before any conversion: a batch above kBatchLimit is refused whole with 7.
  if (static_cast<int>(stocks.size()) > kBatchLimit)
    return 7;
  std::vector<ZxgStockRecord> records;
  for (const ZxgCodeEntry& e : stocks)
    records.emplace_back(e.market, sysapi::GbkToWide(e.code), L"", L"");
  return DelFromZxgBatch(records, group);
}

// Deletes from one group, in the database first and then on the server. Returns 7 for too large a
// batch, 2 when not ready or when the transaction failed, and otherwise the group's own result.
int ZxgMgrCenter::DelFromPlateBatch(const std::vector<ZxgStockRecord>& stocks, int group) {
  if (static_cast<int>(stocks.size()) > kBatchLimit)
    return 7;
  if (!ready_)
    return 2;
  int result = 2;
  CZxgObject& g = ZxgGroupStore::GetGroup(group);
  const bool ok = RunZxgTxn(
      DatabasePath(), [&](ZxgTxn& txn) { result = g.DelFromZxg(txn, stocks, user_name_); },
      __FILE__, __LINE__);
  if (!ok)
    return 2;
  // A stock that was in this group alone must leave the union too, while one held elsewhere stays
  // in it.
  RebuildUnion();
  NoteChange();
  // The server hears of the deletion just when the group reported success, so it is not asked to
  // drop stocks that the local copy refused to.
  if (result == 0) {
    EmitStock(0, 0, group);
    DelZxgFromGroupOnServer(stocks, group);
  }
  return result;
}

// Saves the new order locally, then tells listeners and the server. Any result other than 0
// returns before either hears of it.
int ZxgMgrCenter::MoveToTop(short market, const std::wstring& code, int group) {
  if (!ready_)
    return 2;
  CZxgObject& g = ZxgGroupStore::GetGroup(group);
  int result = 2;
  if (!RunZxgTxn(
          DatabasePath(), [&](ZxgTxn& txn) { result = g.MoveToTop(txn, market, code, user_name_); },
          __FILE__, __LINE__))
    return 2;
  if (result != 0)
    return result;
  NoteChange();
  EmitStock(1, 0, group);
  // Read after the transaction, so the server gets the order as it is after the move.
  SortGroupZxgOnServer(g.rows(), group);
  return 0;
}

// Works like MoveToTop for several rows at once; |to| is passed on in the event so that listeners
// know where the rows went.
int ZxgMgrCenter::SwapToRows(const std::vector<int>& rows, int to, int group) {
  if (!ready_)
    return 2;
  CZxgObject& g = ZxgGroupStore::GetGroup(group);
  int result = 2;
  if (!RunZxgTxn(
          DatabasePath(), [&](ZxgTxn& txn) { result = g.SwapToRows(txn, rows, to, user_name_); },
          __FILE__, __LINE__))
    return 2;
  if (result != 0)
    return result;
  NoteChange();
  EmitStock(1, to, group);
  SortGroupZxgOnServer(g.rows(), group);
  return 0;
}

// Adds the guest's stocks that |group| lacks to the signed-in account. Returns 0 in all cases,
// also when there was nothing to do.
int ZxgMgrCenter::MergeGuestStocks(int group) {
  if (!ready_ || guest_rows.empty())
    return 0;
  // Uploaded through the add request: the rows arrive with its answer.
  std::vector<ZxgStockRecord> missing;
  for (const ZxgStockRecord& r : guest_rows) {
    if (!ZxgGroupStore::GetGroup(group).HasRow(r.market, r.code))
      missing.push_back(r);
  }
  // An empty list sends no request.
  if (!missing.empty())
    AddZxgToServer(missing, group);
  return 0;
}
