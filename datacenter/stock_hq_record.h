#ifndef DATACENTER_STOCK_HQ_RECORD_H_
#define DATACENTER_STOCK_HQ_RECORD_H_

// The security id that packs a market and a six-digit code into one int32,
// the "no value" sentinels of the quote snapshot and the snapshot record
// `StockHqRecord` that the market store keeps current per security.
//
// Plain values and pure functions: no thread rules of their own.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datacenter/held_group.h"

namespace data_center {

// Sentinels of a member without a value; every formatter shows them empty.
inline constexpr double kNoValueDouble = 7654321.0;
inline constexpr int32_t kNoValueInt = 87654321;
inline constexpr int64_t kNoValueInt64 = 87654321;
inline constexpr int16_t kNoValueShort = 32689;  // low 16 bits of 87654321

// The id prefix of |market| (0 → 200000000, 1 → 100000000, 3, 8, 9 → n ×
// 100000000; the foreign markets below → 1000000000 + market × 10000000);
// 0 for a market without a security id.
int32_t SecurityIdPrefix(int market);

// Markets whose codes are not six digits: 2 Hong Kong, 15 United States,
// 39 foreign exchange, 49 the Shanghai gold exchange. Their codes ("00700",
// "AAPL", "USDCNY", "Au99.99") are numbered by the market's code table: a
// security's id is the market's prefix plus its 1-based row in the table,
// as the quote server numbers them. Until the store publishes a market's
// table (SetForeignMarketCodes) none of its codes has an id.
bool IsForeignMarket(int market);
// The markets with a code table numbered as above: the foreign markets and
// market 9, whose international gold and silver contracts ("XAUUSD",
// "5125") take ids from 1090000000 by their row while its six-digit
// pseudo-securities ("888001") keep their numeric ids (900888001).
bool HasForeignCodeTable(int market);
// Replaces the code table of |market| (row 1 first; a market without such
// a table is ignored); any thread.
void SetForeignMarketCodes(int market, std::vector<std::string> codes);

// For a market with a numeric prefix: prefix + the decimal value of |code|
// read like atoi (leading blanks and sign, then digits; 0 when there are
// none). For a foreign market: its prefix + the code's row in the market's
// table, 0 for a code the table does not hold. Market 9: 1090000000 + the
// row of a code its table holds, else the numeric id. 0 for a market
// without prefix.
int32_t SecurityIdFromMarketCode(std::string_view code, int market);
// The same with the arguments in the facade's order.
inline int32_t SecurityIdFromCodeString(int market, std::string_view code) {
  return SecurityIdFromMarketCode(code, market);
}

inline constexpr int32_t kForeignIdBase = 1000000000;
inline constexpr int32_t kForeignIdSpan = 10000000;

// The market of |id| as MarketCodeFromSecurityId decodes it, without the code.
inline int16_t MarketOfSecurityId(int32_t id) {
  if (id >= kForeignIdBase)
    return static_cast<int16_t>((id - kForeignIdBase) / kForeignIdSpan);
  const int32_t market = id / 100000000;
  return static_cast<int16_t>(market == 2 ? 0 : market);
}

struct MarketCode {
  int16_t market = 0;
  std::string code;
  bool operator==(const MarketCode&) const = default;
};

// market = id / 100000000 (2 reads back as 0), code = the remainder printed
// with "%06d"; a foreign id (from 1000000000) gives its market and the code
// of its row (empty when the market's table has no such row).
MarketCode MarketCodeFromSecurityId(int32_t id);

template <typename Record>
void MarketCodeFromSecurityIdInto(Record& record, int32_t id) {
  MarketCode mc = MarketCodeFromSecurityId(id);
  record.market = mc.market;
  record.code = std::move(mc.code);
}

// djb2 (5381, h = h * 33 + c, 32-bit wrap) over '0' + market followed by
// the code, every character upper-cased first.
int32_t StockCodeHash(int market, std::string_view code);

// One money-flow statistic of a stock: a header of two int32 and eight code
// bytes, then 22 doubles. The market store fills it (see the store's merge).
struct MFlowStatBlock {
  enum Value {
    kAmountFirst = 0,  // 8 amounts: inflow 1, outflow 1, ... outflow 4
    kBasePrice = 8,
    kNetFirst = 9,  // net 1 .. net 4
    kCombinedNet = 13,
    kSpareFirst = 14,  // two values nothing of this system writes
    kShareFirst = 16,  // share 1 .. share 4
    kCombinedShare = 20,
    kPeriodChange = 21,
    kValueCount = 22
  };
  // How the combined net and the shares come from the amounts. Standard:
  // the combined net is net 1 + net 2, the shares are against the sum of
  // all eight amounts. Extended: the combined net is the source's own, the
  // shares are against the sum of the four inflows.
  enum class Flow : uint8_t { kStandard, kExtended };

  int32_t date = kNoValueInt;
  int32_t market = kNoValueInt;
  int64_t code = 0;  // the first six bytes of the code text
  std::array<double, kValueCount> values;

  MFlowStatBlock() { values.fill(kNoValueDouble); }
  bool operator==(const MFlowStatBlock&) const = default;

  // Writes the eight |amounts| and every value derived from them: the four
  // nets (inflow - outflow), the combined net (|extended_net| for an
  // extended block) and the five shares (net * 100 / base sum, 0 when the
  // base sum is 0). The base price, the spare values and the period change
  // stay as they are.
  void SetFlow(Flow flow, const double* amounts, double extended_net);
  // |code| with its first min(6, size) bytes replaced by those of |text|.
  static int64_t CodeWithText(int64_t code, std::string_view text);
};

// The period blocks of a record, held out of line: only blocks that were
// made take memory, all of them in one allocation (in index order), so a
// record of a security without money-flow statistics keeps none.
//
// A block is held compactly: the facts its other values derive from (the
// amounts, the base price, the extended combined net, the period change,
// the date and the flow), with the market and code once for the holder
// where they agree. Read through a const holder, operator[] gives the full
// block, every derived value computed by MFlowStatBlock::SetFlow, so it
// reads exactly as a block filled in full; a block never made is the
// no-value block. The writers use Fill and SetValue, which keep the block
// compact (a block whose market or code differs from the holder's is held
// in full).
//
// Through a non-const holder, operator[] turns the block into a full
// stored block (made as a no-value block when absent) whose values may be
// set at will: the rare path of tests and tools. A reference to such a
// block stays valid until another block of the same holder is made or
// turned full, or the holder is assigned, moved from or destroyed. Copies
// are deep; == compares the blocks as they read, a block never made equal
// to a no-value block.
class MFlowPeriodBlocks {
 public:
  static constexpr int kCount = 10;  // 5 extended, then 5 standard
  using Flow = MFlowStatBlock::Flow;

  MFlowPeriodBlocks() = default;
  MFlowPeriodBlocks(const MFlowPeriodBlocks& other);
  MFlowPeriodBlocks& operator=(const MFlowPeriodBlocks& other);
  MFlowPeriodBlocks(MFlowPeriodBlocks&& other) noexcept;
  MFlowPeriodBlocks& operator=(MFlowPeriodBlocks&& other) noexcept;
  ~MFlowPeriodBlocks() = default;

  // Block |i| as it reads.
  MFlowStatBlock operator[](size_t i) const;
  // Block |i| as a full stored block, to be written at will.
  MFlowStatBlock& operator[](size_t i);
  static constexpr size_t size() { return kCount; }

  // Value |k| of block |i|, as operator[] reads it.
  double value(size_t i, int k) const;

  // Writes block |i| (made when absent) as filled from a source: its date,
  // market and code bytes (CodeWithText of |code_text|), and its flow as
  // MFlowStatBlock::SetFlow writes it. The base price and period change
  // stay.
  void Fill(size_t i,
            Flow flow,
            int32_t date,
            int32_t market,
            std::string_view code_text,
            const double* amounts,
            double extended_net);
  // Sets value |k| of block |i| (made when absent). The base price and the
  // period change keep the block compact; any other value turns it full.
  void SetValue(size_t i, int k, double v);

  // Whether block |i| was made; how many blocks are; whether block |i| is
  // held in full.
  bool held(size_t i) const { return i < kCount && ((mask_ >> i) & 1u) != 0; }
  int held_count() const { return std::popcount(mask_); }
  bool held_full(size_t i) const { return i < kCount && ((full_ >> i) & 1u) != 0; }

  // Makes every block of |mask| (bit i: block i) that is not held yet, all
  // in one allocation: for a loader that knows which blocks it will write.
  void Hold(uint32_t mask);

  bool operator==(const MFlowPeriodBlocks& other) const;

 private:
  // The stored facts of a compact block; a full block takes two slots.
  struct Compact {
    std::array<double, 8> amounts;
    double basePrice;
    double extendedNet;
    double periodChange;
    int32_t date;
    uint8_t state;  // kFilled, kExtended
  };
  static constexpr uint8_t kFilled = 1;
  static constexpr uint8_t kExtended = 2;
  static constexpr size_t kSlotBytes = sizeof(Compact);
  // The storage starts with the code bytes of the compact blocks.
  static constexpr size_t kPrefixBytes = sizeof(int64_t);

  static int SlotCount(uint32_t mask, uint32_t full) {
    return std::popcount(mask) + std::popcount(full);
  }
  int SlotOf(size_t i) const {
    const uint32_t below = (1u << i) - 1;
    return SlotCount(mask_ & below, full_ & below);
  }
  std::byte* SlotAt(int slot) const { return data_.get() + kPrefixBytes + slot * kSlotBytes; }
  Compact& compact(size_t i) const { return *reinterpret_cast<Compact*>(SlotAt(SlotOf(i))); }
  MFlowStatBlock& full(size_t i) const {
    return *reinterpret_cast<MFlowStatBlock*>(SlotAt(SlotOf(i)));
  }
  int64_t holder_code() const;
  void set_holder_code(int64_t code);
  // The full block compact block |i| reads as.
  MFlowStatBlock Expand(size_t i) const;
  // Whether a filled compact block other than |i| is held.
  bool OtherFilled(size_t i) const;
  // Makes the blocks of |mask| and turns those of |full| full (both
  // including the held ones), moving every held block to its new slot.
  void Relayout(uint32_t mask, uint32_t full);

  std::unique_ptr<std::byte[]> data_;  // prefix, then the slots
  uint16_t mask_ = 0;                  // bit i: block i is held
  uint16_t full_ = 0;                  // bit i: block i is held in full
  int32_t market_ = kNoValueInt;       // the market of the compact blocks
};
static_assert(sizeof(MFlowPeriodBlocks) == 16);

struct StatCountPair {
  int32_t count = 0;
  int32_t selector = 0;
  bool operator==(const StatCountPair&) const = default;
};

// The members of the statistics block that only the market-wide statistic
// records (888002, 888003, 888201 .. 888203) fill, and the second text,
// which nothing of this system fills: held out of line (see HeldGroup).
struct StockStatExtra {
  std::string statText2;
  int32_t kind3Second = kNoValueInt;
  int32_t kind4First = kNoValueInt;
  int32_t kind4Second = kNoValueInt;
  int32_t kind5First = kNoValueInt;
  int32_t kind5Second = kNoValueInt;
  int32_t kind6First = kNoValueInt;
  int32_t kind6Second = kNoValueInt;
  int32_t kind7First = 0;
  int32_t kind7Second = 0;
  int32_t kind8First = 0;
  int32_t kind8Second = 0;
  std::vector<StatCountPair> kind2Pairs;
  bool operator==(const StockStatExtra&) const = default;
};

// The statistics block of the snapshot (statistic pushes and the store).
// Members are ordered to leave no padding.
struct StockStatBlock {
  std::string statText1;
  std::array<double, 2> statValues{kNoValueDouble, kNoValueDouble};
  // The copy of the security's two price bounds.
  std::array<double, 2> boundValues{kNoValueDouble, kNoValueDouble};
  std::array<double, 3> statValues3{kNoValueDouble, kNoValueDouble, kNoValueDouble};
  int32_t totalCount = kNoValueInt;
  int32_t flatCount = kNoValueInt;
  int32_t kind3Value = kNoValueInt;
  int32_t riseCount = kNoValueInt;
  int32_t fallCount = kNoValueInt;
  int32_t statCount = kNoValueInt;
  int16_t statShort = kNoValueShort;
  HeldGroup<StockStatExtra> extra;
  bool operator==(const StockStatBlock&) const = default;
};

// The order-book levels of the snapshot, best first: only securities with
// order-book pushes have them, so they are held out of line.
struct QuoteBookLevels {
  std::vector<double> bidPrices;
  std::vector<int64_t> bidVolumes;  // volumes to bidPrices
  std::vector<double> askPrices;
  std::vector<int64_t> askVolumes;  // volumes to askPrices
  bool operator==(const QuoteBookLevels&) const = default;
};

// The changes of the latest price, in percent, against the reference closes
// 5, 10, 20, 30 and 60 trading days, half a year and a year back, in that
// order, and against the close three trading days back; no value where the
// close or the price is missing. The market store fills them into the
// records it hands out (GetCurrStockData), from its table of reference
// closes, so that they follow the price.
struct NDayChanges {
  static constexpr int kCount = 7;
  std::array<double, kCount> values{kNoValueDouble, kNoValueDouble, kNoValueDouble, kNoValueDouble,
                                    kNoValueDouble, kNoValueDouble, kNoValueDouble};
  double threeDays = kNoValueDouble;
  bool operator==(const NDayChanges&) const = default;
};

// The quote snapshot of one security. A new record holds the no-value
// sentinels (see each member). Copies are member-wise (the period blocks
// and held groups deep); == compares contents. Members are ordered to
// leave no padding.
struct StockHqRecord {
  static constexpr int kPeriodBlockCount = MFlowPeriodBlocks::kCount;
  static constexpr int kTodayValueCount = 23;  // today's block values + extra

  int16_t kind = 2;
  int16_t market = -1;
  int32_t minuteOfDay = kNoValueInt;
  std::string code;
  std::string name;
  double lastPrice = kNoValueDouble;
  double openPrice = kNoValueDouble;
  double highPrice = kNoValueDouble;
  double lowPrice = kNoValueDouble;
  double preClosePrice = kNoValueDouble;
  int64_t volume = kNoValueInt64;
  double amount = kNoValueDouble;
  double change = kNoValueDouble;
  double changePercent = kNoValueDouble;
  double amplitude = kNoValueDouble;
  double tickChange = kNoValueDouble;
  // [0], [1]: the two price bounds (updated as a pair); [2], [3]: further.
  std::array<double, 4> extPrices{kNoValueDouble, kNoValueDouble, kNoValueDouble, kNoValueDouble};
  std::array<int64_t, 3> extCounts{kNoValueInt64, kNoValueInt64, kNoValueInt64};
  HeldGroup<QuoteBookLevels> book;
  // Out of line: only the copies the store hands out hold them.
  HeldGroup<NDayChanges> nDays;
  double avgPrice = kNoValueDouble;
  std::array<double, 3> extPrices2{kNoValueDouble, kNoValueDouble, kNoValueDouble};
  int32_t tradeDate = kNoValueInt;
  int32_t tradeTime = kNoValueInt;
  char tradeStatus = ' ';
  int16_t statusCode = kNoValueShort;
  int32_t extCount = kNoValueInt;
  double bidAskRatio = kNoValueDouble;
  double bidAskDiff = kNoValueDouble;
  std::array<double, 4> extValues{kNoValueDouble, kNoValueDouble, kNoValueDouble, kNoValueDouble};
  double extDiff = kNoValueDouble;
  // Header of today's money-flow block: date and market ...
  std::array<int32_t, 2> extCounts2{kNoValueInt, kNoValueInt};
  // ... and its eight code bytes.
  int64_t extTotal = 0;
  // Today's block values (MFlowStatBlock::Value order), then today's extra.
  std::array<double, kTodayValueCount> flowValues;
  StockStatBlock stat;
  std::array<double, 2> periodValues{kNoValueDouble, kNoValueDouble};
  int32_t periodCount = kNoValueInt;
  int32_t periodExtra = 0;
  int32_t periodBase = 100;
  int32_t tailCount = kNoValueInt;
  MFlowPeriodBlocks periodBlocks;
  std::array<double, 8> tailValues;

  StockHqRecord() {
    flowValues.fill(kNoValueDouble);
    tailValues.fill(kNoValueDouble);
  }
  bool operator==(const StockHqRecord&) const = default;

  // Today's money-flow block as a block, and back.
  MFlowStatBlock TodayBlock() const;
  void SetTodayBlock(const MFlowStatBlock& block);
  double todayExtra() const { return flowValues[kTodayValueCount - 1]; }
  void set_todayExtra(double v) { flowValues[kTodayValueCount - 1] = v; }
};

}  // namespace data_center

#endif  // DATACENTER_STOCK_HQ_RECORD_H_
