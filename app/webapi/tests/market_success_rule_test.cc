// The success rule of every operation of the market families over the
// envelope corpus (success_rule_corpus.h).
#include <string>

#include "app/webapi/tests/success_rule_corpus.h"

namespace market_test {
namespace {

const Rule kRules[] = {
    {"GetLhbLastestOnListStockInfo", Needs::kArray},
    {"GetLhbLastestOnListStock", Needs::kArray},
    {"GetLhbLastestOnListStockBranch", Needs::kNothing},
    {"GetLhbHeroBranchStat", Needs::kNothing},
    {"GetLhbSeatToStocksSummary", Needs::kNothing},
    {"GetLhbStockToStocksSummary", Needs::kListInData},
    {"GetCapInfoList", Needs::kArray},
    {"GetCapSeatList", Needs::kPresent},
    {"GetCapStockList", Needs::kArray},
    {"AddFollowCapSeat", Needs::kPresent},
    {"CancelFollowCapSeat", Needs::kNothing},
    {"AddFollowCap", Needs::kNothing},
    {"CancelFollowCap", Needs::kNothing},
    {"GetJrfkStockSearchResult", Needs::kRelationList},
    {"GetKestrixclArticleTagStock", Needs::kPresent},
    {"GetStrategyStockPoolStockSearchResult", Needs::kArray},
    {"GetStockRadar", Needs::kNothing},
    {"GetLeadingBlock", Needs::kNothing},
    {"GetBullStockStyle", Needs::kNothing},
    {"GetBlockHisMFlow", Needs::kNothing},
    {"GetBlockStockHisMFlow", Needs::kArray},
    {"GetMFlowDayList", Needs::kPresent},
    {"GetLtmxStockPoolList", Needs::kNothing},
    {"GetLtmxStockEnterPoolDateList", Needs::kNothing},
    {"GetLtmxZbDataRealTimeGzzz", Needs::kNothing},
    {"GetLtmxZbDataRealTimeQsqb", Needs::kNothing},
    {"GetNetValMinute", Needs::kNothing},
    {"GetSnFundSouthInfo", Needs::kNothing},
    {"GetSnFundDataInfo", Needs::kNothing},
    {"GetSDCJG", Needs::kPresent},
    {"GetBlockConstituentStockHot", Needs::kNothing},
    {"GetStockCompare", Needs::kNothing},
    {"GetDiagnoseHotStock", Needs::kNothing},
    {"GetDiagnoseStockDetail", Needs::kNothing},
    {"GetDiagnoseTechnicalAnalysis", Needs::kNothing},
    {"GetDiagnoseCapitalFlowAnalysis", Needs::kNothing},
    {"GetChainIntroAndReportList", Needs::kNothing},
    {"GetChainList", Needs::kNothing},
    {"GetChainDetail", Needs::kNothing},
    {"GetChainDetailReportList", Needs::kNothing},
    {"GetFgBlockList", Needs::kNothing},
    {"UpdateFgBlockList", Needs::kNothing},
    {"GetBlockTrendComment", Needs::kNothing},
};

class MarketSuccessRuleTest : public SuccessRuleTest {};

TEST_P(MarketSuccessRuleTest, OverTheEnvelopeCorpus) {
  OverTheEnvelopeCorpus();
}

INSTANTIATE_TEST_SUITE_P(Market,
                         MarketSuccessRuleTest,
                         ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<Rule>& info) {
                           return std::string(info.param.op);
                         });

}  // namespace
}  // namespace market_test
