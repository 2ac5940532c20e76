// Fixed lists of display names and option words shared by several screens.
// All are constant from static initialisation to process exit; any thread
// may read them.
#ifndef CONSTANTS_NAME_TABLES_H_
#define CONSTANTS_NAME_TABLES_H_

inline constexpr int kBlockCategoryCount = 10;
inline constexpr int kLhbSeatTypeCount = 6;
inline constexpr int kKLinePeriodCount = 4;
inline constexpr int kMultiChartLayoutCount = 4;
inline constexpr int kTimeShareIndicatorCount = 3;
inline constexpr int kTabCloseMenuTextCount = 2;

// Names of the block categories of a sector block, indexed by category
// number. Index 0 ("未定义") is never shown; see BlockCategoryDisplayName.
extern const wchar_t* const BlockCategoryNames[kBlockCategoryCount];

// Seat types of the dragon-tiger list, GBK text. The order is significant:
// the seat grid ranks the types 6 down to 1 and numbers them 0 to 5 in this
// order.
extern const char* const LhbSeatTypeNames[kLhbSeatTypeCount];

// Weekly, monthly, quarterly and yearly K-line periods, in display order.
extern const wchar_t* const KLinePeriodNames[kKLinePeriodCount];

// Layouts of the multi-chart view.
extern const wchar_t* const MultiChartLayoutNames[kMultiChartLayoutCount];

// Indicator names listed by the time-sharing chart.
extern const wchar_t* const TimeShareIndicatorNames[kTimeShareIndicatorCount];

// Items of the page-tab context menu: close the current page, close all.
extern const wchar_t* const TabCloseMenuTexts[kTabCloseMenuTextCount];

// Key and display text of the automatic quote-server choice.
inline constexpr wchar_t kAutoServerKey[] = L"Auto";
inline constexpr wchar_t kAutoServerTitle[] = L"自动选择";
// The all-blocks filter value of the block money-flow views.
inline constexpr char kAllFilter[] = "all";
// The value web-API reply fields are compared with for "true".
inline constexpr wchar_t kFlagTrue[] = L"1";

// The text a block row shows for |category|: its name for 1 to 9, an empty
// text for every other number (0 included).
const wchar_t* BlockCategoryDisplayName(int category);

#endif  // CONSTANTS_NAME_TABLES_H_
