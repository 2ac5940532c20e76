// The updater's rules without a peer: its arguments, the caller's version,
// the version reply and the decision, the edition table, the file list and
// its signature, and the window's arithmetic.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qnet/tests/http_test_util.h"
#include "updater/edition_profile.h"
#include "updater/file_list.h"
#include "updater/main_frame.h"
#include "updater/tests/update_test_util.h"
#include "updater/update_version.h"

namespace updater {
namespace {

using qnet::http::testing::TempDir;

// The version may use dots, commas or full-width commas and hold blanks, but needs a digit and
// allows no letters. The edition has to match its table text exactly, so "05" is not 5.
TEST(UpdateArgumentsTest, OnlyAVersionAListedEditionAndAFlagPass) {
  struct Case {
    const char* label;
    std::vector<std::wstring> args;
    bool ok;
  };
  const Case kCases[] = {
      {"dotted", {L"2.0.7.0", L"5", L"1"}, true},
      {"commas and blanks", {L"2, 0, 7, 0", L"8", L"0"}, true},
      {"full-width comma", {L"2\uFF0C0\uFF0C7", L"5", L"0"}, true},
      {"a letter", {L"2.0.x", L"5", L"1"}, false},
      {"a shell word", {L"$(id)", L"5", L"1"}, false},
      {"no digit", {L"..", L"5", L"1"}, false},
      {"empty version", {L"", L"5", L"1"}, false},
      {"unlisted edition", {L"2.0.7", L"77", L"1"}, false},
      {"edition with a zero", {L"2.0.7", L"05", L"1"}, false},
      {"flag 2", {L"2.0.7", L"5", L"2"}, false},
      {"two arguments", {L"2.0.7", L"5"}, false},
      {"four arguments", {L"2.0.7", L"5", L"1", L"x"}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // The function returns the reason for a refusal, and an empty text means the arguments pass.
    // The text is printed when a case fails.
    EXPECT_EQ(c.ok, CheckUpdateArguments(c.args).empty()) << CheckUpdateArguments(c.args);
  }
}

TEST(UpdateVersionTest, CallerVersionIsNormalisedAndCompared) {
  // Commas become dots, the outer blanks and the line end go, and the fourth part is dropped. The
  // blanks inside stay, so the result is "2. 0. 7".
  EXPECT_EQ(L"2. 0. 7", NormalizeCallerVersion(L" 2, 0, 7, 0\r\n"));
  EXPECT_EQ(L"2.0.7", NormalizeCallerVersion(L"2.0.7.0"));
  EXPECT_EQ(L"2.0.7", NormalizeCallerVersion(L"2.0.7"));
  // The parts compare as numbers in spite of the blanks left in: 7 is less than 10, while as text
  // "7" would come after "10".
  EXPECT_TRUE(VersionIsOlder(NormalizeCallerVersion(L"2, 0, 7, 0"), L"2.0.10"));
  EXPECT_FALSE(VersionIsOlder(L"2.0.7", L"2.0.7"));
  // The first part that differs decides: 1 against 0 in the middle outweighs 0 against 9 at the
  // end.
  EXPECT_FALSE(VersionIsOlder(L"2.1.0", L"2.0.9"));
  // Two parts on the server's side compare nothing.
  EXPECT_FALSE(VersionIsOlder(L"2.0.7", L"2.1"));
}

TEST(UpdateVersionTest, DigitUpgradeCodesCompareAsNumbers) {
  // A plain text order made 99 newer than 100 and no update came.
  EXPECT_TRUE(UpgradeCodeIsOlder(L"99", L"100"));
  EXPECT_FALSE(UpgradeCodeIsOlder(L"100", L"99"));
  EXPECT_FALSE(UpgradeCodeIsOlder(L"100", L"100"));
  // A leading zero changes nothing: both are the number 100, and equal is not older.
  EXPECT_FALSE(UpgradeCodeIsOlder(L"0100", L"100"));
  EXPECT_TRUE(UpgradeCodeIsOlder(L"0", L"1"));
  UpdateVersionInfo info;
  info.versionCode = L"2.0.7";
  info.upgradeCode = L"100";
  // With equal versions the upgrade code decides, 99 against 100. In the last case below the older
  // version is enough although the codes are equal.
  EXPECT_TRUE(IsNeedUpdate(L"2.0.7", L"99", info));
  EXPECT_FALSE(IsNeedUpdate(L"2.0.7", L"100", info));
  EXPECT_TRUE(IsNeedUpdate(L"2.0.6", L"100", info));
}

TEST(UpdateVersionTest, OnlyAStatusOfTheTextOneCounts) {
  // A fragment without the outer braces, to be placed behind different status members. In the raw
  // string \r and \n are JSON escapes, which turn into control characters only when the reply is
  // parsed.
  const std::string data =
      R"("data":{"description":"修复若干问题\r\n\n","updateTime":1700000000000,"productName":"x",)"
      R"("versionCode":"2.0.10","checkCode":"5","upgradeCode":20240101,"isUpgrade":1})";
  struct Case {
    const char* label;
    std::string body;
    bool ok;
  };
  const Case kCases[] = {
      {"text 1", "{\"status\":\"1\"," + data + "}", true},
      {"text 01", "{\"status\":\"01\"," + data + "}", false},
      {"text 1 and a blank", "{\"status\":\"1 \"," + data + "}", false},
      {"number 1", "{\"status\":1," + data + "}", false},
      {"no data", "{\"status\":\"1\"}", false},
      {"a member missing", R"({"status":"1","data":{"description":"","updateTime":1}})", false},
      {"a string code",
       R"({"status":"1","data":{"description":"","updateTime":1,"productName":"",)"
       R"("versionCode":"1","checkCode":"5","upgradeCode":"x","isUpgrade":0}})",
       false},
      {"not JSON", "<html>busy</html>", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    UpdateVersionInfo info;
    EXPECT_EQ(c.ok, ParseVersionReply(c.body, &info));
  }
  UpdateVersionInfo info;
  ASSERT_TRUE(ParseVersionReply("{\"status\":\"1\"," + data + "}", &info));
  // Only line feeds leave the end.
  EXPECT_EQ(L"修复若干问题\r", info.description);
  // The reply carries the code as a number, and it is kept as text for the later comparison.
  EXPECT_EQ(L"20240101", info.upgradeCode);
  EXPECT_EQ(L"2.0.10", info.versionCode);
  EXPECT_TRUE(info.isUpgrade);
}

TEST(EditionProfileTest, TheFlagChoosesTheExeNames) {
  UpdateEndpoints endpoints{L"http://files/", L"https://query/q.htm?"};
  // One profile is reused for all calls on purpose: values left over from the call before would
  // show in the next checks.
  EditionProfile p;
  ASSERT_TRUE(ParseEditionCommandLine({L"2.0.7", L"5", L"0"}, endpoints, &p));
  EXPECT_EQ(L"VERSION_CONTROL", p.mutexName);
  EXPECT_EQ(L"VSKAControl", p.mainExeName);
  EXPECT_EQ(L"vska", p.secondExeName);
  EXPECT_EQ(L"VeskaVantor版", p.displayName);
  EXPECT_EQ(L"CorvelVeskaVantor版.desktop", p.shortcutName);
  EXPECT_EQ(L"http://files/control", p.fileServerUrl);
  EXPECT_EQ(L"https://query/q.htm?checkCode=5&clientCode=5", p.versionQueryUrl);

  // The flag swaps the two exe names and changes the mutex and the shortcut, while the file
  // address stays that of the edition.
  ASSERT_TRUE(ParseEditionCommandLine({L"2.0.7", L"5", L"1"}, endpoints, &p));
  EXPECT_EQ(L"VERSION_VSKA", p.mutexName);
  EXPECT_EQ(L"vska", p.mainExeName);
  EXPECT_EQ(L"VSKAControl", p.secondExeName);
  EXPECT_EQ(L"CorvelVeska.desktop", p.shortcutName);
  EXPECT_EQ(L"http://files/control", p.fileServerUrl);

  ASSERT_TRUE(ParseEditionCommandLine({L"2.0.7", L"8", L"0"}, endpoints, &p));
  EXPECT_EQ(L"VSKATrial", p.mainExeName);
  EXPECT_EQ(L"CorvelVeska体验版.desktop", p.shortcutName);

  // The demo row applies whatever the flag says and drops no second exe.
  ASSERT_TRUE(ParseEditionCommandLine({L"2.0.7", L"100", L"1"}, endpoints, &p));
  // Besides checking the demo row, this makes sure the name is something else before the refused
  // call below.
  EXPECT_NE(L"vska", p.mainExeName);
  EXPECT_TRUE(p.secondExeName.empty());

  // A refused edition still writes to the profile: the main exe becomes "vska" and both addresses
  // are the bare endpoints without an edition part. With too few arguments, further down, the name
  // is cleared instead.
  EXPECT_FALSE(ParseEditionCommandLine({L"2.0.7", L"05", L"0"}, endpoints, &p));
  EXPECT_EQ(L"vska", p.mainExeName);
  EXPECT_EQ(L"http://files/", p.fileServerUrl);
  EXPECT_EQ(L"https://query/q.htm?", p.versionQueryUrl);
  EXPECT_FALSE(ParseEditionCommandLine({L"2.0.7", L"5"}, endpoints, &p));
  EXPECT_TRUE(p.mainExeName.empty());
}

TEST(Md5ListTest, TheAbcExampleReadsAsListed) {
  // The digest is written as four 32-bit words read little-endian: its usual first bytes 90 01 50
  // 98 become 98500190. The result is therefore not the text that common MD5 tools print.
  EXPECT_EQ("98500190b04fd23c7d3f96d6727fe128", Md5WordsHex("abc"));
  UpdateFileList list;
  std::string why;
  ASSERT_TRUE(ParseMd5List("98500190b04fd23c7d3f96d6727fe128\t0000000300000000\t\\bin\\abc.txt\r\n",
                           &list, nullptr, &why))
      << why;
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ(0x98500190u, list[0]->md5Words[0]);
  EXPECT_EQ(0x727fe128u, list[0]->md5Words[3]);
  // The size field holds the low word first: 00000003 and then 00000000 make 3. Read as one
  // 16-digit number it would be 3 times 2^32.
  EXPECT_EQ(3u, list[0]->size());
  EXPECT_EQ("bin/abc.txt", list[0]->JoinedPath());
  // Parsing looks at no files, so each entry starts as Missing until the folders are compared with
  // the list.
  EXPECT_EQ(Missing, list[0]->state);
}

TEST(Md5ListTest, PathsLeavingTheInstallationAreDropped) {
  struct Case {
    const wchar_t* path;
    bool ok;
  };
  const Case kCases[] = {
      {L"\\bin\\VSKAControl", true}, {L"/bin/a", true},
      {L"\\bin\\a/../../x", false},  // Split at "\" only, "a/../../x" was one name.
      {L"\\..\\x.dll", false},       {L"\\bin\\.\\x", false},
      {L"\\bin\\\\x", false},        {L"bin\\x", false},
      {L"\\C:\\x", false},           {L"\\", false},
  };
  for (const Case& c : kCases) {
    // Copies the wide characters one by one into narrow ones, which is enough because the paths in
    // this table are plain ASCII.
    SCOPED_TRACE(::testing::Message() << std::string(c.path, c.path + wcslen(c.path)));
    std::vector<std::string> parts;
    // A valid path starts with a separator and has no empty, "." or ".." part and no drive letter.
    // Both kinds of slash separate parts.
    EXPECT_EQ(c.ok, SplitListedPath(c.path, &parts));
  }
  const std::string list =
      "98500190b04fd23c7d3f96d6727fe128\t0000000300000000\t\\bin\\a/../../x\r\n"
      "98500190b04fd23c7d3f96d6727fe128\t0000000300000000\t\\bin\\abc.txt\r\n"
      "\r\n"
      "98500190b04fd23c7d3f96d6727fe128\t0000000300000000\t\\bin\\after_blank\r\n";
  UpdateFileList entries;
  int dropped = 0;
  std::string why;
  ASSERT_TRUE(ParseMd5List(list, &entries, &dropped, &why));
  // A bad path drops its own line only and parsing goes on. The line behind the blank one is not
  // read at all, so it counts neither as an entry nor as dropped.
  EXPECT_EQ(1, dropped);
  ASSERT_EQ(1u, entries.size());  // The blank line ends the list.
  EXPECT_EQ("bin/abc.txt", entries[0]->JoinedPath());
}

TEST(Md5ListTest, AnEmptyOrHtmlListIsRefused) {
  // An error page used to become entries of size 0 and the update "worked".
  for (const char* body : {"", "  \r\n", "<html><body>502 Bad Gateway</body></html>",
                           "98500190b04fd23c7d3f96d6727fe128\t00000003\t\\bin\\short"}) {
    SCOPED_TRACE(body);
    UpdateFileList list;
    std::string why;
    // The last text has a proper checksum and path but only 8 digits of size where 16 are needed.
    // With no usable line left, the list as a whole is refused.
    EXPECT_FALSE(ParseMd5List(body, &list, nullptr, &why));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(why.empty());
  }
}

using testing::TestKey;

TEST(ListSignatureTest, OnlyTheReleaseKeysSignatureOfTheseBytesPasses) {
  TempDir dir;
  TestKey release, other;
  ASSERT_TRUE(release.Make(dir.path() + "/update-key.pem"));
  ASSERT_TRUE(other.Make(dir.path() + "/other-key.pem"));
  const std::string list = "98500190b04fd23c7d3f96d6727fe128\t0000000300000000\t\\bin\\abc.txt";
  const std::string sig = release.Sign(list);
  std::string why;
  EXPECT_TRUE(VerifyListSignature(list, sig, release.pem_path, &why)) << why;

  std::string flipped_list = list;
  // Turns the sixth character from '1' into '0', so the list stays well-formed and only the
  // signature can reveal the change.
  flipped_list[5] ^= 1;
  EXPECT_FALSE(VerifyListSignature(flipped_list, sig, release.pem_path, &why));
  std::string flipped_sig = sig;
  flipped_sig[10] ^= 0x40;
  EXPECT_FALSE(VerifyListSignature(list, flipped_sig, release.pem_path, &why));
  // A correct signature of the same bytes, but made with another key.
  EXPECT_FALSE(VerifyListSignature(list, other.Sign(list), release.pem_path, &why));
  EXPECT_FALSE(VerifyListSignature(list, "", release.pem_path, &why));
  // A key file that can't be read has to mean refusal, never a skipped check.
  EXPECT_FALSE(VerifyListSignature(list, sig, dir.path() + "/no-key.pem", &why));
}

TEST(MainFrameTest, TheWindowGrowsWithTheChangeList) {
  // The height of an empty change list. The text below adds 112 for its four breaks, 28 each,
  // because CR and LF count separately.
  EXPECT_EQ(56, MainFrame::DescribeHeight(L""));
  // Three lines with CR LF: four breaks.
  EXPECT_EQ(168, MainFrame::DescribeHeight(L"一\r\n二\r\n三"));
  EXPECT_EQ(L"发现新版本 2.0.10", MainFrame::FormatVersionText(L"2.0.10"));
  // No files at all gives 0 percent; the total is a divisor and must not be used when it is zero.
  EXPECT_EQ(0, MainFrame::DownloadPercent(0, 0, 50));
  EXPECT_EQ(25, MainFrame::DownloadPercent(4, 1, 0));
  // The file in progress counts by its own percentage: one done and half of the next out of four
  // is 37.5, cut to 37.
  EXPECT_EQ(37, MainFrame::DownloadPercent(4, 1, 50));
}

}  // namespace
}  // namespace updater
