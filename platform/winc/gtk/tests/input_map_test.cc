// The GTK backend's translation tables and window rules, checked without a
// display.
#include "platform/winc/gtk/input_map.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "platform/winc/tests/test_window.h"

namespace winc::gtk {
namespace {

// Each row gives a key value and the virtual key of the physical US key that types it, so a
// shifted symbol and its plain partner would share one code. In these rows side_vk is set just for
// Shift, Control and Alt; a wrong zero there would leave the left or right key state unchanged.
TEST(InputMapTest, KeyvalsMapToVirtualKeys) {
  struct Case {
    guint keyval;
    int vk;
    int side_vk;
  };
  const Case cases[] = {
      {GDK_KEY_a, 'A', 0},
      {GDK_KEY_Z, 'Z', 0},
      {GDK_KEY_0, '0', 0},
      {GDK_KEY_exclam, '1', 0},  // Shift+1 keeps the digit key.
      {GDK_KEY_parenright, '0', 0},
      {GDK_KEY_F1, VK_F1, 0},
      {GDK_KEY_F12, VK_F12, 0},
      {GDK_KEY_Return, VK_RETURN, 0},
      {GDK_KEY_KP_Enter, VK_RETURN, 0},
      {GDK_KEY_Escape, VK_ESCAPE, 0},
      {GDK_KEY_BackSpace, VK_BACK, 0},
      {GDK_KEY_ISO_Left_Tab, VK_TAB, 0},  // Shift+Tab.
      {GDK_KEY_space, VK_SPACE, 0},
      {GDK_KEY_Prior, VK_PRIOR, 0},
      {GDK_KEY_Next, VK_NEXT, 0},
      {GDK_KEY_Left, VK_LEFT, 0},
      {GDK_KEY_Down, VK_DOWN, 0},
      {GDK_KEY_Delete, VK_DELETE, 0},
      {GDK_KEY_Shift_L, VK_SHIFT, VK_LSHIFT},
      {GDK_KEY_Shift_R, VK_SHIFT, VK_RSHIFT},
      {GDK_KEY_Control_R, VK_CONTROL, VK_RCONTROL},
      {GDK_KEY_Alt_L, VK_MENU, VK_LMENU},
      {GDK_KEY_Caps_Lock, VK_CAPITAL, 0},
      {GDK_KEY_KP_5, VK_NUMPAD5, 0},
      {GDK_KEY_KP_End, VK_NUMPAD1, 0},
      {GDK_KEY_KP_Add, VK_ADD, 0},
      {GDK_KEY_KP_Divide, VK_DIVIDE, 0},
      {GDK_KEY_semicolon, VK_OEM_1, 0},
      {GDK_KEY_plus, VK_OEM_PLUS, 0},
      {GDK_KEY_comma, VK_OEM_COMMA, 0},
      {GDK_KEY_underscore, VK_OEM_MINUS, 0},
      {GDK_KEY_question, VK_OEM_2, 0},
      {GDK_KEY_asciitilde, VK_OEM_3, 0},
      {GDK_KEY_bracketleft, VK_OEM_4, 0},
      {GDK_KEY_bar, VK_OEM_5, 0},
      {GDK_KEY_braceright, VK_OEM_6, 0},
      {GDK_KEY_quotedbl, VK_OEM_7, 0},
      {GDK_KEY_Menu, VK_APPS, 0},
      {GDK_KEY_eacute, 0, 0},  // No virtual key: the character comes alone.
  };
  // The checks are EXPECTs, so one bad row does not hide the others, and the key's name in the
  // message tells which row failed.
  for (const Case& c : cases) {
    VirtualKey vk = VkFromKeyval(c.keyval);
    EXPECT_EQ(vk.vk, c.vk) << gdk_keyval_name(c.keyval);
    EXPECT_EQ(vk.side_vk, c.side_vk) << gdk_keyval_name(c.keyval);
  }
}

// In the plain rows the scan code equals the evdev code (30 is 0x1E, 88 is 0x58). Extended keys
// reuse the code of another key: Enter (28) and keypad Enter (96) both give 0x1C and differ by the
// flag alone, so callers must keep both results.
TEST(InputMapTest, EvdevCodesGiveScanCodesAndExtendedFlag) {
  struct Case {
    int evdev;
    int scan;
    bool extended;
  };
  const Case cases[] = {
      {1, 0x01, false},   // Esc
      {30, 0x1E, false},  // A
      {28, 0x1C, false},  // Enter
      {96, 0x1C, true},   // Keypad Enter
      {29, 0x1D, false},  // Left Ctrl
      {97, 0x1D, true},   // Right Ctrl
      {100, 0x38, true},  // Right Alt
      {103, 0x48, true},  // Up
      {105, 0x4B, true},  // Left
      {111, 0x53, true},  // Delete
      {71, 0x47, false},  // Keypad 7 / Home
      {88, 0x58, false},  // F12
      {125, 0x5B, true},  // Left Windows key
      {200, 0, false},    // Unknown
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the wanted value, so a row fails if the function leaves the flag
    // unwritten. This covers the unknown code 200 too, which must still write false.
    bool ext = !c.extended;
    EXPECT_EQ(ScanCodeFromEvdev(c.evdev, &ext), c.scan) << c.evdev;
    EXPECT_EQ(ext, c.extended) << c.evdev;
  }
}

// The scan code is shifted by 16, so 0x1E gives 0x001E0000 plus the repeat count 1. Bit 30 adds
// 0x40000000, bits 30 and 31 together 0xC0000000, and Alt with the extended flag 0x20000000 +
// 0x01000000 = 0x21000000. The casts compare the low 32 bits, so the sign of an LPARAM with bit 31
// set does not matter.
TEST(InputMapTest, KeyLParamPacksTheWindowsBits) {
  // 'A' pressed: repeat 1, scan 0x1E.
  EXPECT_EQ(static_cast<DWORD>(KeyLParam(0x1E, false, false, false, false)), 0x001E0001u);
  // Held down (auto repeat): previous state bit.
  EXPECT_EQ(static_cast<DWORD>(KeyLParam(0x1E, false, false, true, false)), 0x401E0001u);
  // Released: transition and previous state.
  EXPECT_EQ(static_cast<DWORD>(KeyLParam(0x1E, false, false, true, true)), 0xC01E0001u);
  // Right arrow with Alt: extended and context bits.
  EXPECT_EQ(static_cast<DWORD>(KeyLParam(0x4D, true, true, false, false)), 0x214D0001u);
}

TEST(InputMapTest, AltAndF10MakeSystemKeys) {
  EXPECT_EQ(KeyMessage('A', false, false), WM_KEYDOWN);
  EXPECT_EQ(KeyMessage('A', false, true), WM_KEYUP);
  EXPECT_EQ(KeyMessage('A', true, false), WM_SYSKEYDOWN);
  // Releasing Alt itself counts as a system key when alt_down is passed as true, so the caller's
  // flag has to describe Alt as still held for that event.
  EXPECT_EQ(KeyMessage(VK_MENU, true, true), WM_SYSKEYUP);
  EXPECT_EQ(KeyMessage(VK_F10, false, false), WM_SYSKEYDOWN);
}

TEST(InputMapTest, MouseKeyStateFromModifiers) {
  EXPECT_EQ(MouseKeyState(0, 0), 0u);
  EXPECT_EQ(MouseKeyState(GDK_BUTTON1_MASK | GDK_SHIFT_MASK, 0), MK_LBUTTON | MK_SHIFT);
  // GDK numbers the middle button 2 and the right button 3, so the second mask becomes MK_MBUTTON
  // and the third MK_RBUTTON.
  EXPECT_EQ(MouseKeyState(GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_CONTROL_MASK, 0),
            MK_MBUTTON | MK_RBUTTON | MK_CONTROL);
  // Alt is no mouse key state; X buttons come from the backend's own record.
  EXPECT_EQ(MouseKeyState(GDK_MOD1_MASK, MK_XBUTTON2), MK_XBUTTON2);
}

// A double click message needs a press with click count 2. In the client area it also needs the
// class style, without which the second press is a plain button-down; the non-client rows get it
// with dblclks false.
TEST(InputMapTest, ButtonMessagesAndTheirWParam) {
  struct Case {
    guint button;
    bool press;
    int clicks;
    bool dblclks;
    bool non_client;
    UINT message;
  };
  const Case cases[] = {
      {1, true, 1, true, false, WM_LBUTTONDOWN},
      {1, false, 1, true, false, WM_LBUTTONUP},
      {1, true, 2, true, false, WM_LBUTTONDBLCLK},
      {1, true, 2, false, false, WM_LBUTTONDOWN},  // Class without CS_DBLCLKS.
      {3, true, 1, false, false, WM_RBUTTONDOWN},
      {2, false, 1, false, false, WM_MBUTTONUP},
      {8, true, 1, false, false, WM_XBUTTONDOWN},
      {9, false, 1, false, false, WM_XBUTTONUP},
      {1, true, 1, false, true, WM_NCLBUTTONDOWN},
      {1, true, 2, false, true, WM_NCLBUTTONDBLCLK},  // Caption double click.
      {3, false, 1, false, true, WM_NCRBUTTONUP},
      {4, true, 1, true, false, 0},  // Scroll buttons come as wheel events.
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ButtonMessage(c.button, c.press, c.clicks, c.dblclks, c.non_client), c.message)
        << c.button << " " << c.press << " " << c.clicks;
  }
  // GDK gives the state before the event; Windows the state after it.
  EXPECT_EQ(ButtonWParam(1, true, 0, 0), MK_LBUTTON);
  // The GDK state of a release still contains the released button, so its flag has to be removed;
  // passing the state through would report the button as held.
  EXPECT_EQ(ButtonWParam(1, false, GDK_BUTTON1_MASK, 0), 0u);
  EXPECT_EQ(ButtonWParam(3, true, GDK_BUTTON1_MASK | GDK_CONTROL_MASK, 0),
            MK_LBUTTON | MK_RBUTTON | MK_CONTROL);
  // X buttons name themselves in the high word.
  EXPECT_EQ(ButtonWParam(8, true, 0, 0), MAKEWPARAM(MK_XBUTTON1, 1));
  // The caller's record may still hold the X button being released. Its flag is dropped from the
  // low word, while the high word keeps 2 to say which button the message is about.
  EXPECT_EQ(ButtonWParam(9, false, 0, MK_XBUTTON2), MAKEWPARAM(0, 2));
  EXPECT_EQ(ButtonVk(1), VK_LBUTTON);
  EXPECT_EQ(ButtonVk(3), VK_RBUTTON);
  EXPECT_EQ(ButtonVk(9), VK_XBUTTON2);
}

TEST(InputMapTest, WheelAndPointPacking) {
  // Starts true so that the vertical step has to clear it; the step to the right must later set it
  // again.
  bool horizontal = true;
  EXPECT_EQ(WheelDeltaFromDirection(GDK_SCROLL_UP, &horizontal), WHEEL_DELTA);
  EXPECT_FALSE(horizontal);
  EXPECT_EQ(WheelDeltaFromDirection(GDK_SCROLL_DOWN, &horizontal), -WHEEL_DELTA);
  EXPECT_EQ(WheelDeltaFromDirection(GDK_SCROLL_RIGHT, &horizontal), WHEEL_DELTA);
  EXPECT_TRUE(horizontal);
  EXPECT_EQ(WheelDeltaFromSmooth(1.0, false), -WHEEL_DELTA);  // Smooth down.
  // Vertical smooth deltas change sign and horizontal ones do not: -0.5 * -120 = 60, and 0.25 *
  // 120 = 30.
  EXPECT_EQ(WheelDeltaFromSmooth(-0.5, false), 60);
  EXPECT_EQ(WheelDeltaFromSmooth(0.25, true), 30);

  // A delta of -120 is stored as 0xFF88 in the high word, next to the key flags, and reads back
  // correctly because the macro treats that word as signed.
  WPARAM wp = WheelWParam(MK_CONTROL, -WHEEL_DELTA);
  EXPECT_EQ(GET_KEYSTATE_WPARAM(wp), MK_CONTROL);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wp), -WHEEL_DELTA);

  // Negative coordinates (a captured mouse left of the window) survive.
  LPARAM lp = PointLParam(-5, 300);
  // -5 is packed as 0xFFFB in the low word. It must be cut to 16 bits first, or its sign bits
  // would spill into the high word and spoil the 300 stored there.
  EXPECT_EQ(GET_X_LPARAM(lp), -5);
  EXPECT_EQ(GET_Y_LPARAM(lp), 300);
}

TEST(InputMapTest, DoubleClicksNeedTimeSpaceAndTheSameButton) {
  ClickTracker t(500, 4, 4);
  EXPECT_EQ(t.Press(1, 1000, 10, 10), 1);
  // 400 ms later and one pixel away on each axis, so within all the limits.
  EXPECT_EQ(t.Press(1, 1400, 11, 9), 2);
  EXPECT_EQ(t.Press(1, 1450, 11, 9), 1);  // A third press starts over.
  // The press at 1450 counted as a new first click, and this one comes 550 ms after it, beyond the
  // 500 ms limit.
  EXPECT_EQ(t.Press(1, 2000, 11, 9), 1);
  EXPECT_EQ(t.Press(1, 2501, 11, 9), 1);  // Too late.
  // Only 99 ms after the last press but 9 pixels to the right, where 4 is the limit. A press that
  // fails to pair becomes the new first click, which is why 2800 below pairs with 2700.
  EXPECT_EQ(t.Press(1, 2600, 20, 9), 1);  // Too far.
  EXPECT_EQ(t.Press(3, 2700, 20, 9), 1);  // Other button.
  EXPECT_EQ(t.Press(3, 2800, 20, 9), 2);
  // Press times wrap around like the X server's 32-bit milliseconds.
  ClickTracker w;
  EXPECT_EQ(w.Press(1, 0xFFFFFF00u, 0, 0), 1);
  // Unsigned subtraction carries across the wrap: 0x00000010 - 0xFFFFFF00 = 0x110, or 272 ms,
  // within the default 500. Comparing the times directly would see the second press as earlier.
  EXPECT_EQ(w.Press(1, 0x00000010u, 0, 0), 2);
}

TEST(InputMapTest, StylesPickWindowKinds) {
  // Self-drawn main window: captionless popup on the task bar.
  WindowTraits main = TraitsForStyle(WS_POPUP | WS_CLIPCHILDREN, 0, L"MainWnd", false);
  EXPECT_FALSE(main.override_redirect);
  EXPECT_FALSE(main.decorated);
  EXPECT_EQ(main.hint, GDK_WINDOW_TYPE_HINT_NORMAL);
  EXPECT_FALSE(main.skip_taskbar);
  EXPECT_TRUE(main.accept_focus);

  WindowTraits framed = TraitsForStyle(WS_OVERLAPPEDWINDOW, 0, L"Frame", false);
  EXPECT_TRUE(framed.decorated);

  // The window kit's menus.
  WindowTraits menu =
      TraitsForStyle(WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"DuiMenuWnd", true);
  EXPECT_TRUE(menu.override_redirect);
  EXPECT_EQ(menu.hint, GDK_WINDOW_TYPE_HINT_POPUP_MENU);
  EXPECT_FALSE(menu.accept_focus);  // The owner keeps the X focus.
  // The class name is enough here: no extended style and no owner are given.
  EXPECT_TRUE(TraitsForStyle(WS_POPUP, 0, L"#32768", false).override_redirect);

  WindowTraits tool = TraitsForStyle(WS_POPUP, WS_EX_TOOLWINDOW, L"Float", false);
  // A tool window that is not topmost lacks half of the menu rule, so it stays under the window
  // manager.
  EXPECT_FALSE(tool.override_redirect);
  EXPECT_EQ(tool.hint, GDK_WINDOW_TYPE_HINT_UTILITY);
  EXPECT_TRUE(tool.skip_taskbar);

  WindowTraits dialog = TraitsForStyle(WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, L"Dlg", true);
  EXPECT_EQ(dialog.hint, GDK_WINDOW_TYPE_HINT_DIALOG);
  EXPECT_TRUE(dialog.transient);
  // Owned windows stay off the task bar, unless WS_EX_APPWINDOW asks for an entry as in the next
  // check.
  EXPECT_TRUE(dialog.skip_taskbar);
  EXPECT_FALSE(TraitsForStyle(WS_POPUP, WS_EX_APPWINDOW, L"Owned", true).skip_taskbar);

  WindowTraits toast = TraitsForStyle(WS_POPUP, WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"Toast", false);
  EXPECT_TRUE(toast.keep_above);
  EXPECT_FALSE(toast.accept_focus);
  // Topmost without the tool window style is no menu either, even though it refuses the focus like
  // one.
  EXPECT_FALSE(toast.override_redirect);
}

TEST(InputMapTest, OnlyASizingFrameSizesFromTheEdges) {
  EXPECT_TRUE(SizesFromEdges(WS_OVERLAPPEDWINDOW));
  EXPECT_TRUE(SizesFromEdges(WS_POPUP | WS_THICKFRAME));
  // Still has its caption and system menu, which shows that the sizing frame alone decides.
  EXPECT_FALSE(SizesFromEdges(WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME));
  EXPECT_FALSE(SizesFromEdges(WS_POPUP));
}

TEST(InputMapTest, ANoActivateWindowIsNotActivatedByTheXFocus) {
  EXPECT_TRUE(ActivatesOnFocus(0));
  EXPECT_TRUE(ActivatesOnFocus(WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
  EXPECT_FALSE(ActivatesOnFocus(WS_EX_NOACTIVATE));
  EXPECT_FALSE(ActivatesOnFocus(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW));
}

// A no-activate top-level the program focused takes the keys that reach its
// owner (or its owner's owner); a focus elsewhere does not.
TEST(InputMapTest, AFocusedNoActivateWindowTakesItsOwnersKeys) {
  // Ownership is main to pop to grand, and main to plain; child lies inside pop, and other is
  // unrelated. Each window thus differs from the accepted case in one respect.
  winc_test::Recorder rec;
  HWND main = winc_test::MakeWindow(&rec);
  HWND pop = CreateWindowExW(WS_EX_NOACTIVATE, winc_test::RecordingClass(), L"pop",
                             WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME, 0, 0, 50, 50, main, nullptr,
                             nullptr, &rec);
  HWND child = CreateWindowExW(0, winc_test::RecordingClass(), L"child", WS_CHILD, 0, 0, 10, 10,
                               pop, nullptr, nullptr, &rec);
  HWND grand = CreateWindowExW(WS_EX_NOACTIVATE, winc_test::RecordingClass(), L"grand", WS_POPUP, 0,
                               0, 10, 10, pop, nullptr, nullptr, &rec);
  HWND plain = CreateWindowExW(0, winc_test::RecordingClass(), L"plain", WS_POPUP, 0, 0, 10, 10,
                               main, nullptr, nullptr, &rec);
  HWND other = winc_test::MakeWindow(&rec);
  ASSERT_TRUE(main && pop && child && grand && plain && other);
  // Style and owner already fit, so being hidden is the sole reason for null; the same call
  // succeeds once pop is shown.
  EXPECT_EQ(nullptr, NoActivateKeyTarget(pop, main)) << "hidden";
  // Shown without activation, so that the loop does not move the active window while preparing the
  // checks.
  for (HWND w : {pop, child, grand, plain})
    ShowWindow(w, SW_SHOWNOACTIVATE);
  EXPECT_EQ(pop, NoActivateKeyTarget(pop, main));
  // The child has no WS_EX_NOACTIVATE of its own; the style is looked up on its top-level. The
  // keys still go to the focused child, not to pop.
  EXPECT_EQ(child, NoActivateKeyTarget(child, main));
  EXPECT_EQ(grand, NoActivateKeyTarget(grand, main)) << "owned through its owner";
  EXPECT_EQ(nullptr, NoActivateKeyTarget(plain, main)) << "it takes the activation itself";
  EXPECT_EQ(nullptr, NoActivateKeyTarget(pop, other)) << "not its owner";
  EXPECT_EQ(nullptr, NoActivateKeyTarget(main, main));
  EXPECT_EQ(nullptr, NoActivateKeyTarget(nullptr, main));
  // Children and owned windows go before their parents and owners. As on Windows, destroying an
  // owner takes its owned windows with it, which would leave stale handles for the rest of the
  // loop.
  for (HWND w : {grand, plain, child, pop, other, main})
    DestroyWindow(w);
}

TEST(InputMapTest, HitTestCodesGiveEdgesAndCursors) {
  struct Case {
    LRESULT hit;
    bool is_edge;
    GdkWindowEdge edge;
    int cursor;
  };
  const Case cases[] = {
      {HTLEFT, true, GDK_WINDOW_EDGE_WEST, 32644},
      {HTRIGHT, true, GDK_WINDOW_EDGE_EAST, 32644},
      {HTTOP, true, GDK_WINDOW_EDGE_NORTH, 32645},
      {HTBOTTOM, true, GDK_WINDOW_EDGE_SOUTH, 32645},
      {HTTOPLEFT, true, GDK_WINDOW_EDGE_NORTH_WEST, 32642},
      {HTBOTTOMRIGHT, true, GDK_WINDOW_EDGE_SOUTH_EAST, 32642},
      {HTGROWBOX, true, GDK_WINDOW_EDGE_SOUTH_EAST, 32642},
      {HTTOPRIGHT, true, GDK_WINDOW_EDGE_NORTH_EAST, 32643},
      {HTBOTTOMLEFT, true, GDK_WINDOW_EDGE_SOUTH_WEST, 32643},
      {HTCAPTION, false, GDK_WINDOW_EDGE_WEST, 32512},
      {HTCLIENT, false, GDK_WINDOW_EDGE_WEST, 0},
  };
  for (const Case& c : cases) {
    GdkWindowEdge edge = GDK_WINDOW_EDGE_WEST;
    EXPECT_EQ(EdgeForHitTest(c.hit, &edge), c.is_edge) << c.hit;
    // For codes that are no edge, the table's edge value is just a filler and is not compared.
    if (c.is_edge) {
      EXPECT_EQ(edge, c.edge) << c.hit;
    }
    // The caption's arrow and the client area's 0 must stay distinct: 0 leaves the choice to the
    // class cursor, while 32512 forces the arrow.
    EXPECT_EQ(CursorIdForHitTest(c.hit), c.cursor) << c.hit;
  }
  EXPECT_STREQ(CursorNameForId(32513), "text");
  EXPECT_STREQ(CursorNameForId(32649), "pointer");
  EXPECT_STREQ(CursorNameForId(32644), "ew-resize");
  // Unknown numbers fall back to a usable name rather than null, so the result can go straight to
  // a cursor lookup.
  EXPECT_STREQ(CursorNameForId(1), "default");
}

}  // namespace
}  // namespace winc::gtk
