/*
 * Shows the global markets: a container panel with seven options above a tab whose pages are built
 * when first asked for and reused afterwards. An option click goes through OnOptionNotify to
 * SwitchToMarket, which selects the page FindPanel knows or builds a new one. Six pages share one
 * block-list class and differ by their row in a table; there every block switch hands the grid a
 * fresh model. The index page instead links two grids and two charts through notifications the
 * panel receives itself. Several paint hooks log screen positions, and only when the text has
 * changed.
 */
#include "app/panels/market/market_global_panels.h"

#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/panels/market/grid_model_global.h"
#include "app/panels/market/grid_model_hshq.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/option_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr wchar_t kLayoutFolder[] = L"panel_layout\\market_global\\";

// GetInterface returns an untyped pointer, so the cast holds only for the type that answers to
// this name. The interface name ends in "UI", while the class name in the layout, see
// CreateControl, does not.
kline::CKLineChartPanelUI* AsChart(DuiLib::CControlUI* c) {
  return c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
           : nullptr;
}

CCommonGridUI* AsGrid(DuiLib::CControlUI* c) {
  return c ? static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid")) : nullptr;
}

// "screen rect[l,t,r,b]" of |c| in its window, or empty when it has no place.
std::wstring ScreenRect(DuiLib::CControlUI* c) {
  // The window is needed for the conversion to screen coordinates, so a control without a manager
  // or paint window counts as having no place, just like a hidden or zero-sized one.
  if (!c || !c->GetManager() || !c->GetManager()->GetPaintWindow() || !c->IsVisible())
    return std::wstring();
  RECT r = c->GetPos();
  if (r.right <= r.left || r.bottom <= r.top)
    return std::wstring();
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  HWND w = c->GetManager()->GetPaintWindow();
  ClientToScreen(w, &tl);
  ClientToScreen(w, &br);
  return sysapi::FormatW(L"screen rect[%d,%d,%d,%d]", static_cast<int>(tl.x),
                         static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y));
}

// One page of the block-list family.
struct BlockListRow {
  GlobalMarketType market;
  const wchar_t* className;
  const wchar_t* baseName;
  const wchar_t* layout;
  std::vector<const wchar_t*> options;  // Block type = index.
  bool sortOnChange;
  const wchar_t* tips;  // Text id; null for none.
  const wchar_t* paneWord;
};

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference and the text pointers in it. The constructor relies on this when it takes the base
// name from here before the panel itself exists.
const BlockListRow& BlockListRowOf(GlobalMarketType market) {
  static const BlockListRow kRows[] = {
      {kGlobalGold,
       L"MarketHuangjinPanel",
       L"market_mine_container",
       L"market_huangjin_panel.xml",
       {L"bk_shhj", L"bk_gjhj"},
       true,
       nullptr,
       L"黄金"},
      {kGlobalHongKong,
       L"MarketGangguPanel",
       L"market_ganggu_container",
       L"market_ganggu_panel.xml",
       {L"bk_ggzb", L"bk_cyb", L"bk_ahb", L"bk_hcg", L"bk_lcg", L"bk_gqg"},
       true,
       L"IDR_TEXT_HK_HQGRID_HQTIPS",
       L"港股"},
      {kGlobalUs,
       L"MarketMeiguPanel",
       L"market_meigu_container",
       L"market_meigu_panel.xml",
       {L"bk_zmmg", L"bk_zgg"},
       true,
       L"IDR_TEXT_US_HQGRID_HQTIPS",
       L"美股"},
      {kGlobalFunds,
       L"MarketJijinPanel",
       L"market_jijin_container",
       L"market_jijin_panel.xml",
       {L"bk_hsjj", L"bk_shjj", L"bk_szjj", L"bk_etf", L"bk_lof", L"bk_fjjj", L"bk_fbjj",
        L"bk_hbjj"},
       true,
       nullptr,
       L"基金"},
      {kGlobalFutures,
       L"MarketQihuoPanel",
       L"market_qihuo_container",
       L"market_qihuo_panel.xml",
       {L"bk_zjs", L"bk_sqs", L"bk_dss", L"bk_zss"},
       false,
       nullptr,
       L"期货"},
      {kGlobalForex,
       L"MarketWaihuiPanel",
       L"market_waihui_container",
       L"market_waihui_panel.xml",
       {L"bk_jbhl", L"bk_jchl"},
       false,
       nullptr,
       L"外汇"},
  };
  for (const BlockListRow& r : kRows) {
    if (r.market == market)
      return r;
  }
  // A market without a row gets the gold row instead of a null, so callers use the result
  // unchecked.
  return kRows[0];
}

// Returns a new model that belongs to the caller until a grid takes it, or null for a market that
// has no block list, such as the indices. A new block-list market needs a case here as well as a
// row in the table above.
GridListDataModel* NewBlockModel(GlobalMarketType market, int blockType) {
  switch (market) {
    case kGlobalGold: {
      auto* m = new GridModelHuangjin;
      m->SetBlockType(blockType);
      return m;
    }
    case kGlobalHongKong: {
      auto* m = new GridModelGanggu;
      m->SetBlockType(blockType);
      return m;
    }
    case kGlobalUs: {
      auto* m = new GridModelMeigu;
      m->SetBlockType(blockType);
      return m;
    }
    case kGlobalFunds: {
      auto* m = new GridModelJijin;
      m->SetBlockType(blockType);
      return m;
    }
    case kGlobalFutures: {
      auto* m = new GridModelQihuo;
      m->block_type = blockType;
      return m;
    }
    case kGlobalForex: {
      auto* m = new GridModelWaihui;
      m->SetBlockType(blockType);
      return m;
    }
    default:
      return nullptr;
  }
}

// The container's options by market type (1-7).
const wchar_t* const kMarketOptions[] = {L"global_huangjin", L"global_ganggu", L"global_meigu",
                                         L"global_jijin",    L"global_qihuo",  L"global_waihui",
                                         L"global_zhishu"};
// Same order as kMarketOptions: the entry at index i belongs to market type i + 1. These names are
// used only in log lines.
const wchar_t* const kMarketClasses[] = {
    L"MarketHuangjinPanel", L"MarketGangguPanel", L"MarketMeiguPanel", L"MarketJijinPanel",
    L"MarketQihuoPanel",    L"MarketWaihuiPanel", L"MarketZhishuPanel"};

}  // namespace

// 0 stands for "not a page" and lies outside the types 1 to 7, so a foreign control in the tab
// never matches a search by FindPanel.
int GlobalPageType(DuiLib::CControlUI* item) {
  if (!item)
    return 0;
  auto* page = static_cast<MarketGlobalPageBase*>(item->GetInterface(L"MarketGlobalPageBase"));
  return page ? page->panel_type() : 0;
}

// ---- MarketGlobalPageBase ----

MarketGlobalPageBase::MarketGlobalPageBase(DuiLib::CPaintManagerUI* pm, LPCTSTR baseName)
    : PanelBase(pm, baseName) {}

// The result loses its type on the way out, so a caller must cast it back to exactly the class it
// asked for. Each class in the chain answers its own name and passes the rest to its base.
LPVOID MarketGlobalPageBase::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketGlobalPageBase"))
    return this;
  return PanelBase::GetInterface(name);
}

// Supplies the chart control for layouts that name the class "KLineChartPanel"; null says that
// this page does not make the class.
DuiLib::CControlUI* MarketGlobalPageBase::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

// Options in one window that share a group name switch each other off. Adding the page's address
// makes the name unique to the page: group "blk" on a page at 0x1A2B becomes "blk_1A2B". Options
// without a group are left alone, as they exclude nobody.
void MarketGlobalPageBase::OwnOptionGroups(const std::vector<const wchar_t*>& options) {
  for (const wchar_t* name : options) {
    DuiLib::CControlUI* c = FindSubControl(name);
    auto* option = c ? dynamic_cast<DuiLib::COptionUI*>(c) : nullptr;
    if (!option || !option->GetGroup() || !*option->GetGroup())
      continue;
    const std::wstring group = option->GetGroup();
    option->SetGroup(sysapi::FormatW(L"%s_%X", group.c_str(),
                                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)))
                         .c_str());
  }
}

// ---- MarketGlobalBlockListPanel ----

MarketGlobalBlockListPanel::MarketGlobalBlockListPanel(DuiLib::CPaintManagerUI* pm,
                                                       GlobalMarketType market)
    : MarketGlobalPageBase(pm, BlockListRowOf(market).baseName),
      market_(market),
      options_(BlockListRowOf(market).options) {}

MarketGlobalBlockListPanel::~MarketGlobalBlockListPanel() = default;

// Besides the shared name, a page answers the class name of its own market, for example
// "MarketGangguPanel". The pointer is a MarketGlobalBlockListPanel in both cases and must be cast
// to that.
LPVOID MarketGlobalBlockListPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketGlobalBlockListPanel") ||
      DuiLib::EqualNoCase(name, BlockListRowOf(market_).className))
    return this;
  return MarketGlobalPageBase::GetInterface(name);
}

// Looked up anew on each call and null until the panel has a manager, so callers have to check it.
// The const_cast is there because FindSubControl is not const.
CCommonGridUI* MarketGlobalBlockListPanel::grid() const {
  if (!GetManager())
    return nullptr;
  return AsGrid(const_cast<MarketGlobalBlockListPanel*>(this)->FindSubControl(L"grid_hangqing"));
}

bool MarketGlobalBlockListPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const BlockListRow& row = BlockListRowOf(market_);
  const std::wstring layout = std::wstring(kLayoutFolder) + row.layout;
  if (!CreateFromXml(parent, layout.c_str(), pump)) {
    fw::log::LogError(L"[%s] 创建“%s”窗格失败！！！", row.className, row.paneWord);
    return false;
  }
  // Has to follow CreateFromXml, since the options exist only once the layout is loaded.
  OwnOptionGroups(options_);
  for (const wchar_t* name : options_) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketGlobalBlockListPanel::OnOptionNotify);
  }
  if (CCommonGridUI* g = grid()) {
    if (market_ == kGlobalGold)
      g->SetUserData(L"testhuangjin");
    // Sets the sort column before the first model arrives at the end of Create. Futures and forex
    // have sortOnChange false and keep the grid's own setting.
    if (row.sortOnChange && g->grid()) {
      g->grid()->default_sort_column = 2;
      g->grid()->sort_column = 2;
    }
    g->SetEmptyTips(L"暂无数据");
    if (GridCtrl* widget = g->grid())
      AddHandler(widget->after_paint_handlers, &MarketGlobalBlockListPanel::LogGridPlace, this);
  }
  // Fills the grid with the first block at once, without waiting for an option to be clicked.
  SetBlockType(0);
  return true;
}

// Runs after every paint of the grid, so the text is compared with the last one logged. The block
// number is printed but not compared: a switch that moves nothing and leaves the row count as it
// was logs nothing here, but SetBlockType logs each switch itself.
void MarketGlobalBlockListPanel::LogGridPlace(WPARAM, LPARAM) {
  // Where the stages find the block options and the rows.
  std::wstring places;
  for (const wchar_t* name : options_) {
    const std::wstring r = ScreenRect(FindSubControl(name));
    if (!r.empty())
      places += std::wstring(L" option[") + name + L"] " + r;
  }
  CCommonGridUI* g = grid();
  const int rows = g && g->grid() ? g->grid()->GetRowCount() : 0;
  places += sysapi::FormatW(L" rows[%d]", rows);
  if (places == logged_place_)
    return;
  logged_place_ = places;
  fw::log::LogInfo(L"[%s] block[%d]%s.", BlockListRowOf(market_).className, block_type_,
                   places.c_str());
}

// Finds the sender's name among the options; its index is the block type, so in the funds page
// "bk_etf" at index 3 loads block 3. Returns true also for messages it ignores, because false
// would keep later handlers of the same event from running.
bool MarketGlobalBlockListPanel::OnOptionNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_SELECTCHANGED)
    return true;
  const std::wstring name = msg->pSender->GetName().GetData();
  for (size_t i = 0; i < options_.size(); ++i) {
    if (name == options_[i]) {
      SetBlockType(static_cast<int>(i));
      break;
    }
  }
  return true;
}

void MarketGlobalBlockListPanel::SetBlockType(int blockType) {
  CCommonGridUI* g = grid();
  // Stored before the grid is checked, so the block is remembered even when there is no grid to
  // show it.
  block_type_ = blockType;
  GridListDataModel* model = NewBlockModel(market_, blockType);
  if (const wchar_t* tips = BlockListRowOf(market_).tips; tips && g)
    g->SetHqTips(DuiLib::CResourceManager::GetInstance()->GetText(tips).str());
  // Nobody has taken the model yet, so it must be deleted here.
  if (!g || !g->grid()) {
    delete model;
    return;
  }
  // The rows are counted while the model is still in hand; after SetDataModel it is the grid's.
  fw::log::LogInfo(L"[%s] block[%d] rows[%d].", BlockListRowOf(market_).className, blockType,
                   model ? model->GetRowCount() : 0);
  g->SetDataModel(model, 1);
}

// The six block-list pages differ only in the market they pass on; layout, options, sorting and
// tips all follow from the table row of that market.
MarketHuangjinPanel::MarketHuangjinPanel(DuiLib::CPaintManagerUI* pm)
    : MarketGlobalBlockListPanel(pm, kGlobalGold) {}
MarketGangguPanel::MarketGangguPanel(DuiLib::CPaintManagerUI* pm)
    : MarketGlobalBlockListPanel(pm, kGlobalHongKong) {}
MarketMeiguPanel::MarketMeiguPanel(DuiLib::CPaintManagerUI* pm)
    : MarketGlobalBlockListPanel(pm, kGlobalUs) {}
MarketJijinPanel::MarketJijinPanel(DuiLib::CPaintManagerUI* pm)
    : MarketGlobalBlockListPanel(pm, kGlobalFunds) {}
MarketQihuoPanel::MarketQihuoPanel(DuiLib::CPaintManagerUI* pm)
    : MarketGlobalBlockListPanel(pm, kGlobalFutures) {}
MarketWaihuiPanel::MarketWaihuiPanel(DuiLib::CPaintManagerUI* pm)
    : MarketGlobalBlockListPanel(pm, kGlobalForex) {}

// ---- MarketZhishuPanel ----

MarketZhishuPanel::MarketZhishuPanel(DuiLib::CPaintManagerUI* pm)
    : MarketGlobalPageBase(pm, L"market_zhishu_container") {}

// Takes back the delegate that Create adds as its last step, so that no notification is sent to a
// panel being destroyed.
MarketZhishuPanel::~MarketZhishuPanel() {
  OnNotify -= DuiLib::MakeDelegate(this, &MarketZhishuPanel::OnNotifySelf);
}

LPVOID MarketZhishuPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketZhishuPanel"))
    return this;
  return MarketGlobalPageBase::GetInterface(name);
}

// Each control is looked up once and kept, and each may be missing from the layout; that is why
// every later use tests the pointer. The two charts get their periods before any security is set:
// day for the index, kPeriodTLine for the stock.
bool MarketZhishuPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const std::wstring layout = std::wstring(kLayoutFolder) + L"market_zhishu_panel.xml";
  if (!CreateFromXml(parent, layout.c_str(), pump)) {
    fw::log::LogError(L"[MarketZhishuPanel] 创建“指数”窗格失败！！！");
    return false;
  }
  if (DuiLib::CPaintManagerUI* pm = GetManager()) {
    kchartBlock_ = AsChart(FindSubControl(L"kchartblock"));
    kchartStock_ = AsChart(FindSubControl(L"kchartstock"));
    grid_ = AsGrid(FindSubControl(L"grid_hangqing"));
    if (grid_) {
      grid_->SetMenuOwner(pm, this);
      if (GridCtrl* g = grid_->grid()) {
        // Adds the flag with |= so that the grid's other interaction flags survive.
        g->interaction_flags |= GridCtrl::kColumnSwap;
        AddHandler(g->after_paint_handlers, &MarketZhishuPanel::OnGridPainted, this);
      }
    }
    subGrid_ = AsGrid(FindSubControl(L"grid_zhishu_sub"));
    if (subGrid_) {
      subGrid_->SetMenuOwner(pm, this);
      if (GridCtrl* g = subGrid_->grid()) {
        g->interaction_flags |= GridCtrl::kColumnSwap;
        g->default_sort_column = 2;
        g->sort_column = 2;
      }
      subGrid_->SetEmptyTips(L"暂无数据");
    }
    if (kchartBlock_)
      kchartBlock_->SetPeriod(kline::kPeriodDay);
    if (kchartStock_)
      kchartStock_->SetPeriod(kline::kPeriodTLine);
  }
  InitIndexGrid();
  // Hooked only after the index list is in its grid, so OnNotifySelf is not called while the page
  // is still being built.
  OnNotify += DuiLib::MakeDelegate(this, &MarketZhishuPanel::OnNotifySelf);
  return true;
}

void MarketZhishuPanel::InitIndexGrid() {
  if (!grid_)
    return;
  auto* model = new GridModelZhishu;
  model->InitIndexList();
  // Both grids of the page keep their column order in the same file under different keys,
  // "zhishu_main_colorder" here and "zhishu_sub_colorder" in OnIndexSelected. The file has to be
  // named before the saved order can be applied, and both come before the grid takes the model.
  model->SetColumnOrderFile(market::GetUserFilePath(L"gridcolumnorder_zhishu.xml"),
                            L"zhishu_main_colorder");
  model->ApplySavedColumnOrder();
  grid_->SetDataModel(model, 1);
}

// Replaces the lower grid's model with one for the chosen index. The index is passed to the model
// as its security id in decimal text, not as its code. The stock chart is not set to a new stock
// here; that happens when a row of the lower grid is reported as selected.
void MarketZhishuPanel::OnIndexSelected(int16_t market, const std::string& code) {
  if (!subGrid_)
    return;
  auto* model = new GridModelHSHQ;
  const int32_t id = data_center::SecurityIdFromCodeString(market, code);
  model->Configure(10, std::to_string(id), true);
  model->SetColumnOrderFile(market::GetUserFilePath(L"gridcolumnorder_zhishu.xml"),
                            L"zhishu_sub_colorder");
  model->ApplyColumnOrder();
  // Read before the hand-over, because the count is needed again after the model has gone to the
  // grid.
  const int rows = model->GetRowCount();
  fw::log::LogInfo("[MarketZhishuPanel] index market[%d] code[%s] constituents[%d].", market,
                   code.c_str(), rows);
  // The chart is touched only when there are no constituents: market -1 with an empty code takes
  // the place of a stock from the index chosen before.
  subGrid_->SetDataModel(model, 1);
  if (rows == 0 && kchartStock_)
    kchartStock_->SetStock(-1, std::wstring(), true, INT_MAX, 0);
}

// Tells the two grids apart, since both can report "indexitemselected": a constituent may be an
// index too. Two things must hold: the panel's user data names the index grid, and the id belongs
// to one of that grid's selected rows.
bool MarketZhishuPanel::IsIndexGridSelection(int32_t id) {
  // The grid that reports a selection names itself in the panel's user data.
  GridCtrl* g = grid_ ? grid_->grid() : nullptr;
  if (!g || std::wstring(GetUserData().GetData()) != grid_->GetName().GetData())
    return false;
  std::vector<int> rows;
  g->GetSelectRows(&rows);
  for (int row : rows) {
    // A row may have no key, so it is tested before its market and code are turned into an id for
    // the comparison.
    std::shared_ptr<HQRowIndex> key = grid_->GetRowUserData(row);
    if (key &&
        data_center::SecurityIdFromCodeString(static_cast<int16_t>(key->market), key->code) == id)
      return true;
  }
  return false;
}

// Handles what the panel is told about itself. A selection in the upper grid sets the index chart
// and loads the constituents; a selection in the lower one sets only the stock chart. The security
// id travels in wParam.
bool MarketZhishuPanel::OnNotifySelf(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return false;
  // Notifications from other senders are passed over; true lets further handlers see them.
  if (msg->pSender != this)
    return true;
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_VISIBLESETED) {
    const bool shown = msg->wParam != 0;
    // The charts are told when the page is shown or hidden; either may be missing.
    for (kline::CKLineChartPanelUI* chart : {kchartBlock_, kchartStock_}) {
      if (chart)
        chart->OnVisible(shown);
    }
  } else if (type == L"indexitemselected" &&
             IsIndexGridSelection(static_cast<int32_t>(msg->wParam))) {
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
    if (kchartBlock_)
      kchartBlock_->SetStock(mc.market, sysapi::GbkToWide(mc.code), true, INT_MAX, 0);
    OnIndexSelected(mc.market, mc.code);
  } else if (type == L"stockitemselected" || type == L"indexitemselected") {
    // A constituent, also one that is an index itself: the stock chart
    // shows it and the constituents stay.
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
    if (kchartStock_) {
      // Puts the stock chart back to kPeriodTLine for every new selection, while the index chart
      // keeps the period it has.
      kchartStock_->SetPeriod(kline::kPeriodTLine);
      kchartStock_->SetStock(mc.market, sysapi::GbkToWide(mc.code), true, INT_MAX, 0);
    }
  }
  return true;
}

void MarketZhishuPanel::OnGridPainted(WPARAM, LPARAM) {
  GridCtrl* g = grid_ ? grid_->grid() : nullptr;
  if (!g || !g->model() || !GetManager() || !GetManager()->GetPaintWindow())
    return;
  // The first shown row and the row height, for the stages that pick a row.
  POINT tl{g->rect.left + g->row_number_width, g->rect.top + g->header_height};
  // Takes tl.y while it is still a client coordinate; after ClientToScreen the window's offset
  // would be counted twice. With top 100, header 30 and row height 24 the first row runs from 130
  // to 154.
  POINT br{g->rect.right, tl.y + g->row_height};
  POINT gbr{g->rect.right, g->rect.bottom};
  POINT gtl{g->rect.left, g->rect.top};
  HWND w = GetManager()->GetPaintWindow();
  ClientToScreen(w, &tl);
  ClientToScreen(w, &br);
  ClientToScreen(w, &gtl);
  ClientToScreen(w, &gbr);
  const std::wstring line = sysapi::FormatW(
      L"rows[%d] top row[%d] first row screen rect[%d,%d,%d,%d] grid screen rect[%d,%d,%d,%d]",
      g->GetRowCount(), g->top_row, static_cast<int>(tl.x), static_cast<int>(tl.y),
      static_cast<int>(br.x), static_cast<int>(br.y), static_cast<int>(gtl.x),
      static_cast<int>(gtl.y), static_cast<int>(gbr.x), static_cast<int>(gbr.y));
  // This runs after every paint. top_row is part of the text, so scrolling logs a new line even
  // when no rectangle has moved.
  if (line == logged_rows_)
    return;
  logged_rows_ = line;
  fw::log::LogInfo(L"[MarketZhishuPanel] index grid %s.", line.c_str());
}

// ---- MarketGlobalPanel ----

MarketGlobalPanel::MarketGlobalPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_gl_container") {}

MarketGlobalPanel::~MarketGlobalPanel() = default;

// The cast to the handler interface matters: a base class may lie at another address than the
// object, and the caller gets an untyped pointer that it casts to IMarketGlobalPanelHandler.
LPVOID MarketGlobalPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"IMarketGlobalPanelHandler"))
    return static_cast<IMarketGlobalPanelHandler*>(this);
  if (DuiLib::EqualNoCase(name, L"interface_notify_pump"))
    return pump_;
  if (DuiLib::EqualNoCase(name, L"MarketGlobalPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketGlobalPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const std::wstring layout = std::wstring(kLayoutFolder) + L"market_global_panel.xml";
  if (!CreateFromXml(parent, layout.c_str(), pump)) {
    fw::log::LogError(L"[MarketGlobalPanel] 创建“全球”窗格失败！！！");
    return false;
  }
  // Kept because pages are built later, on demand, and CreatePage hands them this pump. It must be
  // set before SwitchToMarket below builds the first page.
  pump_ = pump;
  if (GetManager()) {
    if (DuiLib::CControlUI* c = FindSubControl(L"global_tab"))
      tab_global_ = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout"));
    for (const wchar_t* name : kMarketOptions) {
      DuiLib::CControlUI* c = FindSubControl(name);
      if (!c)
        continue;
      if (auto* option = dynamic_cast<DuiLib::COptionUI*>(c);
          option && option->GetGroup() && *option->GetGroup()) {
        // Same step as OwnOptionGroups: the panel's address keeps these options from sharing a
        // group with others in the window.
        const std::wstring group = option->GetGroup();
        option->SetGroup(sysapi::FormatW(L"%s_%X", group.c_str(),
                                         static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)))
                             .c_str());
      }
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketGlobalPanel::OnOptionNotify);
    }
  }
  // Starts with the index page. A page that cannot be built is logged but does not make Create
  // fail.
  SwitchToMarket(kGlobalIndices);
  return true;
}

// Paints first, then logs where the options are. When none is visible the last text is kept, so
// hiding the panel and showing it again at the same place adds no line.
bool MarketGlobalPanel::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  const bool done = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  std::wstring places;
  for (const wchar_t* name : kMarketOptions) {
    const std::wstring r = ScreenRect(FindSubControl(name));
    if (!r.empty())
      places += std::wstring(L" option[") + name + L"] " + r;
  }
  if (!places.empty() && places != logged_options_) {
    logged_options_ = places;
    fw::log::LogInfo(L"[MarketGlobalPanel] markets%s.", places.c_str());
  }
  return done;
}

bool MarketGlobalPanel::OnOptionNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_SELECTCHANGED)
    return true;
  const std::wstring name = msg->pSender->GetName().GetData();
  // The array starts at 0 and the types at 1: "global_meigu" at index 2 switches to type 3. The
  // limit has to match the length of kMarketOptions.
  for (int i = 0; i < 7; ++i) {
    if (name == kMarketOptions[i]) {
      SwitchToMarket(i + 1);
      break;
    }
  }
  return true;
}

// Finds a page by the type it carries. SwitchToMarket sets that type only after a successful
// build, so a page under construction is not yet found by its own type.
DuiLib::CControlUI* MarketGlobalPanel::FindPanel(int type) const {
  if (!tab_global_)
    return nullptr;
  for (int i = 0; i < tab_global_->GetCount(); ++i) {
    DuiLib::CControlUI* item = tab_global_->GetItemAt(i);
    if (GlobalPageType(item) == type)
      return item;
  }
  return nullptr;
}

// Each market gets at most one page in the tab; returning to it only selects it, so its block,
// sorting and charts stay as they were left.
void MarketGlobalPanel::SwitchToMarket(int type) {
  if (!tab_global_) {
    fw::log::LogError("[MarketGlobalPanel][SwitchToMarket]tab_global_ == NULL");
    return;
  }
  if (type < 1 || type > 7) {
    fw::log::LogError("[MarketGlobalPanel][SwitchToMarket]Unknown market, type:%d", type);
    return;
  }
  if (DuiLib::CControlUI* found = FindPanel(type)) {
    tab_global_->SelectItem(found);
    return;
  }
  DuiLib::CPaintManagerUI* pm = GetManager();
  MarketGlobalPageBase* page = nullptr;
  switch (type) {
    case kGlobalGold:
      page = new MarketHuangjinPanel(pm);
      break;
    case kGlobalHongKong:
      page = new MarketGangguPanel(pm);
      break;
    case kGlobalUs:
      page = new MarketMeiguPanel(pm);
      break;
    case kGlobalFunds:
      page = new MarketJijinPanel(pm);
      break;
    case kGlobalFutures:
      page = new MarketQihuoPanel(pm);
      break;
    case kGlobalForex:
      page = new MarketWaihuiPanel(pm);
      break;
    // Only type 7, the indices, arrives here, because the range check above has turned away
    // everything else.
    default:
      page = new MarketZhishuPanel(pm);
      break;
  }
  const bool built = CreatePage(page, type);
  if (!built) {
    fw::log::LogError(L"[MarketGlobalPanel][SwitchToMarket]%s create failed",
                      kMarketClasses[type - 1]);
    // Build may fail before or after the page has joined the tab. A page the tab holds has to be
    // removed through it, since a plain delete would leave the tab with a dangling pointer;
    // otherwise the page is still ours to delete.
    if (tab_global_->GetItemIndex(page) >= 0)
      tab_global_->Remove(page);
    else
      delete page;
    return;
  }
  page->set_panel_type(type);
  tab_global_->SelectItem(page);
  fw::log::LogInfo(L"[MarketGlobalPanel] market[%d] %s shown.", type, kMarketClasses[type - 1]);
}

bool MarketGlobalPanel::CreatePage(MarketGlobalPageBase* page, int) {
  return page->Build(tab_global_, pump_);
}

// Opens the funds page at one of its first three blocks, sorted and with the first row selected.
// Selecting the option runs OnOptionNotify, which builds the page if needed; FindPanel just below
// counts on that having happened already.
void MarketGlobalPanel::ShowJijinList(int fundBlock) {
  if (GetManager()) {
    if (auto* option = dynamic_cast<DuiLib::COptionUI*>(FindSubControl(L"global_jijin")))
      option->Selected(true);
  }
  DuiLib::CControlUI* found = FindPanel(kGlobalFunds);
  auto* funds = found ? static_cast<MarketGlobalBlockListPanel*>(
                            found->GetInterface(L"MarketGlobalBlockListPanel"))
                      : nullptr;
  if (!funds)
    return;
  static const wchar_t* const kFundOptions[] = {L"bk_hsjj", L"bk_shjj", L"bk_szjj"};
  // 0, 1 and 2 match the first three options of the funds row in the table, so the index is also
  // the block type. Any other value opens the page and leaves its block as it is.
  if (fundBlock >= 0 && fundBlock <= 2) {
    if (auto* option =
            dynamic_cast<DuiLib::COptionUI*>(funds->FindSubControl(kFundOptions[fundBlock])))
      option->Selected(true);
  }
  CCommonGridUI* g = funds->grid();
  if (!g || !g->grid())
    return;
  // Comes after the block choice, because selecting another option puts a new model into the grid.
  // The row is selected last, so row 0 is the first one in the new order.
  g->grid()->sort_column = 2;
  g->grid()->sort_ascending = 0;
  g->grid()->ApplySort(2, false, false);
  g->SelectRow(0);
}
