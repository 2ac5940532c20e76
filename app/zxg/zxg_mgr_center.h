#ifndef APP_ZXG_ZXG_MGR_CENTER_H_
#define APP_ZXG_ZXG_MGR_CENTER_H_

// ZxgMgrCenter: the one owner of the signed-in user's watchlist. Every view
// asks it whether a stock is in the watchlist (IsInZxg, from memory), and
// every add, removal, move and group change goes through it. It keeps the
// groups and their rows in memory (ZxgGroupStore), the user's file
// "custom.dat" in the user folder, and mirrors the watchlist with the user
// centre over the web API.
//
// Sign-in: every sign-in empties the centre, bumps its sign-in serial and
// emits GetZxgChangedSignal(3, 0, 0); the database worker prepares the file;
// the rows are loaded; an account (not the guest) downloads the groups and
// then the whole list, which replace the local ones. Answers of an earlier
// sign-in are dropped: no request of one account reaches another's file.
//
// Requests: the mutations (add, delete, delete from a group, order, move)
// go out one at a time per account, in the order they were asked (one FIFO
// lane); the next one leaves when the answer, a failure or a 30 s time-out
// (CheckTimeouts) ends the one in flight. A full-list or group download
// that an acknowledged change overtook is discarded and asked again. A
// local-first change whose request fails downloads the whole watchlist
// again. Each answer is applied in one transaction; memory follows the
// commit.
//
// UI thread only (the web API client delivers on the UI loop); no locks.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/webapi/data_wapi_records.h"
#include "app/zxg/sync_zxg_thread.h"
#include "app/zxg/zxg_object.h"
#include "base/sigslot.h"
#include "base/task.h"
#include "platform/winc/types.h"

namespace miscutil {
class ParamBuilder;
}
namespace data_center::structs {
struct RegCodes_ans;
struct RegCodes_req;
struct ResultMsg;
}  // namespace data_center::structs

// A {market, GBK code} input element of the Ex batch operations.
struct ZxgCodeEntry {
  short market = 0;
  std::string code;  // GBK.
};

// One entry of the centre's group list.
struct ZxgPlateInfo {
  int id = 0;
  std::wstring name;
  std::wstring position;
  int stockCount = 0;
  int userGroup = 0;
};

using ZxgChangeSignal = sigslot::signal3<int&, int&, int&, sigslot::multi_threaded_local>;
// (event, detail, group): 0 rows added or removed, 1 order changed, 3 the
// whole watchlist replaced.
ZxgChangeSignal& GetZxgStockAddedSignal();
// (event, detail, group): 3 loaded after sign-in, 4 renamed, 5 added,
// 6 deleted.
ZxgChangeSignal& GetZxgChangedSignal();

// What the centre needs of the web API client; the program's is DataWapi,
// tests put in a fake that releases answers in the order they choose.
class IZxgTransport {
 public:
  virtual ~IZxgTransport() = default;
  // A request of URL key |key|: template filled from |params| (may be null),
  // a new id, the client-information headers, |body|.
  virtual HttpRequestInfo NewRequest(const std::wstring& key,
                                     miscutil::ParamBuilder* params,
                                     const std::wstring& body) = 0;
  virtual void GetZxgList(const HttpRequestZxgInfo& request) = 0;
  virtual void AddZxgToGroup(const HttpRequestZxgInfo& request) = 0;
  virtual void DeleteZxg(const HttpRequestZxgInfo& request) = 0;
  virtual void DeleteZxgFromGroup(const HttpRequestZxgGroupInfo& request) = 0;
  virtual void SortGroupZxg(const HttpRequestInfo& request) = 0;
  virtual void GetZxgGroup(const HttpRequestInfo& request) = 0;
  virtual int64_t MoveZxgStockBetweenGroups(const std::wstring& stocks,
                                            const std::wstring& delGroupId,
                                            const std::wstring& addGroupId) = 0;
  // A text of the skin's string bundle (the key itself when absent).
  virtual std::wstring Text(const std::wstring& key) = 0;
};

class ZxgMgrCenter : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int kStockLimit = 1000;
  static constexpr int kMaxUserGroups = 29;
  static constexpr int kBatchLimit = 50;
  static constexpr std::chrono::seconds kRequestTimeout{30};
  static constexpr const wchar_t* kGuestName = L"visit7346";

  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // A modal prompt: true when the user pressed OK.
  using Prompt =
      std::function<bool(const std::wstring& title, const std::wstring& body, bool ok_cancel)>;

  static ZxgMgrCenter* GetInstance();
  ZxgMgrCenter();
  ~ZxgMgrCenter() override;

  // Wiring (program, tests, tools). |transport| not owned; outlives the
  // centre's use of it; null: DataWapi.
  void SetTransport(IZxgTransport* transport) { transport_ = transport; }
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  void SetPrompt(Prompt prompt) { prompt_ = std::move(prompt); }
  // The application-data folder (ends with a separator); empty: the
  // program's.
  void SetAppDataDir(const std::wstring& dir) { app_data_dir_ = dir; }
  // Connects the answer signals of the watchlist hub (the constructor does).
  void ConnectAnswers();
  // Revokes the worker's pending tasks and stops its thread.
  void Exit();

  // --- Sign-in -------------------------------------------------------------------

  // The main window's login-status signal: 5 account, 7 guest; the user is
  // the signed-in account of SignedInUser.
  void OnUserLoginStatusChanged(int& kind);
  // The same with the user given. False when the user folder or files could
  // not be prepared (the watchlist stays empty).
  bool SignIn(const std::wstring& user, bool guest);
  // The worker's report (UI thread).
  void OnZxgDBInitResult(TypeZxgSync kind, bool succeeded, uint64_t serial);
  uint64_t sign_in_serial() const { return sign_in_serial_; }
  bool ready() const { return ready_; }
  // From the sign-in until the file is ready or has failed: the watchlist
  // shows itself pending (a locked file is tried again meanwhile).
  bool loading() const { return loading_; }
  const std::wstring& user_name() const { return user_name_; }
  bool is_guest() const { return guest_; }
  std::wstring DatabasePath() const;
  // The user folder of |user| under the application-data folder.
  std::wstring UserDirOf(const std::wstring& user) const;

  // --- Queries (memory) ----------------------------------------------------------------

  int IsInZxg(short market, const std::wstring& code, int group) const;
  std::wstring GetZxgAddTime(short market, const std::wstring& code, int group) const;
  std::wstring GetZxgCreatedDate(short market, const std::wstring& code, int group) const;
  double GetZxgSubmitPrice(short market, const std::wstring& code, int group) const;
  bool IsZxgCountOverLimit(int n) const;
  int GetPlateStockCount(int group) const;
  void UpdatePlateStockCount();

  // --- Stock changes ----------------------------------------------------------------------

  int AddToZxg(short market, const std::wstring& code, int group, bool useCurrentPrice);
  int AddToZxgBatch(const std::vector<ZxgStockRecord>& stocks, int group);
  int AddToZxgBatchEx(const std::vector<ZxgCodeEntry>& stocks, int group);
  int CopyZXGToPlateBatch(const std::vector<ZxgStockRecord>& stocks, int group);
  int MoveZXGToPlateBatch(const std::vector<ZxgStockRecord>& stocks, int target, int source);
  int DelFromZxg(short market, const std::wstring& code, int group);
  int DelFromZxgBatch(const std::vector<ZxgStockRecord>& stocks, int group);
  int DelFromZxgBatchEx(const std::vector<ZxgCodeEntry>& stocks, int group);
  int DelFromPlateBatch(const std::vector<ZxgStockRecord>& stocks, int group);
  int MoveToTop(short market, const std::wstring& code, int group);
  // The grid's row drag: rows (listed-row indices) after row |to|.
  int SwapToRows(const std::vector<int>& rows, int to, int group);
  // The guest's rows into |group| of the signed-in account (one
  // transaction), then uploaded.
  int MergeGuestStocks(int group);

  // --- Groups --------------------------------------------------------------------------------

  void LoadPlateInfo();
  void AddPlate(int id, const std::wstring& name, const std::string& serverId);
  void ModifyPlateName(int id, const std::wstring& newName);
  void DeletePlate(int id);
  void InsertPlatePosition(int dstPlateID, int srcPlateID);
  int GetNextPlateId() const;
  std::wstring GetPlateName(int id) const;

  // --- Synchronisation -----------------------------------------------------------------------

  void AddZxgToServer(std::vector<ZxgStockRecord> stocks, int group);
  void DelZxgFromServer(const std::vector<ZxgStockRecord>& stocks);
  void DelZxgFromGroupOnServer(const std::vector<ZxgStockRecord>& stocks, int group);
  void SortGroupZxgOnServer(const std::vector<ZxgStockRecord>& stocks, int group);
  void GetZxgGroupFromServer();
  void GetAllZxgListFromServer();
  bool HasGuestZxgToMerge();
  // Ends a mutation in flight for longer than kRequestTimeout as failed
  // (the busy prompt says so) and sends the next; a group or list download
  // without an answer for as long is given up, so the next trigger asks
  // again. The program calls it from a timer; tests with their clock.
  void CheckTimeouts();
  // The market-code answer: a full download (an account with a ready file
  // only; several answers while one download is pending make one).
  void OnRegCodes();
  // The data center's market-code answer signal.
  void OnRegCodesAnswer(const data_center::structs::RegCodes_ans& ans,
                        const data_center::structs::RegCodes_req& req,
                        const data_center::structs::ResultMsg& msg);

  // The answer slots.
  void OnZxgListRsp(int success, data_wapi_signal::ZxgListRsp& rsp);
  void OnAddZxgRsp(int success, data_wapi_signal::UpdateZxgRsp& rsp);
  void OnDeleteZxgRsp(int success, data_wapi_signal::UpdateZxgRsp& rsp);
  void OnGetZxgGroupRsp(int success, data_wapi_signal::GetZxgGroupRsp& rsp);
  void OnEditZxgGroupRsp(int success, data_wapi_signal::EditZxgGroupRsp& rsp);
  void OnMoveZxgStockBetweenGroupsRsp(int success,
                                      const data_wapi_signal::MoveZxgStockBetweenGroupsRsp& rsp);

  // Mutations queued behind the one in flight (tests, the kill loop).
  size_t queued_mutations() const { return lane_.size(); }
  bool mutation_in_flight() const { return in_flight_.id != 0; }
  int64_t pending_list_id() const { return pending_list_id_; }
  int64_t pending_group_id() const { return pending_group_id_; }

  // --- Public state read and written by the panels --------------------------------------------

  HWND owner_window = nullptr;
  std::vector<ZxgPlateInfo> plate_list;
  std::vector<ZxgStockRecord> guest_rows;
  int current_group = 0;
  std::map<int, std::string> server_group_ids;  // Local id -> server id.
  std::map<std::string, int> local_group_ids;   // Server id -> local id.
  std::string version_text = "-1";
  std::wstring list_head_order;

 private:
  enum class MutationKind { kAdd, kDelete, kDeleteFromGroup, kSort, kMove };
  struct Mutation {
    MutationKind kind = MutationKind::kAdd;
    int group = 0;
    int source = 0;  // Move: the source group.
    bool local_first = false;
    std::vector<ZxgStockRecord> stocks;  // What the request carries.
    std::wstring body;                   // Prepared text (body or stock list).
    std::wstring del_id, add_id;         // Move: server ids.
    int64_t id = 0;
    std::chrono::steady_clock::time_point sent{};
  };

  IZxgTransport& transport();
  std::chrono::steady_clock::time_point Now() const;
  bool Confirm(const std::wstring& title, const std::wstring& body, bool ok_cancel);
  void Reset();
  // The sign-in steps: the user folder with the file paths in
  // CurrentUserInfo, the list-head order, the version file (made empty when
  // missing) and its version.
  bool InitUserDir(const std::wstring& user);
  void InitZxgListHeadFile();
  bool InitZxgVersionFile();
  void LoadAllGroups();
  void RebuildUnion();
  void EmitStock(int event, int detail, int group);
  void EmitChanged(int event, int detail, int group);
  // The form body of a POST request.
  std::wstring FormBody(const wchar_t* stockKey, const std::wstring& stocks, int group) const;
  std::wstring StockListText(const std::vector<ZxgStockRecord>& stocks,
                             const wchar_t* errorWord,
                             bool skipUnknown,
                             std::vector<ZxgStockRecord>* sent) const;
  std::string ServerIdOf(int group) const;
  void Enqueue(Mutation m);
  void SendNext();
  void FinishMutation(int64_t id);
  void ScheduleTimeoutCheck();
  // The busy prompt for status 400009; false for another status.
  bool PromptBusy(const std::wstring& status);
  // The prompts of the limits (400003 with the group's name, 400004); false
  // for another status.
  bool PromptLimit(const std::wstring& status, int group);
  // A change of the tables was acknowledged or made: downloads in flight
  // are stale.
  void NoteChange() { ++change_epoch_; }
  // Applies the server groups (one transaction), then downloads the list.
  bool SaveServerPlates(const std::vector<data_wapi_signal::ZxgGroupItem>& groups);
  bool MergeServerZxgList(const std::vector<data_wapi_signal::ZxgListItem>& items);

  IZxgTransport* transport_ = nullptr;
  std::unique_ptr<IZxgTransport> default_transport_;
  Clock clock_;
  Prompt prompt_;
  std::wstring app_data_dir_;

  std::unique_ptr<SyncZxgThread> sync_;
  std::wstring user_name_;
  std::wstring user_dir_;
  bool guest_ = false;
  bool ready_ = false;
  bool loading_ = false;
  uint64_t sign_in_serial_ = 0;

  // Synchronisation state of the current sign-in.
  int64_t pending_list_id_ = 0;
  int64_t pending_group_id_ = 0;
  std::chrono::steady_clock::time_point pending_list_sent_{};
  std::chrono::steady_clock::time_point pending_group_sent_{};
  uint64_t list_epoch_ = 0;   // change_epoch_ when the list was asked.
  uint64_t group_epoch_ = 0;  // change_epoch_ when the groups were asked.
  uint64_t change_epoch_ = 0;
  int64_t pending_delete_id_ = 0;
  int64_t pending_delete_from_group_id_ = 0;
  int64_t last_add_id_ = 0;
  std::map<int64_t, std::vector<ZxgStockRecord>> pending_adds_;
  std::map<int64_t, std::vector<ZxgStockRecord>> pending_deletes_;
  struct PendingMove {
    std::vector<ZxgStockRecord> stocks;
    int source = 0;
    int target = 0;
  };
  std::map<int64_t, PendingMove> pending_moves_;
  std::deque<Mutation> lane_;
  Mutation in_flight_;
  bool redownload_wanted_ = false;
  // Last: the posted time-out checks are revoked before the members go.
  async_task::ScopedRunnableMethodFactory<ZxgMgrCenter> timer_factory_{this};
};

#endif  // APP_ZXG_ZXG_MGR_CENTER_H_
