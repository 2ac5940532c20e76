// Built once per edition: each program links its own edition object and
// checks the column it got. The scan below checks that no module outside
// edition/ spells an edition value of its own.
#include "edition/edition.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

// Holds the expected values as literals of their own rather than reading them from the table, so a
// changed row fails until it is changed here as well. The initializers below are positional and
// many neighbours share a type: two swapped strings still compile and show up as failed
// comparisons.
struct Column {
  const char* exe;
  const wchar_t* label;
  int code;
  const wchar_t* registry_key;
  const char* data_folder;
  const char* data_word;
  const char* network_tag;
  const char* run_value;
  const char* mutex;
  const wchar_t* login_bk;
  const wchar_t* login_loading;
  const wchar_t* login_btn_normal;
  const wchar_t* login_btn_second;
  const wchar_t* login_tab;
  const wchar_t* quick_login_tab;
  const wchar_t* cancel_login;
  const wchar_t* indicators;
  const wchar_t* xxyd_version;
  const char* lhb_page;
  const wchar_t* lhb_title;
};

#if defined(VSKA_TEST_EDITION_control)
const Column kExpected = {
    "VSKAControl",
    L"Vantor版",
    5,
    L"SOFTWARE\\VSKA-Control",
    "\\VSKA-Control\\",
    "VSKA-Control",
    "VSKA-Control",
    "VSKAControl_Starter",
    "VSKA_CONTROL_MUTEX",
    L"login_bk_control.jpg",
    L"file='bk\\login_loading_control.jpg'",
    L"file='res\\login\\login_btn_control.png' source='0,0,279,40' dest='0,0,279,40'",
    L"file='res\\login\\login_btn_control.png' source='279,0,558,40' dest='0,0,279,40'",
    L"file='res\\login\\login_tab_selected_control.png'",
    L"file='res\\login\\quick_login_tab_selected_control.png'",
    L"file='res\\login\\cancel_login_btn_control.png'",
    L"趋势长盈,VOL",
    L"Vantor",
    "lhjj",
    L"IDR_TEXT_LHJJ_TITLE",
};
#else
// Chosen whenever VSKA_TEST_EDITION_control is undefined, so a build that sets no edition macro
// expects this column.
const Column kExpected = {
    "VSKATrial",
    L"体验版",
    8,
    L"SOFTWARE\\VSKA-Trial",
    "\\VSKA-Trial\\",
    "VSKA-Trial",
    "VSKA-Trial",
    "VSKATrial_Starter",
    "VSKA_Trial_MUTEX",  // Mixed case, not the first edition's upper case.
    L"login_bk_trial.jpg",
    L"file='bk\\login_loading_trial.jpg'",
    L"file='res\\login\\login_btn_search.png' source='0,0,279,40' dest='0,0,279,40'",
    L"file='res\\login\\login_btn_search.png' source='279,0,558,40' dest='0,0,279,40'",
    L"file='res\\login\\login_tab_selected_search.png'",
    L"file='res\\login\\quick_login_tab_selected_search.png'",
    L"file='res\\login\\cancel_login_btn_search.png'",
    L"MA,VOL",
    L"pro",
    "lhxw",
    L"IDR_TEXT_LHYZ_TITLE",
};
#endif

TEST(EditionTest, ColumnOfThisEdition) {
  // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare addresses and
  // fail for equal text.
  EXPECT_STREQ(kExpected.exe, edition::kExeName);
  EXPECT_STREQ(kExpected.label, edition::kEditionLabel);
  EXPECT_EQ(kExpected.code, edition::kEditionCode);
  EXPECT_STREQ(kExpected.registry_key, edition::kRegistryKey);
  EXPECT_STREQ(kExpected.data_folder, edition::kAppDataFolder);
  // EXPECT_EQ fits here because AppDataFolderWord() returns a std::string, whose comparison with a
  // C string goes by content.
  EXPECT_EQ(kExpected.data_word, edition::AppDataFolderWord());
  EXPECT_STREQ(kExpected.network_tag, edition::kNetworkTag);
  EXPECT_STREQ(kExpected.run_value, edition::kRunValueName);
  EXPECT_STREQ(kExpected.mutex, edition::kInstanceMutexName);
  EXPECT_STREQ(kExpected.login_bk, edition::kLoginBackgroundImage);
  EXPECT_STREQ(kExpected.login_loading, edition::kLoginLoadingImage);
  EXPECT_STREQ(kExpected.login_btn_normal, edition::kLoginButtonImageNormal);
  EXPECT_STREQ(kExpected.login_btn_second, edition::kLoginButtonImageSecond);
  EXPECT_STREQ(kExpected.login_tab, edition::kLoginTabSelectedImage);
  EXPECT_STREQ(kExpected.quick_login_tab, edition::kQuickLoginTabSelectedImage);
  EXPECT_STREQ(kExpected.cancel_login, edition::kCancelLoginButtonImage);
  EXPECT_STREQ(kExpected.indicators, edition::kDefaultIndicators);
  EXPECT_STREQ(kExpected.xxyd_version, edition::kXxydVersion);
  EXPECT_STREQ(kExpected.lhb_page, edition::kLhbStayPageName);
  EXPECT_STREQ(kExpected.lhb_title, edition::kLhbTitleTextKey);
  // The fields by which requests, pages and pushes name the edition.
  EXPECT_STREQ(kExpected.label, edition::kFields.appName);
  EXPECT_EQ(kExpected.code, edition::kFields.loginVersion);
  EXPECT_EQ(kExpected.code, edition::kFields.productCode);
  EXPECT_EQ(kExpected.code, edition::kFields.appInfo.checkcode);
  EXPECT_EQ(kExpected.code, edition::kFields.clientChildTypeList);
  EXPECT_EQ(std::to_string(kExpected.code), edition::CodeText());
  EXPECT_EQ(std::to_wstring(kExpected.code), edition::CodeWText());
}

// Every value of either column that only an edition can own. The product
// title, the file version and the indicator names are common texts and are
// not looked for.
const char* const kEditionLiterals[] = {
    "VSKA_CONTROL_MUTEX",
    "VSKA_Trial_MUTEX",
    "VSKAControl_Starter",
    "VSKATrial_Starter",
    "VSKA-Control",
    "VSKA-Trial",
    "Vantor版",
    "体验版",
    "IDR_TEXT_LHJJ_TITLE",
    "IDR_TEXT_LHYZ_TITLE",
    "login_bk_control",
    "login_bk_trial",
    "login_loading_control",
    "login_loading_trial",
    "login_btn_control",
    "login_btn_search",
    "趋势长盈,VOL",
    "\"VSKAControl\"",
    "\"VSKATrial\"",
    "\"lhjj\"",
    "\"lhxw\"",
};

// The code of a source line without its // comment (a "//" inside a
// string, as in a URL, stays).
std::string CodeOf(const std::string& line) {
  bool in_string = false;
  // Adding to i instead of subtracting from size() keeps an empty line from wrapping to a huge
  // bound, and it guarantees that line[i + 1] exists.
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    // An escaped character in a string is skipped along with its backslash, so the quote in \"
    // does not end the string.
    if (line[i] == '\\' && in_string) {
      ++i;
      continue;
    }
    if (line[i] == '"')
      in_string = !in_string;
    if (!in_string && line[i] == '/' && line[i + 1] == '/')
      return line.substr(0, i);
  }
  return line;
}

TEST(EditionTest, NoEditionLiteralOutsideTheTable) {
  namespace fs = std::filesystem;
  const fs::path root = VSKA_SOURCE_DIR;
  std::vector<std::string> found;
  for (const char* top :
       {"app", "base", "calc_plugin", "constants", "datacenter", "platform", "qnet", "tools"}) {
    // The directory iterator's constructor throws for a folder that does not exist, so a tree
    // lacking one of these is passed over.
    if (!fs::exists(root / top))
      continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const fs::path& path = entry.path();
      if (!entry.is_regular_file() || (path.extension() != ".cc" && path.extension() != ".h"))
        continue;
      // Taken relative to the root so that a tests folder above the source tree cannot exempt
      // every file. A path such as app/tests/x.cc is skipped, the top folder supplying the slash
      // before tests.
      const std::string rel = fs::relative(path, root).string();
      if (rel.find("/tests/") != std::string::npos)
        continue;  // Tests name the values they check.
      std::ifstream in(path);
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        const std::string code = CodeOf(line);
        // Plain substring search. Entries that carry their own quotes match just the whole
        // literal: "VSKAControl" in quotes is found, while VSKAControl_Starter is caught by its
        // own entry.
        for (const char* literal : kEditionLiterals) {
          if (code.find(literal) != std::string::npos)
            found.push_back(rel + ":" + std::to_string(number) + ": " + literal);
        }
      }
    }
  }
  // Joins the hits so that one failure lists them all, each as path:line: literal.
  std::string list;
  for (const std::string& f : found)
    list += f + "\n";
  EXPECT_TRUE(found.empty()) << "edition values outside edition/:\n" << list;
}

// The login images of this edition's column lie in the skin folder (the
// background image in bk/, the others where their attribute names them).
TEST(EditionTest, LoginImagesAreInTheSkin) {
  namespace fs = std::filesystem;
  const fs::path skin = fs::path(VSKA_SOURCE_DIR) / "skin";
  // Cuts the path out of an image attribute: file='bk\login_loading_trial.jpg' gives
  // bk/login_loading_trial.jpg. A bare name such as login_bk_trial.jpg has neither prefix nor
  // quote and comes back whole.
  auto file_of = [](const std::wstring& attribute) {
    std::string path;
    const size_t start = attribute.find(L"file='");
    // Six is the length of file=' and puts the start right after the opening quote.
    const size_t from = start == std::wstring::npos ? 0 : start + 6;
    const size_t end = attribute.find(L'\'', from);
    // Backslashes become slashes so that the path also resolves where a backslash is an ordinary
    // character. The narrowing cast suits ASCII names, which both columns use.
    for (size_t i = from; i < (end == std::wstring::npos ? attribute.size() : end); ++i)
      path += attribute[i] == L'\\' ? '/' : static_cast<char>(attribute[i]);
    return path;
  };
  // The table stores a bare name here, so bk is added; the loading image already has bk in its
  // attribute.
  EXPECT_TRUE(fs::exists(skin / "bk" / file_of(edition::kLoginBackgroundImage)));
  for (const wchar_t* attribute :
       {edition::kLoginLoadingImage, edition::kLoginButtonImageNormal,
        edition::kLoginButtonImageSecond, edition::kLoginTabSelectedImage,
        edition::kQuickLoginTabSelectedImage, edition::kCancelLoginButtonImage}) {
    const std::string file = file_of(attribute);
    EXPECT_TRUE(fs::exists(skin / file)) << file;
  }
}

}  // namespace
