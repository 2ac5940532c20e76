/*
 * Drives the process-wide GlobalDataMgr by hand: a test sets the seams it needs, feeds in signals
 * or answers and moves a test clock, and Answers records what comes out on the shared signals.
 * Delayed work runs when Advance has moved the clock and drained the UI loop, so the delays cost
 * no real time. The manager outlives each test together with its tables, and its MD5 file stays on
 * disk. A test therefore writes the entries it depends on or compares with a count taken at its
 * start.
 */
#include "app/data_files/global_data_mgr.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "app/data_center_adapter/tests/backbone_test_env.h"
#include "base/app_loops.h"
#include "base/logic_thread.h"
#include "base/message_loop.h"
#include "base/tests/async_test_util.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"

namespace data_center {
namespace {

// Collects the answers emitted on the shared signals. Being a has_slots, it drops its connections
// when the fixture is destroyed, so a later test's signals do not reach a dead object.
class Answers : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void OnPwd(int ok, data_wapi_signal::PwdLoginRsp& rsp) {
    pwd.push_back({ok, rsp.timedOut, rsp.success, rsp.request.requestId});
  }
  void OnSim(int ok, data_wapi_signal::GetSimulatedTradeUserInfoRsp& rsp) {
    // This answer is matched without a request id, so success and id get fixed fillers; the tests
    // look only at how many arrived.
    sim.push_back({ok, rsp.timedOut != 0, false, 0});
  }
  void OnCodes(const structs::RegCodes_ans& ans,
               const structs::RegCodes_req& req,
               const structs::ResultMsg& msg) {
    ++codes;
    last_codes = ans;
    last_codes_req = req;
    last_codes_msg = msg;
  }
  struct Got {
    int ok;
    bool timeout;
    bool success;
    int64_t id;
  };
  std::vector<Got> pwd;
  std::vector<Got> sim;
  int codes = 0;
  structs::RegCodes_ans last_codes;
  structs::RegCodes_req last_codes_req;
  structs::ResultMsg last_codes_msg;
};

// A UI loop on the test clock, published as the program's loops.
class GlobalDataMgrTest : public ::testing::Test {
 protected:
  // Runs before each test on the same manager, while the clock, loop, logic thread and Answers are
  // new. The loops are published before Init, so the manager finds them from its first call on.
  void SetUp() override {
    ASSERT_TRUE(logic_.Start());
    loop_ =
        std::make_unique<async_task::MessageLoop>(async_task::MessageLoop::TYPE_DEFAULT, &clock_);
    AppLoops::Publish(loop_.get(), logic_.message_loop_proxy());
    mgr_ = GlobalDataMgr::GetInstance();
    mgr_->Init();
    data_wapi_signal::GetLoginSignals().sigPwdLogin.connect(&answers_, &Answers::OnPwd);
    data_wapi_signal::GetSimulatedTradeUserInfoSignal().connect(&answers_, &Answers::OnSim);
    DataCenterSignals::GetInstance()->regCodes.connect(&answers_, &Answers::OnCodes);
  }
  // Work already due is drained while the loop is still published. The loop is then unpublished
  // before it is destroyed, so AppLoops holds no dangling pointer. The seams go back to their
  // defaults because the manager keeps them past the test, and their lambdas capture locals of the
  // test body by reference.
  void TearDown() override {
    async_test::RunUntilIdle(loop_.get());
    AppLoops::Clear();
    loop_.reset();
    logic_.Stop();
    mgr_->SetFileRequester(nullptr);
    mgr_->SetDownloader(nullptr);
    mgr_->SetReloader(nullptr);
  }
  // Moving the clock runs nothing by itself; the drain afterwards runs the tasks that have become
  // due.
  void Advance(int64_t ms) {
    clock_.AdvanceMs(ms);
    async_test::RunUntilIdle(loop_.get());
  }
  // The name is appended directly, so temp_dir() has to end in a separator for the file to land
  // inside the folder.
  void WriteTemp(const std::wstring& name, const std::string& bytes) {
    std::filesystem::create_directories(sysapi::NativePath(mgr_->temp_dir()));
    std::ofstream(sysapi::NativePath(mgr_->temp_dir() + name), std::ios::binary) << bytes;
  }

  async_test::TestClock clock_;
  CLogicThread logic_;
  std::unique_ptr<async_task::MessageLoop> loop_;
  GlobalDataMgr* mgr_ = nullptr;
  Answers answers_;
};

// Fallbacks used to carry the success flag, run on the logic thread and
// fire even after the real answer.
TEST_F(GlobalDataMgrTest, FallbackIsAFailureOnTheUiLoopAfterItsDelay) {
  HttpRequestInfo req;
  req.requestId = 42;
  mgr_->PostPwdLoginTimeout(req);
  // One millisecond short of the delay, at 9999 ms, nothing may have fired; the next step reaches
  // 10000 ms exactly.
  Advance(GlobalDataMgr::kLoginTimeoutMs - 1);
  EXPECT_TRUE(answers_.pwd.empty());
  Advance(1);
  ASSERT_EQ(answers_.pwd.size(), 1u);
  EXPECT_EQ(answers_.pwd[0].ok, 0);
  EXPECT_TRUE(answers_.pwd[0].timeout);
  EXPECT_FALSE(answers_.pwd[0].success);
  EXPECT_EQ(answers_.pwd[0].id, 42);
}

// A cancellation has to match both the kind of request and, for logins, the request id. Of three
// pending fallbacks, the real answers remove login 1 and the simulated-trade one, which leaves
// login 2.
TEST_F(GlobalDataMgrTest, RealAnswerCancelsItsFallbackOnly) {
  HttpRequestInfo first, second;
  first.requestId = 1;
  second.requestId = 2;
  mgr_->PostPwdLoginTimeout(first);
  mgr_->PostPwdLoginTimeout(second);
  mgr_->PostSimTradeUserInfoTimeout();
  data_wapi_signal::PwdLoginRsp real;
  real.request = first;
  real.success = true;
  data_wapi_signal::GetLoginSignals().sigPwdLogin(1, real);
  data_wapi_signal::GetSimulatedTradeUserInfoRsp sim;
  data_wapi_signal::GetSimulatedTradeUserInfoSignal()(1, sim);
  // Ten seconds also covers the 3 s simulated-trade delay, so a fallback that was not cancelled
  // would show up as a second entry in sim.
  Advance(GlobalDataMgr::kLoginTimeoutMs);
  // The real answer of request 1, then only the fallback of request 2.
  ASSERT_EQ(answers_.pwd.size(), 2u);
  EXPECT_FALSE(answers_.pwd[0].timeout);
  EXPECT_EQ(answers_.pwd[1].id, 2);
  EXPECT_TRUE(answers_.pwd[1].timeout);
  EXPECT_EQ(answers_.sim.size(), 1u);  // The real one; its fallback was cancelled.
  EXPECT_EQ(mgr_->pending_fallback_count(), 0u);
}

// Without a loop nothing could ever run or erase the fallback, so it must not be entered in the
// table, where it would stay pending in the manager after this test.
TEST_F(GlobalDataMgrTest, NoFallbackWithoutUiLoop) {
  AppLoops::Clear();
  mgr_->PostPwdLoginTimeout(HttpRequestInfo());
  EXPECT_EQ(mgr_->pending_fallback_count(), 0u);
  AppLoops::Publish(loop_.get(), logic_.message_loop_proxy());
}

TEST_F(GlobalDataMgrTest, ConnectStartsTheCheckFiveSecondsLater) {
  std::vector<std::string> asked;
  mgr_->SetFileRequester(
      [&](const std::string& name, const std::string&, int32_t pos, int32_t len, int32_t* id) {
        // The name is stored before the id is formed, so the first request gets 701 and the second
        // 702.
        asked.push_back(name);
        EXPECT_EQ(pos, 0);
        EXPECT_EQ(len, GlobalDataMgr::kPieceLength);
        *id = 700 + static_cast<int32_t>(asked.size());
        return true;
      });
  structs::NetStatus up;
  up.state = structs::NET_STATE_CONNECTED;
  mgr_->GetNetStatusHandleData(up);
  // A second connection soon after (a move to another server) makes no
  // second, overlapping download of the list.
  Advance(100);
  mgr_->GetNetStatusHandleData(up);
  // The clock now stands at 100 + 4899 = 4999 ms after the first connection, so the check is still
  // 1 ms away.
  Advance(GlobalDataMgr::kUpdateDelayMs - 101);
  EXPECT_TRUE(asked.empty());
  Advance(1);
  EXPECT_EQ(asked, (std::vector<std::string>{"data_file_list.xml"}));
  // A check posted by the second connection would have been due at 5100 ms; running on to 10000 ms
  // shows there was none.
  Advance(GlobalDataMgr::kUpdateDelayMs);
  EXPECT_EQ(asked.size(), 1u);
  // A second cycle before the answer: the first answer is ignored.
  mgr_->StartUpdating();
  // Request 702 has taken the place of 701 in the table, so the answer with id 701 below finds no
  // entry and must leave 702 waiting.
  EXPECT_EQ(mgr_->pending_count(), 1u);
  structs::GetFile_ans ans;
  structs::ResultMsg msg;
  msg.reqId = 701;
  mgr_->GetFileHandleData(ans, structs::GetFile_req(), msg);
  EXPECT_EQ(mgr_->pending_count(), 1u);
  // Only the connected state starts a check. The count stays at the two requests already made.
  structs::NetStatus connecting;
  connecting.state = structs::NET_STATE_CONNECTING;
  mgr_->GetNetStatusHandleData(connecting);
  Advance(GlobalDataMgr::kUpdateDelayMs);
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(GlobalDataMgrTest, ListCheckPicksChangedAndMissingKnownFiles) {
  const std::wstring md5_file = mgr_->md5_file();
  std::filesystem::create_directories(
      std::filesystem::path(sysapi::NativePath(md5_file)).parent_path());
  // All three files have a recorded MD5, but only two get a local copy below. SecurityInfo.dat.gz
  // must be absent from the temp folder, since its MD5 matches the list and the missing copy is
  // the sole reason to fetch it.
  sysapi::WritePrivateProfileStringW(L"SecurityInfo.dat.gz", L"md5", L"aaa", md5_file.c_str());
  sysapi::WritePrivateProfileStringW(L"stat_summary.dat.gz", L"md5", L"bbb", md5_file.c_str());
  sysapi::WritePrivateProfileStringW(L"ShareChgInfo.dat.gz", L"md5", L"ccc", md5_file.c_str());
  WriteTemp(L"stat_summary.dat.gz", "x");
  WriteTemp(L"ShareChgInfo.dat.gz", "x");
  mgr_->SetFileRequester([](const std::string&, const std::string&, int32_t, int32_t, int32_t* id) {
    *id = 9001;
    return true;
  });
  data_wapi::DataFileList handed;
  mgr_->SetDownloader([&](const data_wapi::DataFileList& list) { handed = list; });
  const std::string xml =
      "<FileList>"
      "<FileInfo><ID>aaa</ID><Name>SecurityInfo.dat.gz</Name><URL>u1</URL></FileInfo>"  // missing
                                                                                        // copy
      "<FileInfo><ID>bbb</ID><Name>stat_summary.dat.gz</Name><URL>u2</URL></FileInfo>"  // current
      "<FileInfo><ID>new</ID><Name>ShareChgInfo.dat.gz</Name><URL>u3</URL></FileInfo>"  // changed
      "<FileInfo><ID>zzz</ID><Name>unknown.dat.gz</Name><URL>u4</URL></FileInfo>"       // not known
      "<FileInfo><Name>harbor_right_factor.dat.gz</Name></FileInfo>"  // no ID, none recorded
      "</FileList>";
  mgr_->GetNetStatusHandleData(structs::NetStatus{structs::NET_STATE_CONNECTED, "", ""});
  // Called directly, so the check does not have to wait out the 5 s delay. Its request gets id
  // 9001, which the answer below must carry to be accepted.
  mgr_->StartUpdating();
  structs::GetFile_ans ans;
  ans.vBuf.assign(xml.begin(), xml.end());
  structs::ResultMsg msg;
  msg.reqId = 9001;
  mgr_->GetFileHandleData(ans, structs::GetFile_req(), msg);
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed.count(L"SecurityInfo.dat.gz"), 1u);
  EXPECT_EQ(handed[L"ShareChgInfo.dat.gz"].ID, L"new");
  EXPECT_EQ(handed[L"ShareChgInfo.dat.gz"].URL, L"u3");
}

// An MD5 used to be recorded even when the reload of that file failed, so
// the broken copy was never fetched again.
TEST_F(GlobalDataMgrTest, Md5IsRecordedOnlyForFilesReloadedSuccessfully) {
  // The overall result is false although one file succeeded, which shows that the manager goes by
  // the result of each file.
  mgr_->SetReloader([](const std::vector<std::string>& names, std::vector<FileImportResult>* out) {
    for (const std::string& n : names)
      out->push_back({n, n != "stat_summary.dat.gz"});
    return false;
  });
  // Compared as a difference, so that announcements made before this point do not matter.
  const int codes_before = answers_.codes;
  mgr_->OnFilesDownloaded(1, {{L"SecurityInfo.dat.gz", L"m1"}, {L"stat_summary.dat.gz", L"m2"}});
  wchar_t buf[260] = {};
  sysapi::GetPrivateProfileStringW(L"SecurityInfo.dat.gz", L"md5", L"", buf, 260,
                                   mgr_->md5_file().c_str());
  EXPECT_STREQ(buf, L"m1");
  // The entry may be absent or left over from another test, so the check is only that m2 was not
  // written; the default "old" covers the absent case.
  sysapi::GetPrivateProfileStringW(L"stat_summary.dat.gz", L"md5", L"old", buf, 260,
                                   mgr_->md5_file().c_str());
  EXPECT_STRNE(buf, L"m2");
  EXPECT_EQ(answers_.codes, codes_before + 1);  // The security list was renewed.
  // The announcement: every market (-1), the whole table, no entries.
  EXPECT_EQ(answers_.last_codes.market, -1);
  EXPECT_EQ(answers_.last_codes.fullFlag, 1);
  EXPECT_TRUE(answers_.last_codes.checkCode.empty());
  EXPECT_TRUE(answers_.last_codes.codes.empty());
  EXPECT_EQ(answers_.last_codes_req.market, -1);
  EXPECT_EQ(answers_.last_codes_msg.code, 0);
  // With no files there is nothing to reload, so no further announcement may follow.
  mgr_->OnFilesDownloaded(1, {});
  EXPECT_EQ(answers_.codes, codes_before + 1);
}

TEST_F(GlobalDataMgrTest, FileRequestRecordCarriesNamePositionCheckAndPieceLength) {
  struct Case {
    const char* label;
    const char* name;
    const char* check;
    int32_t pos;
  };
  // The second position is 2 * 20480 = 40960, the start of the third piece.
  const Case kCases[] = {{"list", "data_file_list.xml", "", 0},
                         {"piece", "SecurityInfo.dat.gz", "c1", 40960}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::string asked_name;
    // Starts at -1 so that position 0 in the first case proves the requester was called.
    int32_t asked_pos = -1;
    mgr_->SetFileRequester(
        [&](const std::string& name, const std::string&, int32_t pos, int32_t, int32_t* id) {
          asked_name = name;
          asked_pos = pos;
          *id = 31;
          return true;
        });
    int32_t id = 0;
    structs::GetFile_req req;
    // A caller's old value must not survive: GetFile has to reset the flag to 0.
    req.flag = 9;
    ASSERT_TRUE(mgr_->GetFile(c.name, c.check, c.pos, &id, &req));
    EXPECT_EQ(id, 31);
    EXPECT_EQ(asked_name, c.name);
    EXPECT_EQ(asked_pos, c.pos);
    EXPECT_EQ(req.sFileName, c.name);
    EXPECT_EQ(req.sCheckSum, c.check);
    EXPECT_EQ(req.iPos, c.pos);
    EXPECT_EQ(req.iLen, GlobalDataMgr::kPieceLength);
    EXPECT_EQ(req.flag, 0);
  }
}

// Without a seam the request goes through the data center's HQ_GetFile,
// which refuses while the quote connection is down.
TEST_F(GlobalDataMgrTest, FileRequestFailsWhileTheQuoteConnectionIsDown) {
  mgr_->SetFileRequester(nullptr);
  // Starts at 5, so -1 proves that a refused request overwrites the id. The record is filled in
  // all the same.
  int32_t id = 5;
  structs::GetFile_req req;
  EXPECT_FALSE(mgr_->GetFile("data_file_list.xml", "", 0, &id, &req));
  EXPECT_EQ(id, -1);
  EXPECT_EQ(req.sFileName, "data_file_list.xml");
}

// Joined to the temp folder, "../escape.xml" would land in its parent, and an empty name would
// denote the folder itself. Both are refused, while a plain name is written.
TEST_F(GlobalDataMgrTest, ServerFileNameCannotLeaveTheTempFolder) {
  EXPECT_FALSE(mgr_->UpdateFile(L"../escape.xml", {1, 2}));
  EXPECT_FALSE(mgr_->UpdateFile(L"", {1}));
  EXPECT_TRUE(mgr_->UpdateFile(L"ok.xml", {1}));
}

}  // namespace
}  // namespace data_center
