#ifndef APP_WEBAPI_BLOCK_LIST_RECORDS_H_
#define APP_WEBAPI_BLOCK_LIST_RECORDS_H_

// The records of the user block list and block trend comment operations
// (block_list_tasks.cc).
//
// Narrow texts are GBK. Plain values: copied across threads.

#include <string>
#include <vector>

#include "app/webapi/http_request_info.h"

namespace data_wapi_signal {

// One block the user has ticked; 87654321 where the reply gave no value.
struct FgBlockItem {
  int stockId = 87654321;  // Market 8's prefix and the block code.
  int sortNum = 87654321;  // Its place in the user's order.
};

struct GetFgBlockListRsp {
  HttpRequestInfo request;
  std::vector<FgBlockItem> blocks;
};

struct UpdateFgBlockListRsp {
  HttpRequestInfo request;
};

struct GetBlockTrendCommentRsp {
  HttpRequestInfo request;
  std::string comment;
};

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_BLOCK_LIST_RECORDS_H_
