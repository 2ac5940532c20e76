// Renders one layout of a skin package to a PNG, headless, or shows it in a
// real window. The program's own controls (the charts) are registered as
// the program registers them, and a gallery layout's charts get sample data.
//
//   skin_viewer [--open-tips] <VSKARes.zip> <layout path or IDR_ id> <out.png> [width height]
//   skin_viewer --window <VSKARes.zip> <layout path or IDR_ id> [width height]
//   skin_viewer --dialogs <VSKARes.zip> <client log> <store fixture folder>
//   skin_viewer --popups <VSKARes.zip> <client log> <store fixture folder>
//   skin_viewer --tcxk-frame <VSKARes.zip> <out.png>
//
// --open-tips double-clicks and hovers the gallery's line and bar charts
// before rendering, so their crosshair tips show. --window opens the layout
// in a top-level window of the display (GTK), prints the screen rectangle of
// every control whose name starts with "gallery_" and then "skin_viewer |
// ready", and runs until it gets SIGTERM or SIGINT; the charts'
// crosshair, click and bubble notifications are printed as they arrive. The size defaults to the
// layout's <Window size>. --dialogs shows the dialog gallery
// (dialog_gallery.h), --popups the pop-up gallery (popup_gallery.h),
// --tcxk-frame the theme star chart's tooltip over a sample theme. Exit
// code 0 on success.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/browser/market_tcxk_floating_frame.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/main/frame/program_controls.h"
#include "app/main/frame/skin_resources.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/winc/gtk/gtk_backend.h"
#include "tools/skin_viewer/chart_gallery.h"
#include "tools/skin_viewer/dialog_gallery.h"
#include "tools/skin_viewer/layout_gallery.h"
#include "tools/skin_viewer/popup_gallery.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
  g_stop = 1;
}

bool OpenPackage(const char* path) {
  std::string bytes;
  if (!sysapi::ReadFileToString(path, &bytes) || bytes.empty() ||
      !DuiLib::CPaintManagerUI::SetResourceZip(bytes.data(), static_cast<unsigned>(bytes.size()))) {
    std::fprintf(stderr, "skin_viewer | cannot open the skin package %s\n", path);
    return false;
  }
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  if (rm->LoadResource(L"index.xml")) {
    rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_STRING_XML"));
    rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_URL_XML"));
  }
  return true;
}

// The program's control classes, registered as the program registers them.
void RegisterProgramControls() {
  app_main_frame::SupplyProgramControls();
  std::vector<std::wstring> names = app_main_frame::RegisterCustomControls();
  std::string list;
  for (const std::wstring& n : names)
    list += (list.empty() ? "" : ", ") + sysapi::WideToUtf8(n);
  std::fprintf(stderr, "skin_viewer | custom controls registered (%zu): %s\n", names.size(),
               list.c_str());
}

int RenderToPng(const std::wstring& layout,
                const char* out,
                int width,
                int height,
                bool open_tips) {
  DuiLib::CPaintManagerUI pm;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.Create(layout.c_str(), nullptr, nullptr, &pm);
  if (!root) {
    std::fprintf(stderr, "skin_viewer | cannot build %s\n", sysapi::WideToUtf8(layout).c_str());
    return 1;
  }
  pm.AttachDialog(root);
  if (width > 0 && height > 0)
    pm.SetInitSize(width, height);
  else if (pm.GetInitSize().cx <= 0)
    pm.SetInitSize(800, 600);
  int filled = skin_viewer::FillChartGallery(&pm);
  if (int layouts = skin_viewer::FillLayoutGallery(&pm); layouts > 0)
    std::fprintf(stderr, "skin_viewer | gallery layouts filled: %d\n", layouts);
  if (filled > 0)
    std::fprintf(stderr, "skin_viewer | gallery charts filled: %d\n", filled);
  if (open_tips) {
    pm.UpdateLayout();
    DeleteObject(pm.RenderToBitmap());  // The charts learn their plots.
    skin_viewer::OpenGalleryTips(&pm);
  }
  HBITMAP bmp = pm.RenderToBitmap();
  const bool ok = bmp && gfx::WritePng(bmp, out);
  if (!ok)
    std::fprintf(stderr, "skin_viewer | cannot write %s\n", out);
  if (bmp)
    DeleteObject(bmp);
  return ok ? 0 : 1;
}

// The layout in a top-level window; the gallery's charts filled.
class ViewerWindow : public DuiLib::WindowImplBase {
 public:
  explicit ViewerWindow(std::wstring layout) : layout_(std::move(layout)) {}
  void InitWindow() override {
    int filled = skin_viewer::FillChartGallery(&m_pm);
    if (int layouts = skin_viewer::FillLayoutGallery(&m_pm); layouts > 0)
      std::fprintf(stderr, "skin_viewer | gallery layouts filled: %d\n", layouts);
    if (filled > 0)
      std::fprintf(stderr, "skin_viewer | gallery charts filled: %d\n", filled);
    ::SetTimer(m_hWnd, kStopTimer, 50, nullptr);
  }
  // Prints the charts' own notifications, for the stage that drives the
  // window with real input.
  void Notify(DuiLib::TNotifyUI& msg) override {
    const std::wstring& type = msg.sType.str();
    if (type == L"mousemove_when_drawcross" || type.rfind(L"dui_msgtype_star", 0) == 0 ||
        type == DuiLib::kDateTimeExNotifySetTime ||
        ((type == L"click" || type == L"dbclick") && msg.pSender &&
         msg.pSender->GetName().str().rfind(L"gallery_", 0) == 0)) {
      std::printf("skin_viewer | notify[%s] sender[%s] wParam[%lld] lParam[%lld]\n",
                  sysapi::WideToUtf8(type).c_str(),
                  msg.pSender ? sysapi::WideToUtf8(msg.pSender->GetName().str()).c_str() : "",
                  static_cast<long long>(msg.wParam), static_cast<long long>(msg.lParam));
      std::fflush(stdout);
    }
    WindowImplBase::Notify(msg);
  }
  void OnFinalMessage(HWND hwnd) override {
    WindowImplBase::OnFinalMessage(hwnd);
    ::PostQuitMessage(0);
  }
  // Prints where each gallery control lies on the screen.
  void PrintPlaces() {
    m_pm.UpdateLayout();
    PrintPlaces(m_pm.GetRoot());
    std::printf("skin_viewer | ready\n");
    std::fflush(stdout);
  }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return layout_.c_str(); }
  LPCTSTR GetWindowClassName() const override { return L"SkinViewerWindow"; }
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override {
    if (msg == WM_TIMER && wparam == kStopTimer) {
      PrintCalendar();
      if (g_stop) {
        ::KillTimer(m_hWnd, kStopTimer);
        ::DestroyWindow(m_hWnd);
      }
      handled = TRUE;
      return 0;
    }
    return WindowImplBase::HandleCustomMessage(msg, wparam, lparam, handled);
  }

 private:
  static constexpr UINT_PTR kStopTimer = 0x5171;

  // Where a gallery date edit's calendar opened, once per pop-up.
  void PrintCalendar() {
    auto* edit = static_cast<DuiLib::CDateTimeExUI*>(m_pm.FindControl(L"gallery_date"));
    DuiLib::CDateTimeWndEx* popup = edit ? edit->GetPopup() : nullptr;
    if (!popup || popup == printed_popup_ || !popup->GetHWND() || !popup->IsInitialised())
      return;
    printed_popup_ = popup;
    RECT wnd{};
    ::GetWindowRect(popup->GetHWND(), &wnd);
    RECT rc = edit->GetPos();
    POINT tl{rc.left, rc.top};
    ::ClientToScreen(m_hWnd, &tl);
    std::printf("skin_viewer | calendar screen rect[%ld,%ld,%ld,%ld] edit top[%ld]\n",
                static_cast<long>(wnd.left), static_cast<long>(wnd.top),
                static_cast<long>(wnd.right), static_cast<long>(wnd.bottom),
                static_cast<long>(tl.y));
    std::fflush(stdout);
  }
  DuiLib::CDateTimeWndEx* printed_popup_ = nullptr;

  void PrintPlaces(DuiLib::CControlUI* control) {
    if (!control)
      return;
    const std::wstring name = control->GetName().str();
    if (name.rfind(L"gallery_", 0) == 0) {
      RECT rc = control->GetPos();
      POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
      ::ClientToScreen(m_hWnd, &tl);
      ::ClientToScreen(m_hWnd, &br);
      std::printf("skin_viewer | control[%s] screen rect[%ld,%ld,%ld,%ld]\n",
                  sysapi::WideToUtf8(name).c_str(), static_cast<long>(tl.x),
                  static_cast<long>(tl.y), static_cast<long>(br.x), static_cast<long>(br.y));
    }
    if (auto* container =
            static_cast<DuiLib::IContainerUI*>(control->GetInterface(L"IContainer"))) {
      for (int i = 0; i < container->GetCount(); ++i)
        PrintPlaces(container->GetItemAt(i));
    }
  }

  std::wstring layout_;
};

int ShowInWindow(const std::wstring& layout, int width, int height) {
  const winc::gtk::GtkInstallStatus installed = winc::gtk::InstallGtkBackend();
  if (installed != winc::gtk::GtkInstallStatus::kInstalled) {
    std::fprintf(stderr, "skin_viewer | no display for --window (%s)\n",
                 winc::gtk::GtkInstallStatusText(installed));
    return 77;
  }
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  ViewerWindow window(layout);
  if (!window.Create(nullptr, L"skin_viewer", WS_POPUP | WS_VISIBLE, 0, 0, 0,
                     width > 0 ? width : CW_USEDEFAULT, height > 0 ? height : CW_USEDEFAULT)) {
    std::fprintf(stderr, "skin_viewer | cannot open the window\n");
    return 1;
  }
  window.PrintPlaces();
  DuiLib::CPaintManagerUI::MessageLoop();
  return 0;
}

// The theme tooltip over a sample theme: 15 trading days of heat and
// limit-up history, the live day last; painted into a bitmap, written as
// PNG.
int RenderTcxkFrame(const char* out) {
  MarketTcxkFloatingFrame frame;
  ThemeStarRecord star;
  star.code = L"885301";
  star.name = L"人工智能";
  star.heat = 4;
  star.limitUpCount = 13;
  star.changeRatio = 287;
  std::vector<int32_t> days;
  std::vector<ThemeHeatDay> history;
  const int32_t kDays[] = {20261208, 20261209, 20261210, 20261211, 20261214,
                           20261215, 20261216, 20261217, 20261218, 20261221,
                           20261222, 20261223, 20261224, 20261225, 20261228};
  const int kHeats[] = {22, 18, 25, 31, 14, 9, 12, 7, 5, 8, 6, 3, 2, 5, 4};
  const int kCounts[] = {1, 2, 0, 0, 3, 5, 4, 6, 9, 7, 8, 11, 14, 10, 13};
  for (int i = 0; i < 15; ++i) {
    days.push_back(kDays[i]);
    history.push_back({kDays[i], kHeats[i], kCounts[i]});
  }
  frame.Fill(days.back(), days, star, history);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bmp = ::CreateCompatibleBitmap(dc, MarketTcxkFloatingFrame::kWidth,
                                         MarketTcxkFloatingFrame::kHeight);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  frame.Paint(dc);
  ::SelectObject(dc, old);
  const bool ok = gfx::WritePng(bmp, out);
  ::DeleteObject(bmp);
  ::DeleteDC(dc);
  std::printf("skin_viewer | tcxk frame %s\n", ok ? "written" : "not written");
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool window = false, open_tips = false, dialogs = false, popups = false, tcxk = false;
  std::vector<const char*> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0)
      window = true;
    else if (std::strcmp(argv[i], "--dialogs") == 0)
      dialogs = true;
    else if (std::strcmp(argv[i], "--popups") == 0)
      popups = true;
    else if (std::strcmp(argv[i], "--open-tips") == 0)
      open_tips = true;
    else if (std::strcmp(argv[i], "--tcxk-frame") == 0)
      tcxk = true;
    else
      args.push_back(argv[i]);
  }
  const size_t need = window || tcxk ? 2 : 3;
  if (args.size() < need) {
    std::fprintf(stderr,
                 "usage: %s [--open-tips] <skin.zip> <layout> <out.png> [width height]\n"
                 "       %s --window <skin.zip> <layout> [width height]\n",
                 argv[0], argv[0]);
    return 2;
  }
  if ((dialogs || popups) && args.size() < 3) {
    std::fprintf(stderr, "usage: %s --dialogs|--popups <skin.zip> <client log> <store fixture>\n",
                 argv[0]);
    return 2;
  }
  if (!OpenPackage(args[0]))
    return 1;
  RegisterProgramControls();
  if (tcxk) {
    const int rc = RenderTcxkFrame(args[1]);
    DuiLib::CPaintManagerUI::Term();
    DuiLib::CResourceManager::Release();
    return rc;
  }
  if (dialogs || popups) {
    const int rc = dialogs ? skin_viewer::RunDialogGallery(args[1], args[2])
                           : skin_viewer::RunPopupGallery(args[1], args[2]);
    DuiLib::CPaintManagerUI::Term();
    DuiLib::CResourceManager::Release();
    return rc;
  }
  const std::wstring layout = sysapi::Utf8ToWide(args[1]);
  const size_t size_at = window ? 2 : 3;
  const int width = args.size() > size_at + 1 ? std::atoi(args[size_at]) : 0;
  const int height = args.size() > size_at + 1 ? std::atoi(args[size_at + 1]) : 0;
  int rc = window ? ShowInWindow(layout, width, height)
                  : RenderToPng(layout, args[2], width, height, open_tips);
  DuiLib::CPaintManagerUI::Term();
  DuiLib::CResourceManager::Release();
  return rc;
}
