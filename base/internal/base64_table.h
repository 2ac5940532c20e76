// Standard Base64 (RFC 4648) core shared by the base library's codecs.
// Stateless; any thread.
#ifndef BASE_INTERNAL_BASE64_TABLE_H_
#define BASE_INTERNAL_BASE64_TABLE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace vk_base {
namespace internal {

inline constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of an alphabet byte (0..63), or -1 for any other byte ("=" included).
int Base64Value(unsigned char c);

// Appends the padded Base64 text of |bytes| to |out|.
void AppendBase64(std::string_view bytes, std::string* out);

// Decodes |body|, Base64 without its fill characters, into |out| (replaced).
// A final group of two characters gives one byte, of three two bytes; the
// leftover low bits are ignored. False, with |out| unspecified, for a byte
// outside the alphabet or a final group of a single character.
bool DecodeBase64Body(std::string_view body, std::string* out);

}  // namespace internal
}  // namespace vk_base

#endif  // BASE_INTERNAL_BASE64_TABLE_H_
