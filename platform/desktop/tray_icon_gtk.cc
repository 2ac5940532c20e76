// The tray backend over GtkStatusIcon. Clicks are posted to the owning
// window as its callback message, as the shell would send them. The status
// icon gives no pointer motion; its tooltip query (the pointer rests on the
// icon) is reported as WM_MOUSEMOVE so hover tracking still starts.
#include <gtk/gtk.h>

#include <map>

#include "platform/desktop/tray_icon.h"
#include "platform/sysapi/encoding.h"

namespace desktop {

namespace {

struct GtkIcon {
  GtkStatusIcon* icon = nullptr;
  HWND hwnd = nullptr;
  UINT id = 0;
  UINT callback = 0;
  std::string image;
  std::wstring tip;
  bool blank = false;
};

void PostCallback(GtkIcon* icon, UINT mouse_message) {
  if (icon->callback && ::IsWindow(icon->hwnd))
    ::PostMessageW(icon->hwnd, icon->callback, icon->id, static_cast<LPARAM>(mouse_message));
}

void OnActivate(GtkStatusIcon*, gpointer user) {
  PostCallback(static_cast<GtkIcon*>(user), WM_LBUTTONUP);
}

void OnPopupMenu(GtkStatusIcon*, guint, guint, gpointer user) {
  PostCallback(static_cast<GtkIcon*>(user), WM_RBUTTONDOWN);
}

gboolean OnQueryTooltip(GtkStatusIcon* status,
                        gint,
                        gint,
                        gboolean,
                        GtkTooltip* tooltip,
                        gpointer user) {
  GtkIcon* icon = static_cast<GtkIcon*>(user);
  PostCallback(icon, WM_MOUSEMOVE);
  if (icon->tip.empty())
    return FALSE;
  gtk_tooltip_set_text(tooltip, sysapi::WideToUtf8(icon->tip).c_str());
  return TRUE;
}

void SetImage(GtkIcon* icon) {
  GdkPixbuf* pixbuf = nullptr;
  if (!icon->image.empty()) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(icon->image.data()),
                                icon->image.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
      pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
      if (pixbuf)
        g_object_ref(pixbuf);
    } else {
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
  }
  if (!pixbuf) {
    // A blank icon keeps its place in the panel: a transparent square.
    pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
    gdk_pixbuf_fill(pixbuf, 0);
  }
  gtk_status_icon_set_from_pixbuf(icon->icon, pixbuf);
  g_object_unref(pixbuf);
}

class GtkTrayBackend : public TrayBackend {
 public:
  ~GtkTrayBackend() override {
    for (auto& [key, icon] : icons_)
      Destroy(icon.get());
  }

  bool Add(const NotifyIconData& data) override {
    auto key = std::make_pair(data.hWnd, data.uID);
    if (icons_.count(key))
      return false;
    auto icon = std::make_unique<GtkIcon>();
    icon->hwnd = data.hWnd;
    icon->id = data.uID;
    icon->icon = gtk_status_icon_new();
    g_signal_connect(icon->icon, "activate", G_CALLBACK(OnActivate), icon.get());
    g_signal_connect(icon->icon, "popup-menu", G_CALLBACK(OnPopupMenu), icon.get());
    g_signal_connect(icon->icon, "query-tooltip", G_CALLBACK(OnQueryTooltip), icon.get());
    gtk_status_icon_set_has_tooltip(icon->icon, TRUE);
    Apply(data, icon.get());
    gtk_status_icon_set_visible(icon->icon, TRUE);
    icons_[key] = std::move(icon);
    return true;
  }

  bool Modify(const NotifyIconData& data) override {
    auto it = icons_.find(std::make_pair(data.hWnd, data.uID));
    if (it == icons_.end())
      return false;
    Apply(data, it->second.get());
    return true;
  }

  bool Delete(const NotifyIconData& data) override {
    auto it = icons_.find(std::make_pair(data.hWnd, data.uID));
    if (it == icons_.end())
      return false;
    Destroy(it->second.get());
    icons_.erase(it);
    return true;
  }

  size_t Count() const override { return icons_.size(); }
  const char* Name() const override { return "gtk"; }

 private:
  static void Apply(const NotifyIconData& data, GtkIcon* icon) {
    if (data.uFlags & NIF_MESSAGE)
      icon->callback = data.uCallbackMessage;
    if (data.uFlags & NIF_TIP) {
      icon->tip = data.szTip.substr(0, kMaxTipChars);
      gtk_status_icon_set_title(icon->icon, sysapi::WideToUtf8(icon->tip).c_str());
    }
    if (data.uFlags & NIF_ICON) {
      icon->image = data.icon;
      icon->blank = data.icon.empty();
      SetImage(icon);
    }
  }

  static void Destroy(GtkIcon* icon) {
    if (!icon->icon)
      return;
    g_signal_handlers_disconnect_by_data(icon->icon, icon);
    gtk_status_icon_set_visible(icon->icon, FALSE);
    g_object_unref(icon->icon);
    icon->icon = nullptr;
  }

  std::map<std::pair<HWND, UINT>, std::unique_ptr<GtkIcon>> icons_;
};

}  // namespace

std::unique_ptr<TrayBackend> MakeGtkTrayBackend() {
  if (!gdk_display_get_default())
    return nullptr;
  return std::make_unique<GtkTrayBackend>();
}

}  // namespace desktop
