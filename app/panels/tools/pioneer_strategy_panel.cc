/*
 * Narrows the market in two stages: conditions give a list of blocks, then a chosen block with its
 * ticked signals gives a list of stocks. Options, period and date feed a block request whose
 * answer fills the block grid. A row chosen there becomes the current block and raises
 * block_changed, which informs the web page and starts the stock stage; a stock chosen in the
 * second grid drives the day chart. Request ids kept in the panel decide which answers still
 * count. InitControls has to run after the layout is built, because the other methods use the
 * pointers it collects.
 */
#include "app/panels/tools/pioneer_strategy_panel.h"

#include <json/value.h>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/dashboard_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/tools/pick_charts.h"
#include "app/tool_base/grid_model_pioneer.h"
#include "app/tool_base/pick_tables.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/response_frame.h"
#include "app/webapi/signal_hubs.h"
#include "base/base64.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/webview/cef_web_ui.h"

namespace {

// The signal options of the layout, in character-code order by the set.
const wchar_t* const kSignalOptions[] = {
    L"qscy_buy",       L"qscy_sell",     L"dkjc_short_buy", L"dkjc_short_sell", L"dkjc_mid_buy",
    L"dkjc_mid_sell",  L"bhnl_buy",      L"bhnl_sell",      L"zlcm_buy",        L"zlcm_sell",
    L"dxtarnel_buy",   L"dxtarnel_sell", L"dravelin_buy",   L"dravelin_sell",   L"jgln_buy",
    L"jgnl_sell",      L"nxtj_buy",      L"nxtj_sell",      L"zjdl_buy",        L"zjdl_sell",
    L"zjsd_buy",       L"zlsd_sell",     L"zlzj_2day_buy",  L"zlzj_2day_sell",  L"zlzj_3day_buy",
    L"zlzj_3day_sell", L"zlzj_5day_buy", L"zlzj_5day_sell", L"shzj_buy",        L"shzj_sell",
    L"jzjl_buy",       L"jzjl_sell",
};

// This array and the two below share one index, the market state plus one. State -1 gives index 0:
// the strip from 140 to 210, the bear market words and green. State 1 gives index 2: the top
// strip, the bull market words and red. Keep the three in the same order.
constexpr const wchar_t* kHotValueBk[3] = {
    L"file='res/tool/market_hot_value_bk.png' source='0,140,166,210' corner='10,10,10,10'",
    L"file='res/tool/market_hot_value_bk.png' source='0,70,166,140' corner='10,10,10,10'",
    L"file='res/tool/market_hot_value_bk.png' source='0,0,166,70' corner='10,10,10,10'",
};
constexpr const wchar_t* kStateWords[3] = {L"处于熊市", L"处于震荡市", L"处于牛市"};
constexpr DWORD kStateColours[3] = {0xff1fc264, 0xff5082ff, 0xffea2827};

CCommonGridUI* AsGrid(DuiLib::CControlUI* c) {
  return c ? static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid")) : nullptr;
}

// The "name" option of form tile |i|; null when the tile has none.
DuiLib::CControlUI* TileName(DuiLib::CContainerUI* tiles, int i) {
  // The search stays inside one tile because tiles built from the same layout all have a control
  // called "name". The index must be below the tile count, since the item is used without a null
  // check.
  auto* box = static_cast<DuiLib::CContainerUI*>(tiles->GetItemAt(i)->GetInterface(L"Container"));
  return box ? box->FindSubControl(L"name") : nullptr;
}

void OnLoadStart(const std::wstring& url, WebPageState*, void*) {
  fw::log::LogInfo(L"[MarketZhiBoPanel] loading url[%s].", url.c_str());
}
void OnLoadFailed(const std::wstring& url, WebPageState*, void*) {
  fw::log::LogError(L"[MarketZhiBoPanel] failed to load url[%s].", url.c_str());
}
// The user pointer is the panel given to SetLoadEndCallback in InitControls. The other two
// callbacks are registered with null and must not use theirs.
void OnLoadEnd(const std::wstring& url, WebPageState*, void* user) {
  static_cast<MarketHuShenToolPioneerStrategyPanel*>(user)->OnPageLoaded(url);
}

}  // namespace

// The first entry has no control name, so it receives selectchanged from form tiles and signal
// options as well as presets; OnOptionSelected sorts them out by name.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolPioneerStrategyPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolPioneerStrategyPanel::OnOptionSelected)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect",
                       L"com_period",
                       MarketHuShenToolPioneerStrategyPanel::OnPeriodSelected)
DUI_ON_MSGTYPE_CTRNAME(L"data_time_ex_notify_set_time",
                       L"select_datetime",
                       MarketHuShenToolPioneerStrategyPanel::OnDateChanged)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"calc_shape_btn",
                       MarketHuShenToolPioneerStrategyPanel::OnCalcShape)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"calc_index_btn",
                       MarketHuShenToolPioneerStrategyPanel::OnCalcIndex)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"import_pick_visual_btn",
                       MarketHuShenToolPioneerStrategyPanel::OnImportClick)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolPioneerStrategyPanel::OnVisibleSet)
DUI_END_MESSAGE_MAP()

MarketHuShenToolPioneerStrategyPanel::MarketHuShenToolPioneerStrategyPanel(
    DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_stock_pick_strategy_container"),
      controller_(std::make_unique<CMarketHsToolPoineerStrategyController>()) {
  controller_->set_handler(this);
  // The hub is shared, so answers to requests made elsewhere can arrive too. That is why the
  // handlers connected here compare request ids before they use an answer.
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetSearchServerDayList.connect(this,
                                        &MarketHuShenToolPioneerStrategyPanel::OnTradeDatesRsp);
  hub.sigGetPoineerBlock.connect(this, &MarketHuShenToolPioneerStrategyPanel::OnPioneerBlockRsp);
  hub.sigGetPoineerStock.connect(this, &MarketHuShenToolPioneerStrategyPanel::OnPioneerStockRsp);
  MainFrameStateSignal().connect(this,
                                 &MarketHuShenToolPioneerStrategyPanel::OnMainFrameMiniMaxChanged);
}

MarketHuShenToolPioneerStrategyPanel::~MarketHuShenToolPioneerStrategyPanel() {
  // Signals are cut first so that none reaches a panel being torn down. The web control holds this
  // panel as callback data and frame handler, so those links are cleared as well.
  disconnect_all();
  controller_->set_handler(nullptr);
  if (web_) {
    web_->SetLoadStartCallback(nullptr, nullptr);
    web_->SetLoadEndCallback(nullptr, nullptr);
    web_->SetLoadErrorCallback(nullptr, nullptr);
    web_->SetFrameHandler(nullptr);
  }
}

LPVOID MarketHuShenToolPioneerStrategyPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolPioneerStrategyPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

// The dialog builder calls this for class names in the layout that it does not know itself, which
// is how the chart controls get built.
DuiLib::CControlUI* MarketHuShenToolPioneerStrategyPanel::CreateControl(LPCTSTR cls) {
  return pick_charts::CreateChartControl(cls);
}

DuiLib::COptionUI* MarketHuShenToolPioneerStrategyPanel::Option(const wchar_t* name) {
  DuiLib::CControlUI* c = FindSubControl(name);
  return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

// Run this once per panel: a second run would append another full set of form tiles.
void MarketHuShenToolPioneerStrategyPanel::InitControls() {
  // One tile per form, in the table's name order.
  if (DuiLib::CControlUI* c = FindSubControl(L"tile_layout_shape"))
    tiles_ = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"));
  if (tiles_) {
    for (const auto& [name, id] : KLineFormTable::GetInstance().forms()) {
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* tile = builder.Create(kTileLayout, nullptr, this, GetManager(), nullptr);
      // Tiles share one layout, so when one cannot be built the loop ends instead of trying the
      // rest.
      if (!tile)
        break;
      tiles_->Add(tile);
      // The option's text also serves as the form's key: Tile searches by it and BlockBody turns
      // it back into an id with GetFormId. It must therefore stay exactly the table's name.
      auto* box = static_cast<DuiLib::CContainerUI*>(tile->GetInterface(L"Container"));
      if (DuiLib::CControlUI* option = box ? box->FindSubControl(L"name") : tile)
        option->SetText(name.c_str());
    }
  }
  signal_names_ = std::set<std::wstring>(std::begin(kSignalOptions), std::end(kSignalOptions));
  if (DuiLib::CControlUI* c = FindSubControl(L"select_datetime"))
    date_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(L"DateTimeEx"));
  tool_base::SetupDatePicker(date_);
  // The id is kept so that OnTradeDatesRsp can tell the answer to this request from other date
  // lists.
  dates_request_id_ = tool_base::RequestTradeDates(tool_base::WantsFullDateList());
  block_grid_ = AsGrid(FindSubControl(L"grid_block"));
  stock_grid_ = AsGrid(FindSubControl(L"grid_stock"));
  if (DuiLib::CControlUI* c = FindSubControl(L"web"))
    web_ = static_cast<CCefWebUI*>(c->GetInterface(L"CefWeb"));
  // The callbacks are set before LoadUrl so that the end of the first load is not missed;
  // page_loaded_ depends on it.
  if (web_) {
    web_->SetLoadStartCallback(&OnLoadStart, nullptr);
    web_->SetLoadErrorCallback(&OnLoadFailed, nullptr);
    web_->SetLoadEndCallback(&OnLoadEnd, this);
    web_->SetFrameHandler(this);
    const std::wstring url = miscutil::AppendDateParam(
        tool_base::ToolServices().Text(L"IDR_URL_POINTEER_BLOCK_SHAPE_COUNT"));
    web_->LoadUrl(url);
  }
  for (CCommonGridUI* grid : {block_grid_, stock_grid_}) {
    if (!grid)
      continue;
    if (GridCtrl* g = grid->grid()) {
      g->default_sort_column = 2;
      g->sort_column = 2;
    }
    grid->SetEmptyTips(L"暂无数据");
  }
  if (block_grid_)
    block_grid_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketHuShenToolPioneerStrategyPanel::OnBlockGridNotify);
  if (stock_grid_)
    stock_grid_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketHuShenToolPioneerStrategyPanel::OnStockGridNotify);
  kchart_ = pick_charts::BindDayChart(this, L"kchart", true);
  // The panel listens to its own notifications because SelectBlock sends block_changed with the
  // panel as sender.
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolPioneerStrategyPanel::OnPanelNotify);
}

void MarketHuShenToolPioneerStrategyPanel::SelectTab(const wchar_t* name, int page) {
  tool_base::SelectTabPage(this, name, page);
}

int MarketHuShenToolPioneerStrategyPanel::TabPage(const wchar_t* name) {
  return tool_base::TabPageOf(this, name);
}

// Compares the whole text, so the form's name has to match exactly. Null means that there are no
// tiles or that none has this name.
DuiLib::CControlUI* MarketHuShenToolPioneerStrategyPanel::Tile(const std::wstring& form) {
  if (!tiles_)
    return nullptr;
  for (int i = 0; i < tiles_->GetCount(); ++i) {
    DuiLib::CControlUI* option = TileName(tiles_, i);
    if (option && option->GetText().GetData() == form)
      return option;
  }
  return nullptr;
}

void MarketHuShenToolPioneerStrategyPanel::OnTradeDatesRsp(
    int ok,
    const data_wapi_signal::GetDayListRsp& rsp) {
  if (!tool_base::TakeTradeDatesFor(&dates_request_id_, ok, rsp, date_))
    return;
  // Without a date picker no date message can arrive to start the first block request, so it is
  // started here.
  if (!date_)
    RequestPioneerBlocks();
}

void MarketHuShenToolPioneerStrategyPanel::OnDateChanged(DuiLib::TNotifyUI&) {
  // Stored before the request because the bodies read it from the member; 0 stands for no picker.
  trade_date_ = date_ ? tool_base::DateFromText(date_->GetText().GetData()) : 0;
  RequestPioneerBlocks();
}

// Clears the custom conditions when a preset is chosen. The second false stops each option from
// raising selectchanged, so clearing many options does not set off handlers one by one. The date,
// the period and the pioneer type are left alone.
void MarketHuShenToolPioneerStrategyPanel::ResetCustom() {
  open_fix_type_ = 0;
  for (const wchar_t* name : {L"op_open_strategy", L"op_add_strategy"}) {
    if (DuiLib::COptionUI* o = Option(name))
      o->Selected(false, false);
  }
  if (tiles_) {
    for (int i = 0; i < tiles_->GetCount(); ++i) {
      DuiLib::CControlUI* c = TileName(tiles_, i);
      if (auto* o = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr)
        o->Selected(false, false);
    }
  }
  for (const std::wstring& name : signal_names_) {
    if (DuiLib::COptionUI* o = Option(name.c_str()))
      o->Selected(false, false);
  }
}

void MarketHuShenToolPioneerStrategyPanel::OnOptionSelected(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
  // An option that loses its selection reports a change too. Leaving here means that moving from
  // one option of a group to another sends one request, not two.
  if (option && !option->IsSelected())
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  const std::pair<const wchar_t*, int> presets[] = {
      {L"option_pioneer_no1", 1}, {L"option_pioneer_no2", 2}, {L"option_Vanguard", 0}};
  for (const auto& [preset, type] : presets) {
    if (name == preset) {
      // Has to be set before RequestPioneerBlocks, since BlockBody then sends the pioneer type
      // alone. The flag stays on until a block answer succeeds.
      preset_mode_ = true;
      pioneer_type_ = type;
      ResetCustom();
      RequestPioneerBlocks();
      return;
    }
  }
  // Form tiles and signal options match no name in this method, so ticking them sends nothing by
  // itself; they are read when a request body is built.
  if (name == L"op_open_strategy" || name == L"op_add_strategy") {
    open_fix_type_ = name == L"op_open_strategy" ? 1 : 2;
    RequestPioneerBlocks();
  }
}

// Maps the combo's text to the number sent as datePeriod, for example 最近一个月 to 20. A text that
// matches no label keeps the old period and sends nothing.
void MarketHuShenToolPioneerStrategyPanel::OnPeriodSelected(DuiLib::TNotifyUI& msg) {
  const std::wstring text = msg.pSender ? msg.pSender->GetText().GetData() : L"";
  const std::pair<const wchar_t*, int> periods[] = {
      {L"最近一周", 5}, {L"最近一个月", 20}, {L"最近三个月", 60}};
  for (const auto& [label, days] : periods) {
    if (text == label) {
      date_period_ = days;
      RequestPioneerBlocks();
      return;
    }
  }
}

void MarketHuShenToolPioneerStrategyPanel::OnCalcShape(DuiLib::TNotifyUI&) {
  RequestPioneerBlocks();
}

// Refreshes the stocks of the current block with the signals ticked now; the block list is not
// asked for again.
void MarketHuShenToolPioneerStrategyPanel::OnCalcIndex(DuiLib::TNotifyUI&) {
  RequestPioneerStocks();
}

// Builds the block request from the current controls. In preset mode the result is just the
// pioneer type, for example {"pioneerType":1}. Otherwise the date and the period are added, along
// with the ticked forms and the open or add strategy where chosen.
std::wstring MarketHuShenToolPioneerStrategyPanel::BlockBody() const {
  Json::Value body(Json::objectValue);
  body["pioneerType"] = pioneer_type_;
  if (!preset_mode_) {
    std::string types;
    if (tiles_) {
      for (int i = 0; i < tiles_->GetCount(); ++i) {
        DuiLib::CControlUI* c = TileName(tiles_, i);
        auto* o = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
        if (!o || !o->IsSelected())
          continue;
        types +=
            sysapi::FormatA("%d,", KLineFormTable::GetInstance().GetFormId(o->GetText().GetData()));
      }
    }
    // Each ticked form appended its id and a comma, so ids 3 and 7 give "3,7," and dropping the
    // last character leaves "3,7". With nothing ticked the key is left out, not sent empty.
    if (!types.empty()) {
      types.pop_back();
      body["patternTypes"] = types;
    }
    body["tradeDate"] = trade_date_;
    if (open_fix_type_ != 0)
      body["openFixType"] = open_fix_type_;
    body["datePeriod"] = date_period_;
  }
  return data_wapi::WriteJsonBody(body);
}

void MarketHuShenToolPioneerStrategyPanel::RequestPioneerBlocks() {
  SelectTab(L"tab_main", tool_base::kPageLoading);
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request =
      wapi->NewRequest(L"IDR_URL_GET_POINTEER_BLOCK", nullptr, true, BlockBody());
  // Kept before posting so that the answer can be matched. A newer request overwrites it, which
  // makes answers to older ones stale.
  block_request_id_ = request.requestId;
  fw::log::LogInfo(L"[MarketHuShenToolPioneerStrategyPanel] block request %s",
                   request.body.c_str());
  wapi->PostGetPoineerBlock(request);
}

void MarketHuShenToolPioneerStrategyPanel::OnPioneerBlockRsp(
    int ok,
    const data_wapi_signal::GetPoineerBlockRsp& rsp) {
  if (rsp.request.requestId != block_request_id_)
    return;
  if (!ok) {
    fw::log::LogError(L"[MarketHuShenToolPioneerStrategyPanel] 先锋策略板块获取失败");
    SelectTab(L"tab_main", tool_base::kPageFailed);
    return;
  }
  // A preset ends with its successful answer: later requests carry the date, period and ticked
  // conditions too. After a failure the flag is still on, so a repeat sends the preset body again.
  preset_mode_ = false;
  SelectTab(L"tab_main", tool_base::kPageContent);
  if (!block_grid_)
    return;
  auto model = std::make_unique<GridModelPioneerBlock>();
  const size_t rows = model->SetBlockList(rsp.blockIds);
  // The selection follows the chosen block when live quotes re-sort the
  // rows; the new list's first row is a choice again.
  model->SetKeepSelectionOnSort(true);
  // Must come before SetDataModel. If the old id were kept and the new list had the same block
  // selected, OnBlockGridNotify would take it for a re-sort and request no stocks.
  block_id_ = 0;
  fw::log::LogInfo(L"[MarketHuShenToolPioneerStrategyPanel] blocks[%u]",
                   static_cast<unsigned>(rows));
  // release() hands the model over to the grid, so it must not be used through the local pointer
  // afterwards.
  block_grid_->SetDataModel(model.release(), 1);
  std::vector<std::wstring> names = {L"grid_block", L"calc_shape_btn", L"calc_index_btn",
                                     L"zjsd_buy", L"qscy_buy"};
  tool_base::LogScreenRects(GetManager(), this, L"[MarketHuShenToolPioneerStrategyPanel]", names);
  // The first two form tiles (the ones in view), by their place.
  for (int i = 0; tiles_ && i < 2 && i < tiles_->GetCount(); ++i) {
    DuiLib::CControlUI* option = TileName(tiles_, i);
    HWND window = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
    if (!option || !window)
      continue;
    // The position is relative to the window's client area, so both corners are converted before
    // logging. Nothing but the log line uses them.
    const RECT rc = option->GetPos();
    POINT lt{rc.left, rc.top};
    POINT rb{rc.right, rc.bottom};
    ::ClientToScreen(window, &lt);
    ::ClientToScreen(window, &rb);
    fw::log::LogInfo(
        L"[MarketHuShenToolPioneerStrategyPanel] tile_%d %s screen rect[%ld,%ld,%ld,%ld]", i + 1,
        option->GetText().GetData(), static_cast<long>(lt.x), static_cast<long>(lt.y),
        static_cast<long>(rb.x), static_cast<long>(rb.y));
  }
}

// Returns true on each path so that other listeners of the same grid still get the notification.
bool MarketHuShenToolPioneerStrategyPanel::OnBlockGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != block_grid_)
    return true;
  const tool_base::GridAction action = tool_base::GridActionOf(msg->sType.GetData());
  // wParam is taken as the row number. A notification that belongs to no row gives no key and is
  // dropped here.
  std::shared_ptr<HQRowIndex> key = block_grid_->GetRowUserData(static_cast<int>(msg->wParam));
  if (!key)
    return true;
  if (action == tool_base::GridAction::kOpen) {
    // The detail view gets the whole block list along with the opened block; without a model the
    // list stays empty.
    std::vector<StockKey> list;
    if (block_grid_->grid() && block_grid_->grid()->model())
      block_grid_->grid()->model()->GetStockList(&list, 0);
    tool_base::OpenStockDetail(static_cast<int16_t>(key->market), key->code, list, false, false,
                               false);
  } else if (action == tool_base::GridAction::kSelect) {
    // A re-sort that keeps the chosen block is no new choice.
    if (data_center::SecurityIdFromCodeString(key->market, key->code) != block_id_)
      SelectBlock(static_cast<int16_t>(key->market), key->code, key->name);
  }
  return true;
}

// Stores the choice first and then announces it. The last argument makes the notification
// asynchronous, so OnPanelNotify runs after the grid's own handler has returned and reads the
// members as they are by then. Without a paint manager the choice is stored but nothing follows
// from it.
void MarketHuShenToolPioneerStrategyPanel::SelectBlock(int16_t market,
                                                       const std::string& code,
                                                       const std::string& name) {
  block_id_ = data_center::SecurityIdFromCodeString(market, code);
  block_code_ = code;
  block_name_ = name;
  if (GetManager())
    GetManager()->SendNotify(this, L"block_changed", 0, 0, true);
}

// Writes the call that tells the page about the current block. Block 12 with trade date 0 gives
// remoteFunc('12','0','name'). The name is held in GBK, so it is converted to UTF-8 and then
// URL-encoded to pass Chinese characters through the script text.
std::string MarketHuShenToolPioneerStrategyPanel::PageScript() const {
  return sysapi::FormatA("remoteFunc('%d','%d','%s')", block_id_, trade_date_,
                         miscutil::UrlEncodeA(sysapi::GbkToUtf8(block_name_)).c_str());
}

void MarketHuShenToolPioneerStrategyPanel::CallPageBlockChanged() {
  if (!web_)
    return;
  ++page_calls_;
  fw::log::LogInfo("[MarketHuShenToolPioneerStrategyPanel] %s", PageScript().c_str());
  web_->ExecuteJavaScript(PageScript());
}

void MarketHuShenToolPioneerStrategyPanel::OnPageLoaded(const std::wstring& url) {
  fw::log::LogDebug(L"[MarketHuShenShareholdersMonitoringPanel] success to load url[%s].",
                    url.c_str());
  // From now on OnPanelNotify may call the page directly. The call below makes up for a block
  // chosen while the page was still loading; a reload repeats it, so the page gets the current
  // block again.
  page_loaded_ = true;
  CallPageBlockChanged();
}

// Builds the stock request and counts the ticked signals in |ticked|, which tells the caller
// whether a request is needed at all. |ticked| must not be null.
std::wstring MarketHuShenToolPioneerStrategyPanel::StockBody(int* ticked) const {
  Json::Value body(Json::objectValue);
  body["tradeDate"] = trade_date_;
  body["scope_blockIds"] = block_id_;
  *ticked = 0;
  const PioneerSignalTable& table = GetPioneerSignalTable();
  // The lookup helper is not const, although this method only reads the options' state and text.
  auto* self = const_cast<MarketHuShenToolPioneerStrategyPanel*>(this);
  for (const std::wstring& name : signal_names_) {
    DuiLib::COptionUI* o = self->Option(name.c_str());
    if (!o || !o->IsSelected())
      continue;
    const std::wstring text = o->GetText().GetData();
    int direction = 0;
    table.Direction(text, &direction);
    // The key comes from the option's text. If two ticked options give the same key, the later one
    // in the set's order replaces the direction, while both are still counted.
    body[table.Key(text)] = direction;
    ++*ticked;
  }
  return data_wapi::WriteJsonBody(body);
}

void MarketHuShenToolPioneerStrategyPanel::RequestPioneerStocks() {
  // 0 means that no block has been chosen since the last block list arrived. Leaving before
  // SelectTab keeps the page from showing a loading state that would never end.
  if (block_id_ == 0)
    return;
  SelectTab(L"tab_sub", tool_base::kPageLoading);
  int ticked = 0;
  const std::wstring body = StockBody(&ticked);
  // Here the request id is set to 0 as well, so an answer still on its way for an earlier request
  // is ignored and cannot replace the member list.
  if (ticked == 0) {
    // No signal ticked: the block's own members, without a request.
    stock_request_id_ = 0;
    std::vector<data_wapi_signal::DynamicStockItem> members;
    for (const StockKey& k : tool_base::BlockStocks(block_code_))
      members.push_back({k.market, sysapi::WideToGbk(k.code)});
    ShowStockList(members);
    return;
  }
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->NewRequest(L"IDR_URL_GET_POINTEER_STOCK", nullptr, true, body);
  // Stored before the post, so the answer finds its id in place and earlier stock requests become
  // stale.
  stock_request_id_ = request.requestId;
  fw::log::LogInfo(L"[MarketHuShenToolPioneerStrategyPanel] stock request %s", body.c_str());
  wapi->PostGetPoineerStock(request);
}

void MarketHuShenToolPioneerStrategyPanel::OnPioneerStockRsp(
    int ok,
    const data_wapi_signal::GetPoineerStockRsp& rsp) {
  // The test for 0 is needed because 0 marks a list built locally: an answer whose own id is 0
  // would otherwise pass the comparison.
  if (rsp.request.requestId != stock_request_id_ || stock_request_id_ == 0)
    return;
  if (!ok) {
    fw::log::LogError(L"[MarketHuShenToolPioneerStrategyPanel] 先锋策略股票获取失败");
    SelectTab(L"tab_sub", tool_base::kPageFailed);
    return;
  }
  ShowStockList(rsp.stockIds);
}

// Common end of both routes, the server's answer and the block's own members. It fills the grid
// and keeps a copy of the keys for the import button.
void MarketHuShenToolPioneerStrategyPanel::ShowStockList(
    const std::vector<data_wapi_signal::DynamicStockItem>& list) {
  auto model = std::make_unique<GridModelPioneerStock>();
  model->SetKeepSelectionOnSort(true);
  // With no rows the new model is freed on return and the grid keeps its old one behind the
  // no-data page. The key list is cleared so that an import does not pick up the earlier stocks.
  if (model->SetStockList(list) == 0) {
    shown_stocks_.clear();
    SelectTab(L"tab_sub", tool_base::kPageNoData);
    return;
  }
  SelectTab(L"tab_sub", tool_base::kPageContent);
  shown_stocks_.clear();
  // Taken from the model's rows rather than from |list|, so the import matches what the grid was
  // given. It has to be done before release() gives the model away.
  for (const QuoteRow& row : model->rows)
    shown_stocks_.push_back(StockKey{row.market, sysapi::GbkToWide(row.code)});
  if (!stock_grid_)
    return;
  if (GetManager() && GetManager()->GetPaintWindow())
    GetManager()->SetFocus(stock_grid_);
  stock_grid_->SetDataModel(model.release(), 1);
  fw::log::LogInfo(L"[MarketHuShenToolPioneerStrategyPanel] block[%d] stocks[%u]", block_id_,
                   static_cast<unsigned>(shown_stocks_.size()));
  tool_base::LogScreenRects(GetManager(), this, L"[MarketHuShenToolPioneerStrategyPanel]",
                            {L"grid_stock", L"import_pick_visual_btn"});
}

bool MarketHuShenToolPioneerStrategyPanel::OnStockGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != stock_grid_)
    return true;
  HQRowIndex row;
  const tool_base::GridAction action = tool_base::HandleStockGridNotify(
      *msg, stock_grid_, GetManager() ? GetManager()->GetPaintWindow() : nullptr, &row);
  // Only a selection moves the chart. The helper fills |row| with the stock, whose GBK code the
  // chart needs as wide text.
  if (action == tool_base::GridAction::kSelect && kchart_)
    kchart_->SetStock(row.market, sysapi::GbkToWide(row.code), true, 2147483647, 0);
  return true;
}

bool MarketHuShenToolPioneerStrategyPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return true;
  // Focus notifications are dealt with by the shared helper and end here.
  if (tool_base::HandleGridFocusNotify(*msg, this, stock_grid_))
    return true;
  if (msg->sType == L"block_changed" && msg->pSender == this) {
    // Before the page has loaded the call is left to OnPageLoaded. The stock request below does
    // not wait for the page, so the grid works even if the page fails to load.
    if (page_loaded_)
      CallPageBlockChanged();
    RequestPioneerStocks();
  }
  return true;
}

// Passes on the keys from the last ShowStockList call, which are empty when that list had no rows.
void MarketHuShenToolPioneerStrategyPanel::OnImportClick(DuiLib::TNotifyUI&) {
  tool_base::ImportToVisualPicking(GetManager() ? GetManager()->GetPaintWindow() : nullptr,
                                   shown_stocks_);
}

// Switches the chart and the controller's requests together, so that both rest while the panel is
// out of sight. It is reached from the panel's own visibility and from the main window's state.
void MarketHuShenToolPioneerStrategyPanel::SetActive(bool active) {
  if (kchart_)
    kchart_->OnVisible(active);
  if (active)
    controller_->StartRequest();
  else
    controller_->StopRequest();
}

void MarketHuShenToolPioneerStrategyPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // The message map does not filter this message by control, so one sent by another control must
  // not switch the panel.
  if (msg.pSender == this)
    SetActive(msg.wParam != 0);
}

void MarketHuShenToolPioneerStrategyPanel::OnMainFrameMiniMaxChanged(int state, HWND window) {
  // The signal is not tied to one window, so others are ignored. A hidden panel is skipped too:
  // otherwise restoring the window would start requests for a page nobody sees.
  if (!GetManager() || window != GetManager()->GetPaintWindow() || !IsPanelVisible())
    return;
  SetActive(tool_base::IsActiveState(state));
}

void MarketHuShenToolPioneerStrategyPanel::OnIndexQuote(
    const std::vector<data_center::StockHqRecord>& answers,
    int16_t) {
  DuiLib::CControlUI* label = FindSubControl(L"label_market_hot_value");
  if (!label)
    return;
  for (const data_center::StockHqRecord& r : answers) {
    // The answers may hold other quotes; only this market and code carries the heat value.
    if (r.market != 9 || r.code != "888002")
      continue;
    double heat = 0;
    if (!MarketHeatOf(r, &heat))
      break;
    // The label cuts off the fraction while the dial gets the full value: a heat of 63.8 reads 63分
    // and sets the dial to 63.8.
    label->SetText(sysapi::FormatW(L"%d分", static_cast<int>(heat)).c_str());
    if (DuiLib::CControlUI* c = FindSubControl(L"market_heat_db")) {
      if (auto* dial = static_cast<CDashboardUI*>(c->GetInterface(L"Dashboard")))
        dial->SetValue(heat);
    }
  }
}

void MarketHuShenToolPioneerStrategyPanel::OnMarketState(int state) {
  // Keeps state + 1 within 0 to 2, the bounds of the three state tables. Any other value leaves
  // the display as it was.
  if (state < -1 || state > 1)
    return;
  DuiLib::CControlUI* hot = FindSubControl(L"label_market_hot_value");
  DuiLib::CControlUI* status = FindSubControl(L"label_market_status");
  // Both labels are required before either changes, so the words and the background cannot show
  // different states.
  if (!hot || !status)
    return;
  status->SetText(kStateWords[state + 1]);
  if (auto* label = static_cast<DuiLib::CLabelUI*>(status->GetInterface(L"Label")))
    label->SetTextColor(kStateColours[state + 1]);
  hot->SetBkImage(kHotValueBk[state + 1]);
  status->Invalidate();
  fw::log::LogInfo(L"[MarketHuShenToolPioneerStrategyPanel] market state[%d]", state);
}

// Looks one level up as well, because a panel can be visible itself while its parent is hidden. A
// panel without a parent counts by its own state.
bool MarketHuShenToolPioneerStrategyPanel::IsPanelVisible() {
  return IsVisible() && (!GetParent() || GetParent()->IsVisible());
}
