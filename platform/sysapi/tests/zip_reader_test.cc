/*
 * Runs the zip reader, through its handle functions and through ZipReader itself, on fixture
 * archives and on archives put together in memory. Each test has its own temporary root folder,
 * and local time is set to UTC before an archive is read. The helpers open a fixture with that
 * root as base folder, extract its entries one by one and list what landed on disk, so tests can
 * compare result codes, bytes and the whole tree. A handle that Open returns is the test's to
 * close. The allocation test does its work only in address-sanitizer builds.
 */
#include "platform/sysapi/zip_reader.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "gtest/gtest.h"
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (its header is not installed with g++).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"

namespace zip {
namespace {

namespace fs = std::filesystem;

static_assert(!std::is_copy_constructible_v<ZipReader>);

std::wstring Fixture(const char* name) {
  return sysapi::Utf8ToWide(std::string(VSKA_SOURCE_DIR) + "/platform/sysapi/tests/data/zip/" +
                            name);
}

// A missing file and an empty one both give an empty string, so a test that expects an empty file
// must also look at Tree().
std::string ReadFile(const fs::path& path) {
  std::string bytes;  // Empty when the file cannot be read.
  return sysapi::ReadFileToString(path.string(), &bytes) ? bytes : std::string();
}

// Each line is 34 bytes long with its newline while the number has six digits, so 4000 lines give
// the 136000 bytes that the entry table expects.
std::string BigText(int lines) {
  std::string s;
  char buf[64];
  for (int i = 0; i < lines; ++i) {
    snprintf(buf, sizeof(buf), "line %06d of the deflated entry\n", i);
    s += buf;
  }
  return s;
}

// Turns a UTC calendar time into FILETIME units: Unix seconds times ten million for 100-nanosecond
// ticks, plus the ticks between 1601 and 1970.
uint64_t FileTimeOf(int y, int mo, int d, int h, int mi, int s) {
  struct tm tm = {};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return static_cast<uint64_t>(timegm(&tm)) * 10000000ULL + 116444736000000000ULL;
}

class ZipReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // DOS times are local; make local time UTC for exact expectations.
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the new TZ value; without it, conversions could go on using the
    // zone read earlier.
    tzset();
    std::string tmpl = (fs::temp_directory_path() / "vska-zip-XXXXXX").string();
    root_ = mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(root_); }

  // Returns null after a recorded failure instead of stopping the test, so callers assert on the
  // handle before they use it. Relative target names land below root_ because the base folder is
  // set here.
  HZIP Open(const char* fixture) {
    HZIP z = OpenZip(Fixture(fixture).c_str());
    EXPECT_NE(nullptr, z) << fixture;
    if (z != nullptr) {
      EXPECT_EQ(kZipOk, SetUnzipBaseDir(z, sysapi::Utf8ToWide(root_.string()).c_str()));
    }
    return z;
  }
  // Extracts every entry under its own name; returns the result codes.
  std::vector<ZRESULT> ExtractAll(HZIP z) {
    // Index -1 asks about the archive as a whole; the number of entries comes back in the index
    // field.
    ZipEntry count;
    EXPECT_EQ(kZipOk, GetZipItem(z, -1, &count));
    std::vector<ZRESULT> results;
    for (int i = 0; i < count.index; ++i) {
      ZipEntry e;
      // A failing entry does not end the loop. The results thus hold one code per entry in archive
      // order, and results[4] belongs to entry 4.
      ZRESULT r = GetZipItem(z, i, &e);
      results.push_back(r == kZipOk ? UnzipItem(z, i, e.name) : r);
    }
    return results;
  }
  // Names of every file and folder below the root, relative.
  std::vector<std::string> Tree() {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root_))
      names.push_back(fs::relative(e.path(), root_).string());
    // Directory iteration has no fixed order. Sorting goes by bytes, which puts the Chinese name
    // after the ASCII ones.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(ZipReaderTest, BasicArchiveListsAndExtracts) {
  HZIP z = Open("basic.zip");
  ASSERT_NE(nullptr, z);
  ZipEntry count;
  ASSERT_EQ(kZipOk, GetZipItem(z, -1, &count));
  EXPECT_EQ(7, count.index);
  EXPECT_EQ(L"", std::wstring(count.name));

  struct Case {
    int index;
    const wchar_t* name;
    uint32_t attributes;
    int32_t size;
  };
  const Case kCases[] = {
      {0, L"readme.txt", kZipAttrArchive, 12},
      {1, L"data/", kZipAttrArchive | kZipAttrDirectory, 0},
      {2, L"data/big.txt", kZipAttrArchive, 34 * 4000},
      {3, L"data/empty.txt", kZipAttrArchive, 0},
      {4, L"名字.txt", kZipAttrArchive, 13},
      {5, L"ut.txt", kZipAttrArchive, 2},
      {6, L"dos_ro.txt", kZipAttrArchive | kZipAttrReadOnly, 2},
  };
  // Visit out of order so that the walk restarts from the first entry.
  for (int pass : {1, 0}) {
    for (const Case& c : kCases) {
      // The first pass takes 1, 3, 5 and the second 0, 2, 4, 6. The step from 5 back to 0 forces
      // the restart, and the gaps make the walk pass over entries.
      if ((c.index % 2) != pass)
        continue;
      SCOPED_TRACE(c.index);
      ZipEntry e;
      ASSERT_EQ(kZipOk, GetZipItem(z, c.index, &e));
      EXPECT_EQ(c.index, e.index);
      EXPECT_EQ(c.name, std::wstring(e.name));
      EXPECT_EQ(c.attributes, e.attributes);
      EXPECT_EQ(c.size, e.uncompressed_size);
    }
  }
  ZipEntry e;
  // Valid indexes are 0 to 6, so 7 is the first one past the end; -2 shows that only -1 has a
  // special meaning among these negatives.
  EXPECT_EQ(kZipArgs, GetZipItem(z, 7, &e));
  EXPECT_EQ(kZipArgs, GetZipItem(z, -2, &e));

  EXPECT_EQ(std::vector<ZRESULT>(7, kZipOk), ExtractAll(z));
  EXPECT_EQ("stored text\n", ReadFile(root_ / "readme.txt"));
  EXPECT_EQ(BigText(4000), ReadFile(root_ / "data/big.txt"));
  EXPECT_EQ("", ReadFile(root_ / "data/empty.txt"));
  EXPECT_EQ("平安银行\n", ReadFile(root_ / "名字.txt"));
  EXPECT_EQ((std::vector<std::string>{"data", "data/big.txt", "data/empty.txt", "dos_ro.txt",
                                      "readme.txt", "ut.txt", "名字.txt"}),
            Tree());
  EXPECT_EQ(kZipOk, CloseZip(z));
}

TEST_F(ZipReaderTest, ArchiveInMemoryReadsLikeTheFile) {
  std::string bytes = ReadFile(sysapi::WideToUtf8(Fixture("stub.zip")));
  ASSERT_FALSE(bytes.empty());
  std::unique_ptr<ZipReader> zip = ZipReader::OpenFromMemory(bytes.data(), bytes.size());
  ASSERT_NE(nullptr, zip);
  // The copy is the reader's own: the caller's buffer may change.
  std::fill(bytes.begin(), bytes.end(), '\0');
  EXPECT_EQ(3, zip->entry_count());
  // Stays -1 if no entry has the name, and the assertion after the loop then stops the test before
  // the index is used.
  int big = -1;
  for (int i = 0; i < zip->entry_count(); ++i) {
    ZipEntry e;
    ASSERT_EQ(kZipOk, zip->GetEntry(i, &e));
    if (std::wstring(e.name) == L"data/big.txt")
      big = i;
  }
  ASSERT_GE(big, 0);
  std::string data;
  // Extraction to memory works before a root folder is set; the Extract call below comes after
  // SetRootFolder and uses the caller's file name, not the entry's.
  ASSERT_EQ(kZipOk, zip->ExtractToMemory(big, &data));
  EXPECT_EQ(BigText(4000), data);
  ASSERT_EQ(kZipOk, zip->SetRootFolder(sysapi::Utf8ToWide(root_.string())));
  ASSERT_EQ(kZipOk, zip->Extract(big, L"copy.txt"));
  EXPECT_EQ(BigText(4000), ReadFile(root_ / "copy.txt"));

  // Nothing, garbage and a cut archive are refused.
  EXPECT_EQ(nullptr, ZipReader::OpenFromMemory(nullptr, 10));
  EXPECT_EQ(nullptr, ZipReader::OpenFromMemory("x", 0));
  std::string junk(300, 'j');
  EXPECT_EQ(nullptr, ZipReader::OpenFromMemory(junk.data(), junk.size()));
  std::string whole = ReadFile(sysapi::WideToUtf8(Fixture("basic.zip")));
  // The fixture has no comment, so its end record is the last 22 bytes. Cutting ten of them leaves
  // no complete record to find.
  std::string cut = whole.substr(0, whole.size() - 10);
  EXPECT_EQ(nullptr, ZipReader::OpenFromMemory(cut.data(), cut.size()));
  // A central directory pointing past the bytes fails on reading, not crashing.
  std::string shifted = whole.substr(whole.size() / 2);
  std::unique_ptr<ZipReader> bad = ZipReader::OpenFromMemory(shifted.data(), shifted.size());
  // The second half still ends in the end record, so opening may succeed or fail. If it opens,
  // reading the first entry has to report an error.
  if (bad) {
    ZipEntry e;
    EXPECT_NE(kZipOk, bad->GetEntry(0, &e));
  }
}

TEST_F(ZipReaderTest, TimesComeFromDosFieldsOrTheUnixExtraBlock) {
  HZIP z = Open("basic.zip");
  ASSERT_NE(nullptr, z);
  ZipEntry e;
  ASSERT_EQ(kZipOk, GetZipItem(z, 0, &e));
  // DOS times count seconds in steps of two, hence the even 8. This entry has a single stamp,
  // which serves for all three times.
  uint64_t dos = FileTimeOf(2021, 3, 4, 5, 6, 8);
  EXPECT_EQ(dos, e.write_time);
  EXPECT_EQ(dos, e.access_time);
  EXPECT_EQ(dos, e.creation_time);
  ASSERT_EQ(kZipOk, GetZipItem(z, 5, &e));  // "UT" block with the write time only.
  EXPECT_EQ(1600000000ULL * 10000000ULL + 116444736000000000ULL, e.write_time);
  // The extra block replaces only the time it carries; the access time still comes from the DOS
  // field.
  EXPECT_EQ(dos, e.access_time);
  ASSERT_EQ(kZipOk, UnzipItem(z, 5, e.name));
  struct stat st;
  ASSERT_EQ(0, stat((root_ / "ut.txt").c_str(), &st));
  EXPECT_EQ(1600000000, st.st_mtime);
  // Read-only entries become read-only files.
  ASSERT_EQ(kZipOk, GetZipItem(z, 6, &e));
  ASSERT_EQ(kZipOk, UnzipItem(z, 6, e.name));
  ASSERT_EQ(0, stat((root_ / "dos_ro.txt").c_str(), &st));
  EXPECT_EQ(0444u, st.st_mode & 0777);
  CloseZip(z);
}

TEST_F(ZipReaderTest, StubInFrontIsSkipped) {
  HZIP z = Open("stub.zip");
  ASSERT_NE(nullptr, z);
  EXPECT_EQ(std::vector<ZRESULT>(3, kZipOk), ExtractAll(z));
  // Correct names would only prove that the directory was found. The unpacked bytes prove that the
  // start of the entry's data is right as well.
  EXPECT_EQ(BigText(4000), ReadFile(root_ / "data/big.txt"));
  CloseZip(z);
}

TEST_F(ZipReaderTest, TraversalNamesStayBelowTheRoot) {
  HZIP z = Open("traversal.zip");
  ASSERT_NE(nullptr, z);
  // The names as the reader reports them, already cleaned. Entry 0 keeps its backslash here, yet
  // lands on disk as x/a.txt. The folder ..foo stays, because only a component that is exactly two
  // dots is dropped.
  const wchar_t* kNames[] = {L"x\\a.txt", L"b.txt", L"c.txt", L"abs/d.txt", L"", L"x/..foo/f.txt"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ZipEntry e;
    ASSERT_EQ(kZipOk, GetZipItem(z, i, &e));
    EXPECT_EQ(kNames[i], std::wstring(e.name));
  }
  std::vector<ZRESULT> results = ExtractAll(z);
  EXPECT_EQ(kZipNoFile, results[4]);  // Nothing is left of "..\..\e\..".
  EXPECT_EQ((std::vector<std::string>{"abs", "abs/d.txt", "b.txt", "c.txt", "x", "x/..foo",
                                      "x/..foo/f.txt", "x/a.txt"}),
            Tree());
  // A file here would mean that a parent step in an entry name had been followed.
  EXPECT_FALSE(fs::exists(root_.parent_path() / "b.txt"));
  CloseZip(z);
}

TEST_F(ZipReaderTest, EncryptedEntriesUseTheEmptyPassword) {
  HZIP z = Open("encrypted.zip");
  ASSERT_NE(nullptr, z);
  EXPECT_EQ((std::vector<ZRESULT>{kZipOk, kZipOk, kZipOk, kZipPassword}), ExtractAll(z));
  EXPECT_EQ("secret stored\n", ReadFile(root_ / "stored.txt"));
  // The entry holds the first 5000 bytes of the text: 147 full lines make 4998, and two more bytes
  // follow.
  EXPECT_EQ(BigText(4000).substr(0, 5000), ReadFile(root_ / "deflated.txt"));
  EXPECT_EQ("with descriptor\n", ReadFile(root_ / "descriptor.txt"));
  // A wrong password must be noticed without leaving a file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(root_ / "other_password.txt"));
  CloseZip(z);
}

// Corrupt data used to be reported as success and left a partial file.
TEST_F(ZipReaderTest, CorruptEntriesFailAndLeaveNoFile) {
  HZIP z = Open("corrupt.zip");
  ASSERT_NE(nullptr, z);
  // An existing file of the same name survives a failed extraction.
  std::ofstream(root_ / "bad_crc.txt") << "old";
  EXPECT_EQ((std::vector<ZRESULT>{kZipFlate, kZipFlate, kZipFlate, kZipCorrupt, kZipFlate}),
            ExtractAll(z));
  // Only the file that was there before may remain. Output must therefore not reach an entry's
  // final name until its data has been checked.
  EXPECT_EQ((std::vector<std::string>{"bad_crc.txt"}), Tree());
  EXPECT_EQ("old", ReadFile(root_ / "bad_crc.txt"));
  CloseZip(z);
}

// The whole archive at once: the tree and bytes of the extraction entry by
// entry (the read-only entry read-only); an entry that fails (above the
// size cap) leaves none behind, an existing file of an entry's name as it
// was, and no temporary file.
TEST_F(ZipReaderTest, WholeArchiveLandsAllOrNothing) {
  {
    std::unique_ptr<ZipReader> reader = ZipReader::Open(Fixture("basic.zip"));
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(kZipOk, reader->SetRootFolder(sysapi::Utf8ToWide(root_.string())));
    ASSERT_EQ(kZipOk, reader->ExtractAll());
  }
  EXPECT_EQ("stored text\n", ReadFile(root_ / "readme.txt"));
  EXPECT_EQ(BigText(4000), ReadFile(root_ / "data/big.txt"));
  EXPECT_EQ("", ReadFile(root_ / "data/empty.txt"));
  EXPECT_EQ("平安银行\n", ReadFile(root_ / "名字.txt"));
  EXPECT_EQ((std::vector<std::string>{"data", "data/big.txt", "data/empty.txt", "dos_ro.txt",
                                      "readme.txt", "ut.txt", "名字.txt"}),
            Tree());
  // The permission bits are read instead of trying a write, because root could write to the file
  // regardless.
  EXPECT_EQ(fs::perms::none,
            fs::status(root_ / "dos_ro.txt").permissions() & fs::perms::owner_write);
  // The second run starts from an empty folder, so what Tree() lists afterwards comes from that
  // run or from the file written next.
  fs::remove_all(root_);
  fs::create_directories(root_);
  std::ofstream(root_ / "readme.txt") << "old";
  std::unique_ptr<ZipReader> reader = ZipReader::Open(Fixture("basic.zip"));
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(kZipOk, reader->SetRootFolder(sysapi::Utf8ToWide(root_.string())));
  reader->set_max_entry_size(1000);  // data/big.txt is above it
  // readme.txt has 12 bytes and fits under the cap, but big.txt with its 136000 fails the whole
  // call, so the good entry must not replace the old file either.
  EXPECT_EQ(kZipCorrupt, reader->ExtractAll());
  EXPECT_EQ("old", ReadFile(root_ / "readme.txt"));
  // The rollback covers files only: the folder made for the entries stays.
  EXPECT_EQ((std::vector<std::string>{"data", "readme.txt"}), Tree());
}

TEST_F(ZipReaderTest, EntriesAboveTheSizeCapAreRefused) {
  auto reader = ZipReader::Open(Fixture("basic.zip"));
  ASSERT_TRUE(reader);
  reader->set_max_entry_size(1000);
  std::string data;
  EXPECT_EQ(kZipCorrupt, reader->ExtractToMemory(2, &data));
  // A refused entry does not spoil the reader; a small one can still be read from the same object.
  EXPECT_EQ(kZipOk, reader->ExtractToMemory(0, &data));
  EXPECT_EQ("stored text\n", data);
}

#if defined(__SANITIZE_ADDRESS__)
// Both are atomic because the hook runs for allocations of the whole process, on whichever thread
// makes them. The flag limits the measurement to the call under test.
std::atomic<bool> g_count_allocations{false};
std::atomic<size_t> g_largest_allocation{0};

// Keeps the largest single request, not a sum. It must not allocate memory itself, or it would
// call itself again.
void NoteAllocation(const volatile void*, size_t size) {
  if (!g_count_allocations.load(std::memory_order_relaxed))
    return;
  size_t seen = g_largest_allocation.load(std::memory_order_relaxed);
  // When another thread gets in first, the failed exchange reloads seen, so the loop goes on only
  // while this size is still the larger one.
  while (size > seen && !g_largest_allocation.compare_exchange_weak(seen, size)) {
  }
}
void NoteFree(const volatile void*) {}
#endif

// One entry "a" whose headers claim |claimed| bytes unpacked from the |data| stored after them.
std::string OneEntryZip(uint16_t method, const std::string& data, uint32_t claimed) {
  // Writes the low byte first whatever the host's byte order is; u32 builds on it, so 0x04034b50
  // becomes the bytes 50 4b 03 04.
  auto u16 = [](std::string* s, uint16_t v) {
    s->push_back(static_cast<char>(v & 0xff));
    s->push_back(static_cast<char>(v >> 8));
  };
  auto u32 = [&](std::string* s, uint32_t v) {
    u16(s, static_cast<uint16_t>(v & 0xffff));
    u16(s, static_cast<uint16_t>(v >> 16));
  };
  // The local header has 30 fixed bytes, followed by the one-byte name and the data. The two sizes
  // here must agree with those in the central record below.
  std::string local;
  u32(&local, 0x04034b50);
  u16(&local, 20);
  u16(&local, 0);
  u16(&local, method);
  u32(&local, 0);  // time and date
  u32(&local, 0);  // crc
  u32(&local, static_cast<uint32_t>(data.size()));
  u32(&local, claimed);
  u16(&local, 1);
  u16(&local, 0);
  local += "a" + data;
  // The central record has 46 fixed bytes plus the name. Its local header offset is 0 because the
  // local part opens the archive.
  std::string central;
  u32(&central, 0x02014b50);
  u16(&central, 20);
  u16(&central, 20);
  u16(&central, 0);
  u16(&central, method);
  u32(&central, 0);
  u32(&central, 0);
  u32(&central, static_cast<uint32_t>(data.size()));
  u32(&central, claimed);
  u16(&central, 1);
  u16(&central, 0);
  u16(&central, 0);
  u16(&central, 0);
  u16(&central, 0);
  u32(&central, 0);
  u32(&central, 0);  // local header offset
  central += "a";
  std::string end;
  u32(&end, 0x06054b50);
  u32(&end, 0);
  u16(&end, 1);
  u16(&end, 1);
  u32(&end, static_cast<uint32_t>(central.size()));
  // The central directory follows the local part directly, so that part's length is also the
  // directory's offset. With five data bytes the archive has 36 + 47 + 22 = 105 bytes.
  u32(&end, static_cast<uint32_t>(local.size()));
  u16(&end, 0);
  return local + central + end;
}

// A 1 GiB claim in a zip of about a hundred bytes used to reserve the claimed size up front.
TEST_F(ZipReaderTest, ClaimedSizeReservesNoMoreThanTheDataCanHold) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
#else
  // Static, so the hooks go in once for the process even when the test is repeated. A result of 0
  // means they were not installed.
  static const int hooked = __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteFree);
  ASSERT_NE(0, hooked);
  struct Case {
    const char* label;
    uint16_t method;
    std::string data;
    size_t max_reserved;
  };
  // Deflate yields at most 1032 bytes for each input byte, so 3 bytes can hold no more than 3096.
  // For 40 KiB that product is about 40 MiB, and there the bound is a flat 16 MiB.
  const Case kCases[] = {
      {"deflated, 3 bytes", 8, std::string("\x03\x00\x00", 3), 3 * 1032},
      {"stored, 5 bytes", 0, "hello", 5 * 1032},
      {"deflated, 40 KiB", 8, std::string(40 << 10, '\x01'), size_t{16} << 20},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const std::string bytes = OneEntryZip(c.method, c.data, 1u << 30);
    std::unique_ptr<ZipReader> zip = ZipReader::OpenFromMemory(bytes.data(), bytes.size());
    ASSERT_NE(nullptr, zip);
    // Lifts the cap above the claimed 1 GiB; otherwise the entry could be refused for its size
    // before a buffer is reserved at all.
    zip->set_max_entry_size(0xffffffffu);
    std::string out = "kept";
    g_largest_allocation = 0;
    g_count_allocations = true;
    const ZRESULT r = zip->ExtractToMemory(0, &out);
    // Switched off before the checks, whose own strings and messages would be counted too.
    g_count_allocations = false;
    EXPECT_NE(kZipOk, r);
    EXPECT_EQ("kept", out);
    EXPECT_LE(g_largest_allocation.load(), c.max_reserved + (64 << 10));  // + decode buffers
  }
#endif
}

TEST_F(ZipReaderTest, BadArchivesDoNotOpen) {
  EXPECT_EQ(nullptr, OpenZip(Fixture("multidisk.zip").c_str()));
  EXPECT_EQ(nullptr, OpenZip(Fixture("no-such.zip").c_str()));
  EXPECT_EQ(nullptr, OpenZip(sysapi::Utf8ToWide(root_.string()).c_str()));  // A folder.
  EXPECT_EQ(nullptr, OpenZip(nullptr));

  // A comment so long that the end record lies beyond the last 64 KiB.
  std::string bytes = ReadFile(sysapi::WideToUtf8(Fixture("basic.zip")));
  std::string long_comment = bytes;
  // The last two bytes of the fixture are the comment length, low byte first. With 65535 the end
  // record starts 65557 bytes before the end, outside the last 65536.
  long_comment[long_comment.size() - 2] = '\xff';
  long_comment[long_comment.size() - 1] = '\xff';
  long_comment.append(65535, 'c');
  std::string fits = bytes;
  // 65000 is 0xFDE8, stored as E8 then FD. The end record starts 65022 bytes before the end, so
  // the search still reaches it.
  fits[fits.size() - 2] = static_cast<char>(65000 & 0xff);
  fits[fits.size() - 1] = static_cast<char>(65000 >> 8);
  fits.append(65000, 'c');
  std::ofstream(root_ / "long.zip", std::ios::binary) << long_comment;
  std::ofstream(root_ / "fits.zip", std::ios::binary) << fits;
  EXPECT_EQ(nullptr, OpenZip(sysapi::Utf8ToWide((root_ / "long.zip").string()).c_str()));
  HZIP z = OpenZip(sysapi::Utf8ToWide((root_ / "fits.zip").string()).c_str());
  EXPECT_NE(nullptr, z);
  CloseZip(z);

  // Bad handles and arguments.
  ZipEntry e;
  EXPECT_EQ(kZipArgs, GetZipItem(nullptr, 0, &e));
  EXPECT_EQ(kZipArgs, UnzipItem(nullptr, 0, L"x"));
  EXPECT_EQ(kZipArgs, CloseZip(nullptr));
  z = Open("basic.zip");
  // A base folder of 300 characters is turned down as a bad argument, not cut short.
  EXPECT_EQ(kZipArgs, SetUnzipBaseDir(z, std::wstring(300, L'a').c_str()));
  EXPECT_EQ(kZipArgs, UnzipItem(z, 99, L"x"));
  CloseZip(z);
}

TEST_F(ZipReaderTest, AbsoluteTargetNamesAreUsedAsGiven) {
  HZIP z = Open("basic.zip");
  ASSERT_NE(nullptr, z);
  // The parent folder does not exist yet, so extraction has to create it. The path lies below
  // root_ only so that tear-down removes it; the base folder must not be put in front a second
  // time.
  fs::path elsewhere = root_ / "elsewhere" / "copy.txt";
  ASSERT_EQ(kZipOk, UnzipItem(z, 0, sysapi::Utf8ToWide(elsewhere.string()).c_str()));
  EXPECT_EQ("stored text\n", ReadFile(elsewhere));
  CloseZip(z);
}

}  // namespace
}  // namespace zip
