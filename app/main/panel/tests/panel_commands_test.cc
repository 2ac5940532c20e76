#include "app/main/panel/panel_commands.h"

#include <gtest/gtest.h>

namespace mainpanel {
namespace {

// Each action appends one string, its name followed by its arguments, so a single vector
// comparison checks which calls ran, their order and their values. Queries such as Token or
// AccountChanged leave no entry.
class RecordingServices : public ICommandServices {
 public:
  int RunModal(CommandWindow window) override {
    // The enum's number becomes part of the string, so reordering CommandWindow breaks the
    // expected modal0 to modal9.
    calls.push_back(L"modal" + std::to_wstring(static_cast<int>(window)));
    return result;
  }
  bool AccountChanged() override { return changed; }
  // The two flags differ so that a swap shows: systemSet must relaunch with "10", while the
  // account manager's relaunch expects "00" and so does not carry them.
  void SettingsCacheFlags(bool* b, bool* d) override {
    *b = true;
    *d = false;
  }
  void DeleteUserCacheFile() override { calls.push_back(L"delete_cache"); }
  void UpdateUserLoginType(int t) override { calls.push_back(L"login_type" + std::to_wstring(t)); }
  void PostMainClose(int lparam) override { calls.push_back(L"close" + std::to_wstring(lparam)); }
  void PostMainMessage(unsigned m) override { calls.push_back(L"msg" + std::to_wstring(m)); }
  bool Relaunch(bool b, bool d) override {
    calls.push_back(L"relaunch" + std::to_wstring(b) + std::to_wstring(d));
    return relaunch_ok;
  }
  void OpenBrowser(const std::wstring& url) override { calls.push_back(L"browser " + url); }
  void ShowPopWeb(const std::wstring& url, const std::wstring& caption) override {
    calls.push_back(L"pop " + caption + L" " + url);
  }
  // Echoing the key lets the tests expect resource names instead of real addresses. Only the risk
  // address needs a template, because its token mark has to be filled in.
  std::wstring Text(const std::wstring& key) override {
    if (key == L"IDR_URL_RISK_ASSESSMENT")
      return L"https://svc.example/risk?token=$TOKEN$";
    return key;
  }
  // The plus sign makes encoding visible: it must arrive as %2B.
  std::wstring Token() override { return L"a+b"; }
  std::vector<std::wstring> ServiceDomains() override { return {L"svc.example"}; }

  int result = 0;
  bool changed = false;
  bool relaunch_ok = true;
  std::vector<std::wstring> calls;
};

TEST(AccountCommandTest, EachWindowResult) {
  struct Case {
    const wchar_t* type;
    int result;
    bool changed;
    std::vector<std::wstring> calls;
  };
  // Follow-up calls depend on the modal result: the account manager relaunches only with result 1
  // and a changed account, and binding acts on 1 but not on 2.
  const Case kCases[] = {
      {L"showShiftAccountBtn", 1, false, {L"modal0", L"delete_cache", L"close11"}},
      {L"showShiftAccountBtn", 0, false, {L"modal0"}},
      {L"showAccountManagerBtn", 1, true, {L"modal1", L"delete_cache", L"relaunch00"}},
      {L"showAccountManagerBtn", 1, false, {L"modal1"}},
      {L"showAccountManagerBtn", 0, true, {L"modal1"}},
      {L"showBindWechatBtn", 1, false, {L"modal2", L"login_type3", L"close11"}},
      {L"showBindWechatBtn", 2, false, {L"modal2"}},
      {L"showUserInfo", 1, false, {L"modal3"}},
      {L"showFeedback", 1, false, {L"modal4"}},
      {L"showPoints", 0, false, {L"modal5"}},
      {L"showSwitchUser", 1, false, {L"modal6"}},
      {L"showDisclaimer", 1, false, {L"modal7"}},
      {L"systemSet", 1, false, {L"modal8", L"relaunch10", L"close11"}},
      {L"systemSet", 0, false, {L"modal8"}},
      {L"showAbout", 1, false, {L"modal9"}},
      {L"showExit", 1, false, {L"close0"}},
      {L"checkUpdate", 1, false, {}},
      {L"PrivacyPolicyBtn", 0, false, {L"browser IDR_URL_PRIVACY_POLICY"}},
      {L"UserAgreementBtn", 0, false, {L"browser IDR_URL_USER_AGREEMENT"}},
      {L"RiskDisCloseStatementBtn", 0, false, {L"browser IDR_URL_RISKDISCLOSE_STATEMENT"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.type, c.type + wcslen(c.type)) + " result " +
                 std::to_string(c.result));
    // A fresh recorder for each row keeps earlier calls out of the comparison.
    RecordingServices s;
    s.result = c.result;
    s.changed = c.changed;
    // True means the type was recognised, even if the window returned 0 or, as with checkUpdate,
    // nothing was called.
    EXPECT_TRUE(RunAccountCommand(c.type, &s));
    EXPECT_EQ(s.calls, c.calls);
  }
  RecordingServices s;
  EXPECT_FALSE(RunAccountCommand(L"navsjjk", &s));
  EXPECT_TRUE(s.calls.empty());
}

// A settings restart that cannot happen leaves the program running.
TEST(AccountCommandTest, SettingsThatCannotRestartKeepTheProgram) {
  RecordingServices s;
  s.result = 1;
  s.relaunch_ok = false;
  EXPECT_TRUE(RunAccountCommand(L"systemSet", &s));
  // No close11 follows, unlike the successful systemSet row.
  EXPECT_EQ(s.calls, (std::vector<std::wstring>{L"modal8", L"relaunch10"}));
}

TEST(AccountCommandTest, RiskAssessmentCarriesTheEncodedTokenAndTheDate) {
  RecordingServices s;
  ASSERT_TRUE(RunAccountCommand(L"RiskAssessmentBtn", &s));
  ASSERT_EQ(s.calls.size(), 2u);
  EXPECT_EQ(s.calls[0], L"msg1130");
  // rfind from position 0 is a prefix test; the date's value changes, so the comparison stops
  // before it.
  EXPECT_EQ(
      s.calls[1].rfind(
          L"pop IDR_TEXT_WEB_CAPTION_RISK_ASSESSMENT https://svc.example/risk?token=a%2Bb&date=",
          0),
      0u)
      << std::string(s.calls[1].begin(), s.calls[1].end());
}

// Parameters used to be parked on the panel's own name, tag and user data,
// so a second click before the first command ran overwrote the first's.
TEST(CommandQueueTest, TwoQuickClicksKeepTheirOwnParameters) {
  CommandQueue q;
  uint64_t a = q.Park({L"navpnwf", L"", 2600, L"https://svc.example/1"});
  uint64_t b = q.Park({L"navpnwf", L"", 2602, L"https://svc.example/3"});
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  std::optional<PanelCommand> first = q.Take(a);
  std::optional<PanelCommand> second = q.Take(b);
  // Both must hold a value before they are dereferenced below.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->tag, 2600u);
  EXPECT_EQ(first->user_data, L"https://svc.example/1");
  EXPECT_EQ(second->tag, 2602u);
  EXPECT_FALSE(q.Take(a).has_value());  // each runs once
  EXPECT_EQ(q.size(), 0u);
}

// Applying an indicator used to open 000001 whatever the page showed.
TEST(IndicatorTargetTest, KeepsTheShownSecurity) {
  ShownSecurity fallback{0, L"000001", L"平安银行"};
  ShownSecurity shown{1, L"600519", L"贵州茅台"};
  EXPECT_EQ(IndicatorTarget(shown, fallback).code, L"600519");
  // The market has to come from the same security as the code, not from the fallback.
  EXPECT_EQ(IndicatorTarget(shown, fallback).market, 1);
  EXPECT_EQ(IndicatorTarget(std::nullopt, fallback).code, L"000001");
}

TEST(IndicatorDetailKindTest, TheMaskAndTheLastKindChoose) {
  struct Case {
    int32_t mask;
    int last;
    int want;
  };
  // The kinds 1, 16 and 256 are the mask bits 0x001, 0x010 and 0x100. The last kind stays if its
  // bit is set; otherwise the lowest set bit wins, so 0x110 with last 1 gives 16, and an empty
  // mask gives 0.
  const Case kCases[] = {
      {0x111, 16, 16}, {0x111, 256, 256}, {0x111, 1, 1}, {0x110, 1, 16}, {0x100, 1, 256},
      {0x011, 256, 1}, {0x001, 16, 1},    {0x000, 1, 0}, {0x101, 16, 1}, {0x110, -1, 16},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.mask << " last " << std::dec << c.last);
    EXPECT_EQ(ChooseIndicatorDetailKind(c.mask, c.last), c.want);
  }
}

}  // namespace
}  // namespace mainpanel
