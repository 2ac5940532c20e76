// MarketHuShenToolKaWeiPanel: the sector-positioning page (卡位, page 69)
// of the 沪深 tool pages. For a trading day ("当前交易日" or one of the last
// 20 history days) and a time window (the whole day, or one of four in the
// hour view) it shows which board indices and which of the 46 hot-sector
// groups moved at least as much as the Shanghai composite ("轮动中") and
// which did not ("轮空"), colouring each group's box by its layer (core,
// support, extension). The ticked rotating groups' constituents, filtered
// by market, fill the stock grid with the groups each stock belongs to;
// the import hands them to visual picking.
//
// The values come from its controller (CHsToolKaWeiController), which it
// starts while shown and the main window is active. The stock list is
// rebuilt only when the selection or the filter changed; an empty
// selection shows the start page and empties the import's list.
//
// UI thread only; the panel factory creates it and the page's tab owns it.
#ifndef APP_PANELS_SECTOR_TOOLS_KAWEI_PANEL_H_
#define APP_PANELS_SECTOR_TOOLS_KAWEI_PANEL_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/grid/grid_list_data_model.h"
#include "app/panels/sector_tools/kawei_controller.h"
#include "app/panels/sector_tools/kawei_rotation.h"
#include "app/store/hot_sector_data.h"
#include "base/sigslot.h"

class CCommonGridUI;

class MarketHuShenToolKaWeiPanel : public duilib_base::PanelBase,
                                   public IHsToolKaWeiHandle,
                                   public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_kawei_panel.xml";
  static constexpr int kGroupCount = 46;
  static constexpr int kMaxHistoryDays = 20;

  explicit MarketHuShenToolKaWeiPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolKaWeiPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  // Paints, then logs where the page's controls lie when it moved.
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // IHsToolKaWeiHandle.
  void OnKaWeiData(const std::vector<KaWeiValue>& entries) override;
  bool IsPanelVisible() override;

  // The ticked rotating groups' stocks into the grid, when the selection or
  // the market filter changed since the last time.
  void RebuildStockList();
  void OnMainFrameMiniMaxChanged(int state, HWND window);

  CHsToolKaWeiController* controller() const { return controller_.get(); }
  bool checked(int id) const;
  bool rotating(int id) const;
  int window_index() const { return window_; }
  int market_filter() const { return market_filter_; }
  const std::wstring& date_text() const { return date_text_; }
  const std::vector<StockKey>& stock_list() const { return stock_list_; }
  const std::vector<StockKey>& index_list() const { return index_list_; }
  const kawei::Rotation& rotation() const { return rotation_; }
  CCommonGridUI* grid() const { return grid_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void InitGroupTables();
  void InitControls();
  void InitDateCombo();
  void Request();
  void PaintGroup(int id, bool rotating);
  // The theme box whose range holds |id|; its range in |*first|, |*last|.
  DuiLib::COptionUI* ThemeOf(int id, int* first, int* last);

  void OnHourOption(DuiLib::TNotifyUI& msg);
  void OnDayOption(DuiLib::TNotifyUI& msg);
  void OnTimeOption(DuiLib::TNotifyUI& msg);
  void OnPeriodSelect(DuiLib::TNotifyUI& msg);
  void OnIndexLabelClick(DuiLib::TNotifyUI& msg);
  void OnGroupOption(DuiLib::TNotifyUI& msg);
  void OnMarketOption(DuiLib::TNotifyUI& msg);
  void OnAttributeOptionChanged(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  void OnImportToVisualPick(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(void* param);

  std::map<int, bool> checked_;
  std::map<int, std::wstring> option_names_;
  std::map<int, std::wstring> label_names_;
  std::map<int, std::string> group_names_;  // GBK
  std::map<int, bool> rotating_;
  std::map<int, std::vector<data_center::HotSectorMember>> group_sectors_;
  kawei::Rotation rotation_;
  std::vector<StockKey> index_list_;
  std::unique_ptr<CHsToolKaWeiController> controller_;
  std::wstring date_text_;
  int window_ = 3;
  int market_filter_ = 0;
  int last_filter_ = 0;
  std::vector<int> last_selection_;
  std::vector<StockKey> stock_list_;

  DuiLib::CComboUI* period_ = nullptr;
  DuiLib::CControlUI* time_layout_ = nullptr;
  CCommonGridUI* grid_ = nullptr;
  RECT logged_ = {};
};

#endif  // APP_PANELS_SECTOR_TOOLS_KAWEI_PANEL_H_
