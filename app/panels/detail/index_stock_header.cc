/*
 * Writes quote snapshots, the trading state and the clock into labels of a page layout, which it
 * reaches by name through its owner. PushHQInfo is the main path: it takes the reference price
 * from the snapshot's previous close, colours the prices against it, fills the other figures and
 * ends by logging the header's text and screen rectangles. Text reaches a control through
 * SetLabel, which passes over a control the layout lacks. ClearHeaderQuotes blanks the figures but
 * keeps the reference price, so a later snapshot can still be coloured.
 */
#include "app/panels/detail/index_stock_header.h"

#include <cmath>
#include <tuple>

#include "app/panels/detail/detail_page_paint.h"
#include "app/panels/detail/detail_services.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/rise_fall_color.h"
#include "base/time_format.h"
#include "datacenter/stock_category.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace index_detail {
namespace {

using data_center::kNoValueDouble;
using data_center::kNoValueInt;
using data_center::kNoValueInt64;
using single_detail::SingleStockServices;

constexpr const wchar_t* kBlank = L"#FFBCBFC4";

// Compares with a tolerance because the figures are doubles: 0.0000005 counts as zero, 0.01 does
// not.
bool IsZero(double v) {
  return std::fabs(v) <= 1e-6;
}

}  // namespace

// Only stores the pointer, since the page creates the header while it is itself still under
// construction. The owner must outlive the header.
IndexStockHeader::IndexStockHeader(IIndexStockHeaderOwner* owner) : owner_(owner) {}

void IndexStockHeader::SetLabel(const wchar_t* name,
                                const std::wstring& text,
                                const wchar_t* colour) {
  DuiLib::CControlUI* c = Find(name);
  // Asking for the "Label" interface, not casting the control outright, leaves a control of
  // another class alone.
  auto* l = c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
  if (!l)
    return;
  // A null colour keeps whatever colour the label has now.
  if (colour)
    l->SetAttribute(L"textcolor", colour);
  l->SetText(text.c_str());
}

void IndexStockHeader::SetEmpty(const wchar_t* name) {
  SetLabel(name, L"---", kBlank);
}

// Prices pass the reference price as |base|; changes pass 0, so their sign alone decides the
// colour.
void IndexStockHeader::SetColoured(const wchar_t* name,
                                   const std::wstring& text,
                                   double value,
                                   double base) {
  SetLabel(name, text, GetRiseFallColor(value, base).c_str());
}

void IndexStockHeader::PushHQInfo(const data_center::StockHqRecord& hq) {
  // |kind| serves as the number of decimals when it is 0 to 6, otherwise 2 are used: 3.14159 shows
  // as 3.142 for kind 3 and as 3.14 for kind 9.
  const int decimals = hq.kind >= 0 && hq.kind <= 6 ? hq.kind : 2;
  auto price = [decimals](double v) { return sysapi::FormatW(L"%.*f", decimals, v); };
  // A statistics-only record (the member counts) carries no prices: it
  // leaves the prices shown and only writes the counts.
  const bool prices = hq.lastPrice != kNoValueDouble || hq.preClosePrice != kNoValueDouble ||
                      hq.openPrice != kNoValueDouble;
  if (prices) {
    // The previous close must come first, because the colours below compare with ref_price_. A
    // snapshot without one blanks the label but keeps the earlier reference.
    if (hq.preClosePrice == kNoValueDouble) {
      SetEmpty(L"yesPrice");
    } else {
      SetLabel(L"yesPrice", price(hq.preClosePrice), nullptr);
      if (Find(L"yesPrice"))
        ref_price_ = hq.preClosePrice;
    }
    if (hq.lastPrice == kNoValueDouble)
      SetEmpty(L"stockPrice");
    else
      SetColoured(L"stockPrice", price(hq.lastPrice), hq.lastPrice, ref_price_);
    // Unlike the other figures, a missing percentage shows as a grey "0.00%" and not as "---".
    if (hq.changePercent == kNoValueDouble)
      SetLabel(L"updownrange", L"0.00%", kBlank);
    else
      SetColoured(L"updownrange", sysapi::FormatW(L"%.2f", hq.changePercent) + L"%",
                  hq.changePercent, 0);
    if (hq.change == kNoValueDouble)
      SetEmpty(L"updown");
    else
      SetColoured(L"updown", price(hq.change), hq.change, 0);
    // A zero last or opening price also blanks the price and changes written just above. The
    // return leaves the previous close, the clock and the state text as they stand.
    if (IsZero(hq.lastPrice) || IsZero(hq.openPrice)) {
      // Not traded yet.
      ClearHeaderQuotes();
      LogHeaderRect();
      return;
    }
    // The names must match the layout letter by letter, "lowestPricee" included.
    const std::pair<const wchar_t*, double> levels[] = {{L"startPrice", hq.openPrice},
                                                        {L"highestPrice", hq.highPrice},
                                                        {L"lowestPricee", hq.lowPrice}};
    for (const auto& [name, v] : levels) {
      if (v == kNoValueDouble)
        SetEmpty(name);
      else
        SetColoured(name, price(v), v, ref_price_);
    }
    // Either no-value mark, the 64-bit or the 32-bit one, means that the volume is missing.
    if (hq.volume == kNoValueInt64 || hq.volume == kNoValueInt)
      SetEmpty(L"lVolume");
    else
      SetLabel(L"lVolume", miscutil::FormatInt64AmountText(hq.volume), nullptr);
    if (hq.amount == kNoValueDouble)
      SetEmpty(L"fAmount");
    else
      SetLabel(L"fAmount", miscutil::FormatAmountText(hq.amount), nullptr);
    // The rate is already a percentage: 1.5 shows as "1.50%".
    const double turnover = hq.extPrices2[2];
    if (turnover == kNoValueDouble)
      SetEmpty(L"fTurnoverRate");
    else
      SetLabel(L"fTurnoverRate", sysapi::FormatW(L"%.2f", turnover) + L"%", nullptr);
  }
  // The snapshot's own time says where in the trading day the market is,
  // as the market's time record would.
  if (hq.minuteOfDay != kNoValueInt && hq.minuteOfDay >= 0) {
    // Minutes since midnight: 570 gives "09:30".
    SetLabel(L"time", sysapi::FormatW(L"%02d:%02d", hq.minuteOfDay / 60, hq.minuteOfDay % 60),
             nullptr);
    SetLabel(L"tradeStae",
             SingleStockServices().Text(
                 sysapi::GbkToWide(stockcategory::TradeStatusTextKey(
                                       stockcategory::TradeStatusAtMinute(hq.minuteOfDay)))
                     .c_str()),
             nullptr);
  }
  const int today = miscutil::TodayYmd();
  const std::tuple<const wchar_t*, int32_t, const wchar_t*, int> counts[] = {
      {L"advance", hq.stat.riseCount, L"[IndexStockPanel][PushHQInfo] 上涨家数为0", 1},
      {L"decline", hq.stat.fallCount, L"[IndexStockPanel][PushHQInfo] 下跌家数为0", 2},
      {L"flatIndex", hq.stat.flatCount, nullptr, 3}};
  for (const auto& [name, count, warning, kind] : counts) {
    // A missing count is blanked only by a record with prices; a statistics-only record leaves the
    // count shown before.
    if (count == kNoValueInt) {
      if (prices)
        SetEmpty(name);
      continue;
    }
    // The warning once per index and day, not on every push.
    if (count == 0 && warning) {
      const std::pair<int, int> key{kind, today};
      if (!zero_count_warned_[key]) {
        zero_count_warned_[key] = true;
        fw::log::LogWarning(L"%s", warning);
      }
    }
    SetLabel(name, sysapi::FormatW(L"%d", count), nullptr);
  }
  LogHeaderRect();
}

// Leaves the previous close, the clock, the date and the state text alone.
void IndexStockHeader::ClearHeaderQuotes() {
  for (const wchar_t* name :
       {L"stockPrice", L"updownrange", L"updown", L"startPrice", L"highestPrice", L"lowestPricee",
        L"lVolume", L"fAmount", L"advance", L"decline", L"flatIndex", L"fTurnoverRate"})
    SetEmpty(name);
}

// The code is read from the owner, which must already hold the new index when this is called.
void IndexStockHeader::ShowName(const std::wstring& name) {
  SetLabel(L"stockName", name, nullptr);
  SetLabel(L"stockID", owner_->ShownCode(), nullptr);
  // Another index's warnings are its own.
  zero_count_warned_.clear();
}

void IndexStockHeader::SetTradeStatus(int status) {
  SetLabel(L"tradeStae",
           SingleStockServices().Text(
               sysapi::GbkToWide(stockcategory::TradeStatusTextKey(status)).c_str()),
           nullptr);
  // In state 3 the latest price, its changes and the constituent counts stay on show.
  if (status == 2) {
    ClearHeaderQuotes();
  } else if (status == 3) {
    for (const wchar_t* name : {L"startPrice", L"highestPrice", L"lowestPricee", L"lVolume",
                                L"fAmount", L"fTurnoverRate"})
      SetEmpty(name);
  }
}

void IndexStockHeader::SetTradeTime(const data_center::structs::RegCPTMin_ans& time) {
  const int m = time.dwTradeTime;
  SetLabel(L"time", sysapi::FormatW(L"%02d:%02d", m / 60, m % 60), nullptr);
  if (time.dwTradeDate != 0) {
    const std::wstring d = sysapi::FormatW(L"%d", time.dwTradeDate);
    // Takes two digits at a time, so 12345678 would give "56-78". The size check yields an empty
    // part for a shorter number.
    auto part = [&d](size_t from) { return from < d.size() ? d.substr(from, 2) : std::wstring(); };
    SetLabel(L"date", part(4) + L"-" + part(6), nullptr);
  }
}

std::wstring IndexStockHeader::ScreenRectText(const wchar_t* name) const {
  DuiLib::CPaintManagerUI* pm = owner_->PagePaintManager();
  return single_detail::ScreenRectText(Find(name), pm ? pm->GetPaintWindow() : nullptr);
}

void IndexStockHeader::LogHeaderRect() {
  // The stages find the header and the controls they click by this line.
  DuiLib::CControlUI* header = Find(L"idx_header");
  DuiLib::CControlUI* price = Find(L"stockPrice");
  // Until the layout has given the header a width, its rectangles would mean nothing, so no line
  // is logged.
  if (!header || !price || header->GetPos().right <= header->GetPos().left)
    return;
  const std::wstring line =
      sysapi::FormatW(L"market[%d] code[%s] price[%s] advance[%s] screen rect",
                      owner_->ShownMarket(), owner_->ShownCode().c_str(),
                      price->GetText().GetData(),
                      Find(L"advance") ? Find(L"advance")->GetText().GetData() : L"") +
      ScreenRectText(L"idx_header") + L" updown header rect" + ScreenRectText(L"updown_header") +
      L" list rect" + ScreenRectText(L"main_index_list") + L" constituent tab rect" +
      ScreenRectText(L"simple_analysis_tab_index_stock") + L" valuation tab rect" +
      ScreenRectText(L"simple_analysis_tab_index_valuation_space") + L" switch rect" +
      ScreenRectText(L"analysis_panel_switch");
  // The whole line is compared, so a new price or a moved control logs again, while a push that
  // changes neither stays silent.
  if (line == logged_header_)
    return;
  logged_header_ = line;
  fw::log::LogInfo(L"[IndexStockPanel] header %s.", line.c_str());
}

}  // namespace index_detail
