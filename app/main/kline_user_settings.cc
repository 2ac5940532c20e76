#include "app/main/kline_user_settings.h"

#include "app/charts/kline/kline_interaction.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/login/user_data_mgr.h"
#include "base/log.h"

namespace app {

KLineUserSettings::KLineUserSettings(UserDataMgr* store) : store_(store) {
  kline::SetKLineSettingStore(this);
  LoginStateSignal().connect(this, &KLineUserSettings::OnLoginState);
  ApplyCurrent();
}

KLineUserSettings::~KLineUserSettings() {
  LoginStateSignal().disconnect(this);
  kline::SetKLineSettingStore(nullptr);
}

bool KLineUserSettings::StoreKLineSettings(int qjtj, int kxdq, int gpdb) {
  UserItem* item = store_ != nullptr ? store_->FindUserItem(store_->currentUserId) : nullptr;
  if (item == nullptr) {
    fw::log::LogInfo(
        "KLineUserSettings: the current user has no record; the settings are not kept.");
    return false;
  }
  item->kline_setting_qjtj = qjtj;
  item->kline_setting_kxdq = kxdq;
  item->kline_setting_gpdb = gpdb;
  store_->current.kline_setting_qjtj = qjtj;
  store_->current.kline_setting_kxdq = kxdq;
  store_->current.kline_setting_gpdb = gpdb;
  if (!store_->SaveUserData())
    fw::log::LogWarning("KLineUserSettings: the user store could not be written.");
  return true;
}

void KLineUserSettings::ApplyCurrent() {
  if (store_ == nullptr)
    return;
  kline::g_nKLineSettingQjtj = store_->current.kline_setting_qjtj;
  kline::g_nKLineSettingKxdq = store_->current.kline_setting_kxdq;
  kline::g_nKLineSettingGpdb = store_->current.kline_setting_gpdb;
}

void KLineUserSettings::OnLoginState(int) {
  ApplyCurrent();
}

}  // namespace app
