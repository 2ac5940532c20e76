#include "platform/duikit/skin_package.h"

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/files.h"

namespace DuiLib {

bool OpenSkinPackageFile(const std::string& path) {
  std::string bytes;
  if (!sysapi::ReadFileToString(path, &bytes) || bytes.empty() ||
      !CPaintManagerUI::SetResourceZip(bytes.data(), static_cast<unsigned>(bytes.size())))
    return false;
  CResourceManager* rm = CResourceManager::GetInstance();
  if (!rm->LoadResource(L"index.xml"))
    return false;
  // Both bundles are tried, so a package missing one still has the other.
  const bool strings = rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_STRING_XML"));
  const bool urls = rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_URL_XML"));
  return strings && urls;
}

}  // namespace DuiLib
