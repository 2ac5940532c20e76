#ifndef APP_WEBAPI_PICK_RECORDS_H_
#define APP_WEBAPI_PICK_RECORDS_H_

// The records of the stock-picking list operations (pick_tasks.cc) and of
// the three-star condition and four-dimension operations
// (three_star_tasks.cc): pattern statistics and the stocks that show a
// pattern, multi-signal and dynamic picks, the pioneer, mass-selection and
// tactic strategies, the indicator signal pool, the holder-change
// screening's stocks and detail sections, its saved condition sets, and the
// four-dimension days, sectors and picks.
//
// Narrow texts are GBK, wide texts UTF-16 as the reply gave them; a member
// that is missing or null reads 0 or empty. Securities come from security
// ids (market prefix x 100000000 + the code). Plain values: copied across
// threads.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/webapi/http_request_info.h"

namespace data_wapi_signal {

// One security decoded from a security id.
struct DynamicStockItem {
  int16_t market = 0;
  std::string code;  // Six digits.
};

// One stock of a signal list at its trade day.
struct IndexSignalItem {
  int16_t market = 0;
  std::string code;
  std::string name;  // Left empty by these operations.
  int tradeDate = 0;
};

// One stock of a tactic list, with the tactic's descriptions.
struct IndexTacticsItem {
  int16_t market = 0;
  std::string code;
  std::string name;  // Left empty by these operations.
  int tradeDate = 0;
  std::vector<std::string> descriptions;
};

// --- Stock-picking lists --------------------------------------------------------

// The statistics of one K-line pattern at a trade day.
struct ShapeGroupStatItem {
  std::string patternName;  // Equal to its key in the map.
  int patternType = 0;
  int patternCount = 0;
  int oxBearType = 0;
  int tradeDate = 0;
};

// Pattern name -> statistics; a later entry of the same name replaces the
// earlier one.
struct GetShapeGroupStatRsp {
  HttpRequestInfo request;
  std::map<std::string, ShapeGroupStatItem> dataList;
};

// One stock that shows a pattern, with the server's two values.
struct ShapeStockListItem {
  std::string code;
  int market = 0;
  int64_t value1 = 0;
  int64_t value2 = 0;
};

struct GetShapeStockListRsp {
  HttpRequestInfo request;
  std::vector<ShapeStockListItem> stockIds;
};

// One stock of the multi-signal resonance with the patterns it shows.
struct MultiSignalStockItem {
  int stockId = 0;
  std::string code;
  int market = 0;
  std::vector<std::string> patternNames;
};

struct GetMultiSignalStockListRsp {
  HttpRequestInfo request;
  std::vector<MultiSignalStockItem> dataList;
};

// One pattern of one stock over its days.
struct StockShapeItem {
  std::string patternName;
  int startDate = 0;
  int endDate = 0;
};

struct GetStockShapeListRsp {
  HttpRequestInfo request;
  std::vector<StockShapeItem> dataList;
};

// A page of the dynamic condition picks.
struct GetDynamicStockRsp {
  HttpRequestInfo request;
  int total = 0;
  int page = 0;
  int totalPage = 0;
  std::vector<DynamicStockItem> resultList;
};

// One block of the pioneer strategy with its value.
struct PoineerBlockItem {
  int market = 0;
  std::string code;
  int value = 0;
};

struct GetPoineerBlockRsp {
  HttpRequestInfo request;
  std::vector<PoineerBlockItem> blockIds;
};

struct GetPoineerStockRsp {
  HttpRequestInfo request;
  std::vector<DynamicStockItem> stockIds;
};

// One mass-selection strategy with its number of stocks.
struct MassStrategyCountItem {
  std::string name;
  int count = 0;
  std::string type;
};

struct GetMassStrategyCountRsp {
  HttpRequestInfo request;
  std::vector<MassStrategyCountItem> data;
};

struct GetMassStrategyStockRsp {
  HttpRequestInfo request;
  std::vector<DynamicStockItem> stockIds;
};

// The index tactics and the tactics search.
struct GetIndexTacticsRsp {
  HttpRequestInfo request;
  std::vector<IndexTacticsItem> data;
};

struct GetIndexSignalPoolRsp {
  HttpRequestInfo request;
  std::vector<IndexSignalItem> data;
};

// The stocks of the holder-change screening at their trade day.
struct GetThreeFlowersStockRsp {
  HttpRequestInfo request;
  int tradeDate = 0;
  std::vector<DynamicStockItem> stockIds;
};

// --- Three-star detail and condition sets -------------------------------------

// One dragon-tiger appearance of the stock.
struct ThreeStarHeroStockItem {
  int tradeDate = 0;
  std::string waveName;
  double priceChg = 0;
  double netBuyMoney = 0;  // "buyAllMoney" minus "sellAllMoney".
};

// One new circulating holder.
struct ThreeStarCirHolderItem {
  std::string bullFlag = "0";  // The reply's integer in decimal.
  std::string holderName;
  int changeVolume = 0;
  int64_t holdVolume = 0;
};

// One executive holding change.
struct ThreeStarManageItem {
  int chngDay = 0;
  std::string holder;
  std::string post;
  double chngVol = 0;
  double chngMoney = 0;
  double chngPct = 0;
  std::string relation;
  std::string chngRsn;
  double endVol = 0;
};

// One block trade; the volume is the reply's number truncated toward zero.
struct ThreeStarBlockTradeItem {
  std::wstring tradeDate;
  double dealPrice = 0;
  int dealVolume = 0;
  double dealAmt = 0;
  double premiunRatio = 0;
  std::wstring buyerName;
  std::wstring sellerName;
};

// The sections of the three-star detail, then the fund holdings section.
struct GetThreeStarDetailRsp {
  HttpRequestInfo request;
  std::vector<ThreeStarHeroStockItem> herostock;
  std::vector<ThreeStarCirHolderItem> cirholdernew;
  std::vector<ThreeStarManageItem> manage;
  std::vector<ThreeStarBlockTradeItem> blocktrade;
  std::string endDate;
  int64_t secAmt = 0;
  double mktSec = 0;
  double stkPct = 0;
};

struct SaveThreeStarConditionRsp {
  HttpRequestInfo request;
};

// One saved condition set.
struct ThreeStarConditionItem {
  std::wstring conditionName;
  std::string conditionParam;
  std::string delItem;
};

struct GetThreeStarConditionRsp {
  HttpRequestInfo request;
  std::vector<ThreeStarConditionItem> conditions;
};

struct DeleteThreeStarConditionRsp {
  HttpRequestInfo request;
};

// --- Four dimensions -------------------------------------------------------------

// One sector of the four-dimension list.
struct BlockListItem {
  int stockId = 0;
  std::wstring stockName;
  std::wstring sectorColor;
};

struct GetBlockListRsp {
  HttpRequestInfo request;
  std::vector<BlockListItem> data;
};

// One lit-day count.
struct FourDimensionsLightDayItem {
  std::wstring label;
  int value = 0;
};

struct GetFourDimensionsLightDaysRsp {
  HttpRequestInfo request;
  std::vector<FourDimensionsLightDayItem> fourDimensionsLightDays;
};

// The trend of one index.
struct FourDimensionsIndexItem {
  std::wstring name;
  int stockId = 0;
  std::vector<std::wstring> trend;
};

// One picked stock with its sector; the sector's market and code come from
// its security id (0 and "000000" when the reply's id is no number).
struct FourDimensionsStockItem {
  int stockId = 0;
  int resonance_days = 0;
  std::wstring sector;
  int sectorId = 0;
  int market = 0;
  std::wstring code;
  std::wstring sector_color;
  std::wstring concept_block_ids;
};

struct GetFourDimensionsStockPickRsp {
  HttpRequestInfo request;
  std::vector<FourDimensionsIndexItem> indices_status;
  int short_line_count = 0;
  int mid_line_count = 0;
  int all_bright_count = 0;
  std::vector<FourDimensionsStockItem> stocks;
};

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_PICK_RECORDS_H_
