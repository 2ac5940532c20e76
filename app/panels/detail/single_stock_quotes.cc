// The single-stock page's quote header and the limit prices (the
// snapshot's book goes on to the order book part), and the tick list beside
// the book.
#include "app/panels/detail/single_stock_quotes.h"

#include <algorithm>
#include <cmath>

#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/detail/detail_page_paint.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/order_queue_tiles.h"
#include "app/panels/detail/single_stock_book.h"
#include "app/panels/detail/single_stock_trades.h"
#include "app/quote_access/quote_access.h"
#include "app/store/block_file_data.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/rise_fall_color.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

namespace structs = data_center::structs;
using data_center::kNoValueDouble;
using data_center::kNoValueInt;
using data_center::kNoValueInt64;
using single_detail::SingleStockServices;

// Colours are "#AARRGGBB" strings handed to the "textcolor" attribute. The grey marks missing
// figures, and in the tick list also a price equal to the reference price and a tick of kind 0.
constexpr const wchar_t* kBlank = L"#FFBCBFC4";
constexpr const wchar_t* kRise = L"#FFEA2827";
constexpr const wchar_t* kFall = L"#FF0FBA0F";
// The tick list works out how many rows fit from this value, so it has to agree with the row
// layout: a list 205 high holds 205 / 20 = 10 rows.
constexpr int kTickRowHeight = 20;

// Compares with a tolerance, so a figure that rounding has left a hair off zero still counts as
// zero.
bool IsZero(double v) {
  return std::fabs(v) <= 1e-6;
}
// A price is missing in two forms, the no-value marker or zero. Negative values pass as real,
// which the P/E figure relies on.
bool NoPrice(double v) {
  return v == kNoValueDouble || IsZero(v);
}
// Counts travel in double fields here, so the 64-bit marker is converted before the comparison.
// Zero is not treated as missing; a caller that wants that tests it as well.
bool NoCount(double v) {
  return v == static_cast<double>(kNoValueInt64) || v == kNoValueDouble;
}
const wchar_t* SignColour(double v) {
  return GetRiseFallColor(v, 0.0).c_str();
}

// The order matters: ResetHeaderForAuction skips the first two entries, the change figures, by
// index. The names must match the layout letter for letter, odd spellings included. The current
// price, the previous close and the limit prices are not in the table, so a reset that walks it
// leaves them alone.
constexpr const wchar_t* kHeaderFigures[] = {
    L"level2_updownrange",   L"level2_updown",  L"level2_startPrice", L"level2_highestPrice",
    L"level2_lowestPricee",  L"level2_lVolume", L"level2_fAmount",    L"level2_fAveragePrice",
    L"level2_fTurnoverRate", L"level2_fZhenfu", L"level2_dLiangBi",   L"level2_lOutside",
    L"level2_lInside"};

}  // namespace

namespace single_detail {

SingleStockQuotes::SingleStockQuotes(ISingleStockQuotesOwner* owner) : owner_(owner) {}

// Returns null both when the control is absent and when it is no label. SetLabel and ResetLabel
// accept null, so their callers can pass the result straight on.
DuiLib::CLabelUI* SingleStockQuotes::Label(const wchar_t* name) const {
  DuiLib::CControlUI* c = Find(name);
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
}

// Needs the layout's controls to exist already. If the list is not found, tick_list_ keeps its
// value and the methods that fill or clear the list do nothing while it is null.
void SingleStockQuotes::Hook() {
  if (DuiLib::CControlUI* c = Find(L"level2_tickList"))
    tick_list_ = static_cast<DuiLib::CListUI*>(c->GetInterface(L"List"));
  if (tick_list_)
    tick_list_->OnNotify += DuiLib::MakeDelegate(this, &SingleStockQuotes::OnTickListNotify);
  // The number of rows depends on the height, so a size change has to build the list again.
  if (DuiLib::CControlUI* c = Find(L"level2_tickListContainer"))
    c->OnSize += DuiLib::MakeDelegate(this, &SingleStockQuotes::OnTickListContainerEvent);
}

bool SingleStockQuotes::OnTickListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return false;
  if (msg->sType == L"mousewheel" && msg->pSender == tick_list_)
    OnTickListWheel(static_cast<int>(msg->wParam));
  return true;
}

// With ticks stored, a resize goes back to the newest page, whatever position was scrolled to
// before.
bool SingleStockQuotes::OnTickListContainerEvent(void*) {
  if (ticks_.empty())
    return false;
  FillTickList(-1);
  return true;
}

void SingleStockQuotes::ResetFigure(const wchar_t* name) {
  ResetLabel(Label(name), true);
}

// Uses the decimals of the last snapshot that carried a valid count. The width pads with blanks on
// the left: with two decimals, 9.5 at width 5 becomes " 9.50". Both stars in the format take an
// int, hence the cast.
std::wstring SingleStockQuotes::Price(double v, int width) const {
  return sysapi::FormatW(L"%*.*f", width, static_cast<int>(decimals_), v);
}

// A null colour means "leave the label's present colour", not a default one.
void SingleStockQuotes::SetLabel(DuiLib::CLabelUI* label,
                                 const std::wstring& text,
                                 const wchar_t* colour) {
  if (!label)
    return;
  if (colour)
    label->SetAttribute(L"textcolor", colour);
  label->SetText(text.c_str());
}

void SingleStockQuotes::ResetLabel(DuiLib::CLabelUI* label, bool colour) {
  SetLabel(label, L"---", colour ? kBlank : nullptr);
}

// Clears the ticks in every place that shows them: the stored vector, the transactions part, the
// list, the order queues and the "trade_tick" container. Emptying ticks_ also keeps a later resize
// from filling the list with the old stock's ticks, as the size handler stops on an empty vector.
void SingleStockQuotes::ResetTradeLists() {
  ticks_.clear();
  first_tick_ = -1;
  owner_->QuotedTrades().Reset();
  if (tick_list_)
    tick_list_->RemoveAll();
  owner_->QuotedBook().ResetQueues();
  if (auto* c = static_cast<DuiLib::CContainerUI*>(Find(L"trade_tick")))
    c->RemoveAll();
}

// The full reset: the figures of the table, the order book, the two imbalance figures and all tick
// lists.
void SingleStockQuotes::ResetQuoteHeader() {
  for (const wchar_t* name : kHeaderFigures)
    ResetLabel(Label(name), true);
  owner_->QuotedBook().ResetOrderBook();
  ResetLabel(Label(L"level2_dWeiBi"), true);
  ResetLabel(Label(L"level2_dWeiCha"), true);
  ResetTradeLists();
}

void SingleStockQuotes::ResetHeaderForAuction() {
  // Starts at 2 to keep the change in percent and the change itself on screen. The book and the
  // ticks are not touched either, unlike in ResetQuoteHeader.
  for (size_t i = 2; i < std::size(kHeaderFigures); ++i)
    ResetLabel(Label(kHeaderFigures[i]), true);
  ResetLabel(Label(L"level2_dWeiBi"), true);
  ResetLabel(Label(L"level2_dWeiCha"), true);
}

// Pages 0 and 2 each have their own copy of these labels, and page 2's names end in "3", as in
// "level1_stockPrice3". For another page number the labels bound before stay bound. A label the
// layout lacks is stored as null, so users of head_ must check.
void SingleStockQuotes::BindHeaderLabels(int page) {
  if (page != 0 && page != 2)
    return;
  static constexpr const wchar_t* kNames[9] = {
      L"level1_stockPrice", L"level1_updownrange",    L"level1_updown",
      L"level1_tradeStae",  L"level1_date",           L"level1_time",
      L"level1_tingpai",    L"level1_marginIdentify", L"level1_marketType"};
  for (int i = 0; i < 9; ++i)
    head_[i] = Label((std::wstring(kNames[i]) + (page == 2 ? L"3" : L"")).c_str());
}

// Limit prices are written with two decimals whatever decimals_ says, and a missing one becomes
// grey dashes.
void SingleStockQuotes::SetLimitPrices(double up, double down) {
  auto put = [this](const wchar_t* name, double price, const wchar_t* colour) {
    DuiLib::CLabelUI* l = Label(name);
    if (NoPrice(price))
      ResetLabel(l, true);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", price), colour);
  };
  put(L"level2_fZTPrice", up, kRise);
  put(L"level2_fDTPrice", down, kFall);
  // A missing price is logged as 0.00 so that the marker value does not end up in the log.
  fw::log::LogInfo(L"[SingleStockPanel] limit prices code[%s] up[%.2f] down[%.2f].",
                   owner_->ShownCode().c_str(), NoPrice(up) ? 0.0 : up, NoPrice(down) ? 0.0 : down);
}

// Applies one snapshot. The order counts: decimals_, ref_price_ and suspended_ are settled first,
// because WriteHeaderFigures formats, colours and blanks by them. The header log comes last, as it
// quotes the price text just written.
void SingleStockQuotes::PushHQInfo(const data_center::StockHqRecord& hq) {
  // The field is used as the number of decimals. A value outside 0 to 6 is ignored and the earlier
  // precision stays.
  if (hq.kind >= 0 && hq.kind <= 6)
    decimals_ = hq.kind;
  if (DuiLib::CLabelUI* yes = Label(L"level2_yesPrice")) {
    if (hq.preClosePrice != kNoValueDouble) {
      SetLabel(yes, Price(hq.preClosePrice), nullptr);
      ref_price_ = hq.preClosePrice;
    } else {
      // ref_price_ is kept here, so the colours go on comparing with the last known previous
      // close.
      ResetLabel(yes, true);
    }
  }
  // Trading state.
  const int code = hq.statusCode;
  int segment_status = 0;
  std::wstring state_text;
  // Only code 9 sets suspended_, which blanks the trading figures. Code 10 changes the state text
  // but lets the figures and the book go on; for it segment_status stays 0.
  if (code == 9) {
    suspended_ = true;
    state_text = SingleStockServices().Text(L"IDR_TEXT_BIZ_TRADE_TINGPAI");
  } else if (code == 10) {
    suspended_ = false;
    state_text = SingleStockServices().Text(L"IDR_TEXT_BIZ_TRADE_TEMP_TINGPAI");
    fw::log::LogInfo(L"[SingleStockPanel] [PushHQInfo] 临时停牌了， setcode[%d], code[%s]",
                     owner_->ShownMarket(), owner_->ShownCode().c_str());
  } else {
    suspended_ = false;
    int32_t status = 0;
    if (!quote_access::QuoteAccess().GetMarketStatus(static_cast<int16_t>(owner_->ShownMarket()),
                                                     sysapi::WideToGbk(owner_->ShownCode()),
                                                     &status)) {
      fw::log::LogInfo(
          L"[SingleStockPanel] [PushHQInfo] GetMarketStatus获取交易状态失败， setcode[%d], "
          L"code[%s]",
          owner_->ShownMarket(), owner_->ShownCode().c_str());
      // Puts the status back to 0, whatever the failed call may have left in it.
      status = 0;
    }
    // The book is given this status, while the text below may be derived from the snapshot's
    // minute, so the two can differ.
    segment_status = status;
    // The quote server sends no trading status of its own: a snapshot that
    // carries its time says where in the trading day the market is.
    int32_t shown = status;
    if (hq.minuteOfDay != kNoValueInt)
      shown = stockcategory::TradeStatusAtMinute(hq.minuteOfDay);
    state_text = SingleStockServices().Text(
        sysapi::GbkToWide(stockcategory::TradeStatusTextKey(shown)).c_str());
  }
  // The snapshot's own time, as the market time would show it.
  if (hq.minuteOfDay != kNoValueInt && hq.minuteOfDay >= 0) {
    if (DuiLib::CLabelUI* l = Label(L"level2_time"))
      l->SetText(sysapi::FormatW(L"%02d:%02d", hq.minuteOfDay / 60, hq.minuteOfDay % 60).c_str());
  }
  if (DuiLib::CControlUI* mark = Find(L"level2_tingpai"))
    mark->SetVisible(suspended_);
  SetLabel(Label(L"level2_tradeStae"), state_text, nullptr);
  WriteHeaderFigures(hq);
  // A suspended stock keeps its book but shows no order imbalance.
  if (!suspended_)
    owner_->QuotedBook().Write(hq, segment_status);
  else
    owner_->QuotedBook().WriteOrderImbalance(hq);
  LogHeaderRect();
}

// Figures of the trading day fall back to dashes, or to 0.00% for the change in percent, when the
// stock is suspended or has no last price. The current price looks only at itself, and the market
// values and ratios at the end test only their own value, so they remain visible during a
// suspension.
void SingleStockQuotes::WriteHeaderFigures(const data_center::StockHqRecord& hq) {
  const double last = hq.lastPrice;
  const bool no_last = NoPrice(last);
  const bool empty_rule = suspended_ || no_last;
  if (DuiLib::CLabelUI* l = Label(L"level2_stockPrice")) {
    if (no_last)
      ResetLabel(l, true);
    else
      SetLabel(l, Price(last), GetRiseFallColor(last, ref_price_).c_str());
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_updownrange")) {
    const double v = hq.changePercent;
    // A missing percentage reads 0.00% rather than dashes. A small real change such as 0.004 is
    // above the tolerance, so it prints as 0.00% too but takes the colour of its sign.
    if (empty_rule || v == kNoValueDouble || IsZero(v))
      SetLabel(l, L"0.00%", kBlank);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", v) + L"%", SignColour(v));
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_updown")) {
    // Only the marker counts as missing; a change of exactly zero is written as a number.
    if (empty_rule || hq.change == kNoValueDouble)
      ResetLabel(l, true);
    else
      SetLabel(l, Price(hq.change), SignColour(hq.change));
  }
  const std::pair<const wchar_t*, double> prices[] = {{L"level2_startPrice", hq.openPrice},
                                                      {L"level2_highestPrice", hq.highPrice},
                                                      {L"level2_lowestPricee", hq.lowPrice},
                                                      {L"level2_fAveragePrice", hq.avgPrice}};
  // Each price is coloured against the previous close, not against the last price.
  for (const auto& [name, v] : prices) {
    DuiLib::CLabelUI* l = Label(name);
    if (empty_rule || NoPrice(v))
      ResetLabel(l, true);
    else
      SetLabel(l, Price(v), GetRiseFallColor(v, ref_price_).c_str());
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_lVolume")) {
    if (empty_rule || hq.volume == kNoValueInt64)
      ResetLabel(l, false);
    else
      SetLabel(l, miscutil::FormatInt64AmountText(hq.volume) + L"手", nullptr);
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_fAmount")) {
    if (empty_rule || NoPrice(hq.amount))
      ResetLabel(l, true);
    else
      SetLabel(l, miscutil::FormatAmountText(hq.amount), nullptr);
  }
  const std::pair<const wchar_t*, double> percents[] = {{L"level2_fTurnoverRate", hq.extPrices2[2]},
                                                        {L"level2_fZhenfu", hq.amplitude}};
  for (const auto& [name, v] : percents) {
    DuiLib::CLabelUI* l = Label(name);
    // Zero is a real value for these two and prints as 0.00%, so the test is for the marker alone
    // and not NoPrice.
    if (empty_rule || v == kNoValueDouble)
      ResetLabel(l, true);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", v) + L"%", nullptr);
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_dLiangBi")) {
    const double v = hq.extValues[1];
    if (empty_rule || v == kNoValueDouble)
      ResetLabel(l, true);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", v), nullptr);
  }
  const std::tuple<const wchar_t*, double, const wchar_t*> sides[] = {
      {L"level2_lOutside", hq.extValues[2], kRise}, {L"level2_lInside", hq.extValues[3], kFall}};
  for (const auto& [name, v, colour] : sides) {
    DuiLib::CLabelUI* l = Label(name);
    // The markers are sifted out before the cast to an integer, and a zero count shows dashes too.
    if (empty_rule || NoCount(v) || v == 0)
      ResetLabel(l, true);
    else
      SetLabel(l, miscutil::FormatInt64AmountText(static_cast<int64_t>(v)), colour);
  }
  const std::pair<const wchar_t*, double> values[] = {
      {L"level2_dTotalMarketValue", hq.extValues[0]},
      {L"level2_dCirculateValue", hq.extPrices2[0]}};
  for (const auto& [name, v] : values) {
    DuiLib::CLabelUI* l = Label(name);
    if (NoPrice(v))
      ResetLabel(l, true);
    else
      SetLabel(l, miscutil::FormatAmountText(v), nullptr);
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_dPeRatio")) {
    const double v = hq.extPrices2[1];
    if (NoPrice(v))
      ResetLabel(l, true);
    else
      SetLabel(l, v < 0 ? std::wstring(L"亏损") : sysapi::FormatW(L"%.2f", v), nullptr);
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_fPriceRatio")) {
    const double v = hq.stat.statValues[1];
    // Unlike the P/E above, a negative value here shows dashes, and zero is printed as 0.00.
    if (v < 0 || v == kNoValueDouble)
      ResetLabel(l, false);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", v), nullptr);
  }
}

// ---- Ticks ----

void SingleStockQuotes::OnOwnTicks(const TickMap& ticks) {
  const bool newest = owner_->QuotedTrades().ShowsNewestTicks();
  ticks_.clear();
  ticks_.reserve(ticks.size());
  for (const auto& [key, tick] : ticks)
    ticks_.push_back(tick);
  FillTickList(-1);
  // The trade-details view follows the new ticks unless it was scrolled
  // back.
  owner_->QuotedTrades().OnTicksReplaced(newest);
}

// Rebuilds the visible rows from index |first|; a negative value asks for the newest page. Only as
// many row controls exist as fit the height, so scrolling means filling again from another index.
void SingleStockQuotes::FillTickList(int first) {
  if (!tick_list_)
    return;
  const RECT& pos = tick_list_->GetPos();
  int height = pos.bottom - pos.top;
  // Before the first layout pass the position is empty, so the fixed height stands in. If that is
  // zero as well, no row is added.
  if (height <= 0)
    height = tick_list_->GetFixedHeight();
  const int rows = height / kTickRowHeight;
  const int count = static_cast<int>(ticks_.size());
  // Keeps the last page full. With 35 ticks and 10 rows, -1 gives 25, and so does 30, since 35 <
  // 30 + 10. With only 4 ticks the result is -6, which the next step lifts to 0.
  if (first < 0 || count < first + rows)
    first = count - rows;
  first = std::max(first, 0);
  first_tick_ = first;
  // Read before RemoveAll empties the list. The selection is restored by row position, so after a
  // scroll the same row is selected but it holds another tick.
  const int selected = tick_list_->GetCurSel();
  tick_list_->RemoveAll();
  for (int i = 0; i < rows && first + i < count; ++i) {
    const structs::TickRecord& t = ticks_[static_cast<size_t>(first + i)];
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(L"panel_layout\\TickDataItem.xml", nullptr, nullptr,
                                             owner_->PagePaintManager(), nullptr);
    if (!row)
      break;
    // Stores the tick's time key as decimal text, which ties the row to its tick.
    row->SetUserData(sysapi::FormatW(L"%d", TickTimeKey(t)).c_str());
    FillTickRow(row, t);
    // The list owns a row once it has accepted it. On refusal the row still belongs to this method
    // and must be deleted here.
    if (!tick_list_->Add(row)) {
      delete row;
      break;
    }
    if (i == selected)
      tick_list_->SelectItem(i, false, false);
  }
}

// A sub-control missing from the row layout is skipped, so a row layout may leave out a column.
void SingleStockQuotes::FillTickRow(DuiLib::CControlUI* row, const structs::TickRecord& t) {
  auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  if (box) {
    if (auto* l = box->FindSubControl(L"tickTime"))
      l->SetText(sysapi::FormatW(L"%02d:%02d  ", t.minutes / 60, t.minutes % 60).c_str());
    if (auto* l = box->FindSubControl(L"tickPrice")) {
      // Width 5 lines up short prices: with two decimals, 9.50 gets one leading blank and so ends
      // under 10.25.
      const std::wstring text = Price(t.price, 5);
      if (text.empty())
        fw::log::LogError(
            L"[SingleStockPanel]市场[%d]代码[%s]SetListElementTickData 价格为空， 价格为[%f], "
            L"时间[%d]！！！",
            owner_->ShownMarket(), owner_->ShownCode().c_str(), t.price, t.minutes);
      l->SetText(text.c_str());
      l->SetAttribute(L"textcolor", t.price > ref_price_   ? kRise
                                    : t.price < ref_price_ ? kFall
                                                           : kBlank);
    }
    if (auto* l = box->FindSubControl(L"tickAccount")) {
      l->SetText(t.volume < 0 ? L"---" : miscutil::FormatInt64AmountWithUnit(t.volume).c_str());
      // The volume's colour follows the tick's kind, 0 grey, 1 red and otherwise green, whereas
      // the price is coloured by the previous close. One row can therefore show both colours.
      l->SetAttribute(L"textcolor", t.kind == 0 ? kBlank : t.kind == 1 ? kRise : kFall);
    }
  }
}

// Moves the window by one tick. Going forward from the last page changes nothing, because
// FillTickList pulls the start back to a full page.
void SingleStockQuotes::ScrollTickList(bool forward) {
  FillTickList(first_tick_ + (forward ? 1 : -1));
}

void SingleStockQuotes::OnTickListWheel(int param) {
  if (param == 0)
    FillTickList(first_tick_ + 1);
  else
    ScrollTickList(false);
}

// Called after every snapshot, but it writes only when the market, code, price text or rectangle
// differs from the last logged line; logged_header_ holds that line.
void SingleStockQuotes::LogHeaderRect() {
  DuiLib::CLabelUI* price = Label(L"level2_stockPrice");
  DuiLib::CPaintManagerUI* pm = owner_->PagePaintManager();
  if (!price || !pm || !pm->GetPaintWindow())
    return;
  DuiLib::CControlUI* box = Find(L"level2_headerArea");
  // Without the header area the price label's rectangle is logged instead. A control with no width
  // has not been laid out, and the method returns without storing a line, so a later snapshot
  // tries again.
  DuiLib::CControlUI* shown = box ? box : price;
  if (shown->GetPos().right <= shown->GetPos().left)
    return;
  const std::wstring line =
      sysapi::FormatW(L"market[%d] code[%s] price[%s] screen rect%s", owner_->ShownMarket(),
                      owner_->ShownCode().c_str(), price->GetText().GetData(),
                      single_detail::ScreenRectText(shown, pm->GetPaintWindow()).c_str());
  if (line == logged_header_)
    return;
  logged_header_ = line;
  fw::log::LogInfo(L"[SingleStockPanel] header %s.", line.c_str());
  // Where the industry button is, for the program's stages.
  if (DuiLib::CControlUI* industry = Find(L"level1_btn_swej_hycatefory");
      industry && industry->IsVisible() && industry->GetPos().right > industry->GetPos().left) {
    fw::log::LogInfo(L"[SingleStockPanel] industry button[%s] screen rect%s.",
                     industry->GetText().GetData(),
                     single_detail::ScreenRectText(industry, pm->GetPaintWindow()).c_str());
  }
}

// ---- Market time, trading state, the stock's facts ----

void SingleStockQuotes::OnMarketTime(const structs::RegCPTMin_ans& time) {
  // Minutes since midnight, so 905 shows as "15:05". This writes the same label as the snapshot's
  // time in PushHQInfo, and the later of the two stays.
  const int m = time.dwTradeTime;
  if (DuiLib::CLabelUI* l = Label(L"level2_time"))
    l->SetText(sysapi::FormatW(L"%02d:%02d", m / 60, m % 60).c_str());
  if (time.dwTradeDate != 0) {
    if (DuiLib::CLabelUI* l = Label(L"level2_date")) {
      const std::wstring d = sysapi::FormatW(L"%d", time.dwTradeDate);
      // Cuts two characters out of a date written as YYYYMMDD: offset 4 is the month and offset 6
      // the day, and the year is dropped. The length check matters because substr throws when the
      // start lies beyond the end.
      auto part = [&d](size_t from) {
        return from < d.size() ? d.substr(from, 2) : std::wstring();
      };
      l->SetText((part(4) + L"-" + part(6)).c_str());
    }
  }
}

void SingleStockQuotes::OnTradeStatusChanged(int status) {
  data_center::StockHqRecord cached;
  if (quote_access::QuoteAccess().GetCurrStockData(static_cast<int16_t>(owner_->ShownMarket()),
                                                   sysapi::WideToGbk(owner_->ShownCode()),
                                                   &cached)) {
    // The cached snapshot has to be applied before the resets below. It brings the state text and
    // the previous close up to date; the other way round it would put the cleared figures back.
    PushHQInfo(cached);
  }
  if (status == 2)
    ResetQuoteHeader();
  else if (status == 3)
    ResetHeaderForAuction();
}

// Each fact has its own lookup, and when one of the first two fails its labels keep what they
// showed.
void SingleStockQuotes::WriteStockFacts(int stock_type) {
  const int16_t market = static_cast<int16_t>(owner_->ShownMarket());
  const std::string gbk = sysapi::WideToGbk(owner_->ShownCode());
  data_center::CWRecord cw;
  if (quote_access::QuoteAccess().GetCWData(market, gbk, &cw)) {
    const double total = cw.values[data_center::FinanceRecord::kTotalShares];
    const double circulating = cw.values[data_center::FinanceRecord::kFloatShares];
    SetLabel(Label(L"level2_totalMoney"), total == 0 ? L"---" : miscutil::FormatAmountText(total),
             total == 0 ? kBlank : nullptr);
    SetLabel(Label(L"level2_circulateMoney"),
             circulating == 0 ? L"---" : miscutil::FormatAmountText(circulating),
             circulating == 0 ? kBlank : nullptr);
  }
  if (DuiLib::CControlUI* mark = Find(L"level2_marginIdentify")) {
    std::string rzrq;
    // The mark is shown when the returned text contains a "Y" or a "T" anywhere.
    if (quote_access::QuoteAccess().GetRZRQInfo(market, gbk, &rzrq))
      mark->SetVisible(rzrq.find_first_of("YT") != std::string::npos);
  }
  if (DuiLib::CLabelUI* type = Label(L"level2_marketType")) {
    const wchar_t* id = nullptr;
    // Stock types without a case leave the id null, which hides the label instead of showing a
    // wrong market.
    switch (stock_type) {
      case 2:
      case 4:
        id = L"IDR_TEXT_BIZ_NAME_HU_A";
        break;
      case 3:
        id = L"IDR_TEXT_BIZ_NAME_HU_B";
        break;
      case 7:
      case 9:
      case 10:
        id = L"IDR_TEXT_BIZ_NAME_SHEN_A";
        break;
      case 8:
        id = L"IDR_TEXT_BIZ_NAME_SHEN_B";
        break;
      default:
        break;
    }
    type->SetVisible(id != nullptr);
    if (id)
      type->SetText(SingleStockServices().Text(id).c_str());
  }
  // The button exists once per header copy, the second with the same "3" ending that
  // BindHeaderLabels uses.
  for (const wchar_t* name : {L"level1_btn_swej_hycatefory", L"level1_btn_swej_hycatefory3"})
    BindIndustryButton(name);
}

// ---- Industry buttons ----

void SingleStockQuotes::BindIndustryButton(const wchar_t* name) {
  DuiLib::CControlUI* button = Find(name);
  if (!button)
    return;
  // The method runs again for each new stock, so the set records which buttons already have the
  // click handler and it is attached once per name.
  if (!industry_clicks_.count(name)) {
    button->OnNotify += DuiLib::MakeDelegate(this, &SingleStockQuotes::OnIndustryButtonClick);
    industry_clicks_.insert(name);
  }
  std::vector<std::string> codes;
  std::vector<data_center::BlockItem> blocks;
  data_center::BlockFileData* data = data_center::BlockFileData::GetInstance();
  // Goes from the stock to its block codes and from those to the block records. If a step fails,
  // or there is no block data at all, |blocks| stays empty and the loop below never touches
  // |data|.
  if (data &&
      data->GetBlocksByCode(static_cast<int16_t>(owner_->ShownMarket()),
                            sysapi::WideToGbk(owner_->ShownCode()), &codes) &&
      !codes.empty())
    data->GetBlksByBlkCodes(codes, &blocks);
  // The first second-level industry block (kind 6).
  for (const data_center::BlockItem& b : blocks) {
    if (data->GetBlockType(b.code) != 6)
      continue;
    // An unnamed match ends the search and hides the button; later blocks of the same kind are not
    // tried.
    if (b.name.empty())
      break;
    // The click handler reads the block's code from the user data and its name from the text, so
    // both must be set together.
    button->SetUserData(sysapi::GbkToWide(b.code).c_str());
    button->SetText(sysapi::GbkToWide(b.name).c_str());
    button->SetVisible(true);
    return;
  }
  button->SetVisible(false);
}

// Opens the stock list of the block the button stands for. Nothing happens while no page handler
// exists or the button has not been given a code.
bool SingleStockQuotes::OnIndustryButtonClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_CLICK)
    return true;
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  const std::wstring code = msg->pSender->GetUserData().GetData();
  if (pages && !code.empty())
    pages->ShowBlockStock(code, msg->pSender->GetText().GetData(), 0, 0, 18, {});
  return true;
}

}  // namespace single_detail
