// gridkit_host <VSKARes.zip>: a host program of the grid library
// lib/libgridkit.so. It links against the library's exports only, puts
// the library's control Gridkit::CGridCtrlUI into a kit window of the
// display and gives it a model of 40 made-up A shares in 15 columns,
// which paints every cell itself. A header click sorts by that column
// (falling first, the second click rising).
//
// Lines on stdout: "gridkit_host | ready window[l,t,r,b] header[l,t,r,b]"
// (screen coordinates; the header cell of 涨幅) once the window shows,
// "gridkit_host | sorted column <c> <falling|rising> first <code> <value>"
// after each sort, and "gridkit_host | select <row>" for each selection.
// SIGTERM closes the window; exit code 0, 77 without a display.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "grid_dll/gridkit.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"
#include "platform/winc/gtk/gtk_backend.h"

namespace {

// Everything runs on one message loop: the window's markup names a tag that CreateControl turns
// into the grid, and main hands that grid a ShareModel. The model leaves its shares in place and
// sorts a list of indices, which painting looks rows up through. Tick, driven by a timer, prints
// the ready line once and turns the signal flag into a close message. Closing the window posts the
// quit message that ends the loop; main then destroys the window before it shuts the kit down.
constexpr int kRows = 40;
constexpr int kColumnWidth = 75;
constexpr int kRowNumberWidth = 60;
constexpr int kSortColumn = 3;  // 涨幅.
// The position of a title is the column number used throughout: Share::values, Text and the sort
// all index by it, so a new column must be added in each of them.
const wchar_t* const kTitles[] = {L"代码",   L"名称",   L"最新", L"涨幅", L"涨跌",
                                  L"成交量", L"成交额", L"今开", L"最高", L"最低",
                                  L"昨收",   L"换手",   L"量比", L"振幅", L"市盈率"};
constexpr int kColumns = static_cast<int>(sizeof(kTitles) / sizeof(kTitles[0]));

// A signal handler may do little more than set such a flag; Tick polls it and does the real work.
volatile std::sig_atomic_t g_close = 0;
void OnTerm(int) {
  g_close = 1;
}

struct Share {
  std::wstring code;
  std::wstring name;
  double values[kColumns] = {};  // From column 2 on.
};

// Colours as COLORREF (0x00BBGGRR).
constexpr COLORREF kUp = 0x2728EA;       // #EA2827
constexpr COLORREF kDown = 0x24ED31;     // #31ED24
constexpr COLORREF kNeutral = 0xE6E6E6;  // #E6E6E6
constexpr COLORREF kTitle = 0xC4BFBC;    // #BCBFC4
constexpr COLORREF kCode = 0x36F6F4;     // #F4F636

std::vector<Share> MakeShares() {
  const wchar_t* first[] = {L"东方", L"华信", L"长江", L"中原", L"海港", L"天成", L"金桥", L"恒润"};
  const wchar_t* second[] = {L"科技", L"电子", L"医药", L"能源", L"银行"};
  std::vector<Share> shares;
  unsigned seed = 20261228;
  // A linear congruential generator giving 0 to 9999. Unsigned overflow wraps, and the shift drops
  // the low bits, which repeat quickly. The seed is fixed, so each run shows the same shares; an
  // added or moved call changes all values after it.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % 10000);
  };
  for (int i = 0; i < kRows; ++i) {
    Share s;
    wchar_t code[8];
    // Six digits with leading zeros: row 0 gets 600100, row 19 gets 600233, row 20 gets 000261.
    std::swprintf(code, 8, L"%06d", i < 20 ? 600100 + i * 7 : 1 + i * 13);
    s.code = code;
    // 8 first parts times 5 second parts give exactly 40 different names; more rows than that
    // would index past the second array.
    s.name = std::wstring(first[i % 8]) + second[i / 8];
    const double close = 5 + next() / 100.0;
    const double change = (next() - 5000) / 500.0;  // -10 % .. +10 %.
    const double last = close * (1 + change / 100);
    s.values[2] = last;
    s.values[3] = change;
    s.values[4] = last - close;
    s.values[5] = 1000 + next() * 37;
    // Volume counts lots of 100 shares: 1000 lots at 10.00 make 1,000,000, shown as 100 万.
    s.values[6] = s.values[5] * last * 100 / 10000;  // 万
    s.values[7] = close * (1 + (next() - 5000) / 100000.0);
    // High starts from the larger of last and previous close, low from the smaller, so both prices
    // lie within the day's range.
    s.values[8] = std::max(last, close) * (1 + next() / 200000.0);
    s.values[9] = std::min(last, close) * (1 - next() / 200000.0);
    s.values[10] = close;
    s.values[11] = next() / 1000.0;
    s.values[12] = 0.5 + next() / 4000.0;
    s.values[13] = (s.values[8] - s.values[9]) / close * 100;
    s.values[14] = 8 + next() / 100.0;
    shares.push_back(s);
  }
  return shares;
}

class ShareModel : public Gridkit::GridListDataModel {
 public:
  // order_ maps a displayed row to an index into shares_; it starts as 0 to 39 and is only ever
  // permuted.
  ShareModel() : shares_(MakeShares()), order_(kRows) {
    std::iota(order_.begin(), order_.end(), 0);
  }
  int GetColumnCount() override { return kColumns; }
  int GetRowCount() override { return kRows; }
  int GetColumnWidth(int) override { return kColumnWidth; }
  // Paints one cell. Row -1 is the header and column -1 the row numbers; where both are negative
  // the text stays empty.
  void DrawCell(int row,
                int column,
                HDC hdc,
                RECT* cell,
                bool,
                int,
                bool,
                int sortMark,
                Gdiplus::Image*,
                RECT*) override {
    // Created on the first paint and kept for the model's life, as making a font per cell would be
    // slow.
    if (font_ == nullptr)
      font_ =
          CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
    HGDIOBJ old = SelectObject(hdc, font_);
    SetBkMode(hdc, TRANSPARENT);
    std::wstring text;
    COLORREF color = kNeutral;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
    if (row < 0) {
      color = kTitle;
      format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
      if (column >= 0) {
        text = kTitles[column];
        // A positive mark draws the falling arrow, a negative one the rising arrow, zero none.
        if (sortMark != 0 && column >= 0)
          text += sortMark > 0 ? L"↓" : L"↑";
      }
    } else if (column < 0) {
      text = std::to_wstring(row + 1);
      format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    } else {
      const Share& s = shares_[static_cast<size_t>(order_[static_cast<size_t>(row)])];
      text = Text(s, column, &color);
      if (column <= 1)
        format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    }
    SetTextColor(hdc, color);
    RECT r = *cell;
    r.left += 4;
    r.right -= 4;
    DrawTextW(hdc, text.c_str(), -1, &r, format);
    // Puts the previous font back, so font_ is not selected in the DC when the destructor deletes
    // it.
    SelectObject(hdc, old);
  }
  // Reorders order_ and moves *currentRow along with its share, so the selection stays on the same
  // security. If share 12 was at row 5 and sorts to the top, *currentRow becomes 0.
  void SortRows(int column, bool ascending, int* currentRow) override {
    // Remembers the share, not the row, before the sort changes what the row means; -1 stands for
    // no valid current row.
    const int current =
        currentRow != nullptr && *currentRow >= 0 && *currentRow < kRows ? order_[*currentRow] : -1;
    if (column < 2) {
      std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        // A negative column restores the order in which the shares were made, whatever the
        // direction.
        if (column < 0)
          return a < b;
        const std::wstring& x = column == 0 ? shares_[a].code : shares_[a].name;
        const std::wstring& y = column == 0 ? shares_[b].code : shares_[b].name;
        return ascending ? x < y : y < x;
      });
    } else {
      std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const double x = shares_[a].values[column], y = shares_[b].values[column];
        // Falling order swaps the operands instead of negating the result: equal values must
        // compare false both ways for a valid sort, and so they keep their previous order.
        return ascending ? x < y : y < x;
      });
    }
    if (current >= 0)
      *currentRow =
          static_cast<int>(std::find(order_.begin(), order_.end(), current) - order_.begin());
    const Share& top = shares_[static_cast<size_t>(order_[0])];
    COLORREF unused = 0;
    // The string returned by Text lives until the end of this full expression, so its c_str() is
    // valid during the call.
    std::printf("gridkit_host | sorted column %d %s first %ls %ls\n", column,
                ascending ? "rising" : "falling", top.code.c_str(),
                column >= 0 ? Text(top, column, &unused).c_str() : L"-");
    std::fflush(stdout);
  }
  void OnRowSelected(int row, int) override {
    std::printf("gridkit_host | select %d\n", row);
    std::fflush(stdout);
  }
  ~ShareModel() override {
    if (font_ != nullptr)
      DeleteObject(font_);
  }

 private:
  // Formats a value for both the cell and the sort line. It writes *color only in some cases, so
  // the caller must initialise it.
  static std::wstring Text(const Share& s, int column, COLORREF* color) {
    wchar_t buf[32];
    const double change = s.values[3];
    // Red for a rise and green for a fall, as is usual on the Chinese market.
    const COLORREF signed_color = change > 0 ? kUp : change < 0 ? kDown : kNeutral;
    switch (column) {
      case 0:
        *color = kCode;
        return s.code;
      case 1:
        *color = kCode;
        return s.name;
      case 3:
      case 13:
        *color = column == 3 ? signed_color : kNeutral;
        std::swprintf(buf, 32, L"%.2f%%", s.values[column]);
        return buf;
      // Volume and turnover leave *color alone, which keeps DrawCell's neutral default.
      case 5:
        std::swprintf(buf, 32, L"%.0f", s.values[column]);
        return buf;
      case 6:  // 万, from 10,000 万 on in 亿.
        // 12345.6 becomes "1.23亿", while 9999.5 stays "9999.5万".
        if (s.values[column] >= 10000)
          std::swprintf(buf, 32, L"%.2f亿", s.values[column] / 10000);
        else
          std::swprintf(buf, 32, L"%.1f万", s.values[column]);
        return buf;
      default:
        *color = column == 2 || column == 4 ? signed_color : kNeutral;
        std::swprintf(buf, 32, L"%.2f", s.values[column]);
        return buf;
    }
  }

  std::vector<Share> shares_;
  std::vector<int> order_;
  HFONT font_ = nullptr;
};

class HostWindow : public DuiLib::WindowImplBase {
 public:
  // Called for tags the kit does not know itself; the string must match the tag in GetSkinFile.
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override {
    if (std::wstring(pstrClass) == L"GridkitGrid")
      return Gridkit::CGridCtrlUI::CreateControl();
    return nullptr;
  }
  DuiLib::CPaintManagerUI& pm() { return m_pm; }
  // Ends the loop in main. The object itself is owned by main's unique_ptr and outlives this call.
  void OnFinalMessage(HWND hwnd) override {
    WindowImplBase::OnFinalMessage(hwnd);
    PostQuitMessage(0);
  }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"1200,1180\">"
           L"<VerticalLayout bkcolor=\"#FF1E2126\"><GridkitGrid name=\"grid\"/>"
           L"</VerticalLayout></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return L"GridkitHostWindow"; }
};

HostWindow* g_window = nullptr;
bool g_ready_printed = false;

// Runs every 100 ms on the message loop's thread, so it may touch the window without locking.
void Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_window == nullptr)
    return;
  HWND hwnd = g_window->GetHWND();
  if (!g_ready_printed && ::IsWindowVisible(hwnd)) {
    g_ready_printed = true;
    RECT w{};
    ::GetWindowRect(hwnd, &w);
    RECT grid{};
    if (DuiLib::CControlUI* c = g_window->pm().FindControl(L"grid"))
      grid = c->GetPos();
    // The popup has no frame, so control positions add directly to the window's corner. With both
    // at 0 the cell starts at 60 + 3 * 75 = 285 and ends at 360.
    const int left = w.left + grid.left + kRowNumberWidth + kSortColumn * kColumnWidth;
    std::printf("gridkit_host | ready window[%d,%d,%d,%d] header[%d,%d,%d,%d]\n",
                static_cast<int>(w.left), static_cast<int>(w.top), static_cast<int>(w.right),
                static_cast<int>(w.bottom), left, static_cast<int>(w.top + grid.top),
                left + kColumnWidth, static_cast<int>(w.top + grid.top + 28));
    std::fflush(stdout);
  }
  if (g_close) {
    // Cleared first, so one signal posts one close message instead of one per tick.
    g_close = 0;
    ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <VSKARes.zip>\n", argv[0]);
    return 2;
  }
  if (winc::gtk::InstallGtkBackend() != winc::gtk::GtkInstallStatus::kInstalled) {
    std::fprintf(stderr, "gridkit_host | no display\n");
    return 77;
  }
  if (!DuiLib::OpenSkinPackageFile(argv[1])) {
    std::fprintf(stderr, "gridkit_host | cannot open the skin package %s\n", argv[1]);
    return 1;
  }
  // Installed before the window exists: an early signal stays in the flag until the first tick.
  std::signal(SIGTERM, OnTerm);
  auto window = std::make_unique<HostWindow>();
  if (window->Create(nullptr, L"gridkit", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1200, 1180) == nullptr)
    return 1;
  g_window = window.get();
  auto* grid = static_cast<Gridkit::CGridCtrlUI*>(window->pm().FindControl(L"grid"));
  if (grid == nullptr)
    return 1;
  // The model must be in place before a row can be selected.
  grid->SetDataModel(new ShareModel);
  grid->SelectRow(0, -1);
  window->ShowWindow(true);
  ::SetTimer(nullptr, 0, 100, &Tick);
  MSG msg;
  // Stops on the quit message (0) and also on an error (-1).
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // The kit sees each message first; only those it does not consume are dispatched, the timer's
    // included.
    if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  // Cleared before the window is destroyed, so Tick can't reach a dead object.
  g_window = nullptr;
  window.reset();
  DuiLib::CPaintManagerUI::Term();
  DuiLib::CResourceManager::Release();
  return 0;
}
