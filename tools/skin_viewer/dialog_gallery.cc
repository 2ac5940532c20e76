/*
 * Shows a fixed run of dialogs and pop-ups over one owner window, one at a time. A 50 ms window
 * timer calls Tick, where step_ tells how far the run has got. The SIGUSR1 handler only sets
 * g_next, and the next tick that is free to move on takes it up. The message box and the picker
 * run modal loops inside Tick, so step_ changes before each opens, to hold off the nested ticks.
 * Destroying the owner at the end stops the message loop.
 */
#include "tools/skin_viewer/dialog_gallery.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "app/browser/pop_web_frame.h"
#include "app/controls/block_switch_ui.h"
#include "app/controls/live_time_bar.h"
#include "app/controls/msg_box_wnd.h"
#include "app/controls/share_name_dlg.h"
#include "app/store/tests/store_test_util.h"
#include "base/client_log_mgr.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/gtk/gtk_backend.h"

namespace skin_viewer {
namespace {

// A flag and not a counter: two signals before the next tick count as one step.
volatile std::sig_atomic_t g_next = 0;

void OnNext(int) {
  g_next = 1;
}

// Pinyin initials of GB2312's first level, which is in pinyin order: the
// first code of each initial.
std::wstring GalleryInitials(const std::wstring& name) {
  // The rows must stay in rising order, because the search below keeps the last start that is not
  // above the code: 0xB0C4 still gives A, while 0xB0C5 gives B.
  static const struct {
    unsigned first;
    wchar_t letter;
  } kStarts[] = {{0xB0A1, L'A'}, {0xB0C5, L'B'}, {0xB2C1, L'C'}, {0xB4EE, L'D'}, {0xB6EA, L'E'},
                 {0xB7A2, L'F'}, {0xB8C1, L'G'}, {0xB9FE, L'H'}, {0xBBF7, L'J'}, {0xBFA6, L'K'},
                 {0xC0AC, L'L'}, {0xC2E8, L'M'}, {0xC4C3, L'N'}, {0xC5B6, L'O'}, {0xC5BE, L'P'},
                 {0xC6DA, L'Q'}, {0xC8BB, L'R'}, {0xC8F6, L'S'}, {0xCBFA, L'T'}, {0xCDDA, L'W'},
                 {0xCEF4, L'X'}, {0xD1B9, L'Y'}, {0xD4D1, L'Z'}};
  std::wstring out;
  for (wchar_t c : name) {
    if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')) {
      // Clearing bit 0x20 turns a small letter into its capital: 0x61 (a) becomes 0x41 (A), and
      // capitals stay as they are.
      out += static_cast<wchar_t>(c & ~0x20);
      continue;
    }
    const std::string gbk = sysapi::WideToGbk(std::wstring(1, c));
    if (gbk.size() != 2)
      continue;
    const unsigned code =
        (static_cast<unsigned char>(gbk[0]) << 8) | static_cast<unsigned char>(gbk[1]);
    // Codes outside the first level are not in pinyin order, so the table says nothing about them
    // and they are left out.
    if (code < kStarts[0].first || code >= 0xD7FA)
      continue;
    wchar_t letter = kStarts[0].letter;
    for (const auto& s : kStarts) {
      if (code >= s.first)
        letter = s.letter;
    }
    out += letter;
  }
  return out;
}

// A day of 240 minutes for the replay bar.
class SampleChart : public IFsReplayChart {
 public:
  SampleChart() {
    std::vector<FsMinuteRecord>& day = data_[20261218];
    for (int i = 0; i < 240; ++i) {
      const int minute =
          i < 120 ? 930 + (i / 60) * 100 + i % 60 : 1300 + ((i - 120) / 60) * 100 + (i - 120) % 60;
      // The second value cycles from 10.00 to 10.16, as i % 17 ends at 16, and so stays within
      // what GetDayLow and GetDayHigh report.
      day.push_back(FsMinuteRecord{minute, 10.0 + (i % 17) * 0.01, 10.05, 1000, 10000.0});
    }
  }
  int GetDayCount() const override { return 1; }
  FsMinuteData& MinuteData() override { return data_; }
  double GetDayHigh() const override { return 10.2; }
  double GetDayLow() const override { return 10.0; }
  void SetReplayData(double, double, FsMinuteData data) override {
    int n = 0;
    for (const auto& d : data)
      n += static_cast<int>(d.second.size());
    std::printf("dialog_gallery | replay shows %d minutes\n", n);
    std::fflush(stdout);
    data_ = std::move(data);
  }
  void LeaveReplayMode() override {}

 private:
  FsMinuteData data_;
};

void PrintShown(const char* name, HWND hwnd) {
  RECT rc{};
  ::GetWindowRect(hwnd, &rc);
  std::printf("dialog_gallery | shown %s rect[%ld,%ld,%ld,%ld]\n", name, static_cast<long>(rc.left),
              static_cast<long>(rc.top), static_cast<long>(rc.right), static_cast<long>(rc.bottom));
  std::fflush(stdout);
}

// Owns the windows it shows but only borrows the engine and the blocks, which must outlive it.
class GalleryOwner : public DuiLib::WindowImplBase {
 public:
  GalleryOwner(data_center::CPTDBEngine* engine, data_center::BlockFileData* blocks)
      : engine_(engine), blocks_(blocks), picker_(engine) {}

  void InitWindow() override {
    if (auto* bs = static_cast<CBlockSwitchOptionUI*>(m_pm.FindControl(L"gallery_block_switch")))
      bs->menu()->model() = BlockSwitchModel(blocks_);
    ::SetTimer(m_hWnd, kTickTimer, 50, nullptr);
  }
  void OnFinalMessage(HWND hwnd) override {
    WindowImplBase::OnFinalMessage(hwnd);
    ::PostQuitMessage(0);
  }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"1280,800\"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" "
           L"default=\"true\"/><VerticalLayout bkcolor=\"#FF101216\"><Label text=\"对话框一览\" "
           L"height=\"40\" textcolor=\"#FFBCBFC4\" padding=\"20,0,0,0\"/><Control/>"
           L"<HorizontalLayout height=\"28\" padding=\"20,0,0,20\"><BlockSwitchOption "
           L"name=\"gallery_block_switch\" width=\"110\" big_block_type=\"0\" text=\"行业板块\" "
           L"trianglesize=\"16,28\" textbgsize=\"94,28\" menuframesize=\"460,360\" "
           L"menuitemsize=\"130,26\" menuitembtnsize=\"120,26\" menucolumns=\"3\"/>"
           L"</HorizontalLayout></VerticalLayout></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return L"DialogGalleryWindow"; }
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override {
    if (msg == WM_TIMER && wparam == kTickTimer) {
      handled = TRUE;
      Tick();
      return 0;
    }
    return WindowImplBase::HandleCustomMessage(msg, wparam, lparam, handled);
  }

 private:
  static constexpr UINT_PTR kTickTimer = 0x5172;

  void Tick() {
    if (step_ == 0) {
      // Set before the box opens, or the first tick in its loop would open a second box.
      step_ = 1;
      // Modal: the ticks go on inside the box's loop but wait for it.
      const int result = CMsgBoxWnd::ShowMsgBox(
          m_hWnd, L"提示", L"删除自选分组", L"确定要删除该分组吗？分组内的股票将一并移出自选股。",
          kMsgBoxOkCancel, kMsgBoxIconWarning);
      std::printf("dialog_gallery | box result[%d]\n", result);
      std::fflush(stdout);
      step_ = 2;
      return;
    }
    // In steps 1 and 5 a modal loop is running. Returning before g_next is cleared keeps the
    // signal: one sent during the box opens the block menu on the first tick after it, and one
    // sent during the picker is left for PickerTick.
    if (step_ == 1 || step_ == 5 || !g_next)
      return;
    g_next = 0;
    if (step_ == 2) {
      auto* bs = static_cast<CBlockSwitchOptionUI*>(m_pm.FindControl(L"gallery_block_switch"));
      if (bs) {
        bs->ShowBlockMenu();
        PrintShown("block_switch", bs->menu()->GetHWND());
      }
      step_ = 3;
    } else if (step_ == 3) {
      auto* bs = static_cast<CBlockSwitchOptionUI*>(m_pm.FindControl(L"gallery_block_switch"));
      if (bs && bs->menu_created())
        ::ShowWindow(bs->menu()->GetHWND(), SW_HIDE);
      bar_.Create(m_hWnd);
      bar_.AttachChart(&chart_);
      ::ShowWindow(bar_.GetHWND(), SW_SHOWNOACTIVATE);
      PrintShown("replay_bar", bar_.GetHWND());
      step_ = 4;
    } else if (step_ == 4) {
      bar_.Close();
      // The web pop-up over this window, as the main panel shows its pages.
      pop_web_ = std::make_unique<PopWebFrame>(m_hWnd);
      pop_web_->ShowWebPopWindow(L"风险测评", L"https://www.svc.vska.test/risk?token=demo");
      PrintShown("pop_web", pop_web_->GetHWND());
      step_ = 45;
    } else if (step_ == 45) {
      pop_web_.reset();
      // ShowOver returns only when the picker has closed, so the step must be 5 beforehand for
      // PickerTimer to act at all.
      step_ = 5;
      // Modal; the next tick inside its loop prints it and later closes it.
      picker_.ShowOver(m_hWnd);
      ::DestroyWindow(m_hWnd);
    }
  }

 public:
  // Ticks inside the picker's modal loop.
  void PickerTick() {
    // The window may not exist yet on the first ticks, so it is printed once it is visible. Only
    // after that does a signal close it.
    if (!picker_shown_ && ::IsWindow(picker_.GetHWND()) && ::IsWindowVisible(picker_.GetHWND())) {
      picker_shown_ = true;
      PrintShown("stock_picker", picker_.GetHWND());
    } else if (picker_shown_ && g_next) {
      g_next = 0;
      ::PostMessageW(picker_.GetHWND(), WM_CLOSE, 0, 0);
    }
  }
  int step() const { return step_; }

 private:
  data_center::CPTDBEngine* engine_;
  data_center::BlockFileData* blocks_;
  CShare_Name_Dlg picker_;
  CLiveTimeBar bar_;
  SampleChart chart_;
  std::unique_ptr<PopWebFrame> pop_web_;
  int step_ = 0;
  bool picker_shown_ = false;
};

GalleryOwner* g_owner = nullptr;

// A timer without a window has to find the owner through g_owner. Its messages are dispatched by
// whichever loop of the thread is running, the picker's modal one included.
void PickerTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_owner && g_owner->step() == 5)
    g_owner->PickerTick();
}

}  // namespace

int RunDialogGallery(const char* log_path, const char* fixture) {
  if (winc::gtk::InstallGtkBackend() != winc::gtk::GtkInstallStatus::kInstalled) {
    std::fprintf(stderr, "dialog_gallery | no display\n");
    // 77 sets a missing display apart from 1, the window that could not be opened.
    return 77;
  }
  std::unique_ptr<fw::log::ClientLogMgr> log = fw::log::ClientLogMgr::Create({"info"});
  log->Init(sysapi::Utf8ToWide(log_path), 1 << 20, 1);
  std::signal(SIGUSR1, OnNext);
  BlockSwitchModel::SetPinyinInitialsSource(&GalleryInitials);
  // The order of these locals matters: they are destroyed in reverse, so the owner goes before the
  // store it points into.
  data_center::StoreDirs dirs(fixture);
  data_center::LoadedStore store(dirs);
  GalleryOwner owner(&store.engine, &store.blocks);
  g_owner = &owner;
  if (!owner.Create(nullptr, L"dialog_gallery", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1280, 800)) {
    std::fprintf(stderr, "dialog_gallery | cannot open the window\n");
    return 1;
  }
  ::SetTimer(nullptr, 0, 50, &PickerTimer);
  std::printf("dialog_gallery | ready\n");
  std::fflush(stdout);
  DuiLib::CPaintManagerUI::MessageLoop();
  g_owner = nullptr;
  BlockSwitchModel::SetPinyinInitialsSource(nullptr);
  return 0;
}

}  // namespace skin_viewer
