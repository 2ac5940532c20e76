// Renders one layout of a skin package to a PNG, headless.
//   skin_viewer <VSKARes.zip> <layout path or IDR_ id> <out.png> [width height]
// The size defaults to the layout's <Window size>. Exit code 0 on success.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <skin.zip> <layout> <out.png> [width height]\n", argv[0]);
    return 2;
  }
  std::string bytes;
  if (!sysapi::ReadFileToString(argv[1], &bytes) || bytes.empty() ||
      !DuiLib::CPaintManagerUI::SetResourceZip(bytes.data(), static_cast<unsigned>(bytes.size()))) {
    std::fprintf(stderr, "skin_viewer | cannot open the skin package %s\n", argv[1]);
    return 1;
  }
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  if (rm->LoadResource(L"index.xml")) {
    rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_STRING_XML"));
    rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_URL_XML"));
  }
  int rc = 1;
  {
    DuiLib::CPaintManagerUI pm;
    DuiLib::CDialogBuilder builder;
    std::wstring layout = sysapi::Utf8ToWide(argv[2]);
    DuiLib::CControlUI* root = builder.Create(layout.c_str(), nullptr, nullptr, &pm);
    if (!root) {
      std::fprintf(stderr, "skin_viewer | cannot build %s\n", argv[2]);
    } else {
      pm.AttachDialog(root);
      if (argc >= 6)
        pm.SetInitSize(std::atoi(argv[4]), std::atoi(argv[5]));
      else if (pm.GetInitSize().cx <= 0)
        pm.SetInitSize(800, 600);
      HBITMAP bmp = pm.RenderToBitmap();
      if (bmp && gfx::WritePng(bmp, argv[3]))
        rc = 0;
      else
        std::fprintf(stderr, "skin_viewer | cannot write %s\n", argv[3]);
      if (bmp)
        DeleteObject(bmp);
    }
  }
  DuiLib::CPaintManagerUI::Term();
  DuiLib::CResourceManager::Release();
  return rc;
}
