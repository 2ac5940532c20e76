#include "app/browser/hq_line_switch_frame.h"

#include "app/webapi/signal_hubs.h"
#include "base/app_loops.h"
#include "base/log.h"
#include "base/task.h"
#include "platform/duikit/dialog_builder.h"

// Takes the web API's line-list answer (logic loop) to the UI loop.
class HQLineSwitchFrame::ListAnswerHop : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit ListAnswerHop(HQLineSwitchFrame* frame) : frame_(frame), alive_(frame->alive_) {
    data_wapi_signal::GetCommonSignals().sigGetHqServerList.connect(this, &ListAnswerHop::OnAnswer);
  }
  ~ListAnswerHop() override {
    data_wapi_signal::GetCommonSignals().sigGetHqServerList.disconnect(this);
  }

  void OnAnswer(int flag, const data_wapi_signal::GetHqServerListRsp& rsp) {
    std::vector<HqLine> lines;
    for (const data_wapi_signal::HqServerGroup& group : rsp.groups)
      lines.emplace_back(group.groupKey, group.name);
    const int64_t serial = rsp.request.requestId;
    HQLineSwitchFrame* frame = frame_;
    std::weak_ptr<int> alive = alive_;
    data_center::AppLoops::PostToUi(
        new async_task::FunctionTask([frame, alive, flag, serial, lines = std::move(lines)] {
          if (alive.lock())
            frame->OnHqServerListCallBack(flag != 0, serial, lines);
        }));
  }

 private:
  HQLineSwitchFrame* frame_;
  std::weak_ptr<int> alive_;
};

HQLineSwitchFrame::HQLineSwitchFrame(IHqLineServices* services)
    : services_(services), answer_hop_(std::make_unique<ListAnswerHop>(this)) {}

HQLineSwitchFrame::~HQLineSwitchFrame() {
  answer_hop_.reset();
  alive_.reset();
  owner_watch_.Detach();
  // The list and its items call this frame back: the window goes while the
  // frame is still whole.
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

bool HQLineSwitchFrame::CreatePopup(HWND owner, DuiLib::CPaintManagerUI* owner_pm) {
  if (!Create(owner, _T("hq_line_switch"), WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, kWidth, kHeight))
    return false;
  ::ShowWindow(m_hWnd, SW_HIDE);
  owner_watch_.Attach(owner_pm);
  return true;
}

LRESULT HQLineSwitchFrame::MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) {
  owner_watch_.NotePopupMessage(msg);
  return FrameBase::MessageHandler(msg, wparam, lparam, handled);
}

void HQLineSwitchFrame::InitWindow() {
  current_line_ = kAutoKey;
  DuiLib::CControlUI* c = m_pm.FindControl(L"vlayout_hq_line_list");
  list_ = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(_T("Container"))) : nullptr;
  if (list_)
    list_->OnNotify += DuiLib::MakeDelegate(this, &HQLineSwitchFrame::OnListNotify);
}

void HQLineSwitchFrame::Show() {
  if (!m_hWnd || !::IsWindow(m_hWnd))
    return;
  current_line_ = services_->CurrentHqLine().first;
  if (current_line_.empty())
    current_line_ = kAutoKey;
  if (list_) {
    list_->RemoveAll();
    AddLineItem(kAutoKey, kAutoName);
  }
  request_id_ = services_->RequestHqServerList();
  owner_watch_.ForgetPress();
  ::ShowWindow(m_hWnd, owner_watch_.attached() ? SW_SHOWNOACTIVATE : SW_SHOWNORMAL);
}

void HQLineSwitchFrame::Hide() {
  if (m_hWnd && ::IsWindowVisible(m_hWnd)) {
    fw::log::LogInfo(L"[HQLineSwitchFrame] hidden.");
    ::ShowWindow(m_hWnd, SW_HIDE);
  }
}

void HQLineSwitchFrame::AddLineItem(const std::wstring& key, const std::wstring& name) {
  if (!list_)
    return;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* item = builder.Create(kItemLayout, nullptr, nullptr, &m_pm);
  if (!item) {
    fw::log::LogError(L"[HQLineSwitchFrame] the line item layout %s is missing.", kItemLayout);
    return;
  }
  DuiLib::CControlUI* found = m_pm.FindSubControlByName(item, L"set_hq_line_item");
  auto* option =
      found ? static_cast<DuiLib::COptionUI*>(found->GetInterface(_T("Option"))) : nullptr;
  if (!option) {
    delete item;
    return;
  }
  option->SetName(key.c_str());
  option->SetUserData(key.c_str());
  option->SetText(name.c_str());
  option->SetFont(1600);
  option->Invalidate();
  option->OnEvent += DuiLib::MakeDelegate(this, &HQLineSwitchFrame::OnLineItemEvent);
  list_->Add(item);
  if (key == current_line_)
    option->Selected(true, false);
}

HqLine HQLineSwitchFrame::LineOf(const std::wstring& key) const {
  for (const HqLine& line : lines_) {
    if (line.first == key)
      return line;
  }
  return HqLine{kAutoKey, kAutoName};
}

void HQLineSwitchFrame::Apply(const HqLine& line) {
  services_->SetCurrentHqLine(line);
  applied_line_ = line.first;
  services_->SwitchHqServer(line.first);
}

void HQLineSwitchFrame::OnHqServerListCallBack(bool success,
                                               int64_t serial,
                                               const std::vector<HqLine>& lines) {
  if (!success || serial != request_id_ || lines.empty() || !list_)
    return;
  lines_ = lines;
  bool known = current_line_ == kAutoKey;
  for (const HqLine& line : lines_)
    known = known || line.first == current_line_;
  if (!known) {
    fw::log::LogWarning(
        L"HQLineSwitchFrame::OnHqServerListCallBack | "
        L"【线路切换】当前线路%s未知，自动切换到“自动选择”",
        current_line_.c_str());
    current_line_ = kAutoKey;
    if (applied_line_ != kAutoKey) {
      if (DuiLib::CControlUI* c = m_pm.FindSubControlByName(list_, kAutoKey)) {
        if (auto* option = static_cast<DuiLib::COptionUI*>(c->GetInterface(_T("Option"))))
          option->Selected(true, false);
      }
      Apply(HqLine{kAutoKey, kAutoName});
    }
  }
  // The items come under the automatic one after this answer has returned.
  m_pm.SendNotify(list_, kListUpdate, 0, 0, true);
}

bool HQLineSwitchFrame::OnListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != list_ || !DuiLib::EqualNoCase(msg->sType, kListUpdate))
    return true;
  for (const HqLine& line : lines_)
    AddLineItem(line.first, line.second);
  list_->NeedUpdate();
  return true;
}

bool HQLineSwitchFrame::OnLineItemEvent(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  if (!event || event->Type != DuiLib::UIEVENT_BUTTONDOWN)
    return true;
  if (!event->pSender)
    return false;
  current_line_ = event->pSender->GetUserData().str();
  if (current_line_ == applied_line_)
    return true;
  Apply(LineOf(current_line_));
  Hide();
  return true;
}

bool HQLineSwitchFrame::PressItem(const std::wstring& key) {
  DuiLib::CControlUI* c = list_ ? m_pm.FindSubControlByName(list_, key.c_str()) : nullptr;
  if (!c)
    return false;
  DuiLib::TEventUI event{};
  event.Type = DuiLib::UIEVENT_BUTTONDOWN;
  event.pSender = c;
  return OnLineItemEvent(&event);
}

std::vector<std::wstring> HQLineSwitchFrame::ItemKeys() const {
  std::vector<std::wstring> keys;
  if (!list_)
    return keys;
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* item = list_->GetItemAt(i);
    DuiLib::CControlUI* option = item;
    if (auto* box = static_cast<DuiLib::CContainerUI*>(item->GetInterface(_T("Container"))))
      option = box->GetCount() > 0 ? box->GetItemAt(0) : item;
    keys.push_back(option->GetUserData().str());
  }
  return keys;
}

void HQLineSwitchFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->GetName() == _T("closebtn")) {
    Hide();
    return;
  }
  FrameBase::OnClick(msg);
}

LRESULT HQLineSwitchFrame::OnKillFocus(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) {
  fw::log::LogInfo(L"[HQLineSwitchFrame] the keyboard focus went elsewhere.");
  Hide();
  return FrameBase::OnKillFocus(msg, wparam, lparam, handled);
}

LRESULT HQLineSwitchFrame::HandleCustomMessage(UINT msg,
                                               WPARAM wparam,
                                               LPARAM lparam,
                                               BOOL& handled) {
  // A click outside the pop-up deactivates it.
  if (msg == WM_ACTIVATE && LOWORD(wparam) == WA_INACTIVE) {
    fw::log::LogInfo(L"[HQLineSwitchFrame] deactivated.");
    Hide();
  }
  return FrameBase::HandleCustomMessage(msg, wparam, lparam, handled);
}
