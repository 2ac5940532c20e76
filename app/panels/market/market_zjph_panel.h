// 资金排行 (MarketHushenHangqingZJPHPanel, page 12): for one trading day
// chosen in the date control, the stocks main-force money bought most over
// 1, 3 and 5 days, side by side in three grids (GridModelZJPH, rank order,
// live latest price and change). The rankings come from the day's ranking
// file, downloaded once (CDN first, then the source) into the application
// data folder and parsed into a per-date cache. A local copy is kept only
// when it has a header and a valid record; a cut or error page is deleted
// and fetched again. When the first day's download fails the calendar falls
// back to the trading day before it.
//
// The page reports its stay ("zjph") through TimerPanelBase. F1 is taken
// (and dropped) only while the page is shown.
//
// UI thread only. The layout owns the controls, each grid its model.
#ifndef APP_PANELS_MARKET_MARKET_ZJPH_PANEL_H_
#define APP_PANELS_MARKET_MARKET_ZJPH_PANEL_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "app/duilib_base/panel_base.h"
#include "app/grid/shortcut_handler.h"
#include "app/panels/market/grid_model_zj.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/file_records.h"
#include "app/webapi/web_rules.h"

class CCommonGridUI;
namespace DuiLib {
class CDateTimeExUI;
class CTabLayoutUI;
}  // namespace DuiLib

class MarketHushenHangqingZJPHPanel : public duilib_base::TimerPanelBase,
                                      public shortcut_rel::IShortCutHandler {
 public:
  static constexpr int kShortcutF1 = 4;

  explicit MarketHushenHangqingZJPHPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHushenHangqingZJPHPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool OnShortCut(int id, bool keyUp, const shortcut_rel::ShortCutKey& key) override;

  void OnFileRsp(int ok, const data_wapi_signal::HttpRequestFileCDNFirstRsp& rsp);
  void OnDateChanged();
  void RequestRankingFile();
  // "zjph_btn_jump2detail": asks for the page's explanation link; its
  // answer opens only an http or https link in the browser.
  void OnExplainClick();
  void OnExplainRsp(int ok, const data_wapi_signal::GetFunctionExplainInfoRsp& rsp);
  // How the browser is started (tests record it).
  void set_browser_spawn(mainpanel::SpawnFn spawn) { spawn_ = std::move(spawn); }

  // The local copy of a day's ranking file.
  static std::wstring LocalFile(int32_t date);

  int32_t current_date() const { return date_; }
  int64_t download_id() const { return downloadId_; }
  int64_t explain_id() const { return explainId_; }
  bool first_load() const { return firstLoad_; }
  bool f1_registered() const { return f1Registered_; }
  const std::map<int32_t, market::ZjphDayRanking>& cache() const { return cache_; }
  CCommonGridUI* grid(int index) const { return grids_[index]; }
  DuiLib::CTabLayoutUI* tab() const { return tab_; }
  DuiLib::CDateTimeExUI* date_control() const { return dateControl_; }

 private:
  void Init();
  void LoadInitialDate();
  // Reads the local file of the current date into the cache; false (the
  // file deleted) when it is missing, cut or not a ranking file.
  bool ParseRankingFile();
  void ShowDate();
  void SelectTab(int page);
  void EnableDate(bool enabled);
  bool OnSelfNotify(void* param);
  bool OnControlNotify(void* param);
  bool OnGridNotify(void* param);
  void SetF1(bool take);

  DuiLib::CTabLayoutUI* tab_ = nullptr;                    // Owned by the layout.
  CCommonGridUI* grids_[3] = {nullptr, nullptr, nullptr};  // Owned by the layout.
  DuiLib::CDateTimeExUI* dateControl_ = nullptr;           // Owned by the layout.
  int32_t date_ = 0;
  std::map<int32_t, market::ZjphDayRanking> cache_;
  int64_t downloadId_ = 0;
  int64_t explainId_ = 0;
  mainpanel::SpawnFn spawn_;
  bool firstLoad_ = false;
  bool f1Registered_ = false;
};

#endif  // APP_PANELS_MARKET_MARKET_ZJPH_PANEL_H_
