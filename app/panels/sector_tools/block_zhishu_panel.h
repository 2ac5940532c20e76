// MarketHuShenToolBlockZhishuPanel: the block index page (板块指数, page 48)
// of the 沪深 tool pages: the twenty leading industry and twenty leading
// concept blocks as heat tiles (with the constituent heat pop-up while the
// mouse rests on a tile), the first five blocks of each kind with their heat
// and live change ratio, and up to ten bull-stock styles with a bar of the
// style value. The leading blocks and the styles are asked for once, when
// the page is created; the change ratios follow the market lists that
// MarketBlockZhishuController keeps pushed while the page is visible.
//
// UI thread only. The panel factory creates it; the page's tab layout owns
// it. It owns its controller and its pop-up.
#ifndef APP_PANELS_SECTOR_TOOLS_BLOCK_ZHISHU_PANEL_H_
#define APP_PANELS_SECTOR_TOOLS_BLOCK_ZHISHU_PANEL_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/sector_tools/block_tiles.h"
#include "app/panels/sector_tools/constituent_ranking_frame.h"
#include "app/webapi/juece_records.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

// One bull-stock style of the styles answer: style name, stock (market,
// code, name), description, style value and calculation date.
using BullStockStyleItem = data_wapi_signal::BlockTrendItem;

class IHqBlockZhishuHanlder {
 public:
  virtual ~IHqBlockZhishuHanlder() = default;
  virtual void OnHqDataUpdate() = 0;
};

// Keeps the three whole-market lists (Shanghai A, Shenzhen A, all blocks)
// pushed while the page is shown. A disconnected status forgets the
// registration (the server dropped it with the connection); a connected
// status registers again when the page is shown.
class MarketBlockZhishuController : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  MarketBlockZhishuController();
  ~MarketBlockZhishuController() override;

  // The page was shown: register the lists (when connected, once).
  virtual void StartRequest();
  // The page was hidden: cancel them.
  virtual void StopRequest();

  void set_handler(IHqBlockZhishuHanlder* handler) { handler_ = handler; }
  bool started() const { return started_; }

  void OnNetStatusChangedCallback(const data_center::structs::NetStatus& status);
  void OnType2StockSimpleHQInfoCallback(const data_center::structs::RegType2StockSimple_ans& ans,
                                        const data_center::structs::RegType2StockSimple_req& req,
                                        const data_center::structs::ResultMsg& result);

 private:
  IHqBlockZhishuHanlder* handler_ = nullptr;  // Not owned.
  std::map<int32_t, bool> types_;
  bool started_ = false;
  bool shown_ = false;
};

class MarketHuShenToolBlockZhishuPanel : public duilib_base::PanelBase,
                                         public sigslot::has_slots<sigslot::multi_threaded_local>,
                                         public IHqBlockZhishuHanlder {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/"
      L"market_hushen_tool_block_zhishu_panel.xml";
  static constexpr const wchar_t* kBlockItemLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/block_zhishu_block_list_item.xml";
  static constexpr const wchar_t* kStyleItemLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/"
      L"block_zhishu_bull_stock_style_list_item.xml";

  explicit MarketHuShenToolBlockZhishuPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolBlockZhishuPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  // IHqBlockZhishuHanlder.
  void OnHqDataUpdate() override;

  void OnGetLeadingBlockRsp(int ok, const data_wapi_signal::GetLeadingBlockRsp& rsp);
  void OnGetBullStockStyleRsp(int ok, const data_wapi_signal::GetBullStockStyleRsp& rsp);

  void RefreshIndustryTiles();
  void RefreshConceptTiles();
  void RefreshIndustryBlockList();
  void RefreshConceptBlockList();
  void RefreshBullStockStyleList();
  void OnIndicatorSelect(int index);
  void OnMouseMoveOverTiles(POINT pt);
  void OnVisibleSet(bool visible);

  // For the tests and the stage's log lines.
  MarketBlockZhishuController* controller() const { return controller_; }
  MarketBlockConstituentStockRankingFrame* popup() const { return popup_; }
  int64_t industry_request_id() const { return industry_request_id_; }
  int64_t concept_request_id() const { return concept_request_id_; }
  const std::wstring& hovered_block() const { return hovered_block_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void RequestLeadingBlock(const std::string& block_type_gbk);
  void RefreshBlockList(DuiLib::CListUI* list,
                        std::vector<data_wapi_signal::LeadingBlockItem>& blocks);
  bool OnTileNotify(void* param);
  void OnVisibleSetNotify(DuiLib::TNotifyUI& msg);
  void OnItemActivate(DuiLib::TNotifyUI& msg);
  void OnIndicatorSelectNotify(DuiLib::TNotifyUI& msg);

  DuiLib::CListUI* bull_list_ = nullptr;
  DuiLib::CListUI* concept_list_ = nullptr;
  DuiLib::CListUI* industry_list_ = nullptr;
  MarketBlockConstituentStockRankingFrame* popup_ = nullptr;  // Owned.
  std::wstring hovered_block_;
  sector_tools::BoardTiles tiles_;
  std::vector<data_wapi_signal::LeadingBlockItem> concept_blocks_;
  std::vector<data_wapi_signal::LeadingBlockItem> industry_blocks_;
  std::vector<BullStockStyleItem> bull_styles_;
  int64_t concept_request_id_ = 0;
  int64_t industry_request_id_ = 0;
  MarketBlockZhishuController* controller_ = nullptr;  // Owned.
  int indicator_ = 0;
};

#endif  // APP_PANELS_SECTOR_TOOLS_BLOCK_ZHISHU_PANEL_H_
