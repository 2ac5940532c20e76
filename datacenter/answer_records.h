// The answer and request records of the quote answers that the decoders of
// K-lines, ticks, minutes, snapshots, chips, NMX, historic minutes, money
// flow, composite rankings, file transfer, trading-date announcements and
// the quote login fill (datacenter/internal/). structs.h
// includes this header, so every user of the answer triples sees the full
// records; this header needs nothing of structs.h and does not include it.
//
// Plain values: no thread rules of their own; every answer is copied before
// it crosses a thread.
#ifndef DATACENTER_ANSWER_RECORDS_H_
#define DATACENTER_ANSWER_RECORDS_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datacenter/stock_hq_record.h"

namespace data_center::structs {

// ---------------------------------------------------------------------------
// K-lines ("regKLine").

// One bar as delivered.
struct KLineBar {
  int32_t date = 0;      // YYYYMMDD
  int16_t reserved = 0;  // always 0
  int16_t minutes = 0;   // minutes since midnight; 0 for day and longer bars
  double preClose = 0;
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  double amount = 0;
  int64_t volume = 0;
};

// One day of the day-line summary.
struct KLineDaySummary {
  int32_t date = 0;
  double high = 0;
  double low = 0;
  int64_t volume = 0;
};

// The bar key YYYYMMDDHHMM of |date| and |minutes|.
inline int64_t KLineBarKey(int32_t date, int32_t minutes) {
  const int64_t m = minutes;  // 64-bit: wire values must not overflow the key
  return int64_t{date} * 10000 + (m / 60) * 100 + m % 60;
}

struct RegKLine_ans {
  std::map<int64_t, KLineBar> mapKLine;  // by bar key
  int16_t market = 0;                    // these three only on the last day-line page
  std::string code;
  std::map<int32_t, KLineDaySummary> mapDaySummary;
};

// ---------------------------------------------------------------------------
// Ticks ("tickData").

struct TickRecord {
  int16_t market = 0;
  std::string code;
  int32_t serialNo = 0;
  int32_t auxValue = 0;
  int16_t minutes = 0;
  double price = 0;
  int64_t volume = 0;
  double amount = 0;
  int16_t kind = 0;
  int32_t time = 0;     // HHMMSSmmm
  uint32_t colour = 0;  // ARGB, market alerts only
  std::string eventName;
  std::string valueFormat;
};

// GetTickData_ans::ansType of every tick answer.
inline constexpr int16_t kTickAnswerType = 2;

struct GetTickData_ans {
  int16_t ansType = kTickAnswerType;
  std::vector<TickRecord> ticks;
  int32_t count = 0;
};

// ---------------------------------------------------------------------------
// Minutes and snapshots ("rtMinData", "overlayMinData", "stockHqSnap", "hisRtMinute",
// "hisMinBatch").

struct MinutePoint {
  int16_t minute = 0;
  double price = 0;
  double price2 = 0;
  int64_t volume = 0;
  int64_t reserved0 = 0;
  double amount = 0;
  int64_t reserved1 = 0;
  int64_t reserved2 = 0;
};

// A minute of the pseudo-security 888004: two (security, value) pairs.
struct MinutePair {
  int16_t minute = 0;
  int32_t market = 0;
  std::string code;
  double valueA = 0;
  std::string codeB;
  double valueB = 0;
};

struct GetMinData_ans {
  std::vector<MinutePoint> vecMinute;
  std::vector<MinutePair> vecPair;
  std::map<int64_t, KLineBar> mapKLine;
  double preClose = 0;
};

// The minutes of an overlay security, by minute of the day (travels with
// the GetMinData_req of the chart that asked).
struct GetOverlayMinData_ans {
  std::map<int16_t, MinutePoint> points;
  double preClose = 0;
};

struct StockHqSnapPoint {
  TickRecord tick;
  StockHqRecord hq;
  std::vector<double> list0;
  std::vector<double> list1;
  std::vector<double> list2;
  int32_t extra = 0;
};

struct GetStockHqSnap_ans {
  std::vector<StockHqSnapPoint> points;
};

struct GetStockHqSnap_req {
  int16_t market = 0;
  std::string code;
};

struct GetHisMinData_ans {
  std::vector<MinutePoint> points;
  double refPrice = 0;
};

struct GetHisMinData_req {
  int16_t market = 0;
  std::string code;
  int32_t param = 0;
  uint8_t flag = 0;
};

struct GetHisMinBatchData_ans {
  std::map<int32_t, double> refPrices;
  std::map<int32_t, std::vector<MinutePoint>> points;
};

// ---------------------------------------------------------------------------
// Chips and NMX ("getChip", "nmx").

struct ChipItem {
  uint8_t part8[8] = {};
  uint8_t part4[4] = {};
};

struct GetChip_ans {
  uint8_t head1[16] = {};
  uint8_t head2[16] = {};
  int32_t count = 0;
  std::vector<ChipItem> items;
};

struct GetMarketNMX_ans {
  int32_t value = 0;
};

// ---------------------------------------------------------------------------
// Money flow ("stockMFlow", "stockMFlowEx", "stockMFlowByDay",
// "stockMFlowByDayEx").

struct MoneyFlowRecord {
  int32_t date = kNoValueInt;
  int32_t market = kNoValueInt;
  char code[8] = {};
  double amounts[8];  // inflow 1, outflow 1, ... inflow 4, outflow 4
  double field5 = kNoValueDouble;
  double net[4];
  double extra[3];
  double tail[6];

  MoneyFlowRecord() {
    for (double& v : amounts)
      v = kNoValueDouble;
    for (double& v : net)
      v = kNoValueDouble;
    for (double& v : extra)
      v = kNoValueDouble;
    for (double& v : tail)
      v = kNoValueDouble;
  }
};

struct GetStockMFlow_ans : MoneyFlowRecord {};

struct GetStockMFlow_req {
  int16_t market = 0;
  std::string code;
};

struct GetStockMFlowByDay_ans {
  std::vector<MoneyFlowRecord> records;
};

// ---------------------------------------------------------------------------
// Composite ranking ("zhRank").

struct ZhRankItem {
  int32_t kind = 0;  // 1: ranking field 2007, 4: ranking field 2016
  int16_t market = 0;
  std::string code;
  double price = 0;
  double value = 0;  // percent
};

struct GetZhRank_ans {
  std::vector<ZhRankItem> items;
};

// ---------------------------------------------------------------------------
// Files, the trading date and the login ("getFile", "regCPTMin",
// "userLogin").

struct GetFile_ans {
  uint8_t changed = 0;
  std::vector<uint8_t> vBuf;
  uint8_t moreParts = 0;
  std::string checkText;
};

struct RegCPTMin_ans {
  int32_t dwTradeSequence = 0;
  int32_t dwTradeDate = 0;
  int32_t dwTradeTime = 0;
};

struct RegCPTMin_req {
  int16_t market = 0;
  int32_t param = 0;
};

struct GetUserLogin_ans {
  int32_t result = 0;  // 0 accepted, 1 refused
  std::string text;
};

}  // namespace data_center::structs

#endif  // DATACENTER_ANSWER_RECORDS_H_
