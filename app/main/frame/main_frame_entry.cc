#include "app/main/frame/main_frame_entry.h"

#include "app/controls/msg_box_wnd.h"
#include "app/main/frame/close_tip_frame.h"
#include "app/main/frame/main_frame.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "constants/work_path_names.h"
#include "edition/edition.h"
#include "platform/desktop/autostart.h"
#include "platform/sysapi/format.h"

namespace app_main_frame {

bool DesktopFrameServices::GetAutoStart() {
  return desktop::AutoStartEntryExists(edition::kRunValueName);
}

int DesktopFrameServices::ShowMsgBox(HWND owner,
                                     const std::wstring& title,
                                     const std::wstring& sub,
                                     const std::wstring& body,
                                     int ok_cancel,
                                     int icon) {
  return CMsgBoxWnd::ShowMsgBox(owner, title.c_str(), sub.c_str(), body.c_str(), ok_cancel, icon);
}

bool DesktopFrameServices::BossKeyNoRemind() {
  return CMsgBoxWndBossKey::GetNoRemind();
}

bool DesktopFrameServices::AskBossKey(HWND owner) {
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  const DuiLib::CDuiString title = rm->GetText(_T("IDR_MSGBOX_CATION_STR"));
  const DuiLib::CDuiString body = rm->GetText(_T("IDR_TEXT_HIDEWINDOW_TIPS"));
  auto* box = new CMsgBoxWndBossKey;  // Frees itself.
  return box->ShowMessageBox(owner, title, nullptr, body, kMsgBoxOkCancel, kMsgBoxIconWarning) == 0;
}

bool DesktopFrameServices::AskCloseConfirm(HWND owner, bool owner_minimised) {
  PopcloseAppTipFrame frame(this);
  if (!frame.Create(owner, _T("closeApptip"),
                    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME,
                    0, 0, 0, PopcloseAppTipFrame::kWidth, PopcloseAppTipFrame::kHeight)) {
    fw::log::LogError("[MainFrame] the close confirmation could not be made; the window stays");
    return false;
  }
  if (owner_minimised) {
    ::SetWindowPos(frame.GetHWND(), nullptr,
                   ::GetSystemMetrics(SM_CXFULLSCREEN) / 2 - PopcloseAppTipFrame::kWidth / 2,
                   ::GetSystemMetrics(SM_CYFULLSCREEN) / 2 - PopcloseAppTipFrame::kHeight / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    frame.CenterWindow();
  }
  frame.SetExitBanner(ExitBannerRecord(), ExitBannerFolder());
  frame.LoadExitBanner();
  // Scripted runs find the dialog and its choices where these lines put
  // them.
  RECT rc{};
  ::GetWindowRect(frame.GetHWND(), &rc);
  fw::log::LogInfoForce("[PopcloseAppTipFrame] shown, screen rect[%ld,%ld,%ld,%ld]",
                        static_cast<long>(rc.left), static_cast<long>(rc.top),
                        static_cast<long>(rc.right), static_cast<long>(rc.bottom));
  DuiLib::CPaintManagerUI* pm = frame.GetPaintManager();
  pm->UpdateLayout();
  for (const wchar_t* name : {L"miniApptext", L"closeApptext", L"confirmbtn", L"cancelbtn"}) {
    DuiLib::CControlUI* c = pm->FindControl(name);
    if (c == nullptr)
      continue;
    const RECT pos = c->GetPos();
    POINT tl{pos.left, pos.top}, br{pos.right, pos.bottom};
    ::ClientToScreen(frame.GetHWND(), &tl);
    ::ClientToScreen(frame.GetHWND(), &br);
    fw::log::LogInfoForce(L"[PopcloseAppTipFrame] control[%s] screen rect[%ld,%ld,%ld,%ld]", name,
                          static_cast<long>(tl.x), static_cast<long>(tl.y), static_cast<long>(br.x),
                          static_cast<long>(br.y));
  }
  RunCloseTipModal(&frame);
  const bool cancelled = frame.cancelled();
  const bool minimise = frame.minimise_chosen();
  if (::IsWindow(frame.GetHWND()))
    ::DestroyWindow(frame.GetHWND());
  if (cancelled)
    return false;
  // The choice is the user's from now on: saved with the user data.
  SaveUserData();
  if (minimise) {
    ::ShowWindow(owner, SW_HIDE);
    fw::log::LogWarning(L"[MainFrame] 程序最小化到托盘...");
    return false;
  }
  return true;
}

std::wstring DesktopFrameServices::ExitBannerFolder() {
  return miscutil::GetAppDataDir() + WorkPathNames::kWorkDir + WorkPathNames::kExitImageDir;
}

UINT DesktopFrameServices::RunCloseTipModal(PopcloseAppTipFrame* frame) {
  return frame->ShowModal();
}

IMainPanelHandle* DesktopFrameServices::CreateMainPanel(DuiLib::CPaintManagerUI* pm,
                                                        DuiLib::CContainerUI* root,
                                                        DuiLib::CNotifyPump* pump) {
  if (const MainPanelFactory& factory = GetMainPanelFactory())
    return factory(this, pm, root, pump);
  fw::log::LogError("[MainFrame] no main panel factory is registered");
  return nullptr;
}

MainFrame* CreateMainFrame(FrameServices* services, app::IMainWndDestroyHandler* handler) {
  auto* frame = new MainFrame(services);
  frame->set_destroy_handler(handler);
  const std::wstring title = sysapi::FormatW(L"CorvelVeska%s", edition::kEditionLabel);
  if (!frame->Create(nullptr, title.c_str(),
                     WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX |
                         WS_MAXIMIZEBOX,
                     0, 0, 0, 1280, 800)) {
    delete frame;
    return nullptr;
  }
  return frame;
}

}  // namespace app_main_frame
