/*
 * Stands in for the server side of the watchlist, so that a test decides when and how each request
 * is answered. The centre calls FakeTransport, which sends nothing and appends a copy of the
 * request to its list. A test takes a recorded request, wraps it with an answer builder that
 * carries the request back, and passes the result to the centre's handler. CenterEnv does this for
 * a centre of its own and ProcessCenterEnv for the process-wide one. The groups and the
 * listed-code lookup are shared by the whole process, so both destructors reset them.
 */
#include "app/zxg/tests/zxg_test_util.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "app/zxg/zxg_texts.h"
#include "base/param_builder.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"

namespace zxg_test {

// Only the member that matches the kind is filled, so the id must be read from that one. "sort",
// "groups" and "move" use plain.
int64_t SentRequest::id() const {
  if (kind == "list" || kind == "add" || kind == "delete")
    return zxg.requestId;
  if (kind == "delete_from_group")
    return group.requestId;
  return plain.requestId;
}

HttpRequestInfo FakeTransport::NewRequest(const std::wstring& key,
                                          miscutil::ParamBuilder* params,
                                          const std::wstring& body) {
  HttpRequestInfo r;
  // The first id is 1001. Moves draw on the same counter, so ids are unique within one transport.
  r.requestId = ++next_id_;
  std::wstring templ =
      L"https://sim/" + key + L"?p=$PRODUCTID$&v=$CLIENTVERSION$&c=$VERSIONCODE$&s=$STOCKCODE$";
  r.url = params ? params->Build(templ.c_str()) : L"https://sim/" + key;
  r.body = body;
  return r;
}

// The reference points into the vector and holds only until the next request is recorded, so
// callers fill it in at once.
SentRequest& FakeTransport::Record(const char* kind) {
  SentRequest& s = sent.emplace_back();
  s.kind = kind;
  return s;
}

void FakeTransport::GetZxgList(const HttpRequestZxgInfo& r) {
  Record("list").zxg = r;
}
void FakeTransport::AddZxgToGroup(const HttpRequestZxgInfo& r) {
  Record("add").zxg = r;
}
void FakeTransport::DeleteZxg(const HttpRequestZxgInfo& r) {
  Record("delete").zxg = r;
}
void FakeTransport::DeleteZxgFromGroup(const HttpRequestZxgGroupInfo& r) {
  Record("delete_from_group").group = r;
}
void FakeTransport::SortGroupZxg(const HttpRequestInfo& r) {
  Record("sort").plain = r;
}
void FakeTransport::GetZxgGroup(const HttpRequestInfo& r) {
  Record("groups").plain = r;
}
int64_t FakeTransport::MoveZxgStockBetweenGroups(const std::wstring& stocks,
                                                 const std::wstring& del,
                                                 const std::wstring& add) {
  SentRequest& s = Record("move");
  // A move does not come with a request record, so it takes its id here and returns it to the
  // caller.
  s.plain.requestId = ++next_id_;
  s.stocks = stocks;
  s.del_id = del;
  s.add_id = add;
  return s.plain.requestId;
}

std::vector<SentRequest> FakeTransport::Of(const std::string& kind) const {
  std::vector<SentRequest> out;
  for (const SentRequest& s : sent) {
    if (s.kind == kind)
      out.push_back(s);
  }
  return out;
}

// Searches from the newest back and returns null if there is none. The pointer goes stale when
// another request is recorded, unlike the copies Of returns.
const SentRequest* FakeTransport::Last(const std::string& kind) const {
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    if (it->kind == kind)
      return &*it;
  }
  return nullptr;
}

void ListEverythingBut(std::set<std::wstring> unlisted) {
  // The set is captured by value because the lookup is called long after this function has
  // returned. The market is ignored.
  SetZxgListedLookup(
      [unlisted](short, const std::wstring& code) { return unlisted.count(code) == 0; });
}

data_wapi_signal::GetZxgGroupRsp GroupsAnswer(const SentRequest& req,
                                              std::vector<data_wapi_signal::ZxgGroupItem> groups) {
  data_wapi_signal::GetZxgGroupRsp rsp;
  rsp.request = req.plain;
  rsp.groups = std::move(groups);
  return rsp;
}

data_wapi_signal::ZxgListRsp ListAnswer(const SentRequest& req,
                                        std::vector<data_wapi_signal::ZxgListItem> items) {
  data_wapi_signal::ZxgListRsp rsp;
  rsp.request = req.zxg;
  rsp.groupTag = req.zxg.groupId;
  // Positions are overwritten with 1, 2, 3 and so on in the order given, so a test sets the order
  // by the order of its items.
  int n = 1;
  for (auto& item : items)
    item.position = item.position2 = n++;
  rsp.items = std::move(items);
  return rsp;
}

data_wapi_signal::ZxgListItem Item(int server_group,
                                   short market,
                                   const std::wstring& code,
                                   double price) {
  data_wapi_signal::ZxgListItem item;
  item.groupId = server_group;
  item.market = market;
  item.code = code;
  item.submitPrice = price;
  return item;
}

data_wapi_signal::UpdateZxgRsp UpdateAnswer(const SentRequest& req, const std::wstring& status) {
  data_wapi_signal::UpdateZxgRsp rsp;
  rsp.request = req.zxg;
  rsp.statusText = status;
  return rsp;
}

CenterEnv::CenterEnv() : center(std::make_unique<ZxgMgrCenter>()) {
  ListEverythingBut();
  center->SetTransport(&transport);
  center->SetAppDataDir(dir.wpath() + L"/");
  // Reads the member at each call, so a test moves time forward by changing now.
  center->SetClock([this] { return now; });
  center->SetPrompt([this](const std::wstring&, const std::wstring& body, bool) {
    prompts.push_back(body);
    return confirm;
  });
}

CenterEnv::~CenterEnv() {
  // The centre goes first, while the transport, the clock value and the prompt list its callbacks
  // use still exist.
  center.reset();
  for (auto& [id, group] : ZxgGroupStore::All())
    group.Clear();
  SetZxgListedLookup(nullptr);
}

bool CenterEnv::SignIn(const std::wstring& user, bool guest) {
  return center->SignIn(user, guest) && center->ready();
}

void CenterEnv::AnswerDownload(std::vector<data_wapi_signal::ZxgGroupItem> groups,
                               std::vector<data_wapi_signal::ZxgListItem> items) {
  const SentRequest* g = transport.Last("groups");
  if (!g)
    return;
  auto grsp = GroupsAnswer(*g, std::move(groups));
  center->OnGetZxgGroupRsp(1, grsp);
  // Looked up only after the group answer was handled, so that a list request sent in response to
  // it is found.
  const SentRequest* l = transport.Last("list");
  if (!l)
    return;
  auto lrsp = ListAnswer(*l, std::move(items));
  center->OnZxgListRsp(1, lrsp);
}

std::vector<std::wstring> CenterEnv::Codes(int group) const {
  std::vector<std::wstring> out;
  for (const ZxgStockRecord& r : ZxgGroupStore::GetGroup(group).rows())
    out.push_back(r.code);
  return out;
}

ProcessCenterEnv::ProcessCenterEnv(const std::wstring& user) {
  ListEverythingBut();
  ZxgMgrCenter* c = center();
  c->SetTransport(&transport);
  c->SetAppDataDir(dir.wpath() + L"/");
  signed_in = c->SignIn(user, false) && c->ready();
  // The sign-in's download: the default group only, no rows.
  if (const SentRequest* g = transport.Last("groups")) {
    auto grsp = GroupsAnswer(*g, {});
    c->OnGetZxgGroupRsp(1, grsp);
  }
  if (const SentRequest* l = transport.Last("list")) {
    auto lrsp = ListAnswer(*l, {});
    c->OnZxgListRsp(1, lrsp);
  }
  // Counts what was sent during sign-in as dealt with, so AcknowledgeAll starts at the first
  // request after it.
  answered_ = transport.sent.size();
}

ProcessCenterEnv::~ProcessCenterEnv() {
  ZxgMgrCenter* c = center();
  // The centre outlives this object, so it is shut down while the fake is still attached and then
  // loses its pointer to it.
  c->Exit();
  c->SetTransport(nullptr);
  c->SetAppDataDir(L"");
  for (auto& [id, group] : ZxgGroupStore::All())
    group.Clear();
  c->plate_list.clear();
  SetZxgListedLookup(nullptr);
}

void ProcessCenterEnv::AcknowledgeAll() {
  ZxgMgrCenter* c = center();
  // The size is read again on each pass, because an answer can make the centre send the next
  // request.
  while (answered_ < transport.sent.size()) {
    // A copy, since a request sent from the handler can reallocate the vector. Kinds other than
    // add and delete are passed over unanswered.
    const SentRequest req = transport.sent[answered_++];
    if (req.kind == "add") {
      auto rsp = UpdateAnswer(req, L"1");
      c->OnAddZxgRsp(1, rsp);
    } else if (req.kind == "delete") {
      auto rsp = UpdateAnswer(req, L"1");
      c->OnDeleteZxgRsp(1, rsp);
    }
  }
}

// Joins the values of a row with "|" and without column names, as in "1600001|2", in the order the
// query gives.
std::vector<std::string> Dump(const std::wstring& db_path, const std::string& sql) {
  std::vector<std::string> out;
  SQLite3DB db;
  db.open(db_path.c_str());
  SQLite3Query q = db.execQuery(sql.c_str());
  for (; !q.eof(); q.nextRow()) {
    std::string row;
    for (int i = 0; i < q.numFields(); ++i) {
      if (i)
        row += "|";
      row += q.fieldValue(i);
    }
    out.push_back(row);
  }
  // The statement has to be finalized first, because SQLite refuses to close a connection with a
  // live statement.
  q.finalize();
  db.close();
  return out;
}

}  // namespace zxg_test
