/*
 * Builds and fills the list rows for a fund's trade records and joint operations, and keeps their
 * prices and follow buttons current. A row comes from BuildRow, which clones a cached layout, and
 * FillTradeRow then writes its cells and sort values and ends with UpdateRowQuote for the live
 * part. The row's user data holds the stock id as decimal text and ties the steps together:
 * FillTradeRow writes it, and UpdateRowQuote and ApplyStockFollow read it back. A row must
 * therefore be filled before either of them is used on it. Cells are found by name and a missing
 * one is skipped, so one fill routine serves several layouts.
 */
#include "app/panels/private_funds/trade_record_area.h"

#include <cmath>
#include <cwchar>
#include <memory>

#include "app/panels/private_funds/internal/control_casts.h"
#include "app/panels/private_funds/internal/row_colours.h"
#include "app/store/cptdb_engine.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace private_funds {

namespace {

using namespace private_funds::row_colours;  // NOLINT: the rows' shared colours.

using data_wapi_signal::CirHolderHoldRecordItem;

// The index is the key of the cell's sort value in RowValueStore; -1 means that the row is no
// container or the cell is null.
int IndexInRow(DuiLib::CControlUI* row, DuiLib::CControlUI* cell) {
  DuiLib::CContainerUI* box = Box(row);
  return box && cell ? box->GetItemIndex(cell) : -1;
}

void SetLabel(DuiLib::CControlUI* cell, const std::wstring& text, DWORD colour) {
  if (!cell)
    return;
  cell->SetText(text.c_str());
  // The text goes to whatever control the cell is, but a colour can be set on a label only, so
  // other controls keep their own.
  if (auto* label = static_cast<DuiLib::CLabelUI*>(cell->GetInterface(L"Label")))
    label->SetTextColor(colour);
}

// Fills the named cell and, with |value|, its sort value.
void Put(DuiLib::CControlUI* row,
         RowValueStore* values,
         const wchar_t* name,
         const std::wstring& text,
         DWORD colour,
         const SortValue* value) {
  // A layout without this cell is normal: neither text nor sort value is written. Callers can
  // therefore offer cells that only some of the layouts have.
  DuiLib::CControlUI* cell = Cell(row, name);
  if (!cell)
    return;
  SetLabel(cell, text, colour);
  // A null value leaves the column without a sort value, as the running number does.
  if (value && values)
    values->Set(row, IndexInRow(row, cell), *value);
}

// A NaN fails both comparisons and gets the zero colour.
DWORD SignColour(double v, DWORD up, DWORD down, DWORD zero) {
  return v > 0 ? up : (v < 0 ? down : zero);
}

std::wstring Date(int yyyymmdd) {
  return miscutil::FormatDateYmd(yyyymmdd);
}

bool NoPrice(double p) {
  return p == data_center::kNoValueDouble || p < 1e-5 || std::isnan(p);
}

}  // namespace

// The titles stand in the order of TradeRecordKind, so a new kind needs its entry at the same
// index here and in TradeRowLayout. An unknown kind gives an empty title.
const wchar_t* TradeKindTitle(int kind) {
  static const wchar_t* const kTitles[4] = {L"全部作战记录", L"新进增持", L"持股不动", L"减仓退出"};
  return kind >= 0 && kind < 4 ? kTitles[kind] : L"";
}

const wchar_t* TradeRowLayout(int kind) {
  static const wchar_t* const kLayouts[4] = {
      L"pe_all_trade_record_Item.xml", L"pe_add_trade_record_Item.xml",
      L"pe_stay_trade_record_Item.xml", L"pe_dec_trade_record_Item.xml"};
  // Unlike the title, an unknown kind falls back to the layout of all records, so the caller still
  // gets a layout name it can build.
  return kind >= 0 && kind < 4 ? kLayouts[kind] : kLayouts[0];
}

// The functions look up the store and the watchlist at each call and hold no pointer to them, so
// the result can be copied and kept.
QuoteCells QuoteCells::Program() {
  QuoteCells cells;
  cells.code_info = [](int16_t market, const std::string& code,
                       data_center::KeySearchStockInfo* info) {
    return data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, info);
  };
  cells.in_watchlist = [](int16_t market, const std::string& code) {
    return ZxgMgrCenter::GetInstance()->IsInZxg(market, sysapi::GbkToWide(code), -1) != 0;
  };
  cells.quote = [](int16_t market, const std::string& code, data_center::StockHqRecord* out) {
    // The visitor copies just the six fields that UpdateRowQuote may need; the rest of |out| keeps
    // what the caller had there. A new cell that shows another quote field needs it copied here as
    // well.
    return data_center::CPTDBEngine::GetInstance()->VisitCurrStockData(
        market, code, [out](const data_center::StockHqRecord& r) {
          out->lastPrice = r.lastPrice;
          out->preClosePrice = r.preClosePrice;
          out->change = r.change;
          out->changePercent = r.changePercent;
          out->tickChange = r.tickChange;
          out->statusCode = r.statusCode;
        });
  };
  return cells;
}

std::wstring ScreenRectText(DuiLib::CControlUI* c) {
  DuiLib::CPaintManagerUI* pm = c ? c->GetManager() : nullptr;
  HWND w = pm ? pm->GetPaintWindow() : nullptr;
  // A window was found only if |c| and its manager are not null, so testing |w| first also covers
  // the use of |c| that follows.
  if (!w || !c->IsVisible())
    return L"screen rect[]";
  const RECT r = c->GetPos();
  // A control's position is relative to the client area of its window, so both corners are
  // converted to screen coordinates one by one.
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  ::ClientToScreen(w, &tl);
  ::ClientToScreen(w, &br);
  return sysapi::FormatW(L"screen rect[%d,%d,%d,%d]", static_cast<int>(tl.x),
                         static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y));
}

DuiLib::CControlUI* Cell(DuiLib::CControlUI* row, const wchar_t* name) {
  DuiLib::CContainerUI* box = Box(row);
  return box ? box->FindSubControl(name) : nullptr;
}

DuiLib::CControlUI* RowLayoutCache::Build(const wchar_t* layout, DuiLib::CPaintManagerUI* pm) {
  // The key is the layout name alone. The paint manager is passed in anew for each row, so one
  // parsed document can serve rows of different windows.
  auto it = builders_.find(layout);
  if (it != builders_.end())
    return it->second->Create(nullptr, pm);
  auto builder = std::make_unique<DuiLib::CDialogBuilder>();
  const std::wstring path = std::wstring(kPeLayoutFolder) + layout;
  DuiLib::CControlUI* row = builder->Create(path.c_str(), nullptr, nullptr, pm);
  if (!row)
    return nullptr;  // Not kept: the next call reads the layout again.
  // The builder is stored after the first row was made from it, so an entry in the map always
  // stands for a document that has produced a row.
  builders_[layout] = std::move(builder);
  return row;
}

RowLayoutCache& RowLayoutCache::Shared() {
  // The cache is made at the first use and lives until the program ends, so layouts parsed for one
  // list are there for the next. It takes no lock, which is why the calls must stay on the UI
  // thread.
  static RowLayoutCache cache;
  return cache;
}

DuiLib::CControlUI* BuildRow(const wchar_t* layout, DuiLib::CPaintManagerUI* pm) {
  return RowLayoutCache::Shared().Build(layout, pm);
}

void FillTradeRow(DuiLib::CControlUI* row,
                  int position,
                  const CirHolderHoldRecordItem& r,
                  bool zoom,
                  bool personal,
                  RowValueStore* values,
                  const QuoteCells& cells) {
  if (!row)
    return;
  // The tag holds the zero-based position, while the index cell below shows one more: position 0
  // is shown as "1".
  row->SetTag(static_cast<UINT_PTR>(position));
  // UpdateRowQuote and ApplyStockFollow identify the row by this text. It must be set before the
  // UpdateRowQuote call at the end, which would otherwise price another stock or none.
  row->SetUserData(sysapi::FormatW(L"%d", r.stockId).c_str());
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(r.stockId);
  data_center::KeySearchStockInfo info;
  const bool known = cells.code_info && cells.code_info(mc.market, mc.code, &info);
  const std::wstring code = sysapi::GbkToWide(mc.code);
  // A stock that the store does not know yet leaves the name empty. UpdateRowQuote takes the empty
  // text as the sign to fill it in later.
  const std::wstring name = known ? sysapi::GbkToWide(info.name) : std::wstring();
  const DWORD stock_colour =
      cells.in_watchlist && cells.in_watchlist(mc.market, mc.code) ? kWatched : kPlain;
  const int status = r.holdingStatus;
  // The status indexes two tables of five entries, so a value outside 0 to 4 must not reach them;
  // it shows no word and the neutral colour.
  const bool known_status = status >= 0 && status < 5;
  const std::wstring word = known_status ? kStatusWords[status] : L"";
  const DWORD status_colour = known_status ? kStatusColours[status] : kNeutral;
  // Status 4 decides below which figures apply: current holdings show "---" for such a row and
  // sort as 0.
  const bool exited = status == 4;

  Put(row, values, L"index", sysapi::FormatW(L"%d", position + 1), kNeutral, nullptr);
  SortValue v = SortValue::Text(code);
  Put(row, values, L"code", code, stock_colour, &v);
  v = SortValue::Text(name);
  Put(row, values, L"name", name, stock_colour, &v);
  v = SortValue::Int(r.startEndDateInt);
  Put(row, values, L"start_date", Date(r.startEndDateInt), kNeutral, &v);
  v = SortValue::Int(status);
  Put(row, values, L"holderorient", word, status_colour, &v);
  v = SortValue::Int(r.changeVolume);
  // For status 0 and 1 the status word replaces the number, yet the column still sorts by the
  // change volume, so these rows keep their place among the numbers.
  Put(row, values, L"change_num",
      (status == 0 || status == 1) ? word : miscutil::FormatLargeNumberW(r.changeVolume),
      status_colour, &v);
  v = SortValue::Int(r.holdingQuantity);
  Put(row, values, L"hold_num", miscutil::FormatLargeNumberW(r.holdingQuantity), kNeutral, &v);
  v = SortValue::Int(r.holdingPeriod);
  Put(row, values, L"hold_perid", sysapi::FormatW(L"%d", r.holdingPeriod), kNeutral, &v);
  const std::wstring pay = miscutil::FormatLargeNumberW64(r.floatingProfitLoss) + L"%";
  // The same figure gets different green and zero colours in the zoom window than in the list; red
  // is shared.
  const DWORD pay_colour = zoom ? SignColour(r.floatingProfitLoss, kRed, kGreen, kNeutral)
                                : SignColour(r.floatingProfitLoss, kRed, kDeepGreen, kPale);
  v = SortValue::Float(static_cast<float>(r.floatingProfitLoss));
  Put(row, values, L"pay_back", pay, pay_colour, &v);
  v = SortValue::Float(static_cast<float>(r.floatRatioHigh));
  Put(row, values, L"max_pay_back", miscutil::FormatLargeNumberW64(r.floatRatioHigh) + L"%",
      SignColour(r.floatRatioHigh, kRed, kDeepGreen, kPale), &v);
  v = SortValue::Float(exited ? 0.f : static_cast<float>(r.holdingShareValue));
  Put(row, values, L"hold_cost",
      exited ? L"---" : miscutil::FormatLargeNumberW64(r.holdingShareValue), kNeutral, &v);
  v = SortValue::Float(exited ? 0.f : static_cast<float>(r.currentValue));
  Put(row, values, L"cur_holder_position",
      exited ? L"---" : miscutil::FormatLargeNumberW64(r.currentValue), kNeutral, &v);
  if (zoom) {
    // In the zoom window an end date is shown for an exited position alone.
    v = exited ? SortValue::Int(r.endDateInt) : SortValue::Float(0.f);
    Put(row, values, L"end_date", exited ? Date(r.endDateInt) : L"---", kNeutral, &v);
    // The one profit figure goes into one of two columns. With a profit of 12.5, an open position
    // has 12.5 in float_yk and "---" with sort value 0 in realrtn; an exited one has it the other
    // way round.
    v = SortValue::Float(exited ? 0.f : static_cast<float>(r.floatingProfitLoss));
    Put(row, values, L"float_yk", exited ? L"---" : pay, exited ? kNeutral : pay_colour, &v);
    v = SortValue::Float(exited ? static_cast<float>(r.floatingProfitLoss) : 0.f);
    Put(row, values, L"realrtn", exited ? pay : L"---", exited ? pay_colour : kNeutral, &v);
  } else {
    v = SortValue::Int(r.endDateInt);
    Put(row, values, L"end_date", Date(r.endDateInt), kNeutral, &v);
  }
  // This cell shows the end date whatever the status is, also where the zoom window's end_date
  // cell shows "---".
  v = SortValue::Int(r.endDateInt);
  Put(row, values, L"reportime", Date(r.endDateInt), kNeutral, &v);
  v = SortValue::Text(r.productsName);
  Put(row, values, L"sm_name", r.productsName, kPlain, &v);
  if (DuiLib::CControlUI* sm = Cell(row, L"sm_name")) {
    sm->SetToolTip(r.productsName.c_str());
    // The name is hidden just for a personal fund in the list, not in the zoom window. Its text
    // and sort value are set in either case.
    sm->SetVisible(zoom || !personal);
  }
  if (DuiLib::CControlUI* add = Cell(row, L"btn_listitem_add_attention")) {
    add->SetUserData(sysapi::FormatW(L"%d", r.stockId).c_str());
    // The two buttons carry different ids: this one the stock to follow, the other one the follow
    // entry to remove. The cast through uint32_t stops a negative id from being sign-extended in a
    // 64-bit tag, so -1 is stored as 0xFFFFFFFF.
    add->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(r.stockId)));
    add->SetVisible(r.attentionId == -1);
  }
  if (DuiLib::CControlUI* del = Cell(row, L"btn_listitem_del_attention")) {
    del->SetUserData(sysapi::FormatW(L"%d", r.stockId).c_str());
    del->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(r.attentionId)));
    del->SetVisible(r.attentionId != -1);
  }
  // Comes last because it reads the stock id from the row's user data and looks at the name cell
  // written above.
  UpdateRowQuote(row, values, cells);
}

// Works out the text, colour and sort value of the price and change cells first, starting from
// "---", and then writes them through one helper that compares before it writes. It can be called
// on each push without repainting rows that stay the same.
bool UpdateRowQuote(DuiLib::CControlUI* row, RowValueStore* values, const QuoteCells& cells) {
  if (!row)
    return false;
  const int stock_id = static_cast<int>(std::wcstol(row->GetUserData().GetData(), nullptr, 10));
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(stock_id);
  data_center::KeySearchStockInfo info;
  data_center::StockHqRecord q;
  const bool has_info = cells.code_info && cells.code_info(mc.market, mc.code, &info);
  const bool has_quote = cells.quote && cells.quote(mc.market, mc.code, &q);
  // A row filled before the market store held its stock gets its name now.
  if (has_info) {
    DuiLib::CControlUI* name = Cell(row, L"name");
    // A name already shown is never overwritten; just an empty cell is filled, together with its
    // sort value.
    if (name && name->GetText().IsEmpty() && !info.name.empty()) {
      const std::wstring text = sysapi::GbkToWide(info.name);
      name->SetText(text.c_str());
      if (values)
        values->Set(row, IndexInRow(row, name), SortValue::Text(text));
    }
  }
  // A status code of 9 selects the suspended branch: the previous close is shown in the colour for
  // missing values, and the change stays "---".
  const bool suspended = has_quote && q.statusCode == 9;
  // Two decimals are used while the store does not know the stock.
  const int decimals = has_info ? info.decimals : 2;
  std::wstring price_text = L"---";
  DWORD price_colour = kMissing;
  float price_sort = 0;
  DWORD back = 0;
  std::wstring zdf_text = L"---";
  DWORD zdf_colour = kMissing;
  float zdf_sort = 0;
  if (has_quote && suspended) {
    if (!NoPrice(q.preClosePrice)) {
      price_text = sysapi::FormatW(L"%.*f", decimals, q.preClosePrice);
      price_sort = static_cast<float>(q.preClosePrice);
    }
  } else if (has_quote && !NoPrice(q.lastPrice)) {
    // A missing change counts as 0, so the price is still shown, in the neutral colour. The marker
    // value itself would otherwise choose the colour by its sign.
    const double change = q.change == data_center::kNoValueDouble ? 0 : q.change;
    price_text = sysapi::FormatW(L"%.*f", decimals, q.lastPrice);
    price_sort = static_cast<float>(q.lastPrice);
    price_colour = SignColour(change, kRed, kGreen, kNeutral);
    if (q.tickChange != data_center::kNoValueDouble) {
      // The background follows the last tick, not the day's change, so a price can be red on the
      // falling background. Ticks within 0.00001 of zero give no background.
      back = q.tickChange > 1e-5 ? 0x00080B39 : (q.tickChange < -1e-5 ? 0x00152D13 : 0);
    }
    if (q.changePercent != data_center::kNoValueDouble) {
      zdf_text = sysapi::FormatW(L"%.2f%%", q.changePercent);
      // Rounding can leave a bare minus sign: -0.001 is formatted as "-0.00%", which should read
      // as zero.
      miscutil::StripNegativeZeroSign(&zdf_text);
      zdf_sort = static_cast<float>(q.changePercent);
      zdf_colour = price_colour;
    }
  }
  bool changed = false;
  auto write = [&](const wchar_t* name, const std::wstring& text, DWORD colour, float sort,
                   bool with_back) {
    DuiLib::CControlUI* cell = Cell(row, name);
    if (!cell)
      return;
    auto* label = static_cast<DuiLib::CLabelUI*>(cell->GetInterface(L"Label"));
    // The comparison is by content, since one side is a std::wstring. The background counts just
    // for the cell that shows one.
    const bool differs = cell->GetText().GetData() != text ||
                         (label && label->GetTextColor() != colour) ||
                         (with_back && cell->GetBkColor() != back);
    // The sort value is stored even if the shown text stays the same: a move from 1.231 to 1.234
    // reads "1.23%" both times but can change the order of rows.
    if (values)
      values->Set(row, IndexInRow(row, cell), SortValue::Float(sort));
    if (!differs)
      return;
    SetLabel(cell, text, colour);
    if (with_back)
      cell->SetBkColor(back);
    changed = true;
  };
  write(L"new_price", price_text, price_colour, price_sort, true);
  write(L"zdf", zdf_text, zdf_colour, zdf_sort, false);
  return changed;
}

// |number| is what the user reads and |ordinal| is what the detail button carries. They are
// separate so that the button still leads to its item when the rows are numbered in another order.
void FillUnionRow(DuiLib::CControlUI* row,
                  int number,
                  const data_wapi_signal::CirHolderJointOperationItem& r,
                  int ordinal,
                  RowValueStore* values) {
  if (!row)
    return;
  Put(row, values, L"index", sysapi::FormatW(L"%d", number), kNeutral, nullptr);
  SortValue v = SortValue::Text(r.jointHolderName);
  Put(row, values, L"name", r.jointHolderName, kPlain, &v);
  const bool followed = r.attentionId != -1;
  // The mark sorts as 1 or 0, so followed holders stand together when the column is sorted.
  v = SortValue::Int(followed ? 1 : 0);
  Put(row, values, L"attention", followed ? L"√" : L"---", kPlain, &v);
  v = SortValue::Int(r.commonStockNum);
  Put(row, values, L"investment_stock_num", sysapi::FormatW(L"%d", r.commonStockNum), kNeutral, &v);
  if (DuiLib::CControlUI* btn = Cell(row, L"investment_detail_btn"))
    btn->SetTag(static_cast<UINT_PTR>(ordinal));
}

// Goes through the whole list, as one stock can appear in several trade records. The result counts
// the rows of that stock, including those whose buttons were already right.
int ApplyStockFollow(DuiLib::CListUI* list, int stock_id, int attention_id) {
  if (!list)
    return 0;
  const std::wstring id = sysapi::FormatW(L"%d", stock_id);
  int changed = 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* row = list->GetItemAt(i);
    if (!row || id != row->GetUserData().GetData())
      continue;
    // The add button's tag is left alone: it is the stock id, which following does not change.
    if (DuiLib::CControlUI* add = Cell(row, L"btn_listitem_add_attention"))
      add->SetVisible(attention_id == -1);
    if (DuiLib::CControlUI* del = Cell(row, L"btn_listitem_del_attention")) {
      del->SetVisible(attention_id != -1);
      // The remove button must carry the new follow id, or a later click would act on the old one.
      // For -1 the button is hidden and its tag becomes 0xFFFFFFFF, as in FillTradeRow.
      del->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(attention_id)));
    }
    ++changed;
  }
  return changed;
}

}  // namespace private_funds
