// The main panel's commands: the queue that carries each posted command's
// parameters inside its own notification, the account and user-menu
// commands with what each does on the result of its window, and the
// security an indicator is applied to.
//
// A command notification carries a serial in wParam; the parameters (item
// name or text, tag, user data) wait under that serial until the
// notification runs, so two quick clicks never mix their parameters and the
// panel's own name, tag and user data are never touched.
//
// Threads: UI thread only.
#ifndef APP_MAIN_PANEL_PANEL_COMMANDS_H_
#define APP_MAIN_PANEL_PANEL_COMMANDS_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class IHqLineServices;

namespace mainpanel {

struct PanelCommand {
  std::wstring type;
  std::wstring name;       // the item's name, or its text for indicator items
  uintptr_t tag = 0;       // service-menu items: the navigation type
  std::wstring user_data;  // service-menu items: the page address
};

class CommandQueue {
 public:
  // Keeps |cmd| and returns the serial its notification carries (never 0).
  uint64_t Park(PanelCommand cmd);
  // The command of |serial|, removed; none for an unknown serial.
  std::optional<PanelCommand> Take(uint64_t serial);
  size_t size() const { return parked_.size(); }

 private:
  uint64_t next_ = 1;
  std::map<uint64_t, PanelCommand> parked_;
};

// The windows the account commands open.
enum class CommandWindow {
  kLogOut,
  kManagerAccount,
  kWeChatBind,
  kUserInfo,
  kFeedback,
  kPoints,
  kLogin,
  kDisclaimer,
  kSystemSetting,
  kAbout,
  // The title bar's buttons.
  kCustomerService,
  kOpenAccount,
};

// What the account commands need of the program; tests record the calls.
class ICommandServices {
 public:
  virtual ~ICommandServices() = default;
  // Runs |window| modally; 1 when the user confirmed.
  virtual int RunModal(CommandWindow window) = 0;
  // After kManagerAccount: whether the frame reports a change.
  virtual bool AccountChanged() = 0;
  // After kSystemSetting: the two cache flags the settings window chose.
  virtual void SettingsCacheFlags(bool* clear_browser, bool* clear_data) = 0;
  virtual void DeleteUserCacheFile() = 0;
  virtual void UpdateUserLoginType(int login_type) = 0;
  virtual void PostMainClose(int lparam) = 0;
  virtual void PostMainMessage(unsigned message) = 0;
  // Restarts the program; false when it cannot, and the program goes on.
  virtual bool Relaunch(bool clear_browser, bool clear_data) = 0;
  virtual void OpenBrowser(const std::wstring& url) = 0;
  virtual void ShowPopWeb(const std::wstring& url, const std::wstring& caption) = 0;
  virtual std::wstring Text(const std::wstring& key) = 0;
  virtual std::wstring Token() = 0;
  virtual std::vector<std::wstring> ServiceDomains() = 0;
  // A usage event for the web API (the "online" report); false when it
  // cannot be sent.
  virtual bool ReportUsageEvent(const std::string& /*event_text*/) { return false; }
  // The shown page's usage record (FrameServices::SwitchUsagePage).
  virtual void SwitchUsagePage(int /*kind*/, int /*page_id*/) {}
  // What the quote-line switch pop-up asks of the program (null: the
  // pop-up cannot open).
  virtual IHqLineServices* HqLineServices() { return nullptr; }
  // An OK/Cancel question over the main window (warning icon): 0 for OK,
  // 1 for Cancel (also when it cannot be shown).
  virtual int AskOkCancel(const std::wstring& /*title*/, const std::wstring& /*body*/) { return 1; }
  // A message box over the main window with only OK (warning icon).
  virtual void ShowNotice(const std::wstring& /*title*/, const std::wstring& /*body*/) {}
  // The online customer service was activated: the message centre hears of
  // no unread messages.
  virtual void ReportNoUnreadMessages() {}
  // The main panel's virtual-window name for the About box's test entry.
  virtual void SetAboutTarget(const std::wstring& /*panel_name*/) {}
  // The simulated-trading client "trade/HalcyxClient" of the installation:
  // whether it runs, its windows brought forward, its start (not checked).
  virtual bool TradingClientRunning() { return false; }
  virtual void BringTradingClientForward() {}
  virtual void StartTradingClient() {}
  // Asks the web API for the simulated-trading account and arms its
  // 3,000 ms fallback answer; the answer comes on
  // data_wapi_signal::GetSimulatedTradeUserInfoSignal.
  virtual void RequestSimTradeAccount() {}
};

// Carries out the account or user-menu command |type|; false when |type|
// is not one of them.
bool RunAccountCommand(const std::wstring& type, ICommandServices* services);

// The security a detail page shows.
struct ShownSecurity {
  int market = 0;
  std::wstring code;
  std::wstring name;
};

// The security an indicator opens with: the one shown in that detail page,
// or |fallback| when that page shows none.
ShownSecurity IndicatorTarget(const std::optional<ShownSecurity>& shown,
                              const ShownSecurity& fallback);

// The detail kind (1 stock, 16 index, 256 block) that takes an indicator
// whose catalogue mask is |mask|: the last detail kind when the mask holds
// it, else the first of 1, 16, 256 the mask holds; 0 when it holds none.
int ChooseIndicatorDetailKind(int32_t mask, int last_kind);

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_PANEL_COMMANDS_H_
