// Image decoding helpers shared by the GDI and GDI+ bitmap calls.
#ifndef PLATFORM_GFX_INTERNAL_IMAGE_DECODE_H_
#define PLATFORM_GFX_INTERNAL_IMAGE_DECODE_H_

#include <cairo.h>

#include <cstddef>
#include <string>

#include "platform/gfx/gdi.h"

namespace gfx::internal {

// Premultiplied ARGB32 image surface (owned by the caller), or null with the
// reason in |error|.
cairo_surface_t* DecodeFile(const std::string& path, std::string* error);
cairo_surface_t* DecodeMemory(const void* data, size_t size, std::string* error);
// Wraps an image surface into a bitmap handle (takes the reference).
HBITMAP WrapSurface(cairo_surface_t* s);

}  // namespace gfx::internal

#endif  // PLATFORM_GFX_INTERNAL_IMAGE_DECODE_H_
