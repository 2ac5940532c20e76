// The fields of the web API's response records, for the tools and tests
// that print a record (wapi_cli call, the operation tests): VisitFields(r,
// v) calls v(name, field) for each field of r in declaration order, and
// RecordText(r) writes a record as one "path = value" line per field
// (texts JSON-quoted as UTF-8, narrow texts read as GBK; lists as path[i],
// maps as path[key]). A record without VisitFields prints its request head
// only. A family adds its records here with WAPI_RECORD_FIELDS.
#ifndef APP_WEBAPI_TESTS_RECORD_FIELDS_H_
#define APP_WEBAPI_TESTS_RECORD_FIELDS_H_

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "app/webapi/data_wapi_records.h"
#include "platform/sysapi/encoding.h"

// clang-format off
#define WAPI_FE_CALL(v, r, x) v(#x, r.x);
// Ends the chain. The preprocessor does not expand a macro again inside its own expansion, so one
// recursive macro would stop after the first field; a separate name for each count gets round
// that. WAPI_FE_CALL brings its own semicolon, so the calls stand side by side with no separator
// between them.
#define WAPI_FE_1(v, r, x) WAPI_FE_CALL(v, r, x)
// Emits a call for the first name and hands the rest to the macro one lower, so the number in the
// macro's name must equal the count of names. With the names a, b it gives v("a", r.a); v("b",
// r.b); from left to right, which is how the listed order becomes the printed order.
#define WAPI_FE_2(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_1(v, r, __VA_ARGS__)
#define WAPI_FE_3(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_2(v, r, __VA_ARGS__)
#define WAPI_FE_4(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_3(v, r, __VA_ARGS__)
#define WAPI_FE_5(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_4(v, r, __VA_ARGS__)
#define WAPI_FE_6(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_5(v, r, __VA_ARGS__)
#define WAPI_FE_7(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_6(v, r, __VA_ARGS__)
#define WAPI_FE_8(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_7(v, r, __VA_ARGS__)
#define WAPI_FE_9(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_8(v, r, __VA_ARGS__)
#define WAPI_FE_10(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_9(v, r, __VA_ARGS__)
#define WAPI_FE_11(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_10(v, r, __VA_ARGS__)
#define WAPI_FE_12(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_11(v, r, __VA_ARGS__)
#define WAPI_FE_13(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_12(v, r, __VA_ARGS__)
#define WAPI_FE_14(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_13(v, r, __VA_ARGS__)
#define WAPI_FE_15(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_14(v, r, __VA_ARGS__)
#define WAPI_FE_16(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_15(v, r, __VA_ARGS__)
#define WAPI_FE_17(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_16(v, r, __VA_ARGS__)
#define WAPI_FE_18(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_17(v, r, __VA_ARGS__)
#define WAPI_FE_19(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_18(v, r, __VA_ARGS__)
#define WAPI_FE_20(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_19(v, r, __VA_ARGS__)
#define WAPI_FE_21(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_20(v, r, __VA_ARGS__)
#define WAPI_FE_22(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_21(v, r, __VA_ARGS__)
#define WAPI_FE_23(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_22(v, r, __VA_ARGS__)
#define WAPI_FE_24(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_23(v, r, __VA_ARGS__)
#define WAPI_FE_25(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_24(v, r, __VA_ARGS__)
#define WAPI_FE_26(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_25(v, r, __VA_ARGS__)
#define WAPI_FE_27(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_26(v, r, __VA_ARGS__)
// The longest chain, so a record can list at most 28 fields. To allow 29, three places must grow
// together: a WAPI_FE_29 here, a parameter _29 before N in WAPI_FE_PICK, and a leading 29 in the
// numbers of WAPI_FE. Changing only one of them shifts the count and picks the wrong macro.
#define WAPI_FE_28(v, r, x, ...) WAPI_FE_CALL(v, r, x) WAPI_FE_27(v, r, __VA_ARGS__)
// Yields the macro name built from the 29th argument. The field names come first and push the
// descending numbers to the right, so the number that lands in N is the count of names. With
// requestId, url, body the names fill _1 to _3, the numbers 28 to 4 fill _4 to _28, and N is 3;
// the leftover 2 and 1 go to the dots.
#define WAPI_FE_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, \
                     _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, N, ...) WAPI_FE_##N
// The picked name is followed by an argument list, so the rescan expands it as a macro call. A
// list needs at least one name: an empty one still counts as a single empty argument and picks
// WAPI_FE_1, which yields a member access without a member. With 29 names the last one lands in N
// and is pasted to WAPI_FE_, which names no macro here, so the record does not compile.
#define WAPI_FE(v, r, ...)                                                                       \
  WAPI_FE_PICK(__VA_ARGS__, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, \
               11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)(v, r, __VA_ARGS__)
// clang-format on

// Declares VisitFields for |Type| (a type of data_wapi_signal, or of the
// global namespace with a leading ::) over the listed fields.
#define WAPI_RECORD_FIELDS(Type, ...)               \
  template <class V>                                \
  void VisitFields(const Type& wapi_record, V& v) { \
    WAPI_FE(v, wapi_record, __VA_ARGS__)            \
  }

// These three lists stand outside the namespace below because VisitFields is called unqualified
// and found through the namespace of the record's type: the overload has to be declared where the
// type is. A name the struct does not have fails to compile, but a member left out of a list is
// simply not printed, so a new member of a record must be added to its list by hand.
WAPI_RECORD_FIELDS(::HttpRequestInfo, requestId, url, body)
WAPI_RECORD_FIELDS(::HttpRequestFileInfo, requestId, url, fileName, localPath)
WAPI_RECORD_FIELDS(::HttpRequestFileCDNFirstInfo,
                   requestId,
                   relativePath,
                   fileName,
                   localPath,
                   cdnFirst)

namespace data_wapi_signal {

// Dragon-tiger lists and capital seats.
WAPI_RECORD_FIELDS(LhbBranchItem,
                   branchCode,
                   seatType,
                   branchName,
                   buyMoney,
                   sellMoney,
                   tagType,
                   successRateNext)
WAPI_RECORD_FIELDS(LhbOnListStockItem,
                   rowIndex,
                   market,
                   stockCode,
                   stockName,
                   waveType,
                   waveName,
                   tradeMoney,
                   buyAllMoney,
                   sellAllMoney,
                   tradeDate,
                   starType,
                   mainNetTurnover,
                   allNetDealAmt,
                   nextDayMainNetTurnover,
                   continueLimitDays,
                   seatTypeList,
                   sellSeatTypeList,
                   seatNameList,
                   highAndLow,
                   fiveHighChg,
                   buyBranch,
                   sellBranch)
WAPI_RECORD_FIELDS(GetLhbLastestOnListStockInfoRsp, request, hasNextDayMainNetTurnover, items)
WAPI_RECORD_FIELDS(GetLhbLastestOnListStockRsp, request, hasNextDayMainNetTurnover, items)
WAPI_RECORD_FIELDS(GetLhbLastestOnListStockBranchRsp, request, buyHeroBranch, sellHeroBranch)
WAPI_RECORD_FIELDS(LhbHeroBranchStatItem,
                   id,
                   branchCode,
                   branchName,
                   capitalScale,
                   onlistCount,
                   pricechgAvgNext,
                   pricechgAvgDay3,
                   pricechgAvgDay5,
                   pricechgAvgDay10,
                   pricechgAvgDay20,
                   seatType,
                   strengthType,
                   successRateNext,
                   successRateDay3,
                   successRateDay5,
                   successRateDay10,
                   successRateDay20)
WAPI_RECORD_FIELDS(GetLhbHeroBranchStatRsp, request, total, limitStart, limitEnd, items)
WAPI_RECORD_FIELDS(ListPageInfo,
                   total,
                   pages,
                   pageNum,
                   pageSize,
                   size,
                   prePage,
                   nextPage,
                   isFirstPage,
                   isLastPage,
                   hasPreviousPage,
                   hasNextPage)
WAPI_RECORD_FIELDS(LhbStockSummaryItem,
                   market,
                   stockCode,
                   stockName,
                   tradeDate,
                   waveType,
                   waveValue,
                   waveName,
                   priceChg,
                   tradeAmount,
                   tradeMoney,
                   buyAllMoney,
                   sellAllMoney)
WAPI_RECORD_FIELDS(GetLhbBranchSeatStockRsp, request, page, items)
WAPI_RECORD_FIELDS(GetLhbStockSeatStockRsp, request, page, items)
WAPI_RECORD_FIELDS(Cap, refCapId, refCapName, updateTime, followFlag)
WAPI_RECORD_FIELDS(GetCapInfoListRsp, request, items)
WAPI_RECORD_FIELDS(CapSeatItem,
                   branchName,
                   branchCode,
                   seatType,
                   onlistCount,
                   strengthType,
                   followFlag,
                   followId)
WAPI_RECORD_FIELDS(GetCapSeatListRsp, request, refCapDec, items)
WAPI_RECORD_FIELDS(CapStockItem,
                   stockName,
                   stockCode,
                   stockId,
                   tradeDate,
                   priceChg,
                   buyAllMoney,
                   waveName,
                   blockName)
WAPI_RECORD_FIELDS(GetCapStockListRsp, request, items)
WAPI_RECORD_FIELDS(AddFollowCapSeatRsp, request, followId)
WAPI_RECORD_FIELDS(CancelFollowCapSeatRsp, request)
WAPI_RECORD_FIELDS(AddFollowCapRsp, request)
WAPI_RECORD_FIELDS(CancelFollowCapRsp, request)

// Decision and strategy pools.
WAPI_RECORD_FIELDS(JueceStockItem,
                   stockCode,
                   market,
                   blockCode,
                   themeName,
                   themeType,
                   teachingSeries,
                   publishDate,
                   publishTime,
                   rowNo,
                   id)
WAPI_RECORD_FIELDS(GetJueceStockSearchResultRsp, request, stocks)
WAPI_RECORD_FIELDS(KestrixStrategyStockItem,
                   id,
                   market,
                   stockCode,
                   stockName,
                   price,
                   status,
                   outPrice,
                   outDate,
                   yieldRate,
                   sortno)
WAPI_RECORD_FIELDS(GetKestrixclArticleTagStockRsp, request, tagNames, tagStocks)
WAPI_RECORD_FIELDS(StockRadarItem, riskItemCount, riskItemList, market, stockCode)
WAPI_RECORD_FIELDS(GetStockRadarRsp, request, totalCount, pageList)
WAPI_RECORD_FIELDS(LeadingBlockItem,
                   blockCode,
                   auxText1,
                   blockHotValue,
                   auxValue1,
                   auxText2,
                   auxValue2,
                   auxValue3)
WAPI_RECORD_FIELDS(GetLeadingBlockRsp, request, auxText, blocks)
WAPI_RECORD_FIELDS(BlockTrendItem,
                   styleName,
                   market,
                   stockCode,
                   stockName,
                   description,
                   styleValue,
                   calculateDate,
                   auxValue1,
                   auxValue2)
WAPI_RECORD_FIELDS(GetBullStockStyleRsp, request, styles)

// Sector money flow and the leader model.
WAPI_RECORD_FIELDS(BlockHisMFlowItem, market, code, name, value)
WAPI_RECORD_FIELDS(GetBlockHisMFlowRsp, request, blockTypeInt, blocks)
WAPI_RECORD_FIELDS(BlockStockHisMFlowItem, market, code, name, value, cirShare)
WAPI_RECORD_FIELDS(GetBlockStockHisMFlowRsp, request, stocks)
WAPI_RECORD_FIELDS(GetDayListRsp, request, days)
WAPI_RECORD_FIELDS(GetLtmxStockPoolListRsp, request, stockIdList)
WAPI_RECORD_FIELDS(GetLtmxStockEnterPoolDateListRsp, request, tradeDateList)
WAPI_RECORD_FIELDS(GetLtmxZbDataRealTimeGzzzRsp, request, tradeDate, rd, gr, m1, m2, pu)
WAPI_RECORD_FIELDS(GetLtmxZbDataRealTimeQsqbRsp, request, tradeDate, nx, dpzx, s, m, w, redStart)

// Connect funds, block hotness and the comparison.
WAPI_RECORD_FIELDS(NetValMinuteItem,
                   upNum,
                   flatNum,
                   downNum,
                   priceChg,
                   tradeDate,
                   dayAmtRemain,
                   indexCode,
                   indexName,
                   stockCode,
                   stockName)
WAPI_RECORD_FIELDS(GetNetValMinuteRsp, request, byDataType)
WAPI_RECORD_FIELDS(SnFundSouthChangeItem, up, chp, down, dayNetAmtIn, dayAmtRemain, blockChange)
WAPI_RECORD_FIELDS(SnFundSouthTrendItem, tradeDate, hBalance, zBalance, hNetFlowIn, zNetFlowIn)
WAPI_RECORD_FIELDS(SnFundSouthStockItem,
                   market,
                   stockCode,
                   stockName,
                   latest_price,
                   px_change_rate,
                   business_amount,
                   px_change_balance)
WAPI_RECORD_FIELDS(GetSnFundSouthDataRsp, request, change, trend, sh2hkStocks, sz2hkStocks)
WAPI_RECORD_FIELDS(NorthFundHistoryItem, tradeDate, netValSh, netValSz, netValSum)
WAPI_RECORD_FIELDS(SnFundTopStockItem,
                   market,
                   securityCode,
                   securityName,
                   closePrice,
                   changeRate,
                   netBuyAmt,
                   buyAmt,
                   sellAmt,
                   dealAmt,
                   tradeDate)
WAPI_RECORD_FIELDS(GetSnFundDataRsp, request, snNorthFundHistory, topSh, topSz)
WAPI_RECORD_FIELDS(GetSDCJGRsp, request, sh, sz)
WAPI_RECORD_FIELDS(BlockConstituentStockHotItem,
                   market,
                   blockCode,
                   auxText1,
                   blockHotValue,
                   auxValue1)
WAPI_RECORD_FIELDS(GetBlockConstituentStockHotRsp, request, blocks)
WAPI_RECORD_FIELDS(GetStockCompareRsp, request, firstStock, secondStock)

// Stock diagnosis.
WAPI_RECORD_FIELDS(DiagnoseHotStockItem, stockId, stockName, stockCode)
WAPI_RECORD_FIELDS(GetDiagnoseHotStockRsp, request, stocks)
WAPI_RECORD_FIELDS(DiagnoseTrendPoint, year, stockValue, industryValue)
WAPI_RECORD_FIELDS(DiagnoseMetric, value, rank, trend)
WAPI_RECORD_FIELDS(DiagnoseValuationItem, value, percentile, rank)
WAPI_RECORD_FIELDS(GetDiagnoseStockDetailRsp,
                   request,
                   stockId,
                   stockCode,
                   stockName,
                   industryName,
                   totalScore,
                   peerBetterRatio,
                   aiSummary,
                   roe,
                   grossMargin,
                   operatingMargin,
                   arTurnover,
                   assetTurnover,
                   inventoryTurnover,
                   netProfitGrowth,
                   revenueGrowth,
                   assetGrowth,
                   pe,
                   pb,
                   pcf,
                   ps)
WAPI_RECORD_FIELDS(DiagnosePricePoint, tradeDate, priceNowFwd)
WAPI_RECORD_FIELDS(GetDiagnoseTechnicalAnalysisRsp,
                   request,
                   stockId,
                   blockId,
                   stockHistoryList,
                   industryHistoryList)
WAPI_RECORD_FIELDS(GetDiagnoseTechnicalAnalysisSupportResistanceRsp,
                   request,
                   firstValue,
                   price,
                   upperRangeFrom,
                   upperRangeTo,
                   lowerRangeFrom,
                   lowerRangeTo)
WAPI_RECORD_FIELDS(DiagnoseCapitalFlowDay, tradeDate, mainNetTurnover, tradeValue)
WAPI_RECORD_FIELDS(GetDiagnoseCapitalFlowAnalysisRsp, request, days)

// Industrial chains.
WAPI_RECORD_FIELDS(ChainReportItem, reportId, title, summary, chainNames, createTime)
WAPI_RECORD_FIELDS(GetChainIntroAndReportListRsp,
                   request,
                   status,
                   firstPage,
                   introText,
                   specialReportList,
                   nextCreateTime,
                   nextId)
WAPI_RECORD_FIELDS(ChainListItem,
                   chainId,
                   chainName,
                   pcIconUrl,
                   firstBlockName,
                   firstBlockId,
                   stockCount)
WAPI_RECORD_FIELDS(GetChainListRsp, request, status, chains)
WAPI_RECORD_FIELDS(ChainInfo,
                   chainId,
                   chainName,
                   firstBlockName,
                   firstBlockId,
                   chainIntro,
                   pcIconUrl,
                   pcGraphImageUrl)
WAPI_RECORD_FIELDS(ChainChildNode, nodeName, content, blockId)
WAPI_RECORD_FIELDS(ChainNode, nodeId, nodeName, content, blockName, blockId, childNodes)
WAPI_RECORD_FIELDS(GetChainDetailRsp,
                   request,
                   status,
                   chain,
                   constituentStockCount,
                   nodes,
                   firstBlockStockList)
WAPI_RECORD_FIELDS(ChainDetailReportItem,
                   reportId,
                   title,
                   articleType,
                   summary,
                   displayDate,
                   createTime,
                   photoList)
WAPI_RECORD_FIELDS(GetChainDetailReportListRsp,
                   request,
                   status,
                   firstPage,
                   reportList,
                   nextCreateTime,
                   nextId)

// Quote-line groups, the user's blocks and the block trend comment.
WAPI_RECORD_FIELDS(HqServerGroup, groupKey, name)
WAPI_RECORD_FIELDS(GetHqServerListRsp, request, groups)
WAPI_RECORD_FIELDS(FgBlockItem, stockId, sortNum)
WAPI_RECORD_FIELDS(GetFgBlockListRsp, request, blocks)
WAPI_RECORD_FIELDS(UpdateFgBlockListRsp, request)
WAPI_RECORD_FIELDS(GetBlockTrendCommentRsp, request, comment)

// Likes, executive trades and staff stock plans; circulating holders, the
// holder pools and period statistics; the stock-picking lists, the
// three-star sections and the four dimensions.
WAPI_RECORD_FIELDS(GetAddLikeRsp, request, followContent)
WAPI_RECORD_FIELDS(GetDelLikeRsp, request, followContent)
WAPI_RECORD_FIELDS(LikeListItem, moduleCode, moduleName, followContent, followDate, comment, hasNew)
WAPI_RECORD_FIELDS(GetLikeListRsp, request, items)
WAPI_RECORD_FIELDS(ExecListItem,
                   id,
                   comCode,
                   itemId,
                   stockCode,
                   mngName,
                   post,
                   indiId,
                   holder,
                   relation,
                   beginVol,
                   chngVol,
                   chngPct,
                   chngMoney,
                   endVol,
                   chngRsn,
                   chngDay,
                   chegEp,
                   curncy,
                   holderCode,
                   isShortTrade)
WAPI_RECORD_FIELDS(GetExecListRsp, request, page, items)
WAPI_RECORD_FIELDS(ExecMonthPositionItem, incrNum, decrNum, incrRatio, decrRatio, lastTradeDay)
WAPI_RECORD_FIELDS(GetExecPerMonthPositionRsp, request, items)
WAPI_RECORD_FIELDS(StaffStockItem,
                   market,
                   stockCode,
                   planName,
                   stkSrc,
                   fundSrc,
                   prg,
                   partyTarg,
                   objStkNum,
                   objStkPct,
                   refCostPrc,
                   declareDay)
WAPI_RECORD_FIELDS(GetStaffStockRsp, request, page, items)
WAPI_RECORD_FIELDS(CirHolderData,
                   holderId,
                   holderName,
                   stockCountOperate,
                   stockCountCurrentHold,
                   successRate,
                   returnAvg,
                   holdCostMax,
                   holdMoneyCurrent,
                   holdPeriodAvg,
                   relatedFunds,
                   attentionId,
                   companyId,
                   productsId,
                   holderLinksType,
                   hasNew,
                   maxReturnAvg,
                   avgChangeThirtyDays,
                   avgChangeSixtyDays,
                   avgChangeNinetyDays,
                   riseTwentyPercentRatioThirtyDays,
                   riseTwentyPercentRatioSixtyDays,
                   riseTwentyPercentRatioNinetyDays,
                   industryStatistics)
WAPI_RECORD_FIELDS(CirHolderHoldRecordItem,
                   stockId,
                   maxHoldingCost,
                   holdingStatus,
                   holdingQuantity,
                   holdingPeriod,
                   changeVolume,
                   floatingProfitLoss,
                   endDateInt,
                   attentionId,
                   productsName,
                   holderId,
                   currentValue,
                   holdingShareValue,
                   startEndDateInt,
                   floatRatioHigh)
WAPI_RECORD_FIELDS(CirHolderOperateStockItem, stockCode, stockName, declareDate)
WAPI_RECORD_FIELDS(CirHolderJointOperationItem,
                   jointHolderName,
                   attentionId,
                   commonStockNum,
                   operateStockList)
WAPI_RECORD_FIELDS(CirHolderReturnInvestItem,
                   updateTime,
                   profit,
                   loss,
                   profit20,
                   profit50,
                   profitBeyond50,
                   loss20,
                   loss50,
                   lossBeyond50)
WAPI_RECORD_FIELDS(CirHolderAttentionStockItem,
                   stockId,
                   holderName,
                   maxHoldingCost,
                   floatingProfitLoss,
                   attentionStockTime,
                   attentionPriceFwd,
                   endDateInt,
                   blockName,
                   holderId,
                   attentionId,
                   holderType)
WAPI_RECORD_FIELDS(GetCirHolderBullListRsp, request, records)
WAPI_RECORD_FIELDS(GetCirHolderHoldRecordListRsp, request, records)
WAPI_RECORD_FIELDS(GetCirHolderJointOperationListRsp, request, items)
WAPI_RECORD_FIELDS(GetCirHolderReturnInvestListRsp, request, items)
WAPI_RECORD_FIELDS(CirHolderAddAttentionRsp, request, id, holderId, stockId)
WAPI_RECORD_FIELDS(CirHolderDelAttentionRsp, request, holderId, stockId)
WAPI_RECORD_FIELDS(GetCirHolderAttentionStockStatsListRsp, request, items)
WAPI_RECORD_FIELDS(GetCirHolderAttentionOrgStatsListRsp, request, items)
WAPI_RECORD_FIELDS(GetCirHolderDataPageListRsp, request, total, limitStart, limitEnd, records)
WAPI_RECORD_FIELDS(GetCirHolderSeriesRelaPageListRsp, request, records)
WAPI_RECORD_FIELDS(StockTop10HolderItem, market, stockCode, name, orgCode, holdNum, isRetail)
WAPI_RECORD_FIELDS(CirHolderBaseInfo,
                   firstDeclareDate,
                   firstEndDate,
                   holderName,
                   holderNameDigest,
                   latestDeclareDate,
                   orgCode,
                   orgType,
                   industryStat,
                   avgProfitRatio,
                   maxProfitRatio,
                   negativeProfitRatio,
                   lteThirtyProfitRatio,
                   lteHundredProfitRatio,
                   gtHundredProfitRatio)
WAPI_RECORD_FIELDS(CirHolderLastPositionItem,
                   declareClosePrice,
                   declareDate,
                   endDate,
                   holdNum,
                   addNum,
                   holderRetailNum,
                   holderForeignNum,
                   holdDirection,
                   industry,
                   market,
                   stockCode,
                   highestProfitRatio)
WAPI_RECORD_FIELDS(CirHolderTradeItem,
                   declareClosePrice,
                   declareDate,
                   endDate,
                   holdNum,
                   holderName,
                   holderNameDigest,
                   industry,
                   orgCode,
                   market,
                   stockCode,
                   profitRatio,
                   highestProfitRatio)
WAPI_RECORD_FIELDS(CirHolderSeason, year, quarter)
WAPI_RECORD_FIELDS(SmChangeDetailItem,
                   bullFlag,
                   holderName,
                   holdVolume,
                   changeVolume,
                   spareValue1,
                   spareValue2,
                   avgHoldingCost,
                   declareDateInt,
                   endDateInt,
                   holderId)
WAPI_RECORD_FIELDS(GetStockTop10HoldersRsp, request, items)
WAPI_RECORD_FIELDS(GetCirHolderBaseInfoRsp, request, info)
WAPI_RECORD_FIELDS(GetCirHolderLastPositionRsp, request, page, list)
WAPI_RECORD_FIELDS(GetCirHolderTradeRecordRsp, request, page, list)
WAPI_RECORD_FIELDS(GetCirHolderSeasonsRsp, request, seasons)
WAPI_RECORD_FIELDS(GetSmChangeDetailRsp, request, addList, enterList, decrList, exitList)
WAPI_RECORD_FIELDS(CirHolderStockPeriodStatsItem,
                   stockId,
                   holdChangeCount,
                   holdingQuantityChange,
                   increaseRatioToCirculating,
                   increasedAmount,
                   maxBullHolderName,
                   declareDateInt,
                   declareDate,
                   endDateInt,
                   trappedBullHolderName,
                   holdingCost,
                   trappedRatio,
                   holdVolume,
                   bullHoldVolume,
                   attentionId,
                   holderId,
                   blockName,
                   floatProfitRatio,
                   holderType,
                   declareProfitRatio,
                   declareRangeProfitRatio)
WAPI_RECORD_FIELDS(CirHolderRobberyItem,
                   stockId,
                   holdChangeCount,
                   holdVolume,
                   changeVolume,
                   maxHolderName,
                   floatProfitRatio,
                   blockName,
                   declareDateInt,
                   endDateInt,
                   attentionId,
                   holderId,
                   holderType)
WAPI_RECORD_FIELDS(CirHolderStockHoldStatsItem,
                   holderId,
                   holderName,
                   holdingStatus,
                   holdingCosts,
                   recordHoldPct,
                   floatingProfitLoss,
                   attentionId,
                   bullFlag,
                   holderType)
WAPI_RECORD_FIELDS(CirHolderChangeZbPoint, date, value1, value2, value3, value4)
WAPI_RECORD_FIELDS(GetCirHolderEndDateIntListRsp, request, endDates)
WAPI_RECORD_FIELDS(GetCirHolderStockPeriodStatsListRsp, request, items)
WAPI_RECORD_FIELDS(GetCirHolderRobberyRsp, request, list)
WAPI_RECORD_FIELDS(GetCirHolderStockHoldStatsLatListRsp, request, items)
WAPI_RECORD_FIELDS(GetCirHolderChangeZbDataRsp, request, points)
WAPI_RECORD_FIELDS(DynamicStockItem, market, code)
WAPI_RECORD_FIELDS(IndexSignalItem, market, code, name, tradeDate)
WAPI_RECORD_FIELDS(IndexTacticsItem, market, code, name, tradeDate, descriptions)
WAPI_RECORD_FIELDS(ShapeGroupStatItem,
                   patternName,
                   patternType,
                   patternCount,
                   oxBearType,
                   tradeDate)
WAPI_RECORD_FIELDS(GetShapeGroupStatRsp, request, dataList)
WAPI_RECORD_FIELDS(ShapeStockListItem, code, market, value1, value2)
WAPI_RECORD_FIELDS(GetShapeStockListRsp, request, stockIds)
WAPI_RECORD_FIELDS(MultiSignalStockItem, stockId, code, market, patternNames)
WAPI_RECORD_FIELDS(GetMultiSignalStockListRsp, request, dataList)
WAPI_RECORD_FIELDS(StockShapeItem, patternName, startDate, endDate)
WAPI_RECORD_FIELDS(GetStockShapeListRsp, request, dataList)
WAPI_RECORD_FIELDS(GetDynamicStockRsp, request, total, page, totalPage, resultList)
WAPI_RECORD_FIELDS(PoineerBlockItem, market, code, value)
WAPI_RECORD_FIELDS(GetPoineerBlockRsp, request, blockIds)
WAPI_RECORD_FIELDS(GetPoineerStockRsp, request, stockIds)
WAPI_RECORD_FIELDS(MassStrategyCountItem, name, count, type)
WAPI_RECORD_FIELDS(GetMassStrategyCountRsp, request, data)
WAPI_RECORD_FIELDS(GetMassStrategyStockRsp, request, stockIds)
WAPI_RECORD_FIELDS(GetIndexTacticsRsp, request, data)
WAPI_RECORD_FIELDS(GetIndexSignalPoolRsp, request, data)
WAPI_RECORD_FIELDS(GetThreeFlowersStockRsp, request, tradeDate, stockIds)
WAPI_RECORD_FIELDS(ThreeStarHeroStockItem, tradeDate, waveName, priceChg, netBuyMoney)
WAPI_RECORD_FIELDS(ThreeStarCirHolderItem, bullFlag, holderName, changeVolume, holdVolume)
WAPI_RECORD_FIELDS(ThreeStarManageItem,
                   chngDay,
                   holder,
                   post,
                   chngVol,
                   chngMoney,
                   chngPct,
                   relation,
                   chngRsn,
                   endVol)
WAPI_RECORD_FIELDS(ThreeStarBlockTradeItem,
                   tradeDate,
                   dealPrice,
                   dealVolume,
                   dealAmt,
                   premiunRatio,
                   buyerName,
                   sellerName)
WAPI_RECORD_FIELDS(GetThreeStarDetailRsp,
                   request,
                   herostock,
                   cirholdernew,
                   manage,
                   blocktrade,
                   endDate,
                   secAmt,
                   mktSec,
                   stkPct)
WAPI_RECORD_FIELDS(SaveThreeStarConditionRsp, request)
WAPI_RECORD_FIELDS(ThreeStarConditionItem, conditionName, conditionParam, delItem)
WAPI_RECORD_FIELDS(GetThreeStarConditionRsp, request, conditions)
WAPI_RECORD_FIELDS(DeleteThreeStarConditionRsp, request)
WAPI_RECORD_FIELDS(BlockListItem, stockId, stockName, sectorColor)
WAPI_RECORD_FIELDS(GetBlockListRsp, request, data)
WAPI_RECORD_FIELDS(FourDimensionsLightDayItem, label, value)
WAPI_RECORD_FIELDS(GetFourDimensionsLightDaysRsp, request, fourDimensionsLightDays)
WAPI_RECORD_FIELDS(FourDimensionsIndexItem, name, stockId, trend)
WAPI_RECORD_FIELDS(FourDimensionsStockItem,
                   stockId,
                   resonance_days,
                   sector,
                   sectorId,
                   market,
                   code,
                   sector_color,
                   concept_block_ids)
WAPI_RECORD_FIELDS(GetFourDimensionsStockPickRsp,
                   request,
                   indices_status,
                   short_line_count,
                   mid_line_count,
                   all_bright_count,
                   stocks)
// The link is UTF-8: shown as the text it is.
template <class V>
void VisitFields(const GetFunctionExplainInfoRsp& r, V& v) {
  // Written out instead of using WAPI_RECORD_FIELDS, which can only pass members on as they are,
  // while link has to be converted first. Further fields of this record belong here too, in
  // declaration order and with the printed name spelt out as text.
  v("request", r.request);
  // RecordWriter::Field reads narrow text as GBK, so these UTF-8 bytes would turn into other
  // characters if passed directly. As a std::wstring the text takes the wide branch instead, where
  // WideToUtf8 brings it back to UTF-8 for printing.
  const std::wstring link = sysapi::Utf8ToWide(r.link);
  // The name is a literal here, not derived from the member, so renaming the member does not
  // change the printed path. The visitor receives a reference to the local, which is enough
  // because it is done with it when the call returns.
  v("link", link);
}

}  // namespace data_wapi_signal

namespace wapi_test {

// Lets Field recognize InlineText of any Char and N, which std::is_same_v could do only for one
// instantiation at a time. This primary template is the answer for all other types.
template <class T>
struct IsInlineText : std::false_type {};
// Matches the exact type only; a const-qualified or derived one stays false. That suits Field,
// whose T is deduced from const T& and so has already lost its const.
template <class Char, size_t N>
struct IsInlineText<data_wapi_signal::InlineText<Char, N>> : std::true_type {};
// The same kind of test for TextList. Without it such a list would reach Compound, whose vector
// overload does not match it, and would be taken for a record.
template <class T>
struct IsTextList : std::false_type {};
// Code and N are both deduced, so one specialization covers the lists of each coding. The coding
// itself is not kept here: Field reads it from T::kCode when it decides how to convert the items.
template <data_wapi_signal::TextCode Code, size_t N>
struct IsTextList<data_wapi_signal::TextList<Code, N>> : std::true_type {};

// Tells at compile time whether a VisitFields overload accepts a T. The unnamed second parameter
// is there only for the specialization below to fill with void; when its expression is ill-formed,
// the specialization drops out and this false remains.
template <class T, class = void>
struct HasFields : std::false_type {};
// int& stands in for a visitor although an int cannot be called: VisitFields declares its return
// type as void, so decltype needs only the signature and the body is never instantiated. An
// overload returning auto would need its body here and break the build. The result is fixed at the
// first use for a given T, so a record's list must be declared before that. A type derived from a
// listed record also tests true, through the base's overload.
template <class T>
struct HasFields<T,
                 std::void_t<decltype(VisitFields(std::declval<const T&>(), std::declval<int&>()))>>
    : std::true_type {};

// JSON-quoted UTF-8.
std::string QuoteText(const std::string& utf8);

// Walks a value depth first and collects its lines in text_. Field picks the treatment by static
// type: plain values and texts end in Line, while lists, maps and records go to Compound, which
// calls Field again for each part with a longer path. A stockName in the first entry of items is
// reached by the paths "", "items", "items[0]" and "items[0].stockName", and only the last one
// writes a line. Nothing resets text_, so several Field calls on one writer add up in call order.
class RecordWriter {
 public:
  // The branches must stay an if constexpr chain: the ones not taken are discarded for each T, so
  // value.str() or T::kCode need not exist for an int. The order of the tests matters as well,
  // since the first match wins.
  template <class T>
  void Field(const std::string& path, const T& value) {
    // Tested before the integral branch because bool is an integral type too; further down, true
    // would be printed as 1.
    if constexpr (std::is_same_v<T, bool>) {
      Line(path, value ? "true" : "false");
    } else if constexpr (std::is_floating_point_v<T>) {
      // Plain decimals, the shortest that read back; exponents only for the
      // very large and very small.
      char buffer[400];
      // Zero is named separately because it fails the lower bound and yet should print as 0. Both
      // bounds are tested on the magnitude, so negative numbers behave the same. A NaN fails each
      // comparison and an infinity fails the upper bound, so both take the other form and come out
      // as nan and inf. A float set to 1e-6 lies just under the double bound and prints as 1e-06.
      const bool plain = value == 0 || (std::abs(value) >= 1e-6 && std::abs(value) < 1e17);
      // The fixed format has to be asked for: without a format to_chars takes whichever notation
      // is shorter, and 100000.0 would become 1e+05 instead of 100000. Outside the plain range
      // that is what is wanted: 1e17 prints as 1e+17, where fixed notation could run to hundreds
      // of digits for a large double. Within the range the fixed text takes a few dozen characters
      // at most, far less than the buffer holds. The output does not depend on the locale.
      const auto done =
          plain ? std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed)
                : std::to_chars(buffer, buffer + sizeof(buffer), value);
      // to_chars writes no terminating zero, so the string is built from the start of the buffer
      // and the end pointer it returned. Building it from buffer alone would read past the digits.
      Line(path, std::string(buffer, done.ptr));
    } else if constexpr (std::is_integral_v<T>) {
      // Takes in signed and unsigned integers of each width. Character types count as integral
      // too, so a char field holding 'A' prints as 65 and not as a letter.
      Line(path, std::to_string(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
      // Conversion comes before quoting. The second byte of a GBK character can be 0x5C, the code
      // of a backslash, and escaping the raw bytes would split such a character. In UTF-8 the
      // bytes of a multibyte character are all 0x80 or above, so QuoteText can work byte by byte.
      Line(path, QuoteText(GbkToUtf8(value)));
    } else if constexpr (std::is_same_v<T, std::wstring>) {
      // Wide text needs no GBK step. Besides plain std::wstring fields, the items of kUtf8 lists
      // and an InlineText whose str() is wide end up here, so they all print in the same form.
      Line(path, QuoteText(WideToUtf8(value)));
    } else if constexpr (IsInlineText<T>::value) {
      // Written as the std::string or std::wstring of the same content.
      Field(path, value.str());
    } else if constexpr (IsTextList<T>::value) {
      // As a list of texts; UTF-8 ones as the wide texts they show.
      if (value.empty())
        Line(path, "[]");
      // Counted by hand because the loop runs over the items themselves. An empty list has already
      // written its [] line, and the loop then adds nothing.
      size_t i = 0;
      // Each item is seen as a view and copied or converted before it goes to Field, which has a
      // branch for std::string but none for std::string_view; a view passed on directly would be
      // taken for a record.
      for (std::string_view text : value) {
        // The index goes up inside the expression, after its old value was used, so the first item
        // gets [0], just as in a std::vector.
        const std::string item = path + "[" + std::to_string(i++) + "]";
        // The coding belongs to the list type, so this is settled at compile time. UTF-8 items go
        // wide to avoid the GBK reading of narrow text; items of any other coding are passed as
        // std::string and therefore read as GBK.
        if constexpr (T::kCode == data_wapi_signal::TextCode::kUtf8)
          Field(item, sysapi::Utf8ToWide(text));
        else
          Field(item, std::string(text));
      }
    } else {
      // Overload resolution does the rest: std::vector and std::map have the more specialized
      // overloads, and whatever is left goes to the record overload. That includes types without a
      // branch of their own, such as an enum, a std::optional or a std::set, which then print the
      // placeholder line instead of their content.
      Compound(path, value);
    }
  }

  // Refers to the writer's own buffer: it changes with later Field calls and ends with the writer,
  // so a caller that outlives the writer needs a copy.
  const std::string& text() const { return text_; }

 private:
  // Writes no line for the list itself unless it is empty; otherwise each element extends the path
  // by its index. Elements can be anything Field takes, so a list of lists gives paths such as
  // rows[0][2].
  template <class T>
  void Compound(const std::string& path, const std::vector<T>& list) {
    // Without this line an empty list would leave no trace in the output and could not be told
    // from a field that is not listed at all.
    if (list.empty())
      Line(path, "[]");
    // Indexes start at 0 and follow the order of the vector, which is not sorted or filtered, so
    // two texts differ when the same elements come in another order.
    for (size_t i = 0; i < list.size(); ++i)
      Field(path + "[" + std::to_string(i) + "]", list[i]);
  }
  // Works like the list overload with the key in place of the index: a map holding 5 under the key
  // 7 gives the line path[7] = 5. A record as the value continues the path after the bracket, as
  // in path[7].code.
  template <class K, class V>
  void Compound(const std::string& path, const std::map<K, V>& map) {
    // Braces instead of brackets, so that an empty map and an empty list can be told apart in the
    // text.
    if (map.empty())
      Line(path, "{}");
    // std::map iterates in key order, which makes the output the same for equal maps however they
    // were filled. Text keys are ordered by their stored characters, before KeyText converts them,
    // so the printed keys need not look sorted.
    for (const auto& [key, value] : map)
      Field(path + "[" + KeyText(key) + "]", value);
  }
  // The least specialized overload, chosen when neither std::vector nor std::map fits. It writes
  // no line for a listed record itself, only for the fields below it.
  template <class T>
  void Compound(const std::string& path, const T& record) {
    // Decided at compile time, so a record type without a list still compiles as a field of
    // another record: VisitFields is then never named for it.
    if constexpr (HasFields<T>::value) {
      // One generic lambda serves all fields of the record: const auto& keeps each field's own
      // type, from which Field deduces its T afresh. Capturing path by reference is enough because
      // the visitor is used only within this call.
      auto visit = [this, &path](const char* name, const auto& field) {
        // The dot is left out at the top, where RecordText starts with an empty path: stockName
        // there stays stockName, while under items[0] it becomes items[0].stockName. Otherwise the
        // top-level names would begin with a dot.
        Field(path.empty() ? std::string(name) : path + "." + name, field);
      };
      // The visitor is a named variable because VisitFields takes V&, which does not bind to a
      // temporary. The call has to stay unqualified so that the overload is found in the record's
      // own namespace; a member of this class named VisitFields would hide those overloads.
      VisitFields(record, visit);
    } else {
      // Keeps the field visible in the output with its path, so that a type still lacking a
      // WAPI_RECORD_FIELDS list shows up in the text instead of vanishing from it.
      Line(path, "(a record without listed fields)");
    }
  }
  // Turns a map key into the text between the brackets. Text keys get the same conversion as text
  // values but no quotes or escapes, so they appear bare in the path. Static because it uses
  // nothing of the writer.
  template <class K>
  static std::string KeyText(const K& key) {
    // Both text types need their own branch, as std::to_string takes numbers only. A key type that
    // is neither text nor convertible to a number does not compile, unlike an unknown field type,
    // which gets a placeholder. A bool key prints as 0 or 1 here, not as false or true.
    if constexpr (std::is_same_v<K, std::string>)
      return GbkToUtf8(key);
    else if constexpr (std::is_same_v<K, std::wstring>)
      return WideToUtf8(key);
    else
      return std::to_string(key);
  }
  // Inside the class this name hides functions of the same name outside it. The definition
  // therefore has to call the sysapi function with its qualifier; without it the member would call
  // itself without end.
  static std::string GbkToUtf8(const std::string& gbk);
  // Hides an outer name in the same way, so the sysapi qualifier is needed in its definition as
  // well.
  static std::string WideToUtf8(const std::wstring& wide);
  // The one place that appends to text_, so the layout of the output is set here alone. The value
  // must arrive in its final form: texts are already quoted, with line breaks escaped by
  // QuoteText, which keeps a text value from spreading over several lines.
  void Line(const std::string& path, const std::string& value) {
    // Each entry ends in a newline, the last one included, so entries can be appended without
    // checking whether the text is still empty.
    text_ += path + " = " + value + "\n";
  }

  // Starts empty and only grows; the order of its lines is the order in which Field reached the
  // values.
  std::string text_;
};

// One line per field of |record| ("items[0].stockName = \"浦发银行\"").
template <class Record>
std::string RecordText(const Record& record) {
  // A new writer for each call, so the result holds the lines of this record alone.
  RecordWriter writer;
  // The choice is made per record type at compile time. A type that has neither a field list nor a
  // member called request matches no branch, and the result is an empty string, not an error.
  if constexpr (HasFields<Record>::value) {
    // The empty path marks the top level. Having fields, the record goes through Compound to its
    // VisitFields, and the names come out without a prefix.
    writer.Field("", record);
  } else if constexpr (requires { record.request; }) {
    // The requires test yields false instead of an error when Record has no such member, since
    // record depends on the template parameter. The path is given as "request" so that the head
    // prints under the same names, such as request.url, as it does for a record whose list
    // contains request.
    writer.Field("request", record.request);
  }
  // Returned by value: the string is copied out of the writer before the writer is destroyed at
  // the end of this function.
  return writer.text();
}

}  // namespace wapi_test

#endif  // APP_WEBAPI_TESTS_RECORD_FIELDS_H_
