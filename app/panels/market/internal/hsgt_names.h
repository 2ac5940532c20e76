// The names of the connect page's controls as its layout has them, and the
// text resources the page reads.
#ifndef APP_PANELS_MARKET_INTERNAL_HSGT_NAMES_H_
#define APP_PANELS_MARKET_INTERNAL_HSGT_NAMES_H_

namespace hsgt_names {

// NOLINTBEGIN(readability-identifier-naming): the layout's own names.
inline constexpr wchar_t tab_hsgt[] = L"tab_hsgt";
// Identifier and string agree letter for letter throughout this list, so a control renamed in the
// layout has to be changed in both places here.
inline constexpr wchar_t tab_tj[] = L"tab_tj";
// The split in two is written _sh and _sz for these tabs and the grids below, but _hu and _shen
// for the options further down; one ending cannot stand in for the other.
inline constexpr wchar_t tab_sdcjg_sh[] = L"tab_sdcjg_sh";
inline constexpr wchar_t tab_sdcjg_sz[] = L"tab_sdcjg_sz";
inline constexpr wchar_t grid_sdcj_stock[] = L"grid_sdcj_stock";
// Upper and lower case are mixed in these names and have to stay as they are: a plain string
// comparison tells them apart.
inline constexpr wchar_t grid_HS_stock[] = L"grid_HS_stock";
inline constexpr wchar_t grid_sdcjg_sh[] = L"grid_sdcjg_sh";
inline constexpr wchar_t grid_sdcjg_sz[] = L"grid_sdcjg_sz";
inline constexpr wchar_t linechart[] = L"linechart";
inline constexpr wchar_t linechart_GGT[] = L"linechart_GGT";
inline constexpr wchar_t select_datetime[] = L"select_datetime";
inline constexpr wchar_t hsgtweb[] = L"hsgtweb";
inline constexpr wchar_t stockweb[] = L"stockweb";
inline constexpr wchar_t date_cjg[] = L"date_cjg";
inline constexpr wchar_t date_jme[] = L"date_jme";
inline constexpr wchar_t op_cjg_hu[] = L"op_cjg_hu";
inline constexpr wchar_t op_cjg_shen[] = L"op_cjg_shen";
inline constexpr wchar_t checkmore_btn[] = L"checkmore_btn";
inline constexpr wchar_t return_btn[] = L"return_btn";
inline constexpr wchar_t op_bxzj[] = L"op_bxzj";
inline constexpr wchar_t op_nxzj[] = L"op_nxzj";
inline constexpr wchar_t op_tj_hu[] = L"op_tj_hu";
inline constexpr wchar_t op_tj_shen[] = L"op_tj_shen";
inline constexpr wchar_t refresh[] = L"refresh";
inline constexpr wchar_t op_AmtRemain[] = L"op_AmtRemain";
inline constexpr wchar_t op_AmtIn[] = L"op_AmtIn";
// Four separate controls: the pair with _GGT_ in the middle does not replace the pair without it.
inline constexpr wchar_t componentStock_hu[] = L"componentStock_hu";
inline constexpr wchar_t componentStock_shen[] = L"componentStock_shen";
inline constexpr wchar_t componentStock_GGT_hu[] = L"componentStock_GGT_hu";
inline constexpr wchar_t componentStock_GGT_shen[] = L"componentStock_GGT_shen";
inline constexpr wchar_t checkmore_GGT[] = L"checkmore_GGT";
// Two parallel sets of six names start here, one ending in _HGT and one in _SGT.
inline constexpr wchar_t TradeDate_HGT[] = L"TradeDate_HGT";
inline constexpr wchar_t ED_HGT[] = L"ED_HGT";
// Two underscores here but one in StockName_SGT, so the names of one set cannot be made from the
// other by swapping the ending.
inline constexpr wchar_t StockName__HGT[] = L"StockName__HGT";
inline constexpr wchar_t newstPrice_HGT[] = L"newstPrice_HGT";
inline constexpr wchar_t zdRate_HGT[] = L"zdRate_HGT";
inline constexpr wchar_t up_down_HGT[] = L"up_down_HGT";
inline constexpr wchar_t TradeDate_SGT[] = L"TradeDate_SGT";
inline constexpr wchar_t ED_SGT[] = L"ED_SGT";
inline constexpr wchar_t StockName_SGT[] = L"StockName_SGT";
inline constexpr wchar_t newstPrice_SGT[] = L"newstPrice_SGT";
inline constexpr wchar_t zdRate_SGT[] = L"zdRate_SGT";
inline constexpr wchar_t up_down_SGT[] = L"up_down_SGT";
// The two _GGT_ sets have four names each, without a trade date, stock name or price as in the
// sets above.
inline constexpr wchar_t NetInflow_GGT_hu[] = L"NetInflow_GGT_hu";
// Lower case here, while the _HGT and _SGT sets write ED.
inline constexpr wchar_t ed_GGT_hu[] = L"ed_GGT_hu";
inline constexpr wchar_t zdRate_GGT_hu[] = L"zdRate_GGT_hu";
inline constexpr wchar_t up_down_GGT_hu[] = L"up_down_GGT_hu";
inline constexpr wchar_t NetInflow_GGT_shen[] = L"NetInflow_GGT_shen";
inline constexpr wchar_t ed_GGT_shen[] = L"ed_GGT_shen";
inline constexpr wchar_t zdRate_GGT_shen[] = L"zdRate_GGT_shen";
inline constexpr wchar_t up_down_GGT_shen[] = L"up_down_GGT_shen";

// Text resources: the information page, the channel list page (its
// parameter TYPE) and the indicator a stock opened from the pages shows.
inline constexpr wchar_t IDR_URL_HSGT_INFO[] = L"IDR_URL_HSGT_INFO";
// The constant holds the id of a text resource, not the text, so it has to be looked up before
// use.
inline constexpr wchar_t IDR_URL_HSGT_LIST[] = L"IDR_URL_HSGT_LIST";
inline constexpr wchar_t IDR_TEXT_KLINE_ZBCOMM_20[] = L"IDR_TEXT_KLINE_ZBCOMM_20";
// NOLINTEND(readability-identifier-naming)

}  // namespace hsgt_names

#endif  // APP_PANELS_MARKET_INTERNAL_HSGT_NAMES_H_
