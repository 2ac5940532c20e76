#ifndef APP_WEBAPI_EXEC_RECORDS_H_
#define APP_WEBAPI_EXEC_RECORDS_H_

// The records of the like, executive-trade and staff stock operations
// (exec_tasks.cc): a user's likes (the followed items of the holder-tracking
// modules), the paged executive holding changes, the monthly counts of the
// executives who raised or cut their holdings, and the paged employee
// stock-ownership plans. The block trades of a stock keep their record in
// data_wapi_records.h.
//
// Narrow texts are GBK, converted from the reply; a reply key that is
// missing or null leaves its field at the value given here. Plain values:
// copied across threads.

#include <cstdint>
#include <string>
#include <vector>

#include "app/webapi/http_request_info.h"
#include "app/webapi/lhb_records.h"

namespace data_wapi_signal {

// The answer of adding or deleting a like: the followed item as the server
// stored it.
struct GetAddLikeRsp {
  HttpRequestInfo request;
  std::string followContent;
};
struct GetDelLikeRsp {
  HttpRequestInfo request;
  std::string followContent;
};

// One like: the module it belongs to and the followed item.
struct LikeListItem {
  std::string moduleCode;
  std::string moduleName;
  std::string followContent;
  std::string followDate;
  std::string comment;
  bool hasNew = false;  // True only for JSON true.
};

// Every like of the user in one module, in reply order.
struct GetLikeListRsp {
  HttpRequestInfo request;
  std::vector<LikeListItem> items;
};

// One holding change of a company executive (or of a holder related to
// one): volumes in shares, the money in yuan.
struct ExecListItem {
  int id = 0;
  int comCode = 0;
  int64_t itemId = 0;
  std::string stockCode;
  std::string mngName;  // The executive.
  std::string post;     // The executive's post.
  int indiId = 0;
  std::string holder;    // Who holds the shares.
  std::string relation;  // The holder's relation to the executive.
  double beginVol = 0;   // Shares held before.
  double chngVol = 0;    // Shares changed.
  double chngPct = 0;
  double chngMoney = 0;
  double endVol = 0;    // Shares held after.
  std::string chngRsn;  // Reason of the change.
  int chngDay = 0;      // Day of the change (yyyymmdd).
  double chegEp = 0;
  std::string curncy;
  int holderCode = 0;
  int isShortTrade = 0;
};

// A page of executive holding changes.
struct GetExecListRsp {
  HttpRequestInfo request;
  ListPageInfo page;
  std::vector<ExecListItem> items;
};

// The executives who raised and cut their holdings in one month.
struct ExecMonthPositionItem {
  int incrNum = 0;
  int decrNum = 0;
  double incrRatio = 0;
  double decrRatio = 0;
  int lastTradeDay = 0;  // The month's last trading day (yyyymmdd).
};

struct GetExecPerMonthPositionRsp {
  HttpRequestInfo request;
  std::vector<ExecMonthPositionItem> items;
};

// One employee stock-ownership plan.
struct StaffStockItem {
  int market = 0;  // 0 Shenzhen, 1 Shanghai ("mktType" 1 and 2).
  std::string stockCode;
  std::string planName;
  std::string stkSrc;   // Source of the shares.
  std::string fundSrc;  // Source of the funds.
  int prg = 0;
  std::string partyTarg;
  double objStkNum = 0;
  double objStkPct = 0;
  double refCostPrc = 0;  // Reference cost price.
  int declareDay = 0;     // Day the plan was declared (yyyymmdd).
};

// A page of plans; a plan of another market type is not listed.
struct GetStaffStockRsp {
  HttpRequestInfo request;
  ListPageInfo page;
  std::vector<StaffStockItem> items;
};

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_EXEC_RECORDS_H_
