// The colour dialog over GtkColorChooserDialog: the chooser opens on the
// initial colour with its editor showing for CC_FULLOPEN, offers the 16
// custom colours as a palette, and runs modally inside the window layer's
// message loop, so the program's windows keep painting while it is open.
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/desktop/color_dialog.h"

namespace desktop {

namespace {

GdkRGBA ToRgba(COLORREF c) {
  return GdkRGBA{GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0, 1.0};
}

// Clamping comes first because a channel outside 0 to 1 would not fit a byte. Rounding, not
// truncation, makes ToRgba reversible: 128 becomes about 0.502, and a product just under 128 still
// returns as 128.
COLORREF FromRgba(const GdkRGBA& c) {
  auto byte = [](double v) {
    return static_cast<BYTE>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  return RGB(byte(c.red), byte(c.green), byte(c.blue));
}

// Shared by Run and OnResponse through a pointer to Run's local variable. The response starts as
// cancel, so leaving the loop without an answer never reads as OK.
struct RunState {
  bool done = false;
  gint response = GTK_RESPONSE_CANCEL;
  DWORD thread = 0;
};

// Only records the answer; Run reads the colour and destroys the dialog once its loop has ended.
// The posted WM_NULL carries no data and serves to end WaitMessage, so that the loop tests done
// again.
void OnResponse(GtkDialog*, gint response, gpointer data) {
  auto* state = static_cast<RunState*>(data);
  state->done = true;
  state->response = response;
  // Wakes the message wait below.
  ::PostThreadMessageW(state->thread, WM_NULL, 0, 0);
}

class GtkColorDialog : public ColorDialogBackend {
 public:
  bool Run(CHOOSECOLORW* cc) override {
    GtkWidget* dialog = gtk_color_chooser_dialog_new("颜色", nullptr);
    GtkColorChooser* chooser = GTK_COLOR_CHOOSER(dialog);
    gtk_color_chooser_set_use_alpha(chooser, FALSE);
    // Adding a palette replaces the chooser's default ones, so with a null table those stay.
    // Sixteen colours at 8 per line make two rows.
    if (cc->lpCustColors) {
      GdkRGBA custom[kCustomColorCount];
      for (int i = 0; i < kCustomColorCount; ++i)
        custom[i] = ToRgba(cc->lpCustColors[i]);
      gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, 8, kCustomColorCount,
                                    custom);
    }
    GdkRGBA initial = ToRgba((cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0);
    gtk_color_chooser_set_rgba(chooser, &initial);
    // CC_PREVENTFULLOPEN wins when both flags are set.
    if ((cc->Flags & CC_FULLOPEN) && !(cc->Flags & CC_PREVENTFULLOPEN))
      g_object_set(dialog, "show-editor", TRUE, nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);

    RunState state;
    state.thread = ::GetCurrentThreadId();
    gulong handler = g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), &state);
    gtk_widget_show_all(dialog);
    bool quit = false;
    int quit_code = 0;
    while (!state.done) {
      MSG msg;
      if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has already taken the quit message off the queue, so its code is kept to be
        // posted again after cleanup. The break leaves done false, which makes the result a
        // cancel.
        if (msg.message == WM_QUIT) {
          quit = true;
          quit_code = static_cast<int>(msg.wParam);
          break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      } else {
        ::WaitMessage();
      }
    }
    bool ok = state.done && state.response == GTK_RESPONSE_OK;
    if (ok) {
      // Must be read while the dialog still exists, before gtk_widget_destroy below.
      GdkRGBA chosen;
      gtk_color_chooser_get_rgba(chooser, &chosen);
      cc->rgbResult = FromRgba(chosen);
    }
    // Disconnected before the destroy, so no late response can reach state, which goes away when
    // Run returns.
    g_signal_handler_disconnect(dialog, handler);
    gtk_widget_destroy(dialog);
    // Gives the outer message loop the quit that this loop consumed.
    if (quit)
      ::PostQuitMessage(quit_code);
    return ok;
  }
  const char* Name() const override { return "gtk"; }
};

}  // namespace

std::unique_ptr<ColorDialogBackend> MakeGtkColorDialog() {
  return std::make_unique<GtkColorDialog>();
}

bool InstallGtkColorDialog() {
  if (!gdk_display_get_default())
    return false;
  SetColorDialogBackend(MakeGtkColorDialog());
  return true;
}

}  // namespace desktop
