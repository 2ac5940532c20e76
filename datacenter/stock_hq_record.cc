#include "datacenter/stock_hq_record.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdio>
#include <utility>

namespace data_center {

int32_t SecurityIdPrefix(int market) {
  switch (market) {
    case 0:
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

int32_t SecurityIdFromMarketCode(std::string_view code, int market) {
  int32_t prefix = SecurityIdPrefix(market);
  if (prefix == 0)
    return 0;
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
  return static_cast<int32_t>(static_cast<uint32_t>(prefix) + static_cast<uint32_t>(value));
}

MarketCode MarketCodeFromSecurityId(int32_t id) {
  MarketCode mc;
  int32_t market = id / 100000000;
  if (market == 2)
    market = 0;
  mc.market = static_cast<int16_t>(market);
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%06d", id % 100000000);
  mc.code = buffer;
  return mc;
}

int32_t StockCodeHash(int market, std::string_view code) {
  uint32_t h = 5381;
  auto add = [&h](char c) {
    h = h * 33 + static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(c)));
  };
  add(static_cast<char>('0' + market));
  for (char c : code)
    add(c);
  return static_cast<int32_t>(h);
}

MFlowPeriodBlocks::MFlowPeriodBlocks(const MFlowPeriodBlocks& other) : mask_(other.mask_) {
  const int n = other.held_count();
  if (n > 0) {
    blocks_.reset(new MFlowStatBlock[n]);
    std::copy(other.blocks_.get(), other.blocks_.get() + n, blocks_.get());
  }
}

MFlowPeriodBlocks& MFlowPeriodBlocks::operator=(const MFlowPeriodBlocks& other) {
  if (this != &other) {
    MFlowPeriodBlocks copy(other);
    *this = std::move(copy);
  }
  return *this;
}

MFlowPeriodBlocks::MFlowPeriodBlocks(MFlowPeriodBlocks&& other) noexcept
    : blocks_(std::move(other.blocks_)), mask_(std::exchange(other.mask_, 0)) {}

MFlowPeriodBlocks& MFlowPeriodBlocks::operator=(MFlowPeriodBlocks&& other) noexcept {
  if (this != &other) {
    blocks_ = std::move(other.blocks_);
    mask_ = std::exchange(other.mask_, 0);
  }
  return *this;
}

bool MFlowPeriodBlocks::operator==(const MFlowPeriodBlocks& other) const {
  if (mask_ == other.mask_)
    return std::equal(blocks_.get(), blocks_.get() + held_count(), other.blocks_.get());
  for (size_t i = 0; i < kCount; ++i) {
    if (!((*this)[i] == other[i]))
      return false;
  }
  return true;
}

const MFlowStatBlock& MFlowPeriodBlocks::NoValueBlock() {
  static const MFlowStatBlock block;
  return block;
}

MFlowStatBlock& MFlowPeriodBlocks::Make(size_t i) {
  assert(i < kCount);
  Hold(1u << i);
  return blocks_[SlotOf(i)];
}

void MFlowPeriodBlocks::Hold(uint32_t mask) {
  const uint32_t all = mask_ | (mask & ((1u << kCount) - 1));
  if (all == mask_)
    return;
  // New blocks are no-value blocks; the held ones move to their new slots.
  std::unique_ptr<MFlowStatBlock[]> grown(new MFlowStatBlock[std::popcount(all)]);
  int from = 0;
  int to = 0;
  for (int i = 0; i < kCount; ++i) {
    if ((mask_ >> i) & 1u)
      grown[to] = blocks_[from++];
    if ((all >> i) & 1u)
      ++to;
  }
  blocks_ = std::move(grown);
  mask_ = static_cast<uint16_t>(all);
}

MFlowStatBlock StockHqRecord::TodayBlock() const {
  MFlowStatBlock block;
  block.date = extCounts2[0];
  block.market = extCounts2[1];
  block.code = extTotal;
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
