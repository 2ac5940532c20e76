// KLine_Setting: the K-line settings dialog with the three per-user values
// the chart reads: qjtj (the long interval statistics layout), kxdq (a click
// sets the comparison base of a day chart with overlays) and gpdb (what ends
// an interval selection: 0 the statistics, n > 0 the stock comparison of
// kind n - 1). OK stores them in the signed-in user's record and in the
// process-wide values; a user the store does not know keeps nothing.
//
// UI thread only. Run modal by its creator, which deletes it.
#ifndef APP_CHARTS_KLINE_KLINE_SETTING_WND_H_
#define APP_CHARTS_KLINE_KLINE_SETTING_WND_H_

#include "app/duilib_base/frame_base.h"

namespace kline {

// The signed-in user's record in the local user store.
class IKLineSettingStore {
 public:
  virtual ~IKLineSettingStore() = default;
  // False when the current user has no record: nothing is stored.
  virtual bool StoreKLineSettings(int qjtj, int kxdq, int gpdb) = 0;
};
// The store while the program has bound none (tests, tools): logs that no
// user store is bound and keeps nothing.
IKLineSettingStore& UnboundSettingStore();
// The store the settings dialog writes to: the one the application set
// (SetKLineSettingStore, UI thread; null restores the unbound one), else
// the unbound one.
IKLineSettingStore& KLineSettingStore();
void SetKLineSettingStore(IKLineSettingStore* store);

class KLine_Setting : public duilib_base::FrameBase {
 public:
  static constexpr int kWidth = 532;
  static constexpr int kHeight = 258;

  explicit KLine_Setting(IKLineSettingStore* store) : store_(store) {}
  ~KLine_Setting() override = default;

  int qjtj = 0;
  int kxdq = 0;
  int gpdb = 0;

  // Selects the controls by the process-wide values (nothing when one of
  // the seven controls is missing).
  void InitWindow() override;
  // Reads the three values back from the controls.
  void ReadControls();

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("frame_layout\\kline\\kline_setting.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("KLine_Setting"); }
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  IKLineSettingStore* store_;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_SETTING_WND_H_
