// ImageCache: decoded GDI+ images kept by path, so that code which draws
// the same skin or cell image on every paint decodes it once. A path that
// cannot be read or decoded is remembered as missing too (null), so a
// broken image costs one attempt, not one per paint.
//
// Threads: the cache has its own lock and may be used from any thread; the
// images it hands out are drawn on one thread at a time (the UI thread).
// Ownership: the cache owns its images; pointers stay valid until Clear().
#ifndef PLATFORM_GFX_IMAGE_CACHE_H_
#define PLATFORM_GFX_IMAGE_CACHE_H_

#include <functional>
#include <string>

#include "platform/gfx/gdiplus.h"

namespace gfx {

class ImageCache {
 public:
  // Reads the bytes of an image; false when there are none.
  using Reader = std::function<bool(std::string* bytes)>;

  // The image of the file |path| ("\" and "/" alike); null when it cannot
  // be decoded.
  static Gdiplus::Image* Get(const std::wstring& path);
  // The image stored under |key|; on the first request of |key| its bytes
  // come from |read|. Null when |read| fails or the bytes do not decode.
  static Gdiplus::Image* Get(const std::wstring& key, const Reader& read);
  // Frees every image (pointers handed out become invalid).
  static void Clear();
  static size_t size();
};

}  // namespace gfx

#endif  // PLATFORM_GFX_IMAGE_CACHE_H_
