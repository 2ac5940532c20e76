/*
 * Sorts securities into categories by the type number the market store holds for them, and turns
 * trade status numbers into texts. The public predicates pass a small test on that number to
 * TypeIn, those with a wide code by way of TypeInW. A negative market, an empty code or a failed
 * lookup gives false, so false does not prove that a security has another type. The text lookup is
 * shared state behind a mutex; the rest of the status mapping is fixed tables.
 */
#include "datacenter/stock_category.h"

#include <mutex>
#include <utility>

#include "base/log.h"
#include "base/miscutil_text.h"

namespace stockcategory {

namespace {

// A test on the security type of the code table.
using TypeTest = bool (*)(int type);

// Never deleted, so it stays usable during static destruction. The same holds for the lookup
// below.
std::mutex& LookupLock() {
  static std::mutex* const lock = new std::mutex();
  return *lock;
}

// Hold LookupLock for as long as the returned reference is in use.
TextLookup& Lookup() {
  static TextLookup* const lookup = new TextLookup();
  return *lookup;
}

// The shared shape of every predicate.
bool TypeIn(const char* name, int16_t market, const char* code, TypeTest test) {
  if (market < 0 || code == nullptr || code[0] == '\0')
    return false;
  data_center::MarketCodeInfo info;
  data_center::IMarketStore* store = data_center::MarketStore();
  if (store == nullptr || !store->GetMarketCodeInfo(market, code, &info)) {
    fw::log::LogWarning(
        "[stockcategory] name[%s] failed to GetMarketCodeInfoByCode, setcode[%d], code[%s].", name,
        static_cast<int>(market), code);
    return false;
  }
  // Reached only after a successful lookup, so a test never runs on the default type of an
  // unfilled record.
  return test(info.securityType);
}

bool TypeInW(const char* name, int16_t market, const std::wstring& code, TypeTest test) {
  if (market < 0 || code.empty())
    return false;
  // The converted string is a temporary that lives to the end of this statement, so its pointer
  // stays valid throughout TypeIn.
  return TypeIn(name, market, miscutil::WideToAnsi(code.c_str()).c_str(), test);
}

constexpr bool IsShangHaiAShareType(int t) {
  return t == 2 || t == 4;
}
constexpr bool IsShenZhenAShareType(int t) {
  return t == 7 || t == 9 || t == 10;
}
constexpr bool IsBShareType(int t) {
  return t == 3 || t == 8;
}

}  // namespace

bool IsShangHai_A_stock(int16_t market, const std::wstring& code) {
  return TypeInW("stockcategory::IsShangHai_A_stock", market, code, IsShangHaiAShareType);
}

bool IsShenZhen_A_stock(int16_t market, const std::wstring& code) {
  return TypeInW("stockcategory::IsShenZhen_A_stock", market, code, IsShenZhenAShareType);
}

bool IsShangHaiAndShenZhen_SingleStock(int16_t market, const std::wstring& code) {
  return TypeInW("stockcategory::IsShangHaiAndShenZhen_SingleStock", market, code,
                 IsSingleStockType);
}

bool IsShangHaiAndShenZhen_SingleStock_Ansi(int16_t market, const char* code) {
  return TypeIn("stockcategory::IsShangHaiAndShenZhen_SingleStock_Ansi", market, code,
                IsSingleStockType);
}

bool IsZhiShu(int16_t market, const std::wstring& code) {
  return TypeInW("stockcategory::IsZhiShu", market, code, IsIndexType);
}

bool IsZhiShu_Ansi(int16_t market, const char* code) {
  return TypeIn("stockcategory::IsZhiShu_Ansi", market, code, IsIndexType);
}

bool IsShangHaiZhiShu_Ansi(int16_t market, const char* code) {
  // A lambda without captures converts to the plain function pointer TypeTest; one with captures
  // would not compile here.
  return TypeIn("stockcategory::IsShangHaiZhiShu_Ansi", market, code, [](int t) { return t == 1; });
}

bool IsShenZhenZhiShu_Ansi(int16_t market, const char* code) {
  return TypeIn("stockcategory::IsShenZhenZhiShu_Ansi", market, code, [](int t) { return t == 6; });
}

bool Is_A_stock(int16_t market, const std::wstring& code) {
  return TypeInW("stockcategory::Is_A_stock", market, code, IsAShareType);
}

bool Is_A_stock_Ansi(int16_t market, const char* code) {
  return TypeIn("stockcategory::Is_A_stock_Ansi", market, code, IsAShareType);
}

bool Is_B_stock(int16_t market, const std::wstring& code) {
  return TypeInW("stockcategory::Is_B_stock", market, code, IsBShareType);
}

bool Is_B_stock_Ansi(int16_t market, const char* code) {
  return TypeIn("stockcategory::Is_B_stock_Ansi", market, code, IsBShareType);
}

bool IsBlock(int16_t market, const std::wstring& code) {
  return TypeInW("stockcategory::IsBlock", market, code, IsBlockType);
}

bool IsBlock_Ansi(int16_t market, const char* code) {
  return TypeIn("stockcategory::IsBlock_Ansi", market, code, IsBlockType);
}

bool IsHangYeBlock(int16_t market, const std::wstring& code) {
  return TypeInW("stockcategory::IsHangYeBlock", market, code, [](int t) { return t == 22; });
}

bool IsDiYuBlock(int16_t market, const std::wstring& code) {
  return TypeInW("stockcategory::IsDiYuBlock", market, code, [](int t) { return t == 23; });
}

bool IsGaiNianBlock(int16_t market, const std::wstring& code) {
  return TypeInW("stockcategory::IsGaiNianBlock", market, code, [](int t) { return t == 24; });
}

// Statuses 3 and 20 share one key. An unlisted status gives an empty string, not null, so
// GetTradeStatusText can read the first character without a null test.
const char* TradeStatusTextKey(int32_t status) {
  switch (status) {
    case 0:
      return IDR_TEXT_BIZ_TRADE_UNKNOWN;
    case 1:
      return IDR_TEXT_BIZ_TRADE_CLOSE;
    case 2:
      return IDR_TEXT_BIZ_TRADE_NOTOPEN;
    case 3:
      return IDR_TEXT_BIZ_TRADE_JHJJ;
    case 4:
      return IDR_TEXT_BIZ_TRADE_UPCOMING;
    case 5:
      return IDR_TEXT_BIZ_TRADE_TRADING;
    case 6:
      return IDR_TEXT_BIZ_TRADE_AM_TRADE;
    case 7:
      return IDR_TEXT_BIZ_TRADE_NOONBREAK;
    case 8:
      return IDR_TEXT_BIZ_TRADE_PM_TRADE;
    case 20:
      return IDR_TEXT_BIZ_TRADE_JHJJ;
    default:
      return "";
  }
}

// Takes a minute of the day and returns the status of the first segment that ends after it. 9:20
// is minute 560: it is past 555 but below 565, so the status is 3. An end belongs to the next
// segment: 9:30 gives 6, not 4.
int32_t TradeStatusAtMinute(int32_t minute) {
  struct Segment {
    int32_t until;  // First minute after the segment.
    int32_t status;
  };
  // Keep the rows ascending by their end, since the first match wins. Each segment starts where
  // the one before it ends, so the day has no gaps.
  static constexpr Segment kDay[] = {
      {9 * 60 + 15, 2}, {9 * 60 + 25, 3}, {9 * 60 + 30, 4}, {11 * 60 + 30, 6},
      {13 * 60, 7},     {15 * 60, 8},     {24 * 60, 1},
  };
  // A negative minute would otherwise match the first segment and give 2.
  if (minute < 0)
    return 0;
  for (const Segment& s : kDay) {
    if (minute < s.until)
      return s.status;
  }
  // Reached from minute 1440 on.
  return 0;
}

std::wstring GetTradeStatusText(const data_center::MarketStatusRecord& record) {
  const char* key = TradeStatusTextKey(record.status);
  if (key[0] == '\0')
    return std::wstring();
  TextLookup lookup;
  {
    std::lock_guard<std::mutex> lock(LookupLock());
    // The lookup is copied under the lock and called after it is released, so it may take its time
    // or call SetTextLookup without a deadlock.
    lookup = Lookup();
  }
  return lookup ? lookup(key) : std::wstring();
}

// A GetTradeStatusText call that has already made its copy still runs the old lookup after this
// returns, so what the old one refers to must outlive such calls.
void SetTextLookup(TextLookup lookup) {
  std::lock_guard<std::mutex> lock(LookupLock());
  Lookup() = std::move(lookup);
}

}  // namespace stockcategory
