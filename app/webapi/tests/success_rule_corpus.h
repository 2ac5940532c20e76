// The success rule of web-API operations over the spine's envelope corpus
// (tests/fixtures/ResponseFrame), shared by the families' rule tables: each
// operation is sent through its own builder or poster (operation_calls.h)
// and answered with each corpus reply; the flag follows from the row's
// variant (text or integer status; status 1 alone under *_EARLY and
// *_ENVELOPE) and from what the operation's reader needs of "data". Only
// status 1 ever gives success; status 200001 gives the token notice and no
// result on the rows with the token check, and is a failure like another
// status on the rows without it.
#ifndef APP_WEBAPI_TESTS_SUCCESS_RULE_CORPUS_H_
#define APP_WEBAPI_TESTS_SUCCESS_RULE_CORPUS_H_

#include <ostream>
#include <string>
#include <vector>

#include "app/webapi/operation_table.h"
#include "app/webapi/tests/market_test_util.h"
#include "app/webapi/tests/operation_calls.h"

namespace market_test {

// What an operation's reader needs of "data" once the status is 1.
enum class Needs {
  kNothing,                  // Status 1 suffices.
  kArray,                    // An array (an empty one too).
  kPresent,                  // Any non-null value.
  kListInData,               // An object holding the array "list".
  kRelationList,             // A non-empty array whose first element holds "relationStock".
  kObjectWithFollowContent,  // An object holding "followContent".
  kStatAndHolder,            // An object holding "stat" and "holder".
  kText                      // A text.
};

struct Rule {
  const char* op;
  Needs needs;  // Read only for the INTEGER and TEXT rows.
};

inline void PrintTo(const Rule& rule, std::ostream* out) {
  *out << rule.op;
}

namespace success_rule {

enum class Status { kInt1, kText1, kOther, kToken, kBroken };
enum class Data { kObjects, kEmpty, kMissing, kObject };

// The corpus replies as the rule sees them.
struct Reply {
  const char* fixture;
  Status status;
  Data data;
};

inline const Reply kCorpus[] = {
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

inline bool TextVariant(data_wapi::FrameVariant v) {
  using V = data_wapi::FrameVariant;
  return v == V::kText || v == V::kTextEarly || v == V::kTextEnvelope;
}

inline bool Lenient(data_wapi::FrameVariant v) {
  using V = data_wapi::FrameVariant;
  return v == V::kIntegerEarly || v == V::kTextEarly || v == V::kIntegerEnvelope ||
         v == V::kTextEnvelope;
}

inline bool Accepts(Needs needs, Data data) {
  switch (needs) {
    case Needs::kNothing:
      return true;
    case Needs::kArray:
      return data == Data::kObjects || data == Data::kEmpty;
    case Needs::kPresent:
      return data != Data::kMissing;
    case Needs::kListInData:
    case Needs::kRelationList:
    case Needs::kObjectWithFollowContent:
    case Needs::kStatAndHolder:
    case Needs::kText:
      return false;  // No corpus reply has them.
  }
  return false;
}

inline int WantedFlag(const data_wapi::OperationInfo& op, Needs needs, const Reply& reply) {
  const bool status_one =
      reply.status == Status::kInt1 || (reply.status == Status::kText1 && TextVariant(op.variant));
  if (!status_one)
    return 0;
  return Lenient(op.variant) || Accepts(needs, reply.data) ? 1 : 0;
}

inline const data_wapi::OperationInfo* Row(const std::string& name) {
  for (const data_wapi::OperationInfo& op : data_wapi::Operations()) {
    if (name == op.name)
      return &op;
  }
  return nullptr;
}

}  // namespace success_rule

// The rule test of one table row: the fixture of a family's table derives
// from it and runs OverTheEnvelopeCorpus() in its TEST_P.
class SuccessRuleTest : public MarketTest, public ::testing::WithParamInterface<Rule> {
 protected:
  void OverTheEnvelopeCorpus() {
    using namespace success_rule;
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
};

}  // namespace market_test

#endif  // APP_WEBAPI_TESTS_SUCCESS_RULE_CORPUS_H_
