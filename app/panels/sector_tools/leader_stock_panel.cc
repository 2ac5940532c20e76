/*
 * Fills a leader list and, for two of the five models, a monitor list with the stocks of a pool,
 * and shows the selected stock in an embedded detail page. A change of model, date or block type
 * ends in Reload, which empties both lists and sends the pool requests; the answers come back by
 * signal and are matched by request id. Selecting a row binds the detail page and asks for the
 * days to mark on it. While the panel is shown and the connection is up, quote pushes refill the
 * rows from the store.
 */
#include "app/panels/sector_tools/leader_stock_panel.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <set>
#include <string>

#include "app/controls/date_time_ex_ui.h"
#include "app/grid/grid_services.h"
#include "app/grid/hq_quote_fields.h"
#include "app/grid/stock_texts.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/number_format.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/stock_category.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"

namespace structs = data_center::structs;

namespace {

constexpr DWORD kGrey = 0xFFBCBFC4;
constexpr DWORD kRise = 0xFFEA2827;
constexpr DWORD kFall = 0xFF31ED24;
constexpr DWORD kWhite = 0xFFE6E6E6;
constexpr DWORD kCode = 0xFFF4F636;
constexpr DWORD kNoTurnover = 0xFF999999;
// One of the forms of a missing number that NoValue recognises; FillRow also stores it as a sort
// value.
constexpr double kNoValue = 7654321.0;
constexpr int kNoCount = 87654321;
constexpr const wchar_t* kDash = L"---";

// The cells of a row, in row order (a cell's sort value is kept under its
// position).
constexpr const wchar_t* kCells[] = {L"index",       L"code",           L"name",      L"rate",
                                     L"new_price",   L"lb_count",       L"3day_zljm", L"1day_zljm",
                                     L"1day_zljmzb", L"turn_over_rate", L"category"};
// These positions serve as keys of the stored sort values too, and SortByColumn uses the index of
// the clicked header item as such a key. The header items, this enum and kCells must therefore
// keep the same order.
enum Cell {
  kIndex,
  kCodeCell,
  kName,
  kRate,
  kPrice,
  kLbCount,
  k3Day,
  k1Day,
  k1DayRatio,
  kTurn,
  kCategory
};

// The texts and pools of one model.
struct KindInfo {
  const wchar_t* title;
  const wchar_t* monitor_title;
  int leader_pool;
  int monitor_pool;  // 0: no monitor list
};
// Indexed by kind_, which is also the row of the model in the menu. The range checks 0 to 4 in
// SelectModel and OnMenuNotify rest on the five entries here, so a new model needs those changed
// as well.
constexpr KindInfo kKinds[] = {
    {L"龙头·启动", L"启动监控", kLeaderPoolStart, kLeaderPoolStartMonitor},
    {L"龙头·主升", L"主升监控", kLeaderPoolMainRise, kLeaderPoolMainRiseMonitor},
    {L"龙头·二波", L"", kLeaderPoolSecondWave, 0},
    {L"龙头·基因", L"", kLeaderPoolGene, 0},
    {L"龙头·趋势", L"", kLeaderPoolTrend, 0},
};

// The tolerance hides rounding remainders: 0.0000005 counts as zero, 0.01 does not.
bool IsZero(double v) {
  return std::fabs(v) <= 0.000001;
}
// NaN needs its own test because it is unequal to everything, itself included.
bool NoValue(double v) {
  return v == kNoValue || v == data_center::kNoValueDouble || std::isnan(v);
}
DWORD SignColour(double v) {
  return IsZero(v) ? kGrey : (v > 0 ? kRise : kFall);
}
// The value is already in percent and is not scaled: 3.456 becomes "3.46%".
std::wstring Percent(double v) {
  wchar_t text[48];
  std::swprintf(text, 48, L"%.2f%%", v);
  return text;
}
// The consecutive limit-up count of a stock's record (the snapshot's
// further count).
int LimitUpCount(const data_center::StockHqRecord& q) {
  return q.extCount == data_center::kNoValueInt ? kNoCount : q.extCount;
}
// The main-force net buy of the two-day money-flow record.
double TwoDayMainNet(const data_center::StockHqRecord& q) {
  return q.periodBlocks.value(0, data_center::MFlowStatBlock::kCombinedNet);
}
// Like the two helpers below, gives null for a null control or one of another class, so lookups
// can be chained without a test in between.
DuiLib::CListUI* AsList(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
}
DuiLib::CContainerUI* AsContainer(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
}
DuiLib::CLabelUI* AsLabel(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
}
// Reads back the security id that FillRow wrote as decimal text into the row's user data, so it
// holds just for rows that went through FillRow.
int32_t RowStock(DuiLib::CControlUI* row) {
  return static_cast<int32_t>(std::wcstol(row->GetUserData().GetData(), nullptr, 10));
}

}  // namespace

// The date entry is bound to the control named select_datetime; the other handlers get their
// message from any sender and check it themselves.
DUI_BEGIN_MESSAGE_MAP(MarketLeaderStockModelPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"visibleseted", MarketLeaderStockModelPanel::OnVisibleSet)
DUI_ON_MSGTYPE(L"selectchanged", MarketLeaderStockModelPanel::OnSelectChanged)
DUI_ON_MSGTYPE(L"headerclick", MarketLeaderStockModelPanel::OnHeaderClick)
DUI_ON_MSGTYPE_CTRNAME(L"data_time_ex_notify_set_time",
                       L"select_datetime",
                       MarketLeaderStockModelPanel::OnDateSet)
DUI_END_MESSAGE_MAP()

MarketLeaderStockModelPanel::MarketLeaderStockModelPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_leader_stock_model_container") {
  // Connected before the controls exist. The handlers recognise their own answers by request id,
  // so an answer to a request not made here is dropped.
  auto& wapi = data_wapi_signal::GetCommonSignals();
  wapi.sigGetLtmxStockPoolList.connect(this, &MarketLeaderStockModelPanel::OnStockPoolList);
  wapi.sigGetLtmxStockEnterPoolDateList.connect(this,
                                                &MarketLeaderStockModelPanel::OnEnterPoolDates);
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketLeaderStockModelPanel::OnNetStatus);
}

MarketLeaderStockModelPanel::~MarketLeaderStockModelPanel() {
  // The shell was given this panel as the handler, so the registration has to end before the
  // object does.
  RegisterShortcuts(false);
  // Cancels the push while the object is still whole; does nothing when no subscription is active.
  StopQuotes();
  OnNotify -= DuiLib::MakeDelegate(this, &MarketLeaderStockModelPanel::OnPanelNotify);
  entries_.clear();
  // Drops the remaining connections, among them the web answers and the network status, which
  // StopQuotes leaves in place.
  disconnect_all();
}

LPVOID MarketLeaderStockModelPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketLeaderStockModelPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

// Gives the layout its DateTimeEx control, which InitControls later looks up as the date picker;
// other class names go to the base class.
DuiLib::CControlUI* MarketLeaderStockModelPanel::CreateControl(LPCTSTR cls) {
  if (DuiLib::EqualNoCase(cls, L"DateTimeEx"))
    return new DuiLib::CDateTimeExUI;
  return PanelBase::CreateControl(cls);
}

bool MarketLeaderStockModelPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"MarketLeaderStockModelPanel::Create| 创建“龙头模型”窗格失败！！！");
    return false;
  }
  // The lookups need the finished layout. After a failed build they are skipped and the control
  // pointers are not set.
  InitControls();
  return true;
}

// A control that the layout lacks leaves a null pointer, which the later code tests for before
// use.
void MarketLeaderStockModelPanel::InitControls() {
  auto tab = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = FindSubControl(name);
    return c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  };
  leader_tab_ = tab(L"tab_stock_leader");
  monitor_tab_ = tab(L"tab_start_monitor");
  // Page 1 stands until an answer arrives; page 0 then holds the rows and page 2 is for a list
  // without any.
  ShowTab(leader_tab_, 1);
  ShowTab(monitor_tab_, 1);
  if (DuiLib::CControlUI* t = FindSubControl(L"lbl_title"))
    t->SetText(kKinds[0].title);
  if (DuiLib::CControlUI* t = FindSubControl(L"lbl_monitor_title"))
    t->SetText(kKinds[0].monitor_title);
  menu_ = AsList(FindSubControl(L"menu_list"));
  leader_ = AsList(FindSubControl(L"list_leader_stock"));
  monitor_ = AsList(FindSubControl(L"list_leader_stock_jk"));
  if (menu_)
    menu_->OnNotify += DuiLib::MakeDelegate(this, &MarketLeaderStockModelPanel::OnMenuNotify);
  for (DuiLib::CListUI* l : {leader_, monitor_}) {
    if (l)
      l->OnNotify += DuiLib::MakeDelegate(this, &MarketLeaderStockModelPanel::OnListNotify);
  }
  // Has to come before SelectModel(0), whose Reload reads the date from the picker; without a
  // picker the date sent is 0.
  if (DuiLib::CControlUI* d = FindSubControl(L"select_datetime")) {
    date_picker_ = static_cast<DuiLib::CDateTimeExUI*>(d->GetInterface(L"DateTimeEx"));
    if (date_picker_)
      date_picker_->LoadTradeDays(false);
  }
  if (menu_ && menu_->GetCount() > 0)
    menu_->SelectItem(0, false, false);
  // The menu item above was selected without raising its event, so the first model is loaded by
  // this call. It also runs when the menu is missing or empty.
  SelectModel(0);
  detail_tab_ = tab(L"detail_panel_tab");
  ShowTab(detail_tab_, 0);
  OnNotify += DuiLib::MakeDelegate(this, &MarketLeaderStockModelPanel::OnPanelNotify);
}

// Switches only on a real change, so repeated calls for the page in front cost nothing; a null tab
// is accepted.
void MarketLeaderStockModelPanel::ShowTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab && tab->GetCurSel() != page)
    tab->SelectItem(page);
}

void MarketLeaderStockModelPanel::SelectModel(int kind) {
  // kind indexes kKinds, so a value out of range must not get past this point.
  if (kind < 0 || kind > 4)
    return;
  kind_ = kind;
  const KindInfo& info = kKinds[kind];
  if (DuiLib::CControlUI* t = FindSubControl(L"lbl_title"))
    t->SetText(info.title);
  if (DuiLib::CControlUI* t = FindSubControl(L"lbl_monitor_title"))
    t->SetText(info.monitor_title);
  // The block-type options belong to the first model; OnSelectChanged ignores them while another
  // is selected.
  if (DuiLib::CControlUI* b = FindSubControl(L"pn_block_type"))
    b->SetVisible(kind == 0);
  if (DuiLib::CControlUI* m = FindSubControl(L"pn_monitor"))
    m->SetVisible(info.monitor_pool != 0);
  // The selected model's texts take its colour, the others the default.
  if (menu_) {
    for (int i = 0; i < menu_->GetCount(); ++i) {
      DuiLib::CContainerUI* item = AsContainer(menu_->GetItemAt(i));
      DuiLib::CControlUI* colour = item ? item->FindSubControl(L"color") : nullptr;
      DuiLib::CContainerUI* texts = item ? AsContainer(item->FindSubControl(L"lay_text")) : nullptr;
      for (int k = 0; texts && k < texts->GetCount(); ++k) {
        // The colour is the background of the item's own "color" control; without that control the
        // selected item stays grey like the others.
        if (DuiLib::CLabelUI* label = AsLabel(texts->GetItemAt(k)))
          label->SetTextColor(i == kind && colour ? colour->GetBkColor() : kGrey);
      }
    }
  }
  Reload();
}

// Starts both lists anew for the current model, date and block type. The rows arrive later through
// OnStockPoolList, which only appends, so the lists must be emptied here.
void MarketLeaderStockModelPanel::Reload() {
  for (DuiLib::CListUI* l : {leader_, monitor_}) {
    if (!l)
      continue;
    // values_ is keyed by the row's address. The entries go before RemoveAll destroys the rows; a
    // later row created at the same address would otherwise start with the values of an old one.
    for (int i = 0; i < l->GetCount(); ++i)
      values_.erase(l->GetItemAt(i));
    l->RemoveAll();
  }
  ShowTab(leader_tab_, 1);
  ShowTab(monitor_tab_, 1);
  // Kept as the date of the rows now requested; OnDateSet compares the picker with it.
  date_ = date_picker_ ? date_picker_->GetDateValue() : 0;
  auto& services = sector_tools::SectorToolServices();
  const KindInfo& info = kKinds[kind_];
  // Overwriting the slot's id makes an answer to the previous request for this pool unmatched, so
  // a late one cannot mix its rows into the new list.
  pool_requests_[info.leader_pool] = services.RequestLtmxPool(info.leader_pool, date_, block_type_);
  if (info.monitor_pool)
    pool_requests_[info.monitor_pool] =
        services.RequestLtmxPool(info.monitor_pool, date_, block_type_);
}

// Finds the pool whose latest request has this id, or 0 for a foreign or outdated answer. A slot
// of 0 means nothing was requested and must not match an answer whose id is 0.
int MarketLeaderStockModelPanel::SlotPool(int64_t request_id) const {
  for (int pool = 1; pool <= 7; ++pool) {
    if (pool_requests_[pool] != 0 && pool_requests_[pool] == request_id)
      return pool;
  }
  return 0;
}

// Rejects answers for a model that has been left meanwhile. Pool 0 is tested separately because
// models without a monitor list have monitor_pool 0, so an unmatched answer would otherwise pass
// as theirs.
bool MarketLeaderStockModelPanel::PoolOfKind(int pool) const {
  return pool != 0 && (pool == kKinds[kind_].leader_pool || pool == kKinds[kind_].monitor_pool);
}

void MarketLeaderStockModelPanel::OnStockPoolList(
    int ok,
    const data_wapi_signal::GetLtmxStockPoolListRsp& rsp) {
  const int pool = SlotPool(rsp.request.requestId);
  if (!PoolOfKind(pool))
    return;
  const bool monitor = pool == kLeaderPoolStartMonitor || pool == kLeaderPoolMainRiseMonitor;
  // A failed or empty answer brings up page 2 only where the list has no rows, so rows already
  // present stay visible.
  if (ok == 0 || rsp.stockIdList.empty()) {
    if (leader_ && leader_->GetCount() == 0)
      ShowTab(leader_tab_, 2);
    if (monitor && monitor_ && monitor_->GetCount() == 0)
      ShowTab(monitor_tab_, 2);
    return;
  }
  DuiLib::CListUI* target = monitor ? monitor_ : leader_;
  if (!target)
    return;
  for (int id : rsp.stockIdList) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kRowLayout, nullptr, nullptr, GetManager());
    if (!row)
      continue;
    // Filled before it is added, because the row number is taken from the count of rows so far.
    FillRow(id, target, row);
    if (!target->Add(row)) {
      // A row the list refused still belongs to this method, and FillRow has already made its
      // values entry, so both are removed.
      values_.erase(row);
      delete row;
    }
  }
  if (monitor) {
    // Does nothing until a column was chosen, which leaves the stocks in the order of the answer.
    // Numbering follows the sort, since FillRow numbered the rows as they came.
    SortList(kMonitorList);
    RenumberRows(monitor_);
    if (monitor_->GetCount() > 0)
      ShowTab(monitor_tab_, 0);
  } else {
    SortList(kLeaderList);
    RenumberRows(leader_);
    // The list's page first: a row of a hidden page cannot be selected.
    if (leader_->GetCount() > 0) {
      ShowTab(leader_tab_, 0);
      // Raises itemselect, so OnListNotify goes on to show the stock's details and request its
      // days. The monitor branch selects no row.
      leader_->SelectItem(0, false, true);
    }
  }
  // Brings the leader rows to the front after a monitor answer too.
  if (leader_ && leader_->GetCount() > 0)
    ShowTab(leader_tab_, 0);
  fw::log::LogInfo("[MarketLeaderStockModelPanel] kind[%d] pool[%d] rows[%d]", kind_, pool,
                   target->GetCount());
}

// Writes the texts, colours and sort values of a row from the store. It serves new rows as well as
// existing ones refreshed by OnQuotes, so every path has to set both text and sort value, or an
// old one would remain.
void MarketLeaderStockModelPanel::FillRow(int32_t security_id,
                                          DuiLib::CListUI* list,
                                          DuiLib::CControlUI* row) {
  // The longest 32-bit id, -2147483648, takes 11 characters and the terminator, so 16 are enough.
  wchar_t id_text[16];
  std::swprintf(id_text, 16, L"%d", security_id);
  row->SetUserData(id_text);
  row->SetTag(static_cast<UINT_PTR>(security_id));
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(security_id);
  data_center::KeySearchStockInfo info;
  const bool known = quote_access::QuoteAccess().GetMarketCodeInfo(mc.market, mc.code, &info);
  // A stock the store does not know shows the no-value sentinels.
  data_center::StockHqRecord q;
  quote_access::QuoteAccess().GetCurrStockData(mc.market, mc.code, &q);
  // In this state the price cell shows the previous close in grey, while the rate and turnover
  // cells show dashes.
  const bool suspended = q.statusCode == 9;
  // Both parts must hold: with volume 0 but an opening price of 10.2 the stock does not count as
  // untraded.
  const bool untraded = (q.volume == 0 || q.volume == data_center::kNoValueInt64) &&
                        (q.openPrice == 0 || NoValue(q.openPrice));
  // The first fill creates the entry and later fills overwrite it; Reload or a refused row removes
  // it.
  ItemVariantMap& values = values_[row];
  DuiLib::CContainerUI* box = AsContainer(row);
  auto cell = [box](int c) { return box ? AsLabel(box->FindSubControl(kCells[c])) : nullptr; };
  // A colour of 0 leaves the label's colour as it is, which the category cell uses. A cell missing
  // from the layout is skipped, but its sort value is still stored.
  auto put = [&](int c, const std::wstring& text, DWORD colour) {
    if (DuiLib::CLabelUI* label = cell(c)) {
      label->SetText(text.c_str());
      if (colour)
        label->SetTextColor(colour);
    }
  };
  // Right for a row about to be added: with 4 rows present it gets 5. For a row already in the
  // list it is too high, which is why OnQuotes renumbers after refilling.
  put(kIndex, std::to_wstring((list ? list->GetCount() : 0) + 1), kGrey);
  const std::wstring code = sysapi::GbkToWide(mc.code);
  const std::wstring name = known ? sysapi::GbkToWide(info.name) : code;
  put(kCodeCell, code, kCode);
  values.Set(kCodeCell, SortValue::Text(code));
  put(kName, name, kCode);
  values.Set(kName, SortValue::Text(name));

  const double change = q.change;
  // The computed rate comes first; the record's own percentage steps in when that one has no
  // value.
  const double rate = hq_fields::ChangeRate(q) == data_center::kNoValueDouble
                          ? q.changePercent
                          : hq_fields::ChangeRate(q);
  if (untraded || suspended || NoValue(change) || NoValue(rate)) {
    put(kRate, kDash, kGrey);
    values.Set(kRate, SortValue::Float(0));
  } else {
    // The colour follows the change in price, not the rate.
    put(kRate, Percent(rate), SignColour(change));
    values.Set(kRate, SortValue::Float(static_cast<float>(rate)));
  }

  const double price = suspended ? q.preClosePrice : q.lastPrice;
  if (untraded || NoValue(price)) {
    put(kPrice, kDash, kGrey);
    values.Set(kPrice, SortValue::Float(0));
  } else {
    std::wstring text;
    // Uses the security's own decimals when they are known and positive, else 2.
    miscutil::FormatNumber(&text, known && info.decimals > 0 ? info.decimals : 2, price);
    // SignColour would give grey for an unchanged price; here white marks it, and grey is left to
    // suspended stocks.
    const DWORD colour =
        suspended ? kGrey : (NoValue(change) || IsZero(change) ? kWhite : SignColour(change));
    put(kPrice, text, colour);
    values.Set(kPrice, SortValue::Float(static_cast<float>(price)));
  }

  // A count without value sorts as 0 of the same kind as the counts, so the
  // column keeps one order.
  const int count = LimitUpCount(q);
  if (count == kNoCount) {
    put(kLbCount, kDash, kGrey);
    values.Set(kLbCount, SortValue::Int(0));
  } else {
    put(kLbCount, std::to_wstring(count), kWhite);
    values.Set(kLbCount, SortValue::Int(count));
  }

  const double today = hq_fields::MainNetBuy(q);
  const double two_day = TwoDayMainNet(q);
  // Today's amount is added to the two-day one: 3,000,000 today and -1,000,000 before give
  // 2,000,000. If either is missing the sum is 0, which shows as a dash, as does a real sum of
  // zero.
  const double three = NoValue(today) || NoValue(two_day) ? 0 : today + two_day;
  if (IsZero(three)) {
    put(k3Day, kDash, kGrey);
    values.Set(k3Day, SortValue::Float(0));
  } else {
    put(k3Day, miscutil::FormatAmountText(three), SignColour(three));
    // Sorting works on floats while the text is formatted from the double. Large amounts are
    // rounded in the key: 123456789 is kept as 123456792, so very close amounts can compare as
    // equal.
    values.Set(k3Day, SortValue::Float(static_cast<float>(three)));
  }
  const bool no_today = NoValue(today) || IsZero(today);
  // Each form of missing value becomes the same number before it is stored. A NaN as sort key
  // would compare false with everything and upset the order.
  const double today_stored = NoValue(today) ? kNoValue : today;
  put(k1Day, no_today ? kDash : miscutil::FormatAmountText(today),
      no_today ? kGrey : SignColour(today));
  values.Set(k1Day, SortValue::Float(static_cast<float>(today_stored)));
  const double ratio = hq_fields::MainNetRatio(q);
  const bool no_ratio = NoValue(ratio) || no_today;
  put(k1DayRatio, no_ratio ? kDash : Percent(ratio), no_ratio ? kGrey : SignColour(ratio));
  values.Set(k1DayRatio, SortValue::Float(static_cast<float>(NoValue(ratio) ? kNoValue : ratio)));

  const double turnover = hq_fields::TurnoverRate(q);
  // Without a usable last price the turnover is not shown, even when a rate could be computed.
  if (NoValue(q.lastPrice) || q.lastPrice < 0.00001 || NoValue(turnover) || suspended) {
    put(kTurn, kDash, kNoTurnover);
    values.Set(kTurn, SortValue::Float(0));
  } else {
    put(kTurn, Percent(turnover), kWhite);
    values.Set(kTurn, SortValue::Float(static_cast<float>(turnover)));
  }

  std::wstring industry = GetStockIndustryText(mc.market, mc.code);
  // A missing level leaves no dangling hyphen.
  while (!industry.empty() && industry.front() == L'-')
    industry.erase(0, 1);
  while (!industry.empty() && industry.back() == L'-')
    industry.pop_back();
  put(kCategory, industry.empty() ? kDash : industry, 0);
  values.Set(kCategory, SortValue::Text(industry.empty() ? kDash : industry));
}

// Null for a row that was never filled. The pointer is good only until the row's entry is erased,
// so it should not be kept across a Reload.
const ItemVariantMap* MarketLeaderStockModelPanel::row_values(DuiLib::CControlUI* row) const {
  auto it = values_.find(row);
  return it == values_.end() ? nullptr : &it->second;
}

// Static because the list takes a plain function with one extra argument, which has to carry both
// the panel and the list number.
int MarketLeaderStockModelPanel::CompareRows(UINT_PTR a, UINT_PTR b, UINT_PTR panel_and_key) {
  // The key rides in the lowest bit of the panel's (aligned) address.
  auto* panel = reinterpret_cast<MarketLeaderStockModelPanel*>(panel_and_key & ~UINT_PTR{1});
  const int key = static_cast<int>(panel_and_key & 1);
  const ListSortState& state = panel->sort_[key];
  if (state.column < 0)
    return 0;
  const ItemVariantMap* va = panel->row_values(reinterpret_cast<DuiLib::CControlUI*>(a));
  const ItemVariantMap* vb = panel->row_values(reinterpret_cast<DuiLib::CControlUI*>(b));
  const SortValue* x = va ? va->Get(state.column) : nullptr;
  const SortValue* y = vb ? vb->Get(state.column) : nullptr;
  // Asked in both directions, because SortsBefore tells only whether one value goes first; when
  // neither does, the rows are equal.
  if (SortsBefore(x, y, state.ascending))
    return -1;
  if (SortsBefore(y, x, state.ascending))
    return 1;
  return 0;
}

void MarketLeaderStockModelPanel::SortList(int which) {
  DuiLib::CListUI* l = list(which);
  // A negative column means that no sorting was chosen, and the rows stay as they are.
  if (l && sort_[which].column >= 0)
    l->SortItems(&CompareRows, reinterpret_cast<UINT_PTR>(this) | static_cast<UINT_PTR>(which));
}

// Rewrites the numbers as 1, 2, 3 in the current order. The label is found by position, not by
// name: the row's first child or, if that is a container with children, the first child inside it.
// The layout must keep the number there.
void MarketLeaderStockModelPanel::RenumberRows(DuiLib::CListUI* l) {
  if (!l)
    return;
  for (int i = 0; i < l->GetCount(); ++i) {
    DuiLib::CContainerUI* row = AsContainer(l->GetItemAt(i));
    DuiLib::CControlUI* first = row && row->GetCount() > 0 ? row->GetItemAt(0) : nullptr;
    if (DuiLib::CContainerUI* inner = AsContainer(first); inner && inner->GetCount() > 0)
      first = inner->GetItemAt(0);
    if (first)
      first->SetText(std::to_wstring(i + 1).c_str());
  }
}

void MarketLeaderStockModelPanel::UpdateSortImages(DuiLib::CListUI* l, int column, bool ascending) {
  DuiLib::CContainerUI* header = l ? AsContainer(l->GetHeader()) : nullptr;
  for (int i = 0; header && i < header->GetCount(); ++i) {
    DuiLib::CContainerUI* item = AsContainer(header->GetItemAt(i));
    DuiLib::CControlUI* img = item ? item->FindSubControl(L"sort_img") : nullptr;
    if (!img)
      continue;
    const bool mine = i == column;
    // The picture holds two arrows side by side: x 0 to 7 is used for ascending, 7 to 14 for
    // descending.
    img->SetBkImage(!mine       ? L""
                    : ascending ? L"file = 'common\\grid_arrow.png' source='0,0,7,9'"
                                : L"file = 'common\\grid_arrow.png' source='7,0,14,9'");
    img->SetVisible(mine);
  }
}

void MarketLeaderStockModelPanel::SortByColumn(DuiLib::CListUI* l, int column) {
  // A list that is neither of the two gives -1 and is ignored.
  const int which = l == leader_ ? kLeaderList : (l == monitor_ ? kMonitorList : -1);
  if (which < 0 || column < 0)
    return;
  // A repeated column flips the direction; another column starts descending.
  ListSortState& state = sort_[which];
  // A first click on column 3 sorts descending, a second ascending, and a click on column 4
  // descending again. The state is kept per list and outlives a Reload, so new rows are sorted the
  // same way.
  state.ascending = column == state.column ? !state.ascending : false;
  state.column = column;
  UpdateSortImages(l, column, state.ascending);
  SortList(which);
  RenumberRows(l);
  if (l->GetCount() > 0)
    l->SelectItem(0, false, true);
}

void MarketLeaderStockModelPanel::OnHeaderClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* item = msg.pSender;
  DuiLib::CControlUI* header = item ? item->GetParent() : nullptr;
  // The number column has no stored sort value and just reflects the order, so it cannot be sorted
  // by.
  if (!header || item->GetName() == L"num_header")
    return;
  DuiLib::CListUI* l = AsList(header->GetParent());
  DuiLib::CContainerUI* box = AsContainer(header);
  if (!l || !box)
    return;
  // The item's index in the header becomes the key of the sort values.
  SortByColumn(l, box->GetItemIndex(item));
}

bool MarketLeaderStockModelPanel::OnMenuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Events of other kinds or from other senders are passed on; returning true lets further
  // subscribers see them.
  if (msg->sType != L"itemselect" || msg->pSender != menu_)
    return true;
  const int index = menu_->GetCurSel();
  if (index >= 0 && index <= 4)
    SelectModel(index);
  return true;
}

bool MarketLeaderStockModelPanel::OnListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg->sType != L"itemselect")
    return true;
  // Both lists share this handler, so the sender decides which one is meant.
  const int which = msg->pSender == leader_    ? kLeaderList
                    : msg->pSender == monitor_ ? kMonitorList
                                               : -1;
  DuiLib::CListUI* l = which < 0 ? nullptr : list(which);
  const int sel = l ? l->GetCurSel() : -1;
  if (sel >= 0)
    OnRowSelected(which, l->GetItemAt(sel));
  return true;
}

// Records the stock and its list before anything is requested. The list becomes the one in which
// the shortcuts move the selection.
void MarketLeaderStockModelPanel::OnRowSelected(int which, DuiLib::CControlUI* row) {
  active_list_ = which;
  const int32_t id = RowStock(row);
  shown_stock_ = id;
  // The marked days belong to the previous stock and must not be taken for this one's while the
  // new answer is on its way.
  marked_days_.clear();
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
  data_center::KeySearchStockInfo info;
  std::wstring name;
  // For an unknown stock the name stays empty and ShowStockDetail returns at once, so the detail
  // page keeps what it shows; the days are requested all the same.
  if (quote_access::QuoteAccess().GetMarketCodeInfo(mc.market, mc.code, &info))
    name = sysapi::GbkToWide(info.name);
  ShowStockDetail(list(which), mc.market, mc.code, name);
  RequestEnterPoolDates(id, which);
}

void MarketLeaderStockModelPanel::ShowStockDetail(DuiLib::CListUI* l,
                                                  int16_t market,
                                                  const std::string& code,
                                                  const std::wstring& name) {
  if (!l || code.empty() || name.empty())
    return;
  // The list's visible rows in row order, each stock once: what the detail
  // page steps through.
  std::vector<StockKey> stocks;
  std::set<int32_t> seen;
  for (int i = 0; i < l->GetCount(); ++i) {
    DuiLib::CControlUI* row = l->GetItemAt(i);
    if (!row || !row->IsVisible())
      continue;
    const int32_t id = RowStock(row);
    // The insert fails for an id seen before, so a repeated stock keeps its first place.
    if (!seen.insert(id).second)
      continue;
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
    stocks.push_back(StockKey{mc.market, sysapi::GbkToWide(mc.code)});
  }
  auto entry = std::make_unique<SingleDetailPanelListEnter>();
  SingleDetailPanelListEnter::Create(l->GetCurSel(), stocks, entry.get());
  entries_.clear();
  // Only the latest entry is kept, and under a fresh number, so a key handed out earlier never
  // finds the newer entry.
  const int key = ++sequence_;
  entries_[key] = std::move(entry);

  // The index test comes before the block test, and what is neither gets the stock page. The
  // result serves as index into details_ and kContainers and as the page of the detail tab, so
  // these must agree in order.
  const int page = stockcategory::IsZhiShu_Ansi(market, code.c_str())  ? kIndexDetail
                   : stockcategory::IsBlock_Ansi(market, code.c_str()) ? kBlockDetail
                                                                       : kSingleDetail;
  static constexpr const wchar_t* kContainers[] = {
      L"single_stock_container", L"index_stock_container", L"block_stock_container"};
  // A detail page is created when its kind is first needed and then reused. The view and the
  // indicators are set just this once; later selections only bind another stock.
  if (!details_[page]) {
    DuiLib::CContainerUI* box = AsContainer(FindSubControl(kContainers[page]));
    details_[page] = duilib_base::MakeEmbeddedDetail(
        static_cast<duilib_base::EmbeddedDetailKind>(page), box, this, &holder_);
    // Leaves before detail_page_ changes, so the page in front and the one on record still match.
    if (!details_[page]) {
      fw::log::LogError(L"[MarketLeaderStockModelPanel] no detail page of kind[%d].", page);
      return;
    }
    details_[page]->Bind(market, sysapi::GbkToWide(code), key);
    details_[page]->SelectView(2);
    for (const wchar_t* indicator : kDetailIndicators)
      details_[page]->ShowIndicator(indicator);
  }
  // From here on the marked days, visibility changes and indicator choices go to this page.
  detail_page_ = page;
  ShowTab(detail_tab_, page);
  details_[page]->Bind(market, sysapi::GbkToWide(code), key);
  fw::log::LogInfo(L"[MarketLeaderStockModelPanel] detail page[%d] code[%s] name[%s] entry[%d]",
                   page, sysapi::GbkToWide(code).c_str(), name.c_str(), key);
}

// The same colour the menu gives the selected model's texts, with the rise colour as fallback.
uint32_t MarketLeaderStockModelPanel::ModelColour() const {
  DuiLib::CContainerUI* item = menu_ ? AsContainer(menu_->GetItemAt(kind_)) : nullptr;
  DuiLib::CControlUI* colour = item ? item->FindSubControl(L"color") : nullptr;
  return colour ? colour->GetBkColor() : kRise;
}

void MarketLeaderStockModelPanel::RequestEnterPoolDates(int32_t stock_id, int which) {
  // The first model uses pools 1 and 2, the second 3 and 4, picked by list number: list 1 of the
  // second model gives 1 + 3 = 4. The other models have a single pool.
  const int pool = kind_ == 0 ? which + 1 : kind_ == 1 ? which + 3 : kKinds[kind_].leader_pool;
  // Only the latest id is kept, so when the selection moves quickly the answers for rows already
  // left are dropped.
  enter_request_ = sector_tools::SectorToolServices().RequestLtmxEnterDates(stock_id, pool);
}

void MarketLeaderStockModelPanel::OnEnterPoolDates(
    int ok,
    const data_wapi_signal::GetLtmxStockEnterPoolDateListRsp& rsp) {
  // An id of 0 means that nothing was requested, so it must not match. An empty or failed answer
  // leaves the days as OnRowSelected cleared them.
  if (!ok || enter_request_ == 0 || rsp.request.requestId != enter_request_ ||
      rsp.tradeDateList.empty())
    return;
  marked_days_ = rsp.tradeDateList;
  // The page may not exist, for instance when no stock could be shown yet.
  if (duilib_base::IEmbeddedDetailPanel* shown = detail(detail_page_))
    shown->SetMarkedDays(ModelColour(), marked_days_);
  fw::log::LogInfo("[MarketLeaderStockModelPanel] stock[%d] entry days[%d]", shown_stock_,
                   static_cast<int>(marked_days_.size()));
  // Where the leader list lies, for the program's checks.
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (pm && pm->GetPaintWindow() && leader_) {
    const RECT rc = leader_->GetPos();
    POINT lt{rc.left, rc.top};
    POINT rb{rc.right, rc.bottom};
    ::ClientToScreen(pm->GetPaintWindow(), &lt);
    ::ClientToScreen(pm->GetPaintWindow(), &rb);
    fw::log::LogInfo("[MarketLeaderStockModelPanel] leader list screen rect[%d,%d,%d,%d]", lt.x,
                     lt.y, rb.x, rb.y);
  }
}

void MarketLeaderStockModelPanel::MoveSelection(int step) {
  DuiLib::CListUI* l = list(active_list_);
  if (!l || l->GetCount() == 0)
    return;
  const int n = l->GetCount();
  const int cur = l->GetCurSel();
  // Wraps at both ends. The added n is needed because the remainder of a negative number is
  // negative: with 5 rows, from row 0 up, -1 % 5 is -1, plus 5 gives 4. From row 4 down the result
  // is 0. Without a selection either direction starts at row 0.
  const int next = cur < 0 ? 0 : ((cur + step) % n + n) % n;
  l->SelectItem(next, false, true);
}

void MarketLeaderStockModelPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (kind_ != 0 || !msg.pSender)
    return;
  auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
  // Options elsewhere on the panel send the same message, and so does an option that loses its
  // selection; only the newly selected one of this group goes on. The null test is needed because
  // a wstring cannot be built from a null pointer.
  if (!option ||
      std::wstring(option->GetGroup() ? option->GetGroup() : L"") != L"group_ltqd_block_type" ||
      !option->IsSelected())
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  const int type = name == L"btn_all_block"      ? 0
                   : name == L"btn_drop_block"   ? 1
                   : name == L"btn_trend_block"  ? 2
                   : name == L"btn_volume_block" ? 3
                                                 : -1;
  // An unknown button name keeps the current block type and its rows.
  if (type < 0)
    return;
  block_type_ = type;
  Reload();
}

void MarketLeaderStockModelPanel::OnDateSet(DuiLib::TNotifyUI&) {
  const int date = date_picker_ ? date_picker_->GetDateValue() : 0;
  // Confirming the date already loaded sends no new request.
  if (date != date_)
    Reload();
}

void MarketLeaderStockModelPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Other controls can raise this message too; only the panel's own visibility matters here.
  if (msg.pSender != this)
    return;
  shown_ = msg.wParam != 0;
  duilib_base::IEmbeddedDetailPanel* shown = detail(detail_page_);
  if (shown && detail_page_ != kBlockDetail)
    shown->OnShown(shown_);
  RegisterShortcuts(shown_);
  if (shown_) {
    // Does nothing while the connection is down; OnNetStatus then starts the push once it is back,
    // since shown_ is already set.
    StartQuotes();
    if (shown && detail_page_ != kBlockDetail)
      shown->Refresh();
  } else {
    StopQuotes();
  }
}

void MarketLeaderStockModelPanel::RegisterShortcuts(bool on) {
  // The flag keeps registering and unregistering paired, so repeated visibility messages and the
  // destructor can call this freely.
  if (on == shortcuts_registered_)
    return;
  auto& shell = grid::GridShellServices();
  for (int id : {kShortcutPreviousRow, kShortcutNextRow}) {
    if (on) {
      DuiLib::CPaintManagerUI* pm = GetManager();
      shell.RegisterShortcutHandler(id, this, pm ? pm->GetPaintWindow() : nullptr);
    } else {
      shell.UnRegisterShortcutHandler(id, this);
    }
  }
  shortcuts_registered_ = on;
}

bool MarketLeaderStockModelPanel::OnShortCut(int id,
                                             bool key_up,
                                             const shortcut_rel::ShortCutKey&) {
  // Returns true for what it leaves alone: other shortcuts, the release of a key, or a hidden
  // panel. After moving the selection it returns false.
  if ((id != kShortcutPreviousRow && id != kShortcutNextRow) || key_up || !IsVisible())
    return true;
  SetFocus();
  MoveSelection(id == kShortcutPreviousRow ? -1 : 1);
  return false;
}

bool MarketLeaderStockModelPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Ignores other messages and those sent by other controls; true lets the remaining subscribers
  // run.
  if (!msg || msg->sType != L"navzb" || msg->pSender != this)
    return true;
  // The chart's indicator menu names its owner after the indicator chosen.
  const std::wstring indicator = GetName().GetData();
  duilib_base::IEmbeddedDetailPanel* shown = detail(detail_page_);
  if (!indicator.empty() && shown && detail_page_ != kBlockDetail)
    shown->ShowIndicator(indicator);
  return true;
}

void MarketLeaderStockModelPanel::OnNetStatus(const structs::NetStatus& status) {
  if (status.state == structs::NET_STATE_CONNECTED) {
    if (shown_ && IsVisible())
      StartQuotes();
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    // Also resets subscribed_. If it stayed set, StartQuotes would return early after the
    // reconnect and nothing would be registered again.
    StopQuotes();
  }
}

// Registering and cancelling go through the same two requests, differing just in the flag, so that
// a cancel covers exactly what was registered.
void MarketLeaderStockModelPanel::SendQuoteLists(int32_t flag) {
  for (int list_type : {0, 2}) {
    structs::RegType2StockSimple_req req;
    req.market = 0;
    req.blockType = list_type;
    req.reserved[0] = 15;
    req.ePushFlag = flag;
    quote_access::QuoteAccess().RegType2StockSimple(req, nullptr);
  }
}

void MarketLeaderStockModelPanel::StartQuotes() {
  // Without a connection subscribed_ stays false, so a later call can still register.
  if (subscribed_ || !quote_access::QuoteAccess().IsQuoteConnected())
    return;
  // Connected before the requests go out, so an answer that comes at once is not missed.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &MarketLeaderStockModelPanel::OnQuotes);
  SendQuoteLists(structs::E_HQ_PUSH_REG);
  subscribed_ = true;
}

void MarketLeaderStockModelPanel::StopQuotes() {
  // Makes repeated calls harmless: hiding, a lost connection and the destructor can follow one
  // another with a single cancel sent.
  if (!subscribed_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  SendQuoteLists(structs::E_HQ_PUSH_CANCEL);
  subscribed_ = false;
}

// The pushed data is used only as a sign that the store has changed; each row is read from the
// store again. The rows are not sorted anew, so they keep their places while their values change.
void MarketLeaderStockModelPanel::OnQuotes(const structs::RegType2StockSimple_ans&,
                                           const structs::RegType2StockSimple_req&,
                                           const structs::ResultMsg& result) {
  if (result.code != 0)
    return;
  for (DuiLib::CListUI* l : {leader_, monitor_}) {
    // Only models 0 and 1 have a monitor list.
    if (!l || (l == monitor_ && kind_ > 1))
      continue;
    for (int i = 0; i < l->GetCount(); ++i) {
      DuiLib::CControlUI* row = l->GetItemAt(i);
      FillRow(RowStock(row), l, row);
    }
    // FillRow has given every row the number count + 1, so the real positions are written back
    // here.
    RenumberRows(l);
  }
}
