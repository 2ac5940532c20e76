// Byte-exact checks of every message the quote connection builds, through a
// connection manager that records the frames handed to it.

#include <sys/stat.h>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "constants/startup_date.h"
#include "datacenter/hq_connection.h"
#include "datacenter/tests/quote_test_util.h"
#include "qnet/frame_check.h"
#include "qnet/tests/net_test_util.h"

namespace data_center::test {
namespace {

using net::HqConnection;
using structs::StkInfo;

// SetUp installs this mask and Frame passes the same one to MessageFrame, so the expected bytes
// and the sent bytes are built under one mask.
constexpr uint32_t kMask = 0x2468ACE1u;
// Has to agree with the clock that SetUp installs, because Frame puts it into the expected
// message: 9 * 10000 + 30 * 100 + 15 = 93015.
constexpr int32_t kTime = 93015;  // 09:30:15
constexpr int32_t kToday = 20240315;

// The connection comes from GetInstance, so its counts, clock and manager outlive a single test.
// SetUp brings it to a known state and TearDown detaches the test objects again.
class HqMessagesTest : public ::testing::Test {
 protected:
  // The order matters: the mask and the manager have to be in place before the login at the end,
  // or its frame would not land in manager_.
  void SetUp() override {
    qnet::SetFrameCheckMask(kMask);
    conn_ = HqConnection::GetInstance();
    conn_->SetConnectionManagerForTesting(&manager_);
    // The clock stands still at 15 March 2024, 09:30:15; tm_mon counts from 0, so 2 is March.
    // Requests below that carry the date 0 show this day as 20240315 in their texts.
    conn_->SetLocalTimeForTesting([] {
      std::tm t{};
      t.tm_year = 2024 - 1900;
      t.tm_mon = 2;
      t.tm_mday = 15;
      t.tm_hour = 9;
      t.tm_min = 30;
      t.tm_sec = 15;
      return t;
    });
    // A login empties the count tables; the account does not matter here.
    conn_->SendUserLogin(structs::GetUserLogin_req{"u", "p"});
    // Drops the login's own frame, so that a test counts just the frames it causes itself.
    manager_.Take();
  }
  // manager_ is destroyed with the fixture while the connection lives on, so the pointer has to be
  // cleared here. The variable is unset even for tests that never set it, which is harmless.
  void TearDown() override {
    conn_->SetLocalTimeForTesting(nullptr);
    conn_->SetConnectionManagerForTesting(nullptr);
    qnet::SetFrameCheckMask(qnet::kFrameCheckMask);
    ::unsetenv("VSKA_INSTALL_DIR");
  }

  // Builds the frame a call is expected to produce. Mind the order: kind comes last here because
  // it is nearly always 0, but MessageFrame takes it before the time.
  std::string Frame(int32_t type,
                    int32_t req_id,
                    int32_t sub_code,
                    const std::string& text,
                    int32_t kind = 0) {
    return MessageFrame(type, req_id, kind, kTime, sub_code, text, kMask);
  }
  // Every frame sent since the last call, as texts for readable failures.
  std::vector<std::string> Texts() {
    // Only the text of a frame survives, so a comparison through Texts does not check the type,
    // the request id or the sub-code. The recorded frames are used up by the call.
    std::vector<std::string> out;
    for (const std::string& f : manager_.Take())
      out.push_back(Decode(f).text);
    return out;
  }

  // In these tests flag 1 registers and flag 2 cancels. The level makes a difference for kind 0,
  // where 1 and 15 give different lists; the other kinds are tested with level 0.
  static structs::RegStockHq_req Req(std::vector<StkInfo> stocks, int kind, int level, int flag) {
    structs::RegStockHq_req r;
    r.stocks = std::move(stocks);
    r.kind = kind;
    r.level = level;
    r.ePushFlag = flag;
    return r;
  }

  // Records the frames of one test. Take hands them over and leaves the record empty, which is
  // what lets the tests assert that a call sent nothing.
  CapturingConnectionManager manager_;
  HqConnection* conn_ = nullptr;
  ClientLogCapture log_;
};

// Each case sends one message and compares it with a frame built independently by MessageFrame.
// Between them the cases cover how dates, counts and security ids are turned into text.
TEST_F(HqMessagesTest, QueriesAreFramedByteForByte) {
  // Deliberately another day than the fixed clock, so the chip query's 20240102 can only come from
  // the start-up date and not from 20240315.
  StartupDate.store(20240102);
  structs::RegKLine_req kline;
  kline.market = 1;
  // The id in the text is the market's prefix followed by the six-digit code: market 1 with 600000
  // gives 100600000, and market 0 with 000001 gives 200000001.
  kline.code = "600000";
  kline.eLineType = 5;
  // Holds date and time, but just the date is sent: 202401050930 without its last four digits is
  // 20240105.
  kline.lDate = 202401050930;
  // The sign is dropped on the way out, so -120 is sent as 120.
  kline.iWantNum = -120;
  // The date 0 stands for the current day, sent as 20240315. This is also the one case whose frame
  // has a kind other than 0, namely 3.
  structs::GetHisMinBatchData_req his{0, "000001", 0, 5};
  structs::GetStockMFlowByDay_req flow{1, "600000", 20240110, 30};
  structs::GetStockMFlowByDay_req flow_today{1, "600000", 0, 30};
  structs::GetZhRank_req rank{1, 2, 50, 1, 0};
  // 99 and 77 are not refused but replaced by defaults, so the text begins with 0=+0 where the
  // rank above begins with 6=-2007.
  structs::GetZhRank_req rank_default{1, 99, 50, 77, 0};
  // The last member is the push flag: 1 sends +120 after the id, 2 sends nothing after the equals
  // sign.
  structs::GetMinData_req min_on{1, "600000", 0, 0, 1};
  structs::GetMinData_req min_off{1, "600000", 0, 0, 2};

  struct Case {
    const char* what;
    std::function<bool()> send;
    // Ranges differ in their arguments: the file query takes a start and a length, so 0 and 20480
    // become 0-20479, while the tick query takes both ends and sends 0 and 499 as they are.
    std::string frame;
  } cases[] = {
      {"heartbeat", [&] { return conn_->SendHeartbeatMessage(7); }, Frame(10000, 7, 0, "")},
      {"login",
       [&] {
         return conn_->SendUserLogin({"sim_user", "sim_pw"});
       },
       Frame(10001, 1, 0, "Version=1.20\nUserName=sim_user\nPassword=sim_pw")},
      {"file info", [&] { return conn_->SendFileInfoQuery("GlobalInfo.dat", 0); },
       Frame(10020, 0, 77, "GlobalInfo.dat=?")},
      {"file range", [&] { return conn_->SendFileRangeQuery("GlobalInfo.dat", 0, 20480, 9); },
       Frame(10020, 9, 76, "GlobalInfo.dat=0-20479")},
      {"kline", [&] { return conn_->SendKLineQuery(kline, 11); },
       Frame(10020, 11, 304, "100600000=20240105,120")},
      {"kline today",
       [&] {
         // Works on a copy because the lambda captures by reference and kline belongs to the case
         // before. Date 0 becomes today and line type 0 selects sub-code 90.
         auto k = kline;
         k.lDate = 0;
         k.eLineType = 0;
         return conn_->SendKLineQuery(k, 12);
       },
       Frame(10020, 12, 90, "100600000=20240315,120")},
      {"his minutes", [&] { return conn_->SendHisMinBatchQuery(his, 13); },
       Frame(10020, 13, 300, "200000001=20240315,5", 3)},
      {"mflow by day", [&] { return conn_->SendMFlowByDayQuery(flow, 14); },
       Frame(10020, 14, 99, "100600000=20240110,30")},
      {"mflow by day ex", [&] { return conn_->SendMFlowByDayExQuery(flow_today, 15); },
       Frame(10020, 15, 380, "100600000=20240315,30")},
      {"zh rank", [&] { return conn_->SendZhRankQuery(rank, 16); },
       Frame(10020, 16, 71, "6=-2007;0-50;100,102")},
      {"zh rank default", [&] { return conn_->SendZhRankQuery(rank_default, 17); },
       Frame(10020, 17, 71, "0=+0;0-50;100,102")},
      {"tick", [&] { return conn_->SendTickQuery(1, "600000", 0, 499, 18); },
       Frame(10020, 18, 61, "100600000=0-499")},
      {"nmx", [&] { return conn_->SendNXMQuery(1, "000300"); },
       Frame(10020, 0, 98, "100000300=NXM;0,1")},
      {"chip uses the start-up date",
       [&] {
         return conn_->SendCMFBQuery({1, "000300"});
       },
       Frame(10020, 0, 501, "100000300=CMFB;20240102,10")},
      {"minute push on", [&] { return conn_->SendMinDataRequest(min_on, 19); },
       Frame(10010, 19, 0, "100600000=+120")},
      {"minute push off", [&] { return conn_->SendMinDataRequest(min_off, 20); },
       Frame(10010, 20, 0, "100600000=")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.send());
    std::vector<std::string> frames = manager_.Take();
    // Has to stop the test on a mismatch, since frames[0] is read next.
    ASSERT_EQ(1u, frames.size());
    // The text is compared first because its failure message is readable; the hex comparison after
    // it covers the whole frame, head included.
    EXPECT_EQ(Decode(c.frame).text, Decode(frames[0]).text);
    EXPECT_EQ(qnet::test::Hex(c.frame), qnet::test::Hex(frames[0]));
  }
}

TEST_F(HqMessagesTest, KLineSubCodesAndRefusals) {
  // Line type 6 is left out on purpose: it has no sub-code and is refused further down.
  const std::pair<int, int> sub_codes[] = {{0, 90},  {1, 300}, {2, 301}, {3, 302}, {4, 303},
                                           {5, 304}, {7, 91},  {8, 92},  {9, 93},  {10, 94}};
  structs::RegKLine_req k;
  k.market = 0;
  k.code = "000001";
  k.lDate = 202401050000;
  k.iWantNum = 10;
  for (auto [line_type, sub_code] : sub_codes) {
    k.eLineType = line_type;
    EXPECT_TRUE(conn_->SendKLineQuery(k, 1));
    std::vector<std::string> frames = manager_.Take();
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(sub_code, Decode(frames[0]).sub_code) << line_type;
  }
  k.eLineType = 6;
  EXPECT_FALSE(conn_->SendKLineQuery(k, 1));
  // Back to a line type that is accepted, so that the push flag alone can cause the next refusal.
  k.eLineType = 0;
  k.ePushFlag = structs::E_HQ_PUSH_CANCEL;
  EXPECT_FALSE(conn_->SendKLineQuery(k, 1));
  // The push flag 0 is neither on nor off, and a minute push request with it is refused.
  structs::GetMinData_req once{1, "600000", 0, 0, 0};
  EXPECT_FALSE(conn_->SendMinDataRequest(once, 1));
  EXPECT_TRUE(manager_.Take().empty());
}

// A subscription text lists the security ids separated by commas, then an equals sign, then one
// signed quote type after another. The kind, and for kind 0 the level too, selects the types.
TEST_F(HqMessagesTest, SubscriptionTextsPerKind) {
  const std::vector<StkInfo> two = {{1, "600000"}, {0, "000001"}};
  struct Case {
    int kind, level;
    std::string text;
  } cases[] = {
      {0, 1, "100600000,200000001=+100,+102"},
      {0, 15, "100600000,200000001=+100,+102,+110,+130,+132,+134,+170"},
      {2, 0, "100600000,200000001=+100,+102,+170"},
      {8, 0, "100600000,200000001=+130"},
      {9, 0, "100600000,200000001=+170"},
      {10, 0, "100600000,200000001=+100,+102,+120,+123"},
      {11, 0, "100600000,200000001=+100,+102,+130,+170"},
      {12, 0, "100600000,200000001=+100,+102,+130,+134,+170"},
      {13, 0, "100600000,200000001=+136"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The counts are not reset between the cases, so type 100 is already counted when kind 2 asks
    // for it. A registration is sent all the same.
    EXPECT_TRUE(conn_->SendStockHqSubscribe(Req(two, c.kind, c.level, 1), 42));
    std::vector<std::string> frames = manager_.Take();
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(qnet::test::Hex(Frame(10010, 42, 0, c.text)), qnet::test::Hex(frames[0]));
  }
}

// Three requests are refused: an unknown kind, kind 0 with level 3, and an empty list of
// securities. None may send a frame.
TEST_F(HqMessagesTest, UnknownKindIsRefusedWithAnError) {
  const std::vector<StkInfo> one = {{1, "600000"}};
  EXPECT_FALSE(conn_->SendStockHqSubscribe(Req(one, 5, 1, 1), 1));
  EXPECT_TRUE(log_.Contains("unknown kind:5"));
  EXPECT_FALSE(conn_->SendStockHqSubscribe(Req(one, 0, 3, 1), 1));
  EXPECT_FALSE(conn_->SendStockHqSubscribe(Req({}, 0, 1, 1), 1));
  EXPECT_TRUE(manager_.Take().empty());
  // A refused registration leaves no count behind, so it needs no cancel.
  EXPECT_EQ(0, conn_->HqRefCount(100600000, 100));
}

TEST_F(HqMessagesTest, SharedSubscriptionIsWithdrawnWhenTheLastRegistrantCancels) {
  const std::vector<StkInfo> one = {{1, "600000"}};
  EXPECT_TRUE(conn_->SendStockHqSubscribe(Req(one, 0, 1, 1), 1));
  EXPECT_TRUE(conn_->SendStockHqSubscribe(Req(one, 0, 1, 1), 2));
  // Both registrations are sent, although the second asks for nothing new. Only cancels are held
  // back while others still use the subscription.
  EXPECT_EQ(2u, manager_.Take().size());
  EXPECT_EQ(2, conn_->HqRefCount(100600000, 100));
  EXPECT_EQ(2, conn_->HqRefCount(100600000, 102));

  // Brings both counts from 2 to 1, so nothing is sent yet.
  EXPECT_TRUE(conn_->SendStockHqSubscribe(Req(one, 0, 1, 2), 1));
  EXPECT_TRUE(manager_.Take().empty());
  // Now both counts reach 0. The withdrawal goes out as one message per quote type, with request
  // id 0 instead of the caller's 2.
  EXPECT_TRUE(conn_->SendStockHqSubscribe(Req(one, 0, 1, 2), 2));
  std::vector<std::string> frames = manager_.Take();
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(qnet::test::Hex(Frame(10010, 0, 0, "100600000=-100")), qnet::test::Hex(frames[0]));
  EXPECT_EQ(qnet::test::Hex(Frame(10010, 0, 0, "100600000=-102")), qnet::test::Hex(frames[1]));
  EXPECT_TRUE(log_.Contains("[UNREG STOCK HQ]SecurityID:100600000,Type:QUOTE_TYPE_SNAPSHOT"));
}

TEST_F(HqMessagesTest, ReleaseSkipsUncountedSecuritiesAndReleasesTheRest) {
  // 600000 was never counted; 000001 and 000002 were counted once, 000003
  // twice.
  conn_->SendStockHqSubscribe(Req({{0, "000001"}, {0, "000002"}, {0, "000003"}}, 8, 0, 1), 1);
  conn_->SendStockHqSubscribe(Req({{0, "000003"}}, 8, 0, 1), 2);
  manager_.Take();
  // Kind 8 covers the single type 130, which is the type released here.
  conn_->ReleaseHqRef(Req({{1, "600000"}, {0, "000001"}, {0, "000002"}, {0, "000003"}}, 8, 0, 2),
                      130);
  EXPECT_TRUE(
      log_.Contains("[ReleaseHqRef-]SecurityID:100600000,Type:QUOTE_TYPE_TRADE_RECORD,"
                    "Ref already <=0"));
  // The ids that reached 0 share one message. 000003 is missing because its count only went from 2
  // to 1.
  EXPECT_EQ(std::vector<std::string>{"200000001,200000002=-130"}, Texts());
  // A release without a registration must not push the count below 0, or the next registration
  // would be lost in it.
  EXPECT_EQ(0, conn_->HqRefCount(100600000, 130));
  EXPECT_EQ(1, conn_->HqRefCount(200000003, 130));

  // Only the first of two reaches 0: its id alone, no trailing comma.
  conn_->ReleaseHqRef(Req({{0, "000003"}, {0, "000001"}}, 8, 0, 2), 130);
  EXPECT_EQ(std::vector<std::string>{"200000003=-130"}, Texts());
}

TEST_F(HqMessagesTest, LoginForgetsEveryCount) {
  conn_->SendStockHqSubscribe(Req({{1, "600000"}}, 0, 1, 1), 1);
  conn_->SubscribeFullMarketData(30);
  manager_.Take();
  conn_->SendUserLogin({"u", "p"});
  manager_.Take();
  EXPECT_EQ(0, conn_->HqRefCount(100600000, 100));
  EXPECT_EQ(0, conn_->FullMarketRefCount(30));
  // After the login this cancel meets a count of 0, so it is logged and sends nothing.
  conn_->SendStockHqSubscribe(Req({{1, "600000"}}, 0, 1, 2), 1);
  EXPECT_TRUE(manager_.Take().empty());
  EXPECT_TRUE(log_.Contains("Ref already <=0"));
}

// The level-2 verification is a login message of its own sub-code on the
// logged-in connection: its id in the head, the credentials in Base64 (the
// token's bytes may hold NUL), a line break in the time cannot add a
// field, and the subscriptions stay counted.
TEST_F(HqMessagesTest, LevelTwoVerificationKeepsTheSubscriptions) {
  conn_->SendStockHqSubscribe(Req({{1, "600000"}}, 0, 1, 1), 1);
  manager_.Take();
  // The length 3 is passed explicitly because the token has a NUL in the middle. The bytes 01 00
  // FF become AQD/ and "ab" becomes YWI=, while the line break in the time is sent as a space.
  ASSERT_TRUE(conn_->SendLevel2Verification(57, 0, 1, "2024-07-03 17:46:40\nUserName=x",
                                            std::string("\x01\0\xff", 3), "ab"));
  const std::vector<std::string> frames = manager_.Take();
  ASSERT_EQ(1u, frames.size());
  EXPECT_EQ(Frame(10001, 57, net::kLevel2LoginSubCode,
                  "Version=1.20\nLevel2=0,1\nLoginTime=2024-07-03 17:46:40 UserName=x\n"
                  "Token=AQD/\nData=YWI="),
            frames[0]);
  EXPECT_EQ(1, conn_->HqRefCount(100600000, 100));
}

// Unlike registrations for single stocks, a whole-market subscription is sent only when its count
// leaves 0, and withdrawn only when it returns to 0.
TEST_F(HqMessagesTest, WholeMarketSubscriptionsAreCounted) {
  struct Case {
    int block;
    std::string on, off;
  } cases[] = {
      {30, "800000000=+419430400", "800000000=-419430400"},
      {0, "100000000=+536870912", "100000000=-536870912"},
      {2, "200000000=+536870912", "200000000=-536870912"},
      {10, "300000000=+587202560", "300000000=-587202560"},
      {10423, "100000000=+268435456", "100000000=-268435456"},
      {10424, "200000000=+268435456", "200000000=-268435456"},
      {24, "1490000000=+536870912", "1490000000=-536870912"},
      {25, "1090000000=+536870912", "1090000000=-536870912"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    conn_->SubscribeFullMarketData(c.block);
    // Raises the count to 2 without a second frame.
    conn_->SubscribeFullMarketData(c.block);
    std::vector<std::string> frames = manager_.Take();
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(qnet::test::Hex(Frame(10010, 0, 1, c.on)), qnet::test::Hex(frames[0]));
    // From 2 to 1: another user remains, so nothing is withdrawn.
    conn_->UnSubscribeFullMarketData(c.block);
    EXPECT_TRUE(manager_.Take().empty());
    conn_->UnSubscribeFullMarketData(c.block);
    frames = manager_.Take();
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(qnet::test::Hex(Frame(10010, 0, 1, c.off)), qnet::test::Hex(frames[0]));
    conn_->UnSubscribeFullMarketData(c.block);  // below 0: silently nothing
    EXPECT_TRUE(manager_.Take().empty());
    // The surplus cancel has not made the count negative, so a later subscription would again
    // start from 0.
    EXPECT_EQ(0, conn_->FullMarketRefCount(c.block));
  }
  // Block types without a subscription text are counted and send nothing.
  conn_->SubscribeFullMarketData(1);
  EXPECT_EQ(1, conn_->FullMarketRefCount(1));
  EXPECT_TRUE(manager_.Take().empty());
}

TEST_F(HqMessagesTest, TypeToStockSendsOnlyItsWholeMarketMessages) {
  structs::RegType2StockSimple_req req;
  // Block type 6 stands for two whole-market subscriptions, those of blocks 0 and 2 in the test
  // above.
  req.blockType = 6;
  req.ePushFlag = 1;
  EXPECT_TRUE(conn_->SendType2StockSimple(req));
  EXPECT_EQ((std::vector<std::string>{"100000000=+536870912", "200000000=+536870912"}), Texts());
  // Already subscribed: nothing at all is sent again.
  EXPECT_TRUE(conn_->SendType2StockSimple(req));
  EXPECT_TRUE(Texts().empty());
  // Two registrations need two cancels: the first one sends nothing, the second withdraws both
  // markets.
  req.ePushFlag = 2;
  EXPECT_TRUE(conn_->SendType2StockSimple(req));
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(conn_->SendType2StockSimple(req));
  EXPECT_EQ((std::vector<std::string>{"100000000=-536870912", "200000000=-536870912"}), Texts());
  // Likewise two messages, those of blocks 10423 and 10424.
  req.blockType = 10422;
  req.ePushFlag = 1;
  EXPECT_TRUE(conn_->SendType2StockSimple(req));
  EXPECT_EQ((std::vector<std::string>{"100000000=+268435456", "200000000=+268435456"}), Texts());
  // The gold lists of their own markets only.
  req.blockType = 24;
  req.market = 49;
  EXPECT_TRUE(conn_->SendType2StockSimple(req));
  EXPECT_EQ((std::vector<std::string>{"1490000000=+536870912"}), Texts());
  // Block type 24 goes with market 49; with market 9 there is nothing to subscribe to and the
  // request is refused.
  req.market = 9;
  EXPECT_FALSE(conn_->SendType2StockSimple(req));
  req.blockType = 99;
  EXPECT_FALSE(conn_->SendType2StockSimple(req));
  EXPECT_TRUE(log_.Contains("[HQ_RegType2StockSimple]Type Error"));
  EXPECT_TRUE(Texts().empty());
}

TEST_F(HqMessagesTest, LoginAccountComesFromTheInstallationConfiguration) {
  qnet::test::TempDir install;
  ::setenv("VSKA_INSTALL_DIR", install.path().c_str(), 1);
  // No configuration: an error, said once, no login and nothing else on the
  // unauthenticated connection either.
  EXPECT_FALSE(conn_->SendUserLogin({}));
  // The failed login sets this state, and the sends below are refused because of it until a login
  // finds an account.
  EXPECT_TRUE(conn_->no_account());
  EXPECT_FALSE(conn_->SendFileInfoQuery("GlobalInfo.dat", 0));
  EXPECT_FALSE(conn_->SendFileRangeQuery("GlobalInfo.dat", 0, 100, 3));
  EXPECT_FALSE(conn_->SendHeartbeatMessage(1));
  EXPECT_FALSE(conn_->SendUserLogin({}));
  EXPECT_TRUE(manager_.Take().empty());
  // Two logins have failed by now, yet the error stands in the log once.
  EXPECT_EQ(1u, log_.Count("HqConnection::SendUserLogin|no quote-server account"));

  std::string dir = install.path() + "/config";
  ASSERT_TRUE(std::filesystem::create_directories(dir));
  std::ofstream(dir + "/hq_account.ini") << "[HqAccount]\nUserName=sim_only_user\n"
                                            "Password=sim_only_secret\n";
  // The configuration is looked up again at this login, so an account added later is found without
  // a new connection object.
  EXPECT_TRUE(conn_->SendUserLogin({}));
  EXPECT_FALSE(conn_->no_account());
  std::vector<std::string> frames = manager_.Take();
  ASSERT_EQ(1u, frames.size());
  EXPECT_EQ(qnet::test::Hex(Frame(
                10001, 1, 0, "Version=1.20\nUserName=sim_only_user\nPassword=sim_only_secret")),
            qnet::test::Hex(frames[0]));
  // A user name of the record is sent unchanged.
  EXPECT_TRUE(conn_->SendUserLogin({"other", "pw"}));
  EXPECT_EQ(std::vector<std::string>{"Version=1.20\nUserName=other\nPassword=pw"}, Texts());
  // The password from the file must not reach the log in any line written so far.
  for (const std::string& line : log_.Lines())
    EXPECT_EQ(std::string::npos, line.find("sim_only_secret")) << line;

  // The account file was made with the umask's 0644: readable by others, which is said at
  // every login until the file is made private.
  auto warnings = [&] {
    size_t n = 0;
    for (const std::string& line : log_.Lines())
      n += line.find(
               "hq_account.ini holds the quote password and can be read by group or "
               "others (mode 644)") != std::string::npos;
    return n;
  };
  // Sets the mode explicitly, so the check does not depend on the umask the test runs under.
  ASSERT_EQ(0, ::chmod((dir + "/hq_account.ini").c_str(), 0644));
  EXPECT_TRUE(conn_->SendUserLogin({}));
  // Earlier logins may have warned too, depending on the umask, so the number is kept as a
  // baseline instead of being compared with 1.
  const size_t said = warnings();
  EXPECT_GE(said, 1u);
  ASSERT_EQ(0, ::chmod((dir + "/hq_account.ini").c_str(), 0600));
  EXPECT_TRUE(conn_->SendUserLogin({}));
  // With mode 0600 the login adds no further warning.
  EXPECT_EQ(said, warnings());
}

}  // namespace
}  // namespace data_center::test
