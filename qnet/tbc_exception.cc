/*
 * Formats the codec's error texts by printf's rules in a stack buffer; the size counts the closing
 * NUL, so 64 keeps 63 characters.
 */
#include "qnet/tbc_exception.h"

#include <cstdarg>
#include <cstdio>

namespace qnet {
namespace internal {

std::string TbcFormat(size_t buffer_size, const char* format, ...) {
  char buffer[128];
  if (buffer_size > sizeof(buffer))
    buffer_size = sizeof(buffer);
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buffer, buffer_size, format, args);
  va_end(args);
  if (n < 0)
    return std::string();
  return std::string(buffer);
}

}  // namespace internal
}  // namespace qnet
