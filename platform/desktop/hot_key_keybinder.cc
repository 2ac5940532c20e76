// The display's hot-key backend: keybinder-3.0 grabs accelerators on the X11
// root window. A combination another client grabbed fails the bind; a
// session without X11 (Wayland) offers no grab at all.
#include <gdk/gdk.h>
#include <keybinder.h>

#include <map>
#include <memory>
#include <string>

#include "platform/desktop/hot_key.h"

namespace desktop {
namespace {

class KeybinderBackend : public HotKeyBackend {
 public:
  bool Grab(const std::string& accelerator, std::function<void()> pressed, DWORD* error) override {
    if (pressed_.count(accelerator)) {
      *error = kErrorHotkeyAlreadyRegistered;
      return false;
    }
    auto slot = std::make_unique<std::function<void()>>(std::move(pressed));
    if (!keybinder_bind(accelerator.c_str(), &KeybinderBackend::OnKey, slot.get())) {
      // keybinder reports a refused grab (BadAccess: held by another
      // client) as a failed bind.
      *error = kErrorHotkeyAlreadyRegistered;
      return false;
    }
    pressed_[accelerator] = std::move(slot);
    return true;
  }
  void Ungrab(const std::string& accelerator) override {
    auto it = pressed_.find(accelerator);
    if (it == pressed_.end())
      return;
    keybinder_unbind(accelerator.c_str(), &KeybinderBackend::OnKey);
    pressed_.erase(it);
  }

 private:
  static void OnKey(const char*, void* user_data) {
    (*static_cast<std::function<void()>*>(user_data))();
  }
  std::map<std::string, std::unique_ptr<std::function<void()>>> pressed_;
};

}  // namespace

std::unique_ptr<HotKeyBackend> MakeDisplayHotKeyBackend() {
  if (gdk_display_get_default() == nullptr)
    return nullptr;
  static bool initialised = false;
  if (!initialised) {
    keybinder_init();
    initialised = true;
  }
  if (!keybinder_supported())
    return nullptr;
  return std::make_unique<KeybinderBackend>();
}

}  // namespace desktop
