// The sector-positioning data: the change files' records, the day file's
// download and its fallback to live quotes and back, the history days, the
// watch list of the hot-sector groups and the one answer connection of the
// live mode over reconnects.
#include "app/panels/sector_tools/kawei_controller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "app/store/hot_sector_data.h"
#include "app/webapi/data_wapi.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace structs = data_center::structs;

// Builds one record of the change file: six 32-bit integers, low byte first, 24 bytes in all.
std::string Record(int32_t id, int32_t date, int32_t a, int32_t b, int32_t c, int32_t d) {
  std::string out;
  for (int32_t v : {id, date, a, b, c, d}) {
    // Shifting the unsigned form keeps negative values well defined: -200 becomes 0xFFFFFF38 and
    // is written as 38 FF FF FF.
    const uint32_t u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k)
      out.push_back(static_cast<char>(u >> (8 * k) & 0xFF));
  }
  return out;
}

class FileServices : public sector_test::FakeServices {
 public:
  // Records the request and hands out an id but fetches nothing. The download stays open until a
  // test answers it through the signal.
  int64_t RequestStaticFile(const std::wstring& name, const std::wstring& path) override {
    files.push_back(name);
    paths.push_back(path);
    return ++web_ids;
  }
  std::vector<std::wstring> files;
  std::vector<std::wstring> paths;
};

class Handler : public IHsToolKaWeiHandle {
 public:
  void OnKaWeiData(const std::vector<KaWeiValue>& e) override {
    ++calls;
    last = e;
  }
  bool IsPanelVisible() override { return visible; }
  int calls = 0;
  bool visible = true;
  std::vector<KaWeiValue> last;
};

class KaWeiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is a process-wide singleton, so history or groups left by another test would
    // otherwise leak into this one.
    data_center::HotSectorData::GetInstance()->Clear();
    const char* tmp = std::getenv("TMPDIR");
    dir_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/kawei_test_XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, which is why it gets the string's own buffer.
    // Afterwards dir_ holds the real directory name.
    ASSERT_NE(nullptr, mkdtemp(dir_.data()));
    controller_.set_handler(&handler_);
  }
  void TearDown() override {
    // The file goes first because a directory can be removed only when it is empty. A test that
    // wrote no file makes this call fail harmlessly.
    std::remove(File().c_str());
    std::remove(dir_.c_str());
    data_center::HotSectorData::GetInstance()->Clear();
  }
  std::string File() const { return dir_ + "/HotSector_PxChgRatio.dat"; }
  // Answers the latest download with |bytes| written (ok 1) or a failure.
  void AnswerDownload(int ok, const std::string& bytes = "") {
    if (ok == 1) {
      // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and
      // the file is closed before anyone reads it.
      std::ofstream(File(), std::ios::binary) << bytes;
    }
    data_wapi_signal::HttpRequestFileRsp rsp;
    rsp.request.requestId = controller_.download_id();
    rsp.request.localPath = sysapi::Utf8ToWide(File());
    data_wapi_signal::GetCommonSignals().sigGetSingleFile(ok, rsp);
  }
  // The answer is left empty on purpose: it acts as a trigger, and the values handed on come from
  // the quotes set in the fake services.
  void Push() {
    structs::RegType2StockSimple_ans ans;
    structs::RegType2StockSimple_req req;
    structs::ResultMsg ok;
    data_center::DataCenterSignals::GetInstance()->type2StockSimple(ans, req, ok);
  }
  void Net(int state) {
    structs::NetStatus s;
    s.state = state;
    data_center::DataCenterSignals::GetInstance()->netStatus(s);
  }

  // Services and handler are declared before the controller, so both still exist while the
  // controller is being destroyed.
  FileServices services_;
  Handler handler_;
  CHsToolKaWeiController controller_;
  std::string dir_;
};

TEST(HotSectorChangesTest, WholeRecordsAreReadAndTheRestIsACut) {
  // The leading digit of an id selects the market and the other six form the code: 100000001 is
  // 000001 in market 1, 200399006 is 399006 in market 0. Values are stored times 10000, so 12345
  // reads as 1.2345.
  const std::string two =
      Record(100000001, 20240105, 12345, -200, 0, 7) + Record(200399006, 20240105, 1, 2, 3, -12345);
  struct Case {
    std::string bytes;
    size_t records;
    bool whole;
  } cases[] = {{two, 2, true}, {two + "x", 2, false}, {two.substr(0, 30), 1, false}, {"", 0, true}};
  for (const Case& c : cases) {
    std::vector<data_center::HotSectorChange> out;
    // A cut is reported by the return value, yet the whole records before it are kept. Thirty
    // bytes hold one record of 24 and a rest of 6.
    EXPECT_EQ(c.whole, data_center::ReadHotSectorChanges(c.bytes, &out)) << c.bytes.size();
    EXPECT_EQ(c.records, out.size()) << c.bytes.size();
  }
  std::vector<data_center::HotSectorChange> out;
  data_center::ReadHotSectorChanges(two, &out);
  EXPECT_EQ(1, out[0].market);
  EXPECT_EQ("000001", out[0].code);
  EXPECT_DOUBLE_EQ(1.2345, out[0].values[0]);
  EXPECT_DOUBLE_EQ(-0.02, out[0].values[1]);
  EXPECT_EQ(0, out[1].market);
  EXPECT_EQ("399006", out[1].code);
  EXPECT_DOUBLE_EQ(-1.2345, out[1].values[3]);
}

TEST_F(KaWeiTest, NoFileValueOrNoFileGoesLiveAndAGoodFileEndsIt) {
  services_.Quote(1, "000001", 3000.0, 15.0, 0.5).volume = 1;
  const std::string good = Record(100000001, 20240105, 5, 6, 7, 12345);
  struct Case {
    int ok;
    std::string bytes;
  } faults[] = {{0, ""},                                       // 404
                {1, Record(100000001, 20240105, 1, 2, 3, 0)},  // window 3 holds 0
                {1, good + "abc"},                             // cut
                {1, ""}};                                      // empty
  for (const Case& f : faults) {
    // Choosing the day again starts a new download even while live mode runs, so each fault is met
    // in turn.
    controller_.SetDateAndPeriod(CHsToolKaWeiController::kToday, 3);
    ASSERT_NE(0, controller_.download_id());
    EXPECT_EQ(CHsToolKaWeiController::kDayFile, services_.files.back());
    AnswerDownload(f.ok, f.bytes);
    EXPECT_TRUE(controller_.live()) << f.bytes.size();
    EXPECT_TRUE(controller_.started());
  }
  // One registration of the three lists for all the faults.
  EXPECT_EQ(3u, services_.list_requests.size());
  handler_.calls = 0;
  Push();
  EXPECT_EQ(1, handler_.calls);
  ASSERT_EQ(1u, handler_.last.size());
  EXPECT_DOUBLE_EQ(0.5, handler_.last[0].value);
  // An answer of an older download changes nothing; the good file ends live
  // mode and cancels the lists.
  data_wapi_signal::HttpRequestFileRsp old;
  old.request.requestId = 1;
  data_wapi_signal::GetCommonSignals().sigGetSingleFile(0, old);
  controller_.SetDateAndPeriod(CHsToolKaWeiController::kToday, 3);
  AnswerDownload(1, good);
  EXPECT_FALSE(controller_.live());
  EXPECT_FALSE(controller_.started());
  // Three registrations and three cancels.
  EXPECT_EQ(6u, services_.list_requests.size());
  EXPECT_EQ(structs::E_HQ_PUSH_CANCEL, services_.list_requests.back().ePushFlag);
  ASSERT_EQ(1u, handler_.last.size());
  EXPECT_DOUBLE_EQ(1.2345, handler_.last[0].value);
  const int calls = handler_.calls;
  // Once the file has taken over, a push no longer reaches the handler.
  Push();
  EXPECT_EQ(calls, handler_.calls);
}

TEST_F(KaWeiTest, ReconnectsKeepOneAnswerConnection) {
  services_.Quote(1, "000001", 3000.0, 15.0, 0.5).volume = 1;
  controller_.SetDateAndPeriod(CHsToolKaWeiController::kToday, 0);
  AnswerDownload(0);
  for (int i = 0; i < 3; ++i) {
    Net(structs::NET_STATE_DISCONNECTED);
    EXPECT_FALSE(controller_.started());
    Net(structs::NET_STATE_CONNECTED);
    EXPECT_TRUE(controller_.started());
  }
  handler_.calls = 0;
  Push();
  // If each reconnection added another connection beside the first, this single push would call
  // the handler four times.
  EXPECT_EQ(1, handler_.calls);
  // A price of 0 (or nearly) leaves the security out; no entry, no call.
  services_.Quote(1, "000001", 0.0000005, 0, 0);
  Push();
  EXPECT_EQ(1, handler_.calls);
}

TEST_F(KaWeiTest, HistoryDaysAndTheWatchListOfTheGroups) {
  std::map<int32_t, std::vector<data_center::HotSectorChange>> history;
  history[20240104] = {{1, "000001", 20240104, {0.1, 0.2, 0.3, 0.4}}};
  history[20240105] = {{8, "880001", 20240105, {1, 2, 3, 4}},
                       {1, "000001", 20240105, {5, 6, 7, 8}}};
  data_center::HotSectorData::GetInstance()->SetHistory(history);
  controller_.SetDateAndPeriod(L"20240105", 1);
  ASSERT_EQ(2u, handler_.last.size());
  EXPECT_EQ("880001", handler_.last[0].code);
  // Window 1 picks the second of the four values, 6 out of {5, 6, 7, 8}.
  EXPECT_DOUBLE_EQ(6, handler_.last[1].value);
  const int calls = handler_.calls;
  // Neither a text that is no date nor a day without history may call the handler, so the last
  // values stay as they were.
  controller_.SetDateAndPeriod(L"昨日", 1);
  controller_.SetDateAndPeriod(L"20240106", 1);
  EXPECT_EQ(calls, handler_.calls);

  ASSERT_TRUE(data_center::HotSectorData::GetInstance()->LoadGroupsText(
      "<HotSectorGroups>"
      "<HotSectorGroup name=\"五大战区\"><SubGroup name=\"京津冀\"><HotSector>800000001</HotSector>"
      "<HotSector>800000002</HotSector></SubGroup><SubGroup name=\"长三角\">"
      "<HotSector>800000001</HotSector></SubGroup></HotSectorGroup>"
      "<HotSectorGroup name=\"别的组\"><SubGroup name=\"x\"><HotSector>800000009</HotSector>"
      "</SubGroup></HotSectorGroup></HotSectorGroups>"));
  // The composite comes first, followed by the three sector entries of the first group. The sector
  // of the other group is left out, which makes four.
  controller_.BuildWatchList();
  const auto& watch = controller_.watch_list();
  ASSERT_EQ(4u, watch.size());
  EXPECT_EQ(std::make_pair(int16_t{1}, std::string("000001")), watch[0]);
  EXPECT_EQ(std::make_pair(int16_t{8}, std::string("000001")), watch[1]);
  EXPECT_EQ("000001", watch[3].second);  // listed once per sub-group
}

}  // namespace
