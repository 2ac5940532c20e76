// ShortcutMgr: the program's 30 keyboard shortcuts (ids 1 to 30) and the
// handlers windows, panels and controls register for them. The UI loop
// hands every message to Dispatch; key messages and WM_HOTKEY that match a
// shortcut's binding go to that shortcut's handlers, the last registered
// first, until one returns false. Two shortcuts are system-wide hot keys
// (the boss key Alt+Z, id 1, and Ctrl+F12, id 30), registered for the main
// window by RegisterGlobalHotKeys.
//
// Threads: UI thread only. Ownership: one process-wide instance, created on
// first use and deleted by DestroyInstance after the main window is gone;
// handlers are not owned and unregister themselves before they go.
#ifndef APP_MAIN_SHORTCUT_MGR_H_
#define APP_MAIN_SHORTCUT_MGR_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/grid/shortcut_handler.h"
#include "platform/winc/types.h"

class ShortcutMgr {
 public:
  // Modifiers as the system's hot keys have them.
  static constexpr uint32_t kAlt = 1;
  static constexpr uint32_t kCtrl = 2;
  static constexpr uint32_t kShift = 4;
  static constexpr uint32_t kWin = 8;
  // An Insert key-up this soon after Ctrl went up is part of Ctrl+Insert.
  static constexpr uint64_t kCtrlInsertMs = 500;

  struct KeyBinding {
    uint32_t modifiers = 0;
    uint32_t vk = 0;
    uint32_t global = 0;     // 1: a system-wide hot key
    uint32_t hotkey_id = 0;  // the id it was registered under; 0 before
    std::wstring text;       // the base name of its atom (the boss key)
  };

  static ShortcutMgr* GetInstance();
  static void DestroyInstance();

  // Builds the entries of |ids| (those of the table; others are skipped),
  // replacing existing ones. The start-up passes 0 to 30.
  void LoadShortcut(const std::vector<int>& ids);
  void LoadShortcut();
  int shortcut_count() const { return static_cast<int>(entries_.size()); }

  // |window| set: for a window-bound shortcut the handler hears only keys
  // aimed at that window. Null handlers, unknown ids and a handler already
  // registered for the id are logged and refused.
  void RegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* handler, HWND window);
  void UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* handler);
  size_t handler_count() const;

  // One message of the UI loop; never consumes it.
  void Dispatch(const MSG& msg);

  // Sets the manager's window and registers every global binding for it,
  // by its own id first and then under an atom; a binding that cannot be
  // registered keeps id 0 (logged).
  void RegisterGlobalHotKeys(HWND window);
  // The atom fallback: names text + "0", "1", … (at most 100); the hot-key
  // id of the first that registers, 0 when the combination is held by
  // another program or every try failed.
  int RegisterHotKeyWithAtom(HWND window, uint32_t modifiers, const KeyBinding& binding);
  void set_window(HWND window) { window_ = window; }
  const KeyBinding* Binding(int id, size_t index = 0) const;

  // Test hooks: the modifiers held now and the millisecond tick count.
  void SetModifierReader(std::function<uint32_t()> reader) { modifiers_ = std::move(reader); }
  void SetClock(std::function<uint64_t()> clock) { clock_ = std::move(clock); }

 private:
  struct Handler {
    shortcut_rel::IShortCutHandler* handler;  // not owned
    HWND window;
  };
  struct Entry {
    bool window_bound = false;
    std::vector<KeyBinding> bindings;
    std::vector<Handler> handlers;
  };
  ShortcutMgr();
  ~ShortcutMgr();
  void Deliver(int id, Entry& entry, const KeyBinding& binding, bool key_up, HWND target);
  // The entry of |id| for a handler call of |caller|; null (logged) for a
  // null handler or an unknown id.
  Entry* HandlerEntry(const char* caller, int id, const shortcut_rel::IShortCutHandler* handler);

  std::map<uint16_t, Entry> entries_;
  HWND window_ = nullptr;
  bool ctrl_down_ = false;
  uint64_t last_ctrl_up_ = 0;
  bool ctrl_released_ = false;
  std::function<uint32_t()> modifiers_;
  std::function<uint64_t()> clock_;
};

#endif  // APP_MAIN_SHORTCUT_MGR_H_
