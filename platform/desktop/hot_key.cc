/*
 * Turns a window's hot-key request into accelerator text, has the backend grab it, and posts
 * WM_HOTKEY to the window on each press. One State object holds the backend, the registrations,
 * the last error and the atom table. A registration is stored only after its grab succeeded, and
 * the stored text is what UnregisterHotKey later gives back to the backend. Atoms are counted
 * separately and are not tied to registrations.
 */
#include "platform/desktop/hot_key.h"

#include <map>
#include <utility>

#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace desktop {

// The keybinder backend of the display (hot_key_keybinder.cc); null when
// there is no X11 display to grab on.
std::unique_ptr<HotKeyBackend> MakeDisplayHotKeyBackend();

namespace {

struct State {
  std::unique_ptr<HotKeyBackend> backend;
  // Tells "not looked for yet" from "looked for and none found", since backend is null in both
  // cases.
  bool backend_chosen = false;
  DWORD last_error = 0;
  std::map<std::pair<HWND, int>, std::string> registrations;  // (window, id) to accelerator
  std::map<std::wstring, std::pair<ATOM, int>> atoms;         // name to (atom, count)
  ATOM next_atom = 0xC000;
};

State& S() {
  static State* const state = new State();
  return *state;
}

std::string KeyName(UINT vk) {
  // Letter key codes equal upper-case ASCII, while the accelerator uses lower case: 'Z' gives "z".
  // Digits pass unchanged.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
    return std::string(1, static_cast<char>(vk >= 'A' && vk <= 'Z' ? vk - 'A' + 'a' : vk));
  // Covers F1 to F24; VK_F1 + 4 gives "F5".
  if (vk >= VK_F1 && vk <= VK_F1 + 23)
    return "F" + std::to_string(vk - VK_F1 + 1);
  switch (vk) {
    case VK_ESCAPE:
      return "Escape";
    case VK_TAB:
      return "Tab";
    case VK_RETURN:
      return "Return";
    case VK_SPACE:
      return "space";
    case VK_INSERT:
      return "Insert";
    case VK_DELETE:
      return "Delete";
    case VK_PRIOR:
      return "Page_Up";
    case VK_NEXT:
      return "Page_Down";
    case VK_UP:
      return "Up";
    case VK_DOWN:
      return "Down";
    default:
      return {};
  }
}

}  // namespace

// Modifiers are added in a fixed order, so equal combinations give equal text, which the duplicate
// checks rely on. Bits other than the four tested here do not change the text.
std::string HotKeyAccelerator(UINT modifiers, UINT vk) {
  const std::string key = KeyName(vk);
  if (key.empty())
    return {};
  std::string out;
  if (modifiers & kModAlt)
    out += "<Alt>";
  if (modifiers & kModControl)
    out += "<Control>";
  if (modifiers & kModShift)
    out += "<Shift>";
  if (modifiers & kModWin)
    out += "<Super>";
  return out + key;
}

bool FakeHotKeyBackend::Grab(const std::string& accelerator,
                             std::function<void()> pressed,
                             DWORD* error) {
  if (!can_grab) {
    *error = kErrorNoGrab;
    return false;
  }
  // A combination the fake itself already holds is refused as well, so an existing callback is
  // never replaced.
  if (held_elsewhere.count(accelerator) || grabs_.count(accelerator)) {
    *error = kErrorHotkeyAlreadyRegistered;
    return false;
  }
  grabs_[accelerator] = std::move(pressed);
  return true;
}

void FakeHotKeyBackend::Ungrab(const std::string& accelerator) {
  grabs_.erase(accelerator);
}

bool FakeHotKeyBackend::Press(const std::string& accelerator) {
  auto it = grabs_.find(accelerator);
  if (it == grabs_.end())
    return false;
  // Runs the callback before returning. One made by RegisterHotKey only posts, so the window sees
  // WM_HOTKEY once messages are pumped.
  it->second();
  return true;
}

void SetHotKeyBackend(std::unique_ptr<HotKeyBackend> backend) {
  S().backend = std::move(backend);
  // With null the flag goes back to false, and the next GetHotKeyBackend call makes the display's
  // backend.
  S().backend_chosen = S().backend != nullptr;
}

HotKeyBackend* GetHotKeyBackend() {
  State& s = S();
  if (!s.backend_chosen) {
    // Set even if no backend can be made, so a missing display is looked for once and not on every
    // call.
    s.backend_chosen = true;
    s.backend = MakeDisplayHotKeyBackend();
  }
  return s.backend.get();
}

bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk) {
  State& s = S();
  const std::string accelerator = HotKeyAccelerator(modifiers, vk);
  // The upper limit works out to 0xFFFF, so ids taken from the atom table (0xC000 and up) are
  // accepted beside plain ids.
  if (!window || accelerator.empty() || id < 0 || id > 0xBFFF + 0x4000) {
    s.last_error = kErrorInvalidParameter;
    return false;
  }
  // Refuses a second use of the same window and id, and also the same combination under any other
  // window or id.
  for (const auto& [key, held] : s.registrations) {
    if (key == std::make_pair(window, id) || held == accelerator) {
      s.last_error = kErrorHotkeyAlreadyRegistered;
      return false;
    }
  }
  HotKeyBackend* backend = GetHotKeyBackend();
  if (!backend) {
    s.last_error = kErrorNoGrab;
    return false;
  }
  // Modifiers go in the low word and the key in the high word: Alt (1) with 'Z' (0x5A) gives
  // 0x005A0001.
  const LPARAM lparam = MAKELPARAM(modifiers, vk);
  DWORD error = 0;
  if (!backend->Grab(
          accelerator,
          [window, id, lparam] {
            // The window may be gone while its grab is still held; such a press is dropped.
            if (::IsWindow(window))
              ::PostMessageW(window, WM_HOTKEY, static_cast<WPARAM>(id), lparam);
          },
          &error)) {
    // A backend that fails without giving a reason is reported as kErrorNoGrab.
    s.last_error = error ? error : kErrorNoGrab;
    return false;
  }
  s.registrations[{window, id}] = accelerator;
  s.last_error = 0;
  return true;
}

bool UnregisterHotKey(HWND window, int id) {
  State& s = S();
  auto it = s.registrations.find({window, id});
  if (it == s.registrations.end()) {
    s.last_error = kErrorHotkeyNotRegistered;
    return false;
  }
  // Comes before the erase, because the accelerator text lives in the map entry.
  if (HotKeyBackend* backend = GetHotKeyBackend())
    backend->Ungrab(it->second);
  s.registrations.erase(it);
  s.last_error = 0;
  return true;
}

DWORD HotKeyLastError() {
  return S().last_error;
}

ATOM GlobalAddAtom(const std::wstring& name) {
  State& s = S();
  if (name.empty())
    return 0;
  auto it = s.atoms.find(name);
  if (it != s.atoms.end()) {
    ++it->second.second;
    return it->second.first;
  }
  // Stops before the counter could wrap to 0, the failure value. Numbers are not reused after
  // deletion, so 0xC000 to 0xFFFE allow 16383 new names per process.
  if (s.next_atom == 0xFFFF)
    return 0;
  const ATOM atom = s.next_atom++;
  s.atoms[name] = {atom, 1};
  return atom;
}

ATOM GlobalDeleteAtom(ATOM atom) {
  State& s = S();
  for (auto it = s.atoms.begin(); it != s.atoms.end(); ++it) {
    if (it->second.first != atom)
      continue;
    // The name goes away with its last count; adding it again later gives a new number.
    if (--it->second.second == 0)
      s.atoms.erase(it);
    return 0;
  }
  // An unknown atom is handed back unchanged, which signals failure for any nonzero value.
  return atom;
}

size_t GlobalAtomCount() {
  return S().atoms.size();
}

}  // namespace desktop
