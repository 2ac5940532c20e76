#include "datacenter/internal/unzip_buffer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "base/log.h"

namespace data_center {

namespace {
constexpr char kLabel[] = "UnzipToMemFile";
}  // namespace

bool MemFileBuffer::Reserve(const std::string& label, int32_t n) {
  label_ = label;
  if (n > 0) {
    if (n > capacity_) {
      block_.reset(new unsigned char[static_cast<size_t>(n)]);
      capacity_ = n;
    }
    valid_ = 1;
    size_ = n;
  }
  position_ = block_.get();
  return true;
}

void MemFileBuffer::Free() {
  block_.reset();
  position_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

void MemFileBuffer::MarkEmpty() {
  size_ = 0;
  valid_ = 0;
  position_ = block_.get();
}

bool MemFileBuffer::Grow(uint32_t n, uint32_t keep) {
  if (n <= static_cast<uint32_t>(capacity_))
    return true;
  if (n > static_cast<uint32_t>(INT32_MAX))
    return false;
  std::unique_ptr<unsigned char[]> bigger(new (std::nothrow) unsigned char[n]);
  if (!bigger)
    return false;
  keep = std::min<uint32_t>(keep, static_cast<uint32_t>(capacity_));
  if (keep > 0)
    std::memcpy(bigger.get(), block_.get(), keep);
  block_ = std::move(bigger);
  capacity_ = static_cast<int32_t>(n);
  position_ = block_.get();
  return true;
}

bool UnzipToMemFile(const unsigned char* src, uint32_t src_len, MemFileBuffer* buffer) {
  if (buffer == nullptr)
    return false;
  if (src == nullptr || src_len == 0) {
    buffer->MarkEmpty();
    return false;
  }
  const uint64_t room64 = static_cast<uint64_t>(MemFileBuffer::kRoomFactor) *
                          std::max<uint64_t>(src_len, MemFileBuffer::kMinInputRoom);
  const uint32_t room = static_cast<uint32_t>(std::min<uint64_t>(room64, MemFileBuffer::kHardCap));
  buffer->Reserve(kLabel, static_cast<int32_t>(room));

  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) {
    buffer->MarkEmpty();
    return false;
  }
  zs.next_in = const_cast<Bytef*>(src);
  zs.avail_in = src_len;
  uint32_t produced = 0;
  int rc = Z_OK;
  bool ok = false;
  for (;;) {
    const uint32_t cap = static_cast<uint32_t>(buffer->capacity());
    zs.next_out = buffer->block() + produced;
    zs.avail_out = cap - produced;
    rc = inflate(&zs, Z_NO_FLUSH);
    produced = cap - zs.avail_out;
    if (rc == Z_STREAM_END) {
      ok = true;
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR)
      break;  // corrupt data
    if (zs.avail_out != 0)
      break;  // the input ended before the stream did
    // The output is full: grow and go on.
    if (cap >= MemFileBuffer::kHardCap)
      break;
    const uint32_t next =
        static_cast<uint32_t>(std::min<uint64_t>(uint64_t{cap} * 2, MemFileBuffer::kHardCap));
    if (!buffer->Grow(next, produced))
      break;
  }
  inflateEnd(&zs);
  if (!ok) {
    buffer->MarkEmpty();
    fw::log::LogError("[UnzipToMemFile] inflate fail, zlib rc:%d, in:%u, out:%u", rc, src_len,
                      produced);
    return false;
  }
  buffer->set_size(static_cast<int32_t>(produced));
  buffer->set_valid(true);
  return true;
}

}  // namespace data_center
