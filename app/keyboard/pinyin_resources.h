// The program's two pinyin resources, linked into it at build time from the
// Unihan readings (tools/gen_pinyin.py): 105, the initials of each Chinese
// character, and 107, its full readings. Both are UTF-16LE text with a
// byte-order mark and LF line ends. Constant; any thread.
#ifndef APP_KEYBOARD_PINYIN_RESOURCES_H_
#define APP_KEYBOARD_PINYIN_RESOURCES_H_

#include <string_view>

namespace keyboard {

// The bytes of resource |id| (105 or 107); empty for any other id.
std::string_view PinyinResource(int id);

}  // namespace keyboard

#endif  // APP_KEYBOARD_PINYIN_RESOURCES_H_
