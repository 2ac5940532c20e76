// The foreign institutions that hold circulating shares, as the hero list
// file describes them: CirHolderHeroDTO with its three DeclareStat
// statistics, the file reader, the list filter and GridModelCirHolderHero,
// the institution list's grid model (one institution a row, no quotes).
//
// Plain functions and a model; UI thread only (the grid owns the model).
#ifndef APP_PANELS_HOLDERS_CIR_HOLDER_HERO_H_
#define APP_PANELS_HOLDERS_CIR_HOLDER_HERO_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/panels/holders/holder_files.h"
#include "app/webapi/exec_records.h"

namespace holders {

// Price behaviour after disclosures: change and share of rises, in
// percent, 30, 60 and 90 days after.
struct DeclareStat {
  double declareAvgThirtyPriceChg = kNoValue;
  double declareAvgThirtyRatio = kNoValue;
  double declareAvgSixtyPriceChg = kNoValue;
  double declareAvgSixtyRatio = kNoValue;
  double declareAvgNinetyPriceChg = kNoValue;
  double declareAvgNinetyRatio = kNoValue;
};

// One institution of the hero list.
struct CirHolderHeroDTO {
  std::string holderName;  // GBK.
  std::string orgCode;
  int orgType = 1;
  int stockNum = kNoValueInt;
  double avgProfitRatio = kNoValue;
  double maxProfitRatio = kNoValue;
  double maxInvestment = kNoValue;  // Yuan.
  double yearPeriodProfitRatio = kNoValue;
  bool hasNew = false;
  DeclareStat buyStat;
  DeclareStat sellStat;
  DeclareStat allStat;
};

struct HeroFileResult {
  bool ok = false;  // The XML parsed (also with no record).
  std::vector<CirHolderHeroDTO> records;
};
// The records of a hero file (UTF-8 XML, root "list", one
// "cirHolderHeroDTO" each), in file order; names become GBK.
HeroFileResult ParseHeroText(const std::string& bytes);
// The same over a file; a missing file gives ok false and no record.
HeroFileResult ParseHeroFile(const std::wstring& path);

// The list filter: a name text and minimums; the no-value marks when unset
// (the capital in yuan, typed in 万).
struct HeroFilter {
  std::wstring name;
  int min_stocks = kNoValueInt;
  double min_avg_return = kNoValue;
  double min_ninety_success = kNoValue;
  double min_capital = kNoValue;
  double min_annual_return = kNoValue;
  bool any() const;
};
// The filter of the five edit texts as typed (an empty edit sets nothing).
HeroFilter ReadHeroFilter(const std::wstring& name,
                          const std::wstring& stocks,
                          const std::wstring& avg_return,
                          const std::wstring& ninety_success,
                          const std::wstring& capital,
                          const std::wstring& annual_return);
// Whether an institution is listed: it has a 30-day statistic over all
// disclosures, its GBK name holds the filter name, each set minimum is
// reached by a value it has (a missing value never reaches one), and with
// |followed_only| its code is in |follows|.
bool HeroPasses(const CirHolderHeroDTO& r,
                const HeroFilter& f,
                bool followed_only,
                const std::map<std::string, data_wapi_signal::LikeListItem>& follows);

// The text of a percentage for the signed columns: "%.2f%%" with the minus
// of a value that rounds to zero dropped.
std::wstring SignedPercentText(double value);
// |text| with the markup tag characters ({ } < >) in their full-width
// forms, so that a name shows as it is inside a rich-text cell.
std::wstring EscapeCellMarkup(const std::wstring& text);

class GridModelCirHolderHero : public GridModelHQBase {
 public:
  GridModelCirHolderHero();
  ~GridModelCirHolderHero() override;

  static std::vector<int> ColumnIds() { return {137, 139, 140, 141, 142, 138, 143, 144}; }
  void SetRecords(const std::vector<CirHolderHeroDTO>& records);
  // The institution of |row|; null outside the rows.
  const CirHolderHeroDTO* RecordOfRow(int row) const;

  void FillRowCache(int row) override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;
  // One cell of an institution for a column id.
  GridCellData FormatRecordCell(const CirHolderHeroDTO& r, int columnId) const;

 protected:
  // Rows are institutions: no store records to read.
  void ReadRecords(const QuoteRow& row,
                   data_center::StockHqRecord* quote,
                   data_center::CWRecord* finance,
                   data_center::KeySearchStockInfo* info) override;

 private:
  std::vector<CirHolderHeroDTO> records_;
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_CIR_HOLDER_HERO_H_
