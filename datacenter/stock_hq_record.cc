/*
 * Converts between market/code pairs and packed int32 ids, hashes codes, and implements the
 * compact storage of money-flow blocks. Foreign ids go through process-wide code tables under a
 * reader/writer lock; six-digit markets need only arithmetic. Block writers call Relayout whenever
 * a block must be made or turned full. Compact blocks are read by recomputing their derived values
 * through Expand and SetFlow, so both layouts read alike.
 */
#include "datacenter/stock_hq_record.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace data_center {

namespace {

// The published code tables of the foreign markets: row → code and back.
struct ForeignTable {
  // Row r is codes[r - 1], while rows stores r itself, so 0 never names a row.
  std::vector<std::string> codes;
  std::unordered_map<std::string, int32_t> rows;
};

// One lock covers every market's table: publishing takes it exclusively, lookups share it.
struct ForeignTables {
  std::shared_mutex lock;
  std::unordered_map<int, ForeignTable> markets;
};

ForeignTables& Foreign() {
  // Initialisation of a local static is thread-safe, so any thread may call first; the object is
  // never deleted, so no destructor runs at exit under a late reader.
  static ForeignTables* tables = new ForeignTables();  // used by pushes until exit
  return *tables;
}

}  // namespace

bool IsForeignMarket(int market) {
  return market == 2 || market == 15 || market == 39 || market == 49;
}

bool HasForeignCodeTable(int market) {
  return IsForeignMarket(market) || market == 9;
}

void SetForeignMarketCodes(int market, std::vector<std::string> codes) {
  if (!HasForeignCodeTable(market))
    return;
  // Built completely before the lock is taken, so lookups wait only for the final move. The row
  // limit of kForeignIdSpan - 1 matters because row 10000000 would carry into the next market's
  // ids.
  ForeignTable table;
  // Rows beyond the span of the market's ids get none.
  if (codes.size() >= static_cast<size_t>(kForeignIdSpan))
    codes.resize(kForeignIdSpan - 1);
  table.rows.reserve(codes.size());
  for (size_t i = 0; i < codes.size(); ++i)
    table.rows.emplace(codes[i],
                       static_cast<int32_t>(i + 1));  // a repeated code keeps its first row
  table.codes = std::move(codes);
  ForeignTables& all = Foreign();
  std::unique_lock<std::shared_mutex> guard(all.lock);
  // The whole table is replaced: ids made from the former table decode by the new one, so they
  // keep their meaning only while rows keep their places.
  all.markets[market] = std::move(table);
}

int32_t SecurityIdPrefix(int market) {
  if (IsForeignMarket(market))
    return kForeignIdBase + market * kForeignIdSpan;
  switch (market) {
    case 0:
      // Market 0 borrows the digit 2, since a prefix of 0 means "no id". Foreign market 2 does not
      // clash with it: its ids start at 1020000000.
      return 200000000;
    case 1:
      return 100000000;
    case 3:
      return 300000000;
    case 8:
      return 800000000;
    case 9:
      return 900000000;
    default:
      return 0;
  }
}

// Examples: "600000" in market 1 gives 100600000, "000001" in market 0 gives 200000001, and a code
// in row 3 of market 15's table gives 1150000003.
int32_t SecurityIdFromMarketCode(std::string_view code, int market) {
  int32_t prefix = SecurityIdPrefix(market);
  if (prefix == 0)
    return 0;
  if (HasForeignCodeTable(market)) {
    ForeignTables& all = Foreign();
    std::shared_lock<std::shared_mutex> guard(all.lock);
    auto table = all.markets.find(market);
    if (table != all.markets.end()) {
      auto row = table->second.rows.find(std::string(code));
      if (row != table->second.rows.end())
        return kForeignIdBase + market * kForeignIdSpan + row->second;
    }
    // Must return before the numeric parse: an unlisted "00700" would otherwise become 700 and
    // pass for row 700 of the table.
    if (IsForeignMarket(market))
      return 0;
    // Market 9's other codes are numbered as the six-digit markets'.
  }
  // atoi: leading white space, an optional sign, then digits. The value is
  // accumulated in 64 bits and wraps like the 32-bit sum of the original.
  size_t i = 0;
  while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])))
    ++i;
  bool negative = false;
  if (i < code.size() && (code[i] == '+' || code[i] == '-')) {
    negative = code[i] == '-';
    ++i;
  }
  int64_t value = 0;
  for (; i < code.size() && code[i] >= '0' && code[i] <= '9'; ++i) {
    value = value * 10 + (code[i] - '0');
    if (value > 0x7fffffffLL)
      break;  // out of range for atoi; keep what fits
  }
  if (negative)
    value = -value;
  // Added as unsigned because signed overflow would be undefined behaviour.
  return static_cast<int32_t>(static_cast<uint32_t>(prefix) + static_cast<uint32_t>(value));
}

MarketCode MarketCodeFromSecurityId(int32_t id) {
  MarketCode mc;
  if (id >= kForeignIdBase) {
    mc.market = MarketOfSecurityId(id);
    const int32_t row = id % kForeignIdSpan;
    ForeignTables& all = Foreign();
    std::shared_lock<std::shared_mutex> guard(all.lock);
    auto table = all.markets.find(mc.market);
    // An id equal to the bare prefix has row 0, which would index before the first code. The text
    // is copied while the lock is held, as a publish may replace the table right after.
    if (table != all.markets.end() && row >= 1 &&
        static_cast<size_t>(row) <= table->second.codes.size())
      mc.code = table->second.codes[row - 1];
    return mc;
  }
  int32_t market = id / 100000000;
  if (market == 2)
    market = 0;
  mc.market = static_cast<int16_t>(market);
  const int32_t n = id % 100000000;
  // Digits are written from the last to the first, so leading zeros appear by themselves:
  // 200000700 has n = 700 and yields market 0, "000700". A larger or negative n takes the snprintf
  // path below.
  if (n >= 0 && n < 1000000) {
    // "%06d" of a six-digit number, without the formatter: every push asks.
    char digits[6];
    int32_t v = n;
    for (int i = 5; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    mc.code.assign(digits, 6);
    return mc;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%06d", n);
  mc.code = buffer;
  return mc;
}

int32_t StockCodeHash(int market, std::string_view code) {
  uint32_t h = 5381;
  auto add = [&h](char c) {
    // The cast to unsigned char keeps toupper defined for bytes above 127, such as those of
    // non-ASCII text.
    h = h * 33 + static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(c)));
  };
  // The market always adds a single character, also above 9: 15 gives '?'. For market 1 the first
  // step is 5381 * 33 + 49 = 177622.
  add(static_cast<char>('0' + market));
  for (char c : code)
    add(c);
  return static_cast<int32_t>(h);
}

// Example: amounts 40, 10, 20, 10, 10, 0, 10, 0 give nets 30, 10, 10, 10. Standard: combined net
// 40, base sum 100, first share 30. Extended with a net of 20: base sum 80, first share 37.5,
// combined share 25.
void MFlowStatBlock::SetFlow(Flow flow, const double* amounts, double extended_net) {
  for (int i = 0; i < 8; ++i)
    values[kAmountFirst + i] = amounts[i];
  for (int k = 0; k < 4; ++k)
    values[kNetFirst + k] = amounts[2 * k] - amounts[2 * k + 1];
  double base_sum = 0;
  if (flow == Flow::kStandard) {
    values[kCombinedNet] = values[kNetFirst] + values[kNetFirst + 1];
    for (int i = 0; i < 8; ++i)
      base_sum += amounts[i];
  } else {
    values[kCombinedNet] = extended_net;
    for (int k = 0; k < 4; ++k)
      base_sum += amounts[2 * k];
  }
  for (int k = 0; k < 4; ++k)
    values[kShareFirst + k] = base_sum == 0 ? 0 : values[kNetFirst + k] * 100 / base_sum;
  values[kCombinedShare] = base_sum == 0 ? 0 : values[kCombinedNet] * 100 / base_sum;
}

// A text shorter than six bytes leaves the old ones behind it: "AB" over "600000" gives "AB0000".
// The last two bytes are never replaced.
int64_t MFlowStatBlock::CodeWithText(int64_t code, std::string_view text) {
  char bytes[8];
  std::memcpy(bytes, &code, sizeof(bytes));
  if (!text.empty())
    std::memcpy(bytes, text.data(), std::min<size_t>(text.size(), 6));
  std::memcpy(&code, bytes, sizeof(bytes));
  return code;
}

MFlowPeriodBlocks::MFlowPeriodBlocks(const MFlowPeriodBlocks& other)
    : mask_(other.mask_), full_(other.full_), market_(other.market_) {
  if (other.data_) {
    // The size is not stored but follows from the two masks, so these must always match the
    // allocation.
    const size_t bytes = kPrefixBytes + SlotCount(mask_, full_) * kSlotBytes;
    data_.reset(new std::byte[bytes]);
    std::memcpy(data_.get(), other.data_.get(), bytes);
  }
}

MFlowPeriodBlocks& MFlowPeriodBlocks::operator=(const MFlowPeriodBlocks& other) {
  if (this != &other) {
    // Copying first leaves this holder unchanged if the allocation throws.
    MFlowPeriodBlocks copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// The masks must be cleared along with the pointer: held() looks only at them, and a set bit
// without storage would lead to a null read.
MFlowPeriodBlocks::MFlowPeriodBlocks(MFlowPeriodBlocks&& other) noexcept
    : data_(std::move(other.data_)),
      mask_(std::exchange(other.mask_, 0)),
      full_(std::exchange(other.full_, 0)),
      market_(std::exchange(other.market_, kNoValueInt)) {}

MFlowPeriodBlocks& MFlowPeriodBlocks::operator=(MFlowPeriodBlocks&& other) noexcept {
  if (this != &other) {
    data_ = std::move(other.data_);
    mask_ = std::exchange(other.mask_, 0);
    full_ = std::exchange(other.full_, 0);
    market_ = std::exchange(other.market_, kNoValueInt);
  }
  return *this;
}

MFlowStatBlock MFlowPeriodBlocks::operator[](size_t i) const {
  if (!held(i))
    return MFlowStatBlock();
  if (held_full(i))
    return full(i);
  return Expand(i);
}

MFlowStatBlock& MFlowPeriodBlocks::operator[](size_t i) {
  assert(i < kCount);
  // Relayout runs only when needed, so repeated access to a full block leaves references valid.
  if (!held_full(i))
    Relayout(mask_ | (1u << i), full_ | (1u << i));
  return full(i);
}

double MFlowPeriodBlocks::value(size_t i, int k) const {
  assert(k >= 0 && k < MFlowStatBlock::kValueCount);
  if (!held(i))
    return kNoValueDouble;
  if (held_full(i))
    return full(i).values[k];
  const Compact& c = compact(i);
  // Base price and period change are tested before kFilled, because SetValue can set them on a
  // block that has no flow yet.
  if (k == MFlowStatBlock::kBasePrice)
    return c.basePrice;
  if (k == MFlowStatBlock::kPeriodChange)
    return c.periodChange;
  if (!(c.state & kFilled))
    return kNoValueDouble;
  if (k < MFlowStatBlock::kAmountFirst + 8)
    return c.amounts[k];
  // What remains are the nets, the shares and the spare values, which a compact block does not
  // store; the spare ones come out as no value.
  return Expand(i).values[k];
}

void MFlowPeriodBlocks::Fill(size_t i,
                             Flow flow,
                             int32_t date,
                             int32_t market,
                             std::string_view code_text,
                             const double* amounts,
                             double extended_net) {
  assert(i < kCount);
  if (!held(i))
    Relayout(mask_ | (1u << i), full_);
  if (!held_full(i)) {
    Compact& c = compact(i);
    // A refill starts from the block's present code so that a short text keeps its tail bytes, as
    // in a full block; an unfilled block starts from zero.
    const int64_t old_code = (c.state & kFilled) ? holder_code() : 0;
    const int64_t code = MFlowStatBlock::CodeWithText(old_code, code_text);
    // With no other filled compact block, nobody else depends on the shared market and code, so
    // they may change. Example: block 0 filled for market 1 fixes them, and filling block 3 for
    // market 0 then turns block 3 full.
    if (!OtherFilled(i)) {
      market_ = market;
      set_holder_code(code);
    }
    if (market_ == market && holder_code() == code) {
      std::copy(amounts, amounts + 8, c.amounts.begin());
      c.extendedNet = flow == Flow::kExtended ? extended_net : 0;
      c.date = date;
      c.state = kFilled | (flow == Flow::kExtended ? kExtended : 0);
      return;
    }
    // Another block holds the market and code: this one is held in full.
    Relayout(mask_, full_ | (1u << i));
  }
  // Looked up afresh, since Relayout has freed the storage that the compact reference pointed
  // into. The base price and period change came along through Expand.
  MFlowStatBlock& b = full(i);
  b.date = date;
  b.market = market;
  b.code = MFlowStatBlock::CodeWithText(b.code, code_text);
  b.SetFlow(flow, amounts, extended_net);
}

void MFlowPeriodBlocks::SetValue(size_t i, int k, double v) {
  assert(i < kCount && k >= 0 && k < MFlowStatBlock::kValueCount);
  if (!held(i))
    Relayout(mask_ | (1u << i), full_);
  if (!held_full(i)) {
    if (k == MFlowStatBlock::kBasePrice) {
      compact(i).basePrice = v;
      return;
    }
    if (k == MFlowStatBlock::kPeriodChange) {
      compact(i).periodChange = v;
      return;
    }
  }
  (*this)[i].values[k] = v;
}

void MFlowPeriodBlocks::Hold(uint32_t mask) {
  // Bits from kCount up are dropped; new blocks start compact because full_ is passed unchanged.
  Relayout(mask_ | (mask & ((1u << kCount) - 1)), full_);
}

bool MFlowPeriodBlocks::operator==(const MFlowPeriodBlocks& other) const {
  for (size_t i = 0; i < kCount; ++i) {
    if (!held(i) && !other.held(i))
      continue;
    // Compared by value as read, not by bytes, so a compact block equals a full one with the same
    // contents.
    if (!((*this)[i] == other[i]))
      return false;
  }
  return true;
}

// Needs storage to exist, so callers make sure that a block is held or that data_ is set.
int64_t MFlowPeriodBlocks::holder_code() const {
  int64_t code;
  std::memcpy(&code, data_.get(), sizeof(code));
  return code;
}

void MFlowPeriodBlocks::set_holder_code(int64_t code) {
  std::memcpy(data_.get(), &code, sizeof(code));
}

MFlowStatBlock MFlowPeriodBlocks::Expand(size_t i) const {
  const Compact& c = compact(i);
  MFlowStatBlock b;
  if (c.state & kFilled) {
    b.date = c.date;
    b.market = market_;
    b.code = holder_code();
    b.SetFlow((c.state & kExtended) ? Flow::kExtended : Flow::kStandard, c.amounts.data(),
              c.extendedNet);
  }
  // Set outside the kFilled branch, since both may hold values in an unfilled block; SetFlow does
  // not touch them.
  b.values[MFlowStatBlock::kBasePrice] = c.basePrice;
  b.values[MFlowStatBlock::kPeriodChange] = c.periodChange;
  return b;
}

bool MFlowPeriodBlocks::OtherFilled(size_t i) const {
  for (size_t j = 0; j < kCount; ++j) {
    // Full blocks carry their own market and code, so they do not tie the shared ones.
    if (j != i && held(j) && !held_full(j) && (compact(j).state & kFilled))
      return true;
  }
  return false;
}

// Example: mask 0b1011 with full 0b0010 puts block 0 in slot 0, block 1 in slots 1 and 2 and block
// 3 in slot 3, or 8 + 4 * 96 = 392 bytes.
void MFlowPeriodBlocks::Relayout(uint32_t mask, uint32_t full) {
  static_assert(sizeof(Compact) == 96 && 2 * sizeof(Compact) == sizeof(MFlowStatBlock));
  static_assert(std::is_trivially_copyable_v<Compact> &&
                std::is_trivially_copyable_v<MFlowStatBlock>);
  // Blocks are only added or turned full here, never dropped or made compact again.
  assert((full & ~mask) == 0 && (mask_ & ~mask) == 0 && (full_ & ~full) == 0);
  if (mask == mask_ && full == full_)
    return;
  std::unique_ptr<std::byte[]> grown(
      new std::byte[kPrefixBytes + SlotCount(mask, full) * kSlotBytes]);
  const int64_t code = data_ ? holder_code() : 0;
  std::memcpy(grown.get(), &code, sizeof(code));
  int to = 0;
  // held, SlotOf and Expand still describe the old storage during this loop, so data_ and the
  // masks may change only after it.
  for (size_t i = 0; i < kCount; ++i) {
    if (!((mask >> i) & 1u))
      continue;
    std::byte* dest = grown.get() + kPrefixBytes + to * kSlotBytes;
    const bool make_full = (full >> i) & 1u;
    if (!held(i)) {
      if (make_full)
        new (dest) MFlowStatBlock();
      else
        new (dest) Compact{{kNoValueDouble, kNoValueDouble, kNoValueDouble, kNoValueDouble,
                            kNoValueDouble, kNoValueDouble, kNoValueDouble, kNoValueDouble},
                           kNoValueDouble,
                           0,
                           kNoValueDouble,
                           kNoValueInt,
                           0};
    } else if (make_full && !held_full(i)) {
      new (dest) MFlowStatBlock(Expand(i));
    } else {
      // A byte copy suffices for a block that keeps its form, as both types are trivially
      // copyable.
      std::memcpy(dest, SlotAt(SlotOf(i)), (make_full ? 2 : 1) * kSlotBytes);
    }
    to += make_full ? 2 : 1;
  }
  // Frees the old storage, which ends the validity of references into it.
  data_ = std::move(grown);
  mask_ = static_cast<uint16_t>(mask);
  full_ = static_cast<uint16_t>(full);
}

MFlowStatBlock StockHqRecord::TodayBlock() const {
  MFlowStatBlock block;
  block.date = extCounts2[0];
  block.market = extCounts2[1];
  block.code = extTotal;
  // Copies 22 of the 23 flow values; the last is today's extra, which is not part of a block and
  // which SetTodayBlock leaves alone.
  for (int i = 0; i < MFlowStatBlock::kValueCount; ++i)
    block.values[i] = flowValues[i];
  return block;
}

void StockHqRecord::SetTodayBlock(const MFlowStatBlock& block) {
  extCounts2[0] = block.date;
  extCounts2[1] = block.market;
  extTotal = block.code;
  for (int i = 0; i < MFlowStatBlock::kValueCount; ++i)
    flowValues[i] = block.values[i];
}

}  // namespace data_center
