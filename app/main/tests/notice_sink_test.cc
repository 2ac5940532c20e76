// The shell's answer to a text id the skin's bundles lack: the notice text,
// never the id, logged and raised once however often the id is looked up.
#include "app/main/notice_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/not_available.h"
#include "platform/duikit/duilib.h"

namespace app {
namespace {

TEST(MissingTextNoticeTest, AMissingIdShowsTheNoticeOnceAndKnownTextsStay) {
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  rm->ResetTextMap();
  ASSERT_TRUE(rm->LoadLanguage(
      L"<Language><Text id=\"IDR_TEXT_TITLE_SETTING_SYSTEMSET\" value=\"系统设置\"/></Language>"));
  std::vector<std::wstring> notices;
  fw::NotAvailableSink previous =
      fw::SetNotAvailableSink([&](const std::wstring& n) { notices.push_back(n); });
  InstallMissingTextNotice();

  EXPECT_EQ(rm->GetText(L"IDR_TEXT_TITLE_SETTING_SYSTEMSET").str(), L"系统设置");
  EXPECT_TRUE(notices.empty());
  // A label whose text is a missing id shows the notice, not the id.
  DuiLib::CLabelUI label;
  label.SetText(L"IDR_URL_NOT_IN_ANY_BUNDLE");
  EXPECT_EQ(label.GetText().str(), fw::kNotAvailableNotice);
  EXPECT_EQ(rm->GetText(L"IDR_URL_NOT_IN_ANY_BUNDLE").str(), fw::kNotAvailableNotice);
  EXPECT_EQ(notices, std::vector<std::wstring>{fw::kNotAvailableNotice});

  // A plain text passed through the lookup stays itself.
  EXPECT_EQ(rm->GetText(L"主力资金").str(), L"主力资金");
  EXPECT_EQ(notices.size(), 1u);

  RemoveMissingTextNotice();
  EXPECT_EQ(rm->GetTextQueryInterface(), nullptr);
  // Without the shell's answer the kit gives the id back, as it always did.
  EXPECT_EQ(rm->GetText(L"IDR_TEXT_OTHER_MISSING").str(), L"IDR_TEXT_OTHER_MISSING");
  fw::SetNotAvailableSink(previous);
  rm->ResetTextMap();
}

}  // namespace
}  // namespace app
