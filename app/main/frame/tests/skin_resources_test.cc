#include "app/main/frame/skin_resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "app/main/frame/program_controls.h"

#include "app/main/frame/tests/test_util.h"
#include "platform/webview/cef_web_ui.h"

namespace {

using app_main_frame::DecodeLooseBundle;

class SkinResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("frame_skin_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    DuiLib::CResourceManager::Release();
  }
  void TearDown() override {
    std::filesystem::remove_all(root_);
    DuiLib::CResourceManager::Release();
    ASSERT_TRUE(frame_test::LoadPackage());
  }
  void WriteLoose(const char* name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  bool Load() {
    app_main_frame::SkinSources s;
    s.package_file = frame_test::PackagePath();
    s.install_root = root_.string() + "/";
    return app_main_frame::LoadSkinResources(nullptr, s);
  }
  std::wstring Text(const wchar_t* id) {
    return DuiLib::CResourceManager::GetInstance()->GetText(id).str();
  }
  std::filesystem::path root_;
};

TEST_F(SkinResourcesTest, PackagedBundlesLoadWithoutLooseCopies) {
  ASSERT_TRUE(Load());
  EXPECT_EQ(L"提示", Text(L"IDR_MSGBOX_CATION_STR"));
  EXPECT_EQ(L"http://127.0.0.1/upgrade?checkcode=$CHECKCODE$", Text(L"IDR_URL_UPGRADE"));
  EXPECT_EQ(L"main/main_frame.xml",
            DuiLib::CResourceManager::GetInstance()->GetXmlPath(L"IDR_MAIN_LAYOUT_XML").str());
  // An id the bundles lack yields the id itself.
  EXPECT_EQ(L"IDR_TEXT_NOT_THERE", Text(L"IDR_TEXT_NOT_THERE"));
}

TEST_F(SkinResourcesTest, LooseUrlBundleWinsAndPackagedStringsStay) {
  WriteLoose(
      "url_bundle.xml",
      "<Language><Text id=\"IDR_URL_UPGRADE\" value=\"http://127.0.0.1:9/loose\"/></Language>");
  ASSERT_TRUE(Load());
  EXPECT_EQ(L"http://127.0.0.1:9/loose", Text(L"IDR_URL_UPGRADE"));
  EXPECT_EQ(L"提示", Text(L"IDR_MSGBOX_CATION_STR"));
}

// Used to go UTF-8 -> GBK -> UTF-16: characters outside GBK became '?' and
// the byte-order-mark test ate a genuine leading '?'.
TEST_F(SkinResourcesTest, LooseBundleWithBomKeepsCharactersOutsideGbk) {
  WriteLoose("string_bundle.xml",
             "\xEF\xBB\xBF<Language><Text id=\"IDR_TEXT_EMOJI\" value=\"\xF0\x9F\x93\x88 "
             "\xE2\x82\xAC\xE9\xBE\x98\"/>"
             "<Text id=\"IDR_MSGBOX_CATION_STR\" value=\"注意\"/></Language>");
  ASSERT_TRUE(Load());
  EXPECT_EQ(L"\U0001F4C8 \u20AC\u9F98", Text(L"IDR_TEXT_EMOJI"));
  EXPECT_EQ(L"注意", Text(L"IDR_MSGBOX_CATION_STR"));
}

TEST(DecodeLooseBundleTest, OnlyARealByteOrderMarkIsDropped) {
  struct Case {
    const char* label;
    std::string bytes;
    std::wstring text;
  };
  const Case kCases[] = {
      {"bom", "\xEF\xBB\xBF<a/>", L"<a/>"},
      {"no bom", "<a/>", L"<a/>"},
      {"genuine question mark", "?<a/>", L"?<a/>"},
      {"bom then question mark", "\xEF\xBB\xBF?x", L"?x"},
      {"outside gbk", "\xF0\x9F\x98\x80", L"\U0001F600"},
      {"only bom", "\xEF\xBB\xBF", L""},
      {"empty", "", L""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.text, DecodeLooseBundle(c.bytes));
  }
}

TEST_F(SkinResourcesTest, EmptyLooseBundleLoadsNothingForThatBundle) {
  WriteLoose("string_bundle.xml", "\xEF\xBB\xBF");
  ASSERT_TRUE(Load());
  EXPECT_EQ(L"IDR_MSGBOX_CATION_STR", Text(L"IDR_MSGBOX_CATION_STR"));
  EXPECT_EQ(L"http://127.0.0.1/upgrade?checkcode=$CHECKCODE$", Text(L"IDR_URL_UPGRADE"));
}

TEST_F(SkinResourcesTest, MissingPackageReportsMissingBundleIds) {
  app_main_frame::SkinSources s;
  s.package_file = (root_ / "none.zip").string();
  s.install_root = root_.string() + "/";
  DuiLib::CPaintManagerUI::CloseResourceZip();
  EXPECT_FALSE(app_main_frame::LoadSkinResources(nullptr, s));
}

class ProbeControl : public DuiLib::CLabelUI {
 public:
  LPCTSTR GetClass() const override { return _T("ProbeControl"); }
};
DuiLib::CControlUI* MakeProbe() {
  return new ProbeControl;
}

// The table and the kit's control factory as at start-up: no creator
// supplied, nothing registered but the kit's own controls and the web view,
// which the embedded browser's layer registers when the program loads.
// The program's other cases supply and register what they use themselves.
void StartUpControlTables() {
  app_main_frame::ForgetCustomControlCreatorsForTesting();
  DuiLib::CControlFactory::DeleteInstance();
  DuiLib::CControlFactory::GetInstance()->RegistControl(L"CCefWebUI", &CCefWebUI::CreateControl);
}

TEST(CustomControlTableTest, TableHoldsTheFiftySixNamesInOrderAndRegistersSuppliedOnes) {
  StartUpControlTables();
  // The probe leaves with the case.
  struct Restore {
    ~Restore() { StartUpControlTables(); }
  } restore;
  const std::vector<std::wstring>& names = app_main_frame::CustomControlNames();
  ASSERT_EQ(56u, names.size());
  EXPECT_EQ(L"CGridCtrlUI", names.front());
  EXPECT_EQ(L"CSearchEditUI", names[42]);
  EXPECT_EQ(L"CUrlImageUI", names.back());
  EXPECT_EQ(56u, std::set<std::wstring>(names.begin(), names.end()).size());

  // No control module has supplied its class yet: nothing is registered
  // but the web view, which the embedded browser's layer registers with the
  // kit itself.
  EXPECT_TRUE(app_main_frame::RegisterCustomControls().empty());
  for (const std::wstring& n : names) {
    if (n != L"CCefWebUI")
      EXPECT_FALSE(DuiLib::CControlFactory::GetInstance()->IsRegistered(n.c_str())) << n;
  }

  EXPECT_FALSE(app_main_frame::SetCustomControlCreator(L"CNotInTableUI", &MakeProbe));
  EXPECT_FALSE(app_main_frame::SetCustomControlCreator(L"CUrlImageUI", nullptr));
  ASSERT_TRUE(app_main_frame::SetCustomControlCreator(L"CUrlImageUI", &MakeProbe));
  EXPECT_EQ(std::vector<std::wstring>{L"CUrlImageUI"}, app_main_frame::RegisterCustomControls());

  // A layout naming the class gets that control; an unknown name is left to
  // the kit.
  DuiLib::CPaintManagerUI pm;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.Create(
      L"<Window><VerticalLayout><UrlImage name=\"u\"/><Label "
      L"name=\"l\"/></VerticalLayout></Window>",
      nullptr, nullptr, &pm);
  ASSERT_NE(nullptr, root);
  pm.AttachDialog(root);
  ASSERT_NE(nullptr, pm.FindControl(L"u"));
  EXPECT_STREQ(L"ProbeControl", pm.FindControl(L"u")->GetClass());
  EXPECT_STREQ(L"LabelUI", pm.FindControl(L"l")->GetClass());
}

TEST(CustomControlTableTest, ProgramControlsSupplyTheChartsDialogAndLayoutControlsInTableOrder) {
  EXPECT_EQ(46, app_main_frame::SupplyProgramControls());
  std::vector<std::wstring> registered = app_main_frame::RegisterCustomControls();
  // A probe of another test of this program may be registered too.
  registered.erase(std::remove(registered.begin(), registered.end(), L"CUrlImageUI"),
                   registered.end());
  // The twelve charts, the five dialog controls and the layout and widget
  // controls but the URL image, in the table's order.
  const std::vector<std::wstring> controls = {L"CCloseTabUI",
                                              L"CTagTabLayoutUI",
                                              L"CChartPieUI",
                                              L"CTickListContainerElementUI",
                                              L"CTickListUI",
                                              L"CBlockSwitchOptionUI",
                                              L"CBlockSwitchButtonUI",
                                              L"CBlockSwitchListUI",
                                              L"CContainerOptionUI",
                                              L"CHorizontalLayoutExUI",
                                              L"CVerticalLayoutExUI",
                                              L"CTextExUI",
                                              L"COptionSelectNoEventUI",
                                              L"CListContainerElementExUI",
                                              L"CMenuElementExUI",
                                              L"CHeadIconUI",
                                              L"CAutoHeightLabelUI",
                                              L"CDateTimeExUI",
                                              L"CBarChartUI",
                                              L"CPictureRotationUI",
                                              L"CBarChartExUI",
                                              L"CHScrollLayoutUI",
                                              L"CDashboardUI",
                                              L"CPolygonLabelUI",
                                              L"CPolygonMultiLabelUI",
                                              L"CTreeMapUI",
                                              L"CLineChartUI",
                                              L"CLineChartExUI",
                                              L"CLineChartValSExUI",
                                              L"CSubjectStarPanelUI",
                                              L"CSelfadaptTileLayoutUI",
                                              L"CButtonExUI",
                                              L"CSearchEditUI",
                                              L"CCommonGridUI",
                                              L"CListFixExUI",
                                              L"CListHeaderFixExUI",
                                              L"CListHeaderItemFixExUI",
                                              L"CContainerExUI",
                                              L"CButtonTipExUI",
                                              L"CRingProgressUI",
                                              L"CWaterfallLayoutUI",
                                              L"CRoundVerticalLayoutUI",
                                              L"CRoundHorizontalLayoutUI",
                                              L"CVerticalLayoutScaleExUI",
                                              L"CHorizontalLayoutScaleExUI"};
  EXPECT_EQ(controls, registered);
  // Class texts that are not the factory name without its "C".
  const std::map<std::wstring, std::wstring> own = {
      {L"CTextExUI", L"TextUI"},
      {L"CCommonGridUI", L"CommonGrid"},
      {L"CTagTabLayoutUI", L"CTagTabLayoutUI"},
      {L"CButtonExUI", L"HButtonExUI"},
      {L"CAutoHeightLabelUI", L"AutoCalcHeightUI"},
      {L"CSelfadaptTileLayoutUI", L"HSelfadaptTileLayoutUI"},
      {L"CListHeaderItemFixExUI", L"ListHeaderItemUI"},
      {L"CSearchEditUI", L"SearchEdit"}};
  for (const std::wstring& n : controls) {
    std::unique_ptr<DuiLib::CControlUI> c(
        DuiLib::CControlFactory::GetInstance()->CreateControl(n.c_str()));
    ASSERT_NE(nullptr, c) << std::string(n.begin(), n.end());
    if (auto it = own.find(n); it != own.end()) {
      EXPECT_EQ(it->second, c->GetClass());
    } else if (n.rfind(L"CBlockSwitch", 0) != 0) {
      EXPECT_EQ(n.substr(1), c->GetClass());
    }
  }
}

}  // namespace
