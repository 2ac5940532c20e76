// The watchlist centre against a fake web API client that releases the
// answers in the order each script chooses.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "app/zxg/tests/zxg_test_util.h"
#include "app/zxg/zxg_mgr_center.h"
#include "app/zxg/zxg_texts.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/paths.h"

namespace {

using data_wapi_signal::ZxgGroupItem;
using zxg_test::CenterEnv;
using zxg_test::Dump;
using zxg_test::Item;
using zxg_test::ListAnswer;
using zxg_test::SentRequest;
using zxg_test::UpdateAnswer;

// Builds one group of a server answer. The server's own default group is made with |def| 0, as in
// Group("900", "", 0, 0), and ordinary groups take the 1 given by default. The name is handed on
// as raw bytes, so a name outside ASCII has to be in GBK already.
ZxgGroupItem Group(const std::string& id, const std::string& gbk_name, int sort, int def = 1) {
  ZxgGroupItem g;
  g.id = id;
  g.groupName = gbk_name;
  g.sortNum = sort;
  g.defaultGroup = def;
  return g;
}

// Nothing is answered here by itself. A test calls the centre, picks the recorded request out of
// env_.transport, builds an answer from it and passes that to the matching On...Rsp function, so
// the test alone decides the order of answers. Time is env_.now, which a test moves by hand before
// it calls CheckTimeouts. gtest makes a new fixture for each test, so no request or prompt carries
// over.
class ZxgCenterTest : public ::testing::Test {
 protected:
  // The common start: 600000 sits in the default group (server id 900, local id 0), 000001 in A
  // (901), and B (902) is empty. Both downloads are answered, so no request is in flight
  // afterwards. A failed ASSERT leaves only this helper, not the test that called it.
  void SignInAlice() {
    ASSERT_TRUE(env_.SignIn(L"alice"));
    env_.AnswerDownload({Group("900", "", 0, 0), Group("901", "A", 1), Group("902", "B", 2)},
                        {Item(900, 1, L"600000"), Item(901, 0, L"000001")});
  }
  // Local ids are looked up by name because the centre hands them out, while the server ids are
  // fixed by the script. A name no group has gives -1, which IsInZxg reads as "any group", so the
  // two uses must be kept apart.
  int GroupIdOf(const std::wstring& name) {
    for (const ZxgPlateInfo& p : env_.center->plate_list) {
      if (p.name == name)
        return p.id;
    }
    return -1;
  }
  // Answers the add in flight with status "1" and what it carried.
  void AckAdd() {
    // Last gives the newest add. With several sent, the older ones stay unanswered unless a test
    // builds their answers itself.
    const SentRequest* add = env_.transport.Last("add");
    ASSERT_NE(nullptr, add);
    auto rsp = UpdateAnswer(*add, L"1");
    // The 1 says that the request itself went through; the server's verdict is the separate status
    // text in |rsp|. The test of a failed delete passes 0 here.
    env_.center->OnAddZxgRsp(1, rsp);
  }
  CenterEnv env_;
};

TEST_F(ZxgCenterTest, AccountSignInDownloadsGroupsThenListAndReplacesTheLocalOnes) {
  SignInAlice();
  ASSERT_EQ(3u, env_.center->plate_list.size());
  // The server sent an empty name for 900, so this name is the centre's own for its default group.
  EXPECT_EQ(L"默认", env_.center->plate_list[0].name);
  EXPECT_EQ(L"A", env_.center->plate_list[1].name);
  EXPECT_EQ(L"B", env_.center->plate_list[2].name);
  // The last argument picks the group: 0 is the default one, a local id names another, and -1 asks
  // for all. 000001 is held by A alone, so it is found with A's id and with -1, but not with 0.
  EXPECT_EQ(1, env_.center->IsInZxg(1, L"600000", 0));
  EXPECT_EQ(1, env_.center->IsInZxg(0, L"000001", GroupIdOf(L"A")));
  EXPECT_EQ(1, env_.center->IsInZxg(0, L"000001", -1));
  EXPECT_EQ(0, env_.center->IsInZxg(0, L"000001", 0));
  EXPECT_EQ("900", env_.center->server_group_ids[0]);
}

TEST_F(ZxgCenterTest, GuestLoadsLocallyAndNeverTalksToTheUserCentre) {
  // The second argument makes this a guest sign-in. For an account the two calls that follow are
  // ones that send requests, so an empty |sent| shows that the guest state holds them back.
  ASSERT_TRUE(env_.SignIn(L"visit7346", true));
  env_.center->OnRegCodes();
  env_.center->DelZxgFromGroupOnServer({ZxgStockRecord(1, L"600000", 0.0)}, 0);
  EXPECT_TRUE(env_.transport.sent.empty());
  EXPECT_EQ(1u, env_.center->plate_list.size());
}

// Rows whose positions tie (a damaged file) load in the order the
// database sorts their sort numbers, integers or not (NULL first, then
// numbers, then texts), ties of a number in table order.
TEST_F(ZxgCenterTest, TiedPositionsLoadInTheDatabaseOrderOfTheirSortNumbers) {
  // This first sign-in makes the file and its tables, which the cases then fill directly.
  ASSERT_TRUE(env_.SignIn(L"visit7346", true));
  struct Case {
    // SQL literals, pasted into the insert as they stand: 'b' arrives as text, null as NULL and
    // 1.5 as a number.
    const char* sortnums[3];  // Of 600001, 600002, 600003 in table order.
    std::vector<std::wstring> codes;
  };
  // In the first case 600002 leads with 1, and the two rows with 2 keep their table order. In the
  // second, NULL comes before 5 and 5 before 'b'. In the third, 1.5 comes before 7 and 7 before
  // 'a'.
  const Case cases[] = {
      {{"2", "1", "2"}, {L"600002", L"600001", L"600003"}},
      {{"'b'", "null", "5"}, {L"600002", L"600003", L"600001"}},
      {{"7", "'a'", "1.5"}, {L"600003", L"600001", L"600002"}},
  };
  // One position, worked out for 600001, is given to all three rows. That makes the tie and leaves
  // the sort number to decide.
  const std::string position = GetPositionString(GetStockSuffix(1, 0, L"600001", L"visit7346"));
  for (const Case& c : cases) {
    {
      SQLite3DB db;
      db.open(env_.db().c_str());
      db.execDML("delete from newplate;");
      for (int i = 0; i < 3; ++i) {
        // A stock is stored as its market digit followed by the code: '160000' and i + 1 give
        // 1600001 for the first row, market 1 and code 600001.
        const std::string sql =
            "insert into newplate (stock,newprice,createddate,addtime,status,position,"
            "updatestatus,groupid,sortnum) values ('160000" +
            std::to_string(i + 1) + "',0,'','','2','" + position + "','1','0'," + c.sortnums[i] +
            ");";
        db.execDML(sql.c_str());
      }
      db.close();
    }
    // Rows are read from the file at sign-in, so the same guest signs in again to load what was
    // just written.
    ASSERT_TRUE(env_.SignIn(L"visit7346", true));
    EXPECT_EQ(c.codes, env_.Codes(0)) << c.sortnums[0] << " " << c.sortnums[1];
  }
}

TEST_F(ZxgCenterTest, GroupReplaceKeepsIdsPositionsAndStocksByServerId) {
  SignInAlice();
  // Taken before the second download, so that the ids can be compared across it.
  const int a = GroupIdOf(L"A"), b = GroupIdOf(L"B");
  const auto positions = Dump(env_.db(),
                              "select id,position from newplatesinfo where id>0 "
                              "order by id;");
  // The server now lists B before A, renames A and drops nothing.
  env_.center->GetZxgGroupFromServer();
  // Only the server ids 901 and 902 stay the same; the name of one and the order of both change.
  // Matching by name would take A2 for a new group and give it a new local id.
  env_.AnswerDownload({Group("900", "", 0, 0), Group("902", "B", 1), Group("901", "A2", 2)},
                      {Item(901, 0, L"000001"), Item(902, 1, L"600001")});
  EXPECT_EQ(a, GroupIdOf(L"A2"));
  EXPECT_EQ(b, GroupIdOf(L"B"));
  // The server's new order, B before A2, leaves the stored positions as they were.
  EXPECT_EQ(positions, Dump(env_.db(),
                            "select id,position from newplatesinfo where id>0 "
                            "order by id;"));
  // The new list is filed under the kept ids: the row for 901 lands in |a| and the new one for 902
  // in |b|.
  EXPECT_EQ(1, env_.center->IsInZxg(0, L"000001", a));
  EXPECT_EQ(1, env_.center->IsInZxg(1, L"600001", b));
}

TEST_F(ZxgCenterTest, GroupNamesWithQuotesAreStoredIntact) {
  ASSERT_TRUE(env_.SignIn(L"alice"));
  // A single quote ends an SQL string unless it is escaped, so both text columns carry one. Dump
  // joins the columns of a row with "|".
  env_.AnswerDownload({Group("9'1", "it's", 1)}, {});
  EXPECT_EQ((std::vector<std::string>{"it's|9'1"}),
            Dump(env_.db(), "select name,servergroupid from newplatesinfo where id>0;"));
}

TEST_F(ZxgCenterTest, MoreThanTwentyNineServerGroupsSendTheirStocksToTheDefaultGroup) {
  ASSERT_TRUE(env_.SignIn(L"alice"));
  std::vector<ZxgGroupItem> groups;
  // Server ids 1001 to 1031, with sort numbers 1 to 31.
  for (int i = 1; i <= 31; ++i)
    groups.push_back(Group(std::to_string(1000 + i), "g" + std::to_string(i), i));
  env_.AnswerDownload(groups, {Item(1031, 1, L"600031")});
  // The default group and 29 others make 30. Server group 1031, the last by sort number, finds no
  // place, so its stock 600031 is looked for in group 0.
  EXPECT_EQ(30u, env_.center->plate_list.size());
  EXPECT_EQ(1, env_.center->IsInZxg(1, L"600031", 0));
}

TEST_F(ZxgCenterTest, ListAnswerKeepsAtMostOneThousandRowsPerGroup) {
  ASSERT_TRUE(env_.SignIn(L"alice"));
  std::vector<data_wapi_signal::ZxgListItem> items;
  // Codes 600000 to 601199, which is 200 more than a group keeps. The first and last codes checked
  // below show that the tail is cut and that the order of the answer is kept.
  for (int i = 0; i < 1200; ++i)
    items.push_back(Item(900, 1, std::to_wstring(600000 + i)));
  env_.AnswerDownload({Group("900", "", 0, 0)}, items);
  EXPECT_EQ(1000u, env_.Codes(0).size());
  EXPECT_EQ(L"600000", env_.Codes(0).front());
  EXPECT_EQ(L"600999", env_.Codes(0).back());
}

TEST_F(ZxgCenterTest, UnlistedCodesStayInTheFileButViewsDoNotCountThem) {
  zxg_test::ListEverythingBut({L"688999"});
  ASSERT_TRUE(env_.SignIn(L"alice"));
  env_.AnswerDownload({Group("900", "", 0, 0)}, {Item(900, 1, L"688999"), Item(900, 1, L"600000")});
  // IsInZxg and GetPlateStockCount leave out a code the market does not list, while Codes still
  // returns both rows. The filter works when the list is read, not when it is stored, so a later
  // listing needs no new download.
  EXPECT_EQ(0, env_.center->IsInZxg(1, L"688999", 0));
  EXPECT_EQ(1, env_.center->GetPlateStockCount(0));
  EXPECT_EQ(2u, env_.Codes(0).size());
  // Listed later: shown without another download.
  zxg_test::ListEverythingBut();
  EXPECT_EQ(1, env_.center->IsInZxg(1, L"688999", 0));
}

// Mutations leave one at a time, in order: the second add is sent only
// after the first is answered, and an answer to an unknown id changes
// nothing.
TEST_F(ZxgCenterTest, MutationsGoOneAtATimeInOrder) {
  SignInAlice();
  env_.center->AddToZxg(1, L"600010", 0, false);
  env_.center->AddToZxg(1, L"600011", 0, false);
  // 600011 waits in the queue until 600010 has its answer.
  ASSERT_EQ(1u, env_.transport.Of("add").size());
  EXPECT_NE(std::wstring::npos, env_.transport.Of("add")[0].zxg.body.find(L"600010.XSHG"));
  SentRequest stray = env_.transport.Of("add")[0];
  // All but the id is copied from the real request, so the id alone can be the reason why this
  // answer is ignored.
  stray.zxg.requestId = 4242;
  auto rsp = UpdateAnswer(stray, L"1");
  env_.center->OnAddZxgRsp(1, rsp);
  EXPECT_EQ(0, env_.center->IsInZxg(1, L"600010", 0));
  // Answers 600010, the only add sent so far. That sends 600011, which the next AckAdd then finds
  // as the newest.
  AckAdd();
  EXPECT_EQ(1, env_.center->IsInZxg(1, L"600010", 0));
  ASSERT_EQ(2u, env_.transport.Of("add").size());
  AckAdd();
  EXPECT_EQ(1, env_.center->IsInZxg(1, L"600011", 0));
  EXPECT_EQ(0u, env_.center->queued_mutations());
}

TEST_F(ZxgCenterTest, AddBodyIsByteExactAndCarriesOnlyWhatCanBeSent) {
  SignInAlice();
  std::vector<ZxgStockRecord> stocks = {ZxgStockRecord(1, L"600000", 12.3),
                                        ZxgStockRecord(2, L"X1", 1.0),
                                        ZxgStockRecord(0, L"000002", 0.0)};
  // X1 of market 2 has no exchange suffix and is left out of the request; the other two still go.
  env_.center->CopyZXGToPlateBatch(stocks, 0);
  const SentRequest* add = env_.transport.Last("add");
  ASSERT_NE(nullptr, add);
  // The client version is cut out of the body itself, 15 being the length of "&clientVersion=", so
  // that its value does not matter while all the rest is compared exactly. Codes and prices run in
  // the same order, the reverse of |stocks|: 000002 with 0.00, then 600000 with 12.30. groupId is
  // the server's 900, not the local 0.
  EXPECT_EQ(
      L"clientCentralToken=&stockCode=000002.XSHE%2C600000.XSHG&groupId=900&productId=-1 "
      L"&clientVersion=" +
          add->zxg.body.substr(
              add->zxg.body.find(L"&clientVersion=") + 15,
              add->zxg.body.find(L" & checkCode") - add->zxg.body.find(L"&clientVersion=") - 15) +
          L" & checkCode=5&submitPrice=0.00%2C12.30",
      add->zxg.body);
  // The answer adds what was sent: the market-2 stock was not, and the
  // default group held 600000 already.
  AckAdd();
  const std::vector<std::wstring> codes = env_.Codes(0);
  // The size is checked apart from the set, because a set would hide a second row of 600000.
  EXPECT_EQ(2u, codes.size());
  EXPECT_EQ((std::set<std::wstring>{L"600000", L"000002"}),
            std::set<std::wstring>(codes.begin(), codes.end()));
  EXPECT_EQ(0, env_.center->IsInZxg(2, L"X1", 0));
}

// A list answer asked before an acknowledged change is stale: it is
// dropped and asked again, and the change survives.
TEST_F(ZxgCenterTest, StaleListAnswerIsDiscardedAndAskedAgain) {
  SignInAlice();
  env_.center->GetAllZxgListFromServer();
  // Kept by value, because the add that follows is recorded too before this request gets its
  // answer.
  const SentRequest old_list = *env_.transport.Last("list");
  env_.center->AddToZxg(1, L"600020", 0, false);
  AckAdd();
  // Holds only 600000, as the server saw the list before the add. Storing it would wipe out
  // 600020.
  auto stale = ListAnswer(old_list, {Item(900, 1, L"600000")});
  const size_t lists_before = env_.transport.Of("list").size();
  env_.center->OnZxgListRsp(1, stale);
  EXPECT_EQ(1, env_.center->IsInZxg(1, L"600020", 0));
  EXPECT_EQ(lists_before + 1, env_.transport.Of("list").size());
}

TEST_F(ZxgCenterTest, AnswersOfTheFormerAccountNeverReachTheNextOne) {
  SignInAlice();
  env_.center->AddToZxg(1, L"600030", 0, false);
  // Both of alice's requests are kept in order to be answered after bob has signed in.
  const SentRequest pending_add = *env_.transport.Last("add");
  env_.center->GetAllZxgListFromServer();
  const SentRequest pending_list = *env_.transport.Last("list");
  int loaded = 0;
  struct Counter : sigslot::has_slots<sigslot::multi_threaded_local> {
    int* n;
    // Counts only the signals whose first value is 3. The counter is connected after alice's
    // sign-in, so what it counts comes from the switch to bob.
    void On(int& e, int&, int&) { *n += e == 3 ? 1 : 0; }
  } counter;
  counter.n = &loaded;
  GetZxgChangedSignal().connect(&counter, &Counter::On);
  ASSERT_TRUE(env_.SignIn(L"bob"));
  EXPECT_GE(loaded, 1);
  auto add_rsp = UpdateAnswer(pending_add, L"1");
  env_.center->OnAddZxgRsp(1, add_rsp);
  auto list_rsp = ListAnswer(pending_list, {Item(900, 1, L"600031")});
  env_.center->OnZxgListRsp(1, list_rsp);
  // None of bob's own requests has been answered, so a row here could only have come from alice's
  // answers.
  EXPECT_TRUE(Dump(env_.db(), "select stock from newplate;").empty());
  EXPECT_EQ(0, env_.center->IsInZxg(1, L"600030", -1));
  // The counter is a local object and has to leave the signal before it goes.
  GetZxgChangedSignal().disconnect(&counter);
}

TEST_F(ZxgCenterTest, TimedOutMutationLetsTheNextGo) {
  SignInAlice();
  env_.center->AddToZxg(1, L"600040", 0, false);
  env_.center->AddToZxg(1, L"600041", 0, false);
  // The limit is 30 s. After 29 s the first add still holds the lane; the 2 s added below make 31,
  // so it is given up and the second is sent. No real time passes.
  env_.now += std::chrono::seconds(29);
  env_.center->CheckTimeouts();
  EXPECT_EQ(1u, env_.transport.Of("add").size());
  env_.now += std::chrono::seconds(2);
  env_.center->CheckTimeouts();
  ASSERT_EQ(2u, env_.transport.Of("add").size());
  // The late answer of the first is ignored.
  auto late = UpdateAnswer(env_.transport.Of("add")[0], L"1");
  env_.center->OnAddZxgRsp(1, late);
  // The late answer has status "1", yet the change stays out, because its request was given up at
  // the time-out.
  EXPECT_EQ(0, env_.center->IsInZxg(1, L"600040", 0));
}

// A group or list download whose answer never came (the token expired on
// the way) left its id pending, and every later automatic download was
// refused for the session; it times out like a change.
TEST_F(ZxgCenterTest, UnansweredDownloadsTimeOutAndTheNextTriggerAsksAgain) {
  ASSERT_TRUE(env_.SignIn(L"alice"));
  ASSERT_EQ(1u, env_.transport.Of("groups").size());
  env_.center->OnRegCodes();
  EXPECT_TRUE(env_.transport.Of("list").empty()) << "the group download is pending";
  // The clock moves by exactly the limit, so a request counts as timed out at the limit and not
  // only past it.
  env_.now += ZxgMgrCenter::kRequestTimeout;
  env_.center->CheckTimeouts();
  // 0 means that no such request is in flight, which lets the next trigger send one.
  EXPECT_EQ(0, env_.center->pending_group_id());
  env_.center->OnRegCodes();
  ASSERT_EQ(1u, env_.transport.Of("list").size());
  EXPECT_NE(0, env_.center->pending_list_id());
  env_.now += ZxgMgrCenter::kRequestTimeout;
  env_.center->CheckTimeouts();
  EXPECT_EQ(0, env_.center->pending_list_id());
  env_.center->OnRegCodes();
  EXPECT_EQ(2u, env_.transport.Of("list").size());
}

// A silent server held each add 30 s without a word, and a repeated click
// queued the same add again: the time-out says the busy prompt, and the
// same change waiting already is not queued twice.
TEST_F(ZxgCenterTest, SilentServerGivesTheBusyPromptAndRepeatsAreDroppedFromTheLane) {
  SignInAlice();
  env_.center->AddToZxg(1, L"600050", 0, false);
  env_.center->AddToZxg(1, L"600051", 0, false);
  env_.center->AddToZxg(1, L"600051", 0, false);
  env_.center->AddToZxg(1, L"600051", 0, false);
  // 600050 is in flight and not counted. Of the three adds of 600051 one waits, and the other two
  // match it and are dropped.
  EXPECT_EQ(1u, env_.center->queued_mutations());
  EXPECT_TRUE(env_.prompts.empty());
  env_.now += ZxgMgrCenter::kRequestTimeout;
  env_.center->CheckTimeouts();
  ASSERT_EQ(1u, env_.prompts.size());
  // The text asks the user to try again later as the system is busy. Looking for it inside the
  // prompt leaves room for other words around it.
  EXPECT_NE(std::wstring::npos, env_.prompts[0].find(L"系统繁忙,请稍后重试"));
  ASSERT_EQ(2u, env_.transport.Of("add").size()) << "the next change goes";
  EXPECT_EQ(0u, env_.center->queued_mutations());
}

// A file that is no database left the watchlist empty and unsynced at every
// start: it is moved aside, a fresh one is made and the groups are asked
// again.
TEST_F(ZxgCenterTest, AFileThatIsNoDatabaseIsMovedAsideAndMadeAfresh) {
  SignInAlice();
  const std::wstring path = env_.db();
  // The centre must let go of the file before it is overwritten.
  env_.center->Exit();
  // These bytes have no SQLite header. Their count is compared below with the size of the moved
  // file, to show that the old content was kept.
  const std::string garbage(8192, 'x');
  {
    std::ofstream out(sysapi::NativePath(path), std::ios::binary | std::ios::trunc);
    out << garbage;
  }
  const size_t groups_before = env_.transport.Of("groups").size();
  ASSERT_TRUE(env_.SignIn(L"alice"));
  EXPECT_TRUE(env_.center->ready());
  EXPECT_EQ(groups_before + 1, env_.transport.Of("groups").size());
  int aside = 0;
  const std::filesystem::path folder =
      std::filesystem::path(sysapi::NativePath(path)).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // rfind from position 0 tests for a prefix; the time stamp after it differs from run to run.
    if (entry.path().filename().string().rfind("custom.dat.corrupt-", 0) == 0) {
      ++aside;
      EXPECT_EQ(garbage.size(), std::filesystem::file_size(entry.path()));
    }
  }
  EXPECT_EQ(1, aside);
  env_.AnswerDownload({Group("900", "", 0, 0), Group("901", "A", 1)}, {Item(901, 0, L"000001")});
  EXPECT_EQ(1, env_.center->IsInZxg(0, L"000001", GroupIdOf(L"A")));
}

// A file another process held locked for longer than SQLite's wait failed
// the watchlist for the session; it is tried again until the lock goes.
TEST_F(ZxgCenterTest, ALockedFileIsTriedAgainUntilTheLockGoes) {
  SignInAlice();
  const std::wstring path = env_.db();
  env_.center->Exit();
  SQLite3DB holder;
  holder.open(path.c_str());
  holder.execDML("begin exclusive transaction;");
  // The lock is let go from a second thread because this one is inside SignIn meanwhile.
  std::thread release([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    holder.execDML("commit transaction;");
    holder.close();
  });
  const auto start = std::chrono::steady_clock::now();
  // EXPECT and not ASSERT: leaving the test before the join would destroy a running std::thread,
  // which ends the program.
  EXPECT_TRUE(env_.SignIn(L"alice"));
  release.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
  EXPECT_TRUE(env_.center->ready()) << "not failed for the session";
  EXPECT_FALSE(env_.center->loading());
}

TEST_F(ZxgCenterTest, FailedLocalFirstDeleteDownloadsTheWatchlistAgain) {
  SignInAlice();
  const int a = GroupIdOf(L"A");
  // This delete changes the local list first and asks the server afterwards, so the stock is gone
  // while the request is still unanswered.
  ASSERT_EQ(0, env_.center->DelFromPlateBatch({ZxgStockRecord(0, L"000001", 0.0)}, a));
  EXPECT_EQ(0, env_.center->IsInZxg(0, L"000001", a));
  const SentRequest* del = env_.transport.Last("delete_from_group");
  ASSERT_NE(nullptr, del);
  const size_t groups_before = env_.transport.Of("groups").size();
  data_wapi_signal::EditZxgGroupRsp rsp;
  // The answer carries the request it belongs to, by which the centre can match it.
  rsp.request = del->group;
  rsp.statusText = L"500";
  env_.center->OnEditZxgGroupRsp(0, rsp);
  // The local list has run ahead of a server that refused, so the whole watchlist is fetched
  // again, groups first.
  EXPECT_EQ(groups_before + 1, env_.transport.Of("groups").size());
}

TEST_F(ZxgCenterTest, DeleteRemovesFromEveryGroupOnlyOnStatusOne) {
  SignInAlice();
  const int a = GroupIdOf(L"A");
  // Puts 600000 into A as well, so that the delete has two groups to clear.
  env_.center->CopyZXGToPlateBatch({ZxgStockRecord(1, L"600000", 0.0)}, a);
  AckAdd();
  ASSERT_EQ(1, env_.center->IsInZxg(1, L"600000", a));
  env_.center->DelFromZxg(1, L"600000", a);
  // The call reports success (1) but the status is not "1", so nothing may be removed.
  auto refused = UpdateAnswer(*env_.transport.Last("delete"), L"400003");
  env_.center->OnDeleteZxgRsp(1, refused);
  EXPECT_EQ(1, env_.center->IsInZxg(1, L"600000", 0));
  env_.center->DelFromZxg(1, L"600000", a);
  auto ok = UpdateAnswer(*env_.transport.Last("delete"), L"1");
  env_.center->OnDeleteZxgRsp(1, ok);
  EXPECT_EQ(0, env_.center->IsInZxg(1, L"600000", 0));
  EXPECT_EQ(0, env_.center->IsInZxg(1, L"600000", a));
  EXPECT_EQ(0, env_.center->IsInZxg(1, L"600000", -1));
}

TEST_F(ZxgCenterTest, MoveAnswerMovesBothGroupsInOneTransaction) {
  SignInAlice();
  const int a = GroupIdOf(L"A");
  // The target group comes before the source: |a| becomes add_id 901 and 0 becomes del_id 900.
  ASSERT_EQ(0, env_.center->MoveZXGToPlateBatch({ZxgStockRecord(1, L"600000", 0.0)}, a, 0));
  const SentRequest* move = env_.transport.Last("move");
  ASSERT_NE(nullptr, move);
  EXPECT_EQ(L"600000.XSHG", move->stocks);
  EXPECT_EQ(L"900", move->del_id);
  EXPECT_EQ(L"901", move->add_id);
  data_wapi_signal::MoveZxgStockBetweenGroupsRsp rsp;
  rsp.request = move->plain;
  env_.center->OnMoveZxgStockBetweenGroupsRsp(1, rsp);
  EXPECT_EQ(0, env_.center->IsInZxg(1, L"600000", 0));
  EXPECT_EQ(1, env_.center->IsInZxg(1, L"600000", a));
}

TEST_F(ZxgCenterTest, BatchLimitsAndMarketsWithoutSuffix) {
  SignInAlice();
  // The same stock 51 times: the limit counts entries, not different stocks. 51 are refused with 7
  // and nothing is sent; 50 go out as one request.
  std::vector<ZxgCodeEntry> many(51, ZxgCodeEntry{1, "600000"});
  EXPECT_EQ(7, env_.center->DelFromZxgBatchEx(many, 0));
  EXPECT_TRUE(env_.transport.Of("delete").empty());
  many.resize(50);
  EXPECT_EQ(0, env_.center->DelFromZxgBatchEx(many, 0));
  EXPECT_EQ(1u, env_.transport.Of("delete").size());
  const size_t moves = env_.transport.Of("move").size();
  // One stock without a suffix holds back the whole move, unlike an add, which leaves such a stock
  // out and sends the rest.
  env_.center->MoveZXGToPlateBatch({ZxgStockRecord(1, L"600000", 0), ZxgStockRecord(2, L"1", 0)}, 1,
                                   0);
  EXPECT_EQ(moves, env_.transport.Of("move").size());
}

TEST_F(ZxgCenterTest, MarketCodeAnswersDownloadOnceForAReadyAccount) {
  ASSERT_TRUE(env_.SignIn(L"alice"));
  // The group download is still pending: the answer adds nothing.
  env_.center->OnRegCodes();
  EXPECT_TRUE(env_.transport.Of("list").empty());
  env_.AnswerDownload({Group("900", "", 0, 0)}, {});
  env_.center->OnRegCodes();
  env_.center->OnRegCodes();
  // One list request belongs to the download answered above and one to the first of the two calls.
  // The second call finds that one pending and sends nothing.
  EXPECT_EQ(2u, env_.transport.Of("list").size());
}

TEST_F(ZxgCenterTest, GroupOperationsKeepTheTableAndTheListInStep) {
  SignInAlice();
  const int id = env_.center->GetNextPlateId();
  // The quote in the name tests the escaping here too. A new group goes to the end of the list.
  env_.center->AddPlate(id, L"C'", "");
  EXPECT_EQ(L"C'", env_.center->plate_list.back().name);
  env_.center->ModifyPlateName(id, L"D");
  EXPECT_EQ(L"D", env_.center->GetPlateName(id));
  const int a = GroupIdOf(L"A");
  // Puts the new group in A's place, index 1, right behind the default group.
  env_.center->InsertPlatePosition(a, id);
  EXPECT_EQ(id, env_.center->plate_list[1].id);
  env_.center->DeletePlate(a);
  EXPECT_EQ(-1, GroupIdOf(L"A"));
  // 000001 was in A alone, so deleting the group must take its rows along.
  EXPECT_EQ(0, env_.center->IsInZxg(0, L"000001", -1));
  EXPECT_EQ(L"", env_.center->GetPlateName(77));
}

}  // namespace
