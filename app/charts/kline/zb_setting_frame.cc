#include "app/charts/kline/zb_setting_frame.h"

#include <cwchar>

#include "platform/duikit/option_ui.h"
#include "platform/winc/winc.h"

namespace kline {

namespace {

constexpr int kDayChoices[] = {1, 3, 5, 10, 13, 15};

}  // namespace

void ZBSettingFrame::InitWindow() {
  auto select = [this](const std::wstring& name) {
    if (name.empty())
      return;
    if (auto* o = static_cast<DuiLib::COptionUI*>(m_pm.FindControl(name.c_str())))
      o->Selected(true, false);
  };
  select(start_.days_option.empty() ? L"op_days_1" : start_.days_option);
  select(start_.graph_option.empty() ? L"op_graph_1" : start_.graph_option);
  if (!start_.days_edit.empty()) {
    if (DuiLib::CControlUI* edit = m_pm.FindControl(L"edit_days"))
      edit->SetText(start_.days_edit.c_str());
  }
  if (DuiLib::CControlUI* title = m_pm.FindControl(L"zb_name"))
    title->SetText(start_.zb.c_str());
}

bool ZBSettingFrame::ReadControls() {
  auto selected = [this](const std::wstring& name) {
    auto* o = static_cast<DuiLib::COptionUI*>(m_pm.FindControl(name.c_str()));
    return o != nullptr && o->IsSelected();
  };
  int new_days = days;
  bool found = false;
  for (int d : kDayChoices) {
    if (selected(L"op_days_" + std::to_wstring(d))) {
      new_days = d;
      found = true;
    }
  }
  if (!found && selected(L"op_days_x")) {
    DuiLib::CControlUI* edit = m_pm.FindControl(L"edit_days");
    const std::wstring text = edit ? edit->GetText().GetData() : L"";
    wchar_t* end = nullptr;
    const long v = std::wcstol(text.c_str(), &end, 10);
    if (text.empty() || end == nullptr || *end != L'\0' || v < 1 || v > 999)
      return false;
    new_days = static_cast<int>(v);
  }
  int new_graph = graph;
  for (int g = 1; g <= 3; ++g) {
    if (selected(L"op_graph_" + std::to_wstring(g)))
      new_graph = g;
  }
  days = new_days;
  graph = new_graph;
  return true;
}

void ZBSettingFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == nullptr)
    return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == _T("okbtn")) {
    if (ReadControls())
      CloseWithResult<1>(msg);
  } else if (name == _T("cancelbtn")) {
    CloseWithResult<0>(msg);
  } else {
    FrameBase::OnClick(msg);
  }
}

}  // namespace kline
