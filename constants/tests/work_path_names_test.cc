/*
 * Pins the folder, file and table names and the skin image texts character by character, since a
 * changed name would point at different data on disk. The folder and file tests also check the
 * form of the names, so that they can be joined to a base folder. The skin tests parse the two
 * arrow texts into rectangles and compare their geometry, while the button and switch texts are
 * compared verbatim.
 */
#include "constants/work_path_names.h"

#include <cwctype>
#include <regex>
#include <string>

#include "constants/skin_image_names.h"
#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"

namespace {

using namespace WorkPathNames;

TEST(WorkPathNamesTest, FoldersAreRelativeAndEndWithOneBackslash) {
  struct Case {
    const wchar_t* folder;
    const wchar_t* expected;
  };
  const Case kCases[] = {
      {kWorkDir, L"work\\"},
      {kUserInfoDir, L"work\\userinfo\\"},
      {kMinuteDir, L"work\\min\\"},
      {kLhbDir, L"work\\lhb\\"},
      {kPublicOfferingDir, L"work\\public_offering\\"},
      {kBlockTradeDir, L"work\\BlockTtrade\\"},
      {kPrivateFundDir, L"work\\sm\\"},
      {kLimitUpMonitorDir, L"work\\ztjk\\"},
      {kExecutiveTradeDir, L"work\\exec\\"},
      {kForeignCapitalDir, L"work\\foreign\\"},
      {kKlineMarkDir, L"work\\KlineMark\\"},
      {kMoneyFlowRankDir, L"work\\zjph2\\"},
      {kPickingDir, L"work\\tcxk2\\"},
      {kChipDir, L"work\\chip\\"},
      {kIndicatorDataDir, L"work\\zb\\"},
      {kHomeAdvertDir, L"HomeAdvert\\"},
      {kExitImageDir, L"Exit\\"},
  };
  for (const Case& c : kCases) {
    const std::wstring folder(c.folder);
    SCOPED_TRACE(sysapi::WideToUtf8(folder));
    EXPECT_EQ(std::wstring(c.expected), folder);
    // Fatal, because the checks below read folder[1] and folder[size() - 2]; with an empty name
    // the subtraction would wrap around.
    ASSERT_GE(folder.size(), 2u);
    EXPECT_NE(L'\\', folder.front());
    EXPECT_NE(L'/', folder.front());
    // Rejects a drive prefix such as "C:", which would stop the name from being relative.
    EXPECT_FALSE(std::iswalpha(folder[0]) && folder[1] == L':');
    EXPECT_EQ(L'\\', folder.back());
    // For "work\" the last character is the backslash and the one before it is "k", so the name
    // ends with exactly one separator.
    EXPECT_NE(L'\\', folder[folder.size() - 2]);
    EXPECT_EQ(std::wstring::npos, folder.find(L"\\\\"));
  }
}

TEST(WorkPathNamesTest, FileNamesAndParts) {
  struct Case {
    const wchar_t* name;
    const wchar_t* expected;
  };
  const Case kCases[] = {
      {kCustomXml, L"custom.xml"},
      {kZxgDatabase, L"custom.dat"},
      {kZxgVersionXml, L"zxgversion.xml"},
      {kZxgListHeadXml, L"zxglisthead.xml"},
      {kZxgGroupTable, L"newplatesinfo"},
      {kZxgStockTable, L"newplate"},
      {kMonitorStockDatabase, L"monitorstockinfo.dat"},
      {kMonitorStockTable, L"monitorstockinfo"},
      {kUserInfoFile, L"userinfo2.dat"},
      {kExitBackgroundStem, L"exit_bk"},
      {kCachedExitBackground, L"cache_exit_bk"},
      {kPngExtension, L".png"},
      {kCachePrefix, L"cache_"},
      {kIdcServerListIni, L"harbor_idc_svr.pc.ini"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(sysapi::WideToUtf8(c.expected));
    EXPECT_EQ(std::wstring(c.expected), c.name);
    // A separator in a name would move the file out of the folder it is joined to.
    EXPECT_EQ(std::wstring::npos, std::wstring(c.name).find_first_of(L"\\/"));
  }
  // The cached exit image is the prefix applied to the stem.
  EXPECT_EQ(std::wstring(kCachePrefix) + kExitBackgroundStem, kCachedExitBackground);
}

TEST(SkinImageNamesTest, GridArrowHalvesAreAdjacentRectsOfOneImage) {
  // Group 1 is the file, groups 2 to 5 are the left, top, right and bottom edges. regex_match must
  // consume the whole text, so an extra attribute or other spacing around the equals signs fails
  // too.
  const std::wregex pattern(LR"(file = '([^']+)' source='(\d+),(\d+),(\d+),(\d+)')");
  std::wcmatch left, right;
  // Fatal, because the groups are filled only on a match, and std::stoi throws on the empty text
  // of an unmatched group.
  ASSERT_TRUE(std::regex_match(SkinImageNames::kGridArrowLeft, left, pattern));
  ASSERT_TRUE(std::regex_match(SkinImageNames::kGridArrowRight, right, pattern));
  EXPECT_EQ(L"common\\grid_arrow.png", left[1].str());
  EXPECT_EQ(left[1].str(), right[1].str());
  const int l[4] = {std::stoi(left[2]), std::stoi(left[3]), std::stoi(left[4]), std::stoi(left[5])};
  const int r[4] = {std::stoi(right[2]), std::stoi(right[3]), std::stoi(right[4]),
                    std::stoi(right[5])};
  // Each half is 7 x 9 pixels and the right one starts where the left ends.
  EXPECT_EQ(7, l[2] - l[0]);
  EXPECT_EQ(9, l[3] - l[1]);
  EXPECT_EQ(7, r[2] - r[0]);
  EXPECT_EQ(9, r[3] - r[1]);
  // The right edge is exclusive: a half that starts at x ends at x + 7, and the other covers x + 7
  // to x + 14, so they share an edge but no pixel column.
  EXPECT_EQ(l[2], r[0]);
  EXPECT_EQ(l[1], r[1]);
}

TEST(SkinImageNamesTest, ButtonAndSwitchImages) {
  struct Case {
    const wchar_t* text;
    const wchar_t* expected;
  };
  // The texts are compared as written, including the direction of the slashes. Unlike the arrow
  // halves, the two switch rectangles do not share an edge: the first ends at 52 and the second
  // starts at 53.
  const Case kCases[] = {
      {SkinImageNames::kChainDownNormal, L"panel_layout/industrial_chain_map/res/xia_nor.png"},
      {SkinImageNames::kChainDownHover, L"panel_layout/industrial_chain_map/res/xia_hover.png"},
      {SkinImageNames::kChainDownSelected, L"panel_layout/industrial_chain_map/res/xia_sel.png"},
      {SkinImageNames::kChainUpNormal, L"panel_layout/industrial_chain_map/res/shang_nor.png"},
      {SkinImageNames::kChainUpHover, L"panel_layout/industrial_chain_map/res/shang_hover.png"},
      {SkinImageNames::kChainUpSelected, L"panel_layout/industrial_chain_map/res/shang_sel.png"},
      {SkinImageNames::kPanelSwitchFirst,
       L"res='panel_layout\\res\\panel_switch.png' source='0,0,52,14'"},
      {SkinImageNames::kPanelSwitchSecond,
       L"res='panel_layout\\res\\panel_switch.png' source='53,0,104,14'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(sysapi::WideToUtf8(c.expected));
    EXPECT_EQ(std::wstring(c.expected), c.text);
  }
}

}  // namespace
