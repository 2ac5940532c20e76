#ifndef DATACENTER_STOCK_CATEGORY_H_
#define DATACENTER_STOCK_CATEGORY_H_

// stockcategory: whether a security (market number and code) is an A share,
// a B share, an index, a block and the like. The predicates do not look at
// the code's digits: each asks the local market store for the security's
// entry and tests the security type recorded there, so a security the store
// does not know belongs to no category. Also the display text of a market's
// trading-status code, looked up by key in the skin package's text table
// through a lookup the window kit installs (SetTextLookup).
//
// Threads: the UI thread (grids, charts, panels, the watchlist model); the
// predicates keep no state. The text lookup is installed once at start-up.

#include <cstdint>
#include <functional>
#include <string>

#include "datacenter/market_store_iface.h"

namespace stockcategory {

// Wide codes are converted to GBK before the lookup; narrow (_Ansi) codes
// are used as they are. A negative market or an empty code is false without
// a lookup; an unknown security is false with one warning.
bool IsShangHai_A_stock(int16_t market, const std::wstring& code);
bool IsShenZhen_A_stock(int16_t market, const std::wstring& code);
bool IsShangHaiAndShenZhen_SingleStock(int16_t market, const std::wstring& code);
bool IsShangHaiAndShenZhen_SingleStock_Ansi(int16_t market, const char* code);
bool IsZhiShu(int16_t market, const std::wstring& code);
bool IsZhiShu_Ansi(int16_t market, const char* code);
bool IsShangHaiZhiShu_Ansi(int16_t market, const char* code);
bool IsShenZhenZhiShu_Ansi(int16_t market, const char* code);
bool Is_A_stock(int16_t market, const std::wstring& code);
bool Is_A_stock_Ansi(int16_t market, const char* code);
bool Is_B_stock(int16_t market, const std::wstring& code);
bool Is_B_stock_Ansi(int16_t market, const char* code);
bool IsBlock(int16_t market, const std::wstring& code);
bool IsBlock_Ansi(int16_t market, const char* code);
bool IsHangYeBlock(int16_t market, const std::wstring& code);
bool IsDiYuBlock(int16_t market, const std::wstring& code);
bool IsGaiNianBlock(int16_t market, const std::wstring& code);

// The text key of a trading-status code ("" for codes without one).
const char* TradeStatusTextKey(int32_t status);
// The display text of |record|'s status code; empty for codes outside the
// table and while no text lookup is installed.
std::wstring GetTradeStatusText(const data_center::MarketStatusRecord& record);

// The skin package's text lookup by key (null: none).
using TextLookup = std::function<std::wstring(const std::string& key)>;
void SetTextLookup(TextLookup lookup);

}  // namespace stockcategory

#endif  // DATACENTER_STOCK_CATEGORY_H_
