/*
 * Round-trips text through the LZMA SDK encoder and DecodeLzmaBuffer, then checks what the decoder
 * refuses. Encode builds the packed input from Sample's text or a run of zeros, and the tests pass
 * it on whole, cut short or altered. Failed decodes must return false and, where checked, leave
 * the output vector empty.
 */
#include "base/lzma_decoder.h"

#include <string>
#include <vector>

#include <lzma/LzmaEnc.h>

#include "gtest/gtest.h"

namespace zip {
namespace {

void* Alloc(void*, size_t size) {
  return malloc(size);
}
void Free(void*, void* p) {
  free(p);
}
ISzAlloc g_alloc = {Alloc, Free};

// 5 bytes of properties followed by the stream, as the data files carry it.
std::vector<uint8_t> Encode(const std::string& text, bool end_mark) {
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.dictSize = 1 << 16;
  std::vector<uint8_t> out(text.size() + text.size() / 2 + 1024);
  // LzmaEncode reads the room available from out_len and writes back the bytes used, so the five
  // property bytes in front are left out: 5000 bytes of text give a buffer of 8524 and an out_len
  // of 8519.
  SizeT out_len = out.size() - LZMA_PROPS_SIZE;
  SizeT props_len = LZMA_PROPS_SIZE;
  SRes res = LzmaEncode(out.data() + LZMA_PROPS_SIZE, &out_len,
                        reinterpret_cast<const Byte*>(text.data()), text.size(), &props, out.data(),
                        &props_len, end_mark ? 1 : 0, nullptr, &g_alloc, &g_alloc);
  EXPECT_EQ(SZ_OK, res);
  out.resize(LZMA_PROPS_SIZE + out_len);
  return out;
}

std::string Sample(size_t n) {
  std::string s;
  for (size_t i = 0; s.size() < n; ++i)
    s += "000001 平安银行 " + std::to_string(i * 7919 % 10007) + "\n";
  s.resize(n);
  return s;
}

TEST(LzmaDecoderTest, StreamWithEndMarkerDecodesWhateverTheStartSize) {
  const std::string text = Sample(300000);
  std::vector<uint8_t> packed = Encode(text, true);
  ASSERT_LT(packed.size(), text.size() / 4);  // Output has to grow many times.
  // The size on entry must not affect the result: 900000 bytes have to shrink to 300000, and
  // leftover 0xAA bytes would break the comparison.
  for (size_t start : {size_t{0}, size_t{1}, text.size(), text.size() * 3}) {
    SCOPED_TRACE(start);
    std::vector<uint8_t> out(start, 0xAA);
    ASSERT_TRUE(DecodeLzmaBuffer(packed.data(), packed.size(), &out));
    EXPECT_EQ(text, std::string(out.begin(), out.end()));
  }
}

TEST(LzmaDecoderTest, StreamWithoutEndMarkerFails) {
  std::vector<uint8_t> packed = Encode(Sample(5000), false);
  std::vector<uint8_t> out(10);
  EXPECT_FALSE(DecodeLzmaBuffer(packed.data(), packed.size(), &out));
  EXPECT_TRUE(out.empty());
}

// Output doubling used to be unbounded.
TEST(LzmaDecoderTest, OutputBeyondTheCapFails) {
  std::string zeros(1 << 20, '\0');
  std::vector<uint8_t> packed = Encode(zeros, true);
  std::vector<uint8_t> out;
  EXPECT_FALSE(DecodeLzmaBuffer(packed.data(), packed.size(), &out, 1 << 16));
  EXPECT_TRUE(out.empty());
  // The cap is inclusive: 1048576 bytes of output pass under a cap of exactly that size.
  EXPECT_TRUE(DecodeLzmaBuffer(packed.data(), packed.size(), &out, 1 << 20));
  EXPECT_EQ(zeros.size(), out.size());
}

TEST(LzmaDecoderTest, BadInputFails) {
  std::vector<uint8_t> packed = Encode(Sample(20000), true);
  std::vector<uint8_t> out;
  EXPECT_FALSE(DecodeLzmaBuffer(nullptr, 10, &out));
  EXPECT_FALSE(DecodeLzmaBuffer(packed.data(), 0, &out));
  EXPECT_FALSE(DecodeLzmaBuffer(packed.data(), 5, &out));                  // Properties only.
  EXPECT_FALSE(DecodeLzmaBuffer(packed.data(), packed.size() / 2, &out));  // Ends early.
  EXPECT_TRUE(out.empty());
  std::vector<uint8_t> bad_props = packed;
  // This byte holds (pb * 5 + lp) * 9 + lc, at most 224, so 255 matches no setting.
  bad_props[0] = 0xFF;  // lc/lp/pb out of range.
  EXPECT_FALSE(DecodeLzmaBuffer(bad_props.data(), bad_props.size(), &out));
  // Flipped bytes in the stream never crash and never pass for the data.
  for (size_t at = 10; at < packed.size(); at += packed.size() / 7) {
    std::vector<uint8_t> broken = packed;
    broken[at] ^= 0x5A;
    std::vector<uint8_t> got;
    // Raw LZMA carries no checksum, so a damaged stream may still decode; the test fails only if
    // the original text comes out.
    if (DecodeLzmaBuffer(broken.data(), broken.size(), &got)) {
      EXPECT_NE(Sample(20000), std::string(got.begin(), got.end())) << at;
    }
  }
}

}  // namespace
}  // namespace zip
