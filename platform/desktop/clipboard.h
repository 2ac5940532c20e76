// The desktop clipboard's text: the copy commands of the pages put UTF-8
// text on it, for other programs to paste.
//
// The text goes to the installed backend: the GTK clipboard (the
// CLIPBOARD selection) once InstallGtkClipboard() succeeded, else a
// recording fake (tests and headless runs). UI thread only; the backend is
// owned by this module.
#ifndef PLATFORM_DESKTOP_CLIPBOARD_H_
#define PLATFORM_DESKTOP_CLIPBOARD_H_

#include <memory>
#include <string>
#include <vector>

namespace desktop {

class ClipboardBackend {
 public:
  virtual ~ClipboardBackend() = default;
  // Puts |utf8| on the clipboard; false when it could not.
  virtual bool SetText(const std::string& utf8) = 0;
  // The clipboard's text, UTF-8; empty when it holds none.
  virtual std::string Text() = 0;
  // "gtk" or "fake".
  virtual const char* Name() const = 0;
};

// The fake: keeps every text put on it; the last one is its content.
class FakeClipboard : public ClipboardBackend {
 public:
  bool SetText(const std::string& utf8) override {
    texts_.push_back(utf8);
    return true;
  }
  std::string Text() override { return texts_.empty() ? std::string() : texts_.back(); }
  const char* Name() const override { return "fake"; }
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  std::vector<std::string> texts_;
};

// Puts |utf8| on the installed backend's clipboard. False, and nothing
// put, for text that is not valid UTF-8.
bool SetClipboardText(const std::string& utf8);
// The installed backend's text.
std::string ClipboardText();

// The installed backend (a fake by default). Never null.
ClipboardBackend* GetClipboardBackend();
// Replaces the backend; null puts a fresh fake back. Returns the new one.
ClipboardBackend* SetClipboardBackend(std::unique_ptr<ClipboardBackend> backend);
// Installs a fresh fake and returns it, for tests.
FakeClipboard* InstallFakeClipboard();
// Installs the GTK clipboard when GTK has an open display. False (the fake
// stays) otherwise.
bool InstallGtkClipboard();

}  // namespace desktop

#endif  // PLATFORM_DESKTOP_CLIPBOARD_H_
