/*
 * Decodes ticks from two push layouts and from paged query replies, and delivers them as tickData
 * answers. A push is converted and delivered at once. Replies gather in a history named by the id
 * of its first query: a full page leads to a query for the next one, while a short page or a
 * failed send ends the history and delivers it, whole or cut to a slice. That slice is noted
 * beforehand under the same id. The slice book has a lock because two threads use it; the page
 * cache has none.
 */
#include "datacenter/internal/tick_answer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/log.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/hq_connection.h"
#include "datacenter/internal/answer_common.h"
#include "platform/sysapi/encoding.h"

namespace data_center::answers {

using byte_order::ReadLe;

namespace {

constexpr uint32_t kRed = 0xFFEA2827u;
constexpr uint32_t kGreen = 0xFF0FBA0Fu;
constexpr uint32_t kGrey = 0xFF999999u;
constexpr uint32_t kPaleGrey = 0xFFDEDEDEu;
constexpr uint32_t kYellow = 0xFFFFFF11u;

// One row of the alert table in source form. ConvertTickWith divides the wire price by price_div,
// and divides the wire volume by volume_div and multiplies it by 100. For type 10300 a price of
// 123400 becomes 12.34 and a volume of 50000 stays 50000.
struct AlertSource {
  int32_t type;
  const char* name;  // UTF-8
  uint32_t colour;
  const char* format;  // UTF-8
  double price_div;
  double volume_div;
};

// Types must be unique, since the table keeps the first row of a type and ignores later ones. Rows
// with divisors of 1 pass the price through unscaled.
constexpr AlertSource kAlerts[] = {
    {10100, "拖拉机买", kRed, "", 1, 1},
    {10101, "拖拉机卖", kGreen, "", 1, 1},
    {10200, "挂大买量", kRed, "", 1, 1},
    {10201, "撤大买量", kGreen, "", 1, 1},
    {10202, "挂大卖量", kRed, "", 1, 1},
    {10203, "撤大卖量", kGreen, "", 1, 1},
    {10300, "主力买入", kRed, "%.2f/%.0f", 10000, 100},
    {10301, "主力卖出", kGreen, "%.2f/%.0f", 10000, 100},
    {10400, "加速拉升", kRed, "%.2f%%", 100, 1},
    {10500, "加速下跌", kGreen, "%.2f%%", 100, 1},
    {10600, "低位反弹", kRed, "%.2f%%", 100, 1},
    {10700, "高位回落", kGreen, "%.2f%%", 100, 1},
    {10800, "撑杆跳高", kRed, "%.2f%%", 100, 1},
    {10900, "平台跳水", kGreen, "%.2f%%", 100, 1},
    {11000, "单笔冲涨", kRed, "%.2f%%", 100, 1},
    {11001, "单笔冲跌", kGreen, "%.2f%%", 100, 1},
    {11100, "区间放量", kRed, "%.2f%%/%.1f倍", 100, 10000},
    {11101, "区间放量", kGreen, "%.2f%%/%.1f倍", 100, 10000},
    {11102, "区间放量", kYellow, "%.0f%%/%.1f倍", 100, 10000},
    {11200, "特大多开", kRed, "", 1, 1},
    {11300, "特大多平", kGreen, "", 1, 1},
    {11400, "特大空开", kGreen, "", 1, 1},
    {11500, "特大空平", kRed, "", 1, 1},
    {11600, "大单托盘", kRed, "%.2f/%.0f", 10000, 100},
    {11700, "大单压盘", kGreen, "%.2f/%.0f", 10000, 100},
    {11800, "大单压盘", kPaleGrey, "%.2f/%.0f", 10000, 100},
    {11900, "竞价试买", kGrey, "%.2f/%.0f", 10000, 100},
    {11901, "竞价试卖", kGrey, "%.2f/%.0f", 10000, 100},
    {12000, "接近涨停", kRed, "%.2f/%.0f", 10000, 100},
    {12001, "接近跌停", kGreen, "%.2f/%.0f", 10000, 100},
    {12002, "封涨停板", kRed, "%.2f/%.0f", 10000, 100},
    {12003, "封跌停板", kGreen, "%.2f/%.0f", 10000, 100},
    {12004, "封涨大减", kGreen, "%.2f/%.0f", 10000, 100},
    {12005, "封跌大减", kRed, "%.2f/%.0f", 10000, 100},
    {12006, "打开涨停", kGreen, "%.2f/%.0f", 10000, 100},
    {12007, "打开跌停", kRed, "%.2f/%.0f", 10000, 100},
    {12100, "竞价拉升", kRed, "", 1, 1},
    {12101, "尾盘拉升", kRed, "", 1, 1},
    {12102, "竞价打压", kGreen, "", 1, 1},
    {12103, "尾盘打压", kGreen, "", 1, 1},
    {12104, "竞价对倒", kGrey, "", 1, 1},
    {12105, "尾盘对倒", kGrey, "", 1, 1},
    {12200, "盘中强势", kRed, "%.2f%%", 100, 1},
    {12201, "盘中弱势", kGreen, "%.2f%%", 100, 1},
    {12900, "急速拉升", kRed, "%.2f%%", 100, 1},
    {13000, "急速下跌", kGreen, "%.2f%%", 100, 1},
};

// Built on first use, with the texts converted to GBK, and kept to process exit. FindTickAlert
// hands out pointers into it, which stay good because the entries of a std::map do not move.
const std::map<int32_t, TickAlert>& AlertTable() {
  static const auto* table = [] {
    auto* t = new std::map<int32_t, TickAlert>();
    for (const AlertSource& a : kAlerts) {
      t->emplace(a.type, TickAlert{a.type, sysapi::Utf8ToGbk(a.name), a.colour,
                                   sysapi::Utf8ToGbk(a.format), a.price_div, a.volume_div});
    }
    return t;
  }();
  return *table;
}

// The security id of 888001, the market-alert pseudo-security.
constexpr int32_t kAlertSecurityId = 900000000 + 888001;

using WireTick = std::array<char, kTickRecordSize>;

// One tick history in the making, keyed by the id of the query that
// started it: several requesters may page the same security at once.
struct TickHistory {
  // Taken from the first page; used to ask for further pages and to convert the records at the
  // end.
  int32_t securityId = 0;
  // The map sorts the ticks and keeps one record per serial number, so pages may overlap.
  std::map<int32_t, WireTick> records;  // by serial number
  // The id of the page query now under way. It differs from the history's key once a second page
  // has been asked for.
  int32_t pendingReqId = 0;
  bool pending = false;
  // A running number, not a clock time; DropOldHistories compares it to find the oldest.
  uint64_t started = 0;  // order of creation
  bool sliced = false;   // a part of the day was asked for
  TickSlice slice;
};

// Not locked, so it has to stay with the one thread that handles the replies.
std::map<int32_t, TickHistory>& PageCache() {
  static auto* cache = new std::map<int32_t, TickHistory>();
  return *cache;
}

// At most this many histories of one security page at once (a third start
// drops the oldest, an abandoned one), and this many in all.
constexpr size_t kHistoriesPerSecurity = 2;
// Also limits the number of noted slices in NoteTickSlice.
constexpr size_t kHistories = 64;

// The slices asked for, by the query id that starts their history; filled
// on the requesting thread, taken on data_worker_thread.
struct SliceBook {
  std::mutex lock;
  std::map<int32_t, TickSlice> slices;  // Guarded by lock.
};
SliceBook& Slices() {
  static auto* book = new SliceBook();
  return *book;
}

// Removes the slice as it hands it over, so it serves one history. False, with |*out| unchanged,
// means that no slice was noted for the id.
bool TakeSlice(int32_t req_id, TickSlice* out) {
  SliceBook& book = Slices();
  std::lock_guard<std::mutex> lock(book.lock);
  auto it = book.slices.find(req_id);
  if (it == book.slices.end())
    return false;
  *out = it->second;
  book.slices.erase(it);
  return true;
}

// Makes room after a history was added under |keep|, which itself is spared. A round removes at
// most one history and then counts afresh, until both limits hold.
void DropOldHistories(int32_t security_id, int32_t keep) {
  auto& cache = PageCache();
  for (;;) {
    size_t of_security = 0;
    auto oldest = cache.end();
    auto oldest_any = cache.end();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (it->first == keep)
        continue;
      if (oldest_any == cache.end() || it->second.started < oldest_any->second.started)
        oldest_any = it;
      if (it->second.securityId != security_id)
        continue;
      ++of_security;
      if (oldest == cache.end() || it->second.started < oldest->second.started)
        oldest = it;
    }
    // The + 1 stands for |keep|, which the scan left out. If a security has histories 5 and 9 and
    // 12 is new, 2 + 1 exceeds 2 and the older one goes; the next round finds 1 + 1 and stops.
    if (of_security + 1 > kHistoriesPerSecurity && oldest != cache.end()) {
      cache.erase(oldest);
      continue;
    }
    // Here the size does include |keep|, so the 65th history pushes out the oldest of the others,
    // whatever its security.
    if (cache.size() > kHistories && oldest_any != cache.end()) {
      cache.erase(oldest_any);
      continue;
    }
    return;
  }
}

bool SendThroughConnection(int32_t security_id, int32_t first, int32_t last, int32_t req_id) {
  const MarketCode mc = MarketCodeFromSecurityId(security_id);
  return net::HqConnection::GetInstance()->SendTickQuery(mc.market, mc.code, first, last, req_id);
}

TickPageSender g_sender = &SendThroughConnection;

void LogUnknownAlertOnce(int32_t type) {
  static auto* logged = new std::set<int32_t>();
  // The insertion succeeds the first time a type is seen, so a stream of the same unknown alert
  // logs one line.
  if (logged->insert(type).second)
    fw::log::LogWarning("[datacenter::processor::TickData] unknown alert type:%d, record skipped",
                        type);
}

int16_t MinutesOfTime(int32_t time) {
  // Drops seconds and milliseconds: 143005120 becomes 1430, and 14 * 60 + 30 is 870.
  const int32_t hm = time / 100000;
  return static_cast<int16_t>(hm / 100 * 60 + hm % 100);
}

void DeliverTicks(structs::GetTickData_ans& ans, structs::GetTickData_req& req) {
  ans.count = static_cast<int32_t>(ans.ticks.size());
  // No ticks at all are reported as kNoTickData. The -1 stands where a sliced reply passes the id
  // of its query.
  const structs::ResultMsg msg = MakeResult(ans.ticks.empty() ? kNoTickData : 0, -1, 0);
  Deliver(AnswerKind::tickData, ans, req, msg);
}

}  // namespace

const TickAlert* FindTickAlert(int32_t type) {
  // Alert types lie between 10000 and 13000: a flat index finds them without
  // a tree walk per alert.
  constexpr int32_t kFirst = 10000;
  constexpr int32_t kLast = 13999;
  // 4000 slots filled once with pointers into the alert table; type 10300 sits in slot 300. Slots
  // without a row stay null, which is the answer for an unknown type in the range.
  static const auto* index = [] {
    auto* v = new std::vector<const TickAlert*>(kLast - kFirst + 1, nullptr);
    for (const auto& [t, alert] : AlertTable()) {
      if (t >= kFirst && t <= kLast)
        (*v)[static_cast<size_t>(t - kFirst)] = &alert;
    }
    return v;
  }();
  if (type >= kFirst && type <= kLast)
    return (*index)[static_cast<size_t>(type - kFirst)];
  const auto& table = AlertTable();
  auto it = table.find(type);
  return it == table.end() ? nullptr : &it->second;
}

size_t TickAlertCount() {
  return AlertTable().size();
}

void SetTickPageSender(TickPageSender fn) {
  // A null argument puts the normal sender back.
  g_sender = fn != nullptr ? fn : &SendThroughConnection;
}

size_t TickPageCacheSize() {
  return PageCache().size();
}

void ResetTickPageCache() {
  PageCache().clear();
}

namespace {

// The market and code of the security ids a push carries, turned into text
// once per security rather than once per tick: every trade of a push is of
// one security, and alerts come in runs.
class SecurityCodes {
 public:
  void Into(int32_t id, structs::TickRecord* out) {
    // |valid_| covers the first call, when an id of 0 would match the initial |id_| with no code
    // loaded.
    if (!valid_ || id != id_) {
      MarketCode mc = MarketCodeFromSecurityId(id);
      market_ = mc.market;
      code_ = std::move(mc.code);
      id_ = id;
      valid_ = true;
    }
    out->market = market_;
    // Assigning into the existing string lets a reused record keep its buffer.
    out->code.assign(code_);
  }

 private:
  bool valid_ = false;
  int32_t id_ = 0;
  int16_t market_ = 0;
  std::string code_;
};

// Converts one wire record; |s0| is the security id of the whole stream. False means an alert of
// unknown type, and |*out| is then untouched, so the caller can use the same slot for the next
// record.
bool ConvertTickWith(const char* rec, int32_t s0, SecurityCodes& codes, structs::TickRecord* out) {
  const int32_t kind = ReadLe<int32_t>(rec + 36);
  const int64_t wire_volume = ReadLe<int64_t>(rec + 20);
  if (s0 == kAlertSecurityId) {
    const TickAlert* alert = FindTickAlert(kind);
    if (alert == nullptr) {
      LogUnknownAlertOnce(kind);
      return false;
    }
    // In the alert stream |s0| names the pseudo-security, and the security that the alert is about
    // stands at offset 40.
    codes.Into(ReadLe<int32_t>(rec + 40), out);
    // The cast to signed keeps falls negative: 0xFFFFFF38 is -200, and a divisor of 100 makes it
    // -2.
    out->price = static_cast<int32_t>(ReadLe<uint32_t>(rec + 16)) / alert->priceDivisor;
    // The result is in hundredths: for type 11100 a wire value of 25000 gives 25000 / 10000 * 100
    // = 250.
    out->volume = RoundToInt64(static_cast<double>(wire_volume) / alert->volumeDivisor * 100);
    out->colour = alert->colour;
    out->eventName.assign(alert->name);
    out->valueFormat.assign(alert->valueFormat);
  } else {
    codes.Into(s0, out);
    out->price = PriceOf(ReadLe<uint32_t>(rec + 16));
    out->volume = RoundToInt64(static_cast<double>(wire_volume) * 0.01);
    // The record may be left over from an earlier push, so the alert fields must be reset or a
    // plain trade would show an old alert's text and colour.
    out->colour = 0;
    out->eventName.clear();
    out->valueFormat.clear();
  }
  out->kind = static_cast<int16_t>(kind);
  out->time = ReadLe<int32_t>(rec + 4);
  out->serialNo = ReadLe<int32_t>(rec + 8);
  out->auxValue = ReadLe<int32_t>(rec + 12);
  out->minutes = MinutesOfTime(out->time);
  // This layout supplies no amount; the reset clears what a reused record held.
  out->amount = 0;
  return true;
}

// The answer a push is decoded into, kept between the pushes of a thread so
// that its records and their strings are reused instead of built and torn
// down for every push. A push decoded while the thread's answer is being
// delivered (a callback that decodes) gets an answer of its own.
class PushAnswer {
 public:
  PushAnswer() {
    thread_local structs::GetTickData_ans kept;
    thread_local bool busy = false;
    // The first user on a thread claims the kept answer. A nested one finds the flag set and
    // allocates its own, so it does not overwrite records that the outer delivery is still
    // reading.
    if (!busy) {
      busy = true;
      busy_ = &busy;
      ans_ = &kept;
    } else {
      own_ = std::make_unique<structs::GetTickData_ans>();
      ans_ = own_.get();
    }
    ans_->ansType = structs::kTickAnswerType;
    // The old ticks are left in place for reuse, so the user must resize the list and overwrite
    // its records.
    ans_->count = 0;
  }
  ~PushAnswer() {
    // |busy_| is null in a nested answer, whose end must not release the claim of the outer one.
    if (busy_ != nullptr)
      *busy_ = false;
  }
  // Not copyable: a copy would release the claim on the kept answer while the other object still
  // used it.
  PushAnswer(const PushAnswer&) = delete;
  PushAnswer& operator=(const PushAnswer&) = delete;
  structs::GetTickData_ans& get() { return *ans_; }

 private:
  structs::GetTickData_ans* ans_ = nullptr;
  std::unique_ptr<structs::GetTickData_ans> own_;
  bool* busy_ = nullptr;
};

}  // namespace

bool ConvertTick(const char* rec, int32_t s0, structs::TickRecord* out) {
  SecurityCodes codes;
  return ConvertTickWith(rec, s0, codes, out);
}

void DecodeTickPush(const char* body, int32_t len) {
  if (body == nullptr || len <= 0)
    return;
  // Rounds down, so trailing bytes that make no whole record are ignored.
  const int32_t count = len / kTickRecordSize;
  if (count == 0)
    return;
  const int32_t s0 = ReadLe<int32_t>(body);
  PushAnswer answer;
  structs::GetTickData_ans& ans = answer.get();
  structs::GetTickData_req req;
  MarketCodeFromSecurityIdInto(req, s0);
  // A source of -1 marks a push; the query reply path sets 0.
  req.source = -1;
  // Sized for the most that can come out and cut to |kept| afterwards. A refused record does not
  // advance |kept|, so the next one fills its slot: five records with one unknown alert leave four
  // without a gap.
  ans.ticks.resize(static_cast<size_t>(count));
  SecurityCodes codes;
  size_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (ConvertTickWith(body + static_cast<ptrdiff_t>(i) * kTickRecordSize, s0, codes,
                        &ans.ticks[kept]))
      ++kept;
  }
  // A push whose every record was an alert of an unknown type says nothing:
  // no empty answer is handed out for it.
  if (kept == 0)
    return;
  ans.ticks.resize(kept);
  DeliverTicks(ans, req);
}

void DecodeTickExPush(const char* body, int32_t len) {
  if (body == nullptr || len <= 0)
    return;
  const int32_t count = len / kTickExRecordSize;
  if (count == 0)
    return;
  structs::GetTickData_ans ans;
  structs::GetTickData_req req;
  MarketCodeFromSecurityIdInto(req, ReadLe<int32_t>(body));
  req.source = -1;
  ans.ticks.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const char* rec = body + static_cast<ptrdiff_t>(i) * kTickExRecordSize;
    structs::TickRecord& t = ans.ticks[static_cast<size_t>(i)];
    // In this layout a record has its own security id at offset 4, while the request is named
    // after the id at the very start of the body.
    MarketCodeFromSecurityIdInto(t, ReadLe<int32_t>(rec + 4));
    t.time = ReadLe<int32_t>(rec + 8);
    t.serialNo = ReadLe<int32_t>(rec + 12);
    t.auxValue = ReadLe<int32_t>(rec + 16);
    t.minutes = MinutesOfTime(t.time);
    t.price = PriceOf(ReadLe<uint32_t>(rec + 20));
    // Taken over unscaled, unlike the volume of the other layout; the amount comes from the wire
    // here too.
    t.volume = ReadLe<int64_t>(rec + 24);
    t.amount = AmountOf(ReadLe<int64_t>(rec + 32));
    t.kind = ReadLe<int16_t>(rec + 40);
  }
  DeliverTicks(ans, req);
}

// Must run before the first page of |req_id| is handled, or the whole history is delivered instead
// of the slice. Noting the same id again replaces its slice, and when the book is too full the
// smallest ids go first.
void NoteTickSlice(int32_t req_id, const TickSlice& slice) {
  SliceBook& book = Slices();
  std::lock_guard<std::mutex> lock(book.lock);
  book.slices[req_id] = slice;
  // A query that was never answered leaves its slice: keep the book small.
  while (book.slices.size() > kHistories)
    book.slices.erase(book.slices.begin());
}

void OnTickDataReply(const char* body, int32_t len) {
  QueryReplyHead head;
  // Makes sure of the 12 bytes from offset 16, which contain the start and the count read next.
  if (!ReadQueryReplyHead(body, len, &head) || !Fits(len, 16, 12))
    return;
  const int32_t start = ReadLe<int32_t>(body + 20);
  const int32_t n = ReadLe<int32_t>(body + 24);
  // The count comes from the wire, so both bounds are checked before it is used as a size. The
  // product below is formed in 64 bits and cannot overflow.
  if (n > kTickPageSize || n < 0)
    return;
  if (!Fits(len, 28, int64_t{n} * kTickRecordSize))
    return;
  auto& cache = PageCache();
  static uint64_t started = 0;

  auto it = cache.end();
  if (start == 0) {
    // The first page starts a history of its own.
    cache.erase(head.reqId);
    TickHistory fresh;
    fresh.started = ++started;
    fresh.sliced = TakeSlice(head.reqId, &fresh.slice);
    // An empty first page has no record to take the security from. A noted slice names it instead;
    // without one the id stays 0 and the answer goes out with market -1.
    if (n > 0)
      fresh.securityId = ReadLe<int32_t>(body + 28);
    else if (fresh.sliced)
      fresh.securityId = SecurityIdFromMarketCode(fresh.slice.code, fresh.slice.market);
    it = cache.emplace(head.reqId, std::move(fresh)).first;
    // Runs after the insertion, with the new id as the one to keep. Erasing other map entries
    // leaves |it| valid.
    DropOldHistories(it->second.securityId, head.reqId);
  } else {
    for (auto c = cache.begin(); c != cache.end(); ++c) {
      // A later page carries the id of its own query, not the history's key, hence the search. The
      // pending flag rules out ids from pages already received.
      if (c->second.pending && c->second.pendingReqId == head.reqId) {
        it = c;
        break;
      }
    }
    if (it == cache.end()) {
      fw::log::LogWarning(
          "[datacenter::processor::TickData] page from %d of no history (reqid %d), dropped", start,
          head.reqId);
      return;
    }
  }
  TickHistory& history = it->second;
  for (int32_t i = 0; i < n; ++i) {
    WireTick rec;
    std::memcpy(rec.data(), body + 28 + static_cast<ptrdiff_t>(i) * kTickRecordSize,
                kTickRecordSize);
    // Kind 2 is stored as -1 in query replies; the push path does not do this. memcpy writes the
    // value without needing the bytes aligned.
    if (ReadLe<int32_t>(rec.data() + 36) == 2) {
      const int32_t minus_one = -1;
      std::memcpy(rec.data() + 36, &minus_one, sizeof minus_one);
    }
    history.records.insert_or_assign(ReadLe<int32_t>(rec.data() + 8), rec);
  }
  // Cleared before the next query is considered, so it is set again only if that query was really
  // sent.
  history.pending = false;

  // A full page may have more behind it. A page of P ticks from S leads to a query for S + P to S
  // + 2P - 1. When the ticks end exactly on a page boundary, the last query brings an empty page
  // that closes the history.
  if (n == kTickPageSize) {
    const int32_t next_id = net::NextRequestId();
    const int64_t first = int64_t{start} + n;
    // The range is checked in 64 bits before the casts, and && keeps a range beyond INT32_MAX from
    // being sent.
    if (first + kTickPageSize - 1 <= INT32_MAX &&
        g_sender(history.securityId, static_cast<int32_t>(first),
                 static_cast<int32_t>(first + kTickPageSize - 1), next_id)) {
      history.pending = true;
      history.pendingReqId = next_id;
      return;
    }
    fw::log::LogWarning("[datacenter::processor::TickData] next page of %d not sent",
                        history.securityId);
    // Deliver what the history holds rather than keeping it forever.
  }

  // The last page (short or empty): the whole history at once, or the part
  // of it that was asked for.
  const int32_t origin = it->first;
  // Moved out and erased before delivery, so a callback finds the history already gone from the
  // cache. |history| and |it| must not be used from here on.
  TickHistory done = std::move(it->second);
  cache.erase(it);
  structs::GetTickData_ans ans;
  structs::GetTickData_req req;
  req.market = -1;
  if (!done.records.empty() || done.sliced)
    MarketCodeFromSecurityIdInto(req, done.securityId);
  ans.ticks.resize(done.records.size());
  SecurityCodes codes;
  size_t kept = 0;
  // Walks the map by serial number, so the ticks come out in that order whatever order they
  // arrived in.
  for (const auto& [serial, rec] : done.records) {
    if (ConvertTickWith(rec.data(), done.securityId, codes, &ans.ticks[kept]))
      ++kept;
  }
  ans.ticks.resize(kept);
  req.source = 0;
  if (!done.sliced) {
    DeliverTicks(ans, req);
    return;
  }
  // The newest |start| ticks skipped, the |count| before them kept; the
  // count is the day's total.
  const int64_t total = static_cast<int64_t>(ans.ticks.size());
  // With 100 ticks, a start of 10 and a count of 20, end is 90 and begin is 70, leaving ticks 70
  // to 89. A start beyond the total gives an end of 0 and an empty list.
  const int64_t end = std::max<int64_t>(0, total - done.slice.start);
  const int64_t begin = std::max<int64_t>(0, end - done.slice.count);
  // The tail goes first; cutting the front first would shift the positions that |end| counts.
  ans.ticks.erase(ans.ticks.begin() + end, ans.ticks.end());
  ans.ticks.erase(ans.ticks.begin(), ans.ticks.begin() + begin);
  // DeliverTicks is not used here, as it would replace the total with the slice's length and pass
  // -1 instead of the query's id. An empty slice of a day that has ticks is still reported with
  // code 0.
  ans.count = static_cast<int32_t>(total);
  req.start = done.slice.start;
  req.count = done.slice.count;
  Deliver(AnswerKind::tickData, ans, req, MakeResult(total == 0 ? kNoTickData : 0, origin, 0));
}

namespace {

// Adapts the decoder to the frame handler signature; the request id and code of the frame are not
// used.
void OnTickDataPush(int32_t, int32_t, const char* body, int32_t len) {
  DecodeTickPush(body, len);
}
void OnTickDataExPush(int32_t, int32_t, const char* body, int32_t len) {
  DecodeTickExPush(body, len);
}

}  // namespace

}  // namespace data_center::answers

// The two push layouts register by frame type, the paged replies through the query reply registry,
// whose handlers take just a body and a length.
DC_REGISTER_FRAME_HANDLER(130, &data_center::answers::OnTickDataPush)
DC_REGISTER_FRAME_HANDLER(136, &data_center::answers::OnTickDataExPush)
DC_REGISTER_QUERY_REPLY_HANDLER(61, &data_center::answers::OnTickDataReply)
