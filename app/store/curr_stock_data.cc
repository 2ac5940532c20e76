/*
 * Folds one live quote item, or one stored money-flow item, into a security's current record, one
 * group of fields at a time. MergeQuoteFields chooses the groups from the request's kind and, for
 * kind 0, from its group selector, while MergeFullQuote applies a fixed set. Money flow in either
 * form is first narrowed to an MFlowSource, which points into the item instead of copying its
 * amounts. Price has to be merged before money flow, because the flow step compares its base price
 * with the last price already in the record. No state is kept between calls, so whatever a later
 * merge needs must be in the record.
 */
#include "app/store/curr_stock_data.h"

namespace data_center {

namespace {

bool HasValue(double v) {
  // Zero counts as a value here; only the marker means unknown, so callers handle a zero divisor
  // themselves.
  return v != kNoValueDouble;
}

// change, change percent and (full updates) amplitude against the previous
// close. An unknown previous close leaves them without a value.
void ComputeChange(StockHqRecord* r, bool with_amplitude) {
  if (!HasValue(r->preClosePrice) || !HasValue(r->lastPrice)) {
    r->change = kNoValueDouble;
    r->changePercent = kNoValueDouble;
    if (with_amplitude)
      r->amplitude = kNoValueDouble;
    return;
  }
  // With a previous close of 10 and a last price of 10.5 the change is 0.5 and the percentage 5. A
  // zero close still gives a change, but its percentage is set to 0 to avoid the division.
  r->change = r->lastPrice - r->preClosePrice;
  r->changePercent = r->preClosePrice == 0 ? 0 : r->change * 100 / r->preClosePrice;
  // A price-only update leaves the amplitude of the last full update in place.
  if (!with_amplitude)
    return;
  // A high of 10.6 and a low of 10.1 over a close of 10 give an amplitude of 5 percent.
  if (!HasValue(r->highPrice) || !HasValue(r->lowPrice))
    r->amplitude = kNoValueDouble;
  else
    r->amplitude =
        r->preClosePrice == 0 ? 0 : (r->highPrice - r->lowPrice) * 100 / r->preClosePrice;
}

void FillCommon(const MFlowSource& item, MFlowStatBlock* block) {
  block->date = MFlowBlockDate(item.time);
  block->market = item.market;
  block->code = MFlowStatBlock::CodeWithText(block->code, item.code);
}

// The change against the block's base price: none without a base or a
// price, 0 for a zero base.
double PeriodChange(double base, double last_price) {
  if (!HasValue(base) || !HasValue(last_price))
    return kNoValueDouble;  // no base or no price yet: nothing to compare
  // A base of 20 and a last price of 21 give 5.
  return base == 0 ? 0 : (last_price - base) * 100 / base;
}

// The block MergeQuoteMFlow updates: today's (|*is_today|) or the extended
// period block |*index|; false when the request selects none.
bool ChooseFlowBlock(const StockDataUpdateInfo& info, int* index, bool* is_today) {
  *is_today = false;
  // Stays -1 unless a period block is chosen. Today's block also hands back an index of -1, so the
  // caller must test |*is_today| before indexing the period blocks.
  int period = -1;
  if (info.kind == 2 || info.kind == 3) {
    *is_today = true;
  } else if (info.kind >= 4 && info.kind <= 7) {
    period = info.kind - 3;  // 4 → 64 (index 1) .. 7 → 288 (index 4)
  } else if (info.kind == 0) {
    // Selectors 16 apart, such as 64 and 80, lead to the same block.
    switch (info.groupSelector) {
      case 32:
      case 47:
      case 48:
        *is_today = true;
        break;
      case 64:
      case 80:
        period = 1;
        break;
      case 128:
      case 144:
        period = 2;
        break;
      case 256:
      case 272:
        period = 3;
        break;
      case 288:
      case 304:
        period = 4;
        break;
      default:
        // |*index| is left untouched on failure, so it may only be used after a true result.
        return false;
    }
  } else {
    return false;
  }
  *index = *is_today ? -1 : ExtendedBlockIndex(period);
  return true;
}

}  // namespace

int MFlowPeriodIndex(int32_t period_code) {
  switch (period_code) {
    case 32:
      return 0;
    case 64:
      return 1;
    case 128:
      return 2;
    case 256:
      return 3;
    case 288:
      return 4;
    default:
      return -1;
  }
}

// The result borrows the item's amounts, so it must not be used after |item| is gone.
MFlowSource MFlowSourceOf(const MoneyFlowRecord& item) {
  MFlowSource s;
  s.time = item.period;
  s.market = item.market;
  s.code = item.code;
  s.amounts = item.flowValues.data();
  s.net = item.flowValues[9];  // tag 13
  return s;
}

MFlowSource MFlowSourceOf(const StockQuoteData& item) {
  MFlowSource s;
  s.time = item.flowTime;
  // A live item has separate market and code members for its money-flow part; these are the ones
  // that go into the block.
  s.market = item.market2;
  s.code = item.code2;
  s.amounts = item.flowValues.data();
  s.net = item.flowValues[9];
  return s;
}

// 57599 seconds give 19700101. 57600 seconds plus the 28800 shift make one whole day and give
// 19700102.
int32_t MFlowBlockDate(int64_t seconds) {
  // Civil date of a day count (Howard Hinnant's algorithm), UTC.
  int64_t t = seconds + 28800;
  // Rounds down for times before 1970 too: t = -1 must be day -1, whereas plain division would cut
  // it to day 0.
  int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
  // Counts days from 1 March of year 0, so that a leap day is the last day of its counted year and
  // never shifts the months before it.
  days += 719468;
  // 400 Gregorian years are 146097 days, after which the calendar repeats.
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t doe = days - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March: 0 is March and 11 is February.
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the counted year but belong to the next civil one.
  if (m <= 2)
    ++y;
  return static_cast<int32_t>(y * 10000 + m * 100 + d);
}

void FillMFlowStatBlock(const MFlowSource& item, MFlowStatBlock* block) {
  FillCommon(item, block);
  block->SetFlow(MFlowStatBlock::Flow::kStandard, item.amounts, item.net);
}

void FillMFlowExStatBlock(const MFlowSource& item, MFlowStatBlock* block) {
  FillCommon(item, block);
  block->SetFlow(MFlowStatBlock::Flow::kExtended, item.amounts, item.net);
}

void FillMFlowPeriodBlock(const MFlowSource& item,
                          MFlowStatBlock::Flow flow,
                          int index,
                          MFlowPeriodBlocks* blocks) {
  blocks->Fill(index, flow, MFlowBlockDate(item.time), item.market, item.code, item.amounts,
               item.net);
}

void ApplyStoredMFlow(const MoneyFlowRecord& item, bool extended, StockHqRecord* record) {
  int i = MFlowPeriodIndex(item.period);
  // This check also protects the other blocks: with -1 the standard position would be 5 - 1 = 4,
  // which is the extended block of period 288.
  if (i < 0)
    return;
  // Both flows share one list of blocks. Period 128 has index 2, so its extended block is at 2 and
  // its standard block at 7.
  FillMFlowPeriodBlock(MFlowSourceOf(item),
                       extended ? MFlowStatBlock::Flow::kExtended : MFlowStatBlock::Flow::kStandard,
                       extended ? ExtendedBlockIndex(i) : StandardBlockIndex(i),
                       &record->periodBlocks);
}

void MergeQuotePrice(const StockQuoteData& item,
                     const StockDataUpdateInfo& info,
                     StockHqRecord* r) {
  double previous = r->lastPrice;
  // Measured against the price held before this item, so it must be computed before lastPrice is
  // overwritten. The first price of a record gives 0 instead of a jump from nothing.
  r->tickChange = (previous == 0 || previous == kNoValueDouble) ? 0 : item.lastPrice - previous;
  r->lastPrice = item.lastPrice;
  // The kinds listed here update only the last price, the previous close and the change; open,
  // high, low, volume and amount keep their held values.
  switch (info.kind) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
      // A zero means the item brought no previous close, and the held one stays. The full update
      // below stores the item's value as it comes.
      if (item.preClosePrice != 0)
        r->preClosePrice = item.preClosePrice;
      ComputeChange(r, false);
      return;
    default:
      break;
  }
  r->openPrice = item.openPrice;
  r->highPrice = item.highPrice;
  r->lowPrice = item.lowPrice;
  r->preClosePrice = item.preClosePrice;
  r->volume = item.volume;
  r->amount = item.amount;
  // Reads the record, not the item, so the close, high and low must be stored first.
  ComputeChange(r, true);
  // The two are replaced only as a pair; a zero in either keeps both held values.
  if (item.extPrice1 != 0 && item.extPrice2 != 0) {
    r->extPrices[0] = item.extPrice1;
    r->extPrices[1] = item.extPrice2;
  }
  // The previous settlement and the open interest come with the whole-market
  // records (kind 2) alone, which always carry them, a zero included. No push
  // writes those members of a security's record, so a push's 0 would wipe the
  // values held: it keeps them (or none, for a security no block lists).
  if (info.kind == 2) {
    // The order is crossed: auxPrice2 goes to slot 2 and auxPrice1 to slot 3.
    r->extPrices[2] = item.auxPrice2;
    r->extPrices[3] = item.auxPrice1;
  }
}

void MergeQuoteSummary(const StockQuoteData& item,
                       const StockDataUpdateInfo& info,
                       StockHqRecord* r) {
  // For answer type 100 a zero in extRatio1 or extVolume2 keeps the held value. The other members
  // are overwritten, zeros included.
  bool keep_zero = info.answerType == 100;
  r->extValues[0] = item.extValue1;
  double s2 = item.extRatio1;
  if (!(keep_zero && s2 == 0))
    r->extValues[1] = s2;
  r->extValues[2] = static_cast<double>(item.extVolume1);
  double s4 = static_cast<double>(item.extVolume2);
  if (!(keep_zero && s4 == 0))
    r->extValues[3] = s4;
  r->extCount = item.riseCount2;
  // Uses the slots as they now stand, not the item. With 300 held in slot 3, a type 100 item with
  // extVolume1 500 and extVolume2 0 gives 200, not 500.
  r->extDiff = r->extValues[2] - r->extValues[3];
}

void MergeQuoteBook(const StockQuoteData& item, const StockDataUpdateInfo& info, StockHqRecord* r) {
  r->extCounts = item.bookCounts;
  if (item.bidPrices.empty() && item.bidVolumes.empty() && item.askPrices.empty() &&
      item.askVolumes.empty()) {
    r->book.Reset();  // no levels: the empty lists, without holding them
  } else {
    // The four lists are replaced together, so a side missing from the item ends up empty instead
    // of keeping old levels.
    QuoteBookLevels& book = r->book.Edit();
    book.bidPrices = item.bidPrices;
    book.bidVolumes = item.bidVolumes;
    book.askPrices = item.askPrices;
    book.askVolumes = item.askVolumes;
  }
  r->avgPrice = item.avgPrice;
  r->extPrices2[2] = item.extPercent;
  r->minuteOfDay = item.minuteOfDay;
  r->tradeDate = item.tradeDate;
  r->tradeTime = item.tradeTime;
  r->tradeStatus = item.tradeStatus;
  // Zero leaves the held value here and for extRatio2 below.
  if (item.extValue2 != 0)
    r->extPrices2[0] = item.extValue2;
  if (item.extRatio2 != 0)
    r->extPrices2[1] = item.extRatio2;
  // Summed over the levels of this item as integers, and converted to double only for the results.
  int64_t bid_sum = 0;
  int64_t ask_sum = 0;
  for (int64_t v : item.bidVolumes)
    bid_sum += v;
  for (int64_t v : item.askVolumes)
    ask_sum += v;
  int64_t imbalance = bid_sum - ask_sum;
  r->bidAskDiff = static_cast<double>(imbalance);
  int64_t total = bid_sum + ask_sum;
  // Bids of 600 against asks of 400 give a difference of 200 and a ratio of 20. With no volume on
  // either side the ratio is 0, not a division by zero.
  r->bidAskRatio =
      total == 0 ? 0 : static_cast<double>(imbalance) * 100 / static_cast<double>(total);
  // Tests the item's own last price, not the record's: an item without a price gets status 80
  // whatever its status byte says.
  r->statusCode = item.lastPrice != 0 ? static_cast<int16_t>(item.statusByte) : int16_t{80};
}

void MergeQuoteExtra(const StockQuoteData& item,
                     const StockDataUpdateInfo& info,
                     StockHqRecord* r) {
  r->stat.statShort = item.statShort;
  r->stat.statText1 = item.statText;
  // The rise speed comes with the whole-market records (kind 2) alone, which
  // always carry it, a zero included. A security's own pushes have no such
  // member: their record's speed is only ever its initial 0, so a push keeps
  // the speed held (or none, for a security no whole-market block lists).
  if (info.kind == 2)
    r->stat.statValues[0] = item.auxPrice3;
  // A security's own pushes (answer type 100, as the whole-market blocks)
  // carry no price-book ratio: a zero in a push keeps the ratio held (no
  // share trades at a price-book ratio of zero).
  if (!(info.answerType == 100 && item.ratioValues[7] == 0))
    r->stat.statValues[1] = item.ratioValues[7];
  r->stat.totalCount = item.totalCount;
  r->stat.flatCount = item.flatCount;
  r->stat.kind3Value = item.kind3Value;
  r->stat.riseCount = item.riseCount;
  r->stat.fallCount = item.fallCount;
  // The same two item members feed extPrices in MergeQuotePrice, which skips zeros; here they are
  // stored as they come.
  r->stat.boundValues[0] = item.extPrice1;
  r->stat.boundValues[1] = item.extPrice2;
  // ratioValues is shared out by slot: 0 to 2 go here, 3 and 4 to MergeQuoteCounters, 5 and 6 to
  // MergeQuoteTail, and 7 is handled above.
  if (info.kind == 2) {
    r->stat.statCount = item.statCount;
    for (int i = 0; i < 3; ++i)
      r->stat.statValues3[i] = item.ratioValues[i];
  }
}

void MergeQuoteMFlow(const StockQuoteData& item,
                     const StockDataUpdateInfo& info,
                     StockHqRecord* r) {
  int index = -1;
  bool is_today = false;
  // A request that selects no block leaves the record unchanged.
  if (!ChooseFlowBlock(info, &index, &is_today))
    return;
  const MFlowSource source = MFlowSourceOf(item);
  if (is_today) {
    // This is a working copy: nothing written to |today| reaches the record until SetTodayBlock.
    // The extra value is set on the record directly.
    MFlowStatBlock today = r->TodayBlock();
    FillMFlowExStatBlock(source, &today);
    r->set_todayExtra(item.flowValues[10]);
    // Type 100 items keep the base price held, so the change below is still worked out against the
    // earlier base. Other answers replace it, a zero included.
    if (info.answerType != 100)
      today.values[MFlowStatBlock::kBasePrice] = item.flowValues[8];
    // Must follow the base price update. A base of 8 and a last price of 10 give 25.
    today.values[MFlowStatBlock::kPeriodChange] =
        PeriodChange(today.values[MFlowStatBlock::kBasePrice], r->lastPrice);
    r->SetTodayBlock(today);
    return;
  }
  MFlowPeriodBlocks& blocks = r->periodBlocks;
  FillMFlowPeriodBlock(source, MFlowStatBlock::Flow::kExtended, index, &blocks);
  if (info.answerType != 100)
    blocks.SetValue(index, MFlowStatBlock::kBasePrice, item.flowValues[8]);
  // Period blocks are edited in place, so the base is read back from the block after the possible
  // update above.
  blocks.SetValue(index, MFlowStatBlock::kPeriodChange,
                  PeriodChange(blocks.value(index, MFlowStatBlock::kBasePrice), r->lastPrice));
}

// Takes no request info because no kind or answer type changes its rules: zeros overwrite held
// values.
void MergeQuoteCounters(const StockQuoteData& item, StockHqRecord* r) {
  r->periodValues[0] = item.ratioValues[3];
  r->periodValues[1] = item.ratioValues[4];
  r->periodCount = item.periodCount;
  r->periodExtra = item.periodExtra;
  r->periodBase = item.periodBase;
}

void MergeQuoteTail(const StockQuoteData& item, StockHqRecord* r) {
  r->tailValues[0] = item.ratioValues[5];
  r->tailValues[1] = item.ratioValues[6];
  // The six tail values fill slots 2 to 7, after the two ratios.
  for (int i = 0; i < 6; ++i)
    r->tailValues[2 + i] = item.tailValues[i];
  r->tailCount = item.tailCount;
}

// Leaves money flow and the tail values alone. These five groups write separate members and none
// reads another's result, so their order does not affect the record; |info| still steers the rules
// inside them.
void MergeFullQuote(const StockQuoteData& item, const StockDataUpdateInfo& info, StockHqRecord* r) {
  MergeQuotePrice(item, info, r);
  MergeQuoteBook(item, info, r);
  MergeQuoteCounters(item, r);
  MergeQuoteExtra(item, info, r);
  MergeQuoteSummary(item, info, r);
}

bool MergeQuoteFields(const StockQuoteData& item,
                      const StockDataUpdateInfo& info,
                      StockHqRecord* r) {
  switch (info.kind) {
    case 0:
      // The selector is matched as a whole number, not bit by bit, so a combination needs its own
      // case to have an effect.
      switch (info.groupSelector) {
        case 0:
          MergeQuotePrice(item, info, r);
          MergeQuoteSummary(item, info, r);
          MergeQuoteBook(item, info, r);
          MergeQuoteCounters(item, r);
          MergeQuoteExtra(item, info, r);
          return true;
        case 15:
          MergeQuotePrice(item, info, r);
          MergeQuoteSummary(item, info, r);
          MergeQuoteBook(item, info, r);
          MergeQuoteExtra(item, info, r);
          MergeQuoteCounters(item, r);
          return true;
        case 1:
          MergeQuotePrice(item, info, r);
          MergeQuoteSummary(item, info, r);
          return true;
        case 2:
          MergeQuoteBook(item, info, r);
          return true;
        case 4:
          MergeQuoteExtra(item, info, r);
          return true;
        case 8:
          MergeQuoteCounters(item, r);
          return true;
        case 32:
        case 48:
        case 64:
        case 80:
        case 128:
        case 144:
        case 256:
        case 272:
        case 288:
        case 304:
          // No price is merged on this path, so the period change is computed from the last price
          // already held.
          MergeQuoteMFlow(item, info, r);
          return true;
        default:
          return true;  // a mask of no group changes nothing
      }
    case 1:
      MergeQuotePrice(item, info, r);
      return true;
    // The one kind that also writes the tail. Price runs ahead of money flow so that the period
    // change uses this item's last price.
    case 2:
      MergeQuotePrice(item, info, r);
      MergeQuoteBook(item, info, r);
      MergeQuoteCounters(item, r);
      MergeQuoteExtra(item, info, r);
      MergeQuoteSummary(item, info, r);
      MergeQuoteMFlow(item, info, r);
      MergeQuoteTail(item, r);
      return true;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      // The same order rule applies here: the flow step reads the price stored by this line.
      MergeQuotePrice(item, info, r);
      MergeQuoteMFlow(item, info, r);
      return true;
    default:
      // The record has not been touched at this point. A known kind returns true even when its
      // selector changed nothing.
      return false;
  }
}

}  // namespace data_center
