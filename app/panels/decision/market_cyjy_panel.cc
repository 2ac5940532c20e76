/*
 * Runs a page with two independent lists: reports, loaded page by page as the user scrolls to the
 * end, and chain tiles ordered by the change rate of each chain's first block. The id of the
 * latest request is kept for each list, and an answer with another id is dropped. chains_ holds
 * the chain data and tiles_ the controls, joined by the chain id in a tile's tag. A block push
 * only triggers a fresh read of the quotes from the stock database. Clicks go to the main panel's
 * page handler, which opens the detail pages.
 */
#include "app/panels/decision/market_cyjy_panel.h"

#include <algorithm>

#include "app/controls/option_controls.h"
#include "app/controls/url_image_ui.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/decision/internal/label_fit.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/render_engine.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

namespace structs = data_center::structs;
using data_wapi_signal::kChainNoValue;
using data_wapi_signal::kChainNoValue64;

constexpr int32_t kBlockListType = 30;

// Gives null for a null box, for a control that is no container and for a name that is not found,
// so callers can test the result once. The cast is valid only on the pointer GetInterface returns
// for "Container", not on the control itself.
DuiLib::CControlUI* Child(DuiLib::CControlUI* box, const wchar_t* name) {
  auto* c = box ? static_cast<DuiLib::CContainerUI*>(box->GetInterface(L"Container")) : nullptr;
  return c ? c->FindSubControl(name) : nullptr;
}

DuiLib::CContainerUI* AsBox(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
}

// The height a part of a report row takes (scaled pixels): its fixed height
// and vertical paddings, else for a container its parts', stacked in a
// vertical one and side by side in any other; the title and summary
// containers count nothing (they are fitted to their texts).
int MeasureRowHeight(DuiLib::CControlUI* c) {
  // The names are tested before the fixed height: FillReportItem adds the fitted heights of these
  // two containers itself, and counting them here too would make the row too high.
  const std::wstring name = c->GetName().str();
  if (name == L"title_container" || name == L"summary_container")
    return 0;
  if (c->GetFixedHeight() > 0)
    return c->GetFixedHeight() + c->GetPadding().top + c->GetPadding().bottom;
  DuiLib::CContainerUI* box = AsBox(c);
  if (!box)
    return 0;
  // Two parts of 20 and 30 give 50 in a vertical box and 30 in any other. A container with a fixed
  // height of its own has returned above, so its parts are not looked at.
  const bool vertical = std::wstring(c->GetClass()).find(L"Vertical") != std::wstring::npos;
  int total = 0;
  for (int i = 0; i < box->GetCount(); ++i) {
    const int m = MeasureRowHeight(box->GetItemAt(i));
    total = vertical ? total + m : std::max(total, m);
  }
  return total;
}

// The quote of a chain's first block: false without one.
bool BlockQuote(const std::wstring& first_block_id, data_center::StockHqRecord* q) {
  // An id of 0 stands for no block. Otherwise the id is split into market and code, and the return
  // value tells whether the database had a record; without one, q must not be read.
  const int32_t id = miscutil::WStringToInt(first_block_id);
  if (id == 0)
    return false;
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
  return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(mc.market, mc.code, q);
}

// Sends the registration for the block list; |op| goes out as the push flag, 1 from
// SubscribeBlockQuotes and 2 from UnsubscribeBlockQuotes. The id the call writes back is not kept,
// so answers are told apart by their request fields.
void SendBlockList(int32_t op) {
  structs::RegType2StockSimple_req req;
  req.market = 0;
  req.blockType = kBlockListType;
  req.reserved[0] = 15;
  req.ePushFlag = op;
  int32_t id = 0;
  datacenter::net::HQ_RegType2StockSimple(req, &id);
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketCYJYPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"visibleseted", MarketCYJYPanel::OnVisibleSet)
DUI_ON_MSGTYPE_CTRNAME(L"return", L"cychain_search_edit", MarketCYJYPanel::OnReturn)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"btn_cyjy_refresh", MarketCYJYPanel::OnClickRefresh)
DUI_END_MESSAGE_MAP()

MarketCYJYPanel::MarketCYJYPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_public_cyjy_container") {
  // The signals are connected before Create has set the control pointers, so the handlers must
  // cope with null controls.
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(this,
                                                                   &MarketCYJYPanel::OnNetStatus);
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetChainIntroAndReportList.connect(this, &MarketCYJYPanel::OnChainIntroAndReportList);
  hub.sigGetChainList.connect(this, &MarketCYJYPanel::OnChainList);
}

MarketCYJYPanel::~MarketCYJYPanel() {
  // Takes this object off every signal it is connected to, so that no later answer or net status
  // calls into a destroyed panel.
  disconnect_all();
}

LPVOID MarketCYJYPanel::GetInterface(LPCTSTR name) {
  // The caller gets a void pointer and must cast it back to exactly MarketCYJYPanel; other names
  // are left to the base class.
  if (DuiLib::EqualNoCase(name, L"MarketCYJYPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketCYJYPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketCYJYPanel] 创建“产业精研”窗格失败！！！");
    return false;
  }
  // The controls are looked up before the first requests go out, because RequestChainList empties
  // tiles_ and the answers fill the containers found here.
  InitControls();
  RequestReportPage();
  RequestChainList("");
  return true;
}

void MarketCYJYPanel::InitControls() {
  SubscribeBlockQuotes();
  intro_ = FindSubControl(L"lbl_intro");
  // A control missing from the layout, or one of another kind, leaves its pointer null, and the
  // page then works without that part.
  auto tab = [this](const wchar_t* n) {
    DuiLib::CControlUI* c = FindSubControl(n);
    return c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  };
  ztbg_tab_ = tab(L"ztbg_tab");
  cyl_tab_ = tab(L"cyl_tab");
  auto box = [this](const wchar_t* n) {
    DuiLib::CControlUI* c = FindSubControl(n);
    return c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  };
  reports_ = box(L"lay_detail_ztbg");
  tiles_ = box(L"lay_cychain");
  search_ = FindSubControl(L"cychain_search_edit");
  if (reports_)
    reports_->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYPanel::OnReportListScroll);
  if (tiles_)
    tiles_->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYPanel::OnChainTileNotify);
  if (search_)
    search_->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYPanel::OnSearchNotify);
}

// ---- Requests ----

void MarketCYJYPanel::RequestReportPage() {
  DataWapi* wapi = DataWapi::GetInstance();
  // Noted before first_page_ is cleared below, otherwise it would be false for every request.
  last_was_first_ = first_page_;
  if (first_page_) {
    // Cleared when the request is sent, not when it is answered: the next call pages on from the
    // cursor in last_reports_ unless Refresh or an answer that added no row sets the flag again.
    first_page_ = false;
    report_request_ = wapi->GetChainIntroAndReportList(true, 0, 0);
    return;
  }
  // The cursor of the last page; none left (the no-value mark): no request.
  if (last_reports_.nextId == kChainNoValue || last_reports_.nextCreateTime == kChainNoValue64)
    return;
  // The cursor moves only when an answer arrives. A second scroll to the end before that asks
  // again from the same cursor and overwrites report_request_.
  report_request_ =
      wapi->GetChainIntroAndReportList(false, last_reports_.nextId, last_reports_.nextCreateTime);
}

// Tiles and chains_ are emptied together, at the request and not at the answer, since AddChainTile
// only appends. Overwriting chain_request_ also shuts out the answer to an earlier search that is
// still under way.
void MarketCYJYPanel::RequestChainList(const std::string& gbk_name) {
  if (tiles_)
    tiles_->RemoveAll();
  chains_.clear();
  chain_request_ = DataWapi::GetInstance()->GetChainList(gbk_name);
}

void MarketCYJYPanel::SearchChains() {
  // The search text is wide and the request takes GBK, hence the conversion. An empty box sends
  // the same empty name that Create and Refresh use.
  RequestChainList(search_ ? sysapi::WideToGbk(search_->GetText().str()) : std::string());
}

void MarketCYJYPanel::Refresh() {
  if (reports_)
    reports_->RemoveAll();
  // Must be set before RequestReportPage, which would otherwise go on from the old cursor and fill
  // the emptied list from the middle.
  first_page_ = true;
  RequestReportPage();
  RequestChainList("");
}

void MarketCYJYPanel::OnReturn(DuiLib::TNotifyUI&) {
  SearchChains();
}

void MarketCYJYPanel::OnClickRefresh(DuiLib::TNotifyUI&) {
  Refresh();
}

bool MarketCYJYPanel::OnSearchNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Every change of the text starts a search, so typing three letters sends three requests, of
  // which only the last one's answer is used.
  if (msg && msg->sType == L"textchanged")
    SearchChains();
  return true;
}

bool MarketCYJYPanel::OnReportListScroll(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"scroll" || !reports_)
    return true;
  const SIZE pos = reports_->GetScrollPos();
  const SIZE range = reports_->GetScrollRange();
  // The end is reached when the position equals the range, e.g. 600 of 600. A list that fits its
  // window has range 0 and asks for nothing.
  if (range.cy > 0 && pos.cy >= range.cy)
    RequestReportPage();
  return true;
}

// ---- Answers ----

void MarketCYJYPanel::OnChainIntroAndReportList(
    int ok,
    const data_wapi_signal::GetChainIntroAndReportListRsp& rsp) {
  if (rsp.request.requestId != report_request_)
    return;
  if (!ok || rsp.specialReportList.empty()) {
    // Only an empty or failed first page switches the tab; when a later page brings nothing, the
    // rows already loaded stay in view.
    if (rsp.firstPage && ztbg_tab_)
      ztbg_tab_->SelectItem(2);
    // The end of the list: no cursor left to page on.
    last_reports_.nextId = kChainNoValue;
    return;
  }
  if (ztbg_tab_)
    ztbg_tab_->SelectItem(0);
  // Keeps the cursor for the next page, so it has to be replaced with every page that brought
  // reports.
  last_reports_ = rsp;
  if (intro_)
    intro_->SetText(rsp.introText.c_str());
  for (const data_wapi_signal::ChainReportItem& item : rsp.specialReportList) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kReportRow, nullptr, nullptr, GetManager());
    if (!row || !reports_ || !reports_->Add(row)) {
      // A row the list did not take still belongs to this function and is freed here; deleting
      // null does nothing.
      delete row;
      continue;
    }
    FillReportItem(row, item);
  }
  // If no row at all could be added, the next request starts again from the first page instead of
  // skipping the reports just received.
  if (reports_ && reports_->GetCount() == 0)
    first_page_ = true;
  std::wstring area = L"0,0,0,0";
  if (ztbg_tab_ && GetManager() && GetManager()->GetPaintWindow()) {
    // GetPos is relative to the window, so both corners are converted to screen coordinates for
    // the log; without a window the log shows four zeros.
    const RECT r = ztbg_tab_->GetPos();
    POINT tl{r.left, r.top};
    POINT br{r.right, r.bottom};
    ::ClientToScreen(GetManager()->GetPaintWindow(), &tl);
    ::ClientToScreen(GetManager()->GetPaintWindow(), &br);
    area = sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(tl.x), static_cast<int>(tl.y),
                           static_cast<int>(br.x), static_cast<int>(br.y));
  }
  fw::log::LogInfo(L"[MarketCYJYPanel] reports[%d] first page[%d] report list screen rect[%s].",
                   reports_ ? reports_->GetCount() : 0, rsp.firstPage ? 1 : 0, area.c_str());
}

// Fills one report row, hooks up its clicks and sets its height. The row must already be in the
// list, because the text width is taken from the list and from the row's own parts.
void MarketCYJYPanel::FillReportItem(DuiLib::CControlUI* row,
                                     const data_wapi_signal::ChainReportItem& item) {
  const std::wstring id = sysapi::FormatW(L"%d", item.reportId);
  if (DuiLib::CControlUI* c = Child(row, L"lbl_date"))
    c->SetText(item.createTime == kChainNoValue64 ? L""
                                                  : miscutil::FormatDate(item.createTime).c_str());
  if (DuiLib::CControlUI* c = Child(row, L"lbl_title"))
    c->SetText(item.title.c_str());
  if (DuiLib::CControlUI* c = Child(row, L"lbl_summary"))
    c->SetText(item.summary.c_str());
  // The row, its button and its inner container all carry the report id, because
  // OnReportItemNotify reads it from whichever control sent the event.
  row->SetUserData(id.c_str());
  row->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYPanel::OnReportItemNotify);
  for (const wchar_t* n : {L"btn_read_report", L"container_cyjy_ztbg"}) {
    if (DuiLib::CControlUI* c = Child(row, n)) {
      c->SetUserData(id.c_str());
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYPanel::OnReportItemNotify);
    }
  }
  if (item.chainNames.empty()) {
    // Label 0 is the placeholder for a report without chains; chain names start at label 1. The
    // cast to a label is needed for the text colour.
    if (auto* c = dynamic_cast<DuiLib::CLabelUI*>(Child(row, L"lbl_glcyl_0"))) {
      c->SetText(L"---");
      c->SetTextColor(0xFF999999);
      c->SetVisible(true);
    }
  } else {
    // Empty parts are skipped but keep their place: "a,,c" fills labels 1 and 3.
    const std::vector<std::wstring> parts = miscutil::SplitWString(item.chainNames, L",", false);
    // Names beyond the labels the layout offers are dropped, as Child then finds nothing.
    for (size_t k = 0; k < parts.size(); ++k) {
      if (parts[k].empty())
        continue;
      if (DuiLib::CControlUI* c =
              Child(row, sysapi::FormatW(L"lbl_glcyl_%d", static_cast<int>(k + 1)).c_str())) {
        c->SetText(parts[k].c_str());
        c->SetVisible(true);
      }
    }
  }
  // The row is as high as its title (two lines at most), its summary (three)
  // and the tallest of its other parts.
  const int width = GetReportTextWidth(row);
  const int title =
      FitTextHeight(Child(row, L"lbl_title"), item.title, width, 2, Child(row, L"title_container"));
  const int summary = FitTextHeight(Child(row, L"lbl_summary"), item.summary, width, 3,
                                    Child(row, L"summary_container"));
  const int scale = GetManager() && GetManager()->GetScale() > 0 ? GetManager()->GetScale() : 100;
  // The measured heights are scaled pixels while the fitted text heights are not, so they are
  // scaled back before the sum: 45 at 150 percent counts as 30. With texts of 40 and 60 the row
  // becomes 130 high.
  int others = 0;
  if (DuiLib::CContainerUI* box = AsBox(row)) {
    for (int i = 0; i < box->GetCount(); ++i)
      others = std::max(others, MeasureRowHeight(box->GetItemAt(i)) * 100 / scale);
  }
  row->SetFixedHeight(others + summary + title);
}

// Works out the unscaled width left for title and summary by taking the insets, side parts and
// title paddings off the row's width. The result is never below 100, which is also the answer
// without a list, manager or row.
int MarketCYJYPanel::GetReportTextWidth(DuiLib::CControlUI* row) const {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!reports_ || !pm || !row)
    return 100;
  const int list_width = reports_->GetPos().right - reports_->GetPos().left;
  // A list that has not been laid out yet has width 0, so 1300 stands in; a fixed width of the row
  // takes precedence over both.
  int width = list_width > 0 ? list_width : 1300;
  if (row->GetFixedWidth() >= 1)
    width = row->GetFixedWidth();
  if (DuiLib::CContainerUI* box = AsBox(row)) {
    const RECT inset = box->GetInset();
    width -= inset.left + inset.right;
    // The first line of the row's first container with side parts (more
    // than two): its first and last part keep their widths off the texts.
    DuiLib::CContainerUI* first = nullptr;
    for (int i = 0; i < box->GetCount() && !first; ++i)
      first = AsBox(box->GetItemAt(i));
    // Only the first matching line counts, hence the break. Lines with one or two parts, and those
    // that are not horizontal, are passed over.
    for (int i = 0; first && i < first->GetCount(); ++i) {
      DuiLib::CContainerUI* line = AsBox(first->GetItemAt(i));
      if (!line || line->GetCount() <= 2 ||
          std::wstring(line->GetClass()).find(L"Horizontal") == std::wstring::npos)
        continue;
      width -= line->GetItemAt(0)->GetFixedWidth() +
               line->GetItemAt(line->GetCount() - 1)->GetFixedWidth();
      break;
    }
  }
  if (DuiLib::CControlUI* title = Child(row, L"title_container"))
    width -= title->GetPadding().left + title->GetPadding().right;
  const int scale = pm->GetScale() > 0 ? pm->GetScale() : 100;
  // With a list of 1300 at 125 percent, insets of 20 and 20, side parts of 100 and 100 and
  // paddings of 10 and 10, 1040 are left, which gives 832.
  return std::max(100, width * 100 / scale);
}

// Fits the label within |max_lines|, gives its container the same height and returns what the row
// must reserve. An empty result reserves nothing, not even the padding. A height of 40 with a
// scaled top padding of 10 at 125 percent returns 48.
int MarketCYJYPanel::FitTextHeight(DuiLib::CControlUI* control,
                                   const std::wstring& text,
                                   int width,
                                   int max_lines,
                                   DuiLib::CControlUI* container) const {
  const int h = decision::FitLabelHeight(GetManager(), control, text, width, max_lines);
  if (!container)
    return h;
  container->SetFixedHeight(h);
  if (h == 0)
    return 0;
  DuiLib::CPaintManagerUI* pm = GetManager();
  const int scale = pm && pm->GetScale() > 0 ? pm->GetScale() : 100;
  return h + container->GetPadding().top * 100 / scale;
}

void MarketCYJYPanel::OnChainList(int ok, const data_wapi_signal::GetChainListRsp& rsp) {
  // Drops answers to searches that a newer request has replaced; their tiles would otherwise mix
  // with the new ones.
  if (rsp.request.requestId != chain_request_)
    return;
  if (!ok || rsp.chains.empty()) {
    if (cyl_tab_)
      cyl_tab_->SelectItem(2);
    return;
  }
  if (cyl_tab_)
    cyl_tab_->SelectItem(0);
  for (const data_wapi_signal::ChainListItem& item : rsp.chains)
    AddChainTile(item);
  // Sorted once after all tiles are in, since sorting looks up each chain's tile.
  SortChainTiles();
  std::wstring area = L"0,0,0,0";
  if (cyl_tab_ && GetManager() && GetManager()->GetPaintWindow()) {
    const RECT r = cyl_tab_->GetPos();
    POINT tl{r.left, r.top};
    POINT br{r.right, r.bottom};
    ::ClientToScreen(GetManager()->GetPaintWindow(), &tl);
    ::ClientToScreen(GetManager()->GetPaintWindow(), &br);
    area = sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(tl.x), static_cast<int>(tl.y),
                           static_cast<int>(br.x), static_cast<int>(br.y));
  }
  fw::log::LogInfo(L"[MarketCYJYPanel] chains[%d] first tile rate[%s] tiles screen rect[%s].",
                   TileCount(), TileRate(0).c_str(), area.c_str());
}

void MarketCYJYPanel::AddChainTile(const data_wapi_signal::ChainListItem& item) {
  // The chain is recorded before its tile exists, so chains_ can hold an entry without a tile;
  // users of TileOfChain must expect null. The rate starts at 0 until a quote is found.
  chains_.push_back(ChainTileItem{item, 0.0});
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* tile = builder.Create(kTile, nullptr, nullptr, GetManager());
  if (!tile || !tiles_ || !tiles_->Add(tile)) {
    delete tile;
    return;
  }
  FillChainTile(tile, item, false);
  tile->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYPanel::OnChainTileNotify);
}

// Shows the block's rate and, unless |quote_only|, the fixed parts as well. Quote updates pass
// true so that icon, name and count are not set again on every push.
void MarketCYJYPanel::FillChainTile(DuiLib::CControlUI* tile,
                                    const data_wapi_signal::ChainListItem& item,
                                    bool quote_only) {
  data_center::StockHqRecord q;
  const bool have = BlockQuote(item.firstBlockId, &q);
  const bool suspended = have && q.statusCode == 9;
  if (auto* rate = dynamic_cast<DuiLib::CLabelUI*>(Child(tile, L"lbl_change_rate"))) {
    // The negated comparison also catches a price that is not a number. A missing quote, a zero
    // price, a missing rate or status 9 all show the grey dashes.
    if (!have || !(q.lastPrice >= 0.00001) || q.lastPrice == data_center::kNoValueDouble ||
        q.changePercent == data_center::kNoValueDouble || suspended) {
      rate->SetText(L"---");
      rate->SetTextColor(0xFF999999);
    } else {
      std::wstring t = sysapi::FormatW(L"%.2f%%", q.changePercent);
      // A rate such as -0.004 formats as "-0.00%", so the sign of a rounded zero is taken off.
      miscutil::StripNegativeZeroSign(&t);
      rate->SetText(t.c_str());
      // The colour follows the price change, not the rounded text: red above 0, green below, grey
      // at 0 or without a value.
      const double change = q.change == data_center::kNoValueDouble ? 0 : q.change;
      rate->SetTextColor(change > 0 ? 0xFFEA2827 : (change < 0 ? 0xFF31ED24 : 0xFF999999));
    }
  }
  if (quote_only)
    return;
  if (auto* icon = dynamic_cast<DuiLib::CUrlImageUI*>(Child(tile, L"image_cyl_icon")))
    icon->SetUrl(item.pcIconUrl);
  if (DuiLib::CControlUI* c = Child(tile, L"lbl_chain_name"))
    c->SetText(item.chainName.c_str());
  if (DuiLib::CControlUI* c = Child(tile, L"lbl_stock_count"))
    c->SetText(sysapi::FormatW(L"%d", item.stockCount).c_str());
  tile->SetUserData(item.firstBlockId.c_str());
  // The tag is the key TileOfChain searches for and the chain OnChainTileNotify opens, so it must
  // stay the chain id.
  tile->SetTag(static_cast<UINT_PTR>(item.chainId));
}

DuiLib::CControlUI* MarketCYJYPanel::TileOfChain(int chain_id) const {
  for (int i = 0; tiles_ && i < tiles_->GetCount(); ++i) {
    if (static_cast<int>(tiles_->GetItemAt(i)->GetTag()) == chain_id)
      return tiles_->GetItemAt(i);
  }
  return nullptr;
}

// Rereads the rates, orders chains_ from highest to lowest and moves the existing tiles to match,
// without creating any.
void MarketCYJYPanel::SortChainTiles() {
  for (ChainTileItem& t : chains_) {
    data_center::StockHqRecord q;
    // A chain without a usable quote keeps its last rate, at first 0, and so stands between the
    // rising and the falling ones.
    if (BlockQuote(t.item.firstBlockId, &q) && q.changePercent != data_center::kNoValueDouble)
      t.changeRate = q.changePercent;
  }
  // The stable sort leaves chains with equal rates in their present order, so they do not swap
  // places at each push.
  std::stable_sort(
      chains_.begin(), chains_.end(),
      [](const ChainTileItem& a, const ChainTileItem& b) { return a.changeRate > b.changeRate; });
  int index = 0;
  for (const ChainTileItem& t : chains_) {
    DuiLib::CControlUI* tile = TileOfChain(t.item.chainId);
    if (!tile || !tiles_)
      continue;
    FillChainTile(tile, t.item, true);
    // The index advances only for chains that have a tile, so positions stay consecutive. Filling
    // them from 0 upwards means each move leaves the tiles already placed where they are.
    tiles_->SetItemIndex(tile, index++);
  }
  if (tiles_) {
    tiles_->NeedUpdate();
    tiles_->Invalidate();
  }
}

void MarketCYJYPanel::OnNetStatus(const structs::NetStatus& status) {
  if (status.state == 0)
    SubscribeBlockQuotes();
  else if (status.state == 1)
    UnsubscribeBlockQuotes();
}

void MarketCYJYPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Visibility events of other controls also come through the message map and must not switch the
  // subscription.
  if (msg.pSender != this)
    return;
  fw::log::LogInfo(L"[MarketCYJYPanel] shown[%d].", msg.wParam != 0 ? 1 : 0);
  if (msg.wParam != 0)
    SubscribeBlockQuotes();
  else
    UnsubscribeBlockQuotes();
}

void MarketCYJYPanel::SubscribeBlockQuotes() {
  // Showing the page, a net status and InitControls can each ask for the subscription; the flag
  // keeps the slot from being connected twice.
  if (subscribed_)
    return;
  // Connected before the request is sent, so an early answer finds its slot.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &MarketCYJYPanel::OnBlockQuotes);
  SendBlockList(1);
  subscribed_ = true;
}

void MarketCYJYPanel::UnsubscribeBlockQuotes() {
  if (!subscribed_)
    return;
  // Only the quote signal is disconnected; net status and the list answers still reach the panel.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  SendBlockList(2);
  subscribed_ = false;
}

void MarketCYJYPanel::OnBlockQuotes(const structs::RegType2StockSimple_ans&,
                                    const structs::RegType2StockSimple_req& req,
                                    const structs::ResultMsg& result) {
  if (result.code != 0 || req.market != 8)
    return;
  // The first answers order the tiles; later ones only refresh the rates.
  if (block_answers_ < 5) {
    // The count goes on across subscriptions. Once it reaches 5, a push leaves the order alone,
    // and a newly loaded chain list is ordered by OnChainList.
    ++block_answers_;
    SortChainTiles();
    return;
  }
  for (const ChainTileItem& t : chains_) {
    if (DuiLib::CControlUI* tile = TileOfChain(t.item.chainId))
      FillChainTile(tile, t.item, true);
  }
}

// ---- Opening ----

bool MarketCYJYPanel::OnChainTileNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  auto* option = dynamic_cast<DuiLib::CContainerOptionUI*>(msg->pSender);
  // The IsSelected test keeps the deselection on mouse leave from opening the chain again.
  if (msg->sType == L"selectchanged" && option && option->IsSelected()) {
    const int chain = static_cast<int>(msg->pSender->GetTag());
    fw::log::LogInfo(L"[MarketCYJYPanel] opens chain[%d].", chain);
    if (global::IPageTagHandler* handler = global::MainPanelPageHandler())
      handler->ShowCYZTDetailPanel(chain);
  } else if (msg->sType == L"mouseleave" && option) {
    // Deselecting when the mouse leaves lets the next click on the same tile count as a change and
    // open the chain once more.
    option->Selected(false);
  }
  return true;
}

bool MarketCYJYPanel::OnReportItemNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  if (msg->sType == L"selectchanged" || msg->sType == L"click" || msg->sType == L"dbclick") {
    const std::wstring id = msg->pSender->GetUserData().str();
    // A sender without a report id opens nothing.
    if (id.empty())
      return true;
    fw::log::LogInfo(L"[MarketCYJYPanel] 打开专题报告详情, articleId=%s", id.c_str());
    if (global::IPageTagHandler* handler = global::MainPanelPageHandler())
      handler->ShowCYZTReportPanel(id);
  } else if (msg->sType == L"mouseleave") {
    if (auto* option = dynamic_cast<DuiLib::CContainerOptionUI*>(msg->pSender))
      option->Selected(false);
  }
  return true;
}

// ---- What the page holds ----

int MarketCYJYPanel::ReportRows() const {
  return reports_ ? reports_->GetCount() : 0;
}

DuiLib::CControlUI* MarketCYJYPanel::ReportRow(int index) const {
  return reports_ && index >= 0 && index < reports_->GetCount() ? reports_->GetItemAt(index)
                                                                : nullptr;
}

int MarketCYJYPanel::TileCount() const {
  return tiles_ ? tiles_->GetCount() : 0;
}

// Gives the chain id at a display position, which changes with sorting; 0 means there is no such
// tile.
int MarketCYJYPanel::TileChain(int index) const {
  return tiles_ && index >= 0 && index < tiles_->GetCount()
             ? static_cast<int>(tiles_->GetItemAt(index)->GetTag())
             : 0;
}

std::wstring MarketCYJYPanel::TileRate(int index) const {
  if (!tiles_ || index < 0 || index >= tiles_->GetCount())
    return std::wstring();
  DuiLib::CControlUI* c = Child(tiles_->GetItemAt(index), L"lbl_change_rate");
  return c ? c->GetText().str() : std::wstring();
}

// |k| is the label's number: 0 for the dashes of a report without chains, 1 and up for the chain
// names.
std::wstring MarketCYJYPanel::ReportChainLabel(int row, int k) const {
  if (!reports_ || row < 0 || row >= reports_->GetCount())
    return std::wstring();
  DuiLib::CControlUI* c =
      Child(reports_->GetItemAt(row), sysapi::FormatW(L"lbl_glcyl_%d", k).c_str());
  return c ? c->GetText().str() : std::wstring();
}

int MarketCYJYPanel::TabPage(const wchar_t* name) const {
  // The cast is needed because FindSubControl is not const; nothing is changed here. A missing tab
  // gives -1, which differs from any page index.
  DuiLib::CControlUI* c = const_cast<MarketCYJYPanel*>(this)->FindSubControl(name);
  auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  return tab ? tab->GetCurSel() : -1;
}
