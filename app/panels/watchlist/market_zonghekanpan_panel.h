// MarketZongHeKanPanPanel: the comprehensive board (全景, page 35). Around
// the whole watchlist's grid it shows two index time-sharing charts with
// their index switches, a K-line chart of the grid's current stock, one
// bar chart (the market's rise/fall distribution or the two markets'
// turnover of the last two months), three live ranking lists (sector
// blocks, Shanghai, Shenzhen) and the current stock's order book and
// ticks. Its data comes from MarketZonghekanpanController, the grid model
// and the data center's trading-day and K-line answers.
//
// Only the board's own day-bar requests enter its day maps: another
// chart's K-line answer for the same index is not its business.
//
// UI thread only. The grid owns the model; the kit tree owns the controls.
#ifndef APP_PANELS_WATCHLIST_MARKET_ZONGHEKANPAN_PANEL_H_
#define APP_PANELS_WATCHLIST_MARKET_ZONGHEKANPAN_PANEL_H_

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/charts/base_line.h"
#include "app/charts/kline/kline_types.h"
#include "app/controls/bar_chart_ui.h"
#include "app/duilib_base/panel_base.h"
#include "app/panels/watchlist/market_zonghekanpan_controller.h"
#include "app/panels/watchlist/zixuangu_data_model.h"
#include "base/sigslot.h"

class CGridCtrlUI;
namespace kline {
class CKLineChartPanelUI;
}
namespace DuiLib {
class CListUI;
}
namespace global {
class IPageTagHandler;
}

// An amount with its unit: 亿 from 10^8, 万 from 10^4, two decimals below
// 100 of the unit, whole numbers above; trailing zeros stay.
std::wstring FormatInt64AmountWithUnit(int64_t value);

class MarketZongHeKanPanPanel : public duilib_base::PanelBase,
                                public sigslot::has_slots<sigslot::multi_threaded_local>,
                                public IChartInfoChangedInterface,
                                public ZiXuanGuDataModel::IModalForPanelHanlder,
                                public IZxgPanelHanlder,
                                public IHqZhkpHanlder {
 public:
  static constexpr const wchar_t* kLayout = L"panel_layout\\market_zonghekanpan_panel.xml";
  static constexpr UINT_PTR kFlashTimer = 12331;
  static constexpr DWORD kFlashDown = 0xff132d15;
  static constexpr DWORD kFlashUp = 0xff390b08;
  static constexpr DWORD kFlashNone = 0xff1d202c;
  // (title, body) of a warning box (tests replace it).
  using Prompt = std::function<void(const std::wstring&, const std::wstring&)>;
  // Sends the board's day-bar request; true with its id in |*id|.
  using KLineSender = std::function<bool(const data_center::structs::RegKLine_req&, int32_t* id)>;

  explicit MarketZongHeKanPanPanel(DuiLib::CPaintManagerUI* pm);
  MarketZongHeKanPanPanel(DuiLib::CPaintManagerUI* pm,
                          std::unique_ptr<MarketZonghekanpanController> controller);
  ~MarketZongHeKanPanPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

  void SetPrompt(Prompt p) { prompt_ = std::move(p); }
  void SetKLineSender(KLineSender s) { kline_sender_ = std::move(s); }
  // The folder of the day-bar cache ("kline" under the work folder).
  void SetDayCacheFolder(std::wstring app_data) { cache_app_data_ = std::move(app_data); }

  // ---- IHqZhkpHanlder ----
  void OnRiseFallCountQuote(const data_center::StockHqRecord& quote) override;
  void OnRiseFallDistributionQuote(const data_center::StockHqRecord& quote) override;
  void OnBlockRank(const std::vector<data_center::structs::ZhRankItem>& items) override;
  void OnShanghaiRank(const std::vector<data_center::structs::ZhRankItem>& items) override;
  void OnShenzhenRank(const std::vector<data_center::structs::ZhRankItem>& items) override;
  void OnIndexQuote(const data_center::StockHqRecord& quote) override;
  // ---- IZxgPanelHanlder ----
  void OnCurrentStockQuote(const data_center::StockHqRecord& quote) override;
  void OnCurrentStockTicks(const std::vector<data_center::structs::TickRecord>& ticks,
                           bool flag) override;
  void OnGroupEmpty(bool empty) override;
  // ---- IChartInfoChangedInterface ----
  void OnChartPageTurn(int direction) override;
  void OnChartPeriodChanged(int period);
  // Page Up/Down reached "kchart": the grid pages forward (true) or back.
  void OnChartPageRequest(bool next);
  // ---- IModalForPanelHanlder ----
  void OnCurrStockChanged(short market, const std::wstring& code) override;
  HWND GetOwnerHwnd() override;

  // ---- Bar charts ----
  // The distribution of the 888002 counts and the 888201 pairs; the
  // y maximum follows |*stored_max| (kept when it still fits).
  static BarChartData BuildDistribution(const data_center::StockStatBlock& counts,
                                        const data_center::StockStatBlock& pairs,
                                        double* stored_max);
  struct TurnoverLabels {
    std::wstring today_date;
    std::wstring today_amount;
    int days_over = 0;
  };
  // The two markets' turnover per day of the last 61 calendar days up to
  // |today| (local midnight of the clock), the trade date |trade_date|
  // (yyyymmdd) marked.
  static BarChartData BuildTurnover(const kline::BarMap& sh,
                                    const kline::BarMap& sz,
                                    std::time_t today,
                                    int trade_date,
                                    double* stored_max,
                                    TurnoverLabels* labels);
  void DrawRiseFallDistribution();
  void DrawMarketTurnover();
  void OnZdfClick();
  void OnSclnClick();
  void KLineSyncResponse(const data_center::structs::RegKLine_ans& ans,
                         const data_center::structs::RegKLine_req& req,
                         const data_center::structs::ResultMsg& msg);

  // ---- Rankings ----
  // A ranking layout (|param|) rebuilt its item rows: they are filled
  // again from the list it showed last.
  bool OnRankLayoutRowsChanged(void* param);
  // "+%0.2f%%" above 0, else "%0.2f%%".
  static std::wstring RankValueText(double value);
  // The flash of a value text that changed from |old_text|; 0 for none.
  static DWORD FlashColour(const std::wstring& old_text, const std::wstring& new_text);

  // ---- Ticks ----
  // Writes |tick| into a tick row: its time, its price coloured against
  // the previous close, its volume ("---" when negative) coloured by side.
  void FillTickItem(DuiLib::CContainerUI* item, const data_center::structs::TickRecord& tick) const;
  // The tick list's container changed its height: the list shows as many
  // of the latest ticks as now fit.
  bool OnTickContainerRowsChanged(void* param);
  // "明细": a stock shown by "kchart" opens on its tick details with the
  // grid's rows to step through; any other security opens as usual.
  void OnTickDetailClick();

  // ---- Buttons ----
  // "klinemore": the security of "kchart" opens with the grid's rows.
  void OnKLineMoreClick();
  // "bt_bk_detail": the main panel's block page.
  void OnBlockDetailClick();
  // "mineMonitorBtn": the main panel's watchlist page.
  void OnMineMonitorClick();
  // "bt_add_zxg": the main window opens its keyboard wizard.
  void OnAddZxgClick();

  // ---- Menu commands ("gridlist_menu") ----
  bool OnMenuCommand(const std::wstring& command,
                     int tag,
                     const std::vector<HQRowIndex>& rows,
                     int16_t market,
                     const std::wstring& code);
  void SetMenuStock(int16_t market, const std::wstring& code);

  // ---- Activity ----
  void OnVisibleChanged(bool visible);
  void OnMainWndShowStateChanged(int state, HWND hwnd);
  void OnTradeDayInfo(const data_center::structs::RegCPTMin_ans& ans,
                      const data_center::structs::RegCPTMin_req& req,
                      const data_center::structs::ResultMsg& msg);

  // ---- State (tests) ----
  MarketZonghekanpanController* controller() const { return controller_.get(); }
  CBarChartUI* bar_chart() const { return barchart_; }
  const kline::BarMap& sh_days() const { return sh_days_; }
  const kline::BarMap& sz_days() const { return sz_days_; }
  int menu_group() const { return menu_group_; }
  std::wstring RankText(const wchar_t* layout, int item, const wchar_t* part) const;
  DWORD RankBackground(const wchar_t* layout, int item) const;
  bool flash_timer_on() const { return flash_timer_on_; }
  ZiXuanGuDataModel* model() const { return model_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()
  void OnClick(DuiLib::TNotifyUI& msg);
  // The K-line period option named by the sender (any case) sets the
  // period of "kchart"; other names are ignored.
  void OnPeriodSelectChanged(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);

 private:
  // The main panel that serves the board's window; null without one.
  global::IPageTagHandler* GetMainPanelHandleOf();
  bool OnNotifyThis(void* param);
  void OnZxgPlateUpdate(int& code, int& detail, int& group);
  bool OnNotifyGrid(void* param);
  bool OnRankItemNotify(void* param);
  void OnIndexOptionClick(const std::wstring& name);
  void FillRank(const wchar_t* layout, const std::vector<data_center::structs::ZhRankItem>& items);
  void ResetRanks();
  void ResetFlash();
  void ClearBookAndTicks();
  void FillBookRow(int row, double price, int64_t volume);
  void FillTickList();
  void SubscribeIndexQuotes(bool on);
  void LoadDayBars();
  void StartAll(bool focus);
  void StopAll();
  bool SclnSelected() const;
  void ShowGridMenu(int16_t market,
                    const std::string& code,
                    const std::string& name,
                    int x,
                    int y,
                    const std::vector<HQRowIndex>& selected);
  void OpenStockDetail(int16_t market,
                       const std::string& gbk_code,
                       const std::vector<StockKey>& list);
  void SendSelf(const wchar_t* type, WPARAM w = 0, LPARAM l = 0);
  std::vector<StockKey> GridRows() const;

  std::unique_ptr<MarketZonghekanpanController> controller_;
  bool shown_ = false;
  int16_t book_market_ = -1;
  std::wstring book_code_;
  int16_t book_decimals_ = 2;
  double pre_close_ = 0;
  DuiLib::CControlUI* scln_option_ = nullptr;
  kline::BarMap sh_days_;
  kline::BarMap sz_days_;
  std::set<int32_t> own_kline_ids_;
  ZiXuanGuDataModel* model_ = nullptr;  // Owned by the grid.
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CControlUI* no_data_ = nullptr;
  DuiLib::CControlUI* normal_ = nullptr;
  kline::CKLineChartPanelUI* index1_ = nullptr;
  kline::CKLineChartPanelUI* index2_ = nullptr;
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  CBarChartUI* barchart_ = nullptr;
  double bar_max_ = 0;
  DuiLib::CControlUI* book_labels_[4][5] = {};
  DuiLib::CListUI* tick_list_ = nullptr;
  std::vector<data_center::structs::TickRecord> tick_copy_;
  int16_t menu_market_ = -1;
  std::wstring menu_code_;
  int menu_group_ = 0;
  int trade_date_ = 0;
  bool has_trade_date_ = false;
  data_center::StockStatBlock count_block_;
  data_center::StockStatBlock dist_block_;
  std::vector<data_center::structs::ZhRankItem> block_rank_, sz_rank_, sh_rank_;
  bool flash_timer_on_ = false;
  Prompt prompt_;
  KLineSender kline_sender_;
  std::wstring cache_app_data_;
  std::wstring places_;
};

#endif  // APP_PANELS_WATCHLIST_MARKET_ZONGHEKANPAN_PANEL_H_
