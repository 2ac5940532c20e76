// What the keyboard wizard needs of its neighbours: the market store's
// key-search lists and code lookup, the block data's kinds, the signed-in
// account, the login-state signal and the watchlist. The defaults serve the
// store, the block data, the local user store (SignedInUser) and the
// watchlist centre (ZxgMgrCenter) directly. The program binds the
// login-state signal (SetKeyboardServices); tests bind recorders.
//
// UI thread only. The bound services are not owned and outlive every
// window and model of this module.
#ifndef APP_KEYBOARD_KEYBOARD_SERVICES_H_
#define APP_KEYBOARD_KEYBOARD_SERVICES_H_

#include <cstdint>
#include <string>

#include "base/sigslot.h"
#include "datacenter/market_store_records.h"

namespace keyboard {

// (login kind): 5 signed in with an account, 7 as the guest.
using LoginStatusSignal = sigslot::signal1<int, sigslot::multi_threaded_local>;

// The watchlist's result code of a failed add or removal (0: done).
inline constexpr int kZxgFailed = 2;

class IKeyboardServices {
 public:
  virtual ~IKeyboardServices() = default;
  // The market store.
  virtual bool IsInKeySearchList(int16_t market, const std::string& gbk_code);
  virtual bool GetMarketCodeInfo(int16_t market,
                                 const std::string& gbk_code,
                                 data_center::KeySearchStockInfo* info);
  // BlockFileData::GetBlockType of a block code.
  virtual int GetBlockType(const std::string& gbk_code);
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
