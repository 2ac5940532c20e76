// SingleStockPanel: the quote header, the limit prices, the order book and
// its order queues, and the tick list beside the book.
#include <array>
#include <cmath>

#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/order_queue_tiles.h"
#include "app/panels/detail/single_stock_panel.h"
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

constexpr const wchar_t* kBlank = L"#FFBCBFC4";
constexpr const wchar_t* kRise = L"#FFEA2827";
constexpr const wchar_t* kFall = L"#FF0FBA0F";
constexpr const wchar_t* kBookBlank = L"#FF02E2F4";
constexpr const wchar_t* kBookVolume = L"#FFBFC657";
constexpr int kTickRowHeight = 20;

bool IsZero(double v) {
  return std::fabs(v) <= 1e-6;
}
bool NoPrice(double v) {
  return v == kNoValueDouble || IsZero(v);
}
bool NoCount(double v) {
  return v == static_cast<double>(kNoValueInt64) || v == kNoValueDouble;
}
const wchar_t* SignColour(double v) {
  return GetRiseFallColor(v, 0.0).c_str();
}

constexpr const wchar_t* kHeaderFigures[] = {
    L"level2_updownrange",   L"level2_updown",  L"level2_startPrice", L"level2_highestPrice",
    L"level2_lowestPricee",  L"level2_lVolume", L"level2_fAmount",    L"level2_fAveragePrice",
    L"level2_fTurnoverRate", L"level2_fZhenfu", L"level2_dLiangBi",   L"level2_lOutside",
    L"level2_lInside"};

// The label names of one level (1 to SingleStockPanel::kBookLevels) of a
// side of the book: level2_<Sell|Buy><p|v|change><level>. Built once: the
// book is written on every push.
struct BookLevelNames {
  std::wstring price, volume, change;
};

const BookLevelNames& BookLevel(bool ask, int level) {
  using Side = std::array<BookLevelNames, SingleStockPanel::kBookLevels>;
  static const std::array<Side, 2> names = [] {
    std::array<Side, 2> t;
    for (bool a : {false, true}) {
      const wchar_t* side = a ? L"Sell" : L"Buy";
      for (int l = 1; l <= SingleStockPanel::kBookLevels; ++l) {
        t[a][static_cast<size_t>(l - 1)] = {sysapi::FormatW(L"level2_%sp%d", side, l),
                                            sysapi::FormatW(L"level2_%sv%d", side, l),
                                            sysapi::FormatW(L"level2_%schange%d", side, l)};
      }
    }
    return t;
  }();
  return names[ask][static_cast<size_t>(level - 1)];
}

}  // namespace

std::wstring SingleStockPanel::Price(double v, int width) const {
  return sysapi::FormatW(L"%*.*f", width, static_cast<int>(decimals_), v);
}

void SingleStockPanel::SetLabel(DuiLib::CLabelUI* label,
                                const std::wstring& text,
                                const wchar_t* colour) {
  if (!label)
    return;
  if (colour)
    label->SetAttribute(L"textcolor", colour);
  label->SetText(text.c_str());
}

void SingleStockPanel::ResetLabel(DuiLib::CLabelUI* label, bool colour) {
  SetLabel(label, L"---", colour ? kBlank : nullptr);
}

void SingleStockPanel::ResetOrderBook() {
  for (int level = 1; level <= kBookLevels; ++level) {
    for (bool ask : {true, false}) {
      const BookLevelNames& names = BookLevel(ask, level);
      ResetLabel(Label(names.price.c_str()), true);
      ResetLabel(Label(names.volume.c_str()), true);
      if (DuiLib::CLabelUI* change = Label(names.change.c_str()))
        change->SetText(L"");
    }
  }
}

void SingleStockPanel::ResetTradeLists() {
  ticks_.clear();
  first_tick_ = -1;
  trades_->Reset();
  if (tick_list_)
    tick_list_->RemoveAll();
  for (const wchar_t* side : {L"buy", L"sell"}) {
    DuiLib::CLabelUI* labels[3] = {Label(sysapi::FormatW(L"%sPrice", side).c_str()),
                                   Label(sysapi::FormatW(L"%sCount", side).c_str()),
                                   Label(sysapi::FormatW(L"%sAverage", side).c_str())};
    if (labels[0] && labels[1] && labels[2]) {
      for (DuiLib::CLabelUI* l : labels)
        ResetLabel(l, true);
    }
  }
  for (const wchar_t* name : {L"buy_tilelayout", L"sell_tilelayout", L"trade_tick"}) {
    if (auto* c = static_cast<DuiLib::CContainerUI*>(Find(name)))
      c->RemoveAll();
  }
  ask_prev_.clear();
  bid_prev_.clear();
}

void SingleStockPanel::ResetQuoteHeader() {
  for (const wchar_t* name : kHeaderFigures)
    ResetLabel(Label(name), true);
  ResetOrderBook();
  ResetLabel(Label(L"level2_dWeiBi"), true);
  ResetLabel(Label(L"level2_dWeiCha"), true);
  ResetTradeLists();
}

void SingleStockPanel::ResetHeaderForAuction() {
  for (size_t i = 2; i < std::size(kHeaderFigures); ++i)
    ResetLabel(Label(kHeaderFigures[i]), true);
  ResetLabel(Label(L"level2_dWeiBi"), true);
  ResetLabel(Label(L"level2_dWeiCha"), true);
}

void SingleStockPanel::BindHeaderLabels(int page) {
  if (page != 0 && page != 2)
    return;
  static constexpr const wchar_t* kNames[9] = {
      L"level1_stockPrice", L"level1_updownrange",    L"level1_updown",
      L"level1_tradeStae",  L"level1_date",           L"level1_time",
      L"level1_tingpai",    L"level1_marginIdentify", L"level1_marketType"};
  for (int i = 0; i < 9; ++i)
    head_[i] = Label((std::wstring(kNames[i]) + (page == 2 ? L"3" : L"")).c_str());
}

void SingleStockPanel::SetLimitPrices(double up, double down) {
  auto put = [this](const wchar_t* name, double price, const wchar_t* colour) {
    DuiLib::CLabelUI* l = Label(name);
    if (NoPrice(price))
      ResetLabel(l, true);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", price), colour);
  };
  put(L"level2_fZTPrice", up, kRise);
  put(L"level2_fDTPrice", down, kFall);
  fw::log::LogInfo(L"[SingleStockPanel] limit prices code[%s] up[%.2f] down[%.2f].",
                   m_strCode.c_str(), NoPrice(up) ? 0.0 : up, NoPrice(down) ? 0.0 : down);
}

void SingleStockPanel::PushHQInfo(const data_center::StockHqRecord& hq) {
  if (hq.kind >= 0 && hq.kind <= 6)
    decimals_ = hq.kind;
  if (DuiLib::CLabelUI* yes = Label(L"level2_yesPrice")) {
    if (hq.preClosePrice != kNoValueDouble) {
      SetLabel(yes, Price(hq.preClosePrice), nullptr);
      ref_price_ = hq.preClosePrice;
    } else {
      ResetLabel(yes, true);
    }
  }
  // Trading state.
  const int code = hq.statusCode;
  int segment_status = 0;
  std::wstring state_text;
  if (code == 9) {
    suspended_ = true;
    state_text = SingleStockServices().Text(L"IDR_TEXT_BIZ_TRADE_TINGPAI");
  } else if (code == 10) {
    suspended_ = false;
    state_text = SingleStockServices().Text(L"IDR_TEXT_BIZ_TRADE_TEMP_TINGPAI");
    fw::log::LogInfo(L"[SingleStockPanel] [PushHQInfo] 临时停牌了， setcode[%d], code[%s]",
                     m_nSetCode, m_strCode.c_str());
  } else {
    suspended_ = false;
    int32_t status = 0;
    if (!quote_access::QuoteAccess().GetMarketStatus(static_cast<int16_t>(m_nSetCode),
                                                     sysapi::WideToGbk(m_strCode), &status)) {
      fw::log::LogInfo(
          L"[SingleStockPanel] [PushHQInfo] GetMarketStatus获取交易状态失败， setcode[%d], "
          L"code[%s]",
          m_nSetCode, m_strCode.c_str());
      status = 0;
    }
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
    WriteBook(hq, segment_status);
  else
    WriteOrderImbalance(hq);
  LogHeaderRect();
}

void SingleStockPanel::WriteHeaderFigures(const data_center::StockHqRecord& hq) {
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
    if (empty_rule || v == kNoValueDouble || IsZero(v))
      SetLabel(l, L"0.00%", kBlank);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", v) + L"%", SignColour(v));
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_updown")) {
    if (empty_rule || hq.change == kNoValueDouble)
      ResetLabel(l, true);
    else
      SetLabel(l, Price(hq.change), SignColour(hq.change));
  }
  const std::pair<const wchar_t*, double> prices[] = {{L"level2_startPrice", hq.openPrice},
                                                      {L"level2_highestPrice", hq.highPrice},
                                                      {L"level2_lowestPricee", hq.lowPrice},
                                                      {L"level2_fAveragePrice", hq.avgPrice}};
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
    if (v < 0 || v == kNoValueDouble)
      ResetLabel(l, false);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", v), nullptr);
  }
}

void SingleStockPanel::WriteBook(const data_center::StockHqRecord& hq, int status) {
  const data_center::QuoteBookLevels& book = *hq.book;
  const size_t asks = std::min(book.askPrices.size(), book.askVolumes.size());
  const size_t bids = std::min(book.bidPrices.size(), book.bidVolumes.size());
  if (asks < 5)
    return;  // The book and the order imbalance stay as they were.
  // A level is written only when all four lists hold it; the rest is
  // blanked. Levels 6 to 10 need all ten.
  const size_t held = std::min(asks, bids);
  const size_t shown =
      held >= static_cast<size_t>(kBookLevels) ? kBookLevels : std::min<size_t>(held, 5);
  for (int level = 1; level <= kBookLevels; ++level) {
    const size_t i = static_cast<size_t>(level - 1);
    for (bool ask : {true, false}) {
      const BookLevelNames& names = BookLevel(ask, level);
      DuiLib::CLabelUI* p = Label(names.price.c_str());
      DuiLib::CLabelUI* v = Label(names.volume.c_str());
      DuiLib::CLabelUI* c = Label(names.change.c_str());
      if (i < shown) {
        FillBookRow(p, v, c, ask ? book.askPrices[i] : book.bidPrices[i],
                    ask ? book.askVolumes[i] : book.bidVolumes[i], ask, status, level == 1);
      } else {
        ResetLabel(p, true);
        ResetLabel(v, true);
        if (c)
          c->SetText(L"");
      }
    }
  }
  // The changes of all twenty levels were taken against the last snapshot;
  // its maps are now replaced by this one's.
  ask_prev_.clear();
  bid_prev_.clear();
  for (size_t i = 0; i < shown; ++i) {
    ask_prev_[book.askPrices[i]] = book.askVolumes[i];
    bid_prev_[book.bidPrices[i]] = book.bidVolumes[i];
  }
  // The order imbalance is the figure of a ten-level book: a shorter one
  // leaves it as it was.
  if (asks >= static_cast<size_t>(kBookLevels))
    WriteOrderImbalance(hq);
}

void SingleStockPanel::WriteOrderImbalance(const data_center::StockHqRecord& hq) {
  const bool empty = suspended_ || hq.lastPrice <= 0.00001;
  if (DuiLib::CLabelUI* l = Label(L"level2_dWeiBi")) {
    const double v = hq.bidAskRatio;
    if (empty || v == kNoValueDouble)
      ResetLabel(l, true);
    else
      SetLabel(l, sysapi::FormatW(L"%.2f", v) + (v != 0 ? L"%" : L""), SignColour(v));
  }
  if (DuiLib::CLabelUI* l = Label(L"level2_dWeiCha")) {
    const double raw = hq.bidAskDiff;
    if (empty || raw == kNoValueDouble) {
      ResetLabel(l, true);
    } else {
      const int64_t w = static_cast<int64_t>(raw);
      std::wstring text;
      if (w > 99999999)
        text = sysapi::FormatW(L"%.2f亿", static_cast<double>(static_cast<float>(w) / 1e8f));
      else if (w > 999999)
        text = sysapi::FormatW(L"%d万", static_cast<int>(w / 10000));
      else
        text = sysapi::FormatW(L"%I64d", w);
      SetLabel(l, text, SignColour(static_cast<double>(w)));
    }
  }
}

void SingleStockPanel::FillBookRow(DuiLib::CLabelUI* price_label,
                                   DuiLib::CLabelUI* volume_label,
                                   DuiLib::CLabelUI* change_label,
                                   double price,
                                   int64_t volume,
                                   bool ask,
                                   int status,
                                   bool best) {
  if (!price_label || !volume_label)
    return;
  std::wstring price_text, volume_text;
  std::wstring colour;
  if (volume == 0 && IsZero(price)) {
    price_text = volume_text = L"---";
    colour = kBookBlank;
  } else {
    if ((status == 3 || status == 20 || IsZero(price)) && !best) {
      price_text = L"---";
      colour = kBookBlank;
    } else {
      price_text = Price(price, 5);
      colour = GetRiseFallColor(price, ref_price_);
    }
    volume_text = miscutil::FormatInt64AmountWithUnit(volume);
  }
  price_label->SetAttribute(L"textcolor", colour.c_str());
  price_label->SetText(price_text.c_str());
  volume_label->SetText(volume_text.c_str());
  volume_label->SetAttribute(L"textcolor", kBookVolume);
  if (!change_label)
    return;
  if (status == 2 || status == 3 || status == 20) {
    change_label->SetText(L"");
    return;
  }
  const std::map<double, int64_t>& prev = ask ? ask_prev_ : bid_prev_;
  auto it = prev.find(price);
  const int64_t diff = it == prev.end() ? 0 : volume - it->second;
  if (diff == 0) {
    change_label->SetText(L"");
    return;
  }
  change_label->SetAttribute(L"textcolor", diff > 0 ? kRise : kFall);
  change_label->SetText(sysapi::FormatW(L"%d", static_cast<int>(diff)).c_str());
}

void SingleStockPanel::OnOrderQueue(const structs::RegOrderQueue_ans& queues) {
  for (size_t n = 0; n < queues.levels.size() && n < 2; ++n) {
    const structs::OrderQueueLevel& q = queues.levels[n];
    if (q.side != 1 && q.side != 2)
      continue;
    const bool ask = q.side == 2;
    FillOrderQueueTiles(q.orders, ask);
    const wchar_t* side = ask ? L"sell" : L"buy";
    DuiLib::CLabelUI* price = Label(sysapi::FormatW(L"%sPrice", side).c_str());
    DuiLib::CLabelUI* count = Label(sysapi::FormatW(L"%sCount", side).c_str());
    DuiLib::CLabelUI* average = Label(sysapi::FormatW(L"%sAverage", side).c_str());
    if (!price || !count || !average)
      continue;
    if (suspended_ || q.orders.empty()) {
      for (DuiLib::CLabelUI* l : {price, count, average})
        ResetLabel(l, true);
      continue;
    }
    SetLabel(price, Price(q.price, 5), GetRiseFallColor(q.price, ref_price_).c_str());
    SetLabel(count, miscutil::FormatInt64AmountWithUnit(q.volume) + L"手", L"#FFFDBE41");
    float avg = 0;
    if (q.orderCount > 0 && q.orderCount != data_center::kNoValueInt64)
      avg = static_cast<float>(q.volume) / static_cast<float>(q.orderCount);
    SetLabel(average, sysapi::FormatW(L"%.2f手/笔", static_cast<double>(avg)), L"#FFFFFFFF");
  }
  // The stages read by this line that the queue rows show (again only when
  // that changes, not with every push).
  DuiLib::CControlUI* rows = Find(L"level2_orderQueues");
  DuiLib::CLabelUI* buy = Label(L"buyCount");
  DuiLib::CLabelUI* sell = Label(L"sellCount");
  const auto filled = [](DuiLib::CLabelUI* l) {
    return l != nullptr && !l->GetText().IsEmpty() && l->GetText() != L"---";
  };
  const std::wstring line = sysapi::FormatW(
      L"code[%s] shown[%d] rect%s filled[%d,%d]", m_strCode.c_str(),
      rows != nullptr && rows->IsVisible() ? 1 : 0, ScreenRectText(L"level2_orderQueues").c_str(),
      filled(buy) ? 1 : 0, filled(sell) ? 1 : 0);
  if (line != logged_queues_) {
    logged_queues_ = line;
    fw::log::LogInfo(L"[SingleStockPanel] order queues %s.", line.c_str());
  }
}

void SingleStockPanel::FillOrderQueueTiles(const std::vector<structs::QueuedOrder>& orders,
                                           bool ask) {
  single_detail::FillOrderQueueTiles(
      static_cast<DuiLib::CContainerUI*>(Find(ask ? L"sell_tilelayout" : L"buy_tilelayout")),
      paint_manager(), orders, ask);
}

// ---- Ticks ----

void SingleStockPanel::OnOwnTicks(const single_detail::TickMap& ticks) {
  const bool newest = trades_->ShowsNewestTicks();
  ticks_.clear();
  ticks_.reserve(ticks.size());
  for (const auto& [key, tick] : ticks)
    ticks_.push_back(tick);
  FillTickList(-1);
  // The trade-details view follows the new ticks unless it was scrolled
  // back.
  trades_->OnTicksReplaced(newest);
}

void SingleStockPanel::FillTickList(int first) {
  if (!tick_list_)
    return;
  const RECT& pos = tick_list_->GetPos();
  int height = pos.bottom - pos.top;
  if (height <= 0)
    height = tick_list_->GetFixedHeight();
  const int rows = height / kTickRowHeight;
  const int count = static_cast<int>(ticks_.size());
  if (first < 0 || count < first + rows)
    first = count - rows;
  first = std::max(first, 0);
  first_tick_ = first;
  const int selected = tick_list_->GetCurSel();
  tick_list_->RemoveAll();
  for (int i = 0; i < rows && first + i < count; ++i) {
    const structs::TickRecord& t = ticks_[static_cast<size_t>(first + i)];
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(L"panel_layout\\TickDataItem.xml", nullptr, nullptr,
                                             paint_manager(), nullptr);
    if (!row)
      break;
    row->SetUserData(sysapi::FormatW(L"%d", single_detail::TickTimeKey(t)).c_str());
    SetListElementTickData(row, t);
    if (!tick_list_->Add(row)) {
      delete row;
      break;
    }
    if (i == selected)
      tick_list_->SelectItem(i, false, false);
  }
}

void SingleStockPanel::SetListElementTickData(DuiLib::CControlUI* row,
                                              const structs::TickRecord& t) {
  auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  if (box) {
    if (auto* l = box->FindSubControl(L"tickTime"))
      l->SetText(sysapi::FormatW(L"%02d:%02d  ", t.minutes / 60, t.minutes % 60).c_str());
    if (auto* l = box->FindSubControl(L"tickPrice")) {
      const std::wstring text = Price(t.price, 5);
      if (text.empty())
        fw::log::LogError(
            L"[SingleStockPanel]市场[%d]代码[%s]SetListElementTickData 价格为空， 价格为[%f], "
            L"时间[%d]！！！",
            m_nSetCode, m_strCode.c_str(), t.price, t.minutes);
      l->SetText(text.c_str());
      l->SetAttribute(L"textcolor", t.price > ref_price_   ? kRise
                                    : t.price < ref_price_ ? kFall
                                                           : kBlank);
    }
    if (auto* l = box->FindSubControl(L"tickAccount")) {
      l->SetText(t.volume < 0 ? L"---" : miscutil::FormatInt64AmountWithUnit(t.volume).c_str());
      l->SetAttribute(L"textcolor", t.kind == 0 ? kBlank : t.kind == 1 ? kRise : kFall);
    }
  }
}

void SingleStockPanel::ScrollTickList(bool forward) {
  FillTickList(first_tick_ + (forward ? 1 : -1));
}

void SingleStockPanel::OnTickListWheel(int param) {
  if (param == 0)
    FillTickList(first_tick_ + 1);
  else
    ScrollTickList(false);
}

void SingleStockPanel::LogHeaderRect() {
  DuiLib::CLabelUI* price = Label(L"level2_stockPrice");
  DuiLib::CPaintManagerUI* pm = paint_manager();
  if (!price || !pm || !pm->GetPaintWindow())
    return;
  DuiLib::CControlUI* box = Find(L"level2_headerArea");
  const RECT& r = (box ? box : price)->GetPos();
  if (r.right <= r.left)
    return;
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  ClientToScreen(pm->GetPaintWindow(), &tl);
  ClientToScreen(pm->GetPaintWindow(), &br);
  const std::wstring line =
      sysapi::FormatW(L"market[%d] code[%s] price[%s] screen rect[%d,%d,%d,%d]", m_nSetCode,
                      m_strCode.c_str(), price->GetText().GetData(), static_cast<int>(tl.x),
                      static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y));
  if (line == logged_header_)
    return;
  logged_header_ = line;
  fw::log::LogInfo(L"[SingleStockPanel] header %s.", line.c_str());
  // Where the industry button is, for the program's stages.
  if (DuiLib::CControlUI* industry = Find(L"level1_btn_swej_hycatefory");
      industry && industry->IsVisible() && industry->GetPos().right > industry->GetPos().left) {
    POINT il{industry->GetPos().left, industry->GetPos().top};
    POINT ir{industry->GetPos().right, industry->GetPos().bottom};
    ClientToScreen(pm->GetPaintWindow(), &il);
    ClientToScreen(pm->GetPaintWindow(), &ir);
    fw::log::LogInfo(L"[SingleStockPanel] industry button[%s] screen rect[%d,%d,%d,%d].",
                     industry->GetText().GetData(), static_cast<int>(il.x), static_cast<int>(il.y),
                     static_cast<int>(ir.x), static_cast<int>(ir.y));
  }
}
