#ifndef APP_WEBAPI_MFLOW_RECORDS_H_
#define APP_WEBAPI_MFLOW_RECORDS_H_

// The records of the sector money-flow and leader-model operations
// (mflow_tasks.cc): the money-flow history of the blocks and of one block's
// stocks, the leader model's stock pool and enter-pool dates, and the
// real-time values of its two K-line indicators. The money-flow trade days
// arrive as data_wapi_signal::GetDayListRsp.
//
// Narrow texts are GBK. Plain values: copied across threads.

#include <string>
#include <vector>

#include "app/webapi/http_request_info.h"

// The request of the block money-flow history: the block level it asks for
// ("1020" or "1021") travels with it into the answer.
struct BlockHisMFlowRequest : HttpRequestInfo {
  std::string blockTypeInt;
};

namespace data_wapi_signal {

// One block's money flow over the period asked for.
struct BlockHisMFlowItem {
  int market = 0;
  std::string code;  // Six digits.
  std::string name;  // From the market's code list; empty when not listed.
  double value = 0;
};

struct GetBlockHisMFlowRsp {
  HttpRequestInfo request;
  std::string blockTypeInt;
  std::vector<BlockHisMFlowItem> blocks;
};

// One stock's money flow over the period asked for.
struct BlockStockHisMFlowItem {
  int market = 0;
  std::string code;
  std::string name;
  double value = 0;
  double cirShare = 0;
};

struct GetBlockStockHisMFlowRsp {
  HttpRequestInfo request;
  std::vector<BlockStockHisMFlowItem> stocks;
};

// The security ids of the leader model's pool.
struct GetLtmxStockPoolListRsp {
  HttpRequestInfo request;
  std::vector<int> stockIdList;
};

// The dates a stock entered the leader model's pool.
struct GetLtmxStockEnterPoolDateListRsp {
  HttpRequestInfo request;
  std::vector<int> tradeDateList;
};

// The real-time values of the indicator gzzz of one trade date.
struct GetLtmxZbDataRealTimeGzzzRsp {
  HttpRequestInfo request;
  int tradeDate = 0;
  int rd = 0;
  int gr = 0;
  int m1 = 0;
  int m2 = 0;
  int pu = 0;
};

// The real-time values of the indicator qsqb of one trade date.
struct GetLtmxZbDataRealTimeQsqbRsp {
  HttpRequestInfo request;
  int tradeDate = 0;
  int nx = 0;
  int dpzx = 0;
  int s = 0;
  int m = 0;
  int w = 0;
  int redStart = 0;
};

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_MFLOW_RECORDS_H_
