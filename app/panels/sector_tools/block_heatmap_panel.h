// MarketHuShenToolBlockHeatMapPanel: the block heat-map page (板块热力, page
// 47) of the 沪深 tool pages. The blocks of one category are a tree map
// whose tile areas follow the size of each block's change ratio and whose
// colours follow the ratio itself (the Shenwan level-1 industries split
// into their child blocks); resting on a tile shows the block's members
// beside it, clicking a tile shows the block's stocks as a second map,
// double-clicking opens the detail page. A side area lists the leading
// concept blocks of the web API in a quote grid. Tiles are rebuilt from the
// market store's cached quotes after every push of the page's controller.
//
// UI thread only. The panel factory creates it; the page's tab layout owns
// it. It owns its controller and its pop-up.
#ifndef APP_PANELS_SECTOR_TOOLS_BLOCK_HEATMAP_PANEL_H_
#define APP_PANELS_SECTOR_TOOLS_BLOCK_HEATMAP_PANEL_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/controls/tree_map_ui.h"
#include "app/duilib_base/panel_base.h"
#include "app/panels/sector_tools/floating_ranking_frame.h"
#include "app/panels/sector_tools/heatmap_controller.h"
#include "app/store/block_file_data.h"
#include "app/webapi/juece_records.h"
#include "base/sigslot.h"
#include "datacenter/market_store_records.h"
#include "datacenter/stock_hq_record.h"

class CGridCtrlUI;

class MarketHuShenToolBlockHeatMapPanel : public duilib_base::PanelBase,
                                          public sigslot::has_slots<sigslot::multi_threaded_local>,
                                          public IHqHeatMapHanlder {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/"
      L"market_hushen_tool_block_heatmap_panel.xml";
  static constexpr int kChangeIndicator = 1;

  explicit MarketHuShenToolBlockHeatMapPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolBlockHeatMapPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  // IHqHeatMapHanlder.
  void OnMarketDataChanged() override;

  void RefreshHeatMap();
  void OnBlockTypeSelect(int index);
  void OnIndicatorSelect(int index);
  void OnBlockTileClick(int32_t security_id);
  void OnBlockTileDbClick(int32_t security_id);
  void OnStockTileDbClick(int32_t security_id);
  void OnBlockTileHover(const RECT& rect, int32_t security_id);
  void OnVisibleSet(bool visible);
  void OnMainFrameState(int state, HWND window);
  void RequestLeadingBlocks();
  void OnLeadingBlockRsp(int ok, const data_wapi_signal::GetLeadingBlockRsp& rsp);

  // For the tests and the stage's log lines.
  MarketBlockHeatMapController* controller() const { return controller_; }
  MarketBlockFloatingStockRankingFrame* popup() const { return popup_; }
  CTreeMapUI* block_map() const { return block_map_; }
  CTreeMapUI* stock_map() const { return stock_map_; }
  CGridCtrlUI* leading_grid() const { return grid_; }
  int view() const { return view_; }
  int64_t leading_request_id() const { return leading_request_id_; }
  const std::vector<data_center::BlockItem>& block_list() const { return block_list_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void InitControls();
  void LoadBlockList();
  void FillTile(TreeMapItem* tile, const data_center::StockHqRecord& r) const;
  void BuildBlockTiles();
  void BuildStockTiles();
  void SelectPages(int heatmap_page, int view);
  void HidePopup();
  void LogPlaces();
  bool OpenLeadingBlock(int16_t market, const std::string& code, const std::string& name);
  bool OnLeadingGridNotify(void* param);
  bool OnSelfNotify(void* param);
  void OnNotifyItemSelect(DuiLib::TNotifyUI& msg);
  void OnNotifyClick(DuiLib::TNotifyUI& msg);
  void OnNotifyDbClick(DuiLib::TNotifyUI& msg);
  void OnNotifySelectChanged(DuiLib::TNotifyUI& msg);

  DuiLib::CControlUI* block_type_combo_ = nullptr;
  DuiLib::CTabLayoutUI* switch_tab_ = nullptr;
  DuiLib::CTabLayoutUI* heatmap_tab_ = nullptr;
  CTreeMapUI* block_map_ = nullptr;
  CTreeMapUI* stock_map_ = nullptr;
  DuiLib::CControlUI* block_name_ = nullptr;
  DuiLib::CTabLayoutUI* leading_tab_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  MarketBlockFloatingStockRankingFrame* popup_ = nullptr;  // Owned.
  MarketBlockHeatMapController* controller_ = nullptr;     // Owned.
  int block_type_ = 0;
  int indicator_ = kChangeIndicator;
  int view_ = 0;
  std::vector<data_center::BlockItem> block_list_;
  std::map<std::string, std::vector<data_center::BlockItem>> child_blocks_;
  bool children_loaded_ = false;
  std::string selected_block_;
  std::vector<data_center::StockDateItem> constituents_;
  int64_t leading_request_id_ = 0;
  std::vector<data_wapi_signal::LeadingBlockItem> leading_blocks_;
  bool places_logged_ = false;
};

#endif  // APP_PANELS_SECTOR_TOOLS_BLOCK_HEATMAP_PANEL_H_
