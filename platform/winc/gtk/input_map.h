// Translation tables of the GTK backend: GDK key values, hardware key codes,
// buttons, modifier state and scroll directions into Windows virtual keys and
// the wParam/lParam packing of the Windows input messages; window styles
// into GTK window kinds; hit-test codes into resize edges and cursor shapes.
//
// Pure functions and a small double-click tracker: no display is needed, so
// the tables are tested headless. Thread rules: the functions are safe on any
// thread; a ClickTracker belongs to one thread.
#ifndef PLATFORM_WINC_GTK_INPUT_MAP_H_
#define PLATFORM_WINC_GTK_INPUT_MAP_H_

#include <gdk/gdk.h>

#include <cstdint>
#include <string>

#include "platform/winc/constants.h"
#include "platform/winc/types.h"

namespace winc::gtk {

// The virtual key of a key press. |vk| is what WM_KEYDOWN carries (VK_SHIFT
// for either Shift key); |side_vk| is the left/right variant whose key state
// also changes (VK_LSHIFT …), 0 when the key has none.
struct VirtualKey {
  int vk = 0;
  int side_vk = 0;
};

// Maps a GDK key value. Letters map to 'A'..'Z' in either case, digits and
// their shifted US symbols to '0'..'9'. Unknown keys give vk 0.
VirtualKey VkFromKeyval(guint keyval);

// The PC scan code (set 1) of an evdev key code (X key code minus 8) and
// whether it is an extended key (bit 24 of a key message's lParam). 0 for
// codes without one.
int ScanCodeFromEvdev(int evdev_code, bool* extended);

// lParam of WM_KEYDOWN/WM_KEYUP/WM_SYSKEY…: repeat count 1, scan code in
// bits 16-23, extended key in bit 24, Alt down in bit 29, previous key state
// in bit 30, transition (key up) in bit 31.
LPARAM KeyLParam(int scan_code, bool extended, bool alt_down, bool was_down, bool up);

// WM_KEYDOWN or WM_SYSKEYDOWN (Alt held, or F10), WM_KEYUP or WM_SYSKEYUP.
UINT KeyMessage(int vk, bool alt_down, bool up);

// MK_* flags of a mouse message's wParam from the GDK modifier state and the
// X buttons (MK_XBUTTON1/MK_XBUTTON2) the backend tracks itself, since GDK
// has no mask for them.
WPARAM MouseKeyState(guint gdk_state, WPARAM x_buttons);

// The MK_* flag of a GDK button (1 left, 2 middle, 3 right, 8 and 9 the X
// buttons); 0 for others.
WPARAM ButtonFlag(guint button);

// The virtual key of a GDK button (VK_LBUTTON …); 0 for others.
int ButtonVk(guint button);

// The client-area message of a press (|click_count| 2: double click, only
// when |dblclks|, the CS_DBLCLKS class style, is set) or release of |button|;
// 0 for buttons without one. |non_client| gives the WM_NC… message instead.
UINT ButtonMessage(guint button, bool press, int click_count, bool dblclks, bool non_client);

// wParam of a button message: the key state after the event (the pressed
// button included, the released one not), with XBUTTON1/XBUTTON2 in the high
// word for X-button messages.
WPARAM ButtonWParam(guint button, bool press, guint gdk_state, WPARAM x_buttons);

// WM_MOUSEWHEEL/WM_MOUSEHWHEEL wParam: key state low, signed delta high.
WPARAM WheelWParam(WPARAM keys, int delta);

// Signed coordinates packed as mouse messages carry them.
LPARAM PointLParam(int x, int y);

// Wheel delta of a scroll step: up and left are positive on Windows for the
// vertical wheel, right positive for the horizontal one. Smooth deltas are
// accumulated by the caller; this converts a GDK smooth delta (1.0 = one
// notch) to Windows units.
int WheelDeltaFromSmooth(double gdk_delta, bool horizontal);
int WheelDeltaFromDirection(GdkScrollDirection direction, bool* horizontal);

// Counts clicks for double-click detection the Windows way: a second press
// of the same button within |max_interval_ms| and inside a box of
// |max_dx| x |max_dy| around the first is a double click; a third press
// starts over.
class ClickTracker {
 public:
  ClickTracker(uint32_t max_interval_ms = 500, int max_dx = 4, int max_dy = 4);
  // Returns 1 or 2.
  int Press(guint button, uint32_t time_ms, int x, int y);
  void Reset();

 private:
  uint32_t max_interval_ms_;
  int max_dx_;
  int max_dy_;
  guint last_button_ = 0;
  uint32_t last_time_ = 0;
  int last_x_ = 0;
  int last_y_ = 0;
  int count_ = 0;
};

// How a top-level window shows on the X desktop.
struct WindowTraits {
  bool override_redirect = false;  // A menu: GTK_WINDOW_POPUP.
  bool decorated = false;          // Window-manager frame and caption.
  GdkWindowTypeHint hint = GDK_WINDOW_TYPE_HINT_NORMAL;
  bool keep_above = false;
  bool accept_focus = true;
  bool skip_taskbar = false;
  bool transient = false;  // Kept above its owner.
};

// Menus are class "#32768" or captionless popups that are both tool windows
// and topmost (how the window kit makes its menus); they become
// override-redirect popups. Tool windows are utility windows, owned windows
// with a modal frame or of the dialog class "#32770" are dialogs. Only full
// captions (WS_CAPTION) get a window-manager frame: self-drawn windows hit-test
// their own captions.
WindowTraits TraitsForStyle(DWORD style,
                            DWORD ex_style,
                            const std::wstring& class_name,
                            bool has_owner);

// The resize edge of a hit-test code, false for codes that are no edge.
bool EdgeForHitTest(LRESULT hit, GdkWindowEdge* edge);

// Whether a window of |style| may be sized from its edges: only with a
// sizing frame (WS_THICKFRAME), as on Windows; a window without one keeps
// its size whatever its hit test answers.
bool SizesFromEdges(DWORD style);

// Whether a top-level of extended style |ex_style| that gets the X focus
// becomes the active window with the program's focus: not one that never
// takes the activation (WS_EX_NOACTIVATE), which gets the X focus only
// where the focus follows the pointer.
bool ActivatesOnFocus(DWORD ex_style);

// The window that gets the keys which reach the X-focused top-level
// |key_window| while the program's focus is |focus|: |focus| when it lies
// in a shown top-level that never takes the activation (WS_EX_NOACTIVATE)
// and is owned, directly or through its owners, by |key_window| (such a window
// never holds the X focus, so its keys come through its owner, as on
// Windows a focused no-activate window gets them); null otherwise.
HWND NoActivateKeyTarget(HWND focus, HWND key_window);

// The standard cursor (IDC_* number) DefWindowProc shows for a hit-test code;
// 0 for the client area (the class cursor applies).
int CursorIdForHitTest(LRESULT hit);

// The CSS cursor name of a standard cursor number (32512 IDC_ARROW …);
// "default" for unknown numbers.
const char* CursorNameForId(int idc);

}  // namespace winc::gtk

#endif  // PLATFORM_WINC_GTK_INPUT_MAP_H_
