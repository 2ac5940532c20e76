#ifndef APP_WEBAPI_MARKET_READERS_H_
#define APP_WEBAPI_MARKET_READERS_H_

// The readers of the market families' replies: one per operation, each
// filling its record from the parsed root of a reply whose status the
// response frame has found to be 1. A reader returns false when "data" is
// missing or not of the shape its operation needs (the frame then gives
// flag 0, or flag 1 under the *_EARLY and *_ENVELOPE rows), and checks the
// shape before it writes, so a refused reply leaves the record's defaults
// (the chain records keep the status 1 they were read under). Members of
// another type than expected read as their defaults; nothing throws on a
// reply's shape.
//
// The two latest on-list readers look codes up in the market store
// (CPTDBEngine::GetMarketCodeInfo, which takes concurrent readers); the
// money-flow readers take the names from it. Otherwise stateless; any
// thread.

#include "app/webapi/data_wapi_records.h"
#include "app/webapi/json_reply.h"

// X(Op, Record): the operations whose reader is data_wapi::Read<Op>.
#define WAPI_MARKET_READERS(X)                                           \
  X(GetLhbLastestOnListStockInfo, GetLhbLastestOnListStockInfoRsp)       \
  X(GetLhbLastestOnListStock, GetLhbLastestOnListStockRsp)               \
  X(GetLhbLastestOnListStockBranch, GetLhbLastestOnListStockBranchRsp)   \
  X(GetLhbHeroBranchStat, GetLhbHeroBranchStatRsp)                       \
  X(GetLhbSeatToStocksSummary, GetLhbBranchSeatStockRsp)                 \
  X(GetLhbStockToStocksSummary, GetLhbStockSeatStockRsp)                 \
  X(GetCapInfoList, GetCapInfoListRsp)                                   \
  X(GetCapSeatList, GetCapSeatListRsp)                                   \
  X(GetCapStockList, GetCapStockListRsp)                                 \
  X(AddFollowCapSeat, AddFollowCapSeatRsp)                               \
  X(CancelFollowCapSeat, CancelFollowCapSeatRsp)                         \
  X(AddFollowCap, AddFollowCapRsp)                                       \
  X(CancelFollowCap, CancelFollowCapRsp)                                 \
  X(GetJrfkStockSearchResult, GetJueceStockSearchResultRsp)              \
  X(GetKestrixclArticleTagStock, GetKestrixclArticleTagStockRsp)         \
  X(GetStrategyStockPoolStockSearchResult, GetJueceStockSearchResultRsp) \
  X(GetStockRadar, GetStockRadarRsp)                                     \
  X(GetLeadingBlock, GetLeadingBlockRsp)                                 \
  X(GetBullStockStyle, GetBullStockStyleRsp)                             \
  X(GetBlockHisMFlow, GetBlockHisMFlowRsp)                               \
  X(GetBlockStockHisMFlow, GetBlockStockHisMFlowRsp)                     \
  X(GetMFlowDayList, GetDayListRsp)                                      \
  X(GetLtmxStockPoolList, GetLtmxStockPoolListRsp)                       \
  X(GetLtmxStockEnterPoolDateList, GetLtmxStockEnterPoolDateListRsp)     \
  X(GetLtmxZbDataRealTimeGzzz, GetLtmxZbDataRealTimeGzzzRsp)             \
  X(GetLtmxZbDataRealTimeQsqb, GetLtmxZbDataRealTimeQsqbRsp)             \
  X(GetNetValMinute, GetNetValMinuteRsp)                                 \
  X(GetSnFundSouthInfo, GetSnFundSouthDataRsp)                           \
  X(GetSnFundDataInfo, GetSnFundDataRsp)                                 \
  X(GetSDCJG, GetSDCJGRsp)                                               \
  X(GetBlockConstituentStockHot, GetBlockConstituentStockHotRsp)         \
  X(GetDiagnoseHotStock, GetDiagnoseHotStockRsp)                         \
  X(GetDiagnoseStockDetail, GetDiagnoseStockDetailRsp)                   \
  X(GetDiagnoseTechnicalAnalysis, GetDiagnoseTechnicalAnalysisRsp)       \
  X(GetDiagnoseCapitalFlowAnalysis, GetDiagnoseCapitalFlowAnalysisRsp)   \
  X(GetChainIntroAndReportList, GetChainIntroAndReportListRsp)           \
  X(GetChainList, GetChainListRsp)                                       \
  X(GetChainDetail, GetChainDetailRsp)                                   \
  X(GetChainDetailReportList, GetChainDetailReportListRsp)               \
  X(GetFgBlockList, GetFgBlockListRsp)                                   \
  X(UpdateFgBlockList, UpdateFgBlockListRsp)                             \
  X(GetBlockTrendComment, GetBlockTrendCommentRsp)

namespace data_wapi {

#define WAPI_DECLARE_MARKET_READER(Op, Record) \
  bool Read##Op(const JsonValue& root, data_wapi_signal::Record* rsp);
WAPI_MARKET_READERS(WAPI_DECLARE_MARKET_READER)
#undef WAPI_DECLARE_MARKET_READER

// The quote server's support-and-resistance answer (no envelope): a
// non-empty array whose first element holds "562s", a non-empty array
// whose first element holds "562", a text of comma-separated numbers. Six
// or more pieces fill the six fields (an empty piece but the first reads
// 87654321, later pieces are ignored): true. Another shape or fewer pieces:
// false, the record untouched.
bool ReadSupportResistance(const JsonValue& root,
                           data_wapi_signal::GetDiagnoseTechnicalAnalysisSupportResistanceRsp* rsp);

}  // namespace data_wapi

#endif  // APP_WEBAPI_MARKET_READERS_H_
