/*
 * Checks several Base64 coders that share an alphabet but differ in strictness, so each test pins
 * down which inputs a given decoder accepts. The strict miscutil functions take whole padded
 * groups and nothing else, the AUtil byte decoder skips noise and reports sizes, and CBase64Coding
 * reads up to a closing "=" that its encoder also adds. Output variables often start with junk
 * text or a fill byte, which shows whether a call replaced, cleared or left them. The last test
 * covers hex and URL escaping.
 */
#include "base/base64.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

TEST(Base64Test, EncodeTable) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  // The byte strings carry their length, so the case that starts with a NUL keeps its three bytes:
  // 00 FB FF splits into the 6-bit values 0, 15, 47, 63 and gives "APv/".
  const Case kCases[] = {
      {"", ""},        {"a", "YQ=="},        {"ab", "YWI="},
      {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {std::string("\0\xFB\xFF", 3), "APv/"}};
  for (const Case& c : kCases) {
    std::string out = "junk";
    EXPECT_TRUE(miscutil::Base64Encode(c.bytes.data(), c.bytes.size(), &out));
    EXPECT_EQ(c.text, out);
    EXPECT_TRUE(miscutil::Base64EncodeString(c.bytes, &out));
    EXPECT_EQ(c.text, out);
  }
}

// Malformed text used to give unspecified bytes; it now gives nothing.
TEST(Base64Test, DecodeGivesExactBytesOrNothing) {
  struct Case {
    std::string text;
    bool ok;
    std::string bytes;
  };
  const Case kCases[] = {
      {"YQ==", true, "a"},  // One byte, not three.
      {"YWI=", true, "ab"},
      {"YWJj", true, "abc"},
      {"", true, ""},
      {"YQ=", false, ""},
      {"YQ", false, ""},
      {"Y", false, ""},
      {"YQ=A", false, ""},
      {"Y===", false, ""},
      {"YW\nJj", false, ""},
      {"YW*j", false, ""},
      {std::string("YW\0j", 4), false, ""},
      {"YWJjYQ==YWJj", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string out = "junk";
    EXPECT_EQ(c.ok, miscutil::Base64Decode(c.text.data(), c.text.size(), &out));
    // A refused text expects empty bytes, so this also proves that a failed decode clears the old
    // "junk".
    EXPECT_EQ(c.bytes, out);
  }
}

TEST(Base64Test, DecodeNeverReadsPastLength) {
  // The decoder gets a heap buffer of exactly the stated length; a read past
  // it shows under the address sanitizer.
  for (const char* text : {"YQ", "YQ=", "Y", "YWJjY", "=", "=="}) {
    const size_t n = std::strlen(text);
    auto exact = std::make_unique<char[]>(n);
    std::memcpy(exact.get(), text, n);
    std::string out = "junk";
    EXPECT_FALSE(miscutil::Base64Decode(exact.get(), n, &out)) << text;
    EXPECT_EQ("", out);
  }
  std::string out;
  // A null pointer is refused when the length is not zero, and accepted as empty input when it is.
  EXPECT_FALSE(miscutil::Base64Decode(nullptr, 4, &out));
  EXPECT_TRUE(miscutil::Base64Decode(nullptr, 0, &out));
}

TEST(Base64Test, DecodeStringUsesStrictDecoder) {
  std::string out = "keep";
  EXPECT_TRUE(miscutil::Base64DecodeString("YWJj", &out));
  EXPECT_EQ("abc", out);
  out = "keep";
  EXPECT_FALSE(miscutil::Base64DecodeString("YW=j", &out));
  // Unlike Base64Decode, this wrapper leaves the caller's string as it was when decoding fails.
  EXPECT_EQ("keep", out);
}

TEST(Base64Test, TolerantDecoderSkipsNoise) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const Case kCases[] = {
      {"YW\r\nJj", "abc"},  // A line break inside a group.
      {"YQ==", "a"},
      {"YQ", "a"},
      {"YWJ", "ab"},
      {"Y", ""},
      {std::string("\0YWJj", 5), ""},  // NUL at the start of a group ends the input.
      {std::string("YWJj\0YWJj", 9), "abc"},
      {"YW*J-j", "abc"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    size_t count = 0;
    // With no buffer the call returns false but still stores the decoded size, so a caller that
    // asks for the size first must not take this false for bad input.
    EXPECT_FALSE(AUtil::Base64DecodeBytes(c.text.data(), c.text.size(), nullptr, &count));
    EXPECT_EQ(c.bytes.size(), count);
    unsigned char buffer[16];
    std::memset(buffer, 0xEE, sizeof(buffer));
    count = sizeof(buffer);
    EXPECT_TRUE(AUtil::Base64DecodeBytes(c.text.data(), c.text.size(), buffer, &count));
    ASSERT_EQ(c.bytes.size(), count);
    EXPECT_EQ(c.bytes, std::string(reinterpret_cast<char*>(buffer), count));
    // The fill byte right after the output must survive; the longest case gives 3 bytes, so the
    // index stays inside the 16-byte buffer.
    EXPECT_EQ(0xEE, buffer[count]);
  }
}

TEST(Base64Test, TolerantDecoderStopsWritingWhenFull) {
  const std::string text = "YWJjZGVm";  // "abcdef"
  unsigned char buffer[8];
  std::memset(buffer, 0xEE, sizeof(buffer));
  // Room for 4 bytes holds the first group of 3 but not the second, which would need 6 in total.
  size_t count = 4;
  EXPECT_FALSE(AUtil::Base64DecodeBytes(text.data(), text.size(), buffer, &count));
  EXPECT_EQ(6u, count);  // Counting goes on.
  EXPECT_EQ("abc", std::string(reinterpret_cast<char*>(buffer), 3));
  EXPECT_EQ(0xEE, buffer[3]);  // The group that did not fit is not written.
  EXPECT_FALSE(AUtil::Base64DecodeBytes(nullptr, 4, buffer, &count));
  EXPECT_FALSE(AUtil::Base64DecodeBytes(text.data(), text.size(), buffer, nullptr));
}

TEST(Base64Test, DecodeGbkPadsToBlockSize) {
  std::string bytes = "0123456789abc";  // 13 bytes.
  std::string text;
  ASSERT_TRUE(miscutil::Base64Encode(bytes.data(), bytes.size(), &text));
  std::unique_ptr<unsigned char[]> out;
  size_t size = 99;
  // The 13 bytes are rounded up to the next multiple of 8, here 16, with zeros after the data. The
  // loop below goes on to index 16, so the buffer must hold one zero byte past the reported size.
  ASSERT_TRUE(AUtil::Base64DecodeGbk(std::wstring(text.begin(), text.end()), &out, &size));
  EXPECT_EQ(16u, size);
  EXPECT_EQ(bytes, std::string(reinterpret_cast<char*>(out.get()), 13));
  for (size_t i = 13; i <= 16; ++i)
    EXPECT_EQ(0, out[i]) << i;

  ASSERT_TRUE(AUtil::Base64DecodeGbk(L"MDEyMzQ1Njc=", &out, &size));  // 8 bytes stay 8.
  EXPECT_EQ(8u, size);
  EXPECT_EQ(0, out[8]);
}

TEST(Base64Test, CodingClassEncodesWithBreaksAndClosingFill) {
  miscutil::CBase64Coding coding;
  std::wstring text;
  EXPECT_TRUE(coding.Encode(std::string_view("abc"), &text));
  // Three bytes fill a group without padding, so the encoder appends one "=" as an end mark; "ab"
  // below already ends in its own padding and gets no second one.
  EXPECT_EQ(L"YWJj=", text);
  EXPECT_TRUE(coding.Encode(std::string_view(""), &text));
  EXPECT_EQ(L"=", text);
  EXPECT_TRUE(coding.Encode(std::string_view("ab"), &text));
  EXPECT_EQ(L"YWI=", text);

  // 54 bytes make 72 characters, after which the wide form adds a line break and then the end
  // mark: 72 + 2 + 1 = 75. The narrow form gives 72 + 1 = 73.
  const std::string bytes54(54, 'x');
  EXPECT_TRUE(coding.Encode(std::string_view(bytes54), &text));
  ASSERT_EQ(75u, text.size());
  EXPECT_EQ(L"\r\n=", text.substr(72));

  std::string narrow;
  EXPECT_TRUE(coding.Encode(bytes54, &narrow));  // No line breaks here.
  EXPECT_EQ(73u, narrow.size());
  EXPECT_EQ('=', narrow.back());
}

TEST(Base64Test, CodingClassDecoders) {
  miscutil::CBase64Coding coding;
  struct Case {
    std::string text;
    bool ok;
    std::string bytes;
  };
  const Case kCases[] = {
      {"YWJj=", true, "abc"},
      {"YW Jj\r\n=", true, "abc"},
      {"YQ==", true, "a"},
      {"YWI=", true, "ab"},
      {"YWJj=garbage", true, "abc"},  // Stops at the first "=".
      {"=", true, ""},
      {"YWJj", false, ""},  // Ends after a group without "=".
      {"YWJ", false, ""},   // Ends inside a group.
      {"YW*j=", false, ""},
      {"", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string out;
    EXPECT_EQ(c.ok, coding.Decode(c.text, &out));
    if (c.ok) {
      EXPECT_EQ(c.bytes, out);
    }
    std::vector<uint8_t> bytes;
    EXPECT_EQ(c.ok, coding.Decode(std::wstring(c.text.begin(), c.text.end()), &bytes));
    EXPECT_EQ(c.ok, coding.Decode(std::vector<uint8_t>(c.text.begin(), c.text.end()), &bytes));
  }
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(coding.Decode(std::wstring(L"YW平j="), &bytes));
  // Round trip through the byte-buffer forms.
  std::vector<uint8_t> raw = {0, 1, 2, 250, 251, 252, 253};
  std::vector<uint8_t> encoded, decoded;
  EXPECT_TRUE(coding.Encode(raw, &encoded));
  EXPECT_TRUE(coding.Decode(encoded, &decoded));
  EXPECT_EQ(raw, decoded);
}

TEST(Base64Test, HexAndUrlEncoding) {
  const unsigned char bytes[] = {0x00, 0x1F, 0xA0, 0xFF};
  // Four bytes need 8 digits and a terminator; filling the buffer with 'x' first shows that the
  // terminator is really written.
  char narrow[9];
  std::memset(narrow, 'x', sizeof(narrow));
  miscutil::BytesToHexUpper(narrow, bytes, 4);
  EXPECT_STREQ("001FA0FF", narrow);
  wchar_t wide[9];
  miscutil::BytesToHexUpper(wide, bytes, 4);
  EXPECT_STREQ(L"001FA0FF", wide);

  // The two encoders differ on a space: AUtil writes "+" and miscutil writes "%20".
  EXPECT_EQ("a+b%26c", AUtil::UrlEncode("a b&c"));
  EXPECT_EQ("a%20b%26c", miscutil::UrlEncodeA("a b&c"));
  EXPECT_EQ("Az09-_.~%2F%3F%3D%25", AUtil::UrlEncode("Az09-_.~/?=%"));
  EXPECT_EQ("%D6%D0", miscutil::UrlEncodeA("\xD6\xD0"));
}

}  // namespace
