// The like, executive-trade and staff stock operations against the local
// web-API server: what each needs of "data" under the text status, the
// like forms percent-encoded, the executive list with and without "list",
// the K-line pop-up's request, and the staff plans of another market type
// left out.
#include <string>

#include "app/webapi/tests/market_test_util.h"
#include "qnet/signed_in_user.h"

namespace market_test {
namespace {

using wapi_test::Envelope;

class ExecTasksTest : public MarketTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and, in TearDown, taken down last, so the account is
    // changed only while the base environment stands.
    MarketTest::SetUp();
    SignedInUser::Account account;
    // This id comes back as "userId=42" in the like forms below.
    account.userId = 42;
    SignedInUser::GetInstance()->SetAccount(account);
  }
  void TearDown() override {
    // The signed-in user is shared by the whole process, so an empty account is put back for the
    // tests that follow.
    SignedInUser::GetInstance()->SetAccount(SignedInUser::Account());
    MarketTest::TearDown();
  }
};

TEST_F(ExecTasksTest, LikesNeedTheirFollowedItemAndEncodeTheForm) {
  DataWapi* wapi = DataWapi::GetInstance();
  // Adding succeeds only if "data" is an object that has the member "followContent"; a null member
  // counts as present and reads as an empty text. An array fails even when its element has the
  // member. Deleting needs just the status and passes on the item if there is one. The status may
  // be the number 1 or the text "1".
  struct Case {
    const char* name;
    bool add;
    Json::Value answer;
    int flag;
    std::string content;
  } const cases[] = {
      {"add with the item", true, Envelope("1", Parse(R"({"followContent":"300750"})")), 1,
       "300750"},
      {"add without it", true, Envelope("1", Parse(R"({"moduleCode":200})")), 0, ""},
      {"add with a null item", true, Envelope(1, Parse(R"({"followContent":null})")), 1, ""},
      {"add, data an array", true, Envelope(1, Parse(R"([{"followContent":"1"}])")), 0, ""},
      {"delete without it", false, Envelope("1", Parse(R"({"moduleCode":200})")), 1, ""},
      {"delete without data", false, Envelope(1, Json::Value()), 1, ""},
      {"delete with the item", false, Envelope(1, Parse(R"({"followContent":"高毅"})")), 1,
       Gbk("高毅")},
      {"delete, status 0", false, Envelope(0, Json::Value()), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.add) {
      const auto got = Exchange<data_wapi_signal::GetAddLikeRsp>(
          data_wapi_signal::GetCommonSignals().sigGetAddLike, "/IDR_URL_ADD_LIKE", c.answer,
          [wapi] {
            // The content holds what a form could break on: "&", a space, Chinese characters and
            // "=". The space becomes "+", and each Chinese character becomes three escaped bytes,
            // 浦 giving %E6%B5%A6.
            const HttpRequestInfo r = wapi->MakeAddLikeRequest(L"a&b 浦发=", 200);
            wapi->GetAddLike(r);
            return r.requestId;
          });
      // Without a reply, the flag and content below would be mere defaults, and the cases that
      // want 0 and an empty text could pass for nothing.
      ASSERT_TRUE(got.arrived);
      EXPECT_EQ(c.flag, got.flag);
      EXPECT_EQ(c.content, got.rsp.followContent);
      // Every form value percent-encoded as UTF-8: "&" and "=" stay data.
      EXPECT_EQ("userId=42&content=a%26b+%E6%B5%A6%E5%8F%91%3D&moduleCode=200", Body(got.log));
      EXPECT_EQ("POST", got.log[0]["method"].asString());
      // The body is a form, so it must not be announced as JSON.
      EXPECT_NE("application/json", Header(got.log, "Content-Type"));
    } else {
      const auto got = Exchange<data_wapi_signal::GetDelLikeRsp>(
          data_wapi_signal::GetCommonSignals().sigGetDelLike, "/IDR_URL_DEL_LIKE", c.answer,
          [wapi] {
            const HttpRequestInfo r = wapi->MakeDelLikeRequest(L"300750", 300);
            wapi->GetDelLike(r);
            return r.requestId;
          });
      ASSERT_TRUE(got.arrived);
      EXPECT_EQ(c.flag, got.flag);
      EXPECT_EQ(c.content, got.rsp.followContent);
      // Plain digits pass through the encoding unchanged, and the members keep the same order as
      // in the add form.
      EXPECT_EQ("userId=42&content=300750&moduleCode=300", Body(got.log));
    }
  }
}

TEST_F(ExecTasksTest, LikeListAndMonthlyPositionsKeepTheReplyOrder) {
  DataWapi* wapi = DataWapi::GetInstance();
  // Shared by the two exchanges below, which send the same request and differ only in the server's
  // answer.
  auto likes = [&](const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetLikeListRsp>(
        data_wapi_signal::GetCommonSignals().sigGetLikeList, "/IDR_URL_GET_LIKE_LIST", answer,
        [wapi] {
          const HttpRequestInfo r = wapi->MakeLikeListRequest(300);
          wapi->GetLikeList(r);
          return r.requestId;
        });
  };
  // The second row sends hasNew as the number 1 and adds a comment in Chinese, to show how a flag
  // of the wrong type and a text are read.
  const auto listed =
      likes(Envelope("1", Parse(R"([{"moduleCode":"300","followContent":"7","hasNew":true},
                    {"moduleCode":"300","followContent":"9","hasNew":1,"comment":"备注"}])")));
  ASSERT_EQ(1, listed.flag);
  EXPECT_EQ("MODULECODE=300", Query(listed.log));
  ASSERT_EQ(2u, listed.rsp.items.size());
  EXPECT_EQ("7", listed.rsp.items[0].followContent);
  EXPECT_TRUE(listed.rsp.items[0].hasNew);
  EXPECT_FALSE(listed.rsp.items[1].hasNew);  // Only JSON true.
  EXPECT_EQ(Gbk("备注"), listed.rsp.items[1].comment);
  // An object in place of the array is a failure, even though it has a member that a list entry
  // would have.
  const auto object = likes(Envelope(1, Parse(R"({"followContent":"7"})")));
  EXPECT_EQ(0, object.flag);
  EXPECT_TRUE(object.rsp.items.empty());

  // The second month leaves out its ratios and decrNum, which must read 0 and not keep the 27 of
  // the month before.
  const auto months = Exchange<data_wapi_signal::GetExecPerMonthPositionRsp>(
      data_wapi_signal::GetCommonSignals().sigGetExecPerMonthPosition,
      "/IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST",
      Envelope("1", Parse(R"([{"incrNum":42,"incrRatio":0.61,"decrNum":27,"decrRatio":0.39,
          "lastTradeDay":20261130},{"incrNum":35,"lastTradeDay":20261031}])")),
      [wapi] {
        const HttpRequestInfo r = wapi->MakeExecPerMonthPositionRequest();
        wapi->PostGetExecPerMonthPosition(r);
        return r.requestId;
      });
  ASSERT_EQ(1, months.flag);
  ASSERT_EQ(2u, months.rsp.items.size());
  EXPECT_EQ(20261130, months.rsp.items[0].lastTradeDay);
  // Exact comparison is fine here: the same decimal text converts to the same double on both
  // sides.
  EXPECT_EQ(0.39, months.rsp.items[0].decrRatio);
  EXPECT_EQ(0, months.rsp.items[1].decrNum);
}

TEST_F(ExecTasksTest, ExecutiveListsReadThePagingWithOrWithoutTheList) {
  DataWapi* wapi = DataWapi::GetInstance();
  // hasNextPage is the text "true" on purpose: a flag is set only by JSON true, so it must read
  // false below, while isFirstPage reads true.
  const Json::Value page = Parse(R"({"total":31,"pages":2,"pageNum":1,"pageSize":20,"size":20,
      "isFirstPage":true,"hasNextPage":"true"})");
  const auto bare = Exchange<data_wapi_signal::GetExecListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetExecList, "/IDR_URL_GET_EXEC_LIST",
      Envelope("1", page), [wapi] {
        // The last four numbers become DAYTYPE, PAGENO, PAGESIZE and STATTYPE in that order. An
        // empty code is still sent, as "CODE=" with nothing after it.
        const HttpRequestInfo r = wapi->MakeExecListRequest(L"", L"2026-12-18", 3, 1, 20, 2);
        wapi->GetExecList(r);
        return r.requestId;
      });
  // Paging without a "list" is a success with no rows, not a failure.
  ASSERT_EQ(1, bare.flag);
  EXPECT_EQ("CODE=&DEADLINE=2026-12-18&DAYTYPE=3&PAGENO=1&PAGESIZE=20&STATTYPE=2", Query(bare.log));
  EXPECT_EQ(31, bare.rsp.page.total);
  EXPECT_TRUE(bare.rsp.page.isFirstPage);
  EXPECT_FALSE(bare.rsp.page.hasNextPage);
  EXPECT_TRUE(bare.rsp.items.empty());

  // A copy of the paging with rows added, so the two exchanges differ in the list and not in the
  // page.
  Json::Value rows = page;
  rows["list"] = Parse(R"([{"id":1,"itemId":90000000001,"mngName":"张明","indiId":null,
      "holderCode":null,"chngVol":null,"chngPct":-0.5,"chngDay":20261215,"isShortTrade":1.9}])");
  // The pop-up uses the same send method and the same signal as the plain list. Only the request
  // differs, and with it the path.
  const auto kline = Exchange<data_wapi_signal::GetExecListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetExecList, "/IDR_URL_GET_MANAGER_KLINE",
      Envelope(1, rows), [wapi] {
        // The caller gives page 2 and STATTYPE 1. The page size of 50, DAYTYPE and the sorting
        // come from the request builder. The query is compared as a whole, so the order and
        // spelling of its keys count.
        const HttpRequestInfo r = wapi->MakeKLineExecListRequest(L"600000", L"20261218", 2, 1);
        wapi->GetExecList(r);
        return r.requestId;
      });
  ASSERT_EQ(1, kline.flag);
  EXPECT_EQ(
      "STOCKCODE=600000&DEADLINE=20261218&PAGENO=2&PAGESIZE=50&STATTYPE=1&DAYTYPE=9&SORTFILED=0&"
      "SORTDIRECTION=desc",
      Query(kline.log));
  ASSERT_EQ(1u, kline.rsp.items.size());
  const auto& e = kline.rsp.items[0];
  // The id is larger than 32 bits can hold, so a narrower field anywhere on the way would change
  // it.
  EXPECT_EQ(90000000001, e.itemId);
  EXPECT_EQ(Gbk("张明"), e.mngName);
  // From here on, members sent as null must read 0 and must not make the reply fail.
  EXPECT_EQ(0, e.indiId);
  EXPECT_EQ(0, e.holderCode);
  EXPECT_EQ(0.0, e.chngVol);
  EXPECT_EQ(-0.5, e.chngPct);
  EXPECT_EQ(1, e.isShortTrade);  // A number, truncated.

  const auto none = Exchange<data_wapi_signal::GetExecListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetExecList, "/IDR_URL_GET_EXEC_LIST",
      Envelope(1, Json::Value()), [wapi] {
        const HttpRequestInfo r = wapi->MakeExecListRequest(L"600000", L"", 1, 1, 20, 1);
        wapi->GetExecList(r);
        return r.requestId;
      });
  // Status 1 is not enough: without an object in "data" there is no paging to read, so the request
  // fails.
  EXPECT_EQ(0, none.flag);
}

TEST_F(ExecTasksTest, StaffPlansOfAnotherMarketTypeAreLeftOut) {
  DataWapi* wapi = DataWapi::GetInstance();
  Json::Value data = Parse(R"({"total":3,"pageNum":1})");
  // The mktType of the server is translated: 2 becomes market 1 and 1 becomes market 0. The row
  // with mktType 0 and the one without the member are dropped, so two of the four rows stay, in
  // their order.
  data["list"] = Parse(R"([{"mktType":2,"stockCode":"600000","planName":"2026年员工持股计划",
      "objStkNum":12500000,"refCostPrc":null},{"mktType":0,"stockCode":"430001"},
      {"mktType":1,"stockCode":"000001","declareDay":20261102},{"stockCode":"830001"}])");
  const auto got = Exchange<data_wapi_signal::GetStaffStockRsp>(
      data_wapi_signal::GetCommonSignals().sigGetStaffStock, "/IDR_URL_GET_STAFF_STOCK",
      Envelope("1", data), [wapi] {
        const HttpRequestInfo r = wapi->MakeStaffStockRequest(L"", 2);
        wapi->PostGetStaffStock(r);
        return r.requestId;
      });
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("PAGENO=1&PAGESIZE=100&STOCKCODE=&DAYTYPE=2", Query(got.log));
  // The total is the server's number, not a count of the rows kept, so it stays 3 beside two
  // items.
  EXPECT_EQ(3, got.rsp.page.total);
  ASSERT_EQ(2u, got.rsp.items.size());
  EXPECT_EQ(1, got.rsp.items[0].market);
  EXPECT_EQ(Gbk("2026年员工持股计划"), got.rsp.items[0].planName);
  EXPECT_EQ(0.0, got.rsp.items[0].refCostPrc);
  EXPECT_EQ(0, got.rsp.items[1].market);
  EXPECT_EQ("000001", got.rsp.items[1].stockCode);
}

// Block-trade volumes are numbers truncated toward zero; beyond the int
// range they read 0 instead of an undefined conversion.
TEST_F(ExecTasksTest, BlockTradeVolumesAreTruncatedWithinTheIntRange) {
  DataWapi* wapi = DataWapi::GetInstance();
  const auto got = Exchange<data_wapi_signal::GetBlockTradeListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetBlockTradeList, "/IDR_URL_GET_BLOCKTRADE_KLINE",
      Envelope(1, Parse(R"({"total":5,"records":[{"dealVolume":1234.9},{"dealVolume":-0.5},
          {"dealVolume":1e12},{"dealVolume":-3e9},{"dealVolume":"12"}]})")),
      [wapi] {
        // This request is put together by hand rather than by one of the Make methods, so its URL
        // and its scheduling are spelled out here.
        HttpRequestInfo r = wapi->NewRequest(L"IDR_URL_GET_BLOCKTRADE_KLINE", nullptr, false);
        r.url = L"https://#DOMAINNAME#/IDR_URL_GET_BLOCKTRADE_KLINE?STOCKCODE=600000";
        // The inner lambda holds its own copy of the request, since the local one is gone when
        // this lambda returns and the task may run later.
        wapi->Schedule([wapi, r] { wapi->DoGetBlockTradeList(r); });
        return r.requestId;
      });
  ASSERT_EQ(1, got.flag);
  // The loop below indexes five items, so a shorter list has to stop the test here.
  ASSERT_EQ(5u, got.rsp.items.size());
  // 1234.9 is cut to 1234 and -0.5 to 0. 1e12 and -3e9 lie outside the int range and read 0, and
  // the text "12" is not a number and reads 0. A bad volume does not drop its record, so the
  // positions still match.
  const int want[] = {1234, 0, 0, 0, 0};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(want[i], got.rsp.items[i].dealVolume) << i;
}

}  // namespace
}  // namespace market_test
