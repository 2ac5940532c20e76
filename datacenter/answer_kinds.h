#ifndef DATACENTER_ANSWER_KINDS_H_
#define DATACENTER_ANSWER_KINDS_H_

// The data center's answer kinds: for every signal of the hub, its member
// name, the callback name under which its answers leave the data center and
// its answer and request records (data_center::structs). The two one-record
// kinds ("netStatus", "serverInfo") and the callback-less `resultMsg` signal
// are listed by the hub itself.
//
// DC_ANSWER_KINDS(X) calls X(member, "callback name", K_ans, K_req) for the
// three-record kinds in hub member order; the two halves lie before and after
// the hub's `resultMsg` signal (member 10).

#define DC_ANSWER_KINDS(X) DC_ANSWER_KINDS_BEFORE_RESULT_MSG(X) DC_ANSWER_KINDS_AFTER_RESULT_MSG(X)

#define DC_ANSWER_KINDS_BEFORE_RESULT_MSG(X)                                                \
  X(regCodes, "regCodes", RegCodes_ans, RegCodes_req)                                       \
  X(regCPTMin, "regCPTMin", RegCPTMin_ans, RegCPTMin_req)                                   \
  X(stockHq, "stockHq", RegStockHq_ans, RegStockHq_req)                                     \
  X(optStockHq, "optStockHq", RegOptStockHq_ans, RegOptStockHq_req)                         \
  X(type2Stock, "type2Stock", RegType2Stock_ans, RegType2Stock_req)                         \
  X(type2StockSimple, "type2StockSimple", RegType2StockSimple_ans, RegType2StockSimple_req) \
  X(block2Stock, "block2Stock", RegBlock2Stock_ans, RegBlock2Stock_req)                     \
  X(stock2Block, "stock2Block", RegStock2Block_ans, RegStock2Block_req)

#define DC_ANSWER_KINDS_AFTER_RESULT_MSG(X)                                                 \
  X(regKLine, "regKLine", RegKLine_ans, RegKLine_req)                                       \
  X(regKLineOverlay, "regKLineOverlay", RegKLine_ans, RegKLine_req)                         \
  X(regStatus, "regStatus", RegMarketStatus_ans, RegMarketStatus_req)                       \
  X(transData, "transData", RegTransData_ans, RegTransData_req)                             \
  X(orderQueue, "orderQueue", RegOrderQueue_ans, RegOrderQueue_req)                         \
  X(getPeriod, "getPeriod", GetTradePeriod_ans, GetTradePeriod_req)                         \
  X(stockBaseBatch, "stockBaseBatch", GetStockBaseBatch_ans, GetStockBaseBatch_req)         \
  X(tickData, "tickData", GetTickData_ans, GetTickData_req)                                 \
  X(hisTick, "hisTick", GetHisTickData_ans, GetHisTickData_req)                             \
  X(rtMinData, "rtMinData", GetMinData_ans, GetMinData_req)                                 \
  X(overlayMinData, "overlayMinData", GetOverlayMinData_ans, GetMinData_req)                \
  X(hisRtMinute, "hisRtMinute", GetHisMinData_ans, GetHisMinData_req)                       \
  X(hisMinBatch, "hisMinBatch", GetHisMinBatchData_ans, GetHisMinBatchData_req)             \
  X(kLineData, "kLineData", KLineData_ans, KLineData_req)                                   \
  X(stockMFlow, "stockMFlow", GetStockMFlow_ans, GetStockMFlow_req)                         \
  X(stockMFlowEx, "stockMFlowEx", GetStockMFlow_ans, GetStockMFlow_req)                     \
  X(stockMFlowBatch, "stockMFlowBatch", GetStockMFlowBatch_ans, GetStockMFlowBatch_req)     \
  X(stockMFlowByDay, "stockMFlowByDay", GetStockMFlowByDay_ans, GetStockMFlowByDay_req)     \
  X(stockMFlowByDayEx, "stockMFlowByDayEx", GetStockMFlowByDay_ans, GetStockMFlowByDay_req) \
  X(mfByTrade, "mfByTrade", GetStockMFlowByTrade_ans, GetStockMFlowByTrade_req)             \
  X(getQXInfo, "getQXInfo", GetQXData_ans, GetQXData_req)                                   \
  X(getCWData, "getCWData", GetCWData_ans, GetCWData_req)                                   \
  X(getCWVer, "getCWVer", GetCWVer_ans, GetCWVer_req)                                       \
  X(zhRank, "zhRank", GetZhRank_ans, GetZhRank_req)                                         \
  X(mfRankSimp, "mfRankSimp", GetMfRankSimp_ans, GetMfRankSimp_req)                         \
  X(bkLed, "bkLed", GetBkLed_ans, GetBkLed_req)                                             \
  X(getFile, "getFile", GetFile_ans, GetFile_req)                                           \
  X(stockAHList, "stockAHList", GetStockAHList_ans, GetStockAHList_req)                     \
  X(userLogin, "userLogin", GetUserLogin_ans, GetUserLogin_req)                             \
  X(stockHqSnap, "stockHqSnap", GetStockHqSnap_ans, GetStockHqSnap_req)                     \
  X(nmx, "nmx", GetMarketNMX_ans, GetMarketNMX_req)                                         \
  X(getChip, "getChip", GetChip_ans, GetChip_req)

namespace data_center {

// The answer kinds by name of code, in hub member order: the answers leave
// the data center and are routed under these, not under their texts.
enum class AnswerKind : int {
#define DC_ANSWER_KIND_ENUM(member, name, Ans, Req) member,
  DC_ANSWER_KINDS(DC_ANSWER_KIND_ENUM)
#undef DC_ANSWER_KIND_ENUM
      kCount
};

// The callback name of |kind| (the registration key the adapter uses).
constexpr const char* AnswerKindName(AnswerKind kind) {
  switch (kind) {
#define DC_ANSWER_KIND_NAME(member, name, Ans, Req) \
  case AnswerKind::member:                          \
    return name;
    DC_ANSWER_KINDS(DC_ANSWER_KIND_NAME)
#undef DC_ANSWER_KIND_NAME
    default:
      return "";
  }
}

}  // namespace data_center

#endif  // DATACENTER_ANSWER_KINDS_H_
