#include "app/panels/watchlist/market_mine_warning_frame.h"

#include <cstdlib>
#include <regex>

#include "app/duilib_base/main_frame_state.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/edit_ui.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr const wchar_t* kHigh = L"price_more_than";
constexpr const wchar_t* kLow = L"price_less_than";
constexpr const wchar_t* kUp = L"day_up_ratio_over";
constexpr const wchar_t* kDown = L"day_down_ratio_over";
constexpr const wchar_t* kClearButtons[] = {L"clear_price_more_than_con_btn",
                                            L"clear_price_less_than_con_btn",
                                            L"clear_up_ratio_con_btn", L"clear_down_ratio_con_btn"};
constexpr const wchar_t* kFailTip = L"添加失败，请重试";

std::chrono::milliseconds DefaultTimeout() {
  if (const char* v = std::getenv("VSKA_ALERT_ANSWER_TIMEOUT_MS"); v && *v) {
    const long ms = std::strtol(v, nullptr, 10);
    if (ms > 0)
      return std::chrono::milliseconds(ms);
  }
  return std::chrono::seconds(30);
}

std::wstring NoBlanks(std::wstring text) {
  std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\u3000'; });
  return text;
}

std::wstring TextOf(const DuiLib::CControlUI* control) {
  return control ? control->GetText().str() : std::wstring();
}

bool NoValue(double v) {
  return v == data_center::kNoValueDouble || v >= 7654320.5;
}

}  // namespace

MarketMineWarningFrame::MarketMineWarningFrame(HWND owner)
    : owner_(owner), timeout_(DefaultTimeout()) {
  MainFrameStateSignal().connect(this, &MarketMineWarningFrame::OnMainFrameState);
  data_wapi_signal::GetCommonSignals().sigUpdateMineMonitorWarning.connect(
      this, &MarketMineWarningFrame::OnUpdateRsp);
  data_wapi_signal::GetCommonSignals().sigGetMineMonitorWarning.connect(
      this, &MarketMineWarningFrame::OnReadRsp);
  sender_ = [](const HttpRequestInfo& r, bool save) {
    if (save)
      DataWapi::GetInstance()->UpdateMineMonitorWarning(r);
    else
      DataWapi::GetInstance()->GetMineMonitorWarning(r);
  };
}

MarketMineWarningFrame::~MarketMineWarningFrame() {
  data_wapi_signal::GetCommonSignals().sigUpdateMineMonitorWarning.disconnect(this);
  data_wapi_signal::GetCommonSignals().sigGetMineMonitorWarning.disconnect(this);
  disconnect_all();
}

DuiLib::CDuiString MarketMineWarningFrame::GetSkinFile() {
  return kLayout;
}

bool MarketMineWarningFrame::CreateFrameWindow() {
  if (m_hWnd)
    return true;
  Create(owner_, L"MarketMineWarningFrame", WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME, WS_EX_NOACTIVATE,
         0, 0, 416, 482);
  return m_hWnd != nullptr;
}

void MarketMineWarningFrame::InitWindow() {
  high_edit_ = static_cast<DuiLib::CEditUI*>(m_pm.FindControl(kHigh));
  low_edit_ = static_cast<DuiLib::CEditUI*>(m_pm.FindControl(kLow));
  up_edit_ = static_cast<DuiLib::CEditUI*>(m_pm.FindControl(kUp));
  down_edit_ = static_cast<DuiLib::CEditUI*>(m_pm.FindControl(kDown));
  tip_tab_ = static_cast<DuiLib::CTabLayoutUI*>(m_pm.FindControl(L"tip_tab"));
  tip_label_ = static_cast<DuiLib::CLabelUI*>(m_pm.FindControl(L"tip_label"));
  ok_button_ = m_pm.FindControl(L"ok_btn");
  cancel_button_ = m_pm.FindControl(L"cancel_btn");
  close_button_ = m_pm.FindControl(L"closebtn");
  SetTipPage(0);
  UpdateOkState();
}

bool MarketMineWarningFrame::MatchesPattern(const std::wstring& text) {
  static const std::wregex kPattern(
      L"^(([0-9]+\\.[0-9]*[1-9][0-9]*)|([0-9]*[1-9][0-9]*\\.[0-9]+)|([0-9]*[1-9][0-9]*))$");
  return std::regex_match(text, kPattern);
}

void MarketMineWarningFrame::PriceText(double price,
                                       double change,
                                       std::wstring* text,
                                       std::wstring* colour) {
  if (price < 0.00001 || NoValue(price)) {
    *text = L"---";
    *colour = L"#FF999999";
    return;
  }
  wchar_t buf[64];
  swprintf(buf, 64, L"%.2f", price);
  *text = buf;
  const double c = NoValue(change) ? 0 : change;
  *colour = c > 0 ? L"#FFEA2827" : (c < 0 ? L"#FF31ED24" : L"#FFE6E6E6");
}

void MarketMineWarningFrame::RatioText(double price,
                                       double ratio,
                                       std::wstring* text,
                                       std::wstring* colour) {
  if (price < 0.00001 || NoValue(price) || NoValue(ratio)) {
    *text = L"---";
    *colour = L"#FF999999";
    return;
  }
  wchar_t buf[64];
  swprintf(buf, 64, L"%.2f%%", ratio);
  std::wstring t = buf;
  // "-0.00%" reads as no change.
  if (!t.empty() && t[0] == L'-' && t.find_first_of(L"123456789") == std::wstring::npos)
    t.erase(0, 1);
  *text = t;
  *colour = ratio > 0 ? L"#FFEA2827" : (ratio < 0 ? L"#FF31ED24" : L"#FF999999");
}

void MarketMineWarningFrame::ShowStock(int16_t market, const std::string& gbk_code) {
  data_center::KeySearchStockInfo info;
  data_center::StockHqRecord quote;
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  store->GetMarketCodeInfo(market, gbk_code, &info);
  store->GetCurrStockData(market, gbk_code, &quote);
  std::wstring price, price_colour, ratio, ratio_colour;
  PriceText(quote.lastPrice, quote.change, &price, &price_colour);
  RatioText(quote.lastPrice, quote.changePercent, &ratio, &ratio_colour);
  auto* code_label = m_pm.FindControl(L"code");
  auto* name_label = m_pm.FindControl(L"name");
  auto* price_label = static_cast<DuiLib::CLabelUI*>(m_pm.FindControl(L"now_price"));
  auto* ratio_label = static_cast<DuiLib::CLabelUI*>(m_pm.FindControl(L"chg_ratio"));
  if (code_label && name_label && price_label && ratio_label) {
    code_label->SetText(sysapi::GbkToWide(gbk_code).c_str());
    name_label->SetText(sysapi::GbkToWide(info.name).c_str());
    price_label->SetText(price.c_str());
    price_label->SetAttribute(L"textcolor", price_colour.c_str());
    ratio_label->SetText(ratio.c_str());
    ratio_label->SetAttribute(L"textcolor", ratio_colour.c_str());
  }
  if (market != -1 && !gbk_code.empty()) {
    market_ = market;
    code_ = gbk_code;
    name_ = info.name;
  }
}

void MarketMineWarningFrame::ReadAlerts() {
  HttpRequestInfo request = DataWapi::GetInstance()->MakeGetMineMonitorWarningRequest(code_);
  pending_read_id_ = request.requestId;
  fw::log::LogInfoForce(L"[MarketMineWarningFrame] alert read[%lld] code[%s]",
                        static_cast<long long>(request.requestId),
                        sysapi::GbkToWide(code_).c_str());
  sender_(request, false);
}

void MarketMineWarningFrame::Show(int16_t market, const std::string& gbk_code) {
  if (!CreateFrameWindow())
    return;
  ShowStock(market, gbk_code);
  // A save still outstanding belongs to the stock shown before: its answer
  // is not taken any more, and the window starts idle.
  ::KillTimer(m_hWnd, kTimeoutTimer);
  pending_update_id_ = 0;
  EnableControls(true);
  SetTipPage(0);
  ReadAlerts();
  for (DuiLib::CEditUI* e : {high_edit_, low_edit_, up_edit_, down_edit_}) {
    if (e)
      e->SetText(L"");
  }
  UpdateOkState();
  CenterWindow();
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RECT rc{};
  ::GetWindowRect(m_hWnd, &rc);
  fw::log::LogInfoForce(L"[MarketMineWarningFrame] shown code[%s], screen rect[%d,%d,%d,%d]",
                        sysapi::GbkToWide(code_).c_str(), static_cast<int>(rc.left),
                        static_cast<int>(rc.top), static_cast<int>(rc.right),
                        static_cast<int>(rc.bottom));
}

void MarketMineWarningFrame::Hide() {
  if (m_hWnd) {
    ::ShowWindow(m_hWnd, SW_HIDE);
    fw::log::LogInfoForce(L"[MarketMineWarningFrame] hidden");
  }
  follow_minimised_ = false;
}

bool MarketMineWarningFrame::HasEdits() const {
  return high_edit_ && low_edit_ && up_edit_ && down_edit_;
}

DuiLib::CEditUI* MarketMineWarningFrame::EditOf(const wchar_t* name) const {
  const std::wstring n = name;
  if (n == kHigh)
    return high_edit_;
  if (n == kLow)
    return low_edit_;
  if (n == kUp)
    return up_edit_;
  if (n == kDown)
    return down_edit_;
  return nullptr;
}

void MarketMineWarningFrame::SetOkEnabled(bool on) {
  ok_button_->SetEnabled(on);
  // The button's colour says whether it can be pressed.
  ok_button_->SetAttribute(L"bkcolor", on ? L"#FFEA2827" : L"#FF4A2D30");
}

void MarketMineWarningFrame::UpdateOkState() {
  if (!HasEdits() || !ok_button_)
    return;
  bool any = false;
  for (DuiLib::CEditUI* e : {high_edit_, low_edit_, up_edit_, down_edit_})
    any = any || !NoBlanks(TextOf(e)).empty();
  SetOkEnabled(any);
}

void MarketMineWarningFrame::Validate(const std::wstring& sender_name) {
  if (!tip_tab_ || !HasEdits() || !ok_button_)
    return;
  SetTipPage(0);
  if (sender_name != kHigh && sender_name != kLow && sender_name != kUp && sender_name != kDown)
    return;
  bool any = false;
  bool all_valid = true;
  for (DuiLib::CEditUI* e : {high_edit_, low_edit_, up_edit_, down_edit_}) {
    const std::wstring t = NoBlanks(TextOf(e));
    if (t.empty())
      continue;
    any = true;
    all_valid = all_valid && MatchesPattern(t);
  }
  SetOkEnabled(any && all_valid);
}

void MarketMineWarningFrame::ClearField(const std::wstring& button_name) {
  if (!HasEdits())
    return;
  DuiLib::CEditUI* edits[] = {high_edit_, low_edit_, up_edit_, down_edit_};
  for (int i = 0; i < 4; ++i) {
    if (button_name == kClearButtons[i]) {
      edits[i]->SetText(L"");
      UpdateOkState();
      return;
    }
  }
}

void MarketMineWarningFrame::SetTipPage(int page) {
  if (tip_tab_)
    tip_tab_->SelectItem(page);
}

void MarketMineWarningFrame::EnableControls(bool on) {
  if (!HasEdits() || !ok_button_ || !cancel_button_)
    return;
  DuiLib::CControlUI* clears[4];
  for (int i = 0; i < 4; ++i) {
    clears[i] = m_pm.FindControl(kClearButtons[i]);
    if (!clears[i])
      return;
  }
  for (DuiLib::CControlUI* c :
       {static_cast<DuiLib::CControlUI*>(high_edit_), static_cast<DuiLib::CControlUI*>(low_edit_),
        static_cast<DuiLib::CControlUI*>(up_edit_), static_cast<DuiLib::CControlUI*>(down_edit_),
        cancel_button_})
    c->SetEnabled(on);
  for (DuiLib::CControlUI* c : clears)
    c->SetEnabled(on);
  if (on)
    UpdateOkState();
  else
    SetOkEnabled(false);
}

void MarketMineWarningFrame::Submit() {
  if (!tip_tab_ || !HasEdits() || !ok_button_)
    return;
  EnableControls(false);
  SetTipPage(1);
  DataWapi::AlertThresholds values;
  values.high = NoBlanks(TextOf(high_edit_));
  values.low = NoBlanks(TextOf(low_edit_));
  values.chg_up = NoBlanks(TextOf(up_edit_));
  values.chg_down = NoBlanks(TextOf(down_edit_));
  HttpRequestInfo request =
      DataWapi::GetInstance()->MakeUpdateMineMonitorWarningRequest(market_, code_, name_, values);
  pending_update_id_ = request.requestId;
  fw::log::LogInfoForce(
      L"[MarketMineWarningFrame] alert save[%lld] code[%s] high[%s] low[%s] "
      L"up[%s] down[%s]",
      static_cast<long long>(request.requestId), sysapi::GbkToWide(code_).c_str(),
      values.high.c_str(), values.low.c_str(), values.chg_up.c_str(), values.chg_down.c_str());
  // A lost answer would leave the controls disabled for good.
  if (m_hWnd)
    ::SetTimer(m_hWnd, kTimeoutTimer, static_cast<UINT>(timeout_.count()), nullptr);
  sender_(request, true);
}

void MarketMineWarningFrame::OnUpdateRsp(int success,
                                         const data_wapi_signal::UpdateMineMonitorWarningRsp& rsp) {
  if (pending_update_id_ == 0 || rsp.request.requestId != pending_update_id_ || !tip_tab_)
    return;
  if (m_hWnd)
    ::KillTimer(m_hWnd, kTimeoutTimer);
  pending_update_id_ = 0;
  EnableControls(true);
  fw::log::LogInfoForce(L"[MarketMineWarningFrame] alert save answer[%lld] ok[%d]",
                        static_cast<long long>(rsp.request.requestId), success);
  if (success) {
    SetTipPage(0);
    Hide();
    return;
  }
  if (tip_label_) {
    SetTipPage(2);
    tip_label_->SetText(kFailTip);
  }
}

void MarketMineWarningFrame::OnReadRsp(int /*success*/,
                                       const data_wapi_signal::SetMineMonitorWarningRsp& rsp) {
  if (pending_read_id_ == 0 || rsp.request.requestId != pending_read_id_)
    return;
  auto put = [](DuiLib::CEditUI* edit, const data_wapi_signal::OptionalAlertValue& v) {
    if (!edit || !v.present)
      return;
    wchar_t buf[64];
    swprintf(buf, 64, L"%.2f", v.value);
    edit->SetText(buf);
  };
  put(high_edit_, rsp.alertPriceHigh);
  put(low_edit_, rsp.alertPriceLow);
  put(up_edit_, rsp.alertPriceChgUp);
  put(down_edit_, rsp.alertPriceChgDown);
  UpdateOkState();
  fw::log::LogInfoForce(L"[MarketMineWarningFrame] alert read answer[%lld] high[%s] low[%s]",
                        static_cast<long long>(rsp.request.requestId), field(kHigh).c_str(),
                        field(kLow).c_str());
}

void MarketMineWarningFrame::OnAnswerTimeout() {
  if (m_hWnd)
    ::KillTimer(m_hWnd, kTimeoutTimer);
  if (pending_update_id_ == 0)
    return;
  fw::log::LogWarning(L"[MarketMineWarningFrame] 预警保存请求[%lld]无应答",
                      static_cast<long long>(pending_update_id_));
  pending_update_id_ = 0;  // A late answer is not taken any more.
  EnableControls(true);
  if (tip_label_) {
    SetTipPage(2);
    tip_label_->SetText(kFailTip);
  }
}

void MarketMineWarningFrame::OnMainFrameState(int state, HWND hwnd) {
  if (owner_ && hwnd != owner_)
    return;
  if (!m_hWnd)
    return;
  if (state == kStateHidden) {
    if (::IsWindowVisible(m_hWnd) && !::IsIconic(m_hWnd)) {
      follow_minimised_ = true;
      ::ShowWindow(m_hWnd, SW_SHOWMINNOACTIVE);
    }
  } else if (state == kStateShown && follow_minimised_) {
    follow_minimised_ = false;
    if (::IsIconic(m_hWnd))
      ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  }
}

void MarketMineWarningFrame::OnTextChanged(DuiLib::TNotifyUI& msg) {
  Validate(msg.pSender ? msg.pSender->GetName().str() : std::wstring());
}

void MarketMineWarningFrame::Notify(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().str() : L"";
  if (msg.sType == L"click") {
    if (name == L"closebtn" || name == L"cancel_btn") {
      Hide();
    } else if (name == L"ok_btn") {
      Submit();
    } else {
      ClearField(name);
    }
    return;
  }
  if (msg.sType == L"textchanged") {
    OnTextChanged(msg);
    return;
  }
}

LRESULT MarketMineWarningFrame::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_NCLBUTTONDBLCLK:
      if (wparam == static_cast<WPARAM>(HTCAPTION))
        return 0;  // Never maximised.
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wparam == VK_ESCAPE) {
        if (msg == WM_KEYUP)
          Hide();
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      // Shown without the activation; a click on it takes the keyboard so
      // the fields can be typed into.
      if (::GetForegroundWindow() != m_hWnd)
        ::SetForegroundWindow(m_hWnd);
      break;
    case WM_CHAR:
      // Typing outside the fields goes on to the main window.
      if (!EditFocused()) {
        if (owner_)
          ::PostMessage(owner_, msg, wparam, lparam);
        return 0;
      }
      break;
    default:
      break;
  }
  return FrameBase::HandleMessage(msg, wparam, lparam);
}

bool MarketMineWarningFrame::EditFocused() const {
  const DuiLib::CControlUI* f = m_pm.GetFocus();
  return f && (f == high_edit_ || f == low_edit_ || f == up_edit_ || f == down_edit_);
}

LRESULT MarketMineWarningFrame::OnKeyDown(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) {
  if (EditFocused()) {
    handled = FALSE;  // The field's own keys.
    return 0;
  }
  if (owner_)
    ::SendMessage(owner_, msg, wparam, lparam);
  handled = TRUE;
  return 0;
}

LRESULT MarketMineWarningFrame::HandleCustomMessage(UINT msg,
                                                    WPARAM wparam,
                                                    LPARAM lparam,
                                                    BOOL& handled) {
  if (msg == WM_TIMER && wparam == kTimeoutTimer) {
    handled = TRUE;
    OnAnswerTimeout();
    return 0;
  }
  return FrameBase::HandleCustomMessage(msg, wparam, lparam, handled);
}

// ---- State ----

int MarketMineWarningFrame::tip_page() const {
  return tip_tab_ ? tip_tab_->GetCurSel() : -1;
}

std::wstring MarketMineWarningFrame::tip() const {
  return TextOf(tip_label_);
}

bool MarketMineWarningFrame::ok_enabled() const {
  return ok_button_ && ok_button_->IsEnabled();
}

bool MarketMineWarningFrame::controls_enabled() const {
  return HasEdits() && high_edit_->IsEnabled() && cancel_button_ && cancel_button_->IsEnabled();
}

std::wstring MarketMineWarningFrame::field(const wchar_t* name) const {
  return TextOf(EditOf(name));
}

void MarketMineWarningFrame::set_field(const wchar_t* name, const std::wstring& text) {
  if (DuiLib::CEditUI* e = EditOf(name))
    e->SetText(text.c_str());
}

std::wstring MarketMineWarningFrame::label(const wchar_t* name) const {
  return TextOf(const_cast<DuiLib::CPaintManagerUI&>(m_pm).FindControl(name));
}
