/*
 * Pins the bytes of cache files and checks how the reader treats good, old and damaged ones. A
 * file starts with a 12-byte head of length, mark and CRC-32, and the payload follows; the earlier
 * form has an 8-byte head without a CRC and is rewritten on a successful read. Tests that touch
 * the disk create a StoreDirs first and work in its cache folder. The rest cover compressed
 * doubles, capped gzip unpacking and the earnings text, all in memory.
 */
#include "app/store/cache_file.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>

#include "app/store/store_records.h"
#include "app/store/tests/store_test_util.h"
#include "datacenter/market_records.h"
#include "platform/sysapi/files.h"
#include "qnet/tbc_output_stream.h"

namespace data_center {
namespace {

namespace fs = std::filesystem;

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    // The loop variable must be unsigned: 0xA2 then gives indexes 10 and 2, "A2", while a negative
    // signed char would shift to an index below zero.
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string FileBytes(const fs::path& path) {
  std::string bytes;  // Empty when the file cannot be read.
  return sysapi::ReadFileToString(path.string(), &bytes) ? bytes : std::string();
}

TEST(CacheFileTest, BaseInfoListFileHasGoldenBytes) {
  StoreDirs dirs;
  BaseInfoFile file;
  BaseInfoRecord r;
  r.market = 1;
  r.code = "600000";
  r.baseValues13[3] = 11.5;  // tag 16
  r.baseValues13[4] = 9.5;   // tag 17
  file.baseInfos.push_back(r);
  // Entries of baseValues13 that were not set leave no bytes, so the payload is 35 bytes, the 0x23
  // expected in the head below.
  std::string payload = EncodeFileRecord(file);
  // list at tag 1, count 1, struct at tag 0: market (char form), code, two
  // plain doubles at tags 16 and 17 (two-byte heads), struct end.
  EXPECT_EQ(
      "19"
      "0001"
      "0A"
      "1001"
      "2606363030303030"
      "F5104027000000000000"
      "F5114023000000000000"
      "0B",
      Hex(payload));
  std::wstring path = dirs.cache() + L"baseinfo";
  ASSERT_TRUE(WriteCacheFile(path, payload.data(), payload.size()));
  std::string on_disk = FileBytes(dirs.cache_path() / "baseinfo");
  // Length 0x23, the mark "VC32", the payload's CRC-32, the payload.
  char crc[4];
  const uint32_t sum = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(payload.data()), static_cast<uInt>(payload.size())));
  // The low byte goes first, as in the length field: a sum of 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i)
    crc[i] = static_cast<char>(sum >> (8 * i));
  EXPECT_EQ(
      "23000000"
      "56433332" +
          Hex(std::string(crc, 4)) + Hex(payload),
      Hex(on_disk));

  std::vector<char> read;
  ASSERT_TRUE(ReadFileData(path, &read));
  BaseInfoFile back;
  std::string error;
  ASSERT_TRUE(DecodeFileRecord(read, &back, &error)) << error;
  EXPECT_EQ(file, back);
}

TEST(CacheFileTest, EmptyListGivesZeroByteFileThatReadsAsUnreadable) {
  StoreDirs dirs;
  std::string payload = EncodeFileRecord(MoneyFlowFile());
  EXPECT_TRUE(payload.empty());
  std::wstring path = dirs.cache() + L"mflow";
  ASSERT_TRUE(WriteCacheFile(path, payload.data(), payload.size()));
  // An empty payload gets no head at all, so the reader has no length to check and returns false,
  // just as it does for a missing file.
  EXPECT_EQ(0u, fs::file_size(dirs.cache_path() / "mflow"));
  std::vector<char> read;
  EXPECT_FALSE(ReadFileData(path, &read));
}

TEST(CacheFileTest, ReaderRejectsShortFilesAndIgnoresTrailingBytes) {
  StoreDirs dirs;
  struct Case {
    const char* label;
    std::string bytes;
    bool ok;
    std::string payload;
  };
  // The literals hold zero bytes, so each string is built with its size; without it the text would
  // end at the first zero. "Length beyond end" claims 5 bytes where 4 follow.
  const Case kCases[] = {
      {"7 bytes", std::string(7, '\0'), false, ""},
      {"length beyond end", std::string("\x05\0\0\0\0\0\0\0abcd", 12), false, ""},
      {"negative length", std::string("\xff\xff\xff\xff\xff\xff\xff\xff", 8), false, ""},
      {"exact", std::string("\x02\0\0\0\0\0\0\0ab", 10), true, "ab"},
      {"trailing", std::string("\x02\0\0\0\0\0\0\0abcd", 12), true, "ab"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // Fresh bytes go in for each case, because a successful read may rewrite a file of the earlier
    // form.
    WriteBytes(dirs.cache_path() / "f", c.bytes);
    std::vector<char> payload = {'x'};
    EXPECT_EQ(c.ok, ReadFileData(dirs.cache() + L"f", &payload));
    if (c.ok) {
      EXPECT_EQ(c.payload, std::string(payload.begin(), payload.end()));
    }
  }
  std::vector<char> payload;
  EXPECT_FALSE(ReadFileData(dirs.cache() + L"missing", &payload));
}

// Flipped bytes inside values used to decode and be used: the CRC-32 in the head refuses
// them, and every kind of damage says what it is.
TEST(CacheFileTest, DamagedFilesAreRefusedWithTheirReason) {
  StoreDirs dirs;
  const std::wstring path = dirs.cache() + L"f";
  const std::string payload = "some table bytes";
  ASSERT_TRUE(WriteCacheFile(path, payload.data(), payload.size()));
  const std::string good = FileBytes(dirs.cache_path() / "f");
  // Offsets used below: 0 to 3 length, 4 to 7 mark, 8 to 11 CRC, payload from 12.
  ASSERT_EQ(12 + payload.size(), good.size());
  struct Case {
    const char* label;
    std::string bytes;
    const char* reason;
  };
  std::string flipped = good;
  // Offset 15 is payload byte 3, so "some" becomes "somd" while the length and the stored CRC stay
  // the same.
  flipped[15] ^= 0x01;
  std::string bad_crc = good;
  bad_crc[9] ^= 0x40;
  std::string bad_length = good;
  // The low length byte goes from 16 to 127, far more than the payload that follows.
  bad_length[0] = '\x7f';
  std::string bad_mark = good;
  bad_mark[5] = 'X';
  const Case kCases[] = {
      {"empty", "", "empty"},
      {"cut in the head", good.substr(0, 10), "cut: shorter than its length"},
      {"cut in the payload", good.substr(0, good.size() - 3), "cut: shorter than its length"},
      {"flipped payload byte", flipped, "CRC-32 mismatch"},
      {"flipped CRC byte", bad_crc, "CRC-32 mismatch"},
      {"length beyond the end", bad_length, "cut: shorter than its length"},
      {"unknown mark", bad_mark, "bad length"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    WriteBytes(dirs.cache_path() / "f", c.bytes);
    std::vector<char> read = {'x'};
    std::string reason;
    EXPECT_FALSE(ReadFileData(path, &read, &reason));
    EXPECT_EQ(c.reason, reason);
    // A refused read must leave the caller's buffer alone, not clear it or fill it in part.
    EXPECT_EQ(std::vector<char>{'x'}, read);
  }
}

// Files written before the CRC was added read as they did and are rewritten with it.
TEST(CacheFileTest, FilesOfTheEarlierFormAreReadAndRewritten) {
  StoreDirs dirs;
  WriteBytes(dirs.cache_path() / "old", std::string("\x03\0\0\0\0\0\0\0abcXYZ", 14));
  std::vector<char> read;
  ASSERT_TRUE(ReadFileData(dirs.cache() + L"old", &read));
  EXPECT_EQ("abc", std::string(read.begin(), read.end()));
  const std::string now = FileBytes(dirs.cache_path() / "old");
  // 12 bytes of head plus "abc": the rewrite keeps only the 3 bytes the old length covers and
  // drops "XYZ".
  ASSERT_EQ(15u, now.size());
  EXPECT_EQ(
      "03000000"
      "56433332",
      Hex(now.substr(0, 8)));
  read.clear();
  ASSERT_TRUE(ReadFileData(dirs.cache() + L"old", &read));
  EXPECT_EQ("abc", std::string(read.begin(), read.end()));
}

TEST(CacheFileTest, CompressedDoublesHaveGoldenBytes) {
  struct Case {
    const char* label;
    int8_t precision;
    double value;
    uint8_t tag;
    const char* hex;
  };
  // The value is scaled by ten to the precision and rounded. After the head, one byte holds the
  // precision in its high half and the number of value bytes in its low half: 1.5 at precision 1
  // is 15, so 11 0F; 3276.8 is 32768 and takes four bytes; zero takes none. -1.234 at precision 2
  // is -123, or 85. Tag 20 needs a head byte of its own, 14.
  const Case kCases[] = {
      {"zero", 2, 0.0, 1, "1E20"},
      {"one byte", 1, 1.5, 1, "1E110F"},
      {"four bytes", 1, 3276.8, 1, "1E1400008000"},
      {"eight bytes", 2, 300000000.0, 1, "1E2800000006FC23AC00"},
      {"tag 20", 2, 0.0, 20, "FE1420"},
      {"negative", 2, -1.234, 1, "1E2185"},
      // Half away from zero: -2.5 tenths is stored as -3, not -2.
      {"negative half", 1, -0.25, 1, "1E11FD"},
      {"negative above half", 2, -1.236, 1, "1E2184"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    qnet::TbcOutputStream os;
    qnet::TbcOutputStream::PrecisionScope scope(os, c.precision);
    os.WriteDouble(c.value, c.tag);
    EXPECT_EQ(c.hex, Hex(os.ToString()));
  }
}

// A write that fails at any step used to leave a truncated table behind.
TEST(CacheFileTest, FailedWriteAtAnyStepKeepsThePreviousFile) {
  StoreDirs dirs;
  std::wstring path = dirs.cache() + L"caiwu";
  const std::string old_payload = "old-content";
  ASSERT_TRUE(WriteCacheFile(path, old_payload.data(), old_payload.size()));
  const std::string new_payload(100000, 'n');
  int n = 1;
  for (;; ++n) {
    // Each round moves the fault one step further, until it lies past the last step and the write
    // succeeds.
    internal::SetWriteFaultForTesting(n);
    bool ok = WriteCacheFile(path, new_payload.data(), new_payload.size());
    // Switched off before the read back, so that the check itself cannot meet the fault.
    internal::SetWriteFaultForTesting(0);
    std::vector<char> read;
    ASSERT_TRUE(ReadFileData(path, &read)) << "step " << n;
    std::string content(read.begin(), read.end());
    if (ok) {
      EXPECT_EQ(new_payload, content);
      break;
    }
    EXPECT_EQ(old_payload, content) << "step " << n;
    // Ends the test if the write never succeeds, since the loop has no other bound.
    ASSERT_LT(n, 100);
  }
  EXPECT_GE(n, 3);  // write, flush and rename can each fail
  for (const auto& entry : fs::directory_iterator(dirs.cache_path()))
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp"));
}

TEST(CacheFileTest, GunzipCapsTheDecompressedSize) {
  std::string big(1 << 20, 'a');
  std::vector<char> packed = GzipBytes(big);
  std::vector<char> out = {'x'};
  // The data unpacks to 1048576 bytes against a cap of 1000; the call fails and |out| keeps its
  // single byte.
  EXPECT_FALSE(GunzipBytes(packed.data(), packed.size(), 1000, &out));
  EXPECT_EQ(1u, out.size());
  ASSERT_TRUE(GunzipBytes(packed.data(), packed.size(), 2 << 20, &out));
  EXPECT_EQ(big.size(), out.size());
  // Cut short or not gzip at all.
  EXPECT_FALSE(GunzipBytes(packed.data(), packed.size() / 2, 2 << 20, &out));
  EXPECT_FALSE(GunzipBytes("plain", 5, 100, &out));
  // Two members back to back.
  std::vector<char> two = GzipBytes("ab");
  std::vector<char> second = GzipBytes("cd");
  two.insert(two.end(), second.begin(), second.end());
  // A reader that stopped at the end of the first gzip member would return just "ab".
  ASSERT_TRUE(GunzipBytes(two.data(), two.size(), 100, &out));
  EXPECT_EQ("abcd", std::string(out.begin(), out.end()));
}

TEST(CacheFileTest, EpsTextCarriesTheReportPeriodMark) {
  struct Case {
    double total_shares;
    double eps;
    int64_t period;
    const char* text;
  };
  // No shares gives an empty text whatever the other values are. Otherwise the value has two
  // decimals, 0.456 as 0.46, and periods 3, 6, 9 and 12 add a two-byte mark whose last byte rises
  // by one each time; period 5 adds none.
  const Case kCases[] = {
      {0, 0.456, 6, ""},
      {1e9, 0.456, 6, "0.46\xA2\xDA"},
      {1e9, 1.0, 3, "1.00\xA2\xD9"},
      {1e9, 1.0, 9, "1.00\xA2\xDB"},
      {1e9, 1.0, 12, "1.00\xA2\xDC"},
      {1e9, 1.0, 5, "1.00"},
      {1e9, 1.0, (int64_t{1} << 32) + 12, "1.00\xA2\xDC"},  // low 32 bits only
  };
  for (const Case& c : kCases) {
    CWRecord r;
    r.values[FinanceRecord::kTotalShares] = c.total_shares;
    r.values[FinanceRecord::kEps] = c.eps;
    r.reportPeriod = c.period;
    EXPECT_EQ(c.text, MakeEpsText(r));
  }
}

}  // namespace
}  // namespace data_center
