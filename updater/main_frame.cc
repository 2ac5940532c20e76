#include "updater/main_frame.h"

#include <cstdio>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/winc/winc.h"
#include "updater/file_engine.h"
#include "updater/http_clients.h"
#include "updater/update_controller.h"
#include "updater/update_log.h"

namespace updater {

extern const unsigned char kUpdateSkinZip[];
extern const size_t kUpdateSkinZipSize;

using DuiLib::CControlUI;

MainFrame::MainFrame(UpdateController* controller) : controller_(controller) {}

MainFrame::~MainFrame() {
  ::PostQuitMessage(0);
}

std::wstring MainFrame::FormatVersionText(const std::wstring& versionCode) {
  return L"发现新版本 " + versionCode;
}

int MainFrame::DescribeHeight(const std::wstring& description) {
  int breaks = 0;
  for (wchar_t c : description) {
    if (c == L'\r' || c == L'\n')
      ++breaks;
  }
  return breaks == 0 ? 56 : 28 * breaks + 56;
}

int MainFrame::DownloadPercent(int total, int done, int current) {
  if (total < 1)
    return 0;
  return static_cast<int>((current / 100.0 + done) / total * 100.0);
}

LRESULT MainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // A double click on the caption does not maximise the window.
  if (uMsg == WM_NCLBUTTONDBLCLK)
    return 0;
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void MainFrame::OnFinalMessage(HWND hWnd) {
  WindowImplBase::OnFinalMessage(hWnd);
  delete this;
}

LRESULT MainFrame::ResponseDefaultKeyEvent(WPARAM wParam) {
  // Enter is not handled; Escape counts as handled and does not close.
  if (wParam == VK_ESCAPE)
    return TRUE;
  return FALSE;
}

void MainFrame::InitWindow() {
  // Before any job can start: the workers send to this window.
  controller_->SetWindow(m_hWnd);
  describe_ = m_pm.FindControl(L"describe");
  progessdescribe_ = static_cast<DuiLib::CLabelUI*>(m_pm.FindControl(L"progessdescribe"));
  progess_ = static_cast<DuiLib::CProgressUI*>(m_pm.FindControl(L"progess"));
  progesstxt_ = static_cast<DuiLib::CLabelUI*>(m_pm.FindControl(L"progesstxt"));
  versioninfo_ = static_cast<DuiLib::CRichEditUI*>(m_pm.FindControl(L"versioninfo"));
  version_ = static_cast<DuiLib::CLabelUI*>(m_pm.FindControl(L"version"));
  const UpdateVersionInfo info = controller_->GetVersionInfo();
  if (versioninfo_ != nullptr)
    versioninfo_->SetText(info.description.c_str());
  const int h = DescribeHeight(info.description);
  if (describe_ != nullptr) {
    describe_->SetFixedHeight(h);
    describe_->SetMinHeight(h);
  }
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 530, h + 254, SWP_NOZORDER | SWP_NOREDRAW);
  if (version_ != nullptr)
    version_->SetText(FormatVersionText(info.versionCode).c_str());
  if (info.isUpgrade) {
    if (controller_->haveDownload < controller_->needDownload) {
      ShowFailPanel();
    } else {
      ShowLoadPanel();
      if (progessdescribe_ != nullptr)
        progessdescribe_->SetText(L"正在更新本地文件，请稍后...");
      SetProgress();
      controller_->SignalReplace();
    }
  }
}

void MainFrame::SetProgress() {
  if (progess_ != nullptr)
    progess_->SetValue(0);
  if (progesstxt_ != nullptr)
    progesstxt_->SetText(L"0%");
}

void MainFrame::ShowPercent(int percent) {
  if (progess_ != nullptr)
    progess_->SetValue(percent);
  if (progesstxt_ != nullptr)
    progesstxt_->SetText(sysapi::FormatW(L"%d%%", percent).c_str());
}

void MainFrame::ShowDownloadProgress() {
  if (progessdescribe_ != nullptr)
    progessdescribe_->SetText(L"正在下载文件，请稍后...");
  ShowPercent(DownloadPercent(totalFiles, doneFiles, currentFilePercent));
}

void MainFrame::ShowLoadPanel() {
  if (CControlUI* c = m_pm.FindControl(L"updatepanel"))
    c->SetVisible(false);
  if (CControlUI* c = m_pm.FindControl(L"loadpanel"))
    c->SetVisible(true);
  if (CControlUI* c = m_pm.FindControl(L"failpanel"))
    c->SetVisible(false);
}

void MainFrame::ShowFailPanel() {
  if (CControlUI* c = m_pm.FindControl(L"updatepanel"))
    c->SetVisible(false);
  if (CControlUI* c = m_pm.FindControl(L"loadpanel"))
    c->SetVisible(false);
  if (CControlUI* c = m_pm.FindControl(L"failpanel"))
    c->SetVisible(true);
  LogPlaces("failed");
}

// One line with the window's and the visible buttons' screen rectangles,
// for whoever drives the window from outside (the program's stage).
void MainFrame::LogPlaces(const char* state) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if (m_pm.GetRoot() != nullptr)
    m_pm.GetRoot()->SetPos(client, true);
  RECT w{};
  ::GetWindowRect(m_hWnd, &w);
  std::string line = "[MainFrame] state[" + std::string(state) + "] window[" +
                     std::to_string(w.left) + "," + std::to_string(w.top) + "," +
                     std::to_string(w.right) + "," + std::to_string(w.bottom) + "]";
  for (const wchar_t* panel : {L"updatepanel", L"failpanel"}) {
    CControlUI* p = m_pm.FindControl(panel);
    if (p == nullptr || !p->IsVisible())
      continue;
    for (const wchar_t* name : {L"confirmbtn", L"cancelbtn", L"closebtn"}) {
      CControlUI* b = m_pm.FindSubControlByName(p, name);
      if (b == nullptr)
        continue;
      const RECT r = b->GetPos();
      line += " " + sysapi::WideToUtf8(name) + "[" + std::to_string(w.left + r.left) + "," +
              std::to_string(w.top + r.top) + "," + std::to_string(w.left + r.right) + "," +
              std::to_string(w.top + r.bottom) + "]";
    }
  }
  WriteUpdateLog(sysapi::Utf8ToWide(line));
}

void MainFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType.CompareNoCase(L"click") != 0 || msg.pSender == nullptr)
    return;
  const DuiLib::CDuiString name = msg.pSender->GetName();
  if (name.CompareNoCase(L"closebtn") == 0 || name.CompareNoCase(L"cancelbtn") == 0) {
    if (controller_->replacing()) {
      WriteUpdateLog(L"[MainFrame] the window stays open while the files are replaced");
      return;
    }
    Close(1);
  } else if (name.CompareNoCase(L"confirmbtn") == 0) {
    ShowPercent(0);
    ShowLoadPanel();
    if (progessdescribe_ != nullptr)
      progessdescribe_->SetText(L"正在下载更新文件，请稍后...");
    SetProgress();
    WriteUpdateLog(L"[MainFrame] state[download]");
    controller_->SignalDownload();
  } else if (name.CompareNoCase(L"minbtn") == 0) {
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  }
}

LRESULT MainFrame::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  const int w = static_cast<int>(static_cast<intptr_t>(wParam));
  const int l = static_cast<int>(lParam);
  switch (uMsg) {
    case UPDATE_MSG_FILE_PERCENT:
      currentFilePercent = w;
      ShowDownloadProgress();
      break;
    case UPDATE_MSG_DOWNLOAD_PROGRESS:
      totalFiles = w;
      doneFiles = l;
      currentFilePercent = 0;
      ShowDownloadProgress();
      WriteUpdateLog(sysapi::FormatW(L"[MainFrame] state[download] files[%d/%d]", l, w));
      break;
    case UPDATE_MSG_DOWNLOAD_DONE:
      if (w > l) {
        WriteUpdateLogF(L"[HandleCustomMessage]downLoad failed: %d-%d.", w, l);
        ShowFailPanel();
      } else {
        ShowLoadPanel();
        if (progessdescribe_ != nullptr)
          progessdescribe_->SetText(L"正在更新本地文件，请稍后...");
        SetProgress();
        WriteUpdateLog(L"[MainFrame] state[replace]");
        controller_->SignalReplace();
      }
      break;
    case UPDATE_MSG_REPLACE_PROGRESS: {
      const int p = w < 1 ? 0 : static_cast<int>(static_cast<double>(l) / w * 100.0);
      ShowPercent(p);
      break;
    }
    case UPDATE_MSG_REPLACE_DONE:
      if (w == -1) {
        ShowFailPanel();
      } else {
        controller_->FinishUpdate();
        WriteUpdateLog(L"[MainFrame] state[done]");
        Close(1);
      }
      break;
    default:
      bHandled = FALSE;
      return 0;
  }
  bHandled = TRUE;
  return 0;
}

void RunUpdateWindow(UpdateController* controller) {
  if (!DuiLib::CPaintManagerUI::SetResourceZip(kUpdateSkinZip,
                                               static_cast<unsigned>(kUpdateSkinZipSize))) {
    WriteUpdateLog(L"[RunUpdateWindow]the window's skin does not open");
    return;
  }
  MainFrame* frame = new MainFrame(controller);
  HWND hwnd = frame->Create(nullptr, L"CorvelVeska版本更新", WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                            WS_EX_APPWINDOW | WS_EX_STATICEDGE);
  if (hwnd == nullptr) {
    WriteUpdateLog(L"[RunUpdateWindow]the window cannot be created");
    delete frame;
    return;
  }
  controller->SetWindow(hwnd);
  LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
  ::SetWindowLongW(hwnd, GWL_STYLE, style & ~static_cast<LONG>(WS_MAXIMIZEBOX | WS_THICKFRAME));
  frame->CenterWindow();
  frame->ShowWindow(true, true);
  ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetForegroundWindow(hwnd);
  frame->LogPlaces("offer");
  DuiLib::CPaintManagerUI::MessageLoop();
  controller->SetWindow(nullptr);
}

}  // namespace updater
