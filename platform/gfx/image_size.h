// gfx::ProbeImageSize: the pixel size a picture's header claims, read
// without decoding the picture: PNG (IHDR), GIF (logical screen), BMP
// (info header) and JPEG (the first start-of-frame segment, walking the
// segments before it by their lengths).
//
// Outside input: every length is checked against the data; a truncated or
// unknown header gives nullopt. The size is what the header claims; a
// caller that allocates by it checks it against its own limit.
//
// Header only; no state; any thread.
#ifndef PLATFORM_GFX_IMAGE_SIZE_H_
#define PLATFORM_GFX_IMAGE_SIZE_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace gfx {

struct ImageSize {
  int width = 0;
  int height = 0;
};

namespace image_size_internal {

// Reads |n| bytes at |offset| into |out|; false when the source has fewer.
using ReadAt = std::function<bool(uint64_t offset, size_t n, uint8_t* out)>;

inline uint32_t Be16(const uint8_t* p) {
  return (uint32_t{p[0]} << 8) | p[1];
}
inline uint32_t Be32(const uint8_t* p) {
  return (Be16(p) << 16) | Be16(p + 2);
}
inline uint32_t Le16(const uint8_t* p) {
  return (uint32_t{p[1]} << 8) | p[0];
}
inline uint32_t Le32(const uint8_t* p) {
  return (Le16(p + 2) << 16) | Le16(p);
}

inline std::optional<ImageSize> Valid(int64_t w, int64_t h) {
  if (w < 1 || h < 1 || w > INT32_MAX || h > INT32_MAX)
    return std::nullopt;
  return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

inline std::optional<ImageSize> Probe(const ReadAt& read) {
  uint8_t head[26] = {};
  if (!read(0, 4, head))
    return std::nullopt;
  // PNG: the signature, then IHDR's width and height.
  if (head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') {
    if (!read(0, 24, head) || head[12] != 'I' || head[13] != 'H' || head[14] != 'D' ||
        head[15] != 'R')
      return std::nullopt;
    return Valid(Be32(head + 16), Be32(head + 20));
  }
  // GIF87a / GIF89a: the logical screen size.
  if (head[0] == 'G' && head[1] == 'I' && head[2] == 'F') {
    if (!read(0, 10, head))
      return std::nullopt;
    return Valid(Le16(head + 6), Le16(head + 8));
  }
  // BMP: the info header's width and height (a negative height: top-down).
  if (head[0] == 'B' && head[1] == 'M') {
    if (!read(0, 26, head))
      return std::nullopt;
    const int64_t h = static_cast<int32_t>(Le32(head + 22));
    return Valid(static_cast<int32_t>(Le32(head + 18)), h < 0 ? -h : h);
  }
  // JPEG: segments after SOI until a start of frame (C0-CF but C4, C8, CC).
  if (head[0] != 0xFF || head[1] != 0xD8)
    return std::nullopt;
  uint64_t at = 2;
  for (int segments = 0; segments < 4096; ++segments) {
    uint8_t marker[4];
    if (!read(at, 2, marker) || marker[0] != 0xFF)
      return std::nullopt;
    // Fill bytes before a marker.
    if (marker[1] == 0xFF) {
      ++at;
      continue;
    }
    const uint8_t kind = marker[1];
    if (kind == 0xD9 || kind == 0xDA)  // end of image or scan before any frame
      return std::nullopt;
    if (kind == 0x01 || (kind >= 0xD0 && kind <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (!read(at + 2, 2, marker + 2))
      return std::nullopt;
    const uint32_t length = Be16(marker + 2);
    if (length < 2)
      return std::nullopt;
    if (kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC) {
      uint8_t frame[5];
      if (length < 7 || !read(at + 4, 5, frame))
        return std::nullopt;
      return Valid(Be16(frame + 3), Be16(frame + 1));
    }
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace image_size_internal

// The size claimed by the picture in |data|.
inline std::optional<ImageSize> ProbeImageSize(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  return image_size_internal::Probe([bytes, size](uint64_t offset, size_t n, uint8_t* out) {
    if (offset > size || n > size - offset)
      return false;
    for (size_t i = 0; i < n; ++i)
      out[i] = bytes[offset + i];
    return true;
  });
}

// The size claimed by the picture in file |path| (UTF-8); reads only the
// header bytes it needs.
inline std::optional<ImageSize> ProbeImageFileSize(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f)
    return std::nullopt;
  const std::optional<ImageSize> size = image_size_internal::Probe([f](uint64_t offset, size_t n,
                                                                       uint8_t* out) {
    return std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
  });
  std::fclose(f);
  return size;
}

}  // namespace gfx

#endif  // PLATFORM_GFX_IMAGE_SIZE_H_
