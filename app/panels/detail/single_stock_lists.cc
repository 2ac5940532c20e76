// The single-stock page's lists from the web API: the holder page of the
// details column (report dates, ratio, change and holder rows), the
// block-trade page of the analysis area (grid and copy menu) and the
// owner-block page (the stock's blocks and a chosen block's constituents).
#include "app/panels/detail/single_stock_lists.h"

#include <memory>

#include "app/controls/ccontrol_menu.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/grid/stock_list_model.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/grid_model_dzjy.h"
#include "app/panels/detail/grid_model_ggbk.h"
#include "app/quote_access/quote_access.h"
#include "app/store/block_file_data.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/param_builder.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

using single_detail::ISingleStockServices;
using single_detail::SingleStockServices;

constexpr const wchar_t* kHolderRow = L"panel_layout\\StockHolder_item.xml";
constexpr DWORD kRise = 0xFFEA2827;
constexpr DWORD kFallHolder = 0xFF31ED24;

// Holder type code -> type text and background of "hor_type".
struct HolderClass {
  // Unused slots are null and are skipped in the search.
  const wchar_t* codes[3];
  const wchar_t* text;
  DWORD colour;
};
// No code appears in two entries, so their order does not affect the result.
constexpr HolderClass kHolderClasses[] = {
    {{L"007", L"703", nullptr}, L"公募", 0xFF052B6A},
    {{L"705", nullptr, nullptr}, L"私募", 0xFF4D085C},
    {{L"026", L"701", L"702"}, L"社保", 0xFF6A0508},
    {{L"003", L"714", nullptr}, L"保险", 0xFF6A3E05},
};

// Looks the code up by exact text: "701" is found in the third entry and gives 社保. A code of
// another length or one not listed gives null, and the caller then leaves the row as its layout
// made it.
const HolderClass* ClassOf(const std::wstring& code) {
  if (code.size() != 3)
    return nullptr;
  for (const HolderClass& c : kHolderClasses) {
    for (const wchar_t* k : c.codes) {
      if (k && code == k)
        return &c;
    }
  }
  return nullptr;
}

// The change texts' colours (two-character texts only).
DWORD ChangeColour(const std::wstring& text) {
  // The colours carry full alpha, so 0 is free to mean "no colour of its own".
  if (text == L"增持")
    return 0xFFFF1B10;
  if (text == L"减持")
    return 0xFF10BA10;
  if (text == L"新进")
    return 0xFFFF3FFD;
  return 0;
}

// Searches inside the given row only, which matters because the rows share one layout and so the
// same control names. Gives null for a null row, a control that is no container, or a name not
// found.
DuiLib::CControlUI* ControlIn(DuiLib::CControlUI* row, const wchar_t* name) {
  auto* box = row ? static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
  return box ? box->FindSubControl(name) : nullptr;
}

DuiLib::CLabelUI* LabelIn(DuiLib::CControlUI* row, const wchar_t* name) {
  DuiLib::CControlUI* c = ControlIn(row, name);
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
}

}  // namespace

namespace single_detail {

// The signals are shared, so answers to other requesters arrive here as well; each handler
// compares the request id before it takes anything.
SingleStockLists::SingleStockLists(ISingleStockListsOwner* owner) : owner_(owner) {
  data_wapi_signal::CommonSignals& wapi = data_wapi_signal::GetCommonSignals();
  wapi.sigGetStockHolderList.connect(this, &SingleStockLists::OnGetStockHolderListRsp);
  wapi.sigGetBlockTradeList.connect(this, &SingleStockLists::OnGetBlockTradeListRsp);
}

SingleStockLists::~SingleStockLists() {
  // Both connections are cut before the members go, so no answer can reach a destroyed object.
  data_wapi_signal::CommonSignals& wapi = data_wapi_signal::GetCommonSignals();
  wapi.sigGetStockHolderList.disconnect(this);
  wapi.sigGetBlockTradeList.disconnect(this);
}

DuiLib::CLabelUI* SingleStockLists::Label(const wchar_t* name) const {
  DuiLib::CControlUI* c = Find(name);
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
}

// ---- Holder page ----

void SingleStockLists::RequestStockHolderList() {
  ISingleStockServices& services = SingleStockServices();
  miscutil::ParamBuilder params;
  params.SetParam(L"STOCKCODE", owner_->ShownCode().c_str());
  const HttpRequestInfo request = services.NewWebApiRequest(L"IDR_URL_STOCKHOLDER_LIST", &params);
  // Stored before the request is posted, so the answer can be matched however early it comes. A
  // newer request overwrites the id, and a late answer for the previous stock is then dropped.
  holder_request_id_ = request.requestId;
  if (!services.PostWebApiList(ISingleStockServices::WebApiList::kStockHolders, request))
    fw::log::LogWarning(L"[SingleStockPanel] the shareholder request of code[%s] was not sent",
                        owner_->ShownCode().c_str());
}

void SingleStockLists::OnGetStockHolderListRsp(int ok,
                                               const data_wapi_signal::GetStockHolderListRsp& rsp) {
  auto* combo = static_cast<DuiLib::CComboUI*>(Find(L"com_holder_date"));
  // Nothing is cleared before this check, so a foreign or outdated answer leaves the shown report
  // as it is.
  if (rsp.request.requestId != holder_request_id_ || !combo)
    return;
  combo->RemoveAll();
  if (auto* list = static_cast<DuiLib::CContainerUI*>(Find(L"list_holder")))
    list->RemoveAll();
  // A failed answer shows no report: the figures say there is no value.
  holder_reports_ = ok ? rsp.groups : std::vector<data_wapi_signal::StockHolderGroup>();
  if (holder_reports_.empty()) {
    for (const wchar_t* name : {L"level1_holder_ratio", L"level1_holder_change"})
      owner_->ResetFigure(name);
  }
  // The combo items are added in the order of holder_reports_, because OnHolderDateSelected uses
  // the combo's index directly as the index into that vector. Sorting or filtering one of them
  // alone would show the wrong report.
  for (const data_wapi_signal::StockHolderGroup& g : holder_reports_) {
    auto* item = new DuiLib::CListLabelElementUI;
    item->SetText(g.endDate.c_str());
    item->SetFixedHeight(30);
    item->SetPadding(RECT{8, 0, 2, 0});
    combo->Add(item);
  }
  fw::log::LogInfo(L"[SingleStockPanel] holder reports code[%s] ok[%d] count[%d]",
                   owner_->ShownCode().c_str(), ok ? 1 : 0,
                   static_cast<int>(holder_reports_.size()));
  // Opens the first report. DuiLib's combo announces a selection with a notification, the kind of
  // argument OnHolderDateSelected takes; that method reads the index back from the combo.
  if (!holder_reports_.empty())
    combo->SelectItem(0);
}

// The notification's content is not used: the combo's current selection decides which report fills
// the two figures and the rows.
void SingleStockLists::OnHolderDateSelected(DuiLib::TNotifyUI&) {
  auto* combo = static_cast<DuiLib::CComboUI*>(Find(L"com_holder_date"));
  if (!combo)
    return;
  // DuiLib gives -1 when nothing is selected, and the upper bound guards against an index beyond
  // the stored reports.
  const int at = combo->GetCurSel();
  if (at < 0 || at >= static_cast<int>(holder_reports_.size()))
    return;
  const data_wapi_signal::StockHolderGroup& r = holder_reports_[static_cast<size_t>(at)];
  if (DuiLib::CLabelUI* ratio = Label(L"level1_holder_ratio"))
    ratio->SetText(sysapi::FormatW(L"%.2f%%", r.allHoldPct).c_str());
  if (DuiLib::CLabelUI* change = Label(L"level1_holder_change")) {
    // The sign goes into the wording and the colour, and the number is printed without it: -1.25
    // becomes 减少1.25% in the falling colour, while 0 counts as a rise and reads 增加0.00%.
    const bool up = r.allInrDecPct >= 0;
    change->SetText(
        sysapi::FormatW(up ? L"增加%.2f%%" : L"减少%.2f%%", up ? r.allInrDecPct : -r.allInrDecPct)
            .c_str());
    change->SetTextColor(up ? kRise : kFallHolder);
  }
  auto* list = static_cast<DuiLib::CContainerUI*>(Find(L"list_holder"));
  if (!list)
    return;
  // The rows of the date chosen before must go first, since the new ones are appended.
  list->RemoveAll();
  int index = 0;
  for (const data_wapi_signal::StockHolderItem& item : r.holders) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row =
        builder.Create(kHolderRow, nullptr, nullptr, paint_manager(), nullptr);
    // A row that could not be built still uses up its number, so the following holders keep their
    // place in the report. The count logged below is therefore that of the report's holders, not
    // of the rows added.
    if (!row) {
      ++index;
      continue;
    }
    FillHolderItem(row, item, index++);
    list->Add(row);
  }
  fw::log::LogInfo(L"[SingleStockPanel] holder page date[%s] rows[%d]", r.endDate.c_str(), index);
}

void SingleStockLists::FillHolderItem(DuiLib::CControlUI* row,
                                      const data_wapi_signal::StockHolderItem& item,
                                      int index) {
  // The index counts from 0, the shown rank from 1.
  if (DuiLib::CLabelUI* c = LabelIn(row, L"index"))
    c->SetText(sysapi::FormatW(L"%d", index + 1).c_str());
  // The type text and its background are set together or, for an unlisted type, not at all.
  if (const HolderClass* k = ClassOf(item.orgType)) {
    if (DuiLib::CLabelUI* c = LabelIn(row, L"type"))
      c->SetText(k->text);
    if (DuiLib::CControlUI* c = ControlIn(row, L"hor_type"))
      c->SetBkColor(k->colour);
  }
  if (DuiLib::CLabelUI* c = LabelIn(row, L"name")) {
    c->SetText(item.name.c_str());
    c->SetToolTip(item.name.c_str());
  }
  if (DuiLib::CLabelUI* c = LabelIn(row, L"change")) {
    c->SetText(item.inrDecNum.c_str());
    // Just the two-character texts are looked up for a colour; any other text, and a two-character
    // one that is not listed, keeps the label's colour.
    if (item.inrDecNum.size() == 2) {
      if (const DWORD colour = ChangeColour(item.inrDecNum))
        c->SetTextColor(colour);
    }
  }
  if (DuiLib::CLabelUI* c = LabelIn(row, L"volume"))
    c->SetText(miscutil::FormatInt64AmountWithUnit(item.holdNum).c_str());
}

// ---- Block trades ----

void SingleStockLists::SetBlockTradeModelStock(int16_t market, const std::wstring& code) {
  // The model is made on the first call that finds the grid, and later calls only change its
  // stock. While the grid is missing there is no model, and OnGetBlockTradeListRsp ignores the
  // answers.
  if (!block_trade_model_) {
    DuiLib::CControlUI* c = Find(L"grid_block_trade");
    auto* grid = c ? dynamic_cast<CGridCtrlUI*>(c) : nullptr;
    if (!grid)
      return;
    // The callback captures this object by bare pointer, so the model must not call it after the
    // lists are gone. The grid takes the model over in the next step, and the member stays a plain
    // pointer to it.
    block_trade_model_ =
        new GridModelDZJY([this](int row, int column, const std::wstring& text,
                                 POINT pt) { ShowCopyMenu(row, column, text, pt); },
                          0x211D1C, 0x2A2625, 0x373332);
    grid->SetDataModel(block_trade_model_, 0);
  }
  block_trade_model_->SetStock(market, code);
}

// Sends one request for the given code; no further page is asked for afterwards.
void SingleStockLists::RequestBlockTradeList(const std::wstring& code) {
  ISingleStockServices& services = SingleStockServices();
  miscutil::ParamBuilder params;
  params.SetParam(L"STOCKCODE", code.c_str());
  params.SetParam(L"DATETYPE", sysapi::FormatW(L"%d", 5).c_str());
  params.SetParam(L"PAGESIZE", sysapi::FormatW(L"%d", 200).c_str());
  params.SetParam(L"CURPAGE", L"");
  params.SetParam(L"STATDATE", L"");
  params.SetParam(L"ENDDATE", L"");
  const HttpRequestInfo request =
      services.NewWebApiRequest(L"IDR_URL_GET_BLOCKTRADE_KLINE", &params);
  // As with the holders, the id is kept before posting and the latest request wins.
  block_trade_request_id_ = request.requestId;
  if (!services.PostWebApiList(ISingleStockServices::WebApiList::kBlockTrades, request))
    fw::log::LogWarning(L"[SingleStockPanel] the block-trade request of code[%s] was not sent",
                        code.c_str());
}

void SingleStockLists::OnGetBlockTradeListRsp(int ok,
                                              const data_wapi_signal::GetBlockTradeListRsp& rsp) {
  if (rsp.request.requestId != block_trade_request_id_ || !block_trade_model_)
    return;
  // The grid, the page of no trades, or the page of a failed answer.
  const std::vector<data_wapi_signal::BlockTradeItem> none;
  // Both choices are named vectors, so this binds to one of them without copying the trades. The
  // empty one must be declared outside the expression to live as long as the reference.
  const auto& items = ok ? rsp.items : none;
  if (DuiLib::CControlUI* c = Find(L"stock_bt_tab")) {
    // Failure is tested first, because a failed answer is treated as an empty list too and would
    // otherwise show as "no trades": failed gives page 2, empty gives 1, with trades gives 0.
    if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")))
      tab->SelectItem(!ok ? 2 : items.empty() ? 1 : 0);
  }
  // Also called with the empty list, so that the trades of an earlier answer do not stay in the
  // model.
  block_trade_model_->SetTrades(items);
  if (DuiLib::CControlUI* c = Find(L"grid_block_trade")) {
    // The host drops the model's cache, repaints the grid, then itself.
    if (auto* grid = dynamic_cast<CGridCtrlUI*>(c))
      grid->Invalidate();
  }
  fw::log::LogInfo(L"[SingleStockPanel] block trades code[%s] rows[%d]",
                   block_trade_model_->code().c_str(), static_cast<int>(items.size()));
}

void SingleStockLists::ShowCopyMenu(int, int, const std::wstring& text, POINT point) {
  // Kept as a member because the menu answers later, and its notification does not carry the
  // cell's text. It is stored even when no menu can be opened.
  copy_text_ = text;
  if (!owner_->PageWindow() || !paint_manager())
    return;
  ::ClientToScreen(owner_->PageWindow(), &point);
  auto* menu = new CCControlMenu;
  menu->SetOwner(owner_->PageControl());
  menu->OnMenuNotify += DuiLib::MakeDelegate(this, &SingleStockLists::OnCopyMenuNotify);
  menu->Init(nullptr, L"menu_layout/menu_common_copy.xml", point, paint_manager(), nullptr);
}

// Only an item click copies. Other notifications of the menu are accepted without effect, and
// false is returned just for a missing message or sender.
bool SingleStockLists::OnCopyMenuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return false;
  if (msg->sType == DUI_MSGTYPE_ITEMCLICK)
    SingleStockServices().CopyToClipboard(owner_->PageWindow(), sysapi::WideToUtf8(copy_text_));
  return true;
}

// ---- Owner blocks ----

void SingleStockLists::BindOwnerBlockGrid() {
  auto* blocks = dynamic_cast<CGridCtrlUI*>(Find(L"grid_block"));
  if (!blocks)
    return;
  // The handlers are attached on the first call that finds the block grid; later calls for another
  // stock go straight to the model.
  if (!block_grids_hooked_) {
    blocks->OnNotify += DuiLib::MakeDelegate(this, &SingleStockLists::OnBlockGridNotify);
    if (DuiLib::CControlUI* c = Find(L"grid_constituent"))
      c->OnNotify += DuiLib::MakeDelegate(this, &SingleStockLists::OnConstituentGridNotify);
    block_grids_hooked_ = true;
  }
  // On the first call the model gets its stock and blocks before the grid receives it, so the grid
  // starts with a filled model. Later calls keep the same model in the grid, reload it for the
  // shown stock and refresh it.
  if (!block_model_) {
    block_model_ = new GridModelGGBK;
    block_model_->SetStock(static_cast<int16_t>(owner_->ShownMarket()), owner_->ShownCode());
    block_model_->ReloadBlocks();
    blocks->SetDataModel(block_model_, 0);
  } else {
    block_model_->SetStock(static_cast<int16_t>(owner_->ShownMarket()), owner_->ShownCode());
    block_model_->ReloadBlocks();
    block_model_->RefreshData();
  }
  if (DuiLib::CControlUI* name = Find(L"stock_name"))
    name->SetText(owner_->ShownName().c_str());
}

// Handles two notifications of the block grid: a double click opens the block's page, a selection
// stores the block and announces it. It returns true throughout, since in DuiLib a false would
// stop the delegates after this one.
bool SingleStockLists::OnBlockGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  auto* grid = dynamic_cast<CGridCtrlUI*>(Find(L"grid_block"));
  if (!msg || !grid || msg->pSender != grid)
    return true;
  const int row = static_cast<int>(msg->wParam);
  if (msg->sType == L"notify_grid_db_click") {
    // The row's user data can be null, so it is tested before use here and in the selection
    // branch.
    std::shared_ptr<HQRowIndex> key = grid->GetRowUserData(row);
    global::IPageTagHandler* pages = global::MainPanelPageHandler();
    if (key && pages)
      pages->ShowBlockStock(sysapi::GbkToWide(key->code), sysapi::GbkToWide(key->name), 0, 0, 18,
                            {});
  } else if (msg->sType == L"notify_grid_select") {
    std::shared_ptr<HQRowIndex> key = grid->GetRowUserData(row);
    if (!key)
      return true;
    // The choice is stored before the notification is sent, because OnBlockChanged takes no
    // argument and reads the code from the member.
    block_market_ = static_cast<int16_t>(key->market);
    block_code_ = key->code;
    if (DuiLib::CControlUI* name = Find(L"block_name"))
      name->SetText(sysapi::GbkToWide(key->name).c_str());
    // The last argument makes DuiLib queue the notification instead of delivering it inside the
    // grid's own handler. If the selection moves on before delivery, the newest code is the one
    // read.
    if (paint_manager())
      paint_manager()->SendNotify(owner_->PageControl(), L"block_changed", 0, 0, true);
  }
  return true;
}

bool SingleStockLists::OnConstituentGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  auto* grid = dynamic_cast<CGridCtrlUI*>(Find(L"grid_constituent"));
  // Everything but a double click from this very grid passes through unhandled.
  if (!msg || !grid || msg->pSender != grid || msg->sType != L"notify_grid_db_click")
    return true;
  std::shared_ptr<HQRowIndex> key = grid->GetRowUserData(static_cast<int>(msg->wParam));
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  if (key && pages)
    pages->ShowSingleStock(static_cast<int16_t>(key->market), sysapi::GbkToWide(key->code),
                           sysapi::GbkToWide(key->name), 0, 0, 18, {});
  return true;
}

// Rebuilds the constituent list from the stored block code. With no block chosen yet, or without
// the grid or the block data, the grid keeps what it shows.
void SingleStockLists::OnBlockChanged() {
  auto* grid = dynamic_cast<CGridCtrlUI*>(Find(L"grid_constituent"));
  data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
  if (!grid || !blocks || block_code_.empty())
    return;
  // The block's stocks as a quote list (name, code, change).
  std::vector<data_center::MarketCode> stocks;
  blocks->GetStks(block_code_, &stocks);
  std::vector<QuoteRow> rows;
  for (const data_center::MarketCode& s : stocks) {
    // Declared inside the loop, so a stock whose lookup fills in nothing cannot inherit the name
    // of the one before it.
    data_center::KeySearchStockInfo info;
    quote_access::QuoteAccess().GetMarketCodeInfo(s.market, s.code, &info);
    rows.push_back(QuoteRow{s.market, s.code, info.name, 0});
  }
  // Every chosen block gets a new model rather than an update of the old one. The rows are moved
  // into it and must not be used afterwards, which is why the log line counts the stocks instead.
  grid->SetDataModel(new StockListModel(std::move(rows), {1, 0, 2}), 0);
  fw::log::LogInfo(L"[SingleStockPanel] constituents block[%s] rows[%d]",
                   sysapi::GbkToWide(block_code_).c_str(), static_cast<int>(stocks.size()));
}

}  // namespace single_detail
