// KLineUserSettings: the K-line settings of the signed-in user kept in the
// local user store. The settings dialog's OK writes the three values into
// the current user's record (found by the current user id) and into the
// store's current settings, then saves the file at once, so a crash later
// in the run loses nothing; a user without a record keeps nothing. The
// three process-wide values the charts read follow the store's current
// settings when it is installed and after every sign-in.
//
// UI thread only. The application installs one after the user store and
// removes it before the store goes.
#ifndef APP_MAIN_KLINE_USER_SETTINGS_H_
#define APP_MAIN_KLINE_USER_SETTINGS_H_

#include "app/charts/kline/kline_setting_wnd.h"
#include "base/sigslot.h"

class UserDataMgr;

namespace app {

class KLineUserSettings : public kline::IKLineSettingStore,
                          public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // |store| (not owned) outlives this object.
  explicit KLineUserSettings(UserDataMgr* store);
  ~KLineUserSettings() override;
  KLineUserSettings(const KLineUserSettings&) = delete;
  KLineUserSettings& operator=(const KLineUserSettings&) = delete;

  bool StoreKLineSettings(int qjtj, int kxdq, int gpdb) override;
  // Copies the store's current settings into the charts' values.
  void ApplyCurrent();

 private:
  void OnLoginState(int state);
  UserDataMgr* store_;
};

}  // namespace app

#endif  // APP_MAIN_KLINE_USER_SETTINGS_H_
