/*
 * Both Get overloads look a key up in one process-wide map behind a mutex and, on a miss, decode
 * the image and store the outcome, null included. File paths and reader keys share that map, so an
 * equal string finds the same entry through either overload. A stored null is returned without
 * another attempt until Clear empties the map.
 */
#include "platform/gfx/image_cache.h"

#include <map>
#include <memory>
#include <mutex>

namespace gfx {
namespace {

struct Cache {
  std::mutex mu;
  // Null entries are paths that did not decode.
  std::map<std::wstring, std::unique_ptr<Gdiplus::Image>> images;  // Guarded by mu.
};

Cache& TheCache() {
  static Cache* cache = new Cache;  // Lives to process exit.
  return *cache;
}

std::unique_ptr<Gdiplus::Image> Decoded(std::unique_ptr<Gdiplus::Image> image) {
  if (!image || image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0)
    return nullptr;
  return image;
}

}  // namespace

Gdiplus::Image* ImageCache::Get(const std::wstring& path) {
  Cache& c = TheCache();
  // Held through the decode too, so threads asking for one new path decode it once and the rest
  // wait.
  std::lock_guard<std::mutex> lock(c.mu);
  auto it = c.images.find(path);
  if (it == c.images.end())
    it = c.images
             .emplace(
                 path,
                 Decoded(std::unique_ptr<Gdiplus::Image>(Gdiplus::Image::FromFile(path.c_str()))))
             .first;
  return it->second.get();
}

Gdiplus::Image* ImageCache::Get(const std::wstring& key, const Reader& read) {
  Cache& c = TheCache();
  {
    std::lock_guard<std::mutex> lock(c.mu);
    auto it = c.images.find(key);
    if (it != c.images.end())
      return it->second.get();
  }
  // The reader runs without the lock (it may read a package).
  std::string bytes;
  std::unique_ptr<Gdiplus::Image> image;
  if (read && read(&bytes) && !bytes.empty())
    image = Decoded(
        std::unique_ptr<Gdiplus::Image>(Gdiplus::Image::FromMemory(bytes.data(), bytes.size())));
  // Another thread may have stored the key meanwhile; emplace then keeps that entry, and this call
  // returns it and drops its own image.
  std::lock_guard<std::mutex> lock(c.mu);
  auto [it, inserted] = c.images.emplace(key, std::move(image));
  return it->second.get();
}

void ImageCache::Clear() {
  Cache& c = TheCache();
  std::lock_guard<std::mutex> lock(c.mu);
  c.images.clear();
}

size_t ImageCache::size() {
  Cache& c = TheCache();
  std::lock_guard<std::mutex> lock(c.mu);
  return c.images.size();
}

}  // namespace gfx
