// The GTK clipboard: the CLIPBOARD selection of the default display.
#include <gtk/gtk.h>

#include "platform/desktop/clipboard.h"

namespace desktop {

namespace {

class GtkClipboard final : public ClipboardBackend {
 public:
  bool SetText(const std::string& utf8) override {
    ::GtkClipboard* board = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (!board)
      return false;
    gtk_clipboard_set_text(board, utf8.data(), static_cast<gint>(utf8.size()));
    // Other programs may paste it after this one has quit.
    gtk_clipboard_store(board);
    return true;
  }
  std::string Text() override {
    ::GtkClipboard* board = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (!board)
      return {};
    gchar* text = gtk_clipboard_wait_for_text(board);
    if (!text)
      return {};
    std::string out(text);
    g_free(text);
    return out;
  }
  const char* Name() const override { return "gtk"; }
};

}  // namespace

bool InstallGtkClipboard() {
  if (!gdk_display_get_default())
    return false;
  SetClipboardBackend(std::make_unique<GtkClipboard>());
  return true;
}

}  // namespace desktop
