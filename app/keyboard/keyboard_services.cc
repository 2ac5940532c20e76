/*
 * Routes the wizard's account, login and watchlist requests through one replaceable object; each
 * default method forwards to a singleton, except the login signal, which is kept here.
 */
#include "app/keyboard/keyboard_services.h"

#include "app/zxg/zxg_mgr_center.h"
#include "qnet/signed_in_user.h"

namespace keyboard {

namespace {

IKeyboardServices* g_bound = nullptr;  // UI thread only.

}  // namespace

std::wstring IKeyboardServices::CurrentAccountName() {
  return SignedInUser::GetInstance()->CurrentAccountName();
}

// The signal is created at the first call and never deleted, so slots can still disconnect from it
// while the program exits.
LoginStatusSignal& IKeyboardServices::UserLoginStatus() {
  static LoginStatusSignal* signal = new LoginStatusSignal();
  return *signal;
}

int IKeyboardServices::IsInZxg(int16_t market, const std::wstring& code, int group) {
  return ZxgMgrCenter::GetInstance()->IsInZxg(market, code, group);
}

int IKeyboardServices::AddToZxg(int16_t market, const std::wstring& code, int group) {
  return ZxgMgrCenter::GetInstance()->AddToZxg(market, code, group, true);
}

int IKeyboardServices::DelFromZxg(int16_t market, const std::wstring& code, int group) {
  return ZxgMgrCenter::GetInstance()->DelFromZxg(market, code, group);
}

void SetKeyboardServices(IKeyboardServices* services) {
  g_bound = services;
}

// The binding is read at each call, so a reference kept across SetKeyboardServices still names the
// earlier object.
IKeyboardServices& KeyboardServices() {
  static IKeyboardServices* defaults = new IKeyboardServices();
  return g_bound ? *g_bound : *defaults;
}

LoginStatusSignal& GetUserLoginStatusSignal() {
  return KeyboardServices().UserLoginStatus();
}

}  // namespace keyboard
