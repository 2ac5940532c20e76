// libFuzzer target for the quote push and whole-market block decoders.
//
// The first input byte picks what the rest becomes:
//   0-5    the body of a frame of type 100, 102, 110, 170, 10020 or a
//          whole-market type, handed over as it is;
//   6-255  a whole-market block built around the rest: 24 head bytes taken
//          from the input (prefix forced to a known market for most inputs)
//          and the remaining bytes zlib-compressed, so the decoder sees
//          valid streams with arbitrary counts, widths and bitmaps.
// A market store that knows every security and a "stockHq" and
// "type2StockSimple" callback are installed, so decoding runs through the
// whole delivery. Whole-market states persist between inputs, so deltas meet
// earlier full blocks. Findings: crashes, sanitizer reports, leaks, runaway
// memory.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/data_center_manager.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/market_store_iface.h"
#include "datacenter/structs.h"

namespace {

class AcceptAllStore : public data_center::IMarketStore {
 public:
  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool LoadData() override { return true; }
  bool IsMarketLoaded(int16_t) const override { return true; }
  bool IsCodeExist(int16_t, const std::string&) const override { return true; }
  bool GetMarketCodeInfo(int16_t, const std::string&, data_center::MarketCodeInfo*) const override {
    return false;
  }
  bool GetMarketStatus(int16_t,
                       const std::string&,
                       data_center::MarketStatusRecord*) const override {
    return false;
  }
  bool GetCurrStockData(int16_t market,
                        const std::string& code,
                        data_center::StockHqRecord* record) const override {
    record->market = market;
    record->code = code;
    record->stat.riseCount = 3;
    return true;
  }
  int UpdateCurrStockData(const std::vector<data_center::StockQuoteData>& items,
                          const data_center::StockDataUpdateInfo&,
                          std::vector<data_center::StockHqRecord>* out) override {
    for (const auto& q : items) {
      data_center::StockHqRecord r;
      r.market = q.market;
      r.code = q.code;
      r.book.Edit().bidPrices = q.bidPrices;
      out->push_back(std::move(r));
    }
    return static_cast<int>(items.size());
  }
  void UpdateCurrStockDataFields(const std::vector<data_center::StockQuoteData>& items,
                                 const data_center::StockDataUpdateInfo&) override {
    size_t total = 0;
    for (const auto& q : items)
      total += q.code.size();
    sink_ = total;
  }

 private:
  size_t sink_ = 0;
};

size_t g_seen = 0;

void OnStockHq(const data_center::structs::RegStockHq_ans* ans,
               const data_center::structs::RegStockHq_req*,
               const data_center::structs::ResultMsg*) {
  g_seen += ans->stocks.size();
}

void OnType2(const data_center::structs::RegType2StockSimple_ans*,
             const data_center::structs::RegType2StockSimple_req* req,
             const data_center::structs::ResultMsg*) {
  g_seen += static_cast<size_t>(req->market);
}

void Setup() {
  static AcceptAllStore* store = new AcceptAllStore();
  data_center::SetMarketStore(store);
  auto* dcm = data_center::DataCenterManager::GetInstance();
  dcm->AddTypedCallback("stockHq", &OnStockHq);
  dcm->AddTypedCallback("type2StockSimple", &OnType2);
}

// Calls the handler of |type| with exactly |n| heap bytes.
void Call(int32_t type, const uint8_t* data, size_t n) {
  data_center::net::FrameHandler handler = data_center::net::FindFrameHandler(type);
  if (handler == nullptr)
    __builtin_trap();  // the decoders under test must be registered
  std::unique_ptr<char[]> body(new char[n == 0 ? 1 : n]);
  if (n != 0)
    std::memcpy(body.get(), data, n);
  handler(-1, 0, body.get(), static_cast<int32_t>(n));
}

constexpr int32_t kBlockTypes[] = {0x10000000, 0x19000000, 0x20000000, 0x23000000};
constexpr int32_t kPrefixes[] = {100000000, 200000000, 300000000, 800000000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size == 0)
    return 0;
  const uint8_t pick = data[0];
  const uint8_t* rest = data + 1;
  const size_t n = size - 1;
  static constexpr int32_t kPlain[] = {100, 102, 110, 170, 10020, 0x10000000};
  if (pick < 6) {
    Call(kPlain[pick], rest, n);
    return 0;
  }
  if (n < 24)
    return 0;
  uint8_t head[24];
  std::memcpy(head, rest, 24);
  if ((pick & 0x07) != 0) {
    // Mostly known markets and few groups, so blocks meet each other.
    const int32_t prefix = kPrefixes[pick & 0x03];
    std::memcpy(head, &prefix, 4);
    const int32_t key = head[4] & 0x03;
    std::memcpy(head + 4, &key, 4);
  }
  const uint8_t* raw = rest + 24;
  const size_t raw_len = n - 24;
  uLongf zlen = compressBound(static_cast<uLong>(raw_len));
  std::vector<uint8_t> block(24 + zlen + 4);
  if (compress2(block.data() + 24, &zlen, raw, static_cast<uLong>(raw_len), 1) != Z_OK)
    return 0;
  if ((pick & 0x30) != 0x30) {
    // Usually announce the real compressed length.
    const int32_t len = static_cast<int32_t>(zlen);
    std::memcpy(head + 20, &len, 4);
  }
  std::memcpy(block.data(), head, 24);
  block.resize(24 + zlen + 4);
  Call(kBlockTypes[(pick >> 6) & 0x03], block.data(), block.size());
  return 0;
}
