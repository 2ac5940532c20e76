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

// The type tests on a security type of the code table (the market store's
// `securityType`, a code entry's category), for callers that hold the type
// already. Single stocks: the Shanghai A and B shares (2 to 4), the Shenzhen
// A and B shares (7 to 10) and the Beijing shares (70 to 75); A shares: the
// same without the B shares (3 and 8); indices: Shanghai 1, Shenzhen 6;
// blocks: 22 to 32 (industry 22, region 23, concept 24 among them).
constexpr bool IsSingleStockType(int type) {
  return (type >= 2 && type <= 4) || (type >= 7 && type <= 10) || (type >= 70 && type <= 75);
}
constexpr bool IsAShareType(int type) {
  return IsSingleStockType(type) && type != 3 && type != 8;
}
constexpr bool IsIndexType(int type) {
  return type == 1 || type == 6;
}
constexpr bool IsBlockType(int type) {
  return type >= 22 && type <= 32;
}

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

// The text keys of the trading-status codes (skin texts).
inline constexpr char IDR_TEXT_BIZ_TRADE_UNKNOWN[] = "IDR_TEXT_BIZ_TRADE_UNKNOWN";
inline constexpr char IDR_TEXT_BIZ_TRADE_CLOSE[] = "IDR_TEXT_BIZ_TRADE_CLOSE";
inline constexpr char IDR_TEXT_BIZ_TRADE_NOTOPEN[] = "IDR_TEXT_BIZ_TRADE_NOTOPEN";
inline constexpr char IDR_TEXT_BIZ_TRADE_JHJJ[] = "IDR_TEXT_BIZ_TRADE_JHJJ";
inline constexpr char IDR_TEXT_BIZ_TRADE_UPCOMING[] = "IDR_TEXT_BIZ_TRADE_UPCOMING";
inline constexpr char IDR_TEXT_BIZ_TRADE_TRADING[] = "IDR_TEXT_BIZ_TRADE_TRADING";
inline constexpr char IDR_TEXT_BIZ_TRADE_AM_TRADE[] = "IDR_TEXT_BIZ_TRADE_AM_TRADE";
inline constexpr char IDR_TEXT_BIZ_TRADE_NOONBREAK[] = "IDR_TEXT_BIZ_TRADE_NOONBREAK";
inline constexpr char IDR_TEXT_BIZ_TRADE_PM_TRADE[] = "IDR_TEXT_BIZ_TRADE_PM_TRADE";

// The text key of a trading-status code ("" for codes without one).
const char* TradeStatusTextKey(int32_t status);

// The trading status of the Shanghai and Shenzhen markets at |minute| of a
// trading day (minutes since midnight, local time): 2 (not yet open)
// before 9:15, 3 (call auction) to 9:25, 4 (about to open) to 9:30, 6
// (morning session) to 11:30, 7 (midday break) to 13:00, 8 (afternoon
// session) to 15:00, 1 (closed) from then on; 0 (unknown) outside the day.
// A quote whose time is known tells the status by it when the quote
// server sends no status of its own.
int32_t TradeStatusAtMinute(int32_t minute);
// The display text of |record|'s status code; empty for codes outside the
// table and while no text lookup is installed.
std::wstring GetTradeStatusText(const data_center::MarketStatusRecord& record);

// The skin package's text lookup by key (null: none).
using TextLookup = std::function<std::wstring(const std::string& key)>;
void SetTextLookup(TextLookup lookup);

}  // namespace stockcategory

#endif  // DATACENTER_STOCK_CATEGORY_H_
