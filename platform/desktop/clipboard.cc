/*
 * Passes clipboard text to one process-wide backend held in Slot(). Text is checked as UTF-8 on
 * its way in, before a backend sees it; reads go straight through. The slot starts with a fake and
 * a null replacement becomes a fake, so callers use the pointer without a null check.
 */
#include "platform/desktop/clipboard.h"

#include <cstdint>

namespace desktop {

namespace {

// The holder is allocated once and never freed, so it stays usable while other static objects are
// destroyed at exit.
std::unique_ptr<ClipboardBackend>& Slot() {
  static auto* slot = new std::unique_ptr<ClipboardBackend>(std::make_unique<FakeClipboard>());
  return *slot;
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool IsUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<uint8_t>(s[i]);
    int extra = 0;
    uint32_t cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    // The sum is the index of the last continuation byte: E2 82 alone gives 0 + 2 >= 2 and is
    // refused before the loop could read past the end.
    if (i + static_cast<size_t>(extra) >= s.size())
      return false;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80)
        return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // The smallest code point that needs each length, indexed by extra. C0 80 decodes to 0, below
    // 0x80, and so is refused as overlong.
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

}  // namespace

bool SetClipboardText(const std::string& utf8) {
  if (!IsUtf8(utf8))
    return false;
  return GetClipboardBackend()->SetText(utf8);
}

std::string ClipboardText() {
  return GetClipboardBackend()->Text();
}

ClipboardBackend* GetClipboardBackend() {
  return Slot().get();
}

ClipboardBackend* SetClipboardBackend(std::unique_ptr<ClipboardBackend> backend) {
  // The assignment destroys the previous backend, so pointers obtained earlier dangle.
  Slot() = backend ? std::move(backend) : std::make_unique<FakeClipboard>();
  return Slot().get();
}

FakeClipboard* InstallFakeClipboard() {
  auto fake = std::make_unique<FakeClipboard>();
  FakeClipboard* raw = fake.get();
  SetClipboardBackend(std::move(fake));
  return raw;
}

}  // namespace desktop
