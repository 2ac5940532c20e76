// Whole-market blocks: full blocks, bitmap deltas, the record conversion,
// group states, and a corpus of malformed blocks that must be refused
// without touching memory outside the body.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datacenter/internal/full_market_data.h"
#include "datacenter/tests/frame_builder.h"
#include "datacenter/tests/push_test_util.h"
#include "datacenter/tests/quote_test_util.h"

namespace data_center::test {
namespace {

using net::FullMarketData;
using net::WholeMarketState;

constexpr int32_t kSh = 100000000;
constexpr int32_t kSz = 200000000;
constexpr int32_t kType = 0x10000000;

// One record of |width| words.
class Rec {
 public:
  explicit Rec(int32_t width = 96) : bytes_(static_cast<size_t>(width) * 4, '\0') {}
  template <typename T>
  Rec& Put(size_t off, T v) {
    std::memcpy(bytes_.data() + off, &v, sizeof(T));
    return *this;
  }
  Rec& Word(int k, uint32_t v) { return Put<uint32_t>(4 * static_cast<size_t>(k), v); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

Rec Sample(int32_t id, int32_t width = 96) {
  Rec r(width);
  r.Put<int32_t>(0, id);
  r.Put<uint32_t>(4, 100000).Put<uint32_t>(8, 101000).Put<uint32_t>(12, 105000);
  r.Put<uint32_t>(16, 99000).Put<uint32_t>(20, 0xF0000000u);
  r.Put<int64_t>(32, 12399).Put<int64_t>(40, 987654321);
  r.Put<int32_t>(48, 11000).Put<int32_t>(52, 9000).Put<int32_t>(56, -500);
  r.Put<int32_t>(64, 345).Put<int32_t>(72, -123);
  r.Put<int64_t>(80, 4599).Put<int64_t>(88, -4599);
  r.Put<int32_t>(104, 77).Put<int32_t>(108, 110000).Put<int32_t>(112, 90000);
  r.Put<int64_t>(144, 100).Put<int64_t>(152, -100);
  r.Put<int16_t>(160, 812).Put<int16_t>(162, 1200).Put<int16_t>(164, -3);
  for (int i = 0; i < 4; ++i) {
    r.Put<int64_t>(168 + 8 * i, 1000 * (2 * i));
    r.Put<int64_t>(200 + 8 * i, 1000 * (2 * i + 1));
  }
  r.Put<int64_t>(232, 10000).Put<int64_t>(240, 9000);
  r.Put<int16_t>(248, 33);
  const int ratio_offsets[] = {252, 256, 260, 268, 272, 276, 288, 292};
  for (int i = 0; i < 8; ++i)
    r.Put<int32_t>(ratio_offsets[i], 100 * i + 1);
  return r;
}

std::string Join(const std::vector<Rec>& recs) {
  std::string raw;
  for (const Rec& r : recs)
    raw += r.bytes();
  return raw;
}

// A delta against |old_recs|: per record the bitmap of changed words, then
// those words.
std::string Delta(const std::vector<Rec>& old_recs, const std::vector<Rec>& new_recs, int width) {
  std::string out;
  const size_t nbytes = (static_cast<size_t>(width) + 7) / 8;
  for (size_t r = 0; r < old_recs.size(); ++r) {
    std::string bitmap(nbytes, '\0'), words;
    for (int k = 0; k < width; ++k) {
      const std::string a = old_recs[r].bytes().substr(4 * k, 4);
      const std::string b = new_recs[r].bytes().substr(4 * k, 4);
      if (a != b) {
        bitmap[k / 8] = static_cast<char>(bitmap[k / 8] | (0x80 >> (k % 8)));
        words += b;
      }
    }
    out += bitmap + words;
  }
  return out;
}

class MarketBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { cb_.Clear(); }

  void Full(int32_t prefix, int32_t key, const std::vector<Rec>& recs, int32_t width = 96) {
    Dispatch(kType, MarketBlock(prefix, key, 0, static_cast<int32_t>(recs.size()), width,
                                Compress(Join(recs))));
  }
  void DeltaBlock(int32_t prefix, int32_t key, const std::string& raw, int32_t type = kType) {
    Dispatch(type, MarketBlock(prefix, key, 1, 0, 0, Compress(raw)));
  }
  std::vector<StockQuoteData> LastItems() {
    auto calls = scoped_.store.Type2Calls();
    return calls.empty() ? std::vector<StockQuoteData>{} : calls.back().items;
  }
  const WholeMarketState* State(int32_t prefix, int32_t key) {
    return FullMarketData::GetInstance()->Find(prefix, key);
  }

  ScopedPushStore scoped_;
  PushCallbackLog& cb_ = PushCallbackLog::Get();
  ClientLogCapture log_;
};

TEST_F(MarketBlockTest, AFullBlockConvertsEveryRecordAndTellsTheCallback) {
  Full(kSh, 101, {Sample(100600000), Sample(100000001)});
  auto calls = scoped_.store.Type2Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ("type2StockSimple", calls[0].info.answerName);
  EXPECT_EQ(100, calls[0].info.answerType);
  EXPECT_EQ(0, calls[0].info.groupSelector);
  EXPECT_EQ(2, calls[0].info.kind);
  ASSERT_EQ(2u, calls[0].items.size());
  const StockQuoteData& q = calls[0].items[0];
  EXPECT_EQ(2, q.kind);
  EXPECT_EQ(1, q.market);
  EXPECT_EQ("600000", q.code);
  EXPECT_EQ(1, q.market2);
  EXPECT_EQ("600000", q.code2);
  EXPECT_DOUBLE_EQ(10.0, q.preClosePrice);
  EXPECT_DOUBLE_EQ(10.1, q.openPrice);
  EXPECT_DOUBLE_EQ(10.5, q.highPrice);
  EXPECT_DOUBLE_EQ(9.9, q.lowPrice);
  EXPECT_DOUBLE_EQ(0xF0000000u * 0.0001, q.lastPrice);  // unsigned
  EXPECT_EQ(123, q.volume);
  EXPECT_DOUBLE_EQ(9876543.21, q.amount);
  EXPECT_DOUBLE_EQ(1.1, q.auxPrice1);
  EXPECT_DOUBLE_EQ(0.9, q.auxPrice2);
  EXPECT_DOUBLE_EQ(-0.05, q.auxPrice3);  // signed
  EXPECT_DOUBLE_EQ(3.45, q.extRatio1);
  EXPECT_DOUBLE_EQ(-1.23, q.extPercent);
  EXPECT_EQ(45, q.extVolume1);
  EXPECT_EQ(-45, q.extVolume2);
  EXPECT_DOUBLE_EQ(0.77, q.extRatio2);
  EXPECT_DOUBLE_EQ(11.0, q.extPrice1);
  EXPECT_DOUBLE_EQ(9.0, q.extPrice2);
  EXPECT_DOUBLE_EQ(1.0, q.extValue1);
  EXPECT_DOUBLE_EQ(-1.0, q.extValue2);
  EXPECT_EQ(812, q.riseCount);
  EXPECT_EQ(812, q.riseCount2);
  EXPECT_EQ(1200, q.fallCount);
  EXPECT_EQ(-3, q.flatCount);
  for (int i = 0; i < 8; ++i)
    EXPECT_DOUBLE_EQ(10.0 * i, q.flowValues[i]) << i;
  EXPECT_DOUBLE_EQ(0.0, q.flowValues[8]);
  EXPECT_DOUBLE_EQ(90.0, q.flowValues[9]);
  EXPECT_DOUBLE_EQ(100.0, q.flowValues[10]);
  EXPECT_EQ(33, q.kind3Value);
  for (int i = 0; i < 8; ++i)
    EXPECT_DOUBLE_EQ((100 * i + 1) * 0.01, q.ratioValues[i]) << i;
  // Members the blocks do not carry keep their initial values.
  EXPECT_EQ(0, q.totalCount);
  EXPECT_EQ(0.0, q.avgPrice);
  EXPECT_TRUE(q.bidPrices.empty());
  EXPECT_EQ("000001", calls[0].items[1].code);

  auto type2 = cb_.Type2s();
  ASSERT_EQ(1u, type2.size());
  EXPECT_EQ(1, type2[0].market);
  EXPECT_EQ(0, type2[0].msg.code);
  EXPECT_EQ(0, type2[0].msg.reqId);
  EXPECT_EQ(0, type2[0].msg.ansType);
  EXPECT_FALSE(type2[0].msg.flag);
  EXPECT_TRUE(log_.Contains("[FULL_MARKET_DATA]ALL DATA Market:1,type=10000000,Count:2,len:"));
}

TEST_F(MarketBlockTest, BitmapBitsSelectTheirWordsMostSignificantFirst) {
  const std::vector<Rec> base = {Sample(200000002), Sample(200000003)};
  Full(kSz, 102, base);
  // Record 0: only word 0 (the id); record 1: only word 7.
  std::string raw;
  raw += std::string("\x80", 1) + std::string(11, '\0');
  const int32_t new_id = 200000005;
  raw.append(reinterpret_cast<const char*>(&new_id), 4);
  raw += std::string("\x01", 1) + std::string(11, '\0');
  const uint32_t word7 = 0x11223344;
  raw.append(reinterpret_cast<const char*>(&word7), 4);
  DeltaBlock(kSz, 102, raw, 0x23000000);
  const WholeMarketState* s = State(kSz, 102);
  ASSERT_NE(nullptr, s);
  std::string expected = Join(base);
  std::memcpy(expected.data(), &new_id, 4);
  std::memcpy(expected.data() + 384 + 28, &word7, 4);
  EXPECT_EQ(expected, std::string(reinterpret_cast<const char*>(s->data.block()),
                                  static_cast<size_t>(s->data.size())));
  auto items = LastItems();
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ("000005", items[0].code);
  EXPECT_EQ(0, items[0].market);
  EXPECT_DOUBLE_EQ(10.0, items[0].preClosePrice);  // untouched
  EXPECT_EQ("000003", items[1].code);
  EXPECT_EQ(123, items[1].volume);  // word 7 is not read by the conversion
  EXPECT_EQ(2u, cb_.Type2s().size());
  EXPECT_TRUE(log_.Contains("[FULL_MARKET_DATA]ADD DATA Market:0,type=23000000,LEN:"));
}

TEST_F(MarketBlockTest, AnAllZeroDeltaStillConvertsAndDelivers) {
  const std::vector<Rec> base = {Sample(100600001), Sample(100600002), Sample(100600003)};
  Full(kSh, 103, base);
  DeltaBlock(kSh, 103, Delta(base, base, 96));
  EXPECT_EQ(Join(base),
            std::string(reinterpret_cast<const char*>(State(kSh, 103)->data.block()), 3 * 384));
  EXPECT_EQ(3u, LastItems().size());
  EXPECT_EQ(2u, cb_.Type2s().size());
}

TEST_F(MarketBlockTest, DeltasFollowThePricesAndGroupsKeepSeparateStates) {
  std::vector<Rec> a = {Sample(100600010), Sample(100600011)};
  std::vector<Rec> b = {Sample(100600020)};
  Full(kSh, 1, a);
  Full(kSh, 2, b);
  std::vector<Rec> a2 = a;
  a2[1].Put<uint32_t>(20, 123456).Put<int64_t>(32, 99999);
  DeltaBlock(kSh, 1, Delta(a, a2, 96));
  auto items = LastItems();
  ASSERT_EQ(2u, items.size());
  EXPECT_DOUBLE_EQ(12.3456, items[1].lastPrice);
  EXPECT_EQ(999, items[1].volume);
  EXPECT_EQ(1, State(kSh, 2)->count);
  EXPECT_EQ(b[0].bytes(),
            std::string(reinterpret_cast<const char*>(State(kSh, 2)->data.block()), 384));
  // A delta before any full block of its group changes and converts nothing.
  const size_t calls = scoped_.store.Type2Calls().size();
  DeltaBlock(kSh, 999, Delta(a, a2, 96));
  EXPECT_EQ(calls, scoped_.store.Type2Calls().size());
  ASSERT_NE(nullptr, State(kSh, 999));
  EXPECT_EQ(0, State(kSh, 999)->count);
}

TEST_F(MarketBlockTest, WiderRecordsConvertWithTheirOwnStride) {
  const int width = 100;  // 13 bitmap bytes, the last with four used bits
  std::vector<Rec> base = {Sample(100600030, width), Sample(100600031, width)};
  base[0].Word(99, 0xAAAAAAAA);
  Full(kSh, 104, base, width);
  auto items = LastItems();
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ("600031", items[1].code);
  EXPECT_DOUBLE_EQ(10.0, items[1].preClosePrice);

  std::vector<Rec> next = base;
  next[0].Word(99, 7);
  next[1].Word(1, 200000);
  std::string raw = Delta(base, next, width);
  // Bits past the last word are not words: a set one takes nothing.
  raw[12] = static_cast<char>(raw[12] | 0x0F);
  DeltaBlock(kSh, 104, raw);
  items = LastItems();
  ASSERT_EQ(2u, items.size());
  EXPECT_DOUBLE_EQ(20.0, items[1].preClosePrice);
  uint32_t w99 = 0;
  std::memcpy(&w99, State(kSh, 104)->data.block() + 99 * 4, 4);
  EXPECT_EQ(7u, w99);
}

// Records narrower than 96 words used to drop the whole block; each is now
// read from a zero-padded copy, and the group says so once in the log.
TEST_F(MarketBlockTest, NarrowRecordsConvertFromZeroPaddedCopies) {
  const int width = 80;
  std::vector<Rec> base = {Sample(100600050, width), Sample(100600051, width)};
  Full(kSh, 108, base, width);
  auto items = LastItems();
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ("600050", items[0].code);
  EXPECT_EQ("600051", items[1].code);
  EXPECT_DOUBLE_EQ(10.5, items[1].highPrice);
  std::vector<Rec> next = base;
  next[1].Put<uint32_t>(12, 106000);
  DeltaBlock(kSh, 108, Delta(base, next, width));
  items = LastItems();
  ASSERT_EQ(2u, items.size());
  EXPECT_DOUBLE_EQ(10.6, items[1].highPrice);
  Full(kSh, 108, base, width);
  EXPECT_EQ(1u, log_.Count("[FULL_MARKET_DATA]records narrower than 96 words"));
}

TEST_F(MarketBlockTest, HighlyCompressibleBlocksDecompressToTheirAnnouncedSize) {
  // 6,000 records of zeros compress far better than ten to one.
  std::vector<Rec> recs(6000, Rec());
  const std::string z = Compress(Join(recs));
  ASSERT_LT(static_cast<int64_t>(z.size()) * 10, 6000 * 384);
  Dispatch(kType, MarketBlock(kSh, 105, 0, 6000, 96, z));
  ASSERT_EQ(6000, State(kSh, 105)->count);
  EXPECT_EQ(6000u, LastItems().size());
}

TEST_F(MarketBlockTest, AnUnknownPrefixIsIgnored) {
  Full(900000000, 1, {Sample(900000001)});
  Full(0, 1, {Sample(1)});
  EXPECT_TRUE(scoped_.store.Type2Calls().empty());
  EXPECT_EQ(nullptr, State(900000000, 1));
  EXPECT_TRUE(log_.Lines().empty());
}

// The gold markets' blocks carry the first id of their code table; their
// records name their contracts by row (market 9's pseudo-securities keep
// their own prefix, which no block carries), with the settlement and the
// open interest.
TEST_F(MarketBlockTest, GoldMarketBlocksNameTheirContractsByTableRow) {
  SetForeignMarketCodes(49, {"Au99.99", "Au(T+D)"});
  SetForeignMarketCodes(9, {"XAUUSD"});
  Full(1490000000, 1, {Sample(1490000002), Sample(1490000003)});
  Full(1090000000, 1, {Sample(1090000001)});
  Full(1020000000, 1, {Sample(1020000001)});
  auto calls = scoped_.store.Type2Calls();
  ASSERT_EQ(2u, calls.size());
  ASSERT_EQ(2u, calls[0].items.size());
  EXPECT_EQ(49, calls[0].items[0].market);
  EXPECT_EQ("Au(T+D)", calls[0].items[0].code);
  EXPECT_DOUBLE_EQ(1.1, calls[0].items[0].auxPrice1);
  EXPECT_DOUBLE_EQ(0.9, calls[0].items[0].auxPrice2);
  EXPECT_EQ("", calls[0].items[1].code);  // past the table
  EXPECT_EQ((MarketCode{9, "XAUUSD"}),
            (MarketCode{calls[1].items[0].market, calls[1].items[0].code}));
  auto type2 = cb_.Type2s();
  ASSERT_EQ(2u, type2.size());
  EXPECT_EQ(49, type2[0].market);
  EXPECT_EQ(9, type2[1].market);
  SetForeignMarketCodes(49, {});
  SetForeignMarketCodes(9, {});
}

// Malformed blocks: each is refused, logged, and leaves no conversion.
TEST_F(MarketBlockTest, MalformedFullBlocksAreRefusedAndEmptyTheirGroup) {
  const std::vector<Rec> good = {Sample(100600040), Sample(100600041)};
  const std::string z = Compress(Join(good));
  struct Case {
    const char* what;
    std::vector<char> body;
  };
  auto head = [&](int32_t count, int32_t width, const std::string& data) {
    return MarketBlock(kSh, 106, 0, count, width, data);
  };
  std::vector<Case> cases = {
      {"width 0", head(2, 0, z)},
      {"negative width", head(2, -96, z)},
      {"count 0", head(0, 96, z)},
      {"negative count", head(-2, 96, z)},
      {"count x width x 4 beyond 32 bits", head(0x00400000, 0x400, z)},
      {"count x width x 4 wrapping to the real size", head(2 + (1 << 30) / 96, 96, z)},
      {"data shorter than the head says", head(3, 96, z)},
      {"data longer than the head says", head(1, 96, z)},
      {"corrupt stream", head(2, 96, std::string(z.size(), '\x42'))},
      {"cut stream", head(2, 96, z.substr(0, z.size() / 2))},
  };
  // A compressed length beyond the body.
  std::vector<char> long_len = head(2, 96, z);
  const int32_t too_long = static_cast<int32_t>(z.size()) + 5;
  std::memcpy(long_len.data() + 20, &too_long, 4);
  cases.push_back({"compressed length beyond the body", long_len});
  // The last four bytes of the body are the frame's check word.
  std::vector<char> into_check = head(2, 96, z);
  const int32_t with_check = static_cast<int32_t>(z.size()) + 4;
  std::memcpy(into_check.data() + 20, &with_check, 4);
  cases.push_back({"compressed length reaching into the check word", into_check});
  std::vector<char> neg_len = head(2, 96, z);
  const int32_t negative = -1;
  std::memcpy(neg_len.data() + 20, &negative, 4);
  cases.push_back({"negative compressed length", neg_len});
  std::vector<char> short_head(23, '\0');
  cases.push_back({"body shorter than the head", short_head});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Full(kSh, 106, good);
    ASSERT_EQ(2, State(kSh, 106)->count);
    scoped_.store.Clear();
    cb_.Clear();
    const size_t lines = log_.Lines().size();
    Dispatch(kType, c.body);
    EXPECT_TRUE(scoped_.store.Type2Calls().empty());
    EXPECT_TRUE(cb_.Type2s().empty());
    EXPECT_GT(log_.Lines().size(), lines);
    if (c.body.size() >= 24) {
      // The group is empty, its memory given back: a following delta
      // changes nothing.
      EXPECT_EQ(0, State(kSh, 106)->count);
      EXPECT_EQ(nullptr, State(kSh, 106)->data.block());
      DeltaBlock(kSh, 106, Delta(good, good, 96));
      EXPECT_TRUE(scoped_.store.Type2Calls().empty());
    }
  }
}

TEST_F(MarketBlockTest, MalformedDeltasAreRefusedAndLeaveTheDataAsTheyWere) {
  const std::vector<Rec> base = {Sample(100600050), Sample(100600051)};
  std::vector<Rec> next = base;
  next[0].Put<uint32_t>(20, 1);
  next[1].Put<uint32_t>(20, 2).Put<uint32_t>(24, 3);
  const std::string delta = Delta(base, next, 96);
  struct Case {
    const char* what;
    std::string raw;
  } cases[] = {
      {"no bytes", ""},
      {"one bitmap only", delta.substr(0, 12)},
      {"cut inside a record's words", delta.substr(0, 12 + 2)},
      {"second bitmap cut", delta.substr(0, 16 + 5)},
      {"last word cut", delta.substr(0, delta.size() - 1)},
      {"all bits set, words missing", std::string(24, '\xff')},
  };
  Full(kSh, 107, base);
  const std::string before(reinterpret_cast<const char*>(State(kSh, 107)->data.block()), 768);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scoped_.store.Clear();
    DeltaBlock(kSh, 107, c.raw);
    EXPECT_TRUE(scoped_.store.Type2Calls().empty());
    EXPECT_EQ(before,
              std::string(reinterpret_cast<const char*>(State(kSh, 107)->data.block()), 768));
  }
  // Corrupt and over-long streams, a compressed length past the body.
  scoped_.store.Clear();
  Dispatch(kType, MarketBlock(kSh, 107, 1, 0, 0, std::string(40, '\x33')));
  Dispatch(kType, MarketBlock(kSh, 107, 1, 0, 0, Compress(std::string(1 << 20, '\0'))));
  std::vector<char> bad_len = MarketBlock(kSh, 107, 1, 0, 0, Compress(delta));
  const int32_t too_long = 1 << 30;
  std::memcpy(bad_len.data() + 20, &too_long, 4);
  Dispatch(kType, bad_len);
  EXPECT_TRUE(scoped_.store.Type2Calls().empty());
  EXPECT_TRUE(log_.Contains("[FULL_MARKET_DATA]unzip DELTA fail. ADD DATA Market:1,type=10000000"));
  // The group still takes a good delta.
  DeltaBlock(kSh, 107, delta);
  auto items = LastItems();
  ASSERT_EQ(2u, items.size());
  EXPECT_DOUBLE_EQ(0.0001, items[0].lastPrice);
  EXPECT_DOUBLE_EQ(0.0002, items[1].lastPrice);
}

}  // namespace
}  // namespace data_center::test
