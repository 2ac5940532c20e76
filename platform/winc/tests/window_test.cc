// Windows, classes, properties, geometry, focus, capture, keys and monitors of
// the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/winc/headless.h"
#include "platform/winc/tests/test_window.h"
#include "platform/winc/winc.h"

using winc_test::MakeWindow;
using winc_test::Recorder;

// Values code written for Windows relies on.
static_assert(WM_USER == 1024);
// 1024 + 100 is 1124, or 0x0464.
static_assert(WM_USER + 100 == 0x0464);
static_assert(WM_TIMER == 0x0113 && WM_QUIT == 0x0012 && WM_CLOSE == 0x0010);
static_assert(WM_MOUSEWHEEL == 0x020A && WM_NCXBUTTONDBLCLK == 0x00AD);
static_assert(VK_RETURN == 0x0D && VK_F1 == 0x70 && VK_LCONTROL == 0xA2);
static_assert(WS_POPUP == 0x80000000u && WS_OVERLAPPEDWINDOW == 0x00CF0000u);
static_assert(WS_EX_TOOLWINDOW == 0x80 && WS_EX_LAYERED == 0x80000);
// HTTRANSPARENT is negative, so hit-test results have to be kept in a signed type.
static_assert(HTCAPTION == 2 && HTBOTTOMRIGHT == 17 && HTTRANSPARENT == -1);
static_assert(DT_CENTER == 1 && DT_VCENTER == 4 && DT_SINGLELINE == 0x20 &&
              DT_END_ELLIPSIS == 0x8000);
static_assert(SW_SHOW == 5 && SW_HIDE == 0 && SW_RESTORE == 9);
static_assert(QS_ALLINPUT == 0x1CFF && WAIT_TIMEOUT == 0x102);
// Holds only if LONG is 4 bytes, also on platforms where the language's own long has 8.
static_assert(sizeof(POINT) == 8 && sizeof(RECT) == 16);

TEST(WordPackingTest, PacksAndUnpacksLikeWindows) {
  // lo and hi are packed; low and high are the expected raw 16-bit halves, and x and y are the
  // same halves read as signed numbers.
  struct Case {
    const char* label;
    int lo;
    int hi;
    WORD low;
    WORD high;
    int x;
    int y;
  };
  // -5 is stored as 0xFFFB and -32768 as 0x8000, and both read back unchanged as coordinates.
  // 0xFFFF shows the other side: as a word it is 65535, as a coordinate -1.
  const Case kCases[] = {
      {"positive", 100, 200, 100, 200, 100, 200},
      {"negative coordinates", -5, -32768, 0xFFFB, 0x8000, -5, -32768},
      {"word edges", 0xFFFF, 0, 0xFFFF, 0, -1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    LPARAM lp = MAKELPARAM(c.lo, c.hi);
    EXPECT_EQ(c.low, LOWORD(lp));
    EXPECT_EQ(c.high, HIWORD(lp));
    // Coordinates left of or above the origin are negative, so this macro must extend the sign,
    // which LOWORD does not.
    EXPECT_EQ(c.x, GET_X_LPARAM(lp));
    EXPECT_EQ(c.y, GET_Y_LPARAM(lp));
    EXPECT_EQ(MAKELONG(c.lo, c.hi), static_cast<LONG>(MAKEWPARAM(c.lo, c.hi)));
  }
  // The wheel delta sits in the high word: -120 is stored as 0xFF88 and must come back signed.
  EXPECT_EQ(-120, GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(0, -120)));
  // Red takes the lowest byte and blue the third, so the hex digits read in the order blue, green,
  // red.
  EXPECT_EQ(0x00332211u, RGB(0x11, 0x22, 0x33));
}

TEST(WindowTest, CreationSendsItsMessagesInOrder) {
  Recorder rec;
  HWND hwnd = MakeWindow(&rec, nullptr, WS_POPUP | WS_VISIBLE);
  ASSERT_TRUE(hwnd);
  // The list can start at WM_NCCREATE because RecordingProc takes the Recorder out of the creation
  // parameters on that very message. WM_SHOWWINDOW is there because the style has WS_VISIBLE.
  EXPECT_EQ((std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
            rec.Messages());
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(hwnd, nullptr));
  wchar_t name[32];
  // The returned length leaves out the terminator: "WincTestRecorder" has 16 characters.
  EXPECT_EQ(16, GetClassNameW(hwnd, name, 32));
  EXPECT_EQ(std::wstring(L"WincTestRecorder"), name);
  EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST(WindowTest, CreationFailsWhenTheProcedureRefuses) {
  struct Case {
    const char* label;
    UINT refused;
    LRESULT refusal;
  };
  // The two messages refuse in different ways: WM_NCCREATE by returning FALSE, WM_CREATE by
  // returning -1.
  const Case kCases[] = {{"WM_NCCREATE false", WM_NCCREATE, FALSE},
                         {"WM_CREATE -1", WM_CREATE, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Recorder rec;
    // Only the message under test is answered here; for the others false sends RecordingProc on to
    // DefWindowProcW, so creation gets as far as the refusal.
    rec.handler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
      if (msg != c.refused)
        return false;
      *result = c.refusal;
      return true;
    };
    EXPECT_EQ(nullptr, MakeWindow(&rec));
    // A refused window still gets one WM_NCDESTROY, so a procedure that frees its state there does
    // so after a failed creation too.
    EXPECT_EQ(1u, rec.Count(WM_NCDESTROY));
  }
}

TEST(WindowTest, UnknownClassOrDuplicateRegistrationFails) {
  EXPECT_EQ(nullptr, CreateWindowExW(0, L"NoSuchClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     nullptr, nullptr));
  // Makes sure the class exists even when this test runs alone. The helper registers it once per
  // process, so calling it again does no harm.
  winc_test::RecordingClass();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"WincTestRecorder";
  EXPECT_EQ(0, RegisterClassExW(&wc));
  WNDCLASSEXW info{};
  EXPECT_TRUE(GetClassInfoExW(nullptr, L"WincTestRecorder", &info));
  // The refused registration left the first one in place: the class still has RecordingProc and
  // not DefWindowProcW.
  EXPECT_EQ(winc_test::RecordingProc, info.lpfnWndProc);
}

TEST(WindowTest, DestructionReachesOwnedAndChildWindowsAndForgetsTheHandle) {
  Recorder parent_rec, child_rec, owned_rec;
  std::vector<std::pair<char, UINT>> order;
  // Builds a handler that notes who received a destroy message. The letter is captured by value
  // because the parameter is gone once track returns; order is shared by the three handlers.
  auto track = [&order](char who) {
    return [&order, who](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
      if (msg == WM_DESTROY || msg == WM_NCDESTROY)
        order.emplace_back(who, msg);
      // Recording only: the message still goes on to DefWindowProcW.
      return false;
    };
  };
  parent_rec.handler = track('p');
  child_rec.handler = track('c');
  owned_rec.handler = track('o');
  HWND parent = MakeWindow(&parent_rec);
  HWND child = MakeWindow(&child_rec, parent, WS_CHILD);
  // With WS_POPUP the window passed as parent becomes the owner, while WS_CHILD above makes it a
  // real parent. Hence GetParent for the one and GW_OWNER for the other.
  HWND owned = MakeWindow(&owned_rec, parent, WS_POPUP);
  ASSERT_TRUE(parent && child && owned);
  EXPECT_EQ(parent, GetParent(child));
  EXPECT_EQ(parent, GetWindow(owned, GW_OWNER));
  EXPECT_TRUE(IsChild(parent, child));
  EXPECT_TRUE(SetPropW(parent, L"key", reinterpret_cast<HANDLE>(7)));

  EXPECT_TRUE(DestroyWindow(parent));
  // The owned window is gone completely before the parent hears anything. The parent's WM_DESTROY
  // then comes before the child's, but its WM_NCDESTROY comes last, so a parent's state may be
  // freed there without a child still using it.
  std::vector<std::pair<char, UINT>> expected{{'o', WM_DESTROY},   {'o', WM_NCDESTROY},
                                              {'p', WM_DESTROY},   {'c', WM_DESTROY},
                                              {'c', WM_NCDESTROY}, {'p', WM_NCDESTROY}};
  EXPECT_EQ(expected, order);
  // Old handles must fail quietly: posting returns FALSE and sending returns 0.
  for (HWND h : {parent, child, owned}) {
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessageW(h, WM_USER, 0, 0));
    EXPECT_EQ(0, SendMessageW(h, WM_USER, 0, 0));
  }
  EXPECT_EQ(nullptr, GetPropW(parent, L"key"));
  EXPECT_FALSE(DestroyWindow(parent));
}

TEST(WindowTest, ThreadWindowsAreTheThreadsTopLevelWindowsInCreationOrder) {
  Recorder rec;
  HWND first = MakeWindow(&rec);
  HWND child = MakeWindow(&rec, first, WS_CHILD);
  HWND owned = MakeWindow(&rec, first, WS_POPUP);
  HWND elsewhere = nullptr;
  std::thread other([&] {
    Recorder other_rec;
    // Written on the other thread and read by this one only after the join.
    elsewhere = MakeWindow(&other_rec);
    std::vector<HWND> seen;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM list) {
          // The callback is a plain function without captures, so the result vector travels
          // through the LPARAM.
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(std::vector<HWND>{elsewhere}, seen);  // The thread has no other window.
    DestroyWindow(elsewhere);
  });
  other.join();
  std::vector<HWND> seen;
  EXPECT_TRUE(EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen)));
  // Windows other tests of this thread left stay out of the comparison.
  std::erase_if(seen,
                [&](HWND h) { return h != first && h != owned && h != child && h != elsewhere; });
  // The filter above lets child and elsewhere through on purpose, so listing either would fail
  // here. A child is not top-level, and the other window belongs to another thread.
  EXPECT_EQ((std::vector<HWND>{first, owned}), seen);
  // A FALSE from the callback ends the walk.
  int calls = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND, LPARAM count) {
        ++*reinterpret_cast<int*>(count);
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&calls));
  // At least first and owned could be listed, so a count of 1 shows that the walk stopped early.
  EXPECT_EQ(1, calls);
  // Takes its child and the owned window with it.
  DestroyWindow(first);
}

// A thread without a queue of its own used to make its queue inside
// DestroyWindow while holding the window table's lock, and hung there.
TEST(WindowTest, DestroyFromAThreadWithoutAQueueIsRefused) {
  Recorder rec;
  HWND hwnd = MakeWindow(&rec);
  ASSERT_TRUE(hwnd);
  // Starts as TRUE so that the check below can pass only if DestroyWindow returned FALSE.
  BOOL destroyed = TRUE;
  // Only the thread that created a window may destroy it. Joining in the same statement makes the
  // result ready to read on the next line.
  std::thread([&] { destroyed = DestroyWindow(hwnd); }).join();
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(IsWindow(hwnd));
  // The refusal changed nothing, so the owning thread can still destroy the window.
  EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST(WindowTest, PropertiesTextAndLongsBelongToTheWindow) {
  Recorder rec;
  HWND a = MakeWindow(&rec);
  HWND b = MakeWindow(&rec);
  EXPECT_TRUE(SetProp(a, L"WndX", reinterpret_cast<HANDLE>(1)));
  // Setting a name a second time replaces its value; the read below finds 2, not 1.
  EXPECT_TRUE(SetProp(a, L"WndX", reinterpret_cast<HANDLE>(2)));
  EXPECT_EQ(reinterpret_cast<HANDLE>(2), GetProp(a, L"WndX"));
  EXPECT_EQ(nullptr, GetProp(b, L"WndX"));
  // Removing a property hands back its value, so the caller can free what it refers to.
  EXPECT_EQ(reinterpret_cast<HANDLE>(2), RemoveProp(a, L"WndX"));
  EXPECT_EQ(nullptr, GetProp(a, L"WndX"));

  EXPECT_TRUE(SetWindowTextW(a, L"行情"));
  wchar_t buf[8];
  // Lengths count wchar_t units without the terminator, not bytes.
  EXPECT_EQ(2, GetWindowTextLengthW(a));
  EXPECT_EQ(2, GetWindowTextW(a, buf, 8));
  EXPECT_EQ(std::wstring(L"行情"), buf);
  EXPECT_EQ(1, GetWindowTextW(a, buf, 2));  // Cut to the buffer, terminated.
  EXPECT_EQ(std::wstring(L"行"), buf);

  // Subclassing: the new procedure sees messages first and can chain.
  static WNDPROC old_proc;
  // Static because a window procedure is a plain function pointer and cannot capture; reset below
  // for repeated runs.
  static int seen;
  seen = 0;
  // Returns the procedure being replaced, here RecordingProc, which the new one needs for
  // chaining. The unary plus turns the lambda into a function pointer that can be cast.
  old_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
      a, GWLP_WNDPROC,
      reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER)
          ++seen;
        // Everything is passed on, so the window keeps working and its Recorder counts the same
        // WM_USER.
        return CallWindowProc(old_proc, h, m, w, l);
      })));
  SendMessage(a, WM_USER, 0, 0);
  EXPECT_EQ(1, seen);
  EXPECT_EQ(1u, rec.Count(WM_USER));
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(WindowTest, GeometryMovesAndResizesWithNotifications) {
  Recorder parent_rec, child_rec;
  HWND parent = MakeWindow(&parent_rec, nullptr, WS_POPUP, RECT{100, 100, 500, 400});
  // A child's position is relative to its parent's client area: 10,20 inside a parent at 100,100
  // gives 110,120 on the screen.
  HWND child = MakeWindow(&child_rec, parent, WS_CHILD, RECT{10, 20, 60, 70});
  RECT r;
  ASSERT_TRUE(GetWindowRect(child, &r));
  EXPECT_EQ(110, r.left);
  EXPECT_EQ(120, r.top);
  POINT pt{0, 0};
  ClientToScreen(child, &pt);
  EXPECT_EQ(110, pt.x);
  // Undoes the step above with the parent as the base: 110 - 100 = 10 and 120 - 100 = 20.
  ScreenToClient(parent, &pt);
  EXPECT_EQ(10, pt.x);
  EXPECT_EQ(20, pt.y);

  // Creation already sent a WM_SIZE, so the move is measured against this count and not against
  // zero.
  size_t sizes = child_rec.Count(WM_SIZE);
  EXPECT_TRUE(MoveWindow(child, 0, 0, 200, 100, TRUE));
  EXPECT_EQ(sizes + 1, child_rec.Count(WM_SIZE));
  // A client rectangle starts at 0,0, so right and bottom are the width and height.
  GetClientRect(child, &r);
  EXPECT_EQ(200, r.right);
  EXPECT_EQ(100, r.bottom);
  // ShowWindow returns whether the window was visible before, not whether the call worked.
  EXPECT_FALSE(ShowWindow(child, SW_SHOW));
  EXPECT_FALSE(IsWindowVisible(child));  // The parent is still hidden.
  ShowWindow(parent, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
  // The style bit is the child's own state, whereas IsWindowVisible also asks its parents.
  EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);
  DestroyWindow(parent);
}

TEST(WindowTest, CloseThroughTheDefaultProcedureDestroys) {
  Recorder rec;
  HWND hwnd = MakeWindow(&rec);
  // The Recorder has no handler, so the message falls through to DefWindowProcW, which destroys
  // the window.
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(WindowTest, TheSystemCloseCommandClosesThroughTheDefaultProcedure) {
  Recorder rec;
  HWND hwnd = MakeWindow(&rec);
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsWindow(hwnd));
  // The low four bits of a system command are reserved, so they must be masked off before
  // comparing; SC_CLOSE | 0x2 is still a close.
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE | 0x2, 0);
  // The command is turned into a WM_CLOSE to the window, which gives its procedure the chance to
  // refuse.
  EXPECT_EQ(1u, rec.Count(WM_CLOSE));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(WindowTest, AltF4ClosesThroughTheDefaultProcedure) {
  Recorder rec;
  HWND hwnd = MakeWindow(&rec);
  // An Alt combination other than Alt+F4 must leave the window open.
  SendMessageW(hwnd, WM_SYSKEYDOWN, 'A', 0);
  EXPECT_TRUE(IsWindow(hwnd));
  SendMessageW(hwnd, WM_SYSKEYDOWN, VK_F4, 0);
  EXPECT_EQ(1u, rec.Count(WM_CLOSE));
  EXPECT_FALSE(IsWindow(hwnd));
  // The F4 release of that Alt+F4 reaches no other window as an F4.
  Recorder next;
  HWND other = MakeWindow(&next);
  // Two releases are posted to show that just one is swallowed: the first belongs to the Alt+F4
  // above, the second is an ordinary key release.
  PostMessageW(other, WM_KEYUP, VK_F4, 0);
  PostMessageW(other, WM_KEYUP, VK_F4, 0);
  MSG msg;
  std::vector<UINT> got;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    got.push_back(msg.message);
  // The swallowed release is still retrieved, but as WM_NULL, so the number of messages stays the
  // same.
  EXPECT_EQ((std::vector<UINT>{WM_NULL, WM_KEYUP}), got);
  DestroyWindow(other);
}

TEST(WindowTest, MinimisedFromTheMinimisingCommandsUntilRestored) {
  Recorder rec;
  HWND hwnd = MakeWindow(&rec, nullptr, WS_POPUP, RECT{0, 0, 100, 100});
  // One command and whether the window must be minimised after it.
  struct Step {
    int cmd;
    bool iconic;
  };
  // The steps share one window, so the order matters. SW_SHOW leaves a normal window normal but a
  // minimised one minimised, and SW_HIDE and SW_SHOWNOACTIVATE do not end that state either.
  // SW_RESTORE, SW_SHOWNORMAL and SW_SHOWMAXIMIZED do.
  const Step kSteps[] = {
      {SW_SHOW, false},         {SW_MINIMIZE, true},        {SW_SHOW, true},
      {SW_HIDE, true},          {SW_RESTORE, false},        {SW_SHOWMINIMIZED, true},
      {SW_SHOWNORMAL, false},   {SW_SHOWMINNOACTIVE, true}, {SW_SHOWMAXIMIZED, false},
      {SW_FORCEMINIMIZE, true}, {SW_SHOWNOACTIVATE, true},  {SW_RESTORE, false}};
  for (const Step& step : kSteps) {
    ShowWindow(hwnd, step.cmd);
    EXPECT_EQ(step.iconic, IsIconic(hwnd) != FALSE) << step.cmd;
    // Code may read the style bit instead of calling IsIconic, so the two must agree after every
    // step.
    EXPECT_EQ(step.iconic, (GetWindowLongW(hwnd, GWL_STYLE) & WS_MINIMIZE) != 0) << step.cmd;
  }
  DestroyWindow(hwnd);
  EXPECT_FALSE(IsIconic(hwnd));
}

TEST(InputTest, FocusAndCaptureChangesAreAnnounced) {
  Recorder a_rec, b_rec;
  HWND a = MakeWindow(&a_rec);
  HWND b = MakeWindow(&b_rec);
  SetFocus(a);
  EXPECT_EQ(a, GetFocus());
  // SetFocus returns the window that had the focus before.
  EXPECT_EQ(a, SetFocus(b));
  EXPECT_EQ(1u, a_rec.Count(WM_KILLFOCUS));
  EXPECT_EQ(1u, b_rec.Count(WM_SETFOCUS));

  SetCapture(a);
  EXPECT_EQ(a, GetCapture());
  SetCapture(b);
  // The window that loses the capture is told, whether another window takes it, as here, or it is
  // released, as below.
  EXPECT_EQ(1u, a_rec.Count(WM_CAPTURECHANGED));
  ReleaseCapture();
  EXPECT_EQ(nullptr, GetCapture());
  // Still 1 after the release, so gaining the capture sent b no such message.
  EXPECT_EQ(1u, b_rec.Count(WM_CAPTURECHANGED));

  // b holds the focus at this point, so destroying it must clear the focus.
  DestroyWindow(b);
  EXPECT_EQ(nullptr, GetFocus());  // Focus does not outlive its window.
  DestroyWindow(a);
}

TEST(InputTest, InjectedKeysReachTheFocusWindowAndTranslate) {
  Recorder rec;
  HWND hwnd = MakeWindow(&rec);
  SetFocus(hwnd);
  // Shift goes down before the letter, because the translation to a character depends on it.
  ASSERT_TRUE(winc::headless::InjectKey(VK_SHIFT, true));
  ASSERT_TRUE(winc::headless::InjectKey('A', true));
  // A negative value means the key is down. It is so before any message has been read: injection
  // changes the key state at once.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(2u, winc::headless::CountQueuedMessages(GetCurrentThreadId(), WM_KEYDOWN));
  MSG msg;
  std::wstring typed;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Puts a WM_CHAR in the queue for a key that types something, and this same loop then
    // retrieves it. Shift alone gives none; A with Shift gives a capital A.
    TranslateMessage(&msg);
    if (msg.message == WM_CHAR)
      typed.push_back(static_cast<wchar_t>(msg.wParam));
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(L"A", typed);
  winc::headless::InjectKey('A', false);
  winc::headless::InjectKey(VK_SHIFT, false);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  // The messages must be dispatched, not just removed, for the Recorder to count the releases of A
  // and Shift.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    DispatchMessageW(&msg);
  EXPECT_EQ(2u, rec.Count(WM_KEYUP));
  DestroyWindow(hwnd);
  EXPECT_FALSE(winc::headless::InjectKey('A', true));  // No focus window.
}

TEST(InputTest, InjectedMouseGoesToTheCaptureWindowInItsCoordinates) {
  Recorder a_rec, b_rec;
  HWND a = MakeWindow(&a_rec, nullptr, WS_POPUP, RECT{0, 0, 100, 100});
  HWND b = MakeWindow(&b_rec, nullptr, WS_POPUP, RECT{200, 0, 300, 100});
  ASSERT_TRUE(winc::headless::InjectMouse(a, WM_LBUTTONDOWN, POINT{5, 6}, MK_LBUTTON));
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(5, cursor.x);
  EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
  SetCapture(a);
  // Aimed at b, whose 10,10 is 210,10 on the screen. The capture sends it to a, at 0,0, so the x
  // it reports lies outside a's own width of 100.
  ASSERT_TRUE(winc::headless::InjectMouse(b, WM_MOUSEMOVE, POINT{10, 10}, MK_LBUTTON));
  MSG msg;
  std::vector<MSG> got;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    got.push_back(msg);
  // The first message is the button press from before the capture, the second the move.
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(a, got[1].hwnd);
  EXPECT_EQ(210, GET_X_LPARAM(got[1].lParam));  // Relative to the capture window.
  EXPECT_EQ(10, GET_Y_LPARAM(got[1].lParam));
  ReleaseCapture();
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(InputTest, ClipCursorClampsEveryCursorPlaceUntilReleased) {
  Recorder rec;
  HWND w = MakeWindow(&rec, nullptr, WS_POPUP, RECT{100, 100, 400, 300});
  const RECT box{150, 120, 250, 220};
  // Left equals right, so the rectangle has no width and must be refused.
  const RECT empty{5, 5, 5, 9};
  EXPECT_FALSE(ClipCursor(&empty));
  ASSERT_TRUE(ClipCursor(&box));
  RECT got;
  ASSERT_TRUE(GetClipCursor(&got));
  EXPECT_EQ(150, got.left);
  EXPECT_EQ(220, got.bottom);
  POINT cursor;
  // Both coordinates lie outside the box: x 10 is raised to 150, and y 500 is lowered to 219.
  SetCursorPos(10, 500);
  GetCursorPos(&cursor);
  EXPECT_EQ(150, cursor.x);
  EXPECT_EQ(219, cursor.y);  // Right and bottom are outside the rectangle.
  // Injected input lands clamped, in the window's coordinates.
  ASSERT_TRUE(winc::headless::InjectMouse(w, WM_MOUSEMOVE, POINT{290, 5}));
  MSG msg;
  std::vector<MSG> moves;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    moves.push_back(msg);
  ASSERT_EQ(1u, moves.size());
  // 290,5 in the window is 390,105 on the screen. The clip makes that 249,120, and taking off the
  // window's origin of 100,100 leaves 149,20.
  EXPECT_EQ(149, GET_X_LPARAM(moves[0].lParam));
  EXPECT_EQ(20, GET_Y_LPARAM(moves[0].lParam));
  // The clip is not tied to w, so destroying the window is not relied on to lift it; a null
  // rectangle does that.
  ASSERT_TRUE(ClipCursor(nullptr));
  SetCursorPos(10, 500);
  GetCursorPos(&cursor);
  EXPECT_EQ(10, cursor.x);
  ASSERT_TRUE(GetClipCursor(&got));
  EXPECT_EQ(0, got.left);  // The primary monitor.
  DestroyWindow(w);
}

TEST(InputTest, MonitorsComeFromTheBackend) {
  // The second monitor begins where the first ends, at x 1920. The primary's work area is 40
  // pixels shorter than its full area.
  winc::headless::SetMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true},
                               {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}, false}});
  HMONITOR second = MonitorFromPoint(POINT{2000, 10}, MONITOR_DEFAULTTONULL);
  ASSERT_TRUE(second);
  MONITORINFO info{sizeof(info)};
  ASSERT_TRUE(GetMonitorInfo(second, &info));
  EXPECT_EQ(1920, info.rcMonitor.left);
  EXPECT_EQ(0u, info.dwFlags);
  // The point lies on neither monitor, and this flag asks for null instead of a substitute.
  EXPECT_EQ(nullptr, MonitorFromPoint(POINT{-50, -50}, MONITOR_DEFAULTTONULL));
  // The same point with the other flag gives the closest monitor, which is the primary at 0,0.
  HMONITOR nearest = MonitorFromPoint(POINT{-50, -50}, MONITOR_DEFAULTTONEAREST);
  ASSERT_TRUE(GetMonitorInfo(nearest, &info));
  EXPECT_EQ(MONITORINFOF_PRIMARY, info.dwFlags);
  // The screen width is that of the primary monitor alone; the virtual screen spans both, from 0
  // to 3200.
  EXPECT_EQ(1920, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(3200, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(2, GetSystemMetrics(SM_CMONITORS));

  Recorder rec;
  HWND hwnd = MakeWindow(&rec, nullptr, WS_POPUP, RECT{2500, 100, 2600, 200});
  EXPECT_EQ(second, MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
  DestroyWindow(hwnd);
  // The monitor list belongs to the backend, not to this test, so it is cleared for the tests that
  // follow.
  winc::headless::SetMonitors({});
}
