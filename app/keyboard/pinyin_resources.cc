#include "app/keyboard/pinyin_resources.h"

#include <cstddef>

namespace keyboard_internal {
// Defined in the source that tools/gen_pinyin.py writes at build time.
extern const unsigned char kPinyinInitialsTable[];
extern const size_t kPinyinInitialsTableSize;
extern const unsigned char kPinyinFullTable[];
extern const size_t kPinyinFullTableSize;
}  // namespace keyboard_internal

namespace keyboard {

std::string_view PinyinResource(int id) {
  using namespace keyboard_internal;
  if (id == 105)
    return {reinterpret_cast<const char*>(kPinyinInitialsTable), kPinyinInitialsTableSize};
  if (id == 107)
    return {reinterpret_cast<const char*>(kPinyinFullTable), kPinyinFullTableSize};
  return {};
}

}  // namespace keyboard
