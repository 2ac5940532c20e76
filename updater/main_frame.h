// The update window: the offer (new version, change list, 稍后提醒 and
// 立即更新), the progress of the download and of the replacement, and the
// failure panel with a retry. The workers report by the messages 1001 to
// 1004 and 2003; the window only signals the workers' events and never
// waits for them. UI thread only.
#ifndef UPDATER_MAIN_FRAME_H_
#define UPDATER_MAIN_FRAME_H_

#include <string>

#include "platform/duikit/duilib.h"

namespace updater {

class UpdateController;

class MainFrame : public DuiLib::WindowImplBase {
 public:
  explicit MainFrame(UpdateController* controller);  // Not owned; outlives this.
  ~MainFrame() override;

  LPCTSTR GetWindowClassName() const override { return L"LiveUpdate"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

  // Logs the window's and the visible buttons' screen rectangles.
  void LogPlaces(const char* state);

  static std::wstring FormatVersionText(const std::wstring& versionCode);
  // The height of "describe" for a change list: 56, or 28 per CR or LF
  // plus 56.
  static int DescribeHeight(const std::wstring& description);
  // The bar's percent during the download.
  static int DownloadPercent(int totalFiles, int doneFiles, int currentFilePercent);

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"main_frame.xml"; }

 private:
  void SetProgress();
  void ShowDownloadProgress();
  void ShowPercent(int percent);
  void ShowLoadPanel();
  void ShowFailPanel();

  UpdateController* const controller_;
  DuiLib::CControlUI* describe_ = nullptr;
  DuiLib::CLabelUI* progessdescribe_ = nullptr;
  DuiLib::CProgressUI* progess_ = nullptr;
  DuiLib::CLabelUI* progesstxt_ = nullptr;
  DuiLib::CRichEditUI* versioninfo_ = nullptr;
  DuiLib::CLabelUI* version_ = nullptr;
  int totalFiles = 0;
  int doneFiles = 0;
  int currentFilePercent = 0;
};

// Opens the skin, creates the window, centres and shows it on top and runs
// the message loop until it has closed. Main thread.
void RunUpdateWindow(UpdateController* controller);

}  // namespace updater

#endif  // UPDATER_MAIN_FRAME_H_
