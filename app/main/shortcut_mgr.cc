/*
 * Maps keyboard messages and system-wide hot keys to numbered shortcuts and hands them to
 * registered handlers. LoadShortcut copies rows of a fixed table into entries_, handlers are
 * attached to those entries, and RegisterGlobalHotKeys stores the main window and claims the
 * global combinations. Dispatch then reduces a message to modifiers and key, finds the matching
 * bindings and has Deliver call the handlers. The order matters: a handler for an id that is not
 * loaded is refused, and Dispatch ignores messages while it has no living window.
 */
#include "app/main/shortcut_mgr.h"

#include <algorithm>
#include <chrono>

#include "base/log.h"
#include "base/miscutil_text.h"
#include "platform/desktop/hot_key.h"
#include "platform/sysapi/format.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace {

ShortcutMgr* g_shortcut_mgr = nullptr;

// The fixed table: id, bindings (modifiers, key), global, window-bound.
struct Row {
  int id;
  std::vector<std::pair<uint32_t, uint32_t>> keys;
  bool global;
  bool window_bound;
  const wchar_t* text;
};

const std::vector<Row>& Table() {
  // Built on first use and never freed, so the rows stay valid to the end of the process.
  static const std::vector<Row>* const table = [] {
    auto* t = new std::vector<Row>{
        {1, {{ShortcutMgr::kAlt, 'Z'}}, true, false, L"vk_bosskey"},
        {2, {{0, 27}}, false, true, L""},
        {3, {{ShortcutMgr::kCtrl, 9}}, false, true, L""},
        {4, {{0, 112}}, false, true, L""},
        {5, {{0, 114}}, false, true, L""},
        {6, {{0, 115}}, false, true, L""},
        {7, {{0, 116}, {0, 13}}, false, true, L""},
        {8, {{0, 117}}, false, false, L""},
        {9, {{0, 119}}, false, true, L""},
        {10, {{0, 121}}, false, true, L""},
        {11, {{0, 45}}, false, true, L""},
        {12, {{0, 46}}, false, true, L""},
        {13, {{0, 38}}, false, true, L""},
        {14, {{0, 40}}, false, true, L""},
        {15, {{0, 118}}, false, true, L""},
        {16, {{0, 33}}, false, true, L""},
        {17, {{0, 34}}, false, true, L""},
        {18, {{0, 4}}, false, true, L""},
        {19, {{0, 27}}, false, true, L""},
        {20, {{ShortcutMgr::kCtrl, 65}}, false, true, L""},
    };
    // Ids 21 to 29 take Ctrl with the key codes 49 to 57.
    for (int i = 0; i < 9; ++i)
      t->push_back(
          Row{21 + i, {{ShortcutMgr::kCtrl, static_cast<uint32_t>(49 + i)}}, false, false, L""});
    t->push_back(Row{30, {{ShortcutMgr::kCtrl, 123}}, true, false, L""});
    return t;
  }();
  return *table;
}

// GetKeyState returns a negative value while a key is down. Both Windows keys fold into one bit,
// because Dispatch compares the whole mask for equality.
uint32_t ModifiersNow() {
  uint32_t m = 0;
  if (::GetKeyState(VK_SHIFT) < 0)
    m |= ShortcutMgr::kShift;
  if (::GetKeyState(VK_MENU) < 0)
    m |= ShortcutMgr::kAlt;
  if (::GetKeyState(VK_LWIN) < 0 || ::GetKeyState(VK_RWIN) < 0)
    m |= ShortcutMgr::kWin;
  if (::GetKeyState(VK_CONTROL) < 0)
    m |= ShortcutMgr::kCtrl;
  return m;
}

// The steady clock does not jump when the system time is set, so the difference of two readings is
// real elapsed time.
uint64_t TickNow() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

// Created on first use. No lock protects the pointer, so this and DestroyInstance must not run at
// the same time on different threads.
ShortcutMgr* ShortcutMgr::GetInstance() {
  if (g_shortcut_mgr == nullptr)
    g_shortcut_mgr = new ShortcutMgr();
  return g_shortcut_mgr;
}

void ShortcutMgr::DestroyInstance() {
  delete g_shortcut_mgr;
  // Cleared so that a later GetInstance builds a new object instead of returning the deleted one.
  g_shortcut_mgr = nullptr;
}

ShortcutMgr::ShortcutMgr() : modifiers_(ModifiersNow), clock_(TickNow) {}

ShortcutMgr::~ShortcutMgr() {
  // Atoms of the hot keys registered under a name; the hot keys themselves
  // end with the main window.
  for (auto& [id, entry] : entries_) {
    for (const KeyBinding& b : entry.bindings) {
      // An id equal to the shortcut's own was registered without an atom, and 0 means no
      // registration. Otherwise adding 0xC000 gives the atom back: hot key id 0x123 came from atom
      // 0xC123.
      if (b.global && b.hotkey_id != 0 && b.hotkey_id != id)
        desktop::GlobalDeleteAtom(static_cast<ATOM>(b.hotkey_id + 0xC000));
    }
  }
}

void ShortcutMgr::LoadShortcut() {
  std::vector<int> ids;
  // Id 0 has no row in the table and is passed over.
  for (int i = 0; i <= 30; ++i)
    ids.push_back(i);
  LoadShortcut(ids);
}

void ShortcutMgr::LoadShortcut(const std::vector<int>& ids) {
  for (int id : ids) {
    for (const Row& row : Table()) {
      if (row.id != id)
        continue;
      Entry entry;
      entry.window_bound = row.window_bound;
      for (const auto& [modifiers, vk] : row.keys) {
        KeyBinding b;
        b.modifiers = modifiers;
        b.vk = vk;
        b.global = row.global ? 1 : 0;
        b.text = row.text;
        entry.bindings.push_back(b);
      }
      // The whole entry is replaced, with its handlers and hot key ids, so loading comes before
      // either is registered.
      entries_[static_cast<uint16_t>(id)] = std::move(entry);
    }
  }
}

ShortcutMgr::Entry* ShortcutMgr::HandlerEntry(const char* caller,
                                              int id,
                                              const shortcut_rel::IShortCutHandler* handler) {
  if (!handler) {
    fw::log::LogWarning("[ShortcutMgr][%s]handler empty, id:%d", caller, id);
    return nullptr;
  }
  auto it = entries_.find(static_cast<uint16_t>(id));
  // The cast keeps the low 16 bits, so 65537 would find shortcut 1; the range check turns such ids
  // away.
  if (id < 0 || id > 0xFFFF || it == entries_.end()) {
    fw::log::LogWarning("[ShortcutMgr][%s]Can't find shortcut, id:%d", caller, id);
    return nullptr;
  }
  return &it->second;
}

void ShortcutMgr::RegisterShortcutHandler(int id,
                                          shortcut_rel::IShortCutHandler* handler,
                                          HWND window) {
  Entry* entry = HandlerEntry("RegisterShortcutHandler", id, handler);
  if (!entry)
    return;
  std::vector<Handler>& list = entry->handlers;
  // A handler is listed once per id, and a repeated call leaves the window of the first one in
  // place. The same handler may still serve several ids.
  if (std::any_of(list.begin(), list.end(),
                  [&](const Handler& h) { return h.handler == handler; })) {
    fw::log::LogWarning("[ShortcutMgr][RegisterShortcutHandler]handler already registered, id:%d",
                        id);
    return;
  }
  list.push_back(Handler{handler, window});
}

void ShortcutMgr::UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* handler) {
  Entry* entry = HandlerEntry("UnRegisterShortcutHandler", id, handler);
  if (!entry)
    return;
  std::vector<Handler>& list = entry->handlers;
  auto h = std::find_if(list.begin(), list.end(),
                        [&](const Handler& x) { return x.handler == handler; });
  if (h == list.end()) {
    fw::log::LogWarning("[ShortcutMgr][UnRegisterShortcutHandler]handler hasn't registered, id:%d",
                        id);
    return;
  }
  list.erase(h);
}

// A handler attached to two ids counts twice.
size_t ShortcutMgr::handler_count() const {
  size_t n = 0;
  for (const auto& [id, entry] : entries_)
    n += entry.handlers.size();
  return n;
}

// The pointer leads into the stored entry, so it must not be kept across another load of the same
// id.
const ShortcutMgr::KeyBinding* ShortcutMgr::Binding(int id, size_t index) const {
  auto it = entries_.find(static_cast<uint16_t>(id));
  if (it == entries_.end() || index >= it->second.bindings.size())
    return nullptr;
  return &it->second.bindings[index];
}

void ShortcutMgr::Dispatch(const MSG& msg) {
  if (!window_ || !::IsWindow(window_))
    return;
  const UINT m = msg.message;
  if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP && m != WM_HOTKEY)
    return;
  uint32_t modifiers = 0;
  uint32_t vk = 0;
  bool key_up = true;
  uint32_t global = 0;
  // For WM_HOTKEY the low word of lParam holds the modifiers and the high word the key. It has no
  // separate release message, so it is delivered with key_up true.
  if (m == WM_HOTKEY) {
    modifiers = LOWORD(msg.lParam);
    vk = HIWORD(msg.lParam);
    global = 1;
  } else {
    vk = static_cast<uint32_t>(msg.wParam);
    key_up = m == WM_KEYUP || m == WM_SYSKEYUP;
    if (m == WM_KEYDOWN && vk == VK_CONTROL) {
      ctrl_down_ = true;
    } else if (m == WM_KEYUP && vk == VK_CONTROL) {
      ctrl_down_ = false;
      // Marks last_ctrl_up_ as valid; the time test below does not use that value before a first
      // release has set it.
      ctrl_released_ = true;
      // Once Ctrl is up, modifiers_() no longer reports it, and the Insert release would look like
      // a plain Insert. This time lets the check below swallow it when it follows within
      // kCtrlInsertMs.
      last_ctrl_up_ = clock_();
    }
    modifiers = modifiers_();
    // Ctrl+Insert (copy) must not act as Insert when Ctrl goes up first.
    if (key_up && vk == VK_INSERT &&
        (ctrl_down_ || (ctrl_released_ && clock_() - last_ctrl_up_ < kCtrlInsertMs)))
      return;
  }
  for (auto& [id, entry] : entries_) {
    for (const KeyBinding& b : entry.bindings) {
      // The modifiers have to match exactly: Ctrl+Shift with key 65 does not trigger shortcut 20.
      // The global flag keeps a hot key's binding from also answering ordinary key messages of the
      // same combination.
      if (b.global == global && b.modifiers == modifiers && b.vk == vk) {
        const KeyBinding copy = b;  // handlers may reload the table
        Deliver(id, entry, copy, key_up, msg.hwnd);
        // Ends the search within this id, so it hears a message once at most. The outer loop goes
        // on, since key 27 belongs to both 2 and 19.
        break;
      }
    }
  }
}

// Asks the handlers from the last registered to the first, and one that returns false ends the
// round. With A registered before B, B comes first and can keep the key from A.
void ShortcutMgr::Deliver(int id, Entry& entry, const KeyBinding& b, bool key_up, HWND target) {
  const shortcut_rel::ShortCutKey key{b.vk, (b.modifiers & kCtrl) != 0, (b.modifiers & kShift) != 0,
                                      (b.modifiers & kAlt) != 0};
  // A copy: handlers may register or unregister while they run.
  const std::vector<Handler> handlers = entry.handlers;
  for (auto h = handlers.rbegin(); h != handlers.rend(); ++h) {
    // A window-bound shortcut reaches the handlers of the message's own window and those
    // registered without a window.
    if (entry.window_bound && h->window && h->window != target)
      continue;
    if (!h->handler->OnShortCut(id, key_up, key))
      break;
  }
}

// Walks the loaded entries, so LoadShortcut has to come first. The shortcut's own id is tried
// before one made from an atom.
void ShortcutMgr::RegisterGlobalHotKeys(HWND window) {
  window_ = window;
  for (auto& [id, entry] : entries_) {
    for (KeyBinding& b : entry.bindings) {
      if (!b.global)
        continue;
      if (desktop::RegisterHotKey(window, id, b.modifiers, b.vk)) {
        b.hotkey_id = id;
      } else {
        // Read at once, before another call can change it. If the combination is already taken, a
        // different id would not help, so the binding gets 0.
        const DWORD error = desktop::HotKeyLastError();
        b.hotkey_id = error == desktop::kErrorHotkeyAlreadyRegistered
                          ? 0
                          : static_cast<uint32_t>(RegisterHotKeyWithAtom(window, b.modifiers, b));
      }
      if (b.hotkey_id == 0)
        fw::log::LogInfoForce(
            L"[ShortcutMgr][RegisterShortcut]RegisterHotKey failed, rawstring:%s, modifiers:%d, "
            L"vkkey:%d",
            b.text.c_str(), static_cast<int>(b.modifiers), static_cast<int>(b.vk));
      else
        fw::log::LogInfoForce(L"[ShortcutMgr] hot key id %d registered for shortcut %d",
                              static_cast<int>(b.hotkey_id), id);
    }
  }
}

// Tries up to 100 ids made from global atoms, named after the binding's text plus a counter:
// vk_bosskey0 to vk_bosskey99. Returns the id that worked, or 0 when the combination is taken, no
// atom can be made or the tries run out.
int ShortcutMgr::RegisterHotKeyWithAtom(HWND window, uint32_t modifiers, const KeyBinding& b) {
  for (int i = 0; i < 100; ++i) {
    const ATOM atom = desktop::GlobalAddAtom(b.text + sysapi::FormatW(L"%d", i));
    // String atoms start at 0xC000, and a lower value means that none was made. Taking off that
    // base leaves an id below 0x4000, within the range Windows gives to applications.
    if (atom < 0xC000)
      return 0;
    const int id = atom - 0xC000;
    if (desktop::RegisterHotKey(window, id, modifiers, b.vk))
      return id;
    // A failed try owns no hot key, so its atom goes back at once; the atom of a successful one is
    // kept until the destructor.
    desktop::GlobalDeleteAtom(atom);
    if (desktop::HotKeyLastError() == desktop::kErrorHotkeyAlreadyRegistered)
      return 0;
  }
  // Every try failed: no id (the last one tried belongs to no hot key, and
  // its atom was given back).
  return 0;
}
