// System-wide hot keys: RegisterHotKey/UnregisterHotKey for a window. A
// combination (modifiers Alt 1, Ctrl 2, Shift 4, Win 8 and a virtual key)
// becomes an accelerator text ("<Alt>z") that a grab backend holds for the
// whole display; a press reaches the window as WM_HOTKEY with wParam = the
// hot-key id and lParam = MAKELONG(modifiers, vk). A combination another
// client holds fails with kErrorHotkeyAlreadyRegistered; a backend that
// cannot grab at all (no display, a Wayland session) fails with
// kErrorNoGrab. The atom table (GlobalAddAtom/GlobalDeleteAtom) hands out
// atoms from 0xC000 for registrations made under a name.
//
// The backend is keybinder-3.0 on an X11 display; without one, or in unit
// tests, a FakeHotKeyBackend records the grabs and lets a test press them.
//
// Threads: UI thread only.
#ifndef PLATFORM_DESKTOP_HOT_KEY_H_
#define PLATFORM_DESKTOP_HOT_KEY_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/winc/types.h"

namespace desktop {

constexpr UINT kModAlt = 1;
constexpr UINT kModControl = 2;
constexpr UINT kModShift = 4;
constexpr UINT kModWin = 8;
constexpr DWORD kErrorHotkeyAlreadyRegistered = 1409;
constexpr DWORD kErrorHotkeyNotRegistered = 1419;
constexpr DWORD kErrorNoGrab = 50;  // the request is not supported here
constexpr DWORD kErrorInvalidParameter = 87;

// "<Alt><Control>z" for (Alt|Ctrl, 'Z'); empty for a key without a name.
std::string HotKeyAccelerator(UINT modifiers, UINT vk);

class HotKeyBackend {
 public:
  virtual ~HotKeyBackend() = default;
  // Grabs |accelerator| for the display; |pressed| runs on each press.
  // False with kErrorHotkeyAlreadyRegistered in |error| when another client
  // holds it, kErrorNoGrab when nothing can be grabbed.
  virtual bool Grab(const std::string& accelerator,
                    std::function<void()> pressed,
                    DWORD* error) = 0;
  virtual void Ungrab(const std::string& accelerator) = 0;
};

// Records grabs; combinations in |held_elsewhere| belong to another client.
class FakeHotKeyBackend : public HotKeyBackend {
 public:
  bool Grab(const std::string& accelerator, std::function<void()> pressed, DWORD* error) override;
  void Ungrab(const std::string& accelerator) override;
  // Presses a grabbed accelerator; false when it is not grabbed.
  bool Press(const std::string& accelerator);
  bool IsGrabbed(const std::string& accelerator) const { return grabs_.count(accelerator) != 0; }
  std::set<std::string> held_elsewhere;
  bool can_grab = true;

 private:
  std::map<std::string, std::function<void()>> grabs_;
};

// Installs |backend| (null: the display's backend, keybinder on X11).
void SetHotKeyBackend(std::unique_ptr<HotKeyBackend> backend);
HotKeyBackend* GetHotKeyBackend();

// As the system calls: false with the reason in HotKeyLastError().
bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk);
bool UnregisterHotKey(HWND window, int id);
DWORD HotKeyLastError();

// Global atoms (0xC000 and up); 0 when |name| is empty. Adding a name again
// counts it; deleting drops one count.
ATOM GlobalAddAtom(const std::wstring& name);
ATOM GlobalDeleteAtom(ATOM atom);  // 0 on success
size_t GlobalAtomCount();

}  // namespace desktop

#endif  // PLATFORM_DESKTOP_HOT_KEY_H_
