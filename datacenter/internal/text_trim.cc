/*
 * Trims zero-terminated text in its own buffer, by shifting it left or by moving its terminator,
 * without allocating.
 */
#include "datacenter/internal/text_trim.h"

#include <cstring>

namespace data_center {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

char* TrimLeftInPlace(char* text) {
  if (text == nullptr || *text == '\0')
    return text;
  char* p = text;
  // Stops at the NUL at the latest, as that is not white space.
  while (IsSpace(*p))
    ++p;
  // Source and target overlap, hence memmove; the + 1 takes the NUL along.
  if (p != text)
    std::memmove(text, p, std::strlen(p) + 1);
  return text;
}

char* TrimRightInPlace(char* text) {
  if (text == nullptr || *text == '\0')
    return text;
  char* end = text + std::strlen(text);
  while (end > text && IsSpace(end[-1]))
    --end;
  *end = '\0';
  return text;
}

}  // namespace data_center
