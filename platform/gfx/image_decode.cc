// Image decoding through gdk-pixbuf into premultiplied 32-bit bitmaps.
#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <string>

#include "platform/gfx/internal/gdi_internal.h"
#include "platform/gfx/internal/image_decode.h"
#include "platform/gfx/surface.h"

namespace gfx::internal {

namespace {

// Copies the pixels into a new surface, so the pixbuf stays the caller's to release. Only 8-bit
// samples with at least three channels are taken; other layouts give null.
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf) {
  int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3)
    return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // Cairo requires a flush before its pixels are written directly, and the mark_dirty below
  // afterwards.
  cairo_surface_flush(s);
  const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
  int src_stride = gdk_pixbuf_get_rowstride(pixbuf);
  unsigned char* dst = cairo_image_surface_get_data(s);
  int dst_stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    // Rows are found by stride because either side may pad them; the two strides can differ.
    const guchar* p = src + y * src_stride;
    auto* q = reinterpret_cast<uint32_t*>(dst + y * dst_stride);
    for (int x = 0; x < w; ++x, p += channels) {
      uint32_t a = alpha ? p[3] : 255;
      // Premultiply with rounding: (c * a + 127) / 255.
      uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
      // ARGB32 is a native-endian word, so shifts place the channels on any byte order. With a =
      // 128, a colour of 201 is stored as (25728 + 127) / 255 = 101, where plain division gives
      // 100.
      q[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// Consumes both the pixbuf reference and |err|, so callers release neither. |error| may be null
// and is left untouched on success.
cairo_surface_t* Finish(GdkPixbuf* pixbuf, GError* err, std::string* error) {
  if (!pixbuf) {
    if (error)
      *error = err ? err->message : "unknown image format";
    if (err)
      g_error_free(err);
    return nullptr;
  }
  cairo_surface_t* s = SurfaceFromPixbuf(pixbuf);
  g_object_unref(pixbuf);
  if (!s && error)
    *error = "unsupported pixel layout";
  return s;
}

}  // namespace

cairo_surface_t* DecodeFile(const std::string& path, std::string* error) {
  GError* err = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &err);
  return Finish(pixbuf, err, error);
}

cairo_surface_t* DecodeMemory(const void* data, size_t size, std::string* error) {
  if (!data || size == 0) {
    if (error)
      *error = "empty image data";
    return nullptr;
  }
  GError* err = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, static_cast<const guchar*>(data), size, &err) &&
      gdk_pixbuf_loader_close(loader, &err)) {
    // The loader owns the pixbuf it returns, so an extra reference keeps it alive past the unref
    // below.
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf)
      g_object_ref(pixbuf);
  } else {
    // A loader must be closed before its last reference goes. |err| already holds the first
    // failure, so this close reports nowhere.
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return Finish(pixbuf, err, error);
}

// Null passes through, so a failed decode becomes a null handle with |error| already set.
HBITMAP WrapSurface(cairo_surface_t* s) {
  if (!s)
    return nullptr;
  auto* b = new HBITMAP__();
  b->surface = s;
  b->width = cairo_image_surface_get_width(s);
  b->height = cairo_image_surface_get_height(s);
  return b;
}

}  // namespace gfx::internal

namespace gfx {

HBITMAP LoadBitmapFromFile(const std::string& path, std::string* error) {
  return internal::WrapSurface(internal::DecodeFile(path, error));
}

// |data| need only last for this call, as the bitmap has its own pixels.
HBITMAP LoadBitmapFromMemory(const void* data, size_t size, std::string* error) {
  return internal::WrapSurface(internal::DecodeMemory(data, size, error));
}

}  // namespace gfx
