#include "app/main/frame/skin_resources.h"

#include <sys/stat.h>
#include <array>
#include <mutex>

#include "base/log.h"
#include "constants/domain_placeholder.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace app_main_frame {

namespace {

struct Row {
  const wchar_t* name;
  DuiLib::CreateClass fn;
};

std::array<Row, kCustomControlCount>& Table() {
  static std::array<Row, kCustomControlCount> rows = {{
      {L"CGridCtrlUI", nullptr},
      {L"CCloseTabUI", nullptr},
      {L"CKLineChartPanelUI", nullptr},
      {L"CTagTabLayoutUI", nullptr},
      {L"CFSLineChartPanelUI", nullptr},
      {L"CChartPieUI", nullptr},
      {L"CTickListContainerElementUI", nullptr},
      {L"CTickListUI", nullptr},
      {L"COptionExUI", nullptr},
      {L"CDelButtonExUI", nullptr},
      {L"CContainerzxgExUI", nullptr},
      {L"CBlockSwitchOptionUI", nullptr},
      {L"CBlockSwitchButtonUI", nullptr},
      {L"CBlockSwitchListUI", nullptr},
      {L"CCefWebUI", nullptr},
      {L"CContainerOptionUI", nullptr},
      {L"CHorizontalLayoutExUI", nullptr},
      {L"CVerticalLayoutExUI", nullptr},
      {L"CZXGTabLayoutUI", nullptr},
      {L"CTextExUI", nullptr},
      {L"COptionSelectNoEventUI", nullptr},
      {L"CListContainerElementExUI", nullptr},
      {L"CMenuElementExUI", nullptr},
      {L"CHeadIconUI", nullptr},
      {L"CMiniGridCtrlUI", nullptr},
      {L"CAutoHeightLabelUI", nullptr},
      {L"CDateTimeExUI", nullptr},
      {L"CSuperFSLineChartUI", nullptr},
      {L"CBarChartUI", nullptr},
      {L"CPictureRotationUI", nullptr},
      {L"CBarChartExUI", nullptr},
      {L"CHScrollLayoutUI", nullptr},
      {L"CDashboardUI", nullptr},
      {L"CPolygonLabelUI", nullptr},
      {L"CPolygonMultiLabelUI", nullptr},
      {L"CTreeMapUI", nullptr},
      {L"CLineChartUI", nullptr},
      {L"CLineChartExUI", nullptr},
      {L"CLineChartValSExUI", nullptr},
      {L"CSubjectStarPanelUI", nullptr},
      {L"CSelfadaptTileLayoutUI", nullptr},
      {L"CButtonExUI", nullptr},
      {L"CSearchEditUI", nullptr},
      {L"CCommonGridUI", nullptr},
      {L"CListFixExUI", nullptr},
      {L"CListHeaderFixExUI", nullptr},
      {L"CListHeaderItemFixExUI", nullptr},
      {L"CContainerExUI", nullptr},
      {L"CButtonTipExUI", nullptr},
      {L"CRingProgressUI", nullptr},
      {L"CWaterfallLayoutUI", nullptr},
      {L"CRoundVerticalLayoutUI", nullptr},
      {L"CRoundHorizontalLayoutUI", nullptr},
      {L"CVerticalLayoutScaleExUI", nullptr},
      {L"CHorizontalLayoutScaleExUI", nullptr},
      {L"CUrlImageUI", nullptr},
  }};
  return rows;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Step 8/9: the loose copy wins when it exists; an unreadable or empty loose
// copy loads nothing (the packaged one is not used then).
void LoadBundle(const std::string& loose_path, const DuiLib::CDuiString& packaged) {
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  if (!FileExists(loose_path)) {
    rm->LoadLanguage(packaged);
    return;
  }
  std::string bytes;
  if (!sysapi::ReadFileToString(loose_path, &bytes))
    return;
  std::wstring text = DecodeLooseBundle(bytes);
  if (text.empty())
    return;
  rm->LoadLanguage(text.c_str());
}

}  // namespace

const std::vector<std::wstring>& CustomControlNames() {
  static const std::vector<std::wstring> names = [] {
    std::vector<std::wstring> out;
    for (const Row& r : Table())
      out.emplace_back(r.name);
    return out;
  }();
  return names;
}

bool SetCustomControlCreator(std::wstring_view class_name, DuiLib::CreateClass fn) {
  if (!fn)
    return false;
  for (Row& r : Table()) {
    if (class_name == r.name) {
      r.fn = fn;
      return true;
    }
  }
  return false;
}

std::vector<std::wstring> RegisterCustomControls() {
  std::vector<std::wstring> done;
  DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
  for (const Row& r : Table()) {
    if (!r.fn)
      continue;
    factory->RegistControl(r.name, r.fn);
    done.emplace_back(r.name);
  }
  return done;
}

void ForgetCustomControlCreatorsForTesting() {
  for (Row& r : Table())
    r.fn = nullptr;
}

std::wstring DecodeLooseBundle(std::string_view bytes) {
  // Only a genuine UTF-8 byte-order mark is dropped; the text is converted
  // from UTF-8 directly so that characters outside GBK survive.
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
    bytes.remove_prefix(3);
  return sysapi::Utf8ToWide(bytes);
}

bool LoadSkinResources(HINSTANCE module, const SkinSources& sources) {
  DuiLib::CPaintManagerUI::SetInstance(module);
  DuiLib::CPaintManagerUI::SetResourceType(DuiLib::UILIB_ZIPRESOURCE);

  // The package: VSKARes.zip beside the program stands in for the resource
  // library's "IDR_ZIPRES1" resource. Missing or empty: nothing is opened.
  std::string package = sources.package_file;
  if (package.empty()) {
    std::string exe = sysapi::ExecutablePath();
    package = sysapi::JoinPath(exe.substr(0, exe.find_last_of('/') + 1), "VSKARes.zip");
  }
  std::string bytes;
  if (sysapi::ReadFileToString(package, &bytes) && !bytes.empty()) {
    DuiLib::CPaintManagerUI::CloseResourceZip();
    if (DuiLib::CPaintManagerUI::SetResourceZip(bytes.data(), static_cast<unsigned>(bytes.size()),
                                                _T("membuffer")))
      DuiLib::CResourceManager::GetInstance()->LoadResource(_T("index.xml"));
  }

  // The set registered is logged: a page that places a chart needs its
  // class here before the layout is built.
  std::vector<std::wstring> registered = RegisterCustomControls();
  std::wstring names;
  for (const std::wstring& n : registered)
    names += (names.empty() ? L"" : L", ") + n;
  fw::log::LogInfoForce(L"[DuilibResourceInit] custom controls registered (%d): %s",
                        static_cast<int>(registered.size()), names.c_str());

  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  DuiLib::CDuiString string_xml = rm->GetXmlPath(_T("IDR_I18N_STRING_XML"));
  DuiLib::CDuiString url_xml = rm->GetXmlPath(IDR_I18N_URL_XML);
  if (string_xml.IsEmpty() || url_xml.IsEmpty()) {
    fw::log::LogError(L"[DuilibResourceInit] 加载 xml 路失败！！！");
    return false;
  }

  std::string root = sources.install_root.empty() ? sysapi::InstallDir() : sources.install_root;
  // "<root>image\..\" is the root itself.
  LoadBundle(sysapi::JoinPath(root, "string_bundle.xml"), string_xml);
  LoadBundle(sysapi::JoinPath(root, "url_bundle.xml"), url_xml);
  return true;
}

}  // namespace app_main_frame
