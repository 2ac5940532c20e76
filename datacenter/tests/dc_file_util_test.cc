#include "datacenter/dc_file_util.h"

#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/miscutil_system.h"
#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"

namespace data_center {
namespace {

namespace fs = std::filesystem;

std::string Sample(size_t n) {
  std::string s;
  for (int i = 0; s.size() < n; ++i)
    s += "<stock code=\"" + std::to_string(600000 + i % 977) + "\" name=\"平安\"/>\n";
  s.resize(n);
  return s;
}

// |window_bits| 15 + 16 gives gzip, 15 zlib, -15 raw deflate.
std::string Compress(const std::string& data, int window_bits) {
  z_stream zs = {};
  EXPECT_EQ(Z_OK, deflateInit2(&zs, 6, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY));
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(Z_STREAM_END, deflate(&zs, Z_FINISH));
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

int32_t Inflate(const std::string& in, std::vector<unsigned char>* out, uint32_t* len) {
  return InflateBuffer(reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<uint32_t>(in.size()), out->data(), len);
}

TEST(InflateBufferTest, GzipZlibAndRawGiveTheSameOutput) {
  const std::string data = Sample(1 << 20);
  struct Case {
    const char* label;
    int window_bits;
  };
  const Case kCases[] = {{"gzip", 15 + 16}, {"zlib", 15}, {"raw", -15}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::string packed = Compress(data, c.window_bits);
    std::vector<unsigned char> out(data.size() + 100, 0xFF);
    uint32_t len = static_cast<uint32_t>(out.size());
    ASSERT_EQ(kInflateOk, Inflate(packed, &out, &len));
    ASSERT_EQ(data.size(), len);
    EXPECT_EQ(data, std::string(out.begin(), out.begin() + len));
    // Exactly the right size still reaches the end of the stream.
    std::vector<unsigned char> exact(data.size());
    len = static_cast<uint32_t>(exact.size());
    EXPECT_EQ(kInflateOk, Inflate(packed, &exact, &len));
    EXPECT_EQ(data.size(), len);
    // Bytes after the end of the stream are ignored.
    len = static_cast<uint32_t>(out.size());
    EXPECT_EQ(kInflateOk, Inflate(packed + "trailing", &out, &len));
  }
  std::string empty = Compress("", 15 + 16);
  std::vector<unsigned char> out(16);
  uint32_t len = 16;
  EXPECT_EQ(kInflateOk, Inflate(empty, &out, &len));
  EXPECT_EQ(0u, len);
}

// The gzip file reader and InflateBuffer unpack a downloaded file alike.
TEST(InflateBufferTest, AgreesWithTheGzipFileReader) {
  fs::path dir = fs::temp_directory_path() / ("vska-dc-gz-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string data = Sample(300000);
  std::string packed = Compress(data, 15 + 16);
  std::ofstream(dir / "GlobalInfo.dat.gz", std::ios::binary) << packed;
  std::wstring out_path;
  int error = 0;
  ASSERT_TRUE(miscutil::GunzipFile(sysapi::Utf8ToWide((dir / "GlobalInfo.dat.gz").string()),
                                   &out_path, &error));
  std::string from_file;
  ASSERT_TRUE(ReadWholeFile(out_path.c_str(), &from_file));
  std::vector<unsigned char> out(data.size());
  uint32_t len = static_cast<uint32_t>(out.size());
  ASSERT_EQ(kInflateOk, Inflate(packed, &out, &len));
  EXPECT_EQ(from_file, std::string(out.begin(), out.begin() + len));
  EXPECT_EQ(data, from_file);
  fs::remove_all(dir);
}

// Used to report success when the output filled before the stream ended.
TEST(InflateBufferTest, OutputFullIsNotSuccess) {
  const std::string data = Sample(100000);
  std::string packed = Compress(data, 15);
  std::vector<unsigned char> out(data.size() - 1);
  uint32_t len = static_cast<uint32_t>(out.size());
  EXPECT_EQ(kInflateOutputFull, Inflate(packed, &out, &len));
  EXPECT_EQ(out.size(), len);
  EXPECT_EQ(data.substr(0, out.size()), std::string(out.begin(), out.end()));
}

TEST(InflateBufferTest, CorruptOrCutDataFailsAndKeepsTheLength) {
  const std::string data = Sample(50000);
  std::string packed = Compress(data, 15 + 16);
  std::vector<unsigned char> out(data.size() + 10);
  struct Case {
    const char* label;
    std::string input;
  };
  std::string flipped = packed;
  flipped[packed.size() / 2] ^= 0x55;
  std::string bad_trailer = packed;
  bad_trailer[packed.size() - 6] ^= 0x01;  // The CRC-32 of the gzip trailer.
  const Case kCases[] = {
      {"cut", packed.substr(0, packed.size() / 2)},  // Used to count as success.
      {"cut before trailer", packed.substr(0, packed.size() - 4)},
      {"flipped", flipped},
      {"bad trailer", bad_trailer},
      {"garbage", std::string(100, '\xFF')},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    uint32_t len = static_cast<uint32_t>(out.size());
    EXPECT_EQ(kInflateError, Inflate(c.input, &out, &len));
    EXPECT_EQ(out.size(), len);
  }
  uint32_t len = 10;
  EXPECT_EQ(kInflateError, InflateBuffer(nullptr, 0, out.data(), &len));
  EXPECT_EQ(kInflateError, InflateBuffer(reinterpret_cast<const unsigned char*>(packed.data()), 10,
                                         nullptr, &len));
}

class DcFileUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vska-dc-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    wdir_ = sysapi::Utf8ToWide(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::wstring wdir_;
};

// Used to report success after a read error.
TEST_F(DcFileUtilTest, ReadWholeFileReportsOpenAndReadErrors) {
  struct Case {
    const char* label;
    size_t size;
  };
  const Case kCases[] = {{"empty", 0}, {"one block", 4096}, {"two blocks", 8192}, {"odd", 10001}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::string bytes = Sample(c.size);
    std::ofstream(dir_ / "f.bin", std::ios::binary) << bytes;
    std::string got = "old";
    ASSERT_TRUE(ReadWholeFile((wdir_ + L"/f.bin").c_str(), &got));
    EXPECT_EQ(bytes, got);
  }
  std::string got = "old";
  EXPECT_FALSE(ReadWholeFile((wdir_ + L"/missing").c_str(), &got));
  EXPECT_EQ("old", got);
  EXPECT_FALSE(ReadWholeFile(wdir_.c_str(), &got));  // A folder opens but cannot be read.
  EXPECT_FALSE(ReadWholeFile(nullptr, &got));
}

TEST_F(DcFileUtilTest, CreateDirectoriesMakesEveryLevel) {
  EXPECT_FALSE(CreateDirectories(nullptr));
  EXPECT_TRUE(CreateDirectories((wdir_ + L"\\market\\sh").c_str()));
  EXPECT_TRUE(fs::is_directory(dir_ / "market/sh"));
  EXPECT_TRUE(CreateDirectories((wdir_ + L"/market/sh/").c_str()));  // All there already.
  // 259 characters with the added separator and the NUL do not fit.
  std::wstring longer = wdir_ + L"/" + std::wstring(259 - wdir_.size() - 1, L'x');
  ASSERT_EQ(259u, longer.size());
  EXPECT_FALSE(CreateDirectories(longer.c_str()));
  EXPECT_TRUE(fs::is_empty(dir_ / "market/sh"));
  std::wstring fits = longer.substr(0, 258);
  EXPECT_TRUE(CreateDirectories(fits.c_str()));
  std::ofstream(dir_ / "file") << "x";
  EXPECT_FALSE(CreateDirectories((wdir_ + L"/file/sub").c_str()));
}

TEST(DcTextUtilTest, SplitStringTable) {
  struct Case {
    const char* text;
    const char* delimiter;
    std::vector<std::string> pieces;
  };
  const Case kCases[] = {
      {"a,,b,", ",", {"a", "", "b"}},
      {"", ",", {}},
      {"abc", ",", {"abc"}},
      {",abc", ",", {"", "abc"}},
      {"a||b||", "||", {"a", "b"}},
      {"abc", "", {"abc"}},
      {"", "", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.delimiter);
    EXPECT_EQ(c.pieces, SplitString(c.text, c.delimiter));
  }
}

TEST(DcTextUtilTest, QuarterMarksAndAnsi) {
  struct Case {
    double value;
    int32_t period;
    std::wstring text;
  };
  const Case kCases[] = {
      {1.234, 3, L"1.23①"}, {-5.0, 6, L"-5.00②"}, {0.005, 9, L"0.01③"},
      {12, 12, L"12.00④"},  {7.5, 4, L"7.50"},    {1e19, 3, L""},  // Does not fit in 24 bytes.
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.period);
    std::string out = "old";
    FormatWithQuarterMark(&out, c.value, c.period);
    EXPECT_EQ(c.text, sysapi::GbkToWide(out));
  }
  EXPECT_EQ(sysapi::WideToGbk(L"平安银行"), Utf8ToAnsi("平安银行"));
  EXPECT_EQ(sysapi::WideToGbk(L"平安"), Utf8ToAnsi(std::string("平安\0银行", 13)));
}

}  // namespace
}  // namespace data_center
