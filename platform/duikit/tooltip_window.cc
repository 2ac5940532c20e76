/*
 * Implements a tooltip window that answers the standard TTM_ messages. Callers register tools,
 * each with its text, and TTM_TRACKACTIVATE picks the one to show. Show then measures the text,
 * places the window and invalidates it, and PaintTip draws it on the next WM_PAINT. All state
 * hangs off the window's user data, from WM_CREATE to WM_NCDESTROY. No timer or mouse tracking
 * runs here, so a tip appears only on request.
 */
#include "platform/duikit/tooltip_window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/paint.h"
#include "platform/winc/cursor.h"

namespace DuiLib {
namespace {

constexpr int kPadX = 8;
constexpr int kPadY = 5;
// Below the cursor, clear of the pointer's own picture.
constexpr int kCursorGap = 20;

struct Tool {
  HWND owner = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  std::wstring text;
};

// Per-window state. The shown pointer refers to an element of tools, so whatever grows or erases
// from that vector must reset it.
struct TipState {
  std::vector<Tool> tools;
  int max_width = -1;
  bool has_track_pos = false;
  POINT track_pos{};
  const Tool* shown = nullptr;
  HFONT font = nullptr;  // Owned; made with the window.
  ~TipState() {
    if (font)
      DeleteObject(font);
  }
};

// Gives null before WM_CREATE has stored the state and after WM_NCDESTROY has cleared it.
TipState* StateOf(HWND hwnd) {
  return reinterpret_cast<TipState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// A tool is identified by owner window and id together, so two windows may use the same id.
Tool* FindTool(TipState* st, const TOOLINFOW* info) {
  if (!info)
    return nullptr;
  for (Tool& t : st->tools) {
    if (t.owner == info->hwnd && t.id == info->uId)
      return &t;
  }
  return nullptr;
}

void CopyInfo(const TOOLINFOW& info, Tool* tool) {
  tool->owner = info.hwnd;
  tool->id = info.uId;
  tool->rect = info.rect;
  tool->text = info.lpszText ? info.lpszText : L"";
}

// Measures with the same font and wrapping choice that PaintTip draws with; if the two differ, the
// text no longer fits its window. A max_width of 0 or less means a single line.
SIZE TextSize(HWND hwnd, TipState* st, const std::wstring& text) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, st->font);
  RECT r{0, 0, st->max_width > 0 ? st->max_width : 4096, 0};
  UINT fmt = DT_CALCRECT | DT_NOPREFIX | (st->max_width > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  DrawTextW(dc, text.c_str(), -1, &r, fmt);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// Shows the tool's tip, or hides the window when the tool is null or has no text. Calling it again
// for the visible tool resizes and moves the window.
void Show(HWND hwnd, TipState* st, const Tool* tool) {
  st->shown = tool;
  if (!tool || tool->text.empty()) {
    ShowWindow(hwnd, SW_HIDE);
    return;
  }
  SIZE text = TextSize(hwnd, st, tool->text);
  int w = text.cx + 2 * kPadX, h = text.cy + 2 * kPadY;
  POINT at = st->track_pos;
  // Without a tracked position the tip goes below the cursor.
  if (!st->has_track_pos) {
    GetCursorPos(&at);
    at.y += kCursorGap;
  }
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &mi)) {
    const RECT& m = mi.rcWork;
    if (at.x + w > m.right)
      at.x = m.right - w;
    // Takes back the gap added above and leaves another one over the cursor. With the cursor at y
    // 1000, a height of 26 and a work area ending at 1040, 1020 becomes 954, so the tip ends at
    // 980.
    if (at.y + h > m.bottom)
      at.y -= h + 2 * kCursorGap;  // Above the cursor instead.
    // Clamping left and top last keeps the start of the text visible when the tip is larger than
    // the work area.
    at.x = std::max<LONG>(at.x, m.left);
    at.y = std::max<LONG>(at.y, m.top);
  }
  // Neither this call nor the next activates the tip, so the user's window keeps the focus.
  SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, w, h, SWP_NOACTIVATE);
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void PaintTip(HWND hwnd, TipState* st, HDC dc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH back = CreateSolidBrush(kToolTipBackColor);
  HBRUSH border = CreateSolidBrush(kToolTipBorderColor);
  FillRect(dc, &rc, back);
  FrameRect(dc, &rc, border);
  DeleteObject(back);
  DeleteObject(border);
  if (!st->shown)
    return;
  HGDIOBJ old = SelectObject(dc, st->font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kToolTipTextColor);
  RECT text{rc.left + kPadX, rc.top + kPadY, rc.right - kPadX, rc.bottom - kPadY};
  UINT fmt = DT_NOPREFIX | (st->max_width > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  DrawTextW(dc, st->shown->text.c_str(), -1, &text, fmt);
  SelectObject(dc, old);
}

LRESULT ToolTipProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  TipState* st = StateOf(hwnd);
  switch (msg) {
    case WM_CREATE: {
      auto* state = new TipState;
      state->font =
          CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
      return 0;
    }
    // Clearing the pointer after the delete makes later messages take the null-state path.
    case WM_NCDESTROY:
      delete st;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      return 0;
    // Lets mouse input pass to a window of the same thread beneath the tip.
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    // PaintTip fills the whole client area, so a separate erase would only add flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (st && dc)
        PaintTip(hwnd, st, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (st && wparam)
        PaintTip(hwnd, st, reinterpret_cast<HDC>(wparam));
      return 0;
    default:
      break;
  }
  // Messages sent during creation, before the state exists, get default handling.
  if (!st)
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  auto* info = reinterpret_cast<TOOLINFOW*>(lparam);
  switch (msg) {
    case TTM_ADDTOOLW: {
      if (!info)
        return FALSE;
      // Adding a tool that is already known updates its entry instead of making a duplicate.
      Tool* t = FindTool(st, info);
      if (!t) {
        st->tools.emplace_back();
        t = &st->tools.back();
        st->shown = nullptr;  // The vector may have moved.
      }
      CopyInfo(*info, t);
      return TRUE;
    }
    case TTM_DELTOOLW:
      if (Tool* t = FindTool(st, info)) {
        // Hide while the pointer is still valid; the erase below shifts the later elements.
        if (st->shown == t)
          Show(hwnd, st, nullptr);
        st->tools.erase(st->tools.begin() + (t - st->tools.data()));
        st->shown = nullptr;
      }
      return 0;
    case TTM_SETTOOLINFOW:
    case TTM_UPDATETIPTEXTW:
      if (Tool* t = FindTool(st, info)) {
        if (msg == TTM_SETTOOLINFOW)
          CopyInfo(*info, t);
        else
          t->text = info->lpszText ? info->lpszText : L"";
        // New text can change the size, so a visible tip is measured and placed again.
        if (st->shown == t && IsWindowVisible(hwnd))
          Show(hwnd, st, t);
      }
      return 0;
    case TTM_GETTEXTW: {
      Tool* t = FindTool(st, info);
      if (!t || !info->lpszText || wparam == 0)
        return 0;
      // wparam counts the buffer in characters, including the terminator: with 4, "Hello" is cut
      // to "Hel" and 3 is returned.
      size_t n = std::min<size_t>(t->text.size(), wparam - 1);
      std::copy(t->text.begin(), t->text.begin() + n, info->lpszText);
      info->lpszText[n] = 0;
      return static_cast<LRESULT>(n);
    }
    // Returns the previous width. The window takes its new size at the next Show.
    case TTM_SETMAXTIPWIDTH: {
      int old = st->max_width;
      st->max_width = static_cast<int>(lparam);
      return old;
    }
    case TTM_TRACKPOSITION:
      // Once set, this position replaces the cursor for every later Show. The signed macros keep
      // negative coordinates, found on monitors left of or above the primary one.
      st->has_track_pos = true;
      st->track_pos = POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      if (st->shown && IsWindowVisible(hwnd))
        Show(hwnd, st, st->shown);
      return 0;
    case TTM_TRACKACTIVATE:
      // An unknown tool yields null here, which hides the tip just as deactivating does.
      Show(hwnd, st, wparam ? FindTool(st, info) : nullptr);
      return 0;
    case TTM_ACTIVATE:
      if (!wparam)
        Show(hwnd, st, nullptr);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

// Registers this window procedure only if the lookup finds no tooltip class; an existing one is
// left in place and counts as success.
bool RegisterToolTipClass() {
  WNDCLASSEXW existing{};
  if (GetClassInfoExW(nullptr, TOOLTIPS_CLASSW, &existing))
    return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = ToolTipProc;
  wc.lpszClassName = TOOLTIPS_CLASSW;
  return RegisterClassExW(&wc) != 0;
}

}  // namespace DuiLib
