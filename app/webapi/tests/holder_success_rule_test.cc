// The success rule of every operation of the holder, private-fund and
// stock-picking families over the spine's envelope corpus (tests/fixtures/ResponseFrame): each
// operation is sent through its own builder or poster (operation_calls.h) and answered with each
// corpus reply; the flag follows from the row's variant (text or integer status; status 1 alone
// under *_EARLY and *_ENVELOPE) and from what the operation's reader needs of "data". Only status 1
// ever gives success; status 200001 gives the token notice and no result, except on the rows
// without the token check (the pioneer lists), where it is a failure like another status.
#include <ostream>
#include <string>
#include <vector>

#include "app/webapi/operation_table.h"
#include "app/webapi/tests/market_test_util.h"
#include "app/webapi/tests/operation_calls.h"

namespace market_test {
namespace {

// What an operation's reader needs of "data" once the status is 1.
enum class Needs {
  kNothing,                  // Status 1 suffices.
  kArray,                    // An array (an empty one too).
  kPresent,                  // Any non-null value.
  kObjectWithFollowContent,  // An object holding "followContent".
  kStatAndHolder,            // An object holding "stat" and "holder".
  kText                      // A text.
};

struct Rule {
  const char* op;
  Needs needs;  // Read only for the INTEGER and TEXT rows.
};

void PrintTo(const Rule& rule, std::ostream* out) {
  *out << rule.op;
}

const Rule kRules[] = {
    {"GetFunctionExplainInfo", Needs::kPresent},
    {"GetAddLike", Needs::kObjectWithFollowContent},
    {"GetDelLike", Needs::kNothing},
    {"GetLikeList", Needs::kArray},
    {"GetExecList", Needs::kPresent},
    {"GetExecPerMonthPosition", Needs::kArray},
    {"GetStaffStock", Needs::kPresent},
    {"GetCirHolderBullList", Needs::kNothing},
    {"GetCirHolderHoldRecordList", Needs::kNothing},
    {"GetCirHolderQuitAndReduceRecordList", Needs::kNothing},
    {"GetCirHolderJointOperationList", Needs::kNothing},
    {"GetCirHolderReturnInvestList", Needs::kNothing},
    {"CirHolderAddAttention", Needs::kNothing},
    {"CirHolderDelAttention", Needs::kNothing},
    {"GetCirHolderAttentionStockStatsList", Needs::kNothing},
    {"GetCirHolderAttentionOrgStatsList", Needs::kNothing},
    {"GetCirHolderAttentionOrgStats2YearList", Needs::kNothing},
    {"GetCirHolderDataPageList", Needs::kNothing},
    {"GetCirHolderSeriesRelaPageList", Needs::kNothing},
    {"GetLastSeasonTop10Holders", Needs::kNothing},
    {"GetCirHolderBaseInfo", Needs::kStatAndHolder},
    {"GetCirHolderLastPosition", Needs::kPresent},
    {"GetCirHolderTradeRecord", Needs::kPresent},
    {"GetCirHolderSeasons", Needs::kNothing},
    {"GetSmChangeDetail", Needs::kArray},
    {"GetCirHolderEndDateIntList", Needs::kNothing},
    {"GetCirHolderStockPeriodStatsList", Needs::kNothing},
    {"GetCirHolderRobbery", Needs::kNothing},
    {"GetCirHolderStockHoldStatsLatList", Needs::kNothing},
    {"GetCirHolderChangeZbData", Needs::kText},
    {"GetShapeGroupStat", Needs::kPresent},
    {"GetShapeStockList", Needs::kPresent},
    {"GetMultiSignalStockList", Needs::kPresent},
    {"GetStockShapeList", Needs::kPresent},
    {"GetDynamicStock", Needs::kPresent},
    {"GetPoineerBlock", Needs::kPresent},
    {"GetPoineerStock", Needs::kPresent},
    {"GetMassStrategyCount", Needs::kArray},
    {"GetMassStrategyStock", Needs::kPresent},
    {"GetIndexTactics", Needs::kArray},
    {"GetTacticsSearch", Needs::kArray},
    {"GetIndexSignalPool", Needs::kArray},
    {"GetThreeFlowersStock", Needs::kPresent},
    {"GetThreeStarDetail", Needs::kNothing},
    {"SaveThreeStarCondition", Needs::kNothing},
    {"GetThreeStarCondition", Needs::kNothing},
    {"DeleteThreeStarCondition", Needs::kNothing},
    {"GetBlockList", Needs::kNothing},
    {"GetFourDimensionsDateList", Needs::kPresent},
    {"GetFourDimensionsLightDays", Needs::kNothing},
    {"GetFourDimensionsStockPick", Needs::kNothing},
};

enum class Status { kInt1, kText1, kOther, kToken, kBroken };
enum class Data { kObjects, kEmpty, kMissing, kObject };

// The corpus replies as the rule sees them.
struct Reply {
  const char* fixture;
  Status status;
  Data data;
};

const Reply kCorpus[] = {
    {"status_int_1", Status::kInt1, Data::kObjects},
    {"status_int_1_empty", Status::kInt1, Data::kEmpty},
    {"status_int_1_no_data", Status::kInt1, Data::kMissing},
    {"status_int_1_object_data", Status::kInt1, Data::kObject},
    {"status_int_1_wrong_types", Status::kInt1, Data::kObjects},
    {"status_text_1", Status::kText1, Data::kObjects},
    {"status_text_word", Status::kOther, Data::kEmpty},
    {"status_float_1", Status::kOther, Data::kEmpty},
    {"status_0", Status::kOther, Data::kEmpty},
    {"token_expired", Status::kToken, Data::kMissing},
    {"no_status", Status::kBroken, Data::kEmpty},
    {"null_status", Status::kBroken, Data::kEmpty},
    {"array", Status::kBroken, Data::kMissing},
    {"html_200", Status::kBroken, Data::kMissing},
    {"trailing", Status::kBroken, Data::kEmpty},
    {"http500", Status::kBroken, Data::kEmpty},
    {"reset", Status::kBroken, Data::kMissing},
};

bool TextVariant(data_wapi::FrameVariant v) {
  using V = data_wapi::FrameVariant;
  return v == V::kText || v == V::kTextEarly || v == V::kTextEnvelope;
}

bool Lenient(data_wapi::FrameVariant v) {
  using V = data_wapi::FrameVariant;
  return v == V::kIntegerEarly || v == V::kTextEarly || v == V::kIntegerEnvelope ||
         v == V::kTextEnvelope;
}

bool Accepts(Needs needs, Data data) {
  switch (needs) {
    case Needs::kNothing:
      return true;
    case Needs::kArray:
      return data == Data::kObjects || data == Data::kEmpty;
    case Needs::kPresent:
      return data != Data::kMissing;
    case Needs::kObjectWithFollowContent:
    case Needs::kStatAndHolder:
    case Needs::kText:
      return false;  // No corpus reply has them.
  }
  return false;
}

int WantedFlag(const data_wapi::OperationInfo& op, Needs needs, const Reply& reply) {
  const bool status_one =
      reply.status == Status::kInt1 || (reply.status == Status::kText1 && TextVariant(op.variant));
  if (!status_one)
    return 0;
  return Lenient(op.variant) || Accepts(needs, reply.data) ? 1 : 0;
}

const data_wapi::OperationInfo* Row(const std::string& name) {
  for (const data_wapi::OperationInfo& op : data_wapi::Operations()) {
    if (name == op.name)
      return &op;
  }
  return nullptr;
}

class HolderSuccessRuleTest : public MarketTest, public ::testing::WithParamInterface<Rule> {};

TEST_P(HolderSuccessRuleTest, OverTheEnvelopeCorpus) {
  const Rule& rule = GetParam();
  const data_wapi::OperationInfo* op = Row(rule.op);
  ASSERT_NE(nullptr, op);
  ASSERT_NE(nullptr, wapi_test::FindCallable(rule.op));
  const std::string route = std::string("/") + op->url_key;
  wapi_test::ResultCatcher catcher(rule.op);
  ASSERT_TRUE(catcher.connected());
  for (const Reply& reply : kCorpus) {
    SCOPED_TRACE(reply.fixture);
    ASSERT_TRUE(
        wapi_test::Peers().sim->Route(route, std::string("ResponseFrame/") + reply.fixture));
    const size_t sent_before = wapi_test::Peers().sim->Log(route).size();
    TokenWatch token;
    DataWapi::GetInstance()->ResetTokenNoticeForTesting();
    std::string error;
    const int64_t id = wapi_test::SendOperation(rule.op, {}, &error);
    ASSERT_NE(0, id) << error;
    const bool done =
        loops_.RunUntil([&] { return token.count > 0 || !catcher.ResultsOf(id).empty(); });
    ASSERT_TRUE(done);
    const Json::Value log = wapi_test::Peers().sim->Log(route);
    ASSERT_EQ(sent_before + 1, log.size());
    {
      // The request as the row describes it: its method, the client
      // information, and "Content-Type" exactly for JSON bodies.
      Json::Value last(Json::arrayValue);
      last.append(log[log.size() - 1]);
      EXPECT_EQ(op->method == data_wapi::HttpMethod::kPost ? "POST" : "GET",
                last[0]["method"].asString());
      EXPECT_TRUE(HasHeader(last, "productCode"));
      EXPECT_TRUE(HasHeader(last, "accessVerify"));
      EXPECT_TRUE(HasHeader(last, "centralToken"));
      if (op->body == data_wapi::BodyKind::kJson) {
        EXPECT_EQ("application/json", Header(last, "Content-Type"));
        EXPECT_EQ('\n', Body(last).empty() ? ' ' : Body(last).back());
      } else {
        EXPECT_NE("application/json", Header(last, "Content-Type"));
      }
      if (op->body == data_wapi::BodyKind::kNone) {
        EXPECT_EQ("", Body(last));
      }
    }
    const std::vector<wapi_test::CallResult> results = catcher.ResultsOf(id);
    if (reply.status == Status::kToken && op->token_check) {
      EXPECT_EQ(1, token.count);
      EXPECT_TRUE(results.empty());
      continue;
    }
    EXPECT_EQ(0, token.count);
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(WantedFlag(*op, rule.needs, reply), results[0].flag);
  }
}

INSTANTIATE_TEST_SUITE_P(Holder,
                         HolderSuccessRuleTest,
                         ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<Rule>& info) {
                           return std::string(info.param.op);
                         });

}  // namespace
}  // namespace market_test
