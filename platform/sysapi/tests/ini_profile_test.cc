/*
 * Runs the private-profile functions on a real INI file in a temporary folder and compares
 * returned text, returned counts and the bytes left on disk. Most tests write the file raw, call
 * the wide or narrow function with its path, then check the result through Get() or ReadFile().
 * Reads cover lookup, quoting, truncation, name lists and integers. Writes must touch only the
 * lines they concern and keep the file's encoding and line breaks.
 */
#include "platform/sysapi/ini_profile.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"

namespace sysapi {
namespace {

namespace fs = std::filesystem;

// Keeps the same path twice: path_ as UTF-8 for the streams and the narrow calls, wpath_ for the
// wide calls. The INI file does not exist until a test writes it, which the test for new files
// relies on.
class IniProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vska-ini-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    path_ = dir_ + "/qnet.ini";
    wpath_ = Utf8ToWide(path_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void WriteFile(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string ReadFile() {
    std::string bytes;  // Empty when the file cannot be read.
    return ReadFileToString(path_, &bytes) ? bytes : std::string();
  }
  std::wstring Get(const wchar_t* section,
                   const wchar_t* key,
                   const wchar_t* def = L"",
                   DWORD size = 260,
                   DWORD* ret = nullptr) {
    wchar_t buf[260];
    // Filled with a character the profiles do not contain, so places the call did not write stand
    // out. The result is cut by the returned count and not at the first NUL, so lists with
    // embedded NULs arrive whole and a wrong count shows. The size passed in must not exceed 260.
    std::fill(std::begin(buf), std::end(buf), L'\xFFFF');
    DWORD n = GetPrivateProfileStringW(section, key, def, buf, size, wpath_.c_str());
    if (ret != nullptr)
      *ret = n;
    return std::wstring(buf, n);
  }

  std::string dir_;
  std::string path_;
  std::wstring wpath_;
};

// Each line stands for one rule: blanks around key and value, paired and unpaired quotes, an empty
// value, a line without "=", a key repeated in other case, blanks inside the brackets and a
// section that appears twice.
constexpr char kProfile[] =
    "; settings\r\n"
    "[common]\r\n"
    "  Platform = WIN  \r\n"
    "quoted=\"  spaced  \"\r\n"
    "single='x'\r\n"
    "half=\"x\r\n"
    "empty=\r\n"
    "noequals\r\n"
    "dup=first\r\n"
    "DUP=second\r\n"
    "[ WAPI ]\r\n"
    "address=https://127.0.0.1/api\r\n"
    "[common]\r\n"
    "late=ignored\r\n";

TEST_F(IniProfileTest, ReadsFollowWindowsRules) {
  WriteFile(kProfile);
  struct Case {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* def;
    DWORD size;
    const wchar_t* want;
  };
  // An empty value counts as found and returns "", while a line without "=" counts as absent and
  // returns the default. Matching quotes are stripped, but the lone one in "half" stays.
  const Case kCases[] = {
      {L"common", L"platform", L"", 260, L"WIN"},
      {L"COMMON", L"PLATFORM", L"", 260, L"WIN"},
      {L"common", L"quoted", L"", 260, L"  spaced  "},
      {L"common", L"single", L"", 260, L"x"},
      {L"common", L"half", L"", 260, L"\"x"},
      {L"common", L"empty", L"def", 260, L""},
      {L"common", L"noequals", L"def", 260, L"def"},
      {L"common", L"dup", L"", 260, L"first"},
      {L"common", L"late", L"d", 260, L"d"},  // Only the first [common] counts.
      {L"wapi", L"address", L"", 260, L"https://127.0.0.1/api"},
      {L"wapi", L"missing", L"dflt   ", 260, L"dflt"},  // Trailing blanks of the default go.
      {L"nosuch", L"x", nullptr, 260, L""},
      {L"common", L"platform", L"", 3, L"WI"},  // Truncated to size - 1.
      {L"common", L"platform", L"", 1, L""},
      {L"common", L"; settings", L"d", 260, L"d"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(WideToUtf8(c.section)) + "/" + WideToUtf8(c.key));
    DWORD n = 0;
    EXPECT_EQ(c.want, Get(c.section, c.key, c.def, c.size, &n));
    // The count leaves out the closing NUL: a size of 3 gives "WI" and 2, and a size of 1 leaves
    // room for the NUL alone and gives 0.
    EXPECT_EQ(wcslen(c.want), n);
  }
}

TEST_F(IniProfileTest, NullSectionOrKeyListsNames) {
  WriteFile(kProfile);
  DWORD n = 0;
  // Each name brings its own NUL, and the count includes those but not the extra one that ends the
  // list: 6 + 1 + 4 + 1 = 12. The repeated [common] is listed once.
  EXPECT_EQ(std::wstring(L"common\0WAPI\0", 12), Get(nullptr, nullptr, L"", 260, &n));
  EXPECT_EQ(12u, n);
  // Both spellings of the repeated key are listed although a lookup finds only the first.
  // "noequals" is no key, and "late" belongs to the second [common], so neither appears.
  EXPECT_EQ(std::wstring(L"Platform\0quoted\0single\0half\0empty\0dup\0DUP\0", 42),
            Get(L"common", nullptr));
  // Too small: cut, double NUL, size - 2 returned.
  wchar_t buf[6];
  EXPECT_EQ(4u, GetPrivateProfileStringW(nullptr, nullptr, L"", buf, 6, wpath_.c_str()));
  EXPECT_EQ(std::wstring(L"comm\0\0", 6), std::wstring(buf, 6));
}

TEST_F(IniProfileTest, IntegersReadLikeGetPrivateProfileInt) {
  WriteFile(
      "[n]\n"
      "a=42\nb= -7\nc=0x1F\nd=12abc\ne=abc\nf=\ng=+5\nh=0b101\n");
  struct Case {
    const wchar_t* key;
    UINT want;
  };
  // The default of 99 is for a missing key or an empty value; text without a leading number gives
  // 0, and "12abc" stops at 12. Prefixes select the base, so 0x1F is 31 and 0b101 is 5. A negative
  // value comes back wrapped to unsigned.
  const Case kCases[] = {{L"a", 42},      {L"b", static_cast<UINT>(-7)},
                         {L"c", 31},      {L"d", 12},
                         {L"e", 0},       {L"f", 99},
                         {L"g", 5},       {L"h", 5},
                         {L"missing", 99}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(WideToUtf8(c.key));
    EXPECT_EQ(c.want, GetPrivateProfileIntW(L"n", c.key, 99, wpath_.c_str()));
  }
  EXPECT_EQ(99u, GetPrivateProfileIntW(L"n", L"a", 99, L"/no/such/file.ini"));
}

TEST_F(IniProfileTest, WritesChangeOnlyTheirLines) {
  WriteFile(kProfile);
  struct Case {
    const char* label;
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
    std::string before;  // A line of kProfile, or "" to append
    std::string after;
  };
  // A replaced line keeps the key as spelled in the file, "Platform", but loses the blanks around
  // it. A null value deletes the key, and a null key deletes the whole section up to the next
  // header, so the second [common] stays.
  const Case kCases[] = {
      {"replace keeps stored key", L"COMMON", L"platform", L"LINUX", "  Platform = WIN  \r\n",
       "Platform=LINUX\r\n"},
      {"new key after section's last line", L"wapi", L"timeout", L"30",
       "address=https://127.0.0.1/api\r\n", "address=https://127.0.0.1/api\r\ntimeout=30\r\n"},
      {"delete key", L"common", L"single", nullptr, "single='x'\r\n", ""},
      {"delete section", L"wapi", nullptr, nullptr, "[ WAPI ]\r\naddress=https://127.0.0.1/api\r\n",
       ""},
      {"new section at end", L"push", L"port", L"8080", "", "[push]\r\nport=8080\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    WriteFile(kProfile);
    ASSERT_TRUE(WritePrivateProfileStringW(c.section, c.key, c.value, wpath_.c_str()));
    // The expected file is the sample with one piece swapped, so a change to an unrelated line
    // makes the comparison fail. Each "before" text must occur in kProfile exactly as written, or
    // find() returns npos and replace() throws.
    std::string want = kProfile;
    if (c.before.empty())
      want += c.after;
    else
      want.replace(want.find(c.before), c.before.size(), c.after);
    EXPECT_EQ(want, ReadFile());
  }
}

TEST_F(IniProfileTest, WritesCreateFilesAndKeepEncodingAndLineBreaks) {
  // New file: GBK text, CRLF.
  ASSERT_TRUE(WritePrivateProfileStringW(L"bosskey", L"名称", L"平安", wpath_.c_str()));
  EXPECT_EQ("[bosskey]\r\n" + WideToGbk(L"名称") + "=" + WideToGbk(L"平安") + "\r\n", ReadFile());
  EXPECT_EQ(L"平安", Get(L"bosskey", L"名称"));

  // LF file without a final line break stays LF.
  WriteFile("[a]\nx=1");
  // The last line lacks its break, so one has to be added before the new key, or the result would
  // read "x=1y=2".
  ASSERT_TRUE(WritePrivateProfileStringW(L"a", L"y", L"2", wpath_.c_str()));
  EXPECT_EQ("[a]\nx=1\ny=2\n", ReadFile());

  // UTF-16LE file stays UTF-16LE with its byte-order mark.
  WriteFile("\xFF\xFE" + WideToUtf16Le(L"[s]\r\nk=值\r\n"));
  EXPECT_EQ(L"值", Get(L"s", L"k"));
  // The added line must be encoded like the rest; GBK bytes in the middle of UTF-16LE text would
  // garble the file.
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"k2", L"新", wpath_.c_str()));
  EXPECT_EQ("\xFF\xFE" + WideToUtf16Le(L"[s]\r\nk=值\r\nk2=新\r\n"), ReadFile());

  // Bytes that are not valid GBK in untouched lines survive a write.
  WriteFile("[a]\r\nraw=\x81\x20\xFF\r\n");
  // Decoding and encoding the whole file again would turn the invalid bytes into question marks,
  // so untouched lines have to be carried over as bytes.
  ASSERT_TRUE(WritePrivateProfileStringW(L"a", L"b", L"1", wpath_.c_str()));
  EXPECT_EQ("[a]\r\nraw=\x81\x20\xFF\r\nb=1\r\n", ReadFile());

  EXPECT_FALSE(WritePrivateProfileStringW(L"a", L"b", L"1", L"/no/such/dir/x.ini"));
  // A null section names nothing to change, so the call reports failure even though the file is
  // writable.
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, L"b", L"1", wpath_.c_str()));
}

TEST_F(IniProfileTest, NarrowFunctionsUseGbk) {
  std::string section = WideToGbk(L"用户");
  ASSERT_TRUE(WritePrivateProfileStringA(section.c_str(), "User_Name", WideToGbk(L"张三").c_str(),
                                         path_.c_str()));
  char buf[5];
  // "张三" is four GBK bytes; a five-byte buffer holds it, a four-byte one
  // holds only the first character.
  EXPECT_EQ(4u, GetPrivateProfileStringA(section.c_str(), "user_name", "", buf, 5, path_.c_str()));
  EXPECT_EQ(WideToGbk(L"张三"), std::string(buf));
  // Three bytes would fit beside the NUL, but the third is the first half of "三". It is dropped,
  // and the count falls to 2.
  EXPECT_EQ(2u, GetPrivateProfileStringA(section.c_str(), "user_name", "", buf, 4, path_.c_str()));
  EXPECT_EQ(WideToGbk(L"张"), std::string(buf));
  EXPECT_EQ(7u, GetPrivateProfileIntA(section.c_str(), "none", 7, path_.c_str()));
}

}  // namespace
}  // namespace sysapi
