#include "base/lzma_decoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <lzma/LzmaDec.h>

namespace zip {
namespace {

void* LzmaAlloc(void*, size_t size) {
  return size == 0 ? nullptr : std::malloc(size);
}

void LzmaFree(void*, void* address) {
  std::free(address);
}

ISzAlloc g_alloc = {LzmaAlloc, LzmaFree};

}  // namespace

bool DecodeLzmaBuffer(const uint8_t* data,
                      size_t length,
                      std::vector<uint8_t>* output,
                      size_t max_output) {
  if (data == nullptr || length == 0 || output == nullptr)
    return false;
  if (length <= LZMA_PROPS_SIZE) {
    output->clear();
    return false;
  }
  // One byte more than the cap: the decoder needs room past the last byte
  // to read the end marker.
  const size_t limit = max_output == SIZE_MAX ? max_output : max_output + 1;
  size_t capacity = output->empty() ? length : output->size();
  capacity = std::min(std::max<size_t>(capacity, 1), limit);
  for (;;) {
    output->resize(capacity);
    SizeT out_len = capacity;
    SizeT in_len = length - LZMA_PROPS_SIZE;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    SRes res = LzmaDecode(output->data(), &out_len, data + LZMA_PROPS_SIZE, &in_len, data,
                          LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &status, &g_alloc);
    if (res == SZ_OK && status == LZMA_STATUS_FINISHED_WITH_MARK && out_len <= max_output) {
      output->resize(out_len);
      return true;
    }
    bool full = res == SZ_OK && status == LZMA_STATUS_NOT_FINISHED && out_len == capacity;
    if (!full || capacity >= limit) {
      output->clear();
      output->shrink_to_fit();
      return false;
    }
    capacity = capacity > limit / 2 ? limit : capacity * 2;
  }
}

}  // namespace zip
