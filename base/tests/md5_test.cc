/*
 * Checks MD5 through one-shot hashing of strings, the incremental MD5Context and hashing a file by
 * its wide path. The RFC vectors pin the one-shot result, which then serves as the reference for
 * data fed in two pieces. A context gives its digest only once Finalize has followed the updates.
 */
#include "base/md5.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gtest/gtest.h"

namespace {

struct Vector {
  const char* message;
  const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// Because 31 is odd, the bytes (7, 38, 69, ...) take all 256 values before repeating, so
// neighbouring 64-byte blocks differ and swapping two would change the digest.
std::string Pattern(size_t n) {
  std::string data(n, '\0');
  for (size_t i = 0; i < n; ++i)
    data[i] = static_cast<char>((i * 31 + 7) & 0xFF);
  return data;
}

TEST(Md5Test, Rfc1321Vectors) {
  for (const Vector& v : kRfc1321) {
    SCOPED_TRACE(v.message);
    EXPECT_EQ(v.digest, AUtil::Md5Hex(v.message));
  }
}

TEST(Md5Test, PiecewiseUpdatesMatchOneShot) {
  // Every split point around the 64-byte block and the 56-byte padding edge.
  const std::string data = Pattern(200);
  // Padding needs one byte plus an eight-byte length: 55 bytes still fit one block, 56 need a
  // second, and 119 and 120 repeat that edge one block later.
  for (size_t total : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 200u}) {
    const std::string whole = AUtil::Md5Hex(data.substr(0, total));
    for (size_t split = 0; split <= total; ++split) {
      MD5Context md5;
      md5.Update(data.data(), split);
      md5.Update(data.data() + split, total - split);
      md5.Finalize();
      ASSERT_EQ(whole, md5.HexDigest()) << total << " split at " << split;
    }
  }
  EXPECT_EQ("7707d6ae4e027c70eea2a935c2296f21", AUtil::Md5Hex(std::string(1000000, 'a')));
}

TEST(Md5Test, DigestOnlyAfterFinalize) {
  MD5Context md5;
  md5.Update("abc", 3);
  EXPECT_EQ("", md5.HexDigest());
  md5.Finalize();
  EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", md5.HexDigest());
  md5.Finalize();  // A second Finalize changes nothing.
  // Data added after Finalize must not reach the digest.
  md5.Update("x", 1);
  EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", md5.HexDigest());
  EXPECT_EQ(0x90, md5.Digest()[0]);
}

TEST(Md5Test, FileDigest) {
  std::string pattern = (std::filesystem::temp_directory_path() / "md5_test.XXXXXX").string();
  const std::string dir = mkdtemp(pattern.data());
  const std::string path = dir + "/data.bin";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // hashed.
  std::ofstream(path, std::ios::binary) << Pattern(1000003);
  const std::wstring wide(path.begin(), path.end());
  EXPECT_EQ("a64b1b3256fcffbcf7e81559b180d6dd", miscutil::FileMd5Hex(wide));
  std::ofstream(dir + "/empty", std::ios::binary).flush();
  // The backslash has to work as a separator here. An empty file gives the digest of zero bytes,
  // while a missing one gives an empty string.
  EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e",
            miscutil::FileMd5Hex(std::wstring(dir.begin(), dir.end()) + L"\\empty"));
  EXPECT_EQ("", miscutil::FileMd5Hex(std::wstring(dir.begin(), dir.end()) + L"/missing"));
  // A folder cannot be read as a file.
  EXPECT_EQ("", miscutil::FileMd5Hex(std::wstring(dir.begin(), dir.end())));
  std::filesystem::remove_all(dir);
}

}  // namespace
