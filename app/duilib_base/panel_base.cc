#include "app/duilib_base/panel_base.h"

#include <atomic>

#include "app/duilib_base/main_frame_state.h"
#include "app/webapi/client_info.h"
#include "base/log.h"

void ICefFrameHandler::GetClientInfoJson(std::string& json) {
  json = data_wapi::CurrentClientInfoJson();
}

namespace duilib_base {

namespace {

std::atomic<uint64_t>& PanelCounter() {
  static std::atomic<uint64_t> counter{1};
  return counter;
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(PanelBase, DuiLib::CNotifyPump)
DUI_END_MESSAGE_MAP()

PanelBase::PanelBase(DuiLib::CPaintManagerUI* pm, LPCTSTR base_name)
    : panel_id_(PanelCounter().fetch_add(1)), paint_manager_(pm) {
  panel_name_.Format(L"%s_%I64u", base_name ? base_name : L"", panel_id_);
}

PanelBase::~PanelBase() {
  // Children first, while this panel's pump part still exists: a sub-panel
  // registered here removes its entry from it.
  m_bDelayedDestroy = false;
  RemoveAll();
  if (notify_pump_ && notify_pump_->GetVirtualWnd(panel_name_) == this)
    notify_pump_->RemoveVirtualWnd(panel_name_);
}

uint64_t PanelBase::PeekNextPanelId() {
  return PanelCounter().load();
}

bool PanelBase::OwnsVirtualWnd(const DuiLib::CDuiString& virtual_wnd) const {
  return virtual_wnd == panel_name_;
}

LPVOID PanelBase::GetInterface(LPCTSTR pstrName) {
  if (DuiLib::EqualNoCase(pstrName, _T("interface_notify_pump")))
    return static_cast<DuiLib::CNotifyPump*>(this);
  return DuiLib::CContainerUI::GetInterface(pstrName);
}

bool PanelBase::CreateFromXml(DuiLib::CContainerUI* parent,
                              LPCTSTR layout,
                              DuiLib::CNotifyPump* pump) {
  if (created_ || !parent)
    return false;
  if (!parent->Add(this))
    return false;
  DuiLib::CDialogBuilder builder;
  root_control_ = builder.Create(layout, nullptr, this, paint_manager_, this);
  if (!root_control_)
    return false;
  created_ = true;
  if (register_as_virtual_wnd_) {
    SetVirtualWnd(panel_name_);
    if (!pump)
      pump = static_cast<DuiLib::CNotifyPump*>(parent->GetInterface(_T("interface_notify_pump")));
    notify_pump_ = pump;
    if (pump && !pump->AddVirtualWnd(panel_name_, this))
      fw::log::LogError(L"[duilib_base], AddVirtualWnd, basename[%s]", panel_name_.GetData());
  }
  SetManager(paint_manager_, parent, false);
  return true;
}

TimerPanelBase::TimerPanelBase(DuiLib::CPaintManagerUI* pm, LPCTSTR base_name, Clock clock)
    : PanelBase(pm, base_name), clock_(std::move(clock)) {
  if (!clock_)
    clock_ = [] { return std::chrono::steady_clock::now(); };
  MainFrameStateSignal().connect(this, &TimerPanelBase::OnMainFrameState);
}

TimerPanelBase::~TimerPanelBase() {
  OnNotify -= DuiLib::MakeDelegate(this, &TimerPanelBase::OnSelfNotify);
  disconnect_all();
}

bool TimerPanelBase::CreateFromXml(DuiLib::CContainerUI* parent,
                                   LPCTSTR layout,
                                   DuiLib::CNotifyPump* pump) {
  if (!PanelBase::CreateFromXml(parent, layout, pump))
    return false;
  OnNotify += DuiLib::MakeDelegate(this, &TimerPanelBase::OnSelfNotify);
  shown_ = IsVisible();
  if (shown_)
    Start();
  return true;
}

bool TimerPanelBase::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg->pSender != this || msg->sType != DUI_MSGTYPE_VISIBLESETED)
    return true;
  shown_ = msg->wParam == 1;
  if (shown_)
    Start();
  else
    Stop();
  return true;
}

void TimerPanelBase::OnMainFrameState(int state, HWND) {
  if (state == kStateAppInactive)
    Stop();
  else if (state == kStateAppActive && shown_)
    Start();
}

void TimerPanelBase::Start() {
  if (timing_)
    return;
  timing_ = true;
  since_ = clock_();
}

void TimerPanelBase::Stop() {
  if (!timing_)
    return;
  timing_ = false;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock_() - since_).count();
  OnShowSpan(ms);
}

}  // namespace duilib_base
