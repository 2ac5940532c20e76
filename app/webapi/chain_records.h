#ifndef APP_WEBAPI_CHAIN_RECORDS_H_
#define APP_WEBAPI_CHAIN_RECORDS_H_

// The records of the industrial chain operations (chain_tasks.cc): the
// introduction with its special reports, the chain tiles, one chain's
// detail with its node tree, and a chain's paged articles.
//
// Wide texts are UTF-16. 87654321 marks an id, count, cursor or status
// without a value. Plain values: copied across threads.

#include <cstdint>
#include <string>
#include <vector>

#include "app/webapi/http_request_info.h"

namespace data_wapi_signal {

inline constexpr int kChainNoValue = 87654321;
inline constexpr int64_t kChainNoValue64 = 87654321;

// One special research report.
struct ChainReportItem {
  int reportId = 0;
  std::wstring title;
  std::wstring summary;
  std::wstring chainNames;  // The chains it concerns, as one text.
  int64_t createTime = kChainNoValue64;
};

// The cursors |nextId| and |nextCreateTime| go back as the next page's
// lastId and lastCreateTime.
struct GetChainIntroAndReportListRsp {
  HttpRequestInfo request;
  int status = kChainNoValue;  // The reply's status once it was 1.
  bool firstPage = false;      // The builder's, carried through.
  std::wstring introText;
  std::vector<ChainReportItem> specialReportList;
  int64_t nextCreateTime = kChainNoValue64;
  int nextId = kChainNoValue;
};

// One chain tile.
struct ChainListItem {
  int chainId = 0;
  std::wstring chainName;
  std::wstring pcIconUrl;
  std::wstring firstBlockName;
  std::wstring firstBlockId;
  int stockCount = 0;
};

struct GetChainListRsp {
  HttpRequestInfo request;
  int status = kChainNoValue;
  std::vector<ChainListItem> chains;
};

struct ChainInfo {
  int chainId = kChainNoValue;
  std::wstring chainName;
  std::wstring firstBlockName;
  std::wstring firstBlockId;
  std::wstring chainIntro;
  std::wstring pcIconUrl;
  std::wstring pcGraphImageUrl;  // The chain's map image.
};

struct ChainChildNode {
  std::wstring nodeName;
  std::wstring content;
  std::wstring blockId;
};

struct ChainNode {
  int nodeId = 0;
  std::wstring nodeName;
  std::wstring content;
  std::wstring blockName;
  std::wstring blockId;
  std::vector<ChainChildNode> childNodes;
};

struct GetChainDetailRsp {
  HttpRequestInfo request;
  int status = kChainNoValue;
  ChainInfo chain;
  int constituentStockCount = kChainNoValue;
  std::vector<ChainNode> nodes;
  std::vector<int> firstBlockStockList;  // Security ids, in reply order.
};

// One article of a chain.
struct ChainDetailReportItem {
  int reportId = 0;
  std::wstring title;
  int articleType = 0;
  std::wstring summary;
  int64_t displayDate = 0;
  int64_t createTime = 0;
  std::vector<std::wstring> photoList;  // Picture URLs.
};

struct GetChainDetailReportListRsp {
  HttpRequestInfo request;
  int status = kChainNoValue;
  bool firstPage = false;
  std::vector<ChainDetailReportItem> reportList;
  int64_t nextCreateTime = kChainNoValue64;
  int nextId = kChainNoValue;
};

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_CHAIN_RECORDS_H_
