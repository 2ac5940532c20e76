// The circulating-holder operations against the local web-API server: the
// holders' defaults and industry statistics, the data page's paging only
// with its records, the followed securities' date part, the follow entries,
// and the request goldens (the holder-type switch, the attention types,
// free texts percent-encoded).
#include <string>

#include "app/webapi/tests/market_test_util.h"

namespace market_test {
namespace {

using data_wapi_signal::GetCommonSignals;
using wapi_test::Envelope;

// Builds one holder as the server would send it. It leaves out attentionId and industryStatistics,
// so a test that needs them adds them, and the result is a separate value that callers may change
// freely.
Json::Value Holder(int id) {
  Json::Value h = Parse(R"({"holderName":"高毅资产-邻山1号","stockCountOperate":36,
      "stockCountCurrentHold":8,"successRate":0.68,"relatedFunds":5,"companyId":11,
      "productsId":2,"holderLinksType":1,"hasNew":1,"avgChangeNinetyDays":0.087})");
  h["holderId"] = id;
  return h;
}

// Inherits its set-up and event loops from MarketTest; the large-page test uses loops_ directly.
class HolderTasksTest : public MarketTest {};

TEST_F(HolderTasksTest, HoldersTakeTheirDefaultsAndIndustries) {
  // Six industry entries go in and three come out: one name is repeated, one entry lacks its
  // ratio, one lacks its name, and one has a null ratio, which still counts as present.
  Json::Value followed = Holder(7);
  followed["attentionId"] = 301;
  followed["industryStatistics"] = Parse(R"([{"blockName":"银行","ratio":0.35},
      {"blockName":"半导体","ratio":0.4},{"blockName":"银行","ratio":0.5},
      {"blockName":"军工"},{"ratio":0.9},{"blockName":"券商","ratio":null}])");
  // Null and absent are tried as separate cases for attentionId, since a JSON reader can easily
  // treat them differently; both must end as -1.
  Json::Value null_attention = Holder(9);
  null_attention["attentionId"] = Json::Value();
  Json::Value bare = Holder(11);
  bare.removeMember("hasNew");
  bare["successRate"] = Json::Value();
  DataWapi* wapi = DataWapi::GetInstance();
  Json::Value data;
  // The order matters, because the checks below address the records by position.
  data["records"] = List({followed, null_attention, bare});
  const auto got = Exchange<data_wapi_signal::GetCirHolderBullListRsp>(
      GetCommonSignals().sigGetCirHolderBullList, "/IDR_URL_GET_CIR_HOLDER_BULL_LIST",
      Envelope(1, data), [wapi] { return wapi->GetCirHolderBullList(false, 3); });
  ASSERT_EQ(1, got.flag);
  // The first argument, false, is sent as HOLDERTYPE=2, and the 3 passes through as the data
  // range.
  EXPECT_EQ("HOLDERTYPE=2&DATARANGETYPE=3", Query(got.log));
  ASSERT_EQ(3u, got.rsp.records.size());
  const auto& a = got.rsp.records[0];
  EXPECT_EQ(L"高毅资产-邻山1号", a.holderName);
  EXPECT_EQ(301, a.attentionId);
  // Holder() does send relatedFunds as 5, so the 0 shows that this operation ignores the member.
  // The data page test reads the same member as 5.
  EXPECT_EQ(0, a.relatedFunds);  // The data page list only.
  EXPECT_EQ(1, a.hasNew);
  // A later entry replaces an earlier one; an entry without one of the two
  // members is skipped, a null ratio stores 0.
  EXPECT_EQ((std::map<std::wstring, double>{{L"银行", 0.5}, {L"半导体", 0.4}, {L"券商", 0.0}}),
            a.industryStatistics);
  EXPECT_EQ(-1, got.rsp.records[1].attentionId);  // Null.
  EXPECT_EQ(-1, got.rsp.records[2].attentionId);  // Missing.
  // A missing hasNew gives 0, not the -1 that a missing attentionId gives, so the default depends
  // on the field.
  EXPECT_EQ(0, got.rsp.records[2].hasNew);
  EXPECT_EQ(0.0, got.rsp.records[2].successRate);

  // Status 1 alone is a success; another status is not.
  for (const auto& [answer, flag] :
       {std::pair{Envelope(1, Json::Value()), 1},
        std::pair{Envelope(1, Parse(R"({"records":{}})")), 1}, std::pair{Envelope(0, data), 0}}) {
    // Three answers end with no records for different reasons: null data and a "records" that is
    // an object are successes with nothing to read, while status 0 is a failure although its data
    // holds three good records.
    const auto r = Exchange<data_wapi_signal::GetCirHolderBullListRsp>(
        GetCommonSignals().sigGetCirHolderBullList, "/IDR_URL_GET_CIR_HOLDER_BULL_LIST", answer,
        [wapi] { return wapi->GetCirHolderBullList(true, 1); });
    EXPECT_EQ(flag, r.flag);
    EXPECT_TRUE(r.rsp.records.empty());
  }
}

TEST_F(HolderTasksTest, DataPageRequestAndPaging) {
  DataWapi* wapi = DataWapi::GetInstance();
  Json::Value data = Parse(R"({"total":96,"limitStart":20,"limitEnd":40})");
  data["records"] = List({Holder(7)});
  // Only one of the two holder parameters carries a value. This call sends HOLDERLINKSTYPE=1,
  // leaves HOLDERTYPE blank and does not use the 3 it was given; the by_type call below sends
  // HOLDERTYPE=3 and leaves the other blank. The unused name stays in the query.
  const auto by_links = Exchange<data_wapi_signal::GetCirHolderDataPageListRsp>(
      GetCommonSignals().sigGetCirHolderDataPageList, "/IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST",
      Envelope(1, data), [wapi] {
        return wapi->GetCirHolderDataPageList(20, 40, false, false, 3, 2, L"return Avg", L"a b&c");
      });
  ASSERT_EQ(1, by_links.flag);
  // SORTFILED and FILTERSTR used to go in as they were: "&" began a
  // parameter of its own.
  EXPECT_EQ(
      "HOLDERLINKSTYPE=1&HOLDERTYPE=&LIMITSTART=20&LIMITEND=40&SORTFILED=return+Avg&"
      "SORTDIRECTION=false&FILTERSTR=a+b%26c&DATARANGETYPE=2",
      Query(by_links.log));
  EXPECT_EQ(96, by_links.rsp.total);
  EXPECT_EQ(40, by_links.rsp.limitEnd);
  ASSERT_EQ(1u, by_links.rsp.records.size());
  EXPECT_EQ(5, by_links.rsp.records[0].relatedFunds);

  const auto by_type = Exchange<data_wapi_signal::GetCirHolderDataPageListRsp>(
      GetCommonSignals().sigGetCirHolderDataPageList, "/IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST",
      Envelope(1, Parse(R"({"total":96,"records":null})")),
      [wapi] { return wapi->GetCirHolderDataPageList(0, 20, true, true, 3, 1, L"", L"高毅"); });
  // Null records do not make the reply a failure; they only keep the paging from being read, so
  // the total of 96 never reaches the caller.
  EXPECT_EQ(1, by_type.flag);
  // Each of the two characters of the filter becomes three UTF-8 bytes, %E9%AB%98 and %E6%AF%85.
  // The empty sort field is sent as a blank value, not left out.
  EXPECT_EQ(
      "HOLDERLINKSTYPE=&HOLDERTYPE=3&LIMITSTART=0&LIMITEND=20&SORTFILED=&SORTDIRECTION=true&"
      "FILTERSTR=%E9%AB%98%E6%AF%85&DATARANGETYPE=1",
      Query(by_type.log));
  EXPECT_EQ(0, by_type.rsp.total);  // Read only beside an array of records.

  const auto series = Exchange<data_wapi_signal::GetCirHolderSeriesRelaPageListRsp>(
      GetCommonSignals().sigGetCirHolderSeriesRelaPageList,
      "/IDR_URL_GET_CIR_HOLDER_SERIES_RELA_PAGE_LIST", Envelope(1, data),
      [wapi] { return wapi->GetCirHolderSeriesRelaPageList(3); });
  // The caller gives only the series id; the data range of 1 is added by the operation.
  EXPECT_EQ("SERIESID=3&DATARANGETYPE=1", Query(series.log));
  ASSERT_EQ(1u, series.rsp.records.size());
  EXPECT_EQ(0, series.rsp.records[0].hasNew);  // Not read by the series page.
}

// The server's generated data page of 5,000 holders is read whole, each
// holder with its own id and both industries.
TEST_F(HolderTasksTest, AGeneratedPageOfFiveThousandHoldersIsReadWhole) {
  // The answer is generated on the server's side by the named route, so this test does by hand the
  // steps that Exchange takes with a ready envelope.
  ASSERT_TRUE(wapi_test::Peers().sim->Reset());
  ASSERT_TRUE(wapi_test::Peers().sim->Route("/IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST",
                                            "GetCirHolderDataPageList/large"));
  // Created before the request is sent, so that it is already listening when the reply is
  // signalled.
  Receiver<data_wapi_signal::GetCirHolderDataPageListRsp> receiver(
      GetCommonSignals().sigGetCirHolderDataPageList);
  const int64_t id =
      DataWapi::GetInstance()->GetCirHolderDataPageList(0, 5000, false, false, 1, 1, L"", L"");
  int flag = 0;
  data_wapi_signal::GetCirHolderDataPageListRsp rsp;
  // The reply arrives through the event loops, so they are run until the receiver has the answer
  // with this id. Take fills flag and rsp, and neither means anything before it returns true.
  ASSERT_TRUE(loops_.RunUntil([&] { return receiver.Take(id, &flag, &rsp); }));
  EXPECT_EQ(1, flag);
  EXPECT_EQ(5000, rsp.total);
  ASSERT_EQ(5000u, rsp.records.size());
  // The ids run from 1000 to 5999, that is 1000 + 5000 - 1. The size together with the first and
  // last holder would show a page cut short or shifted.
  EXPECT_EQ(1000, rsp.records.front().holderId);
  EXPECT_EQ(5999, rsp.records.back().holderId);
  EXPECT_EQ(4999, rsp.records.back().productsId);
  EXPECT_EQ((std::map<std::wstring, double>{{L"银行", 0.35}, {L"半导体", 0.4}}),
            rsp.records.back().industryStatistics);
}

TEST_F(HolderTasksTest, HoldRecordsAndFollowedSecurities) {
  DataWapi* wapi = DataWapi::GetInstance();
  Json::Value data;
  // The second record has only its stockId, so it shows the defaults for texts and ids.
  data["records"] = Parse(R"([{"stockId":100600000,"holdingStatus":2,"holdingQuantity":12000000,
      "productsName":"邻山1号","holderId":7,"floatingProfitLoss":null},{"stockId":200000001}])");
  const auto held = Exchange<data_wapi_signal::GetCirHolderHoldRecordListRsp>(
      GetCommonSignals().sigGetCirHolderHoldRecordList, "/IDR_URL_GET_CIR_HOLDER_HOLD_RECORD",
      Envelope(1, data),
      [wapi] { return wapi->GetCirHolderHoldRecordList(7, 5, false, L"0,1,2"); });
  ASSERT_EQ(1, held.flag);
  // The product id 5 is passed but goes out blank, because the third argument is false. The
  // quit-and-reduce call below passes true and sends PRODUCTSID=5.
  EXPECT_EQ("HOLDERID=7&PRODUCTSID=&HOLDERDIRECTIONS=0%2C1%2C2", Query(held.log));
  ASSERT_EQ(2u, held.rsp.records.size());
  EXPECT_EQ(L"邻山1号", held.rsp.records[0].productsName);
  EXPECT_EQ(-1, held.rsp.records[1].attentionId);
  EXPECT_EQ(L"", held.rsp.records[1].productsName);  // A missing required text reads empty.
  // This operation shares its reply type with the hold records but has its own signal and path, so
  // a listener on the other signal would not get this answer.
  const auto quit = Exchange<data_wapi_signal::GetCirHolderHoldRecordListRsp>(
      GetCommonSignals().sigGetCirHolderQuitAndReduceRecordList,
      "/IDR_URL_GET_CIR_HOLDER_QUIT_AND_REDUCE_RECORD", Envelope(1, data),
      [wapi] { return wapi->GetCirHolderQuitAndReduceRecordList(7, 5, true); });
  EXPECT_EQ("HOLDERID=7&PRODUCTSID=5", Query(quit.log));
  EXPECT_EQ(2u, quit.rsp.records.size());

  // The two times are 19 and 7 characters long, one on each side of the ten characters that make
  // up a date.
  const auto stocks = Exchange<data_wapi_signal::GetCirHolderAttentionStockStatsListRsp>(
      GetCommonSignals().sigGetCirHolderAttentionStockStatsList,
      "/IDR_URL_GET_CIR_HOLDER_ATTENTION_STOCK_LIST",
      Envelope(1, Parse(R"([{"stockId":100600000,"attentionStockTime":"2026-12-01 09:35:12",
          "attentionId":301},{"stockId":1,"attentionStockTime":"2026-12"}])")),
      [wapi] { return wapi->GetCirHolderAttentionStockStatsList(); });
  ASSERT_EQ(2u, stocks.rsp.items.size());
  EXPECT_EQ(L"2026-12-01", stocks.rsp.items[0].attentionStockTime);  // 19 characters: the date.
  EXPECT_EQ(L"2026-12", stocks.rsp.items[1].attentionStockTime);     // Shorter: whole.
  EXPECT_EQ(-1, stocks.rsp.items[1].attentionId);

  // The second entry's stock list is a text, not an array. It reads as an empty list, and the
  // entry around it is kept.
  const auto joint = Exchange<data_wapi_signal::GetCirHolderJointOperationListRsp>(
      GetCommonSignals().sigGetCirHolderJointOperationList,
      "/IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST",
      Envelope(1, Parse(R"([{"jointHolderName":"淡水泉","commonStockNum":2,"operateStockList":[
          {"stockCode":"600000","stockName":"浦发银行","declareDate":"2026-10-30"}]},
          {"jointHolderName":"x","operateStockList":"no"}])")),
      [wapi] { return wapi->GetCirHolderJointOperationList(7); });
  ASSERT_EQ(2u, joint.rsp.items.size());
  ASSERT_EQ(1u, joint.rsp.items[0].operateStockList.size());
  EXPECT_EQ(L"浦发银行", joint.rsp.items[0].operateStockList[0].stockName);
  EXPECT_TRUE(joint.rsp.items[1].operateStockList.empty());
  EXPECT_EQ(-1, joint.rsp.items[1].attentionId);

  const auto invest = Exchange<data_wapi_signal::GetCirHolderReturnInvestListRsp>(
      GetCommonSignals().sigGetCirHolderReturnInvestList,
      "/IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST",
      Envelope(1, Parse(R"([{"updateTime":"2026-12-18","profit":22,"lossBeyond50":2}])")),
      [wapi] { return wapi->GetCirHolderReturnInvestList(7, 11, 0, 1); });
  // The product id 0 is sent as 0 here, not as a blank value as in the hold records, and the four
  // numbers keep the order of the arguments.
  EXPECT_EQ("HOLDERID=7&COMPANYID=11&PRODUCTSID=0&HOLDERLINKSTYPE=1", Query(invest.log));
  ASSERT_EQ(1u, invest.rsp.items.size());
  EXPECT_EQ(22, invest.rsp.items[0].profit);
  EXPECT_EQ(2, invest.rsp.items[0].lossBeyond50);
}

TEST_F(HolderTasksTest, FollowingByAttentionType) {
  DataWapi* wapi = DataWapi::GetInstance();
  // Every call passes the same holder 7 and stock 100600000, and the type alone decides which are
  // sent: type 1 sends both, type 2 only the holder, type 3 neither. The unused names stay in the
  // query with blank values.
  struct Case {
    int type;
    const char* query;
  } const cases[] = {
      {1, "ATTENTIONTYPE=1&STOCKID=100600000&HOLDERID=7"},
      {2, "ATTENTIONTYPE=2&STOCKID=&HOLDERID=7"},
      {3, "ATTENTIONTYPE=3&STOCKID=&HOLDERID="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto got = Exchange<data_wapi_signal::CirHolderAddAttentionRsp>(
        GetCommonSignals().sigCirHolderAddAttention, "/IDR_UR_CIR_HOLDER_ADD_ATTENTION",
        Envelope(1, Parse(R"({"id":302,"holderId":7})")),
        [wapi, &c] { return wapi->CirHolderAddAttention(c.type, 7, 100600000); });
    ASSERT_EQ(1, got.flag);
    EXPECT_EQ(c.query, Query(got.log));
    EXPECT_EQ(302, got.rsp.id);
    EXPECT_EQ(7, got.rsp.holderId);
    // A member missing from an object that is there reads -1. Without any "data" no field is read
    // at all and they stay 0, as the unfollow case below shows, so callers can meet both values.
    EXPECT_EQ(-1, got.rsp.stockId);  // Missing from "data".
  }
  const auto no_data = Exchange<data_wapi_signal::CirHolderDelAttentionRsp>(
      GetCommonSignals().sigCirHolderDelAttention, "/IDR_URL_GET_CIR_HOLDER_DEL_ATTENTION",
      Envelope(1, Json::Value()), [wapi] { return wapi->CirHolderDelAttention(301); });
  EXPECT_EQ(1, no_data.flag);
  EXPECT_EQ("ATTENTIONID=301", Query(no_data.log));
  EXPECT_EQ(0, no_data.rsp.holderId);  // No "data": the fields stay 0.
  const auto refused = Exchange<data_wapi_signal::CirHolderDelAttentionRsp>(
      GetCommonSignals().sigCirHolderDelAttention, "/IDR_URL_GET_CIR_HOLDER_DEL_ATTENTION",
      Envelope(0, Parse(R"({"holderId":7,"stockId":1})")),
      [wapi] { return wapi->CirHolderDelAttention(301); });
  EXPECT_EQ(0, refused.flag);
  // The refused answer does carry holderId 7; the 0 shows that it was not read.
  EXPECT_EQ(0, refused.rsp.holderId);
}

}  // namespace
}  // namespace market_test
