// grid_demo [out_dir] [skin.zip]: renders, without a display, a 1920 x 1080
// quote list of 5,000 made-up A shares sorted by 涨幅 (falling first) with
// the mouse over a cell and rows multi-selected, and a compact grid of the
// same market sorted the same way, to <out_dir>/grid_demo_list.png and
// <out_dir>/grid_demo_compact.png. Defaults: <build>/grid_demo and
// <build>/bin/VSKARes.zip. Exit code 0 when both pictures were written.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/grid/grid_ctrl.h"
#include "app/grid/mini_grid_ctrl.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/files.h"
#include "platform/winc/winc.h"
#include "tools/grid_demo/demo_market.h"

namespace {

constexpr int kRows = 5000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

bool LoadSkin(const std::string& path) {
  return DuiLib::OpenSkinPackageFile(path);
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

HWND MakeHost(int width, int height) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = L"GridDemoHost";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, L"GridDemoHost", L"grid demo", WS_POPUP | WS_VISIBLE, 0, 0, width,
                              height, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

void Send(GridCtrl* grid, UINT msg, int x, int y, WPARAM keys = 0) {
  grid->WndProc(msg, keys, MAKELPARAM(x, y));
}

void Click(GridCtrl* grid, int x, int y, WPARAM keys = 0) {
  Send(grid, WM_MOUSEMOVE, x, y, keys);
  Send(grid, WM_LBUTTONDOWN, x, y, keys | MK_LBUTTON);
  Send(grid, WM_LBUTTONUP, x, y, keys);
}

// Paints |paint| into a |width| x |height| picture and writes it to |path|.
template <typename Paint>
bool Shoot(int width, int height, const std::string& path, Paint paint) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = gfx::CreateArgbBitmap(width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  paint(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  const bool ok = gfx::WritePng(bitmap, path);
  DeleteObject(bitmap);
  if (!ok)
    std::fprintf(stderr, "grid_demo | cannot write %s\n", path.c_str());
  return ok;
}

// The quote list: sorted by 涨幅, three rows selected, the mouse on a cell.
bool ShootList(HWND host, const grid_demo::DemoMarket& market, const std::string& path) {
  GridCtrl grid;
  grid.Create(0, 0, kWidth, kHeight, host, 1);
  grid.row_number_width = 60;
  grid.interaction_flags = GridCtrl::kMultiSelect | GridCtrl::kColumnResize;
  grid.show_recover_button = 1;
  grid.ascending_arrow = grid.descending_arrow =
      DuiLib::CRenderEngine::GetSkinImage(L"common\\grid_arrow.png");
  grid.ascending_arrow_source = RECT{0, 0, 7, 9};
  grid.descending_arrow_source = RECT{7, 0, 14, 9};
  grid.setDataModel(grid_demo::MakeDemoModel(market.securities(), grid_demo::kDemoColumnWidth),
                    true, 1);
  grid.Layout();
  const int w = grid_demo::kDemoColumnWidth;
  auto column_x = [&](int c) { return grid.row_number_width + c * w + w / 2; };
  auto row_y = [&](int r) {
    return grid.header_height + r * grid.row_height + grid.row_height / 2;
  };
  Click(&grid, column_x(2), grid.header_height / 2);  // 涨幅, falling first.
  Click(&grid, column_x(1), row_y(3));
  Click(&grid, column_x(1), row_y(5), MK_CONTROL);
  Click(&grid, column_x(1), row_y(6), MK_CONTROL);
  Send(&grid, WM_MOUSEMOVE, column_x(3), row_y(9));
  std::printf("grid_demo | list: %d rows, %d a page, sorted by column %d, %zu selected\n",
              grid.GetRowCount(), grid.rows_per_page, grid.sort_column,
              grid.multi_selection.size());
  return Shoot(kWidth, kHeight, path, [&](HDC dc) { grid.Draw(dc, 0, 0); });
}

// The compact grid: the first twelve securities, sorted by 涨幅, row 2
// current.
bool ShootCompact(HWND host, const grid_demo::DemoMarket& market, const std::string& path) {
  std::vector<QuoteRow> rows(market.securities().begin(), market.securities().begin() + 12);
  MiniGridCtrl grid;
  // 代码 名称 涨幅 最新 涨跌 成交量: the columns that fit.
  const int width = 90 + 90 + 85 + 85 + 85 + 110, height = 28 + 12 * 35;
  grid.Create(0, 0, width, height, host, 1);
  grid.row_number_width = 0;
  grid.ascending_arrow = grid.descending_arrow =
      DuiLib::CRenderEngine::GetSkinImage(L"image\\util\\grid_arrow.png");
  grid.ascending_arrow_source = RECT{0, 0, 7, 9};
  grid.descending_arrow_source = RECT{7, 0, 14, 9};
  grid.setDataModel(grid_demo::MakeDemoModel(rows, 0), true);
  grid.Layout();
  Click(&grid, 90 + 90 + 40, 14);  // 涨幅.
  Click(&grid, 40, 28 + 2 * 35 + 17);
  Send(&grid, WM_MOUSEMOVE, 300, 28 + 5 * 35 + 17);
  return Shoot(width, height, path, [&](HDC dc) { grid.PaintBand(dc); });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : std::string(VSKA_BINARY_DIR) + "/grid_demo";
  const std::string skin = argc > 2 ? argv[2] : std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip";
  if (!LoadSkin(skin)) {
    std::fprintf(stderr, "grid_demo | cannot open the skin package %s\n", skin.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  int rc = 1;
  {
    grid_demo::DemoMarket market(kRows);
    for (int i = 0; i < 20; ++i)
      market.PushRound();
    HWND host = MakeHost(kWidth, kHeight);
    const bool list = ShootList(host, market, out + "/grid_demo_list.png");
    const bool compact = ShootCompact(host, market, out + "/grid_demo_compact.png");
    DestroyWindow(host);
    if (list && compact) {
      std::printf("grid_demo | wrote %s/grid_demo_list.png and grid_demo_compact.png\n",
                  out.c_str());
      rc = 0;
    }
  }
  DuiLib::CPaintManagerUI::Term();
  DuiLib::CResourceManager::Release();
  return rc;
}
