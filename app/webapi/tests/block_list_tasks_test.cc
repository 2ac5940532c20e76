// The user's block list, its saving and the block trend comment against the
// local web-API server.
#include <string>

#include "app/webapi/tests/market_test_util.h"

namespace market_test {
namespace {

using wapi_test::Envelope;

// Adds nothing to MarketTest; it gives these tests a suite name of their own.
class BlockListTasksTest : public MarketTest {};

// Checks that an entry with a missing or null number keeps its place in the list and carries the
// mark 87654321 in that field, so three entries in the reply give three blocks.
TEST_F(BlockListTasksTest, BlockListReadsItsMarks) {
  DataWapi* wapi = DataWapi::GetInstance();
  // Exchange takes the signal to listen on, the server path, the reply to give and the call to
  // make. It returns the flag, the record and the requests logged by the server.
  const auto got = Exchange<data_wapi_signal::GetFgBlockListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetFgBlockList, "/IDR_URL_GET_FG_BLOCK_LIST",
      Envelope(1, Parse(R"([{"stockId":800885728,"sortNum":1},{"stockId":800885338},
          {"sortNum":null}])")),
      [wapi] { return wapi->GetFgBlockList(); });
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("POST", got.log[0]["method"].asString());
  EXPECT_EQ("", Body(got.log));
  ASSERT_EQ(3u, got.rsp.blocks.size());
  EXPECT_EQ(800885728, got.rsp.blocks[0].stockId);
  EXPECT_EQ(1, got.rsp.blocks[0].sortNum);
  EXPECT_EQ(87654321, got.rsp.blocks[1].sortNum);  // No "sortNum".
  EXPECT_EQ(87654321, got.rsp.blocks[2].stockId);
  EXPECT_EQ(87654321, got.rsp.blocks[2].sortNum);
  // The same call with an object where the list belongs. The flag follows the status, so the reply
  // counts as a success with no blocks.
  const auto object = Exchange<data_wapi_signal::GetFgBlockListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetFgBlockList, "/IDR_URL_GET_FG_BLOCK_LIST",
      Envelope(1, Parse(R"({"x":1})")), [wapi] { return wapi->GetFgBlockList(); });
  EXPECT_EQ(1, object.flag);  // Status 1 alone.
  EXPECT_TRUE(object.rsp.blocks.empty());
}

// The ids go into the query as they are, and an empty list is still sent, as "BLOCKIDS=". The text
// "800885431&x=1" would add a second query parameter, so it must not leave the client.
TEST_F(BlockListTasksTest, SavingSendsTheIdsOrNothing) {
  DataWapi* wapi = DataWapi::GetInstance();
  struct Case {
    const char* name;
    const wchar_t* ids;
    int flag;
    const char* query;  // nullptr: nothing sent.
  } const cases[] = {
      {"empty list", L"", 1, "BLOCKIDS="},
      {"two blocks", L"800885431,800885728", 1, "BLOCKIDS=800885431,800885728"},
      {"another text", L"800885431&x=1", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring ids = c.ids;
    const auto got = Exchange<data_wapi_signal::UpdateFgBlockListRsp>(
        data_wapi_signal::GetCommonSignals().sigUpdateFgBlockList, "/IDR_URL_UPDATE_FG_BLOCK_LIST",
        Envelope(1, Json::Value()), [wapi, ids] { return wapi->UpdateFgBlockList(ids); });
    // The signal has to arrive in the third case too: the refusal happens before a request is
    // made, and the caller still learns of it through flag 0.
    ASSERT_TRUE(got.arrived);
    EXPECT_EQ(c.flag, got.flag);
    if (c.query == nullptr) {
      EXPECT_EQ(0u, got.log.size());
    } else {
      EXPECT_EQ(c.query, Query(got.log));
      EXPECT_EQ("POST", got.log[0]["method"].asString());
    }
  }
}

// Runs the reply's status and data type through the comment task. Status 1 succeeds as number or
// text, data that is not a text gives an empty comment, status 0 arrives as a failure, and 200001
// gives one token notice in place of the signal.
TEST_F(BlockListTasksTest, TrendCommentRule) {
  DataWapi* wapi = DataWapi::GetInstance();
  struct Case {
    const char* name;
    Json::Value answer;
    bool arrives;
    int flag;
    const char* comment;  // UTF-8
    int token_notices;
  } const cases[] = {
      {"text status 1 with a text", Envelope("1", Json::Value("半导体放量上攻")), true, 1,
       "半导体放量上攻", 0},
      {"integer status without data", Envelope(1, Json::Value()), true, 1, "", 0},
      {"data not a text", Envelope(1, Json::Value(7)), true, 1, "", 0},
      // Used to pass as success with an empty comment; the frame's rule stands.
      {"status 0", Envelope(0, Json::Value("x")), true, 0, "", 0},
      {"token expired", Envelope(200001, Json::Value()), false, 0, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = Exchange<data_wapi_signal::GetBlockTrendCommentRsp>(
        data_wapi_signal::GetCommonSignals().sigGetBlockTrendComment, "/IDR_URL_GET_COMMENT",
        c.answer, [wapi] {
          // Making and posting are separate calls here, so the lambda itself returns the request's
          // id to Exchange.
          const HttpRequestInfo r = wapi->MakeBlockTrendCommentRequest();
          wapi->PostGetBlockTrendComment(r);
          return r.requestId;
        });
    EXPECT_EQ(c.arrives, got.arrived);
    EXPECT_EQ(c.token_notices, got.token_notices);
    // With an expired token there is no flag or record to compare, so the rest is checked just for
    // the cases that deliver.
    if (c.arrives) {
      EXPECT_EQ(c.flag, got.flag);
      // The server sends UTF-8 and the record holds GBK, so the expected text is converted before
      // comparing.
      EXPECT_EQ(Gbk(c.comment), got.rsp.comment);
      EXPECT_EQ("GET", got.log[0]["method"].asString());
    }
  }
}

}  // namespace
}  // namespace market_test
