// The industrial chain operations against the local web-API server: the
// bodies with their cursors (a JSON integer id, a decimal-text time), the
// search text as raw UTF-8, the no-value marks of the cursors and counts,
// and the node tree's defaults.
#include <string>

#include "app/webapi/tests/market_test_util.h"

namespace market_test {
namespace {

using data_wapi_signal::kChainNoValue;
using data_wapi_signal::kChainNoValue64;
using wapi_test::Envelope;

// Adds nothing to MarketTest beyond a suite name for the chain operations.
class ChainTasksTest : public MarketTest {};

// Asks for a first and a later page of the same list. The cursors passed to the call decide the
// body, and the record repeats whether it was the first page so that the receiver can tell a fresh
// list from a continued one.
TEST_F(ChainTasksTest, IntroPagesAndTheirCursors) {
  DataWapi* wapi = DataWapi::GetInstance();
  const auto first = Exchange<data_wapi_signal::GetChainIntroAndReportListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetChainIntroAndReportList,
      "/IDR_URL_GET_CHAIN_INTRO_AND_REPORT_LIST",
      Envelope(1, Parse(R"({"introText":"产业链研究","nextCreateTime":1797552000000,
          "specialReportList":[{"reportId":1204,"title":"半导体设备","chainNames":null},
                               {"reportId":1203,"createTime":1797465600000}]})")),
      [wapi] { return wapi->GetChainIntroAndReportList(true, -1, -1); });
  ASSERT_EQ(1, first.flag);
  // On the first page both cursors are -1 and neither is written, which leaves the page size alone
  // in the body.
  EXPECT_EQ("{\"size\":10}\n", Body(first.log));
  EXPECT_EQ("application/json", Header(first.log, "Content-Type"));
  EXPECT_EQ(1, first.rsp.status);
  EXPECT_TRUE(first.rsp.firstPage);
  EXPECT_EQ(L"产业链研究", first.rsp.introText);
  EXPECT_EQ(kChainNoValue, first.rsp.nextId);  // Missing.
  EXPECT_EQ(1797552000000, first.rsp.nextCreateTime);
  ASSERT_EQ(2u, first.rsp.specialReportList.size());
  // A null text is read as an empty string, while the missing createTime of the same entry becomes
  // the 64-bit no-value mark checked next.
  EXPECT_EQ(L"", first.rsp.specialReportList[0].chainNames);
  EXPECT_EQ(kChainNoValue64, first.rsp.specialReportList[0].createTime);
  EXPECT_EQ(1797465600000, first.rsp.specialReportList[1].createTime);
  // A later page: the id as an integer, the time as text, a minus sign kept.
  const auto later = Exchange<data_wapi_signal::GetChainIntroAndReportListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetChainIntroAndReportList,
      "/IDR_URL_GET_CHAIN_INTRO_AND_REPORT_LIST", Envelope(1, Json::Value()),
      [wapi] { return wapi->GetChainIntroAndReportList(false, 1203, -1797552000000); });
  ASSERT_EQ(1, later.flag);  // Status 1 without "data".
  // JsonCpp keeps object members sorted by key, so the exact text can be compared: lastCreateTime,
  // lastId, size. The time is quoted and the id is not.
  EXPECT_EQ("{\"lastCreateTime\":\"-1797552000000\",\"lastId\":1203,\"size\":10}\n",
            Body(later.log));
  EXPECT_FALSE(later.rsp.firstPage);
  EXPECT_EQ(1, later.rsp.status);
  // Without "data" the record still arrives as a success: the list is empty and the cursor holds
  // the no-value mark, so there is no next page to ask for.
  EXPECT_TRUE(later.rsp.specialReportList.empty());
  EXPECT_EQ(kChainNoValue, later.rsp.nextId);
}

TEST_F(ChainTasksTest, SearchTextGoesAsRawUtf8) {
  DataWapi* wapi = DataWapi::GetInstance();
  struct Case {
    const char* name;
    std::string chain_name;
    const char* body;
  } const cases[] = {
      {"all chains", "", "null\n"},
      {"search", Gbk("半导体"), "{\"chainName\":\"半导体\"}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = Exchange<data_wapi_signal::GetChainListRsp>(
        data_wapi_signal::GetCommonSignals().sigGetChainList, "/IDR_URL_GET_CHAIN_LIST",
        Envelope(1, Parse(R"([{"chainId":12,"chainName":"半导体","stockCount":86},{}])")),
        [&] { return wapi->GetChainList(c.chain_name); });
    ASSERT_EQ(1, got.flag);
    EXPECT_EQ(c.body, Body(got.log));
    ASSERT_EQ(2u, got.rsp.chains.size());
    EXPECT_EQ(L"半导体", got.rsp.chains[0].chainName);
    EXPECT_EQ(86, got.rsp.chains[0].stockCount);
    // The empty object in the reply still gives an entry. Its chainId is 0 here, whereas the
    // detail reply marks a missing chain with kChainNoValue.
    EXPECT_EQ(0, got.rsp.chains[1].chainId);
  }
}

// Feeds a tree with null, missing and wrongly typed members. Each node must survive with defaults,
// so a damaged member costs its own value and not the node or the reply.
TEST_F(ChainTasksTest, DetailTreeAndItsDefaults) {
  DataWapi* wapi = DataWapi::GetInstance();
  const auto got = Exchange<data_wapi_signal::GetChainDetailRsp>(
      data_wapi_signal::GetCommonSignals().sigGetChainDetail, "/IDR_URL_GET_CHAIN_DETAIL",
      Envelope(1, Parse(R"({"constituentStockCount":null,"nodes":[
          {"nodeId":1,"nodeName":"上游","blockId":null,"childNodes":[
             {"nodeName":"刻蚀设备","blockId":"885729"},{"nodeName":"光刻胶"}]},
          {"nodeId":2,"childNodes":{"nodeName":"x"}},
          {"nodeId":3}],
        "firstBlockStockList":[{"stockId":"100688012"},{"stockId":"200002371"},
                               {"stockId":"abc"},{"stockId":"100603501"}]})")),
      [wapi] { return wapi->GetChainDetail(12); });
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("{\"chainId\":12}\n", Body(got.log));
  // A null count becomes the mark, which keeps "not known" apart from a real count of 0.
  EXPECT_EQ(kChainNoValue, got.rsp.constituentStockCount);
  EXPECT_EQ(kChainNoValue, got.rsp.chain.chainId);  // No "chain".
  EXPECT_EQ(L"", got.rsp.chain.chainName);
  ASSERT_EQ(3u, got.rsp.nodes.size());
  EXPECT_EQ(L"", got.rsp.nodes[0].blockId);
  ASSERT_EQ(2u, got.rsp.nodes[0].childNodes.size());
  EXPECT_EQ(L"885729", got.rsp.nodes[0].childNodes[0].blockId);
  // A missing blockId reads like the null one of the parent node: both are empty strings.
  EXPECT_EQ(L"", got.rsp.nodes[0].childNodes[1].blockId);
  EXPECT_TRUE(got.rsp.nodes[1].childNodes.empty());  // Not an array.
  EXPECT_TRUE(got.rsp.nodes[2].childNodes.empty());
  // The ids come as text and are turned into integers. "abc" becomes 0 and keeps its place, so the
  // entry after it stays at index 3.
  EXPECT_EQ((std::vector<int>{100688012, 200002371, 0, 100603501}), got.rsp.firstBlockStockList);
}

// Covers both page forms of the article list. The first call has no cursors, the second continues
// after article 501 and is refused.
TEST_F(ChainTasksTest, ArticlePages) {
  DataWapi* wapi = DataWapi::GetInstance();
  const auto got = Exchange<data_wapi_signal::GetChainDetailReportListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetChainDetailReportList,
      "/IDR_URL_GET_CHAIN_DETAIL_REPORT_LIST",
      Envelope(1, Parse(R"({"nextId":null,"nextCreateTime":1797465600000,"reportList":[
          {"reportId":502,"title":"刻蚀设备","articleType":2,"displayDate":1797552000000,
           "photoList":["https://cdn.svc.vska.test/r/502_1.png"]},
          {"reportId":501,"photoList":null}]})")),
      [wapi] { return wapi->GetChainDetailReportList(12, 2, true, -1, -1); });
  ASSERT_EQ(1, got.flag);
  // The article type and the chain id are in the body of every page; the cursors of -1 are left
  // out as in the intro list.
  EXPECT_EQ("{\"articleType\":2,\"chainId\":12,\"size\":10}\n", Body(got.log));
  EXPECT_TRUE(got.rsp.firstPage);
  EXPECT_EQ(kChainNoValue, got.rsp.nextId);  // Null.
  EXPECT_EQ(1797465600000, got.rsp.nextCreateTime);
  ASSERT_EQ(2u, got.rsp.reportList.size());
  EXPECT_EQ(1797552000000, got.rsp.reportList[0].displayDate);
  EXPECT_EQ(1u, got.rsp.reportList[0].photoList.size());
  // A null photo list reads as an empty one, so the article itself is kept.
  EXPECT_TRUE(got.rsp.reportList[1].photoList.empty());
  const auto later = Exchange<data_wapi_signal::GetChainDetailReportListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetChainDetailReportList,
      "/IDR_URL_GET_CHAIN_DETAIL_REPORT_LIST", Envelope(0, Json::Value()),
      [wapi] { return wapi->GetChainDetailReportList(12, 3, false, 501, 1797465600000); });
  // Status 0 still delivers the signal, with flag 0. The server logged the request all the same,
  // so the body of a later page can be checked on a refused call.
  EXPECT_EQ(0, later.flag);
  EXPECT_EQ(
      "{\"articleType\":3,\"chainId\":12,\"lastCreateTime\":\"1797465600000\",\"lastId\":501,"
      "\"size\":10}\n",
      Body(later.log));
}

}  // namespace
}  // namespace market_test
