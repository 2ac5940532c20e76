// The watchlist centre's groups: the group table "newplatesinfo" and the
// centre's group list. Every value is bound; names are stored as UTF-8.
#include <algorithm>

#include "app/zxg/zxg_mgr_center.h"
#include "app/zxg/zxg_texts.h"
#include "base/log.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr const char kWhere[] = "app/zxg/zxg_groups";

std::string U8(const std::wstring& text) {
  return sysapi::WideToUtf8(text);
}

// Milliseconds from GetNowMs as decimal text; the statements below bind it to the createtime,
// updatetime and deletetime columns.
std::string NowText() {
  return std::to_string(GetNowMs());
}

// The caller passes its own __LINE__, so the logged place is the catch block and not this helper.
void LogDb(const SQLite3Exception& e, int line) {
  fw::log::LogError("%d : %s! [%s:%d]\r\n", e.errorCode(), e.errorMessage(), kWhere, line);
}

// The row of group |id|: false when there is none; |*status| its status.
bool GroupRow(SQLite3DB& db, int id, int* status, std::wstring* name) {
  // The query does not filter on status, so a deleted row (status 1) is found too and callers must
  // test |*status| themselves. With a repeated id the row with the lowest rowid answers.
  SQLite3Statement st =
      db.compileStatement("select status,name from newplatesinfo where id=? order by rowid;");
  // A named string, so that the pointer given to bind stays valid until the query has run.
  const std::string id_text = std::to_string(id);
  st.bind(1, id_text.c_str());
  SQLite3Query q = st.execQuery();
  if (q.eof())
    return false;
  *status = std::atoi(q.fieldValue(0));
  // |name| may be null for callers that need the status alone.
  if (name)
    *name = sysapi::Utf8ToWide(q.fieldValue(1));
  return true;
}

}  // namespace

// Rebuilds the group list and both id maps from the table, then counts and sorts. The stock groups
// must be loaded before this runs, because the counts are taken from them. After a database error
// the list keeps the default group and the rows read so far.
void ZxgMgrCenter::LoadPlateInfo() {
  fw::log::LogInfo(L"ZxgMgrCenter::LoadPlateInfo 开始加载自选股分组！！");
  plate_list.clear();
  server_group_ids.clear();
  local_group_ids.clear();
  // The default group goes in before the file is opened, so the list has a first element even when
  // opening fails and begin() + 1 below stays valid.
  plate_list.push_back(ZxgPlateInfo{0, L"默认", L"", 0, 0});
  SQLite3DB db;
  try {
    db.open(DatabasePath().c_str());
    {
      // The default group can have a row of its own, read here just for its server id. The main
      // query skips it with id>0, so it can't be listed twice.
      SQLite3Query q = db.execQuery("select servergroupid from newplatesinfo where id=0 ;");
      if (!q.eof() && q.fieldValue(0)[0] != '\0') {
        server_group_ids[0] = q.fieldValue(0);
        local_group_ids[q.fieldValue(0)] = 0;
      }
    }
    // Status '1' is what DeletePlate writes, so deleted groups stay in the table but out of the
    // list.
    SQLite3Query q = db.execQuery(
        "select id,name,position,servergroupid from newplatesinfo where status != '1' and id>0 ;");
    for (; !q.eof(); q.nextRow()) {
      const int id = std::atoi(q.fieldValue(0));
      const std::string server = q.fieldValue(3);
      if (id < 1 || id > kMaxUserGroups)
        continue;
      const std::wstring name = sysapi::Utf8ToWide(q.fieldValue(1));
      const std::wstring position = sysapi::Utf8ToWide(q.fieldValue(2));
      // A group without a position has no key to sort by, and AddPlate builds a new key from the
      // last group's position, so such rows are left out.
      if (name.empty() || position.empty())
        continue;
      if (std::any_of(plate_list.begin(), plate_list.end(),
                      [&](const ZxgPlateInfo& p) { return p.id == id; }))
        continue;  // A repeated id keeps its first row.
      plate_list.push_back(ZxgPlateInfo{id, name, position, 0, 1});
      // The forward map takes an empty server id as well. The reverse map does not, or all groups
      // without a server id would share the key "" and overwrite each other.
      server_group_ids[id] = server;
      if (!server.empty())
        local_group_ids[server] = id;
    }
  } catch (const SQLite3Exception& e) {
    LogDb(e, __LINE__);
  }
  db.close();
  UpdatePlateStockCount();
  // Starts at the second element to keep the default group first, whose empty position is not a
  // sort key. Stable, so groups with equal positions stay in the order they were read.
  std::stable_sort(plate_list.begin() + 1, plate_list.end(),
                   [](const ZxgPlateInfo& a, const ZxgPlateInfo& b) {
                     return PositionLess(U8(a.position), U8(b.position));
                   });
  fw::log::LogInfo(L"ZxgMgrCenter::LoadPlateInfo 加载自选股分组成功！！");
}

// Returns the lowest id in 1..kMaxUserGroups that the loaded list does not use, or -1 when all are
// taken. With groups 0, 1 and 3 loaded it gives 2. A deleted group is not in the list, so its id
// can come back; AddPlate handles the row that is still there.
int ZxgMgrCenter::GetNextPlateId() const {
  for (int candidate = 1; candidate <= kMaxUserGroups; ++candidate) {
    if (std::none_of(plate_list.begin(), plate_list.end(),
                     [&](const ZxgPlateInfo& p) { return p.id == candidate; }))
      return candidate;
  }
  return -1;
}

std::wstring ZxgMgrCenter::GetPlateName(int id) const {
  for (const ZxgPlateInfo& p : plate_list) {
    if (p.id == id)
      return p.name;
  }
  return std::wstring();
}

// Puts the group at the end of the list by giving it a position key after the last group's, and
// writes it as a changed row awaiting upload of its name and position.
void ZxgMgrCenter::AddPlate(int id, const std::wstring& name, const std::string& serverId) {
  fw::log::LogInfo(L"[ZxgMgrCenter] AddPlate plate[%d] strname[%s]", id, name.c_str());
  if (id < 1 || id > kMaxUserGroups)
    return;
  const std::string suffix = GetGroupSuffix(user_name_, id);
  std::string position;
  // A size of 0 (nothing loaded) or 1 (just the default group) means there is no user group to
  // follow. Testing the size first also keeps back() off an empty list.
  if (plate_list.size() <= 1 || plate_list.back().position.empty())
    position = GetPositionString(suffix);
  else
    position = GetPositionStringAfter(suffix, U8(plate_list.back().position));
  if (position.empty())
    position = GetPositionString(suffix);
  const bool ok = RunZxgTxn(
      DatabasePath(),
      [&](ZxgTxn& txn) {
        int status = 0;
        const std::string id_text = std::to_string(id), now = NowText(), n = U8(name);
        // An id may still have a row from a deleted group. Updating that row revives it under the
        // new name; a second row with the same id would lose to the old one in LoadPlateInfo,
        // which keeps the first.
        if (GroupRow(txn.db(), id, &status, nullptr)) {
          SQLite3Statement st = txn.db().compileStatement(
              "update newplatesinfo set name=?, status='3', createtime=?, position=?, "
              "updatestatus='1', servergroupid=? where id=?;");
          st.bind(1, n.c_str());
          st.bind(2, now.c_str());
          st.bind(3, position.c_str());
          st.bind(4, serverId.c_str());
          st.bind(5, id_text.c_str());
          st.execDML();
        } else {
          SQLite3Statement st = txn.db().compileStatement(
              "insert into newplatesinfo (id,name,createtime,status,position,updatestatus,"
              "servergroupid) values (?,?,?,'2',?,'1',?);");
          st.bind(1, id_text.c_str());
          st.bind(2, n.c_str());
          st.bind(3, now.c_str());
          st.bind(4, position.c_str());
          st.bind(5, serverId.c_str());
          st.execDML();
        }
      },
      kWhere, __LINE__);
  (void)ok;
  // Runs whether or not the transaction went through, so the list shows what the table really
  // holds before listeners are told.
  LoadPlateInfo();
  EmitChanged(5, 0, id);
}

// Renames the group unless it is deleted or already has this name; in those two cases the list is
// not reloaded and no event goes out.
void ZxgMgrCenter::ModifyPlateName(int id, const std::wstring& newName) {
  fw::log::LogInfo(L"[ZxgMgrCenter] ModifyPlateName plate[%d] strname[%s]", id, newName.c_str());
  bool stop = false;
  RunZxgTxn(
      DatabasePath(),
      [&](ZxgTxn& txn) {
        int status = 0;
        std::wstring old_name;
        if (!GroupRow(txn.db(), id, &status, &old_name))
          return;
        // The update below sets status to '3', which would bring a deleted group back.
        if (status == 1) {
          stop = true;
          return;
        }
        if (old_name == newName) {
          fw::log::LogInfo(
              L"[ZxgMgrCenter] ModifyPlateName plate[%d] strname[%s] 名字无变动，不需修改", id,
              newName.c_str());
          stop = true;
          return;
        }
        SQLite3Statement st = txn.db().compileStatement(
            "update newplatesinfo set name=?, status='3', updatetime=?, updatestatus='1' where "
            "id=?;");
        const std::string n = U8(newName), now = NowText(), id_text = std::to_string(id);
        st.bind(1, n.c_str());
        st.bind(2, now.c_str());
        st.bind(3, id_text.c_str());
        st.execDML();
      },
      kWhere, __LINE__);
  if (stop)
    return;
  LoadPlateInfo();
  EmitChanged(4, 0, id);
}

// Marks the row as deleted instead of removing it and clears the group's stocks. A group without a
// row still has its stocks cleared. One that is already deleted is left alone, with no event.
void ZxgMgrCenter::DeletePlate(int id) {
  fw::log::LogInfo("[ZxgMgrCenter] DeletePlate plate[%d]", id);
  bool stop = false;
  // The group row and its stocks go in one transaction.
  CZxgObject& g = ZxgGroupStore::GetGroup(id);
  const bool ok = RunZxgTxn(
      DatabasePath(),
      [&](ZxgTxn& txn) {
        int status = 0;
        if (GroupRow(txn.db(), id, &status, nullptr)) {
          if (status == 1) {
            stop = true;
            return;
          }
          SQLite3Statement st = txn.db().compileStatement(
              "update newplatesinfo set status='1', deletetime=?, updatestatus='1' where id=?;");
          const std::string now = NowText(), id_text = std::to_string(id);
          st.bind(1, now.c_str());
          st.bind(2, id_text.c_str());
          st.execDML();
        }
        g.ClearStocks(txn, user_name_);
      },
      kWhere, __LINE__);
  if (stop)
    return;
  // The union of all groups may have lost stocks that were in this group alone, so it is rebuilt,
  // but not when the transaction failed.
  if (ok) {
    RebuildUnion();
    NoteChange();
  }
  LoadPlateInfo();
  EmitChanged(6, 0, id);
}

// Moves group |src| to the place of group |dst| by giving it a new position key, so normally one
// row is written and the other groups keep theirs.
void ZxgMgrCenter::InsertPlatePosition(int dst, int src) {
  fw::log::LogInfo("[ZxgMgrCenter] InsertPlatePosition dstPlateID[%d] srcPlateID[%d]", dst, src);
  auto index_of = [&](int id) {
    for (size_t i = 0; i < plate_list.size(); ++i) {
      if (plate_list[i].id == id)
        return static_cast<int>(i);
    }
    return -1;
  };
  const int i = index_of(src);
  const int j = index_of(dst);
  // Index -1 is an unknown group and 0 the default group, which neither moves nor gives up its
  // first place.
  if (i < 1 || j < 1 || i == j) {
    LoadPlateInfo();
    return;
  }
  const std::string suffix = GetGroupSuffix(user_name_, src);
  const int last = static_cast<int>(plate_list.size()) - 1;
  std::string position;
  const std::string dst_pos = U8(plate_list[j].position);
  // Moving up lands before |dst|, moving down lands after it. With user groups A B C D, moving D
  // to B needs a key between A and B; moving A to C needs one between C and D. The neighbour used
  // is never |src| itself, as it lies on the far side of |dst|.
  if (j == 1)
    position = GetPositionStringBefore(suffix, dst_pos);
  else if (j == last)
    position = GetPositionStringAfter(suffix, dst_pos);
  else if (j < i)
    position = GetPositionStringBetween(suffix, U8(plate_list[j - 1].position), dst_pos);
  else
    position = GetPositionStringBetween(suffix, dst_pos, U8(plate_list[j + 1].position));
  RunZxgTxn(
      DatabasePath(),
      [&](ZxgTxn& txn) {
        const std::string now = NowText();
        auto write = [&](int id, const std::string& pos) {
          SQLite3Statement st = txn.db().compileStatement(
              "update newplatesinfo set status='3', position=?, updatetime=?, updatestatus='1' "
              "where id=? and status!='1';");
          const std::string id_text = std::to_string(id);
          st.bind(1, pos.c_str());
          st.bind(2, now.c_str());
          st.bind(3, id_text.c_str());
          st.execDML();
        };
        if (!position.empty()) {
          write(src, position);
          return;
        }
        // No key fits (damaged or crowded keys): renumber the groups in the
        // order asked for.
        std::vector<ZxgPlateInfo> order(plate_list.begin() + 1, plate_list.end());
        // |order| lacks the default group, so plate_list index i is index i - 1 here.
        ZxgPlateInfo moved = order[i - 1];
        order.erase(order.begin() + (i - 1));
        int at = 0;
        // Finds |dst| after |src| was taken out. Moving A to C in A B C D leaves B C D with C at
        // 1; moving down adds one, so A goes in at 2 and gives B C A D.
        for (size_t k = 0; k < order.size(); ++k) {
          if (order[k].id == dst)
            at = static_cast<int>(k) + (j < i ? 0 : 1);
        }
        order.insert(order.begin() + at, moved);
        std::vector<std::string> suffixes;
        for (const ZxgPlateInfo& p : order)
          suffixes.push_back(GetGroupSuffix(user_name_, p.id));
        // The keys are matched to the groups by index, so one key per suffix is needed, in the
        // same order.
        const std::vector<std::string> fresh = RenumberPositions(suffixes);
        for (size_t k = 0; k < order.size(); ++k)
          write(order[k].id, fresh[k]);
      },
      kWhere, __LINE__);
  LoadPlateInfo();
}
