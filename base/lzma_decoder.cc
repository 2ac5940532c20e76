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
  auto fail = [output] {
    output->clear();
    output->shrink_to_fit();
    return false;
  };
  if (length <= LZMA_PROPS_SIZE)
    return fail();
  // One byte more than the cap: a stream that fills the cap exactly shows
  // its end marker only when the decoder may go on.
  const size_t limit = max_output == SIZE_MAX ? max_output : max_output + 1;
  size_t capacity = output->empty() ? length : output->size();
  capacity = std::min(std::max<size_t>(capacity, 1), limit);

  // The output is the decoder's dictionary: it decodes once, front to
  // back, and when the output is full it grows and the decoder goes on at
  // the same place of the grown buffer (every earlier byte a match may
  // refer to is still there).
  CLzmaDec dec;
  LzmaDec_Construct(&dec);
  if (LzmaDec_AllocateProbs(&dec, data, LZMA_PROPS_SIZE, &g_alloc) != SZ_OK)
    return fail();
  struct ProbsBack {
    CLzmaDec* dec;
    ~ProbsBack() { LzmaDec_FreeProbs(dec, &g_alloc); }
  } probs_back{&dec};
  output->resize(capacity);
  dec.dic = output->data();
  dec.dicBufSize = capacity;
  LzmaDec_Init(&dec);
  const uint8_t* in = data + LZMA_PROPS_SIZE;
  size_t in_left = length - LZMA_PROPS_SIZE;
  for (;;) {
    SizeT in_len = in_left;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    const SRes res = LzmaDec_DecodeToDic(&dec, capacity, in, &in_len, LZMA_FINISH_ANY, &status);
    in += in_len;
    in_left -= in_len;
    if (res != SZ_OK)
      return fail();
    if (status == LZMA_STATUS_FINISHED_WITH_MARK) {
      if (dec.dicPos > max_output)
        return fail();
      output->resize(dec.dicPos);
      return true;
    }
    // Full output with input left: the stream goes on (its end marker may
    // be all that is left). Anything else is input that ended early or a
    // stream without end marker.
    const bool full =
        dec.dicPos == capacity && in_left != 0 &&
        (status == LZMA_STATUS_NOT_FINISHED || status == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK);
    if (!full || capacity >= limit)
      return fail();
    capacity = capacity > limit / 2 ? limit : capacity * 2;
    output->resize(capacity);
    dec.dic = output->data();
    dec.dicBufSize = capacity;
  }
}

}  // namespace zip
