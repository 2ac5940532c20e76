/*
 * Decides what the simulated-trading button does, and filters or parses small pieces of data for
 * the panel. A click either starts or raises the client at once, or asks for an account and leaves
 * the flow busy until OnAnswer settles it. The free functions hold no state: two of them check an
 * answer against its RequestSlot before building a result, so a late answer yields nothing.
 */
#include "app/main/panel/panel_flows.h"

#include <cwctype>

#include "app/controls/msg_box_wnd.h"
#include "app/main/frame/main_frame.h"
#include "app/main/panel/main_panel_tables.h"
#include "app/webapi/data_wapi.h"
#include "platform/sysapi/format.h"

namespace mainpanel {

int ISimTradeServices::AskOkCancel(const std::wstring& title, const std::wstring& body) {
  return CMsgBoxWnd::ShowMsgBox(GetMainWndHandle(), title.c_str(), nullptr, body.c_str(),
                                kMsgBoxOkCancel, kMsgBoxIconWarning);
}

void SimTradeFlow::OnClick(const std::wstring& account) {
  // Guests are handled before the busy test, so this path neither needs nor changes the state of a
  // pending request.
  if (IsGuestAccount(account)) {
    if (s_->AskOkCancel(s_->Text(L"IDR_MSGBOX_CATION_STR"), s_->Text(L"IDR_TEXT_EXIT_AND_LOGIN")) ==
        0) {
      s_->Relaunch();
    }
    return;
  }
  if (busy_)
    return;
  // Further clicks are ignored from here on. The client path clears the flag before it returns,
  // while the account path leaves it set for OnAnswer to clear.
  busy_ = true;
  if (client_mode_) {
    if (s_->IsClientRunning()) {
      s_->BringClientToFront();
    } else {
      s_->StartClient();
    }
    busy_ = false;
    return;
  }
  s_->RequestAccount();
}

// A time-out is tested before success, so it wins if both are set. Choosing OK in the box sends a
// new request and keeps the flow busy, and anything else frees the button.
void SimTradeFlow::OnAnswer(bool success, bool timed_out) {
  if (!busy_)
    return;  // answered already (the answer or its fallback came first)
  std::wstring question;
  if (timed_out) {
    question = L"获取模拟交易账户超时，是否重新获取。";
  } else if (success) {
    // Nothing here resets this mode, so later clicks go straight to the client without a new
    // account request.
    client_mode_ = true;
    s_->StartClient();
    busy_ = false;
    return;
  } else {
    question = L"获取模拟交易账户失败，是否重新获取。";
  }
  if (s_->AskOkCancel(L"提示", question) == 0) {
    s_->RequestAccount();  // stays busy
  } else {
    busy_ = false;
  }
}

std::optional<ServiceMenu> OnPnwfAnswer(const RequestSlot& slot,
                                        int64_t id,
                                        bool success,
                                        const std::vector<PnwfEntry>& entries,
                                        const std::wstring& token,
                                        const std::vector<std::wstring>& domains) {
  if (!slot.Matches(id) || !success || entries.empty())
    return std::nullopt;
  return BuildServiceMenu(entries, token, domains);
}

std::optional<std::vector<int32_t>> OnTradeDatesAnswer(const RequestSlot& slot,
                                                       int64_t id,
                                                       bool success,
                                                       const std::vector<int32_t>& dates,
                                                       int32_t startup_date) {
  if (!slot.Matches(id) || !success || dates.empty())
    return std::nullopt;
  return DataWapi::TradeDaysUpTo(dates, startup_date);
}

std::string OnlineEventText(const std::string& event_id, const std::string& local_time) {
  return sysapi::FormatA(
      " \"eventInfo\": {\"eventId\": \"%s\", \"eventType\": \"start\", \"startTime\":\"%s\", "
      "\"moduleCode\" : \"user\", \"eventCode\" : \"online\"} ",
      event_id.c_str(), local_time.c_str());
}

std::optional<std::pair<int, std::wstring>> ParseMarketCode(const std::wstring& user_data) {
  size_t comma = user_data.find(L',');
  // "1,600000" passes, while "1" and "1,2,3" give none. An empty code is accepted: "1," gives 1
  // and an empty string.
  if (comma == std::wstring::npos || user_data.find(L',', comma + 1) != std::wstring::npos)
    return std::nullopt;
  std::wstring market = user_data.substr(0, comma);
  // Nine digits at most keep std::stoi in range: 999999999 fits a 32-bit int, while ten digits
  // could overflow and throw.
  if (market.empty() || market.size() > 9)
    return std::nullopt;
  for (wchar_t c : market) {
    if (!std::iswdigit(c))
      return std::nullopt;
  }
  return std::make_pair(std::stoi(market), user_data.substr(comma + 1));
}

}  // namespace mainpanel
