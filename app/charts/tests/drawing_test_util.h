// Shared helpers of the drawing tests: a draw manager over the fake linear
// chart mapping with a paint surface, the test data folder, temporary
// folders and the built skin package.
#ifndef APP_CHARTS_TESTS_DRAWING_TEST_UTIL_H_
#define APP_CHARTS_TESTS_DRAWING_TEST_UTIL_H_

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "app/charts/drawing/draw_manager.h"
#include "app/charts/tests/support/draw_surface.h"
#include "app/charts/tests/support/linear_rect_map.h"
#include "base/tests/scoped_temp_dir.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/skin_package.h"
#include "platform/winc/winc.h"

namespace drawing_test {

inline std::string DataPath(const std::string& name) {
  return std::string(VSKA_SOURCE_DIR) + "/app/charts/tests/data/" + name;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Opens the built skin package (for the arrow marks and the windows).
inline bool OpenSkin() {
  return DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
}
// OpenSkin once per test program.
inline bool LoadSkin() {
  static const bool loaded = OpenSkin();
  return loaded;
}

// A folder under the system's temporary folder, removed with the object.
class TempDir : public base_test::ScopedTempDir {
 public:
  TempDir() : ScopedTempDir("vska_draw_") {}
};

// A plain top-level window (the chart window of the tests). Destroy it
// with DestroyWindow.
inline HWND MakePlainWindow() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = L"DrawTestChart";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowExW(0, L"DrawTestChart", L"", WS_POPUP | WS_VISIBLE, 100, 100, 800, 400,
                         nullptr, nullptr, nullptr, nullptr);
}

// Dispatches what waits in the thread's queue.
inline void PumpMessages() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The golden file's mapping: bar i at x = 8 i + 4, price p at y = (12 - p) 135.
inline LinearMapSpec GoldenSpec() {
  LinearMapSpec spec;
  spec.first = 20240102;
  spec.bars = 120;
  spec.pane = RECT{0, 0, 960, 540};
  return spec;
}

// A manager over a linear mapping, painting into an image surface of the
// pane's size. The first Paint() sets the manager's pane.
class DrawFixture {
 public:
  // The surface covers the pane unless |surface_w| and |surface_h| say
  // less (a very large pane paints clipped).
  explicit DrawFixture(const LinearMapSpec& spec = LinearMapSpec(),
                       int surface_w = 0,
                       int surface_h = 0)
      : map_(spec),
        manager_(&map_),
        surface_(surface_w > 0 ? surface_w : spec.pane.right + spec.pane.left,
                 surface_h > 0 ? surface_h : spec.pane.bottom + spec.pane.top) {}

  void Paint() { manager_.Draw(surface_.dc(), map_.pane()); }
  // Clears the surface to black and paints.
  void Repaint() {
    surface_.Fill(0);
    Paint();
  }
  COLORREF Pixel(int x, int y) { return GetPixel(surface_.dc(), x, y); }

  // The pixel of (bar, price) and the data point.
  POINT Px(int bar, double price) { return POINT{map_.XOfBar(bar), map_.PriceToY(price)}; }
  DrawPoint Pt(int bar, double price) { return DrawPoint{map_.KeyOfBar(bar), price}; }

  // A shape of |tool| with the given (bar, price) points, as a finished
  // drawing holds it.
  CDrawBase* Add(int tool, std::initializer_list<std::pair<int, double>> points) {
    CDrawBase* shape = manager_.CreateShape(tool);
    if (!shape)
      return nullptr;
    int i = 0;
    for (const auto& [bar, price] : points)
      shape->set_point(i++, Pt(bar, price));
    shape->set_count(i);
    return shape;
  }

  bool Hit(CDrawBase* shape, POINT pt, int* handle = nullptr) {
    int h = -2;
    bool hit = shape->HitTest(pt, &h, &manager_);
    if (handle)
      *handle = h;
    return hit;
  }

  LinearRectMap& map() { return map_; }
  CDrawManager& manager() { return manager_; }
  HDC dc() { return surface_.dc(); }

 private:
  LinearRectMap map_;
  CDrawManager manager_;
  DrawSurface surface_;
};

}  // namespace drawing_test

#endif  // APP_CHARTS_TESTS_DRAWING_TEST_UTIL_H_
