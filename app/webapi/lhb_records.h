#ifndef APP_WEBAPI_LHB_RECORDS_H_
#define APP_WEBAPI_LHB_RECORDS_H_

// The records of the dragon-tiger list and capital-seat operations
// (lhb_tasks.cc): the latest stocks on the list with their seats, the hero
// seats' statistics, the paged seat and stock summaries, and the followed
// hot-money capitals with their seats and stocks.
//
// Narrow texts are GBK, wide texts UTF-16 as the reply gave them; a reply
// key that is missing or null leaves its field at the value given here.
// 7654321.0 marks a double without a value. The latest on-list stocks keep
// their short texts inside the record (record_texts.h), and their seat
// names as the reply's UTF-8 until shown. Plain values: copied across
// threads.

#include <cstdint>
#include <string>
#include <vector>

#include "app/webapi/http_request_info.h"
#include "app/webapi/record_texts.h"

namespace data_wapi_signal {

// The no-value mark of a double of these records.
inline constexpr double kLhbNoValue = 7654321.0;

// One seat on one list entry.
struct LhbBranchItem {
  std::string branchCode;
  std::string seatType;
  std::string branchName;
  double buyMoney = 0;
  double sellMoney = 0;
  std::string tagType;
  double successRateNext = 0;
};

// One stock on the latest dragon-tiger list. The two latest on-list
// operations fill the fields their replies carry and leave the others as
// they are.
struct LhbOnListStockItem {
  // A constructor of its own, so that making a record in place
  // (emplace_back()) does not zero-fill its in-place text buffers first.
  LhbOnListStockItem() {}  // NOLINT(modernize-use-equals-default)

  int rowIndex = 0;  // Among the entries kept from the reply, from 0.
  uint16_t market = 0;
  std::string stockCode;
  std::string stockName;  // From the local market list, not the reply.
  int waveType = 0;
  InlineText<char, 63> waveName;
  double tradeMoney = 0;  // The reply's value (in ten thousands) x 10000.
  double buyAllMoney = 0;
  double sellAllMoney = 0;
  int tradeDate = 0;
  int starType = 0;
  double mainNetTurnover = 0;
  double allNetDealAmt = 0;
  double nextDayMainNetTurnover = kLhbNoValue;
  int continueLimitDays = 0;
  TextList<TextCode::kGbk, 23> seatTypeList;
  TextList<TextCode::kGbk, 23> sellSeatTypeList;
  TextList<TextCode::kUtf8, 119> seatNameList;  // UTF-8.
  int highAndLow = 0;
  double fiveHighChg = 0;
  std::vector<LhbBranchItem> buyBranch;
  std::vector<LhbBranchItem> sellBranch;
};

// The latest on-list stocks with their seats (the K-line chart's details).
struct GetLhbLastestOnListStockInfoRsp {
  HttpRequestInfo request;
  // True when the first entry of "data" carried "nextDayMainNetTurnover".
  bool hasNextDayMainNetTurnover = false;
  std::vector<LhbOnListStockItem> items;
};

// The latest on-list stocks of a trade date.
struct GetLhbLastestOnListStockRsp {
  HttpRequestInfo request;
  bool hasNextDayMainNetTurnover = false;
  std::vector<LhbOnListStockItem> items;
};

// The hero seats of one listed stock.
struct GetLhbLastestOnListStockBranchRsp {
  HttpRequestInfo request;
  std::vector<LhbBranchItem> buyHeroBranch;
  std::vector<LhbBranchItem> sellHeroBranch;
};

// One hero seat with its statistics. The dragon-tiger panels fill the same
// record from their seat-statistics files.
struct LhbHeroBranchStatItem {
  int id = 0;
  std::string branchCode;
  std::string branchName;
  double capitalScale = 0;
  int onlistCount = 0;
  double pricechgAvgNext = 0;
  double pricechgAvgDay3 = 0;
  double pricechgAvgDay5 = 0;
  double pricechgAvgDay10 = 0;
  double pricechgAvgDay20 = 0;
  std::string seatType;
  std::string strengthType;
  double successRateNext = 0;
  double successRateDay3 = 0;
  double successRateDay5 = 0;
  double successRateDay10 = 0;
  double successRateDay20 = 0;
};

struct GetLhbHeroBranchStatRsp {
  HttpRequestInfo request;
  int total = 0;
  int limitStart = 0;
  int limitEnd = 0;
  std::vector<LhbHeroBranchStatItem> items;
};

// The paging block of a paged list reply.
struct ListPageInfo {
  int total = 0;
  int pages = 0;
  int pageNum = 0;
  int pageSize = 0;
  int size = 0;
  int prePage = 0;
  int nextPage = 0;
  bool isFirstPage = false;  // True only for JSON true, as the three below.
  bool isLastPage = false;
  bool hasPreviousPage = false;
  bool hasNextPage = false;
};

// One row of the seat-to-stocks and stock-to-seats summaries.
struct LhbStockSummaryItem {
  int market = 0;
  std::string stockCode;
  std::string stockName;
  int tradeDate = 0;
  int waveType = 0;
  double waveValue = 0;  // Seat-to-stocks rows only.
  std::string waveName;
  double priceChg = 0;
  double tradeAmount = 0;
  double tradeMoney = 0;  // As the reply gives it.
  double buyAllMoney = 0;
  double sellAllMoney = 0;
};

// The stocks of one seat.
struct GetLhbBranchSeatStockRsp {
  HttpRequestInfo request;
  ListPageInfo page;
  std::vector<LhbStockSummaryItem> items;
};

// The seats of one stock.
struct GetLhbStockSeatStockRsp {
  HttpRequestInfo request;
  ListPageInfo page;
  std::vector<LhbStockSummaryItem> items;
};

// One followed hot-money capital.
struct Cap {
  int refCapId = 0;
  std::wstring refCapName;
  std::wstring updateTime;
  bool followFlag = false;
};

struct GetCapInfoListRsp {
  HttpRequestInfo request;
  std::vector<Cap> items;
};

// One seat of a capital. A seat without its four figures reads branchCode
// -1, seatType "-1", onlistCount -1, strengthType "-1" and followId 0.
struct CapSeatItem {
  std::wstring branchName;
  int branchCode = 0;
  std::wstring seatType;
  int onlistCount = 0;
  std::wstring strengthType;
  bool followFlag = false;
  int followId = -1;
};

struct GetCapSeatListRsp {
  HttpRequestInfo request;
  std::wstring refCapDec;
  std::vector<CapSeatItem> items;
};

// One stock of a capital.
struct CapStockItem {
  std::wstring stockName;
  std::wstring stockCode;
  int stockId = 0;
  int tradeDate = 0;
  double priceChg = 0;
  double buyAllMoney = 0;
  std::wstring waveName;
  std::wstring blockName;
};

struct GetCapStockListRsp {
  HttpRequestInfo request;
  std::vector<CapStockItem> items;
};

struct AddFollowCapSeatRsp {
  HttpRequestInfo request;
  int followId = 0;
};
struct CancelFollowCapSeatRsp {
  HttpRequestInfo request;
};
struct AddFollowCapRsp {
  HttpRequestInfo request;
};
struct CancelFollowCapRsp {
  HttpRequestInfo request;
};

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_LHB_RECORDS_H_
