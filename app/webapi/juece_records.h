#ifndef APP_WEBAPI_JUECE_RECORDS_H_
#define APP_WEBAPI_JUECE_RECORDS_H_

// The records of the decision and strategy pool operations (juece_tasks.cc):
// the stock lists of the decision panels, the tagged stocks of a strategy
// article, the risk radar's page, the leading blocks and the bull-stock
// styles.
//
// Narrow texts are GBK, wide texts UTF-16. Plain values: copied across
// threads.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/webapi/http_request_info.h"

namespace data_wapi_signal {

// One stock of a decision list (the panels also make these from their web
// page's messages).
struct JueceStockItem {
  std::string stockCode;  // The code before the ".".
  uint16_t market = 0;    // 1 for "SH" or "SS", 0 for "SZ".
  std::string blockCode;
  std::string themeName = "--";
  std::string themeType = "--";
  std::string teachingSeries = "--";
  std::string publishDate = "--";
  std::string publishTime = "--";
  int rowNo = 0;  // Numbered by the panels.
  int id = 0;
};

// The hot-spot search and the strategy stock-pool search.
struct GetJueceStockSearchResultRsp {
  HttpRequestInfo request;
  std::vector<JueceStockItem> stocks;
};

// One stock of a strategy article's tag.
struct KestrixStrategyStockItem {
  int id = 0;
  // 1 for "SH", 0 for "SZ", -1 for a code without either.
  int16_t market = -1;
  std::wstring stockCode;
  std::wstring stockName;
  double price = 0;
  int status = 0;
  double outPrice = 0;
  int outDate = -1;
  double yieldRate = 0;
  int sortno = 0;
};

struct GetKestrixclArticleTagStockRsp {
  HttpRequestInfo request;
  std::map<int, std::wstring> tagNames;  // A tag id seen twice keeps its first.
  std::map<int, std::vector<KestrixStrategyStockItem>> tagStocks;
};

// One stock of the risk radar's page.
struct StockRadarItem {
  int riskItemCount = 0;
  std::string riskItemList;
  int market = 0;
  std::string stockCode;  // Six digits.
};

struct GetStockRadarRsp {
  HttpRequestInfo request;
  int totalCount = 0;
  std::vector<StockRadarItem> pageList;
};

// One leading block; the aux fields are not filled by the reply.
struct LeadingBlockItem {
  std::string blockCode;
  std::string auxText1;
  int blockHotValue = 0;  // Truncated toward zero; 0 beyond the int range.
  double auxValue1 = 0;
  std::string auxText2;
  double auxValue2 = 0;
  double auxValue3 = 0;
};

struct GetLeadingBlockRsp {
  HttpRequestInfo request;
  std::string auxText;
  std::vector<LeadingBlockItem> blocks;
};

// One bull-stock style.
struct BlockTrendItem {
  std::string styleName;
  int market = 0;
  std::string stockCode;
  std::string stockName;
  std::string description;
  double styleValue = 0;
  std::string calculateDate;
  int64_t auxValue1 = 0;
  int64_t auxValue2 = 0;
};

struct GetBullStockStyleRsp {
  HttpRequestInfo request;
  std::vector<BlockTrendItem> styles;
};

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_JUECE_RECORDS_H_
