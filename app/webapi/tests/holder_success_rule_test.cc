// The success rule of every operation of the holder, private-fund and
// stock-picking families over the envelope corpus (success_rule_corpus.h).
#include <string>

#include "app/webapi/tests/success_rule_corpus.h"

namespace market_test {
namespace {

// Each row pairs an operation with what "data" must be for status 1 to succeed. With kNothing the
// status decides alone; GetSmChangeDetail needs an array; GetCirHolderBaseInfo needs both of its
// sections. The op text also becomes the test's name, so it must be unique and made of characters
// that GoogleTest accepts in a name.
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

// A derived fixture of its own lets this table be instantiated under this suite's name, apart from
// other users of SuccessRuleTest.
class HolderSuccessRuleTest : public SuccessRuleTest {};

// Runs once for each row of kRules, with that row as the test parameter, so a broken rule fails
// only the operation concerned.
TEST_P(HolderSuccessRuleTest, OverTheEnvelopeCorpus) {
  OverTheEnvelopeCorpus();
}

// Without this instantiation the parameterized test would have no rows to run on. Adding an
// operation takes only a new row in the table.
INSTANTIATE_TEST_SUITE_P(Holder,
                         HolderSuccessRuleTest,
                         ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<Rule>& info) {
                           // Names each run by its operation instead of an index, for example
                           // Holder/HolderSuccessRuleTest.OverTheEnvelopeCorpus/GetAddLike, so one
                           // operation can be picked with a test filter. The generator must return
                           // a std::string.
                           return std::string(info.param.op);
                         });

}  // namespace
}  // namespace market_test
