#include "app/duilib_base/panel_base.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "app/duilib_base/main_frame_state.h"
#include "app/webapi/client_info.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "platform/sysapi/encoding.h"

namespace duilib_base {

void ClientInfoFrameHandler::GetClientInfoJson(std::string& json) {
  json = data_wapi::CurrentClientInfoJson();
}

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

DuiLib::CNotifyPump* NotifyPumpAbove(DuiLib::CControlUI* c) {
  for (; c; c = c->GetParent()) {
    auto* pump = static_cast<DuiLib::CNotifyPump*>(c->GetInterface(_T("interface_notify_pump")));
    if (!pump)
      continue;
    auto* panel = dynamic_cast<PanelBase*>(pump);
    return panel && panel->notify_pump() ? panel->notify_pump() : pump;
  }
  return nullptr;
}

namespace {

StayReportSender& Sender() {
  static StayReportSender sender;
  return sender;
}

std::string NewEventId() {
  return sysapi::WideToUtf8(miscutil::NewGuidString());
}

}  // namespace

void SetStayReportSender(StayReportSender sender) {
  Sender() = std::move(sender);
}

TimerPanelBase::TimerPanelBase(DuiLib::CPaintManagerUI* pm,
                               LPCTSTR base_name,
                               Clock clock,
                               WallClock wall)
    : PanelBase(pm, base_name), clock_(std::move(clock)), wall_(std::move(wall)) {
  if (!clock_)
    clock_ = [] { return std::chrono::steady_clock::now(); };
  if (!wall_)
    wall_ = [] { return static_cast<int64_t>(std::time(nullptr)); };
  OnNotify += DuiLib::MakeDelegate(this, &TimerPanelBase::OnTimerNotify);
  MainFrameStateSignal().connect(this, &TimerPanelBase::OnMainFrameMiniMaxChanged);
  data_wapi_signal::GetCommonSignals().sigDurationStatistic.connect(
      this, &TimerPanelBase::OnDurationStatisticRsp);
}

TimerPanelBase::~TimerPanelBase() {
  OnNotify -= DuiLib::MakeDelegate(this, &TimerPanelBase::OnTimerNotify);
  disconnect_all();
}

bool TimerPanelBase::CreateFromXml(DuiLib::CContainerUI* parent,
                                   LPCTSTR layout,
                                   DuiLib::CNotifyPump* pump) {
  if (!PanelBase::CreateFromXml(parent, layout, pump))
    return false;
  // A panel created on screen gets no "visibleseted": its period starts now.
  if (IsVisible()) {
    visible_ = true;
    StartStayTimer();
  }
  return true;
}

void TimerPanelBase::SetStayPageInfo(const std::string& moduleCode, const std::string& eventType) {
  if (moduleCode == moduleCode_ && eventType == eventType_)
    return;
  if (!moduleCode_.empty() && !eventType_.empty()) {
    StopStayTimer();
    period_ = kStayPeriodMs;
    moduleCode_ = moduleCode;
    eventType_ = eventType;
    StartStayTimer();
    return;
  }
  period_ = kStayPeriodMs;
  moduleCode_ = moduleCode;
  eventType_ = eventType;
}

int64_t TimerPanelBase::ElapsedSeconds() const {
  const auto d = clock_() - since_;
  const int64_t s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  return s < 0 ? 0 : s;
}

void TimerPanelBase::SendReport(int64_t endTime, int64_t elapsedSeconds, uint64_t* requestId) {
  data_wapi::DurationStatisticInfo info;
  info.startTime = startTime_;
  info.endTime = endTime;
  info.timeCost = static_cast<double>(elapsedSeconds) * 1000.0;
  info.id = recordId_;
  info.moduleCode = moduleCode_;
  info.eventType = eventType_;
  info.eventId = eventId_;
  info.eventCode = "stay";
  const uint64_t id = Sender()
                          ? Sender()(info)
                          : static_cast<uint64_t>(DataWapi::GetInstance()->DurationStatistic(info));
  if (requestId)
    *requestId = id;
}

void TimerPanelBase::StartStayTimer() {
  if (running_)
    return;
  startTime_ = wall_();
  since_ = clock_();
  eventId_ = NewEventId();
  recordId_.clear();
  SendReport(startTime_, 0, &openingRequestId_);
  if (DuiLib::CPaintManagerUI* pm = paint_manager())
    pm->SetTimer(this, stay_timer_id(), static_cast<UINT>(period_ > 0 ? period_ : kStayPeriodMs));
  running_ = true;
}

void TimerPanelBase::StopStayTimer() {
  if (!running_)
    return;
  const int64_t elapsed = ElapsedSeconds();
  if (!recordId_.empty())
    SendReport(startTime_ + elapsed, elapsed, nullptr);
  if (DuiLib::CPaintManagerUI* pm = paint_manager())
    pm->KillTimer(this, stay_timer_id());
  running_ = false;
  recordId_.clear();
  OnShowSpan(std::chrono::duration_cast<std::chrono::milliseconds>(clock_() - since_).count());
}

bool TimerPanelBase::OnTimerNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return false;
  if (msg->pSender != this)
    return true;
  if (msg->sType == DUI_MSGTYPE_TIMER) {
    if (msg->wParam == stay_timer_id() && running_ && !recordId_.empty()) {
      const int64_t elapsed = ElapsedSeconds();
      SendReport(startTime_ + elapsed, elapsed, nullptr);
    }
    return true;
  }
  if (msg->sType == DUI_MSGTYPE_VISIBLESETED) {
    if (msg->wParam)
      StartStayTimer();
    else
      StopStayTimer();
    visible_ = msg->wParam != 0;
  }
  return true;
}

void TimerPanelBase::OnMainFrameMiniMaxChanged(int state, HWND window) {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  if (!pm || pm->GetPaintWindow() != window || !visible_)
    return;
  if (state == kStateAppInactive)
    StopStayTimer();
  else if (state == kStateAppActive)
    StartStayTimer();
}

void TimerPanelBase::OnDurationStatisticRsp(int ok,
                                            const data_wapi_signal::DurationStatisticRsp& rsp) {
  if (!ok || static_cast<uint64_t>(rsp.request.requestId) != openingRequestId_ ||
      openingRequestId_ == 0 || !recordId_.empty())
    return;
  recordId_ = rsp.data;
}

}  // namespace duilib_base
