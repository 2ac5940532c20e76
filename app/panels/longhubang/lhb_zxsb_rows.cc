/*
 * Turns a stock's list record, quote snapshot and code-list entry into the texts, colours and sort
 * values of one row. FillRow writes the quote cells on every call and the record's cells only on a
 * full fill, so a quote refresh leaves the rest as it was. RowGoesFirst compares the stored sort
 * values by column id and not the cell texts, so a cell and its value have to change together.
 * RenumberRows is for afterwards, when sorting or hiding has broken the running numbers.
 */
#include "app/panels/longhubang/lhb_zxsb_rows.h"

#include <cmath>
#include <cwchar>

#include "app/grid/hq_quote_fields.h"
#include "app/panels/longhubang/lhb_stock_facts.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/label_ui.h"
#include "platform/gfx/gdiplus.h"
#include "platform/sysapi/encoding.h"

namespace lhb {
namespace {

constexpr double kNoValue = data_wapi_signal::kLhbNoValue;
constexpr DWORD kRed = 0xFFEA2827;
constexpr DWORD kGreen = 0xFF31ED24;
constexpr DWORD kGrey = 0xFF999999;
constexpr DWORD kWhite = 0xFFE6E6E6;
// Colours set with an alpha byte of 0.
constexpr DWORD kGreyClear = 0x00999999;
constexpr DWORD kCyanClear = 0x0036F6F4;
constexpr DWORD kPaleClear = 0x00C4BFBC;

SortValue Sv(float v) {
  return SortValue::Float(v);
}
SortValue Sv(int v) {
  return SortValue::Int(v);
}
SortValue Sv(const std::wstring& v) {
  return SortValue::Text(v);
}

// Null when the row is no container or its layout lacks the named cell. SetText, SetColor and
// Write accept that null, so a layout may leave cells out.
DuiLib::CControlUI* Cell(DuiLib::CControlUI* row, const wchar_t* name) {
  auto* c = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  return c ? c->FindSubControl(name) : nullptr;
}

void SetText(DuiLib::CControlUI* cell, const std::wstring& text) {
  if (cell)
    cell->SetText(text.c_str());
}

void SetColor(DuiLib::CControlUI* cell, DWORD color) {
  if (!cell)
    return;
  if (auto* label = static_cast<DuiLib::CLabelUI*>(cell->GetInterface(L"Label")))
    label->SetTextColor(color);
}

void Write(DuiLib::CControlUI* row, const wchar_t* name, const std::wstring& text, DWORD color) {
  DuiLib::CControlUI* cell = Cell(row, name);
  SetText(cell, text);
  SetColor(cell, color);
}

DWORD BySign(double v, DWORD zero) {
  return v > 0 ? kRed : v < 0 ? kGreen : zero;
}

std::wstring Fixed(double v, int decimals) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.*f", decimals, v);
  return buf;
}

std::wstring Amount(double v) {
  return miscutil::FormatAmountText(v);
}

// Width in pixels of the text at 16 px. The typographic format leaves out the side margins GDI+
// adds by default, which would make the result too wide. The statics are built at the first
// non-empty text, so GDI+ has to be started by then.
float MeasureYahei16(const std::wstring& text) {
  if (text.empty())
    return 0;
  // One measuring surface and font for the UI thread's rows.
  static Gdiplus::Bitmap bitmap(1, 1);
  static Gdiplus::Graphics g(&bitmap);
  static Gdiplus::Font font(L"微软雅黑", 16, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::RectF box;
  g.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::PointF(0, 0),
                  Gdiplus::StringFormat::GenericTypographic(), &box);
  return box.Width;
}

void FillQuoteCells(DuiLib::CControlUI* row,
                    int16_t market,
                    const std::string& code,
                    const FillContext& context,
                    RowSortValues* values) {
  data_center::StockHqRecord q;
  lhb::StockFacts().GetQuote(market, code, &q);
  data_center::KeySearchStockInfo info;
  lhb::StockFacts().GetCodeInfo(market, code, &info);
  const bool not_trading = hq_fields::TradingStatus(q) == 9;
  const bool no_price = q.lastPrice == kNoValue || q.lastPrice < 0.00001;
  // A missing change counts as 0 and so gets the neutral colour; the missing-value number itself
  // would be coloured by its sign.
  const double change = q.change == kNoValue ? 0 : q.change;

  if (no_price || q.changePercent == kNoValue || not_trading) {
    Write(row, L"rate", L"---", kGrey);
    values->Set(2, Sv(0.0f));
  } else {
    Write(row, L"rate", PercentText(q.changePercent), BySign(change, kGrey));
    values->Set(2, Sv(static_cast<float>(q.changePercent)));
  }

  DuiLib::CControlUI* price = Cell(row, L"price");
  // The order of the tests matters: without a last price the placeholder wins even if the previous
  // close is known. A stock that is not trading shows that close in grey: last price 10.20,
  // previous close 10.15 and two decimals give "10.15" and the sort value 10.15.
  if (no_price) {
    Write(row, L"price", L"---", kGrey);
    values->Set(3, Sv(0.0f));
  } else if (not_trading) {
    const bool none = q.preClosePrice == kNoValue;
    Write(row, L"price", none ? L"---" : Fixed(q.preClosePrice, info.decimals), kGrey);
    values->Set(3, Sv(none ? 0.0f : static_cast<float>(q.preClosePrice)));
  } else {
    Write(row, L"price", Fixed(q.lastPrice, info.decimals), BySign(change, kWhite));
    values->Set(3, Sv(static_cast<float>(q.lastPrice)));
  }
  if (price) {
    const double tint = hq_fields::FlashValue(q);
    // Starts from 0 so that a fill without a flash, or with one within 0.00001 of zero, removes
    // the tint an earlier fill left.
    DWORD back = 0;
    if (tint != kNoValue && tint > 0.00001)
      back = 0xFF390B08;
    else if (tint != kNoValue && tint < -0.00001)
      back = 0xFF132D15;
    price->SetBkColor(back);
  }

  const double turnover = hq_fields::TurnoverRate(q);
  if (no_price || turnover == kNoValue || not_trading) {
    Write(row, L"turn_over_rate", L"---", kGrey);
    values->Set(16, Sv(0.0f));
  } else {
    Write(row, L"turn_over_rate", PercentText(turnover), kWhite);
    values->Set(16, Sv(static_cast<float>(turnover)));
  }

  if (context.date_relation == 2) {
    const double net = hq_fields::MainNetBuy(q);
    if (net == kNoValue) {
      Write(row, L"next_day_main_net_in", L"---", kPaleClear);
      values->Set(227, Sv(0.0f));
    } else {
      Write(row, L"next_day_main_net_in", Amount(net), BySign(net, 0xFFBCBFC4));
      values->Set(227, Sv(static_cast<float>(net)));
    }
  }
}

// |seats|: the followed seats' names as the answer gave them (UTF-8).
template <class SeatNames>
void FillAttentionSeats(DuiLib::CControlUI* row, const SeatNames& seats, RowSortValues* values) {
  // One name or none goes into the label. With two or more, the option shows the first and carries
  // the others as user data. Each path hides the other control, as a row can be filled again with
  // a different number of seats.
  std::vector<std::wstring> names;
  for (std::string_view seat : seats)
    names.push_back(sysapi::Utf8ToWide(seat));
  DuiLib::CControlUI* label = Cell(row, L"buy_attention_seat");
  DuiLib::CControlUI* option = Cell(row, L"buy_attention_seat_op");
  if (names.size() < 2) {
    const std::wstring text = names.empty() ? L"---" : names.front();
    if (label) {
      label->SetVisible(true);
      label->SetText(text.c_str());
      if (!names.empty())
        label->SetToolTip(text.c_str());
    }
    if (option)
      option->SetVisible(false);
    values->Set(219, Sv(text));
    return;
  }
  values->Set(219, Sv(std::wstring(L"---")));
  if (label)
    label->SetVisible(false);
  if (!option)
    return;
  option->SetVisible(true);
  option->SetText(names.front().c_str());
  const int w = static_cast<int>(MeasureYahei16(names.front()));
  DuiLib::CControlUI* layout = Cell(row, L"buy_attention_layout");
  const int l = layout ? layout->GetFixedWidth() : 0;
  // Centres a box of text width plus 15. In a layout of 120, text of 60 gives a box of 75 and a
  // left padding of 45 / 2 = 22. Text of 100 would leave a padding of 2, so it becomes 10, the box
  // 120 - 20 = 100, and the tooltip gives the full name.
  int pad = (l - (w + 15)) / 2;
  int width = w + 15;
  if (pad < 10) {
    pad = 10;
    width = l - 20;
    option->SetToolTip(names.front().c_str());
  }
  RECT padding = option->GetPadding();
  padding.left = pad;
  option->SetPadding(padding);
  option->SetFixedWidth(width);
  std::wstring rest;
  for (size_t i = 1; i < names.size(); ++i) {
    if (i > 1)
      rest += L",";
    rest += names[i];
  }
  option->SetUserData(rest.c_str());
}

void FillListCells(DuiLib::CControlUI* row,
                   int16_t market,
                   const data_wapi_signal::LhbOnListStockItem& r,
                   int index,
                   const std::string& code,
                   const FillContext& context,
                   RowSortValues* values) {
  const bool in_zxg = lhb::StockFacts().IsInWatchlist(market, code);
  SetText(Cell(row, L"index"), std::to_wstring(index + 1));
  const DWORD code_color = in_zxg ? 0xFF02E2F4 : 0xFFF4F636;
  const std::wstring wcode = sysapi::GbkToWide(code);
  const std::wstring wname = sysapi::GbkToWide(r.stockName);
  Write(row, L"code", wcode, code_color);
  Write(row, L"name", wname, code_color);
  values->Set(0, Sv(wcode));
  values->Set(1, Sv(wname));

  if (r.fiveHighChg == kNoValue) {
    Write(row, L"rate_five_days", L"---", kGrey);
  } else {
    Write(row, L"rate_five_days", PercentText(r.fiveHighChg), BySign(r.fiveHighChg, kGrey));
  }
  values->Set(236, Sv(static_cast<float>(r.fiveHighChg)));

  std::wstring seats;
  int priority = 0;
  // The priorities of the row's kinds add up, so two middling kinds can outrank a top one: with
  // the default maps 机构 and 特殊席位 give 5 + 4 = 9, 龙头席位 alone 6. Unknown kinds are inserted, so the
  // caller's maps can grow during a fill. Unless both maps are given, icon and sum stay 0.
  for (std::string_view seat_kind : r.seatTypeList) {
    const std::string kind(seat_kind);
    int icon = 0;
    if (context.seat_priority && context.seat_icon) {
      auto p = context.seat_priority->try_emplace(kind, 0).first;
      auto i = context.seat_icon->try_emplace(kind, 0).first;
      priority += p->second;
      icon = i->second;
    }
    // DuiLib rich text: picture |icon| of a strip of 6, counted from 0, then a gap of 2. The label
    // needs its html mode, set below, to draw this as pictures.
    wchar_t buf[96];
    std::swprintf(buf, 96, L"{i panel_layout/res/lhpxw.png %d %d}{x %d}", 6, icon, 2);
    seats += buf;
  }
  if (DuiLib::CControlUI* cell = Cell(row, L"buy_seat")) {
    if (auto* label = static_cast<DuiLib::CLabelUI*>(cell->GetInterface(L"Label")))
      label->SetShowHtml(true);
    cell->SetText(seats.c_str());
    SetColor(cell, kGrey);
  }
  values->Set(95, Sv(priority));

  FillAttentionSeats(row, r.seatNameList, values);

  Write(row, L"seat_net_buy", Amount(r.allNetDealAmt), BySign(r.allNetDealAmt, kGrey));
  // The text uses the full amount, the sort value units of ten thousand: 23,450,000 sorts as 2345.
  // Columns 6, 37 and 38 are scaled the same way.
  values->Set(220, Sv(static_cast<float>(r.allNetDealAmt / 10000)));

  SetText(Cell(row, L"star"), StarText(r.starType));
  SetText(Cell(row, L"zx"), in_zxg ? L"√" : L"---");
  values->Set(222, Sv(in_zxg ? 1 : 0));

  float buy_rate = 0;
  SetText(Cell(row, L"buy_rate"), BuyRateText(r.buyAllMoney, r.tradeMoney, &buy_rate));
  values->Set(94, Sv(buy_rate));

  const std::wstring industry = IndustryText(market, code);
  const std::wstring concepts = ConceptText(market, code);
  SetText(Cell(row, L"hy_catefory"), industry);
  SetText(Cell(row, L"gn_catefory"), concepts);
  values->Set(97, Sv(industry));
  values->Set(98, Sv(concepts));

  if (r.tradeMoney < 0.00001) {
    Write(row, L"amount", L"---", kGreyClear);
    values->Set(6, Sv(0.0f));
  } else {
    Write(row, L"amount", Amount(r.tradeMoney), kCyanClear);
    values->Set(6, Sv(static_cast<float>(r.tradeMoney / 10000)));
  }
  const struct {
    const wchar_t* name;
    int id;
    double value;
    DWORD color;
  } kMoney[] = {{L"buy", 37, r.buyAllMoney, kRed}, {L"sell", 38, r.sellAllMoney, kGreen}};
  for (const auto& m : kMoney) {
    const bool none = m.value < 0.00001;
    Write(row, m.name, none ? L"---" : Amount(m.value), none ? kGrey : m.color);
    values->Set(m.id, Sv(none ? 0.0f : static_cast<float>(m.value / 10000)));
  }

  const std::wstring wave = sysapi::GbkToWide(r.waveName);
  Write(row, L"sb_type", wave, 0xFF02E2F4);
  if (DuiLib::CControlUI* cell = Cell(row, L"sb_type"))
    cell->SetToolTip(wave.c_str());
  values->Set(93, Sv(wave));

  // 0 days gives "--", 1 gives 首板 and 3 gives "3连板". The sort value is the count itself, so 10
  // ranks above 9, which text order would reverse.
  const int days = r.continueLimitDays;
  std::wstring limit = days == 0 ? L"--" : days == 1 ? L"首板" : std::to_wstring(days) + L"连板";
  Write(row, L"limit_up_tag", limit, days == 0 ? kWhite : 0xFFFFEA96);
  values->Set(55, Sv(days));

  const wchar_t* position = r.highAndLow == 0   ? L"其他"
                            : r.highAndLow == 1 ? L"低位"
                            : r.highAndLow == 2 ? L"高位"
                                                : L"---";
  const DWORD position_color = r.highAndLow == 1   ? 0xFF02E2F4
                               : r.highAndLow == 2 ? 0xFFFFEA96
                                                   : kWhite;
  Write(row, L"hign_low_tag", position, position_color);
  values->Set(235, Sv(r.highAndLow));
}

}  // namespace

// Columns with their own title keep width 0 and format 0. A null title means that width, format
// and title come from GridColumnTable, indexed directly by id, so the id must be a valid index
// there; the -1 of the running number therefore needs its own title.
std::vector<LhbColumn> ZxsbHeaderColumns() {
  const struct {
    int id;
    const wchar_t* title;
  } kColumns[] = {{-1, L"序号"},
                  {0, nullptr},
                  {1, nullptr},
                  {2, nullptr},
                  {3, nullptr},
                  {236, L"后5日最高涨幅"},
                  {219, L"买入榜关注席位"},
                  {16, nullptr},
                  {220, L"席位净买量"},
                  {55, L"涨停标签"},
                  {235, L"高低位"},
                  {222, L"我的自选"},
                  {94, nullptr},
                  {97, nullptr},
                  {98, nullptr},
                  {6, nullptr},
                  {37, nullptr},
                  {38, nullptr},
                  {93, nullptr}};
  std::vector<LhbColumn> out;
  for (const auto& c : kColumns) {
    LhbColumn col;
    col.id = c.id;
    if (c.title) {
      col.title = c.title;
    } else {
      const GridColumnDef& def = GridColumnTable[c.id];
      col.width = def.width;
      col.format = def.format;
      col.title = def.title;
    }
    out.push_back(std::move(col));
  }
  return out;
}

bool RowGoesFirst(const RowSortValues& a,
                  int index_a,
                  const RowSortValues& b,
                  int index_b,
                  int column,
                  bool ascending) {
  const SortValue* va = a.Get(column);
  const SortValue* vb = b.Get(column);
  // Asking SortsBefore both ways finds equal values: neither goes first. The index then decides
  // whatever the direction, so rows 3 and 7 with the same value stay 3, 7 in ascending and
  // descending order.
  if (SortsBefore(va, vb, ascending))
    return true;
  if (SortsBefore(vb, va, ascending))
    return false;
  return index_a < index_b;
}

void DefaultSeatKinds(std::map<std::string, int>* priority, std::map<std::string, int>* icon) {
  // The position sets both numbers: the first kind gets priority 6 and icon 0, the last priority 1
  // and icon 5. Moving a name therefore changes its picture as well as its rank.
  const char* kKinds[] = {"龙头席位", "机构", "特殊席位", "新股专家", "敢死队", "普通席位"};
  priority->clear();
  icon->clear();
  for (int i = 0; i < 6; ++i) {
    // FillListCells looks kinds up by their raw bytes, so the keys need the encoding of the
    // record's seat kinds; a key left in UTF-8 would not match a GBK one.
    const std::string gbk = sysapi::WideToGbk(sysapi::Utf8ToWide(kKinds[i]));
    (*priority)[gbk] = 6 - i;
    (*icon)[gbk] = i;
  }
}

// |value| is already in percent: 5.237 gives "5.24%". The sign is taken off the finished text
// because it is the rounding that turns a value such as -0.001 into a zero.
std::wstring PercentText(double value) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.2f%%", value);
  std::wstring text = buf;
  miscutil::StripNegativeZeroSign(&text);
  return text;
}

std::wstring StarText(int star_type) {
  switch (star_type) {
    case 1:
      return L"一星";
    case 2:
      return L"二星";
  }
  // Values above 3 also show three stars; 0 and negative ones get the placeholder.
  return star_type >= 3 ? L"三星" : L"---";
}

std::wstring BuyRateText(double buy_all, double trade_money, float* value) {
  // The share of the day's amount the listed seats bought; without an
  // amount there is no share to show.
  if (trade_money <= 0) {
    *value = 0;
    return L"---";
  }
  // Buying 30 million of 120 million gives 25, shown as "25.00%". No buying on a day with an
  // amount is a real "0.00%", unlike the placeholder above.
  const double rate = buy_all > 0 ? 100 * buy_all / trade_money : 0;
  *value = static_cast<float>(rate);
  return PercentText(rate);
}

// Block type 5 supplies the part before the dash, type 6 the part after it. With several blocks of
// one type, the last that has a code-list entry in market 8 wins.
std::wstring IndustryText(int16_t market, const std::string& code) {
  std::string level1, level2;
  for (const std::string& block : lhb::StockFacts().BlocksOf(market, code)) {
    const int32_t type = lhb::StockFacts().BlockType(block);
    if (type != 5 && type != 6)
      continue;
    data_center::KeySearchStockInfo info;
    if (!lhb::StockFacts().GetCodeInfo(8, block, &info))
      continue;
    (type == 5 ? level1 : level2) = info.name;
  }
  if (level1.empty() && level2.empty())
    return L"---";
  // A stock filed under one level only shows that level, without a dash.
  if (level1.empty() || level2.empty())
    return sysapi::GbkToWide(level1.empty() ? level2 : level1);
  return sysapi::GbkToWide(level1) + L"-" + sysapi::GbkToWide(level2);
}

std::wstring ConceptText(int16_t market, const std::string& code) {
  std::wstring text;
  for (const std::string& block : lhb::StockFacts().BlocksOf(market, code)) {
    if (lhb::StockFacts().BlockType(block) != 3)
      continue;
    data_center::KeySearchStockInfo info;
    if (!lhb::StockFacts().GetCodeInfo(8, block, &info))
      continue;
    // Added only once the lookup has succeeded and a name is already there, so skipped blocks
    // leave no empty place between bars.
    if (!text.empty())
      text += L"|";
    text += sysapi::GbkToWide(info.name);
  }
  return text.empty() ? L"---" : text;
}

void FillRow(DuiLib::CControlUI* row,
             int16_t market,
             const data_wapi_signal::LhbOnListStockItem& record,
             int index,
             bool quotes_only,
             const std::string& code,
             const FillContext& context,
             RowSortValues* values) {
  if (!row)
    return;
  // |record| and |index| are read only on a full fill. The date relation in |context| matters in
  // both modes, since the next-day cell belongs to the quote cells.
  FillQuoteCells(row, market, code, context, values);
  if (!quotes_only)
    FillListCells(row, market, record, index, code, context, values);
}

void RenumberRows(DuiLib::CContainerUI* list) {
  if (!list)
    return;
  // Of four rows with the second hidden, the others get 1, 2 and 3, and the hidden one keeps its
  // old text. The number cell has to be the row's first child. FillListCells writes index + 1, so
  // a full fill of a sorted or filtered list needs this again afterwards.
  int n = 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* row = list->GetItemAt(i);
    if (!row || !row->IsVisible())
      continue;
    auto* c = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
    if (c && c->GetCount() > 0)
      c->GetItemAt(0)->SetText(std::to_wstring(++n).c_str());
  }
}

}  // namespace lhb
