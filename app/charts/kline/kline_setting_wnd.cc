/*
 * Loads three process-wide settings into a dialog, reads them back on OK and hands them to a
 * settings store. The process-wide values change only after the store has accepted them, so the
 * chart and the user's record stay in step. KLineSettingStore supplies the bound store or a
 * fallback that refuses every write, while the dialog itself uses the store pointer given to its
 * constructor.
 */
#include "app/charts/kline/kline_setting_wnd.h"

#include "app/charts/kline/kline_interaction.h"
#include "base/log.h"
#include "platform/duikit/combo_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/winc/winc.h"

namespace kline {

namespace {

// Outside the program (tests, tools) no user store is bound: the settings
// are not kept.
class UnboundStore : public IKLineSettingStore {
 public:
  bool StoreKLineSettings(int, int, int) override {
    fw::log::LogInfo("KLine_Setting: no user store bound; the settings are not kept.");
    return false;
  }
};

}  // namespace

IKLineSettingStore& UnboundSettingStore() {
  static UnboundStore store;
  return store;
}

namespace {
IKLineSettingStore* g_setting_store = nullptr;
}  // namespace

IKLineSettingStore& KLineSettingStore() {
  return g_setting_store != nullptr ? *g_setting_store : UnboundSettingStore();
}

void SetKLineSettingStore(IKLineSettingStore* store) {
  g_setting_store = store;
}

void KLine_Setting::InitWindow() {
  qjtj = g_nKLineSettingQjtj;
  kxdq = g_nKLineSettingKxdq;
  gpdb = g_nKLineSettingGpdb;
  auto option = [this](const wchar_t* name) {
    return static_cast<DuiLib::COptionUI*>(m_pm.FindControl(name));
  };
  DuiLib::COptionUI* pkzjtj = option(L"op_pkzjtj");
  DuiLib::COptionUI* pktj = option(L"op_pktj");
  DuiLib::COptionUI* qy = option(L"op_kxdq_qy");
  DuiLib::COptionUI* bqy = option(L"op_kxdq_bqy");
  DuiLib::COptionUI* gpdb_bqy = option(L"op_gpdb_bqy");
  DuiLib::COptionUI* gpdb_qy = option(L"op_gpdb_qy");
  auto* combo = static_cast<DuiLib::CComboUI*>(m_pm.FindControl(L"select_condition_combo"));
  // All seven controls are checked before the first is touched, so an incomplete layout is never
  // left half selected; the three members already hold the current values by then.
  if (!pkzjtj || !pktj || !qy || !bqy || !gpdb_bqy || !gpdb_qy || !combo)
    return;
  (qjtj ? pkzjtj : pktj)->Selected(true, false);
  (kxdq ? qy : bqy)->Selected(true, false);
  if (gpdb <= 0) {
    gpdb_bqy->Selected(true, false);
  } else {
    // The combo index is one less than the setting, because 0 is taken by the disabled state: gpdb
    // 3 selects index 2, and ReadControls turns index 2 back into 3.
    combo->SelectItem(gpdb - 1, false, false);
    gpdb_qy->Selected(true, false);
  }
}

void KLine_Setting::ReadControls() {
  auto selected = [this](const wchar_t* name) {
    auto* o = static_cast<DuiLib::COptionUI*>(m_pm.FindControl(name));
    return o != nullptr && o->IsSelected();
  };
  qjtj = selected(L"op_pkzjtj") ? 1 : 0;
  kxdq = selected(L"op_kxdq_qy") ? 1 : 0;
  auto* combo = static_cast<DuiLib::CComboUI*>(m_pm.FindControl(L"select_condition_combo"));
  // The disabled option wins over whatever the combo still shows. With no combo entry selected,
  // DuiLib's index of -1 also gives 0.
  if (selected(L"op_gpdb_bqy") || combo == nullptr)
    gpdb = 0;
  else
    gpdb = combo->GetCurSel() + 1;
}

void KLine_Setting::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == nullptr)
    return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == _T("okbtn")) {
    ReadControls();
    // A null or refusing store leaves the process-wide values as they were, and the dialog closes
    // all the same. The close is posted, so it runs after this handler has returned.
    if (store_ != nullptr && store_->StoreKLineSettings(qjtj, kxdq, gpdb)) {
      g_nKLineSettingQjtj = qjtj;
      g_nKLineSettingKxdq = kxdq;
      g_nKLineSettingGpdb = gpdb;
    }
    ::PostMessage(m_hWnd, WM_CLOSE, 1, 0);
  } else if (name == _T("closebtn")) {
    ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
  }
}

}  // namespace kline
