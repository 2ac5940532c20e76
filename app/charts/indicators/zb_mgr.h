// ZBMgr: the process-wide indicator manager. It owns the calc kernel's root
// formula interface, looks formulas up by kind and name, keeps the per-stock
// stores of daily data that the charts push into it, and answers the
// kernel's requests for external series through the data provider it
// registers with RegisterDataIO (the provider serves the plug-in's host
// requests and the kernels' quote requests alike).
//
// Stores are keyed by (market, GBK code): two securities never share an
// entry. Daily records are kept as the producer's bytes, in a map from the
// date (yyyymmdd) to the record; the provider reads them at fixed offsets
// (little-endian) and treats a record too short for a field as missing.
//
// UI thread only: the charts fill the stores and run the kernels there, and
// the kernel calls the provider from within Calc. Reading a store for a
// stock creates its empty entry.
#ifndef APP_CHARTS_INDICATORS_ZB_MGR_H_
#define APP_CHARTS_INDICATORS_ZB_MGR_H_

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/quantcore/calc_kernel.h"

// The 32-bit key hash of a stock (djb2 over '0' + market and the code,
// upper-cased). Kept for the charts that name a stock by it; the stores key
// by (market, code).
uint32_t ZBKeyHash(int market, const std::string& code);

// A stock of the stores: market and GBK code.
struct ZBStockKey {
  int market = 0;
  std::string code;
  bool operator<(const ZBStockKey& o) const {
    return market != o.market ? market < o.market : code < o.code;
  }
};

// One daily record as its producer stored it, and a map of them by date.
using ZBDayRecord = std::string;
using ZBDatedMap = std::map<int32_t, ZBDayRecord>;

// The valuation channel of one stock: the 3-, 5- and 10-year window flags
// (set once a window gave a value) and its records.
struct ZBValuationEntry {
  std::array<uint8_t, 3> window_flags{0, 0, 0};
  ZBDatedMap records;
};

// What the provider reads of the market store: the current trading date,
// the quote snapshot, the share-capital history and the finance record.
class ZBMarketData {
 public:
  struct Quote {
    double last_price = 0;
    double change_percent = 0;  // 7654321 when unknown
    double pre_close = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    int64_t volume = 0;
    double amount = 0;
  };
  struct SharePoint {
    int32_t date = 0;
    int64_t value = 0;
  };

  virtual ~ZBMarketData() = default;
  // The current trading date (yyyymmdd) of |market|; 0 when unknown.
  virtual int32_t Today(int market) = 0;
  virtual bool GetQuote(int market, const std::string& code, Quote* out) = 0;
  virtual bool GetShareHistory(int market,
                               const std::string& code,
                               std::vector<SharePoint>* first,
                               std::vector<SharePoint>* second) = 0;
  // Total and floating shares of the finance record.
  virtual bool GetFinance(int market, const std::string& code, double* total, double* floating) = 0;
};

// The market store's answers (CPTDBEngine).
std::unique_ptr<ZBMarketData> MakeStoreMarketData();

class ZBMgr {
 public:
  static ZBMgr* GetInstance();

  // Opens the calc kernel over the program's folder (the folder of the
  // executable): NewSelfFace, the ignoring message handler, the data
  // provider, the group calls 0 to 7; logs the functions and formulas the
  // kernel has. Returns true.
  bool Init();
  // The same over |folder| (UTF-8), for tools and tests.
  bool InitWithFolder(const std::string& folder);
  // Does nothing: the root lives until the process ends.
  void Uninit();

  quantcore::ISelfFace* self() const { return m_lpSelf.get(); }
  // The formula record of |name| (GBK) of |kind|, or null after logging why.
  const CalcFormulaRecord* GetZB(int kind, const char* name);

  // The daily money flow of a stock: a non-empty map replaces its entry, an
  // empty one removes the entry.
  void SetMFlowByDayData(int market, const std::string& code, const ZBDatedMap& records);
  void SetMFlowByDayExData(int market, const std::string& code, const ZBDatedMap& records);
  // A non-empty map replaces the stock's valuation records and clears its
  // window flags; an empty one changes nothing.
  void SetStockZbData(int market, const std::string& code, const ZBDatedMap& records);
  // The override pair of a formula name (GBK); reading an absent name
  // inserts (0, 0).
  std::pair<int32_t, int32_t>& GetParamOverride(const std::string& name);

  // Store accessors (each creates the stock's empty entry on first use),
  // with the answers that fill them.
  ZBDatedMap& MFlowByDay(int market, const std::string& code);       // GetStockMFlowByDay_ans
  ZBDatedMap& MFlowByDayEx(int market, const std::string& code);     // the extended daily answer
  ZBDatedMap& ForeignHold(int market, const std::string& code);      // GetZbDataForeignHoldRsp
  ZBDatedMap& MarginDelta(int market, const std::string& code);      // GetZbDataMarginDeltaRsp
  ZBDatedMap& Shx(int market, const std::string& code);              // GetZbDataShxRsp
  ZBDatedMap& Hcsw(int market, const std::string& code);             // GetZbDataHcswRsp
  ZBDatedMap& Wxppe(int market, const std::string& code);            // GetZbDataWxppeRsp
  ZBDatedMap& CI(int market, const std::string& code);               // GetZbDataCIRsp
  ZBDatedMap& Szcs(int market, const std::string& code);             // GetZbDataSzcsRsp
  ZBValuationEntry& Valuation(int market, const std::string& code);  // GetZbDataGztdRsp
  ZBDatedMap& GzzzHistory(int market, const std::string& code);      // GetZbDataLtmxGzzzRsp
  ZBDayRecord& GzzzLatest(int market, const std::string& code);      // GetLtmxZbDataRealTimeGzzzRsp
  ZBDatedMap& QsqbHistory(int market, const std::string& code);      // GetZbDataLtmxQsqbRsp
  ZBDayRecord& QsqbLatest(int market, const std::string& code);      // GetLtmxZbDataRealTimeQsqbRsp
  // The two maps that are not per stock: GetZbDataRdqxRsp, and
  // GetCirHolderChangeZbDataRsp with the holder-tracking panels.
  ZBDatedMap& Rdqx() { return rdqx_; }
  ZBDatedMap& HolderChange() { return holder_change_; }
  // Empties every store and override (tests).
  void ClearStores();

  // The data provider registered with RegisterDataIO.
  static int DataProvider(const char* code,
                          uint16_t market,
                          uint16_t kind,
                          void* dest,
                          uint32_t count,
                          RequestMark from,
                          RequestMark to,
                          uint8_t flag,
                          void* context);
  // The provider's work: |count| is the capacity of |dest| in records.
  // Returns the records written.
  int Provide(const char* code,
              uint16_t market,
              uint16_t kind,
              void* dest,
              uint32_t count,
              void* context);

  // Band value k of a valuation record for |id| (251-255, 261-265) into
  // |*out|; false (nothing written) for other ids or a short record.
  bool ValuationBandValue(int id, float* out, const ZBDayRecord& record) const;

  // The market store the provider reads (not owned; null restores the real
  // store), and the local date (yyyymmdd) the valuation window counts back
  // from (null restores the local clock).
  void SetMarketData(ZBMarketData* data);
  void SetLocalDateForTest(std::function<int32_t()> local_date);

 private:
  ZBMgr();
  ZBMarketData* market_data();

  std::unique_ptr<quantcore::ISelfFace> m_lpSelf;
  std::map<std::string, std::pair<int32_t, int32_t>> param_overrides_;
  std::map<ZBStockKey, ZBDatedMap> mflow_day_;
  std::map<ZBStockKey, ZBDatedMap> mflow_day_ex_;
  std::map<ZBStockKey, ZBDatedMap> foreign_hold_;
  std::map<ZBStockKey, ZBDatedMap> margin_delta_;
  std::map<ZBStockKey, ZBDatedMap> shx_;
  std::map<ZBStockKey, ZBDatedMap> hcsw_;
  std::map<ZBStockKey, ZBDatedMap> wxppe_;
  std::map<ZBStockKey, ZBDatedMap> ci_;
  std::map<ZBStockKey, ZBDatedMap> szcs_;
  std::map<ZBStockKey, ZBValuationEntry> valuation_;
  std::map<ZBStockKey, ZBDatedMap> gzzz_history_;
  std::map<ZBStockKey, ZBDayRecord> gzzz_latest_;
  std::map<ZBStockKey, ZBDatedMap> qsqb_history_;
  std::map<ZBStockKey, ZBDayRecord> qsqb_latest_;
  ZBDatedMap rdqx_;
  ZBDatedMap holder_change_;
  std::unique_ptr<ZBMarketData> store_data_;
  ZBMarketData* test_data_ = nullptr;  // Not owned.
  std::function<int32_t()> local_date_;
  std::set<int> unserved_kinds_;  // kinds already logged as not served
};

#endif  // APP_CHARTS_INDICATORS_ZB_MGR_H_
