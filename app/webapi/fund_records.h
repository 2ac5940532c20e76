#ifndef APP_WEBAPI_FUND_RECORDS_H_
#define APP_WEBAPI_FUND_RECORDS_H_

// The records of the fund and comparison operations (fund_tasks.cc,
// stock_compare_task.cc): the connect panel's north- and south-bound fund
// figures and top stocks, the hotness of a block's constituents and the
// comparison of two stocks.
//
// Narrow texts are GBK. Plain values: copied across threads.

#include <map>
#include <string>
#include <vector>

#include "app/webapi/http_request_info.h"

namespace data_wapi_signal {

// One index's north-bound net value by minute.
struct NetValMinuteItem {
  int upNum = 0;
  int flatNum = 0;
  int downNum = 0;
  double priceChg = 0;
  std::string tradeDate;
  std::string dayAmtRemain;
  std::string indexCode;
  std::string indexName;
  std::string stockCode;
  std::string stockName;
};

struct GetNetValMinuteRsp {
  HttpRequestInfo request;
  // By the element's "dataType"; a data type seen twice keeps its first.
  std::map<std::string, NetValMinuteItem> byDataType;
};

// The day's change of one south-bound channel ("sh2hk" or "sz2hk").
struct SnFundSouthChangeItem {
  int up = 0;  // Counts truncated toward zero; 0 beyond the int range.
  int chp = 0;
  int down = 0;
  double dayNetAmtIn = 0;
  double dayAmtRemain = 0;
  double blockChange = 0;
};

// One day of the south-bound balances and flows.
struct SnFundSouthTrendItem {
  std::string tradeDate;
  double hBalance = 0;
  double zBalance = 0;
  double hNetFlowIn = 0;
  double zNetFlowIn = 0;
};

// One Hong Kong stock of a south-bound channel.
struct SnFundSouthStockItem {
  int market = 2;
  std::string stockCode;
  std::string stockName;
  double latest_price = 0;
  double px_change_rate = 0;
  double business_amount = 0;
  double px_change_balance = 0;
};

struct GetSnFundSouthDataRsp {
  HttpRequestInfo request;
  std::map<std::string, SnFundSouthChangeItem> change;  // By "type"; first kept.
  std::vector<SnFundSouthTrendItem> trend;
  std::vector<SnFundSouthStockItem> sh2hkStocks;
  std::vector<SnFundSouthStockItem> sz2hkStocks;
};

// One day of the north-bound net values.
struct NorthFundHistoryItem {
  int tradeDate = 0;
  float netValSh = 0;
  float netValSz = 0;
  float netValSum = 0;
};

// One top traded connect stock.
struct SnFundTopStockItem {
  int market = 0;  // 1 for the "sh" list, 0 for the "sz" list.
  std::string securityCode;
  std::string securityName;
  double closePrice = 0;
  double changeRate = 0;
  std::string netBuyAmt;  // As the server writes the amounts.
  std::string buyAmt;
  std::string sellAmt;
  double dealAmt = 0;
  std::string tradeDate;
};

struct GetSnFundDataRsp {
  HttpRequestInfo request;
  std::vector<NorthFundHistoryItem> snNorthFundHistory;
  std::vector<SnFundTopStockItem> topSh;
  std::vector<SnFundTopStockItem> topSz;
};

struct GetSDCJGRsp {
  HttpRequestInfo request;
  std::vector<SnFundTopStockItem> sh;
  std::vector<SnFundTopStockItem> sz;
};

// The hotness of one constituent of a block.
struct BlockConstituentStockHotItem {
  int market = 0;
  std::string blockCode = "--";
  std::string auxText1 = "--";
  int blockHotValue = 0;  // Truncated toward zero; 0 beyond the int range.
  double auxValue1 = 0;
};

struct GetBlockConstituentStockHotRsp {
  HttpRequestInfo request;
  std::vector<BlockConstituentStockHotItem> blocks;
};

struct GetStockCompareRsp {
  HttpRequestInfo request;
  // Row label (GBK) to value text, of the first and the second security.
  std::map<std::string, std::string> firstStock;
  std::map<std::string, std::string> secondStock;
};

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_FUND_RECORDS_H_
