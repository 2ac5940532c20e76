#ifndef APP_WEBAPI_HOLDER_RECORDS_H_
#define APP_WEBAPI_HOLDER_RECORDS_H_

// The records of the circulating-holder operations (holder_tasks.cc), the
// holder pools (holder_pool_tasks.cc) and the holder period statistics
// (holder_period_tasks.cc): the private funds and institutions among a
// security's circulating holders, their records, the followed holders and
// securities, the top-ten holders, the foreign holders' positions and
// trades, the report seasons and end dates, the statistics per report
// period and the change series of one holder in one security.
//
// Wide texts are UTF-16 as the reply gave them, narrow texts GBK. A field
// whose reply member is missing or null keeps the value given here; the
// follow ids read -1 for a holder or security not followed. A required text
// the reply leaves out reads empty. Plain values: copied across threads.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/webapi/http_request_info.h"
#include "app/webapi/lhb_records.h"

namespace data_wapi_signal {

// --- Circulating holders ------------------------------------------------------

// One holder with its return statistics (the bull list, the data page,
// the series relation page and the two followed-organisation lists).
struct CirHolderData {
  int holderId = 0;
  std::wstring holderName;
  int stockCountOperate = 0;
  int stockCountCurrentHold = 0;
  double successRate = 0;
  double returnAvg = 0;
  double holdCostMax = 0;
  double holdMoneyCurrent = 0;
  double holdPeriodAvg = 0;
  int relatedFunds = 0;  // The data page list only.
  int attentionId = 0;   // The user's follow entry; -1 when not followed.
  int companyId = 0;
  int productsId = 0;
  int holderLinksType = 0;
  int hasNew = 0;  // Not read by the series relation page.
  double maxReturnAvg = 0;
  double avgChangeThirtyDays = 0;
  double avgChangeSixtyDays = 0;
  double avgChangeNinetyDays = 0;
  double riseTwentyPercentRatioThirtyDays = 0;
  double riseTwentyPercentRatioSixtyDays = 0;
  double riseTwentyPercentRatioNinetyDays = 0;
  // Block name -> ratio; a later entry of the same block replaces the
  // earlier one.
  std::map<std::wstring, double> industryStatistics;
};

// One security that a holder holds or held.
struct CirHolderHoldRecordItem {
  int stockId = 0;  // The security id.
  double maxHoldingCost = 0;
  int holdingStatus = 0;
  int holdingQuantity = 0;
  int holdingPeriod = 0;
  int changeVolume = 0;
  double floatingProfitLoss = 0;
  int endDateInt = 0;
  int attentionId = 0;
  std::wstring productsName;
  int holderId = 0;
  double currentValue = 0;
  double holdingShareValue = 0;
  int startEndDateInt = 0;
  double floatRatioHigh = 0;
};

// One security operated jointly.
struct CirHolderOperateStockItem {
  std::wstring stockCode;
  std::wstring stockName;
  std::wstring declareDate;
};

// One holder that operated the same securities as the asked one.
struct CirHolderJointOperationItem {
  std::wstring jointHolderName;
  int attentionId = 0;
  int commonStockNum = 0;
  std::vector<CirHolderOperateStockItem> operateStockList;
};

// The return distribution of a holder's positions at one time.
struct CirHolderReturnInvestItem {
  std::wstring updateTime;
  int profit = 0;
  int loss = 0;
  int profit20 = 0;
  int profit50 = 0;
  int profitBeyond50 = 0;
  int loss20 = 0;
  int loss50 = 0;
  int lossBeyond50 = 0;
};

// One followed security.
struct CirHolderAttentionStockItem {
  int stockId = 0;
  std::wstring holderName;
  double maxHoldingCost = 0;
  double floatingProfitLoss = 0;
  std::wstring attentionStockTime;  // The date part: at most 10 characters.
  double attentionPriceFwd = 0;
  int endDateInt = 0;
  std::wstring blockName;
  int holderId = 0;
  int attentionId = 0;
  int holderType = 0;
};

struct GetCirHolderBullListRsp {
  HttpRequestInfo request;
  std::vector<CirHolderData> records;
};
// The hold records and the quit-and-reduce records.
struct GetCirHolderHoldRecordListRsp {
  HttpRequestInfo request;
  std::vector<CirHolderHoldRecordItem> records;
};
struct GetCirHolderJointOperationListRsp {
  HttpRequestInfo request;
  std::vector<CirHolderJointOperationItem> items;
};
struct GetCirHolderReturnInvestListRsp {
  HttpRequestInfo request;
  std::vector<CirHolderReturnInvestItem> items;
};
// The new follow entry; 0 until a reply is read, -1 for a member the
// reply's "data" leaves out.
struct CirHolderAddAttentionRsp {
  HttpRequestInfo request;
  int id = 0;
  int holderId = 0;
  int stockId = 0;
};
struct CirHolderDelAttentionRsp {
  HttpRequestInfo request;
  int holderId = 0;
  int stockId = 0;
};
struct GetCirHolderAttentionStockStatsListRsp {
  HttpRequestInfo request;
  std::vector<CirHolderAttentionStockItem> items;
};
// The followed organisations (ten years and two years).
struct GetCirHolderAttentionOrgStatsListRsp {
  HttpRequestInfo request;
  std::vector<CirHolderData> items;
};
struct GetCirHolderDataPageListRsp {
  HttpRequestInfo request;
  int total = 0;
  int limitStart = 0;
  int limitEnd = 0;
  std::vector<CirHolderData> records;
};
struct GetCirHolderSeriesRelaPageListRsp {
  HttpRequestInfo request;
  std::vector<CirHolderData> records;
};

// --- Holder pools -----------------------------------------------------------------

// One of the top-ten holders of a security in the last reported season.
struct StockTop10HolderItem {
  uint16_t market = 0;
  std::string stockCode;
  std::string name;
  int orgCode = 0;
  int64_t holdNum = 0;
  bool isRetail = false;
};

// The base information of one foreign or institutional holder; the four
// profit ratios count its positions in the return buckets negative, at
// most 30 %, at most 100 % and above 100 %.
struct CirHolderBaseInfo {
  std::string firstDeclareDate;
  std::string firstEndDate;
  std::string holderName;
  std::string holderNameDigest;
  std::string latestDeclareDate;
  int orgCode = 0;
  std::string orgType;
  // Industry -> weight; a later entry of the same industry replaces the
  // earlier one.
  std::map<std::string, int> industryStat;
  double avgProfitRatio = 0;
  double maxProfitRatio = 0;
  int negativeProfitRatio = 0;
  int lteThirtyProfitRatio = 0;
  int lteHundredProfitRatio = 0;
  int gtHundredProfitRatio = 0;
};

// The paging block of the last-position and trade-record replies: the
// one of every paged list reply.
using CirHolderPageInfo = ListPageInfo;

// One latest position of a holder; holdNum is the reply's number truncated
// toward zero (0 beyond 64 bits).
struct CirHolderLastPositionItem {
  double declareClosePrice = 0;
  std::string declareDate;
  std::string endDate;
  int64_t holdNum = 0;
  int64_t addNum = 0;
  int holderRetailNum = 0;
  int holderForeignNum = 0;
  std::string holdDirection;
  std::string industry;
  uint16_t market = 0;
  std::string stockCode;
  double highestProfitRatio = 0;
};

// One trade record of a holder.
struct CirHolderTradeItem {
  double declareClosePrice = 0;
  std::string declareDate;
  std::string endDate;
  int64_t holdNum = 0;
  std::string holderName;
  std::string holderNameDigest;
  std::string industry;
  std::string orgCode;  // The reply's integer in plain decimal.
  uint16_t market = 0;
  std::string stockCode;
  double profitRatio = 0;
  double highestProfitRatio = 0;
};

// One report season.
struct CirHolderSeason {
  int year = 0;
  int quarter = 0;
};

// The no-value mark of the change detail's doubles.
inline constexpr double kSmChangeNoValue = 7654321.0;

// One private fund's change in one security; the two spare values are not
// filled by the change detail and keep the mark.
struct SmChangeDetailItem {
  bool bullFlag = false;
  std::string holderName;
  double holdVolume = kSmChangeNoValue;
  double changeVolume = kSmChangeNoValue;
  double spareValue1 = kSmChangeNoValue;
  double spareValue2 = kSmChangeNoValue;
  double avgHoldingCost = 0;
  std::string declareDateInt;  // The reply's date text.
  std::string endDateInt;
  std::wstring holderId;
};

struct GetStockTop10HoldersRsp {
  HttpRequestInfo request;
  std::vector<StockTop10HolderItem> items;
};
struct GetCirHolderBaseInfoRsp {
  HttpRequestInfo request;
  CirHolderBaseInfo info;
};
struct GetCirHolderLastPositionRsp {
  HttpRequestInfo request;
  CirHolderPageInfo page;
  std::vector<CirHolderLastPositionItem> list;
};
struct GetCirHolderTradeRecordRsp {
  HttpRequestInfo request;
  CirHolderPageInfo page;
  std::vector<CirHolderTradeItem> list;
};
struct GetCirHolderSeasonsRsp {
  HttpRequestInfo request;
  std::vector<CirHolderSeason> seasons;
};
// The increased, new, decreased and exited holders, in this order.
struct GetSmChangeDetailRsp {
  HttpRequestInfo request;
  std::vector<SmChangeDetailItem> addList;
  std::vector<SmChangeDetailItem> enterList;
  std::vector<SmChangeDetailItem> decrList;
  std::vector<SmChangeDetailItem> exitList;
};

// --- Period statistics --------------------------------------------------------------

// One security's holder statistics for a report period.
struct CirHolderStockPeriodStatsItem {
  int stockId = 0;
  int holdChangeCount = 0;
  int holdingQuantityChange = 0;
  double increaseRatioToCirculating = 0;
  double increasedAmount = 0;
  std::wstring maxBullHolderName;
  int declareDateInt = 0;
  std::wstring declareDate;
  int endDateInt = 0;
  std::wstring trappedBullHolderName;
  double holdingCost = 0;
  double trappedRatio = 0;
  int holdVolume = 0;
  int bullHoldVolume = 0;
  int attentionId = 0;
  int holderId = 0;
  std::wstring blockName;
  double floatProfitRatio = 0;
  int holderType = 0;
  double declareProfitRatio = 0;
  double declareRangeProfitRatio = 0;
};

// One security of the robbery list.
struct CirHolderRobberyItem {
  int stockId = 0;
  int holdChangeCount = 0;
  int holdVolume = 0;
  int changeVolume = 0;
  std::wstring maxHolderName;
  double floatProfitRatio = 0;
  std::wstring blockName;
  int declareDateInt = 0;
  int endDateInt = 0;
  int attentionId = 0;
  int holderId = 0;
  int holderType = 0;
};

// One holder of the asked security at the asked end date.
struct CirHolderStockHoldStatsItem {
  int holderId = 0;
  std::wstring holderName;
  int holdingStatus = 0;
  double holdingCosts = 0;
  double recordHoldPct = 0;
  double floatingProfitLoss = 0;
  int attentionId = 0;
  int bullFlag = 0;
  int holderType = 0;
};

// One point of a holder's change series in one security: the four values
// are the server's (the holding, its change, the price, the kind of the
// change); a point made for a quarter end the reply did not report holds
// that date and zeros.
struct CirHolderChangeZbPoint {
  int date = 0;  // yyyymmdd
  int64_t value1 = 0;
  int64_t value2 = 0;  // May be negative.
  double value3 = 0;   // May be negative.
  int value4 = 0;
};

struct GetCirHolderEndDateIntListRsp {
  HttpRequestInfo request;
  std::vector<int> endDates;
};
struct GetCirHolderStockPeriodStatsListRsp {
  HttpRequestInfo request;
  std::vector<CirHolderStockPeriodStatsItem> items;
};
struct GetCirHolderRobberyRsp {
  HttpRequestInfo request;
  std::vector<CirHolderRobberyItem> list;
};
struct GetCirHolderStockHoldStatsLatListRsp {
  HttpRequestInfo request;
  std::vector<CirHolderStockHoldStatsItem> items;
};
// The series by date: every reported date and, before each, the end of the
// preceding quarter (a zero point unless the reply reported it).
struct GetCirHolderChangeZbDataRsp {
  HttpRequestInfo request;
  std::map<int, CirHolderChangeZbPoint> points;
};

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_HOLDER_RECORDS_H_
