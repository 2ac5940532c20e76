// Helpers of the chart tests: the chart classes registered with the kit's
// factory, a scene built from layout text without a window (rendered into
// an image surface and probed pixel by pixel), a recorder of notifications,
// and a headless kit window for tests that need timers or window input.
#ifndef APP_CONTROLS_TESTS_TEST_UTIL_H_
#define APP_CONTROLS_TESTS_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/controls/chart_controls.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"

namespace charts_test {

inline void RegisterCharts() {
  for (const app_controls::ControlClass& c : app_controls::ChartControlClasses())
    DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
}

// The fonts of the dark skin: 0 the default, 1 the tip font, 1300 the
// point labels.
inline std::wstring Window(int w, int h, const std::wstring& body) {
  return L"<Window size=\"" + std::to_wstring(w) + L"," + std::to_wstring(h) +
         L"\"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>"
         L"<Font id=\"1\" name=\"微软雅黑\" size=\"12\"/>"
         L"<Font id=\"2\" name=\"微软雅黑\" size=\"14\" bold=\"true\"/>"
         L"<Font id=\"1300\" name=\"微软雅黑\" size=\"12\"/>"
         L"<VerticalLayout name=\"root\" bkcolor=\"#FF101216\">" +
         body + L"</VerticalLayout></Window>";
}

// Every notification of a manager, in order.
struct Recorder : DuiLib::INotifyUI {
  struct Entry {
    std::wstring type;
    WPARAM wparam;
    LPARAM lparam;
  };
  std::vector<Entry> log;
  void Notify(DuiLib::TNotifyUI& msg) override {
    if (msg.sType == DUI_MSGTYPE_TIMER || msg.sType == DUI_MSGTYPE_VISIBLESETED ||
        msg.sType == DUI_MSGTYPE_SETFOCUS || msg.sType == DUI_MSGTYPE_KILLFOCUS ||
        msg.sType == DUI_MSGTYPE_WINDOWINIT)
      return;
    log.push_back(Entry{msg.sType.str(), msg.wParam, msg.lParam});
  }
  size_t Count(const std::wstring& type) const {
    size_t n = 0;
    for (const Entry& e : log)
      n += e.type == type;
    return n;
  }
};

// Unpremultiplied 0xAARRGGBB of a bitmap pixel; 0 outside it.
inline uint32_t PixelOf(HBITMAP bmp, int x, int y) {
  cairo_surface_t* s = gfx::GetBitmapSurface(bmp);
  if (!s || x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) ||
      y >= cairo_image_surface_get_height(s))
    return 0;
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  uint32_t v = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x];
  uint32_t a = v >> 24;
  if (a == 0)
    return 0;
  auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (un((v >> 16) & 0xFF) << 16) | (un((v >> 8) & 0xFF) << 8) | un(v & 0xFF);
}

inline uint32_t Rgb(uint32_t argb) {
  return argb & 0xFFFFFF;
}

// Distance of two colours, the largest channel difference.
inline int ColorDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8)
    d = std::max(
        d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return d;
}

// A layout built without a window and rendered on demand.
class Scene {
 public:
  Scene(int w, int h, const std::wstring& body, int scale = 100) {
    RegisterCharts();
    pm.GetDPIObj()->SetScalePercent(scale);
    DuiLib::CDialogBuilder builder;
    root = builder.Create(Window(w, h, body).c_str(), nullptr, nullptr, &pm);
    if (root) {
      pm.AttachDialog(root);
      pm.AddNotifier(&recorder);
      pm.UpdateLayout();
    }
  }
  ~Scene() {
    if (bmp)
      DeleteObject(bmp);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  template <class T>
  T* Get(const wchar_t* name) {
    return static_cast<T*>(pm.FindControl(name));
  }
  void Render() {
    if (bmp)
      DeleteObject(bmp);
    bmp = pm.RenderToBitmap();
  }
  uint32_t Pixel(int x, int y) const { return PixelOf(bmp, x, y); }
  uint32_t Color(int x, int y) const { return Rgb(Pixel(x, y)); }
  // Pixels of [l, r) x [t, b) within |tolerance| of |rgb|.
  int Count(int l, int t, int r, int b, uint32_t rgb, int tolerance = 0) const {
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x)
        n += ColorDistance(Color(x, y), rgb) <= tolerance;
    return n;
  }
  // Writes the picture under the build folder for people to look at.
  void Save(const std::string& name) const {
    std::filesystem::path dir = std::filesystem::path(VSKA_BINARY_DIR) / "test_output" / "charts";
    std::filesystem::create_directories(dir);
    (void)gfx::WritePng(bmp, (dir / (name + ".png")).string());
  }
  void Event(DuiLib::CControlUI* c, int type, POINT pt, WPARAM wparam = 0) {
    DuiLib::TEventUI e;
    e.Type = type;
    e.pSender = c;
    e.ptMouse = pt;
    e.wParam = wparam;
    c->Event(e);
  }

  DuiLib::CPaintManagerUI pm;
  DuiLib::CControlUI* root = nullptr;
  Recorder recorder;
  HBITMAP bmp = nullptr;
};

// Delivers the thread's queued window messages.
inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// A headless kit window over layout text, recording its notifications.
class ChartWindow : public DuiLib::WindowImplBase {
 public:
  explicit ChartWindow(std::wstring skin) : skin_(std::move(skin)) { RegisterCharts(); }
  void Notify(DuiLib::TNotifyUI& msg) override {
    recorder.Notify(msg);
    WindowImplBase::Notify(msg);
  }
  DuiLib::CPaintManagerUI& pm() { return m_pm; }
  Recorder recorder;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return skin_.c_str(); }
  LPCTSTR GetWindowClassName() const override { return L"ChartTestWindow"; }

 private:
  std::wstring skin_;
};

}  // namespace charts_test

#endif  // APP_CONTROLS_TESTS_TEST_UTIL_H_
