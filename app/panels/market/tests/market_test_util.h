// Shared helpers of the market page tests: the built skin package with its
// text bundles, and the common grid registered with the kit's factory.
#ifndef APP_PANELS_MARKET_TESTS_MARKET_TEST_UTIL_H_
#define APP_PANELS_MARKET_TESTS_MARKET_TEST_UTIL_H_

#include <fstream>
#include <iterator>
#include <string>

#include "app/controls/common_grid_ui.h"
#include "platform/duikit/duilib.h"

namespace market_test {

// Opens the built skin package (once), its index and text bundles, and
// registers CCommonGridUI.
inline bool LoadSkin() {
  static const bool loaded = [] {
    std::ifstream in(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip", std::ios::binary);
    static std::string bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    if (bytes.empty() ||
        !DuiLib::CPaintManagerUI::SetResourceZip(bytes.data(), static_cast<unsigned>(bytes.size())))
      return false;
    DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
    rm->LoadResource(_T("index.xml"));
    rm->LoadLanguage(rm->GetXmlPath(_T("IDR_I18N_STRING_XML")));
    rm->LoadLanguage(rm->GetXmlPath(_T("IDR_I18N_URL_XML")));
    return true;
  }();
  DuiLib::CControlFactory::GetInstance()->RegistControl(L"CCommonGridUI", &CCommonGridUI::Create);
  return loaded;
}

}  // namespace market_test

#endif  // APP_PANELS_MARKET_TESTS_MARKET_TEST_UTIL_H_
