#ifndef APP_WEBAPI_REPLY_TEXTS_H_
#define APP_WEBAPI_REPLY_TEXTS_H_

// The lists that replies carry inside one text member: the change series of
// a circulating holder ("date-v1-v2-v3-v4,..."), the pattern stocks
// ("id-v1-v2,..."), the pioneer blocks ("id-value,...") and the plain
// security-id lists ("id,id,..."). Texts are split as miscutil::SplitString
// splits them (every piece kept, empty ones too); numbers never fail: a
// piece that is no number, or one beyond its type's range, reads 0.
//
// Outside input: a reader takes any text, of any length, and never throws
// or reads beyond it. Stateless; any thread.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/webapi/holder_records.h"
#include "app/webapi/pick_records.h"

namespace data_wapi {

// The change series of one holder in one security: records split at ",",
// fields at "-"; a record of fewer than five fields is skipped, fields
// after the fifth are ignored. Field 1 is the date (the low 32 bits of its
// 64-bit value), 2 value1 (64 bits), 3 value2 and 4 value3 with "~" for a
// minus sign (the value of the text after the first "~", negated; a lone
// "~" is 0), 5 value4 (32 bits). A later record of a date replaces an
// earlier one. Then, before each reported date, the end of the preceding
// quarter (31 Dec of the previous year for months 1 to 3, 31 Mar, 30 Jun,
// and 30 Sep for months 10 and above or below 1) gets a zero point dated
// that day unless the text reported it. |points| is replaced.
void ReadCirHolderChangeText(std::string_view text,
                             std::map<int, data_wapi_signal::CirHolderChangeZbPoint>* points);

// The end of the quarter before |date| (yyyymmdd), as above.
int PrecedingQuarterEnd(int date);

// "id-v1-v2" entries separated by ","; an entry of another number of
// pieces is skipped. The id (an int, atoi-like) gives market and code.
std::vector<data_wapi_signal::ShapeStockListItem> ReadShapeStockIds(const std::string& text);

// "id-value" entries separated by ","; an entry of another number of
// pieces is skipped; the empty text is no entry.
std::vector<data_wapi_signal::PoineerBlockItem> ReadPoineerBlockIds(const std::string& text);

// Security ids separated by ","; every piece is an entry (an empty piece is
// id 0); the empty text is no entry.
std::vector<data_wapi_signal::DynamicStockItem> ReadSecurityIds(const std::string& text);

// An int as C's atoi reads it (leading blanks, a sign, digits up to the
// first other character), 0 without digits or beyond the int range.
int AtoiText(std::string_view text);
// The same over 64 bits.
int64_t Atoi64Text(std::string_view text);

}  // namespace data_wapi

#endif  // APP_WEBAPI_REPLY_TEXTS_H_
