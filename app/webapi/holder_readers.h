#ifndef APP_WEBAPI_HOLDER_READERS_H_
#define APP_WEBAPI_HOLDER_READERS_H_

// The readers of the holder, private-fund and stock-picking families'
// replies (the likes and executive trades, the circulating holders, the
// holder pools and period statistics, the stock-picking lists, the
// three-star and four-dimension operations and the function explanation):
// one per operation, each filling its record from the parsed root of a
// reply whose status the response frame has found to be 1. A reader
// returns false when "data" is missing or not of the shape its operation
// needs (the frame then gives flag 0, or flag 1 under the *_EARLY and
// *_ENVELOPE rows) and checks the shape before it writes, so a refused
// reply leaves the record's defaults. Members of another type than
// expected read as their defaults; nothing throws on a reply's shape.
//
// Stateless; any thread.

#include "app/webapi/data_wapi_records.h"
#include "app/webapi/json_reply.h"

// X(Op, Record): the operations whose reader is data_wapi::Read<Op>.
#define WAPI_HOLDER_READERS(X)                                                    \
  X(GetFunctionExplainInfo, GetFunctionExplainInfoRsp)                            \
  X(GetAddLike, GetAddLikeRsp)                                                    \
  X(GetDelLike, GetDelLikeRsp)                                                    \
  X(GetLikeList, GetLikeListRsp)                                                  \
  X(GetExecList, GetExecListRsp)                                                  \
  X(GetExecPerMonthPosition, GetExecPerMonthPositionRsp)                          \
  X(GetStaffStock, GetStaffStockRsp)                                              \
  X(GetCirHolderBullList, GetCirHolderBullListRsp)                                \
  X(GetCirHolderHoldRecordList, GetCirHolderHoldRecordListRsp)                    \
  X(GetCirHolderQuitAndReduceRecordList, GetCirHolderHoldRecordListRsp)           \
  X(GetCirHolderJointOperationList, GetCirHolderJointOperationListRsp)            \
  X(GetCirHolderReturnInvestList, GetCirHolderReturnInvestListRsp)                \
  X(CirHolderAddAttention, CirHolderAddAttentionRsp)                              \
  X(CirHolderDelAttention, CirHolderDelAttentionRsp)                              \
  X(GetCirHolderAttentionStockStatsList, GetCirHolderAttentionStockStatsListRsp)  \
  X(GetCirHolderAttentionOrgStatsList, GetCirHolderAttentionOrgStatsListRsp)      \
  X(GetCirHolderAttentionOrgStats2YearList, GetCirHolderAttentionOrgStatsListRsp) \
  X(GetCirHolderDataPageList, GetCirHolderDataPageListRsp)                        \
  X(GetCirHolderSeriesRelaPageList, GetCirHolderSeriesRelaPageListRsp)            \
  X(GetLastSeasonTop10Holders, GetStockTop10HoldersRsp)                           \
  X(GetCirHolderBaseInfo, GetCirHolderBaseInfoRsp)                                \
  X(GetCirHolderLastPosition, GetCirHolderLastPositionRsp)                        \
  X(GetCirHolderTradeRecord, GetCirHolderTradeRecordRsp)                          \
  X(GetCirHolderSeasons, GetCirHolderSeasonsRsp)                                  \
  X(GetSmChangeDetail, GetSmChangeDetailRsp)                                      \
  X(GetCirHolderEndDateIntList, GetCirHolderEndDateIntListRsp)                    \
  X(GetCirHolderStockPeriodStatsList, GetCirHolderStockPeriodStatsListRsp)        \
  X(GetCirHolderRobbery, GetCirHolderRobberyRsp)                                  \
  X(GetCirHolderStockHoldStatsLatList, GetCirHolderStockHoldStatsLatListRsp)      \
  X(GetCirHolderChangeZbData, GetCirHolderChangeZbDataRsp)                        \
  X(GetShapeGroupStat, GetShapeGroupStatRsp)                                      \
  X(GetShapeStockList, GetShapeStockListRsp)                                      \
  X(GetMultiSignalStockList, GetMultiSignalStockListRsp)                          \
  X(GetStockShapeList, GetStockShapeListRsp)                                      \
  X(GetDynamicStock, GetDynamicStockRsp)                                          \
  X(GetPoineerBlock, GetPoineerBlockRsp)                                          \
  X(GetPoineerStock, GetPoineerStockRsp)                                          \
  X(GetMassStrategyCount, GetMassStrategyCountRsp)                                \
  X(GetMassStrategyStock, GetMassStrategyStockRsp)                                \
  X(GetIndexTactics, GetIndexTacticsRsp)                                          \
  X(GetTacticsSearch, GetIndexTacticsRsp)                                         \
  X(GetIndexSignalPool, GetIndexSignalPoolRsp)                                    \
  X(GetThreeFlowersStock, GetThreeFlowersStockRsp)                                \
  X(GetThreeStarDetail, GetThreeStarDetailRsp)                                    \
  X(SaveThreeStarCondition, SaveThreeStarConditionRsp)                            \
  X(GetThreeStarCondition, GetThreeStarConditionRsp)                              \
  X(DeleteThreeStarCondition, DeleteThreeStarConditionRsp)                        \
  X(GetBlockList, GetBlockListRsp)                                                \
  X(GetFourDimensionsDateList, GetDayListRsp)                                     \
  X(GetFourDimensionsLightDays, GetFourDimensionsLightDaysRsp)                    \
  X(GetFourDimensionsStockPick, GetFourDimensionsStockPickRsp)

namespace data_wapi {

#define WAPI_DECLARE_HOLDER_READER(Op, Record) \
  bool Read##Op(const JsonValue& root, data_wapi_signal::Record* rsp);
WAPI_HOLDER_READERS(WAPI_DECLARE_HOLDER_READER)
#undef WAPI_DECLARE_HOLDER_READER

// A JSON number truncated toward zero into 64 bits; 0 when it is no number
// or lies beyond the range.
int64_t JsonTruncatedInt64(const JsonValue& value);

}  // namespace data_wapi

#endif  // APP_WEBAPI_HOLDER_READERS_H_
