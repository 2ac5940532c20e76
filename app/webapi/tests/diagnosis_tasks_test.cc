// The stock diagnosis operations against the local web-API server: the
// detail's no-value marks, metrics and their trends, the technical
// analysis, the support and resistance from the quote server's plain HTTP
// service (its pieces, and no user token in its request) and the money
// flow.
#include <string>

#include "app/webapi/tests/market_test_util.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace market_test {
namespace {

using data_wapi_signal::kDiagnoseNoId;
using data_wapi_signal::kDiagnoseNoValue;
using wapi_test::Envelope;

// The helpers tie a signal, a route and a DataWapi call together for Exchange, whose result holds
// the flag, the response and the server's log of the request. The route must be the one the call
// asks for, or the prepared answer is not the one it gets.
class DiagnosisTasksTest : public MarketTest {
 protected:
  // DataWapi is a single shared instance, so a quote server left set here would carry over into
  // later tests.
  void TearDown() override {
    DataWapi::GetInstance()->SetQuoteServerSource(nullptr);
    DataWapi::GetInstance()->SetQuoteServiceSettings(data_wapi::QuoteServiceSettings());
    MarketTest::TearDown();
  }
  Exchanged<data_wapi_signal::GetDiagnoseStockDetailRsp> Detail(const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetDiagnoseStockDetailRsp>(
        data_wapi_signal::GetCommonSignals().sigGetDiagnoseStockDetail,
        "/IDR_URL_GET_DIAGNOSE_STOCK_DETAIL", answer,
        [] { return DataWapi::GetInstance()->GetDiagnoseStockDetail(100600519); });
  }
  // The quote server is the web-API server's plain listener.
  void UseLocalQuoteServer() {
    DataWapi::GetInstance()->SetQuoteServerSource([] { return std::wstring(L"127.0.0.1"); });
    data_wapi::QuoteServiceSettings service;
    service.port = wapi_test::Peers().sim->http_port();
    DataWapi::GetInstance()->SetQuoteServiceSettings(service);
  }
  // Leaves the choice of quote server to the test, so that a test can also ask with none. The
  // stock id is the last part of the path and must match the one in the call.
  Exchanged<data_wapi_signal::GetDiagnoseTechnicalAnalysisSupportResistanceRsp> SupportResistance(
      const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetDiagnoseTechnicalAnalysisSupportResistanceRsp>(
        data_wapi_signal::GetCommonSignals().sigGetDiagnoseTechnicalAnalysisSupportResistance,
        "/10021/562/100600519", answer, [] {
          return DataWapi::GetInstance()->GetDiagnoseTechnicalAnalysisSupportResistance(100600519);
        });
  }
};

// Null data still gives flag 1 here, unlike in the day list, so a caller has to look at the marks
// to see that nothing came.
TEST_F(DiagnosisTasksTest, DetailWithoutDataHoldsTheMarks) {
  const auto got = Detail(Envelope(1, Json::Value()));
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("POST", got.log[0]["method"].asString());
  EXPECT_EQ("application/json", Header(got.log, "Content-Type"));
  // Compared byte for byte, including the line break that ends the body.
  EXPECT_EQ("{\"stockId\":100600519}\n", Body(got.log));
  EXPECT_EQ(kDiagnoseNoId, got.rsp.stockId);
  EXPECT_EQ(L"", got.rsp.stockName);
  EXPECT_EQ(kDiagnoseNoValue, got.rsp.totalScore);
  EXPECT_EQ(kDiagnoseNoValue, got.rsp.roe.value);
  EXPECT_EQ(kDiagnoseNoValue, got.rsp.ps.percentile);
}

TEST_F(DiagnosisTasksTest, DetailMetricsAndTrends) {
  // The answer mixes complete metrics with a null score, a null metric, a trend point that has
  // just a year, a trend of the wrong type and a metric with nothing but a rank. Each gap must
  // mark its own field and leave its neighbours readable.
  const auto got = Detail(Envelope(1, Parse(R"({
      "basicInfo":{"stockId":100600519,"stockName":"贵州茅台","totalScore":86.5,
                   "peerBetterRatio":null,"aiSummary":"盈利能力突出"},
      "profitability":{"roe":{"value":33.2,"rank":"1/20","trend":[
                         {"year":"2025","stockValue":33.2,"industryValue":29.1},{"year":"2024"}]},
                       "operatingMargin":{"value":67.1,"rank":"2/20","trend":{"year":"2025"}}},
      "growth":{"revenueGrowth":null},
      "valuation":{"pe":{"value":24.8,"percentile":0.41,"rank":"6/20"},"ps":{"rank":"10/20"}}})")));
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ(100600519, got.rsp.stockId);
  EXPECT_EQ(L"贵州茅台", got.rsp.stockName);
  EXPECT_EQ(86.5, got.rsp.totalScore);
  EXPECT_EQ(kDiagnoseNoValue, got.rsp.peerBetterRatio);  // Null.
  EXPECT_EQ(33.2, got.rsp.roe.value);
  ASSERT_EQ(2u, got.rsp.roe.trend.size());
  EXPECT_EQ(29.1, got.rsp.roe.trend[0].industryValue);
  EXPECT_EQ(L"2024", got.rsp.roe.trend[1].year);
  // A point without numbers is kept, so the trend has two entries and the second holds marks.
  EXPECT_EQ(kDiagnoseNoValue, got.rsp.roe.trend[1].stockValue);
  // A metric the group lacks keeps its defaults.
  EXPECT_EQ(kDiagnoseNoValue, got.rsp.grossMargin.value);
  EXPECT_TRUE(got.rsp.grossMargin.rank.empty());
  // A trend that is an object: no trend, the value and rank still read.
  EXPECT_EQ(67.1, got.rsp.operatingMargin.value);
  EXPECT_EQ(L"2/20", got.rsp.operatingMargin.rank);
  EXPECT_TRUE(got.rsp.operatingMargin.trend.empty());
  // A metric given as null reads like one that is absent.
  EXPECT_EQ(kDiagnoseNoValue, got.rsp.revenueGrowth.value);
  EXPECT_EQ(0.41, got.rsp.pe.percentile);
  EXPECT_EQ(L"10/20", got.rsp.ps.rank);
  // The rank was read although the value is missing, so one does not depend on the other.
  EXPECT_EQ(kDiagnoseNoValue, got.rsp.ps.value);
}

TEST_F(DiagnosisTasksTest, TechnicalAnalysisAndCapitalFlow) {
  DataWapi* wapi = DataWapi::GetInstance();
  struct Case {
    const char* name;
    Json::Value answer;
    int stock;
    // The id arrives as text: "885728" becomes 885728, while "abc" becomes 0 and not the mark. The
    // mark is expected when there is no data at all.
    int block;
    size_t points;
  } const cases[] = {
      {"block id text", Envelope(1, Parse(R"({"stockId":100600519,"blockId":"885728",
          "stockHistoryList":[{"tradeDate":20261218,"priceNowFwd":1690.5},{"tradeDate":20261217}],
          "industryHistoryList":{}})")),
       100600519, 885728, 2},
      {"block id without digits", Envelope(1, Parse(R"({"stockId":1,"blockId":"abc"})")), 1, 0, 0},
      {"no data", Envelope(1, Json::Value()), kDiagnoseNoId, kDiagnoseNoId, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = Exchange<data_wapi_signal::GetDiagnoseTechnicalAnalysisRsp>(
        data_wapi_signal::GetCommonSignals().sigGetDiagnoseTechnicalAnalysis,
        "/IDR_URL_GET_DIAGNOSE_TECHNICAL_ANALYSIS", c.answer,
        [wapi] { return wapi->GetDiagnoseTechnicalAnalysis(100600519); });
    ASSERT_EQ(1, got.flag);
    EXPECT_EQ(c.stock, got.rsp.stockId);
    EXPECT_EQ(c.block, got.rsp.blockId);
    // Fatal on a mismatch, because the next check indexes the second point.
    ASSERT_EQ(c.points, got.rsp.stockHistoryList.size());
    if (c.points == 2)
      EXPECT_EQ(kDiagnoseNoValue, got.rsp.stockHistoryList[1].priceNowFwd);
    // The first case sends an object where the list belongs and the others send nothing. Both read
    // as an empty list.
    EXPECT_TRUE(got.rsp.industryHistoryList.empty());
  }
  // Here the data is the array itself, with no object around it. The second day lacks tradeValue
  // and must get the mark, not the first day's 3.9e9.
  const auto flow = Exchange<data_wapi_signal::GetDiagnoseCapitalFlowAnalysisRsp>(
      data_wapi_signal::GetCommonSignals().sigGetDiagnoseCapitalFlowAnalysis,
      "/IDR_URL_GET_DIAGNOSE_CAPITAL_FLOW_ANALYSIS",
      Envelope(1, Parse(R"([{"tradeDate":20261217,"mainNetTurnover":3.5e7,"tradeValue":3.9e9},
          {"tradeDate":20261218,"mainNetTurnover":2.1e8}])")),
      [wapi] { return wapi->GetDiagnoseCapitalFlowAnalysis(100600519); });
  ASSERT_EQ(1, flow.flag);
  EXPECT_EQ("{\"stockId\":100600519}\n", Body(flow.log));
  ASSERT_EQ(2u, flow.rsp.days.size());
  EXPECT_EQ(3.9e9, flow.rsp.days[0].tradeValue);
  EXPECT_EQ(kDiagnoseNoValue, flow.rsp.days[1].tradeValue);
  // The stocks are empty in both cases, so the flag alone tells data of the wrong type, which
  // counts as answered, from a refusal.
  struct HotCase {
    const char* name;
    Json::Value answer;
    int flag;
  } const hot_cases[] = {
      {"data an object", Envelope(1, Parse(R"({"x":1})")), 1},
      {"status 0", Envelope(0, List({})), 0},
  };
  for (const HotCase& c : hot_cases) {
    SCOPED_TRACE(c.name);
    const auto hot = Exchange<data_wapi_signal::GetDiagnoseHotStockRsp>(
        data_wapi_signal::GetCommonSignals().sigGetDiagnoseHotStock,
        "/IDR_URL_GET_DIAGNOSE_HOT_STOCK", c.answer,
        [wapi] { return wapi->GetDiagnoseHotStock(); });
    EXPECT_EQ(c.flag, hot.flag);
    EXPECT_TRUE(hot.rsp.stocks.empty());
    EXPECT_EQ("POST", hot.log[0]["method"].asString());
    // This call takes no stock, so its POST has an empty body where the others send a stockId
    // object.
    EXPECT_EQ("", Body(hot.log));
  }
}

TEST_F(DiagnosisTasksTest, SupportAndResistancePieces) {
  UseLocalQuoteServer();
  // The quote service answers with a bare array, so these texts are served without the envelope
  // the other operations use.
  const auto answer = [](const char* text) { return wapi_test::Answer(200, Parse(text)); };
  struct Case {
    const char* name;
    Json::Value answer;
    int flag;
    // In the order of the comma-separated pieces. An empty first piece reads as 0, while an empty
    // second or fourth one gives the mark: "1,,17200000,,16500000,16780000" yields 1, mark,
    // 17200000, mark, 16500000, 16780000. Pieces after the sixth are ignored. Three pieces are
    // refused as a whole, so even the ones present leave their fields at the mark.
    int fields[6];
  } const cases[] = {
      {"six numbers",
       answer(R"([{"562s":[{"562":"1,16905000,17200000,17450000,16500000,16780000"}]}])"),
       1,
       {1, 16905000, 17200000, 17450000, 16500000, 16780000}},
      {"second and fourth empty",
       answer(R"([{"562s":[{"562":"1,,17200000,,16500000,16780000"}]}])"),
       1,
       {1, kDiagnoseNoId, 17200000, kDiagnoseNoId, 16500000, 16780000}},
      {"first empty reads 0",
       answer(R"([{"562s":[{"562":",2,3,4,5,6"}]}])"),
       1,
       {0, 2, 3, 4, 5, 6}},
      {"seven pieces use six",
       answer(R"([{"562s":[{"562":"1,2,3,4,5,6,7"}]}])"),
       1,
       {1, 2, 3, 4, 5, 6}},
      {"three pieces",
       answer(R"([{"562s":[{"562":"1,2,3"}]}])"),
       0,
       {kDiagnoseNoId, kDiagnoseNoId, kDiagnoseNoId, kDiagnoseNoId, kDiagnoseNoId, kDiagnoseNoId}},
      {"empty list",
       answer(R"([{"562s":[]}])"),
       0,
       {kDiagnoseNoId, kDiagnoseNoId, kDiagnoseNoId, kDiagnoseNoId, kDiagnoseNoId, kDiagnoseNoId}},
      {"an envelope",
       Envelope(1, Json::Value("1,2,3,4,5,6")),
       0,
       {kDiagnoseNoId, kDiagnoseNoId, kDiagnoseNoId, kDiagnoseNoId, kDiagnoseNoId, kDiagnoseNoId}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = SupportResistance(c.answer);
    // Flag 0 is a valid outcome in this table, so the arrival is checked apart from it. Otherwise
    // a response that never came could pass for a refusal.
    ASSERT_TRUE(got.arrived);
    EXPECT_EQ(c.flag, got.flag);
    // Must list the members in the order of the pieces, since the loop below compares by index and
    // reports just that index.
    const int fields[6] = {got.rsp.firstValue,   got.rsp.price,          got.rsp.upperRangeFrom,
                           got.rsp.upperRangeTo, got.rsp.lowerRangeFrom, got.rsp.lowerRangeTo};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(c.fields[i], fields[i]) << i;
  }
}

// The request used to carry the client information with the user's token
// to the quote server, over plain HTTP.
TEST_F(DiagnosisTasksTest, SupportAndResistanceRequestCarriesNoToken) {
  // Without a token set, the checks for its absence below would pass and prove nothing.
  SignedInUser::GetInstance()->SetCentralToken(L"tok-secret");
  UseLocalQuoteServer();
  const auto got =
      SupportResistance(wapi_test::Answer(200, Parse(R"([{"562s":[{"562":"1,2,3,4,5,6"}]}])")));
  ASSERT_EQ(1, got.flag);
  ASSERT_EQ(1u, got.log.size());
  // Confirms that the request reached the plain listener, the one where a token would travel
  // unencrypted.
  EXPECT_EQ("http", got.log[0]["listener"].asString());
  EXPECT_EQ("GET", got.log[0]["method"].asString());
  EXPECT_EQ("http://127.0.0.1:" + std::to_string(wapi_test::Peers().sim->http_port()) +
                "/10021/562/100600519",
            sysapi::WideToUtf8(got.rsp.request.url));
  EXPECT_FALSE(HasHeader(got.log, "centralToken"));
  // The other client information is still sent, so the token's absence does not come from dropping
  // all the headers.
  EXPECT_TRUE(HasHeader(got.log, "productCode"));
  // Searches the whole logged request, so the token would also be found under another header name,
  // in the query or in the body.
  EXPECT_EQ(std::string::npos, got.log.toStyledString().find("tok-secret"));
}

TEST_F(DiagnosisTasksTest, SupportAndResistanceWithoutAQuoteServerSendsNothing) {
  DataWapi* wapi = DataWapi::GetInstance();
  struct Case {
    const char* name;
    // Placed before the port and path, the second value would end the host at the slash and start
    // a query at the question mark, so the request would go to /x instead of the service's route.
    const wchar_t* server;
  } const cases[] = {{"none chosen", L""}, {"not a plain host", L"127.0.0.1/x?"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring server = c.server;
    // The source outlives this pass of the loop, so it holds its own copy of the text.
    wapi->SetQuoteServerSource([server] { return server; });
    // A good answer is prepared all the same, so flag 0 cannot be blamed on the reply.
    const auto got =
        SupportResistance(wapi_test::Answer(200, Parse(R"([{"562s":[{"562":"1,2,3,4,5,6"}]}])")));
    // The caller still gets its signal when nothing is sent, so it is not left waiting.
    ASSERT_TRUE(got.arrived);
    EXPECT_EQ(0, got.flag);
    EXPECT_EQ(0u, got.log.size());
  }
}

}  // namespace
}  // namespace market_test
