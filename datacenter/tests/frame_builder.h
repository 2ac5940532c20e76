// Builders of quote frame bodies for the answer decoder tests, written from
// the wire layouts (not from the decoders): little-endian fields, the
// 16-byte query-reply head, K-line bars, ticks, file replies and the check
// word that ends every body; plus a recorder of the answers a callback name
// receives.
#ifndef DATACENTER_TESTS_FRAME_BUILDER_H_
#define DATACENTER_TESTS_FRAME_BUILDER_H_

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "datacenter/data_center_manager.h"
#include "datacenter/structs.h"

namespace data_center::test {

class BodyBuilder {
 public:
  BodyBuilder& I16(int16_t v) { return Le(static_cast<uint64_t>(static_cast<uint16_t>(v)), 2); }
  BodyBuilder& I32(int32_t v) { return Le(static_cast<uint64_t>(static_cast<uint32_t>(v)), 4); }
  BodyBuilder& U32(uint32_t v) { return Le(v, 4); }
  BodyBuilder& I64(int64_t v) { return Le(static_cast<uint64_t>(v), 8); }
  BodyBuilder& Raw(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }
  BodyBuilder& Zeros(size_t n) {
    bytes_.append(n, '\0');
    return *this;
  }
  // |text| in a zero-filled field of |width| bytes (cut to the width).
  BodyBuilder& Field(const std::string& text, size_t width);
  // The head of a query reply: request id, variant, a free field, sub-code.
  BodyBuilder& QueryHead(int32_t req_id, int32_t variant, int32_t sub_code, int32_t field3 = 0);
  void PatchI32(size_t offset, int32_t v);

  size_t size() const { return bytes_.size(); }
  const std::string& payload() const { return bytes_; }
  // The payload followed by the check word (body length XOR |mask|).
  std::string Body(uint32_t mask = 0x7A3C5E19u) const;

 private:
  BodyBuilder& Le(uint64_t v, int n);
  std::string bytes_;
};

// One 44-byte bar record.
struct WireBar {
  int32_t time = 0;  // YYYYMMDD or Unix seconds
  uint32_t preClose = 0, open = 0, high = 0, low = 0, close = 0;
  int64_t volume = 0, amount = 0;
};
void AppendBar(BodyBuilder* b, const WireBar& bar);
// A K-line reply; |count| (when not -1) replaces the bar count field.
std::string KLineReply(int32_t req_id,
                       int32_t variant,
                       int32_t sub_code,
                       int32_t security_id,
                       const std::vector<WireBar>& bars,
                       int32_t count = -1);
// |n| day bars ending on consecutive calendar days before |last_date|... the
// dates are |first_date| + i in a simple day count (YYYYMMDD kept valid).
std::vector<WireBar> DayBars(int32_t first_date, int n, uint32_t price = 100000);
// YYYYMMDD |days| calendar days after |date|.
int32_t AddDays(int32_t date, int days);

// One 48-byte tick record (frame type 130 and tick pages).
struct WireTick {
  int32_t securityId = 0;
  int32_t time = 0;  // HHMMSSmmm
  int32_t serialNo = 0;
  int32_t auxValue = 0;
  uint32_t price = 0;
  int64_t volume = 0;
  int32_t kind = 0;
  int32_t alertSecurityId = 0;
};
void AppendTick(BodyBuilder* b, const WireTick& t);
std::string TickPage(int32_t req_id,
                     int32_t start,
                     const std::vector<WireTick>& ticks,
                     int32_t count = -1);
// |n| trade ticks of |security_id| with serial numbers first_serial + i.
std::vector<WireTick> Ticks(int32_t security_id, int32_t first_serial, int n);

std::string FileInfoReply(int32_t req_id, const std::string& name, int32_t size);
std::string FilePieceReply(int32_t req_id,
                           int32_t variant,
                           const std::string& name,
                           int32_t offset,
                           std::string_view piece,
                           int32_t length = -1);

// Hands |body| to the query-reply handler registered for its sub-code
// (offset 12) / to the frame handler of |type| (with -1 and 0 in front), as
// the connection's dispatch does. False when none is registered.
bool DispatchReply(const std::string& body);
bool DispatchFrame(int32_t type, const std::string& body);

// |data| deflated at the best level into the stream form of |window_bits|,
// as zlib's deflateInit2 takes it: 15 a zlib stream, 31 a gzip member, -15
// raw deflate data (zip archives). The one deflate of the tests, benchmarks
// and fixtures.
std::string DeflateStream(std::string_view data, int window_bits);
// zlib (or gzip with |gzip|) compression of |data|.
std::string Compress(std::string_view data, bool gzip = false);

// Every answer delivered under one callback name. Register() enters the
// recorder's callback once (the table keeps a name's first callback).
template <class Ans, class Req, int kTag = 0>
class Recorder {
 public:
  struct Entry {
    Ans ans;
    Req req;
    structs::ResultMsg msg;
  };
  static Recorder& Get() {
    static Recorder* r = new Recorder();
    return *r;
  }
  static bool Register(const std::string& name) {
    return DataCenterManager::GetInstance()->AddTypedCallback(name, &Recorder::Callback);
  }
  static void Callback(const Ans* a, const Req* q, const structs::ResultMsg* m) {
    Recorder& r = Get();
    std::lock_guard<std::mutex> lock(r.mutex_);
    r.entries_.push_back(Entry{*a, *q, *m});
    r.changed_.notify_all();
  }
  std::vector<Entry> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(entries_, {});
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
  }
  // Waits until |n| entries arrived or |pred| (over the entries) holds.
  template <class Pred>
  bool WaitUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return pred(entries_); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Entry> entries_;
};

}  // namespace data_center::test

#endif  // DATACENTER_TESTS_FRAME_BUILDER_H_
