// The watchlist centre's side of the user centre: the requests (one FIFO
// lane of mutations per account), the downloads after sign-in, and the
// answers, each applied in one transaction with memory after the commit.
#include <algorithm>
#include <cstring>
#include <set>

#include "app/zxg/zxg_mgr_center.h"
#include "app/zxg/zxg_texts.h"
#include "base/app_loops.h"
#include "base/base64.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/param_builder.h"
#include "datacenter/stock_hq_record.h"
#include "edition/edition.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace {

// Each mutation enters through Enqueue, waits in lane_, and is launched by SendNext, which keeps
// one request in flight in in_flight_ until FinishMutation frees the place. The stocks a request
// carried wait in a pending map under the request id, and the answer handler takes them out to
// change the file and the groups. Downloads run beside the lane: the groups first, then the stock
// list, and an answer is dropped when change_epoch_ has moved or a mutation is waiting.
// redownload_wanted_ remembers that a fresh download is owed, and FinishMutation pays it once the
// lane is empty.
constexpr const char kWhere[] = "app/zxg/zxg_sync";

// Null means the market has no suffix here, and each caller decides what that costs: StockListText
// skips the stock or writes an error text, while MoveZXGToPlateBatch refuses the whole move.
const wchar_t* SuffixOf(short market) {
  switch (market) {
    case 0:
      return L"XSHE";
    case 1:
      return L"XSHG";
    case 8:
      return L"BLOCK";
    default:
      return nullptr;
  }
}

// The text is escaped as UTF-8 bytes and then widened again, because the bodies and parameters are
// built as wide strings.
std::wstring Enc(const std::wstring& text) {
  return sysapi::Utf8ToWide(miscutil::UrlEncodeA(sysapi::WideToUtf8(text)));
}

// Two decimals at all times, so 10.5 becomes "10.50" and a missing price of 0 becomes "0.00".
std::wstring Price2(double price) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.2f", price);
  return buf;
}

}  // namespace

// --- Texts ---------------------------------------------------------------------

std::string ZxgMgrCenter::ServerIdOf(int group) const {
  // A group without a known server id gives an empty string, which then goes out as an empty group
  // id; no caller here treats that as an error.
  const auto it = server_group_ids.find(group);
  return it == server_group_ids.end() ? std::string() : it->second;
}

// Joins the stocks as code.suffix with commas: market 0 code 000001 and market 1 code 600000 give
// "000001.XSHE,600000.XSHG". A market without a suffix is left out when skipUnknown is set;
// otherwise it stays in the list with errorWord, the market number and the code in place of the
// suffix. |sent| receives exactly the stocks that made it into the text, in the same order, so a
// caller can build a parallel list from it.
std::wstring ZxgMgrCenter::StockListText(const std::vector<ZxgStockRecord>& stocks,
                                         const wchar_t* errorWord,
                                         bool skipUnknown,
                                         std::vector<ZxgStockRecord>* sent) const {
  std::wstring text;
  for (const ZxgStockRecord& s : stocks) {
    const wchar_t* suffix = SuffixOf(s.market);
    std::wstring item;
    if (suffix) {
      item = s.code + L"." + suffix;
    } else if (skipUnknown) {
      fw::log::LogError(L"ZxgMgrCenter::AddZxgToServer | ErrorAddZX market:%d code:%s", s.market,
                        s.code.c_str());
      continue;
    } else {
      wchar_t buf[32];
      std::swprintf(buf, 32, L"%ls %d %ls", errorWord, s.market, s.code.c_str());
      item = s.code + L"." + buf;
    }
    // The comma is tested against the text so far and not the loop index, so a skipped first stock
    // leaves no leading comma.
    if (!text.empty())
      text += L",";
    text += item;
    if (sent)
      sent->push_back(s);
  }
  return text;
}

// stockKey brings its own "&" and "=" and is appended as it is, while |stocks| is escaped here and
// must come in raw. The token and product id are read at the time of the call, so a mutation that
// waits in the lane goes out with the account values it was queued with.
std::wstring ZxgMgrCenter::FormBody(const wchar_t* stockKey,
                                    const std::wstring& stocks,
                                    int group) const {
  const SignedInUser::Account account = SignedInUser::GetInstance()->GetAccount();
  std::wstring body = L"clientCentralToken=" + Enc(account.centralToken);
  body += stockKey;
  body += Enc(stocks);
  body += L"&groupId=" + Enc(sysapi::Utf8ToWide(ServerIdOf(group)));
  body += L"&productId=" + std::to_wstring(account.productId);
  body += L" &clientVersion=" + Enc(miscutil::GetProductVersion());
  body += L" & checkCode=" + std::to_wstring(edition::kEditionCode);
  return body;
}

// PRODUCTID, CLIENTVERSION and VERSIONCODE (the edition's code).
static void SetCommonParams(miscutil::ParamBuilder* params) {
  const std::wstring product = std::to_wstring(SignedInUser::GetInstance()->GetAccount().productId);
  const std::wstring version = miscutil::GetProductVersion();
  const std::wstring code = std::to_wstring(edition::kEditionCode);
  params->SetParam(L"PRODUCTID", product.c_str());
  params->SetParam(L"CLIENTVERSION", version.c_str());
  params->SetParam(L"VERSIONCODE", code.c_str());
}

// --- The lane --------------------------------------------------------------------

void ZxgMgrCenter::Enqueue(Mutation m) {
  // The same change asked again while the last one still waits (a click
  // repeated while the server is silent) goes out once.
  const Mutation* last = !lane_.empty()       ? &lane_.back()
                         : in_flight_.id != 0 ? &in_flight_
                                              : nullptr;
  // Only the newest entry is compared, so the order of real changes survives: adding, deleting and
  // adding the same stock again sends all three, while two equal adds in a row send one. When the
  // lane is empty the comparison is with the request in flight.
  if (last != nullptr && last->kind == m.kind && last->group == m.group &&
      last->source == m.source && last->body == m.body && last->del_id == m.del_id &&
      last->add_id == m.add_id) {
    fw::log::LogInfo("ZxgMgrCenter::Enqueue | the same change waits already: dropped");
    return;
  }
  lane_.push_back(std::move(m));
  SendNext();
}

// Does nothing while a request is in flight, so it may be called after any change of the lane. The
// mutation is moved out of the lane first and its id is filled in by the request made for it.
void ZxgMgrCenter::SendNext() {
  if (in_flight_.id != 0 || lane_.empty())
    return;
  Mutation m = std::move(lane_.front());
  lane_.pop_front();
  // The mutation with its id is in flight from now until its answer, a
  // failure or the time-out.
  auto launch = [this](const Mutation& sent) {
    // launch stores a copy that already carries the id, so m.id must be set before it is called;
    // FinishMutation and CheckTimeouts compare against that id and take 0 as idle.
    in_flight_ = sent;
    in_flight_.sent = Now();
    ScheduleTimeoutCheck();
  };
  switch (m.kind) {
    case MutationKind::kAdd: {
      HttpRequestZxgInfo request;
      // NewRequest returns the common base part, which is assigned into the base of the richer
      // request; the fields of the derived type are filled in afterwards.
      static_cast<HttpRequestInfo&>(request) =
          transport().NewRequest(L"IDR_URL_ADD_ZXG_TO_GROUP", nullptr, m.body);
      request.groupId = m.group;
      m.id = last_add_id_ = request.requestId;
      // The stocks are stored under the id before the request is handed over, because OnAddZxgRsp
      // ignores an answer whose id is not in the map.
      pending_adds_[m.id] = m.stocks;
      launch(m);
      transport().AddZxgToGroup(request);
      break;
    }
    case MutationKind::kDelete: {
      miscutil::ParamBuilder params;
      SetCommonParams(&params);
      // For a delete the body is the raw stock list, so it is escaped here; the add, sort and
      // delete-from-group bodies were escaped by FormBody when they were queued.
      const std::wstring stocks = Enc(m.body);
      params.SetParam(L"STOCKCODE", stocks.c_str());
      HttpRequestZxgInfo request;
      static_cast<HttpRequestInfo&>(request) =
          transport().NewRequest(L"IDR_URL_DELETE_ZXG", &params, L"");
      m.id = pending_delete_id_ = request.requestId;
      pending_deletes_[m.id] = m.stocks;
      launch(m);
      transport().DeleteZxg(request);
      break;
    }
    case MutationKind::kDeleteFromGroup: {
      HttpRequestZxgGroupInfo request;
      static_cast<HttpRequestInfo&>(request) =
          transport().NewRequest(L"IDR_URL_DELETE_ZXG_FROM_GROUP", nullptr, m.body);
      request.tag = m.group;
      m.id = pending_delete_from_group_id_ = request.requestId;
      launch(m);
      transport().DeleteZxgFromGroup(request);
      break;
    }
    case MutationKind::kSort: {
      // The order has no answer: it leaves the lane once sent.
      HttpRequestInfo request = transport().NewRequest(L"IDR_URL_SORT_GROUP_ZXG", nullptr, m.body);
      transport().SortGroupZxg(request);
      // A sort is never put in flight, so no answer or time-out would move the lane on; the next
      // mutation has to be started from here.
      SendNext();
      return;
    }
    case MutationKind::kMove: {
      // For a move the transport builds the request itself from the list and the two server ids
      // and returns the id, so the pending entry and the launch come after the call.
      m.id = transport().MoveZxgStockBetweenGroups(m.body, m.del_id, m.add_id);
      pending_moves_[m.id] = PendingMove{m.stocks, m.source, m.group};
      launch(m);
      break;
    }
  }
}

// Ends the request in flight and starts the next one. An id that is 0 or no longer in flight
// changes nothing, so a late answer cannot free the place of a newer request.
void ZxgMgrCenter::FinishMutation(int64_t id) {
  if (id == 0 || in_flight_.id != id)
    return;
  in_flight_ = Mutation();
  // The download waits for an empty lane because OnGetZxgGroupRsp would reject its answer while
  // changes are still waiting. With two mutations queued, the first finish only sends the second,
  // and the flag stays set for a later one.
  if (redownload_wanted_ && lane_.empty()) {
    redownload_wanted_ = false;
    GetZxgGroupFromServer();
  }
  SendNext();
}

// Every launch and every download schedules its own check, so this also runs while other requests
// are still young; each of the three is therefore judged by its own send time and left alone until
// kRequestTimeout has passed.
void ZxgMgrCenter::CheckTimeouts() {
  // A download whose answer never came (the token expired on the way, say)
  // no longer holds back the next one.
  if (pending_group_id_ != 0 && Now() - pending_group_sent_ >= kRequestTimeout) {
    fw::log::LogWarning("ZxgMgrCenter::CheckTimeouts | group download %I64d got no answer",
                        pending_group_id_);
    pending_group_id_ = 0;
  }
  if (pending_list_id_ != 0 && Now() - pending_list_sent_ >= kRequestTimeout) {
    fw::log::LogWarning("ZxgMgrCenter::CheckTimeouts | list download %I64d got no answer",
                        pending_list_id_);
    pending_list_id_ = 0;
  }
  if (in_flight_.id == 0 || Now() - in_flight_.sent < kRequestTimeout)
    return;
  // The id and kind are copied out because FinishMutation resets in_flight_ and may put the next
  // mutation there before the message is shown.
  const int64_t id = in_flight_.id;
  const MutationKind kind = in_flight_.kind;
  fw::log::LogWarning("ZxgMgrCenter::CheckTimeouts | request %I64d timed out", id);
  // With the entries gone, an answer that arrives after the time-out finds no pending id and is
  // ignored, so the change is not applied from it; the local copy catches up through the download
  // instead.
  pending_adds_.erase(id);
  pending_deletes_.erase(id);
  pending_moves_.erase(id);
  if (pending_delete_from_group_id_ == id)
    pending_delete_from_group_id_ = 0;
  // The server may still have applied it: the next download shows (a
  // local-first change is downloaded again in any case).
  if (in_flight_.local_first || !guest_)
    redownload_wanted_ = true;
  FinishMutation(id);
  // The user who asked hears of it, as of a busy server's answer.
  if (kind != MutationKind::kSort)
    Confirm(L"提示", L"系统繁忙,请稍后重试", false);
}

void ZxgMgrCenter::ScheduleTimeoutCheck() {
  // With a UI loop the check runs just after the time-out; tests and tools
  // call CheckTimeouts with their clock.
  if (!data_center::AppLoops::HasUiLoop())
    return;
  // The extra 100 ms makes the check fall after the limit, since one that ran slightly early would
  // find the request still within its time and nothing would look at it again.
  data_center::AppLoops::PostToUi(
      timer_factory_.NewRunnableMethod(&ZxgMgrCenter::CheckTimeouts),
      std::chrono::duration_cast<std::chrono::milliseconds>(kRequestTimeout).count() + 100);
}

// --- Requests -----------------------------------------------------------------------

void ZxgMgrCenter::AddZxgToServer(std::vector<ZxgStockRecord> stocks, int group) {
  if (stocks.empty() || !ready_)
    return;
  // The list goes out in reverse, A,B,C as C,B,A, and the same reversed order is kept in the
  // mutation for the answer to apply.
  std::reverse(stocks.begin(), stocks.end());
  std::vector<ZxgStockRecord> sent;
  const std::wstring list = StockListText(stocks, L"", true, &sent);
  if (sent.empty())
    return;
  std::wstring prices;
  // Prices are taken from |sent| and not from |stocks|, so the n-th price belongs to the n-th
  // stock of the list even when a stock of an unknown market was left out.
  for (const ZxgStockRecord& s : sent) {
    if (!prices.empty())
      prices += L",";
    prices += Price2(s.newprice);
  }
  Mutation m;
  m.kind = MutationKind::kAdd;
  m.group = group;
  m.stocks = sent;  // What was sent is what the answer adds.
  m.body = FormBody(L"&stockCode=", list, group) + L"&submitPrice=" + Enc(prices);
  Enqueue(std::move(m));
}

// Carries no group: when the server accepts it, OnDeleteZxgRsp removes the stocks from every group
// of plate_list that holds them. Until then nothing changes locally.
void ZxgMgrCenter::DelZxgFromServer(const std::vector<ZxgStockRecord>& stocks) {
  if (stocks.empty() || !ready_)
    return;
  Mutation m;
  m.kind = MutationKind::kDelete;
  m.stocks = stocks;
  m.body = StockListText(stocks, L"ErrorDelZX", false, nullptr);
  Enqueue(std::move(m));
}

void ZxgMgrCenter::DelZxgFromGroupOnServer(const std::vector<ZxgStockRecord>& stocks, int group) {
  if (stocks.empty() || guest_ || !ready_)
    return;
  Mutation m;
  m.kind = MutationKind::kDeleteFromGroup;
  m.group = group;
  // The local rows are already deleted when this is queued, so the answer brings nothing to apply;
  // a failure or a time-out asks for a download to bring both sides together again.
  m.local_first = true;
  m.stocks = stocks;
  m.body = FormBody(L"&stocCode=", StockListText(stocks, L"ErrorDelZX", false, nullptr), group);
  Enqueue(std::move(m));
}

// Sends the group's stocks in their order as one list. The order goes through the lane like the
// other changes, so it reaches the transport after the adds and deletes queued before it.
void ZxgMgrCenter::SortGroupZxgOnServer(const std::vector<ZxgStockRecord>& stocks, int group) {
  if (guest_ || !ready_)
    return;
  Mutation m;
  m.kind = MutationKind::kSort;
  m.group = group;
  m.body = FormBody(L"&stockCode=", StockListText(stocks, L"ErrorSortZX", false, nullptr), group);
  Enqueue(std::move(m));
}

// All or nothing: one stock of a market without a suffix drops the whole move before anything is
// queued. The result is 0 on every path, so it does not tell a caller whether the move was queued.
int ZxgMgrCenter::MoveZXGToPlateBatch(const std::vector<ZxgStockRecord>& stocks,
                                      int target,
                                      int source) {
  fw::log::LogInfo("[ZxgMgrCenter] MoveZXGToPlate to plate[%d] from plate[%d]", target, source);
  if (stocks.empty() || !ready_)
    return 0;
  std::wstring list;
  for (const ZxgStockRecord& s : stocks) {
    const wchar_t* suffix = SuffixOf(s.market);
    if (!suffix) {
      fw::log::LogError(L"ZxgMgrCenter::MoveZXGToPlateBatch | unknow market: %d stockcode: %s",
                        s.market, s.code.c_str());
      return 0;
    }
    if (!list.empty())
      list += L",";
    list += s.code + L"." + suffix;
  }
  Mutation m;
  m.kind = MutationKind::kMove;
  m.group = target;
  m.source = source;
  m.stocks = stocks;
  m.body = list;
  m.del_id = sysapi::Utf8ToWide(ServerIdOf(source));
  m.add_id = sysapi::Utf8ToWide(ServerIdOf(target));
  Enqueue(std::move(m));
  return 0;
}

// First step of a full download; OnGetZxgGroupRsp goes on to the stock list, because the groups
// must be known before stocks can be sorted into them.
void ZxgMgrCenter::GetZxgGroupFromServer() {
  if (!ready_ || guest_)
    return;
  miscutil::ParamBuilder params;
  SetCommonParams(&params);
  HttpRequestInfo request = transport().NewRequest(L"IDR_URL_GET_ZXG_GROUP", &params, L"");
  // One id is remembered, so a second request replaces the first and only the newest answer is
  // accepted.
  pending_group_id_ = request.requestId;
  pending_group_sent_ = Now();
  // The epoch is noted when the question is asked; if it differs when the answer comes, a local
  // change was made in between and the answer may not hold it.
  group_epoch_ = change_epoch_;
  ScheduleTimeoutCheck();
  transport().GetZxgGroup(request);
}

void ZxgMgrCenter::GetAllZxgListFromServer() {
  if (!ready_ || guest_)
    return;
  miscutil::ParamBuilder params;
  SetCommonParams(&params);
  HttpRequestZxgInfo request;
  static_cast<HttpRequestInfo&>(request) =
      transport().NewRequest(L"IDR_URL_GET_ALL_ZXG_LIST", &params, L"");
  request.groupId = 0;
  pending_list_id_ = request.requestId;
  pending_list_sent_ = Now();
  list_epoch_ = change_epoch_;
  ScheduleTimeoutCheck();
  transport().GetZxgList(request);
}

// Fetches the stock list alone, so the stocks are placed by the groups already known locally.
void ZxgMgrCenter::OnRegCodes() {
  // The guest has no user centre; before the file is ready there is
  // nothing to merge into; a download already pending serves this answer.
  if (guest_ || !ready_ || pending_list_id_ != 0 || pending_group_id_ != 0)
    return;
  GetAllZxgListFromServer();
}

// True means the user has been told, and callers then leave out their own message.
bool ZxgMgrCenter::PromptBusy(const std::wstring& status) {
  if (status != L"400009")
    return false;
  Confirm(L"提示", L"系统繁忙,请稍后重试", false);
  return true;
}

bool ZxgMgrCenter::PromptLimit(const std::wstring& status, int group) {
  if (status == L"400003") {
    std::wstring tip = transport().Text(L"IDR_TIP_ZXG_NUM_MAX_WITH_GROUP");
    const size_t at = tip.find(L"%s");
    // The group's name replaces the first "%s" as plain text, so percent signs in a name have no
    // effect; a tip without the mark is shown unchanged.
    if (at != std::wstring::npos)
      tip.replace(at, 2, GetPlateName(group));
    Confirm(transport().Text(L"IDR_MSGBOX_CATION_STR"), tip, false);
    return true;
  }
  if (status == L"400004") {
    Confirm(transport().Text(L"IDR_MSGBOX_CATION_STR"), transport().Text(L"IDR_TIP_ZXG_NUM_MAX"),
            false);
    return true;
  }
  return false;
}

// --- Answers ----------------------------------------------------------------------

void ZxgMgrCenter::OnGetZxgGroupRsp(int success, data_wapi_signal::GetZxgGroupRsp& rsp) {
  // 0 stands for no download pending, so an answer with id 0 has to be refused explicitly or it
  // would match that idle state.
  if (rsp.request.requestId == 0 || rsp.request.requestId != pending_group_id_)
    return;
  pending_group_id_ = 0;
  if (!success) {
    if (!PromptBusy(rsp.statusText) &&
        Confirm(L"提示", L"从服务器拉取自选股分组失败，是否重试", true))
      GetZxgGroupFromServer();
    return;
  }
  if (group_epoch_ != change_epoch_ || in_flight_.id != 0 || !lane_.empty()) {
    // A change overtook this answer (or is on its way): ask again once the
    // lane is empty.
    redownload_wanted_ = true;
    // The flag is only looked at when a mutation finishes. With nothing in flight and nothing
    // waiting, no finish is coming, so the download is asked for again at once.
    if (in_flight_.id == 0 && lane_.empty()) {
      redownload_wanted_ = false;
      GetZxgGroupFromServer();
    }
    return;
  }
  SaveServerPlates(rsp.groups);
  GetAllZxgListFromServer();
}

bool ZxgMgrCenter::SaveServerPlates(const std::vector<data_wapi_signal::ZxgGroupItem>& groups) {
  // Matched by server id: a kept group keeps its local id, position and
  // stocks; a new one gets a free id after the last; local groups the
  // server does not have are removed.
  std::set<std::string> server_ids;
  // The default group is left out, since it is always local id 0 and is matched by that and not by
  // its server id.
  for (const auto& g : groups) {
    if (g.defaultGroup != 0)
      server_ids.insert(g.id);
  }
  bool warned = false;
  const bool ok = RunZxgTxn(
      DatabasePath(),
      [&](ZxgTxn& txn) {
        struct Local {
          int id;
          std::string server;
          std::string position;
        };
        std::vector<Local> kept;
        {
          SQLite3Query q = txn.db().execQuery(
              "select id,servergroupid,position,status from newplatesinfo where id>0;");
          for (; !q.eof(); q.nextRow()) {
            const int id = std::atoi(q.fieldValue(0));
            const std::string server = q.fieldValue(1);
            // A row is kept only if its id is in range, the server still has its group, its status
            // is not 1 and its position can be read. The first row wins when an id or a server id
            // occurs twice, which keeps both unique in |kept|.
            if (id >= 1 && id <= kMaxUserGroups && !server.empty() && server_ids.count(server) &&
                std::strcmp(q.fieldValue(3), "1") != 0 && IsPositionValid(q.fieldValue(2)) &&
                std::none_of(kept.begin(), kept.end(),
                             [&](const Local& l) { return l.id == id || l.server == server; }))
              kept.push_back(Local{id, server, q.fieldValue(2)});
          }
        }
        // Remove every other user group row (and its stocks).
        {
          SQLite3Query q = txn.db().execQuery(
              "select rowid,id,servergroupid from newplatesinfo "
              "where id>0;");
          std::vector<int64_t> drop;
          std::set<int> dropped_ids;
          for (; !q.eof(); q.nextRow()) {
            const int id = std::atoi(q.fieldValue(1));
            const bool keep = std::any_of(kept.begin(), kept.end(), [&](const Local& l) {
              return l.id == id && l.server == q.fieldValue(2);
            });
            if (!keep) {
              drop.push_back(std::strtoll(q.fieldValue(0), nullptr, 10));
              dropped_ids.insert(id);
            }
          }
          // The row ids are collected first and the query is closed before the deletes, so the
          // table is not changed under an open read.
          q.finalize();
          for (int64_t rowid : drop) {
            SQLite3Statement st =
                txn.db().compileStatement("delete from newplatesinfo where rowid=?;");
            st.bind(1, rowid);
            st.execDML();
          }
          // Stocks belong to the local id, not to the row. If id 3 has one kept row and one
          // dropped row, the row goes but the stocks of group 3 stay.
          for (int id : dropped_ids) {
            if (std::none_of(kept.begin(), kept.end(), [&](const Local& l) { return l.id == id; }))
              ZxgGroupStore::GetGroup(id).ClearStocks(txn, user_name_);
          }
        }
        const std::string now = std::to_string(GetNowMs());
        std::string last_position;
        // Finds the greatest position among the kept groups, so new groups are placed behind all
        // of them.
        for (const Local& l : kept) {
          if (last_position.empty() || PositionLess(last_position, l.position))
            last_position = l.position;
        }
        std::set<int> used;
        for (const Local& l : kept)
          used.insert(l.id);
        for (const auto& g : groups) {
          const std::string name = sysapi::WideToUtf8(sysapi::GbkToWide(g.groupName));
          // The default group's row is updated in place and keeps its name; only its server id,
          // times and states are written.
          if (g.defaultGroup == 0) {
            SQLite3Statement st = txn.db().compileStatement(
                "update newplatesinfo set status='3', createtime=?, updatestatus='1', "
                "servergroupid=? where id='0';");
            st.bind(1, now.c_str());
            st.bind(2, g.id.c_str());
            st.execDML();
            continue;
          }
          const auto match = std::find_if(kept.begin(), kept.end(),
                                          [&](const Local& l) { return l.server == g.id; });
          // A known group takes over the server's name, while its local id, position and stocks
          // stay as they are.
          if (match != kept.end()) {
            SQLite3Statement st = txn.db().compileStatement(
                "update newplatesinfo set name=?, updatestatus='0' where id=? and "
                "servergroupid=?;");
            const std::string id_text = std::to_string(match->id);
            st.bind(1, name.c_str());
            st.bind(2, id_text.c_str());
            st.bind(3, g.id.c_str());
            st.execDML();
            continue;
          }
          int id = -1;
          // The lowest free id is taken: with 1 and 3 kept, new groups get 2 and then 4. If id 2
          // belonged to a group removed above, its stocks were cleared in this same transaction,
          // so the new group does not inherit them.
          for (int candidate = 1; candidate <= kMaxUserGroups; ++candidate) {
            if (!used.count(candidate)) {
              id = candidate;
              break;
            }
          }
          if (id < 0) {
            if (!warned)
              fw::log::LogWarning(
                  "[ZxgMgrCenter] SaveServerPlates | more than %d groups; the stocks of the "
                  "others go to the default group",
                  kMaxUserGroups);
            warned = true;
            continue;
          }
          used.insert(id);
          const std::string suffix = GetGroupSuffix(user_name_, id);
          std::string position = last_position.empty()
                                     ? GetPositionString(suffix)
                                     : GetPositionStringAfter(suffix, last_position);
          // When no position can be made after the last one, a fresh one is used so that the group
          // is still stored with a position. The next new group is then placed after that one.
          if (position.empty())
            position = GetPositionString(suffix);
          last_position = position;
          SQLite3Statement st = txn.db().compileStatement(
              "insert into newplatesinfo (id,name,createtime,status,position,updatestatus,"
              "servergroupid) values (?,?,?,'2',?,'1',?);");
          const std::string id_text = std::to_string(id);
          st.bind(1, id_text.c_str());
          st.bind(2, name.c_str());
          st.bind(3, now.c_str());
          st.bind(4, position.c_str());
          st.bind(5, g.id.c_str());
          st.execDML();
        }
      },
      kWhere, __LINE__);
  if (ok)
    RebuildUnion();
  LoadPlateInfo();
  if (ok)
    EmitChanged(3, 0, 0);
  return ok;
}

void ZxgMgrCenter::OnZxgListRsp(int success, data_wapi_signal::ZxgListRsp& rsp) {
  if (rsp.request.requestId == 0 || rsp.request.requestId != pending_list_id_)
    return;
  pending_list_id_ = 0;
  if (!success) {
    if (!PromptBusy(rsp.statusText) && Confirm(L"提示", L"拉取服务器自选失败，是否重新拉取", true))
      GetAllZxgListFromServer();
    return;
  }
  // The same test as for the groups, but with an idle lane only the list is asked for again;
  // through redownload_wanted_ the download starts over from the groups.
  if (list_epoch_ != change_epoch_ || in_flight_.id != 0 || !lane_.empty()) {
    // Stale: a change the answer may not hold was made since it was asked.
    if (in_flight_.id == 0 && lane_.empty())
      GetAllZxgListFromServer();
    else
      redownload_wanted_ = true;
    return;
  }
  if (MergeServerZxgList(rsp.items)) {
    fw::log::LogInfoForce("[ZxgMgrCenter] the user centre's watchlist is in: %d groups, %d rows",
                          static_cast<int>(plate_list.size()), static_cast<int>(rsp.items.size()));
    if (rsp.items.empty())
      EmitStock(0, 0, rsp.groupTag);
    EmitStock(3, 0, -1);
  }
}

// A database error rolls everything back, so the old list stays whole and is never left half
// replaced. The comma expression after && rebuilds the union and the counts only when the commit
// succeeded.
bool ZxgMgrCenter::MergeServerZxgList(const std::vector<data_wapi_signal::ZxgListItem>& items) {
  // One transaction: every row marked deleted, then the server's stocks in
  // the server's order; memory follows the commit.
  return RunZxgTxn(
             DatabasePath(),
             [&](ZxgTxn& txn) {
               ZxgGroupStore::GetGroup(-1).ClearStocks(txn, user_name_);
               // Clearing group -1 marks the rows of the table, but each group still has its own
               // staged rows. Without dropping them the old stocks would count towards kStockLimit
               // below.
               for (int id = 0; id <= kMaxUserGroups; ++id)
                 ZxgGroupStore::GetGroup(id).DropRows(txn);
               for (const auto& item : items) {
                 const auto it = local_group_ids.find(std::to_string(item.groupId));
                 // A group id without a local match, such as a group beyond kMaxUserGroups, puts
                 // its stocks into the default group.
                 const int group = it == local_group_ids.end() ? 0 : it->second;
                 CZxgObject& g = ZxgGroupStore::GetGroup(group);
                 // The limit is checked on the staged rows, so it counts the stocks added so far
                 // in this transaction; the surplus is skipped and the other groups still fill.
                 if (static_cast<int>(g.StagedRows(txn).size()) >= kStockLimit)
                   continue;
                 const short market = static_cast<short>(item.market);
                 // A stock for which no suffix can be made is skipped alone, so one odd item does
                 // not cost the whole list.
                 if (GetStockSuffix(market, group, item.code, user_name_).empty())
                   continue;
                 // Each stock is added at the end, which keeps the server's order, and the
                 // server's position is stored as the sort number.
                 g.AddToZxg(txn, market, item.code, user_name_, true, false, item.position,
                            item.submitPrice, item.createdDate);
               }
             },
             kWhere, __LINE__) &&
         (RebuildUnion(), UpdatePlateStockCount(), true);
}

// Applies an accepted add with the stocks remembered at sending time. Taking the entry out of the
// map first means a repeated answer finds nothing and cannot add twice.
void ZxgMgrCenter::OnAddZxgRsp(int success, data_wapi_signal::UpdateZxgRsp& rsp) {
  const int64_t id = rsp.request.requestId;
  const auto it = pending_adds_.find(id);
  if (it == pending_adds_.end())
    return;
  std::vector<ZxgStockRecord> stocks = std::move(it->second);
  pending_adds_.erase(it);
  const int group = rsp.request.groupId;
  if (success) {
    for (ZxgStockRecord& s : stocks) {
      const auto found = rsp.added.find(
          data_center::SecurityIdFromMarketCode(sysapi::WideToGbk(s.code), s.market));
      // The server's price and creation text replace the local ones; a stock the answer does not
      // mention is still added, with price 0 and no creation text.
      s.newprice = found == rsp.added.end() ? 0.0 : found->second.submitPrice;
      s.createddate = found == rsp.added.end() ? std::wstring() : found->second.createdDate;
    }
    CZxgObject& g = ZxgGroupStore::GetGroup(group);
    // Starts as failed, so the result counts as done only if the batch ran and said so; the commit
    // is judged separately by |ok|.
    int result = 2;
    const bool ok = RunZxgTxn(
        DatabasePath(),
        [&](ZxgTxn& txn) { result = g.AddToZxgBatch(txn, stocks, user_name_, false, true, -999); },
        kWhere, __LINE__);
    NoteChange();
    if (ok && result == 0) {
      RebuildUnion();
      UpdatePlateStockCount();
      EmitStock(0, 0, group);
    } else {
      redownload_wanted_ = true;  // Accepted by the server, not stored here.
    }
  } else if (!PromptBusy(rsp.statusText)) {
    PromptLimit(rsp.statusText, group);
  }
  // Must come last: it reads redownload_wanted_, which the branches above may just have set, and
  // may start the next request.
  FinishMutation(id);
}

void ZxgMgrCenter::OnDeleteZxgRsp(int success, data_wapi_signal::UpdateZxgRsp& rsp) {
  const int64_t id = rsp.request.requestId;
  const auto it = pending_deletes_.find(id);
  if (it == pending_deletes_.end())
    return;
  const std::vector<ZxgStockRecord> stocks = std::move(it->second);
  pending_deletes_.erase(it);
  // The delete's text status is judged here: "1" only.
  const bool accepted = success && (rsp.statusText.empty() || rsp.statusText == L"1");
  if (accepted) {
    std::vector<int> changed;
    const bool ok = RunZxgTxn(
        DatabasePath(),
        [&](ZxgTxn& txn) {
          for (const ZxgPlateInfo& p : plate_list) {
            CZxgObject& g = ZxgGroupStore::GetGroup(p.id);
            std::vector<ZxgStockRecord> held;
            // Each group is asked to delete only what it holds, listed or not, so a stock in two
            // of five groups is removed from those two.
            for (const ZxgStockRecord& s : stocks) {
              if (g.HasRow(s.market, s.code))
                held.push_back(s);
            }
            if (g.DelFromZxg(txn, held, user_name_) == 0)
              changed.push_back(p.id);
          }
        },
        kWhere, __LINE__);
    NoteChange();
    if (ok) {
      RebuildUnion();
      UpdatePlateStockCount();
      // The groups are announced after the commit and the rebuilt union, so listeners read the
      // finished state; after a rollback |changed| is not used.
      for (int group : changed)
        EmitStock(0, 0, group);
    } else {
      redownload_wanted_ = true;
    }
  } else if (!PromptBusy(rsp.statusText)) {
    Confirm(L"提示", L"从服务器删除自选失败", false);
  }
  FinishMutation(id);
}

// On success there is nothing to store, because the local rows went before the request was sent.
void ZxgMgrCenter::OnEditZxgGroupRsp(int success, data_wapi_signal::EditZxgGroupRsp& rsp) {
  const int64_t id = rsp.request.requestId;
  if (id == 0 || id != pending_delete_from_group_id_)
    return;
  pending_delete_from_group_id_ = 0;
  if (!success) {
    PromptBusy(rsp.statusText);
    // The local delete is already done: the server's copy wins again.
    redownload_wanted_ = true;
  }
  FinishMutation(id);
}

void ZxgMgrCenter::OnMoveZxgStockBetweenGroupsRsp(
    int success,
    const data_wapi_signal::MoveZxgStockBetweenGroupsRsp& rsp) {
  const int64_t id = rsp.request.requestId;
  const auto it = pending_moves_.find(id);
  if (it == pending_moves_.end())
    return;
  const PendingMove move = std::move(it->second);
  pending_moves_.erase(it);
  if (success) {
    CZxgObject& target = ZxgGroupStore::GetGroup(move.target);
    CZxgObject& source = ZxgGroupStore::GetGroup(move.source);
    // Both groups change in one transaction.
    const bool ok = RunZxgTxn(
        DatabasePath(),
        [&](ZxgTxn& txn) {
          // The source loses the stocks whatever the batch returns, so a stock the target already
          // holds still leaves the source. A database error in either step undoes both.
          target.AddToZxgBatch(txn, move.stocks, user_name_, false, true, move.source);
          source.DelFromZxg(txn, move.stocks, user_name_);
        },
        kWhere, __LINE__);
    NoteChange();
    if (ok) {
      RebuildUnion();
      UpdatePlateStockCount();
      EmitStock(0, 0, move.source);
      EmitStock(0, 0, move.target);
    } else {
      redownload_wanted_ = true;
    }
  } else if (!PromptBusy(rsp.statusText) && !PromptLimit(rsp.statusText, move.target)) {
    Confirm(L"提示", L"移动自选股失败", false);
  }
  FinishMutation(id);
}

// True when the guest holds at least one stock that no group of the user has. It also refills
// guest_rows as a side effect, and the rows stay there even when the answer is false.
bool ZxgMgrCenter::HasGuestZxgToMerge() {
  // The guest's folder is read by path; the signed-in user's folder in
  // CurrentUserInfo stays as it is.
  const std::wstring dir = UserDirOf(kGuestName);
  guest_rows.clear();
  CZxgObject::ReadStocksForMerge(dir + L"custom.dat", guest_rows);
  if (guest_rows.empty())
    return false;
  // Without any group loaded there is nothing to compare with, so every guest stock counts as new.
  if (plate_list.empty())
    return true;
  for (const ZxgStockRecord& r : guest_rows) {
    bool found = false;
    for (const ZxgPlateInfo& p : plate_list) {
      // HasRow also counts rows of unlisted stocks, so a stock the user holds but does not see is
      // not offered for merging again.
      if (ZxgGroupStore::GetGroup(p.id).HasRow(r.market, r.code)) {
        found = true;
        break;
      }
    }
    if (!found)
      return true;
  }
  return false;
}
