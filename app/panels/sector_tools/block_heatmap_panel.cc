/*
 * Shows a heat map of market blocks, a second map with the stocks of a clicked block, and a grid
 * of leading blocks. The controller, started and stopped with the page's visibility, has this
 * panel as its handler, and OnMarketDataChanged rebuilds the tiles of the current view. The member
 * view_ decides which map that is, so SelectPages changes it together with the visible page. Tiles
 * carry a security id that packs market and code, and the click, double-click and hover handlers
 * work from that id. Leading blocks are requested on demand and matched to their answer by request
 * id.
 */
#include "app/panels/sector_tools/block_heatmap_panel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/controls/common_grid_services.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/sector_tools/block_tiles.h"
#include "app/panels/sector_tools/grid_model_leading_block.h"
#include "app/panels/sector_tools/heat_color_schemes.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

// Blocks are quoted like stocks under this one market number; the block lookups in this panel use
// it, while constituents bring their own market.
constexpr int16_t kBlockMarket = 8;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// A volume equal to this number is treated as no volume when block tiles are built.
constexpr int64_t kNoCount = 87654321;
constexpr int kSourcePanel = 18;

// The category of each item of "block_type_combo".
const char* CategoryKey(int index) {
  // The order must match the items of the combo box, because the selected index is used directly.
  // Any other index, such as -1 for no selection, gives null, and LoadBlockList then keeps the
  // list it has.
  static const char* const kKeys[] = {"SWYJHYBK", "HYBK", "CONCEPT", "DYBK", "FGBK", "CYBK"};
  return index >= 0 && index < 6 ? kKeys[index] : nullptr;
}

// A push replaces the tiles under a resting mouse: the map keeps its mouse
// point, so its next paint finds the tile now under it (and reports it when
// that is another block) instead of forgetting the hover on every push.
void ReplaceTiles(CTreeMapUI* map, std::vector<TreeMapItem> tiles) {
  if (!map)
    return;
  map->items = std::move(tiles);
  map->Invalidate();
}

bool ByWeight(const TreeMapItem& a, const TreeMapItem& b) {
  // Sorts the largest value first. Values may be negative: +3.2% has the weight 320 and -1.5% has
  // -150, so risers come before fallers. The comparison must stay strict, as std::sort requires.
  return a.value > b.value;
}

DuiLib::CTabLayoutUI* Tab(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(_T("TabLayout"))) : nullptr;
}

void Select(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab)
    tab->SelectItem(page);
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolBlockHeatMapPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"itemselect", MarketHuShenToolBlockHeatMapPanel::OnNotifyItemSelect)
DUI_ON_MSGTYPE(L"click", MarketHuShenToolBlockHeatMapPanel::OnNotifyClick)
DUI_ON_MSGTYPE(L"dbclick", MarketHuShenToolBlockHeatMapPanel::OnNotifyDbClick)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolBlockHeatMapPanel::OnNotifySelectChanged)
DUI_END_MESSAGE_MAP()

MarketHuShenToolBlockHeatMapPanel::MarketHuShenToolBlockHeatMapPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_block_heatmap_container"),
      controller_(new MarketBlockHeatMapController) {
  // Connected for the panel's whole life, before any control exists. OnMainFrameState therefore
  // has to check for a window itself.
  MainFrameStateSignal().connect(this, &MarketHuShenToolBlockHeatMapPanel::OnMainFrameState);
}

// Cuts the ways back into the panel before its members go: the delegate and signals are
// disconnected, and the controller loses its handler before it is deleted. The panel owns both the
// pop-up and the controller.
MarketHuShenToolBlockHeatMapPanel::~MarketHuShenToolBlockHeatMapPanel() {
  delete popup_;
  popup_ = nullptr;
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHuShenToolBlockHeatMapPanel::OnSelfNotify);
  data_wapi_signal::GetCommonSignals().sigGetLeadingBlock.disconnect(this);
  MainFrameStateSignal().disconnect(this);
  controller_->set_handler(nullptr);
  delete controller_;
  controller_ = nullptr;
  disconnect_all();
}

LPVOID MarketHuShenToolBlockHeatMapPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolBlockHeatMapPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

// Supplies the grid class that the layout names, so that InitControls can find a CGridCtrlUI; null
// is returned for any other class name.
DuiLib::CControlUI* MarketHuShenToolBlockHeatMapPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"CGridCtrlUI"))
    return new CGridCtrlUI;
  return nullptr;
}

bool MarketHuShenToolBlockHeatMapPanel::Create(DuiLib::CContainerUI* parent,
                                               DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketBlockHeatMapPanel] 创建“板块热力”窗格失败！！！");
    return false;
  }
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolBlockHeatMapPanel::OnSelfNotify);
  // Must follow CreateFromXml, since the controls it looks up come from that layout.
  InitControls();
  return true;
}

// Finds the controls and brings up the first picture. Each lookup may give null, and the code that
// uses the members checks for that, so a layout without one of the parts still works.
void MarketHuShenToolBlockHeatMapPanel::InitControls() {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  auto find = [this, pm](const wchar_t* name) -> DuiLib::CControlUI* {
    return pm ? pm->FindSubControlByName(this, name) : nullptr;
  };
  auto tree = [&](const wchar_t* name) -> CTreeMapUI* {
    DuiLib::CControlUI* c = find(name);
    return dynamic_cast<CTreeMapUI*>(c);
  };
  block_type_combo_ = find(L"block_type_combo");
  switch_tab_ = Tab(find(L"block_stock_switch_tab"));
  heatmap_tab_ = Tab(find(L"heatmap_tab"));
  block_map_ = tree(L"block_heat_treemap");
  stock_map_ = tree(L"stock_heat_treemap");
  block_name_ = find(L"label_block_name");
  // The tabs and maps are looked up before this line because the calls that follow already fill
  // them.
  controller_->set_handler(this);
  // This call refreshes the map too, while the block list is normally still empty, which selects
  // the page for no data. The refresh after LoadBlockList then turns to the map if there are
  // tiles.
  OnIndicatorSelect(indicator_);  // The legend, then the tiles.
  LoadBlockList();
  RefreshHeatMap();
  leading_tab_ = Tab(find(L"leading_block_tab"));
  if (DuiLib::CControlUI* c = find(L"grid_leading_block"))
    grid_ = dynamic_cast<CGridCtrlUI*>(c);
  if (grid_) {
    grid_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketHuShenToolBlockHeatMapPanel::OnLeadingGridNotify);
    if (GridCtrl* g = grid_->grid()) {
      g->sort_column = 1;
      g->default_sort_column = 1;
    }
  }
  // Connected once the grid and its tab are known, as the handler fills both.
  data_wapi_signal::GetCommonSignals().sigGetLeadingBlock.connect(
      this, &MarketHuShenToolBlockHeatMapPanel::OnLeadingBlockRsp);
}

void MarketHuShenToolBlockHeatMapPanel::OnMarketDataChanged() {
  RefreshHeatMap();
  // The positions are logged once, until OnBlockTypeSelect or OnVisibleSet clears the flag.
  // Without it every push would write three lines.
  if (!places_logged_) {
    places_logged_ = true;
    LogPlaces();
  }
}

void MarketHuShenToolBlockHeatMapPanel::LogPlaces() {
  // Where the category combo, the leading-block button and the map are on
  // the screen (the stage clicks them); logged at the first push after the
  // page was shown, when it has been laid out.
  DuiLib::CPaintManagerUI* pm = paint_manager();
  if (!pm || !pm->GetPaintWindow())
    return;
  for (const wchar_t* name : {L"block_type_combo", L"lead_block_btn", L"block_heat_treemap"}) {
    DuiLib::CControlUI* c = pm->FindSubControlByName(this, name);
    if (!c)
      continue;
    // The rectangle is in client coordinates of the paint window, so both corners are converted
    // before logging.
    const RECT rc = c->GetPos();
    POINT lt{rc.left, rc.top};
    POINT rb{rc.right, rc.bottom};
    ::ClientToScreen(pm->GetPaintWindow(), &lt);
    ::ClientToScreen(pm->GetPaintWindow(), &rb);
    fw::log::LogInfo(L"[MarketBlockHeatMapPanel] %s screen rect[%ld,%ld,%ld,%ld]", name,
                     static_cast<long>(lt.x), static_cast<long>(lt.y), static_cast<long>(rb.x),
                     static_cast<long>(rb.y));
  }
}

// Builds just the map in view. A block type chosen while the stock map is shown loads the new list
// but leaves the block tiles until view_ is 0 again.
void MarketHuShenToolBlockHeatMapPanel::RefreshHeatMap() {
  if (view_ == 0)
    BuildBlockTiles();
  else
    BuildStockTiles();
}

void MarketHuShenToolBlockHeatMapPanel::LoadBlockList() {
  const char* key = CategoryKey(block_type_);
  if (!key)
    return;
  // Cleared after the key was checked, so an unknown category does not empty the current list.
  block_list_.clear();
  quote_access::QuoteAccess().GetBlks(key, &block_list_);
  // The child blocks of the Shenwan level-1 industries are read once for
  // the page's life.
  if (block_type_ == 0 && !children_loaded_) {
    for (const data_center::BlockItem& block : block_list_) {
      // The map is keyed by the parent's code; BuildBlockTiles looks the children up by the same
      // code, and for category 0 alone.
      std::vector<data_center::BlockItem>& children = child_blocks_[block.code];
      quote_access::QuoteAccess().GetRelatedBlocks(block.code, &children);
    }
    children_loaded_ = true;
  }
}

// Turns one quote into colour, weight, label and id. The caller must have set market, code and
// name in the record, since the id and the texts are taken from there.
void MarketHuShenToolBlockHeatMapPanel::FillTile(TreeMapItem* tile,
                                                 const data_center::StockHqRecord& r) const {
  const bool by_change = indicator_ == kChangeIndicator;
  double value = 0;
  // A missing or NaN ratio counts as 0, so it gets the colour for no change. A NaN weight would
  // also break the ordering that std::sort relies on.
  if (by_change && r.changePercent != data_center::kNoValueDouble && !std::isnan(r.changePercent))
    value = r.changePercent;
  tile->color = by_change ? HeatMapStockChgRateColorScheme().GetColor(value) : kWhite;
  tile->name = sysapi::GbkToWide(r.name).c_str();
  if (by_change) {
    // A change of 3.25 gives the weight 325 and the label "+3.25%". A plus sign has to be added by
    // the format, while a minus comes with the number.
    tile->value = value * 100;
    tile->label = sysapi::FormatW(value > 0 ? L"+%0.2f%%" : L"%0.2f%%", value).c_str();
  } else {
    // No indicator yields values here: every tile gets the same share of
    // the map (all weights 0 would leave nothing to lay out).
    tile->value = 1;
    tile->label = L"";
  }
  // The handlers get this id back from the map and split it with MarketCodeFromSecurityId, so it
  // has to be built from the market and code of the block or stock itself.
  tile->id = data_center::SecurityIdFromMarketCode(r.code, r.market);
  // Copied before the callers replace tile->name with the name from their list, so this keeps the
  // name from the record. For a child block that is the joined "parent-child" text.
  tile->extra_text = tile->name;
}

void MarketHuShenToolBlockHeatMapPanel::BuildBlockTiles() {
  std::vector<TreeMapItem> tiles;
  tiles.reserve(block_list_.size());
  for (const data_center::BlockItem& block : block_list_) {
    data_center::StockHqRecord hq;
    // Read anew at each rebuild, so the tiles follow the quotes; a block without a record is left
    // out this time and can appear at a later push.
    if (!quote_access::QuoteAccess().GetCurrStockData(kBlockMarket, block.code, &hq))
      continue;
    // A block without a usable quote (no price, no ratio, no trade yet)
    // gets no tile.
    if (hq.lastPrice == data_center::kNoValueDouble ||
        hq.changePercent == data_center::kNoValueDouble || std::fabs(hq.lastPrice) <= 0.000001 ||
        hq.volume <= 0 || hq.volume == kNoCount || hq.volume == data_center::kNoValueInt64)
      continue;
    // FillTile builds the id from these two fields, so they are set from the block list and do not
    // depend on what the quote record holds.
    hq.market = kBlockMarket;
    hq.code = block.code;
    TreeMapItem tile;
    FillTile(&tile, hq);
    tile.name = sysapi::GbkToWide(block.name).c_str();
    if (block_type_ == 0) {
      auto it = child_blocks_.find(block.code);
      if (it != child_blocks_.end()) {
        for (const data_center::BlockItem& child : it->second) {
          data_center::StockHqRecord ch;
          // The result is not tested: unlike its parent, a child gets a tile even without a quote,
          // so the parent's set of children stays complete.
          quote_access::QuoteAccess().GetCurrStockData(kBlockMarket, child.code, &ch);
          ch.market = kBlockMarket;
          ch.code = child.code;
          // Both names are joined while still in GBK. FillTile converts the result into the extra
          // text, and the line after it cuts the shown name back to the child's own.
          ch.name = block.name + "-" + child.name;
          TreeMapItem sub;
          FillTile(&sub, ch);
          sub.name = sysapi::GbkToWide(child.name).c_str();
          tile.children.push_back(std::move(sub));
        }
        std::sort(tile.children.begin(), tile.children.end(), ByWeight);
      }
    }
    tiles.push_back(std::move(tile));
  }
  // Without any tile the page for no data is selected and the pop-up hidden, as it would refer to
  // a tile no longer in view. view_ stays 0, so the next push tries again.
  if (tiles.empty()) {
    Select(heatmap_tab_, 2);
    HidePopup();
    fw::log::LogInfo(L"[MarketBlockHeatMapPanel] block tiles[0]");
    return;
  }
  // Brings the map back after the page for no data. In the block view it runs at each push and
  // then selects what is already selected.
  SelectPages(0, 0);
  std::sort(tiles.begin(), tiles.end(), ByWeight);
  // Counted before the move, because the vector's content must not be relied on afterwards.
  const int count = static_cast<int>(tiles.size());
  ReplaceTiles(block_map_, std::move(tiles));
  fw::log::LogInfo(L"[MarketBlockHeatMapPanel] block tiles[%d] type[%d]", count, block_type_);
}

// Follows BuildBlockTiles with three differences: each member is quoted in its own market, volume
// is not looked at, so a stock with a price but no trades still gets a tile, and an empty result
// empties the map without changing the page.
void MarketHuShenToolBlockHeatMapPanel::BuildStockTiles() {
  std::vector<TreeMapItem> tiles;
  for (const data_center::StockDateItem& member : constituents_) {
    data_center::StockHqRecord hq;
    if (!quote_access::QuoteAccess().GetCurrStockData(member.market, member.code, &hq))
      continue;
    if (hq.lastPrice == data_center::kNoValueDouble ||
        hq.changePercent == data_center::kNoValueDouble || std::fabs(hq.lastPrice) <= 0.000001)
      continue;
    hq.market = member.market;
    hq.code = member.code;
    TreeMapItem tile;
    FillTile(&tile, hq);
    tile.name = sysapi::GbkToWide(member.name).c_str();
    tiles.push_back(std::move(tile));
  }
  std::sort(tiles.begin(), tiles.end(), ByWeight);
  const int count = static_cast<int>(tiles.size());
  ReplaceTiles(stock_map_, std::move(tiles));
  fw::log::LogInfo("[MarketBlockHeatMapPanel] stock tiles[%d] block[%s]", count,
                   selected_block_.c_str());
}

void MarketHuShenToolBlockHeatMapPanel::SelectPages(int heatmap_page, int view) {
  Select(heatmap_tab_, heatmap_page);
  // Kept in step with the switch tab. If the two differed, RefreshHeatMap would fill the map that
  // is not shown.
  view_ = view;
  Select(switch_tab_, view);
}

void MarketHuShenToolBlockHeatMapPanel::HidePopup() {
  // The object can exist without a live window, so both the handle and the window behind it are
  // tested before the call.
  if (popup_ && popup_->GetHWND() && ::IsWindow(popup_->GetHWND()))
    popup_->Hide();
}

void MarketHuShenToolBlockHeatMapPanel::OnBlockTypeSelect(int index) {
  // Must be set before the two calls below, as they read the category from the member.
  block_type_ = index;
  places_logged_ = false;  // The map may have moved in or out of view.
  LoadBlockList();
  RefreshHeatMap();
}

void MarketHuShenToolBlockHeatMapPanel::OnIndicatorSelect(int index) {
  indicator_ = index;
  // The legend describes the bands of the change colours, so it is written for that indicator
  // alone. With another one FillTile makes the tiles white and equal in size.
  if (indicator_ == kChangeIndicator)
    sector_tools::WriteLegend(paint_manager(), this, sector_tools::ChangeBandsInOrder());
  RefreshHeatMap();
}

void MarketHuShenToolBlockHeatMapPanel::OnBlockTileClick(int32_t security_id) {
  // Sets view_ to 1 first, so that the refresh at the end builds the stock tiles and not the block
  // tiles.
  SelectPages(1, 1);
  HidePopup();
  selected_block_ = data_center::MarketCodeFromSecurityId(security_id).code;
  // Emptied before the read, so members of the block chosen before cannot mix with the new ones.
  constituents_.clear();
  quote_access::QuoteAccess().GetBlockStockInfos(selected_block_, &constituents_);
  data_center::KeySearchStockInfo info;
  // The name comes from the market store by code, since the click delivers an id and no name. If
  // the lookup fails, the label keeps its text.
  if (block_name_ &&
      quote_access::QuoteAccess().GetMarketCodeInfo(kBlockMarket, selected_block_, &info))
    block_name_->SetText(sysapi::GbkToWide(info.name).c_str());
  RefreshHeatMap();
}

void MarketHuShenToolBlockHeatMapPanel::OnBlockTileDbClick(int32_t security_id) {
  const data_center::MarketCode key = data_center::MarketCodeFromSecurityId(security_id);
  global::IPageTagHandler* pages = sector_tools::SectorToolServices().PageHandler();
  if (!pages || key.code.empty())
    return;
  auto entry = SingleDetailPanelJPJLEnter::Create();
  entry->flags[0] = 1;
  // The entry is handed over first; the id returned for it is what ShowBlockStock needs to refer
  // to it.
  const int id = pages->UpdateShowSingleDetailEnterInfo(entry);
  pages->ShowBlockStock(sysapi::GbkToWide(key.code), L"", id, 0, kSourcePanel, {});
}

void MarketHuShenToolBlockHeatMapPanel::OnStockTileDbClick(int32_t security_id) {
  const data_center::MarketCode key = data_center::MarketCodeFromSecurityId(security_id);
  global::IPageTagHandler* pages = sector_tools::SectorToolServices().PageHandler();
  if (!pages || key.code.empty())
    return;
  auto entry = SingleDetailPanelJPJLEnter::Create();
  entry->flags[0] = 1;
  const int id = pages->UpdateShowSingleDetailEnterInfo(entry);
  // Differs from the block case in passing the market too, because constituents can belong to
  // different markets, whereas a block's market is fixed.
  pages->ShowSingleStock(key.market, sysapi::GbkToWide(key.code), L"", id, 0, kSourcePanel, {});
}

void MarketHuShenToolBlockHeatMapPanel::OnBlockTileHover(const RECT& rect, int32_t security_id) {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  // The pop-up is made at the first hover that finds a paint window and then reused, since it
  // needs that window as its parent.
  if (!popup_ && pm && pm->GetPaintWindow())
    popup_ = new MarketBlockFloatingStockRankingFrame(pm->GetPaintWindow());
  if (!popup_)
    return;
  // An id of 0 means that the mouse is over no tile, so the pop-up is hidden.
  if (security_id != 0) {
    // The scale is set before Show, so the pop-up is shown at the current one even if it changed
    // since the last hover; 100 stands for no scaling.
    popup_->SetScalePercent(pm ? pm->GetScale() : 100);
    popup_->Show(rect, security_id);
  } else {
    HidePopup();
  }
}

void MarketHuShenToolBlockHeatMapPanel::OnVisibleSet(bool visible) {
  // Cleared on hiding as well as showing, so the first push after the page returns logs the
  // positions again.
  places_logged_ = false;
  if (visible)
    controller_->Start();
  else
    controller_->Stop();
  fw::log::LogInfo(L"[MarketBlockHeatMapPanel] visible[%d]", visible ? 1 : 0);
}

void MarketHuShenToolBlockHeatMapPanel::OnMainFrameState(int state, HWND window) {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  // The signal reports main windows in general, so it is ignored unless it is about the window
  // holding this panel. A hidden panel ignores it too, otherwise the controller would start for a
  // page nobody sees.
  if (!pm || !pm->GetPaintWindow() || pm->GetPaintWindow() != window || !IsVisible())
    return;
  if (state == 0 || state == 3)
    controller_->Stop();
  else
    controller_->Start();
}

void MarketHuShenToolBlockHeatMapPanel::RequestLeadingBlocks() {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  if (!pm)
    return;
  DuiLib::CControlUI* layout = pm->FindSubControlByName(this, L"lead_block_layout");
  if (!layout)
    return;
  // The button stays disabled until the answer to this request arrives, so a second click cannot
  // start another one meanwhile.
  if (DuiLib::CControlUI* btn = pm->FindSubControlByName(this, L"lead_block_btn"))
    btn->SetEnabled(false);
  layout->SetVisible(true);
  // Page 1 is shown while waiting; OnLeadingBlockRsp selects page 0 when the blocks have come.
  Select(leading_tab_, 1);
  leading_blocks_.clear();
  // The id is kept to recognise the answer, as the signal used for it is shared.
  leading_request_id_ = sector_tools::SectorToolServices().RequestLeadingBlocks(L"概念板块");
}

void MarketHuShenToolBlockHeatMapPanel::OnLeadingBlockRsp(
    int ok,
    const data_wapi_signal::GetLeadingBlockRsp& rsp) {
  // Answers to requests made elsewhere arrive here too; without this test they would replace the
  // grid's rows and enable the button early.
  if (rsp.request.requestId != leading_request_id_)
    return;
  // Comes before the test of |ok|, so that the button also works again after a failed request and
  // the user can retry.
  if (DuiLib::CPaintManagerUI* pm = paint_manager()) {
    if (DuiLib::CControlUI* btn = pm->FindSubControlByName(this, L"lead_block_btn"))
      btn->SetEnabled(true);
  }
  if (ok != 1)
    return;
  Select(leading_tab_, 0);
  leading_blocks_ = sector_tools::UsableItems(rsp.blocks, "MarketBlockHeatMapPanel");
  if (!grid_)
    return;
  auto* model = new GridModelLeadingBlock;
  // The model gets its rows before the grid sees it, so the grid never shows an empty model first.
  model->SetLeadingBlocks(leading_blocks_);
  grid_->SetDataModel(model, 1);
  fw::log::LogInfo(L"[MarketBlockHeatMapPanel] leading blocks rows[%d]",
                   static_cast<int>(leading_blocks_.size()));
}

// Opens the block's page together with the grid's list and the block's place in it. Returns false
// and opens nothing if the code or name is empty, the grid has no model, the block is not in the
// list or there is no page handler.
bool MarketHuShenToolBlockHeatMapPanel::OpenLeadingBlock(int16_t market,
                                                         const std::string& code,
                                                         const std::string& name) {
  if (code.empty() || name.empty() || !grid_ || !grid_->grid() || !grid_->grid()->model())
    return false;
  std::vector<StockKey> list;
  // The list is taken from the grid's model, not from leading_blocks_, so the index belongs to the
  // list that is passed on.
  grid_->grid()->model()->GetStockList(&list, -1);
  const int index = SingleDetailPanelListEnter::FindIndex(market, code, list);
  if (index < 0)
    return false;
  global::IPageTagHandler* pages = sector_tools::SectorToolServices().PageHandler();
  if (!pages)
    return false;
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  SingleDetailPanelListEnter::Create(index, list, &entry->list);
  const int id = pages->UpdateShowSingleDetailEnterInfo(entry);
  return pages->ShowBlockStock(sysapi::GbkToWide(code), sysapi::GbkToWide(name), id, 0,
                               kSourcePanel, {});
}

// Returns true in all cases, as DuiLib stops calling the other delegates of the event when one
// returns false.
bool MarketHuShenToolBlockHeatMapPanel::OnLeadingGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !grid_)
    return true;
  if (msg->sType == L"notify_grid_db_click" || msg->sType == L"notify_grid_vk_return") {
    // A row without user data gives a null key and is ignored.
    if (std::shared_ptr<HQRowIndex> key = grid_->GetRowUserData(static_cast<int>(msg->wParam)))
      OpenLeadingBlock(static_cast<int16_t>(key->market), key->code, key->name);
  }
  return true;
}

bool MarketHuShenToolBlockHeatMapPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_VISIBLESETED)
    return true;
  // The hover is cleared for each visibility message that gets here, whoever sent it, because the
  // mouse may no longer be over the tile. Starting and stopping the controller is limited to
  // messages of the panel itself.
  if (block_map_)
    block_map_->ClearHover();
  if (msg->pSender == this)
    OnVisibleSet(msg->wParam != 0);
  return true;
}

void MarketHuShenToolBlockHeatMapPanel::OnNotifyItemSelect(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  if (msg.pSender->GetName() == L"block_type_combo")
    OnBlockTypeSelect(static_cast<int>(msg.wParam));
  else if (msg.pSender->GetName() == L"browse_indicators_combo")
    OnIndicatorSelect(static_cast<int>(msg.wParam));
}

void MarketHuShenToolBlockHeatMapPanel::OnNotifyClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == L"block_heat_treemap") {
    // The map sends the id of the clicked tile in wParam, and 0 when no tile was hit.
    // MarketCodeFromSecurityId must not be asked about that.
    if (msg.wParam != 0)
      OnBlockTileClick(static_cast<int32_t>(msg.wParam));
  } else if (name == L"lead_block_btn") {
    RequestLeadingBlocks();
  } else if (name == L"return_block_heat_btn") {
    // Changes just the page and view_. The block map shows the tiles it had when it was left, and
    // the next push rebuilds them.
    SelectPages(0, 0);
  } else if (name == L"unfold_lead_block_btn") {
    if (DuiLib::CControlUI* layout =
            paint_manager()->FindSubControlByName(this, L"lead_block_layout"))
      layout->SetVisible(false);
  }
}

void MarketHuShenToolBlockHeatMapPanel::OnNotifyDbClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || msg.wParam == 0)
    return;
  if (msg.pSender->GetName() == L"block_heat_treemap")
    OnBlockTileDbClick(static_cast<int32_t>(msg.wParam));
  else if (msg.pSender->GetName() == L"stock_heat_treemap")
    OnStockTileDbClick(static_cast<int32_t>(msg.wParam));
}

void MarketHuShenToolBlockHeatMapPanel::OnNotifySelectChanged(DuiLib::TNotifyUI& msg) {
  // Other controls, such as tabs, send this message type as well, so the sender is compared with
  // the map. As a null sender is refused first, passing this test also proves that block_map_ is
  // not null.
  if (!msg.pSender || msg.pSender != block_map_)
    return;
  OnBlockTileHover(block_map_->hovered_rect(), block_map_->hovered_id());
}
