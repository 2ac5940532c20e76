/*
 * Shows a list of indices or zxg group stocks with price, rate and TTM PE, and draws two valuation
 * charts for the selected row. Control meets in RowSelected: it empties both tables and sends two
 * requests, and the answers with the remembered ids fill the tables, from which the chosen period
 * is cut, drawn and put into words. A period button redraws from the held tables without a new
 * request. Quote pushes only trigger a fresh read of the local store into the rows. A row's
 * security id lives in its user data and its sort values in a map keyed by the row's address, so
 * those keys must go before the row does.
 */
#include "app/panels/decision/market_gzkj_panel.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "app/browser/edit_search_frame.h"
#include "app/controls/button_variants_ui.h"
#include "app/controls/item_variant_map.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/controls/search_edit_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/zxg/zxg_mgr_center.h"
#include "app/zxg/zxg_object.h"
#include "base/log.h"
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

// The order here is the order of the rows. SelectSource(0) takes all 22 entries and
// SelectSource(1) the 8 whose last field is true; NameOf also reads the names as its last
// fallback.
const std::vector<GzkjIndexEntry>& GzkjIndices() {
  static const std::vector<GzkjIndexEntry> kIndices = {
      {1, "000001", L"上证指数", true},  {1, "000009", L"上证380", false},
      {1, "000010", L"上证180", false},  {1, "000016", L"上证50", true},
      {1, "000132", L"上证100", false},  {1, "000133", L"上证150", false},
      {1, "000300", L"沪深300", true},   {1, "000903", L"中证100", false},
      {1, "000905", L"中证500", false},  {1, "000906", L"中证800", false},
      {1, "000680", L"科创综指", true},  {1, "000688", L"科创50", true},
      {0, "399001", L"深证成指", true},  {0, "399002", L"深成指R", false},
      {0, "399004", L"深证100R", false}, {0, "399005", L"中小100", true},
      {0, "399006", L"创业板指", true},  {0, "399007", L"深证300", false},
      {0, "399008", L"中小300", false},  {0, "399100", L"新指数", false},
      {0, "399106", L"深证综指", false}, {0, "399550", L"央视50", false},
  };
  return kIndices;
}

}  // namespace decision

namespace {

using decision::GzfwDayRecord;
using decision::GztdDayRecord;
namespace structs = data_center::structs;

int g_today_for_testing = 0;

// The sort values of the rows, by row.
std::map<const DuiLib::CControlUI*, ItemVariantMap>& RowKeys() {
  // Allocated once and never destroyed, so rows torn down late can still reach it. The key is a
  // bare address: an entry left behind after its row is deleted could be picked up by a new row at
  // the same address, which is why each removal of rows erases here first.
  static auto* keys = new std::map<const DuiLib::CControlUI*, ItemVariantMap>();
  return *keys;
}

// Cell positions of the row layout (the header's column order).
constexpr int kColCode = 1;
// These numbers are both header positions and keys of a row's ItemVariantMap, so the index found
// in OnHeaderClick serves directly as the sort key. Reordering the header columns means changing
// them too.
constexpr int kColName = 2;
constexpr int kColPrice = 3;
constexpr int kColRate = 4;
constexpr int kColPe = 5;

const wchar_t* const kCells[] = {L"index", L"code", L"name", L"price", L"rate", L"pe_ttm"};

// Null when the row, its container interface, the named child or the label interface is absent, so
// callers test the result before they use it.
DuiLib::CLabelUI* Cell(DuiLib::CControlUI* row, const wchar_t* name) {
  auto* box = row ? static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
  DuiLib::CControlUI* c = box ? box->FindSubControl(name) : nullptr;
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
}

// The whole text must be a decimal number: "12" gives 12, while "12a", an empty text and a null
// row give 0. RowSelected uses -1, not 0, for "no row".
int32_t RowId(const DuiLib::CControlUI* row) {
  const std::wstring text = row ? row->GetUserData().str() : std::wstring();
  wchar_t* end = nullptr;
  const long v = std::wcstol(text.c_str(), &end, 10);
  return (!text.empty() && end && *end == 0) ? static_cast<int32_t>(v) : 0;
}

// The screen rectangle of a control as "l,t,r,b" (the program's checks
// click and hover by it).
std::wstring ScreenRect(DuiLib::CControlUI* c) {
  // Needs a control that is already attached to a window; otherwise the result is four zeros.
  DuiLib::CPaintManagerUI* pm = c ? c->GetManager() : nullptr;
  HWND w = pm ? pm->GetPaintWindow() : nullptr;
  if (!w)
    return L"0,0,0,0";
  const RECT r = c->GetPos();
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  ::ClientToScreen(w, &tl);
  ::ClientToScreen(w, &br);
  return sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(tl.x), static_cast<int>(tl.y),
                         static_cast<int>(br.x), static_cast<int>(br.y));
}

// The name of a security: its code list's, else its quote's (indices the
// code list lacks).
std::wstring NameOf(const data_center::MarketCode& mc) {
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  data_center::KeySearchStockInfo info;
  if (store->GetMarketCodeInfo(mc.market, mc.code, &info))
    return sysapi::GbkToWide(info.name);
  data_center::StockHqRecord q;
  if (store->GetCurrStockData(mc.market, mc.code, &q) && !q.name.empty())
    return sysapi::GbkToWide(q.name);
  // The last resort, for an index that has neither a code list entry nor a named quote yet. An
  // empty result means the name is unknown, and OpenStockDetail then opens nothing.
  for (const decision::GzkjIndexEntry& e : decision::GzkjIndices()) {
    if (e.market == mc.market && e.code == mc.code)
      return e.name;
  }
  return std::wstring();
}

// An exact comparison is right here because the value is a stored marker, not the result of
// arithmetic.
bool IsNoValue(double v) {
  return v == data_center::kNoValueDouble;
}

}  // namespace

void MarketGZKJPanel::SetTodayForTesting(int ymd) {
  // Zero returns to the real date. The constructor already derives both start dates from Today(),
  // so set the date before the panel is built or change the period afterwards.
  g_today_for_testing = ymd;
}

int MarketGZKJPanel::Today() {
  return g_today_for_testing ? g_today_for_testing : miscutil::TodayYmd();
}

// Only the combo's "itemselect" comes through this map, tied to its control name. The list's own
// "itemselect" arrives through the OnNotify delegate made in InitControls.
DUI_BEGIN_MESSAGE_MAP(MarketGZKJPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"click", MarketGZKJPanel::OnClick)
DUI_ON_MSGTYPE(L"headerclick", MarketGZKJPanel::OnHeaderClick)
DUI_ON_MSGTYPE(L"selectchanged", MarketGZKJPanel::OnPeriodChanged)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect", L"com_code_type", MarketGZKJPanel::OnCategorySelected)
DUI_END_MESSAGE_MAP()

MarketGZKJPanel::MarketGZKJPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_monitor_gzkj_container") {
  // Both charts start with a three-year window. The dates must be set before the first answer,
  // since the draw methods cut the tables by them.
  gztd_start_ = gzfw_start_ = decision::YmdYearsBefore(Today(), 3);
  GetZxgStockAddedSignal().connect(this, &MarketGZKJPanel::OnZxgChanged);
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  // The hub's signals are shared, so these handlers also see answers to requests made elsewhere;
  // each handler compares the request id before it touches the panel.
  hub.sigGetZbDataGztd.connect(this, &MarketGZKJPanel::OnGztdRsp);
  hub.sigGetDataGzfw.connect(this, &MarketGZKJPanel::OnGzfwRsp);
  hub.sigGetDataPEDaily.connect(this, &MarketGZKJPanel::OnPeDailyRsp);
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(this,
                                                                   &MarketGZKJPanel::OnNetStatus);
  MainFrameStateSignal().connect(this, &MarketGZKJPanel::OnMainFrameState);
}

MarketGZKJPanel::~MarketGZKJPanel() {
  // Cancels the quote registrations while the panel is still whole. The sort keys go next, while
  // the list can still name its rows, and disconnect_all ends the signals that would otherwise
  // call into a destroyed panel.
  UnsubscribeListQuotes();
  if (list_) {
    for (int i = 0; i < list_->GetCount(); ++i)
      RowKeys().erase(list_->GetItemAt(i));
  }
  disconnect_all();
}

LPVOID MarketGZKJPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketGZKJPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketGZKJPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketGZKJPanel] 创建“估值空间”窗格失败！！！");
    return false;
  }
  InitControls();
  return true;
}

DuiLib::CControlUI* MarketGZKJPanel::Find(const wchar_t* name) const {
  return const_cast<MarketGZKJPanel*>(this)->FindSubControl(name);
}

// Both tabs use the same pages: 0 holds the chart, 1 is shown while an answer is awaited and 2
// says there is no data. A tab missing from the layout is ignored.
void MarketGZKJPanel::ShowTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab)
    tab->SelectItem(page);
}

void MarketGZKJPanel::InitControls() {
  if (!GetManager())
    return;
  auto tab_of = [this](const wchar_t* n) {
    DuiLib::CControlUI* c = Find(n);
    return c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  };
  gztd_tab_ = tab_of(L"gztd_tab");
  ShowTab(gztd_tab_, 1);
  if (DuiLib::CControlUI* c = Find(L"gzkj_gztd_title")) {
    gztd_title_ = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"));
    // The legend is centred by computed widths, so it must be worked out again when its row
    // changes size.
    c->OnSize += DuiLib::MakeDelegate(this, &MarketGZKJPanel::OnGztdTitleSize);
  }
  gzfw_tab_ = tab_of(L"gzfw_tab");
  ShowTab(gzfw_tab_, 1);
  if (DuiLib::CControlUI* c = Find(L"list_stock")) {
    list_ = static_cast<DuiLib::CListUI*>(c->GetInterface(L"List"));
    c->OnNotify += DuiLib::MakeDelegate(this, &MarketGZKJPanel::OnListNotify);
  }
  if (DuiLib::CControlUI* c = Find(L"com_code_type"))
    combo_ = static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo"));
  if (DuiLib::CControlUI* c = Find(L"search_edit"))
    search_ = dynamic_cast<CSearchEditUI*>(c);
  if (search_) {
    search_->set_align_to_box(false);
    search_->set_offset(2);
    // The search frame is looked up only after it has opened; its filter and size are then set
    // once for the life of the edit box.
    if (search_->OpenSearchFrame(GetManager(), this)) {
      if (EditSearchFrame* frame = EditSearchFrame::Of(search_)) {
        frame->set_filter(3);
        frame->SetSize(205, 160);
      }
    }
  }
  for (auto [n, layout] : {std::pair{L"btn_gztd_tip", L"gztd_tip_frame.xml"},
                           std::pair{L"btn_gzfw_tip", L"gzfw_tip_frame.xml"}}) {
    if (DuiLib::CControlUI* c = Find(n)) {
      if (auto* tip = dynamic_cast<DuiLib::CButtonTipExUI*>(c))
        tip->tip_layout =
            std::wstring(L"panel_layout\\market_hushenpanel\\market_hushen_juece_panel\\") + layout;
    }
  }
  // The charts before the list: the first row's answers may come at once.
  InitCharts();
  // The panel listens to its own notifications to learn when it is shown or hidden; see
  // OnPanelNotify.
  OnNotify += DuiLib::MakeDelegate(this, &MarketGZKJPanel::OnPanelNotify);
  // The PE answer and the rows may come in either order: OnPeDailyRsp fills rows that already
  // exist, and FillListRow reads pe_ttm_ for rows built later.
  pe_request_ = DataWapi::GetInstance()->GetDataPEDaily();
  // Comes last because it selects the first row, which uses the list, the tabs and the charts
  // found above.
  InitGroupItems();
}

void MarketGZKJPanel::InitCharts() {
  for (auto [name, chart] :
       {std::pair{L"linechart_gztd", &gztd_chart_}, std::pair{L"linechart_gzfw", &gzfw_chart_}}) {
    if (DuiLib::CControlUI* c = Find(name))
      *chart = dynamic_cast<CLineChartValSExUI*>(c);
    if (*chart)
      (*chart)->include_zero = false;
  }
  // Only the percentile chart reports the cross line, because its sentence follows the day under
  // the mouse.
  if (gzfw_chart_)
    gzfw_chart_->OnNotify += DuiLib::MakeDelegate(this, &MarketGZKJPanel::OnGzfwCrossMove);
}

void MarketGZKJPanel::InitGroupItems() {
  if (combo_) {
    for (const ZxgPlateInfo& g : ZxgMgrCenter::GetInstance()->plate_list) {
      auto* item = new DuiLib::CListLabelElementUI;
      // SelectSource finds a group by this tag and not by its position, so a group skipped below
      // does not shift the others onto the wrong stocks.
      item->SetTag(static_cast<UINT_PTR>(g.id));
      item->SetText(g.name.c_str());
      item->SetFixedHeight(30);
      if (!combo_->Add(item)) {
        // An item the combo refused still belongs to this method. The group also stays out of
        // groups_, so both sides agree on what can be chosen.
        delete item;
        continue;
      }
      // The stocks are copied here with their codes turned from wide text to GBK, the form the
      // store lookups take. SelectSource reads this copy.
      std::vector<Entry>& stocks = groups_[g.id];
      for (const ZxgStockRecord& r : ZxgGroupStore::GetGroup(g.id).rows())
        stocks.push_back({r.market, sysapi::WideToGbk(r.code)});
    }
  }
  // Fills the list even when there is no combo.
  SelectSource(0);
}

// ---- The list ----

void MarketGZKJPanel::SelectSource(int index) {
  // Remembered so that ClearSearch can return to the source that was shown before a search.
  combo_index_ = index;
  if (combo_ && combo_->GetCurSel() != index) {
    // Selects without an event; otherwise the change would come back through OnCategorySelected
    // and fill the list a second time.
    combo_->SelectItem(index, false, false);
  }
  if (!list_)
    return;
  std::vector<Entry> entries;
  // True for a negative index and for an item without a known group. FillRows still runs with no
  // entries, which empties the list, but no row is selected then.
  bool missing = index < 0;
  if (index == 0 || index == 1) {
    for (const decision::GzkjIndexEntry& e : decision::GzkjIndices()) {
      if (index == 0 || e.core)
        entries.push_back({e.market, e.code});
    }
  } else if (index >= 2) {
    // Positions 0 and 1 are the two index sources; from 2 on the entries are groups, looked up by
    // the id in the item's tag.
    DuiLib::CControlUI* item = combo_ ? combo_->GetItemAt(index) : nullptr;
    auto it = item ? groups_.find(static_cast<int>(item->GetTag())) : groups_.end();
    if (it == groups_.end())
      missing = true;
    else
      entries = it->second;
  }
  FillRows(entries);
  if (!missing && list_->GetCount() > 0)
    SelectQuietly(0);
}

void MarketGZKJPanel::OnCategorySelected(DuiLib::TNotifyUI& msg) {
  if (combo_ && msg.pSender == combo_)
    SelectSource(combo_->GetCurSel());
}

void MarketGZKJPanel::FillRows(const std::vector<Entry>& entries) {
  // The keys go before RemoveAll, because afterwards the row addresses can no longer be asked for.
  for (int i = 0; i < list_->GetCount(); ++i)
    RowKeys().erase(list_->GetItemAt(i));
  list_->RemoveAll();
  int position = 0;
  // The row layout is read once and built again for every row.
  DuiLib::CDialogBuilder builder;
  bool loaded = false;
  for (const Entry& e : entries) {
    DuiLib::CControlUI* row = loaded ? builder.Create(nullptr, GetManager())
                                     : builder.Create(kRowLayout, nullptr, nullptr, GetManager());
    loaded = true;
    if (!row)
      continue;
    // The row is filled before it joins the list, so its sort keys exist even if Add refuses it.
    // That is why the failure path erases the keys first and then deletes the row, which the list
    // has not taken over.
    FillListRow(row, e, position);
    row->OnNotify += DuiLib::MakeDelegate(this, &MarketGZKJPanel::OnRowNotify);
    if (!list_->Add(row)) {
      RowKeys().erase(row);
      delete row;
      continue;
    }
    // Advances only for rows that were added, so the numbers have no gaps: if the second of three
    // entries fails, the rows show 1 and 2.
    ++position;
  }
}

void MarketGZKJPanel::FillListRow(DuiLib::CControlUI* row, const Entry& entry, int position) {
  // The entry goes to a security id and back, so the lookups below use the same market and code
  // that later calls get from RowId.
  const int32_t id = data_center::SecurityIdFromMarketCode(entry.code, entry.market);
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
  data_center::KeySearchStockInfo info;
  const bool known =
      data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(mc.market, mc.code, &info);
  // This text is the row's only link to its security; RowId reads it back for quotes, PE,
  // selection and the detail page.
  row->SetUserData(sysapi::FormatW(L"%d", id).c_str());
  const bool watched =
      ZxgMgrCenter::GetInstance()->IsInZxg(mc.market, sysapi::GbkToWide(mc.code), -1) != 0;
  // Cyan marks a security that is in the zxg list, yellow one that is not. OnZxgChanged refills
  // the rows to keep this current.
  const DWORD colour = watched ? 0xFF02E2F4 : 0xFFF4F636;
  // FillRowQuote and FillRowPeTtm look up the same entry again. That does not disturb this
  // reference, since std::map keeps references valid when it grows.
  ItemVariantMap& keys = RowKeys()[row];
  if (DuiLib::CLabelUI* c = Cell(row, L"index"))
    c->SetText(sysapi::FormatW(L"%d", position + 1).c_str());
  std::wstring code = known ? sysapi::GbkToWide(info.code) : std::wstring();
  std::wstring name = known ? sysapi::GbkToWide(info.name) : std::wstring();
  if (!known) {
    // Indices the code list lacks are named by their quote or the index list.
    name = NameOf(mc);
    // The code is shown only when some source gave a name; a security unknown to all of them gets
    // blank cells and empty sort texts.
    if (!name.empty())
      code = sysapi::GbkToWide(mc.code);
  }
  if (DuiLib::CLabelUI* c = Cell(row, L"code")) {
    c->SetText(code.c_str());
    c->SetTextColor(colour);
  }
  // The key is set even if the layout lacks the cell, so sorting does not depend on what is
  // displayed.
  keys.Set(kColCode, SortValue::Text(code));
  if (DuiLib::CLabelUI* c = Cell(row, L"name")) {
    c->SetText(name.c_str());
    c->SetTextColor(colour);
  }
  keys.Set(kColName, SortValue::Text(name));
  FillRowQuote(row);
  FillRowPeTtm(row);
}

void MarketGZKJPanel::FillRowQuote(DuiLib::CControlUI* row) {
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(RowId(row));
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  data_center::StockHqRecord q;
  const bool have = store->GetCurrStockData(mc.market, mc.code, &q);
  data_center::KeySearchStockInfo info;
  // Two decimals serve for a security the code list lacks.
  const int decimals = store->GetMarketCodeInfo(mc.market, mc.code, &info) ? info.decimals : 2;
  // Both signs are needed: no volume and no opening price. A record with volume 0 but an opening
  // price of 3100.5 still counts as traded and shows its last price.
  const bool untraded = !have || ((q.volume == 0 || q.volume == data_center::kNoValueInt64) &&
                                  (q.openPrice == 0 || IsNoValue(q.openPrice)));
  const bool suspended = have && q.statusCode == 9;
  ItemVariantMap& keys = RowKeys()[row];
  DuiLib::CLabelUI* price = Cell(row, L"price");
  DuiLib::CLabelUI* rate = Cell(row, L"rate");
  // Skips the call when the colour is already right, since this runs for every row on each quote
  // push.
  auto set_bk = [price](DWORD bk) {
    if (price && price->GetBkColor() != bk)
      price->SetBkColor(bk);
  };
  std::wstring text;
  // Tested before "untraded" on purpose: a suspended stock usually has no volume or opening price
  // either, and in the other order it would show "---" instead of its previous close.
  if (suspended) {
    // Stays 0 when there is no previous close, so such a row sorts beside the others without a
    // price.
    float key = 0;
    if (IsNoValue(q.preClosePrice)) {
      text = L"---";
    } else {
      miscutil::FormatNumber(&text, decimals, q.preClosePrice);
      key = static_cast<float>(q.preClosePrice);
    }
    if (price) {
      price->SetText(text.c_str());
      price->SetTextColor(0xFF999999);
    }
    keys.Set(kColPrice, SortValue::Float(key));
    set_bk(0);
  } else if (untraded || IsNoValue(q.lastPrice)) {
    if (price) {
      price->SetText(L"---");
      price->SetTextColor(0xFF999999);
    }
    keys.Set(kColPrice, SortValue::Float(0));
    set_bk(0);
  } else {
    miscutil::FormatNumber(&text, decimals, q.lastPrice);
    // A missing change counts as flat, which gives the neutral colour; red is up and green is
    // down.
    const double change = IsNoValue(q.change) ? 0 : q.change;
    if (price) {
      price->SetText(text.c_str());
      price->SetTextColor(change > 0 ? 0xFFEA2827 : (change < 0 ? 0xFF31ED24 : 0xFFE6E6E6));
    }
    keys.Set(kColPrice, SortValue::Float(static_cast<float>(q.lastPrice)));
    // The background shows the direction of the last tick: 0.01 gives the dark blue, -0.01 the
    // dark green, and a tick within 0.00001 of zero or without a value clears it.
    const double step = q.tickChange;
    set_bk(IsNoValue(step) ? 0
                           : (step > 0.00001 ? 0xFF080B39 : (step < -0.00001 ? 0xFF152D13 : 0)));
  }
  // Unlike the price cell, a suspended stock shows no figure here. Its key of 0 places it among
  // the unchanged stocks when sorting by rate.
  if (untraded || suspended || IsNoValue(q.changePercent)) {
    if (rate) {
      rate->SetText(L"---");
      rate->SetTextColor(0xFF999999);
    }
    keys.Set(kColRate, SortValue::Float(0));
    return;
  }
  std::wstring r = sysapi::FormatW(L"%.2f%%", q.changePercent);
  // Two decimals turn -0.004 into "-0.00%"; this step exists for such texts.
  miscutil::StripNegativeZeroSign(&r);
  // The colour follows the change itself and not the rounded text, so a rate printed as 0.00% can
  // still be red or green.
  const double change = IsNoValue(q.change) ? 0 : q.change;
  if (rate) {
    rate->SetText(r.c_str());
    rate->SetTextColor(change > 0 ? 0xFFEA2827 : (change < 0 ? 0xFF31ED24 : 0xFF999999));
  }
  // Sorts by the value before rounding, so rows that print the same rate keep their true order.
  keys.Set(kColRate, SortValue::Float(static_cast<float>(q.changePercent)));
}

void MarketGZKJPanel::FillRowPeTtm(DuiLib::CControlUI* row) {
  // Without a PE record both the cell and the key are left alone. Such a row may have no key in
  // this column, a case the sort in SortByColumn allows for.
  auto it = pe_ttm_.find(RowId(row));
  if (it == pe_ttm_.end())
    return;
  // The PE is held as an integer times 10000: 123456 is shown as "12.35", while the key below
  // keeps the full integer and so still separates values that print alike.
  if (DuiLib::CLabelUI* c = Cell(row, L"pe_ttm"))
    c->SetText(sysapi::FormatW(L"%.2f", it->second / 10000.0).c_str());
  RowKeys()[row].Set(kColPe, SortValue::Int(it->second));
}

void MarketGZKJPanel::RefillRows() {
  if (!list_)
    return;
  // Rows keep their present places and are numbered by them. A push renews the sort keys but does
  // not sort again; the next header click uses the new values.
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(RowId(row));
    FillListRow(row, {mc.market, mc.code}, i);
  }
}

bool MarketGZKJPanel::OnRowNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->sType == L"itemactivate")
    OpenStockDetail(msg->pSender);
  return true;
}

void MarketGZKJPanel::OpenStockDetail(DuiLib::CControlUI* row) {
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(RowId(row));
  const std::wstring name = NameOf(mc);
  // The detail page is opened by code and name, so a row that lacks either one does nothing.
  if (mc.code.empty() || name.empty())
    return;
  global::IPageTagHandler* handler = global::MainPanelPageHandler();
  if (!handler)
    return;
  // The entry is registered first because the id it returns is handed to whichever page opens
  // below.
  auto entry = SingleDetailPanelJPJLEnter::Create();
  const int entry_id = handler->UpdateShowSingleDetailEnterInfo(entry);
  const std::wstring code = sysapi::GbkToWide(mc.code);
  fw::log::LogInfo(L"[MarketGZKJPanel] opens market[%d] code[%s].", mc.market, code.c_str());
  // Blocks are tested first, then Shanghai and Shenzhen indices; whatever is left opens as a
  // single stock. The block page is the one that takes no market.
  if (stockcategory::IsBlock_Ansi(mc.market, mc.code.c_str()))
    handler->ShowBlockStock(code, name, entry_id, 0, 18, {});
  else if (stockcategory::IsShangHaiZhiShu_Ansi(mc.market, mc.code.c_str()) ||
           stockcategory::IsShenZhenZhiShu_Ansi(mc.market, mc.code.c_str()))
    handler->ShowIndexStock(mc.market, code, name, entry_id, 0, 18, {});
  else
    handler->ShowSingleStock(mc.market, code, name, entry_id, 0, 18, {});
}

void MarketGZKJPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().str();
  if (name == L"search_btn")
    Search();
  else if (name == L"clear_search_btn")
    ClearSearch();
}

void MarketGZKJPanel::Search() {
  if (!search_ || !list_ || search_->GetText().IsEmpty())
    return;
  std::vector<Entry> entries;
  // Takes the results the search frame holds at this moment and starts no new query. With no
  // results the list ends up empty.
  if (EditSearchFrame* frame = EditSearchFrame::Of(search_)) {
    for (const SearchResultItem& r : frame->results())
      entries.push_back({r.market, sysapi::WideToGbk(r.code)});
  }
  FillRows(entries);
  if (list_->GetCount() > 0) {
    // The rows no longer belong to the combo's source, so the combo stays locked until
    // ClearSearch. A search without rows leaves it usable.
    if (combo_)
      combo_->SetEnabled(false);
    list_->SelectItem(-1, false, false);
    SelectQuietly(0);
  }
}

void MarketGZKJPanel::ClearSearch() {
  if (!list_)
    return;
  for (int i = 0; i < list_->GetCount(); ++i)
    RowKeys().erase(list_->GetItemAt(i));
  list_->RemoveAll();
  if (search_)
    search_->SetText(L"");
  if (combo_) {
    combo_->SetEnabled(true);
    // Dropping to -1 makes SelectSource see a difference and select the remembered entry again. No
    // event is sent, so combo_index_ survives this line.
    combo_->SelectItem(-1, false, false);
  }
  SelectSource(combo_index_);
}

void MarketGZKJPanel::OnHeaderClick(DuiLib::TNotifyUI& msg) {
  if (!list_ || !list_->GetHeader())
    return;
  const int column = list_->GetHeader()->GetItemIndex(msg.pSender);
  // A sender that is not one of the header's items has a negative index and is ignored.
  if (column >= 0)
    SortByColumn(column);
}

void MarketGZKJPanel::SortByColumn(int column) {
  if (!list_)
    return;
  // A second click on the same column turns the order round. A new column keeps the direction in
  // force: after column 3 was left descending, a click on column 4 sorts descending too.
  if (column == sort_column_)
    ascending_ = !ascending_;
  sort_column_ = column;
  if (DuiLib::CListHeaderUI* header = list_->GetHeader()) {
    for (int i = 0; i < header->GetCount(); ++i) {
      auto* item =
          static_cast<DuiLib::CContainerUI*>(header->GetItemAt(i)->GetInterface(L"Container"));
      DuiLib::CControlUI* img = item ? item->FindSubControl(L"sort_img") : nullptr;
      if (!img)
        continue;
      if (i == column) {
        // The two arrows sit side by side in one image, each 7 wide: the left half is for
        // ascending, the right half for descending.
        img->SetBkImage(ascending_ ? L"file = 'common\\grid_arrow.png' source='0,0,7,9'"
                                   : L"file = 'common\\grid_arrow.png' source='7,0,14,9'");
        img->SetVisible(true);
      } else {
        img->SetBkImage(L"");
        img->SetVisible(false);
      }
    }
  }
  std::vector<DuiLib::CControlUI*> rows;
  // With two or more rows selected only those are sorted, and they move to the top. For example, 3
  // selected rows out of 22 take places 0 to 2 and the others follow in their former order.
  const bool some = list_->GetSelectItemCount() >= 2;
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    auto* element = static_cast<DuiLib::IListItemUI*>(row->GetInterface(L"ListItem"));
    if (!some || (element && element->IsSelected()))
      rows.push_back(row);
  }
  // One total order: a row without a key and rows of mixed kinds have a
  // place, so the sort never meets "equal" where it should not.
  StableSortRows(&rows, column, ascending_,
                 [](DuiLib::CControlUI* r) -> const ItemVariantMap& { return RowKeys()[r]; });
  // Must run from the front: each row still lies at or behind its target when its turn comes, so
  // moving it does not disturb the rows already placed.
  for (size_t i = 0; i < rows.size(); ++i)
    list_->SetItemIndex(rows[i], static_cast<int>(i));
  // A full sort selects the new first row and so asks for its charts. A partial sort marks the
  // same rows again and scrolls to the top, without a call to RowSelected.
  if (!some) {
    SelectQuietly(0);
  } else {
    for (DuiLib::CControlUI* r : rows) {
      if (auto* element = static_cast<DuiLib::IListItemUI*>(r->GetInterface(L"ListItem")))
        element->Select(true, false);
    }
    list_->SetScrollPos(SIZE{0, 0});
  }
  // Hidden rows are passed over without using up a number, so the visible ones read 1, 2, 3
  // without gaps.
  int n = 0;
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    if (!row->IsVisible())
      continue;
    if (DuiLib::CLabelUI* c = Cell(row, kCells[0]))
      c->SetText(sysapi::FormatW(L"%d", ++n).c_str());
  }
}

int MarketGZKJPanel::RowCount() const {
  return list_ ? list_->GetCount() : 0;
}

int32_t MarketGZKJPanel::RowSecurityId(int index) const {
  // An index outside the list gives 0, the same value as a row without a readable id.
  return list_ && index >= 0 && index < list_->GetCount() ? RowId(list_->GetItemAt(index)) : 0;
}

std::wstring MarketGZKJPanel::RowCell(int index, const wchar_t* name) const {
  DuiLib::CLabelUI* c =
      list_ && index < list_->GetCount() ? Cell(list_->GetItemAt(index), name) : nullptr;
  return c ? c->GetText().str() : std::wstring();
}

DWORD MarketGZKJPanel::RowCellColor(int index, const wchar_t* name) const {
  DuiLib::CLabelUI* c =
      list_ && index < list_->GetCount() ? Cell(list_->GetItemAt(index), name) : nullptr;
  return c ? c->GetTextColor() : 0;
}

// ---- Selection, answers, quotes ----

void MarketGZKJPanel::SelectRow(int index) {
  // Selects with the event on, so RowSelected follows through OnListNotify; SelectQuietly calls it
  // directly instead.
  if (list_)
    list_->SelectItem(index, false, true);
}

void MarketGZKJPanel::SelectQuietly(int index) {
  // A list on a page not shown yet sends no "itemselect": the page selects
  // without one and asks for the row's charts itself.
  list_->SelectItem(index, false, false);
  // The event is switched off in the selection above, so the requests for the charts go out once
  // and not twice.
  RowSelected(index);
}

bool MarketGZKJPanel::OnListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->pSender == list_ && msg->sType == L"itemselect")
    RowSelected(static_cast<int>(msg->wParam));
  return true;
}

void MarketGZKJPanel::RowSelected(int index) {
  DuiLib::CControlUI* row = list_ ? list_->GetItemAt(index) : nullptr;
  // With no row at this index the id is -1: the names and tables are still reset, but nothing is
  // requested.
  const int32_t id = row ? RowId(row) : -1;
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
  current_id_ = id;
  const std::wstring name = NameOf(mc);
  for (const wchar_t* n : {L"lbl_gztd_name", L"lbl_gzfw_name"}) {
    if (DuiLib::CControlUI* c = Find(n))
      c->SetText(name.c_str());
  }
  ShowTab(gztd_tab_, 1);
  // The old row's data goes before the new request. A period button pressed while waiting then
  // finds an empty table, and the draw and legend methods return without showing the former row's
  // values under the new name.
  gztd_table_.clear();
  gztd_part_.clear();
  if (id != -1)
    gztd_request_ = DataWapi::GetInstance()->GetZbDataGztd(id);
  ShowTab(gzfw_tab_, 1);
  gzfw_table_.clear();
  gzfw_part_.clear();
  if (id != -1)
    gzfw_request_ = DataWapi::GetInstance()->GetDataGzfw(id);
  fw::log::LogInfo(L"[MarketGZKJPanel] row selected id[%d] name[%s].", id, name.c_str());
}

void MarketGZKJPanel::OnGztdRsp(int ok, const data_wapi_signal::GetZbDataGztdRsp& rsp) {
  // Only the newest request counts. If row A was asked for with id 7 and row B with id 8 before
  // A's answer came, the answer with 7 is dropped here and cannot overwrite B's chart.
  if (rsp.request.requestId != gztd_request_)
    return;
  if (!ok || rsp.items.empty()) {
    // A failed, cut or empty file: the "no data" page; what was drawn stays.
    if (!ok)
      fw::log::LogError(L"[MarketGZKJPanel] valuation channel of id[%d] failed.", rsp.stockId);
    ShowTab(gztd_tab_, 2);
    return;
  }
  ShowTab(gztd_tab_, 0);
  gztd_table_ = decision::GztdTableOf(rsp.items);
  // Drawing comes before the legend, because it is the drawing that cuts gztd_part_ from the full
  // table, and the legend reads that part.
  DrawGztdChart();
  UpdateGztdLegend();
  fw::log::LogInfo(L"[MarketGZKJPanel] valuation channel id[%d] records[%d] shown[%d] years[%d].",
                   rsp.stockId, static_cast<int>(gztd_table_.size()),
                   static_cast<int>(gztd_part_.size()), gztd_years_);
}

void MarketGZKJPanel::OnGzfwRsp(int ok, const data_wapi_signal::GetDataGzfwRsp& rsp) {
  if (rsp.request.requestId != gzfw_request_)
    return;
  if (!ok || rsp.items.empty()) {
    if (!ok)
      fw::log::LogError(L"[MarketGZKJPanel] PE percentile of id[%d] failed.", rsp.stockId);
    ShowTab(gzfw_tab_, 2);
    return;
  }
  ShowTab(gzfw_tab_, 0);
  gzfw_table_ = decision::GzfwTableOf(rsp.items);
  // The same order as in the channel: the message reads gzfw_part_, which is cut during the
  // drawing. Hovering later reads that part as well.
  DrawGzfwChart();
  UpdateGzfwMessage();
  fw::log::LogInfo(
      L"[MarketGZKJPanel] PE percentile id[%d] records[%d] shown[%d] years[%d] chart screen "
      L"rect[%s] ten years screen rect[%s].",
      rsp.stockId, static_cast<int>(gzfw_table_.size()), static_cast<int>(gzfw_part_.size()),
      gzfw_years_, ScreenRect(gzfw_chart_).c_str(), ScreenRect(Find(L"op_gztd_ten_year")).c_str());
}

void MarketGZKJPanel::OnPeDailyRsp(int ok, const data_wapi_signal::GetDataPEDailyRsp& rsp) {
  // A failed, empty or foreign answer leaves the PE values already held in place.
  if (rsp.request.requestId != pe_request_ || !ok || rsp.items.empty())
    return;
  pe_ttm_.clear();
  for (const auto& [id, item] : rsp.items)
    pe_ttm_[id] = item.peTtm;
  if (list_) {
    for (int i = 0; i < list_->GetCount(); ++i)
      FillRowPeTtm(list_->GetItemAt(i));
  }
}

void MarketGZKJPanel::OnZxgChanged(int& event, int&, int&) {
  // Event 0 repaints the rows, because the colour of code and name depends on whether the security
  // is in the zxg list. The rows themselves stay as they are.
  if (event == 0)
    RefillRows();
}

void MarketGZKJPanel::OnMainFrameState(int code, HWND) {
  if (code == 4 && search_ && search_->IsResultVisible())
    search_->FrameHide();
}

void MarketGZKJPanel::OnNetStatus(const structs::NetStatus& status) {
  // Net state and page visibility both drive the same pair of methods, and in no fixed order. The
  // subscribed_ flag turns a repeated call into a no-op, so neither path has to know about the
  // other.
  if (status.state == 0)
    SubscribeListQuotes();
  else if (status.state == 1)
    UnsubscribeListQuotes();
}

bool MarketGZKJPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Notifications that the panel did not send itself are passed over. A wParam of 0 means the page
  // was hidden, anything else that it was shown.
  if (!msg || msg->pSender != this || msg->sType != L"visibleseted")
    return true;
  if (msg->wParam == 0)
    UnsubscribeListQuotes();
  else
    SubscribeListQuotes();
  // Closes the result frame on showing as well as on hiding, so an old result list does not stay
  // open over the page.
  if (search_)
    search_->FrameHide();
  return true;
}

void MarketGZKJPanel::SubscribeListQuotes() {
  // Without a connection it returns with subscribed_ still false, so the next net status of 0 or
  // the next showing of the page tries again.
  if (subscribed_ || !data_center::net::HqConnection::GetInstance()->connected())
    return;
  // Connected before the requests are sent, so that an early answer is not missed.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &MarketGZKJPanel::OnListQuotes);
  // UnsubscribeListQuotes must repeat the same types and fields; the two loops differ only in
  // ePushFlag, 1 to register and 2 to cancel. The request ids are dropped because OnListQuotes
  // does not compare them.
  for (int32_t type : {10422, 30, 6}) {
    structs::RegType2StockSimple_req req;
    req.market = 0;
    req.blockType = type;
    req.reserved[0] = 15;
    req.ePushFlag = 1;
    int32_t id = 0;
    datacenter::net::HQ_RegType2StockSimple(req, &id);
  }
  subscribed_ = true;
}

void MarketGZKJPanel::UnsubscribeListQuotes() {
  if (!subscribed_)
    return;
  // The signal goes first, so that answers arriving during the cancel requests no longer refill
  // the rows.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  for (int32_t type : {10422, 30, 6}) {
    structs::RegType2StockSimple_req req;
    req.market = 0;
    req.blockType = type;
    req.reserved[0] = 15;
    req.ePushFlag = 2;
    int32_t id = 0;
    datacenter::net::HQ_RegType2StockSimple(req, &id);
  }
  // Must be cleared after a lost connection too: otherwise SubscribeListQuotes would return at
  // once after the reconnect and the rows would stop following the quotes.
  subscribed_ = false;
}

void MarketGZKJPanel::OnListQuotes(const structs::RegType2StockSimple_ans&,
                                   const structs::RegType2StockSimple_req&,
                                   const structs::ResultMsg& result) {
  // The answer serves only as a signal that something changed. Its contents are not read; the rows
  // take their values from the store.
  if (result.code != 0 || !list_)
    return;
  // Codes and names too: the code lists may have come after the rows.
  RefillRows();
}

// ---- The charts ----

void MarketGZKJPanel::OnPeriodChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().str();
  static const std::pair<const wchar_t*, int> kOptions[] = {
      {L"three_year", 3}, {L"five_year", 5}, {L"ten_year", 10}};
  // The button's name gives both the chart and the span: "op_gztd_five_year" sets the channel to 5
  // years, "op_gzfw_ten_year" the percentile to 10. Other names match nothing and have no effect.
  for (const auto& [suffix, years] : kOptions) {
    if (name == std::wstring(L"op_gztd_") + suffix)
      SetPeriod(true, years);
    else if (name == std::wstring(L"op_gzfw_") + suffix)
      SetPeriod(false, years);
  }
}

void MarketGZKJPanel::SetPeriod(bool channel, int years) {
  if (channel) {
    // Each chart has its own span and start date, so changing one leaves the other alone. Both
    // values must be set before the drawing, which cuts by the date and builds by the span.
    gztd_years_ = years;
    gztd_start_ = decision::YmdYearsBefore(Today(), years);
    DrawGztdChart();
    UpdateGztdLegend();
  } else {
    gzfw_years_ = years;
    gzfw_start_ = decision::YmdYearsBefore(Today(), years);
    DrawGzfwChart();
    UpdateGzfwMessage();
  }
  fw::log::LogInfo(
      L"[MarketGZKJPanel] %s period[%d] shown[%d] chart screen rect[%s] percentile screen "
      L"rect[%s].",
      channel ? L"channel" : L"percentile", years,
      static_cast<int>(channel ? gztd_part_.size() : gzfw_part_.size()),
      ScreenRect(channel ? gztd_chart_ : gzfw_chart_).c_str(), ScreenRect(gzfw_chart_).c_str());
}

void MarketGZKJPanel::DrawGztdChart() {
  if (!gztd_chart_)
    return;
  gztd_chart_->SetCaption(L"股价");
  gztd_chart_->positive_maximum = true;
  gztd_chart_->positive_minimum = true;
  // Cuts from the full table each time, so going from three years to ten needs no new request. An
  // empty part ends the method, and what was drawn before remains.
  gztd_part_ = decision::PartFrom(gztd_table_, gztd_start_);
  if (gztd_part_.empty())
    return;
  // Tips, lines, widths and order come from one set built for this part, so they have to be handed
  // over together to match each other.
  const decision::ValuationChartSet set = decision::BuildGztdChart(gztd_part_, gztd_years_);
  HWND owner = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  gztd_chart_->SetSeriesMap(set.tips, owner);
  gztd_chart_->SetDataEx(set.header, set.lines, {});
  gztd_chart_->SetLineWidthMap(set.widths);
  gztd_chart_->SetSeriesOrderMap(set.order);
}

void MarketGZKJPanel::UpdateGztdLegend() {
  if (gztd_part_.empty())
    return;
  std::array<int32_t, 5> m{};
  // False hides the whole legend row, so that an incomplete set of multiples is not shown; a later
  // period with a full set brings it back.
  const bool all = decision::LegendMultiples(gztd_part_, gztd_years_, &m);
  if (gztd_title_ && !all) {
    gztd_title_->SetVisible(false);
    return;
  }
  if (gztd_title_)
    gztd_title_->SetVisible(true);
  // Must stay in the order of m, from the highest line to the lowest. The multiples are held times
  // 10000, so 23456 reads "2.35x".
  const wchar_t* labels[] = {L"lbl_max", L"lbl_three", L"lbl_two", L"lbl_one", L"lbl_min"};
  for (int k = 0; k < 5; ++k) {
    if (DuiLib::CControlUI* c = Find(labels[k]))
      c->SetText(sysapi::FormatW(L"%.2lfx", m[k] / 10000.0).c_str());
  }
  // The new texts have new widths, so the row is fitted again.
  LayoutGztdLegend();
}

bool MarketGZKJPanel::OnGztdTitleSize(void*) {
  LayoutGztdLegend();
  return true;
}

void MarketGZKJPanel::LayoutGztdLegend() {
  if (!gztd_title_ || !GetManager())
    return;
  // The scale is a percentage, with 100 for unscaled. The lower bound of 1 protects the divisions
  // below.
  const int scale = std::max(1, GetManager()->GetScale());
  int width = 0;
  for (int i = 0; i < gztd_title_->GetCount(); ++i) {
    DuiLib::CControlUI* c = gztd_title_->GetItemAt(i);
    if (!c->IsVisible())
      continue;
    // Measured with far more room than needed, so the text gives its natural width. The larger of
    // that and the fixed width counts, plus the padding on both sides.
    const SIZE sz = c->EstimateSize(SIZE{9999, 20});
    const RECT pad = c->GetPadding();
    width += std::max<LONG>(sz.cx, c->GetFixedWidth()) + pad.left + pad.right;
  }
  // The sum is in screen pixels while SetFixedWidth is given unscaled units: at a scale of 150,
  // 300 pixels become 200.
  width = width * 100 / scale;
  // Set only on a real change. A new width can resize the row, and OnGztdTitleSize would call this
  // method again; the comparison ends that circle.
  if (width != legend_width_) {
    legend_width_ = width;
    gztd_title_->SetFixedWidth(width);
  }
  DuiLib::CControlUI* left = Find(L"gztd_spacer_left");
  DuiLib::CControlUI* right = Find(L"gztd_spacer_right");
  if (left && right && gztd_title_->GetParent()) {
    const RECT parent = gztd_title_->GetParent()->GetPos();
    // What is left of the parent beside the legend, in pixels. At scale 100 with a parent of 1000
    // and a legend of 400 this is 1000 - 94 - 400 = 506; if the two labels below take 46, then 460
    // remain and the left spacer gets 230.
    int w = (parent.right - parent.left) - 2 * 47 * scale / 100 - width * scale / 100;
    for (const wchar_t* n : {L"lbl_color_gj", L"lbl_gj"}) {
      DuiLib::CControlUI* c = Find(n);
      if (!c || !c->IsVisible())
        continue;
      w -= c->EstimateSize(SIZE{9999, 20}).cx;
      // The fifth character tells the two names apart: "lbl_gj" has a 'g' there and "lbl_color_gj"
      // a 'c', so padding is subtracted only for the former.
      if (n[4] == L'g') {
        const RECT pad = c->GetPadding();
        w -= pad.left + pad.right;
      }
    }
    // A parent too narrow for the legend gives 0 instead of a negative width. The result is turned
    // back into unscaled units like the legend's own width.
    const int spacer = std::max(0, w / 2) * 100 / scale;
    if (spacer != spacer_width_) {
      spacer_width_ = spacer;
      left->SetFixedWidth(spacer);
    }
    // The right spacer is set to zero on the first pass only; after that the left one alone moves
    // the legend.
    if (!legend_laid_out_)
      right->SetFixedWidth(0);
  }
  legend_laid_out_ = true;
}

void MarketGZKJPanel::DrawGzfwChart() {
  if (!gzfw_chart_)
    return;
  gzfw_chart_->SetCaption(L"市盈率");
  // Off here, unlike in the price channel, because PE values can be zero or negative;
  // UpdateGzfwMessage counts such days.
  gzfw_chart_->positive_maximum = false;
  gzfw_chart_->positive_minimum = false;
  gzfw_part_ = decision::PartFrom(gzfw_table_, gzfw_start_);
  if (gzfw_part_.empty())
    return;
  const decision::ValuationChartSet set = decision::BuildGzfwChart(gzfw_part_, gzfw_years_);
  HWND owner = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  gzfw_chart_->SetSeriesMap(set.tips, owner);
  gzfw_chart_->SetDataEx(set.header, set.lines, {});
  gzfw_chart_->SetLineWidthMap(set.widths);
  gzfw_chart_->SetSeriesOrderMap(set.order);
}

void MarketGZKJPanel::ShowSentence(const decision::GzfwSentence& s) {
  if (DuiLib::CControlUI* c = Find(L"lbl_gzfw_msg_start"))
    c->SetText(s.start.c_str());
  // Holds addresses of the sentence's own strings, so it is good only for the length of this call.
  // A negative sentence consists of the start text alone, and the other three labels are hidden.
  const std::pair<const wchar_t*, const std::wstring*> rest[] = {
      {L"lbl_gzfw_year", &s.year}, {L"lbl_gzfw_value", &s.value}, {L"lbl_gzfw_msg_end", &s.end}};
  for (const auto& [name, text] : rest) {
    if (DuiLib::CControlUI* c = Find(name)) {
      c->SetVisible(!s.negative);
      if (!s.negative)
        c->SetText(text->c_str());
    }
  }
}

void MarketGZKJPanel::UpdateGzfwMessage() {
  // Counts the days of the shown period, not of the whole table, so another period can change the
  // outcome. With 750 days the levels row disappears only if all 750 are non-positive; 749 keep
  // it.
  const int below = decision::CountNonPositivePe(gzfw_part_);
  if (DuiLib::CControlUI* row = Find(L"gzkj_gzfw_title"))
    row->SetVisible(below != static_cast<int>(gzfw_part_.size()) || gzfw_part_.empty());
  if (gzfw_part_.empty() || below == static_cast<int>(gzfw_part_.size())) {
    ShowSentence(decision::GzfwSentence{true, decision::kNegativePeText});
  } else {
    // The branch above has ruled out an empty part, so back() is valid here.
    const GzfwDayRecord& newest = gzfw_part_.back();
    ShowSentence(decision::SentenceOf(newest, gzfw_years_));
    // Picks the levels that belong to the chosen span from the record. They too are held times
    // 10000: 183200 reads "18.32".
    const int p = decision::PeriodIndex(gzfw_years_);
    const wchar_t* names[] = {L"lbl_height", L"lbl_middle", L"lbl_low"};
    for (int k = 0; k < 3; ++k) {
      if (DuiLib::CControlUI* c = Find(names[k]))
        c->SetText(sysapi::FormatW(L"%.2lf", newest.levels[p][k] / 10000.0).c_str());
    }
  }
  // Comes after the texts are set, since their widths decide the width of the row.
  FitRowWidth(L"gzkj_gzfw_title");
}

void MarketGZKJPanel::FitRowWidth(const wchar_t* name) {
  DuiLib::CControlUI* c = Find(name);
  auto* row = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  if (!row || !GetManager())
    return;
  int width = 0;
  for (int i = 0; i < row->GetCount(); ++i) {
    DuiLib::CControlUI* child = row->GetItemAt(i);
    // Hidden children take no room, so the visibility must be settled before this method is
    // called.
    if (!child->IsVisible())
      continue;
    const SIZE sz = child->EstimateSize(SIZE{9999, 20});
    const RECT pad = child->GetPadding();
    width += std::max<LONG>(sz.cx, child->GetFixedWidth()) + pad.left + pad.right;
  }
  // Converts pixels to unscaled units, so 500 pixels at a scale of 125 give 400. No earlier width
  // is compared as in LayoutGztdLegend, because no size handler of this panel is tied to this row.
  row->SetFixedWidth(width * 100 / std::max(1, GetManager()->GetScale()));
}

bool MarketGZKJPanel::OnGzfwCrossMove(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // wParam carries the position on the chart and lParam whether the cross is shown.
  if (msg && msg->sType == L"mousemove_when_drawcross")
    HoverPercentile(static_cast<int>(msg->wParam), msg->lParam != 0);
  return true;
}

void MarketGZKJPanel::HoverPercentile(int position, bool shown) {
  // Looks in the part that is drawn, so the position matches the chart. Without a record the
  // sentence stays as it is. The three level labels are not touched and keep the newest day's
  // values.
  if (const GzfwDayRecord* r = decision::HoveredRecord(gzfw_part_, position, shown)) {
    ShowSentence(decision::SentenceOf(*r, gzfw_years_));
    FitRowWidth(L"gzkj_gzfw_title");
  }
}

int MarketGZKJPanel::TabPage(const wchar_t* name) const {
  DuiLib::CControlUI* c = Find(name);
  auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  // A missing tab gives -1, which cannot be mistaken for one of the pages 0 to 2.
  return tab ? tab->GetCurSel() : -1;
}

std::wstring MarketGZKJPanel::LabelText(const wchar_t* name) const {
  DuiLib::CControlUI* c = Find(name);
  // A missing control and an empty label both read as an empty text; LabelVisible likewise counts
  // a missing control as not visible.
  return c ? c->GetText().str() : std::wstring();
}

bool MarketGZKJPanel::LabelVisible(const wchar_t* name) const {
  DuiLib::CControlUI* c = Find(name);
  return c && c->IsVisible();
}
