#include "app/main/frame/close_tip_frame.h"

DUI_BEGIN_MESSAGE_MAP(PopcloseAppTipFrame, DuiLib::WindowImplBase)
DUI_ON_CLICK_CTRNAME(_T("confirmbtn"), PopcloseAppTipFrame::OnConfirm)
DUI_ON_CLICK_CTRNAME(_T("cancelbtn"), PopcloseAppTipFrame::OnCancel)
DUI_ON_CLICK_CTRNAME(_T("closebtn"), PopcloseAppTipFrame::OnCancel)
DUI_ON_CLICK_CTRNAME(_T("closeApptext"), PopcloseAppTipFrame::OnExitText)
DUI_ON_CLICK_CTRNAME(_T("miniApptext"), PopcloseAppTipFrame::OnMiniText)
DUI_ON_CLICK_CTRNAME(_T("notprompttext"), PopcloseAppTipFrame::OnNotPromptText)
DUI_END_MESSAGE_MAP()

DuiLib::COptionUI* PopcloseAppTipFrame::Option(LPCTSTR name) {
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(_T("Option"))) : nullptr;
}

void PopcloseAppTipFrame::InitWindow() {
  exit_option_ = Option(_T("closeAppbtn"));
  minimise_option_ = Option(_T("miniAppbtn"));
  not_prompt_option_ = Option(_T("notpromptbtn"));
  if (services_->GetCloseAppType() != 0) {
    if (exit_option_)
      exit_option_->Selected(true, false);
    minimise_chosen_ = false;
  } else {
    if (minimise_option_)
      minimise_option_->Selected(true, false);
    minimise_chosen_ = true;
  }
}

void PopcloseAppTipFrame::Notify(DuiLib::TNotifyUI& msg) {
  NotifyPump(msg);
}

void PopcloseAppTipFrame::OnConfirm(DuiLib::TNotifyUI&) {
  cancelled_ = false;
  if (exit_option_ && exit_option_->IsSelected()) {
    minimise_chosen_ = false;
    services_->SetCloseAppType(1);
  } else if (minimise_option_ && minimise_option_->IsSelected()) {
    minimise_chosen_ = true;
    services_->SetCloseAppType(0);
  }
  if (not_prompt_option_ && not_prompt_option_->IsSelected())
    services_->SetCloseTypeNoTip(0);
  Close(0);
}

void PopcloseAppTipFrame::OnCancel(DuiLib::TNotifyUI&) {
  cancelled_ = true;
  Close(0);
}

void PopcloseAppTipFrame::OnExitText(DuiLib::TNotifyUI&) {
  if (exit_option_ && !exit_option_->IsSelected())
    exit_option_->Selected(true);
}

void PopcloseAppTipFrame::OnMiniText(DuiLib::TNotifyUI&) {
  if (minimise_option_ && !minimise_option_->IsSelected())
    minimise_option_->Selected(true);
}

void PopcloseAppTipFrame::OnNotPromptText(DuiLib::TNotifyUI&) {
  if (not_prompt_option_)
    not_prompt_option_->Selected(!not_prompt_option_->IsSelected());
}
