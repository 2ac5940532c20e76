/*
 * Reads a list of holder records from XML, filters them and presents them as a grid. ParseHeroFile
 * and ParseHeroText turn the file into records, ReadHeroFilter turns the input texts into
 * minimums, and HeroPasses decides record by record what is listed. GridModelCirHolderHero keeps
 * its own copy of the records it is given; a row refers to its record by index, so sorting moves
 * rows and leaves the records in place. Missing figures are marked with kNoValue or kNoValueInt,
 * and the filter, cell and sort code test for those marks.
 */
#include "app/panels/holders/cir_holder_hero.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "base/log.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/paths.h"

namespace holders {
namespace {

// Cell colours (COLORREF: blue, green, red).
constexpr COLORREF kRed = 0x2728EA;     // #EA2827
constexpr COLORREF kGreen = 0x24ED31;   // #31ED24
constexpr COLORREF kZero = 0x999999;    // #999999
constexpr COLORREF kPlain = 0xE5E5E5;   // #E5E5E5
constexpr COLORREF kYellow = 0x36F6F4;  // #F4F636

// Fills one statistics block through a table of element names and member pointers; a new figure
// needs only a new table row. An absent element, or one holding three dashes, leaves the member as
// it was, which is how a missing figure stays distinct from a real 0.
void ReadStat(const pugi::xml_node& node, DeclareStat* s) {
  struct Field {
    const char* name;
    double DeclareStat::*member;
  };
  static const Field kFields[] = {
      {"declareAvgThirtyPriceChg", &DeclareStat::declareAvgThirtyPriceChg},
      {"declareAvgThirtyRatio", &DeclareStat::declareAvgThirtyRatio},
      {"declareAvgSixtyPriceChg", &DeclareStat::declareAvgSixtyPriceChg},
      {"declareAvgSixtyRatio", &DeclareStat::declareAvgSixtyRatio},
      {"declareAvgNinetyPriceChg", &DeclareStat::declareAvgNinetyPriceChg},
      {"declareAvgNinetyRatio", &DeclareStat::declareAvgNinetyRatio},
  };
  for (const Field& f : kFields) {
    const pugi::xml_node child = node.child(f.name);
    if (!child)
      continue;
    const char* text = child.text().get();
    if (std::strcmp(text, "---") != 0)
      s->*f.member = std::atof(text);
  }
}

// Dispatches on the element's name and ignores names it does not know, so additional elements in
// the file do no harm. A field that is absent keeps the record's default.
void SetHeroField(CirHolderHeroDTO* r, const pugi::xml_node& field) {
  const std::string_view name = field.name();
  const char* text = field.text().get();
  if (name == "holderName") {
    // The name is held in GBK, and the name filter and the name cell convert on that assumption.
    // orgCode below keeps the file's bytes unchanged, as it serves as a lookup key.
    r->holderName = sysapi::Utf8ToGbk(text);
  } else if (name == "orgCode") {
    r->orgCode = text;
  } else if (name == "orgType") {
    // Any text other than "2" counts as type 1, including an empty one.
    if (std::strcmp(text, "2") == 0)
      r->orgType = 2;
    else
      r->orgType = 1;
  } else if (name == "stockNum") {
    r->stockNum = std::atoi(text);
  } else if (name == "avgProfitRatio") {
    r->avgProfitRatio = std::atof(text);
  } else if (name == "maxProfitRatio") {
    r->maxProfitRatio = std::atof(text);
  } else if (name == "maxInvestment") {
    r->maxInvestment = std::atof(text);
  } else if (name == "yearPeriodProfitRatio") {
    r->yearPeriodProfitRatio = std::atof(text);
  } else if (name == "hasNew") {
    r->hasNew = std::strcmp(text, "true") == 0;
  } else if (name == "buyStat") {
    ReadStat(field, &r->buyStat);
  } else if (name == "sellStat") {
    ReadStat(field, &r->sellStat);
  } else if (name == "allStat") {
    ReadStat(field, &r->allStat);
  }
}

GridCellData Cell(std::wstring text, COLORREF color, uint32_t format) {
  GridCellData cell;
  cell.text = std::move(text);
  cell.textColor = color;
  cell.format = format;
  return cell;
}

COLORREF SignColor(double value) {
  return value > 0 ? kRed : value < 0 ? kGreen : kZero;
}

// A minimum that is set is reached only by a value that is there.
bool Reaches(double value, double minimum) {
  // An unset minimum lets every value pass, even a missing one. With a minimum set, the finite
  // check matters for infinity, which would otherwise satisfy the comparison.
  return minimum == kNoValue || (value != kNoValue && std::isfinite(value) && value >= minimum);
}

}  // namespace

// ok means the XML could be parsed, not that records were found: a well-formed document without
// the expected elements gives ok with an empty list.
HeroFileResult ParseHeroText(const std::string& bytes) {
  HeroFileResult result;
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8))
    return result;
  result.ok = true;
  for (pugi::xml_node e = doc.child("list").child("cirHolderHeroDTO"); e;
       e = e.next_sibling("cirHolderHeroDTO")) {
    CirHolderHeroDTO record;
    for (pugi::xml_node field = e.first_child(); field; field = field.next_sibling()) {
      // Skips text and other nodes between the elements, which have no field name to match.
      if (field.type() == pugi::node_element)
        SetHeroField(&record, field);
    }
    result.records.push_back(std::move(record));
  }
  return result;
}

// An unreadable file gives the same default result as unparsable XML, so a caller cannot tell the
// two apart.
HeroFileResult ParseHeroFile(const std::wstring& path) {
  std::string bytes;
  if (!sysapi::ReadFileToString(sysapi::NativePath(path), &bytes))
    return HeroFileResult();
  return ParseHeroText(bytes);
}

// True as soon as one criterion is set. A minimum of 0 counts as set, because only the marks stand
// for an empty input.
bool HeroFilter::any() const {
  return !name.empty() || min_stocks != kNoValueInt || min_avg_return != kNoValue ||
         min_ninety_success != kNoValue || min_capital != kNoValue || min_annual_return != kNoValue;
}

// An empty text leaves its criterion unset. Other text is read up to the first character that does
// not fit, so "12abc" gives 12 stocks, and text with no leading number gives a minimum of 0 rather
// than an unset one.
HeroFilter ReadHeroFilter(const std::wstring& name,
                          const std::wstring& stocks,
                          const std::wstring& avg_return,
                          const std::wstring& ninety_success,
                          const std::wstring& capital,
                          const std::wstring& annual_return) {
  auto real = [](const std::wstring& t) {
    return t.empty() ? kNoValue : std::wcstod(t.c_str(), nullptr);
  };
  HeroFilter f;
  f.name = name;
  if (!stocks.empty())
    f.min_stocks = static_cast<int>(std::wcstol(stocks.c_str(), nullptr, 10));
  f.min_avg_return = real(avg_return);
  f.min_ninety_success = real(ninety_success);
  // The capital is typed in units of ten thousand while the records are compared unscaled: 500
  // becomes 5000000. The empty case is handled first so that the kNoValue mark is not multiplied
  // and lost.
  f.min_capital = capital.empty() ? kNoValue : real(capital) * 10000;
  f.min_annual_return = real(annual_return);
  return f;
}

// The criteria are combined with AND. |followed_only| is applied last and looks the record's
// orgCode up among the keys of |follows|.
bool HeroPasses(const CirHolderHeroDTO& r,
                const HeroFilter& f,
                bool followed_only,
                const std::map<std::string, data_wapi_signal::LikeListItem>& follows) {
  // Holds whatever the filter says: a record without a 30-day average price change is not listed
  // even when no criterion is set.
  if (r.allStat.declareAvgThirtyPriceChg == kNoValue)
    return false;
  // A substring match; both sides are in GBK, so the typed name is converted first.
  if (!f.name.empty() && r.holderName.find(sysapi::WideToGbk(f.name)) == std::string::npos)
    return false;
  if (f.min_stocks != kNoValueInt && (r.stockNum == kNoValueInt || r.stockNum < f.min_stocks))
    return false;
  if (!Reaches(r.avgProfitRatio, f.min_avg_return) ||
      !Reaches(r.allStat.declareAvgNinetyRatio, f.min_ninety_success) ||
      !Reaches(r.maxInvestment, f.min_capital) ||
      !Reaches(r.yearPeriodProfitRatio, f.min_annual_return))
    return false;
  return !followed_only || follows.count(r.orgCode) != 0;
}

// Drops the minus sign when rounding leaves no non-zero digit: -0.004 formats as -0.00% and
// becomes 0.00%, while -0.01 keeps its sign. Positive values get no plus sign.
std::wstring SignedPercentText(double value) {
  std::wstring text = sysapi::FormatW(L"%.2f%%", value);
  if (!text.empty() && text[0] == L'-' && text.find_first_of(L"123456789") == std::wstring::npos)
    text.erase(0, 1);
  return text;
}

// Replaces the four characters that could be read as cell markup with their full-width forms. It
// is one character for one, so the text keeps its length and still reads the same to the user.
std::wstring EscapeCellMarkup(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'{':
        out += L'\xFF5B';
        break;
      case L'}':
        out += L'\xFF5D';
        break;
      case L'<':
        out += L'\xFF1C';
        break;
      case L'>':
        out += L'\xFF1E';
        break;
      default:
        out += c;
    }
  }
  return out;
}

// ---- GridModelCirHolderHero ----

GridModelCirHolderHero::GridModelCirHolderHero() = default;

GridModelCirHolderHero::~GridModelCirHolderHero() = default;

// Replaces the whole content. The row cache is keyed by row number, so it must be emptied here or
// cells of the previous records would be shown for the new rows.
void GridModelCirHolderHero::SetRecords(const std::vector<CirHolderHeroDTO>& records) {
  columns.clear();
  rows.clear();
  row_cache.clear();
  for (int id : ColumnIds())
    columns.push_back(GridColumnTable[id]);
  records_ = records;
  // |user| is the row's record, so the base's sort moves rows and records
  // together.
  for (size_t i = 0; i < records_.size(); ++i)
    rows.push_back(QuoteRow{0, records_[i].orgCode, "", static_cast<int>(i)});
}

// Goes from the displayed row to the record through |user|: after a sort, row 0 may hold user 7
// and so return records_[7]. Both indexes are checked, and nullptr means no such row or record.
// The pointer is good until the next SetRecords.
const CirHolderHeroDTO* GridModelCirHolderHero::RecordOfRow(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= rows.size())
    return nullptr;
  const int user = rows[static_cast<size_t>(row)].user;
  return user >= 0 && static_cast<size_t>(user) < records_.size()
             ? &records_[static_cast<size_t>(user)]
             : nullptr;
}

// Empty on purpose: the cells come from records_, not from the quote, finance or search records
// that this hook could fill.
void GridModelCirHolderHero::ReadRecords(const QuoteRow&,
                                         data_center::StockHqRecord*,
                                         data_center::CWRecord*,
                                         data_center::KeySearchStockInfo*) {}

// Builds a row's cells once, in the order of |columns|, straight from the record. A row already
// cached or without a record is left alone.
void GridModelCirHolderHero::FillRowCache(int row) {
  if (row_cache.count(row) || RecordOfRow(row) == nullptr)
    return;
  const CirHolderHeroDTO& r = *RecordOfRow(row);
  std::vector<GridCellData> cells;
  cells.reserve(columns.size());
  for (const GridColumnDef& c : columns)
    cells.push_back(FormatRecordCell(r, c.id));
  row_cache[row] = std::move(cells);
}

// Leads to the same formatting as FillRowCache but starts from a row object, so its |user| is
// checked again here; a bad index gives an empty cell.
GridCellData GridModelCirHolderHero::FormatCell(const QuoteRow& row,
                                                const data_center::StockHqRecord&,
                                                const data_center::CWRecord&,
                                                const data_center::KeySearchStockInfo&,
                                                int columnId) {
  if (row.user < 0 || static_cast<size_t>(row.user) >= records_.size())
    return GridCellData();
  return FormatRecordCell(records_[static_cast<size_t>(row.user)], columnId);
}

GridCellData GridModelCirHolderHero::FormatRecordCell(const CirHolderHeroDTO& r,
                                                      int columnId) const {
  // The two statistics columns draw on one line, left.
  const uint32_t format =
      columnId == 143 || columnId == 144 ? 0x24u : GridColumnTable[columnId].format;
  // The common cell for a missing figure; it keeps the column's format so that the dashes line up
  // with the numbers.
  auto missing = [format] { return Cell(L"---", kZero, format); };
  switch (columnId) {
    case 137: {
      const std::wstring name = sysapi::GbkToWide(r.holderName);
      // Only a record marked new needs markup, for the icon before the name. A plain cell shows
      // the name as it is, so it is not escaped.
      if (!r.hasNew)
        return Cell(name, kYellow, format);
      // The name comes from the data and must be escaped, or a brace in it would be taken for a
      // tag. The text colour is passed as 0 because the markup sets the same yellow itself.
      GridCellData cell =
          Cell(L"{i util/new.png} {f 1400}{c #F4F636}" + EscapeCellMarkup(name) + L"{/c}{/f}", 0,
               format);
      cell.isMarkup = true;
      return cell;
    }
    case 138:
      if (r.stockNum == kNoValueInt)
        return missing();
      return Cell(sysapi::FormatW(L"%d", r.stockNum), kPlain, format);
    case 139:
    case 140:
    case 142: {
      const double v = columnId == 139   ? r.avgProfitRatio
                       : columnId == 140 ? r.maxProfitRatio
                                         : r.yearPeriodProfitRatio;
      if (v == kNoValue)
        return missing();
      return Cell(sysapi::FormatW(L"%.2f%%", v), kPlain, format);
    }
    case 141: {
      // Here the formatter decides what is missing: an empty text from it becomes the dashes.
      const std::wstring text = miscutil::FormatAmountText(r.maxInvestment);
      if (text.empty())
        return missing();
      return Cell(text, kPlain, format);
    }
    case 143:
    case 144: {
      const double v =
          columnId == 143 ? r.allStat.declareAvgNinetyPriceChg : r.allStat.declareAvgNinetyRatio;
      if (v == kNoValue)
        return missing();
      const std::wstring text = SignedPercentText(v);
      // The colour follows the value as shown: "-0.00%" would be a fall.
      return Cell(text, SignColor(v), format);
    }
    default:
      return Cell(L"", kPlain, format);
  }
}

// Sorts by the stored numbers rather than the cell texts, so 9.5 comes before 10.2 in ascending
// order and values that round to the same text still differ. A row without a record, or a column
// not listed here, returns a key with hasValue false.
GridSortKey GridModelCirHolderHero::GetSortValue(int row, int columnId) {
  GridSortKey key;
  key.hasValue = false;
  const CirHolderHeroDTO* r = RecordOfRow(row);
  if (r == nullptr)
    return key;
  // Fills the key for a numeric column; the kind is set for a missing value too, with hasValue
  // false. The NaN marking comes last because it works on the completed key.
  auto real = [&key](double v) {
    key.kind = GridSortKey::kDouble;
    key.doubleValue = v;
    key.hasValue = v != kNoValue;
    GridSortKeyMarkNaN(&key);
  };
  switch (columnId) {
    case 137:
      // Names are compared in their stored GBK form, without conversion to wide text; an empty
      // name counts as no value.
      key.kind = GridSortKey::kText;
      key.text = r->holderName;
      key.hasValue = !r->holderName.empty();
      break;
    case 138:
      // A missing count sorts as its mark, above every real count.
      real(static_cast<double>(r->stockNum));
      break;
    case 139:
      real(r->avgProfitRatio);
      break;
    case 140:
      real(r->maxProfitRatio);
      break;
    case 141:
      real(r->maxInvestment);
      break;
    case 142:
      real(r->yearPeriodProfitRatio);
      break;
    case 143:
      real(r->allStat.declareAvgNinetyPriceChg);
      break;
    case 144:
      real(r->allStat.declareAvgNinetyRatio);
      break;
    default:
      break;
  }
  return key;
}

}  // namespace holders
