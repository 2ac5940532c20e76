// What the keyboard wizard needs of its neighbours besides the market store
// (its key-search lists, code look-up and block kinds come through the quote
// access, app/quote_access/quote_access.h): the signed-in account, the
// login-state signal and the watchlist. The defaults serve the local user
// store (SignedInUser) and the watchlist centre (ZxgMgrCenter) directly. The program binds the
// login-state signal (SetKeyboardServices); tests bind recorders.
//
// UI thread only. The bound services are not owned and outlive every
// window and model of this module.
#ifndef APP_KEYBOARD_KEYBOARD_SERVICES_H_
#define APP_KEYBOARD_KEYBOARD_SERVICES_H_

#include <cstdint>
#include <string>

#include "base/sigslot.h"

namespace keyboard {

// (login kind): 5 signed in with an account, 7 as the guest.
using LoginStatusSignal = sigslot::signal1<int, sigslot::multi_threaded_local>;

// The watchlist's result code of a failed add or removal (0: done).
inline constexpr int kZxgFailed = 2;

class IKeyboardServices {
 public:
  virtual ~IKeyboardServices() = default;
  // The name of the signed-in account (the guest's after a guest sign-in).
  virtual std::wstring CurrentAccountName();
  // Emitted on the UI thread after every sign-in.
  virtual LoginStatusSignal& UserLoginStatus();
  // The watchlist: non-zero when the security is in group |group| (-1 any
  // group); an add to |group| (-2 the current group) and a removal from
  // |group| (0 every group) return the watchlist's result code.
  virtual int IsInZxg(int16_t market, const std::wstring& code, int group);
  virtual int AddToZxg(int16_t market, const std::wstring& code, int group);
  virtual int DelFromZxg(int16_t market, const std::wstring& code, int group);
};

// Binds the services (null restores the defaults).
void SetKeyboardServices(IKeyboardServices* services);
IKeyboardServices& KeyboardServices();
// The login-state signal of the bound services.
LoginStatusSignal& GetUserLoginStatusSignal();

}  // namespace keyboard

#endif  // APP_KEYBOARD_KEYBOARD_SERVICES_H_
