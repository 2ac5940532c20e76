// The super handicap panel's display of a quote snapshot: the header
// figures, the ten-level book with its volume changes, the order queues of
// the best levels as tiles, the market date and time, the name, and the
// clearing of values before the open and during the call auction.
#include <array>
#include <cmath>

#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/order_queue_tiles.h"
#include "app/panels/detail/super_handicap_panel.h"
#include "app/quote_access/quote_access.h"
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

// Colours are written as the kit's #AARRGGBB attribute strings, because SetLabel passes them
// unparsed to the "textcolor" attribute.
constexpr const wchar_t* kRed = L"#FFEA2827";
constexpr const wchar_t* kGreen = L"#FF0FBA0F";
constexpr const wchar_t* kGrey = L"#FFBCBFC4";
constexpr const wchar_t* kBlue = L"#FF2C7EFF";
constexpr const wchar_t* kAmber = L"#FFfdbe41";
constexpr const wchar_t* kNoValueText = L"---";

// The tolerance absorbs rounding in computed doubles, yet is far below a price step: 0.001 still
// counts as a value, 0.0000005 as zero.
bool IsZero(double v) {
  return std::fabs(v) <= 1e-6;
}
// Exact equality works only on the field as it was delivered. Test a value before any arithmetic,
// cast or formatting, or the marker is shown as a number.
bool Missing(double v) {
  return v == kNoValueDouble;
}
// Some counts travel in double fields, so a missing one can arrive either as the integer marker
// converted to double or as the double marker itself. Both are tested.
bool MissingCount(double v) {
  return v == static_cast<double>(kNoValueInt64) || v == kNoValueDouble;
}

// The level labels, level2_<Sell|Buy><p|v|change><level>, as the book
// writes them on every snapshot.
struct LevelNames {
  const wchar_t* price;
  const wchar_t* volume;
  const wchar_t* change;
};
// Index 0 is level 1, the best price, in the same order as the snapshot's askPrices and
// askVolumes, so one index serves both the labels and the data.
constexpr LevelNames kSellLevels[SuperHandicapStockPanel::kBookLevels] = {
    {L"level2_Sellp1", L"level2_Sellv1", L"level2_Sellchange1"},
    {L"level2_Sellp2", L"level2_Sellv2", L"level2_Sellchange2"},
    {L"level2_Sellp3", L"level2_Sellv3", L"level2_Sellchange3"},
    {L"level2_Sellp4", L"level2_Sellv4", L"level2_Sellchange4"},
    {L"level2_Sellp5", L"level2_Sellv5", L"level2_Sellchange5"},
    {L"level2_Sellp6", L"level2_Sellv6", L"level2_Sellchange6"},
    {L"level2_Sellp7", L"level2_Sellv7", L"level2_Sellchange7"},
    {L"level2_Sellp8", L"level2_Sellv8", L"level2_Sellchange8"},
    {L"level2_Sellp9", L"level2_Sellv9", L"level2_Sellchange9"},
    {L"level2_Sellp10", L"level2_Sellv10", L"level2_Sellchange10"}};
constexpr LevelNames kBuyLevels[SuperHandicapStockPanel::kBookLevels] = {
    {L"level2_Buyp1", L"level2_Buyv1", L"level2_Buychange1"},
    {L"level2_Buyp2", L"level2_Buyv2", L"level2_Buychange2"},
    {L"level2_Buyp3", L"level2_Buyv3", L"level2_Buychange3"},
    {L"level2_Buyp4", L"level2_Buyv4", L"level2_Buychange4"},
    {L"level2_Buyp5", L"level2_Buyv5", L"level2_Buychange5"},
    {L"level2_Buyp6", L"level2_Buyv6", L"level2_Buychange6"},
    {L"level2_Buyp7", L"level2_Buyv7", L"level2_Buychange7"},
    {L"level2_Buyp8", L"level2_Buyv8", L"level2_Buychange8"},
    {L"level2_Buyp9", L"level2_Buyv9", L"level2_Buychange9"},
    {L"level2_Buyp10", L"level2_Buyv10", L"level2_Buychange10"}};

// The figures that both ClearTradingValues and ClearAllDisplay blank. The names must stay spelled
// as PushHQInfo spells them, "level2_lowestPricee" included, or a clear would miss a label that
// the snapshot fills.
constexpr const wchar_t* kTradingFigures[] = {
    L"level2_startPrice", L"level2_highestPrice",  L"level2_lowestPricee",  L"level2_lVolume",
    L"level2_fAmount",    L"level2_fAveragePrice", L"level2_fTurnoverRate", L"level2_fZhenfu",
    L"level2_dLiangBi",   L"level2_lOutside",      L"level2_lInside"};

// The rise/fall colour of an integer against a reference, as the imbalance
// label shows it.
const wchar_t* GetIntRiseFallColor(int64_t value, int64_t reference) {
  if (value > reference)
    return L"#ea2827";
  if (value < reference)
    return L"#0fba0f";
  return L"#BCBFC4";
}

}  // namespace

// ---- Helpers ----

void SuperHandicapStockPanel::SetLabel(DuiLib::CLabelUI* label,
                                       const std::wstring& text,
                                       const wchar_t* colour) {
  // Accepting null lets callers pass the result of Label() straight in, so a name the layout lacks
  // is skipped. A null colour keeps whatever colour the label has now.
  if (!label)
    return;
  if (colour)
    label->SetAttribute(L"textcolor", colour);
  label->SetText(text.c_str());
}

// Pass false for labels whose values are later written with a null colour: the grey set here would
// otherwise stay on the next real value, since SetLabel does not restore a colour.
void SuperHandicapStockPanel::NoValue(DuiLib::CLabelUI* label, bool colour) {
  SetLabel(label, kNoValueText, colour ? kGrey : nullptr);
}

std::wstring SuperHandicapStockPanel::Price(double v) const {
  // Builds the format first and applies it second: with two decimals the first step gives "%.2f",
  // and 12.3 then becomes "12.30".
  const std::wstring format = sysapi::FormatW(L"%s.%df", L"%", static_cast<int>(m_nDecimals));
  return sysapi::FormatW(format.c_str(), v);
}

// ---- The snapshot ----

void SuperHandicapStockPanel::PushHQInfo(const data_center::StockHqRecord& hq) {
  // The record's kind serves as the number of decimals. A value outside 0 to 6 keeps the previous
  // count. This comes first because every Price() call below depends on it.
  if (hq.kind >= 0 && hq.kind <= 6)
    m_nDecimals = hq.kind;
  // Taken before m_dPreClose is replaced just below. It tells the end of the method that ticks
  // already copied were received while there was no reference price, so their list has to be drawn
  // again.
  const bool no_reference_before = IsZero(m_dPreClose);
  if (DuiLib::CLabelUI* yes = Label(L"level2_yesPrice")) {
    // A missing previous close blanks the label but leaves m_dPreClose alone, so colours go on
    // using the last known reference. It is set ahead of the price rows, which are coloured
    // against it.
    if (!Missing(hq.preClosePrice)) {
      SetLabel(yes, Price(hq.preClosePrice), nullptr);
      m_dPreClose = hq.preClosePrice;
    } else {
      NoValue(yes);
    }
  }
  // Trading state.
  std::wstring state_text;
  int status = 0;
  // Code 9 is a full suspension: the flag blanks most trading figures and skips the book below.
  // Code 10 is a temporary halt and clears the flag, so figures and book are still updated.
  if (hq.statusCode == 9) {
    m_bSuspended = true;
    state_text = SingleStockServices().Text(L"IDR_TEXT_BIZ_TRADE_TINGPAI");
  } else if (hq.statusCode == 10) {
    m_bSuspended = false;
    state_text = SingleStockServices().Text(L"IDR_TEXT_BIZ_TRADE_TEMP_TINGPAI");
    fw::log::LogInfo(L"[SuperHandicapStockPanel] [PushHQInfo] 临时停牌了， setcode[%d], code[%s]",
                     m_nMarket, m_strCode.c_str());
  } else {
    m_bSuspended = false;
    int32_t got = 0;
    // The lookup wants the code in GBK, while the panel keeps it as a wide string. On failure the
    // status falls back to 0, and the text is still chosen from that or from the snapshot's time.
    if (!quote_access::QuoteAccess().GetMarketStatus(m_nMarket, sysapi::WideToGbk(m_strCode),
                                                     &got)) {
      fw::log::LogError(
          L"[SuperHandicapStockPanel] [PushHQInfo] GetMarketStatus获取交易状态失败， setcode[%d], "
          L"code[%s]",
          m_nMarket, m_strCode.c_str());
      got = 0;
    }
    status = got;
    // The quote server sends no trading status of its own: a snapshot that
    // carries its time says where in the trading day the market is.
    int32_t shown = status;
    // A valid minute of the day overrides the status just fetched; without one, the fetched status
    // picks the text.
    if (hq.minuteOfDay != kNoValueInt && hq.minuteOfDay >= 0)
      shown = stockcategory::TradeStatusAtMinute(hq.minuteOfDay);
    state_text = SingleStockServices().Text(
        sysapi::GbkToWide(stockcategory::TradeStatusTextKey(shown)).c_str());
  }
  if (DuiLib::CControlUI* mark = Find(L"level2_tingpai"))
    mark->SetVisible(m_bSuspended);
  SetLabel(Label(L"level2_tradeStae"), state_text, nullptr);
  // Minutes count from midnight, so 570 is shown as "09:30". A snapshot without a time keeps the
  // text that is there, which PushMarketTime may have written.
  if (hq.minuteOfDay != kNoValueInt && hq.minuteOfDay >= 0) {
    if (DuiLib::CLabelUI* l = Label(L"level2_time"))
      l->SetText(sysapi::FormatW(L"%02d:%02d", hq.minuteOfDay / 60, hq.minuteOfDay % 60).c_str());
  }

  // Header figures.
  const bool s = m_bSuspended;
  // A true |rule| forces the no-value text whatever |v| holds. The callers pass the suspension
  // flag, so stale figures are not shown for a suspended security.
  auto price_row = [&](const wchar_t* name, double v, double reference, bool rule) {
    DuiLib::CLabelUI* l = Label(name);
    if (!l)
      return;
    if (rule || Missing(v))
      NoValue(l);
    else
      SetLabel(l, Price(v), GetRiseFallColor(v, reference).c_str());
  };
  // The last price passes false and so stays visible during a suspension, unlike the rows below
  // it. A change is coloured against 0, a price against the previous close.
  price_row(L"level2_stockPrice", hq.lastPrice, m_dPreClose, false);
  if (DuiLib::CLabelUI* l = Label(L"level2_updownrange")) {
    if (s || Missing(hq.changePercent))
      NoValue(l);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", hq.changePercent) + L"%",
               GetRiseFallColor(hq.changePercent, 0).c_str());
  }
  price_row(L"level2_updown", hq.change, 0, s);
  price_row(L"level2_startPrice", hq.openPrice, m_dPreClose, s);
  price_row(L"level2_highestPrice", hq.highPrice, m_dPreClose, s);
  price_row(L"level2_lowestPricee", hq.lowPrice, m_dPreClose, s);
  price_row(L"level2_fAveragePrice", hq.avgPrice, m_dPreClose, s);
  if (DuiLib::CLabelUI* l = Label(L"level2_lVolume")) {
    if (s || hq.volume == kNoValueInt64)
      NoValue(l, false);
    else
      SetLabel(l, miscutil::FormatInt64AmountText(hq.volume) + L"手", nullptr);
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_fAmount")) {
    if (s || Missing(hq.amount))
      NoValue(l, false);
    else
      SetLabel(l, miscutil::FormatAmountText(hq.amount), nullptr);
  }
  // These values are already percentages: 3.5 is shown as "3.50%", with no multiplication by 100.
  const std::pair<const wchar_t*, double> percents[] = {{L"level2_fTurnoverRate", hq.extPrices2[2]},
                                                        {L"level2_fZhenfu", hq.amplitude}};
  for (const auto& [name, v] : percents) {
    DuiLib::CLabelUI* l = Label(name);
    if (s || Missing(v))
      NoValue(l, false);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", v) + L"%", nullptr);
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_dLiangBi")) {
    if (s || Missing(hq.extValues[1]))
      NoValue(l, false);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", hq.extValues[1]), nullptr);
  }
  const std::tuple<const wchar_t*, double, const wchar_t*> sides[] = {
      {L"level2_lOutside", hq.extValues[2], kRed}, {L"level2_lInside", hq.extValues[3], kGreen}};
  // The missing test must run on the double, before the cast to int64_t, because a marker that has
  // been cast would look like an ordinary count.
  for (const auto& [name, v, colour] : sides) {
    DuiLib::CLabelUI* l = Label(name);
    if (s || MissingCount(v))
      NoValue(l);
    else
      SetLabel(l, miscutil::FormatInt64AmountText(static_cast<int64_t>(v)) + L"手", colour);
  }
  // The limit prices, market values and two ratios that follow do not look at the suspension flag,
  // so they remain readable while trading is stopped.
  const std::tuple<const wchar_t*, double, const wchar_t*, const wchar_t*> limits[] = {
      {L"level2_fZTPrice", hq.extPrices[0], kRed, L"涨停价为0"},
      {L"level2_fDTPrice", hq.extPrices[1], kGreen, L"跌停价为0"}};
  for (const auto& [name, v, colour, zero] : limits) {
    DuiLib::CLabelUI* l = Label(name);
    if (!l)
      continue;
    if (Missing(v)) {
      NoValue(l);
      continue;
    }
    // A zero limit is logged but still displayed, as "0.00" with two decimals; only the missing
    // marker gives the no-value text.
    if (IsZero(v))
      fw::log::LogWarning(L"[SuperHandicapStockPanel] %s", zero);
    SetLabel(l, Price(v), colour);
  }
  const std::pair<const wchar_t*, double> values[] = {
      {L"level2_dTotalMarketValue", hq.extValues[0]},
      {L"level2_dCirculateValue", hq.extPrices2[0]}};
  for (const auto& [name, v] : values)
    SetLabel(Label(name), Missing(v) ? std::wstring(kNoValueText) : miscutil::FormatAmountText(v),
             nullptr);
  if (DuiLib::CLabelUI* l = Label(L"level2_dPeRatio")) {
    const double v = hq.extPrices2[1];
    // Missing is tested before the sign, so the marker can never be taken for a ratio. A negative
    // ratio is shown as the word for a loss instead of a number.
    if (Missing(v))
      NoValue(l);
    else
      SetLabel(l, v < 0 ? std::wstring(L"亏损") : sysapi::FormatW(L"%.2f", v), nullptr);
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_fPriceRatio")) {
    const double v = hq.stat.statValues[1];
    if (v < 0 || Missing(v))
      NoValue(l, false);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", v), nullptr);
  }

  // The book (not while suspended: it keeps its last texts).
  bool ten_levels = false;
  if (!s) {
    const data_center::QuoteBookLevels& book = *hq.book;
    // Prices and volumes are read with the same index, so the shorter array sets the limit: ten
    // prices with five volumes count as five levels.
    const size_t asks = std::min(book.askPrices.size(), book.askVolumes.size());
    const size_t bids = std::min(book.bidPrices.size(), book.bidVolumes.size());
    if (asks < 5 || bids < 5)
      return;
    // The controller's market status, not the one fetched above for the state text, decides how
    // SetBookLevel treats the prices and changes.
    const int controller_status = m_pController->market_status();
    ten_levels =
        asks >= static_cast<size_t>(kBookLevels) && bids >= static_cast<size_t>(kBookLevels);
    // Only full depths are drawn: seven levels on a side give five, and the labels of levels 6 to
    // 10 then keep their texts.
    const int levels = ten_levels ? kBookLevels : 5;
    // Every level is compared with the previous ten-level snapshot; only
    // then are both maps replaced by this one.
    for (int i = 0; i < levels; ++i) {
      SetBookLevel(Label(kSellLevels[i].price), Label(kSellLevels[i].volume),
                   Label(kSellLevels[i].change), book.askPrices[i], book.askVolumes[i], true,
                   controller_status, i == 0);
      SetBookLevel(Label(kBuyLevels[i].price), Label(kBuyLevels[i].volume),
                   Label(kBuyLevels[i].change), book.bidPrices[i], book.bidVolumes[i], false,
                   controller_status, i == 0);
    }
    if (!ten_levels)
      return;
    // Clearing first drops prices that have left the book; otherwise a price that came back later
    // would be compared with an old volume. The keys are prices, not ranks, so a price that moves
    // from level 3 to level 2 is still compared with its own earlier volume.
    m_mapSellVol.clear();
    m_mapBuyVol.clear();
    for (int i = 0; i < kBookLevels; ++i) {
      m_mapSellVol[book.askPrices[i]] = book.askVolumes[i];
      m_mapBuyVol[book.bidPrices[i]] = book.bidVolumes[i];
    }
  }
  // Order imbalance.
  const bool no_imbalance = s || hq.lastPrice <= 0.00001;
  if (DuiLib::CLabelUI* l = Label(L"level2_dWeiBi")) {
    const double v = hq.bidAskRatio;
    if (no_imbalance || Missing(v))
      NoValue(l);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", v) + (IsZero(v) ? L"" : L"%"),
               GetRiseFallColor(v, 0).c_str());
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_dWeiCha")) {
    const double raw = hq.bidAskDiff;
    if (no_imbalance || Missing(raw)) {
      NoValue(l);
    } else {
      const int64_t w = static_cast<int64_t>(raw);
      std::wstring text;
      // Examples: 123456789 gives "1.23亿"; 1234567 gives "123万", as the integer division drops the
      // rest; 999999 is written out in full.
      if (w > 99999999)
        text = sysapi::FormatW(L"%.2f亿", static_cast<double>(w) / 1e8);
      else if (w >= 1000000)
        text = sysapi::FormatW(L"%d万", static_cast<int>(w / 10000));
      else
        text = sysapi::FormatW(L"%I64d", w);
      SetLabel(l, text, GetIntRiseFallColor(w, 0));
    }
  }
  if (no_reference_before && !m_vecTickCopy.empty())
    DrawTickList(m_vecTickCopy, -1);
}

void SuperHandicapStockPanel::SetBookLevel(DuiLib::CLabelUI* price_label,
                                           DuiLib::CLabelUI* volume_label,
                                           DuiLib::CLabelUI* change_label,
                                           double price,
                                           int64_t volume,
                                           bool sell,
                                           int status,
                                           bool best) {
  // Price and volume labels are required. The change label is optional and is tested only after
  // the other two have been written.
  if (!price_label || !volume_label)
    return;
  std::wstring price_text, volume_text;
  std::wstring colour;
  // A level is empty only when both values are zero. A real price with volume 0 is still shown
  // with its price.
  if (volume == 0 && IsZero(price)) {
    price_text = volume_text = kNoValueText;
    colour = kBlue;
  } else {
    // Under status 3 or 20 only the best level shows a price. The deeper levels hide theirs but
    // still show their volumes.
    if ((status == 3 || status == 20) && !best) {
      price_text = kNoValueText;
      colour = kBlue;
    } else {
      price_text = BookPrice(price);
      colour = GetRiseFallColor(price, m_dPreClose);
    }
    volume_text = miscutil::FormatInt64AmountWithUnit(volume);
  }
  price_label->SetAttribute(L"textcolor", colour.c_str());
  price_label->SetText(price_text.c_str());
  volume_label->SetText(volume_text.c_str());
  volume_label->SetAttribute(L"textcolor", kAmber);
  if (!m_bLevel2Line || !change_label)
    return;
  // In these states no change is shown. The text is emptied, not just left, so that a change from
  // an earlier snapshot does not linger.
  if (status == 2 || status == 3 || status == 20) {
    change_label->SetText(L"");
    return;
  }
  const std::map<double, int64_t>& previous = sell ? m_mapSellVol : m_mapBuyVol;
  auto it = previous.find(price);
  // A price absent from the previous snapshot counts as no change, not as a gain of its whole
  // volume. With 10.05 at 300 before and 420 now, the label shows 120 in red; going back to 300
  // shows -120 in green. The lookup needs exactly the same double, so prices must be stored and
  // searched unrounded.
  const int64_t diff = it == previous.end() ? 0 : volume - it->second;
  if (diff == 0) {
    change_label->SetText(L"");
    change_label->SetAttribute(L"textcolor", L"");
    return;
  }
  change_label->SetAttribute(L"textcolor", diff > 0 ? kRed : kGreen);
  change_label->SetText(sysapi::FormatW(L"%d", static_cast<int>(diff)).c_str());
  // The stages read by this line that the change columns show (once per
  // security).
  if (logged_changes_code_ != m_strCode) {
    logged_changes_code_ = m_strCode;
    fw::log::LogInfo(L"[SuperHandicapStockPanel] book changes code[%s] %s[%s] change[%d].",
                     m_strCode.c_str(), change_label->GetName().GetData(),
                     sysapi::FormatW(L"%.2f", price).c_str(), static_cast<int>(diff));
  }
}

void SuperHandicapStockPanel::PushMarketStatus(int* status) {
  data_center::StockHqRecord cached;
  // The cached snapshot is replayed before the clears below, and the order matters: PushHQInfo
  // fills the very labels that they blank, so replaying it afterwards would undo them. A null
  // status just refreshes the display.
  if (quote_access::QuoteAccess().GetCurrStockData(m_nMarket, sysapi::WideToGbk(m_strCode),
                                                   &cached))
    PushHQInfo(cached);
  if (!status)
    return;
  // Status 2 empties figures, book, queues and lists; status 3 blanks only the day's trading
  // figures and the imbalance, leaving book and lists in place.
  if (*status == 2)
    ClearAllDisplay();
  else if (*status == 3)
    ClearTradingValues();
}

void SuperHandicapStockPanel::PushMarketTime(const single_detail::MarketTimeRecord& time) {
  const int m = time.dwTradeTime;
  if (DuiLib::CLabelUI* l = Label(L"level2_time"))
    l->SetText(sysapi::FormatW(L"%02d:%02d", m / 60, m % 60).c_str());
  // A zero date means only the time is known; the date label keeps its text.
  if (time.dwTradeDate == 0)
    return;
  if (DuiLib::CLabelUI* l = Label(L"level2_date")) {
    const std::wstring d = sysapi::FormatW(L"%d", time.dwTradeDate);
    // The date is a yyyymmdd number, so 20240315 is shown as "03-15". The bound check gives an
    // empty part for a number with too few digits, where substr could throw.
    auto part = [&d](size_t from) { return from < d.size() ? d.substr(from, 2) : std::wstring(); };
    l->SetText(sysapi::FormatW(L"%s-%s", part(4).c_str(), part(6).c_str()).c_str());
  }
}

void SuperHandicapStockPanel::PushStockName(const std::wstring& name) {
  m_strName = name;
  // The label also carries the code, so m_strCode has to be current when the name arrives.
  if (DuiLib::CLabelUI* l = Label(L"level2_stockName"))
    l->SetText((name + L" " + m_strCode).c_str());
}

// ---- Order queues ----

void SuperHandicapStockPanel::PushOrderQueue(const structs::RegOrderQueue_ans& queues) {
  // At most the first two entries are used, one expected for each side. An entry with another side
  // value is skipped but still uses up one of the two places.
  for (size_t n = 0; n < queues.levels.size() && n < 2; ++n) {
    const structs::OrderQueueLevel& q = queues.levels[n];
    if (q.side != 1 && q.side != 2)
      continue;
    const bool sell = q.side == 2;
    // The tiles are filled before the labels are checked, so they are updated even when a price,
    // count or average label is absent or will show no value.
    FillQueueTiles(q.orders, sell);
    DuiLib::CLabelUI* price = Label(sell ? L"sellPrice" : L"buyPrice");
    DuiLib::CLabelUI* count = Label(sell ? L"sellCount" : L"buyCount");
    DuiLib::CLabelUI* average = Label(sell ? L"sellAverage" : L"buyAverage");
    if (!price || !count || !average)
      continue;
    if (m_bSuspended || q.orders.empty()) {
      for (DuiLib::CLabelUI* l : {price, count, average})
        NoValue(l);
      continue;
    }
    SetLabel(price, BookPrice(q.price), GetRiseFallColor(q.price, m_dPreClose).c_str());
    SetLabel(count, miscutil::FormatInt64AmountWithUnit(q.volume) + L"手", L"#FFFDBE41");
    float avg = 0;
    // The guard prevents a division by zero and keeps the missing marker out of the average, which
    // then reads 0.00. A volume of 12000 in 48 orders gives "250.00手/笔".
    if (q.orderCount > 0 && q.orderCount != kNoValueInt64)
      avg = static_cast<float>(q.volume) / static_cast<float>(q.orderCount);
    SetLabel(average, sysapi::FormatW(L"%.2f手/笔", static_cast<double>(avg)), L"#FFFFFFFF");
  }
}

void SuperHandicapStockPanel::FillQueueTiles(const std::vector<structs::QueuedOrder>& orders,
                                             bool sell) {
  // The cast is unchecked, so both names must belong to container controls in the layout.
  single_detail::FillOrderQueueTiles(
      static_cast<DuiLib::CContainerUI*>(Find(sell ? L"sell_tilelayout" : L"buy_tilelayout")),
      paint_manager(), orders, sell);
}

// ---- Clears ----

void SuperHandicapStockPanel::ClearBookLabels() {
  for (int i = 0; i < kBookLevels; ++i) {
    // Looping over pointers drops the array length, so kBookLevels has to remain the size of both
    // tables.
    for (const LevelNames* side : {kSellLevels, kBuyLevels}) {
      NoValue(Label(side[i].price));
      NoValue(Label(side[i].volume));
      NoValue(Label(side[i].change));
    }
  }
}

// The last price, its change, the previous close, the book and the two lists are left as they are.
void SuperHandicapStockPanel::ClearTradingValues() {
  for (const wchar_t* name : kTradingFigures)
    NoValue(Label(name));
  NoValue(Label(L"level2_dWeiBi"));
  NoValue(Label(L"level2_dWeiCha"));
}

// Returns the panel to a state without trading data, on screen and in its copies. The security's
// name, last price, previous close and limit prices stay, and so does m_dPreClose, which later
// snapshots need for their colours.
void SuperHandicapStockPanel::ClearAllDisplay() {
  for (const wchar_t* name : {L"level2_updownrange", L"level2_updown"})
    NoValue(Label(name));
  for (const wchar_t* name : kTradingFigures)
    NoValue(Label(name));
  ClearBookLabels();
  NoValue(Label(L"level2_dWeiBi"));
  NoValue(Label(L"level2_dWeiCha"));
  // The copies go together with the rows. With ticks left here, the redraw at the end of
  // PushHQInfo could bring the old list back.
  m_vecTickCopy.clear();
  // The series belongs to the controller, so the panel only lets go of its pointer and must not
  // free it.
  m_vecTransCopy = nullptr;
  if (m_pTickList)
    m_pTickList->RemoveAll();
  if (m_pTransList)
    m_pTransList->RemoveAll();
  for (const wchar_t* name :
       {L"buyPrice", L"buyCount", L"buyAverage", L"sellPrice", L"sellCount", L"sellAverage"})
    NoValue(Label(name));
  for (const wchar_t* name : {L"buy_tilelayout", L"sell_tilelayout"}) {
    if (auto* tiles = static_cast<DuiLib::CContainerUI*>(Find(name)))
      tiles->RemoveAll();
  }
  // With no previous volumes, the first ten-level snapshot after a clear shows no changes and only
  // sets the base for the next one.
  m_mapSellVol.clear();
  m_mapBuyVol.clear();
}
