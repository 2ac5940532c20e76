// End-to-end check of the GTK backend under a real X server: a window opens
// and paints, xdotool clicks into it and types a key, the messages must
// arrive with the Windows packing, and a screenshot of the screen is written;
// then an owned menu shown with the focus keeps it and gets the Escape key,
// and keeps it while the pointer moves onto its submenu and back onto the
// main window (the X focus follows the pointer when no window manager runs),
// and a click in the submenu reaches the submenu.
//
// Usage: winc_gtk_xvfb_check <output folder>
// Exit codes: 0 passed, 1 a check failed, 77 no display.
#include <gdk/gdkx.h>
#include <glib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/font_config.h"
#include "platform/gfx/paint.h"
#include "platform/gfx/surface.h"
#include "platform/winc/cursor.h"
#include "platform/winc/gtk/gtk_backend.h"
#include "platform/winc/winc.h"

namespace {

constexpr int kX = 60;
constexpr int kY = 50;
constexpr int kWidth = 420;
constexpr int kHeight = 220;
constexpr POINT kClick{40, 30};     // Client coordinates of the injected click.
constexpr int kCaptionHeight = 12;  // The self-drawn caption strip.
constexpr POINT kDrag{50, 30};      // How far the caption drag moves the window.
constexpr UINT_PTR kTimeoutTimer = 1;
constexpr UINT kStartInput = WM_APP + 1;
constexpr UINT kTakeScreenshot = WM_APP + 2;
constexpr UINT_PTR kMenuFocusTimer = 2;  // On the main window: the menu kept its focus.
constexpr UINT_PTR kMenuKeyTimer = 3;    // On the main window: no Escape reached the menu.
constexpr COLORREF kBackground = RGB(24, 36, 64);
constexpr COLORREF kMenuColor = RGB(120, 200, 120);
constexpr int kMenuX = 600;
constexpr int kMenuY = 80;
constexpr int kMenuWidth = 140;
constexpr int kMenuHeight = 110;
// The submenu, at the menu's left beside its second item (the screen ends at
// the menu's right).
constexpr int kSubX = kMenuX - 120;
constexpr int kSubY = kMenuY + 40;
constexpr int kSubWidth = 120;
constexpr int kSubHeight = 70;
constexpr UINT kStartSubmenu = WM_APP + 3;
constexpr UINT_PTR kSubmenuStepTimer = 4;  // On the main window: the next pointer step.
constexpr UINT_PTR kSubmenuTimeout = 5;    // On the main window: no click reached the submenu.

struct State {
  std::string out_dir;
  int failures = 0;
  bool painted = false;
  bool started = false;
  bool got_down = false;
  bool got_up = false;
  bool got_keydown = false;
  bool got_char = false;
  bool got_keyup = false;
  bool got_setcursor = false;
  bool got_move = false;
  bool got_focus = false;
  bool got_wheel = false;
  bool got_nc_down = false;
  bool got_move_to_target = false;
  HWND menu = nullptr;
  bool menu_focus_phase = false;
  bool menu_lost_focus = false;
  bool menu_got_escape = false;
  HWND submenu = nullptr;
  bool submenu_phase = false;
  int submenu_step = 0;
  bool menu_lost_focus_to_nothing = false;
  bool submenu_got_click = false;
  std::vector<std::wstring> log;  // What the window shows after the input.
};

State g_state;

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
  if (!ok)
    ++g_state.failures;
}

std::string Hex(unsigned long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%08lx", v);
  return buf;
}

// Runs a command without waiting for it; the message loop keeps going.
bool Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  GError* error = nullptr;
  bool ok = g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                          nullptr, &error);
  if (!ok) {
    std::printf("FAIL: cannot run %s: %s\n", args[0].c_str(), error ? error->message : "?");
    g_clear_error(&error);
  }
  return ok;
}

bool RunAndWait(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  GError* error = nullptr;
  gint status = 0;
  bool ok = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                         nullptr, nullptr, &status, &error);
  if (!ok) {
    std::printf("FAIL: cannot run %s: %s\n", args[0].c_str(), error ? error->message : "?");
    g_clear_error(&error);
    return false;
  }
  return g_spawn_check_wait_status(status, nullptr);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH bg = CreateSolidBrush(kBackground);
  FillRect(dc, &client, bg);
  DeleteObject(bg);
  HBRUSH frame = CreateSolidBrush(RGB(255, 200, 0));
  FrameRect(dc, &client, frame);
  DeleteObject(frame);
  // The click target.
  RECT target{kClick.x - 12, kClick.y - 12, kClick.x + 12, kClick.y + 12};
  HBRUSH red = CreateSolidBrush(RGB(220, 40, 40));
  FillRect(dc, &target, red);
  DeleteObject(red);

  HFONT font = CreateFontW(-18, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, L"微软雅黑");
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT title{70, 14, client.right - 10, 46};
  DrawTextW(dc, L"上证指数 3250.18 ▲1.25%", -1, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  HFONT small = CreateFontW(-13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"宋体");
  SelectObject(dc, small);
  SetTextColor(dc, RGB(170, 220, 255));
  int y = 64;
  for (const std::wstring& line : g_state.log) {
    RECT r{16, y, client.right - 10, y + 18};
    DrawTextW(dc, line.c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
    y += 18;
  }
  SelectObject(dc, old_font);
  DeleteObject(font);
  DeleteObject(small);
  EndPaint(hwnd, &ps);
}

// An owned popup menu with rounded corners: an override-redirect window cut
// to a rounded region.
LRESULT MenuProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_KILLFOCUS && g_state.menu_focus_phase) {
    g_state.menu_lost_focus = true;
    return 0;
  }
  if (msg == WM_KILLFOCUS && g_state.submenu_phase) {
    // The window kit closes its menus when the focus leaves them for a
    // window that is no menu.
    if (reinterpret_cast<HWND>(wparam) != g_state.submenu)
      g_state.menu_lost_focus_to_nothing = true;
    return 0;
  }
  if (msg == WM_KEYDOWN && wparam == VK_ESCAPE && g_state.menu_focus_phase &&
      !g_state.menu_got_escape) {
    // The kit's menus close on Escape: the key reached the menu with the
    // focus although the X focus stays with its owner.
    g_state.menu_got_escape = true;
    HWND owner = GetWindow(hwnd, GW_OWNER);
    KillTimer(owner, kMenuKeyTimer);
    Check(true, "Escape reached the menu that has the focus");
    PostMessageW(owner, kStartSubmenu, 0, 0);
    return 0;
  }
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH green = CreateSolidBrush(kMenuColor);
    FillRect(dc, &client, green);
    DeleteObject(green);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    HFONT font = CreateFontW(-14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"微软雅黑");
    HGDIOBJ old = SelectObject(dc, font);
    const wchar_t* items[] = {L"买入", L"卖出", L"撤单"};
    for (int i = 0; i < 3; ++i) {
      RECT r{16, 14 + i * 30, client.right - 16, 40 + i * 30};
      DrawTextW(dc, items[i], -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// The submenu of the menu: records the click that reaches it.
LRESULT SubmenuProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_LBUTTONDOWN && g_state.submenu_phase && !g_state.submenu_got_click) {
    g_state.submenu_got_click = true;
    HWND main = GetWindow(GetWindow(hwnd, GW_OWNER), GW_OWNER);
    KillTimer(main, kSubmenuTimeout);
    Check(GET_X_LPARAM(lparam) == kSubWidth / 2 && GET_Y_LPARAM(lparam) == kSubHeight / 2,
          "the click reached the submenu at its client point");
    PostMessageW(main, kStartSubmenu, 1, 0);
    return 0;
  }
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = CreateSolidBrush(RGB(200, 200, 120));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// Moves the pointer to the screen point |x|, |y| and waits for the move.
void MovePointer(int x, int y) {
  RunAndWait({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

// The corner of the rounded menu shows the (black) root window; its middle
// shows the menu.
void CheckScreenshot(const std::string& path) {
  std::string error;
  HBITMAP shot = gfx::LoadBitmapFromFile(path, &error);
  Check(shot != nullptr, "screenshot decodes " + error);
  if (!shot)
    return;
  cairo_surface_t* s = gfx::GetBitmapSurface(shot);
  cairo_surface_flush(s);
  const unsigned char* px = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  auto at = [&](int x, int y) { return px + y * stride + x * 4; };
  const unsigned char* corner = at(kMenuX + 1, kMenuY + 1);
  const unsigned char* middle = at(kMenuX + kMenuWidth / 2, kMenuY + kMenuHeight - 8);
  const unsigned char* window = at(kX + kDrag.x + 300, kY + kDrag.y + 200);
  Check(corner[0] == 0 && corner[1] == 0 && corner[2] == 0,
        "the menu's rounded corner is cut away");
  Check(middle[2] == GetRValue(kMenuColor) && middle[1] == GetGValue(kMenuColor) &&
            middle[0] == GetBValue(kMenuColor),
        "the menu shows on the screen");
  Check(window[2] == GetRValue(kBackground) && window[1] == GetGValue(kBackground) &&
            window[0] == GetBValue(kBackground),
        "the main window shows on the screen");
  DeleteObject(shot);
}

void AddLog(HWND hwnd, const wchar_t* fmt, unsigned long wparam, unsigned long lparam) {
  wchar_t buf[128];
  std::swprintf(buf, 128, fmt, wparam, lparam);
  g_state.log.push_back(buf);
  InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT CheckWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      if (!g_state.painted) {
        g_state.painted = true;
        PostMessageW(hwnd, kStartInput, 0, 0);
      }
      return 0;
    case kStartInput: {
      if (g_state.started)
        return 0;
      g_state.started = true;
      winc::gtk::SyncDisplay();
      cairo_surface_t* buffer = winc::gtk::WindowBackBuffer(hwnd);
      Check(buffer != nullptr, "the window has a back buffer");
      Spawn({"xdotool", "mousemove", "--sync", std::to_string(kX + kClick.x),
             std::to_string(kY + kClick.y), "click", "1"});
      return 0;
    }
    case WM_SETCURSOR:
      g_state.got_setcursor = true;
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return TRUE;
    case WM_SETFOCUS:
      g_state.got_focus = true;
      return 0;
    case WM_MOUSEMOVE:
      if (GET_X_LPARAM(lparam) == kClick.x && GET_Y_LPARAM(lparam) == kClick.y)
        g_state.got_move = true;
      return 0;
    case WM_LBUTTONDOWN:
      if (g_state.got_down)
        return 0;
      g_state.got_down = true;
      Check(wparam == MK_LBUTTON, "WM_LBUTTONDOWN wParam is MK_LBUTTON (" + Hex(wparam) + ")");
      Check(GET_X_LPARAM(lparam) == kClick.x && GET_Y_LPARAM(lparam) == kClick.y,
            "WM_LBUTTONDOWN lParam is the client point (" + Hex(lparam) + ")");
      AddLog(hwnd, L"WM_LBUTTONDOWN wParam=0x%02lx lParam=0x%08lx", wparam,
             static_cast<unsigned long>(lparam));
      return 0;
    case WM_LBUTTONUP:
      if (g_state.got_up)
        return 0;
      g_state.got_up = true;
      Check(wparam == 0, "WM_LBUTTONUP wParam has no button (" + Hex(wparam) + ")");
      Check(lparam == MAKELPARAM(kClick.x, kClick.y), "WM_LBUTTONUP lParam is the client point");
      AddLog(hwnd, L"WM_LBUTTONUP   wParam=0x%02lx lParam=0x%08lx", wparam,
             static_cast<unsigned long>(lparam));
      Spawn({"xdotool", "click", "4"});  // One wheel notch up.
      return 0;
    case WM_MOUSEWHEEL:
      if (g_state.got_wheel)
        return 0;
      g_state.got_wheel = true;
      Check(GET_WHEEL_DELTA_WPARAM(wparam) == WHEEL_DELTA && GET_KEYSTATE_WPARAM(wparam) == 0,
            "WM_MOUSEWHEEL wParam: +120, no keys (" + Hex(wparam) + ")");
      Check(GET_X_LPARAM(lparam) == kX + kClick.x && GET_Y_LPARAM(lparam) == kY + kClick.y,
            "WM_MOUSEWHEEL lParam is the screen point (" + Hex(lparam) + ")");
      AddLog(hwnd, L"WM_MOUSEWHEEL  wParam=0x%08lx lParam=0x%08lx", wparam,
             static_cast<unsigned long>(lparam));
      Spawn({"xdotool", "key", "a"});
      return 0;
    case WM_KEYDOWN:
      if (g_state.got_keydown)
        return 0;
      g_state.got_keydown = true;
      Check(wparam == 'A', "WM_KEYDOWN wParam is 'A' (" + Hex(wparam) + ")");
      Check(static_cast<DWORD>(lparam) == 0x001E0001u,
            "WM_KEYDOWN lParam: repeat 1, scan 0x1E (" + Hex(static_cast<DWORD>(lparam)) + ")");
      AddLog(hwnd, L"WM_KEYDOWN     wParam=0x%02lx lParam=0x%08lx", wparam,
             static_cast<unsigned long>(static_cast<DWORD>(lparam)));
      return 0;
    case WM_CHAR:
      if (g_state.got_char)
        return 0;
      g_state.got_char = true;
      Check(wparam == L'a', "WM_CHAR is 'a' (" + Hex(wparam) + ")");
      AddLog(hwnd, L"WM_CHAR        wParam='%lc' lParam=0x%08lx", wparam,
             static_cast<unsigned long>(static_cast<DWORD>(lparam)));
      return 0;
    case WM_KEYUP:
      if (g_state.got_keyup)
        return 0;
      g_state.got_keyup = true;
      Check(wparam == 'A', "WM_KEYUP wParam is 'A'");
      Check(static_cast<DWORD>(lparam) == 0xC01E0001u,
            "WM_KEYUP lParam: previous state and transition (" + Hex(static_cast<DWORD>(lparam)) +
                ")");
      AddLog(hwnd, L"WM_KEYUP       wParam=0x%02lx lParam=0x%08lx", wparam,
             static_cast<unsigned long>(static_cast<DWORD>(lparam)));
      UpdateWindow(hwnd);
      // Drag the window by its self-drawn caption.
      Spawn({"xdotool", "mousemove", "--sync", std::to_string(kX + 200), std::to_string(kY + 5),
             "mousedown", "1", "mousemove", "--sync", std::to_string(kX + 200 + kDrag.x),
             std::to_string(kY + 5 + kDrag.y), "mouseup", "1"});
      return 0;
    case WM_NCHITTEST: {
      POINT pt{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      ScreenToClient(hwnd, &pt);
      return pt.y < kCaptionHeight ? HTCAPTION : HTCLIENT;
    }
    case WM_NCLBUTTONDOWN:
      if (!g_state.got_nc_down) {
        g_state.got_nc_down = true;
        Check(wparam == static_cast<WPARAM>(HTCAPTION),
              "WM_NCLBUTTONDOWN on the caption carries HTCAPTION");
      }
      return 0;
    case WM_MOVE:
      if (g_state.got_keyup && !g_state.got_move_to_target &&
          GET_X_LPARAM(lparam) == kX + kDrag.x && GET_Y_LPARAM(lparam) == kY + kDrag.y) {
        g_state.got_move_to_target = true;
        RECT r;
        GetWindowRect(hwnd, &r);
        Check(r.left == kX + kDrag.x && r.top == kY + kDrag.y,
              "the caption drag moved the window (WM_MOVE, GetWindowRect)");
        AddLog(hwnd, L"WM_MOVE        x=%lu y=%lu", static_cast<unsigned long>(r.left),
               static_cast<unsigned long>(r.top));
        UpdateWindow(hwnd);
        PostMessageW(hwnd, kTakeScreenshot, 0, 0);
      }
      return 0;
    case kTakeScreenshot: {
      KillTimer(hwnd, kTimeoutTimer);
      winc::gtk::SyncDisplay();
      Check(g_state.got_setcursor, "WM_SETCURSOR was sent");
      Check(g_state.got_move, "WM_MOUSEMOVE reached the click point");
      Check(g_state.got_focus, "the window got the focus (WM_SETFOCUS)");
      cairo_surface_t* buffer = winc::gtk::WindowBackBuffer(hwnd);
      if (buffer) {
        std::string back = g_state.out_dir + "/xvfb_window_backbuffer.png";
        Check(gfx::WritePng(buffer, back), "back buffer written to " + back);
        cairo_surface_flush(buffer);
        const unsigned char* px = cairo_image_surface_get_data(buffer);
        int stride = cairo_image_surface_get_stride(buffer);
        // Cairo ARGB32: B, G, R, A in memory. A background pixel and the
        // click target's centre.
        const unsigned char* bg = px + 200 * stride + 300 * 4;
        const unsigned char* red = px + kClick.y * stride + kClick.x * 4;
        Check(bg[2] == 24 && bg[1] == 36 && bg[0] == 64, "background painted");
        Check(red[2] == 220 && red[1] == 40 && red[0] == 40, "click target painted");
      }
      std::string shot = g_state.out_dir + "/xvfb_window.png";
      Check(RunAndWait({"import", "-window", "root", shot}), "screenshot written to " + shot);
      CheckScreenshot(shot);
      // A right click opens the menu the way the window kit does: shown
      // activated and given the focus (SW_SHOW, SetFocus) while the button
      // is down; the focus must stay with the menu until the user closes it.
      g_state.menu_focus_phase = true;
      ShowWindow(g_state.menu, SW_HIDE);
      SetTimer(hwnd, kMenuKeyTimer, 8000, nullptr);
      Spawn({"xdotool", "mousemove", "--sync", std::to_string(kX + kDrag.x + 200),
             std::to_string(kY + kDrag.y + 150), "click", "3"});
      return 0;
    }
    case kStartSubmenu:
      if (wparam == 0) {
        // The menu (with the focus) opens its submenu beside it, shown
        // without activation as the window kit shows it; the pointer moves
        // into the menu, then onto the submenu.
        g_state.menu_focus_phase = false;
        g_state.submenu_phase = true;
        // The X focus on the root window, as after a focused window went
        // away with no window manager running: the window under the
        // pointer gets it, popups included.
        RunAndWait({"xdotool", "windowfocus",
                    std::to_string(gdk_x11_window_get_xid(gdk_get_default_root_window()))});
        SetFocus(g_state.menu);
        ShowWindow(g_state.submenu, SW_SHOWNOACTIVATE);
        UpdateWindow(g_state.submenu);
        winc::gtk::SyncDisplay();
        SetTimer(hwnd, kSubmenuTimeout, 8000, nullptr);
        MovePointer(kMenuX + kMenuWidth / 2, kSubY + 10);
        g_state.submenu_step = 1;
        SetTimer(hwnd, kSubmenuStepTimer, 400, nullptr);
      } else {
        // After the click: the pointer goes back onto the main window.
        MovePointer(kX + kDrag.x + 200, kY + kDrag.y + 150);
        g_state.submenu_step = 3;
        SetTimer(hwnd, kSubmenuStepTimer, 400, nullptr);
      }
      return 0;
    case WM_RBUTTONDOWN:
      if (g_state.menu_focus_phase && !IsWindowVisible(g_state.menu)) {
        ShowWindow(g_state.menu, SW_SHOW);
        SetFocus(g_state.menu);
        SetTimer(hwnd, kMenuFocusTimer, 800, nullptr);
      }
      return 0;
    case WM_TIMER:
      if (wparam == kSubmenuStepTimer) {
        KillTimer(hwnd, kSubmenuStepTimer);
        if (g_state.submenu_step == 1) {
          MovePointer(kSubX + kSubWidth / 2, kSubY + kSubHeight / 2);
          g_state.submenu_step = 2;
          SetTimer(hwnd, kSubmenuStepTimer, 400, nullptr);
        } else if (g_state.submenu_step == 2) {
          Check(!g_state.menu_lost_focus_to_nothing && GetFocus() == g_state.menu,
                "the menu keeps the focus while the pointer moves onto its submenu");
          Spawn({"xdotool", "click", "1"});
        } else if (g_state.submenu_step == 3) {
          Check(!g_state.menu_lost_focus_to_nothing && GetFocus() == g_state.menu,
                "the menu keeps the focus when the pointer comes back onto its owner");
          PostQuitMessage(0);
        }
        return 0;
      }
      if (wparam == kSubmenuTimeout) {
        KillTimer(hwnd, kSubmenuTimeout);
        Check(false, "the click reached the submenu");
        PostQuitMessage(1);
        return 0;
      }
      if (wparam == kMenuFocusTimer) {
        KillTimer(hwnd, kMenuFocusTimer);
        Check(!g_state.menu_lost_focus && GetFocus() == g_state.menu,
              "a menu shown with the focus on a right click keeps it");
        Spawn({"xdotool", "key", "Escape"});
        return 0;
      }
      if (wparam == kMenuKeyTimer) {
        KillTimer(hwnd, kMenuKeyTimer);
        Check(false, "Escape reached the menu that has the focus");
        PostQuitMessage(1);
        return 0;
      }
      if (wparam == kTimeoutTimer) {
        Check(g_state.got_wheel, "WM_MOUSEWHEEL arrived");
        Check(g_state.got_nc_down, "WM_NCLBUTTONDOWN arrived");
        Check(g_state.got_move_to_target, "the caption drag moved the window");
        KillTimer(hwnd, kTimeoutTimer);
        Check(g_state.painted, "WM_PAINT arrived");
        Check(g_state.got_down, "WM_LBUTTONDOWN arrived");
        Check(g_state.got_up, "WM_LBUTTONUP arrived");
        Check(g_state.got_keydown, "WM_KEYDOWN arrived");
        Check(g_state.got_char, "WM_CHAR arrived");
        Check(g_state.got_keyup, "WM_KEYUP arrived");
        std::string shot = g_state.out_dir + "/xvfb_window_timeout.png";
        RunAndWait({"import", "-window", "root", shot});
        PostQuitMessage(1);
      }
      return 0;
    case WM_DESTROY:
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  g_state.out_dir = argc > 1 ? argv[1] : ".";
  const winc::gtk::GtkInstallStatus installed = winc::gtk::InstallGtkBackend(&argc, &argv);
  if (installed != winc::gtk::GtkInstallStatus::kInstalled) {
    std::printf("the GTK backend could not start: %s\n",
                winc::gtk::GtkInstallStatusText(installed));
    return 77;
  }
  if (!gfx::EnsureFontConfig())
    std::printf("note: the project's fontconfig file did not load\n");
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = CheckWindowProc;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"XvfbCheckWindow";
  if (!RegisterClassExW(&wc)) {
    std::printf("FAIL: RegisterClassExW\n");
    return 1;
  }
  HWND hwnd = CreateWindowExW(0, L"XvfbCheckWindow", L"行情窗口", WS_POPUP | WS_VISIBLE, kX, kY,
                              kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) {
    std::printf("FAIL: CreateWindowExW\n");
    return 1;
  }
  WNDCLASSEXW mc{};
  mc.cbSize = sizeof mc;
  mc.lpfnWndProc = MenuProc;
  mc.lpszClassName = L"XvfbCheckMenu";
  RegisterClassExW(&mc);
  HWND menu =
      CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"XvfbCheckMenu", L"", WS_POPUP, kMenuX,
                      kMenuY, kMenuWidth, kMenuHeight, hwnd, nullptr, nullptr, nullptr);
  if (!menu) {
    std::printf("FAIL: CreateWindowExW (menu)\n");
    return 1;
  }
  g_state.menu = menu;
  WNDCLASSEXW sc{};
  sc.cbSize = sizeof sc;
  sc.lpfnWndProc = SubmenuProc;
  sc.lpszClassName = L"XvfbCheckSubmenu";
  RegisterClassExW(&sc);
  g_state.submenu =
      CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"XvfbCheckSubmenu", L"", WS_POPUP, kSubX,
                      kSubY, kSubWidth, kSubHeight, menu, nullptr, nullptr, nullptr);
  if (!g_state.submenu) {
    std::printf("FAIL: CreateWindowExW (submenu)\n");
    return 1;
  }
  SetWindowRgn(menu, CreateRoundRectRgn(0, 0, kMenuWidth + 1, kMenuHeight + 1, 24, 24), FALSE);
  ShowWindow(menu, SW_SHOWNOACTIVATE);
  SetTimer(hwnd, kTimeoutTimer, 15000, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DestroyWindow(hwnd);
  const winc::gtk::GrabRefusals refused = winc::gtk::PointerGrabRefusals();
  if (refused.count > 0)
    std::printf("note: %d pointer grab(s) refused (last status %d)\n", refused.count,
                refused.last_status);
  int code = static_cast<int>(msg.wParam);
  if (g_state.failures > 0)
    code = 1;
  std::printf("%s\n", code == 0 ? "xvfb window check passed" : "xvfb window check FAILED");
  return code;
}
