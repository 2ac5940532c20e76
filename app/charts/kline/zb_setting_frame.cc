/*
 * Turns option clicks and a typed number into periodDays and graphStyle, which stay in the
 * dialog's fields for its creator. InitWindow has to run before the handlers, because it looks up
 * the edit and the error label they use and selects the starting options. After that Notify routes
 * selection changes to OnSelectChanged, and OnClick routes the buttons to OnOk and OnDefault. A
 * custom count takes another path: OnOk alone parses and stores it.
 */
#include "app/charts/kline/zb_setting_frame.h"

#include <cwchar>
#include <cwctype>

#include "platform/duikit/edit_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/winc/winc.h"

namespace kline {

namespace {

// The day options and the days each one stands for.
struct DayOption {
  const wchar_t* name;
  int days;
};
constexpr DayOption kDayOptions[] = {{L"op_days_1", 1},   {L"op_days_3", 3},   {L"op_days_5", 5},
                                     {L"op_days_10", 10}, {L"op_days_13", 13}, {L"op_days_15", 15}};
constexpr const wchar_t* kCustomDays = L"op_days_x";
// The position decides the style: OnSelectChanged stores the index plus one, so op_graph_3 at
// index 2 gives graphStyle 3.
constexpr const wchar_t* kGraphOptions[] = {L"op_graph_1", L"op_graph_2", L"op_graph_3"};

// The graph option of the indicator's default; null for a name outside
// the four money-flow indicators.
const wchar_t* DefaultGraphOption(const std::wstring& name) {
  if (name == L"主力资金" || name == L"龙虎资金" || name == L"散户资金")
    return L"op_graph_3";
  if (name == L"净资金流")
    return L"op_graph_1";
  return nullptr;
}

}  // namespace

ZBSettingFrame::ZBSettingFrame(const MFSettingChoice& start)
    : periodDays(start.days), graphStyle(start.graph), indicatorName(start.zb), start_(start) {}

void ZBSettingFrame::InitWindow() {
  DuiLib::CControlUI* c = m_pm.FindControl(L"edit_period");
  edit_period_ = c ? static_cast<DuiLib::CEditUI*>(c->GetInterface(_T("Edit"))) : nullptr;
  if (edit_period_)
    edit_period_->OnEvent += DuiLib::MakeDelegate(this, &ZBSettingFrame::OnPeriodEditEvent);
  error_label_ = m_pm.FindControl(L"lblErrorStr");
  ShowError(false);
  // The options of the start, silently: the fields hold its values already.
  auto select_silently = [this](const std::wstring& name) {
    DuiLib::CControlUI* control = name.empty() ? nullptr : m_pm.FindControl(name.c_str());
    if (auto* o = control ? static_cast<DuiLib::COptionUI*>(control->GetInterface(_T("Option")))
                          : nullptr)
      o->Selected(true, false);
  };
  select_silently(start_.days_option.empty() ? L"op_days_1" : start_.days_option);
  select_silently(start_.graph_option.empty() ? L"op_graph_1" : start_.graph_option);
  if (edit_period_ && !start_.days_edit.empty())
    edit_period_->SetText(start_.days_edit.c_str());
  if (DuiLib::CControlUI* title = m_pm.FindControl(L"zb_name"))
    title->SetText(indicatorName.c_str());
}

// Unlike the silent selection in InitWindow, Selected(true) sends the select-changed notification.
// That is how the choices of OnDefault reach periodDays and graphStyle, by way of Notify and
// OnSelectChanged.
void ZBSettingFrame::Select(const wchar_t* name) {
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  if (auto* o = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(_T("Option"))) : nullptr)
    o->Selected(true);
}

bool ZBSettingFrame::IsSelected(const wchar_t* name) {
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  auto* o = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(_T("Option"))) : nullptr;
  return o != nullptr && o->IsSelected();
}

void ZBSettingFrame::ShowError(bool show) {
  if (error_label_)
    error_label_->SetVisible(show);
}

bool ZBSettingFrame::ErrorShown() const {
  return error_label_ != nullptr && error_label_->IsVisible();
}

// One index passes over blanks, digits and blanks again, and must then stand at the end of the
// text. L"1 2" stops at the 2 and fails; L"-5" fails for having no digits. On failure |days| is
// left untouched.
bool ZBSettingFrame::ParseCustomDays(const std::wstring& text, int* days) {
  size_t i = 0;
  while (i < text.size() && std::iswspace(text[i]))
    ++i;
  size_t digits = 0;
  long long value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, ++digits) {
    // L"2500000" runs 2, 25, 250, 2500 and then stays at 2500. The last multiplication starts from
    // 250 at most, so the value never passes 2509 and cannot overflow, however long the text is.
    if (value <= kMaxDays)  // Past the limit the value only needs to stay past it.
      value = value * 10 + (text[i] - L'0');
  }
  while (i < text.size() && std::iswspace(text[i]))
    ++i;
  if (digits == 0 || i != text.size() || value < kMinDays || value > kMaxDays)
    return false;
  *days = static_cast<int>(value);
  return true;
}

void ZBSettingFrame::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  for (const DayOption& d : kDayOptions) {
    if (DuiLib::EqualNoCase(name, d.name)) {
      periodDays = d.days;
      // A fixed day count needs no typed number, so an error left by a rejected custom count no
      // longer applies.
      ShowError(false);
      return;
    }
  }
  // The custom option's number is read on confirmation.
  for (int g = 0; g < 3; ++g) {
    if (DuiLib::EqualNoCase(name, kGraphOptions[g])) {
      graphStyle = g + 1;
      return;
    }
  }
}

void ZBSettingFrame::OnDefault() {
  Select(L"op_days_1");
  if (const wchar_t* graph = DefaultGraphOption(indicatorName))
    Select(graph);
}

void ZBSettingFrame::OnOk() {
  DuiLib::TNotifyUI msg;
  // Without the custom option the edit is not read, so invalid text left in it does not keep the
  // dialog open.
  if (!IsSelected(kCustomDays)) {
    CloseWithResult<1>(msg);
    return;
  }
  int days = 0;
  // A layout without the edit yields empty text, which ParseCustomDays rejects, so the custom
  // option then shows the error.
  const std::wstring text = edit_period_ ? edit_period_->GetText().str() : std::wstring();
  if (ParseCustomDays(text, &days)) {
    periodDays = days;
    ShowError(false);
    CloseWithResult<1>(msg);
    return;
  }
  ShowError(true);
}

bool ZBSettingFrame::OnPeriodEditEvent(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  if (event && event->Type == DuiLib::UIEVENT_SETFOCUS && !IsSelected(kCustomDays))
    Select(kCustomDays);
  // DuiLib passes the event on to the edit's own handling only if the delegate returns true; false
  // would keep the focus and typing from working.
  return true;
}

void ZBSettingFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    OnSelectChanged(msg);
    return;
  }
  FrameBase::Notify(msg);
}

void ZBSettingFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == nullptr)
    return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == _T("ok_btn")) {
    OnOk();
  } else if (name == _T("default_btn")) {
    OnDefault();
  } else if (name == _T("cancel_btn") || name == _T("setclosebtn")) {
    // Nothing restores periodDays and graphStyle here; they keep the last selection, and only the
    // result 0 marks it as cancelled.
    CloseWithResult<0>(msg);
  } else {
    FrameBase::OnClick(msg);
  }
}

}  // namespace kline
