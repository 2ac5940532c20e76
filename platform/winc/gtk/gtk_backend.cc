// The GTK backend: one GtkWindow per top-level HWND of the UI thread, input
// turned into queued Windows messages, WM_PAINT into per-window back buffers.
#include "platform/winc/gtk/gtk_backend.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/paint.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/backend.h"
#include "platform/winc/cursor.h"
#include "platform/winc/gtk/glib_wait_source.h"
#include "platform/winc/gtk/input_map.h"
#include "platform/winc/internal/desktop.h"
#include "platform/winc/winc.h"

namespace winc::gtk {
namespace {

constexpr gint kPaintPriority = G_PRIORITY_HIGH_IDLE + 10;  // Before GTK's redraw.
constexpr guint kDefaultHoverMs = 400;

// What the backend keeps of a top-level window. UI thread only.
struct NativeWindow {
  HWND hwnd = nullptr;
  GtkWidget* widget = nullptr;        // The GtkWindow; destroyed with the HWND.
  GtkIMContext* im = nullptr;         // Owned reference.
  cairo_surface_t* buffer = nullptr;  // Owned back buffer, client size.
  int width = 1;
  int height = 1;
  cairo_region_t* update = nullptr;  // Owned; client coordinates.
  bool erase = false;
  bool paint_queued = false;
  bool begin_paint_seen = false;
  UINT class_style = 0;
  HCURSOR class_cursor = nullptr;
  HBRUSH class_brush = nullptr;
  bool configuring = false;  // Inside SetWindowPos from a configure event.
  bool pointer_inside = false;
  bool track_leave = false;
  bool track_nc_leave = false;
  bool track_hover = false;
  guint hover_source = 0;
  guint hover_ms = kDefaultHoverMs;
  ClickTracker clicks;
  WPARAM x_buttons = 0;
  bool in_filter = false;
  std::wstring filter_commit;
};

class GtkBackend;
GtkBackend* g_gtk = nullptr;  // Set once by InstallGtkBackend; lives for the process.

std::string Narrow(const std::wstring& text) {
  return sysapi::WideToUtf8(text);
}

POINT ScreenPoint(double x_root, double y_root) {
  return POINT{static_cast<LONG>(std::floor(x_root)), static_cast<LONG>(std::floor(y_root))};
}

// ---- Desktop state the window layer keeps ------------------------------------------

// Records the pointer's place; a ClipCursor rectangle in force moves it
// (and |client|, by the same amount, when given) inside.
void SetCursorPosState(POINT& screen, POINT* client = nullptr) {
  internal::WithDesktop([&](internal::Desktop& desk) {
    POINT clamped = screen;
    internal::ClampToCursorClipLocked(desk, &clamped);
    if (client) {
      client->x += clamped.x - screen.x;
      client->y += clamped.y - screen.y;
    }
    screen = clamped;
    desk.cursor = screen;
  });
}

// Updates the key state; returns whether the key was down before.
bool SetKeyState(int vk, int side_vk, bool down) {
  if (vk <= 0 || vk > 255)
    return false;
  return internal::WithDesktop([&](internal::Desktop& desk) {
    auto update = [&](int key) {
      BYTE& k = desk.keys[key];
      bool was = (k & 0x80) != 0;
      if (down) {
        if (!was)
          k ^= 0x01;  // Toggles on each new press (Caps Lock, Num Lock).
        k |= 0x80;
      } else {
        k &= static_cast<BYTE>(~0x80);
      }
      return was;
    };
    bool was_down = update(vk);
    if (side_vk > 0 && side_vk <= 255)
      update(side_vk);
    return was_down;
  });
}

// Keys released while the window had no focus would stay down otherwise.
void ReleaseAllKeys() {
  internal::WithDesktop([](internal::Desktop& desk) {
    for (BYTE& k : desk.keys)
      k &= static_cast<BYTE>(~0x80);
  });
}

// Queues an input message for |hwnd|'s thread. |coalesce| replaces a
// trailing message of the same kind for the same window (mouse moves).
bool PostInput(HWND hwnd,
               UINT message,
               WPARAM wparam,
               LPARAM lparam,
               POINT screen,
               bool coalesce = false) {
  std::shared_ptr<internal::ThreadQueue> queue = internal::WithWindow(
      hwnd, [](internal::Window& w) { return w.queue; }, nullptr);
  if (!queue)
    return false;
  MSG msg{hwnd, message, wparam, lparam, GetMessageTime(), screen};
  if (coalesce) {
    std::unique_lock<std::mutex> lock(queue->mu);
    if (queue->dead)
      return false;
    if (!queue->input.empty() && queue->input.back().message == message &&
        queue->input.back().hwnd == hwnd) {
      queue->input.back() = msg;
      queue->new_bits |= internal::QueueBitsFor(msg, true);
      lock.unlock();
      queue->wait->Signal();
      return true;
    }
  }
  return internal::Enqueue(*queue, msg, true);
}

bool KeyDown(int vk) {
  return GetKeyState(vk) < 0;
}

// ---- The backend ------------------------------------------------------------------------

class GtkBackend : public Backend {
 public:
  explicit GtkBackend(DWORD ui_thread) : ui_thread_(ui_thread) { RefreshMonitors(); }

  std::unique_ptr<WaitSource> CreateWaitSource() override {
    if (OnUiThread())
      return MakeGlibWaitSource(g_main_context_default());
    return std::make_unique<CondVarWaitSource>();
  }

  void WindowCreated(HWND hwnd) override;
  void WindowDestroyed(HWND hwnd) override;
  void WindowShown(HWND hwnd, bool visible, bool activate) override;
  void WindowMoved(HWND hwnd, const RECT& screen_rect) override;
  void WindowStyleChanged(HWND hwnd) override;
  void WindowEnabled(HWND hwnd, bool enabled) override;
  void CaptureChanged(HWND old_capture, HWND new_capture) override;
  void WindowTextChanged(HWND hwnd) override;
  void WindowUrgencyChanged(HWND hwnd, bool urgent) override;
  void WindowBroughtToFront(HWND hwnd) override;
  void CaretChanged(HWND hwnd, const RECT* client_rect) override;

  std::vector<MonitorSpec> Monitors() const override {
    std::lock_guard<std::mutex> lock(monitors_mu_);
    return monitors_;
  }

  // Painting, shapes, cursor and mouse tracking of the windows this backend
  // shows (the paint calls and cursor calls of the window layer come here).
  bool InvalidateWindow(HWND hwnd, const RECT* rect, bool erase) override;
  bool ValidateWindow(HWND hwnd, const RECT* rect) override;
  bool WindowUpdateRect(HWND hwnd, RECT* rect) override;
  bool PaintWindowNow(HWND hwnd) override;
  bool BeginWindowPaint(HWND hwnd, PAINTSTRUCT* ps) override;
  bool EndWindowPaint(HWND hwnd, const PAINTSTRUCT& ps) override;
  bool WindowDc(HWND hwnd, HDC* dc) override;
  bool HasWindowBuffer(HWND hwnd) override { return Find(hwnd) != nullptr; }
  bool ReleaseWindowDc(HWND hwnd) override;
  bool ShapeWindow(HWND hwnd, const std::vector<RECT>* rects, bool redraw) override;
  bool SetWindowCursor(HCURSOR cursor, HCURSOR* previous) override;
  bool WindowCursor(HCURSOR* cursor) const override;
  bool TrackMouse(TRACKMOUSEEVENT* track) override;

  // Pointer grabs the display refused.
  GrabRefusals grab_refusals() const {
    std::lock_guard<std::mutex> lock(grab_mu_);
    return grab_refusals_;
  }

  bool OnUiThread() const { return GetCurrentThreadId() == ui_thread_; }

  NativeWindow* Find(HWND hwnd) {
    if (!hwnd || !OnUiThread())
      return nullptr;
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
  }

  void RefreshMonitors();

  // Painting.
  void Invalidate(NativeWindow* nw, const RECT* rect, bool erase);
  void Validate(NativeWindow* nw, const RECT* rect);
  void QueuePaint(NativeWindow* nw);
  void DeliverPaint(HWND hwnd);
  void ShowArea(NativeWindow* nw, const RECT& r);

  // Cursor.
  HCURSOR SetCurrentCursor(HCURSOR cursor);
  HCURSOR current_cursor() const { return current_cursor_; }
  void ApplyCursor(NativeWindow* nw);

  // Mouse tracking.
  void FireLeave(NativeWindow* nw);
  void RestartHover(NativeWindow* nw);
  void CancelHover(NativeWindow* nw);

  // Event handlers.
  void OnButton(NativeWindow* nw, GdkEventButton* e);
  void OnMotion(NativeWindow* nw, GdkEventMotion* e);
  void OnScroll(NativeWindow* nw, GdkEventScroll* e);
  void OnKey(NativeWindow* nw, GdkEventKey* e);
  void OnCommit(NativeWindow* nw, const char* text);
  void OnFocus(NativeWindow* nw, bool in);
  void OnCrossing(NativeWindow* nw, GdkEventCrossing* e);
  void OnConfigure(NativeWindow* nw, GdkEventConfigure* e);

 private:
  void ApplyTraits(NativeWindow* nw);
  void ApplyTitle(NativeWindow* nw);
  void Ungrab();
  // Marks |nw| as its owner's modal dialog for the window manager (or not).
  void SetModalHint(NativeWindow* nw, bool modal);
  void ResizeBuffer(NativeWindow* nw, int width, int height);
  // The window that gets a mouse message (the capture window, when one is
  // set) and the point in its client coordinates.
  HWND MouseTarget(NativeWindow* nw, POINT screen, POINT* client);
  HWND KeyTarget(NativeWindow* nw);
  // True when the focus is in a popup window (a menu, a drop-down) that
  // |hwnd| owns, directly or through its parent menus.
  bool FocusInOwnedPopup(HWND hwnd);
  bool IsPopup(const NativeWindow* nw) const {
    return gtk_window_get_window_type(GTK_WINDOW(nw->widget)) == GTK_WINDOW_POPUP;
  }
  LRESULT HitTest(HWND hwnd, POINT screen);
  void SetCursorForHit(NativeWindow* nw, HWND target, LRESULT hit);
  GdkCursor* CursorFor(HCURSOR cursor, GdkDisplay* display);

  const DWORD ui_thread_;
  std::unordered_map<HWND, std::unique_ptr<NativeWindow>> windows_;  // UI thread.
  NativeWindow* hover_ = nullptr;     // Window under the mouse. UI thread.
  HCURSOR current_cursor_ = nullptr;  // UI thread.
  HWND grab_window_ = nullptr;        // Top-level holding the pointer grab. UI thread.
  std::unordered_map<std::uintptr_t, GdkCursor*> cursors_;  // Owned refs. UI thread.
  mutable std::mutex monitors_mu_;
  std::vector<MonitorSpec> monitors_;  // Guarded by monitors_mu_.
  mutable std::mutex grab_mu_;
  GrabRefusals grab_refusals_;  // Guarded by grab_mu_.
};

NativeWindow* FromData(gpointer data) {
  // Handlers get the HWND, so a late event for a destroyed window is dropped.
  return g_gtk ? g_gtk->Find(static_cast<HWND>(data)) : nullptr;
}

void GtkBackend::RefreshMonitors() {
  std::vector<MonitorSpec> out;
  GdkDisplay* display = gdk_display_get_default();
  int n = display ? gdk_display_get_n_monitors(display) : 0;
  bool any_primary = false;
  for (int i = 0; i < n; ++i) {
    GdkMonitor* m = gdk_display_get_monitor(display, i);
    GdkRectangle g;
    GdkRectangle w;
    gdk_monitor_get_geometry(m, &g);
    gdk_monitor_get_workarea(m, &w);
    bool primary = gdk_monitor_is_primary(m);
    any_primary |= primary;
    out.push_back(MonitorSpec{RECT{g.x, g.y, g.x + g.width, g.y + g.height},
                              RECT{w.x, w.y, w.x + w.width, w.y + w.height}, primary});
  }
  if (out.empty())
    out.push_back(MonitorSpec{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true});
  if (!any_primary)
    out.front().primary = true;
  std::lock_guard<std::mutex> lock(monitors_mu_);
  monitors_ = std::move(out);
}

// ---- Window life ----------------------------------------------------------------------

gboolean DrawCb(GtkWidget*, cairo_t* cr, gpointer data) {
  NativeWindow* nw = FromData(data);
  if (!nw || !nw->buffer)
    return TRUE;
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, nw->buffer, 0, 0);
  cairo_paint(cr);
  // Native child widgets (the embedded browser's pages) draw over the
  // window's own picture.
  if (GtkWidget* layer = gtk_bin_get_child(GTK_BIN(nw->widget))) {
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    gtk_container_propagate_draw(GTK_CONTAINER(nw->widget), layer, cr);
  }
  return TRUE;
}

// Pointer events of a native child widget's own window that the child left
// unhandled: they are not the window's, and their coordinates are the
// child's.
bool FromChildWindow(GtkWidget* widget, GdkWindow* event_window) {
  return event_window != gtk_widget_get_window(widget);
}

gboolean ButtonCb(GtkWidget* widget, GdkEventButton* e, gpointer data) {
  if (FromChildWindow(widget, e->window))
    return FALSE;
  // A click on the window's own area takes the keyboard back from a child.
  if (e->type == GDK_BUTTON_PRESS && gtk_window_get_focus(GTK_WINDOW(widget)))
    gtk_window_set_focus(GTK_WINDOW(widget), nullptr);
  if (NativeWindow* nw = FromData(data))
    g_gtk->OnButton(nw, e);
  return TRUE;
}

gboolean MotionCb(GtkWidget* widget, GdkEventMotion* e, gpointer data) {
  if (FromChildWindow(widget, e->window))
    return FALSE;
  if (NativeWindow* nw = FromData(data))
    g_gtk->OnMotion(nw, e);
  return TRUE;
}

gboolean ScrollCb(GtkWidget* widget, GdkEventScroll* e, gpointer data) {
  if (FromChildWindow(widget, e->window))
    return FALSE;
  if (NativeWindow* nw = FromData(data))
    g_gtk->OnScroll(nw, e);
  return TRUE;
}

gboolean KeyCb(GtkWidget* widget, GdkEventKey* e, gpointer data) {
  // A native child with the keyboard focus (a page) gets the keys.
  if (gtk_window_get_focus(GTK_WINDOW(widget)))
    return FALSE;
  if (NativeWindow* nw = FromData(data))
    g_gtk->OnKey(nw, e);
  return TRUE;
}

void CommitCb(GtkIMContext*, gchar* text, gpointer data) {
  if (NativeWindow* nw = FromData(data))
    g_gtk->OnCommit(nw, text);
}

gboolean FocusInCb(GtkWidget*, GdkEventFocus*, gpointer data) {
  if (NativeWindow* nw = FromData(data))
    g_gtk->OnFocus(nw, true);
  return FALSE;
}

gboolean FocusOutCb(GtkWidget*, GdkEventFocus*, gpointer data) {
  if (NativeWindow* nw = FromData(data))
    g_gtk->OnFocus(nw, false);
  return FALSE;
}

gboolean CrossingCb(GtkWidget*, GdkEventCrossing* e, gpointer data) {
  if (NativeWindow* nw = FromData(data))
    g_gtk->OnCrossing(nw, e);
  return FALSE;
}

gboolean ConfigureCb(GtkWidget*, GdkEventConfigure* e, gpointer data) {
  if (NativeWindow* nw = FromData(data))
    g_gtk->OnConfigure(nw, e);
  return FALSE;
}

gboolean DeleteCb(GtkWidget*, GdkEvent*, gpointer data) {
  // The close box asks the window; DefWindowProc's WM_CLOSE destroys it.
  HWND hwnd = static_cast<HWND>(data);
  if (IsWindow(hwnd))
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
  return TRUE;
}

void RealizeCb(GtkWidget* widget, gpointer data) {
  if (NativeWindow* nw = FromData(data))
    gtk_im_context_set_client_window(nw->im, gtk_widget_get_window(widget));
}

void GtkBackend::WindowCreated(HWND hwnd) {
  if (!OnUiThread())
    return;
  DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  if (style & WS_CHILD)
    return;  // Child windows draw inside their top-level window.
  DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  wchar_t class_name[256] = {};
  GetClassNameW(hwnd, class_name, 256);
  WNDCLASSEXW wc{};
  bool have_class = GetClassInfoExW(nullptr, class_name, &wc) != FALSE;
  bool has_owner = GetWindow(hwnd, GW_OWNER) != nullptr;
  WindowTraits traits = TraitsForStyle(style, ex_style, class_name, has_owner);

  auto nw = std::make_unique<NativeWindow>();
  nw->hwnd = hwnd;
  if (have_class) {
    nw->class_style = wc.style;
    nw->class_cursor = wc.hCursor;
    nw->class_brush = wc.hbrBackground;
  }
  nw->widget = gtk_window_new(traits.override_redirect ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  GtkWidget* widget = nw->widget;
  gtk_widget_set_app_paintable(widget, TRUE);
  gtk_widget_add_events(widget, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                    GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                    GDK_KEY_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK |
                                    GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK |
                                    GDK_STRUCTURE_MASK);
  gpointer data = hwnd;
  g_signal_connect(widget, "draw", G_CALLBACK(DrawCb), data);
  g_signal_connect(widget, "button-press-event", G_CALLBACK(ButtonCb), data);
  g_signal_connect(widget, "button-release-event", G_CALLBACK(ButtonCb), data);
  g_signal_connect(widget, "motion-notify-event", G_CALLBACK(MotionCb), data);
  g_signal_connect(widget, "scroll-event", G_CALLBACK(ScrollCb), data);
  g_signal_connect(widget, "key-press-event", G_CALLBACK(KeyCb), data);
  g_signal_connect(widget, "key-release-event", G_CALLBACK(KeyCb), data);
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(FocusInCb), data);
  g_signal_connect(widget, "focus-out-event", G_CALLBACK(FocusOutCb), data);
  g_signal_connect(widget, "enter-notify-event", G_CALLBACK(CrossingCb), data);
  g_signal_connect(widget, "leave-notify-event", G_CALLBACK(CrossingCb), data);
  g_signal_connect(widget, "configure-event", G_CALLBACK(ConfigureCb), data);
  g_signal_connect(widget, "delete-event", G_CALLBACK(DeleteCb), data);
  g_signal_connect(widget, "realize", G_CALLBACK(RealizeCb), data);

  nw->im = gtk_im_multicontext_new();
  g_signal_connect(nw->im, "commit", G_CALLBACK(CommitCb), data);

  RECT r{};
  GetWindowRect(hwnd, &r);
  nw->update = cairo_region_create();
  NativeWindow* raw = nw.get();
  windows_.emplace(hwnd, std::move(nw));
  ResizeBuffer(raw, r.right - r.left, r.bottom - r.top);
  gtk_window_set_default_size(GTK_WINDOW(widget), raw->width, raw->height);
  gtk_window_move(GTK_WINDOW(widget), r.left, r.top);
}

void GtkBackend::WindowDestroyed(HWND hwnd) {
  auto it = windows_.find(hwnd);
  if (it == windows_.end() || !OnUiThread())
    return;
  std::unique_ptr<NativeWindow> nw = std::move(it->second);
  windows_.erase(it);
  if (hover_ == nw.get())
    hover_ = nullptr;
  if (grab_window_ == hwnd)
    Ungrab();
  CancelHover(nw.get());
  g_signal_handlers_disconnect_by_data(nw->im, hwnd);
  gtk_im_context_set_client_window(nw->im, nullptr);
  g_object_unref(nw->im);
  g_signal_handlers_disconnect_by_data(nw->widget, hwnd);
  gtk_widget_destroy(nw->widget);
  cairo_surface_destroy(nw->buffer);
  cairo_region_destroy(nw->update);
}

void GtkBackend::ApplyTraits(NativeWindow* nw) {
  HWND hwnd = nw->hwnd;
  GtkWindow* win = GTK_WINDOW(nw->widget);
  DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  wchar_t class_name[256] = {};
  GetClassNameW(hwnd, class_name, 256);
  HWND owner = GetWindow(hwnd, GW_OWNER);
  WindowTraits t = TraitsForStyle(style, ex_style, class_name, owner != nullptr);
  if (!t.override_redirect) {
    gtk_window_set_decorated(win, t.decorated);
    if (!gtk_widget_get_mapped(nw->widget))
      gtk_window_set_type_hint(win, t.hint);
    gtk_window_set_skip_taskbar_hint(win, t.skip_taskbar);
    gtk_window_set_skip_pager_hint(win, t.skip_taskbar);
  }
  gtk_window_set_keep_above(win, t.keep_above);
  gtk_window_set_accept_focus(win, t.accept_focus);
  gtk_window_set_focus_on_map(win, t.accept_focus);
  NativeWindow* owner_window = Find(owner);
  gtk_window_set_transient_for(win, owner_window ? GTK_WINDOW(owner_window->widget) : nullptr);
  // A window shown while its owner is disabled is the owner's modal dialog.
  SetModalHint(nw, owner && !IsWindowEnabled(owner));
  gtk_widget_set_sensitive(nw->widget, IsWindowEnabled(hwnd));
  ApplyTitle(nw);
}

void GtkBackend::SetModalHint(NativeWindow* nw, bool modal) {
  // Only the window manager hears of it. gtk_window_set_modal would also
  // add a GTK grab to the shown dialog, and under that grab the dialog's
  // own buttons took no click (a modal loop run from a menu in Xvfb). The
  // owner's input is refused here already: a disabled window takes none
  // (OnButton, OnMotion, the key paths) and its widget is insensitive.
  if (GdkWindow* window = gtk_widget_get_window(nw->widget))
    gdk_window_set_modal_hint(window, modal);
}

void GtkBackend::ApplyTitle(NativeWindow* nw) {
  HWND hwnd = nw->hwnd;
  int length = GetWindowTextLengthW(hwnd);
  std::wstring title(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(hwnd, title.data(), length + 1);
  title.resize(static_cast<size_t>(length));
  gtk_window_set_title(GTK_WINDOW(nw->widget), Narrow(title).c_str());
}

void GtkBackend::WindowStyleChanged(HWND hwnd) {
  // Hidden windows take their traits when shown; the type hint only changes
  // before the window is mapped (ApplyTraits keeps it then).
  NativeWindow* nw = Find(hwnd);
  if (nw && gtk_widget_get_visible(nw->widget))
    ApplyTraits(nw);
}

void GtkBackend::WindowEnabled(HWND hwnd, bool enabled) {
  if (!OnUiThread())
    return;
  if (NativeWindow* nw = Find(hwnd))
    gtk_widget_set_sensitive(nw->widget, enabled);
  // A shown window whose owner is disabled is that owner's modal dialog.
  for (auto& entry : windows_) {
    NativeWindow* owned = entry.second.get();
    if (gtk_widget_get_visible(owned->widget) && GetWindow(owned->hwnd, GW_OWNER) == hwnd)
      SetModalHint(owned, !enabled);
  }
  if (!enabled && grab_window_ == hwnd)
    Ungrab();
}

void GtkBackend::WindowTextChanged(HWND hwnd) {
  if (NativeWindow* nw = Find(hwnd))
    ApplyTitle(nw);
}

void GtkBackend::WindowUrgencyChanged(HWND hwnd, bool urgent) {
  // The taskbar's attention mark; the window manager clears it on focus too.
  if (NativeWindow* nw = Find(hwnd))
    gtk_window_set_urgency_hint(GTK_WINDOW(nw->widget), urgent ? TRUE : FALSE);
}

void GtkBackend::WindowBroughtToFront(HWND hwnd) {
  NativeWindow* nw = Find(hwnd);
  if (!nw || !gtk_widget_get_visible(nw->widget))
    return;
  // With the time of the event being handled, so that the window manager's
  // focus-stealing rule lets a window the user asked for come forward.
  gtk_window_present_with_time(GTK_WINDOW(nw->widget), gtk_get_current_event_time());
}

void GtkBackend::CaretChanged(HWND hwnd, const RECT* r) {
  if (!r || !OnUiThread())
    return;  // A destroyed caret leaves the input method where it was.
  NativeWindow* nw = Find(GetAncestor(hwnd, GA_ROOT));
  if (!nw)
    return;
  // The input method's window is placed relative to the top-level window's
  // client area; the caret may belong to one of its child windows.
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  ScreenToClient(nw->hwnd, &origin);
  GdkRectangle area{static_cast<int>(r->left + origin.x), static_cast<int>(r->top + origin.y),
                    static_cast<int>(r->right - r->left), static_cast<int>(r->bottom - r->top)};
  gtk_im_context_set_cursor_location(nw->im, &area);
}

void GtkBackend::Ungrab() {
  if (!grab_window_)
    return;
  grab_window_ = nullptr;
  if (GdkDisplay* display = gdk_display_get_default())
    gdk_seat_ungrab(gdk_display_get_default_seat(display));
}

void GtkBackend::CaptureChanged(HWND, HWND new_capture) {
  if (!OnUiThread())
    return;
  // The capture window gets the mouse wherever it goes, as on Windows: its
  // top-level window grabs the pointer. Events over our other windows still
  // reach them (owner events) and MouseTarget sends them to the capture.
  NativeWindow* nw = new_capture ? Find(GetAncestor(new_capture, GA_ROOT)) : nullptr;
  if (nw && nw->hwnd == grab_window_)
    return;
  Ungrab();
  if (!nw || !gtk_widget_get_mapped(nw->widget))
    return;
  GdkWindow* window = gtk_widget_get_window(nw->widget);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(nw->widget));
  if (!window || !seat)
    return;
  GdkGrabStatus status = gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE,
                                       nullptr, nullptr, nullptr, nullptr);
  if (status == GDK_GRAB_SUCCESS) {
    grab_window_ = nw->hwnd;
  } else {
    // The capture still gets the mouse over its own window.
    std::lock_guard<std::mutex> lock(grab_mu_);
    ++grab_refusals_.count;
    grab_refusals_.last_status = static_cast<int>(status);
  }
}

void GtkBackend::WindowShown(HWND hwnd, bool visible, bool activate) {
  NativeWindow* nw = Find(hwnd);
  if (!nw)
    return;
  if (!visible) {
    if (grab_window_ == hwnd)
      Ungrab();
    gtk_widget_hide(nw->widget);
    return;
  }
  ApplyTraits(nw);
  RECT r{};
  GetWindowRect(hwnd, &r);
  gtk_window_move(GTK_WINDOW(nw->widget), r.left, r.top);
  gtk_window_resize(GTK_WINDOW(nw->widget), nw->width, nw->height);
  const bool focus = activate && gtk_window_get_accept_focus(GTK_WINDOW(nw->widget));
  gtk_window_set_focus_on_map(GTK_WINDOW(nw->widget), focus);
  gtk_widget_show(nw->widget);
  if (focus)
    gtk_window_present(GTK_WINDOW(nw->widget));
  if (!cairo_region_is_empty(nw->update))
    QueuePaint(nw);
}

void GtkBackend::WindowMoved(HWND hwnd, const RECT& r) {
  NativeWindow* nw = Find(hwnd);
  if (!nw)
    return;
  int width = std::max<int>(r.right - r.left, 1);
  int height = std::max<int>(r.bottom - r.top, 1);
  if (width != nw->width || height != nw->height)
    ResizeBuffer(nw, width, height);
  if (nw->configuring)
    return;  // The window system moved it; nothing to ask for.
  gtk_window_move(GTK_WINDOW(nw->widget), r.left, r.top);
  gtk_window_resize(GTK_WINDOW(nw->widget), width, height);
}

void GtkBackend::ResizeBuffer(NativeWindow* nw, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  cairo_surface_t* buffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(buffer);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (nw->buffer) {
    // Keep what was drawn until the new WM_PAINT covers it.
    cairo_set_source_surface(cr, nw->buffer, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(nw->buffer);
  }
  cairo_destroy(cr);
  nw->buffer = buffer;
  nw->width = width;
  nw->height = height;
  Invalidate(nw, nullptr, true);
}

void GtkBackend::OnConfigure(NativeWindow* nw, GdkEventConfigure* e) {
  RECT r{};
  if (!GetWindowRect(nw->hwnd, &r))
    return;
  if (r.left == e->x && r.top == e->y && r.right - r.left == e->width &&
      r.bottom - r.top == e->height) {
    return;
  }
  HWND hwnd = nw->hwnd;
  nw->configuring = true;
  SetWindowPos(hwnd, nullptr, e->x, e->y, e->width, e->height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (NativeWindow* still = Find(hwnd))
    still->configuring = false;
}

// ---- Painting -------------------------------------------------------------------------

void GtkBackend::Invalidate(NativeWindow* nw, const RECT* rect, bool erase) {
  cairo_rectangle_int_t all{0, 0, nw->width, nw->height};
  cairo_rectangle_int_t r = all;
  if (rect) {
    int left = std::max<int>(rect->left, 0);
    int top = std::max<int>(rect->top, 0);
    int right = std::min<int>(rect->right, nw->width);
    int bottom = std::min<int>(rect->bottom, nw->height);
    if (right <= left || bottom <= top)
      return;
    r = cairo_rectangle_int_t{left, top, right - left, bottom - top};
  }
  cairo_region_union_rectangle(nw->update, &r);
  nw->erase |= erase;
  QueuePaint(nw);
}

void GtkBackend::Validate(NativeWindow* nw, const RECT* rect) {
  if (!rect) {
    cairo_region_destroy(nw->update);
    nw->update = cairo_region_create();
    nw->erase = false;
    return;
  }
  cairo_rectangle_int_t r{static_cast<int>(rect->left), static_cast<int>(rect->top),
                          static_cast<int>(rect->right - rect->left),
                          static_cast<int>(rect->bottom - rect->top)};
  if (r.width > 0 && r.height > 0)
    cairo_region_subtract_rectangle(nw->update, &r);
  if (cairo_region_is_empty(nw->update))
    nw->erase = false;
}

void GtkBackend::QueuePaint(NativeWindow* nw) {
  if (nw->paint_queued)
    return;
  nw->paint_queued = true;
  g_idle_add_full(
      kPaintPriority,
      [](gpointer data) -> gboolean {
        HWND hwnd = static_cast<HWND>(data);
        if (NativeWindow* w = g_gtk->Find(hwnd)) {
          w->paint_queued = false;
          g_gtk->DeliverPaint(hwnd);
        }
        return G_SOURCE_REMOVE;
      },
      nw->hwnd, nullptr);
}

void GtkBackend::DeliverPaint(HWND hwnd) {
  NativeWindow* nw = Find(hwnd);
  if (!nw || cairo_region_is_empty(nw->update) || !IsWindowVisible(hwnd))
    return;  // Shown windows get their paint when shown.
  nw->begin_paint_seen = false;
  SendMessageW(hwnd, WM_PAINT, 0, 0);
  nw = Find(hwnd);
  if (nw && !nw->begin_paint_seen) {
    // The procedure did not paint: validate as DefWindowProc does, so that
    // WM_PAINT does not repeat for ever.
    Validate(nw, nullptr);
  }
}

void GtkBackend::ShowArea(NativeWindow* nw, const RECT& r) {
  if (!gtk_widget_get_visible(nw->widget))
    return;
  gtk_widget_queue_draw_area(nw->widget, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// ---- Cursor ---------------------------------------------------------------------------

GdkCursor* GtkBackend::CursorFor(HCURSOR cursor, GdkDisplay* display) {
  auto id = reinterpret_cast<std::uintptr_t>(cursor);
  auto it = cursors_.find(id);
  if (it != cursors_.end())
    return it->second;
  GdkCursor* c = id == 0 ? gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR)
                         : gdk_cursor_new_from_name(display, CursorNameForId(static_cast<int>(id)));
  if (!c)
    c = gdk_cursor_new_for_display(display, GDK_LEFT_PTR);
  cursors_.emplace(id, c);
  return c;
}

void GtkBackend::ApplyCursor(NativeWindow* nw) {
  if (!nw)
    return;
  GdkWindow* window = gtk_widget_get_window(nw->widget);
  if (!window)
    return;
  gdk_window_set_cursor(window, CursorFor(current_cursor_, gtk_widget_get_display(nw->widget)));
}

HCURSOR GtkBackend::SetCurrentCursor(HCURSOR cursor) {
  HCURSOR old = current_cursor_;
  current_cursor_ = cursor;
  if (old != cursor)
    ApplyCursor(hover_);
  return old;
}

void GtkBackend::SetCursorForHit(NativeWindow* nw, HWND target, LRESULT hit) {
  if (SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                   MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE))) {
    return;  // The procedure set its own cursor.
  }
  if (!Find(nw->hwnd))
    return;
  int id = CursorIdForHitTest(hit);
  if (id != 0) {
    SetCurrentCursor(reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(id)));
  } else if (nw->class_cursor) {
    SetCurrentCursor(nw->class_cursor);
  }
}

// ---- Mouse ----------------------------------------------------------------------------

HWND GtkBackend::MouseTarget(NativeWindow* nw, POINT screen, POINT* client) {
  HWND capture = GetCapture();
  if (!capture || capture == nw->hwnd)
    return nw->hwnd;
  *client = screen;
  ScreenToClient(capture, client);
  return capture;
}

LRESULT GtkBackend::HitTest(HWND hwnd, POINT screen) {
  return SendMessageW(hwnd, WM_NCHITTEST, 0, PointLParam(screen.x, screen.y));
}

void GtkBackend::OnButton(NativeWindow* nw, GdkEventButton* e) {
  if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE)
    return;  // Double clicks are counted here, the Windows way.
  HWND hwnd = nw->hwnd;
  bool press = e->type == GDK_BUTTON_PRESS;
  POINT screen = ScreenPoint(e->x_root, e->y_root);
  POINT client{static_cast<LONG>(std::floor(e->x)), static_cast<LONG>(std::floor(e->y))};
  SetCursorPosState(screen, &client);
  SetKeyState(ButtonVk(e->button), 0, press);
  WPARAM flag = ButtonFlag(e->button);
  if (flag & (MK_XBUTTON1 | MK_XBUTTON2))
    nw->x_buttons = press ? (nw->x_buttons | flag) : (nw->x_buttons & ~flag);
  WPARAM x_buttons = nw->x_buttons;
  HWND target = MouseTarget(nw, screen, &client);
  if (!IsWindowEnabled(target))
    return;  // Disabled windows (owners of modal dialogs) take no input.
  GtkWindow* win = GTK_WINDOW(nw->widget);
  if (press && target == hwnd && GetActiveWindow() != hwnd && gtk_window_get_accept_focus(win))
    gtk_window_present_with_time(win, e->time);
  bool captured = GetCapture() != nullptr;
  LRESULT hit = captured ? HTCLIENT : HitTest(hwnd, screen);
  if (!Find(hwnd) || hit == HTTRANSPARENT || hit == HTERROR)
    return;
  bool non_client = hit != HTCLIENT;
  int clicks = press ? nw->clicks.Press(e->button, e->time, screen.x, screen.y) : 1;
  UINT message =
      ButtonMessage(e->button, press, clicks, (nw->class_style & CS_DBLCLKS) != 0, non_client);
  if (message == 0)
    return;
  if (non_client) {
    WPARAM wparam = static_cast<WPARAM>(hit);
    if (e->button == 8 || e->button == 9)
      wparam |= ButtonWParam(e->button, press, 0, 0) & 0xFFFF0000u;
    PostInput(target, message, wparam, PointLParam(screen.x, screen.y), screen);
    GdkWindowEdge edge;
    if (press && e->button == 1 && clicks == 1) {
      // Self-drawn captions and size boxes move and size the window as the
      // frame does on Windows.
      if (hit == HTCAPTION) {
        gtk_window_begin_move_drag(win, 1, static_cast<gint>(e->x_root),
                                   static_cast<gint>(e->y_root), e->time);
      } else if (SizesFromEdges(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE))) &&
                 EdgeForHitTest(hit, &edge)) {
        gtk_window_begin_resize_drag(win, edge, 1, static_cast<gint>(e->x_root),
                                     static_cast<gint>(e->y_root), e->time);
      }
    }
  } else {
    PostInput(target, message, ButtonWParam(e->button, press, e->state, x_buttons),
              PointLParam(client.x, client.y), screen);
  }
  if (!press && !nw->pointer_inside && GetCapture() != hwnd)
    FireLeave(nw);
}

void GtkBackend::OnMotion(NativeWindow* nw, GdkEventMotion* e) {
  HWND hwnd = nw->hwnd;
  POINT screen = ScreenPoint(e->x_root, e->y_root);
  POINT client{static_cast<LONG>(std::floor(e->x)), static_cast<LONG>(std::floor(e->y))};
  SetCursorPosState(screen, &client);
  nw->pointer_inside = true;
  hover_ = nw;
  HWND target = MouseTarget(nw, screen, &client);
  if (!IsWindowEnabled(target))
    return;
  bool captured = GetCapture() != nullptr;
  LRESULT hit = captured ? HTCLIENT : HitTest(hwnd, screen);
  if (!Find(hwnd) || hit == HTTRANSPARENT || hit == HTERROR)
    return;
  SetCursorForHit(nw, target, hit);
  if (!(nw = Find(hwnd)))
    return;
  if (hit == HTCLIENT) {
    if (nw->track_nc_leave) {
      nw->track_nc_leave = false;
      PostInput(hwnd, WM_NCMOUSELEAVE, 0, 0, screen);
    }
    PostInput(target, WM_MOUSEMOVE, MouseKeyState(e->state, nw->x_buttons),
              PointLParam(client.x, client.y), screen, true);
    if (nw->track_hover)
      RestartHover(nw);
  } else {
    if (nw->track_leave) {
      nw->track_leave = false;
      PostInput(hwnd, WM_MOUSELEAVE, 0, 0, screen);
    }
    PostInput(target, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), PointLParam(screen.x, screen.y),
              screen, true);
  }
}

void GtkBackend::OnScroll(NativeWindow* nw, GdkEventScroll* e) {
  POINT screen = ScreenPoint(e->x_root, e->y_root);
  SetCursorPosState(screen);
  POINT client{};
  HWND target = MouseTarget(nw, screen, &client);
  if (!IsWindowEnabled(target))
    return;
  WPARAM keys = MouseKeyState(e->state, nw->x_buttons);
  auto post = [&](int delta, bool horizontal) {
    if (delta == 0)
      return;
    PostInput(target, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, WheelWParam(keys, delta),
              PointLParam(screen.x, screen.y), screen);
  };
  if (e->direction == GDK_SCROLL_SMOOTH) {
    post(WheelDeltaFromSmooth(e->delta_y, false), false);
    post(WheelDeltaFromSmooth(e->delta_x, true), true);
    return;
  }
  bool horizontal = false;
  int delta = WheelDeltaFromDirection(e->direction, &horizontal);
  post(delta, horizontal);
}

void GtkBackend::OnCrossing(NativeWindow* nw, GdkEventCrossing* e) {
  if (e->detail == GDK_NOTIFY_INFERIOR)
    return;
  if (e->type == GDK_ENTER_NOTIFY) {
    nw->pointer_inside = true;
    hover_ = nw;
    ApplyCursor(nw);
    return;
  }
  nw->pointer_inside = false;
  if (hover_ == nw)
    hover_ = nullptr;
  CancelHover(nw);
  // While a button is held (or the window has the capture) the mouse still
  // belongs to the window; the leave comes with the release.
  constexpr guint kButtons = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK;
  if ((e->state & kButtons) || GetCapture() == nw->hwnd)
    return;
  FireLeave(nw);
}

void GtkBackend::FireLeave(NativeWindow* nw) {
  POINT pt{};
  GetCursorPos(&pt);
  HWND hwnd = nw->hwnd;
  CancelHover(nw);
  if (nw->track_leave) {
    nw->track_leave = false;
    PostInput(hwnd, WM_MOUSELEAVE, 0, 0, pt);
  }
  if (nw->track_nc_leave) {
    nw->track_nc_leave = false;
    PostInput(hwnd, WM_NCMOUSELEAVE, 0, 0, pt);
  }
}

void GtkBackend::RestartHover(NativeWindow* nw) {
  CancelHover(nw);
  nw->hover_source = g_timeout_add(
      nw->hover_ms,
      [](gpointer data) -> gboolean {
        HWND hwnd = static_cast<HWND>(data);
        NativeWindow* w = g_gtk->Find(hwnd);
        if (!w)
          return G_SOURCE_REMOVE;
        w->hover_source = 0;
        if (!w->track_hover || !w->pointer_inside)
          return G_SOURCE_REMOVE;
        w->track_hover = false;
        POINT screen{};
        GetCursorPos(&screen);
        POINT client = screen;
        ScreenToClient(hwnd, &client);
        WPARAM keys = 0;
        if (KeyDown(VK_LBUTTON))
          keys |= MK_LBUTTON;
        if (KeyDown(VK_RBUTTON))
          keys |= MK_RBUTTON;
        if (KeyDown(VK_MBUTTON))
          keys |= MK_MBUTTON;
        if (KeyDown(VK_SHIFT))
          keys |= MK_SHIFT;
        if (KeyDown(VK_CONTROL))
          keys |= MK_CONTROL;
        PostInput(hwnd, WM_MOUSEHOVER, keys, PointLParam(client.x, client.y), screen);
        return G_SOURCE_REMOVE;
      },
      nw->hwnd);
}

void GtkBackend::CancelHover(NativeWindow* nw) {
  if (nw->hover_source) {
    g_source_remove(nw->hover_source);
    nw->hover_source = 0;
  }
}

// ---- Keys, characters and focus -------------------------------------------------------

bool GtkBackend::FocusInOwnedPopup(HWND hwnd) {
  HWND focus = GetFocus();
  HWND root = focus ? GetAncestor(focus, GA_ROOT) : nullptr;
  NativeWindow* popup = root && root != hwnd ? Find(root) : nullptr;
  if (!popup || !IsPopup(popup))
    return false;
  for (HWND owner = GetWindow(root, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER)) {
    if (owner == hwnd)
      return true;
  }
  return false;
}

HWND GtkBackend::KeyTarget(NativeWindow* nw) {
  HWND focus = GetFocus();
  if (!focus)
    return nw->hwnd;
  if (GetAncestor(focus, GA_ROOT) == nw->hwnd)
    return focus;
  // A menu (override-redirect, never given the X focus) that has the focus
  // gets the keys of the top-level that owns it.
  if (FocusInOwnedPopup(nw->hwnd))
    return focus;
  // A no-activate window the program focused gets its owner's keys too.
  if (HWND target = NoActivateKeyTarget(focus, nw->hwnd))
    return target;
  return nw->hwnd;
}

void GtkBackend::OnKey(NativeWindow* nw, GdkEventKey* e) {
  HWND hwnd = nw->hwnd;
  bool up = e->type == GDK_KEY_RELEASE;
  VirtualKey vk = VkFromKeyval(e->keyval);
  if (vk.vk == 0) {
    // Other layouts: the key's first-level symbol in the first group.
    guint base = 0;
    GdkKeymap* keymap = gdk_keymap_get_for_display(gtk_widget_get_display(nw->widget));
    if (gdk_keymap_translate_keyboard_state(keymap, e->hardware_keycode,
                                            static_cast<GdkModifierType>(0), 0, &base, nullptr,
                                            nullptr, nullptr)) {
      vk = VkFromKeyval(base);
    }
  }
  bool extended = false;
  int scan = ScanCodeFromEvdev(static_cast<int>(e->hardware_keycode) - 8, &extended);
  bool was_down = SetKeyState(vk.vk, vk.side_vk, !up);
  POINT pt{};
  GetCursorPos(&pt);
  HWND target = KeyTarget(nw);
  bool alt = KeyDown(VK_MENU) || (up && vk.vk == VK_MENU);
  bool ctrl = KeyDown(VK_CONTROL);
  bool sys = alt && !ctrl;  // Ctrl+Alt (AltGr) keys are ordinary keys.

  bool filtered = false;
  std::wstring committed;
  nw->in_filter = true;
  nw->filter_commit.clear();
  filtered = gtk_im_context_filter_keypress(nw->im, e) != FALSE;
  if (!(nw = Find(hwnd)))
    return;
  nw->in_filter = false;
  committed.swap(nw->filter_commit);
  if (!IsWindowEnabled(target))
    return;

  UINT message = KeyMessage(vk.vk, sys, up);
  LPARAM lparam = KeyLParam(scan, extended, sys, was_down, up);
  if (up) {
    if (vk.vk != 0)
      PostInput(target, message, static_cast<WPARAM>(vk.vk), lparam, pt);
    for (wchar_t ch : committed)  // Input methods that commit on release.
      PostInput(target, WM_CHAR, static_cast<WPARAM>(ch), 1, pt);
    return;
  }
  // A plain character the input method merely echoed is left to
  // TranslateMessage, as on Windows; anything else the input method made
  // (compositions, dead keys, other scripts) comes as VK_PROCESSKEY followed
  // by its characters.
  gunichar plain = gdk_keyval_to_unicode(e->keyval);
  bool echoed = committed.size() == 1 && static_cast<gunichar>(committed[0]) == plain &&
                plain >= 0x20 && plain < 0x7F && !ctrl && !alt && vk.vk != 0;
  if (filtered && !echoed) {
    PostInput(target, message, VK_PROCESSKEY, lparam, pt);
    for (wchar_t ch : committed)
      PostInput(target, WM_CHAR, static_cast<WPARAM>(ch), 1, pt);
    return;
  }
  if (vk.vk != 0) {
    PostInput(target, message, static_cast<WPARAM>(vk.vk), lparam, pt);
  } else if (plain != 0 && !ctrl && !alt) {
    // A key with no virtual key still types its character.
    PostInput(target, WM_CHAR, static_cast<WPARAM>(plain), lparam, pt);
  }
}

void GtkBackend::OnCommit(NativeWindow* nw, const char* text) {
  std::wstring wide = sysapi::Utf8ToWide(text ? text : "");
  if (nw->in_filter) {
    nw->filter_commit += wide;
    return;
  }
  // A commit outside a key press (an input method window): characters only.
  POINT pt{};
  GetCursorPos(&pt);
  HWND target = KeyTarget(nw);
  for (wchar_t ch : wide)
    PostInput(target, WM_CHAR, static_cast<WPARAM>(ch), 1, pt);
}

void GtkBackend::OnFocus(NativeWindow* nw, bool in) {
  HWND hwnd = nw->hwnd;
  // A popup never takes the X focus (its owner keeps it and hands it the
  // keys), yet GDK reports the pointer entering and leaving one as a focus
  // change when the focus follows the pointer (no window manager, or one
  // that focuses the window under the pointer). Those reports are no focus
  // change of the program: taking them as one closed a menu as the pointer
  // moved from it onto its submenu.
  if (IsPopup(nw))
    return;
  if (!ActivatesOnFocus(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)))) {
    // A no-activate window gets the X focus only where it follows the
    // pointer: that neither activates it nor moves the program's focus.
    if (in)
      gtk_im_context_focus_in(nw->im);
    else
      gtk_im_context_focus_out(nw->im);
    return;
  }
  if (in) {
    gtk_im_context_focus_in(nw->im);
    if (GetActiveWindow() != hwnd && !FocusInOwnedPopup(hwnd))
      SetActiveWindow(hwnd);
    HWND focus = GetFocus();
    // A menu of this window keeps the focus it has (the pointer coming back
    // from the menu onto its owner gives the owner the X focus again), and
    // so does a shown no-activate window it owns.
    if (IsWindow(hwnd) && (!focus || GetAncestor(focus, GA_ROOT) != hwnd) &&
        !FocusInOwnedPopup(hwnd) && !NoActivateKeyTarget(focus, hwnd))
      SetFocus(hwnd);
    return;
  }
  gtk_im_context_focus_out(nw->im);
  ReleaseAllKeys();
  HWND focus = GetFocus();
  if (focus && GetAncestor(focus, GA_ROOT) == hwnd)
    SetFocus(nullptr);
  if (GetActiveWindow() == hwnd)
    SetActiveWindow(nullptr);
}

HRGN RegionToHrgn(const cairo_region_t* region) {
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  int n = cairo_region_num_rectangles(region);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    HRGN part = CreateRectRgn(r.x, r.y, r.x + r.width, r.y + r.height);
    CombineRgn(out, out, part, RGN_OR);
    DeleteObject(part);
  }
  return out;
}

NativeWindow* FindNative(HWND hwnd) {
  return g_gtk ? g_gtk->Find(hwnd) : nullptr;
}

// ---- Painting ---------------------------------------------------------------------------

bool GtkBackend::InvalidateWindow(HWND hwnd, const RECT* rect, bool erase) {
  NativeWindow* nw = Find(hwnd);
  if (!nw)
    return false;
  Invalidate(nw, rect, erase);
  return true;
}

bool GtkBackend::ValidateWindow(HWND hwnd, const RECT* rect) {
  NativeWindow* nw = Find(hwnd);
  if (!nw)
    return false;
  Validate(nw, rect);
  return true;
}

bool GtkBackend::WindowUpdateRect(HWND hwnd, RECT* rect) {
  NativeWindow* nw = Find(hwnd);
  if (!nw || cairo_region_is_empty(nw->update))
    return false;
  cairo_rectangle_int_t r;
  cairo_region_get_extents(nw->update, &r);
  *rect = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
  return true;
}

bool GtkBackend::PaintWindowNow(HWND hwnd) {
  if (!Find(hwnd))
    return false;
  DeliverPaint(hwnd);
  return true;
}

bool GtkBackend::BeginWindowPaint(HWND hwnd, PAINTSTRUCT* ps) {
  NativeWindow* nw = Find(hwnd);
  if (!nw)
    return false;
  nw->begin_paint_seen = true;
  cairo_rectangle_int_t box;
  cairo_region_get_extents(nw->update, &box);
  HDC dc = gfx::CreateDcForSurface(nw->buffer);
  if (!dc)
    return true;  // Taken, but no DC: ps->hdc stays null.
  if (!cairo_region_is_empty(nw->update)) {
    HRGN clip = RegionToHrgn(nw->update);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
  } else {
    IntersectClipRect(dc, 0, 0, 0, 0);  // Nothing to paint.
  }
  bool erase = nw->erase;
  HBRUSH brush = nw->class_brush;
  Validate(nw, nullptr);
  ps->hdc = dc;
  ps->rcPaint = RECT{box.x, box.y, box.x + box.width, box.y + box.height};
  if (erase) {
    bool erased = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
    if (!erased && brush) {
      // Small numbers are system colours (COLOR_* + 1): the window colour.
      bool real = reinterpret_cast<std::uintptr_t>(brush) > 0xFFFF;
      HBRUSH fill = real ? brush : CreateSolidBrush(RGB(255, 255, 255));
      FillRect(dc, &ps->rcPaint, fill);
      if (!real)
        DeleteObject(fill);
      erased = true;
    }
    ps->fErase = erased ? FALSE : TRUE;
  }
  return true;
}

bool GtkBackend::EndWindowPaint(HWND hwnd, const PAINTSTRUCT& ps) {
  NativeWindow* nw = Find(hwnd);
  if (!nw)
    return false;
  cairo_surface_flush(nw->buffer);
  ShowArea(nw, ps.rcPaint);
  return true;
}

bool GtkBackend::WindowDc(HWND hwnd, HDC* dc) {
  NativeWindow* nw = Find(hwnd);
  if (!nw)
    return false;
  *dc = gfx::CreateDcForSurface(nw->buffer);
  return true;
}

bool GtkBackend::ReleaseWindowDc(HWND hwnd) {
  NativeWindow* nw = Find(hwnd);
  if (!nw)
    return false;
  cairo_surface_flush(nw->buffer);
  ShowArea(nw, RECT{0, 0, nw->width, nw->height});
  return true;
}

// ---- Window regions -----------------------------------------------------------------------

bool GtkBackend::ShapeWindow(HWND hwnd, const std::vector<RECT>* rects, bool redraw) {
  NativeWindow* nw = Find(hwnd);
  if (!nw)
    return false;
  cairo_region_t* shape = nullptr;
  if (rects) {
    shape = cairo_region_create();
    for (const RECT& r : *rects) {
      cairo_rectangle_int_t c{static_cast<int>(r.left), static_cast<int>(r.top),
                              static_cast<int>(r.right - r.left),
                              static_cast<int>(r.bottom - r.top)};
      cairo_region_union_rectangle(shape, &c);
    }
  }
  // The shape cuts both what shows and what takes the mouse, so rounded
  // corners are real without a compositor.
  gtk_widget_shape_combine_region(nw->widget, shape);
  gtk_widget_input_shape_combine_region(nw->widget, shape);
  if (redraw)
    ShowArea(nw, RECT{0, 0, nw->width, nw->height});
  if (shape)
    cairo_region_destroy(shape);
  return true;
}

// ---- Cursor and mouse tracking --------------------------------------------------------------

bool GtkBackend::SetWindowCursor(HCURSOR cursor, HCURSOR* previous) {
  if (!OnUiThread())
    return false;
  *previous = SetCurrentCursor(cursor);
  return true;
}

bool GtkBackend::WindowCursor(HCURSOR* cursor) const {
  if (!OnUiThread())
    return false;
  *cursor = current_cursor_;
  return true;
}

bool GtkBackend::TrackMouse(TRACKMOUSEEVENT* track) {
  NativeWindow* nw = Find(track->hwndTrack);
  if (!nw)
    return false;
  if (track->dwFlags & TME_QUERY) {
    DWORD flags = 0;
    if (nw->track_leave)
      flags |= TME_LEAVE;
    if (nw->track_nc_leave)
      flags |= TME_LEAVE | TME_NONCLIENT;
    if (nw->track_hover)
      flags |= TME_HOVER;
    track->dwFlags = flags;
    return true;
  }
  bool cancel = (track->dwFlags & TME_CANCEL) != 0;
  bool nc = (track->dwFlags & TME_NONCLIENT) != 0;
  if (track->dwFlags & TME_LEAVE) {
    (nc ? nw->track_nc_leave : nw->track_leave) = !cancel;
    if (!cancel && !nw->pointer_inside)
      FireLeave(nw);  // Not over the window: the leave comes at once.
  }
  if (track->dwFlags & TME_HOVER) {
    nw->track_hover = !cancel;
    nw->hover_ms = track->dwHoverTime == HOVER_DEFAULT || track->dwHoverTime == 0
                       ? kDefaultHoverMs
                       : track->dwHoverTime;
    if (cancel) {
      CancelHover(nw);
    } else if (nw->pointer_inside) {
      RestartHover(nw);
    }
  }
  return true;
}

}  // namespace

GtkInstallStatus InstallGtkBackend(int* argc, char*** argv) {
  if (g_gtk)
    return GtkInstallStatus::kInstalled;
  // GTK would otherwise take the user's locale for every category, and with
  // it the decimal comma of numbers printed and read by the C library.
  gtk_disable_setlocale();
  if (!gtk_init_check(argc, argv))
    return GtkInstallStatus::kNoDisplay;
  auto backend = std::make_unique<GtkBackend>(GetCurrentThreadId());
  GtkBackend* raw = backend.get();
  if (!SetBackend(std::move(backend)))
    return GtkInstallStatus::kQueueExists;
  g_gtk = raw;
  GdkDisplay* display = gdk_display_get_default();
  auto refresh = +[](GdkDisplay*, GdkMonitor*, gpointer) {
    if (g_gtk)
      g_gtk->RefreshMonitors();
  };
  g_signal_connect(display, "monitor-added", G_CALLBACK(refresh), nullptr);
  g_signal_connect(display, "monitor-removed", G_CALLBACK(refresh), nullptr);
  return GtkInstallStatus::kInstalled;
}

const char* GtkInstallStatusText(GtkInstallStatus status) {
  switch (status) {
    case GtkInstallStatus::kInstalled:
      return "installed";
    case GtkInstallStatus::kNoDisplay:
      return "no display: GTK could not be initialized";
    case GtkInstallStatus::kQueueExists:
      return "a message queue already exists; headless stays";
  }
  return "unknown";
}

GrabRefusals PointerGrabRefusals() {
  return g_gtk ? g_gtk->grab_refusals() : GrabRefusals{};
}

bool GtkBackendInstalled() {
  return g_gtk != nullptr;
}

void SyncDisplay() {
  if (!g_gtk || !g_gtk->OnUiThread())
    return;
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  // Redraws GTK has scheduled for the next frame are made now, so the screen
  // shows what the back buffers hold.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_all_updates();
  G_GNUC_END_IGNORE_DEPRECATIONS
  gdk_display_sync(gdk_display_get_default());
}

GtkWidget* ChildWidgetLayer(HWND hwnd) {
  NativeWindow* nw = FindNative(hwnd);
  if (!nw)
    return nullptr;
  GtkWidget* layer = gtk_bin_get_child(GTK_BIN(nw->widget));
  if (!layer) {
    layer = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(nw->widget), layer);
    gtk_widget_show(layer);
  }
  return layer;
}

cairo_surface_t* WindowBackBuffer(HWND hwnd) {
  NativeWindow* nw = FindNative(hwnd);
  return nw ? nw->buffer : nullptr;
}

}  // namespace winc::gtk
