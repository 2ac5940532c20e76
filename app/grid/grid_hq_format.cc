// GridModelHQBase's standard columns: the cell of each column id and its
// sort key, from the security's quote, finance and code records.
#include <cmath>
#include <cstdint>
#include <utility>

#include "app/grid/grid_model_hq_base.h"
#include "app/grid/grid_services.h"
#include "app/grid/hq_quote_fields.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"

using data_center::CWRecord;
using data_center::FinanceRecord;
using data_center::KeySearchStockInfo;
using data_center::StockHqRecord;

namespace {

// Three sentinels, one per numeric type, mark a figure the quote does not carry. FormatCell turns
// them into "---", and SortKeyOf turns them into a key without a value, so they must be tested
// before any arithmetic or sign comparison.
constexpr double kNoValue = data_center::kNoValueDouble;
constexpr int32_t kNoCount = data_center::kNoValueInt;
constexpr int64_t kNoCount64 = data_center::kNoValueInt64;
constexpr wchar_t kDash[] = L"---";

// The comparison is exact: a value merely near the sentinel still counts as a figure.
bool IsNo(double v) {
  return v == kNoValue;
}

std::wstring Wide(const std::string& gbk) {
  return miscutil::AnsiToWide(gbk.c_str());
}

// Three separate reasons for a missing figure. Columns test different combinations of them, so one
// flag cannot stand in for another.
struct Facts {
  bool suspended = false;
  bool not_traded = false;
  bool no_last = false;  // last price < 1e-5
};

Facts FactsOf(const StockHqRecord& q) {
  Facts f;
  const int status = hq_fields::TradingStatus(q);
  f.suspended = status == 9;
  // Both parts are needed: a row with volume 0 but an open price of 10.00 counts as traded, and
  // its volume column shows the 0.
  f.not_traded = q.volume == 0 && miscutil::IsZero(q.openPrice);
  // Zero and negative prices count as no price too, not just tiny ones.
  f.no_last = q.lastPrice < 1e-5;
  return f;
}

// Strict comparisons on both sides, so equal values, and a NaN on either side, get |equal|.
COLORREF Sign(double x, double y, COLORREF equal) {
  return x > y ? GridModelHQBase::kUp : x < y ? GridModelHQBase::kDown : equal;
}

std::wstring Percent(double v) {
  return miscutil::FormatFixed2(v) + L"%";
}

std::wstring Stripped(std::wstring text) {
  miscutil::StripNegativeZeroSign(&text);
  return text;
}

// True when |text| is a number whose digits are all 0: the value rounds to
// zero at the shown decimals. A NaN or empty text is none.
bool ShowsZero(const std::wstring& text) {
  bool zero = false;
  for (wchar_t c : text) {
    // One non-zero digit settles it: "-0.05%" ends here at the 5, while "-0.00%" runs through and
    // counts as zero. "---" has no digit at all and so is not zero either.
    if (c >= L'1' && c <= L'9')
      return false;
    zero = zero || c == L'0';
  }
  return zero;
}

// A signed figure's text and colour: a value that shows as zero reads
// without a sign and in the neutral colour |equal|, whatever its sign.
std::pair<std::wstring, COLORREF> Signed(std::wstring text, COLORREF color, COLORREF equal) {
  // The test is on the text, after rounding: a change of -0.004 percent formats with only zero
  // digits, so it gets |equal| although Sign had picked kDown for the raw value.
  if (ShowsZero(text))
    return {Stripped(std::move(text)), equal};
  return {std::move(text), color};
}

std::wstring Price(double v, const KeySearchStockInfo& info) {
  std::wstring out;
  miscutil::FormatNumber(&out, info.decimals, v);
  return out;
}

}  // namespace

// Each case first rules out the rows that have no figure, then formats and colours the rest. |fin|
// matters only to columns 21, 23, 25 and 40, and |info| only where a price is printed with the
// security's own decimals. SortKeyOf switches over the same ids, so a column added or changed here
// usually needs its counterpart there.
GridCellData GridModelHQBase::FormatCell(const QuoteRow& row,
                                         const StockHqRecord& q,
                                         const CWRecord& fin,
                                         const KeySearchStockInfo& info,
                                         int id) {
  GridCellData cell;
  // The bounds check protects the table lookup. An id outside the table keeps the cell's default
  // format and ends in the default case.
  if (id >= 0 && id < kGridColumnCount)
    cell.format = GridColumnTable[id].format;
  const Facts f = FactsOf(q);
  // Both helpers write into |cell| and return a copy of it. The format set above, and a back
  // colour if there is one, stay untouched.
  auto dash = [&](COLORREF color) {
    static const SharedWString kSharedDash = kDash;  // Made once, shared by every "---".
    cell.text = kSharedDash;
    cell.textColor = color;
    return cell;
  };
  auto set = [&](std::wstring text, COLORREF color) {
    cell.text = std::move(text);
    cell.textColor = color;
    return cell;
  };
  auto set_signed = [&](std::wstring text, COLORREF color, COLORREF equal) {
    auto [shown, shown_color] = Signed(std::move(text), color, equal);
    return set(std::move(shown), shown_color);
  };
  // Columns whose first test is "last < 1e-5": "---" is pale there.
  auto live_value = [&](double v, bool zero_is_none, auto&& text, COLORREF color) {
    // |text| is a formatter, called only once the value is known to exist. |zero_is_none|
    // separates columns where 0 means no data, such as net buying, from change rates, where 0 is a
    // real result.
    if (f.no_last || IsNo(v) || (zero_is_none && miscutil::IsZero(v)))
      return dash(kPale);
    return set_signed(text(v), color, kPale);
  };
  switch (id) {
    case 0:
    case 1: {
      const std::wstring code = Wide(row.code);
      // Code and name share this lookup, so both cells of a row change colour together when the
      // security enters or leaves the list.
      const bool in_watchlist = grid::GridShellServices().IsInZxg(row.market, code, -1) != 0;
      return set(id == 0 ? code : Wide(row.name), in_watchlist ? kCyan : kYellow);
    }
    case 2:
      if (f.not_traded || IsNo(q.changePercent) || f.suspended)
        return dash(kGrey);
      return set_signed(Percent(q.changePercent), Sign(q.change, 0, kGrey), kGrey);
    case 3:
      // Not traded (a suspended stock usually is not) or no price: "---";
      // only then does a suspended row show its previous close.
      if (f.not_traded || IsNo(q.lastPrice))
        return dash(kGrey);
      // Tested after the not-traded check, so a suspended row gets here only with a volume or an
      // open price. It shows the previous close in grey, since there is no current move to colour.
      if (f.suspended) {
        if (IsNo(q.preClosePrice))
          return dash(kGrey);
        return set(Price(q.preClosePrice, info), kGrey);
      }
      set(Price(q.lastPrice, info), Sign(q.change, 0, kLight));
      // The result of set() above is dropped on purpose: the price is already in |cell|, and the
      // tint has to be added to that same cell before it is returned. Values between -1e-5 and
      // 1e-5 leave the background alone.
      if (!IsNo(hq_fields::FlashValue(q))) {
        if (hq_fields::FlashValue(q) > 1e-5)
          cell.backColor = kTintRose;
        else if (hq_fields::FlashValue(q) < -1e-5)
          cell.backColor = kTintFell;
      }
      return cell;
    case 4:
      if (f.not_traded || IsNo(q.change) || f.suspended)
        return dash(kGrey);
      return set_signed(Price(q.change, info), Sign(q.change, 0, kGrey), kGrey);
    case 5:
      if (f.not_traded || q.volume == kNoCount64 || f.suspended)
        return dash(kGrey);
      return set(miscutil::FormatVolumeText(q.volume) + L"手", q.volume != 0 ? kCyan : kGrey);
    case 6: {
      if (f.not_traded || IsNo(q.amount) || f.suspended)
        return dash(kGrey);
      // The colour follows the formatted text, not the amount, so whatever formats to exactly "0"
      // is grey.
      std::wstring text = miscutil::FormatAmountText(q.amount);
      const COLORREF color = text == L"0" ? kGrey : kLime;
      return set(std::move(text), color);
    }
    case 7:
      return live_value(hq_fields::MainNetBuy(q), true, miscutil::FormatAmountText,
                        Sign(hq_fields::MainNetBuy(q), 0, kPale));
    case 12: {
      const double ratio = hq_fields::MainNetRatio(q);
      const double net = hq_fields::MainNetBuy(q);
      // The ratio depends on the net amount as well: with a zero net amount it shows "---" even if
      // a ratio is present. A zero ratio beside a real amount is shown, in kPale.
      if (f.no_last || IsNo(ratio) || IsNo(net) || miscutil::IsZero(net))
        return dash(kPale);
      return set_signed(Percent(ratio), Sign(ratio, 0, kPale), kPale);
    }
    case 16:
    case 17:
    case 18:
    case 19: {
      const double v = id == 16   ? hq_fields::TurnoverRate(q)
                       : id == 17 ? hq_fields::VolumeRatio(q)
                       : id == 18 ? q.amplitude
                                  : hq_fields::RiseSpeed(q);
      // The four columns share their tests; only the volume ratio keeps its own colour for the
      // "---".
      if (f.not_traded || IsNo(v) || f.suspended)
        return dash(id == 17 ? kCyan : kGrey);
      if (id == 16)
        return set(Percent(v), kLight);
      if (id == 17)
        return set(miscutil::FormatFixed2(v), kCyan);
      std::wstring text = Percent(v);
      if (id == 18) {
        // Compared as text, so an amplitude of 0.004 also reads "0.00%" in grey.
        const COLORREF color = text == L"0.00%" ? kGrey : kCyan;
        return set(std::move(text), color);
      }
      return set_signed(std::move(text), Sign(v, 0, kGrey), kGrey);
    }
    case 20: {
      const double pe = hq_fields::PeRatio(q);
      if (f.not_traded || IsNo(pe))
        return dash(kGrey);
      // The sign is tested before zero, so a tiny negative ratio still reads as a loss. Suspension
      // does not blank this column.
      if (pe < 0)
        return set(L"亏损", kLight);
      if (miscutil::IsZero(pe))
        return set(kDash, kLight);
      return set(miscutil::FormatFixed2(pe), kLight);
    }
    case 21:
    case 23: {
      // Share capital comes from the finance record, not from trading, so it is shown for rows
      // that have not traded or are suspended.
      const double shares =
          fin.values[id == 21 ? FinanceRecord::kFloatShares : FinanceRecord::kTotalShares];
      if (shares == 0 || miscutil::IsZero(shares))
        return dash(kGrey);
      return set(miscutil::FormatAmountText(shares), kLight);
    }
    case 22:
    case 24: {
      const double value =
          id == 22 ? hq_fields::CirculatingMarketValue(q) : hq_fields::TotalMarketValue(q);
      if (f.not_traded || IsNo(value) || miscutil::IsZero(value))
        return dash(kGrey);
      return set(miscutil::FormatAmountText(value), kLight);
    }
    case 25:
      // The stored text is shown as it is, without reformatting; sorting uses the numeric field of
      // the same record.
      if (f.not_traded || fin.epsText.empty())
        return dash(kGrey);
      return set(Wide(fin.epsText), kLight);
    case 26: {
      const double pb = hq_fields::PbRatio(q);
      if (f.not_traded || IsNo(pb) || std::fabs(pb) < 1e-6)
        return dash(kGrey);
      return set(Price(pb, info), kLight);
    }
    case 28:
      // A suspended row gets "---" here even when column 3 shows its previous close.
      if (f.no_last || IsNo(q.preClosePrice) || f.suspended)
        return dash(kPale);
      return set(Price(q.preClosePrice, info), kSilver);
    case 29:
    case 30:
    case 31: {
      const double v = id == 29 ? q.openPrice : id == 30 ? q.highPrice : q.lowPrice;
      if (f.no_last || IsNo(v) || f.suspended)
        return dash(kPale);
      // All three prices are coloured against the previous close. With a close of 10.00, a high of
      // 10.20 is kUp, a low of 9.90 is kDown and an open of 10.00 is kPale.
      return set(Price(v, info), Sign(v, q.preClosePrice, kPale));
    }
    case 32:
    case 33:
    case 36: {
      const double v = id == 32   ? hq_fields::OpenInterest(q)
                       : id == 33 ? hq_fields::OpenInterestChange(q)
                                  : hq_fields::PreSettlement(q);
      if (f.no_last || IsNo(v) || f.suspended)
        return dash(kPale);
      if (id == 36)
        return set(Price(v, info), kSilver);
      // The cast cuts towards zero, and the colour is taken from the cut value: a change of -0.7
      // becomes 0 and reads "0" in kPale, not in kDown. The sentinel has been ruled out above, so
      // it never reaches the cast.
      const int64_t whole = static_cast<int64_t>(v);
      const std::wstring text = std::to_wstring(whole);
      return set(text, id == 32 ? kOlive : Sign(static_cast<double>(whole), 0, kPale));
    }
    case 37:
    case 38: {
      const std::vector<double>& list = id == 37 ? q.book->bidPrices : q.book->askPrices;
      // The emptiness test must come before list[0]; a book side without entries shows "---".
      if (f.no_last || f.suspended || list.empty())
        return dash(kPale);
      return set(Price(list[0], info), Sign(list[0], q.preClosePrice, kPale));
    }
    case 40:
      if (fin.industry.empty())
        return dash(kGrey);
      return set(Wide(fin.industry), kSilver);
    case 41:
    case 43:
    case 44:
    case 45:
    case 55: {
      const int n = id == 41   ? hq_fields::LimitUpMembers(q)
                    : id == 43 ? hq_fields::RisingMembers(q)
                    : id == 44 ? hq_fields::FallingMembers(q)
                    : id == 45 ? hq_fields::UnchangedMembers(q)
                               : hq_fields::ConsecutiveRisingDays(q);
      if (f.no_last || n == kNoCount)
        return dash(kPale);
      // The colour belongs to the column, not to the number: a rising count of 0 is still kUp.
      const COLORREF color = id == 43 ? kUp : id == 44 ? kDown : id == 45 ? kPale : kSilver;
      return set(std::to_wstring(n), color);
    }
    case 42:
      if (f.no_last || hq_fields::LeadingMember(q).empty())
        return dash(kPale);
      return set(Wide(hq_fields::LeadingMember(q)), kOlive);
    case 46:
    case 48:
    case 50:
    case 52: {
      // Amount and ratio columns alternate, so halving the distance gives the index: 46, 48, 50
      // and 52 become 0, 1, 2 and 3. The ratio case below does the same from 47.
      const double v = hq_fields::OrderNetBuy(q, (id - 46) / 2);
      return live_value(v, true, miscutil::FormatAmountText, Sign(v, 0, kPale));
    }
    case 47:
    case 49:
    case 51:
    case 53: {
      const double v = hq_fields::OrderNetRatio(q, (id - 47) / 2);
      return live_value(v, true, Percent, Sign(v, 0, kPale));
    }
    case 54: {
      const double v = hq_fields::ChangeRate(q);
      // The colour compares the last price with the base of the rate instead of taking the sign of
      // the rate.
      return live_value(v, false, Percent, Sign(q.lastPrice, hq_fields::ChangeRateBase(q), kPale));
    }
    case 56:
    case 57:
    case 58: {
      // Columns 56, 57 and 58 cover 3, 5 and 10 days; SortKeyOf must use the same mapping.
      const double v = hq_fields::DaysChange(q, id == 56 ? 3 : id == 57 ? 5 : 10);
      return live_value(v, false, Percent, Sign(v, 0, kPale));
    }
    default:
      return cell;  // 34, 35, 39 and the ids of subclasses: empty, colour 0.
  }
}

namespace {

// Declared ahead because GetSortValue calls it. Unnamed namespaces within one source file are the
// same namespace, so this matches the definition further down.
GridSortKey SortKeyOf(const QuoteRow& r, int id, const StockHqRecord& q, const CWRecord& fin);

}  // namespace

// |row| must be a valid index into |rows|; it is not checked. A column that starts to read the
// finance record or the N-day changes must be added to the two flags below, or its key is built
// from an empty or unfilled record.
GridSortKey GridModelHQBase::GetSortValue(int row, int id) {
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  // Only the share-capital, earnings and industry columns read the finance
  // record, and the N-day columns the changes the store fills into a copy;
  // the other columns read the quote in place, without copying it.
  const bool finance = id == 21 || id == 23 || id == 25 || id == 40;
  const bool n_days = id >= 56 && id <= 58;
  if (finance || n_days) {
    StockHqRecord q;
    CWRecord fin;
    ReadRecords(r, &q, finance ? &fin : nullptr, nullptr);
    return SortKeyOf(r, id, q, fin);
  }
  static const CWRecord kNoFinance;
  GridSortKey key;
  // The key is built inside the visitor, while the quote is at hand, and no reference to the quote
  // is kept afterwards.
  if (!VisitQuote(r, [&](const StockHqRecord& q) { key = SortKeyOf(r, id, q, kNoFinance); })) {
    static const StockHqRecord kNoQuote;
    // A row without a quote still goes through SortKeyOf, because the code and name keys come from
    // |r| alone.
    key = SortKeyOf(r, id, kNoQuote, kNoFinance);
  }
  return key;
}

namespace {

// The switch fills in one kind of key, and the tail decides whether it holds a value by comparing
// it with that kind's sentinel. Keys carry raw figures, not shown text: amplitudes of 1.231 and
// 1.234 both read "1.23%" but still sort apart.
GridSortKey SortKeyOf(const QuoteRow& r, int id, const StockHqRecord& q, const CWRecord& fin) {
  GridSortKey key;
  const Facts f = FactsOf(q);
  auto num = [&](double v) {
    key.kind = GridSortKey::kDouble;
    key.doubleValue = v;
  };
  auto count = [&](int v) {
    key.kind = GridSortKey::kInt;
    key.intValue = v;
  };
  auto text = [&](std::string t) {
    key.kind = GridSortKey::kText;
    key.text = std::move(t);
  };
  switch (id) {
    case 0:
      text(r.code);
      return key;  // Always valued.
    case 1:
      text(r.name);
      return key;
    case 2:
      num(q.changePercent);
      break;
    case 3:
      // Replacing the price by the sentinel lets the common test at the end mark the key as empty;
      // other cases here use the same device.
      num(f.not_traded ? kNoValue : q.lastPrice);
      break;
    case 4:
      num(q.change);
      break;
    case 5:
      key.kind = GridSortKey::kInt64;
      key.int64Value = f.not_traded || f.suspended ? kNoCount64 : q.volume;
      break;
    case 6:
      num(q.amount);
      break;
    case 7:
      num(hq_fields::MainNetBuy(q));
      break;
    case 12:
      num(hq_fields::MainNetRatio(q));
      break;
    case 16:
      num(hq_fields::TurnoverRate(q));
      break;
    case 17:
      num(hq_fields::VolumeRatio(q));
      break;
    case 18:
      num(q.amplitude);
      break;
    case 19:
      num(hq_fields::RiseSpeed(q));
      break;
    case 20:
      // Negative ratios share one text in the cell, but the key keeps the number, so -5 and -50
      // sort apart.
      num(f.not_traded ? kNoValue : hq_fields::PeRatio(q));
      break;
    case 21:
    case 23: {
      const double shares =
          fin.values[id == 21 ? FinanceRecord::kFloatShares : FinanceRecord::kTotalShares];
      num(shares == 0 ? kNoValue : shares);
      break;
    }
    case 22:
    case 24: {
      const double v =
          id == 22 ? hq_fields::CirculatingMarketValue(q) : hq_fields::TotalMarketValue(q);
      num(miscutil::IsZero(v) ? kNoValue : v);
      break;
    }
    case 25:
      // Needs the text as well as the number: a record with an empty text shows "---", so it must
      // not sort by its numeric field.
      num(!f.not_traded && !fin.epsText.empty() ? fin.values[FinanceRecord::kEps] : kNoValue);
      break;
    case 26: {
      const double pb = hq_fields::PbRatio(q);
      num(f.not_traded || std::fabs(pb) < 1e-6 ? kNoValue : pb);
      break;
    }
    case 28:
      num(q.preClosePrice);
      break;
    case 29:
      num(q.openPrice);
      break;
    case 30:
      num(q.highPrice);
      break;
    case 31:
      num(q.lowPrice);
      break;
    case 32:
      num(hq_fields::OpenInterest(q));
      break;
    case 33:
      num(hq_fields::OpenInterestChange(q));
      break;
    case 36:
      num(hq_fields::PreSettlement(q));
      break;
    case 37:
      num(q.book->bidPrices.empty() ? kNoValue : q.book->bidPrices[0]);
      break;
    case 38:
      num(q.book->askPrices.empty() ? kNoValue : q.book->askPrices[0]);
      break;
    case 40:
      text(fin.industry);
      break;
    case 41:
      count(hq_fields::LimitUpMembers(q));
      break;
    case 42:
      text(hq_fields::LeadingMember(q));
      break;
    case 43:
      count(hq_fields::RisingMembers(q));
      break;
    case 44:
      count(hq_fields::FallingMembers(q));
      break;
    case 45:
      count(hq_fields::UnchangedMembers(q));
      break;
    case 46:
    case 48:
    case 50:
    case 52:
      num(hq_fields::OrderNetBuy(q, (id - 46) / 2));
      break;
    case 47:
    case 49:
    case 51:
    case 53:
      num(hq_fields::OrderNetRatio(q, (id - 47) / 2));
      break;
    case 54:
      num(hq_fields::ChangeRate(q));
      break;
    case 55:
      count(hq_fields::ConsecutiveRisingDays(q));
      break;
    case 56:
    case 57:
    case 58:
      num(hq_fields::DaysChange(q, id == 56 ? 3 : id == 57 ? 5 : 10));
      break;
    case 34:
    case 35:
      // An empty text ends up without a value in the test below.
      text(std::string());
      break;
    case 39:
      // The key is one constant for all rows, so only the suspension test below can tell them
      // apart.
      num(0);
      break;
    default:
      // Returns at once because no kind was chosen, and the test by kind below would have nothing
      // to go on.
      key.hasValue = false;
      return key;
  }
  // Overrides whatever figure the switch stored. Code and name have returned earlier, so a
  // suspended row still sorts by those two.
  if (f.suspended) {
    key.hasValue = false;
    return key;
  }
  switch (key.kind) {
    case GridSortKey::kText:
      key.hasValue = !key.text.empty();
      break;
    case GridSortKey::kDouble:
      key.hasValue = key.doubleValue != kNoValue;
      break;
    case GridSortKey::kInt:
      key.hasValue = key.intValue != kNoCount;
      break;
    // Takes the remaining kind, kInt64, which only the volume column sets.
    default:
      key.hasValue = key.int64Value != kNoCount64;
      break;
  }
  return key;
}

}  // namespace
