// The grid library's paint: the control of lib/libgridkit.so (linked as a
// host links it) in a kit window, 40 rows x 15 columns whose model draws a
// number into every cell, painted as the kit paints it (DoPaint into the
// window's DC, through the widget's back buffer). Goal: 8 ms a paint.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "grid_dll/gridkit.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"
#include "platform/gfx/surface.h"

namespace {

constexpr int kRows = 40;
constexpr int kColumns = 15;
constexpr int kColumnWidth = 75;
constexpr int kWidth = 60 + kColumns * kColumnWidth + 8;
constexpr int kHeight = 29 + kRows * 28 + 8;

class NumberModel : public Gridkit::GridListDataModel {
 public:
  ~NumberModel() override {
    if (font_ != nullptr)
      DeleteObject(font_);
  }
  long drawn = 0;  // DrawCell calls.
  int GetColumnCount() override { return kColumns; }
  int GetRowCount() override { return kRows; }
  int GetColumnWidth(int) override { return kColumnWidth; }
  void DrawCell(int row,
                int column,
                HDC hdc,
                RECT* cell,
                bool,
                int,
                bool,
                int,
                Gdiplus::Image*,
                RECT*) override {
    ++drawn;
    if (font_ == nullptr)
      font_ =
          CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
    HGDIOBJ old = SelectObject(hdc, font_);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, row < 0 ? 0xC4BFBC : 0xE6E6E6);
    wchar_t text[32];
    std::swprintf(text, 32, row < 0 ? L"列%d" : L"%.2f",
                  row < 0 ? column : (row * 31 + column * 17) % 997 / 7.0);
    RECT r = *cell;
    DrawTextW(hdc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    SelectObject(hdc, old);
  }

 private:
  HFONT font_ = nullptr;
};

class Window : public DuiLib::WindowImplBase {
 public:
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override {
    return std::wstring(pstrClass) == L"GridkitGrid" ? Gridkit::CGridCtrlUI::CreateControl()
                                                     : nullptr;
  }
  DuiLib::CPaintManagerUI& pm() { return m_pm; }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<?xml version=\"1.0\" encoding=\"utf-8\"?><Window><VerticalLayout>"
           L"<GridkitGrid name=\"grid\"/></VerticalLayout></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return L"GridkitBenchWindow"; }
};

void BM_GridkitPaint40x15(benchmark::State& state) {
  static const bool skin =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  if (!skin) {
    state.SkipWithError("no skin package");
    return;
  }
  Window window;
  window.Create(nullptr, L"gridkit", WS_POPUP | WS_VISIBLE, 0, 0, 0, kWidth, kHeight);
  auto* grid = static_cast<Gridkit::CGridCtrlUI*>(window.pm().FindControl(L"grid"));
  if (grid == nullptr) {
    state.SkipWithError("no grid control");
    return;
  }
  grid->SetPos(RECT{0, 0, kWidth, kHeight});
  auto* model = new NumberModel;  // Owned by the control.
  grid->SetDataModel(model);
  grid->SelectRow(3, -1);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = gfx::CreateArgbBitmap(kWidth, kHeight);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, kWidth, kHeight};
  grid->DoPaint(dc, all, nullptr);  // Fonts and buffers made once.
  model->drawn = 0;
  for (auto _ : state) {
    grid->DoPaint(dc, all, nullptr);
    benchmark::ClobberMemory();
  }
  // The cells each paint had the model draw: 41 rows (the header too) of
  // 16 (the row numbers too).
  state.counters["cells"] =
      static_cast<double>(model->drawn) / static_cast<double>(state.iterations());
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DestroyWindow(window.GetHWND());
}
BENCHMARK(BM_GridkitPaint40x15)->Unit(benchmark::kMillisecond);

}  // namespace
