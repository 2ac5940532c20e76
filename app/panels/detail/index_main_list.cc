/*
 * Fills the main-index list with one row per entry of a fixed table, shows quotes in the rows,
 * sorts them and opens the detail page of a chosen one. Init builds the rows and must run before
 * Update has anything to fill. Each row carries its index code as user data and its market as tag,
 * and later steps identify it by these. Sorting reads the numbers back from the label texts, so
 * Update writes the labels first and then sorts again by the remembered type. A header click picks
 * a new type and moves the arrow.
 */
#include "app/panels/detail/index_main_list.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

#include "app/controls/common_grid_services.h"
#include "app/controls/item_variant_map.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/single_detail_tab_layout.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "base/rise_fall_color.h"
#include "datacenter/stock_category.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace index_detail {
namespace {

using data_center::kNoValueDouble;
using data_center::kNoValueInt;
using single_detail::SingleStockServices;

constexpr const wchar_t* kBlank = L"#FFBCBFC4";

// The code, name text and market of each main index, in list order.
struct MainIndexName {
  const char* code;
  const wchar_t* text_id;
  int16_t market;
};
// The table sets the build order in Init and the key order in OpenRow. Its codes must stay unique,
// because MainNameOf searches by code alone and returns the first match.
constexpr MainIndexName kMainNames[] = {
    {"000001", L"IDR_TEXT_BIZ_ZHISHU_SZZS", 1},  {"399001", L"IDR_TEXT_BIZ_ZHISHU_SZCZ", 0},
    {"399006", L"IDR_TEXT_BIZ_ZHISHU_CYBZ", 0},  {"399005", L"IDR_TEXT_BIZ_ZHISHU_ZXBZ", 0},
    {"000300", L"IDR_TEXT_BIZ_ZHISHU_HS300", 1}, {"000016", L"IDR_TEXT_BIZ_ZHISHU_SZ50", 1},
    {"000905", L"IDR_TEXT_BIZ_ZHISHU_ZZ500", 1}, {"000688", L"IDR_TEXT_BIZ_ZHISHU_KC50", 1}};

const MainIndexName* MainNameOf(const std::string& code) {
  for (const MainIndexName& m : kMainNames) {
    if (code == m.code)
      return &m;
  }
  return nullptr;
}

constexpr const wchar_t* kArrowUp = L"file = 'common\\grid_arrow.png' source='0,0,7,9'";
constexpr const wchar_t* kArrowDown = L"file = 'common\\grid_arrow.png' source='7,0,14,9'";
constexpr const wchar_t* kSortIndicators[] = {L"sort_name", L"sort_updown", L"sort_newprice"};

// GetInterface gives null for a control of another type, and a null |row| is accepted, so callers
// need to test only the result.
DuiLib::CLabelUI* LabelIn(DuiLib::CControlUI* row, const wchar_t* name) {
  auto* box = row ? static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
  DuiLib::CControlUI* c = box ? box->FindSubControl(name) : nullptr;
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
}

// A main-list label's number: its text up to a "%"; "---" (or any text
// that is no number) reads as 0.
double NumberOf(const std::wstring& text) {
  try {
    size_t used = 0;
    // stod stops at the first character that cannot belong to the number, so "1.23%" gives 1.23;
    // on "---" it throws.
    const double v = std::stod(text, &used);
    return used > 0 ? v : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

std::wstring MainIndexRateText(double rate) {
  std::wstring t = sysapi::FormatW(L"%.2f", rate) + L"%";
  // A rate of -0.004 formats as -0.00%; the sign is dropped so that a flat index does not look
  // like a fall.
  return t == L"-0.00%" ? std::wstring(L"0.00%") : t;
}

// Types 1 and 2 compare names, 3 and 4 rates, 7 and 8 values; the odd type of each pair negates
// the result of the even one. Any other type treats all rows as equal.
int CompareMainIndexTexts(const MainIndexRowTexts& a, const MainIndexRowTexts& b, int sort_type) {
  switch (sort_type) {
    case 1:
    case 2: {
      const SortValue x = SortValue::Text(a.name), y = SortValue::Text(b.name);
      const int c = CompareSortValues(&x, &y);
      return sort_type == 1 ? -c : c;
    }
    case 3:
    case 4: {
      // Rates compare in hundredths of a percent.
      const SortValue x = SortValue::Int(static_cast<int32_t>(NumberOf(a.rate) * 100));
      // A label of 2.50% compares as 250.
      const SortValue y = SortValue::Int(static_cast<int32_t>(NumberOf(b.rate) * 100));
      const int c = CompareSortValues(&x, &y);
      return sort_type == 3 ? -c : c;
    }
    case 7:
    case 8: {
      const SortValue x = SortValue::Float(static_cast<float>(NumberOf(a.value)));
      const SortValue y = SortValue::Float(static_cast<float>(NumberOf(b.value)));
      const int c = CompareSortValues(&x, &y);
      return sort_type == 7 ? -c : c;
    }
    default:
      return 0;
  }
}

MainIndexList::MainIndexList(IMainIndexListOwner* owner) : owner_(owner) {}

void MainIndexList::Init() {
  auto* list = static_cast<DuiLib::CListUI*>(Find(L"main_index_list"));
  if (!list)
    return;
  // Lets Init run again without doubling the rows.
  list->RemoveAll();
  for (const MainIndexName& m : kMainNames) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row =
        builder.Create(kRowLayout, nullptr, nullptr, owner_->PagePaintManager(), nullptr);
    // A row whose layout cannot be built is skipped, so the list may hold fewer rows than the
    // table.
    if (!row)
      continue;
    if (DuiLib::CLabelUI* l = LabelIn(row, L"indexName"))
      l->SetText(SingleStockServices().Text(m.text_id).c_str());
    for (const wchar_t* name : {L"upDownRate", L"newPrice"}) {
      if (DuiLib::CLabelUI* l = LabelIn(row, name)) {
        l->SetAttribute(L"textcolor", kBlank);
        l->SetText(L"---");
      }
    }
    // User data is wide text, so the code is widened here and turned back with WideToGbk where it
    // is compared with a quote's code.
    row->SetUserData(sysapi::GbkToWide(m.code).c_str());
    row->SetTag(m.market);
    list->Add(row);
  }
  Sort(3);
  // Matches the type 3 just applied: the first click on the rate header finds false and goes to
  // type 4 with the up arrow.
  sort_flags_[1] = false;
}

void MainIndexList::Update(const std::vector<data_center::StockHqRecord>& list) {
  auto* rows = static_cast<DuiLib::CListUI*>(Find(L"main_index_list"));
  // An empty list leaves the last figures standing.
  if (list.empty() || !rows)
    return;
  // The trading status of each market: by the snapshot's time when it
  // carries one, else from the market store, read once for the list.
  std::map<int16_t, int32_t> statuses;
  // A snapshot with its own minute bypasses both store and map. Otherwise the first row of a
  // market makes the lookup, with its own code, and later rows of that market reuse the result.
  auto status_of = [&statuses](const data_center::StockHqRecord& hq, const std::string& code) {
    if (hq.minuteOfDay != kNoValueInt && hq.minuteOfDay >= 0)
      return stockcategory::TradeStatusAtMinute(hq.minuteOfDay);
    auto it = statuses.find(hq.market);
    if (it == statuses.end()) {
      int32_t status = 0;
      quote_access::QuoteAccess().GetMarketStatus(hq.market, code, &status);
      it = statuses.emplace(hq.market, status).first;
    }
    return it->second;
  };
  for (int i = 0; i < rows->GetCount(); ++i) {
    DuiLib::CControlUI* row = rows->GetItemAt(i);
    const std::string code = sysapi::WideToGbk(row->GetUserData().GetData());
    auto hq = std::find_if(list.begin(), list.end(),
                           [&code](const data_center::StockHqRecord& r) { return r.code == code; });
    // A row without a quote in |list| keeps its texts, so a partial list updates just the rows it
    // covers.
    if (hq == list.end() || !MainNameOf(code))
      continue;
    // A snapshot of a main index before its first trade shows "---".
    int32_t status = status_of(*hq, code);
    // The negated comparisons make NaN count as no price, along with zero and negative values.
    // Status 2 then selects the dashes below.
    if (!(hq->lastPrice > 0.00001) || !(hq->openPrice > 0.00001))
      status = 2;
    DuiLib::CLabelUI* rate = LabelIn(row, L"upDownRate");
    DuiLib::CLabelUI* value = LabelIn(row, L"newPrice");
    if (!rate || !value)
      continue;
    // Code 000001 shows figures whatever the status; a missing rate or price is then printed as
    // 0.00.
    if (code == "000001" || status != 2) {
      const double r = hq->changePercent == kNoValueDouble ? 0 : hq->changePercent;
      const double v = hq->lastPrice == kNoValueDouble ? 0 : hq->lastPrice;
      rate->SetAttribute(L"textcolor", GetRiseFallColor(r, 0.0).c_str());
      rate->SetText(MainIndexRateText(r).c_str());
      // The price is coloured against the previous close, the rate above against 0.
      value->SetAttribute(L"textcolor", GetRiseFallColor(v, hq->preClosePrice).c_str());
      value->SetText(sysapi::FormatW(L"%0.2f", v).c_str());
    } else {
      for (DuiLib::CLabelUI* l : {rate, value}) {
        l->SetAttribute(L"textcolor", kBlank);
        l->SetText(L"---");
      }
    }
  }
  Sort(sort_type_);
}

// Callback for SortItems: the rows arrive as integers and the sort type as the extra argument. A
// row that lacks one of the three labels compares equal to any other.
int MainIndexList::CompareItems(UINT_PTR a, UINT_PTR b, UINT_PTR sort_type) {
  auto* x = reinterpret_cast<DuiLib::CControlUI*>(a);
  auto* y = reinterpret_cast<DuiLib::CControlUI*>(b);
  MainIndexRowTexts tx, ty;
  // The loop copies the pairs, but they hold pointers, so writing through |texts| fills tx and ty.
  for (auto [row, texts] : {std::pair{x, &tx}, std::pair{y, &ty}}) {
    DuiLib::CLabelUI* name = LabelIn(row, L"indexName");
    DuiLib::CLabelUI* rate = LabelIn(row, L"upDownRate");
    DuiLib::CLabelUI* value = LabelIn(row, L"newPrice");
    if (!name || !rate || !value)
      return 0;
    *texts = {name->GetText().GetData(), rate->GetText().GetData(), value->GetText().GetData()};
  }
  return CompareMainIndexTexts(tx, ty, static_cast<int>(sort_type));
}

void MainIndexList::Sort(int sort_type) {
  auto* list = static_cast<DuiLib::CListUI*>(Find(L"main_index_list"));
  if (list)
    list->SortItems(&MainIndexList::CompareItems, static_cast<UINT_PTR>(sort_type));
  // Kept even when the list is not found, so that a later Update sorts by the latest choice.
  sort_type_ = sort_type;
  // The stages find the rows by this line: order and screen rectangles.
  DuiLib::CPaintManagerUI* pm = owner_->PagePaintManager();
  // Screen positions need a window. The sort is already done here, so only the log line is
  // skipped.
  if (!list || !pm || !pm->GetPaintWindow())
    return;
  std::wstring line = sysapi::FormatW(L"type[%d] rows", sort_type);
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* row = list->GetItemAt(i);
    POINT tl{row->GetPos().left, row->GetPos().top};
    POINT br{row->GetPos().right, row->GetPos().bottom};
    ClientToScreen(pm->GetPaintWindow(), &tl);
    ClientToScreen(pm->GetPaintWindow(), &br);
    line +=
        sysapi::FormatW(L" %s[%d,%d,%d,%d]", row->GetUserData().GetData(), static_cast<int>(tl.x),
                        static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y));
  }
  // Quote updates sort again each time, so an unchanged line is dropped to keep the log short.
  if (line == logged_rows_)
    return;
  logged_rows_ = line;
  fw::log::LogInfo(L"[IndexStockPanel] main list %s.", line.c_str());
}

std::vector<std::wstring> MainIndexList::Order() const {
  std::vector<std::wstring> codes;
  if (auto* list = static_cast<DuiLib::CListUI*>(Find(L"main_index_list"))) {
    for (int i = 0; i < list->GetCount(); ++i)
      codes.emplace_back(list->GetItemAt(i)->GetUserData().GetData());
  }
  return codes;
}

// Only the named indicator keeps an arrow; the others are cleared and hidden, so one column at a
// time is marked.
void MainIndexList::UpdateSortArrows(const wchar_t* indicator, bool ascending) {
  for (const wchar_t* name : kSortIndicators) {
    DuiLib::CControlUI* c = Find(name);
    if (!c)
      continue;
    const bool own = std::wstring(name) == indicator;
    c->SetBkImage(own ? (ascending ? kArrowUp : kArrowDown) : L"");
    c->SetVisible(own);
  }
}

void MainIndexList::OnHeaderClick(const std::wstring& header) {
  struct Header {
    const wchar_t* name;
    int set_type, clear_type;
    const wchar_t* indicator;
  };
  static constexpr Header kHeaders[] = {{L"name_header", 1, 2, L"sort_name"},
                                        {L"updown_header", 3, 4, L"sort_updown"},
                                        {L"newprice_header", 7, 8, L"sort_newprice"}};
  for (size_t k = 0; k < std::size(kHeaders); ++k) {
    if (header != kHeaders[k].name)
      continue;
    // The flag chooses within the header's pair: false goes to the even type with the up arrow,
    // true to the odd type with the down arrow. After Init, clicks on updown_header therefore give
    // 4, 3, 4. Each header has its own flag, which stays as it is while another column sorts.
    const bool was = sort_flags_[k];
    Sort(was ? kHeaders[k].set_type : kHeaders[k].clear_type);
    UpdateSortArrows(kHeaders[k].indicator, !was);
    sort_flags_[k] = !was;
    // The string returned by the lambda lives until this whole statement ends, so the pointer from
    // c_str stays valid during the call.
    fw::log::LogInfo(L"[IndexStockPanel] main list sorted type[%d] order[%s].", sort_type_,
                     [this] {
                       std::wstring s;
                       for (const std::wstring& c : Order())
                         s += (s.empty() ? L"" : L",") + c;
                       return s;
                     }()
                         .c_str());
    return;
  }
}

bool MainIndexList::OnItemActive(DuiLib::CControlUI* row) {
  auto* list = static_cast<DuiLib::CListUI*>(Find(L"main_index_list"));
  // A control that is not a row of this list has a negative index and is left to the caller.
  if (!row || !list || list->GetItemIndex(row) < 0)
    return false;
  OpenRow(row);
  // True says that the row belongs to this list, even if OpenRow opened nothing.
  return true;
}

void MainIndexList::OpenRow(DuiLib::CControlUI* row) {
  const std::string code = sysapi::WideToGbk(row->GetUserData().GetData());
  const MainIndexName* m = MainNameOf(code);
  if (!m)
    return;
  const int16_t market = static_cast<int16_t>(row->GetTag());
  std::vector<StockKey> keys;
  // Keys follow the table and not the sorted rows on screen, so an index has the same position
  // under every sort type.
  for (const MainIndexName& n : kMainNames)
    keys.push_back(StockKey{n.market, sysapi::GbkToWide(n.code)});
  const int position = SingleDetailPanelListEnter::FindIndex(market, code, keys);
  common_grid::ICommonGridServices& services = common_grid::CommonGridServices();
  if (!services.HasPageTagHandler())
    return;
  SingleDetailPanelListEnter entry;
  SingleDetailPanelListEnter::Create(position, keys, &entry);
  // The entry must be stored first, because ShowIndexStock takes the id this returns.
  const int id = services.UpdateShowSingleDetailEnterInfo(entry);
  fw::log::LogInfo(L"[IndexStockPanel] OnItemActive UpdateShowSingleDetailEnterInfo[%d]...", id);
  services.ShowIndexStock(market, sysapi::GbkToWide(code), SingleStockServices().Text(m->text_id),
                          id);
  fw::log::LogInfo(L"[IndexStockPanel] OnItemActive ShowIndexStock[%d]...", id);
}

}  // namespace index_detail
