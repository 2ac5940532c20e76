/*
 * Translates GDK's terms into Windows' terms: key values, evdev codes, button numbers, modifier
 * masks and scroll amounts become virtual keys, scan codes, messages and packed parameters, while
 * window styles and hit-test codes become GDK hints, resize edges and cursor names. Most functions
 * depend on their arguments alone, and several are meant to be paired, as ButtonMessage is with
 * ButtonWParam for one event. ClickTracker keeps state between presses, and the count it returns
 * is in the form ButtonMessage takes. NoActivateKeyTarget is the other exception: it queries live
 * windows.
 */
#include "platform/winc/gtk/input_map.h"

#include <gdk/gdkkeysyms.h>

#include <cmath>
#include <cstdlib>

#include "platform/winc/winc.h"

namespace winc::gtk {
namespace {

constexpr WPARAM kXButton1 = 0x0001;  // HIWORD of X-button messages' wParam.
constexpr WPARAM kXButton2 = 0x0002;

// One row of the lookup below. Several keyvals may share a virtual key, because GDK reports the
// shifted symbol where Windows names the physical key. side_vk is the left or right variant of
// Shift, Control or Alt, and 0 for keys without one.
struct KeyEntry {
  guint keyval;
  int vk;
  int side_vk;
};

// Keys other than letters and digits.
constexpr KeyEntry kKeys[] = {
    {GDK_KEY_BackSpace, VK_BACK, 0},
    {GDK_KEY_Tab, VK_TAB, 0},
    {GDK_KEY_ISO_Left_Tab, VK_TAB, 0},
    {GDK_KEY_Clear, VK_CLEAR, 0},
    {GDK_KEY_Return, VK_RETURN, 0},
    {GDK_KEY_KP_Enter, VK_RETURN, 0},
    {GDK_KEY_Shift_L, VK_SHIFT, VK_LSHIFT},
    {GDK_KEY_Shift_R, VK_SHIFT, VK_RSHIFT},
    {GDK_KEY_Control_L, VK_CONTROL, VK_LCONTROL},
    {GDK_KEY_Control_R, VK_CONTROL, VK_RCONTROL},
    {GDK_KEY_Alt_L, VK_MENU, VK_LMENU},
    {GDK_KEY_Alt_R, VK_MENU, VK_RMENU},
    {GDK_KEY_ISO_Level3_Shift, VK_MENU, VK_RMENU},
    {GDK_KEY_Meta_L, VK_MENU, VK_LMENU},
    {GDK_KEY_Meta_R, VK_MENU, VK_RMENU},
    {GDK_KEY_Pause, VK_PAUSE, 0},
    {GDK_KEY_Caps_Lock, VK_CAPITAL, 0},
    {GDK_KEY_Escape, VK_ESCAPE, 0},
    {GDK_KEY_space, VK_SPACE, 0},
    {GDK_KEY_Prior, VK_PRIOR, 0},
    {GDK_KEY_Next, VK_NEXT, 0},
    {GDK_KEY_End, VK_END, 0},
    {GDK_KEY_Home, VK_HOME, 0},
    {GDK_KEY_Left, VK_LEFT, 0},
    {GDK_KEY_Up, VK_UP, 0},
    {GDK_KEY_Right, VK_RIGHT, 0},
    {GDK_KEY_Down, VK_DOWN, 0},
    {GDK_KEY_Select, VK_SELECT, 0},
    {GDK_KEY_Print, VK_SNAPSHOT, 0},
    {GDK_KEY_Execute, VK_EXECUTE, 0},
    {GDK_KEY_Insert, VK_INSERT, 0},
    {GDK_KEY_Delete, VK_DELETE, 0},
    {GDK_KEY_Help, VK_HELP, 0},
    {GDK_KEY_Super_L, VK_LWIN, 0},
    {GDK_KEY_Super_R, VK_RWIN, 0},
    {GDK_KEY_Menu, VK_APPS, 0},
    {GDK_KEY_KP_Multiply, VK_MULTIPLY, 0},
    {GDK_KEY_KP_Add, VK_ADD, 0},
    {GDK_KEY_KP_Separator, VK_SEPARATOR, 0},
    {GDK_KEY_KP_Subtract, VK_SUBTRACT, 0},
    {GDK_KEY_KP_Decimal, VK_DECIMAL, 0},
    {GDK_KEY_KP_Delete, VK_DECIMAL, 0},
    {GDK_KEY_KP_Divide, VK_DIVIDE, 0},
    {GDK_KEY_KP_Insert, VK_NUMPAD0, 0},
    {GDK_KEY_KP_End, VK_NUMPAD1, 0},
    {GDK_KEY_KP_Down, VK_NUMPAD2, 0},
    {GDK_KEY_KP_Next, VK_NUMPAD3, 0},
    {GDK_KEY_KP_Left, VK_NUMPAD4, 0},
    {GDK_KEY_KP_Begin, VK_NUMPAD5, 0},
    {GDK_KEY_KP_Right, VK_NUMPAD6, 0},
    {GDK_KEY_KP_Home, VK_NUMPAD7, 0},
    {GDK_KEY_KP_Up, VK_NUMPAD8, 0},
    {GDK_KEY_KP_Prior, VK_NUMPAD9, 0},
    {GDK_KEY_Num_Lock, VK_NUMLOCK, 0},
    {GDK_KEY_Scroll_Lock, VK_SCROLL, 0},
    {GDK_KEY_semicolon, VK_OEM_1, 0},
    {GDK_KEY_colon, VK_OEM_1, 0},
    {GDK_KEY_equal, VK_OEM_PLUS, 0},
    {GDK_KEY_plus, VK_OEM_PLUS, 0},
    {GDK_KEY_comma, VK_OEM_COMMA, 0},
    {GDK_KEY_less, VK_OEM_COMMA, 0},
    {GDK_KEY_minus, VK_OEM_MINUS, 0},
    {GDK_KEY_underscore, VK_OEM_MINUS, 0},
    {GDK_KEY_period, VK_OEM_PERIOD, 0},
    {GDK_KEY_greater, VK_OEM_PERIOD, 0},
    {GDK_KEY_slash, VK_OEM_2, 0},
    {GDK_KEY_question, VK_OEM_2, 0},
    {GDK_KEY_grave, VK_OEM_3, 0},
    {GDK_KEY_asciitilde, VK_OEM_3, 0},
    {GDK_KEY_bracketleft, VK_OEM_4, 0},
    {GDK_KEY_braceleft, VK_OEM_4, 0},
    {GDK_KEY_backslash, VK_OEM_5, 0},
    {GDK_KEY_bar, VK_OEM_5, 0},
    {GDK_KEY_bracketright, VK_OEM_6, 0},
    {GDK_KEY_braceright, VK_OEM_6, 0},
    {GDK_KEY_apostrophe, VK_OEM_7, 0},
    {GDK_KEY_quotedbl, VK_OEM_7, 0},
    // Shifted digits of the US layout.
    {GDK_KEY_parenright, '0', 0},
    {GDK_KEY_exclam, '1', 0},
    {GDK_KEY_at, '2', 0},
    {GDK_KEY_numbersign, '3', 0},
    {GDK_KEY_dollar, '4', 0},
    {GDK_KEY_percent, '5', 0},
    {GDK_KEY_asciicircum, '6', 0},
    {GDK_KEY_ampersand, '7', 0},
    {GDK_KEY_asterisk, '8', 0},
    {GDK_KEY_parenleft, '9', 0},
};

}  // namespace

// Contiguous ranges are computed by offset and the rest is searched in kKeys. A letter gives the
// same key in either case: both c and C become 'A' + 2, which is 'C'. An unlisted keyval gives a
// default VirtualKey.
VirtualKey VkFromKeyval(guint keyval) {
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
    return {static_cast<int>('A' + (keyval - GDK_KEY_a)), 0};
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
    return {static_cast<int>('A' + (keyval - GDK_KEY_A)), 0};
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
    return {static_cast<int>('0' + (keyval - GDK_KEY_0)), 0};
  // Keypad digits have virtual keys of their own, so keypad 5 is VK_NUMPAD5 and not '5'.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
    return {static_cast<int>(VK_NUMPAD0 + (keyval - GDK_KEY_KP_0)), 0};
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
    return {static_cast<int>(VK_F1 + (keyval - GDK_KEY_F1)), 0};
  for (const KeyEntry& e : kKeys) {
    if (e.keyval == keyval)
      return {e.vk, e.side_vk};
  }
  return {};
}

// Expects evdev codes, not X11 keycodes, which are 8 higher. The scan code and the extended flag
// come back separately, in the form KeyLParam takes them. An unknown code yields 0 and not
// extended.
int ScanCodeFromEvdev(int evdev_code, bool* extended) {
  bool ext = false;
  int scan = 0;
  if (evdev_code > 0 && evdev_code <= 0x58) {
    // KEY_ESC (1) … KEY_F12 (88): evdev numbers these keys as set 1 does.
    scan = evdev_code;
  } else {
    switch (evdev_code) {
      // Extended keys reuse the scan code of an older key, so the flag is what tells them apart:
      // keypad Enter and main Enter (evdev 28) both give 0x1C.
      case 96:  // KEY_KPENTER
        scan = 0x1C, ext = true;
        break;
      case 97:  // KEY_RIGHTCTRL
        scan = 0x1D, ext = true;
        break;
      case 98:  // KEY_KPSLASH
        scan = 0x35, ext = true;
        break;
      case 99:  // KEY_SYSRQ
        scan = 0x37, ext = true;
        break;
      case 100:  // KEY_RIGHTALT
        scan = 0x38, ext = true;
        break;
      case 102:  // KEY_HOME
        scan = 0x47, ext = true;
        break;
      case 103:  // KEY_UP
        scan = 0x48, ext = true;
        break;
      case 104:  // KEY_PAGEUP
        scan = 0x49, ext = true;
        break;
      case 105:  // KEY_LEFT
        scan = 0x4B, ext = true;
        break;
      case 106:  // KEY_RIGHT
        scan = 0x4D, ext = true;
        break;
      case 107:  // KEY_END
        scan = 0x4F, ext = true;
        break;
      case 108:  // KEY_DOWN
        scan = 0x50, ext = true;
        break;
      case 109:  // KEY_PAGEDOWN
        scan = 0x51, ext = true;
        break;
      case 110:  // KEY_INSERT
        scan = 0x52, ext = true;
        break;
      case 111:  // KEY_DELETE
        scan = 0x53, ext = true;
        break;
      case 119:  // KEY_PAUSE
        scan = 0x45;
        break;
      case 125:  // KEY_LEFTMETA
        scan = 0x5B, ext = true;
        break;
      case 126:  // KEY_RIGHTMETA
        scan = 0x5C, ext = true;
        break;
      case 127:  // KEY_COMPOSE (the menu key)
        scan = 0x5D, ext = true;
        break;
      default:
        break;
    }
  }
  // Written for unknown codes too, so a caller never reads a stale flag; null is allowed.
  if (extended)
    *extended = ext;
  return scan;
}

// Packs the lParam of a key message: repeat count in the low word, scan code in bits 16-23, then
// the flags. Pressing right Control (0x1D, extended) gives 0x011D0001, and releasing it gives
// 0xC11D0001.
LPARAM KeyLParam(int scan_code, bool extended, bool alt_down, bool was_down, bool up) {
  DWORD l = 1;  // Repeat count.
  // The mask keeps a larger scan code from spilling into the flag bits.
  l |= static_cast<DWORD>(scan_code & 0xFF) << 16;
  if (extended)
    l |= 1u << 24;
  if (alt_down)
    l |= 1u << 29;
  if (was_down || up)
    l |= 1u << 30;  // A release always had the key down before.
  if (up)
    l |= 1u << 31;
  return static_cast<LPARAM>(l);
}

// F10 counts as a system key even without Alt, as on Windows, where it activates the menu bar. The
// Alt key has no such case here, so its own message depends on the alt_down the caller passes.
UINT KeyMessage(int vk, bool alt_down, bool up) {
  bool sys = alt_down || vk == VK_F10;
  if (up)
    return sys ? WM_SYSKEYUP : WM_KEYUP;
  return sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
}

// GDK numbers the middle button 2 and the right button 3, hence the order below. Its state mask
// has no bits for side buttons 8 and 9, so the caller supplies those in x_buttons.
WPARAM MouseKeyState(guint gdk_state, WPARAM x_buttons) {
  WPARAM keys = 0;
  if (gdk_state & GDK_BUTTON1_MASK)
    keys |= MK_LBUTTON;
  if (gdk_state & GDK_BUTTON2_MASK)
    keys |= MK_MBUTTON;
  if (gdk_state & GDK_BUTTON3_MASK)
    keys |= MK_RBUTTON;
  if (gdk_state & GDK_SHIFT_MASK)
    keys |= MK_SHIFT;
  if (gdk_state & GDK_CONTROL_MASK)
    keys |= MK_CONTROL;
  keys |= x_buttons & (MK_XBUTTON1 | MK_XBUTTON2);
  return keys;
}

// Uses GDK button numbers, where 8 and 9 are the side buttons. Any other number gives 0, which
// leaves a mask unchanged when combined with it. ButtonVk and ButtonMessage accept the same five
// numbers and must stay in step.
WPARAM ButtonFlag(guint button) {
  switch (button) {
    case 1:
      return MK_LBUTTON;
    case 2:
      return MK_MBUTTON;
    case 3:
      return MK_RBUTTON;
    case 8:
      return MK_XBUTTON1;
    case 9:
      return MK_XBUTTON2;
    default:
      return 0;
  }
}

int ButtonVk(guint button) {
  switch (button) {
    case 1:
      return VK_LBUTTON;
    case 2:
      return VK_MBUTTON;
    case 3:
      return VK_RBUTTON;
    case 8:
      return VK_XBUTTON1;
    case 9:
      return VK_XBUTTON2;
    default:
      return 0;
  }
}

// Relies on down, up and double click being consecutive in both the client and the non-client
// family: WM_LBUTTONDOWN is 0x0201, so its release is 0x0202 and its double click 0x0203. Returns
// 0 for a button that has no Windows message.
UINT ButtonMessage(guint button, bool press, int click_count, bool dblclks, bool non_client) {
  // Index 0 down, 1 up, 2 double click, as the Windows numbering runs.
  UINT base;
  switch (button) {
    case 1:
      base = non_client ? WM_NCLBUTTONDOWN : WM_LBUTTONDOWN;
      break;
    case 2:
      base = non_client ? WM_NCMBUTTONDOWN : WM_MBUTTONDOWN;
      break;
    case 3:
      base = non_client ? WM_NCRBUTTONDOWN : WM_RBUTTONDOWN;
      break;
    // Both side buttons share one message; the high word set by ButtonWParam says which one it
    // was.
    case 8:
    case 9:
      base = non_client ? WM_NCXBUTTONDOWN : WM_XBUTTONDOWN;
      break;
    default:
      return 0;
  }
  // Tested before the click count, so the release that follows a double click is a plain
  // button-up.
  if (!press)
    return base + 1;
  // The frame always gets double clicks (a caption double click maximizes).
  if (click_count >= 2 && (dblclks || non_client))
    return base + 2;
  return base;
}

// GDK's state describes the moment before the event, while Windows reports the buttons as they are
// after it. The button concerned is therefore added on a press and removed on a release.
WPARAM ButtonWParam(guint button, bool press, guint gdk_state, WPARAM x_buttons) {
  WPARAM keys = MouseKeyState(gdk_state, x_buttons);
  WPARAM flag = ButtonFlag(button);
  keys = press ? (keys | flag) : (keys & ~flag);
  // Set after the flag is cleared, so a release still names its button. Pressing button 9 alone
  // gives 0x00020040 and releasing it 0x00020000.
  if (button == 8)
    keys |= kXButton1 << 16;
  if (button == 9)
    keys |= kXButton2 << 16;
  return keys;
}

// The delta travels as a signed 16-bit value in the high word: -120 with no keys held gives
// 0xFF880000. It must fit that range.
WPARAM WheelWParam(WPARAM keys, int delta) {
  return MAKEWPARAM(keys & 0xFFFF, static_cast<WORD>(static_cast<SHORT>(delta)));
}

// Going through SHORT keeps negative coordinates intact, so (-1, 10) packs to 0x000AFFFF. The
// receiver must read each half as signed.
LPARAM PointLParam(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)),
                    static_cast<WORD>(static_cast<SHORT>(y)));
}

int WheelDeltaFromSmooth(double gdk_delta, bool horizontal) {
  // GDK: positive y scrolls down, positive x scrolls right. Windows: a
  // positive vertical delta scrolls up, a positive horizontal one right.
  double d = gdk_delta * WHEEL_DELTA;
  // A vertical delta of -0.5 gives +60. Movements smaller than 1/240 of a step round to 0.
  return static_cast<int>(std::lround(horizontal ? d : -d));
}

// Signs agree with WheelDeltaFromSmooth. GDK_SCROLL_SMOOTH carries no direction and ends in the
// default case with 0.
int WheelDeltaFromDirection(GdkScrollDirection direction, bool* horizontal) {
  bool h = false;
  int delta = 0;
  switch (direction) {
    case GDK_SCROLL_UP:
      delta = WHEEL_DELTA;
      break;
    case GDK_SCROLL_DOWN:
      delta = -WHEEL_DELTA;
      break;
    case GDK_SCROLL_LEFT:
      delta = -WHEEL_DELTA, h = true;
      break;
    case GDK_SCROLL_RIGHT:
      delta = WHEEL_DELTA, h = true;
      break;
    default:
      break;
  }
  if (horizontal)
    *horizontal = h;
  return delta;
}

// max_dx and max_dy are full extents centred on the previous press: a value of 4 allows 2 pixels
// to either side.
ClickTracker::ClickTracker(uint32_t max_interval_ms, int max_dx, int max_dy)
    : max_interval_ms_(max_interval_ms), max_dx_(max_dx), max_dy_(max_dy) {}

// Returns 1 for a single press and 2 for a double click. A second press must follow a count of
// exactly 1, so four quick presses give 1, 2, 1, 2. Every press becomes the reference for the
// next, whether it paired or not.
int ClickTracker::Press(guint button, uint32_t time_ms, int x, int y) {
  bool second = count_ == 1 && button == last_button_ &&
                static_cast<uint32_t>(time_ms - last_time_) <= max_interval_ms_ &&
                std::abs(x - last_x_) <= max_dx_ / 2 && std::abs(y - last_y_) <= max_dy_ / 2;
  count_ = second ? 2 : 1;
  last_button_ = button;
  last_time_ = time_ms;
  last_x_ = x;
  last_y_ = y;
  return count_;
}

void ClickTracker::Reset() {
  // Clearing the count is enough, since the other fields are compared only when it is 1.
  count_ = 0;
}

// Menu-like windows are settled first and return early, keeping the default decoration; the
// remaining rules apply to ordinary windows only.
WindowTraits TraitsForStyle(DWORD style,
                            DWORD ex_style,
                            const std::wstring& class_name,
                            bool has_owner) {
  WindowTraits t;
  bool popup = (style & WS_POPUP) != 0;
  // WS_CAPTION consists of two bits, one of them WS_BORDER, so a nonzero test would take a merely
  // bordered window for a captioned one.
  bool caption = (style & WS_CAPTION) == WS_CAPTION;
  bool tool = (ex_style & WS_EX_TOOLWINDOW) != 0;
  bool topmost = (ex_style & WS_EX_TOPMOST) != 0;
  // #32768 is the system menu class. An uncaptioned popup that is both a tool window and topmost
  // is treated the same way, whatever its class.
  bool menu = class_name == L"#32768" || (popup && !caption && tool && topmost);
  t.keep_above = topmost;
  t.accept_focus = (ex_style & WS_EX_NOACTIVATE) == 0;
  t.transient = has_owner;
  if (menu) {
    t.override_redirect = true;
    t.hint = GDK_WINDOW_TYPE_HINT_POPUP_MENU;
    t.skip_taskbar = true;
    // An override-redirect window holds the X focus only until the server
    // reverts it (without a window manager at once, to the window under the
    // pointer): the owner's focus-in then takes the focus back and the menu
    // closes as it loses it. The X focus stays with the owner; its keys go
    // to the menu that has the focus (GtkBackend::KeyTarget).
    t.accept_focus = false;
    return t;
  }
  t.decorated = caption;
  // The tool style wins over the dialog hint, so an owned tool window of dialog class #32770 is
  // still a utility window.
  if (tool) {
    t.hint = GDK_WINDOW_TYPE_HINT_UTILITY;
  } else if (has_owner && ((ex_style & WS_EX_DLGMODALFRAME) || class_name == L"#32770")) {
    t.hint = GDK_WINDOW_TYPE_HINT_DIALOG;
  }
  // As on Windows, owned windows and tool windows stay off the task bar
  // unless they ask for it.
  t.skip_taskbar = (tool || has_owner) && !(ex_style & WS_EX_APPWINDOW);
  return t;
}

// Returns false and leaves *edge untouched for codes that do not resize, such as HTCAPTION. A null
// edge merely asks whether the code is a resize one.
bool EdgeForHitTest(LRESULT hit, GdkWindowEdge* edge) {
  GdkWindowEdge e;
  switch (hit) {
    case HTLEFT:
      e = GDK_WINDOW_EDGE_WEST;
      break;
    case HTRIGHT:
      e = GDK_WINDOW_EDGE_EAST;
      break;
    case HTTOP:
      e = GDK_WINDOW_EDGE_NORTH;
      break;
    case HTBOTTOM:
      e = GDK_WINDOW_EDGE_SOUTH;
      break;
    case HTTOPLEFT:
      e = GDK_WINDOW_EDGE_NORTH_WEST;
      break;
    case HTTOPRIGHT:
      e = GDK_WINDOW_EDGE_NORTH_EAST;
      break;
    case HTBOTTOMLEFT:
      e = GDK_WINDOW_EDGE_SOUTH_WEST;
      break;
    case HTBOTTOMRIGHT:
    case HTGROWBOX:
      e = GDK_WINDOW_EDGE_SOUTH_EAST;
      break;
    default:
      return false;
  }
  if (edge)
    *edge = e;
  return true;
}

// 0 for the client area means that the frame dictates no cursor there. The other ids are all known
// to CursorNameForId: HTTOPLEFT gives 32642, which becomes "nwse-resize".
int CursorIdForHitTest(LRESULT hit) {
  switch (hit) {
    case HTCLIENT:
      return 0;
    case HTLEFT:
    case HTRIGHT:
      return 32644;  // IDC_SIZEWE
    case HTTOP:
    case HTBOTTOM:
      return 32645;  // IDC_SIZENS
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
    case HTGROWBOX:
      return 32642;  // IDC_SIZENWSE
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return 32643;  // IDC_SIZENESW
    default:
      return 32512;  // IDC_ARROW
  }
}

// Gives CSS cursor names, the kind gdk_cursor_new_from_name accepts. Never null: unknown ids, 0
// included, get "default".
const char* CursorNameForId(int idc) {
  switch (idc) {
    case 32512:
      return "default";
    case 32513:
      return "text";
    case 32514:
      return "wait";
    case 32515:
      return "crosshair";
    case 32516:
      return "default";  // IDC_UPARROW has no CSS name.
    case 32642:
      return "nwse-resize";
    case 32643:
      return "nesw-resize";
    case 32644:
      return "ew-resize";
    case 32645:
      return "ns-resize";
    case 32646:
      return "move";
    case 32648:
      return "not-allowed";
    case 32649:
      return "pointer";
    case 32650:
      return "progress";
    case 32651:
      return "help";
    default:
      return "default";
  }
}

// Looks at the style alone, so it can be true for a menu window although TraitsForStyle denies
// that window the focus.
bool ActivatesOnFocus(DWORD ex_style) {
  return (ex_style & WS_EX_NOACTIVATE) == 0;
}

bool SizesFromEdges(DWORD style) {
  return (style & WS_THICKFRAME) != 0;
}

// Finds where keys arriving at key_window should go when the focus is inside a no-activate window
// that it owns. TraitsForStyle refuses such windows the display's focus, so their keys reach an
// owner instead. Returns the focus window itself, not its root, or null when no redirection
// applies.
HWND NoActivateKeyTarget(HWND focus, HWND key_window) {
  if (!focus || !key_window)
    return nullptr;
  HWND root = GetAncestor(focus, GA_ROOT);
  // If the focus is already within key_window there is nothing to redirect.
  if (!root || root == key_window || !IsWindowVisible(root))
    return nullptr;  // a hidden window gets no keys
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(root, GWL_EXSTYLE));
  if ((ex_style & WS_EX_NOACTIVATE) == 0)
    return nullptr;
  // GA_ROOT does not follow owners, so the chain is walked here. Indirect ownership counts: if
  // key_window owns a dialog that owns the no-activate popup, the second step matches. An
  // unrelated window's keys are left alone.
  for (HWND owner = GetWindow(root, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER)) {
    if (owner == key_window)
      return focus;
  }
  return nullptr;
}

}  // namespace winc::gtk
