#ifndef APP_ZXG_ZXG_TEXTS_H_
#define APP_ZXG_ZXG_TEXTS_H_

// The value formats of the watchlist tables: stock texts (one market
// character and the code), local time texts, and position keys (a prefix
// and a 28-byte identity suffix, run-length coded, in Base64), which order
// a group's rows and the groups without touching their neighbours.
//
// The position makers are total: they return an empty text when no key
// orders as asked (a damaged neighbour, neighbours out of order) or when
// the new key would be longer than kMaxPositionKeyBytes; the callers then
// renumber the whole group (RenumberPositions) and ask again.
//
// Stateless; any thread.

#include <cstdint>
#include <string>
#include <vector>

// The longest raw key a maker hands out.
inline constexpr size_t kMaxPositionKeyBytes = 64;

std::wstring MakeStockText(const std::wstring& code, short market);
bool ParseStockText(const std::wstring& text, short& market, std::wstring& code);

int64_t GetNowMs();
std::wstring FormatZxgDate(const std::wstring& text);

// The 28-byte suffixes; empty when the stock suffix would not be 28 bytes.
std::string GetStockSuffix(short market,
                           int groupId,
                           const std::wstring& code,
                           const std::wstring& user);
std::string GetGroupSuffix(const std::wstring& user, int groupId);

std::string GetPositionString(const std::string& suffix);
std::string GetPositionStringBefore(const std::string& suffix, const std::string& position);
std::string GetPositionStringAfter(const std::string& suffix, const std::string& position);
std::string GetPositionStringBetween(const std::string& suffix,
                                     const std::string& position1,
                                     const std::string& position2);

// Text conversions with a fast path for ASCII (codes, times and position
// texts are ASCII; names go through the code-page tables).
std::wstring ZxgUtf8ToWide(const char* text);
std::string ZxgWideToUtf8(const std::wstring& text);
std::wstring ZxgGbkToWide(const char* text);

// Whether |position| decodes to a whole key (28 bytes at least).
bool IsPositionValid(const std::string& position);
// The order of two position texts: their coded keys as unsigned bytes, a
// prefix first. An undecodable text orders as empty.
bool PositionLess(const std::string& a, const std::string& b);
// Fresh, evenly spaced positions for |suffixes| in their order.
std::vector<std::string> RenumberPositions(const std::vector<std::string>& suffixes);

#endif  // APP_ZXG_ZXG_TEXTS_H_
