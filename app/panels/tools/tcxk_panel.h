// MarketHuShenToolTCXKPanel (题材星空, page 75): the day's hot themes as
// stars (CSubjectStarPanelUI) placed by trading time or limit-up count and
// by heat or limit-up count, sized by change or main-force net buy, from
// the theme star chart's data files: the latest file every minute in
// real-time mode (timer 21000), a picked trading day's dated file in
// history mode, read once per day into the day cache. Hovering a star
// shows its heat history (MarketTcxkFloatingFrame), a click makes it the
// current theme, a double click opens the theme's block page; the settings
// pop-up (TcxkSettingFrame) chooses the three axes, remembered per user.
// The help button (tip_btn) shows TcxkTipFrame while the pointer is on it.
//
// Below the chart: the current theme's information bar (name, code, live
// price, change and its rising, falling and unchanged members, from
// CMarketTcxkController), and three views: the theme's stocks
// (GridModelTcxk), the theme's news page (told the theme by "getInit") and
// the overlay of at most 5 chosen themes (tiles of the 11 hottest as
// candidates, a search by code or name, both held to the limit) with the
// stocks common to all of them. The grids' "menu_check_tc" opens the stock's themes.
//
// A dated reply is filed under the day it was asked for; switching modes
// drops the other mode's outstanding request, so a late reply never shows
// in the wrong mode.
//
// UI thread only.
#ifndef APP_PANELS_TOOLS_TCXK_PANEL_H_
#define APP_PANELS_TOOLS_TCXK_PANEL_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/js_dialog_handler_base.h"
#include "app/browser/market_tcxk_controller.h"
#include "app/browser/tcxk_frames.h"
#include "app/browser/theme_star_record.h"
#include "app/duilib_base/panel_base.h"
#include "app/grid/grid_model_hq_base.h"
#include "app/store/block_file_data.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/file_records.h"
#include "base/sigslot.h"
#include "datacenter/market_store_records.h"

class CCefWebUI;
class CCommonGridUI;
class CSearchEditUI;
class CSubjectStarPanelUI;
class GridModelTcxk;
class MarketTcxkFloatingFrame;
class TcxkTipFrame;
struct WebPageState;
namespace data_center::structs {
struct NetStatus;
}
namespace DuiLib {
class CDateTimeExUI;
class CSelfadaptTileLayoutUI;
}  // namespace DuiLib

class MarketHuShenToolTCXKPanel : public duilib_base::PanelBase,
                                  public sigslot::has_slots<sigslot::multi_threaded_local>,
                                  public ITcxkSettingHandle,
                                  public ITcxkHandle {
 public:
  static constexpr int kTimerId = 21000;
  static constexpr int kTimerMs = 60000;
  // Chosen themes of the overlay; candidates shown from the hottest.
  static constexpr size_t kMaxChosen = 5;
  static constexpr size_t kTopThemes = 11;
  // The news page's script with the theme's security id.
  static constexpr const char* kNewsScript = "getInit(%d)";
  using Theme = std::pair<std::wstring, std::wstring>;  // Code, name.

  explicit MarketHuShenToolTCXKPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolTCXKPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  void RequestLatestChartFile();
  void RequestDatedChartFile();
  void OnChartFileRsp(int ok, const data_wapi_signal::HttpRequestFileCDNFirstRsp& rsp);
  void OnTradeDatesRsp(int ok, const data_wapi_signal::GetDayListRsp& rsp);
  // Real-time (true) or history mode, as the two options choose them.
  void SetRealTime(bool on);
  // History mode: shows |day| from the cache or asks for its file.
  void ShowDateData(int32_t day);
  // The picked day as yyyymmdd; 0 without a date control or a date.
  int32_t GetPickerDate() const;
  // The last 15 trading days for the floating frame, when that many are
  // known; otherwise the days kept so far stay.
  void TakeRecentTradeDays();
  void OnNetStatusChangedCallback(const data_center::structs::NetStatus& status);
  void ShowChartRecords();
  void OnTcxkSettingChanged(const TcxkSettings& settings) override;
  void ApplySettings();

  // The lower part.
  // A star click: |code| becomes the current theme.
  void SelectTheme(const std::string& code);
  void OnCurrentThemeChanged();
  void RefreshThemeStocks();
  void RefreshThemeInfo();
  void RefreshThemeTiles();
  void RefreshOverlayGrid();
  void OnAddThemeIcon(const std::wstring& code);
  void OnChosenThemeIcon(const std::wstring& code);
  void OnSearchThemeClick(DuiLib::TNotifyUI& msg);
  void SetNewsPageTheme();
  void ShowStockThemes(int32_t security_id);
  // ITcxkHandle
  void OnThemeQuote(const data_center::StockHqRecord& record) override;
  bool IsPanelVisible() override;
  void OnMainWindowEvent(int state, HWND window);

  const TcxkSettings& settings() const { return settings_; }
  const std::string& current_theme_name() const { return theme_name_; }
  const std::vector<Theme>& top_themes() const { return top_themes_; }
  std::vector<Theme> ChosenThemes() const;
  std::vector<Theme> CandidateThemes() const;
  GridModelTcxk* StocksModel() const;
  GridModelTcxk* OverlayModel() const;
  CMarketTcxkController* controller() const { return controller_.get(); }
  CCefWebUI* news_page() const { return news_; }
  // The stock-theme pop-up the grids' menu opens (modal; tests replace it).
  using ThemesPopup = std::function<void(HWND, int16_t, const std::string&, const std::string&)>;
  void set_themes_popup(ThemesPopup popup) { themes_popup_ = std::move(popup); }
  // The modal settings pop-up (parent, scale percentage, settings,
  // handler); tests replace it.
  using SettingsOpener = std::function<void(HWND, int, const TcxkSettings&, ITcxkSettingHandle*)>;
  void set_settings_opener(SettingsOpener opener) { settings_opener_ = std::move(opener); }
  void OnSettingButtonClick(DuiLib::TNotifyUI& msg);

  bool real_time() const { return real_time_; }
  int32_t current_day() const { return current_day_; }
  int64_t latest_request_id() const { return latest_id_; }
  const std::map<int64_t, int32_t>& dated_requests() const { return dated_ids_; }
  const std::map<int32_t, std::vector<ThemeStarRecord>>& day_cache() const { return day_cache_; }
  const std::vector<ThemeStarRecord>& shown() const { return shown_; }
  const std::string& current_theme() const { return theme_code_; }
  int StarPage() const;
  CSubjectStarPanelUI* chart() const { return chart_; }
  const std::vector<int32_t>& recent_trade_days() const { return recent_days_; }
  TcxkTipFrame* tip_frame() const { return tip_.get(); }
  MarketTcxkFloatingFrame* floating_frame() const { return floating_.get(); }

 private:
  void InitControls();
  void SelectPages(int page);
  bool Load(const std::wstring& file_name, std::vector<ThemeStarRecord>* out) const;
  bool OnStarNotify(void* param);
  bool OnPanelNotify(void* param);
  // The help button: the tip frame while the pointer is on it.
  bool OnTipButtonEvent(void* param);
  void ShowTipFrame();
  void ShowFloatingFrame(const ThemeStarRecord& star, POINT at);
  void OpenThemeDetail(const std::wstring& code);
  void OnOptionSelectChanged(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  void OnDateChanged(DuiLib::TNotifyUI& msg);
  void InitLowerPart();
  void InitNewsPage();
  bool OnTileNotify(void* param);
  // True, after the limit's message, when 5 themes are chosen.
  bool ChosenFull();
  // The stocks of a theme (members the store knows; GBK texts).
  std::vector<QuoteRow> ThemeStocks(const std::string& code) const;
  void SetLabel(const wchar_t* name, const std::wstring& text, const wchar_t* color);
  static void OnNewsLoadEnd(const std::wstring& url, WebPageState* state, void* user);
  static void OnNewsLoadError(const std::wstring& url, WebPageState* state, void* user);

  CSubjectStarPanelUI* chart_ = nullptr;
  DuiLib::CDateTimeExUI* date_ = nullptr;
  DuiLib::CControlUI* date_layout_ = nullptr;
  std::unique_ptr<MarketTcxkFloatingFrame> floating_;
  DuiLib::CControlUI* tip_button_ = nullptr;
  std::unique_ptr<TcxkTipFrame> tip_;
  std::vector<int32_t> recent_days_;
  std::string theme_code_;
  std::string theme_name_;
  int64_t latest_id_ = 0;
  // Outstanding dated requests: id → the day asked for.
  std::map<int64_t, int32_t> dated_ids_;
  int64_t dates_request_id_ = 0;
  std::vector<ThemeStarRecord> shown_;
  std::map<int32_t, std::vector<ThemeStarRecord>> day_cache_;
  bool first_load_ = true;
  bool real_time_ = true;
  TcxkSettings settings_;
  int32_t current_day_ = 0;
  RECT logged_star_{0, 0, 0, 0};

  std::unique_ptr<CMarketTcxkController> controller_;
  CCommonGridUI* stocks_grid_ = nullptr;   // grid_cfg
  CCommonGridUI* overlay_grid_ = nullptr;  // grid_rddj
  CCefWebUI* news_ = nullptr;              // zx_web
  CSearchEditUI* search_ = nullptr;        // rddj_search_edit
  DuiLib::CSelfadaptTileLayoutUI* candidates_ = nullptr;
  DuiLib::CSelfadaptTileLayoutUI* chosen_ = nullptr;
  std::vector<Theme> top_themes_;
  // Every block of the searched categories (GBK code, GBK name).
  std::vector<data_center::BlockItem> search_themes_;
  // The news page's "open.web" commands.
  CJsDialogHandlerBase page_commands_;
  bool page_registered_ = false;
  ThemesPopup themes_popup_;
  SettingsOpener settings_opener_;
  std::string quoted_code_;  // The theme whose first quote was logged.
  bool lower_rects_due_ = true;

  DUI_DECLARE_MESSAGE_MAP()
};

#endif  // APP_PANELS_TOOLS_TCXK_PANEL_H_
