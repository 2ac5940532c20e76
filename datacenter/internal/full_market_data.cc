#include "datacenter/internal/full_market_data.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include <zlib.h>

#include "base/byte_order.h"
#include "base/log.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/internal/push_wire.h"
#include "datacenter/market_store_iface.h"
#include "datacenter/quote_changes.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"

namespace data_center::net {

using byte_order::ReadLe;

namespace {

// The six-digit code text of a security id, as MarketCodeFromSecurityId
// prints it, written into |out| without allocating for ordinary codes.
void CodeOfId(int32_t id, std::string* out) {
  const int32_t n = id % 100000000;
  if (n >= 0 && n < 1000000) {
    char digits[6];
    int32_t v = n;
    for (int i = 5; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    out->assign(digits, 6);
    return;
  }
  char buffer[16];
  const int written = std::snprintf(buffer, sizeof(buffer), "%06d", n);
  out->assign(buffer, written > 0 ? static_cast<size_t>(written) : 0);
}

int16_t MarketOfId(int32_t id) {
  const int32_t market = id / 100000000;
  return static_cast<int16_t>(market == 2 ? 0 : market);
}

// The mask of the bitmap bits of byte |j| (of |bitmap_len|) that stand for
// words below |width|.
inline uint8_t BitmapMask(size_t j, size_t bitmap_len, int32_t width) {
  if (j + 1 < bitmap_len)
    return 0xFF;
  const int valid = width - static_cast<int>(8 * j);  // 1..8
  return static_cast<uint8_t>(0xFF << (8 - valid));
}

// Largest inflated block of one group.
constexpr int64_t kMaxBlockBytes = MemFileBuffer::kHardCap;

// Inflates one zlib stream into |buffer| with room for exactly |limit|
// bytes: true with the size set to the bytes produced; false (buffer empty
// and invalid) when the stream is corrupt, cut or would produce more.
bool InflateBounded(const uint8_t* src, uint32_t src_len, int64_t limit, MemFileBuffer* buffer) {
  if (src_len == 0 || limit <= 0 || limit > kMaxBlockBytes) {
    buffer->MarkEmpty();
    return false;
  }
  buffer->Reserve("FullMarketData", static_cast<int32_t>(limit));
  uLongf out_len = static_cast<uLongf>(limit);
  if (::uncompress(buffer->block(), &out_len, src, static_cast<uLong>(src_len)) != Z_OK) {
    buffer->MarkEmpty();
    return false;
  }
  buffer->set_size(static_cast<int32_t>(out_len));
  buffer->set_valid(true);
  return true;
}

}  // namespace

int MarketOfBlockPrefix(int32_t prefix) {
  switch (prefix) {
    case 100000000:
      return 1;
    case 200000000:
      return 0;
    case 300000000:
      return 3;
    case 800000000:
      return 8;
    default:
      break;
  }
  // The gold markets' blocks carry the first id of their table.
  for (int market : {49, 9}) {
    if (prefix == kForeignIdBase + market * kForeignIdSpan)
      return market;
  }
  return -1;
}

bool ApplyMarketDelta(const uint8_t* delta,
                      size_t delta_len,
                      int32_t count,
                      int32_t width,
                      uint8_t* data,
                      std::vector<int32_t>* changed_rows) {
  if (count <= 0 || width <= 0 || delta == nullptr || data == nullptr)
    return false;
  const size_t bitmap_len = (static_cast<size_t>(width) + 7) / 8;
  // Pass 1: every bitmap and all its words lie inside the delta.
  size_t pos = 0;
  for (int32_t r = 0; r < count; ++r) {
    if (delta_len - pos < bitmap_len)
      return false;
    const uint8_t* bits = delta + pos;
    pos += bitmap_len;
    size_t words = 0;
    for (size_t j = 0; j < bitmap_len; ++j) {
      if (bits[j] != 0)
        words += static_cast<size_t>(
            std::popcount(static_cast<unsigned>(bits[j] & BitmapMask(j, bitmap_len, width))));
    }
    if ((delta_len - pos) / 4 < words)
      return false;
    pos += words * 4;
  }
  // Pass 2: replace the marked words.
  pos = 0;
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int32_t r = 0; r < count; ++r) {
    const uint8_t* bits = delta + pos;
    pos += bitmap_len;
    uint8_t* record = data + static_cast<size_t>(r) * stride;
    bool row_changed = false;
    for (size_t j = 0; j < bitmap_len; ++j) {
      unsigned byte = bits[j];
      if (byte == 0)
        continue;
      byte &= BitmapMask(j, bitmap_len, width);
      row_changed = row_changed || byte != 0;
      while (byte != 0) {
        const int lead = std::countl_zero(static_cast<uint8_t>(byte));  // bit 7 = word 8j
        std::memcpy(record + (8 * j + static_cast<size_t>(lead)) * 4, delta + pos, 4);
        pos += 4;
        byte &= ~(0x80u >> lead);
      }
    }
    if (row_changed && changed_rows != nullptr)
      changed_rows->push_back(r);
  }
  return true;
}

void ConvertMarketRecord(const uint8_t* p, StockQuoteData* out) {
  StockQuoteData& q = *out;
  const int32_t id = ReadLe<int32_t>(p, 0);
  q.kind = 2;
  if (id >= kForeignIdBase) {
    // A gold contract: its code is the row's of its market's table.
    MarketCode mc = MarketCodeFromSecurityId(id);
    q.market = mc.market;
    q.code = std::move(mc.code);
  } else {
    q.market = MarketOfId(id);
    CodeOfId(id, &q.code);
  }
  q.market2 = q.market;
  q.code2 = q.code;
  q.preClosePrice = wire::Price(p, 4);
  q.openPrice = wire::Price(p, 8);
  q.highPrice = wire::Price(p, 12);
  q.lowPrice = wire::Price(p, 16);
  q.lastPrice = wire::Price(p, 20);
  q.volume = wire::Hundredths(ReadLe<int64_t>(p, 32));
  q.amount = ReadLe<int64_t>(p, 40) * 0.01;
  q.auxPrice1 = ReadLe<int32_t>(p, 48) * 0.0001;
  q.auxPrice2 = ReadLe<int32_t>(p, 52) * 0.0001;
  q.auxPrice3 = ReadLe<int32_t>(p, 56) * 0.0001;
  q.extRatio1 = ReadLe<int32_t>(p, 64) * 0.01;
  q.extPercent = ReadLe<int32_t>(p, 72) * 0.01;
  q.extVolume1 = wire::Hundredths(ReadLe<int64_t>(p, 80));
  q.extVolume2 = wire::Hundredths(ReadLe<int64_t>(p, 88));
  q.extRatio2 = ReadLe<int32_t>(p, 104) * 0.01;
  q.extPrice1 = ReadLe<int32_t>(p, 108) * 0.0001;
  q.extPrice2 = ReadLe<int32_t>(p, 112) * 0.0001;
  q.extValue1 = ReadLe<int64_t>(p, 144) * 0.01;
  q.extValue2 = ReadLe<int64_t>(p, 152) * 0.01;
  q.riseCount = ReadLe<int16_t>(p, 160);
  q.riseCount2 = q.riseCount;
  q.fallCount = ReadLe<int16_t>(p, 162);
  q.flatCount = ReadLe<int16_t>(p, 164);
  for (int i = 0; i < 4; ++i) {
    q.flowValues[2 * i] = ReadLe<int64_t>(p, 168 + 8 * i) * 0.01;
    q.flowValues[2 * i + 1] = ReadLe<int64_t>(p, 200 + 8 * i) * 0.01;
  }
  q.flowValues[10] = ReadLe<int64_t>(p, 232) * 0.01;
  q.flowValues[9] = ReadLe<int64_t>(p, 240) * 0.01;
  q.kind3Value = ReadLe<int16_t>(p, 248);
  for (int i = 0; i < 3; ++i) {
    q.ratioValues[i] = ReadLe<int32_t>(p, 252 + 4 * i) * 0.01;
    q.ratioValues[3 + i] = ReadLe<int32_t>(p, 268 + 4 * i) * 0.01;
  }
  q.ratioValues[6] = ReadLe<int32_t>(p, 288) * 0.01;
  q.ratioValues[7] = ReadLe<int32_t>(p, 292) * 0.01;
}

FullMarketData* FullMarketData::GetInstance() {
  static FullMarketData* const instance = new FullMarketData();
  return instance;
}

const WholeMarketState* FullMarketData::Find(int32_t prefix, int32_t key) const {
  auto outer = states_.find(prefix);
  if (outer == states_.end())
    return nullptr;
  auto inner = outer->second.find(key);
  return inner == outer->second.end() ? nullptr : &inner->second;
}

void FullMarketData::OnBlock(const char* body, int32_t len, int32_t frame_type) {
  if (body == nullptr)
    return;
  if (len < kBlockHeadLen) {
    fw::log::LogWarning("[FULL_MARKET_DATA]body too short, dropped. type=%08x,len=%d", frame_type,
                        len);
    return;
  }
  const auto* head = reinterpret_cast<const uint8_t*>(body);
  const int32_t prefix = ReadLe<int32_t>(head, 0);
  const int market = MarketOfBlockPrefix(prefix);
  if (market < 0)
    return;
  const int32_t key = ReadLe<int32_t>(head, 4);
  const bool full = ReadLe<int32_t>(head, 8) == 0;
  const int32_t zlen = ReadLe<int32_t>(head, 20);
  WholeMarketState& state = states_[prefix][key];
  // The body ends with the frame's 4-byte check word, which is no part of
  // the compressed data.
  if (zlen < 0 || zlen > len - kBlockHeadLen - 4) {
    fw::log::LogError(
        "[FULL_MARKET_DATA]compressed length outside the body, dropped. Market:%d,type=%08x,"
        "LEN:%d,body:%d",
        market, frame_type, zlen, len);
    if (full) {
      // The server's new full data never arrived: refuse deltas until one
      // does, and give the group's memory back meanwhile.
      state.count = 0;
      state.width = 0;
      state.reservedLength = 0;
      state.data.Free();
      state.scratch.Free();
    }
    return;
  }
  const uint8_t* zdata = head + kBlockHeadLen;
  const bool changed =
      full ? TakeFull(state, head, zdata, static_cast<uint32_t>(zlen), market, frame_type)
           : TakeDelta(state, zdata, static_cast<uint32_t>(zlen), market, frame_type);
  all_changed_ = full;
  if (changed)
    ConvertAndDeliver(state, market);
}

bool FullMarketData::TakeFull(WholeMarketState& state,
                              const uint8_t* head,
                              const uint8_t* zdata,
                              uint32_t zlen,
                              int market,
                              int32_t frame_type) {
  const int32_t count = ReadLe<int32_t>(head, 12);
  const int32_t width = ReadLe<int32_t>(head, 16);
  fw::log::LogInfo("[FULL_MARKET_DATA]ALL DATA Market:%d,type=%08x,Count:%d,len:%d", market,
                   frame_type, count, static_cast<int32_t>(zlen));
  // Whatever happens below, the old data no longer match the server's.
  state.count = 0;
  state.width = 0;
  state.reservedLength = 0;
  state.data.MarkEmpty();
  // The ranges first, so the size below cannot overflow.
  const bool sane =
      count > 0 && count <= kMaxMarketRecordCount && width > 0 && width <= kMaxMarketRecordWords;
  const int64_t bytes = sane ? static_cast<int64_t>(count) * width * 4 : 0;
  // One cap over the data of all groups together.
  int64_t others = 0;
  for (const auto& [prefix, groups] : states_) {
    for (const auto& [key, group] : groups)
      others += &group == &state ? 0 : group.reservedLength;
  }
  if (!sane || bytes > kMaxBlockBytes || others + bytes > kMaxBlockBytes) {
    fw::log::LogError(
        "[FULL_MARKET_DATA]bad block head, dropped. Market:%d,type=%08x,Count:%d,Width:%d", market,
        frame_type, count, width);
    state.data.Free();
    state.scratch.Free();
    return false;
  }
  if (!InflateBounded(zdata, zlen, bytes, &state.data) || state.data.size() != bytes) {
    fw::log::LogError(
        "[FULL_MARKET_DATA]unzip FULL fail. ALL DATA Market:%d,type=%08x,Count:%d,len:%d", market,
        frame_type, count, static_cast<int32_t>(zlen));
    state.data.Free();
    state.scratch.Free();
    return false;
  }
  if (width < kMarketRecordWords && !state.narrow_logged) {
    // Each record is read from a zero-padded copy of the full record size.
    fw::log::LogWarning(
        "[FULL_MARKET_DATA]records narrower than %d words, read zero-padded. "
        "Market:%d,type=%08x,Width:%d",
        kMarketRecordWords, market, frame_type, width);
    state.narrow_logged = true;
  }
  state.count = count;
  state.width = width;
  state.reservedLength = bytes;
  return true;
}

bool FullMarketData::TakeDelta(WholeMarketState& state,
                               const uint8_t* zdata,
                               uint32_t zlen,
                               int market,
                               int32_t frame_type) {
  fw::log::LogInfo("[FULL_MARKET_DATA]ADD DATA Market:%d,type=%08x,LEN:%d", market, frame_type,
                   static_cast<int32_t>(zlen));
  if (state.count <= 0 || state.data.size() <= 0)
    return false;  // No full block yet: nothing to apply the delta to.
  if (state.data.size() > state.reservedLength) {
    fw::log::LogError("[FULL_MARKET_DATA]Full len > Prev len, skip CalcFullData Full:%ld Prev:%ld",
                      state.data.size(), static_cast<int32_t>(state.reservedLength));
    return false;
  }
  // The largest delta of this group: every word of every record changed.
  const int64_t bitmap_len = (static_cast<int64_t>(state.width) + 7) / 8;
  const int64_t limit = std::min<int64_t>(
      static_cast<int64_t>(state.count) * (bitmap_len + static_cast<int64_t>(state.width) * 4),
      kMaxBlockBytes);
  if (!InflateBounded(zdata, zlen, limit, &state.scratch)) {
    fw::log::LogError("[FULL_MARKET_DATA]unzip DELTA fail. ADD DATA Market:%d,type=%08x,LEN:%d",
                      market, frame_type, static_cast<int32_t>(zlen));
    return false;
  }
  changed_rows_.clear();
  if (!ApplyMarketDelta(state.scratch.block(), static_cast<size_t>(state.scratch.size()),
                        state.count, state.width, state.data.block(), &changed_rows_)) {
    fw::log::LogError(
        "[FULL_MARKET_DATA]delta shorter than its bitmaps, skipped. Market:%d,type=%08x,LEN:%d,"
        "unzipped:%d",
        market, frame_type, static_cast<int32_t>(zlen), state.scratch.size());
    return false;
  }
  return true;
}

void FullMarketData::ConvertAndDeliver(const WholeMarketState& state, int market) {
  const size_t stride = static_cast<size_t>(state.width) * 4;
  list_.resize(static_cast<size_t>(state.count));
  const uint8_t* data = state.data.block();
  if (state.width >= kMarketRecordWords) {
    for (int32_t r = 0; r < state.count; ++r)
      ConvertMarketRecord(data + static_cast<size_t>(r) * stride, &list_[static_cast<size_t>(r)]);
  } else {
    // A narrower record is converted from a copy padded with zero words.
    uint8_t padded[kMarketRecordBytes] = {};
    for (int32_t r = 0; r < state.count; ++r) {
      std::memcpy(padded, data + static_cast<size_t>(r) * stride, stride);
      ConvertMarketRecord(padded, &list_[static_cast<size_t>(r)]);
    }
  }

  if (IMarketStore* store = MarketStore()) {
    StockDataUpdateInfo info;
    info.answerName = "type2StockSimple";
    info.answerType = 100;
    info.groupSelector = 0;
    info.kind = 2;
    if (!HasQuoteChangeSink()) {
      store->UpdateCurrStockDataFields(list_, info);
    } else {
      // The ids the store merged, cut down to the records the block changed.
      changed_ids_.clear();
      store->MergeQuoteFields(list_, info, &changed_ids_);
      if (!all_changed_) {
        std::vector<int32_t> ids;
        ids.reserve(changed_rows_.size());
        for (int32_t r : changed_rows_)
          ids.push_back(ReadLe<int32_t>(data, static_cast<size_t>(r) * stride));
        std::sort(ids.begin(), ids.end());
        std::erase_if(changed_ids_,
                      [&](int32_t id) { return !std::binary_search(ids.begin(), ids.end(), id); });
      }
      PublishQuoteChanges(changed_ids_);
    }
  }
  using Callback =
      ResultCallback<structs::RegType2StockSimple_ans, structs::RegType2StockSimple_req>;
  auto fn =
      DataCenterManager::GetInstance()->FindTypedCallback<Callback>(AnswerKind::type2StockSimple);
  if (fn == nullptr)
    return;
  const structs::RegType2StockSimple_ans answer;
  structs::RegType2StockSimple_req request;
  request.market = market;
  structs::ResultMsg result;
  result.code = 0;
  result.reqId = 0;
  result.ansType = 0;
  result.flag = false;
  fn(&answer, &request, &result);
}

void OnFullMarketData(const char* body, int32_t len, int32_t frame_type) {
  FullMarketData::GetInstance()->OnBlock(body, len, frame_type);
}

namespace {

template <int32_t kType>
void OnFullMarketFrame(int32_t, int32_t, const char* body, int32_t len) {
  OnFullMarketData(body, len, kType);
}

}  // namespace

}  // namespace data_center::net

DC_REGISTER_FRAME_HANDLER(0x10000000, data_center::net::OnFullMarketFrame<0x10000000>)
DC_REGISTER_FRAME_HANDLER(0x19000000, data_center::net::OnFullMarketFrame<0x19000000>)
DC_REGISTER_FRAME_HANDLER(0x20000000, data_center::net::OnFullMarketFrame<0x20000000>)
DC_REGISTER_FRAME_HANDLER(0x23000000, data_center::net::OnFullMarketFrame<0x23000000>)
