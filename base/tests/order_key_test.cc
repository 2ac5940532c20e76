#include "base/order_key.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/base64.h"
#include "gtest/gtest.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values)
    s.push_back(static_cast<char>(v));
  return s;
}

// Unsigned byte-wise order with a proper prefix smaller: std::string's own
// comparison treats char as signed-agnostic through char_traits::lt, which
// compares as unsigned char.
bool Less(const std::string& a, const std::string& b) {
  return a < b;
}

std::string Encode(const std::string& bytes) {
  std::string text;
  EXPECT_TRUE(miscutil::Base64Encode(bytes.data(), bytes.size(), &text));
  return text;
}

TEST(OrderKeyTest, BeforeVectors) {
  EXPECT_EQ(Bytes({0x02}), miscutil::OrderKeyBefore(Bytes({0x05, 0x00}), Bytes({0x31})));
  EXPECT_TRUE(Less(Bytes({0x02, 0x31}), Bytes({0x05, 0x00})));
  EXPECT_EQ(Bytes({0x00, 0x00}),
            miscutil::OrderKeyBefore(Bytes({0x00, 0x00, 0x40}), Bytes({0x31})));
  EXPECT_EQ(Bytes({0x00, 0x00, 0x20}),
            miscutil::OrderKeyBefore(Bytes({0x00, 0x00, 0x40}), Bytes({0x51})));
  // The suffix alone already sorts first.
  EXPECT_EQ("", miscutil::OrderKeyBefore(Bytes({0x50}), Bytes({0x00, 0x31})));
  EXPECT_EQ(Bytes({0x00}), miscutil::OrderKeyBefore(Bytes({0x00, 0x50}), Bytes({0x31})));
  // Zero bytes only: nothing can sort before such a key; no huge result.
  EXPECT_EQ("", miscutil::OrderKeyBefore(Bytes({0x00, 0x00}), Bytes({0x31})));
}

TEST(OrderKeyTest, AfterVectors) {
  // 0x10 + (256 - 0x10) / 2 = 0x88.
  EXPECT_EQ(Bytes({0x88}), miscutil::OrderKeyAfter(Bytes({0x10}), Bytes({0x05})));
  EXPECT_EQ("", miscutil::OrderKeyAfter(Bytes({0x10}), Bytes({0x31})));
  EXPECT_EQ(Bytes({0xFF}), miscutil::OrderKeyAfter(Bytes({0xFF}), Bytes({0x31})));
  // Only 0xFF bytes in both: the byte after them counts as 0 and gives 0x80.
  EXPECT_EQ(Bytes({0xFF, 0x80}), miscutil::OrderKeyAfter(Bytes({0xFF}), Bytes({0xFF})));
  EXPECT_EQ("", miscutil::OrderKeyAfter(Bytes({0x31}), Bytes({0xFF, 0x31})));
}

TEST(OrderKeyTest, BetweenVectors) {
  EXPECT_EQ(Bytes({0x20}), miscutil::OrderKeyBetween(Bytes({0x10}), Bytes({0x30}), Bytes({0x05})));
  EXPECT_EQ(Bytes({0x20}), miscutil::OrderKeyBetween(Bytes({0x10}), Bytes({0x30}), Bytes({0x31})));
  EXPECT_EQ("", miscutil::OrderKeyBetween(Bytes({0x10}), Bytes({0x30}), Bytes({0x20})));
  // Adjacent bytes 10 and 11: S = 10 followed by OrderKeyAfter(FF, B); U has
  // no bytes after index 0, so there is no T.
  const std::string b = Bytes({0x31});
  EXPECT_EQ(Bytes({0x10}) + miscutil::OrderKeyAfter(Bytes({0xFF}), b),
            miscutil::OrderKeyBetween(Bytes({0x10, 0xFF}), Bytes({0x11}), b));
  // A common beginning is kept.
  EXPECT_EQ(Bytes({0x40, 0x20}),
            miscutil::OrderKeyBetween(Bytes({0x40, 0x10}), Bytes({0x40, 0x30}), Bytes({0x05})));
}

TEST(OrderKeyTest, CompressionVectors) {
  const std::string key = std::string(10, '\0') + Bytes({0x05});
  const std::string compressed = miscutil::CompressOrderKey(key);
  EXPECT_EQ(Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xF5, 0x05}), compressed);
  EXPECT_EQ(key, miscutil::ExpandOrderKey(compressed));
  // A smaller byte after the run keeps the count as it is.
  const std::string down = std::string(6, '\x09') + Bytes({0x01});
  EXPECT_EQ(Bytes({9, 9, 9, 9, 0, 0, 0, 6, 1}), miscutil::CompressOrderKey(down));
  EXPECT_EQ(down, miscutil::ExpandOrderKey(miscutil::CompressOrderKey(down)));
  // A run at the end has nothing after it.
  EXPECT_EQ(Bytes({7, 7, 7, 7, 0, 0, 0, 5}), miscutil::CompressOrderKey(std::string(5, '\x07')));
  // Short strings and strings without a run at a chunk start stay as they are.
  for (const std::string& s : {std::string("ab"), std::string("\x01\x01\x01", 3),
                               std::string("abcdefgh"), std::string("abcdefghijk")}) {
    EXPECT_EQ(s, miscutil::CompressOrderKey(s));
    EXPECT_EQ(s, miscutil::ExpandOrderKey(s));
  }
}

// Expanding trusted 32-bit run counts from synced data and allocated
// gigabytes for a damaged key.
TEST(OrderKeyTest, HugeRunCountIsInvalid) {
  const std::string hostile = Bytes({0x41, 0x41, 0x41, 0x41, 0x7F, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ("", miscutil::ExpandOrderKey(hostile));
  const std::string complemented = Bytes({0x41, 0x41, 0x41, 0x41, 0x80, 0x00, 0x00, 0x00});
  EXPECT_EQ("", miscutil::ExpandOrderKey(complemented));  // ~count = 0x7FFFFFFF.
  const miscutil::DecodedOrderKey decoded = miscutil::DecodeOrderKey(Encode(hostile + "suffix"));
  EXPECT_EQ(hostile + "suffix", decoded.key);
  EXPECT_FALSE(decoded.complete);

  // Up to the cap is fine, one more byte is not.
  const std::string at_cap(miscutil::kMaxExpandedOrderKeyLength, 'z');
  EXPECT_EQ(at_cap, miscutil::ExpandOrderKey(miscutil::CompressOrderKey(at_cap)));
  const std::string over = at_cap + "!";
  EXPECT_EQ("", miscutil::ExpandOrderKey(miscutil::CompressOrderKey(over)));
  // Many runs that each look small still add up.
  std::string many;
  for (int i = 0; i < 3; ++i)
    many += Bytes({0x41, 0x41, 0x41, 0x41, 0x00, 0x00, 0x06, 0x00});  // 1536 each.
  EXPECT_EQ("", miscutil::ExpandOrderKey(many));
}

TEST(OrderKeyTest, DecodeOrderKeyFlags) {
  const std::string full = std::string(20, '\x01') + "SH600000";  // 28 bytes.
  miscutil::DecodedOrderKey decoded =
      miscutil::DecodeOrderKey(Encode(miscutil::CompressOrderKey(full)));
  EXPECT_EQ(miscutil::CompressOrderKey(full), decoded.key);
  EXPECT_TRUE(decoded.complete);

  decoded = miscutil::DecodeOrderKey(Encode(full.substr(1)));  // 27 bytes.
  EXPECT_FALSE(decoded.complete);
  decoded = miscutil::DecodeOrderKey(Encode(full + std::string(1, '\0')));
  EXPECT_FALSE(decoded.complete);
  decoded = miscutil::DecodeOrderKey("not base64!");
  EXPECT_EQ("", decoded.key);
  EXPECT_FALSE(decoded.complete);
}

// Inserting anywhere, again and again, keeps the list ordered, and the
// compressed form orders the same way.
TEST(OrderKeyTest, RandomInsertionsKeepOrder) {
  std::mt19937 rng(20240301);
  auto random_suffix = [&rng]() {
    std::uniform_int_distribution<int> length(1, 8);
    std::uniform_int_distribution<int> byte(0x21, 0x7E);
    std::string s;
    for (int i = length(rng); i > 0; --i)
      s.push_back(static_cast<char>(byte(rng)));
    return s;
  };
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> keys = {random_suffix()};
    for (int step = 0; step < 300; ++step) {
      const std::string suffix = random_suffix();
      // Mix random places with runs at the front, the back and one gap, the
      // cases that make keys grow.
      size_t at;
      switch (round % 4) {
        case 0:
          at = std::uniform_int_distribution<size_t>(0, keys.size())(rng);
          break;
        case 1:
          at = 0;
          break;
        case 2:
          at = keys.size();
          break;
        default:
          at = keys.size() > 1 ? 1 : 0;
          break;
      }
      std::string key;
      if (at == 0)
        key = miscutil::OrderKeyBefore(keys[0], suffix) + suffix;
      else if (at == keys.size())
        key = miscutil::OrderKeyAfter(keys.back(), suffix) + suffix;
      else
        key = miscutil::OrderKeyBetween(keys[at - 1], keys[at], suffix) + suffix;
      if (at > 0) {
        ASSERT_TRUE(Less(keys[at - 1], key)) << "round " << round << " step " << step;
      }
      if (at < keys.size()) {
        ASSERT_TRUE(Less(key, keys[at])) << "round " << round << " step " << step;
      }
      keys.insert(keys.begin() + static_cast<ptrdiff_t>(at), key);
    }
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      const std::string a = miscutil::CompressOrderKey(keys[i]);
      const std::string b = miscutil::CompressOrderKey(keys[i + 1]);
      ASSERT_TRUE(Less(a, b)) << "compressed order, round " << round << " at " << i;
      ASSERT_EQ(keys[i], miscutil::ExpandOrderKey(a));
      ASSERT_EQ(a, miscutil::DecodeOrderKey(Encode(a)).key);
    }
  }
}

}  // namespace
