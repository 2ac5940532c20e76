/*
 * Shows one industry chain: its header quote, its nodes with their block rates, its constituent
 * stocks with a chart, and three article tabs. ShowChain asks for the detail and the first article
 * page, and the two answer handlers fill the page, taking an answer only when its request id is
 * the one remembered. Block quotes and stock quotes are two separate subscriptions, dropped when
 * the page is hidden or the connection is lost; their signals only trigger a repaint from the
 * quote store. Controls carry their identity in tags and user data, which the click handlers read
 * back.
 */
#include "app/panels/decision/market_cyjy_detail_panel.h"

#include <algorithm>
#include <map>
#include <string>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/item_variant_map.h"
#include "app/controls/option_controls.h"
#include "app/controls/url_image_ui.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/decision/image_preview_wnd.h"
#include "app/panels/decision/internal/label_fit.h"
#include "app/panels/decision/web_page_panels.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/web_rules.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_category.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace decision {

// Takes device pixels and returns design pixels. Below the full 1816 the space is shared in the
// same proportions, and the right column takes what rounding leaves. At scale 150 with 1362
// available the parts are 358, 645 and 359, returned as 238, 430 and 239.
std::array<int, 3> ChainColumnWidths(int available, int scale) {
  const int s = scale > 0 ? scale : 100;
  const int total = 1816 * s / 100;
  if (available >= total)
    return {478, 860, 478};
  const int left = available * 478 / 1816;
  const int middle = available * 860 / 1816;
  return {left * 100 / s, middle * 100 / s, (available - left - middle) * 100 / s};
}

// A node with four or more children needs 30 more for its expand row, the same limit LayoutNode
// uses to show that row. Five children with three shown give 78 + 108 = 186, all five give 258,
// and a node with two gives 48 + 72 = 120.
int ChainNodeHeight(int total, int shown) {
  return (total < 4 ? 48 : 78) + shown * 36;
}

// Room for the scroll bar is added only when the pictures do not fit. With 500 available, 660
// needed and a bar of 8 the strip is 106 high. An unknown width (0) or a missing bar (negative
// height) gives the plain 90.
int ThumbnailStripHeight(int available, int needed, int scroll_bar_height) {
  return available > 0 && available < needed && scroll_bar_height >= 0 ? 98 + scroll_bar_height
                                                                       : 90;
}

// The 160 and the 10 are the picture width and gap that FillThumbnails sets. Three pictures with a
// child padding of 2 take 480 + 20 + 4 = 504.
int ThumbnailStripWidth(int count, int child_padding) {
  if (count < 1)
    return 0;
  return count * 160 + (count - 1) * 10 + (count - 1) * child_padding;
}

ArticleDates ArticleDateTexts(int64_t ms) {
  ArticleDates d;
  d.date = miscutil::FormatDate(ms);
  // The parts are cut at fixed positions, so a text of fewer than ten characters leaves both
  // empty; FillEventItem checks for that.
  if (d.date.size() > 9) {
    d.month_day = d.date.substr(5, 2) + L"/" + d.date.substr(8, 2);
    d.year = d.date.substr(0, 4);
  }
  return d;
}

}  // namespace decision

namespace {

namespace structs = data_center::structs;

// Looks |name| up below |box|. A null box, or a control that is no container, gives null, so calls
// can be nested without a check between them.
DuiLib::CControlUI* Child(DuiLib::CControlUI* box, const wchar_t* name) {
  auto* c = box ? static_cast<DuiLib::CContainerUI*>(box->GetInterface(L"Container")) : nullptr;
  return c ? c->FindSubControl(name) : nullptr;
}

// Null goes in and comes out, which is why callers can wrap a Child lookup directly.
DuiLib::CContainerUI* AsBox(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
}

// The rate of a block's quote as every rate of the page shows it.
void ShowRate(DuiLib::CControlUI* control, const std::wstring& block_id, bool strip_minus) {
  auto* label = dynamic_cast<DuiLib::CLabelUI*>(control);
  if (!label)
    return;
  const data_center::MarketCode mc =
      data_center::MarketCodeFromSecurityId(miscutil::WStringToInt(block_id));
  data_center::StockHqRecord q;
  const bool have =
      data_center::CPTDBEngine::GetInstance()->GetCurrStockData(mc.market, mc.code, &q);
  // Written as a negated comparison so that a price that is not a number counts as missing too.
  // Status 9 is the state FillStockRow treats as suspended.
  if (!have || !(q.lastPrice >= 0.00001) || q.lastPrice == data_center::kNoValueDouble ||
      q.changePercent == data_center::kNoValueDouble || q.statusCode == 9) {
    label->SetText(L"---");
    label->SetTextColor(0xFF999999);
    return;
  }
  std::wstring t = sysapi::FormatW(L"%.2f%%", q.changePercent);
  // Node and header rates pass true here, child rows pass false.
  if (strip_minus)
    miscutil::StripNegativeZeroSign(&t);
  label->SetText(t.c_str());
  // The text shows the percentage, but the colour follows the absolute change: red for a rise,
  // green for a fall, grey for none or a missing value.
  const double change = q.change == data_center::kNoValueDouble ? 0 : q.change;
  label->SetTextColor(change > 0 ? 0xFFEA2827 : (change < 0 ? 0xFF31ED24 : 0xFF999999));
}

// The screen rectangle of |c| as "l,t,r,b" (the stages click by it).
std::wstring ScreenRect(DuiLib::CControlUI* c) {
  DuiLib::CPaintManagerUI* pm = c ? c->GetManager() : nullptr;
  if (!pm || !pm->GetPaintWindow())
    return L"0,0,0,0";
  const RECT r = c->GetPos();
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  ::ClientToScreen(pm->GetPaintWindow(), &tl);
  ::ClientToScreen(pm->GetPaintWindow(), &br);
  return sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(tl.x), static_cast<int>(tl.y),
                         static_cast<int>(br.x), static_cast<int>(br.y));
}

}  // namespace

namespace {
// The sort values of the stock rows, by row.
std::map<const DuiLib::CControlUI*, ItemVariantMap>& StockKeys() {
  // Keyed by the row's address and shared by all panels of the process. An entry has to be erased
  // before its row is destroyed; otherwise a later row at the same address would start with the
  // old row's values. The map itself is never destroyed, so it can still be used while the program
  // shuts down.
  static auto* keys = new std::map<const DuiLib::CControlUI*, ItemVariantMap>();
  return *keys;
}
// These numbers double as column indexes: SortStocks passes the clicked header's index straight in
// as the key. A change in the header's column order needs the same change here.
constexpr int kCellCode = 1;
constexpr int kCellName = 2;
constexpr int kCellPrice = 3;
constexpr int kCellChange = 4;
}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketCYJYDetailPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"visibleseted", MarketCYJYDetailPanel::OnVisibleSet)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"btn_cyjy_detail_refresh", MarketCYJYDetailPanel::OnRefreshClick)
DUI_ON_MSGTYPE(L"headerclick", MarketCYJYDetailPanel::OnHeaderClick)
DUI_ON_MSGTYPE(L"selectchanged", MarketCYJYDetailPanel::OnTabSelect)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"btn_view_tp_graph", MarketCYJYDetailPanel::OnViewGraphClick)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect",
                       L"list_detail_stocks",
                       MarketCYJYDetailPanel::OnStockItemSelect)
DUI_END_MESSAGE_MAP()

MarketCYJYDetailPanel::MarketCYJYDetailPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_public_cyjy_detail_container"),
      tabs_{{{2, L"opt_ynjy", L"ynjy_tab", L"lay_detail_ggdybb",
              L"panel_layout\\industrial_chain_map\\cyjy_detail_ggdybb_tileitem.xml", 403, 26},
             {3, L"opt_sddy", L"sddy_tab", L"lay_detail_sddybb",
              L"panel_layout\\industrial_chain_map\\cyjy_detail_sddybb_tileitem.xml", 828, 32},
             {0, L"opt_dsj", L"dsj_tab", L"lay_detail_dsj",
              L"panel_layout\\industrial_chain_map\\cyjy_detail_dsj_listitem.xml", 828, 26}}} {
  // These connections last as long as the panel. The two quote signals are different: they are
  // connected and disconnected together with their registrations.
  data_wapi_signal::GetCommonSignals().sigGetChainDetailReportList.connect(
      this, &MarketCYJYDetailPanel::OnChainDetailReportList);
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketCYJYDetailPanel::OnNetStatus);
  data_wapi_signal::GetCommonSignals().sigGetChainDetail.connect(
      this, &MarketCYJYDetailPanel::OnChainDetail);
  GetZxgStockAddedSignal().connect(this, &MarketCYJYDetailPanel::OnZxgStockAdded);
  data_center::DataCenterSignals::GetInstance()->regCodes.connect(
      this, &MarketCYJYDetailPanel::OnCodesRenewed);
}

MarketCYJYDetailPanel::~MarketCYJYDetailPanel() {
  // The shared map outlives the panel, so the entries go while the row addresses are still at
  // hand.
  for (int i = 0; stocks_ && i < stocks_->GetCount(); ++i)
    StockKeys().erase(stocks_->GetItemAt(i));
  disconnect_all();
}

LPVOID MarketCYJYDetailPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketCYJYDetailPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketCYJYDetailPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketCYJYDetailPanel] 创建产业专题报告窗格失败！");
    return false;
  }
  // Has to follow the layout's creation, because it looks up the controls the layout made.
  InitControls();
  return true;
}

DuiLib::CControlUI* MarketCYJYDetailPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

void MarketCYJYDetailPanel::InitControls() {
  // Found once and kept. Either pointer stays null when the layout lacks the control, so the
  // methods below check before use.
  map_ = AsBox(FindSubControl(L"lay_cyltp"));
  stocks_ = dynamic_cast<DuiLib::CListUI*>(FindSubControl(L"list_detail_stocks"));
  if (auto* chart = dynamic_cast<kline::CKLineChartPanelUI*>(FindSubControl(L"kchart_cyjy_detail")))
    chart->SetPeriod(0);
  if (DuiLib::CControlUI* title = FindSubControl(L"container_cyjy_detail_title"))
    title->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYDetailPanel::OnStockDoubleClick);
  for (ArticleTab& tab : tabs_) {
    // The box is what ties a tab to its control: OnListScroll finds the tab again by comparing
    // this pointer with the sender.
    tab.box = AsBox(FindSubControl(tab.list));
    if (tab.box)
      tab.box->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYDetailPanel::OnListScroll);
  }
  // Without a connection this does nothing, and OnNetStatus or OnVisibleSet makes up for it later.
  SubscribeStockQuotes();
}

void MarketCYJYDetailPanel::SetPos(RECT rc, bool bNeedInvalidate) {
  // The base class places the children first; LayoutColumns then reads the parent's fresh
  // rectangle.
  PanelBase::SetPos(rc, bNeedInvalidate);
  LayoutColumns();
}

void MarketCYJYDetailPanel::LayoutColumns() {
  DuiLib::CControlUI* left = FindSubControl(L"lay_cyjy_col_left");
  DuiLib::CControlUI* middle = FindSubControl(L"lay_cyjy_col_mid");
  DuiLib::CControlUI* right = FindSubControl(L"lay_cyjy_col_right");
  // The flag stops a nested call, should laying out the parent below lead back to this method.
  if (laying_out_ || !left || !middle || !right || !left->GetParent())
    return;
  DuiLib::CContainerUI* parent = AsBox(left->GetParent());
  const RECT pr = left->GetParent()->GetPos();
  int available = pr.right - pr.left;
  // The paddings of the visible, non-floating children take their share of the row first; what
  // remains is divided among the columns.
  for (int i = 0; parent && i < parent->GetCount(); ++i) {
    DuiLib::CControlUI* c = parent->GetItemAt(i);
    if (c->IsVisible() && !c->IsFloat())
      available -= c->GetPadding().left + c->GetPadding().right;
  }
  if (pr.right <= pr.left || available < 1)
    return;
  const int scale = GetManager() ? GetManager()->GetScale() : 100;
  const std::array<int, 3> w = decision::ChainColumnWidths(available, scale);
  DuiLib::CControlUI* columns[] = {left, middle, right};
  bool changed = false;
  for (int i = 0; i < 3; ++i) {
    // Widths are compared with the last ones set, so an unchanged size causes no second layout
    // pass.
    if (w[i] != column_widths_[i]) {
      column_widths_[i] = w[i];
      columns[i]->SetFixedWidth(w[i]);
      changed = true;
    }
  }
  if (changed) {
    laying_out_ = true;
    // The parent is laid out again in its own rectangle, which makes the new widths take effect at
    // once.
    left->GetParent()->SetPos(pr);
    laying_out_ = false;
  }
}

void MarketCYJYDetailPanel::ShowChain(int chain_id, bool force) {
  // Showing the same chain again costs nothing; the refresh button passes |force| to get past
  // this.
  if (chain_id == chain_id_ && !force)
    return;
  // The old registration has to go first. Otherwise RegisterBlockQuotes would stop at its guard
  // when the new detail arrives, and the new chain's blocks would get no quotes.
  if (blocks_registered_)
    CancelBlockQuotes();
  // Emptied at once, so a reconnect before the answer finds nothing to register instead of the old
  // chain's blocks.
  block_ids_.clear();
  chain_id_ = chain_id;
  // The id is kept so that OnChainDetail can tell this answer from one for a chain left in the
  // meantime.
  detail_request_ = DataWapi::GetInstance()->GetChainDetail(chain_id);
  fw::log::LogInfo(L"[MarketCYJYDetailPanel] shows chain[%d].", chain_id);
  // The reset must precede the request: it sets first_page, and that flag makes RequestArticlePage
  // start from the beginning instead of using the old chain's cursor.
  ResetArticleTabs();
  RequestArticlePage(article_type_);
}

void MarketCYJYDetailPanel::OnRefreshClick(DuiLib::TNotifyUI&) {
  ShowChain(chain_id_, true);
}

void MarketCYJYDetailPanel::OnChainDetail(int ok, const data_wapi_signal::GetChainDetailRsp& rsp) {
  // After a quick change of chain two answers may be on their way; only the one asked for last
  // fills the page.
  if (rsp.request.requestId != detail_request_)
    return;
  if (!ok) {
    // The same tab page BuildStockList selects for a chain without stocks.
    if (auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(FindSubControl(L"cfg_tab")))
      tab->SelectItem(2);
    return;
  }
  first_block_ = miscutil::WStringToInt(rsp.chain.firstBlockId);
  // The header's block, the nodes' and their children's go into one list, which
  // RegisterBlockQuotes sends as a single request.
  block_ids_.push_back(first_block_);
  if (auto* icon = dynamic_cast<DuiLib::CUrlImageUI*>(FindSubControl(L"image_cyl_info_icon")))
    icon->SetUrl(rsp.chain.pcIconUrl);
  if (DuiLib::CControlUI* c = FindSubControl(L"lbl_cyl_name"))
    c->SetText(rsp.chain.chainName.c_str());
  // The graph's address travels in the button's user data; OnViewGraphClick reads it from there.
  if (DuiLib::CControlUI* c = FindSubControl(L"btn_view_tp_graph"))
    c->SetUserData(rsp.chain.pcGraphImageUrl.c_str());
  if (DuiLib::CControlUI* c = FindSubControl(L"txt_summary"))
    c->SetText(rsp.chain.chainIntro.c_str());
  UpdateHeaderQuote();
  // The title shares OnStockDoubleClick with the stock rows, so its tag holds a security id just
  // as theirs do.
  if (DuiLib::CControlUI* title = FindSubControl(L"container_cyjy_detail_title"))
    title->SetTag(static_cast<UINT_PTR>(first_block_));
  for (const data_wapi_signal::ChainNode& n : rsp.nodes) {
    block_ids_.push_back(miscutil::WStringToInt(n.blockId));
    for (const data_wapi_signal::ChainChildNode& c : n.childNodes)
      block_ids_.push_back(miscutil::WStringToInt(c.blockId));
  }
  // The records and their controls are emptied together, since each control's tag is an index into
  // nodes_.
  nodes_.clear();
  if (map_)
    map_->RemoveAll();
  // At most ten nodes are shown; every node's blocks are registered.
  for (size_t i = 0; i < rsp.nodes.size() && i < 10; ++i)
    AddNode(rsp.nodes[i]);
  // Runs after the id list is complete, because what is registered here is not extended later.
  RegisterBlockQuotes();
  if (DuiLib::CControlUI* c = FindSubControl(L"lbl_cfg_count"))
    c->SetText(rsp.constituentStockCount == data_wapi_signal::kChainNoValue
                   ? L"---"
                   : sysapi::FormatW(L"%d只", rsp.constituentStockCount).c_str());
  BuildStockList(rsp.firstBlockStockList);
  std::wstring list_rect = L"0,0,0,0";
  DuiLib::CControlUI* cfg = FindSubControl(L"cfg_tab");
  if (cfg && GetManager() && GetManager()->GetPaintWindow()) {
    const RECT r = cfg->GetPos();
    POINT tl{r.left, r.top};
    POINT br{r.right, r.bottom};
    ::ClientToScreen(GetManager()->GetPaintWindow(), &tl);
    ::ClientToScreen(GetManager()->GetPaintWindow(), &br);
    list_rect = sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(tl.x), static_cast<int>(tl.y),
                                static_cast<int>(br.x), static_cast<int>(br.y));
  }
  fw::log::LogInfo(
      L"[MarketCYJYDetailPanel] chain[%d] nodes[%d] of [%d] blocks[%d] stocks[%d] stock list "
      L"screen rect[%s] in-depth option screen rect[%s].",
      chain_id_, NodeCount(), static_cast<int>(rsp.nodes.size()),
      static_cast<int>(block_ids_.size()), StockRows(), list_rect.c_str(),
      ScreenRect(FindSubControl(L"opt_sddy")).c_str());
}

// Builds one node with at most three child rows. The record in nodes_, the control in map_ and the
// control's tag must agree, because the quote refresh and the expand button go from the tag to the
// record.
void MarketCYJYDetailPanel::AddNode(const data_wapi_signal::ChainNode& node) {
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* control = builder.Create(kNodeLayout, nullptr, nullptr, GetManager());
  if (!control || !map_) {
    delete control;
    return;
  }
  // Taken before the push, the size is the index the record is about to get.
  control->SetTag(static_cast<UINT_PTR>(nodes_.size()));
  nodes_.push_back(node);
  if (DuiLib::CControlUI* c = Child(control, L"contain_cyltp")) {
    // The block id sits on the inner container, the control OnNodeDoubleClick is attached to and
    // reads it from.
    c->SetUserData(node.blockId.c_str());
    c->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYDetailPanel::OnNodeDoubleClick);
  }
  // A control the container refused still belongs to this method. Its record is taken back as
  // well, or the next node's tag would skip an index.
  if (!map_->Add(control)) {
    delete control;
    nodes_.pop_back();
    return;
  }
  FillNode(control, node, false);
  if (DuiLib::CContainerUI* box = AsBox(Child(control, L"lay_cyltp_children"))) {
    // Further children wait for ToggleNodeChildren.
    for (size_t i = 0; i < node.childNodes.size() && i < 3; ++i)
      AddChildRow(box, node.childNodes[i]);
  }
  if (DuiLib::CControlUI* b = Child(control, L"btn_cyltp_expand"))
    b->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYDetailPanel::OnNodeExpandClick);
  // Last, because it counts the child rows that are in the box by now.
  LayoutNode(control);
}

void MarketCYJYDetailPanel::AddChildRow(DuiLib::CContainerUI* box,
                                        const data_wapi_signal::ChainChildNode& child) {
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* row = builder.Create(kChildLayout, nullptr, nullptr, GetManager());
  if (!row || !box->Add(row)) {
    delete row;
    return;
  }
  // The named part may be the root of the layout itself, which a search below the root is not
  // relied on to find.
  if (DuiLib::CControlUI* c =
          row->GetName() == L"cyltp_child_row" ? row : Child(row, L"cyltp_child_row")) {
    c->SetUserData(child.blockId.c_str());
    c->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYDetailPanel::OnNodeDoubleClick);
  }
  FillChildRow(row, child, false);
}

void MarketCYJYDetailPanel::FillNode(DuiLib::CControlUI* control,
                                     const data_wapi_signal::ChainNode& node,
                                     bool quote_only) {
  // A node without a block has no rate to show, so its label is hidden. Refreshes set |quote_only|
  // and leave the name alone.
  if (DuiLib::CControlUI* rate = Child(control, L"lbl_cyltp_rate")) {
    rate->SetVisible(!node.blockId.empty());
    if (!node.blockId.empty())
      ShowRate(rate, node.blockId, true);
  }
  if (!quote_only) {
    if (DuiLib::CControlUI* c = Child(control, L"lbl_cyltp_name"))
      c->SetText(node.nodeName.c_str());
  }
}

void MarketCYJYDetailPanel::FillChildRow(DuiLib::CControlUI* row,
                                         const data_wapi_signal::ChainChildNode& child,
                                         bool quote_only) {
  if (DuiLib::CControlUI* rate = Child(row, L"lbl_child_rate")) {
    rate->SetVisible(!child.blockId.empty());
    // Without a block the label is hidden, and on the first fill its text is emptied too.
    if (!child.blockId.empty())
      ShowRate(rate, child.blockId, false);
    else if (!quote_only)
      rate->SetText(L"");
  }
  if (!quote_only) {
    if (DuiLib::CControlUI* c = Child(row, L"lbl_child_name"))
      c->SetText(child.nodeName.c_str());
  }
}

// Works from what the box holds at the moment, so it must be called after every change of the
// child rows. With five children, three rows give the "xia" button and a height of 186; five rows
// give "shang" and 258.
void MarketCYJYDetailPanel::LayoutNode(DuiLib::CControlUI* control) {
  const size_t index = control->GetTag();
  DuiLib::CContainerUI* box = AsBox(Child(control, L"lay_cyltp_children"));
  const int shown = box ? box->GetCount() : 0;
  const int total = index < nodes_.size() ? static_cast<int>(nodes_[index].childNodes.size()) : 0;
  if (DuiLib::CControlUI* c = Child(control, L"lay_cyltp_expand"))
    c->SetVisible(total > 3);
  if (auto* b = dynamic_cast<DuiLib::CButtonUI*>(Child(control, L"btn_cyltp_expand"))) {
    const wchar_t* kind = shown < 4 ? L"xia" : L"shang";
    const std::wstring dir = L"panel_layout/industrial_chain_map/res/";
    b->SetNormalImage((dir + kind + L"_nor.png").c_str());
    b->SetHotImage((dir + kind + L"_hover.png").c_str());
    b->SetPushedImage((dir + kind + L"_sel.png").c_str());
  }
  control->SetFixedHeight(decision::ChainNodeHeight(total, shown));
}

bool MarketCYJYDetailPanel::OnNodeExpandClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // The event delivers other notifications of the button as well; only a click toggles.
  if (msg && msg->sType == L"click")
    ToggleNodeChildren(msg->pSender);
  return true;
}

void MarketCYJYDetailPanel::ToggleNodeChildren(DuiLib::CControlUI* sender) {
  // The sender is the button somewhere inside the node; climbing to the named ancestor reaches the
  // control that carries the index.
  DuiLib::CControlUI* node = sender;
  while (node && !DuiLib::EqualNoCase(node->GetName().str().c_str(), L"cyltp_node"))
    node = node->GetParent();
  if (!node)
    return;
  const size_t index = node->GetTag();
  DuiLib::CContainerUI* box = AsBox(Child(node, L"lay_cyltp_children"));
  // Up to three children are always shown in full, so there is nothing to toggle.
  if (!box || index >= nodes_.size() || nodes_[index].childNodes.size() < 4)
    return;
  const auto& children = nodes_[index].childNodes;
  // The number of rows present tells the state. With six children, three rows grow to six and the
  // next click goes back to three.
  const int target = box->GetCount() < 4 ? static_cast<int>(children.size()) : 3;
  // Rows go from the end, so row r keeps standing for child r, as OnBlockQuotes expects.
  while (box->GetCount() > target)
    box->RemoveAt(box->GetCount() - 1);
  while (box->GetCount() < target)
    AddChildRow(box, children[static_cast<size_t>(box->GetCount())]);
  LayoutNode(node);
}

bool MarketCYJYDetailPanel::OnNodeDoubleClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"dbclick" || !msg->pSender)
    return true;
  const int32_t id = miscutil::WStringToInt(msg->pSender->GetUserData().str());
  // An id of 0 means there is no block to open.
  if (id == 0)
    return true;
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
  data_center::KeySearchStockInfo info;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(mc.market, mc.code, &info);
  if (global::IPageTagHandler* handler = global::MainPanelPageHandler())
    handler->ShowBlockStock(sysapi::GbkToWide(mc.code), sysapi::GbkToWide(info.name), 0, 0, 18, {});
  return true;
}

void MarketCYJYDetailPanel::UpdateHeaderQuote() {
  if (first_block_ <= 0)
    return;
  ShowRate(FindSubControl(L"lbl_cyl_rate"), std::to_wstring(first_block_), true);
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(first_block_);
  data_center::StockHqRecord q;
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  const bool have = store->GetCurrStockData(mc.market, mc.code, &q);
  if (auto* index = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"lbl_cyl_index"))) {
    // A missing last price is tested before the suspended state here, so a suspended block without
    // one shows dashes. FillStockRow tests in the other order.
    if (!have || !(q.lastPrice >= 0.00001) || q.lastPrice == data_center::kNoValueDouble) {
      index->SetText(L"---");
      index->SetTextColor(0xFFBCBFC4);
    } else if (q.statusCode == 9) {
      // A suspended block shows its previous close in grey, or dashes when that is missing too.
      std::wstring t = L"---";
      if (q.preClosePrice != data_center::kNoValueDouble)
        miscutil::FormatNumber(&t, 2, q.preClosePrice);
      index->SetText(t.c_str());
      index->SetTextColor(0xFF999999);
    } else {
      index->SetText(sysapi::FormatW(L"%.2f", q.lastPrice).c_str());
      const double r = q.changePercent == data_center::kNoValueDouble ? 0 : q.changePercent;
      index->SetTextColor(r > 0 ? 0xFFEA2827 : (r < 0 ? 0xFF31ED24 : 0xFFE6E6E6));
    }
  }
  // The value shown is the block's traded amount.
  if (DuiLib::CControlUI* cap = FindSubControl(L"lbl_cyl_cap_value"))
    cap->SetText(!have || q.amount == data_center::kNoValueDouble
                     ? L"---"
                     : miscutil::FormatAmountText(q.amount).c_str());
}

// Safe to repeat: a held registration, a missing connection or an empty list ends it early.
// OnNetStatus and OnVisibleSet call it again when conditions change.
void MarketCYJYDetailPanel::RegisterBlockQuotes() {
  if (blocks_registered_ || !data_center::net::HqConnection::GetInstance()->connected())
    return;
  structs::RegStockHq_req req;
  for (int32_t id : block_ids_) {
    // Ids of zero or below name no block and are left out.
    if (id <= 0)
      continue;
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
    req.stocks.push_back({mc.market, mc.code});
  }
  if (req.stocks.empty())
    return;
  req.level = 1;
  req.kind = 0;
  // A push flag of 1 asks for the quotes; CancelBlockQuotes sends the same request with 2.
  req.ePushFlag = 1;
  int32_t id = 0;
  if (!datacenter::net::HQ_RegStockHq(req, &id))
    fw::log::LogError(L"[MarketCYJYDetailPanel] HQ_RegStockHq 请求失败");
  // Kept apart from block_ids_, so the release names exactly these securities even if that list
  // has changed since.
  registered_ = req.stocks;
  data_center::DataCenterSignals::GetInstance()->stockHq.connect(
      this, &MarketCYJYDetailPanel::OnBlockQuotes);
  blocks_registered_ = true;
}

void MarketCYJYDetailPanel::CancelBlockQuotes() {
  if (!blocks_registered_)
    return;
  // Disconnected before the release is sent, so its answer does not reach OnBlockQuotes, and the
  // next registration connects once and not twice.
  data_center::DataCenterSignals::GetInstance()->stockHq.disconnect(this);
  // The list that was registered is the one cancelled.
  structs::RegStockHq_req req;
  req.stocks = registered_;
  req.level = 1;
  req.kind = 0;
  req.ePushFlag = 2;
  int32_t id = 0;
  datacenter::net::HQ_RegStockHq(req, &id);
  registered_.clear();
  blocks_registered_ = false;
}

// The answer's content is not used; it only signals that the store has newer values, and every
// node shown is repainted from there.
void MarketCYJYDetailPanel::OnBlockQuotes(const structs::RegStockHq_ans&,
                                          const structs::RegStockHq_req&,
                                          const structs::ResultMsg& result) {
  if (result.code != 0 || !blocks_registered_ || !map_)
    return;
  for (int i = 0; i < map_->GetCount(); ++i) {
    DuiLib::CControlUI* control = map_->GetItemAt(i);
    const size_t index = control->GetTag();
    if (index >= nodes_.size())
      continue;
    FillNode(control, nodes_[index], true);
    DuiLib::CContainerUI* box = AsBox(Child(control, L"lay_cyltp_children"));
    // Both bounds matter: a collapsed node has fewer rows than children.
    for (int r = 0;
         box && r < box->GetCount() && r < static_cast<int>(nodes_[index].childNodes.size()); ++r)
      FillChildRow(box->GetItemAt(r), nodes_[index].childNodes[static_cast<size_t>(r)], true);
  }
  UpdateHeaderQuote();
}

void MarketCYJYDetailPanel::OnNetStatus(const structs::NetStatus& status) {
  if (status.state == 0) {
    SubscribeStockQuotes();
    RegisterBlockQuotes();
  } else if (status.state == 1) {
    // Releasing on a lost connection also clears the two flags. Without that the guards would
    // swallow the registration when state 0 arrives.
    UnsubscribeStockQuotes();
    CancelBlockQuotes();
  }
}

void MarketCYJYDetailPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Notifications of the panel's child controls arrive here too and say nothing about the panel
  // itself.
  if (msg.pSender != this)
    return;
  fw::log::LogInfo(L"[MarketCYJYDetailPanel] shown[%d].", msg.wParam != 0 ? 1 : 0);
  if (auto* chart = dynamic_cast<kline::CKLineChartPanelUI*>(FindSubControl(L"kchart_cyjy_detail")))
    chart->OnVisible(msg.wParam != 0);
  if (msg.wParam != 0) {
    // Both calls check their own flag, so being shown twice registers nothing twice.
    SubscribeStockQuotes();
    RegisterBlockQuotes();
  } else {
    UnsubscribeStockQuotes();
    CancelBlockQuotes();
  }
}

// ---- The constituent stocks ----

void MarketCYJYDetailPanel::BuildStockList(const std::vector<int>& ids) {
  if (!stocks_)
    return;
  // The rows of the chain before are kept and filled again: only the
  // missing ones are built and the extra ones (at the end) removed.
  const int count = static_cast<int>(ids.size());
  while (stocks_->GetCount() > count) {
    const int last = stocks_->GetCount() - 1;
    // The keys go first, while the row's address can still be asked for.
    StockKeys().erase(stocks_->GetItemAt(last));
    stocks_->RemoveAt(last);
  }
  auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(FindSubControl(L"cfg_tab"));
  if (ids.empty()) {
    // Page 2 stands for no stocks, page 0 for the list.
    if (tab)
      tab->SelectItem(2);
    return;
  }
  if (tab)
    tab->SelectItem(0);
  // A new list starts at its top with nothing selected until its first row.
  stocks_->SelectItem(-1, false, false);
  stocks_->SetScrollPos(SIZE{stocks_->GetScrollPos().cx, 0}, false);
  const int kept = stocks_->GetCount();
  for (int i = 0; i < kept; ++i) {
    DuiLib::CControlUI* row = stocks_->GetItemAt(i);
    FillStockRow(row, ids[i], false);
    // A sort may have left the kept rows in another order, so the numbers are written anew from 1.
    if (DuiLib::CControlUI* num = Child(row, L"stock_num"))
      num->SetText(std::to_wstring(i + 1).c_str());
  }
  // The row layout is parsed once and built again for every new row.
  DuiLib::CDialogBuilder builder;
  bool parsed = false;
  for (int i = kept; i < count; ++i) {
    DuiLib::CControlUI* row =
        parsed
            ? builder.Create(nullptr, GetManager())
            : builder.Create(L"panel_layout\\industrial_chain_map\\cyjy_detail_stock_listitem.xml",
                             nullptr, nullptr, GetManager());
    parsed = true;
    if (!row || !stocks_->Add(row)) {
      // A row the list did not take is still owned here. The loop goes on with the next stock.
      delete row;
      continue;
    }
    FillStockRow(row, ids[i], false);
    // Counted from the rows actually added, so a row that failed leaves no gap in the numbers.
    if (DuiLib::CControlUI* num = Child(row, L"stock_num"))
      num->SetText(std::to_wstring(stocks_->GetCount()).c_str());
    // Only new rows are hooked up; the kept ones have had this handler since they were made.
    row->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYDetailPanel::OnStockDoubleClick);
  }
  if (stocks_->GetCount() > 0) {
    stocks_->SelectItem(0, false, false);
    // The chart is told directly and does not depend on a selection notification.
    ShowSelectedStock();
  }
}

// Writes a row's cells and, alongside, the sort values behind them. With |quote_only| it refreshes
// price and change and fills in a name that was missing; without it the code, its colour, the name
// and the row's tag are written as well.
void MarketCYJYDetailPanel::FillStockRow(DuiLib::CControlUI* row, int32_t id, bool quote_only) {
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // The few quote fields the row shows, read in place.
  struct {
    // Each field starts as its no-value mark, so a security the store does not know runs through
    // the same checks as one without quotes.
    int16_t statusCode = data_center::kNoValueShort;
    double lastPrice = data_center::kNoValueDouble;
    double preClosePrice = data_center::kNoValueDouble;
    double changePercent = data_center::kNoValueDouble;
    double change = data_center::kNoValueDouble;
  } q;
  const bool have =
      store->VisitCurrStockData(mc.market, mc.code, [&q](const data_center::StockHqRecord& r) {
        q.statusCode = r.statusCode;
        q.lastPrice = r.lastPrice;
        q.preClosePrice = r.preClosePrice;
        q.changePercent = r.changePercent;
        q.change = r.change;
      });
  // The row's cells are its own children (a flat row): looked up there
  // first, deeper only for another layout.
  auto* items = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  auto cell = [row, items](const wchar_t* name) -> DuiLib::CControlUI* {
    for (int i = 0; items && i < items->GetCount(); ++i) {
      if (items->GetItemAt(i)->GetName() == name)
        return items->GetItemAt(i);
    }
    return Child(row, name);
  };
  data_center::KeySearchStockInfo info;
  const bool known = store->GetMarketCodeInfo(mc.market, mc.code, &info);
  ItemVariantMap& keys = StockKeys()[row];
  const bool suspended = have && q.statusCode == 9;
  const bool priced = have && q.lastPrice >= 0.00001 && q.lastPrice != data_center::kNoValueDouble;
  if (auto* price = dynamic_cast<DuiLib::CLabelUI*>(cell(L"new_price"))) {
    std::wstring t = L"---";
    // A row without a price keeps the sort value 0.
    float key = 0;
    // Tested before the price, so a suspended stock shows its previous close even when it has no
    // last price.
    if (suspended) {
      if (q.preClosePrice != data_center::kNoValueDouble) {
        // The code table says how many decimals a security has; 2 serves until it is known.
        miscutil::FormatNumber(&t, known ? info.decimals : 2, q.preClosePrice);
        key = static_cast<float>(q.preClosePrice);
      }
      price->SetTextColor(0xFF999999);
    } else if (!priced) {
      price->SetTextColor(0xFFBCBFC4);
    } else {
      miscutil::FormatNumber(&t, known ? info.decimals : 2, q.lastPrice);
      key = static_cast<float>(q.lastPrice);
      const double r = q.changePercent == data_center::kNoValueDouble ? 0 : q.changePercent;
      price->SetTextColor(r > 0 ? 0xFFEA2827 : (r < 0 ? 0xFF31ED24 : 0xFFE6E6E6));
    }
    price->SetText(t.c_str());
    // The sort value is the number, not the text: as texts "10.20" would come before "9.50".
    keys.Set(kCellPrice, SortValue::Float(key));
  }
  if (auto* change = dynamic_cast<DuiLib::CLabelUI*>(cell(L"stock_change"))) {
    // A suspended stock shows dashes here although its price cell may hold the previous close. Its
    // sort value is 0, the same as that of an unchanged stock.
    if (!priced || suspended || q.changePercent == data_center::kNoValueDouble) {
      change->SetText(L"---");
      change->SetTextColor(0xFF999999);
      keys.Set(kCellChange, SortValue::Float(0));
    } else {
      std::wstring t = sysapi::FormatW(L"%.2f%%", q.changePercent);
      miscutil::StripNegativeZeroSign(&t);
      change->SetText(t.c_str());
      const double c = q.change == data_center::kNoValueDouble ? 0 : q.change;
      change->SetTextColor(c > 0 ? 0xFFEA2827 : (c < 0 ? 0xFF31ED24 : 0xFF999999));
      keys.Set(kCellChange, SortValue::Float(static_cast<float>(q.changePercent)));
    }
  }
  DuiLib::CControlUI* name_cell = cell(L"stock_name");
  // A name the code table lacked when the row was made comes with a later
  // refresh.
  if (quote_only && known && name_cell && name_cell->GetText().IsEmpty()) {
    const std::wstring name = sysapi::GbkToWide(info.name);
    name_cell->SetText(name.c_str());
    keys.Set(kCellName, SortValue::Text(name));
  }
  if (quote_only)
    return;
  const std::wstring code = sysapi::GbkToWide(mc.code);
  if (auto* c = dynamic_cast<DuiLib::CLabelUI*>(cell(L"stock_code"))) {
    c->SetText(code.c_str());
    // The colour tells whether ZxgMgrCenter holds the stock. This part is skipped by a quote
    // refresh, which is why OnZxgStockAdded fills the rows in full.
    c->SetTextColor(ZxgMgrCenter::GetInstance()->IsInZxg(mc.market, code, -1) != 0 ? 0xFF02E2F4
                                                                                   : 0xFFF4F636);
  }
  keys.Set(kCellCode, SortValue::Text(code));
  const std::wstring name = known ? sysapi::GbkToWide(info.name) : std::wstring();
  if (name_cell)
    name_cell->SetText(name.c_str());
  keys.Set(kCellName, SortValue::Text(name));
  // Goes through 32 unsigned bits so that a 64-bit tag gets no sign extension; the readers cast
  // back the same way. An id of -1 is stored as 0xFFFFFFFF and read as -1 again.
  row->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(id)));
}

// Two list registrations, for block types 0 and 2, count as one subscription under a single flag.
void MarketCYJYDetailPanel::SubscribeStockQuotes() {
  if (stocks_subscribed_ || !data_center::net::HqConnection::GetInstance()->connected())
    return;
  // Connected before the requests go out, so that the first answer is not missed.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &MarketCYJYDetailPanel::OnStockQuotes);
  for (int32_t type : {0, 2}) {
    structs::RegType2StockSimple_req req;
    req.market = 0;
    req.blockType = type;
    req.reserved[0] = 15;
    req.ePushFlag = 1;
    int32_t id = 0;
    datacenter::net::HQ_RegType2StockSimple(req, &id);
  }
  stocks_subscribed_ = true;
}

void MarketCYJYDetailPanel::UnsubscribeStockQuotes() {
  if (!stocks_subscribed_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  for (int32_t type : {0, 2}) {
    // Market, type and the reserved value repeat those of the registration; only the push flag
    // differs.
    structs::RegType2StockSimple_req req;
    req.market = 0;
    req.blockType = type;
    req.reserved[0] = 15;
    req.ePushFlag = 2;
    int32_t id = 0;
    datacenter::net::HQ_RegType2StockSimple(req, &id);
  }
  stocks_subscribed_ = false;
}

void MarketCYJYDetailPanel::OnStockQuotes(const structs::RegType2StockSimple_ans&,
                                          const structs::RegType2StockSimple_req&,
                                          const structs::ResultMsg& result) {
  if (result.code != 0 || !stocks_)
    return;
  // The answer does not say here which rows it concerns, so every row is read from the store again
  // through the id in its tag.
  for (int i = 0; i < stocks_->GetCount(); ++i) {
    DuiLib::CControlUI* row = stocks_->GetItemAt(i);
    FillStockRow(row, static_cast<int32_t>(static_cast<uint32_t>(row->GetTag())), true);
  }
}

void MarketCYJYDetailPanel::OnZxgStockAdded(int& event, int&, int&) {
  if (event != 0 || !stocks_)
    return;
  for (int i = 0; i < stocks_->GetCount(); ++i) {
    DuiLib::CControlUI* row = stocks_->GetItemAt(i);
    // A full fill, since the colour of the code has to change and not the quote.
    FillStockRow(row, static_cast<int32_t>(static_cast<uint32_t>(row->GetTag())), false);
  }
}

void MarketCYJYDetailPanel::OnCodesRenewed(const structs::RegCodes_ans& ans,
                                           const structs::RegCodes_req&,
                                           const structs::ResultMsg& result) {
  // Only a complete renewal of the code table counts, and only when there are rows that may lack a
  // name or decimals.
  if (result.code != 0 || !ans.fullFlag || !stocks_ || stocks_->GetCount() == 0)
    return;
  for (int i = 0; i < stocks_->GetCount(); ++i) {
    DuiLib::CControlUI* row = stocks_->GetItemAt(i);
    FillStockRow(row, static_cast<int32_t>(static_cast<uint32_t>(row->GetTag())), true);
  }
  ShowSelectedStock();
  // A chart that refused the stock before asks for its bars only when it
  // is connected again.
  auto* chart = dynamic_cast<kline::CKLineChartPanelUI*>(FindSubControl(L"kchart_cyjy_detail"));
  if (chart && IsVisible()) {
    // Off and on again counts as a fresh start for the chart; a hidden panel leaves this to
    // OnVisibleSet.
    chart->OnVisible(false);
    chart->OnVisible(true);
  }
}

void MarketCYJYDetailPanel::OnHeaderClick(DuiLib::TNotifyUI& msg) {
  // The running-number column has no sort value and is not sortable.
  if (!stocks_ || !stocks_->GetHeader() || !msg.pSender || msg.pSender->GetName() == L"num_header")
    return;
  const int column = stocks_->GetHeader()->GetItemIndex(msg.pSender);
  if (column >= 0)
    SortStocks(column);
}

// Orders the rows by the values FillStockRow stored, then selects the new first row and shows it
// in the chart.
void MarketCYJYDetailPanel::SortStocks(int column) {
  if (!stocks_)
    return;
  // A second click on the same column turns the order round; a new column starts with the
  // direction in use.
  if (column == sort_column_)
    ascending_ = !ascending_;
  sort_column_ = column;
  if (DuiLib::CListHeaderUI* header = stocks_->GetHeader()) {
    for (int i = 0; i < header->GetCount(); ++i) {
      DuiLib::CControlUI* img = Child(header->GetItemAt(i), L"sort_img");
      if (!img)
        continue;
      // One header shows the arrow at a time; the others have theirs emptied and hidden.
      img->SetBkImage(i != column  ? L""
                      : ascending_ ? L"file = 'common\\grid_arrow.png' source='0,0,7,9'"
                                   : L"file = 'common\\grid_arrow.png' source='7,0,14,9'");
      img->SetVisible(i == column);
    }
  }
  // Sorting works on a copy of the row pointers, and the list itself is rearranged afterwards.
  std::vector<DuiLib::CControlUI*> rows;
  for (int i = 0; i < stocks_->GetCount(); ++i)
    rows.push_back(stocks_->GetItemAt(i));
  // One total order: rows without a value or of another kind have a place.
  StableSortRows(&rows, column, ascending_,
                 [](DuiLib::CControlUI* r) -> const ItemVariantMap& { return StockKeys()[r]; });
  // Placed from the front, so a position once filled is not disturbed by later moves. To turn A B
  // C into C A B, C moves to 0 and the other two already stand right.
  for (size_t i = 0; i < rows.size(); ++i)
    stocks_->SetItemIndex(rows[i], static_cast<int>(i));
  if (stocks_->GetCount() > 0) {
    stocks_->SelectItem(0, false, false);
    ShowSelectedStock();
  }
}

void MarketCYJYDetailPanel::OnStockItemSelect(DuiLib::TNotifyUI&) {
  ShowSelectedStock();
}

void MarketCYJYDetailPanel::ShowSelectedStock() {
  auto* chart = dynamic_cast<kline::CKLineChartPanelUI*>(FindSubControl(L"kchart_cyjy_detail"));
  const int sel = stocks_ ? stocks_->GetCurSel() : -1;
  // Without a chart or a selected row the chart keeps what it shows.
  if (!chart || sel < 0)
    return;
  const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(stocks_->GetItemAt(sel)->GetTag()));
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
  chart->SetStock(mc.market, sysapi::GbkToWide(mc.code), true, 2147483647, 0);
}

// Serves both the stock rows and the page title, since both hold a security id in their tag.
bool MarketCYJYDetailPanel::OnStockDoubleClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->pSender && msg->sType == L"dbclick")
    OpenSecurity(static_cast<int32_t>(static_cast<uint32_t>(msg->pSender->GetTag())));
  return true;
}

void MarketCYJYDetailPanel::OpenSecurity(int32_t id) {
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
  data_center::KeySearchStockInfo info;
  // A security without a code, or one the code table does not know or has no name for, opens
  // nothing.
  if (mc.code.empty() ||
      !data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(mc.market, mc.code, &info) ||
      info.name.empty())
    return;
  global::IPageTagHandler* handler = global::MainPanelPageHandler();
  if (!handler)
    return;
  const int entry = handler->UpdateShowSingleDetailEnterInfo(SingleDetailPanelJPJLEnter::Create());
  const std::wstring code = sysapi::GbkToWide(mc.code);
  const std::wstring name = sysapi::GbkToWide(info.name);
  fw::log::LogInfo(L"[MarketCYJYDetailPanel] opens market[%d] code[%s].", mc.market, code.c_str());
  // Blocks, indices and single stocks each have their own detail page. The block call takes no
  // market, so the test for blocks is what keeps that information from being lost for the others.
  if (stockcategory::IsBlock_Ansi(mc.market, mc.code.c_str()))
    handler->ShowBlockStock(code, name, entry, 0, 18, {});
  else if (stockcategory::IsShangHaiZhiShu_Ansi(mc.market, mc.code.c_str()) ||
           stockcategory::IsShenZhenZhiShu_Ansi(mc.market, mc.code.c_str()))
    handler->ShowIndexStock(mc.market, code, name, entry, 0, 18, {});
  else
    handler->ShowSingleStock(mc.market, code, name, entry, 0, 18, {});
}

int MarketCYJYDetailPanel::StockRows() const {
  return stocks_ ? stocks_->GetCount() : 0;
}

int32_t MarketCYJYDetailPanel::StockRowId(int index) const {
  // An index outside the list gives 0.
  return stocks_ && index >= 0 && index < stocks_->GetCount()
             ? static_cast<int32_t>(static_cast<uint32_t>(stocks_->GetItemAt(index)->GetTag()))
             : 0;
}

std::wstring MarketCYJYDetailPanel::StockCell(int index, const wchar_t* name) const {
  if (!stocks_ || index < 0 || index >= stocks_->GetCount())
    return std::wstring();
  DuiLib::CControlUI* c = Child(stocks_->GetItemAt(index), name);
  return c ? c->GetText().str() : std::wstring();
}

std::wstring MarketCYJYDetailPanel::SortImage(int column) const {
  DuiLib::CListHeaderUI* header = stocks_ ? stocks_->GetHeader() : nullptr;
  if (!header || column < 0 || column >= header->GetCount())
    return std::wstring();
  DuiLib::CControlUI* img = Child(header->GetItemAt(column), L"sort_img");
  return img ? std::wstring(img->GetBkImage()) : std::wstring();
}

int MarketCYJYDetailPanel::NodeCount() const {
  return map_ ? map_->GetCount() : 0;
}

DuiLib::CControlUI* MarketCYJYDetailPanel::NodeControl(int node) const {
  return map_ && node >= 0 && node < map_->GetCount() ? map_->GetItemAt(node) : nullptr;
}

int MarketCYJYDetailPanel::NodeRows(int node) const {
  DuiLib::CContainerUI* box = AsBox(Child(NodeControl(node), L"lay_cyltp_children"));
  return box ? box->GetCount() : 0;
}

int MarketCYJYDetailPanel::NodeHeight(int node) const {
  DuiLib::CControlUI* c = NodeControl(node);
  return c ? c->GetFixedHeight() : 0;
}

// ---- The article tabs ----

MarketCYJYDetailPanel::ArticleTab* MarketCYJYDetailPanel::TabOf(int type) {
  for (ArticleTab& t : tabs_) {
    if (t.type == type)
      return &t;
  }
  return nullptr;
}

const MarketCYJYDetailPanel::ArticleTab* MarketCYJYDetailPanel::TabOf(int type) const {
  for (const ArticleTab& t : tabs_) {
    if (t.type == type)
      return &t;
  }
  return nullptr;
}

// Puts the tabs back to the state before any request: no rows, the first page due, and no cursor
// from the chain before.
void MarketCYJYDetailPanel::ResetArticleTabs() {
  for (ArticleTab& t : tabs_) {
    if (t.box)
      t.box->RemoveAll();
    t.first_page = true;
    t.last = data_wapi_signal::GetChainDetailReportListRsp();
  }
}

void MarketCYJYDetailPanel::RequestResearchPage() {
  RequestArticlePage(2);
}

void MarketCYJYDetailPanel::RequestInDepthPage() {
  RequestArticlePage(3);
}

void MarketCYJYDetailPanel::RequestEventPage() {
  RequestArticlePage(0);
}

// Asks for the current tab's next page, or its first when first_page is set. A call for another
// tab, or before a chain is chosen, does nothing, so a scroll notification from a hidden list
// cannot start a request.
void MarketCYJYDetailPanel::RequestArticlePage(int type) {
  ArticleTab* tab = TabOf(type);
  if (!tab || type != article_type_ || chain_id_ < 0)
    return;
  DataWapi* wapi = DataWapi::GetInstance();
  if (tab->first_page) {
    tab->asked_first = true;
    // Asking again before the answer replaces the id, and the earlier answer is then dropped, so
    // the rows are not added twice.
    tab->request = wapi->GetChainDetailReportList(chain_id_, type, true, 0, 0);
    // The research request leaves its flag to the answer.
    if (type != 2)
      tab->first_page = false;
    return;
  }
  // No cursor left (the no-value mark): the list is complete.
  if (tab->last.nextId == data_wapi_signal::kChainNoValue ||
      tab->last.nextCreateTime == data_wapi_signal::kChainNoValue64)
    return;
  tab->asked_first = false;
  // The cursor comes from the last answer. Until a new one arrives, scrolling again asks for the
  // same page under a new id, and only that id's answer is taken.
  tab->request = wapi->GetChainDetailReportList(chain_id_, type, false, tab->last.nextId,
                                                tab->last.nextCreateTime);
}

void MarketCYJYDetailPanel::SelectArticleType(int type) {
  if (!TabOf(type))
    return;
  // Set before the request, which RequestArticlePage refuses for any type but the current one. For
  // a tab that has its first page already, selecting it again asks for the following page.
  article_type_ = type;
  if (auto* outer = dynamic_cast<DuiLib::CTabLayoutUI*>(FindSubControl(L"article_tab")))
    outer->SelectItem(type == 2 ? 0 : (type == 3 ? 1 : 2));
  RequestArticlePage(type);
}

void MarketCYJYDetailPanel::OnTabSelect(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().str();
  // Other tabs and options send the same notification; a name that matches no article option is
  // ignored.
  for (const ArticleTab& t : tabs_) {
    if (DuiLib::EqualNoCase(name.c_str(), t.option)) {
      SelectArticleType(t.type);
      return;
    }
  }
}

void MarketCYJYDetailPanel::SelectTabPage(ArticleTab& tab, int page) {
  if (auto* layout = dynamic_cast<DuiLib::CTabLayoutUI*>(FindSubControl(tab.tab)))
    layout->SelectItem(page);
}

void MarketCYJYDetailPanel::OnChainDetailReportList(
    int ok,
    const data_wapi_signal::GetChainDetailReportListRsp& rsp) {
  // The answer is measured against the tab open now, so one for a tab left in the meantime does
  // not match and is dropped.
  ArticleTab* tab = TabOf(article_type_);
  // Only the current tab's last request counts, answered or failed: a
  // late failure of an earlier page must not blank the rows shown since.
  if (!tab || rsp.request.requestId != tab->request)
    return;
  if (!ok) {
    // A failed first page has nothing to show and switches to page 2; a failed later page leaves
    // the rows already there in view.
    if (rsp.firstPage)
      SelectTabPage(*tab, 2);
    return;
  }
  // Kept whole because it carries the cursor for the next page.
  tab->last = rsp;
  tab->first_page = false;
  items_ = rsp.reportList;
  if (!items_.empty()) {
    bool first = true;
    for (const data_wapi_signal::ChainDetailReportItem& item : items_) {
      AddArticleRow(*tab, item, first);
      first = false;
    }
    SelectTabPage(*tab, 0);
  }
  if (!tab->box || tab->box->GetCount() == 0) {
    // A list that is still empty asks from the start the next time instead of using a cursor.
    tab->first_page = true;
    if (rsp.firstPage)
      SelectTabPage(*tab, 2);
  }
  // The rows laid out at once where the tab has its place, so the first
  // thumbnail's place can be told.
  DuiLib::CControlUI* thumb = nullptr;
  auto* layout = dynamic_cast<DuiLib::CTabLayoutUI*>(FindSubControl(tab->tab));
  if (layout && tab->box && layout->GetPos().right > layout->GetPos().left) {
    tab->box->SetPos(layout->GetPos(), false);
    for (int i = 0; i < tab->box->GetCount() && !thumb; ++i) {
      DuiLib::CContainerUI* strip = AsBox(Child(
          tab->box->GetItemAt(i), tab->type == 3 ? L"lay_mini_image" : L"lay_dsj_mini_image"));
      if (strip && strip->IsVisible() && strip->GetCount() > 0)
        thumb = strip->GetItemAt(0);
    }
  }
  fw::log::LogInfo(
      L"[MarketCYJYDetailPanel] articles type[%d] rows[%d] first page[%d] first thumbnail "
      L"screen rect[%s].",
      tab->type, tab->box ? tab->box->GetCount() : 0, rsp.firstPage ? 1 : 0,
      ScreenRect(thumb).c_str());
}

// Builds one article row in a fixed order: added to the list first, then filled, then measured.
void MarketCYJYDetailPanel::AddArticleRow(ArticleTab& tab,
                                          const data_wapi_signal::ChainDetailReportItem& item,
                                          bool first_of_answer) {
  if (!tab.box)
    return;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* row = builder.Create(tab.layout, nullptr, nullptr, GetManager());
  if (!row || !tab.box->Add(row)) {
    delete row;
    return;
  }
  if (DuiLib::CControlUI* c = Child(row, L"lbl_title"))
    c->SetText(item.title.c_str());
  if (DuiLib::CControlUI* c = Child(row, L"lbl_summary"))
    c->SetText(item.summary.c_str());
  // The report id is what OnResearchItemNotify reads when a research tile is clicked.
  row->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(item.reportId)));
  if (tab.type == 0)
    FillEventItem(row, item, first_of_answer);
  else if (tab.type == 2)
    AddResearchTile(row, item);
  else
    FillInDepthTile(row, item);
  // Last, since it adds up the fixed heights, and FillThumbnails sets the strip's height only
  // during the filling above.
  FitItemHeight(row, tab, item.title, item.summary);
}

void MarketCYJYDetailPanel::AddResearchTile(DuiLib::CControlUI* row,
                                            const data_wapi_signal::ChainDetailReportItem& item) {
  if (DuiLib::CControlUI* c = Child(row, L"lbl_date"))
    c->SetText(decision::ArticleDateTexts(item.displayDate).date.c_str());
  // Attached to the row itself, because that control carries the report id.
  row->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYDetailPanel::OnResearchItemNotify);
}

void MarketCYJYDetailPanel::FillInDepthTile(DuiLib::CControlUI* row,
                                            const data_wapi_signal::ChainDetailReportItem& item) {
  if (DuiLib::CControlUI* c = Child(row, L"lbl_date"))
    c->SetText(decision::ArticleDateTexts(item.displayDate).date.c_str());
  FillThumbnails(row, L"lay_mini_image", item.photoList);
}

void MarketCYJYDetailPanel::FillEventItem(DuiLib::CControlUI* row,
                                          const data_wapi_signal::ChainDetailReportItem& item,
                                          bool first_of_answer) {
  // The first row of an answer starts the time line.
  if (first_of_answer) {
    if (DuiLib::CControlUI* line = Child(row, L"lineTop")) {
      line->SetBkColor(0);
      line->SetBkImage(L"");
    }
  }
  if (DuiLib::CControlUI* org = Child(row, L"lbl_org")) {
    // An article of type 2 gets one picture, every other type the second.
    org->SetBkImage(item.articleType == 2 ? L"panel_layout/industrial_chain_map/res/ggyj.png"
                                          : L"panel_layout/industrial_chain_map/res/sddy.png");
  }
  // Only a research report (type 2) opens a page: the others carry no tag.
  if (DuiLib::CControlUI* content = Child(row, L"content_container")) {
    content->SetTag(item.articleType == 2 ? static_cast<UINT_PTR>(item.reportId) : 0);
    content->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYDetailPanel::OnResearchItemNotify);
  }
  DuiLib::CControlUI* md = Child(row, L"lbl_date_MD");
  DuiLib::CControlUI* y = Child(row, L"lbl_date_Y");
  DuiLib::CControlUI* d = Child(row, L"lbl_date");
  if (md && y && d) {
    const decision::ArticleDates dates = decision::ArticleDateTexts(item.displayDate);
    // When the date text was too short to be split, the layout's own texts stay in the two labels.
    if (!dates.month_day.empty()) {
      md->SetText(dates.month_day.c_str());
      y->SetText(dates.year.c_str());
    }
    d->SetText(dates.date.c_str());
  }
  FillThumbnails(row, L"lay_dsj_mini_image", item.photoList);
}

// Fills a row's picture strip and gives it a height with or without room for the scroll bar. A
// strip without pictures is collapsed together with its spacer.
void MarketCYJYDetailPanel::FillThumbnails(DuiLib::CControlUI* row,
                                           const wchar_t* strip_name,
                                           const std::vector<std::wstring>& photos) {
  DuiLib::CContainerUI* strip = AsBox(Child(row, strip_name));
  DuiLib::CControlUI* spacer = Child(row, L"spacer_3_4");
  if (!strip)
    return;
  if (photos.empty()) {
    for (DuiLib::CControlUI* c : {static_cast<DuiLib::CControlUI*>(strip), spacer}) {
      if (c) {
        // The height is 1 and not 0 because MeasureArticleChild takes only a positive value as a
        // fixed height.
        c->SetFixedHeight(1);
        c->SetVisible(false);
      }
    }
    return;
  }
  for (size_t i = 0; i < photos.size(); ++i) {
    auto* thumb = new DuiLib::CUrlImageUI;
    thumb->SetFixedHeight(90);
    thumb->SetFixedWidth(160);
    // A gap follows each picture but the last: three take 160 + 10 + 160 + 10 + 160 = 500.
    if (i + 1 < photos.size())
      thumb->SetPadding(RECT{0, 0, 10, 0});
    if (!strip->Add(thumb)) {
      delete thumb;
      continue;
    }
    // The address is stored on the picture as well, where OnThumbnailClick finds it for the
    // preview.
    thumb->SetUserData(photos[i].c_str());
    thumb->SetUrl(photos[i]);
    thumb->OnNotify += DuiLib::MakeDelegate(this, &MarketCYJYDetailPanel::OnThumbnailClick);
  }
  strip->SetVisible(true);
  if (spacer)
    spacer->SetVisible(true);
  const int scale = GetManager() ? GetManager()->GetScale() : 100;
  // The width available: the events list's last strip that has a width,
  // else the list's column width less the row's other parts.
  int available = 0;
  ArticleTab* events = TabOf(0);
  if (events && events->box) {
    for (int i = events->box->GetCount() - 1; i >= 0 && available <= 0; --i) {
      DuiLib::CControlUI* other = Child(events->box->GetItemAt(i), L"lay_dsj_mini_image");
      // The strip being filled is passed over, as it has not been laid out and its width means
      // nothing yet.
      if (other && other != strip)
        available = other->GetPos().right - other->GetPos().left;
    }
    const int list_width = events->box->GetPos().right - events->box->GetPos().left;
    if (available <= 0 && list_width > 0) {
      auto* tiles = dynamic_cast<DuiLib::CTileLayoutUI*>(events->box);
      const int columns = tiles ? std::max(1, tiles->GetColumns()) : 1;
      // The list's width is shared among its columns, and 148 design pixels are taken off each:
      // 1148 wide in one column at scale 100 leaves 1000.
      available = list_width / columns - 148 * scale / 100;
    }
  }
  int needed = 0;
  int shown = 0;
  for (int i = 0; i < strip->GetCount(); ++i) {
    DuiLib::CControlUI* c = strip->GetItemAt(i);
    if (!c->IsVisible())
      continue;
    needed += c->GetFixedWidth() + c->GetPadding().left + c->GetPadding().right;
    ++shown;
  }
  // There is one gap fewer than there are pictures, and the padding is a design value that needs
  // scaling.
  needed += (shown - 1) * strip->GetChildPadding() * scale / 100;
  DuiLib::CScrollBarUI* bar = strip->GetHorizontalScrollBar();
  // A strip without a scroll bar passes -1, which makes the helper return the plain height.
  const int height =
      decision::ThumbnailStripHeight(available, needed, bar ? bar->GetFixedHeight() : -1);
  strip->SetFixedHeight(height);
}

// Works out the width the row's texts wrap at by taking off, one after the other, the scroll bar,
// the row's inset, the title's padding and the label's text padding. In a tab with the defaults
// 828 and 32, a list 700 wide with a bar of 10 gives min(828, 690) = 690, less 32 = 658 when there
// are no other insets.
int MarketCYJYDetailPanel::GetItemTextWidth(DuiLib::CControlUI* row, const ArticleTab& tab) const {
  if (!tab.box || !GetManager())
    return 100;
  // The row's own fixed width wins; the tab's default stands in when the layout sets none.
  int width = row->GetFixedWidth() >= 1 ? row->GetFixedWidth() : tab.default_width;
  // A list narrower than the design width (a smaller window) wraps the
  // texts sooner: its own width less the scroll bar counts then.
  const int list_width = tab.box->GetPos().right - tab.box->GetPos().left;
  if (row->GetFixedWidth() < 1 && list_width > 0) {
    DuiLib::CScrollBarUI* bar = tab.box->GetVerticalScrollBar();
    width = std::min(width, list_width - (bar ? bar->GetFixedWidth() : 0));
  }
  if (DuiLib::CContainerUI* box = AsBox(row)) {
    const RECT inset = box->GetInset();
    width -= inset.left + inset.right;
  }
  // The real container's padding is used when the layout has one, otherwise the tab's default.
  if (DuiLib::CControlUI* title = Child(row, L"title_container"))
    width -= title->GetPadding().left + title->GetPadding().right;
  else
    width -= tab.default_title_padding;
  if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(Child(row, L"lbl_title"))) {
    const RECT pad = label->GetTextPadding();
    width -= pad.left + pad.right;
  }
  // Never below 100, so a very narrow or not yet placed list cannot lead to a zero or negative
  // width.
  return std::max(100, width);
}

int MarketCYJYDetailPanel::FitTextHeight(DuiLib::CControlUI* control,
                                         const std::wstring& text,
                                         int width,
                                         int max_lines,
                                         DuiLib::CControlUI* container) const {
  const int h = decision::FitLabelHeight(GetManager(), control, text, width, max_lines);
  // The container has to follow its label, or the text would be cut or leave a gap below.
  if (container)
    container->SetFixedHeight(h);
  return h;
}

namespace {

// Returns the height a part of an article row needs, going down into containers that have no fixed
// height. A fixed height counts as it is, while paddings are converted by the scale: 6 + 6 at 150
// add 8.
int MeasureArticleChild(DuiLib::CControlUI* c, int scale) {
  const std::wstring name = c->GetName().str();
  // These two hold the texts, which FitItemHeight measures and adds itself; counting them here
  // would add them twice.
  if (name == L"title_container" || name == L"summary_container")
    return 0;
  if (c->GetFixedHeight() > 0)
    return c->GetFixedHeight() + (c->GetPadding().top + c->GetPadding().bottom) * 100 / scale;
  DuiLib::CContainerUI* box = AsBox(c);
  if (!box)
    return 0;
  // The class name tells the direction. Children of 20 and 30 need 30 side by side but 50 one
  // above the other.
  const bool horizontal = std::wstring(c->GetClass()).find(L"Horizontal") != std::wstring::npos;
  int total = 0;
  for (int i = 0; i < box->GetCount(); ++i) {
    const int m = MeasureArticleChild(box->GetItemAt(i), scale);
    total = horizontal ? std::max(total, m) : total + m;
  }
  return total;
}

}  // namespace

// Sets the row's height from its texts and the tallest of its other parts. A title of 40, a
// summary of 60 and other parts of 106 give 206.
void MarketCYJYDetailPanel::FitItemHeight(DuiLib::CControlUI* row,
                                          const ArticleTab& tab,
                                          const std::wstring& title,
                                          const std::wstring& summary) {
  const int width = GetItemTextWidth(row, tab);
  // The title may take two lines and the summary three, both at the same width.
  const int t =
      FitTextHeight(Child(row, L"lbl_title"), title, width, 2, Child(row, L"title_container"));
  const int s = FitTextHeight(Child(row, L"lbl_summary"), summary, width, 3,
                              Child(row, L"summary_container"));
  const int scale = GetManager() && GetManager()->GetScale() > 0 ? GetManager()->GetScale() : 100;
  int others = 0;
  if (DuiLib::CContainerUI* box = AsBox(row)) {
    // The row's direct children are compared, not added up.
    for (int i = 0; i < box->GetCount(); ++i)
      others = std::max(others, MeasureArticleChild(box->GetItemAt(i), scale));
  }
  row->SetFixedHeight(s + others + t);
}

bool MarketCYJYDetailPanel::OnListScroll(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"scroll")
    return true;
  for (ArticleTab& t : tabs_) {
    if (t.box != msg->pSender)
      continue;
    const SIZE pos = t.box->GetScrollPos();
    const SIZE range = t.box->GetScrollRange();
    // The next page is asked for at the very end of the scroll range. A range of 0 means the list
    // does not scroll, and then this handler asks for nothing.
    if (range.cy > 0 && pos.cy >= range.cy)
      RequestArticlePage(t.type);
  }
  return true;
}

bool MarketCYJYDetailPanel::OnResearchItemNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  // A tile drops its selected state when the mouse leaves it, so no tile stays marked after a
  // visit.
  if (msg->sType == L"mouseleave") {
    if (auto* option = dynamic_cast<DuiLib::CContainerOptionUI*>(msg->pSender))
      option->Selected(false);
    return true;
  }
  if (msg->sType == L"selectchanged" || msg->sType == L"click" || msg->sType == L"dbclick") {
    const int id = static_cast<int>(static_cast<uint32_t>(msg->pSender->GetTag()));
    // Rows whose article has no report page carry the tag 0 and stop here.
    if (id > 0)
      OpenResearch(id);
  }
  return true;
}

void MarketCYJYDetailPanel::OpenResearch(int report_id) {
  const std::wstring templ =
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_URL_CHAIN_STOCK_RESEARCH").str();
  // Without an address template there is no page to open.
  if (templ.empty())
    return;
  const std::wstring url = decision::IWebPanelServices::Default()->PageUrlWith(
      L"IDR_URL_CHAIN_STOCK_RESEARCH", decision::kParamToken,
      {{L"REPORTID", sysapi::FormatW(L"%d", report_id)}});
  // The address is built with the token parameter, so it is logged through RedactForLog and not as
  // it is.
  fw::log::LogInfo(L"[MarketCYJYDetailPanel] opens research report[%d] %s.", report_id,
                   mainpanel::RedactForLog(url).c_str());
  if (global::IPageTagHandler* handler = global::MainPanelPageHandler())
    handler->ShowWebTagPanel(101, 10, L"个股调研报告", url);
}

bool MarketCYJYDetailPanel::OnThumbnailClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // The picture control sends other notifications here as well; only a click opens the preview.
  if (msg && msg->pSender && msg->sType == L"click")
    OpenPreview(msg->pSender->GetUserData().str());
  return true;
}

void MarketCYJYDetailPanel::OnViewGraphClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender)
    OpenPreview(msg.pSender->GetUserData().str());
}

void MarketCYJYDetailPanel::OpenPreview(const std::wstring& url) {
  // A chain without a graph leaves the button's address empty, and then no window is made.
  if (url.empty())
    return;
  HWND owner = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  fw::log::LogInfo(L"[MarketCYJYDetailPanel] previews %s.", url.c_str());
  // The window deletes itself when it is closed.
  auto* preview = new CImagePreviewWnd(owner);
  // Returns after the preview is closed, when the object has already deleted itself; the pointer
  // must not be used after this call.
  preview->ShowUrl(owner, url);
}

int64_t MarketCYJYDetailPanel::ArticleRequest(int type) const {
  const ArticleTab* t = TabOf(type);
  // An unknown type gives 0, the same as a tab that has no request to report.
  return t ? t->request : 0;
}

bool MarketCYJYDetailPanel::ArticleFirstPage(int type) const {
  const ArticleTab* t = TabOf(type);
  return t && t->first_page;
}

int MarketCYJYDetailPanel::ArticleRows(int type) const {
  const ArticleTab* t = TabOf(type);
  return t && t->box ? t->box->GetCount() : 0;
}

DuiLib::CControlUI* MarketCYJYDetailPanel::ArticleRow(int type, int index) const {
  const ArticleTab* t = TabOf(type);
  return t && t->box && index >= 0 && index < t->box->GetCount() ? t->box->GetItemAt(index)
                                                                 : nullptr;
}

int MarketCYJYDetailPanel::ArticleTabPage(int type) const {
  const ArticleTab* t = TabOf(type);
  // The cast is there because the control lookup is not const; nothing is changed through it.
  // Without the tab or its control the result is -1.
  auto* layout = t ? dynamic_cast<DuiLib::CTabLayoutUI*>(
                         const_cast<MarketCYJYDetailPanel*>(this)->FindSubControl(t->tab))
                   : nullptr;
  return layout ? layout->GetCurSel() : -1;
}
