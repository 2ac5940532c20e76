#ifndef DATACENTER_INTERNAL_FULL_MARKET_DATA_H_
#define DATACENTER_INTERNAL_FULL_MARKET_DATA_H_

// Whole-market data blocks: after a whole-market subscription the server
// sends, per group of securities, one zlib-compressed full block of fixed
// records and then delta blocks that carry only the changed 32-bit words of
// each record (a bitmap per record, most significant bit first, followed by
// the new words). OnFullMarketData keeps the decoded data per (market
// prefix, group key), applies deltas, converts every record into a
// StockQuoteData, lets the market store merge the list and tells the
// "type2StockSimple" callback that the market's data changed.
//
// Every block is checked before use: a sane record count and width (at
// least the 96 words the conversion reads; sizes computed in 64 bits and
// capped), a compressed length inside the body, a full block that inflates
// to exactly count x width x 4 bytes, and a delta that holds every bitmap
// with its words; a delta is applied only when it is wholly valid. A failed
// full block empties its group, so no later delta lands on stale data.
//
// Threads: data_worker_thread only (registered frame handlers); the states
// and the working list are unlocked. Ownership: one FullMarketData, created
// on first use, lives to process exit.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "datacenter/internal/unzip_buffer.h"
#include "datacenter/stock_quote_data.h"

namespace data_center::net {

// The four frame types of whole-market blocks.
inline constexpr int32_t kFullMarketFrameTypes[] = {0x10000000, 0x19000000, 0x20000000, 0x23000000};
inline constexpr int32_t kBlockHeadLen = 24;
// Words the record conversion reads (384 bytes).
inline constexpr int32_t kMarketRecordWords = 96;
inline constexpr int32_t kMarketRecordBytes = kMarketRecordWords * 4;
// Limits of a full block's header.
inline constexpr int32_t kMaxMarketRecordWords = 1024;
inline constexpr int32_t kMaxMarketRecordCount = 200000;

// The decoded data of one (prefix, group key).
struct WholeMarketState {
  int32_t count = 0;           // records of the last good full block (0: none)
  int32_t width = 0;           // words per record of the last good full block
  MemFileBuffer data;          // count x width x 4 bytes when count > 0
  int64_t reservedLength = 0;  // count x width x 4
  MemFileBuffer scratch;       // decompressed deltas
  bool narrow_logged = false;  // records narrower than 96 words were logged
};

// The market (1, 0, 3, 8; 49 and 9 for 1490000000 and 1090000000) of a
// whole-market prefix, or -1.
int MarketOfBlockPrefix(int32_t prefix);

// Checks that |delta| (|delta_len| bytes) holds |count| bitmaps of
// ceil(width / 8) bytes each with one word per set bit (bits beyond |width|
// are ignored), then applies it to |data| (count x width words). False, with
// |data| untouched, when the delta is cut short. Bytes after the last record
// are ignored. |changed_rows| (may be null) gets the index of every record
// the delta changes a word of, ascending.
bool ApplyMarketDelta(const uint8_t* delta,
                      size_t delta_len,
                      int32_t count,
                      int32_t width,
                      uint8_t* data,
                      std::vector<int32_t>* changed_rows = nullptr);

// Converts the 384-byte record at |record| (members as the whole-market
// layout gives them; every other member of |out| is left as it is).
void ConvertMarketRecord(const uint8_t* record, StockQuoteData* out);

class FullMarketData {
 public:
  static FullMarketData* GetInstance();

  FullMarketData(const FullMarketData&) = delete;
  FullMarketData& operator=(const FullMarketData&) = delete;

  // One block: |body| of |len| bytes (the frame's check word included).
  void OnBlock(const char* body, int32_t len, int32_t frame_type);

  // The state of (prefix, key), or null (tests and diagnostics).
  const WholeMarketState* Find(int32_t prefix, int32_t key) const;
  // The records converted by the last delivered block.
  const std::vector<StockQuoteData>& working_list() const { return list_; }

 private:
  FullMarketData() = default;
  ~FullMarketData() = default;

  // False when the block changed nothing that should be converted.
  bool TakeFull(WholeMarketState& state,
                const uint8_t* head,
                const uint8_t* zdata,
                uint32_t zlen,
                int market,
                int32_t frame_type);
  bool TakeDelta(WholeMarketState& state,
                 const uint8_t* zdata,
                 uint32_t zlen,
                 int market,
                 int32_t frame_type);
  void ConvertAndDeliver(const WholeMarketState& state, int market);

  std::map<int32_t, std::map<int32_t, WholeMarketState>> states_;
  std::vector<StockQuoteData> list_;
  // The records the block changed: every record of a full block (|all_changed_|), else the
  // rows of the delta with a changed word; their security ids go to the quote-change sink.
  bool all_changed_ = false;
  std::vector<int32_t> changed_rows_;
  std::vector<int32_t> changed_ids_;
};

// The handler the four frame types share; |frame_type| appears in the logs.
void OnFullMarketData(const char* body, int32_t len, int32_t frame_type);

}  // namespace data_center::net

#endif  // DATACENTER_INTERNAL_FULL_MARKET_DATA_H_
