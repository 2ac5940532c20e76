// The plain rules of the block money-flow page: the display rows, their
// sort orders, the filter texts, the first row a virtual list shows and
// the period of a combo text. No controls; the page and the tests use them.
#ifndef APP_PANELS_SECTOR_TOOLS_BLOCK_MONEY_FLOW_RULES_H_
#define APP_PANELS_SECTOR_TOOLS_BLOCK_MONEY_FLOW_RULES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace sector_tools {

inline constexpr double kFilterNotSet = 7654321.0;

// A level-2 block of the ranked list.
struct MoneyFlowBlockRow {
  int16_t market = 8;
  std::string code;  // GBK
  std::string name;  // GBK
  double value = 0;
};

// A constituent stock of the ranked list.
struct MoneyFlowStockRow {
  int16_t market = 0;
  std::string code;
  std::string name;
  double net = 0;
  double ratio = 0;  // percent of the circulating market value
};

// Stock sort types: 9 net inflow descending (also any unknown type), 10
// ascending, 11 ratio descending, 12 ascending.
void SortStockRows(std::vector<MoneyFlowStockRow>* rows, int type);
// Level-2 sort: 10 ascending by value, any other type descending.
void SortLevel2Rows(std::vector<MoneyFlowBlockRow>* rows, int type);

// True for a filter text (its spaces already removed) that is an integer
// or a decimal with digits on both sides of the point, optionally negative.
bool IsFilterNumber(const std::wstring& text);
// |text| without its spaces.
std::wstring WithoutSpaces(const std::wstring& text);
// The search button's state for the two filter texts.
bool SearchEnabled(const std::wstring& net, const std::wstring& ratio);
// The filter value of an edit's text: kFilterNotSet when empty or not a
// number.
double FilterValue(const std::wstring& text);

// The first row a virtual list shows for the requested row |asked| (-1 =
// default), |visible| rows fitting and |count| rows: the big-order lists
// (|tail|) keep a full last page and show the newest rows by default, the
// other lists start at the top; never below 0.
int FirstVisibleRow(bool tail, int asked, int visible, int count);

// The period in days of a combo text ("1日", "近2日" ... "近20日");
// |current| for any other text.
int PeriodOfText(const std::wstring& text, int current);

// The inflow ratio of a net inflow against a circulating market value
// (percent; 0 when the value is not positive).
double InflowRatio(double net, double circulating);

}  // namespace sector_tools

#endif  // APP_PANELS_SECTOR_TOOLS_BLOCK_MONEY_FLOW_RULES_H_
