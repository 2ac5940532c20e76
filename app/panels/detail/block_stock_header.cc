/*
 * Writes the block's name, prices, counts, trade status and clock into the header's labels, which
 * are found by name at each write. ShowName and ShowMarketClock fill in what is known without a
 * snapshot, OnStockHq rewrites the figures from each snapshot, and OnTradeStatus blanks those that
 * a status makes void. All of them end in SetText or SetMissing, which skip a label the layout
 * lacks. Price depends on decimals_, which OnStockHq takes from the snapshot before it formats
 * anything.
 */
#include "app/panels/detail/block_stock_header.h"

#include <cmath>
#include <utility>

#include "app/panels/detail/block_stock_controller.h"
#include "app/panels/detail/detail_page_paint.h"
#include "app/panels/detail/detail_services.h"
#include "app/quote_access/quote_access.h"
#include "app/store/block_file_data.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/rise_fall_color.h"
#include "datacenter/stock_category.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace block_detail {
namespace {

namespace structs = data_center::structs;
using single_detail::SingleStockServices;

// Text colour of a label without a value: opaque light grey, alpha byte first.
constexpr const wchar_t* kBlank = L"#FFBCBFC4";
// Markers for a field that was not delivered, as opposed to a real 0. Some figures below treat 0
// as missing too, others show it.
constexpr double kNoValue = data_center::kNoValueDouble;
constexpr int32_t kNoCount = data_center::kNoValueInt;

// The header's labels that trade status 2 clears ("limitup" keeps its
// colour), 3 and 4 clear.
constexpr const wchar_t* kClearedBefore[] = {
    L"updownrange", L"updown",  L"startPrice", L"highestPrice", L"lowestPricee", L"lVolume",
    L"fAmount",     L"advance", L"decline",    L"flatIndex",    L"fTurnoverRate"};
// Shorter than the list above: the change figures and the constituent counts stay on display.
constexpr const wchar_t* kClearedAuction[] = {L"startPrice", L"highestPrice", L"lowestPricee",
                                              L"lVolume",    L"fAmount",      L"fTurnoverRate"};
constexpr const wchar_t* kClearedOpening[] = {L"startPrice", L"highestPrice", L"lowestPricee"};

// The tolerance also catches a price that is almost zero: 0.0000005 counts as missing, 0.01 does
// not.
bool NoPrice(double v) {
  return v == kNoValue || std::fabs(v) <= 1e-6;
}

// The block kind text of "stockType".
const wchar_t* BlockKindText(int kind) {
  switch (kind) {
    case 1:
      return L"地域板块";
    case 2:
      return L"行业板块";
    case 3:
      return L"概念板块";
    case 4:
      return L"风格板块";
    case 5:
      return L"申万一级行业板块";
    case 6:
      return L"申万二级行业板块";
    case 9:
      return L"产业板块";
    // Reached by 7 and 8, and by the -1 that ShowName passes when there is no block file data.
    default:
      return L"未知";
  }
}

}  // namespace

// The owner is used without a null test, so it must be given and must outlive the header.
BlockStockHeader::BlockStockHeader(IBlockStockHeaderOwner* owner) : owner_(owner) {}

// Null both when no control has the name and when the control is not a label. The names are layout
// strings, so they can change only together with the layout.
DuiLib::CLabelUI* BlockStockHeader::Label(const wchar_t* name) const {
  DuiLib::CControlUI* c = Find(name);
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
}

// Only the name is passed in; the code comes from the owner, which must already hold the new
// block, or the old code and kind would be shown beside the new name.
void BlockStockHeader::ShowName(const std::wstring& name) {
  SetText(L"stockName", name, nullptr);
  SetText(L"stockID", owner_->ShownCode(), nullptr);
  int kind = -1;
  if (data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance())
    kind = blocks->GetBlockType(sysapi::WideToGbk(owner_->ShownCode()));
  SetText(L"stockType", BlockKindText(kind), nullptr);
}

void BlockStockHeader::ShowMarketClock() {
  data_center::TradeMinute previous, current;
  quote_access::QuoteAccess().GetCPTMin(CBlockStockController::kClockMarket, &previous, &current);
  // Without a trade date the clock is unknown, so both labels keep their text.
  if (current.dwTradeDate == 0)
    return;
  // OnMarketTime writes date and time together, but a trade time of 0 would show as 00:00. The old
  // text is saved so it can be put back: with "15:00" on display, the date changes and "15:00"
  // stays.
  DuiLib::CLabelUI* clock = Label(L"time");
  const std::wstring time = clock ? clock->GetText().GetData() : L"";
  OnMarketTime(
      structs::RegCPTMin_ans{current.dwTradeSequence, current.dwTradeDate, current.dwTradeTime});
  if (current.dwTradeTime <= 0)
    SetText(L"time", time, nullptr);
}

void BlockStockHeader::OnStockHq(const data_center::StockHqRecord& hq) {
  // Both members are set before any label: Price() formats with the first, and the price colours
  // compare with the second.
  decimals_ = hq.kind;  // the snapshot's first field: its price decimals
  pre_close_ = hq.preClosePrice;
  const double last = hq.lastPrice;
  const bool no_last = NoPrice(last);
  if (no_last)
    SetMissing(L"stockPrice");
  else
    SetText(L"stockPrice", Price(last), GetRiseFallColor(last, pre_close_).c_str());
  // Without a last price a change has no meaning, so it is withheld even if the snapshot has one.
  // The percentage falls back to a grey 0.00%, the amount below to dashes.
  if (no_last || hq.changePercent == kNoValue)
    SetText(L"updownrange", L"0.00%", kBlank);
  else
    SetText(L"updownrange", sysapi::FormatW(L"%.2f", hq.changePercent) + L"%",
            GetRiseFallColor(hq.changePercent, 0).c_str());
  if (no_last || hq.change == kNoValue)
    SetMissing(L"updown");
  else
    SetText(L"updown", Price(hq.change), GetRiseFallColor(hq.change, 0).c_str());
  // Open, high and low are coloured against the previous close, not against each other.
  const std::pair<const wchar_t*, double> prices[] = {{L"startPrice", hq.openPrice},
                                                      {L"highestPrice", hq.highPrice},
                                                      {L"lowestPricee", hq.lowPrice}};
  for (const auto& [name, v] : prices) {
    if (NoPrice(v))
      SetMissing(name);
    else
      SetText(name, Price(v), GetRiseFallColor(v, pre_close_).c_str());
  }
  if (NoPrice(hq.preClosePrice))
    SetMissing(L"yesPrice");
  else
    SetText(L"yesPrice", Price(hq.preClosePrice), nullptr);
  if (hq.volume == kNoCount || hq.volume <= 0)
    SetMissing(L"lVolume");
  else
    SetText(L"lVolume", miscutil::FormatInt64AmountText(hq.volume) + L"手", nullptr);
  if (hq.amount == kNoValue || hq.amount == 0)
    SetMissing(L"fAmount");
  else
    SetText(L"fAmount", miscutil::FormatAmountText(hq.amount), nullptr);
  // Until the block has an open price, market values, counts and turnover show dashes, even where
  // the snapshot already carries numbers.
  const bool not_open = hq.openPrice == 0 || hq.openPrice == kNoValue;
  const std::pair<const wchar_t*, double> values[] = {{L"dTotalMarketValue", hq.extValues[0]},
                                                      {L"dCirculateValue", hq.extPrices2[0]}};
  for (const auto& [name, v] : values) {
    if (v == kNoValue || not_open)
      SetMissing(name);
    else
      SetText(name, miscutil::FormatAmountText(v), nullptr);
  }
  const std::pair<const wchar_t*, int32_t> counts[] = {{L"advance", hq.stat.riseCount},
                                                       {L"decline", hq.stat.fallCount},
                                                       {L"flatIndex", hq.stat.flatCount},
                                                       {L"limitup", hq.stat.kind3Value}};
  // A count of 0 is shown as "0" once the block has opened, unlike a volume of 0, which becomes
  // dashes.
  for (const auto& [name, n] : counts) {
    // Compared as a string because name is a pointer. This label keeps its own colour when it is
    // blanked.
    const bool limitup = std::wstring(name) == L"limitup";
    if (n == kNoCount || not_open)
      SetMissing(name, limitup);
    else
      SetText(name, sysapi::FormatW(L"%d", n), nullptr);
  }
  if (hq.extPrices2[2] == kNoValue || not_open)
    SetMissing(L"fTurnoverRate");
  else
    SetText(L"fTurnoverRate", sysapi::FormatW(L"%.2f", hq.extPrices2[2]) + L"%", nullptr);
  // The snapshot's own time of day: the market's status by it (the quote
  // server sends no status of its own) and the clock.
  if (hq.minuteOfDay != kNoCount && hq.minuteOfDay >= 0) {
    // Changes the status text only; the clearing of labels is left to OnTradeStatus.
    const int32_t status = stockcategory::TradeStatusAtMinute(hq.minuteOfDay);
    SetText(L"tradeStae",
            SingleStockServices().Text(
                sysapi::GbkToWide(stockcategory::TradeStatusTextKey(status)).c_str()),
            nullptr);
    // Minutes since midnight: 570 gives 570 / 60 = 9 and 570 % 60 = 30, shown as 09:30.
    SetText(L"time", sysapi::FormatW(L"%02d:%02d", hq.minuteOfDay / 60, hq.minuteOfDay % 60),
            nullptr);
  }
  // Last, because the log line reads the price and advance texts written above.
  LogHeaderRect();
}

void BlockStockHeader::LogHeaderRect() {
  DuiLib::CLabelUI* price = Label(L"stockPrice");
  DuiLib::CPaintManagerUI* pm = owner_->PagePaintManager();
  if (!price || !pm || !pm->GetPaintWindow())
    return;
  DuiLib::CControlUI* box = Find(L"block_header");
  DuiLib::CControlUI* shown = box ? box : price;
  // A box without width has not been laid out yet, so its position would say nothing.
  if (shown->GetPos().right <= shown->GetPos().left)
    return;
  DuiLib::CLabelUI* advance = Label(L"advance");
  const std::wstring line =
      sysapi::FormatW(L"market[%d] code[%s] price[%s] advance[%s] screen rect%s",
                      owner_->ShownMarket(), owner_->ShownCode().c_str(),
                      price->GetText().GetData(), advance ? advance->GetText().GetData() : L"",
                      single_detail::ScreenRectText(shown, pm->GetPaintWindow()).c_str());
  // This runs on every snapshot, so a line equal to the last one is not logged again. The
  // controls' places below are logged only along with a changed line.
  if (line == logged_header_)
    return;
  logged_header_ = line;
  fw::log::LogInfo(L"[BlockStockPanel] header %s.", line.c_str());
  // Where the controls the program's stages use are.
  std::wstring places;
  for (const wchar_t* name : {L"tradedetails", L"fundflowfivedayBtn",
                              L"simple_analysis_tab_block_stock", L"component_stocks_list"})
    places += sysapi::FormatW(L" %s rect%s", name, ScreenRectText(name).c_str());
  fw::log::LogInfo(L"[BlockStockPanel] controls%s.", places.c_str());
}

// A hidden control is passed on as null, just like one that does not exist.
std::wstring BlockStockHeader::ScreenRectText(const wchar_t* name) const {
  DuiLib::CControlUI* c = Find(name);
  DuiLib::CPaintManagerUI* pm = owner_->PagePaintManager();
  return single_detail::ScreenRectText(c && c->IsVisible() ? c : nullptr,
                                       pm ? pm->GetPaintWindow() : nullptr);
}

void BlockStockHeader::OnTradeStatus(int status) {
  SetText(L"tradeStae",
          SingleStockServices().Text(
              sysapi::GbkToWide(stockcategory::TradeStatusTextKey(status)).c_str()),
          nullptr);
  // Other statuses change the text alone. The blanks are not remembered: the next snapshot that
  // carries values fills the labels again.
  if (status == 2) {
    for (const wchar_t* name : kClearedBefore)
      SetMissing(name);
    SetMissing(L"limitup", true);
  } else if (status == 3) {
    for (const wchar_t* name : kClearedAuction)
      SetMissing(name);
  } else if (status == 4) {
    for (const wchar_t* name : kClearedOpening)
      SetMissing(name);
  }
}

void BlockStockHeader::OnMarketTime(const structs::RegCPTMin_ans& time) {
  const int m = time.dwTradeTime;
  SetText(L"time", sysapi::FormatW(L"%02d:%02d", m / 60, m % 60), nullptr);
  const std::wstring d = sysapi::FormatW(L"%d", time.dwTradeDate);
  // The date is read as eight digits, month at 4 and day at 6: 20310405 gives "04-05". The length
  // test keeps substr from throwing on a shorter number; a date of 0 gives just "-".
  auto part = [&d](size_t from) { return from < d.size() ? d.substr(from, 2) : std::wstring(); };
  SetText(L"date", sysapi::FormatW(L"%s-%s", part(4).c_str(), part(6).c_str()), nullptr);
}

// Builds the format first, then applies it: with 2 decimals the first step yields "%.2f", and
// 1234.5 becomes "1234.50".
std::wstring BlockStockHeader::Price(double v) const {
  const std::wstring format = sysapi::FormatW(L"%s.%df", L"%", static_cast<int>(decimals_));
  return sysapi::FormatW(format.c_str(), v);
}

// A null colour leaves the label in whatever colour it has now.
void BlockStockHeader::SetText(const wchar_t* name,
                               const std::wstring& text,
                               const wchar_t* colour) {
  DuiLib::CLabelUI* l = Label(name);
  if (!l)
    return;
  l->SetText(text.c_str());
  if (colour)
    l->SetAttribute(L"textcolor", colour);
}

void BlockStockHeader::SetMissing(const wchar_t* name, bool keep_colour) {
  SetText(name, L"---", keep_colour ? nullptr : kBlank);
}

}  // namespace block_detail
