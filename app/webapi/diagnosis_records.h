#ifndef APP_WEBAPI_DIAGNOSIS_RECORDS_H_
#define APP_WEBAPI_DIAGNOSIS_RECORDS_H_

// The records of the stock diagnosis operations (diagnosis_tasks.cc): the
// hot stocks to pick from and, for one stock, its scored detail, its price
// history against its industry, its support and resistance prices and its
// daily money flow.
//
// Wide texts are UTF-16; the short ones of the detail (the stock's code and
// names, the years and ranks of its scored figures) stay inside the record
// (record_texts.h). 7654321.0 marks a number and 87654321 an id or count
// without a value; the panel shows both as empty. Plain values: copied
// across threads.

#include <string>
#include <vector>

#include "app/webapi/http_request_info.h"
#include "app/webapi/record_texts.h"

namespace data_wapi_signal {

inline constexpr double kDiagnoseNoValue = 7654321.0;
inline constexpr int kDiagnoseNoId = 87654321;

struct DiagnoseHotStockItem {
  int stockId = 0;
  std::wstring stockName;
  std::wstring stockCode;
};

struct GetDiagnoseHotStockRsp {
  HttpRequestInfo request;
  std::vector<DiagnoseHotStockItem> stocks;
};

// One year of a scored figure, the stock's beside its industry's.
struct DiagnoseTrendPoint {
  // A constructor of its own, so that making a point in place
  // (emplace_back()) does not zero-fill its in-place year first.
  DiagnoseTrendPoint() {}  // NOLINT(modernize-use-equals-default)

  InlineText<wchar_t, 7> year;
  double stockValue = kDiagnoseNoValue;
  double industryValue = kDiagnoseNoValue;
};

// One scored figure of the stock.
struct DiagnoseMetric {
  double value = kDiagnoseNoValue;
  InlineText<wchar_t, 11> rank;  // The stock's place among its peers, as worded.
  std::vector<DiagnoseTrendPoint> trend;
};

// One valuation ratio.
struct DiagnoseValuationItem {
  double value = kDiagnoseNoValue;
  double percentile = kDiagnoseNoValue;
  InlineText<wchar_t, 11> rank;
};

struct GetDiagnoseStockDetailRsp {
  HttpRequestInfo request;
  int stockId = kDiagnoseNoId;
  InlineText<wchar_t, 15> stockCode;
  InlineText<wchar_t, 15> stockName;
  InlineText<wchar_t, 15> industryName;
  double totalScore = kDiagnoseNoValue;
  double peerBetterRatio = kDiagnoseNoValue;
  std::wstring aiSummary;
  DiagnoseMetric roe;
  DiagnoseMetric grossMargin;
  DiagnoseMetric operatingMargin;
  DiagnoseMetric arTurnover;
  DiagnoseMetric assetTurnover;
  DiagnoseMetric inventoryTurnover;
  DiagnoseMetric netProfitGrowth;
  DiagnoseMetric revenueGrowth;
  DiagnoseMetric assetGrowth;
  DiagnoseValuationItem pe;
  DiagnoseValuationItem pb;
  DiagnoseValuationItem pcf;
  DiagnoseValuationItem ps;
};

// One day's forward-adjusted close.
struct DiagnosePricePoint {
  int tradeDate = 0;  // yyyymmdd
  double priceNowFwd = kDiagnoseNoValue;
};

struct GetDiagnoseTechnicalAnalysisRsp {
  HttpRequestInfo request;
  int stockId = kDiagnoseNoId;
  int blockId = kDiagnoseNoId;  // The stock's industry block.
  std::vector<DiagnosePricePoint> stockHistoryList;
  std::vector<DiagnosePricePoint> industryHistoryList;
};

// The six numbers of the quote server's answer; the last five are prices in
// ten-thousandths: the current price between the upper (resistance) and
// the lower (support) range. An empty piece (but the first, which reads 0)
// and a field the answer did not fill read 87654321.
struct GetDiagnoseTechnicalAnalysisSupportResistanceRsp {
  HttpRequestInfo request;
  int firstValue = kDiagnoseNoId;
  int price = kDiagnoseNoId;
  int upperRangeFrom = kDiagnoseNoId;
  int upperRangeTo = kDiagnoseNoId;
  int lowerRangeFrom = kDiagnoseNoId;
  int lowerRangeTo = kDiagnoseNoId;
};

// One day of the stock's money flow.
struct DiagnoseCapitalFlowDay {
  int tradeDate = 0;
  double mainNetTurnover = kDiagnoseNoValue;
  double tradeValue = kDiagnoseNoValue;
};

struct GetDiagnoseCapitalFlowAnalysisRsp {
  HttpRequestInfo request;
  std::vector<DiagnoseCapitalFlowDay> days;
};

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_DIAGNOSIS_RECORDS_H_
