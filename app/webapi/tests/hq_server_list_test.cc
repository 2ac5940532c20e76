// The quote-line group file against the local web-API server: the reader's
// table of group files, a failed download, and the logic loop the answer
// arrives on.
#include <gtest/gtest.h>

#include <json/value.h>
#include <stdlib.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/app_loops.h"
#include "base/tests/scoped_temp_dir.h"
#include "platform/duikit/duilib.h"

namespace {

using wapi_test::Peers;
using Groups = std::vector<std::pair<std::wstring, std::wstring>>;

// The URL template loaded in SetUp has to resolve to this path, with the file name in place of
// $FILENAME$; otherwise the download does not meet the fixture that Serve installs.
constexpr char kRoute[] = "/IDR_URL_HQ_SERVER_FILE/harbor_idc_svr.pc.ini";

// Keeps the latest answer and counts arrivals, so the test thread can wait for one that comes in
// on the logic loop.
class Catch : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // Everything is written under one hold of the lock. Once count() has shown the higher number,
  // Fetch can read the other fields without locking, as long as no further answer is on its way.
  void On(int flag, const data_wapi_signal::GetHqServerListRsp& rsp) {
    std::lock_guard<std::mutex> hold(lock_);
    flag_ = flag;
    rsp_ = rsp;
    ui_thread_ = data_center::AppLoops::OnUiThread();
    ++count_;
  }
  size_t count() {
    std::lock_guard<std::mutex> hold(lock_);
    return count_;
  }
  // Starts at a value that is neither success (1) nor failure (0).
  int flag_ = -1;
  data_wapi_signal::GetHqServerListRsp rsp_;
  bool ui_thread_ = true;

 private:
  std::mutex lock_;
  size_t count_ = 0;
};

class HqServerListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    // The group file is downloaded into the user's data folder: one of the
    // test's own, so test programs running side by side never share it.
    ASSERT_FALSE(data_dir_.path().empty());
    // Copied into old_ before setenv, which may invalidate the pointer getenv returned. had_old_
    // keeps an unset variable apart from an empty one, so TearDown can restore either.
    const char* old = std::getenv("VSKA_USER_DATA_DIR");
    had_old_ = old != nullptr;
    old_ = had_old_ ? old : "";
    setenv("VSKA_USER_DATA_DIR", data_dir_.path().c_str(), 1);
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(
        L"<Language><Text id=\"IDR_URL_HQ_SERVER_FILE\" "
        L"value=\"https://#DOMAINNAME#/IDR_URL_HQ_SERVER_FILE/$FILENAME$\"/></Language>");
    data_wapi_signal::GetCommonSignals().sigGetHqServerList.connect(&catch_, &Catch::On);
  }
  void TearDown() override {
    data_wapi_signal::GetCommonSignals().sigGetHqServerList.disconnect(&catch_);
    wapi_test::ResetPeers();
    if (had_old_)
      setenv("VSKA_USER_DATA_DIR", old_.c_str(), 1);
    else
      unsetenv("VSKA_USER_DATA_DIR");
  }
  // Resets the server before installing the reply, so one fixture is in force at a time; if the
  // reset fails, the order is not sent and the result is false.
  bool Serve(int http_status, const std::string& text) {
    Json::Value fixture;
    fixture["status"] = http_status;
    // The group file as a UTF-8 file with its byte-order mark.
    fixture["body_text"] = "\xef\xbb\xbf" + text;
    Json::Value order;
    order["route"] = kRoute;
    order["inline"] = fixture;
    return Peers().sim->Reset() && Peers().sim->Control(order);
  }
  Groups Fetch(int* flag) {
    // Read before the request goes out: an answer that came in between would otherwise be counted
    // already, and the wait would miss it.
    const size_t before = catch_.count();
    const int64_t id = DataWapi::GetInstance()->GetHqServerList();
    EXPECT_TRUE(loops_.RunUntil([&] { return catch_.count() > before; }));
    EXPECT_EQ(id, catch_.rsp_.request.requestId);
    EXPECT_FALSE(catch_.ui_thread_) << "the answer is the logic loop's";
    *flag = catch_.flag_;
    Groups out;
    for (const auto& g : catch_.rsp_.groups)
      out.emplace_back(g.groupKey, g.name);
    return out;
  }

  base_test::ScopedTempDir data_dir_{"vska_hq_lines_"};
  bool had_old_ = false;
  std::string old_;
  wapi_test::AppLoopsEnv loops_;
  Catch catch_;
};

TEST_F(HqServerListTest, GroupFileReaderTable) {
  struct Case {
    const char* name;
    const char* file;
    Groups groups;
  };
  // The first case lists [lt] before [dx] and still expects dx, lt: the order comes from group_0
  // to group_2, not from the sections. A file that yields no groups still gives flag 1.
  const Case kCases[] = {
      {"groups in number order, an empty key skipped",
       "[ServerGroups]\ngroup_count=3\ngroup_0=dx\ngroup_1=\ngroup_2=lt\n"
       "[lt]\nname=联通线路\n[dx]\nname=电信线路\n",
       {{L"dx", L"电信线路"}, {L"lt", L"联通线路"}}},
      {"a group without a name is listed",
       "[ServerGroups]\ngroup_count=1\ngroup_0=yd\n",
       {{L"yd", L""}}},
      {"more groups counted than keys",
       "[ServerGroups]\ngroup_count=4\ngroup_0=dx\n[dx]\nname=电信线路\n",
       {{L"dx", L"电信线路"}}},
      {"no group section", "[Other]\ngroup_count=2\ngroup_0=dx\n", {}},
      {"a count of zero or less", "[ServerGroups]\ngroup_count=-1\ngroup_0=dx\n", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Serve(200, c.file));
    int flag = -1;
    EXPECT_EQ(c.groups, Fetch(&flag));
    EXPECT_EQ(1, flag);
  }
}

TEST_F(HqServerListTest, AFailedDownloadGivesNoGroups) {
  // A good download first leaves one group behind, so the empty result after the 404 shows that
  // nothing of it was reused.
  ASSERT_TRUE(Serve(200, "[ServerGroups]\ngroup_count=1\ngroup_0=dx\n"));
  int flag = -1;
  ASSERT_EQ(1u, Fetch(&flag).size());
  ASSERT_TRUE(Serve(404, "missing"));
  EXPECT_TRUE(Fetch(&flag).empty()) << "the previous file is not read again";
  EXPECT_EQ(0, flag);
}

}  // namespace
