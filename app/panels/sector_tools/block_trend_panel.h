// MarketHushenToolBlockTrendPanel: the block trend page (板块风向, page 49)
// of the 沪深 tool pages. From top to bottom: the five style indices (large
// caps, blue chips, mid/small caps, ChiNext, recent listings) with live
// price, change ratio and a rise/flat/fall bar; the twenty leading industry
// and twenty leading concept blocks as tiles coloured by their heat, with
// the constituent heat pop-up while the mouse rests on a tile; the bull-stock
// styles and a market comment renewed every 60 seconds with a countdown and a
// copy button. Double-clicking a tile or activating a list row opens the
// security's detail page (OpenSecurityDetail, sector_services.h).
//
// The first comment answer draws the whole page for the first time; after
// it every successful leading-block answer draws its tiles at once.
//
// UI thread only. The panel factory creates it; the page's tab layout owns
// it. It owns its controller, its pop-up and its styles and comment
// (sector_tools::BlockTrendStyles).
#ifndef APP_PANELS_SECTOR_TOOLS_BLOCK_TREND_PANEL_H_
#define APP_PANELS_SECTOR_TOOLS_BLOCK_TREND_PANEL_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/sector_tools/block_tiles.h"
#include "app/panels/sector_tools/block_trend_controller.h"
#include "app/panels/sector_tools/block_trend_styles.h"
#include "app/panels/sector_tools/constituent_ranking_frame.h"
#include "app/webapi/block_list_records.h"
#include "app/webapi/juece_records.h"
#include "base/sigslot.h"

class CPolygonMultiLabelUI;

// One style index row.
struct BlockTrendIndexEntry {
  int market = 0;
  std::string code;
  std::wstring index_name;
  std::wstring style_name;
};

// The bull-stock style request (LIMIT 10) and the market comment request.
void RequestBullStockStyle();
void RequestBlockTrendComment();

class MarketHushenToolBlockTrendPanel : public duilib_base::PanelBase,
                                        public sigslot::has_slots<sigslot::multi_threaded_local>,
                                        public IHqBlockTrendHanlder,
                                        private sector_tools::IBlockTrendStylesOwner {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/"
      L"market_hushen_tool_block_trend_panel.xml";
  static constexpr const wchar_t* kIndexItemLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/"
      L"block_trend_dapan_trend_list_item.xml";
  static constexpr int kTiles = 20;

  explicit MarketHushenToolBlockTrendPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHushenToolBlockTrendPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  // IHqBlockTrendHanlder.
  void OnMarketDataChanged() override;
  void OnIndexQuotes(const std::vector<data_center::StockHqRecord>& records) override;

  void OnLeadingBlockRsp(int ok, const data_wapi_signal::GetLeadingBlockRsp& rsp);
  void OnBullStockStyleRsp(int ok, const data_wapi_signal::GetBullStockStyleRsp& rsp);
  void OnBlockTrendCommentRsp(int ok, const data_wapi_signal::GetBlockTrendCommentRsp& rsp);

  void ShowConstituentPopup(const BlockHoverInfo& info, bool show);
  void TrackHoveredBlock(POINT pt);
  void RefreshAllLists();
  void RenderIndustryBlocks();
  void RenderConceptBlocks();
  void OnVisibleSet(bool visible);
  void OnIndicatorSelect(int index);

  // For the tests and the stage's log lines.
  MarketBlockTrendController* controller() const { return controller_; }
  MarketBlockConstituentStockRankingFrame* popup() const { return popup_; }
  sector_tools::BlockTrendStyles& styles() { return styles_; }
  bool first_load_pending() const { return first_load_pending_; }
  int indicator() const { return indicator_; }
  const std::wstring& hovered_block() const { return hovered_block_; }
  int64_t industry_request_id() const { return industry_request_id_; }
  int64_t concept_request_id() const { return concept_request_id_; }
  const std::vector<data_wapi_signal::LeadingBlockItem>& industry_blocks() const {
    return industry_blocks_;
  }
  const std::vector<data_wapi_signal::LeadingBlockItem>& concept_blocks() const {
    return concept_blocks_;
  }
  DuiLib::CControlUI* IndexRow(const std::string& code) const;

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void InitControls();
  void BuildIndexRows();
  void RequestLeadingBlocks(const std::string& block_type_gbk);
  void RenderBlocks(const wchar_t* slot_format,
                    std::vector<data_wapi_signal::LeadingBlockItem>& blocks,
                    bool is_concept);
  void WriteLegend();
  // sector_tools::IBlockTrendStylesOwner
  DuiLib::CPaintManagerUI* StylesPaintManager() const override { return paint_manager(); }
  DuiLib::CControlUI* StylesPage() const override {
    return const_cast<MarketHushenToolBlockTrendPanel*>(this);
  }
  void RequestComment() override { RequestBlockTrendComment(); }

  bool OnSelfNotify(void* param);
  bool OnBlockItemNotify(void* param);
  void OnItemActivate(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnItemSelect(DuiLib::TNotifyUI& msg);

  DuiLib::CListUI* index_list_ = nullptr;
  MarketBlockConstituentStockRankingFrame* popup_ = nullptr;  // Owned.
  MarketBlockTrendController* controller_ = nullptr;          // Owned.
  std::vector<data_wapi_signal::LeadingBlockItem> concept_blocks_;
  std::vector<data_wapi_signal::LeadingBlockItem> industry_blocks_;
  sector_tools::BlockTrendStyles styles_{this};
  std::wstring hovered_block_;
  sector_tools::BoardTiles tiles_;
  int indicator_ = 0;
  std::map<std::string, BlockTrendIndexEntry> index_table_;
  std::map<std::string, DuiLib::CControlUI*> index_rows_;
  int64_t concept_request_id_ = 0;
  int64_t industry_request_id_ = 0;
  bool first_load_pending_ = true;
};

#endif  // APP_PANELS_SECTOR_TOOLS_BLOCK_TREND_PANEL_H_
