/*
 * Keeps the parameters of posted commands until their notifications run, carries out account and
 * user-menu commands, and picks the security and detail kind for an indicator. Park and Take work
 * as a pair: the poster parks a command and sends the serial, and the receiver takes the command
 * back once. RunAccountCommand reaches the program only through ICommandServices, and several of
 * its steps depend on a window returning 1.
 */
#include "app/main/panel/panel_commands.h"

#include "app/main/panel/web_rules.h"
#include "base/miscutil_text.h"

namespace mainpanel {

uint64_t CommandQueue::Park(PanelCommand cmd) {
  // The counter only rises, so a serial is not reused after its command was taken.
  uint64_t serial = next_++;
  parked_.emplace(serial, std::move(cmd));
  return serial;
}

std::optional<PanelCommand> CommandQueue::Take(uint64_t serial) {
  auto it = parked_.find(serial);
  if (it == parked_.end())
    return std::nullopt;
  // Moved out before the erase destroys the map's entry; a second Take of this serial finds
  // nothing.
  PanelCommand cmd = std::move(it->second);
  parked_.erase(it);
  return cmd;
}

bool RunAccountCommand(const std::wstring& type, ICommandServices* s) {
  constexpr int kProgramClose = 11;
  constexpr unsigned kStopFlashing = 1130;  // WM_USER + 106
  if (type == L"showShiftAccountBtn") {
    if (s->RunModal(CommandWindow::kLogOut) == 1) {
      s->DeleteUserCacheFile();
      s->PostMainClose(kProgramClose);
    }
  } else if (type == L"showAccountManagerBtn") {
    // AccountChanged is asked only after a confirmed window; a confirmation without a change
    // leaves the cache and the program alone.
    if (s->RunModal(CommandWindow::kManagerAccount) == 1 && s->AccountChanged()) {
      s->DeleteUserCacheFile();
      s->Relaunch(false, false);
    }
  } else if (type == L"showBindWechatBtn") {
    if (s->RunModal(CommandWindow::kWeChatBind) == 1) {
      s->UpdateUserLoginType(3);
      s->PostMainClose(kProgramClose);
    }
  } else if (type == L"showUserInfo") {
    s->RunModal(CommandWindow::kUserInfo);
  } else if (type == L"showFeedback") {
    s->RunModal(CommandWindow::kFeedback);
  } else if (type == L"PrivacyPolicyBtn" || type == L"UserAgreementBtn" ||
             type == L"RiskDisCloseStatementBtn") {
    const wchar_t* key = type == L"PrivacyPolicyBtn"   ? L"IDR_URL_PRIVACY_POLICY"
                         : type == L"UserAgreementBtn" ? L"IDR_URL_USER_AGREEMENT"
                                                       : L"IDR_URL_RISKDISCLOSE_STATEMENT";
    s->OpenBrowser(s->Text(key));
  } else if (type == L"RiskAssessmentBtn") {
    std::wstring url = miscutil::AppendDateParam(
        BuildTokenUrl(s->Text(L"IDR_URL_RISK_ASSESSMENT"), {}, s->Token(), s->ServiceDomains()));
    s->PostMainMessage(kStopFlashing);
    s->ShowPopWeb(url, s->Text(L"IDR_TEXT_WEB_CAPTION_RISK_ASSESSMENT"));
  } else if (type == L"showPoints") {
    s->RunModal(CommandWindow::kPoints);
  } else if (type == L"showSwitchUser") {
    s->RunModal(CommandWindow::kLogin);
  } else if (type == L"checkUpdate") {
    // Nothing: the update check runs at start-up.
  } else if (type == L"showDisclaimer") {
    s->RunModal(CommandWindow::kDisclaimer);
  } else if (type == L"systemSet") {
    if (s->RunModal(CommandWindow::kSystemSetting) == 1) {
      bool clear_browser = false;
      bool clear_data = false;
      s->SettingsCacheFlags(&clear_browser, &clear_data);
      // A program that cannot restart keeps running rather than end.
      if (s->Relaunch(clear_browser, clear_data))
        s->PostMainClose(kProgramClose);
    }
  } else if (type == L"showExit") {
    s->PostMainClose(0);
  } else if (type == L"showAbout") {
    s->RunModal(CommandWindow::kAbout);
  } else {
    // Reached for unknown types only: a command whose window was cancelled still counts as
    // handled.
    return false;
  }
  return true;
}

ShownSecurity IndicatorTarget(const std::optional<ShownSecurity>& shown,
                              const ShownSecurity& fallback) {
  // A page with an empty code counts as showing nothing.
  if (shown && !shown->code.empty())
    return *shown;
  return fallback;
}

int ChooseIndicatorDetailKind(int32_t mask, int last_kind) {
  // The last kind wins only while the mask holds it. Mask 272 (16 + 256) gives 256 after last kind
  // 256, but after last kind 1 the second loop gives 16.
  for (int kind : {1, 16, 256})
    if (last_kind == kind && (mask & kind) != 0)
      return kind;
  for (int kind : {1, 16, 256})
    if ((mask & kind) != 0)
      return kind;
  return 0;
}

}  // namespace mainpanel
