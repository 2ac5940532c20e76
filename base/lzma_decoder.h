// One-call decoding of LZMA buffers: 5 bytes of LZMA properties followed by
// the compressed stream, which must end with its end marker (there is no
// size field). Any thread.
#ifndef BASE_LZMA_DECODER_H_
#define BASE_LZMA_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zip {

// Decoded output larger than this is refused.
constexpr size_t kDefaultMaxLzmaOutput = size_t{256} << 20;

// Decodes |data| into |*output| in one pass. The output starts at its
// current size (or the input length when empty) and doubles while the
// decoder fills it, up to |max_output|; decoding goes on where it was. False for a null or too
// short input, a decoding error, input that ends early, a stream without end marker, or output
// beyond |max_output|; |*output| is emptied then.
[[nodiscard]] bool DecodeLzmaBuffer(const uint8_t* data,
                                    size_t length,
                                    std::vector<uint8_t>* output,
                                    size_t max_output = kDefaultMaxLzmaOutput);

}  // namespace zip

#endif  // BASE_LZMA_DECODER_H_
